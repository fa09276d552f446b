#pragma once

// The scroll of a list page's up and down buttons: each touch steps the list by one row, and the
// first step after a change of direction jumps a whole view, so that the rows the operator has not
// seen yet come in at once.

#include <cstdint>

namespace platform::xaml {
class ListBox;
}

struct List_Scroll {
    // The row last brought into view and the direction of the last step (+1 down, -1 up).
    std::int32_t row = 0;
    std::int32_t direction = -1;

    // One step of the list, which shows `in_view` rows at once. A list that fits its view does not
    // scroll; otherwise the row reached is brought into the list's view.
    void Step(platform::xaml::ListBox& list, int in_view, bool down);
};
