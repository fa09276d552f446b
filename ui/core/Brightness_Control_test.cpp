#include "ui/core/Brightness_Control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/Named_Objects.h"
#include "platform/clock/Test_Clock.h"
#include "platform/drivers/Board_State.h"
#include "platform/power/Power.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "platform/timer/Timer.h"

namespace {

using namespace std::chrono_literals;
using platform::power::Power_State_On;
using platform::power::Power_State_User_Idle;

class Brightness_Test : public ::testing::Test {
protected:
    // The power history is the process's: the requests of earlier tests are not this test's.
    Brightness_Test()
        : turn_off_(platform::Named_Event::Create_Or_Open(named_objects::Turn_Off_Device)),
          seen_(platform::power::Power_History().size()) {}

    // The home screen's 40 ms tick on the test clock: each step moves the clock by one period
    // and waits until the tick ran, so no tick is collapsed into another.
    void Run_For(Brightness_Control& control, std::chrono::milliseconds time) {
        std::atomic<int> ticks{0};
        platform::Periodic_Timer timer;
        ASSERT_TRUE(timer.Start(40ms, [&] {
            (void)control.Inactivity_Tick();
            ++ticks;
        }));
        for (int step = 1; step <= time / 40ms; ++step) {
            clock_.Advance(40ms);
            ASSERT_TRUE(platform::testing::Eventually([&] { return ticks >= step; },
                                                      platform::testing::Fault_Limit, 0ms))
                << "tick " << step << " never ran";
        }
        timer.Stop();
    }

    // Power-state requests since the last call.
    std::vector<std::uint32_t> New_Power_Requests() {
        auto history = platform::power::Power_History();
        std::vector<std::uint32_t> fresh(history.begin() + static_cast<std::ptrdiff_t>(seen_), history.end());
        seen_ = history.size();
        return fresh;
    }

    bool Switched_Off() { return turn_off_.Wait(0) == platform::Wait_Result::Signalled; }

    static std::uint32_t Board(std::uint32_t platform::board_state::Board_State::*field) {
        std::uint32_t value = 0;
        auto state = platform::board_state::Board_State_Access::Open();
        EXPECT_TRUE(state.With_Lock([&](platform::board_state::Board_State& s) { value = s.*field; }));
        return value;
    }

    platform::testing::Temp_Device_Root root_;
    platform::testing::Test_Clock clock_;
    platform::Named_Event turn_off_;
    std::size_t seen_ = 0;
};

TEST_F(Brightness_Test, StartsDimmedAfterIdleThenOn) {
    const auto start = platform::Monotonic_Ns();
    Brightness_Control::Power_Up();
    EXPECT_EQ(New_Power_Requests(), (std::vector<std::uint32_t>{Power_State_User_Idle, Power_State_On}));
    EXPECT_EQ(platform::Monotonic_Ns() - start, 600'000'000);  // 500 ms, then 100 ms
    Brightness_Control control;
    EXPECT_TRUE(New_Power_Requests().empty()) << "the power-up is the program's, once";
    EXPECT_EQ(control.Get_State(), BRIGHTNESS_DIMMED);
    EXPECT_EQ(control.Get_Brightness_Level(), 100);
}

TEST_F(Brightness_Test, LoggedOutOnBatteryIdlesAfterAMinuteAndSwitchesOffAfterFive) {
    Brightness_Control control;
    (void)New_Power_Requests();
    Run_For(control, 59960ms);
    EXPECT_TRUE(New_Power_Requests().empty());
    Run_For(control, 40ms);  // the 1,500th tick
    EXPECT_EQ(New_Power_Requests(), std::vector<std::uint32_t>{Power_State_User_Idle});
    EXPECT_EQ(control.Get_State(), BRIGHTNESS_IDLE_REQUESTED);
    EXPECT_FALSE(Switched_Off());
    Run_For(control, 239960ms);
    EXPECT_FALSE(Switched_Off());
    Run_For(control, 40ms);  // the 7,500th tick
    EXPECT_TRUE(Switched_Off());
    EXPECT_EQ(New_Power_Requests(), std::vector<std::uint32_t>{Power_State_User_Idle});
}

// The bench's five minutes (devctl idle) run the rule tick by tick on the next tick: the idle step
// and the switch-off come as they would, unless a PC application is connected.
TEST_F(Brightness_Test, TimeTheBenchLetsPassRunsTheRuleTickByTick) {
    for (const bool pc : {false, true}) {
        SCOPED_TRACE(pc ? "a PC connected" : "nobody");
        Brightness_Control control;
        control.Set_PC_App_Connected(pc);
        (void)New_Power_Requests();
        ASSERT_TRUE(platform::power::Add_Bench_Idle_Time(299960));
        EXPECT_EQ(control.Inactivity_Tick(), 1);
        EXPECT_EQ(Switched_Off(), !pc);
        EXPECT_EQ(New_Power_Requests().size(), pc ? 0u : 2u);  // idle at the minute, at the switch-off
        EXPECT_EQ(control.Get_Inactivity_Time(), pc ? 0 : 300000);
        EXPECT_EQ(control.Inactivity_Tick(), 1);  // the time is taken once
        EXPECT_EQ(control.Get_Inactivity_Time(), pc ? 40 : 300040);
    }
}

TEST_F(Brightness_Test, ATouchJustBeforeTheMinuteStartsTheCountOver) {
    Brightness_Control control;
    Run_For(control, 59960ms);
    EXPECT_EQ(control.Wake_Up(), 1);
    (void)New_Power_Requests();
    Run_For(control, 40ms);
    EXPECT_TRUE(New_Power_Requests().empty());
    EXPECT_EQ(control.Get_State(), BRIGHTNESS_ACTIVE);
    EXPECT_EQ(control.Get_Inactivity_Time(), 40);
}

// Armed, logging, on the adapter, linked to a PC or logged in: never switched off.
struct Keep_On_Case {
    const char* what;
    std::int32_t log_mode;
    bool adapter;
    bool pc;
    bool logged_out;
    bool idles_at_a_minute;
    std::int32_t inactivity_after_five_minutes;  // after 300,000 ms more
};

TEST_F(Brightness_Test, NoSwitchOffWhileLoggingPoweredLinkedOrLoggedIn) {
    const Keep_On_Case cases[] = {
        {"logging", 2, false, false, true, true, 0},
        {"armed", 1, false, false, true, true, 0},
        {"on the adapter", 0, true, false, true, false, 60000},
        {"linked to a PC", 0, false, true, true, false, 60000},
        {"logged in", 0, false, false, false, false, 360000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Brightness_Control control;
        control.Set_Log_Mode(c.log_mode);
        control.Set_Adapter_Detected(c.adapter);
        control.Set_PC_App_Connected(c.pc);
        control.Set_Logged_Out(c.logged_out);
        (void)New_Power_Requests();
        Run_For(control, 60000ms);
        EXPECT_EQ(!New_Power_Requests().empty(), c.idles_at_a_minute);
        EXPECT_EQ(control.Get_State() == BRIGHTNESS_IDLE_REQUESTED, c.idles_at_a_minute);
        if (c.idles_at_a_minute) {
            EXPECT_EQ(control.Get_Inactivity_Time(), 0);
        }
        Run_For(control, 300000ms);
        EXPECT_EQ(control.Get_Inactivity_Time(), c.inactivity_after_five_minutes);
        EXPECT_TRUE(New_Power_Requests().empty());
        EXPECT_FALSE(Switched_Off());
    }
}

TEST_F(Brightness_Test, TheLevelChosenWhileDimmedIsNotTheOneRestored) {
    Brightness_Control control;
    EXPECT_EQ(control.Wake_Up(), 1);
    EXPECT_EQ(Board(&platform::board_state::Board_State::backlight_level), 100u);
    EXPECT_EQ(control.Set_Brightness(80), 1);
    EXPECT_EQ(control.b_Put_BackLight_In_Idle_Mode(), 1);
    EXPECT_EQ(Board(&platform::board_state::Board_State::backlight_level), 40u);
    EXPECT_EQ(control.Set_Brightness(70), 1);
    EXPECT_EQ(Board(&platform::board_state::Board_State::backlight_level), 70u);
    EXPECT_EQ(control.Get_Brightness_Level(), 80);
    EXPECT_EQ(control.Wake_Up(), 1);
    EXPECT_EQ(Board(&platform::board_state::Board_State::backlight_level), 80u);
    // Already active: a touch requests on but sends no level.
    EXPECT_EQ(control.Set_Brightness(60), 1);
    ASSERT_TRUE(platform::board_state::Board_State_Access::Open().With_Lock(
        [](platform::board_state::Board_State& s) { s.backlight_level = 0; }));
    (void)New_Power_Requests();
    EXPECT_EQ(control.Wake_Up(), 1);
    EXPECT_EQ(New_Power_Requests(), std::vector<std::uint32_t>{Power_State_On});
    EXPECT_EQ(Board(&platform::board_state::Board_State::backlight_level), 0u);

    EXPECT_EQ(control.Set_Key_Sound(3), 1);
    EXPECT_EQ(Board(&platform::board_state::Board_State::key_click), 3u);
}

}  // namespace
