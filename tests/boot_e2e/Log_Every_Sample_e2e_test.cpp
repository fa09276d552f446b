// A running log keeps every sample whoever else acts, on a device booted by `device` (headless,
// model 3), a ramp logged every 100 ms:
// - a PC writes the logged channel's unchanged name and a new colour, three times each, over the
//   serial port; a Modbus/TCP client writes its unchanged filter (583) and display range
//   (588-591), three times each; a PC logs in as another user whose channel differs only by its
//   colour and out again, five times, and each time the device loads the user's channel settings
//   anew: every row is the next sample, 100 ms after the one before, no row says samples are
//   missing, and the front end is neither stopped nor configured again;
// - then the board is killed: the device starts it and the programs again, the log ends with its
//   rows, and the screen says why and shows no running log.
// The log is started as the engine's trigger starts one (another program sets the log mode).

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "tests/boot_e2e/Guest_Logs.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/ui/PC_Serial_Link.h"
#include "ui/review/testing/Stored_Log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using boot_e2e::Content;
using boot_e2e::Set_Log_Mode;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;

constexpr double Period_Ms = 100.0;
// 0.5 V to 4.5 V in ten minutes: 0.67 mV a sample, shown to 0.1 mV.
constexpr double Ramp_Step = 4.0 / 6000.0;
constexpr const char* Ok = "ERRID 15001; ";

// A row's time of day ("HH:MM:SS.mmm") in ms.
std::optional<double> Row_Ms(const std::string& label) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(label.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return std::nullopt;
    return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

class Logging_Device {
public:
    explicit Logging_Device(const platform::testing::Temp_Device_Root& root)
        : root_(root), device_(platform::testing::Boot_Options{}.Root(root.Path()).Model('3')) {}
    ~Logging_Device() { pc_.Close(); }

    void Boot() {
        ASSERT_TRUE(device_.Wait_Running()) << device_.Output().All();
        ASSERT_TRUE(
            Eventually([&] { return device_.Output().Saw("AcqEngine start-up done"); }, Booted_Device_Limit))
            << device_.Output().All();
        Child_Process scenario(
            "devctl", {"--root", root_.Path().string(), "scenario", "input 0 voltage ramp 0.5 4.5 600"});
        ASSERT_EQ(scenario.Wait(30s), 0);
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_.Path() / "run" / "COM8", 90s));
    }

    // The PC's request, answered with success.
    void Expect_Ok(const std::string& request) {
        const std::string reply = pc_.Request(request, 60s);
        ASSERT_TRUE(reply.ends_with(Ok)) << request << " -> " << reply;
    }

    // 100-ms sampling and logging and one voltage channel of colour `colour`, in the settings of
    // the user the PC works on now.
    void Set_Up_Settings(int colour) {
        ASSERT_NO_FATAL_FAILURE(Expect_Ok("% 0 0 00527 SRATE 5; LRATE 5; LMODE 0;"));
        ASSERT_NO_FATAL_FAILURE(Expect_Ok(
            "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; IMIN 0; IMAX 10; "
            "DMIN 0; DMAX 10; NAME Ramp; DECP 4; FILT 0; LCLOR " +
            std::to_string(colour) + ";"));
    }
    // The colour of channel 1 in the settings the device works on now.
    std::string Colour() { return pc_.Request("% 0 0 00516 CHID 1; LCLOR ?;", 60s); }

    std::vector<fs::path> Logs() const { return boot_e2e::Guest_Logs(root_.Path()); }
    // The whole rows of a log as the review reads them.
    static review_log::testing::Stored_Log Read(const fs::path& file) {
        return boot_e2e::Read_Whole_Rows(file);
    }
    std::optional<fs::path> Start_Log() const { return boot_e2e::Start_Guest_Log(root_.Path()); }
    // Waits until the log holds `more` rows beyond what it holds now.
    void Wait_Rows(const fs::path& log, std::size_t more) const {
        const auto now = Read(log).rows.size();
        ASSERT_TRUE(Eventually([&] { return Read(log).rows.size() >= now + more; }))
            << "the log took no more rows\n"
            << device_.Output().All();
    }

    // The commands the front end received since the last look that stop or configure it (a start
    // to a running front end, which ends every channel change, changes nothing).
    // The board keeps the last 16 commands: the test looks often enough to see each.
    std::vector<std::string> Front_End_Restarts() {
        Child_Process devctl("devctl", {"--root", root_.Path().string(), "state"});
        std::vector<std::string> found;
        std::uint64_t count = commands_seen_;
        while (auto line = devctl.Read_Line(30s)) {
            if (line->starts_with("commands ")) count = std::stoull(line->substr(9));
            std::uint64_t sequence = 0;
            char name[64] = {};
            if (std::sscanf(line->c_str(), "command %lu at %*d ms %63s", &sequence, name) != 2) continue;
            if (sequence <= commands_seen_) continue;  // numbered from 1
            const std::string text(name);
            if (text == "WRITE_CONFIG" || text == "STOP_MSP_DATA_ACQ") found.push_back(*line);
        }
        (void)devctl.Wait(30s);
        if (commands_seen_ > 0) {
            EXPECT_LE(count - commands_seen_, 16u) << "commands went by unseen";
        }
        commands_seen_ = count;
        return found;
    }

    std::string Screen() const { return boot_e2e::Screen_Record(root_.Path()); }
    bool Shows_Log_Running() const { return boot_e2e::Shows_Log_Running(root_.Path()); }

    e2e_test::PC_Serial_Link& PC() { return pc_; }
    platform::testing::Booted_Device& Device() { return device_; }

private:
    const platform::testing::Temp_Device_Root& root_;
    platform::testing::Booted_Device device_;
    e2e_test::PC_Serial_Link pc_;
    std::uint64_t commands_seen_ = 0;
};

// Every row is the next sample: 100 ms after the row before, the ramp one step on, and no row
// says samples are missing.
void Expect_Every_Sample(const review_log::testing::Stored_Log& log) {
    ASSERT_EQ(log.result, 0);
    ASSERT_GE(log.rows.size(), 20u);
    for (std::size_t r = 1; r < log.rows.size(); ++r) {
        const auto& row = log.rows[r];
        const auto& before = log.rows[r - 1];
        EXPECT_EQ(row.number, before.number + 1);
        EXPECT_EQ(row.field_count, 3u) << "row " << row.number << " is marked";
        const auto at = Row_Ms(row.label), was = Row_Ms(before.label);
        ASSERT_TRUE(at && was) << row.label;
        EXPECT_NEAR(std::fmod(*at - *was + 86400000.0, 86400000.0), Period_Ms, 1.0)
            << "rows " << before.number << " and " << row.number << ": " << before.label << ", " << row.label;
        ASSERT_EQ(row.values.size(), 1u);
        const double step = row.values[0] - before.values[0];
        EXPECT_GT(step, 0.5 * Ramp_Step) << "row " << row.number;
        EXPECT_LT(step, 1.5 * Ramp_Step) << "row " << row.number << " is not the next sample";
    }
}

TEST(Log_Every_Sample, NoWriteOrReloadThatChangesNoColumnCostsASampleAndTheBoardsEndEndsTheLog) {
    platform::testing::Temp_Device_Root root;
    Logging_Device device(root);
    ASSERT_NO_FATAL_FAILURE(device.Boot());
    // Another user with the same settings but the channel's colour: loading them changes nothing
    // the log records.
    ASSERT_NO_FATAL_FAILURE(device.Expect_Ok("% 0 0 00501 NAME kavri; PSW brisk;"));
    ASSERT_NO_FATAL_FAILURE(device.Set_Up_Settings(7));
    const std::string kavris_colour = device.Colour();
    ASSERT_NO_FATAL_FAILURE(device.Expect_Ok("% 0 0 00502 NAME kavri;"));
    ASSERT_NO_FATAL_FAILURE(device.Set_Up_Settings(1));
    ASSERT_NE(device.Colour(), kavris_colour);
    const auto log = device.Start_Log();
    ASSERT_TRUE(log) << "no log with rows\n" << device.Device().Output().All();
    ASSERT_TRUE(Eventually([&] { return device.Shows_Log_Running(); })) << device.Screen();
    (void)device.Front_End_Restarts();

    // Over the serial port: the unchanged name and new colours.
    for (int round = 0; round < 3; ++round) {
        ASSERT_NO_FATAL_FAILURE(device.Expect_Ok("% 0 0 00516 CHID 1; NAME Ramp;"));
        ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 2));
        ASSERT_NO_FATAL_FAILURE(
            device.Expect_Ok("% 0 0 00516 CHID 1; LCLOR " + std::to_string(2 + round) + ";"));
        ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 2));
        EXPECT_EQ(device.Front_End_Restarts(), std::vector<std::string>{});
    }

    // Over Modbus/TCP: the selected channel's filter and display range, as they are.
    {
        auto client = modbus_test::Connect(device.Device().Modbus_Port());
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
        const std::uint16_t filter = modbus_test::Read(client.get(), 583);
        std::uint16_t range[4] = {};
        ASSERT_EQ(modbus_read_registers(client.get(), 588, 4, range), 4);
        EXPECT_EQ(std::bit_cast<float>(static_cast<std::uint32_t>(range[0]) << 16 | range[1]),
                  10.0f);  // high
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(modbus_write_register(client.get(), 583, filter), 1) << modbus_strerror(errno);
            ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 2));
            ASSERT_EQ(modbus_write_registers(client.get(), 588, 4, range), 4) << modbus_strerror(errno);
            ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 2));
            EXPECT_EQ(device.Front_End_Restarts(), std::vector<std::string>{});
        }
    }

    // The other user's settings loaded and the guest's again, five times.
    const std::string guests_colour = device.Colour();
    ASSERT_NE(guests_colour, kavris_colour);
    for (int round = 0; round < 5; ++round) {
        ASSERT_NO_FATAL_FAILURE(device.Expect_Ok("% 0 0 00501 NAME kavri; PSW brisk;"));
        EXPECT_EQ(device.Colour(), kavris_colour) << "the other user's settings are not loaded";
        ASSERT_NO_FATAL_FAILURE(device.Expect_Ok("% 0 0 00502 NAME kavri;"));
        EXPECT_EQ(device.Colour(), guests_colour);
        ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 2));
        EXPECT_EQ(device.Front_End_Restarts(), std::vector<std::string>{});
    }
    ASSERT_NO_FATAL_FAILURE(device.Wait_Rows(*log, 3));
    EXPECT_TRUE(device.Shows_Log_Running()) << device.Screen();
    ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(Logging_Device::Read(*log)));

    // The board ends: the log ends with its rows and the screen says why.
    int board = 0;
    for (const auto& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == L"devsim") board = entry.id;
    }
    ASSERT_NE(board, 0);
    const auto seen = device.Device().Output().Count();
    ASSERT_EQ(::kill(board, SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] {
        return device.Device().Output().Saw("The simulated board ended; starting it and the programs again.",
                                            seen);
    })) << device.Device().Output().All();
    ASSERT_TRUE(
        Eventually([&] { return device.Screen().find("devsim stopped unexpectedly") != std::string::npos; },
                   Booted_Device_Limit, 50ms))
        << device.Screen();
    EXPECT_NE(device.Screen().find("A running log was ended; its rows are kept."), std::string::npos)
        << device.Screen();
    ASSERT_TRUE(Eventually([&] { return device.Device().Output().Saw("AcqEngine start-up done", seen); },
                           Booted_Device_Limit))
        << device.Device().Output().All();
    EXPECT_FALSE(device.Shows_Log_Running()) << device.Screen();
    const auto rows = Logging_Device::Read(*log).rows.size();
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        2s, [&] { return Logging_Device::Read(*log).rows.size() != rows || device.Logs().back() != *log; }));
    ASSERT_NO_FATAL_FAILURE(Expect_Every_Sample(Logging_Device::Read(*log)));
}

}  // namespace
