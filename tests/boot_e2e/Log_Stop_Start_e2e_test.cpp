// A stop is a stop, on a device booted by `device` with its window on a virtual display (model 3),
// a ramp logged every 100 ms:
// - a log stopped and a new one started right after it, 0, 50 and 200 ms later, by taps ("Stop
//   Log", "Yes", "Log Data") and after a PC's write that ends the log: the stopped log's file
//   ends at the stop with the last sample before it, the next file begins with the first sample
//   after the start, and neither says samples are missing (the stop's and the start's moments are
//   the ones the settings library kept with the log mode); the same with a math channel listed
//   before its sources, which carries the time of the pass before;
// - a log started after a slower rate carries no "missing" note on its first row;
// - a channel added after the logged one and deleted again by a PC costs the running log no sample.
// Skipped when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Screen_Record.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/boot_e2e/Guest_Logs.h"
#include "tests/boot_e2e/Math_Channel.h"
#include "tests/ui/PC_Serial_Link.h"
#include "ui/review/testing/Stored_Log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using Shown = platform::testing::Shown_Element;

constexpr double Period_Ms = 100.0;
constexpr double Day_Ms = 86400000.0;
// A row's time is written to the ms; the device gives it the time of day it read at one moment
// with the tick, as the test does for the stop and the start.
constexpr double Time_Slack_Ms = 5.0;
constexpr const char* Ok = "ERRID 15001; ";

// A row's time of day ("HH:MM:SS.mmm") in ms.
std::optional<double> Row_Ms(const std::string& label) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(label.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return std::nullopt;
    return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

// `a` minus `b`, both times of day, across midnight.
double Later_By(double a, double b) {
    double d = std::fmod(a - b + Day_Ms, Day_Ms);
    return d > Day_Ms / 2 ? d - Day_Ms : d;
}

// The device's time of day (ms) at tick `tick` of the tick count.
double Time_Of_Tick(std::uint32_t tick) {
    const auto [now, now_ns] = platform::Get_Local_Time_At_Clock();
    const auto now_tick = static_cast<std::uint32_t>(now_ns / 1'000'000);
    const double ms = ((now.wHour * 60.0 + now.wMinute) * 60.0 + now.wSecond) * 1000.0 + now.wMilliseconds;
    return std::fmod(ms - static_cast<std::int32_t>(now_tick - tick) + Day_Ms, Day_Ms);
}

// A stop (or a PC's ending write) and the start after it.
struct Stop_Start_Case {
    bool by_pc;  // ended by a PC's write (a logged column's decimals), else by "Stop Log", "Yes"
    int gap_ms;  // from the end to the tap of "Log Data"
};

class Log_Stop_Start : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;
    std::optional<platform::testing::Virtual_Display> display;
    std::optional<platform::testing::Booted_Device> device;
    std::string window;
    e2e_test::PC_Serial_Link pc;

    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        display.emplace();
        ASSERT_TRUE(display->Started()) << "Xvfb did not start";
        device.emplace(platform::testing::Boot_Options{}.Root(root.Path()).Model('3').Window());
        ASSERT_TRUE(device->Wait_Running()) << device->Output().All();
        ASSERT_TRUE(
            Eventually([&] { return device->Output().Saw("AcqEngine start-up done"); }, Booted_Device_Limit))
            << device->Output().All();
        window = display->Find_Window("KAVRIui");
        ASSERT_FALSE(window.empty()) << "no window of the touch-screen program";
        Child_Process scenario(
            "devctl", {"--root", root.Path().string(), "scenario", "input 0 voltage ramp 0.5 4.5 600"});
        ASSERT_EQ(scenario.Wait(30s), 0);
        ASSERT_NO_FATAL_FAILURE(pc.Plug(root.Path() / "run" / "COM8", 90s));
        // The guest on the screen.
        const auto cancel = Shown_To_Tap("CancelLogin");
        ASSERT_TRUE(cancel) << "no log-in screen";
        ASSERT_NO_FATAL_FAILURE(Tap(*cancel));
        ASSERT_TRUE(Eventually(
            [&] {
                const auto frame = Screen();
                const Shown* user = Named(frame, "Status_Login");
                return user != nullptr && user->text == "Guest" && Named(frame, "Home_Views") != nullptr &&
                       Named(frame, "LoginScreen") == nullptr;
            },
            platform::testing::Fault_Limit, 50ms))
            << "the guest is not on the screen";
    }

    void TearDown() override {
        pc.Close();
        if (device) {
            EXPECT_EQ(device->Stop(), 0) << "the device did not stop cleanly";
        }
        device.reset();
        display.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    void Expect_Ok(const std::string& request) {
        const std::string reply = pc.Request(request, 60s);
        ASSERT_TRUE(reply.ends_with(Ok)) << request << " -> " << reply;
    }

    // One voltage channel on the ramp, sampled and logged at `rate` (the protocol's code; 5 is
    // 100 ms).
    void Set_Up(int rate) {
        ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00527 SRATE " + std::to_string(rate) + "; LRATE " +
                                          std::to_string(rate) + "; LMODE 0;"));
        ASSERT_NO_FATAL_FAILURE(Expect_Ok(
            "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; IMIN 0; IMAX 10; "
            "DMIN 0; DMAX 10; NAME Ramp; DECP 4; FILT 0; LCLOR 1;"));
    }

    std::vector<Shown> Screen() {
        return platform::testing::Parse_Screen_Record(boot_e2e::Screen_Record(root.Path()));
    }
    static const Shown* Named(const std::vector<Shown>& frame, std::string_view name) {
        const Shown* found = nullptr;
        for (const Shown& e : frame) {
            if (e.name == name) found = &e;
        }
        return found;
    }
    // The element once the window shows it free to be touched.
    std::optional<Shown> Shown_To_Tap(std::string_view name) {
        std::optional<Shown> found;
        (void)Eventually(
            [&] {
                const auto frame = Screen();
                const Shown* e = Named(frame, name);
                if (e == nullptr || e->width <= 0 || !e->enabled) return false;
                const int x = e->x + e->width / 2, y = e->y + e->height / 2;
                for (const char* over : {"Home_Info", "LoadingScreen"}) {
                    const Shown* o = Named(frame, over);
                    if (o != nullptr && x >= o->x && x < o->x + o->width && y >= o->y && y < o->y + o->height)
                        return false;
                }
                found = *e;
                return true;
            },
            platform::testing::Fault_Limit, 50ms);
        return found;
    }
    void Tap(const Shown& e) {
        ASSERT_TRUE(display->Tap(window, e.x + e.width / 2, e.y + e.height / 2)) << e.name;
    }

    std::vector<fs::path> Logs() const { return boot_e2e::Guest_Logs(root.Path()); }
    static review_log::testing::Stored_Log Read(const fs::path& file) {
        return boot_e2e::Read_Whole_Rows(file);
    }
    std::size_t Closed_Logs() const {
        std::size_t closed = 0;
        for (const auto& line : device->Output().Lines())
            closed += line.starts_with("SampleStore log closed: ");
        return closed;
    }
    // The log that started after the `before`th file once it holds `rows` rows.
    std::optional<fs::path> New_Log(std::size_t before, std::size_t rows) {
        std::optional<fs::path> file;
        if (!Eventually([&] {
                const auto logs = Logs();
                if (logs.size() <= before) return false;
                file = logs[before];
                return Read(*file).rows.size() >= rows;
            })) {
            return std::nullopt;
        }
        return file;
    }
    // The log running now is started by a tap of "Log Data".
    std::optional<fs::path> Start_By_Tap() {
        const auto before = Logs().size();
        const auto button = Shown_To_Tap("Home_Log");
        if (!button) return std::nullopt;
        Tap(*button);
        return New_Log(before, 5);
    }
    // "Stop Log" and "Yes"; returns once the file is closed.
    void Stop_By_Taps() {
        const auto closed = Closed_Logs();
        const auto button = Shown_To_Tap("Home_Log");
        ASSERT_TRUE(button);
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        const auto yes = Shown_To_Tap("Apply");
        ASSERT_TRUE(yes) << "no stop question";
        ASSERT_NO_FATAL_FAILURE(Tap(*yes));
        ASSERT_TRUE(Eventually([&] { return Closed_Logs() > closed; })) << device->Output().All();
    }

    void Stop_And_Start(std::span<const Stop_Start_Case> cases, int decimals_of, std::size_t channels);

    // A math channel "a + b" at the end of the guest's channels, with four decimals, as the
    // wizard's save stores one.
    static void Make_Math(const wchar_t* name, const wchar_t* a, const wchar_t* b) {
        boot_e2e::Store_Math_Channel(name, a, b, 0, 4);
    }
    // The guest's channels' names, in list order.
    static std::string Channel_Names() {
        Param_Store::Configuration_Manager settings;
        (void)settings.Set_Current_User_Config_Path();
        const auto list = settings.Initialize_Channel(false);
        if (!list) return "<no list>";
        std::string text;
        for (int i = 0; i < list->Count; ++i)
            text += (i == 0 ? "" : " ") +
                    platform::To_Utf8(Param_Store::Record_Text(list->Records[i].Channel_Name));
        return text;
    }

    // The last stop of a log and the start after it, as the settings library kept them.
    static std::pair<Param_Store::Log_Mode_Change, Param_Store::Log_Mode_Change> Last_Stop_And_Start() {
        Param_Store::Configuration_Manager settings;
        std::uint32_t seen = 0;
        const auto changes = settings.Get_Log_Mode_Changes(seen);
        for (std::size_t i = changes.size(); i-- > 1;) {
            if (changes[i].Log_Mode == Param_Store::LOGGING_MODE &&
                changes[i - 1].Log_Mode != Param_Store::LOGGING_MODE)
                return {changes[i - 1], changes[i]};
        }
        ADD_FAILURE() << "no stop and start kept";
        return {};
    }
};

// Every row is the next sample, 100 ms after the one before, and none says samples are missing.
// `channels`: the log's columns (a row is its number, its time and a value of each).
void Expect_Every_Sample(const review_log::testing::Stored_Log& log, const std::string& which,
                         std::size_t channels = 1) {
    const std::size_t fields = 2 + channels;
    ASSERT_EQ(log.result, 0) << which;
    ASSERT_GE(log.rows.size(), 2u) << which;
    EXPECT_EQ(log.rows[0].field_count, fields) << which << ": the first row is marked";
    for (std::size_t r = 1; r < log.rows.size(); ++r) {
        const auto& row = log.rows[r];
        const auto& before = log.rows[r - 1];
        EXPECT_EQ(row.number, before.number + 1) << which;
        EXPECT_EQ(row.field_count, fields) << which << ": row " << row.number << " is marked";
        const auto at = Row_Ms(row.label), was = Row_Ms(before.label);
        ASSERT_TRUE(at && was) << which << ": " << row.label;
        EXPECT_NEAR(Later_By(*at, *was), Period_Ms, 1.0)
            << which << ": rows " << before.number << " and " << row.number << ": " << before.label << ", "
            << row.label;
    }
}

// A log runs; it is ended and another started after each case's gap: the stopped file ends at the
// stop with the last sample before it, the next begins with the first sample after the start,
// and both hold every sample between, none marked missing. `decimals_of`: the PC's identifier of
// the logged channel whose decimals a PC's ending write changes; `channels`: the log's columns.
void Log_Stop_Start::Stop_And_Start(std::span<const Stop_Start_Case> cases, int decimals_of,
                                    std::size_t channels) {
    auto running = Start_By_Tap();
    ASSERT_TRUE(running) << "no log started\n" << device->Output().All();
    int decimals = 4;
    for (const Stop_Start_Case& c : cases) {
        SCOPED_TRACE(std::string(c.by_pc ? "a PC's write" : "Stop Log, Yes") + ", then Log Data " +
                     std::to_string(c.gap_ms) + " ms later");
        const auto before = Logs().size();
        const auto closed = Closed_Logs();
        const auto button = Shown_To_Tap("Home_Log");
        ASSERT_TRUE(button);
        if (c.by_pc) {
            decimals = decimals == 4 ? 3 : 4;
            ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00516 CHID " + std::to_string(decimals_of) + "; DECP " +
                                              std::to_string(decimals) + ";"));
            // The operator taps once the screen shows the log ended.
            ASSERT_TRUE(Eventually([&] { return !boot_e2e::Shows_Log_Running(root.Path()); },
                                   platform::testing::Fault_Limit, 20ms));
        } else {
            ASSERT_NO_FATAL_FAILURE(Tap(*button));
            const auto yes = Shown_To_Tap("Apply");
            ASSERT_TRUE(yes) << "no stop question";
            ASSERT_NO_FATAL_FAILURE(Tap(*yes));
        }
        platform::testing::Let_Run_For(std::chrono::milliseconds(c.gap_ms));
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        const auto next = New_Log(before, 5);
        ASSERT_TRUE(next) << "no second log\n" << device->Output().All();
        ASSERT_TRUE(Eventually([&] { return Closed_Logs() > closed; })) << device->Output().All();
        EXPECT_EQ(Logs().size(), before + 1);

        const auto first = Read(*running);
        const auto second = Read(*next);
        ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(first, "the stopped log", channels));
        ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(second, "the next log", channels));
        const auto [stop, start] = Last_Stop_And_Start();
        const double stopped = Time_Of_Tick(stop.Tick_Ms), started = Time_Of_Tick(start.Tick_Ms);
        const double last = *Row_Ms(first.rows.back().label), next_first = *Row_Ms(second.rows.front().label);
        // The stopped file holds the last sample before the stop, and none after it.
        EXPECT_LE(Later_By(last, stopped), Time_Slack_Ms) << first.rows.back().label;
        EXPECT_GT(Later_By(last, stopped), -Period_Ms - Time_Slack_Ms) << first.rows.back().label;
        // The next file begins with the first sample after the start.
        EXPECT_GE(Later_By(next_first, started), -Time_Slack_Ms) << second.rows.front().label;
        EXPECT_LT(Later_By(next_first, started), Period_Ms + Time_Slack_Ms) << second.rows.front().label;
        running = next;
    }
    ASSERT_NO_FATAL_FAILURE(Stop_By_Taps());
    ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(Read(*running), "the last log", channels));
}

TEST_F(Log_Stop_Start, AStoppedLogEndsAtItsStopAndOneStartedRightAfterBeginsWithTheNextSample) {
    ASSERT_NO_FATAL_FAILURE(Set_Up(5));
    const Stop_Start_Case cases[] = {{false, 0}, {false, 50}, {false, 200},
                                     {true, 0},  {true, 50},  {true, 200}};
    ASSERT_NO_FATAL_FAILURE(Stop_And_Start(cases, 1, 1));
}

// The same with a math channel listed before its sources (it is made of their values of the pass
// before, and carries that pass's time): a log still begins with the first pass after its start,
// and a pass the stop falls within goes to one log whole.
TEST_F(Log_Stop_Start, AMathChannelListedBeforeItsSourcesCostsNeitherLogAPass) {
    ASSERT_NO_FATAL_FAILURE(Set_Up(5));
    // Ramp, Sum (A + B), A, B; then Ramp deleted: Sum stands first.
    ASSERT_NO_FATAL_FAILURE(Make_Math(L"Sum", L"A", L"B"));
    const std::string listed = pc.Request("% 0 0 00517 CHL ?;", 60s);
    ASSERT_TRUE(listed.ends_with("CHL 1:1,2:0; ")) << listed;
    for (auto [id, input, name] : {std::tuple{3, 1, "A"}, {4, 2, "B"}}) {
        ASSERT_NO_FATAL_FAILURE(
            Expect_Ok("% 0 0 00516 CHID " + std::to_string(id) +
                      "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
                      "; IRANG 4; IMIN 0; IMAX 10; DMIN 0; DMAX 10; NAME " + name + "; DECP 4; FILT 0;"));
    }
    ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00518 CHID 1;"));
    ASSERT_EQ(Channel_Names(), "Sum A B");
    const Stop_Start_Case cases[] = {{false, 0}, {true, 0}, {false, 50}};
    ASSERT_NO_FATAL_FAILURE(Stop_And_Start(cases, 3, 3));
}

// A log at 1 s, a 100-ms rate stored while it runs (it waits for the log's end), then the log
// stopped and another started at once by taps: the front end still measures at 1 s as the new log
// begins, and the new log begins with its own samples, its first row saying nothing is missing.
TEST_F(Log_Stop_Start, ALogAfterASlowerRateBeginsWithoutAMissingNote) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(Set_Up(7));  // 1 s
        const auto before = Logs().size();
        const auto button = Shown_To_Tap("Home_Log");
        ASSERT_TRUE(button);
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        ASSERT_TRUE(New_Log(before, 2)) << "no log started\n" << device->Output().All();
        ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00527 SRATE 5; LRATE 5;"));
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        const auto yes = Shown_To_Tap("Apply");
        ASSERT_TRUE(yes) << "no stop question";
        ASSERT_NO_FATAL_FAILURE(Tap(*yes));
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        const auto log = New_Log(before + 1, 10);
        ASSERT_TRUE(log) << "no second log\n" << device->Output().All();
        ASSERT_NO_FATAL_FAILURE(Stop_By_Taps());
        EXPECT_EQ(Logs().size(), before + 2);
        ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(Read(*log), "the log after the slower one"));
    }
}

// A PC adds a channel after the logged one, then deletes it, during a log: every row is the next
// sample, and the front end is never stopped.
TEST_F(Log_Stop_Start, AChannelAddedAfterTheLoggedOnesAndDeletedAgainCostsNoSample) {
    ASSERT_NO_FATAL_FAILURE(Set_Up(5));
    const auto log = Start_By_Tap();
    ASSERT_TRUE(log) << "no log started\n" << device->Output().All();
    const auto rows_now = [&] { return Read(*log).rows.size(); };
    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(Expect_Ok(
            "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 4; IMIN 0; IMAX 10; "
            "DMIN 0; DMAX 10; NAME Added; DECP 2; FILT 0; LCLOR 2;"));
        auto rows = rows_now();
        ASSERT_TRUE(Eventually([&] { return rows_now() >= rows + 10; }));
        ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00518 CHID 2;"));
        rows = rows_now();
        ASSERT_TRUE(Eventually([&] { return rows_now() >= rows + 10; }));
    }
    EXPECT_TRUE(boot_e2e::Shows_Log_Running(root.Path())) << "the log ended";
    ASSERT_NO_FATAL_FAILURE(Stop_By_Taps());
    ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(Read(*log), "the log"));
    EXPECT_GE(Read(*log).rows.size(), 40u);
}

}  // namespace
