// Nothing stops in silence, on a device booted by `device` (headless; the screen is read from the
// touch-screen program's record of its frame, as `devctl screen-record` writes it):
// - the storage program, then the command server killed (SIGKILL) while a log runs: the device's
//   watchdog restarts the programs, the screen says which program stopped and shows no running log, the log keeps every
//   row it had, numbered without a hole, and a new log writes a file of its own;
// - the board killed twice in a row during a log: the screen still says the log ended;
// - a program that holds the settings lock and stops: the device ends it and restarts the
//   programs, the screen names it, and a Modbus client is answered meanwhile;
// - a card that fills during a log: the log ends with the medium's message, its rows stay;
// - a PC application on Modbus/TCP keeps the device on past the switch-off time (the bench moves
//   the screen's inactivity count, `devctl idle`), its live value changing; a link a PC's
//   heartbeat opened over the cable ends with the cable; without them the device switches itself
//   off, and then no port of it answers;
// - a Modbus client that leaves as the next one comes, while the screen's event thread is busy:
//   the screen ends showing the link as the server left it.
// The log is started as the engine's trigger starts one (another program than the screen sets
// the log mode), so that the screen follows it as it follows a trigger.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/power/Power.h"
#include "platform/process/Process.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Device_Output.h"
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
using platform::testing::Device_Output;
using platform::testing::Eventually;

constexpr auto Boot_Limit = 180s;
constexpr auto Restart_Limit = 120s;

// A booted device with a voltage channel on input 0 whose value keeps changing.
class Booted_Device {
public:
    explicit Booted_Device(const platform::testing::Temp_Device_Root& root, char model = '1')
        : root_(root), device_(platform::testing::Boot_Options{}.Root(root.Path()).Model(model)) {}

    void Boot() {
        ASSERT_TRUE(device_.Wait_Running(Boot_Limit)) << device_.Output().All();
        Child_Process scenario("devctl",
                               {"--root", root_.Path().string(), "scenario", "input 0 voltage sine 5 4 20"});
        ASSERT_EQ(scenario.Wait(30s), 0);
        ASSERT_NO_FATAL_FAILURE(Add_Channel());
    }

    // A PC adds the voltage channel. Nobody is logged in: the channel lives in the device's
    // settings areas only, so that a start of the programs forgets it.
    void Add_Channel() const {
        e2e_test::PC_Serial_Link pc;
        ASSERT_NO_FATAL_FAILURE(pc.Plug(root_.Path() / "run" / "COM8", 90s));
        ASSERT_EQ(
            pc.Request("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; IMIN 0; "
                       "IMAX 10; DMIN 0; DMAX 10; NAME Supply; DECP 2;",
                       60s),
            "0xA5 0x00 0x00 00516 12 ERRID 15001; ");
    }

    std::string Screen() const { return boot_e2e::Screen_Record(root_.Path()); }
    bool Shows_Log_Running() const { return boot_e2e::Shows_Log_Running(root_.Path()); }
    bool Screen_Shows(std::string_view text, std::chrono::milliseconds limit = Restart_Limit) const {
        return Eventually([&] { return Screen().find(text) != std::string::npos; }, limit, 50ms);
    }

    // The logs of the guest on the SD card, oldest first.
    std::vector<fs::path> Logs() const { return boot_e2e::Guest_Logs(root_.Path()); }
    // The rows of a log as the review reads them; -1 when it cannot read it or a row is missing.
    static long Rows(const fs::path& file) {
        const auto log = boot_e2e::Read_Whole_Rows(file);
        if (log.result != 0) return -1;
        for (std::size_t r = 0; r < log.rows.size(); ++r) {
            if (log.rows[r].number != static_cast<int>(r + 1)) return -1;
        }
        return static_cast<long>(log.rows.size());
    }
    // Starts a log and returns its file once it holds rows.
    std::optional<fs::path> Start_Log() const {
        return boot_e2e::Start_Guest_Log(
            root_.Path(), [](const fs::path& file) { return Rows(file) >= 3; }, Restart_Limit);
    }

    const Device_Output& Output() const { return device_.Output(); }
    std::optional<int> Wait(std::chrono::milliseconds limit) { return device_.Wait(limit); }
    int Modbus_Port() const { return device_.Modbus_Port(); }

private:
    const platform::testing::Temp_Device_Root& root_;
    platform::testing::Booted_Device device_;
};

int Pid_Of(std::wstring_view program) {
    for (const auto& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == program) return entry.id;
    }
    return 0;
}

// The box ("x y w h") the screen's record gives the element drawn under `name`; none when it is
// not drawn. A record line: "kind<TAB>name<TAB>x y w h<TAB>state<TAB>text".
struct Drawn_Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const Drawn_Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};
std::optional<Drawn_Box> Drawn_Box_Of(const std::string& record, std::string_view name) {
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        const auto name_at = line.find('\t');
        const auto box_at = name_at == std::string::npos ? name_at : line.find('\t', name_at + 1);
        if (box_at == std::string::npos ||
            std::string_view(line).substr(name_at + 1, box_at - name_at - 1) != name)
            continue;
        Drawn_Box box;
        std::istringstream numbers(line.substr(box_at + 1));
        if (numbers >> box.x >> box.y >> box.w >> box.h) return box;
    }
    return std::nullopt;
}

// Whether anything accepts a connection on the port of the loopback.
bool Port_Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

float Read_Float(modbus_t* client, int address) {
    std::uint16_t pair[2] = {};
    EXPECT_EQ(modbus_read_registers(client, address, 2, pair), 2)
        << address << ": " << modbus_strerror(errno);
    return std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]);
}

// One booted device with the network link (model 3) for the whole suite: its cases run in order,
// the switch-off last, as it ends the device. The watchdog's rule for the other programs (which
// program's end counts, how many restarts it allows) is proved without a device by the tests of
// platform/boot.
class Device_Watchdog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        device_ = new Booted_Device(*root_, '3');
        device_->Boot();
        booted_ = !::testing::Test::HasFatalFailure();
    }
    static void TearDownTestSuite() {
        delete device_;
        delete root_;
        device_ = nullptr;
        root_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(booted_) << "the shared device did not boot";
        ASSERT_FALSE(device_->Output().Ended()) << "the shared device ended\n" << device_->Output().All();
    }

    // Kills the program while a log runs: the watchdog restarts the programs, the screen says
    // which program stopped and shows no running log, the log keeps every row it had and takes no
    // more, and a new log writes a file of its own.
    static void Kill_While_Logging(std::wstring_view program) {
        Booted_Device& device = *device_;
        const std::string name(program.begin(), program.end());
        ASSERT_NO_FATAL_FAILURE(device.Add_Channel());
        const auto log = device.Start_Log();
        ASSERT_TRUE(log) << "no log with rows\n" << device.Output().All();
        ASSERT_TRUE(Eventually([&] { return device.Shows_Log_Running(); }))
            << "the screen shows no running log";
        const int pid = Pid_Of(program);
        ASSERT_NE(pid, 0);
        const auto seen = device.Output().Count();
        ASSERT_EQ(::kill(pid, SIGKILL), 0);

        ASSERT_TRUE(Eventually(
            [&] { return device.Output().Saw("Watchdog: " + name + " ended unexpectedly", seen); }, 60s))
            << device.Output().All();
        ASSERT_TRUE(device.Screen_Shows(name + " stopped unexpectedly")) << device.Screen();
        // A log ran when the program died: the notice says it has ended with its rows.
        EXPECT_TRUE(device.Screen_Shows("A running log was ended; its rows are kept.")) << device.Screen();
        // The operator has seen it (a touch on the notice): the next restart tells only its own.
        platform::power::Watchdog_Restart_Seen();
        ASSERT_TRUE(
            Eventually([&] { return device.Output().Saw("AcqEngine start-up done", seen); }, Restart_Limit))
            << device.Output().All();
        EXPECT_FALSE(device.Shows_Log_Running()) << device.Screen();
        const long rows = Booted_Device::Rows(*log);
        EXPECT_GE(rows, 3);
        EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
            2s, [&] { return Booted_Device::Rows(*log) != rows || device.Logs().back() != *log; }));

        // Set up again by the PC (on the serial port), a new log writes a file of its own.
        ASSERT_NO_FATAL_FAILURE(device.Add_Channel());
        const auto next = device.Start_Log();
        ASSERT_TRUE(next) << "no new log after the restart\n"
                          << device.Output().All() << device.Logs().size() << " logs, the last "
                          << Booted_Device::Rows(device.Logs().back()) << " rows";
        EXPECT_NE(*next, *log);
        ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
        ASSERT_TRUE(Eventually([&] { return device.Output().Saw("SampleStore log closed: ", seen); }, 60s));
    }

    static platform::testing::Temp_Device_Root* root_;
    static Booted_Device* device_;
    static bool booted_;
};
platform::testing::Temp_Device_Root* Device_Watchdog::root_ = nullptr;
Booted_Device* Device_Watchdog::device_ = nullptr;
bool Device_Watchdog::booted_ = false;

TEST_F(Device_Watchdog, TheStorageProgramKilledWhileLoggingEndsTheLogWithItsRowsAndTheDeviceLogsAgain) {
    Kill_While_Logging(L"SampleStore.exe");
}

TEST_F(Device_Watchdog, TheCommandServerKilledWhileLoggingComesBackOnTheSerialPortAndModbus) {
    ASSERT_NO_FATAL_FAILURE(Kill_While_Logging(L"server.exe"));
    // The serial port answered the new channel; Modbus/TCP answers too.
    auto client = modbus_test::Connect(device_->Modbus_Port());
    ASSERT_NE(client, nullptr);
    std::uint16_t model = 0;
    EXPECT_TRUE(Eventually([&] {
        return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
    })) << "Modbus does not answer after the restart";
}

TEST_F(Device_Watchdog, ALogOnACardThatFillsEndsWithTheMediumsMessageAndKeepsItsRows) {
    Booted_Device& device = *device_;
    ASSERT_NO_FATAL_FAILURE(device.Add_Channel());
    const auto log = device.Start_Log();
    ASSERT_TRUE(log);
    // The card is full a few rows later: its capacity just above what it holds now.
    std::uintmax_t used = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_->Path() / "SDMemory")) {
        if (entry.is_regular_file()) used += entry.file_size();
    }
    const fs::path capacity = root_->Path() / "run" / "SDMemory.capacity";
    std::ofstream(capacity) << used + 2000 << "\n";
    EXPECT_TRUE(device.Screen_Shows("Insufficient storage", 60s)) << device.Screen();
    EXPECT_TRUE(Eventually([&] { return !device.Shows_Log_Running(); })) << device.Screen();
    const long rows = Booted_Device::Rows(*log);
    EXPECT_GE(rows, 3);
    EXPECT_LE(fs::file_size(*log), used + 2000);
    fs::remove(capacity);
}

// Two deaths of the board in a row during a log (the new board killed as soon as it runs): the
// screen still says that the log ended, with its rows, whatever the second restart found.
TEST_F(Device_Watchdog, TwoBoardDeathsDuringALogLeaveTheScreenSayingTheLogEnded) {
    Booted_Device& device = *device_;
    ASSERT_NO_FATAL_FAILURE(device.Add_Channel());
    const auto log = device.Start_Log();
    ASSERT_TRUE(log) << "no log with rows\n" << device.Output().All();
    ASSERT_TRUE(Eventually([&] { return device.Shows_Log_Running(); })) << "the screen shows no running log";
    const int board = Pid_Of(L"devsim");
    ASSERT_NE(board, 0);
    const auto seen = device.Output().Count();
    ASSERT_EQ(::kill(board, SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] { return device.Output().Saw("The simulated board runs again.", seen); },
                           Restart_Limit, 0ms))
        << device.Output().Tail();
    const int second = Pid_Of(L"devsim");
    ASSERT_NE(second, 0);
    ASSERT_NE(second, board);
    const auto again = device.Output().Count();
    ASSERT_EQ(::kill(second, SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] { return device.Output().Saw("The simulated board runs again.", again); },
                           Restart_Limit))
        << device.Output().Tail();
    const auto third = device.Output().Count();
    ASSERT_TRUE(
        Eventually([&] { return device.Output().Saw("AcqEngine start-up done", third); }, Restart_Limit))
        << device.Output().Tail();
    EXPECT_TRUE(device.Screen_Shows("devsim stopped unexpectedly")) << device.Screen();
    EXPECT_TRUE(device.Screen_Shows("A running log was ended; its rows are kept.")) << device.Screen();
    EXPECT_FALSE(device.Shows_Log_Running()) << device.Screen();
    EXPECT_GE(Booted_Device::Rows(*log), 3);
    platform::power::Watchdog_Restart_Seen();
}

// A program that takes the settings lock and stops (a helper of the test, stopped by a signal) is
// a hung program, as a dead one is dead: the device ends it, restarts the programs and the screen
// names it. A Modbus client asking meanwhile is answered every time, with the registers or with
// exception 6 (device busy), until the restart ends its connection.
TEST_F(Device_Watchdog,
       AStoppedSettingsLockHolderIsEndedAndTheProgramsRestartedAModbusClientAnsweredMeanwhile) {
    Booted_Device& device = *device_;
    const auto model_read = [](modbus_t* client) {
        std::uint16_t model = 0;
        return modbus_read_registers(client, 500, 1, &model) == 1 && model == 3;
    };
    auto client = modbus_test::Connect(device.Modbus_Port());
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Eventually([&] { return model_read(client.get()); })) << "the network link did not open";
    // Shorter than the hang the device waits for: a request left without a reply is seen as such
    // before the restart could explain it.
    modbus_set_response_timeout(client.get(), 6, 0);

    Child_Process holder("kernel_helper", {"mutex:Mem_Map_Mutex", "lock:inf", "hold"});
    ASSERT_EQ(holder.Read_Line(60s).value_or("<none>"), "mutex");
    ASSERT_EQ(holder.Read_Line(60s).value_or("<none>"), "locked");
    const auto seen = device.Output().Count();
    ASSERT_EQ(::kill(holder.Pid(), SIGSTOP), 0);
    const std::string restart = "Watchdog: kernel_helper holds Mem_Map_Mutex";
    int answered = 0;
    int busy = 0;
    ASSERT_TRUE(Eventually(
        [&] {
            if (device.Output().Saw(restart, seen)) return true;
            std::uint16_t model = 0;
            const int read = modbus_read_registers(client.get(), 500, 1, &model);
            const int error = errno;
            if (read == 1) {
                ++answered;
            } else if (error == EMBXSBUSY) {
                ++busy;
            } else {
                // No reply within the client's time is silence; a connection closed is the
                // restart's, which ends the server under the client.
                EXPECT_NE(error, ETIMEDOUT) << "a request was not answered\n" << device.Output().Tail();
                EXPECT_TRUE(Eventually([&] { return device.Output().Saw(restart, seen); }, 30s))
                    << "the connection ended before the restart: " << modbus_strerror(error) << "\n"
                    << device.Output().Tail();
                return true;
            }
            return false;
        },
        Restart_Limit, 0ms))
        << device.Output().Tail();
    EXPECT_GE(answered + busy, 1);
    EXPECT_TRUE(holder.Wait(60s).has_value()) << "the hung holder was not ended";
    ASSERT_TRUE(
        Eventually([&] { return device.Output().Saw("AcqEngine start-up done", seen); }, Restart_Limit))
        << device.Output().Tail();
    EXPECT_TRUE(device.Screen_Shows("kernel_helper stopped responding")) << device.Screen();
    client.reset();
    auto next = modbus_test::Connect(device.Modbus_Port());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Eventually([&] { return model_read(next.get()); }))
        << "Modbus does not answer after the restart";
    platform::power::Watchdog_Restart_Seen();
}

// Last: the device ends.
// What came over a link ends with it. A request the PC sends while a Modbus client holds the
// device, and a stream started without CONN 1, never reach the program on the next cable; a
// line of 100 KB is refused once and the request after it answered. Over Modbus, a write the
// device refuses answers exception 3 and is not read back, and a second client never reads the
// first one's live value (the input goes from 1 V to 4 V between the two; the channel a client
// sets up shows no decimals).
TEST_F(Device_Watchdog, WhatCameOverALinkEndsWithIt) {
    Booted_Device& device = *device_;
    const fs::path com8 = root_->Path() / "run" / "COM8";
    const auto scenario = [&](const std::string& statement) {
        Child_Process devctl("devctl", {"--root", root_->Path().string(), "scenario", statement});
        ASSERT_EQ(devctl.Wait(30s), 0) << statement;
    };
    const auto open_link = [&] {
        auto client = modbus_test::Connect(device.Modbus_Port());
        std::uint16_t model = 0;
        EXPECT_TRUE(Eventually([&] {
            return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
        })) << "the network link did not open";
        return client;
    };
    const std::string bmode = "0xA5 0x00 0x00 00561 8 BMODE 1; ";
    // A cable is out once the board saw it go (a replug faster than the board looks is no pull).
    const auto unplugged = [&] {
        return Eventually([&] {
            Child_Process devctl("devctl", {"--root", root_->Path().string(), "state"});
            bool out = false;
            while (auto line = devctl.Read_Line(30s)) out = out || *line == "usb disconnected";
            (void)devctl.Wait(30s);
            return out;
        });
    };
    ASSERT_NO_FATAL_FAILURE(scenario("input 0 voltage constant 1"));
    {
        e2e_test::PC_Serial_Link pc;
        ASSERT_NO_FATAL_FAILURE(pc.Plug(com8, 90s));
        auto client = open_link();
        ASSERT_NE(client, nullptr);
        // The client's channel at position 1 (input 0, +-5 V): the link logs in as the settings'
        // administrator, who has none of the guest's channels.
        ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client.get(), 581, 30), 1) << modbus_strerror(errno);
        ASSERT_TRUE(Eventually([&] { return std::fabs(Read_Float(client.get(), 530) - 1.0f) < 0.01f; }))
            << "no live value of 1 V in 530";
        // A sampling rate the device refuses: exception 3, and the register does not read it.
        EXPECT_EQ(modbus_write_register(client.get(), 632, 99), -1);
        EXPECT_EQ(errno, EMBXILVAL) << modbus_strerror(errno);
        std::uint16_t rate = 0;
        ASSERT_EQ(modbus_read_registers(client.get(), 632, 1, &rate), 1);
        EXPECT_NE(rate, 99);

        // Sent while the client holds the device, then the cable goes before the client does.
        ASSERT_TRUE(pc.Send_Request("% 0 0 00100 VENDR ?;"));
        EXPECT_TRUE(pc.No_Frame_Within(500ms));
        pc.Close();
        ASSERT_TRUE(unplugged());
    }
    ASSERT_NO_FATAL_FAILURE(scenario("input 0 voltage constant 4"));
    {
        // The next cable gets the answers to its own requests only.
        e2e_test::PC_Serial_Link pc;
        ASSERT_TRUE(pc.Open(com8));
        ASSERT_TRUE(pc.Send_Request("% 0 0 00561 BMODE ?;"));
        EXPECT_EQ(pc.Next_Frame(60s), bmode);
        EXPECT_TRUE(pc.No_Frame_Within(1s)) << "a reply of the last cable came";

        // A line of 100 KB, then a request.
        ASSERT_TRUE(pc.Send(std::string(100 * 1024, 'a') + "\r"));
        EXPECT_EQ(pc.Next_Frame(60s), "0xA5 0x00 0x00 00000 12 ERRID 15234; ");
        EXPECT_EQ(pc.Request("% 0 0 00561 BMODE ?;", 60s), bmode);

        // A stream without CONN 1, until it carries the new value; then the cable goes with it.
        EXPECT_NE(pc.Request("% 0 0 00517 CHL ?;", 60s), "");
        EXPECT_NE(pc.Request("% 0 0 00527 SRATE ?;", 60s), "");
        ASSERT_TRUE(pc.Send_Request("% 0 0 00557 DATA 1;"));
        const std::string streamed = pc.Receive_Until(
            [](const std::string& wire) { return wire.find(":4.000000") != std::string::npos; }, 60s);
        ASSERT_NE(streamed.find(":4.000000"), std::string::npos) << streamed.substr(0, 400);
        pc.Close();
        ASSERT_TRUE(unplugged());
    }
    {
        e2e_test::PC_Serial_Link pc;
        ASSERT_TRUE(pc.Open(com8));
        ASSERT_TRUE(pc.Send_Request("% 0 0 00561 BMODE ?;"));
        EXPECT_EQ(pc.Next_Frame(60s), bmode);
        EXPECT_TRUE(pc.No_Frame_Within(1s)) << "the last cable's stream goes on: " << pc.Receive(3, 1s);
    }
    {
        // The second client: 0 until its first sample, then 4, never the first client's 1.
        auto client = open_link();
        ASSERT_NE(client, nullptr);
        std::vector<float> read;
        ASSERT_TRUE(Eventually(
            [&] {
                read.push_back(Read_Float(client.get(), 530));
                return std::fabs(read.back() - 4.0f) < 0.01f;
            },
            60s, 0ms));
        for (const float value : read) EXPECT_TRUE(value == 0.0f || std::fabs(value - 4.0f) < 0.01f) << value;
        EXPECT_FALSE(read.empty()) << read.size() << " reads, the last " << read.back();
    }
    ASSERT_NO_FATAL_FAILURE(scenario("input 0 voltage sine 5 4 20"));
}

// The rates a Modbus client wrote are stored as any rate and stand after its link: the board runs
// at them, the PC reads them back, and a log started after the link samples at them with its rows'
// times those of the samples: on a ramp of 0.5 V a second, the values of rows two seconds apart
// by their stamps differ by 1 V.
TEST_F(Device_Watchdog, ALogAfterAModbusSessionRunsAtItsStoredRateStampedByItsSamples) {
    Booted_Device& device = *device_;
    const fs::path com8 = root_->Path() / "run" / "COM8";
    const auto front_end_period = [&] {
        Child_Process devctl("devctl", {"--root", root_->Path().string(), "state"});
        std::string period;
        while (auto line = devctl.Read_Line(30s)) {
            const auto at = line->find(" period ");
            if (line->starts_with("frontend ") && at != std::string::npos) period = line->substr(at + 8);
        }
        (void)devctl.Wait(30s);
        return period.substr(0, period.find(" ms") + 3);
    };
    {
        e2e_test::PC_Serial_Link pc;
        ASSERT_NO_FATAL_FAILURE(pc.Plug(com8, 90s));
        ASSERT_EQ(pc.Request("% 0 0 00527 SRATE 2; LRATE 2;", 60s), "0xA5 0x00 0x00 00527 12 ERRID 15001; ");
    }
    const auto open_link = [&] {
        auto client = modbus_test::Connect(device.Modbus_Port());
        std::uint16_t model = 0;
        EXPECT_TRUE(client && Eventually([&] {
                        return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
                    }))
            << "the network link did not open";
        return client;
    };
    {
        auto client = open_link();
        ASSERT_NE(client, nullptr);
        // Fifty samples a second, as a PC application sets it over Modbus before it leaves: the
        // sampling rate first, as 20-ms rows cannot be made from the 8-ms samples stored before.
        ASSERT_EQ(modbus_write_register(client.get(), 632, 3), 1) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client.get(), 633, 3), 1) << modbus_strerror(errno);
        ASSERT_TRUE(Eventually([&] { return front_end_period() == "20 ms"; }, 60s)) << front_end_period();
    }
    {
        // A next client is served once the first one's link has ended.
        auto client = open_link();
        ASSERT_NE(client, nullptr);
    }
    {
        e2e_test::PC_Serial_Link pc;
        ASSERT_NO_FATAL_FAILURE(pc.Plug(com8, 90s));
        EXPECT_EQ(pc.Request("% 0 0 00527 SRATE ?; LRATE ?;", 60s),
                  "0xA5 0x00 0x00 00527 16 SRATE 3;LRATE 3; ");
    }
    EXPECT_EQ(front_end_period(), "20 ms");

    Child_Process ramp("devctl",
                       {"--root", root_->Path().string(), "scenario", "input 0 voltage ramp 0 10 20"});
    ASSERT_EQ(ramp.Wait(30s), 0);
    ASSERT_NO_FATAL_FAILURE(device.Add_Channel());
    const auto log = device.Start_Log();
    ASSERT_TRUE(log) << "no log with rows\n" << device.Output().All();
    EXPECT_EQ(front_end_period(), "20 ms");
    // Rows of the log: stamp (ms of the day) and value, over at least three seconds.
    struct Row {
        long long ms;
        double value;
    };
    std::vector<Row> rows;
    std::string rate_line;
    ASSERT_TRUE(Eventually(
        [&] {
            rows.clear();
            std::istringstream lines(Content(*log));
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.starts_with("Logging rate,")) rate_line = line;
                unsigned number = 0, month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0,
                         milli = 0;
                double value = 0;
                if (std::sscanf(line.c_str(), "%u,%u/%u/%u %u:%u:%u.%u,%lf", &number, &month, &day, &year,
                                &hour, &minute, &second, &milli, &value) == 9 &&
                    !lines.eof()) {
                    rows.push_back({((hour * 60LL + minute) * 60 + second) * 1000 + milli, value});
                }
            }
            return rows.size() > 160;
        },
        Restart_Limit))
        << rows.size() << " rows";
    ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
    EXPECT_EQ(rate_line.rfind("Logging rate,50 samples/sec,20 ms,", 0), 0u) << rate_line;
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].ms - rows[i - 1].ms, 20) << "row " << i + 1;
    // The first two seconds of rows (100 of 20 ms) on a rising stretch of the ramp: 1 V between
    // their ends.
    constexpr std::size_t Two_Seconds = 100;
    std::size_t first = 0;
    while (first + Two_Seconds < rows.size() &&
           (rows[first].value < 0.5 || rows[first + Two_Seconds].value > 9.5))
        ++first;
    ASSERT_LT(first + Two_Seconds, rows.size()) << "no rising stretch of two seconds";
    EXPECT_NEAR(rows[first + Two_Seconds].value - rows[first].value, 1.0, 0.1)
        << "rows " << first + 1 << " and " << first + Two_Seconds + 1;

    Child_Process sine("devctl",
                       {"--root", root_->Path().string(), "scenario", "input 0 voltage sine 5 4 20"});
    ASSERT_EQ(sine.Wait(30s), 0);
}

// One Modbus client leaves as the next one comes while the screen's event thread is busy: the
// server has closed one link and opened the next before the screen looks, and the screen ends
// showing the link open, as it is; the last client's leaving then takes "Remote" off.
TEST_F(Device_Watchdog, AModbusClientLeavingAsTheNextComesLeavesTheScreenShowingTheLinkAsItIs) {
    Booted_Device& device = *device_;
    ASSERT_TRUE(Eventually([&] { return device.Screen().find("\tRemoteText\t") == std::string::npos; }))
        << "the screen shows a link before any client came";
    // The event thread held: told of a connection change whose byte has not come yet, it waits for
    // the byte, and every event set meanwhile is pending when it comes back.
    auto* queues = Message_Queue_Manager::get_Instance();
    const Queue_Handle connection = queues->Create_Queue_4096(false, named_objects::Comm_Type_Info);
    auto connection_changed = platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
    ASSERT_TRUE(connection && connection_changed);
    ASSERT_TRUE(connection_changed.Set());
    const auto link_open = [](modbus_t* client) {
        std::uint16_t model = 0;
        return modbus_read_registers(client, 500, 1, &model) == 1 && model == 3;
    };
    {
        auto first = modbus_test::Connect(device.Modbus_Port());
        ASSERT_NE(first, nullptr);
        // A client's first request is answered once its link is open.
        ASSERT_TRUE(link_open(first.get())) << modbus_strerror(errno);
    }
    auto next = modbus_test::Connect(device.Modbus_Port());
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(link_open(next.get())) << modbus_strerror(errno);
    // The byte the thread waits for: no PC on the cable.
    ASSERT_TRUE(queues->Write_Byte(connection, 0, 1000));
    EXPECT_TRUE(device.Screen_Shows("\tRemoteText\t", 60s)) << "the screen does not show the open link";
    next.reset();
    EXPECT_TRUE(Eventually([&] { return device.Screen().find("\tRemoteText\t") == std::string::npos; }))
        << "the screen still shows the link of the client gone";
}

TEST_F(Device_Watchdog, APcOnModbusKeepsTheDeviceOnAPulledCablesLinkNotAndASwitchedOffDeviceAnswersOnNoPort) {
    Booted_Device& device = *device_;
    const auto idle = [&] {
        Child_Process devctl("devctl", {"--root", root_->Path().string(), "idle", "300"});
        ASSERT_EQ(devctl.Wait(Booted_Device_Limit), 0);
    };
    {
        // The switch-off is a battery's: the device, booted on its adapter, runs on its battery.
        Child_Process devctl("devctl", {"--root", root_->Path().string(), "adapter", "unplug"});
        ASSERT_EQ(devctl.Wait(Booted_Device_Limit), 0);
    }
    {
        auto client = modbus_test::Connect(device.Modbus_Port());
        ASSERT_NE(client, nullptr);
        std::uint16_t model = 0;
        ASSERT_TRUE(Eventually([&] {
            return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
        })) << "the network link did not open";
        ASSERT_TRUE(device.Screen_Shows("\tRemoteText\t", 60s)) << "the screen does not show the PC's link";
        {
            // "Remote" stands whole on the status bar, in English too: over neither the medium's
            // icon beside it nor the alarm caption.
            const std::string record = device.Screen();
            const auto remote = Drawn_Box_Of(record, "RemoteText");
            ASSERT_TRUE(remote) << record;
            for (const char* neighbour : {"SDMemory", "InternalMemory", "USBMemory", "Alarm_Label"}) {
                const auto other = Drawn_Box_Of(record, neighbour);
                EXPECT_FALSE(other && remote->Overlaps(*other)) << "\"Remote\" over " << neighbour << "\n"
                                                                << record;
            }
            EXPECT_NE(record.find("\tAlarm_Label\t"), std::string::npos) << record;
        }
        // The link logs in as the screen's user (nobody here: the settings' administrator), who
        // has none of the guest's channels: the PC sets its channel up over Modbus, position 1
        // (input 0) at +-5 V, as a PC application does.
        ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client.get(), 581, 30), 1) << modbus_strerror(errno);
        // Five minutes without a touch, nobody logged in, on battery: the PC keeps the device on,
        // and its live value (the voltage on input 0, registers 530-531) goes on changing.
        const auto seen = device.Output().Count();
        ASSERT_NO_FATAL_FAILURE(idle());
        float first = 0;
        ASSERT_TRUE(Eventually([&] {
            first = Read_Float(client.get(), 530);
            return first != 0.0f;
        })) << "no live value in 530";
        EXPECT_TRUE(Eventually([&] { return Read_Float(client.get(), 530) != first; }))
            << "the live value stays " << first;
        EXPECT_TRUE(platform::testing::Nothing_Happens_Within(2s, [&] {
            return device.Output().Saw("Power off.", seen);
        })) << device.Output().All();
        EXPECT_FALSE(device.Output().Saw("Power off.", seen)) << device.Output().All();
    }
    ASSERT_TRUE(Eventually([&] { return device.Screen().find("\tRemoteText\t") == std::string::npos; }))
        << "the screen still shows the PC's link";
    {
        // A PC on the cable whose first request is a heartbeat: the screen shows its link over USB
        // until the cable is pulled.
        server::testing::PC_Serial_Client pc;
        ASSERT_TRUE(pc.Open(root_->Path() / "run" / "COM8"));
        EXPECT_EQ(pc.Request("% 0 0 00102 HBEAT;", 60s), "0xA5 0x00 0x00 00102 12 ERRID 15001; ");
        ASSERT_TRUE(device.Screen_Shows("\tUSB_Connection\t", 60s))
            << "the screen does not show the cable's link";
    }
    ASSERT_TRUE(Eventually([&] { return device.Screen().find("\tUSB_Connection\t") == std::string::npos; }))
        << "the screen still shows the link of the cable pulled";
    // The PCs gone, the same five minutes switch the device off: `device` says so and ends, and
    // neither the Modbus port nor the serial port answers.
    ASSERT_NO_FATAL_FAILURE(idle());
    ASSERT_TRUE(Eventually([&] { return device.Output().Ended(); }, 60s)) << device.Output().All();
    EXPECT_TRUE(device.Output().Saw("Power off.")) << device.Output().All();
    EXPECT_EQ(device.Wait(30s), 0);
    EXPECT_FALSE(Port_Answers(device.Modbus_Port()));
    const int serial = ::open((root_->Path() / "run" / "COM8").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_LT(serial, 0) << "the serial port still opens";
    if (serial >= 0) ::close(serial);
    EXPECT_FALSE(platform::process::Is_Process_Running(L"server.exe"));
    EXPECT_FALSE(platform::process::Is_Process_Running(L"AcqEngine.exe"));
}

}  // namespace
