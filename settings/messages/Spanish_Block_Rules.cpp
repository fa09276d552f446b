// What the block "0407" (Spanish texts) must hold: its IDs and their slots, its final blanks,
// the texts it keeps in English and the way it writes slashes, decimals and placeholders.

#include "settings/messages/Block_Rules.h"
#include "settings/messages/Translated_Block_Runs.h"

namespace settings::messages {

namespace {

// clang-format off
// Every message ends with a blank but 15066, 15212 and 15335.
constexpr Id_Run Spanish_Trailing_Blank[] = {
    {u"", 15001, 15012, 5}, {u"", 15051, 15065, 5}, {u"", 15081, 15106, 5}, {u"", 15131, 15145, 5},
    {u"", 15171, 15174, 5}, {u"", 15191, 15191, 5}, {u"", 15201, 15211, 5}, {u"", 15213, 15216, 5},
    {u"", 15231, 15248, 5}, {u"", 15281, 15297, 5}, {u"", 15333, 15334, 5},
};

constexpr Id_Run Spanish_Same_As_English[] = {
    // Messages (1).
    {u"", 15204, 15204, 5},
    // Captions (36).
    {u"HOME_TBI_", 102, 102, 3}, {u"HOME_TBI_", 115, 115, 3}, {u"HOME_TBI_", 120, 120, 3},
    {u"HOME_TBI_", 132, 132, 3}, {u"HOME_TBI_", 136, 136, 3}, {u"HOME_TBI_", 147, 147, 3},
    {u"HOME_TBI_", 149, 149, 3}, {u"HOME_TBI_", 161, 162, 3}, {u"DEV_TBI_", 302, 302, 3},
    {u"DEV_TBI_", 305, 305, 3}, {u"DS_CONTENT_", 502, 503, 3}, {u"LANG_CONTENT_", 101, 101, 3},
    {u"DIS_TEXT_", 107, 107, 3}, {u"COMM_CONTENT_", 100, 104, 3}, {u"TRG_TEXT_", 100, 100, 3},
    {u"TRG_TEXT_", 104, 104, 3}, {u"TRG_CONTENT_", 101, 102, 3}, {u"TRG_CONTENT_", 105, 105, 3},
    {u"TRG_CONTENT_", 107, 107, 3}, {u"STR_TBI_", 401, 402, 3}, {u"STR_TBI_", 405, 405, 3},
    {u"ABT_TEXT_", 501, 501, 3}, {u"ABT_TEXT_", 505, 505, 3}, {u"DISP_TEXT_", 104, 104, 3},
    {u"CHN_DATA_TEXT_", 104, 104, 3}, {u"GPR_CONTENT_", 101, 103, 3},
    // Value lists other than units (38).
    {u"", 1211, 1211, 4}, {u"", 1221, 1222, 4}, {u"", 1412, 1415, 4}, {u"", 2401, 2401, 4},
    {u"", 3207, 3207, 4}, {u"", 3212, 3213, 4}, {u"", 3224, 3230, 4}, {u"", 3234, 3239, 4},
    {u"", 3243, 3245, 4}, {u"", 3250, 3250, 4}, {u"", 3255, 3255, 4}, {u"", 3264, 3267, 4},
    {u"", 1018, 1020, 4}, {u"", 1025, 1026, 4},
    // Units (79).
    {u"", 3412, 3412, 4}, {u"", 3414, 3425, 4}, {u"", 3427, 3427, 4}, {u"", 3429, 3433, 4},
    {u"", 3455, 3460, 4}, {u"", 3463, 3469, 4}, {u"", 3493, 3493, 4}, {u"", 3495, 3495, 4},
    {u"", 3498, 3498, 4}, {u"", 3501, 3501, 4}, {u"", 3503, 3504, 4}, {u"", 3506, 3509, 4},
    {u"", 3511, 3512, 4}, {u"", 3539, 3543, 4}, {u"", 3563, 3571, 4}, {u"", 3573, 3584, 4},
    {u"", 3586, 3589, 4}, {u"", 3591, 3595, 4},
};

constexpr Kept_Text Spanish_Kept[] = {
    {u"15006", u"KVLOG-MX <fecha y hora>"}, {u"15191", u"[xxx]"}, {u"15191", u" xx "},
};
// clang-format on

}  // namespace

const Block_Rules Spanish_Block_Rules{
    .name = "Spanish",
    .locale_code = u"0407",
    .entry_count = 770,
    .runs = translated::Runs_770,
    .leading_blank_ids = {},
    .trailing_blank_ids = Spanish_Trailing_Blank,
    // á é í ó ú Ú ñ ¿ ° ² ³
    .non_ascii_characters = u"\u00E1\u00E9\u00ED\u00F3\u00FA\u00DA\u00F1\u00BF\u00B0\u00B2\u00B3",
    .compared_with_english = true,
    .same_as_english = Spanish_Same_As_English,
    .english_with_final_blank = {},
    .single_blanks = true,
    .spaced_slashes = true,
    .texts_with_slash = 117,
    .decimal_ids = translated::Rtd_Sub_Types,
    .decimal_separator = u'.',
    .kept_texts = Spanish_Kept,
};

}  // namespace settings::messages
