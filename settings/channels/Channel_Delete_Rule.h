#pragma once

// Which channels a delete removes, one rule for every path that deletes (the screen, a PC's 518, a
// Modbus client's 596). A math channel names its sources by name and the engine takes for a name
// the first channel that has it: a math channel left naming a deleted source would have no value
// while it lasts, and a channel made later under that name would feed it again, a value made of a
// channel nobody chose for it. So a math channel goes with its sources, as the screen's delete
// takes it, and one made of such a math channel with it.

#include <vector>

#include "settings/channels/Channel_Parameters.h"

namespace Param_Store {

// The positions in `list` (before the delete) that a delete of `indexes` removes, increasing. Each
// index counts in the list as it stands after the removals before it, so indexes must not
// decrease ("2, 4" removes positions 2 and 5); an index that reaches no channel removes nothing,
// and an empty vector removes every channel. Besides the channels the indexes reach: every math
// channel whose source, found by its name as the engine finds it (the first channel with the
// name), is removed, over as many math channels made of math channels as there are.
std::vector<int> Deleted_Channel_Positions(const Channel_Parameter_List& list,
                                           const std::vector<int>& indexes);

}  // namespace Param_Store
