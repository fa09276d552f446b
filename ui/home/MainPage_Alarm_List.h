#pragma once

// What the alarm list's toolbar (MainPage_Alarm_List.cpp) keeps between touches.

#include <atomic>
#include <cstdint>

// The alarm editor opened by Add (0) or Edit (1), and the alarm list's row Edit took (-1 none).
// Written on the UI thread by the list's Add and Edit; the editor's Save reads them there.
struct Alarm_Edit_State {
    std::atomic<std::uint8_t> isAlarmEdit{0};
    std::atomic<int> editAlarmIndex{-1};
};
