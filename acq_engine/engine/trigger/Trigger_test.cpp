// The trigger engine driven directly, on its own device root, with the device clock frozen: this
// test plays the touch-screen program (it stores the settings and arms the device through the
// settings library), the engine's event listener (a thread that hands every "DAQLogModeChange"
// to the trigger) and the platform (the external input line and "Trigger_Event").

#include "acq_engine/engine/trigger/Trigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/clock/Test_Clock.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/Waiting.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_List_Mark.h"
#include "settings/testing/Settings_Test_Support.h"

namespace {

using namespace std::chrono_literals;
using Param_Store::ARMED_MODE;
using Param_Store::DEVICE_MODES;
using Param_Store::FREE_RUNNING;
using Param_Store::LOGGING_MODE;
using Param_Store::Trigger_Parameters;

using platform::testing::Eventually;
using platform::testing::Nothing_Happens_Within;
using platform::testing::Watch_Window;

// How long the tests watch for a change that must not come.
constexpr std::chrono::milliseconds k_Quiet = 500ms;
// A case steps the clock thousands of times and waits for the thread after each step: look often.
constexpr std::chrono::milliseconds k_Clock_Poll = 2ms;

platform::File_Time As_File_Time(const platform::System_Time& time) {
    platform::File_Time file_time = 0;
    EXPECT_TRUE(platform::System_Time_To_File_Time(time, file_time));
    return file_time;
}

std::string Text(const platform::System_Time& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

struct Hms {
    int h, m, s;
};

Trigger_Parameters Record(std::int32_t start_type, std::int32_t stop_type, bool repeat = false) {
    Trigger_Parameters record;
    record.Event_Type[0] = start_type;
    record.Event_Type[1] = stop_type;
    record.Repeat = repeat;
    record.AM_PM[0] = record.AM_PM[1] = 3;  // on the 24-hour clock
    return record;
}

void Set_Time(Trigger_Parameters& record, int index, Hms time, std::int32_t am_pm = 3) {
    record.Hour[index] = time.h;
    record.Minute[index] = time.m;
    record.Second[index] = time.s;
    record.AM_PM[index] = am_pm;
}

platform::System_Time Local(int year, int month, int day, Hms time) {
    platform::System_Time t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(time.h);
    t.wMinute = static_cast<std::uint16_t>(time.m);
    t.wSecond = static_cast<std::uint16_t>(time.s);
    return t;
}

class Trigger_Engine_Test : public Param_Store::testing::Settings_Test {
protected:
    Trigger_Engine_Test() {
        Log_In_Folder();
        (void)settings_.Initialize_Channel(false);
        (void)settings_.Initialize_Trigger(true);
        EXPECT_TRUE(Param_Store::Configuration_Manager::Register_Notification(
            std::wstring(named_objects::DAQ_Log_Mode_Change), Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE));
    }

    ~Trigger_Engine_Test() override {
        Drop_Trigger();
        clock_.reset();
    }

    // Freezes the device clock at this local time, half a second into the second, so that the
    // date-time thread's readings never sit on a second's edge.
    void Start_Clock_At(platform::System_Time local) {
        local.wMilliseconds = 500;
        const platform::File_Time utc = platform::Local_File_Time_To_File_Time(As_File_Time(local));
        clock_.emplace(utc);
    }

    // The trigger, and a listener that gives it every log-mode change as the engine's does.
    void Make_Trigger() {
        trigger_ = std::make_unique<Trigger>();
        log_mode_change_ = platform::Named_Event::Create_Or_Open(named_objects::DAQ_Log_Mode_Change);
        listener_stop_ = platform::Named_Event::Create_Or_Open(L"Trigger_Test_Listener_Stop");
        ASSERT_TRUE(log_mode_change_ && listener_stop_);
        listener_ = platform::Thread::Start([this] {
            platform::Named_Event* events[] = {&listener_stop_, &log_mode_change_};
            for (;;) {
                auto woken = platform::Wait_Any(events, platform::Infinite);
                if (woken.result != platform::Wait_Result::Signalled || woken.index == 0) return;
                (void)trigger_->b_Trigger_GetLogMode();
            }
        });
        ASSERT_TRUE(listener_);
    }

    void Drop_Trigger() {
        if (listener_) {
            (void)listener_stop_.Set();
            listener_.Join();
            listener_ = {};
        }
        trigger_.reset();
    }

    // A sample of the channel record at `index` in the list, listed with `number`.
    struct Listed_Sample {
        int index;
        std::int32_t number;
        float value;
    };

    // A fresh trigger with the threshold combination `operation`, armed and given the samples in
    // order: logging starts at the sample `starts_at` (-1: never), not before.
    void Expect_Start_At(std::int32_t operation, const std::vector<Listed_Sample>& samples, int starts_at) {
        ASSERT_NO_FATAL_FAILURE(Make_Trigger());
        auto record = Record(5, 0);
        record.Threshold_Logical_Operation[0] = operation;
        ASSERT_NO_FATAL_FAILURE(Store(record));
        ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            trigger_->Check_Sample(samples[i].index, samples[i].number, samples[i].value);
            const bool started = static_cast<int>(i) >= starts_at && starts_at >= 0;
            ASSERT_EQ(Mode(), started ? LOGGING_MODE : ARMED_MODE) << "after sample " << i;
            if (started) break;
        }
        ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
        Drop_Trigger();
    }

    // Stores the record as the trigger page does and waits until the trigger applied it.
    void Store(const Trigger_Parameters& record) {
        const std::uint32_t applies = trigger_->Get_State().u32_Applies;
        ASSERT_EQ(settings_.Trigger_Settings_Set(record), 0);
        ASSERT_TRUE(trigger_->Load_Trigger_Settings());
        ASSERT_TRUE(Eventually([&] { return trigger_->Get_State().u32_Applies > applies; }))
            << "never applied";
    }

    // Sets the log mode as the touch-screen program does and waits until the trigger took it.
    void Set_Mode(DEVICE_MODES mode) {
        ASSERT_EQ(settings_.Set_Log_Mode(mode, Param_Store::PROCESS_TYPE_UI), 0);
        ASSERT_TRUE(Eventually([&] { return trigger_->Get_State().Log_Mode == mode; })) << "mode " << mode;
    }

    // Waits until the trigger set the mode and heard of it.
    void Expect_Mode(DEVICE_MODES mode, const std::string& when) {
        EXPECT_TRUE(Eventually([&] { return Mode() == mode; }))
            << when << ": mode " << Mode() << ", not " << mode;
        EXPECT_TRUE(Eventually([&] { return trigger_->Get_State().Log_Mode == mode; })) << when;
    }

    DEVICE_MODES Mode() { return settings_.Get_Log_Mode(); }

    // Moves the device clock and, while a time trigger can act, waits until the date-time thread
    // has read and checked the new time (otherwise the thread has nothing to check and sleeps).
    platform::System_Time Advance(std::chrono::nanoseconds step) {
        clock_->Advance(step);
        const platform::System_Time now = platform::Get_Local_Time();
        const platform::File_Time at = As_File_Time(now);
        // Before its first reading the thread's clock is all zero, which is no calendar time.
        EXPECT_TRUE(Eventually(
            [&] {
                const Trigger::State state = trigger_->Get_State();
                platform::File_Time read = 0;
                return !state.b_Clock_Watched ||
                       (platform::System_Time_To_File_Time(state.Clock, read) && read >= at);
            },
            platform::testing::Fault_Limit, k_Clock_Poll))
            << "the date-time thread did not read " << Text(now);
        return now;
    }

    std::uint32_t Readings() { return trigger_->Get_State().u32_Clock_Readings; }

    // Moves the device clock by each step in turn, giving the date-time thread a while after
    // each; how many times it read the clock meanwhile.
    std::uint32_t Readings_Over(const std::vector<std::chrono::milliseconds>& steps) {
        const std::uint32_t before = Readings();
        for (auto step : steps) {
            clock_->Advance(step);
            Watch_Window(k_Quiet);
        }
        return Readings() - before;
    }

    // Steps the clock one second at a time until it shows the time, checking that the log mode
    // stays as it is before it.
    void Run_Until(Hms time, DEVICE_MODES mode_before) {
        for (int step = 0; step < 4000; ++step) {
            auto now = Advance(1s);
            if (now.wHour == time.h && now.wMinute == time.m && now.wSecond == time.s) return;
            ASSERT_EQ(Mode(), mode_before) << "at " << Text(now);
        }
        FAIL() << "the clock never showed the time";
    }

    void Add_Channel(std::int32_t number) {
        Param_Store::Channel_Parameters channel;
        channel.Channel_Type = 1;
        channel.Channel_Number = number;
        channel.Input_Type = 2;
        EXPECT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, L"C" + std::to_wstring(number)));
        ASSERT_EQ(settings_.Channel_Settings_Set(channel), 0);
    }

    // Channels 1 and 2, a start threshold on channel 2 (at or above 10), and the trigger armed.
    void Arm_On_The_Second_Of_Two_Channels() {
        Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(Add_Channel(1));
        ASSERT_NO_FATAL_FAILURE(Add_Channel(2));
        ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 2, 0, 0.0f, 10.0f));
        ASSERT_NO_FATAL_FAILURE(Make_Trigger());
        ASSERT_NO_FATAL_FAILURE(Store(Record(5, 0)));
        ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    }

    void Add_Threshold(bool start, std::int32_t channel, std::int32_t condition, float lower, float upper) {
        Param_Store::Threshold_Parameters threshold;
        threshold.Channel_Number = channel;
        threshold.Condition = condition;
        threshold.Lower_Level = lower;
        threshold.Upper_Level = upper;
        (void)settings_.Initialize_Threshold(start);
        ASSERT_EQ(settings_.Threshold_Settings_Set(threshold, start), 0);
    }

    std::optional<platform::testing::Test_Clock> clock_;
    Param_Store::Configuration_Manager settings_;
    std::unique_ptr<Trigger> trigger_;
    platform::Named_Event log_mode_change_;
    platform::Named_Event listener_stop_;
    platform::Thread listener_;
};

TEST_F(Trigger_Engine_Test, TimerStartCarriesPastMidnightAndTheTimerStopRunsFromTheStartTarget) {
    Start_Clock_At(Local(2026, 6, 30, {23, 59, 45}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(1, 1);
    Set_Time(record, 0, {0, 0, 30});
    Set_Time(record, 1, {0, 0, 20});
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));

    auto state = trigger_->Get_State();
    EXPECT_EQ(state.Targets[0].i32_Hour, 0);
    EXPECT_EQ(state.Targets[0].i32_Minute, 0);
    EXPECT_EQ(state.Targets[0].i32_Second, 15);
    EXPECT_EQ(state.Targets[1].i32_Second, 35) << "start target + 20 s, not arming time + 20 s";

    ASSERT_NO_FATAL_FAILURE(Run_Until({0, 0, 15}, ARMED_MODE));
    Expect_Mode(LOGGING_MODE, "at 00:00:15");
    EXPECT_TRUE(trigger_->Get_State().b_Logging);
    ASSERT_NO_FATAL_FAILURE(Run_Until({0, 0, 35}, LOGGING_MODE));
    Expect_Mode(FREE_RUNNING, "without repeat a stop ends free running");
    EXPECT_FALSE(trigger_->Get_State().b_Logging);
}

// The clock is read once a second, at the second's start, and only while a time trigger can
// start or stop a log; a device armed on a threshold, or not armed, leaves the thread asleep.
// (The readings that the start, the store and the arming ask for may still fall in the first
// window on a loaded machine: the thread may be in its first reading and hold one pending wake,
// as wakes that come while it reads make one; two are allowed for.)
TEST_F(Trigger_Engine_Test, ClockIsReadOnceASecondOnlyWhileATimeTriggerCanAct) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    ASSERT_NO_FATAL_FAILURE(Store(Record(5, 0)));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    EXPECT_FALSE(trigger_->Get_State().b_Clock_Watched);
    EXPECT_LE(Readings_Over({10s, 10s, 10s}), 2u) << "armed on a threshold";

    auto record = Record(1, 0);
    Set_Time(record, 0, {1, 0, 0});
    ASSERT_NO_FATAL_FAILURE(Store(record));
    EXPECT_TRUE(trigger_->Get_State().b_Clock_Watched);
    // The thread times its next reading on the host's clock, by what is left of the second it
    // read. With the device clock moved to a second's start and then on by whole seconds, every
    // reading sees a second's start and the next one comes a full second later however slowly a
    // loaded machine runs the steps: over the steps' span at most one reading a second of it,
    // plus one that may fall due just after the span began and the one allowed for the arming.
    // A look every 300 ms, as before the once-a-second rule, reads about ten times in it.
    clock_->Advance(500ms);
    const std::uint32_t before = Readings();
    const auto steps_start = std::chrono::steady_clock::now();
    const std::uint32_t read = Readings_Over({1s, 1s, 1s, 1s, 1s, 1s});
    const auto span = std::chrono::steady_clock::now() - steps_start;
    const auto allowed = 2u + static_cast<std::uint32_t>(span / 1s);
    EXPECT_LE(read, allowed) << "armed on a timer";
    EXPECT_TRUE(Eventually([&] { return Readings() - before >= 2; })) << "a reading each second";

    ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
    EXPECT_FALSE(trigger_->Get_State().b_Clock_Watched);
    EXPECT_LE(Readings_Over({10s, 10s, 10s}), 1u) << "not armed";
}

TEST_F(Trigger_Engine_Test, DateTargetsTakeTheTwelveHourClockAndZeroBasedFields) {
    Start_Clock_At(Local(2026, 12, 31, {23, 59, 50}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    const struct {
        Hms time;
        std::int32_t am_pm;
        int hour;
    } cases[] = {
        // clang-format off
        {{12, 30, 0}, 0, 0},  // 12:30 AM
        {{12, 30, 0}, 1, 12},  // 12:30 PM
        {{1, 30, 0}, 1, 13},  // 1:30 PM
        {{9, 15, 5}, 0, 9},
        {{18, 5, 0}, 3, 18},
        // clang-format on
    };
    for (const auto& c : cases) {
        auto record = Record(2, 0);
        Set_Time(record, 0, c.time, c.am_pm);
        record.Day[0] = 0;
        record.Month[0] = 0;
        record.Year[0] = 1;
        ASSERT_NO_FATAL_FAILURE(Store(record));
        const auto target = trigger_->Get_State().Targets[0];
        EXPECT_EQ(target.i32_Hour, c.hour) << c.time.h << " with marker " << c.am_pm;
        EXPECT_EQ(target.i32_Minute, c.time.m);
        EXPECT_EQ(target.i32_Second, c.time.s);
        EXPECT_EQ(target.i32_Day, 1);
        EXPECT_EQ(target.i32_Month, 1);
        EXPECT_EQ(target.i32_Year, 2027) << "day 0, month 0, year 1: 1 January of next year";
    }
}

TEST_F(Trigger_Engine_Test, DateTriggerStartsAndStopsOnItsDateAndEndsFreeRunningEvenWithRepeat) {
    Start_Clock_At(Local(2026, 12, 31, {23, 59, 57}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(2, 2, true);
    Set_Time(record, 0, {12, 0, 1}, 0);  // 12:00:01 AM
    Set_Time(record, 1, {0, 0, 4});
    for (int i : {0, 1}) {
        record.Year[i] = 1;
    }
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    ASSERT_NO_FATAL_FAILURE(Run_Until({0, 0, 1}, ARMED_MODE));
    Expect_Mode(LOGGING_MODE, "at 00:00:01 on 1 January");
    ASSERT_NO_FATAL_FAILURE(Run_Until({0, 0, 4}, LOGGING_MODE));
    Expect_Mode(FREE_RUNNING, "a date and time comes once");
}

TEST_F(Trigger_Engine_Test, WeekdayTriggerStartsOnlyOnItsDay) {
    Start_Clock_At(Local(2026, 3, 10, {8, 59, 58}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    const int today = platform::Get_Local_Time().wDayOfWeek;
    auto record = Record(3, 0);
    Set_Time(record, 0, {9, 0, 0});
    record.Weekday[0] = (today + 1) % 7;
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    ASSERT_NO_FATAL_FAILURE(Run_Until({9, 0, 1}, ARMED_MODE));
    EXPECT_EQ(Mode(), ARMED_MODE) << "tomorrow's weekday";

    Set_Time(record, 0, {9, 0, 5}, 0);  // 9:00:05 AM
    record.Weekday[0] = today;
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Run_Until({9, 0, 5}, ARMED_MODE));
    Expect_Mode(LOGGING_MODE, "today at 9:00:05");
}

TEST_F(Trigger_Engine_Test, LogStartedByHandStopsOnItsTimer) {
    Start_Clock_At(Local(2026, 5, 4, {13, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(0, 1);
    Set_Time(record, 1, {0, 0, 5});
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(LOGGING_MODE));
    ASSERT_NO_FATAL_FAILURE(Run_Until({13, 0, 5}, LOGGING_MODE));
    Expect_Mode(FREE_RUNNING, "five seconds after the start by hand");
}

// Thresholds on channel 1 (at or above 10), 2 (at or below 5) and 3 (outside 0..1), each case
// with a fresh trigger armed before its samples.
TEST_F(Trigger_Engine_Test, ThresholdsStartLoggingAsTheirCombinationSays) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    for (std::int32_t number : {1, 2, 3, 4}) ASSERT_NO_FATAL_FAILURE(Add_Channel(number));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 1, 0, 0.0f, 10.0f));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 2, 1, 5.0f, 0.0f));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 3, 3, 0.0f, 1.0f));
    struct Sample {
        int channel;
        float value;
    };
    const struct {
        const char* name;
        std::int32_t operation;
        std::vector<Sample> samples;
        int starts_at;  // index of the sample that starts logging; -1 never
    } cases[] = {
        // clang-format off
        {"OR: 9.99 is below, 10.0 is on the level", 0, {{1, 9.99f}, {1, 10.0f}}, 1},
        {"OR: a low tie", 0, {{2, 5.0f}}, 0},
        {"OR: channels without a threshold or out of range", 0, {{4, 1000.0f}, {25, 1000.0f}, {-1, 1000.0f}}, -1},
        {"AND: the third while the other two still are, after one returned", 1,
         {{1, 10.0f}, {2, 4.0f}, {1, 9.0f}, {3, 2.0f}, {2, 3.0f}, {1, 11.0f}}, 5},
        {"AND: all three at once", 1, {{1, 10.0f}, {2, 5.0f}, {3, 1.0f}}, 2},
        {"AND: never all three", 1, {{1, 10.0f}, {2, 4.0f}, {1, 2.0f}, {3, 2.0f}}, -1},
        {"edge OR: beyond from the first sample is no crossing", 2, {{1, 12.0f}, {1, 13.0f}, {1, 9.0f}, {1, 10.0f}}, 3},
        {"edge AND: each crosses, a channel staying beyond keeps its crossing", 3,
         {{1, 9.0f}, {2, 6.0f}, {3, 0.5f}, {1, 10.0f}, {2, 5.0f}, {1, 11.0f}, {3, 1.0f}}, 6},
        {"edge AND: a channel that returns must cross again", 3,
         {{1, 9.0f}, {2, 6.0f}, {3, 0.5f}, {1, 10.0f}, {2, 5.0f}, {1, 9.0f}, {3, 1.0f}, {1, 10.0f}}, 7},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Channels 1 to 4 are the list's records 0 to 3.
        std::vector<Listed_Sample> listed;
        for (const Sample& sample : c.samples)
            listed.push_back({sample.channel - 1, sample.channel, sample.value});
        ASSERT_NO_FATAL_FAILURE(Expect_Start_At(c.operation, listed, c.starts_at));
    }
}

// Two channel records listed as number 3 (a current input and a pair of inputs that starts at the
// same number): the threshold is the first record's, and the second one's samples neither count
// it nor stand as its previous sample.
TEST_F(Trigger_Engine_Test, AThresholdBelongsToItsChannelRecordNotToItsNumber) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(3));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(3));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 3, 0, 0.0f, 10.0f));  // at or above 10
    struct Sample {
        int index;
        float value;
    };
    const struct {
        const char* name;
        std::int32_t operation;
        std::vector<Sample> samples;
        int starts_at;  // index of the sample that starts logging; -1 never
    } cases[] = {
        // clang-format off
        {"OR: the other record beyond", 0, {{1, 20.0f}, {1, 30.0f}, {0, 9.0f}}, -1},
        {"OR: its own record beyond", 0, {{1, 20.0f}, {0, 10.0f}}, 1},
        {"edge OR: the other record's value is not the previous one", 2, {{0, 5.0f}, {1, 20.0f}, {0, 12.0f}}, 2},
        {"edge OR: the other record crossing", 2, {{1, 5.0f}, {0, 9.0f}, {1, 20.0f}}, -1},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Listed_Sample> listed;
        for (const Sample& sample : c.samples) listed.push_back({sample.index, 3, sample.value});
        ASSERT_NO_FATAL_FAILURE(Expect_Start_At(c.operation, listed, c.starts_at));
    }
}

// A channel deleted before the threshold's own: the threshold moves up the list with its record,
// announced as a change of the channels only.
TEST_F(Trigger_Engine_Test, AThresholdFollowsItsRecordWhenTheListChanges) {
    ASSERT_NO_FATAL_FAILURE(Arm_On_The_Second_Of_Two_Channels());
    trigger_->Check_Sample(1, 2, 0.0f);  // the lists are read now

    ASSERT_EQ(settings_.Channel_Settings_Delete({0}), 0);
    trigger_->Channels_Changed();
    trigger_->Check_Sample(0, 2, 20.0f);
    EXPECT_EQ(Mode(), LOGGING_MODE) << "channel 2, now the first record, is beyond";
}

// The trigger reads the list after a delete before the engine measures it: the first channel's
// values, still at place 0 of the list before, are not those of the threshold's channel (now at
// place 0), and start nothing until the engine takes the new list.
TEST_F(Trigger_Engine_Test, AValueOfTheListBeforeAChangeIsNotTheThresholdChannels) {
    ASSERT_NO_FATAL_FAILURE(Arm_On_The_Second_Of_Two_Channels());
    auto measure_stored_list = [&] {
        const auto list = settings_.Initialize_Channel(false);
        ASSERT_TRUE(list);
        trigger_->Measure_Channel_List(Param_Store::Channel_List_Mark(*list));
    };
    ASSERT_NO_FATAL_FAILURE(measure_stored_list());
    trigger_->Check_Sample(1, 2, 0.0f);

    ASSERT_EQ(settings_.Channel_Settings_Delete({0}), 0);
    trigger_->Channels_Changed();
    trigger_->Check_Sample(0, 1, 20.0f);
    EXPECT_EQ(Mode(), ARMED_MODE) << "started by the deleted channel's value";
    ASSERT_NO_FATAL_FAILURE(measure_stored_list());
    trigger_->Check_Sample(0, 2, 20.0f);
    EXPECT_EQ(Mode(), LOGGING_MODE) << "channel 2, measured at its new place, is beyond";
}

// A threshold counted before the device went back to free running is counted afresh when armed
// again: its count and its mark are cleared together, so that its return does not count twice.
TEST_F(Trigger_Engine_Test, AndCountsAfreshAfterFreeRunning) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    for (std::int32_t number : {1, 2, 3}) {
        ASSERT_NO_FATAL_FAILURE(Add_Channel(number));
        ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, number, 0, 0.0f, 10.0f));
    }
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(5, 0);
    record.Threshold_Logical_Operation[0] = 1;
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    trigger_->Check_Sample(0, 1, 10.0f);
    EXPECT_EQ(trigger_->Get_State().m_i32Threshold_Violated_Count[0], 1);
    ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
    EXPECT_EQ(trigger_->Get_State().m_i32Threshold_Violated_Count[0], 0);
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    trigger_->Check_Sample(0, 1, 9.0f);
    EXPECT_EQ(trigger_->Get_State().m_i32Threshold_Violated_Count[0], 0)
        << "a return of what is no longer counted";
    for (std::int32_t channel : {1, 2}) trigger_->Check_Sample(channel - 1, channel, 10.0f);
    EXPECT_EQ(Mode(), ARMED_MODE);
    trigger_->Check_Sample(2, 3, 10.0f);
    EXPECT_EQ(Mode(), LOGGING_MODE) << "all three beyond";
}

// A stop and the start right after it reach the trigger in one wake (an announcement of two quick
// changes wakes its listener once): it takes both, so the new log's stop thresholds (channel 1 and
// channel 2 at or above 10, both together) count afresh.
TEST_F(Trigger_Engine_Test, AStopAndAStartTakenInOneWakeEndTheFirstLogForTheTrigger) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    for (std::int32_t number : {1, 2}) {
        ASSERT_NO_FATAL_FAILURE(Add_Channel(number));
        ASSERT_NO_FATAL_FAILURE(Add_Threshold(false, number, 0, 0.0f, 10.0f));
    }
    // No listener: the test wakes the trigger, once for both changes.
    trigger_ = std::make_unique<Trigger>();
    auto record = Record(0, 5);
    record.Threshold_Logical_Operation[1] = 1;
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_EQ(settings_.Set_Log_Mode(LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    ASSERT_TRUE(trigger_->b_Trigger_GetLogMode());
    trigger_->Check_Sample(0, 1, 12.0f);
    ASSERT_EQ(trigger_->Get_State().m_i32Threshold_Violated_Count[1], 1);

    ASSERT_EQ(settings_.Set_Log_Mode(FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    ASSERT_EQ(settings_.Set_Log_Mode(LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    ASSERT_TRUE(trigger_->b_Trigger_GetLogMode());
    EXPECT_EQ(trigger_->Get_State().Log_Mode, LOGGING_MODE);
    EXPECT_EQ(trigger_->Get_State().m_i32Threshold_Violated_Count[1], 0) << "the first log's count was kept";
    trigger_->Check_Sample(1, 2, 12.0f);
    EXPECT_EQ(Mode(), LOGGING_MODE) << "the new log stopped on half of its condition";
    trigger_->Check_Sample(0, 1, 12.0f);
    EXPECT_TRUE(Eventually([&] { return Mode() == FREE_RUNNING; })) << "both stop thresholds in the new log";
}

TEST_F(Trigger_Engine_Test, ThresholdStartWithATimerStopStopsTenMinutesAfterTheStart) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(7));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 7, 0, 0.0f, 50.0f));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(5, 1);
    Set_Time(record, 1, {0, 10, 0});
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    (void)Advance(5s);
    trigger_->Check_Sample(0, 7, 60.0f);
    Expect_Mode(LOGGING_MODE, "the threshold at 10:00:05");
    (void)Advance(9min + 55s);
    ASSERT_NO_FATAL_FAILURE(Run_Until({10, 10, 5}, LOGGING_MODE));
    Expect_Mode(FREE_RUNNING, "ten minutes after the start");
}

TEST_F(Trigger_Engine_Test, ChangedThresholdsAreInForceAfterTheirAnnouncement) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Add_Channel(1));
    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 1, 0, 0.0f, 10.0f));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    ASSERT_NO_FATAL_FAILURE(Store(Record(5, 0)));
    trigger_->Check_Sample(0, 1, 0.0f);  // the lists are read now

    ASSERT_NO_FATAL_FAILURE(Add_Threshold(true, 1, 0, 0.0f, 20.0f));
    trigger_->Reload_Thresholds();
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    trigger_->Check_Sample(0, 1, 15.0f);
    EXPECT_EQ(Mode(), ARMED_MODE) << "the old level of 10 is gone";
    trigger_->Check_Sample(0, 1, 20.0f);
    EXPECT_EQ(Mode(), LOGGING_MODE);
}

// The page stores the record, then arms: the engine's listener loads the record, then takes the
// armed mode. The record is in force when its load returns, so that a start condition met as soon
// as the armed mode is taken (and shown on the armed line) starts the log.
TEST_F(Trigger_Engine_Test, ALoadedRecordIsInForceBeforeTheArmedModeThatFollowsIt) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto record = Record(4, 0, false);
        record.Alarm_Output[0] = 1 + round % 4;
        ASSERT_EQ(settings_.Trigger_Settings_Set(record), 0);
        ASSERT_TRUE(trigger_->Load_Trigger_Settings());
        const Trigger::State state = trigger_->Get_State();
        EXPECT_EQ(state.i32_Type[0], 4);
        EXPECT_EQ(state.i32_Alarm_Output[0], record.Alarm_Output[0]);
        ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
        trigger_->Check_Alarm_Output(record.Alarm_Output[0]);
        Expect_Mode(LOGGING_MODE, "the first raise after the armed mode");
        ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
    }
}

TEST_F(Trigger_Engine_Test, AlarmOutputsStartAndStopWithAndWithoutRepeat) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "no repeat");
        ASSERT_NO_FATAL_FAILURE(Make_Trigger());
        auto record = Record(4, 4, repeat);
        record.Alarm_Output[0] = 2;
        record.Alarm_Output[1] = 3;
        ASSERT_NO_FATAL_FAILURE(Store(record));
        ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
        trigger_->Check_Alarm_Output(3);
        trigger_->Check_Alarm_Output(1);
        EXPECT_EQ(Mode(), ARMED_MODE) << "not the start output";
        trigger_->Check_Alarm_Output(2);
        Expect_Mode(LOGGING_MODE, "start output");
        trigger_->Check_Alarm_Output(2);
        EXPECT_EQ(Mode(), LOGGING_MODE);
        trigger_->Check_Alarm_Output(3);
        Expect_Mode(repeat ? ARMED_MODE : FREE_RUNNING, "stop output");
        if (repeat) {
            trigger_->Check_Alarm_Output(2);
            Expect_Mode(LOGGING_MODE, "the next start makes a new log");
        } else {
            EXPECT_FALSE(trigger_->Get_State().m_bIsLoggingDoneOnce)
                << "free running forgets the arming's log";
        }
        ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
        Drop_Trigger();
    }
}

class Trigger_External_Input_Test : public Trigger_Engine_Test {
protected:
    void SetUp() override {
        gpio_ = GPIO_API::Open();
        trigger_event_ = platform::Named_Event::Create_Or_Open(named_objects::Trigger_Event);
        ASSERT_TRUE(gpio_ && trigger_event_);
    }

    // The platform's side: the input changes, the event is set.
    void Input(std::uint32_t level) {
        ASSERT_TRUE(level ? GPIO_API::Set_Pin(gpio_, 26) : GPIO_API::Clear_Pin(gpio_, 26));
        ASSERT_TRUE(trigger_event_.Set());
    }

    platform::Device_Handle gpio_;
    platform::Named_Event trigger_event_;
};

TEST_F(Trigger_External_Input_Test, EdgeSettingsStartOnTheirInputLevel) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    const struct {
        std::int32_t edge;
        std::uint32_t selection_line;
        std::uint32_t starting_level;  // 2: none
    } cases[] = {{3, 19, 1}, {4, 16, 0}, {1, 17, 1}, {2, 18, 0}, {0, 25, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("edge " + std::to_string(c.edge));
        ASSERT_NO_FATAL_FAILURE(Make_Trigger());
        auto record = Record(6, 0);
        record.External_Edge[0] = c.edge;
        ASSERT_NO_FATAL_FAILURE(Store(record));
        EXPECT_EQ(GPIO_API::Read_Pin(gpio_, c.selection_line), 1u) << "the edge selection line";
        ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
        for (std::uint32_t level : {0u, 1u}) {
            if (level == c.starting_level) continue;
            ASSERT_NO_FATAL_FAILURE(Input(level));
        }
        if (c.starting_level > 1) {
            EXPECT_TRUE(Nothing_Happens_Within(k_Quiet, [&] { return Mode() != ARMED_MODE; }))
                << "edge setting 0 never starts";
        } else {
            EXPECT_TRUE(Nothing_Happens_Within(k_Quiet, [&] { return Mode() != ARMED_MODE; }))
                << "the other level";
            ASSERT_NO_FATAL_FAILURE(Input(c.starting_level));
            Expect_Mode(LOGGING_MODE, "the starting level");
        }
        ASSERT_NO_FATAL_FAILURE(Set_Mode(FREE_RUNNING));
        Drop_Trigger();
    }
}

TEST_F(Trigger_External_Input_Test, ExternalStopEndsTheLogAndTheRepeatArmsAgain) {
    Start_Clock_At(Local(2026, 5, 4, {10, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(Make_Trigger());
    auto record = Record(6, 6, true);
    record.External_Edge[0] = 1;
    record.External_Edge[1] = 2;
    ASSERT_NO_FATAL_FAILURE(Input(0));
    ASSERT_NO_FATAL_FAILURE(Store(record));
    ASSERT_NO_FATAL_FAILURE(Set_Mode(ARMED_MODE));
    ASSERT_NO_FATAL_FAILURE(Input(1));
    Expect_Mode(LOGGING_MODE, "input high");
    EXPECT_EQ(GPIO_API::Read_Pin(gpio_, 18), 1u) << "the stop's edge selected once logging";
    ASSERT_NO_FATAL_FAILURE(Input(0));
    Expect_Mode(ARMED_MODE, "input low, with repeat");
    ASSERT_NO_FATAL_FAILURE(Input(1));
    Expect_Mode(LOGGING_MODE, "the next log");
}

}  // namespace
