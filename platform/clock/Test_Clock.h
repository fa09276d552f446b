#pragma once

#include <chrono>

#include "platform/clock/Clock.h"

namespace platform::testing {

// Freezes the device clock of this process while it lives: local time, tick count, timers and
// Sleep then move only when the test says so, and tests of timed logic run at once. One at a
// time per process; stop the timers that run on it before it ends.
class Test_Clock {
public:
    // Starts at the host's current time.
    Test_Clock();
    // Starts at the given UTC time (before the device offset).
    explicit Test_Clock(File_Time utc_start);
    ~Test_Clock();
    Test_Clock(const Test_Clock&) = delete;
    Test_Clock& operator=(const Test_Clock&) = delete;

    // Moves the clock forward and wakes every timer whose deadline has come.
    void Advance(std::chrono::nanoseconds step);

    // With true (the start), Sleep(ms) moves the clock by ms and returns at once. With false,
    // Sleep waits until other threads' Advance calls have moved the clock far enough.
    void Set_Sleep_Advances(bool advances);
};

}  // namespace platform::testing
