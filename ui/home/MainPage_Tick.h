#pragma once

// The home screen's 40 ms tick, seen from the files that share its work: the hand-over of element
// changes to the UI thread, and the tick's own state with the counts a waiter on the tick reads.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "common/Alarm_Details.h"

class MainPage;

// The tick's countdowns and the log timer. The tick's thread counts them (MainPage_Clock.cpp); the
// UI thread starts, stops and sets them back (a touch, the slide-show button, a new log mode, a
// message shown, the stored screen options). Every one is atomic: both threads read and write.
struct Countdown_State {
    std::atomic<int> isSlideShowOn{0};
    std::atomic<int> slideShowTicks{125};
    std::atomic<int> slideShowCounter{0};
    std::atomic<float> autoLockTicks{0.0F};
    std::atomic<float> idleTicks{0.0F};
    // The information pop-up's ticks left; 0 it stays, -1 its count has run out.
    std::atomic<int> popupTimeoutTicks{0};
    std::atomic<int> loadingTicks{0};
    std::atomic<int> logHours{0}, logMinutes{0}, logSeconds{0};

    // The slide show on (1) and its ticks counted, the screen's idle ticks and the lock's limit (0
    // never), the information pop-up's and the loading screen's ticks left, the log timer.
    int Slide_Show_On() const { return isSlideShowOn.load(); }
    int Slide_Show_Counter() const { return slideShowCounter.load(); }
    float Idle_Ticks() const { return idleTicks.load(); }
    float Auto_Lock_Ticks() const { return autoLockTicks.load(); }
    int Popup_Timeout_Ticks() const { return popupTimeoutTicks.load(); }
    int Loading_Ticks() const { return loadingTicks.load(); }
    int Log_Hours() const { return logHours.load(); }
    int Log_Seconds() const { return logSeconds.load(); }
};

// The self-test display: whether it runs, and the progress message the tick read last. The tick's
// self-test step owns it (MainPage_Self_Test.cpp, declared here): on the tick's thread it reads the
// messages into it, rewrites the one it shows and marks the end; on the UI thread it ends the
// display once the last row is drawn. The Diagnostic page's start and Cancel start and end it
// through its operations. diagnosticsRunning is atomic: both threads write it; the message is the
// tick's thread's alone.
struct Self_Test_State {
    std::atomic<int> diagnosticsRunning{0};
    std::array<std::uint8_t, 16> diagnosticsMessage{};

    // 1 while the self-test runs, 2 while its last row is drawn, 0 otherwise.
    int Diagnostics_Running() const { return diagnosticsRunning.load(); }
};

// The tick's own state, one per page (MainPage_Tick.cpp alone writes it). The counts and the alarm
// record it is putting together belong to the tick's thread and change only under `lock`, so that a
// tick run by a direct call beside the timer's never races on them. Whether the page is the one in
// the visual host, and the counts a waiter on the tick reads, are shared with other threads:
// atomics.
struct Tick_State {
    // The battery monitor steps once a minute; the count starts 5 s short of it, so that the first
    // step comes 5 s (125 ticks) after the tick starts.
    static constexpr int Battery_First_Count_Ms = 55000;

    std::mutex lock;
    int batteryIntervalMs = Battery_First_Count_Ms;
    int clockTicks = 0;
    alarm_details::Alarm_Details_Message alarmDetails{};
    std::int32_t alarmEntryIndex = 0;
    // A record was read and its 4-byte position has not come yet.
    bool alarmRecordPending = false;
    std::vector<unsigned char> alarmBuffer;

    std::atomic<bool> inHost{false};        // the page was found in the visual host
    std::atomic<bool> hasGraph{false};      // ... and had its graph then: every step runs
    std::atomic<bool> lookupPosted{false};  // a look-up waits on the UI thread
    std::atomic<std::uint64_t> ticksRun{0};
    std::atomic<std::int64_t> lastTickStartNs{0};
    std::atomic<std::uint64_t> alarmDropped{0};

    // Ticks finished since the tick started; the tick's hand-over to the UI thread is posted
    // before the count moves.
    std::uint64_t Ticks_Run() const { return ticksRun.load(); }
    // The device clock (platform::Monotonic_Ns) at the start of the last finished tick, set before
    // the count moves: under a frozen device clock, a tick that started after the clock was moved to
    // T shows T or later, one still owed to an earlier move (a page's own pause moves a frozen
    // clock too) less.
    std::int64_t Last_Tick_Start_Ns() const { return lastTickStartNs.load(); }
    // Alarm messages the tick took from "Alarm_Details" and dropped: records or positions of the
    // wrong size, outputs or entries out of range, a record whose position never came.
    std::uint64_t Alarm_Messages_Dropped() const { return alarmDropped.load(); }
};

namespace home_tick {

// Element work decided off the UI thread. During a tick it joins the tick's one hand-over to the
// UI thread; on the UI thread (or with no dispatcher at all) it runs at once; from any other
// thread it is posted on its own.
void On_Ui(MainPage& page, std::function<void(MainPage&)> action);

// The tick's self-test step: shows the message the self-test display holds on the
// Diagnostic page, opens the auto-shutdown question at progress 50 of the last test, and ends
// the self-test display when the last test has passed or failed. `new_message`: read on this
// tick (while none comes the last one is shown again).
void Show_Self_Test_Progress(MainPage& page, bool new_message);

}  // namespace home_tick
