#pragma once
// Where each ID stands in the translated blocks: the English order with the IDs a block lacks
// left out. Shared by the rule tables of the blocks that carry the same IDs.

#include "settings/messages/Block_Checker.h"

namespace settings::messages::translated {

// clang-format off

// Blocks 1, 2, 4 and 5: 770 entries; the captions lack DIAG_TEXT_121-123 and CHN_DATA_TEXT_116.
inline constexpr Slot_Run Runs_770[] = {
    // Messages: English less 15013, 15014 and 15336-15339.
    {{u"", 15001, 15012, 5},               1},
    {{u"", 15051, 15066, 5},              13},
    {{u"", 15081, 15106, 5},              29},
    {{u"", 15131, 15145, 5},              55},
    {{u"", 15171, 15174, 5},              70},
    {{u"", 15191, 15191, 5},              74},
    {{u"", 15201, 15216, 5},              75},
    {{u"", 15231, 15248, 5},              91},
    {{u"", 15281, 15297, 5},             109},
    {{u"", 15333, 15335, 5},             126},
    // Captions.
    {{u"HOME_TBI_",      100, 162, 3},   129},
    {{u"ALM_TBI_",       200, 204, 3},   192},
    {{u"ALM_TEXT_",      200, 209, 3},   197},
    {{u"ALM_CONTENT_",   200, 209, 3},   207},
    {{u"DEV_TBI_",       300, 306, 3},   217},
    {{u"THR_TBI_",       600, 602, 3},   224},
    {{u"USR_TBI_",       700, 703, 3},   227},
    {{u"CHN_TBI_",       500, 504, 3},   231},
    {{u"DS_TEXT_",       500, 509, 3},   236},
    {{u"DS_CONTENT_",    500, 503, 3},   246},
    {{u"LANG_TEXT_",     100, 107, 3},   250},
    {{u"LANG_CONTENT_",  100, 101, 3},   258},
    {{u"DIS_TEXT_",      100, 107, 3},   260},
    {{u"COMM_TEXT_",     100, 111, 3},   268},
    {{u"COMM_CONTENT_",  100, 104, 3},   280},
    {{u"DIAG_TEXT_",     100, 120, 3},   285},
    {{u"DIAG_CONTENT_",  100, 101, 3},   306},
    {{u"USR_TEXT_",      100, 104, 3},   308},
    {{u"TRG_TEXT_",      100, 106, 3},   313},
    {{u"TRG_CONTENT_",   100, 110, 3},   320},
    {{u"THR_TEXT_",      100, 105, 3},   331},
    {{u"THR_CONTENT_",   100, 103, 3},   337},
    {{u"STR_TBI_",       400, 405, 3},   341},
    {{u"STR_TEXT_",      100, 107, 3},   347},
    {{u"ABT_TEXT_",      500, 509, 3},   355},
    {{u"ABT_CONTENT_",   500, 503, 3},   365},
    {{u"DISP_TEXT_",     100, 104, 3},   369},
    {{u"CHN_TEXT_",      100, 117, 3},   374},
    {{u"CHN_DATA_TEXT_", 100, 115, 3},   392},
    {{u"GPR_TAG_",       100, 112, 3},   408},
    {{u"GPR_CONTENT_",   100, 105, 3},   421},
    {{u"CHN_LIST_TEXT_", 100, 100, 3},   427},
    // Value lists: English less 2604 and 3596-3616.
    {{u"", 1200, 1222, 4},               428},
    {{u"", 1400, 1415, 4},               451},
    {{u"", 2000, 2001, 4},               467},
    {{u"", 2400, 2406, 4},               469},
    {{u"", 2600, 2603, 4},               476},
    {{u"", 3200, 3270, 4},               480},
    {{u"", 3400, 3407, 4},               551},
    {{u"", 3411, 3595, 4},               559},
    {{u"", 1000, 1026, 4},               744},
};

// Block 3: 754 entries; the captions lack in addition LANG_TEXT_107, DIAG_TEXT_109-120,
// STR_TEXT_106-107 and ABT_TEXT_509.
inline constexpr Slot_Run Runs_0413[] = {
    // Messages: English less 15013, 15014 and 15336-15339.
    {{u"", 15001, 15012, 5},               1},
    {{u"", 15051, 15066, 5},              13},
    {{u"", 15081, 15106, 5},              29},
    {{u"", 15131, 15145, 5},              55},
    {{u"", 15171, 15174, 5},              70},
    {{u"", 15191, 15191, 5},              74},
    {{u"", 15201, 15216, 5},              75},
    {{u"", 15231, 15248, 5},              91},
    {{u"", 15281, 15297, 5},             109},
    {{u"", 15333, 15335, 5},             126},
    // Captions.
    {{u"HOME_TBI_",      100, 162, 3},   129},
    {{u"ALM_TBI_",       200, 204, 3},   192},
    {{u"ALM_TEXT_",      200, 209, 3},   197},
    {{u"ALM_CONTENT_",   200, 209, 3},   207},
    {{u"DEV_TBI_",       300, 306, 3},   217},
    {{u"THR_TBI_",       600, 602, 3},   224},
    {{u"USR_TBI_",       700, 703, 3},   227},
    {{u"CHN_TBI_",       500, 504, 3},   231},
    {{u"DS_TEXT_",       500, 509, 3},   236},
    {{u"DS_CONTENT_",    500, 503, 3},   246},
    {{u"LANG_TEXT_",     100, 106, 3},   250},
    {{u"LANG_CONTENT_",  100, 101, 3},   257},
    {{u"DIS_TEXT_",      100, 107, 3},   259},
    {{u"COMM_TEXT_",     100, 111, 3},   267},
    {{u"COMM_CONTENT_",  100, 104, 3},   279},
    {{u"DIAG_TEXT_",     100, 108, 3},   284},
    {{u"DIAG_CONTENT_",  100, 101, 3},   293},
    {{u"USR_TEXT_",      100, 104, 3},   295},
    {{u"TRG_TEXT_",      100, 106, 3},   300},
    {{u"TRG_CONTENT_",   100, 110, 3},   307},
    {{u"THR_TEXT_",      100, 105, 3},   318},
    {{u"THR_CONTENT_",   100, 103, 3},   324},
    {{u"STR_TBI_",       400, 405, 3},   328},
    {{u"STR_TEXT_",      100, 105, 3},   334},
    {{u"ABT_TEXT_",      500, 508, 3},   340},
    {{u"ABT_CONTENT_",   500, 503, 3},   349},
    {{u"DISP_TEXT_",     100, 104, 3},   353},
    {{u"CHN_TEXT_",      100, 117, 3},   358},
    {{u"CHN_DATA_TEXT_", 100, 115, 3},   376},
    {{u"GPR_TAG_",       100, 112, 3},   392},
    {{u"GPR_CONTENT_",   100, 105, 3},   405},
    {{u"CHN_LIST_TEXT_", 100, 100, 3},   411},
    // Value lists: English less 2604 and 3596-3616.
    {{u"", 1200, 1222, 4},               412},
    {{u"", 1400, 1415, 4},               435},
    {{u"", 2000, 2001, 4},               451},
    {{u"", 2400, 2406, 4},               453},
    {{u"", 2600, 2603, 4},               460},
    {{u"", 3200, 3270, 4},               464},
    {{u"", 3400, 3407, 4},               535},
    {{u"", 3411, 3595, 4},               543},
    {{u"", 1000, 1026, 4},               728},
};

// Blocks 6, 7 and 8: 754 entries; the old IDS messages instead of the numbered ones, and the
// captions of block 5 less STR_TBI_401-405.
inline constexpr Slot_Run Runs_Placeholder[] = {
    // Old message IDs, in six runs.
    {{u"IDS",            100, 116, 3},     1},
    {{u"IDS",            200, 239, 3},    18},
    {{u"IDS",            300, 324, 3},    58},
    {{u"IDS",            400, 406, 3},    83},
    {{u"IDS",            500, 524, 3},    90},
    {{u"IDS",            600, 602, 3},   115},
    // Captions.
    {{u"HOME_TBI_",      100, 162, 3},   118},
    {{u"ALM_TBI_",       200, 204, 3},   181},
    {{u"ALM_TEXT_",      200, 209, 3},   186},
    {{u"ALM_CONTENT_",   200, 209, 3},   196},
    {{u"DEV_TBI_",       300, 306, 3},   206},
    {{u"THR_TBI_",       600, 602, 3},   213},
    {{u"USR_TBI_",       700, 703, 3},   216},
    {{u"CHN_TBI_",       500, 504, 3},   220},
    {{u"DS_TEXT_",       500, 509, 3},   225},
    {{u"DS_CONTENT_",    500, 503, 3},   235},
    {{u"LANG_TEXT_",     100, 107, 3},   239},
    {{u"LANG_CONTENT_",  100, 101, 3},   247},
    {{u"DIS_TEXT_",      100, 107, 3},   249},
    {{u"COMM_TEXT_",     100, 111, 3},   257},
    {{u"COMM_CONTENT_",  100, 104, 3},   269},
    {{u"DIAG_TEXT_",     100, 120, 3},   274},
    {{u"DIAG_CONTENT_",  100, 101, 3},   295},
    {{u"USR_TEXT_",      100, 104, 3},   297},
    {{u"TRG_TEXT_",      100, 106, 3},   302},
    {{u"TRG_CONTENT_",   100, 110, 3},   309},
    {{u"THR_TEXT_",      100, 105, 3},   320},
    {{u"THR_CONTENT_",   100, 103, 3},   326},
    {{u"STR_TBI_",       400, 400, 3},   330},
    {{u"STR_TEXT_",      100, 107, 3},   331},
    {{u"ABT_TEXT_",      500, 509, 3},   339},
    {{u"ABT_CONTENT_",   500, 503, 3},   349},
    {{u"DISP_TEXT_",     100, 104, 3},   353},
    {{u"CHN_TEXT_",      100, 117, 3},   358},
    {{u"CHN_DATA_TEXT_", 100, 115, 3},   376},
    {{u"GPR_TAG_",       100, 112, 3},   392},
    {{u"GPR_CONTENT_",   100, 105, 3},   405},
    {{u"CHN_LIST_TEXT_", 100, 100, 3},   411},
    // Value lists: English less 2604 and 3596-3616.
    {{u"", 1200, 1222, 4},               412},
    {{u"", 1400, 1415, 4},               435},
    {{u"", 2000, 2001, 4},               451},
    {{u"", 2400, 2406, 4},               453},
    {{u"", 2600, 2603, 4},               460},
    {{u"", 3200, 3270, 4},               464},
    {{u"", 3400, 3407, 4},               535},
    {{u"", 3411, 3595, 4},               543},
    {{u"", 1000, 1026, 4},               728},
};

// The RTD sub-types, whose coefficients carry the block's decimal separator.
inline constexpr Id_Run Rtd_Sub_Types[] = {{u"", 3228, 3245, 4}};

// clang-format on

}  // namespace settings::messages::translated
