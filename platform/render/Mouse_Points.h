#pragma once

// The positions a touch passed through, kept for the pages that draw with the finger (the
// annotation surface asks for them on each press and move, as the device's platform offers
// them): screen positions in quarter pixels (x 4), oldest first.

#include <cstddef>

namespace platform::render {

struct Mouse_Point {
    int x = 0;  // quarter pixels
    int y = 0;
};

// Hands out the positions recorded since the last call (at most `capacity`: the newest ones)
// and forgets them. False, with nothing handed out, when the buffer is missing or empty-sized.
[[nodiscard]] bool Get_Mouse_Move_Points(Mouse_Point* points, int capacity, int* count);

// The input router records each press and move here; a press starts a new trail.
void Record_Mouse_Point(double x, double y, bool new_touch);

}  // namespace platform::render
