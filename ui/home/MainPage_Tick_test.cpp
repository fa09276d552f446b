// The home page's 40 ms tick as the program runs it: the page's own timer on a frozen device
// clock, moved 40 ms at a time, with the tick's element changes run on this, the UI thread. The
// battery steps, the clocks, the countdowns and the automatic lock, the slide show, the battery
// icon, the alarm indicators from the engine's messages, the self-test rows, and the two pop-ups.

#include "ui/home/MainPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/Alarm_Details.h"
#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "platform/clock/Test_Clock.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "ui/core/BattProcess.h"
#include "ui/core/Brightness_Control.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_tick_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

class Home_Tick : public home_test::Home_Page_Root {
protected:
    std::unique_ptr<platform::testing::Test_Clock> clock;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Home_Page_Root::SetUp();
        if (HasFatalFailure()) return;
        clock = std::make_unique<platform::testing::Test_Clock>();
        ASSERT_TRUE(platform::Set_Local_Time({2019, 12, 0, 31, 10, 0, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(Host(std::dynamic_pointer_cast<MainPage>(MainPage::Create())));
        driver = std::make_unique<Test_Driver>(page);
        driver->Run_Pending();
        ASSERT_TRUE(page->Sub<::Graph>());
        ASSERT_EQ(g_pMainPage.lock(), page);
    }

    void TearDown() override {
        driver.reset();
        Home_Page_Root::TearDown();  // stops the tick before the clock goes
        clock.reset();
    }

    // Moves the device clock by one period at a time; each tick of the page's own timer is
    // awaited and its element changes run here. The tick awaited is one that started after the
    // move: a tick still owed to an earlier move (the page's own pauses move the clock too) saw
    // the queues as they were before the move.
    void Run_Ticks(int count) {
        const auto came = [this](std::uint64_t before, std::int64_t moved_to) {
            return page->Tick().Ticks_Run() != before && page->Tick().Last_Tick_Start_Ns() >= moved_to;
        };
        for (int i = 0; i < count; ++i) {
            const std::uint64_t before = page->Tick().Ticks_Run();
            clock->Advance(40ms);
            const std::int64_t moved_to = platform::Monotonic_Ns();
            ASSERT_TRUE(platform::testing::Eventually([&] { return came(before, moved_to); },
                                                      platform::testing::Fault_Limit, 0ms))
                << "tick " << i + 1 << " never came";
            driver->Run_Pending();
        }
    }

    std::wstring Text(std::wstring_view name) const { return driver->Read(name, "Text").value_or(L"<none>"); }
    std::shared_ptr<Element> E(std::wstring_view name) const { return driver->Find(name); }
    bool Visible(const std::shared_ptr<Element>& element) const {
        return element->Get_Visibility() == Visibility::Visible;
    }

    // A touch anywhere on the screen, as the operator's finger gives it.
    void Touch() {
        ASSERT_TRUE(driver->Pointer_Down(L"LayoutRoot", Point{10, 10}));
        ASSERT_TRUE(driver->Pointer_Up(L"LayoutRoot", Point{10, 10}));
    }

    // Set-up steps for states the device reaches only through a long chain (a log running for
    // hours, a stored screen-options record, the engine's alarm list): written here, in one place.
    void Log_Running_For(int hours, int minutes, int seconds) {
        home_test::Display_State_Steps::Log_Running_For(*page, hours, minutes, seconds);
    }
    // The built-in administrator logs in on the log-in screen; after a lock the name stays and only
    // the password is typed again.
    void Log_In_By_Touch() {
        const auto name = E(L"Login_Username");
        if (name && name->Get_Is_Enabled()) {
            ASSERT_TRUE(driver->Retype(L"Login_Username", L"kavri"));
        }
        ASSERT_TRUE(driver->Retype(L"Login_Password", L"brisk"));
        ASSERT_TRUE(driver->Click(L"Login"));
        ASSERT_FALSE(Visible(E(L"LoginScreen")));
        driver->Run_Pending();
        ASSERT_NO_FATAL_FAILURE(Owed_Tick_Run());
    }
    // The log-in's pauses move the frozen clock past the tick's deadline: the one tick they owe
    // (missed deadlines collapse into one) runs before the test counts ticks of its own.
    void Owed_Tick_Run() {
        const std::int64_t now = platform::Monotonic_Ns();
        if (now < page->Tick().Last_Tick_Start_Ns() + std::chrono::nanoseconds(40ms).count()) return;
        ASSERT_TRUE(platform::testing::Eventually([&] { return page->Tick().Last_Tick_Start_Ns() >= now; },
                                                  platform::testing::Fault_Limit, 0ms))
            << "the tick the log-in owes never came";
        driver->Run_Pending();
    }
    // Logged in and working: the log-in options open, the password typed at the log-in still in
    // its box.
    void Log_In_With_Options_Open() {
        if (Visible(E(L"LoginScreen"))) {
            ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
        }
        ASSERT_TRUE(driver->Click(L"Status_Login"));
        ASSERT_TRUE(Visible(E(L"Home_LoginOptions")));
    }
    void Guest_Session() { home_test::Settings_State_Steps::Guest_Session(*page); }
    void Battery_Published(int adapter, int charge_state, int on_battery, int percent) {
        home_test::Settings_State_Steps::Battery_Published(*page, adapter, charge_state, on_battery, percent);
    }
    void Screen_Timeout_Ticks(int ticks) { page->Set_Auto_Lock_Ticks(static_cast<float>(ticks)); }
    void Enable_Alarms(std::uint8_t enabled, int entry = -1) {
        if (entry < 0) {
            std::array<std::uint8_t, Alarm_Tables::Entries> flags{};
            flags.fill(enabled);
            page->Take_Alarm_Enabled_Table(flags);
        } else {
            page->Set_Alarm_Enabled(static_cast<std::size_t>(entry), enabled);
        }
    }
    // Channels in groups and the slide show switched on, without the channels' set-up.
    void Put_In_Group(int group, int channel) { page->Set_Group_Member(group, channel, 1); }
    void Start_Slide_Show(int period_ticks) {
        page->Set_Slide_Show_Ticks(period_ticks);
        home_test::Display_State_Steps::Count_Slide_Show_To(*page, 0);
        page->Choose_Group(0);
        Graph_View_Active(true);
        home_test::Display_State_Steps::Slide_Show_Running(*page, true);
    }
    void Graph_View_Active(bool active) {
        home_test::Display_State_Steps::Live_Graph_Stopped(*page, !active);
    }
    void Review_Open() { page->Open_Review_Page(); }
    // Channel rows as the channel list holds them, and a stored-file list open over them.
    void Channel_Rows(std::shared_ptr<Row_List<InputChannel>> rows) {
        home_test::Settings_State_Steps::Channel_Rows_Are(*page, std::move(rows));
    }
    void Stored_File_List_Open() { home_test::Settings_State_Steps::Stored_File_List_Open(*page); }
};

// ---- Battery --------------------------------------------------------------------------------------

int Report_Lines(const std::string& report) {
    return static_cast<int>(std::count(report.begin(), report.end(), '\n')) - 1;  // less the heading
}

TEST_F(Home_Tick, TheBatteryMonitorStepsFiveSecondsAfterTheStartThenOnceAMinute) {
    const std::wstring report = L"NANDFlash/Batt_test.csv";
    ASSERT_EQ(Report_Lines(Read_File(report)), 0);
    struct Step {
        int ticks;  // run before looking
        int steps;  // monitor steps seen by then
    };
    // clang-format off
    const Step steps[] = {
        {124, 0},
        {1, 1},
        {1499, 1},
        {1, 2},
        {1500, 3},
    };
    // clang-format on
    for (const Step& s : steps) {
        Run_Ticks(s.ticks);
        EXPECT_EQ(Report_Lines(Read_File(report)), s.steps)
            << "after " << page->Tick().Ticks_Run() << " ticks";
    }
}

TEST_F(Home_Tick, TheBatteryIconFollowsTheMonitorsPercentageAndAdapter) {
    struct Case {
        int adapter, charge_state, on_battery, percent;
        const wchar_t* level;    // state of Battery_Level afterwards
        const wchar_t* charger;  // state of Charging_Status afterwards
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 0, 1, 57, L"_60percent", L"NotCharging", L"57 %"},
        {0, 0, 1, 10, L"critical", L"NotCharging", L"10 %"},
        {0, 0, 1, -3, L"critical", L"NotCharging", L"-3 %"},
        {0, 0, 1, 11, L"_20percent", L"NotCharging", L"11 %"},
        {0, 0, 1, 20, L"_20percent", L"NotCharging", L"20 %"},
        {0, 0, 1, 21, L"_40percent", L"NotCharging", L"21 %"},
        {0, 0, 1, 40, L"_40percent", L"NotCharging", L"40 %"},
        {0, 0, 1, 41, L"_60percent", L"NotCharging", L"41 %"},
        {0, 0, 1, 61, L"_80percent", L"NotCharging", L"61 %"},
        {0, 0, 1, 80, L"_80percent", L"NotCharging", L"80 %"},
        {0, 0, 1, 100, L"_100percent", L"NotCharging", L"100 %"},
        // Above 100 the bars stay as they were; the text follows.
        {0, 0, 1, 101, L"_100percent", L"NotCharging", L"101 %"},
        // Adapter in, charging.
        {1, 1, 0, 64, L"_80percent", L"Charging", L"64 %"},
        // Adapter in, charge complete, yet 99 %: the adapter rule comes first.
        {1, 2, 0, 99, L"_100percent", L"Charging", L"99 %"},
        // Adapter in, charge complete at 100 %.
        {1, 2, 0, 100, L"_100percent", L"NotCharging", L"100 %"},
        // Adapter in, not charging, 101 %: the charger symbol stays as it was.
        {1, 0, 0, 101, L"_100percent", L"NotCharging", L"101 %"},
        {1, 1, 0, 98, L"_100percent", L"Charging", L"98 %"},
        {1, 0, 0, 101, L"_100percent", L"Charging", L"101 %"},
        // Unplugged.
        {0, 0, 1, 101, L"_100percent", L"NotCharging", L"101 %"},
        {0, 0, 1, 5, L"critical", L"NotCharging", L"5 %"},
    };
    for (const Case& c : cases) {
        Battery_Published(c.adapter, c.charge_state, c.on_battery, c.percent);
        Run_Ticks(1);
        const std::string what = std::to_string(c.percent) + " % adapter " + std::to_string(c.adapter) +
                                 " charge " + std::to_string(c.charge_state);
        EXPECT_EQ(driver->State(L"Battery_Level"), c.level) << what;
        EXPECT_EQ(driver->State(L"Charging_Status"), c.charger) << what;
        EXPECT_EQ(Text(L"Status_BatteryLevel"), c.text) << what;
    }

    // Unchanged percentage and adapter: no text and no state is set again, not even for a
    // changed charge state. The monitor's own drawing of another level marks what the tick left.
    Battery_Published(0, 0, 1, 7);
    page->Show_Battery_Status();
    ASSERT_EQ(Text(L"Status_BatteryLevel"), L"7 %");
    Battery_Published(0, 1, 1, 5);
    Run_Ticks(2);
    EXPECT_EQ(Text(L"Status_BatteryLevel"), L"7 %");
    EXPECT_EQ(driver->State(L"Charging_Status"), L"NotCharging");

    // The monitor about to switch the device off has the level shown with its warning, while
    // the tick that would show it waits behind the switch-off's pause.
    Battery_Published(0, 0, 1, 3);
    page->Show_Battery_Status();
    EXPECT_EQ(Text(L"Status_BatteryLevel"), L"3 %");
    EXPECT_EQ(driver->State(L"Battery_Level"), L"critical");
}

// ---- Clocks ---------------------------------------------------------------------------------------

TEST_F(Home_Tick, TheStatusClockShowsEitherFormatAcrossNoonAndMidnight) {
    struct Case {
        platform::System_Time shown;  // the time of the update
        int format;                   // 0: 12-hour clock
        const wchar_t* time;
        const wchar_t* date;
    };
    const Case cases[] = {
        {{2019, 6, 0, 3, 0, 5, 9, 0}, 0, L"12:05:09 AM", L"06/03/2019"},
        {{2019, 6, 0, 3, 11, 59, 59, 0}, 0, L"11:59:59 AM", L"06/03/2019"},
        {{2019, 6, 0, 3, 12, 0, 0, 0}, 0, L"12:00:00 PM", L"06/03/2019"},
        {{2019, 6, 0, 3, 13, 0, 1, 0}, 0, L"01:00:01 PM", L"06/03/2019"},
        {{2019, 12, 0, 31, 23, 59, 59, 0}, 0, L"11:59:59 PM", L"12/31/2019"},
        {{2020, 1, 0, 1, 0, 0, 0, 0}, 0, L"12:00:00 AM", L"01/01/2020"},
        {{2019, 12, 0, 31, 23, 59, 59, 0}, 1, L"23:59:59", L"12/31/2019"},
        {{2020, 1, 0, 1, 0, 0, 0, 0}, 1, L"00:00:00", L"01/01/2020"},
        {{2020, 2, 0, 29, 12, 30, 0, 0}, 1, L"12:30:00", L"02/29/2020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.time));
        platform::File_Time at{};
        ASSERT_TRUE(platform::System_Time_To_File_Time(c.shown, at));
        platform::System_Time before{};
        ASSERT_TRUE(platform::File_Time_To_System_Time(at - 10'000'000, before));  // one second earlier
        ASSERT_TRUE(platform::Set_Local_Time(before));
        page->Set_Time_Format(c.format);
        // The clock moves on every 25th tick: its first update within 25 ticks shows the second (no
        // two cases in a row show the same text).
        const std::wstring last_shown = Text(L"Status_Time");
        for (int tick = 0; tick < 25 && Text(L"Status_Time") == last_shown; ++tick) Run_Ticks(1);
        EXPECT_EQ(Text(L"Status_Time"), c.time) << platform::To_Utf8(c.time);
        EXPECT_EQ(Text(L"Status_Date"), c.date) << platform::To_Utf8(c.time);
        Run_Ticks(25);  // the next update lands one second later
    }
}

TEST_F(Home_Tick, TheLogClockCountsWhileLoggingAndHasNoHourLimit) {
    struct Case {
        int mode;
        int hours, minutes, seconds;  // before the update
        const wchar_t* shown;         // after it
    };
    const Case cases[] = {
        {2, 0, 0, 0, L"00:00:01"},
        {2, 0, 59, 59, L"01:00:00"},
        {2, 99, 59, 59, L"100:00:00"},
        {2, 123, 4, 5, L"123:04:06"},
        // Not logging: the log clock keeps its value and the empty text the mode change left.
        {1, 7, 7, 7, L""},
        {0, 7, 7, 7, L""},
    };
    for (const Case& c : cases) {
        page->Update_Log_Status(c.mode);
        Log_Running_For(c.hours, c.minutes, c.seconds);
        Run_Ticks(25);
        EXPECT_EQ(Text(L"Status_LogTime"), c.shown) << c.hours << ":" << c.minutes << ":" << c.seconds;
        if (c.mode != 2) {
            EXPECT_EQ(page->Countdowns().Log_Seconds(), c.seconds);
        }
    }
}

// ---- Countdowns and the automatic lock -----------------------------------------------------------

TEST_F(Home_Tick, TheLoadingScreenEndsWhenItsCountRunsOut) {
    page->Handle_Home_Event(Slot_Loading);
    driver->Run_Pending();
    Run_Ticks(99);
    EXPECT_EQ(driver->State(L"LoadingScreenState"), L"Loading");
    Run_Ticks(1);
    EXPECT_EQ(driver->State(L"LoadingScreenState"), L"NotLoading");
    // While a log opened for review loads the countdowns wait; closing the review lets them go on.
    page->Handle_Home_Event(Slot_Loading);
    driver->Run_Pending();
    Run_Ticks(98);
    ASSERT_EQ(page->Countdowns().Loading_Ticks(), 2);
    page->Open_Review_Page();
    ASSERT_TRUE(page->Review_Page_State().Log_Loading());
    Run_Ticks(5);  // within the delay before the first block: the load goes on
    EXPECT_EQ(page->Countdowns().Loading_Ticks(), 2);
    ASSERT_TRUE(driver->Click(L"ReviewBack"));
    EXPECT_FALSE(page->Review_Page_State().Log_Loading());
    Run_Ticks(2);
    EXPECT_EQ(page->Countdowns().Loading_Ticks(), -1) << "counted out";
}

// A device on which nothing happens must not wake its UI thread every 40 ms: with no value come
// in and nothing counting down, the only element change a second is the status bar's clock.
TEST_F(Home_Tick, AnIdleTickWakesTheUiThreadOnlyForTheClock) {
    Run_Ticks(2);  // the loading screen's state, set once
    std::size_t ran = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t before = page->Tick().Ticks_Run();
        clock->Advance(40ms);
        ASSERT_TRUE(platform::testing::Eventually([&] { return page->Tick().Ticks_Run() != before; },
                                                  platform::testing::Fault_Limit, 0ms));
        ran += driver->Run_Pending();
    }
    EXPECT_LE(ran, 4u);  // 100 ticks: four seconds of clock
}

TEST_F(Home_Tick, TheLogInScreenReturnsAfterTheScreenTimeoutOnceAndNeverDuringTheSelfTest) {
    // The first log-in loads the user's settings, whose pauses move the clock: the ticks they are
    // owed run before the idle count is looked at.
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    Run_Ticks(25);
    // The screen-timeout choices in ticks: 30 s, 1, 2, 5 and 10 minutes.
    for (const int limit : {750, 1500, 3000, 7500, 15000}) {
        ASSERT_NO_FATAL_FAILURE(Log_In_With_Options_Open());
        Screen_Timeout_Ticks(limit);
        Touch();
        Run_Ticks(limit);
        EXPECT_FALSE(Visible(E(L"LoginScreen"))) << limit;
        Run_Ticks(1);
        EXPECT_TRUE(Visible(E(L"LoginScreen"))) << limit;
        EXPECT_EQ(driver->Read(L"Login_Password", "Password"), L"") << limit;
        EXPECT_FALSE(Visible(E(L"Home_LoginOptions"))) << limit;
        EXPECT_EQ(page->Backlight().Get_State(), BRIGHTNESS_DIMMED) << limit;
        // Once per idle period: a password typed on the locked screen, with no touch elsewhere,
        // is not cleared again.
        ASSERT_TRUE(driver->Type(L"Login_Password", L"secret"));
        Run_Ticks(limit / 10);
        EXPECT_EQ(driver->Read(L"Login_Password", "Password"), L"secret") << limit;
        EXPECT_TRUE(Visible(E(L"LoginScreen"))) << limit;
    }

    // "Never" locks.
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    Screen_Timeout_Ticks(0);
    Touch();
    Run_Ticks(3000);
    EXPECT_FALSE(Visible(E(L"LoginScreen")));

    // The self-test holds the count; afterwards it goes on from where it stood.
    Screen_Timeout_Ticks(750);
    Touch();
    page->Diagnostics_Started();
    Run_Ticks(1000);
    EXPECT_FALSE(Visible(E(L"LoginScreen")));
    EXPECT_EQ(page->Countdowns().Idle_Ticks(), 0.0F);
    page->Diagnostics_Ended();
    // A guest session may leave the log-in screen again.
    Guest_Session();
    Run_Ticks(751);
    EXPECT_TRUE(Visible(E(L"LoginScreen")));
    EXPECT_TRUE(E(L"CancelLogin")->Get_Is_Enabled());
}

// ---- Slide show -----------------------------------------------------------------------------------

TEST_F(Home_Tick, TheSlideShowPassesEmptyGroupsInOneTickEach) {
    // Groups 1 and 3 have channels; 2 and 4 are empty.
    Put_In_Group(0, 0);
    Put_In_Group(2, 5);
    Put_In_Group(2, 6);
    // The live view as the home screen shows it: the graph of the waveform view. Its pause moves
    // the clock; the ticks it is owed run before the slide show starts counting.
    (void)page->Reset_Main_Page();
    ASSERT_TRUE(Visible(page->Sub<::Graph>()));
    Run_Ticks(5);
    Start_Slide_Show(10);
    struct Step {
        int ticks;
        int group;  // 0-3
        const wchar_t* label;
    };
    // Group 1 for the full period, group 2 for one tick, group 3 for the full period, group 4
    // for one tick, and group 1 again.
    // clang-format off
    const Step steps[] = {
        {9, 0, L""},
        {1, 1, L"Group 2"},
        {1, 2, L"Group 3"},
        {9, 2, L"Group 3"},
        {1, 3, L"Group 4"},
        {1, 0, L"Group 1"},
        {9, 0, L"Group 1"},
        {1, 1, L"Group 2"},
    };
    // clang-format on
    for (const Step& s : steps) {
        Run_Ticks(s.ticks);
        EXPECT_EQ(page->Groups().Current_Group(), s.group)
            << "after " << page->Tick().Ticks_Run() << " ticks";
        if (*s.label != 0) {
            EXPECT_EQ(Text(L"Home_GroupLabel"), s.label);
        }
    }
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);

    // No slide show without a visible graph or statistics view, nor in the table view, nor over
    // a review.
    const int group = page->Groups().Current_Group();
    // A page opened over the live view takes it away; the home screen brings it back.
    home_steps::Give_Content_To_Page(*page);
    ASSERT_FALSE(Visible(page->Sub<::Graph>()));
    Run_Ticks(25);
    EXPECT_EQ(page->Groups().Current_Group(), group);
    (void)page->Reset_Main_Page();
    Graph_View_Active(false);
    Run_Ticks(25);
    EXPECT_EQ(page->Groups().Current_Group(), group);
    Graph_View_Active(true);
    Review_Open();
    Run_Ticks(25);
    EXPECT_EQ(page->Groups().Current_Group(), group);
}

// ---- Alarm indicators -----------------------------------------------------------------------------

// The colour and latch states of output 1-4.
std::pair<std::wstring, std::wstring> Indicator(const Test_Driver& driver, int output) {
    const std::wstring n = std::to_wstring(output);
    return {driver.State(L"ColorA" + n), driver.State(L"A" + n)};
}

TEST_F(Home_Tick, TheIndicatorShowsTheGroupsOfItsActiveAlarmsAndKeepsLatchedOnes) {
    Enable_Alarms(1);
    struct Call {
        int output;  // 0-3
        std::uint8_t set;
        int type;
        std::uint8_t latched;
        int entry;
        const wchar_t* colour;  // of that output afterwards
        const wchar_t* latch;
    };
    const Call calls[] = {
        // High and window-out are one group; a low joins as a second group.
        {0, 1, 0, 0, 3, L"HighA1", L"DefaultA1"},
        {0, 1, 3, 0, 4, L"HighA1", L"DefaultA1"},
        {0, 1, 1, 0, 5, L"OrangeA1", L"DefaultA1"},
        {0, 0, 0, 0, 3, L"OrangeA1", L"DefaultA1"},
        {0, 0, 3, 0, 4, L"LowA1", L"DefaultA1"},
        {0, 1, 4, 0, 6, L"OrangeA1", L"DefaultA1"},
        {0, 0, 1, 0, 5, L"OpenA1", L"DefaultA1"},
        {0, 0, 4, 0, 6, L"GreenA1", L"DefaultA1"},
        // Window in is of the low group.
        {1, 1, 2, 0, 0, L"LowA2", L"DefaultA2"},
        {1, 0, 2, 0, 0, L"GreenA2", L"DefaultA2"},
        // A latched alarm that clears stays, in its colour, with the latch state.
        {1, 1, 0, 1, 71, L"HighA2", L"LatchA2"},
        {1, 0, 0, 1, 71, L"HighA2", L"LatchA2"},
        // Outputs 3 and 4 have their own states.
        {2, 1, 4, 0, 10, L"OpenA3", L"DefaultA3"},
        {3, 1, 1, 1, 11, L"LowA4", L"LatchA4"},
        // Out of range: nothing changes.
        {4, 1, 0, 0, 1, nullptr, nullptr},
        {-1, 1, 0, 0, 1, nullptr, nullptr},
        {0, 1, 0, 0, 72, nullptr, nullptr},
        {0, 1, 0, 0, -1, nullptr, nullptr},
    };
    for (const Call& c : calls) {
        const auto before = Indicator(*driver, std::clamp(c.output, 0, 3) + 1);
        EXPECT_EQ(page->Update_Alarm_Indication(c.output, c.set, c.type, c.latched, c.entry), 0);
        driver->Run_Pending();
        const auto after = Indicator(*driver, std::clamp(c.output, 0, 3) + 1);
        const std::string what = "output " + std::to_string(c.output) + " entry " + std::to_string(c.entry) +
                                 " type " + std::to_string(c.type) + " set " + std::to_string(c.set);
        if (c.colour == nullptr) {
            EXPECT_EQ(after, before) << what;
        } else {
            EXPECT_EQ(after.first, c.colour) << what;
            EXPECT_EQ(after.second, c.latch) << what;
        }
    }
    // Disabling the latched alarm (enabled flag cleared, then an update without a type) ends it.
    Enable_Alarms(0, 71);
    EXPECT_EQ(page->Update_Alarm_Indication(1, 0, -1, 0, 71), 0);
    driver->Run_Pending();
    EXPECT_EQ(Indicator(*driver, 2), std::make_pair(std::wstring(L"GreenA2"), std::wstring(L"DefaultA2")));
    // A raise the engine sends drives its output: it shows on an entry this page holds disabled
    // too (an alarm a PC added, a list not loaded yet), and its clear takes it off again.
    EXPECT_EQ(page->Update_Alarm_Indication(1, 1, 0, 0, 71), 0);
    driver->Run_Pending();
    EXPECT_EQ(Indicator(*driver, 2).first, L"HighA2");
    EXPECT_EQ(page->Update_Alarm_Indication(1, 0, 0, 0, 71), 0);
    driver->Run_Pending();
    EXPECT_EQ(Indicator(*driver, 2).first, L"GreenA2");
}

class Home_Tick_Alarm_Queue : public Home_Tick {
protected:
    Queue_Handle engine_side =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Alarm_Details);

    void Write_Record(std::int32_t output, std::uint8_t set, std::int32_t type, std::uint8_t latch) {
        alarm_details::Alarm_Details_Message record;
        record.Alarm_Output = output;
        record.Alarm_Set = set;
        record.Alarm_Type = type;
        record.Latch = latch;
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record60(engine_side, record, 1000));
    }
    void Write_Position(std::int32_t entry) {
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Int(engine_side, entry, 1000));
    }
};

TEST_F(Home_Tick_Alarm_Queue, OneEngineMessageATickTurnsItsIndicatorAndBrokenOnesChangeNothing) {
    ASSERT_TRUE(engine_side);
    Enable_Alarms(1);
    const auto dropped = page->Tick().Alarm_Messages_Dropped();

    // A record and its position: one tick, one indicator.
    Write_Record(2, 1, 0, 0);
    Write_Position(7);
    Write_Record(3, 1, 1, 0);
    Write_Position(8);
    Run_Ticks(1);
    EXPECT_EQ(Indicator(*driver, 2).first, L"HighA2");
    EXPECT_EQ(Indicator(*driver, 3).first, L"");  // one message per tick; untouched so far
    Run_Ticks(1);
    EXPECT_EQ(Indicator(*driver, 3).first, L"LowA3");

    // Without an output, or outside the outputs and entries: consumed, nothing shown.
    Write_Record(0, 1, 1, 0);
    Write_Position(9);
    Write_Record(5, 1, 1, 0);
    Write_Position(9);
    Write_Record(1, 1, 1, 0);
    Write_Position(72);
    Write_Record(4, 1, 1, 0);
    Write_Position(-1);
    Run_Ticks(4);
    for (const auto& [output, colour] :
         {std::pair{1, L""}, std::pair{2, L"HighA2"}, std::pair{3, L"LowA3"}, std::pair{4, L""}}) {
        EXPECT_EQ(Indicator(*driver, output).first, colour) << output;
    }
    EXPECT_EQ(page->Tick().Alarm_Messages_Dropped(), dropped + 3);

    // A record whose position comes later waits for it instead of taking the next record as one.
    Write_Record(1, 1, 4, 0);
    Run_Ticks(3);
    EXPECT_EQ(Indicator(*driver, 1).first, L"");
    Write_Position(20);
    Run_Ticks(1);
    EXPECT_EQ(Indicator(*driver, 1).first, L"OpenA1");

    // A record of the wrong size is dropped, and so is a record whose position never came.
    const std::uint8_t short_record[12] = {1, 0, 0, 0, 1};
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Buffer(engine_side, short_record,
                                                                    sizeof short_record, 1000));
    Write_Position(21);  // a position alone, without its record
    Write_Record(4, 1, 0, 0);
    Write_Record(4, 1, 1, 0);
    Write_Position(22);
    Run_Ticks(6);
    EXPECT_EQ(Indicator(*driver, 4).first, L"LowA4");
    EXPECT_EQ(page->Tick().Alarm_Messages_Dropped(), dropped + 6);
}

// ---- Self-test progress ---------------------------------------------------------------------------

class Home_Tick_Self_Test : public Home_Tick {
protected:
    platform::Msg_Queue progress;

    void SetUp() override {
        Home_Tick::SetUp();
        if (HasFatalFailure()) return;
        // The page as the operator reaches it: Settings, Device Settings, the Diagnostics tab.
        ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
        ASSERT_TRUE(driver->Click(L"Home_Settings"));
        ASSERT_TRUE(driver->Click(L"DeviceSetting"));
        ASSERT_TRUE(driver->Set_Checked(L"DeviceSettings_Diagnostics", true));
        ASSERT_TRUE(page->Sub<::DeviceSettings_Diagnostic>());
        platform::Msg_Queue_Options options;
        options.flags = platform::Msg_Queue_Allow_Broken;
        options.max_messages = named_objects::Diagnostics_Progress_Max_Messages;
        options.max_message_size = sizeof(named_objects::Diagnostics_Progress_Message);
        progress = platform::Msg_Queue::Create_Or_Open(named_objects::Diagnostics_Progress, options);
        ASSERT_TRUE(progress);
    }
    void Post(int test, int status, int percent, int error = 0) {
        const named_objects::Diagnostics_Progress_Message message{test, status, percent, error};
        ASSERT_EQ(progress.Write(&message, sizeof message, 1000), platform::Msg_Queue_Result::Done);
    }
    std::wstring Diag(std::wstring_view name, std::string_view property = "Text") const {
        return Test_Driver(page->Sub<::DeviceSettings_Diagnostic>()).Read(name, property).value_or(L"<none>");
    }
};

TEST_F(Home_Tick_Self_Test, EachMessageFillsItsTestsRowAndTheLastOneEndsTheSelfTest) {
    page->Diagnostics_Started();
    struct Step {
        int test, status, percent;
        const wchar_t* current;
        const wchar_t* row;  // element prefix
        const wchar_t* result;
        const wchar_t* status_text;  // null: left as it was
        const wchar_t* bar;
        const wchar_t* overall;
    };
    const Step steps[] = {
        {1, 1, 30, L"Buzzer Test", L"Buzzer", L"In Progress", nullptr, L"30", L"0"},
        {1, 1, 100, L"Buzzer Test", L"Buzzer", L"Passed", L"Passed", L"100", L"1"},
        {2, 1, 100, L"LED Test", L"LED", L"Passed", L"Passed", L"100", L"2"},
        {3, 0, 40, L"SD Memory", L"SD", L"Failed", L"Failed", L"0", L"3"},
        {4, 0, 40, L"USB", L"USB", L"Failed", L"Failed", L"40", L"4"},
        {5, 1, 100, L"Internal Memory", L"NAND", L"Passed", L"Passed", L"100", L"5"},
        {6, 1, 100, L"Analog Front End", L"AFE", L"Passed", L"Passed", L"100", L"6"},
        {7, 1, 100, L"Real Time Clock", L"RTC", L"Passed", L"Passed", L"100", L"7"},
        {8, 0, 70, L"Battery Voltage", L"Batt", L"Failed", nullptr, L"70", L"8"},
    };
    for (const Step& s : steps) {
        const std::wstring row = s.row;
        const std::wstring status_before = Diag(row + L"_Status");
        const std::wstring time_before = Diag(row + L"_Time");
        Post(s.test, s.status, s.percent);
        Run_Ticks(1);
        const std::string what = "test " + std::to_string(s.test) + " at " + std::to_string(s.percent);
        EXPECT_EQ(Diag(L"Current_Test"), s.current) << what;
        EXPECT_EQ(Diag(row + L"_Result"), s.result) << what;
        EXPECT_EQ(Diag(row + L"_Status"), s.status_text ? s.status_text : status_before) << what;
        EXPECT_EQ(Diag(row + L"_ProgressBar", "Value"), s.bar) << what;
        EXPECT_EQ(Diag(L"Diag_ProgressBar", "Value"), s.overall) << what;
        const bool timed = s.status != 1 || s.percent == 100;
        if (timed) {
            EXPECT_EQ(Diag(row + L"_Time").size(), 8u) << what;
        } else {
            EXPECT_EQ(Diag(row + L"_Time"), time_before) << what;
        }
    }

    // The shutdown test asks its question once at half way, however long the answer takes.
    Post(9, 1, 50);
    Run_Ticks(1);
    EXPECT_TRUE(Visible(E(L"autoShutdownPopUpMsg")));
    ASSERT_TRUE(driver->Click(L"autoShutdownNo"));
    Run_Ticks(50);
    EXPECT_FALSE(Visible(E(L"autoShutdownPopUpMsg")));
    EXPECT_EQ(Diag(L"Shutdown_ProgressBar", "Value"), L"60");
    EXPECT_EQ(page->Self_Test().Diagnostics_Running(), 1);
    // Its end ends the self-test display: later messages are left in the queue.
    Post(9, 1, 100);
    Run_Ticks(1);
    EXPECT_EQ(Diag(L"Shutdown_Result"), L"Not Tested");
    EXPECT_EQ(Diag(L"Shutdown_Status"), L"Not Tested");
    EXPECT_EQ(page->Self_Test().Diagnostics_Running(), 0);
    Post(1, 1, 10);
    Run_Ticks(3);
    EXPECT_EQ(Diag(L"Current_Test"), L"Auto Shutdown");
}

TEST_F(Home_Tick_Self_Test, AFinishedRunFreesTheNavigationTheRunLocked) {
    // The page as the operator reaches it: Settings, Device Settings, the Diagnostics tab.
    ASSERT_TRUE(page->Sub<::DeviceSettings_Diagnostic>());
    const std::vector<std::wstring> locked = {L"Diagnostic",
                                              L"DiagnosticReport",
                                              L"DeviceSettings_Help",
                                              L"DeviceSettings_Communication",
                                              L"DeviceSettings_ScreenOptions",
                                              L"DeviceSettings_Language",
                                              L"DeviceSettingsBack",
                                              L"Status_Login",
                                              L"Alarm1",
                                              L"Alarm2",
                                              L"Alarm3",
                                              L"Alarm4"};
    const auto enabled = [&](const std::wstring& name) {
        const auto element = driver->Find(name);
        return element && element->Get_Is_Enabled();
    };
    ASSERT_TRUE(driver->Click(L"Diagnostic"));
    for (const std::wstring& name : locked)
        EXPECT_FALSE(enabled(name)) << platform::To_Utf8(name) << " while it runs";
    for (int test = 1; test <= 8; ++test) {
        Post(test, 1, 100);
        Run_Ticks(1);
    }
    for (const std::wstring& name : locked)
        EXPECT_FALSE(enabled(name)) << platform::To_Utf8(name) << " before the last test";
    Post(9, 1, 100);
    Run_Ticks(1);
    EXPECT_EQ(page->Self_Test().Diagnostics_Running(), 0);
    for (const std::wstring& name : locked)
        EXPECT_TRUE(enabled(name)) << platform::To_Utf8(name) << " after the run";
    // Each can be pressed: the report opens, and Back leaves the device settings.
    EXPECT_TRUE(driver->Click(L"DiagnosticReport"));
    EXPECT_TRUE(driver->Click(L"DeviceSettingsBack"));
    EXPECT_FALSE(Visible(E(L"DeviceSettingsToolbar")));
}

TEST_F(Home_Tick_Self_Test, AFailedBuzzerShowsItsErrorCodeOnce) {
    page->Diagnostics_Started();
    Post(1, 0, 100, 42);
    Run_Ticks(1);
    EXPECT_TRUE(Visible(E(L"Home_Info")));
    EXPECT_EQ(Text(L"Home_InfoMessage"), L"42");
    EXPECT_EQ(Diag(L"Buzzer_Result"), L"Failed");
    // The same message goes on being shown on the page, but the pop-up, closed by a touch, is not
    // opened again.
    ASSERT_TRUE(driver->Pointer_Down(L"Home_InfoMessage", Point{10, 10}));
    ASSERT_FALSE(Visible(E(L"Home_Info")));
    Run_Ticks(5);
    EXPECT_FALSE(Visible(E(L"Home_Info")));
}

// ---- Pop-ups --------------------------------------------------------------------------------------

TEST_F(Home_Tick_Self_Test, TheShutdownAnswersLeaveAsTheirEventsAndCloseTheQuestion) {
    platform::Named_Event yes = platform::Named_Event::Create_Or_Open(named_objects::Test_Auto_Shutdown);
    platform::Named_Event no = platform::Named_Event::Create_Or_Open(named_objects::No_Test_Shutdown_Circuit);
    page->Diagnostics_Started();
    struct Case {
        const wchar_t* button;
        platform::Named_Event* answered;
        platform::Named_Event* other;
    };
    // "Yes" twice sets its event twice. The shutdown test asks at half way each time it reports it.
    // clang-format off
    const Case cases[] = {
        {L"autoShutdownYes", &yes, &no},
        {L"autoShutdownYes", &yes, &no},
        {L"autoShutdownNo", &no, &yes},
    };
    // clang-format on
    for (const Case& c : cases) {
        Post(9, 1, 50);
        Run_Ticks(1);
        ASSERT_TRUE(Visible(E(L"autoShutdownPopUpMsg"))) << platform::To_Utf8(c.button);
        ASSERT_TRUE(driver->Click(c.button)) << platform::To_Utf8(c.button);
        EXPECT_FALSE(Visible(E(L"autoShutdownPopUpMsg")));
        EXPECT_EQ(c.answered->Wait(0), platform::Wait_Result::Signalled) << platform::To_Utf8(c.button);
        EXPECT_EQ(c.other->Wait(0), platform::Wait_Result::Timed_Out) << platform::To_Utf8(c.button);
    }
    // With the question away, its buttons take no touch and answer nothing.
    EXPECT_FALSE(driver->Click(L"autoShutdownYes"));
    EXPECT_EQ(yes.Wait(0), platform::Wait_Result::Timed_Out);
}

// Nothing opens the licence pop-up: its box and its button take no touch, and no user's agreement
// flag changes, logged in or not.
TEST_F(Home_Tick, TheLicencePopUpIsNeverShownAndNoTouchChangesTheAgreementFlag) {
    // The built-in administrator of the default language.
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // The stored agreement flag of the user, read back from the user file.
    const auto flag = [mapper] {
        const auto users = mapper->Initialize_User();
        for (int i = 0; i < users.Count; ++i) {
            if (Param_Store::Record_Text(users.Records[i].User_Name) == L"kavri")
                return users.Records[i].Eula_Flag;
        }
        return -1;
    };
    ASSERT_EQ(flag(), 1);

    for (const bool logged_in : {false, true}) {
        if (logged_in) {
            ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
        }
        EXPECT_FALSE(Visible(E(L"eulaPopupMessage"))) << logged_in;
        EXPECT_FALSE(driver->Set_Checked(L"DoNotShowEula", true)) << logged_in;
        EXPECT_FALSE(driver->Click(L"btnEulaAgree")) << logged_in;
        EXPECT_EQ(flag(), 1) << logged_in;
    }
    // The rest of the record is as it was: the same role, and the password still opens it.
    EXPECT_EQ(mapper->Get_Current_User_Role(), 0);
    (void)mapper->User_Logout(L"kavri");
    EXPECT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
    EXPECT_EQ(mapper->Get_Current_User_Role(), 0);
    (void)mapper->User_Logout(L"kavri");
}

// ---- Live values ---------------------------------------------------------------------------------

TEST_F(Home_Tick, TheChannelRowsTakeTheEnginesValuesOnceASampleInterval) {
    Channel_Rows(std::make_shared<Row_List<InputChannel>>());
    for (int i = 0; i < 2; ++i) {
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        ASSERT_EQ(row->Set_Value(L"DecimalPlaces", 1), S_OK);
        (*page->Channel_Rows())->Append(row);
    }
    ASSERT_EQ(page->SetSamplingRate(200, false), 0);  // every fifth tick

    ASSERT_EQ(page->Display_Data().StartThread(), 1);
    auto writer = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
        false, named_objects::Display_Data_Processed);
    ASSERT_TRUE(writer);
    for (auto [channel, value] : {std::pair{0, 21.46}, std::pair{35, -99.0}}) {
        live_data::Live_Sample_Record record;
        record.channel = channel;
        record.value = value;
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record16(writer, record, 10000));
    }
    // The queue keeps order: once the marker on channel 35 is there, so is the value before it.
    double marker = 0;
    ASSERT_TRUE(
        platform::testing::Eventually([&] { return page->Display_Data().Get_Channel_Value(35, marker) != 0; },
                                      platform::testing::Fault_Limit, 5ms));
    ASSERT_EQ(marker, -99.0);

    const auto data = [&] { return (*page->Channel_Rows())->Get(0)->Get_Text(L"ChannelData"); };
    Run_Ticks(5);
    EXPECT_EQ(data(), L"");
    Run_Ticks(1);
    EXPECT_EQ(data(), L"21.5");

    // A stored-file list open keeps the live values as they are.
    Stored_File_List_Open();
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record16(writer, live_data::Live_Sample_Record{},
                                                                      10000));
    Run_Ticks(10);
    EXPECT_EQ(data(), L"21.5");
}

}  // namespace mainpage_tick_test
