#pragma once

// What the threshold list's toolbar (MainPage_Threshold_List.cpp) keeps between touches.

#include <atomic>
#include <cstdint>

// The threshold form opened by Add (0) or Edit (1), and the list's row Edit took (-1 none).
// Written on the UI thread by the list's Add and Edit; the form's Save reads them there.
struct Threshold_Edit_State {
    std::atomic<std::uint8_t> isThresholdEdit{0};
    std::atomic<int> editThresholdIndex{-1};
};
