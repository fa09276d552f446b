// What the block "0416" (Portuguese texts) and the three placeholder blocks built from its
// captions and value lists must hold.

#include "settings/messages/Block_Rules.h"
#include "settings/messages/Translated_Block_Runs.h"

namespace settings::messages {

namespace {

// clang-format off
// Every message ends with a blank but 15066 and 15335.
constexpr Id_Run Portuguese_Trailing_Blank[] = {
    {u"", 15001, 15012, 5}, {u"", 15051, 15065, 5}, {u"", 15081, 15106, 5}, {u"", 15131, 15145, 5},
    {u"", 15171, 15174, 5}, {u"", 15191, 15191, 5}, {u"", 15201, 15216, 5}, {u"", 15231, 15248, 5},
    {u"", 15281, 15297, 5}, {u"", 15333, 15334, 5},
};

// None of them is a message, so the placeholder blocks share the list.
constexpr Id_Run Portuguese_Same_As_English[] = {
    // Captions (33).
    {u"HOME_TBI_", 102, 102, 3}, {u"HOME_TBI_", 120, 120, 3}, {u"HOME_TBI_", 147, 147, 3},
    {u"HOME_TBI_", 149, 149, 3}, {u"HOME_TBI_", 161, 162, 3}, {u"ALM_TEXT_", 202, 202, 3},
    {u"DEV_TBI_", 302, 303, 3}, {u"DS_CONTENT_", 502, 503, 3}, {u"DIS_TEXT_", 107, 107, 3},
    {u"COMM_CONTENT_", 100, 104, 3}, {u"DIAG_TEXT_", 120, 120, 3}, {u"TRG_CONTENT_", 101, 103, 3},
    {u"TRG_CONTENT_", 107, 107, 3}, {u"THR_TEXT_", 103, 103, 3}, {u"THR_TEXT_", 105, 105, 3},
    {u"STR_TEXT_", 107, 107, 3}, {u"ABT_TEXT_", 501, 502, 3}, {u"ABT_TEXT_", 505, 505, 3},
    {u"DISP_TEXT_", 104, 104, 3}, {u"CHN_DATA_TEXT_", 104, 104, 3}, {u"GPR_CONTENT_", 101, 102, 3},
    {u"GPR_CONTENT_", 104, 104, 3},
    // Value lists other than units (36).
    {u"", 1211, 1211, 4}, {u"", 1221, 1222, 4}, {u"", 1411, 1415, 4}, {u"", 2405, 2406, 4},
    {u"", 3207, 3207, 4}, {u"", 3224, 3230, 4}, {u"", 3234, 3239, 4}, {u"", 3243, 3245, 4},
    {u"", 3251, 3251, 4}, {u"", 3255, 3255, 4}, {u"", 3264, 3264, 4}, {u"", 3266, 3267, 4},
    {u"", 1018, 1020, 4}, {u"", 1025, 1025, 4},
    // Units (85).
    {u"", 3412, 3412, 4}, {u"", 3414, 3433, 4}, {u"", 3455, 3460, 4}, {u"", 3463, 3469, 4},
    {u"", 3493, 3493, 4}, {u"", 3495, 3495, 4}, {u"", 3498, 3498, 4}, {u"", 3501, 3512, 4},
    {u"", 3516, 3516, 4}, {u"", 3539, 3543, 4}, {u"", 3563, 3571, 4}, {u"", 3573, 3584, 4},
    {u"", 3586, 3589, 4}, {u"", 3591, 3595, 4},
};

constexpr Kept_Text Portuguese_Kept[] = {
    {u"15006", u"KVLOG-MX <timestamp>"}, {u"15191", u"[xxx]"}, {u"15191", u" xx "},
};

// The network messages among the old ones begin with a blank.
constexpr Id_Run Placeholder_Leading_Blank[] = {{u"IDS", 600, 602, 3}};

constexpr Kept_Text Placeholder_Kept[] = {
    {u"IDS504", u"KVLOG-MX <timestamp>"}, {u"IDS507", u" xx "},
};
// clang-format on

// á ã ç é ê í ó õ ú Ú ² ³; the degree sign only in the numbered message that has one.
constexpr std::u16string_view Portuguese_Letters =
    u"\u00E1\u00E3\u00E7\u00E9\u00EA\u00ED\u00F3\u00F5\u00FA\u00DA\u00B2\u00B3";

}  // namespace

const Block_Rules Portuguese_Block_Rules{
    .name = "Portuguese",
    .locale_code = u"0416",
    .entry_count = 770,
    .runs = translated::Runs_770,
    .leading_blank_ids = {},
    .trailing_blank_ids = Portuguese_Trailing_Blank,
    // The letters above and the degree sign of 15297.
    .non_ascii_characters = u"\u00E1\u00E3\u00E7\u00E9\u00EA\u00ED\u00F3\u00F5\u00FA\u00DA\u00B2\u00B3\u00B0",
    .compared_with_english = true,
    .same_as_english = Portuguese_Same_As_English,
    .english_with_final_blank = {},
    .single_blanks = true,
    .spaced_slashes = true,
    .texts_with_slash = 115,
    .decimal_ids = translated::Rtd_Sub_Types,
    .decimal_separator = u'.',
    .kept_texts = Portuguese_Kept,
};

namespace {

constexpr Block_Rules Placeholder_Rules(std::string_view name, std::u16string_view locale_code) {
    return Block_Rules{
        .name = name,
        .locale_code = locale_code,
        .entry_count = 754,
        .runs = translated::Runs_Placeholder,
        .leading_blank_ids = Placeholder_Leading_Blank,
        .trailing_blank_ids = {},
        .non_ascii_characters = Portuguese_Letters,
        .compared_with_english = true,
        .same_as_english = Portuguese_Same_As_English,
        .english_with_final_blank = {},
        .single_blanks = true,
        .spaced_slashes = true,
        // The 111 captions and value lists of "0416" that hold one, and IDS504 and IDS518.
        .texts_with_slash = 113,
        .decimal_ids = translated::Rtd_Sub_Types,
        .decimal_separator = u'.',
        .kept_texts = Placeholder_Kept,
    };
}

}  // namespace

const Block_Rules Japanese_Block_Rules = Placeholder_Rules("Japanese placeholder", u"0411");
const Block_Rules Korean_Block_Rules = Placeholder_Rules("Korean placeholder", u"0412");
const Block_Rules Simplified_Chinese_Block_Rules =
    Placeholder_Rules("Simplified Chinese placeholder", u"0804");

}  // namespace settings::messages
