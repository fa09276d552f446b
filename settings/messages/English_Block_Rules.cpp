// What the English block must hold, taken from its run and family tables rather than from its
// entries, so that a slipped, lost or doubled entry shows as a mismatch.

#include "settings/messages/Block_Rules.h"

namespace settings::messages {

namespace {

// clang-format off
constexpr Slot_Run English_Runs[] = {
    // Messages, five-digit IDs in ten runs.
    {{u"", 15001, 15014, 5},               1},
    {{u"", 15051, 15066, 5},              15},
    {{u"", 15081, 15106, 5},              31},
    {{u"", 15131, 15145, 5},              57},
    {{u"", 15171, 15174, 5},              72},
    {{u"", 15191, 15191, 5},              76},
    {{u"", 15201, 15216, 5},              77},
    {{u"", 15231, 15248, 5},              93},
    {{u"", 15281, 15297, 5},             111},
    {{u"", 15333, 15339, 5},             128},
    // Captions, family by family.
    {{u"HOME_TBI_",      100, 162, 3},   135},
    {{u"ALM_TBI_",       200, 204, 3},   198},
    {{u"ALM_TEXT_",      200, 209, 3},   203},
    {{u"ALM_CONTENT_",   200, 209, 3},   213},
    {{u"DEV_TBI_",       300, 306, 3},   223},
    {{u"THR_TBI_",       600, 602, 3},   230},
    {{u"USR_TBI_",       700, 703, 3},   233},
    {{u"CHN_TBI_",       500, 504, 3},   237},
    {{u"DS_TEXT_",       500, 509, 3},   242},
    {{u"DS_CONTENT_",    500, 503, 3},   252},
    {{u"LANG_TEXT_",     100, 107, 3},   256},
    {{u"LANG_CONTENT_",  100, 101, 3},   264},
    {{u"DIS_TEXT_",      100, 107, 3},   266},
    {{u"COMM_TEXT_",     100, 111, 3},   274},
    {{u"COMM_CONTENT_",  100, 104, 3},   286},
    {{u"DIAG_TEXT_",     100, 123, 3},   291},
    {{u"DIAG_CONTENT_",  100, 101, 3},   315},
    {{u"USR_TEXT_",      100, 104, 3},   317},
    {{u"TRG_TEXT_",      100, 106, 3},   322},
    {{u"TRG_CONTENT_",   100, 110, 3},   329},
    {{u"THR_TEXT_",      100, 105, 3},   340},
    {{u"THR_CONTENT_",   100, 103, 3},   346},
    {{u"STR_TBI_",       400, 405, 3},   350},
    {{u"STR_TEXT_",      100, 107, 3},   356},
    {{u"ABT_TEXT_",      500, 509, 3},   364},
    {{u"ABT_CONTENT_",   500, 503, 3},   374},
    {{u"DISP_TEXT_",     100, 104, 3},   378},
    {{u"CHN_TEXT_",      100, 117, 3},   383},
    {{u"CHN_DATA_TEXT_", 100, 116, 3},   401},
    {{u"GPR_TAG_",       100, 112, 3},   418},
    {{u"GPR_CONTENT_",   100, 105, 3},   431},
    {{u"CHN_LIST_TEXT_", 100, 100, 3},   437},
    // Value lists, four-digit IDs; the rate and file choices stand last.
    {{u"", 1200, 1222, 4},               438},
    {{u"", 1400, 1415, 4},               461},
    {{u"", 2000, 2001, 4},               477},
    {{u"", 2400, 2406, 4},               479},
    {{u"", 2600, 2604, 4},               486},
    {{u"", 3200, 3270, 4},               491},
    {{u"", 3400, 3407, 4},               562},
    {{u"", 3411, 3616, 4},               570},
    {{u"", 1000, 1026, 4},               776},
};

constexpr Id_Run English_Leading_Blank[] = {
    {u"LANG_TEXT_", 107, 107, 3},
    {u"CHN_TEXT_",  113, 114, 3},
};

constexpr Id_Run English_Trailing_Blank[] = {
    {u"USR_TBI_",       703, 703, 3},
    {u"STR_TEXT_",      104, 105, 3},
    {u"CHN_DATA_TEXT_", 109, 109, 3},
};
// clang-format on

}  // namespace

const Block_Rules English_Block_Rules{
    .name = "English",
    .locale_code = u"0409",
    .entry_count = 802,
    .runs = English_Runs,
    .leading_blank_ids = English_Leading_Blank,
    .trailing_blank_ids = English_Trailing_Blank,
    // Degree sign, superscript two and three.
    .non_ascii_characters = u"\u00B0\u00B2\u00B3",
};

}  // namespace settings::messages
