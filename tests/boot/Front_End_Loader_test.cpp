// An upgrade run of "BootLauncher.exe" against the board's own bootstrap loader: devsim serves the
// loader on its side of "COM3:", follows RST and TEST on the GPIO lines and takes the engine's
// loader command. The test plays only the acquisition engine's answer to the loader request (the
// command over the front end's bus) and looks at the loader through devctl.
#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Ids.h"
#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"

namespace launcher::testing {
namespace {

namespace values = Param_Store::registry_values;
using platform::testing::Child_Process;

constexpr std::uint32_t Earlier_MSP_Temp = 11;
constexpr std::uint32_t Package_MSP = 12;  // of "KVLOG_MSP430_V12.txt"
constexpr std::size_t Image_Bytes = 600;

// The acquisition engine's part: on "Fw_Upgradation_BSL_Event" the front end gets its loader
// command over I2C.
class Engine_Stand_In {
public:
    Engine_Stand_In()
        : request_(platform::Named_Event::Create_Or_Open(named_objects::Fw_Upgradation_BSL_Event)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                if (request_.Wait(20) != platform::Wait_Result::Signalled) continue;
                const frontend::Front_End_Frame command(
                    static_cast<std::uint8_t>(frontend::Command::BSL_ENTRY_COMMAND));
                const std::vector<std::uint8_t> wire = frontend::Encode_Frame(command.Bytes());
                // Answered however long a loaded machine keeps the board from it.
                auto reply = platform::board_link::Request(
                    "i2c1 " + platform::board_link::To_Hex(wire.data(), wire.size()),
                    static_cast<int>(platform::testing::Fault_Limit_Ms));
                if (reply && reply->ok) ++commands_sent_;
            }
        });
    }
    ~Engine_Stand_In() {
        stop_ = true;
        thread_.join();
    }
    bool Ready() const { return static_cast<bool>(request_); }
    int Commands_Sent() const { return commands_sent_; }

private:
    platform::Named_Event request_;
    std::atomic<bool> stop_{false};
    std::atomic<int> commands_sent_{0};
    std::thread thread_;
};

struct Loader_Case {
    const char* name;
    const char* mode;     // devctl bsl MODE
    bool programmed;      // the image ends up in the loader's memory
    const char* entries;  // how the loader came up
};

void PrintTo(const Loader_Case& c, std::ostream* out) { *out << c.name; }

class Board_Loader_Test : public Boot_Test {
protected:
    void SetUp() override {
        Boot_Test::SetUp();
        board_.emplace("devsim");
        const auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
    }
    void TearDown() override {
        launcher_.reset();
        End_Device_Programs();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0) << "the board ends on request";
            board_.reset();
        }
    }

    std::pair<int, std::vector<std::string>> Devctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", Root().string()});
        Child_Process tool("devctl", args);
        std::vector<std::string> lines;
        while (auto line = tool.Read_Line(platform::testing::Fault_Limit)) lines.push_back(*line);
        return {tool.Wait(platform::testing::Fault_Limit).value_or(-1), lines};
    }

    // The loader's memory through devctl's hex lines ("ADDRESS HEX").
    std::vector<std::uint8_t> Loader_Memory(const std::string& address, std::size_t length) {
        auto [status, lines] = Devctl({"bsl", "dump", address, std::to_string(length)});
        EXPECT_EQ(status, 0);
        std::string hex;
        for (const std::string& line : lines) hex += line.substr(line.find(' ') + 1);
        return platform::board_link::From_Hex(hex).value_or(std::vector<std::uint8_t>{});
    }

    std::string State_Line(const std::string& prefix) {
        auto [status, lines] = Devctl({"state"});
        EXPECT_EQ(status, 0);
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) return line;
        }
        return {};
    }

    std::optional<Child_Process> board_;
    std::optional<Child_Process> launcher_;
};

class Front_End_Loader_Test : public Board_Loader_Test, public ::testing::WithParamInterface<Loader_Case> {};

TEST_P(Front_End_Loader_Test, An_Upgrade_Run_Programs_The_Board_Loader_Or_Ends_Without_Hanging) {
    const Loader_Case& c = GetParam();
    ASSERT_EQ(Devctl({"bsl", c.mode}).first, 0);
    EXPECT_TRUE(State_Line("loader ").starts_with(std::string("loader ") + c.mode)) << State_Line("loader ");
    Engine_Stand_In engine;
    ASSERT_TRUE(engine.Ready());

    Set_Upgrade_Status(0);
    Set_Registry_Value(values::MSP_FW_Temp_Version, Earlier_MSP_Temp);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Source_Location(L"\\SDMemory\\"), 0);
    platform::Named_Event fw_upgrade = platform::Named_Event::Create_Or_Open(named_objects::FW_Upgrade);
    platform::Named_Event start_upgrade = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade);
    ASSERT_TRUE(fw_upgrade && start_upgrade);

    Install_Launcher(Root() / "Tools");  // a folder of no boot row: only the resident loop runs
    launcher_.emplace((Root() / "Tools" / "BootLauncher.exe").string());
    ASSERT_EQ(fw_upgrade.Wait(60000), platform::Wait_Result::Signalled);

    Make_Package(Package_Layout{}, Root() / "SDMemory" / "KV_LOGMX_FW.zip");
    // The status before the start: read after it, the run may already have moved it on.
    std::vector<std::int32_t> seen{Upgrade_Status()};
    ASSERT_TRUE(start_upgrade.Set());
    const bool ended = Eventually(
        [&] {
            const bool set = fw_upgrade.Wait(5) == platform::Wait_Result::Signalled;
            if (Upgrade_Status() != seen.back()) seen.push_back(Upgrade_Status());
            return set;
        },
        platform::testing::Upgrade_Limit, 0ms);
    ASSERT_TRUE(ended) << "the run ends, also with a loader that never answers";
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, -1, 2}));
    EXPECT_EQ(engine.Commands_Sent(), 1) << "the launcher asked the engine once";

    const std::vector<std::uint8_t> program = Loader_Memory("8000", Image_Bytes + 1);
    ASSERT_EQ(program.size(), Image_Bytes + 1);
    const std::vector<std::uint8_t> vectors = Loader_Memory("FFFE", 2);
    const std::string loader = State_Line("loader ");
    EXPECT_TRUE(loader.ends_with(c.entries)) << loader;
    if (c.programmed) {
        for (std::size_t i = 0; i < Image_Bytes; ++i) ASSERT_EQ(program[i], (i * 7 + 3) & 0xFF) << i;
        EXPECT_EQ(program[Image_Bytes], 0xFF) << "nothing past the image";
        EXPECT_EQ(vectors, (std::vector<std::uint8_t>{0x00, 0x80}));
        EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Package_MSP);
        // One erase, and the reset pulse left the loader for the new firmware.
        EXPECT_NE(loader.find(" idle "), std::string::npos) << loader;
        EXPECT_NE(loader.find(" erases 1 "), std::string::npos) << loader;
        EXPECT_EQ(loader.find("firmware-starts 0"), std::string::npos) << loader;
    } else {
        EXPECT_EQ(program, std::vector<std::uint8_t>(Image_Bytes + 1, 0xFF))
            << "the memory was never touched";
        EXPECT_EQ(vectors, (std::vector<std::uint8_t>{0xFF, 0xFF}));
        EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), Earlier_MSP_Temp)
            << "the old front-end firmware stays, and so does its version";
        EXPECT_NE(loader.find(" erases 0 frames 0 "), std::string::npos) << loader;
    }
    // Whichever way it went, the front end runs its firmware again, not its loader.
    const std::string front_end = State_Line("frontend ");
    EXPECT_EQ(front_end.find("bootstrap-loader"), std::string::npos) << front_end;
    EXPECT_FALSE(launcher_->Wait(std::chrono::milliseconds(100))) << "the launcher stays resident";
}

// A host that sends and never reads: every stray byte is answered, the answers pile up in the
// line, and the board drops what the line cannot take instead of stopping for it.
TEST_F(Board_Loader_Test, A_Host_That_Never_Reads_The_Answers_Does_Not_Stop_The_Board) {
    Engine_Stand_In engine;
    ASSERT_TRUE(engine.Ready());
    ASSERT_TRUE(platform::Named_Event::Create_Or_Open(named_objects::Fw_Upgradation_BSL_Event).Set());
    ASSERT_TRUE(Eventually([&] { return engine.Commands_Sent() == 1; }));
    ASSERT_TRUE(Eventually([&] { return State_Line("loader ").starts_with("loader normal running"); }))
        << State_Line("loader ");

    platform::Device_Handle port = platform::Open_Device(L"COM3:");
    ASSERT_TRUE(port);
    ASSERT_TRUE(platform::Set_Port_Timeouts(port, {50, 0, 1000, 0, 30000}));
    const std::vector<std::uint8_t> stray(512 * 1024, 0x55);  // far more than a line holds
    std::uint32_t written = 0;
    EXPECT_TRUE(platform::Write_Port(port, stray.data(), stray.size(), &written));
    EXPECT_EQ(written, stray.size());

    // The board still answers its bench, and the loader still takes a whole frame.
    const std::uint8_t mass_erase[] = {0x80, 0x01, 0x00, 0x15, 0x64, 0xA3};
    EXPECT_TRUE(platform::Write_Port(port, mass_erase, sizeof mass_erase, &written));
    EXPECT_TRUE(Eventually([&] { return State_Line("loader ").find(" erases 1 ") != std::string::npos; }))
        << State_Line("loader ");
}

constexpr Loader_Case Loader_Cases[] = {
    {"Entered_On_The_Engine_Command", "normal", true, "entries command 1 pins 0"},
    {"Entered_By_The_Pin_Sequence", "pins-only", true, "entries command 0 pins 1"},
    {"Silent_Loader", "silent", false, "entries command 0 pins 0"},
};

INSTANTIATE_TEST_SUITE_P(Loader_Modes, Front_End_Loader_Test, ::testing::ValuesIn(Loader_Cases),
                         [](const ::testing::TestParamInfo<Loader_Case>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace launcher::testing
