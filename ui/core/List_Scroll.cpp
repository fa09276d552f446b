/*
 * Moves a remembered row and has the list show it: the row marks the view's top edge after a step
 * up, its bottom edge after a step down.
 */
#include "ui/core/List_Scroll.h"

#include <algorithm>

#include "platform/xaml/Items.h"

namespace {

void Step_Row(List_Scroll& state, int n, int in_view, bool down) {
    if (down) {
        if (state.row >= n) return;
        if (state.direction == -1) {
            // With 20 rows, 8 in view and row 0 on top, this gives 8, the first row below the
            // view.
            state.row = std::min(state.row + in_view, n - 1);
            state.direction = 1;
        } else {
            ++state.row;
        }
        state.row = std::min(state.row, n - 1);
    } else {
        if (state.row < 1) {
            state.row = 0;
            return;
        }
        if (state.direction != -1) {
            // From row 8 at the bottom of rows 1 to 8, this gives 0, just above them.
            state.row = std::max(state.row - in_view, 0);
            state.direction = -1;
        } else {
            --state.row;
        }
        if (state.row < 1) state.row = 0;
    }
}

}  // namespace

void List_Scroll::Step(platform::xaml::ListBox& list, int in_view, bool down) {
    const auto rows = list.Get_Items_Source();
    const int n = rows ? static_cast<int>(rows->Size()) : 0;
    // A list without a source counts 0 rows; row and direction stay unchanged.
    if (n <= in_view) return;
    Step_Row(*this, n, in_view, down);
    (void)list.Scroll_Into_View(row);
}
