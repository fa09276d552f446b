// What the French block must hold: its IDs and their slots, its final blanks, the texts it keeps
// in English and the way it writes slashes, decimals and placeholders.

#include "settings/messages/Block_Rules.h"
#include "settings/messages/Translated_Block_Runs.h"

namespace settings::messages {

namespace {

// clang-format off
// Every message ends with a blank but four.
constexpr Id_Run French_Trailing_Blank[] = {
    {u"", 15001, 15012, 5}, {u"", 15051, 15066, 5}, {u"", 15081, 15106, 5}, {u"", 15131, 15145, 5},
    {u"", 15171, 15174, 5}, {u"", 15191, 15191, 5}, {u"", 15201, 15216, 5}, {u"", 15231, 15237, 5},
    {u"", 15239, 15239, 5}, {u"", 15242, 15248, 5}, {u"", 15281, 15297, 5}, {u"", 15333, 15334, 5},
};

constexpr Id_Run French_Same_As_English[] = {
    // Captions (28).
    {u"HOME_TBI_", 149, 149, 3}, {u"DEV_TBI_", 302, 302, 3}, {u"CHN_TBI_", 503, 503, 3},
    {u"DS_TEXT_", 502, 502, 3}, {u"DS_CONTENT_", 502, 503, 3}, {u"DIS_TEXT_", 107, 107, 3},
    {u"COMM_TEXT_", 107, 107, 3}, {u"COMM_CONTENT_", 100, 102, 3}, {u"COMM_CONTENT_", 104, 104, 3},
    {u"DIAG_TEXT_", 120, 120, 3}, {u"TRG_TEXT_", 100, 100, 3}, {u"TRG_TEXT_", 104, 104, 3},
    {u"TRG_CONTENT_", 101, 103, 3}, {u"TRG_CONTENT_", 107, 107, 3}, {u"STR_TEXT_", 106, 106, 3},
    {u"ABT_TEXT_", 501, 501, 3}, {u"ABT_TEXT_", 505, 505, 3}, {u"DISP_TEXT_", 104, 104, 3},
    {u"CHN_DATA_TEXT_", 104, 104, 3}, {u"GPR_CONTENT_", 101, 104, 3},
    // Value lists other than units (19).
    {u"", 1018, 1020, 4}, {u"", 1209, 1209, 4}, {u"", 1211, 1211, 4}, {u"", 1221, 1222, 4},
    {u"", 1401, 1401, 4}, {u"", 1412, 1415, 4}, {u"", 3211, 3211, 4}, {u"", 3215, 3215, 4},
    {u"", 3224, 3227, 4}, {u"", 3266, 3266, 4},
    // Units (78).
    {u"", 3414, 3414, 4}, {u"", 3416, 3433, 4}, {u"", 3455, 3460, 4}, {u"", 3462, 3469, 4},
    {u"", 3493, 3493, 4}, {u"", 3498, 3498, 4}, {u"", 3500, 3501, 4}, {u"", 3503, 3509, 4},
    {u"", 3512, 3512, 4}, {u"", 3516, 3516, 4}, {u"", 3539, 3543, 4}, {u"", 3563, 3570, 4},
    {u"", 3573, 3573, 4}, {u"", 3575, 3576, 4}, {u"", 3578, 3584, 4}, {u"", 3586, 3589, 4},
    {u"", 3591, 3595, 4},
};

constexpr Kept_Text French_Kept[] = {
    {u"15006", u"KVLOG-MX <timestamp>"}, {u"15191", u"[xxx]"}, {u"15191", u" xx "},
};
// clang-format on

}  // namespace

const Block_Rules French_Block_Rules{
    .name = "French",
    .locale_code = u"040C",
    .entry_count = 770,
    .runs = translated::Runs_770,
    .leading_blank_ids = {},
    .trailing_blank_ids = French_Trailing_Blank,
    // à â ç è é ê ë î ï ô ù û À É Ê ° ² ³
    .non_ascii_characters =
        u"\u00E0\u00E2\u00E7\u00E8\u00E9\u00EA\u00EB\u00EE\u00EF\u00F4\u00F9\u00FB"
        u"\u00C0\u00C9\u00CA\u00B0\u00B2\u00B3",
    .compared_with_english = true,
    .same_as_english = French_Same_As_English,
    .english_with_final_blank = {},
    .single_blanks = true,
    .spaced_slashes = true,
    .texts_with_slash = std::nullopt,
    .decimal_ids = translated::Rtd_Sub_Types,
    .decimal_separator = u',',
    .kept_texts = French_Kept,
};

}  // namespace settings::messages
