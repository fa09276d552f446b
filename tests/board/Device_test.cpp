// The boot program as a person starts it: it prepares the root, brings the board up, says where
// the ports are, starts the image's boot launcher, restarts the programs on a reset and ends everything
// it started on Ctrl-C or a power-off.

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/power/Power.h"
#include "platform/process/Process.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/board/Board_Test_Support.h"

namespace board_test {
namespace {

namespace fs = std::filesystem;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;

// The processes of a program file name of this device root that run now.
std::vector<pid_t> Device_Test_Pids(std::wstring_view name) {
    std::vector<pid_t> pids;
    for (const auto& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == name) pids.push_back(entry.id);
    }
    return pids;
}

class Device_Test : public ::testing::Test {
protected:
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    std::unique_ptr<platform::testing::Booted_Device> Start_Device(char model = '1') {
        auto device = std::make_unique<platform::testing::Booted_Device>(
            platform::testing::Boot_Options{}.Root(root_.Path()).Model(model).Modbus_Port(modbus_port_));
        EXPECT_TRUE(device->Wait_Running()) << "the device did not come up:\n" << device->Output().All();
        return device;
    }

    static bool Said(const platform::testing::Booted_Device& device, const std::string& line) {
        const auto lines = device.Output().Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The processes of a program file name of this device root that run now.
    static std::vector<pid_t> Pids_Of(std::wstring_view name) { return Device_Test_Pids(name); }
    // The boot launchers of this device root that run now (the image's real one).
    static std::vector<pid_t> Launcher_Pids() { return Pids_Of(L"BootLauncher.exe"); }

    static bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

    static bool Board_Answers() {
        auto reply = platform::board_link::Request("ping", 2000);
        return reply && reply->ok;
    }

    platform::testing::Temp_Device_Root root_;
    const int modbus_port_ = platform::testing::Free_Tcp_Port();
};

TEST_F(Device_Test, StartsTheBoardRestartsOnResetAndEndsEverythingOnInterrupt) {
    auto device = Start_Device();
    EXPECT_TRUE(Said(*device, "Started \\Windows\\BootLauncher.exe."));
    EXPECT_TRUE(Said(*device, "Serial port (USB, PC side): " + (root_.Path() / "run" / "COM8").string()));
    EXPECT_TRUE(Said(*device, "Modbus/TCP port: " + std::to_string(modbus_port_) + " (written to " +
                                  (root_.Path() / "run" / "modbus.port").string() + ")"));
    EXPECT_TRUE(Said(*device, "Screen: headless (no window)"));
    std::ifstream port_file(root_.Path() / "run" / "modbus.port");
    int port = 0;
    port_file >> port;
    EXPECT_EQ(port, modbus_port_);
    for (const char* folder : {"NANDFlash", "SDMemory", "Hard Disk", "Windows", "Release", "registry"}) {
        EXPECT_TRUE(fs::is_directory(root_.Path() / folder)) << folder;
    }
    std::vector<std::string> image;
    for (const auto& entry : fs::directory_iterator(root_.Path() / "Windows"))
        image.push_back(entry.path().filename());
    std::sort(image.begin(), image.end());
    EXPECT_EQ(image, (std::vector<std::string>{"AcqEngine.exe", "BootLauncher.exe", "Diagnostics.exe",
                                               "KAVRIui.exe", "Param_Store.defaults", "Param_Store.dll",
                                               "SampleStore.exe", "server.exe"}))
        << "the image is the application's program files and nothing else";

    EXPECT_TRUE(Board_Answers());
    EXPECT_TRUE(fs::is_symlink(root_.Path() / "run" / "COM8"));
    ASSERT_TRUE(Eventually([&] { return Launcher_Pids().size() == 1; }));
    pid_t first = Launcher_Pids()[0];

    // A second device on the same root is refused while this one runs.
    Child_Process second("device", {"--root", root_.Path().string()});
    EXPECT_EQ(second.Wait(60s), 1);

    ASSERT_TRUE(platform::power::Set_System_Power_State(L"", platform::power::Power_State_Reset, 0));
    EXPECT_TRUE(Eventually([&] { return Gone(first); }));
    ASSERT_TRUE(Eventually([&] { return Launcher_Pids().size() == 1 && Launcher_Pids()[0] != first; }));
    pid_t second_launcher = Launcher_Pids()[0];
    EXPECT_FALSE(Gone(second_launcher));
    EXPECT_TRUE(Board_Answers()) << "the board lives through a reset";

    EXPECT_EQ(device->Stop(60s), 0);
    EXPECT_TRUE(Eventually([&] { return Gone(second_launcher); }));
    EXPECT_FALSE(Board_Answers());
    EXPECT_FALSE(fs::exists(root_.Path() / "run" / "COM8"));
}

// A PC whose terminal stays open while the device restarts (a reset asked over the cable, or from
// the screen) is served by the restarted server without reopening the port, as a device that
// comes back on a cable still plugged in is found again by the PC.
TEST_F(Device_Test, ASerialPortHeldOpenAcrossAResetIsServedAgain) {
    auto device = Start_Device();
    server::testing::PC_Serial_Client pc;
    ASSERT_NO_FATAL_FAILURE(pc.Plug(root_.Path() / "run" / "COM8"));
    const auto servers = Pids_Of(L"server.exe");
    ASSERT_EQ(servers.size(), 1u);
    const auto opened = server::testing::PC_Serial_Client::Server_Line_Openings();
    ASSERT_TRUE(opened) << "the board does not answer";

    ASSERT_TRUE(platform::power::Set_System_Power_State(L"", platform::power::Power_State_Reset, 0));
    ASSERT_TRUE(Eventually(
        [&] {
            auto now = Pids_Of(L"server.exe");
            return now.size() == 1 && now[0] != servers[0];
        },
        Booted_Device_Limit))
        << "the server did not restart";

    // The new server opens its end of the line the PC still holds (the board, which the reset
    // leaves running, counts on); then one request is answered.
    ASSERT_TRUE(Eventually(
        [&] {
            const auto now = server::testing::PC_Serial_Client::Server_Line_Openings();
            return now && std::stoi(*now) > std::stoi(*opened);
        },
        Booted_Device_Limit))
        << "the restarted server did not open the port held open";
    const std::string reply = pc.Request("% 0 0 00561 BAVAL ?;", Booted_Device_Limit);
    EXPECT_NE(reply.find("BAVAL"), std::string::npos)
        << "the port held open is not served after the reset: " << reply;

    EXPECT_EQ(device->Stop(60s), 0);
}

// The model the board reports is chosen at start and said with what it means for Modbus; a model
// outside 1-4 is a usage error, refused before anything starts.
TEST_F(Device_Test, TheModelIsAStartOptionOfOneToFour) {
    for (const char* model : {"0", "5", "x", "33"}) {
        Child_Process refused("device", {"--root", root_.Path().string(), "--headless", "--model", model});
        EXPECT_EQ(refused.Wait(30s), 2) << model;
    }
    auto device = Start_Device('3');
    EXPECT_TRUE(Said(*device, "Model: 3 (with the network link: live values over Modbus/TCP)"));
    EXPECT_EQ(device->Stop(60s), 0);
}

// A start where nothing is wrong says nothing on standard error, where every program's trace
// goes: the programs read their settings and store the board's identity before anyone has logged
// in, which is no fault. Read once the engine has stored the board's identity, the end of its start.
TEST_F(Device_Test, AStartWithNothingWrongPrintsNoWarning) {
    const fs::path errors = root_.Path() / "device.stderr";
    platform::testing::Booted_Device device(
        platform::testing::Boot_Options{}.Root(root_.Path()).Modbus_Port(modbus_port_).Errors_To(errors));
    ASSERT_TRUE(Eventually([&] { return fs::exists(root_.Path() / "run" / "COM8"); }, Booted_Device_Limit));
    server::testing::PC_Serial_Client pc;
    ASSERT_NO_FATAL_FAILURE(pc.Plug(root_.Path() / "run" / "COM8"));
    // The engine's start ends with the board's identity stored: model and firmware version. It
    // hands the model to the server before it stores it, so the PC asks once after that.
    EXPECT_TRUE(Eventually(
        [] {
            Param_Store::Configuration_Manager settings;
            Param_Store::About_Parameter_List about;
            (void)settings.Device_About_Get(about);
            return !Param_Store::Record_Text(about.Records[0].Model).empty() &&
                   !Param_Store::Record_Text(about.Records[0].Firmware_Version).empty();
        },
        Booted_Device_Limit));
    const std::string model = pc.Request("% 0 0 00100 MODEL ?;", Booted_Device_Limit);
    EXPECT_TRUE(model.ends_with(" MODEL 1; ")) << model;
    pc.Close();

    std::ifstream said(errors);
    std::string warnings;
    for (std::string line; std::getline(said, line);) {
        // The tests' own cheap password hashing says so once per process.
        if (line.find("passwords hashed at the minimal cost") == std::string::npos) warnings += "\n  " + line;
    }
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(device.Stop(60s), 0);
}

TEST_F(Device_Test, ABoardThatEndsIsStartedAgain) {
    auto device = Start_Device();
    ASSERT_TRUE(Board_Answers());
    ASSERT_TRUE(Eventually([&] { return Pids_Of(L"devsim").size() == 1; }));
    const pid_t first = Pids_Of(L"devsim")[0];
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    EXPECT_TRUE(Eventually([&] {
        auto now = Pids_Of(L"devsim");
        return now.size() == 1 && now[0] != first && Board_Answers();
    }));
    EXPECT_EQ(device->Stop(60s), 0);
}

// A board that keeps ending is not started again and again: its ends count against the
// watchdog's restarts (ten within five minutes), and the next one stops the device.
TEST_F(Device_Test, ABoardThatKeepsEndingStopsTheDevice) {
    auto device = Start_Device();
    constexpr int Allowed_Restarts = 10;
    int restarted = 0;
    while (restarted <= Allowed_Restarts) {
        const auto boards = Pids_Of(L"devsim");
        ASSERT_EQ(boards.size(), 1u) << device->Output().Tail();
        const auto seen = device->Output().Count();
        ASSERT_EQ(::kill(boards[0], SIGKILL), 0);
        ASSERT_TRUE(Eventually([&] {
            return device->Output().Saw("The simulated board runs again.", seen) || device->Wait(0ms);
        })) << device->Output().Tail();
        if (device->Wait(0ms)) break;
        ++restarted;
    }
    EXPECT_GE(restarted, 1) << "a board that ended once was not started again";
    EXPECT_LE(restarted, Allowed_Restarts);
    EXPECT_EQ(device->Wait(Booted_Device_Limit), 0) << device->Output().Tail();
    EXPECT_TRUE(device->Output().Saw(
        "The simulated board ended again; it keeps failing, stopping (11 ends within 300 s)."))
        << device->Output().Tail();
    EXPECT_FALSE(Board_Answers());
}

// The lines with which the device meets an end of the board or of a program: one a restart, one
// entry of the restart budget each.
std::size_t Restarts_Said(const platform::testing::Booted_Device& device, std::size_t from) {
    std::size_t count = 0;
    for (const std::string& line : device.Output().Lines(from)) {
        if (line.starts_with("The simulated board ended") || line.starts_with("Watchdog: ")) ++count;
    }
    return count;
}

// Whether the device runs whole: one board that answers and one of each program.
bool One_Board_And_One_Of_Each_Program() {
    if (Device_Test_Pids(L"devsim").size() != 1) return false;
    for (const wchar_t* program : {L"BootLauncher.exe", L"KAVRIui.exe", L"AcqEngine.exe", L"server.exe",
                                   L"SampleStore.exe", L"Diagnostics.exe"}) {
        if (Device_Test_Pids(program).size() != 1) return false;
    }
    const auto reply = platform::board_link::Request("ping", 2000);
    return reply && reply->ok;
}

// A board killed, and the new board killed again as soon as it appears or 50 ms after: each end is
// one more end against the restart budget, and the device comes back whole (it would stop only at
// the budget's end, which two ends do not reach).
TEST_F(Device_Test, ABoardKilledAgainAsItStartsIsStartedOnceMore) {
    const struct {
        const char* name;
        std::chrono::milliseconds after;
    } cases[] = {{"at once", 0ms}, {"50 ms after", 50ms}};
    auto device = Start_Device();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Eventually(One_Board_And_One_Of_Each_Program, Booted_Device_Limit))
            << device->Output().Tail();
        const pid_t first = Pids_Of(L"devsim")[0];
        const auto seen = device->Output().Count();
        ASSERT_EQ(::kill(first, SIGKILL), 0);
        pid_t second = 0;
        ASSERT_TRUE(Eventually(
            [&] {
                const auto now = Pids_Of(L"devsim");
                if (now.size() == 1 && now[0] != first) second = now[0];
                return second != 0;
            },
            Booted_Device_Limit, 0ms))
            << device->Output().Tail();
        platform::testing::Let_Run_For(c.after);
        ASSERT_EQ(::kill(second, SIGKILL), 0);
        EXPECT_TRUE(Eventually(
            [&] {
                const auto now = Pids_Of(L"devsim");
                return now.size() == 1 && now[0] != second && One_Board_And_One_Of_Each_Program();
            },
            Booted_Device_Limit))
            << device->Output().Tail();
        EXPECT_FALSE(device->Wait(0ms)) << "the device stopped\n" << device->Output().Tail();
        EXPECT_EQ(Restarts_Said(*device, seen), 2u) << device->Output().Tail();
    }
    EXPECT_EQ(device->Stop(60s), 0);
}

// The board and the command server killed in the same moment are one incident: one restart of the
// programs, one entry of the budget, and the device comes back whole.
TEST_F(Device_Test, TheBoardAndTheServerKilledTogetherMakeOneRestart) {
    auto device = Start_Device();
    ASSERT_TRUE(Eventually(One_Board_And_One_Of_Each_Program, Booted_Device_Limit))
        << device->Output().Tail();
    ASSERT_TRUE(device->Wait_For("AcqEngine start-up done")) << device->Output().Tail();
    const pid_t board = Pids_Of(L"devsim")[0];
    const pid_t server = Pids_Of(L"server.exe")[0];
    const pid_t engine = Pids_Of(L"AcqEngine.exe")[0];
    const auto seen = device->Output().Count();
    ASSERT_EQ(::kill(board, SIGKILL), 0);
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    ASSERT_TRUE(device->Wait_For("AcqEngine start-up done", seen)) << device->Output().Tail();
    ASSERT_TRUE(Eventually(
        [&] {
            const auto engines = Pids_Of(L"AcqEngine.exe");
            return One_Board_And_One_Of_Each_Program() && engines[0] != engine;
        },
        Booted_Device_Limit))
        << device->Output().Tail();
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(3s, [&] {
        return Restarts_Said(*device, seen) > 1;
    })) << device->Output().Tail();
    EXPECT_EQ(Restarts_Said(*device, seen), 1u) << device->Output().Tail();
    EXPECT_EQ(device->Stop(60s), 0);
}

TEST_F(Device_Test, PowerOffStopsTheDevice) {
    auto device = Start_Device();
    ASSERT_TRUE(Board_Answers());
    ASSERT_TRUE(platform::power::Set_System_Power_State(L"", platform::power::Power_State_Off, 0));
    EXPECT_EQ(device->Wait(60s), 0);
    EXPECT_FALSE(Board_Answers());
}

}  // namespace
}  // namespace board_test
