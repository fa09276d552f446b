// The device's board and programs live no longer than their `device`: a `device` killed
// (SIGKILL) while a log runs takes them with it, and the root then boots once again and answers,
// also when booted again at once; a `device` refuses a root where programs of an earlier device
// still run once they have had the time to end, before it installs or starts anything.

#include <algorithm>
#include <fstream>
#include <string>

#include "server/testing/PC_Serial_Client.h"
#include "tests/boot_e2e/Device_Boot_Support.h"

namespace boot_e2e {
namespace {

// A device whose `device` is gone leaves nothing running for longer than this.
constexpr auto Programs_End_Limit = 5s;

class Device_End : public Device_Fixture {
protected:
    // The processes of the device (board and programs) that run on this root now.
    static std::string Device_Processes_Running() {
        const auto expected = Expected_Programs();
        std::string running;
        for (const auto& entry : platform::process::Process_Snapshot()) {
            if (std::find(expected.begin(), expected.end(), entry.exe_name) == expected.end()) continue;
            running += " " + std::string(entry.exe_name.begin(), entry.exe_name.end()) + " (" +
                       std::to_string(entry.id) + ")";
        }
        return running;
    }

    static std::size_t Count_Running(std::wstring_view name) {
        const auto list = platform::process::Process_Snapshot();
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.exe_name == name; }));
    }

    // The guest's logs on the card.
    std::vector<fs::path> Logs() const {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry :
             fs::directory_iterator(root_.Path() / "SDMemory" / "0409" / "Profiles" / "GUEST" / "Log", error))
            files.push_back(entry.path());
        return files;
    }

    // A voltage channel wired and set up by a PC, and a log started as the engine's trigger starts
    // one; returns the log's file once it has grown after its first rows.
    fs::path Start_Log() {
        Child_Process scenario("devctl",
                               {"--root", root_.Path().string(), "scenario", "input 0 voltage sine 5 4 20"});
        EXPECT_EQ(scenario.Wait(30s), 0);
        server::testing::PC_Serial_Client pc;
        pc.Plug(root_.Path() / "run" / "COM8", Booted_Device_Limit);
        EXPECT_EQ(pc.Request("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; "
                             "IMIN 0; IMAX 10; DMIN 0; DMAX 10; NAME Supply; DECP 2;",
                             Booted_Device_Limit),
                  "0xA5 0x00 0x00 00516 12 ERRID 15001; ");
        Child_Process peer("settings_session_peer", {"log-mode-set", "2", "1"});
        EXPECT_TRUE(peer.Read_Until("set", 30s));
        EXPECT_EQ(peer.Wait(30s), 0);
        fs::path log;
        EXPECT_TRUE(Eventually(
            [&] {
                const auto logs = Logs();
                if (logs.empty()) return false;
                log = logs.front();
                return true;
            },
            Booted_Device_Limit))
            << "no log was started";
        if (log.empty()) return log;
        std::error_code error;
        const auto first = fs::file_size(log, error);
        EXPECT_TRUE(Eventually([&] { return fs::file_size(log, error) > first; }, Booted_Device_Limit))
            << "the log does not grow";
        return log;
    }

    // When the root is booted again after its `device` was killed.
    enum class Boot_Again { After_The_Programs_Ended, At_Once };

    // A device killed while a log runs; the root booted again: the board once, each program once,
    // as after any end of its device.
    void Kill_While_Logging_And_Boot_Again(Boot_Again when) {
        auto device = Start_Device();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Eventually([] { return Missing(Expected_Programs()).empty(); }, Booted_Device_Limit))
            << "not running:" << Missing(Expected_Programs());
        const fs::path log = Start_Log();
        ASSERT_FALSE(log.empty());

        device->Kill();
        if (when == Boot_Again::After_The_Programs_Ended) {
            EXPECT_TRUE(Eventually([] { return Device_Processes_Running().empty(); }, Programs_End_Limit))
                << "still running without their device:" << Device_Processes_Running();
        }
        device = Start_Device();
        ASSERT_FALSE(HasFailure());
        // The earlier programs have ended before the device started anything.
        std::error_code error;
        const auto left_at = fs::file_size(log, error);
        ASSERT_TRUE(Eventually([] { return Missing(Expected_Programs()).empty(); }, Booted_Device_Limit))
            << "not running:" << Missing(Expected_Programs());
        // The engine's start ends with the board's identity handed to the server.
        ASSERT_TRUE(device->Wait_For("AcqEngine start-up done")) << device->Output().All();
        server::testing::PC_Serial_Client pc;
        ASSERT_NO_FATAL_FAILURE(pc.Plug(root_.Path() / "run" / "COM8", Booted_Device_Limit));
        const std::string model = pc.Request("% 0 0 00100 MODEL ?;", Booted_Device_Limit);
        EXPECT_TRUE(model.ends_with(" MODEL 1; ")) << model;
        for (const std::wstring& program : Expected_Programs()) {
            EXPECT_EQ(Count_Running(program), 1u) << std::string(program.begin(), program.end());
        }
        EXPECT_FALSE(device->Output().Saw("The simulated board ended")) << device->Output().All();
        EXPECT_FALSE(device->Output().Saw("Watchdog:")) << device->Output().All();
        // Nobody writes the old log any more.
        EXPECT_EQ(fs::file_size(log, error), left_at);
        pc.Close();
        Stop_Device(*device);
    }
};

TEST_F(Device_End, AKilledDeviceTakesItsBoardAndProgramsWithItAndItsRootBootsOnceAgain) {
    Kill_While_Logging_And_Boot_Again(Boot_Again::After_The_Programs_Ended);
}

// Booted again at once, the device waits for the earlier programs, which are ending, rather than
// refuse the root or start a second board beside them.
TEST_F(Device_End, ARootBootedAgainAtOnceAfterItsDeviceWasKilledWaitsForItsEndingPrograms) {
    Kill_While_Logging_And_Boot_Again(Boot_Again::At_Once);
}

// A program of an earlier device (here a stand-in under the screen program's name on this root)
// still runs: the device says so and ends, with nothing installed or started.
TEST_F(Device_End, ARootWhereAnEarlierDevicesProgramStillRunsIsRefused) {
    const fs::path stale = root_.Path() / "stale" / "KAVRIui.exe";
    fs::create_directories(stale.parent_path());
    fs::copy_file(platform::testing::Own_Folder() / "process_sleeper", stale);
    Child_Process program(stale.string());
    ASSERT_TRUE(program.Read_Until("ready"));

    Child_Process refused(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>&1", (platform::testing::Own_Folder() / "device").string(),
                    "--root", root_.Path().string(), "--headless"});
    std::string said;
    while (auto line = refused.Read_Line(Booted_Device_Limit)) said += *line + "\n";
    EXPECT_EQ(refused.Wait(Booted_Device_Limit), 1);
    EXPECT_NE(said.find("programs of an earlier device still run on " + root_.Path().string() +
                        ": KAVRIui.exe (" + std::to_string(program.Pid()) + ")"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(root_.Path() / "Windows" / "KAVRIui.exe")) << "the image was installed";
    EXPECT_EQ(Count_Running(L"devsim"), 0u);
}

}  // namespace
}  // namespace boot_e2e
