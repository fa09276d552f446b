// What the block "0413" (German texts) must hold: its IDs and their slots, its final blanks,
// the texts it keeps in English and the way it writes slashes, decimals and placeholders.

#include "settings/messages/Block_Rules.h"
#include "settings/messages/Translated_Block_Runs.h"

namespace settings::messages {

namespace {

// clang-format off
constexpr Id_Run German_Leading_Blank[] = {{u"CHN_TEXT_", 113, 114, 3}};

// Every text ends with a blank but these 29.
constexpr Id_Run German_No_Trailing_Blank[] = {
    {u"", 15066, 15066, 5}, {u"", 15335, 15335, 5},
    {u"LANG_CONTENT_", 101, 101, 3}, {u"DIS_TEXT_", 107, 107, 3}, {u"COMM_CONTENT_", 102, 103, 3},
    {u"DIAG_TEXT_", 106, 106, 3}, {u"TRG_CONTENT_", 108, 108, 3}, {u"THR_CONTENT_", 101, 101, 3},
    {u"STR_TBI_", 401, 405, 3}, {u"ABT_TEXT_", 501, 501, 3},
    {u"", 1412, 1415, 4}, {u"", 3586, 3589, 4}, {u"", 3591, 3595, 4}, {u"", 1026, 1026, 4},
};

// Both ends of a run count and the last number is the digit width, so 15232 to 15238 gives seven
// IDs. A run breaks wherever a text differs: 3422 to 3427 and 3429 to 3433 leave 3428 out, and
// joining them would claim it as English too. Being listed says nothing about the final blank:
// 15203 is listed and ends with one, while 1412 to 1415 are listed and end without. The group
// counts add up to 144 and change with the runs.
constexpr Id_Run German_Same_As_English[] = {
    // Messages (9).
    {u"", 15203, 15204, 5}, {u"", 15232, 15238, 5},
    // Captions (47).
    {u"HOME_TBI_", 102, 102, 3}, {u"HOME_TBI_", 111, 111, 3}, {u"HOME_TBI_", 131, 131, 3},
    {u"HOME_TBI_", 140, 140, 3}, {u"HOME_TBI_", 147, 147, 3}, {u"HOME_TBI_", 149, 149, 3},
    {u"HOME_TBI_", 153, 153, 3}, {u"HOME_TBI_", 161, 162, 3}, {u"ALM_TBI_", 204, 204, 3},
    {u"DEV_TBI_", 302, 302, 3}, {u"DEV_TBI_", 305, 306, 3}, {u"CHN_TBI_", 503, 503, 3},
    {u"DS_TEXT_", 500, 500, 3}, {u"DS_TEXT_", 505, 505, 3}, {u"DS_CONTENT_", 502, 503, 3},
    {u"LANG_TEXT_", 103, 103, 3}, {u"LANG_TEXT_", 106, 106, 3}, {u"DIS_TEXT_", 107, 107, 3},
    {u"COMM_TEXT_", 102, 102, 3}, {u"COMM_TEXT_", 107, 107, 3}, {u"COMM_TEXT_", 109, 109, 3},
    {u"COMM_CONTENT_", 100, 101, 3}, {u"COMM_CONTENT_", 104, 104, 3}, {u"DIAG_CONTENT_", 100, 100, 3},
    {u"TRG_TEXT_", 100, 101, 3}, {u"TRG_TEXT_", 105, 105, 3}, {u"TRG_CONTENT_", 102, 102, 3},
    {u"TRG_CONTENT_", 106, 107, 3}, {u"THR_TEXT_", 105, 105, 3}, {u"STR_TBI_", 401, 403, 3},
    {u"STR_TEXT_", 100, 100, 3}, {u"ABT_TEXT_", 501, 501, 3}, {u"ABT_TEXT_", 505, 505, 3},
    {u"ABT_TEXT_", 507, 507, 3}, {u"ABT_CONTENT_", 501, 501, 3}, {u"DISP_TEXT_", 104, 104, 3},
    {u"CHN_DATA_TEXT_", 104, 104, 3}, {u"CHN_DATA_TEXT_", 113, 114, 3},
    // Value lists other than units (17).
    {u"", 1209, 1209, 4}, {u"", 1222, 1222, 4}, {u"", 1412, 1415, 4}, {u"", 2000, 2000, 4},
    {u"", 2401, 2401, 4}, {u"", 3206, 3206, 4}, {u"", 3211, 3211, 4}, {u"", 3224, 3225, 4},
    {u"", 3266, 3267, 4}, {u"", 1018, 1020, 4},
    // Units (71).
    {u"", 3414, 3414, 4}, {u"", 3416, 3416, 4}, {u"", 3418, 3420, 4}, {u"", 3422, 3427, 4},
    {u"", 3429, 3433, 4}, {u"", 3455, 3460, 4}, {u"", 3463, 3466, 4}, {u"", 3468, 3469, 4},
    {u"", 3493, 3494, 4}, {u"", 3497, 3498, 4}, {u"", 3501, 3501, 4}, {u"", 3503, 3503, 4},
    {u"", 3505, 3509, 4}, {u"", 3512, 3512, 4}, {u"", 3516, 3516, 4}, {u"", 3539, 3539, 4},
    {u"", 3541, 3543, 4}, {u"", 3564, 3568, 4}, {u"", 3570, 3570, 4}, {u"", 3573, 3580, 4},
    {u"", 3582, 3584, 4}, {u"", 3586, 3589, 4}, {u"", 3591, 3595, 4},
};

// A row holds one fragment, so 15191 needs two rows. The blanks around xx belong to the fragment:
// a bare xx already occurs inside [xxx] and would prove nothing about the second field. The word
// between the angle brackets is translated here, unlike in the French and Italian lists.
constexpr Kept_Text German_Kept[] = {
    {u"15006", u"KVLOG-MX <Zeitstempel>"}, {u"15191", u"[xxx]"}, {u"15191", u" xx "},
};
// clang-format on

}  // namespace

// With trailing_blank_on_all_others set, trailing_blank_ids changes its meaning and names the
// exceptions: 754 entries less the 29 listed leave 725 that must end with a blank. A new text
// without a final blank therefore has to join that list. The slash count is exact, so a text that
// gains or loses its slash changes 115 as well. Designated initializers must follow the order in
// which the members are declared.
const Block_Rules German_Block_Rules{
    .name = "German",
    .locale_code = u"0413",
    .entry_count = 754,
    .runs = translated::Runs_0413,
    .leading_blank_ids = German_Leading_Blank,
    .trailing_blank_ids = German_No_Trailing_Blank,
    .trailing_blank_on_all_others = true,
    // ä ö ü Ö Ü ß ° ² ³
    .non_ascii_characters = u"\u00E4\u00F6\u00FC\u00D6\u00DC\u00DF\u00B0\u00B2\u00B3",
    .compared_with_english = true,
    .same_as_english = German_Same_As_English,
    .english_with_final_blank = {},
    .single_blanks = true,
    .spaced_slashes = true,
    .texts_with_slash = 115,
    .decimal_ids = translated::Rtd_Sub_Types,
    .decimal_separator = u',',
    .kept_texts = German_Kept,
};

}  // namespace settings::messages
