#pragma once

// The scroll positions of the lists the home page steps with its own scroll buttons.

#include <cstdint>

// A list's scroll position: the first row shown and the direction of the last step (+1 down,
// -1 up).
struct Scroll_State {
    std::int32_t row = 0;
    std::int32_t direction = -1;
};

// UI thread only: each list's scroll handlers step their own list's state; the page's start-up
// sets them all back.
struct List_Scrolls {
    Scroll_State userListScroll, channelListScroll, alarmListScroll, thresholdListScroll, languageListScroll;
};

// One step of the user list's scroll over `n` rows; a first step against the last direction
// jumps a screen of five rows. The row to bring into view.
int Step_User_List_Scroll(Scroll_State& state, int n, bool down);
