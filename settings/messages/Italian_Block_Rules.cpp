// What the Italian block must hold: its IDs and their slots, its final blanks, the texts it keeps
// in English and the way it writes slashes, decimals and placeholders.

#include "settings/messages/Block_Rules.h"
#include "settings/messages/Translated_Block_Runs.h"

namespace settings::messages {

namespace {

// clang-format off
// Every message ends with a blank but 15066 and 15335.
constexpr Id_Run Italian_Trailing_Blank[] = {
    {u"", 15001, 15012, 5}, {u"", 15051, 15065, 5}, {u"", 15081, 15106, 5}, {u"", 15131, 15145, 5},
    {u"", 15171, 15174, 5}, {u"", 15191, 15191, 5}, {u"", 15201, 15216, 5}, {u"", 15231, 15248, 5},
    {u"", 15281, 15297, 5}, {u"", 15333, 15334, 5},
};

constexpr Id_Run Italian_Same_As_English[] = {
    // Captions (31).
    {u"HOME_TBI_", 102, 102, 3}, {u"HOME_TBI_", 116, 116, 3}, {u"HOME_TBI_", 134, 134, 3},
    {u"HOME_TBI_", 147, 147, 3}, {u"HOME_TBI_", 149, 149, 3}, {u"HOME_TBI_", 160, 160, 3},
    {u"DEV_TBI_", 302, 302, 3}, {u"DEV_TBI_", 304, 304, 3}, {u"CHN_TBI_", 503, 503, 3},
    {u"DS_CONTENT_", 502, 503, 3}, {u"LANG_CONTENT_", 101, 101, 3}, {u"DIS_TEXT_", 107, 107, 3},
    {u"COMM_TEXT_", 102, 102, 3}, {u"COMM_TEXT_", 107, 107, 3}, {u"COMM_CONTENT_", 100, 104, 3},
    {u"DIAG_TEXT_", 120, 120, 3}, {u"TRG_CONTENT_", 101, 101, 3}, {u"TRG_CONTENT_", 103, 103, 3},
    {u"TRG_CONTENT_", 107, 107, 3}, {u"ABT_TEXT_", 501, 501, 3}, {u"ABT_TEXT_", 505, 505, 3},
    {u"DISP_TEXT_", 104, 104, 3}, {u"CHN_DATA_TEXT_", 104, 104, 3}, {u"GPR_CONTENT_", 101, 101, 3},
    {u"GPR_CONTENT_", 103, 104, 3},
    // Value lists other than units (21).
    {u"", 1018, 1021, 4}, {u"", 1209, 1209, 4}, {u"", 1221, 1222, 4}, {u"", 1400, 1400, 4},
    {u"", 1410, 1410, 4}, {u"", 1412, 1415, 4}, {u"", 2000, 2000, 4}, {u"", 3201, 3201, 4},
    {u"", 3207, 3207, 4}, {u"", 3211, 3211, 4}, {u"", 3224, 3225, 4}, {u"", 3266, 3267, 4},
    // Units (78).
    {u"", 3414, 3414, 4}, {u"", 3416, 3427, 4}, {u"", 3429, 3433, 4}, {u"", 3455, 3460, 4},
    {u"", 3463, 3469, 4}, {u"", 3493, 3494, 4}, {u"", 3497, 3498, 4}, {u"", 3501, 3501, 4},
    {u"", 3503, 3509, 4}, {u"", 3512, 3512, 4}, {u"", 3516, 3516, 4}, {u"", 3539, 3543, 4},
    {u"", 3563, 3568, 4}, {u"", 3570, 3570, 4}, {u"", 3573, 3584, 4}, {u"", 3586, 3589, 4},
    {u"", 3591, 3595, 4},
};

// The English words with the final blank of the messages, not counted among the texts above.
constexpr Id_Run Italian_English_With_Final_Blank[] = {{u"", 15173, 15173, 5}};

constexpr Kept_Text Italian_Kept[] = {
    {u"15006", u"KVLOG-MX <timestamp>"}, {u"15191", u"[xxx]"}, {u"15191", u" xx"},
};
// clang-format on

}  // namespace

const Block_Rules Italian_Block_Rules{
    .name = "Italian",
    .locale_code = u"0410",
    .entry_count = 770,
    .runs = translated::Runs_770,
    .leading_blank_ids = {},
    .trailing_blank_ids = Italian_Trailing_Blank,
    // à è é ì ò ù È ° ² ³
    .non_ascii_characters = u"\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9\u00C8\u00B0\u00B2\u00B3",
    .compared_with_english = true,
    .same_as_english = Italian_Same_As_English,
    .english_with_final_blank = Italian_English_With_Final_Blank,
    .single_blanks = true,
    .spaced_slashes = true,
    .texts_with_slash = std::nullopt,
    .decimal_ids = translated::Rtd_Sub_Types,
    .decimal_separator = u',',
    .kept_texts = Italian_Kept,
};

}  // namespace settings::messages
