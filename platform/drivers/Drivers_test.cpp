// The drivers on their own: the lines and outputs in the board state, the timer, the bus
// requests without a board, and the serial port against a stand-in board that hands out one
// side of a pseudo-terminal.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Board_State.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using board_link::Owned_Fd;
using board_state::Board_State;

// GoogleTest builds a new fixture for each test, so no test shares root_ with another.
class Drivers_Test : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so root_ still exists while the
    // kernel objects are removed.
    void TearDown() override { (void)Remove_Abandoned_Kernel_Objects(); }

    // Copies the whole state under one lock, so the fields a test compares belong to the same
    // moment. If the lock is not had, the expectation fails and the zeroed copy is returned.
    Board_State Snapshot() {
        Board_State copy{};
        auto access = board_state::Board_State_Access::Open();
        EXPECT_TRUE(access.With_Lock([&](Board_State& s) { copy = s; }));
        return copy;
    }

    testing::Temp_Device_Root root_;
};

// Sends one uint32 as input with no output buffer, the form that the PWM codes and the GPIO set
// and clear codes take.
bool Control_Word(const Device_Handle& device, std::uint32_t code, std::uint32_t value) {
    return Device_Io_Control(device, code, &value, sizeof value, nullptr, 0);
}

std::optional<std::uint32_t> Read_Line(const Device_Handle& gpio, std::uint32_t line) {
    // Starts at 7 so that a driver that reports success without writing the level is noticed: the
    // tests expect 0 or 1.
    std::uint32_t word = 7;
    std::uint32_t returned = 0;
    // A refused read gives an empty optional, which a caller can tell apart from a line that reads
    // 0.
    if (!Device_Io_Control(gpio, GPIO_IOCTL_READ, &line, sizeof line, &word, sizeof word, &returned))
        return std::nullopt;
    EXPECT_EQ(returned, 4u);
    return word;
}

TEST_F(Drivers_Test, DevicesOpenByNameInAnyLetterCase) {
    for (const wchar_t* name : {L"I2C1:", L"I2C2:", L"GPT1:", L"PWM1:", L"IOT1:", L"iot1:", L"Pwm1:"}) {
        // The message narrows the wide name character by character, which is enough for these
        // ASCII names.
        EXPECT_TRUE(Open_Device(name)) << std::string(name, name + std::wcslen(name));
    }
    // In turn an unknown unit number, a missing colon, an empty name and a port that is not
    // served; each must give an empty handle.
    for (const wchar_t* name : {L"IOT2:", L"IOT1", L"", L"COM1:"}) {
        EXPECT_FALSE(Open_Device(name));
    }
    // The serial ports need the board that carries them.
    EXPECT_FALSE(Open_Device(L"COM8:"));
    EXPECT_FALSE(Open_Device(L"COM3:"));
}

TEST_F(Drivers_Test, LinesAreBoardWideAndInputLinesRefuseDriving) {
    // Two separate handles, so a level set through one and read through the other has to travel
    // through the shared board state.
    Device_Handle writer = Open_Device(L"IOT1:");
    Device_Handle reader = Open_Device(L"IOT1:");
    ASSERT_TRUE(writer && reader);

    EXPECT_EQ(Read_Line(reader, 21), 0u);
    EXPECT_TRUE(Control_Word(writer, GPIO_IOCTL_SET, 21));
    EXPECT_EQ(Read_Line(reader, 21), 1u);
    EXPECT_TRUE(Control_Word(writer, GPIO_IOCTL_CLEAR, 21));
    EXPECT_EQ(Read_Line(reader, 21), 0u);

    // A fresh board runs on its battery: the adapter line reads 1 and no program drives it.
    EXPECT_EQ(Read_Line(reader, board_state::Line_Adapter), 1u);
    // Each refused request asks for the opposite of the fresh level (adapter 1 to 0, charger
    // status 0 to 1), so a request let through would really change the line.
    EXPECT_FALSE(Control_Word(writer, GPIO_IOCTL_CLEAR, board_state::Line_Adapter));
    EXPECT_FALSE(Control_Word(writer, GPIO_IOCTL_SET, board_state::Line_Charger_Status));
    EXPECT_EQ(Read_Line(reader, board_state::Line_Adapter), 1u);

    // Lines past the last, short buffers, unknown codes.
    EXPECT_FALSE(Control_Word(writer, GPIO_IOCTL_SET, 64));
    EXPECT_FALSE(Read_Line(reader, 64));
    // Two bytes where the driver needs four, first as the input and then as the output.
    std::uint16_t short_line = 5;
    EXPECT_FALSE(Device_Io_Control(writer, GPIO_IOCTL_SET, &short_line, sizeof short_line, nullptr, 0));
    std::uint32_t line = 5;
    std::uint16_t short_out = 0;
    EXPECT_FALSE(
        Device_Io_Control(reader, GPIO_IOCTL_READ, &line, sizeof line, &short_out, sizeof short_out));
    EXPECT_FALSE(Control_Word(writer, 4, 5));

    // A closed handle fails, for every copy of it; an empty one too.
    Device_Handle copy = writer;
    // Closing empties the handle passed in, while the copy still points to the same, now closed,
    // device. The request through the copy therefore reaches the device and must be refused there.
    EXPECT_TRUE(Close_Device(writer));
    EXPECT_FALSE(writer);
    EXPECT_FALSE(Control_Word(copy, GPIO_IOCTL_SET, 21));
    EXPECT_FALSE(Control_Word(nullptr, GPIO_IOCTL_SET, 21));
    EXPECT_FALSE(Close_Device(writer));
    EXPECT_EQ(Read_Line(reader, 21), 0u);
}

TEST_F(Drivers_Test, PwmRequestsShowOnTheBoard) {
    Device_Handle pwm = Open_Device(L"PWM1:");
    ASSERT_TRUE(pwm);
    EXPECT_TRUE(Control_Word(pwm, PWM_IOCTL_BUZZER_ON, 14));
    Board_State s = Snapshot();
    EXPECT_EQ(s.buzzer_on, 1u);
    EXPECT_EQ(s.buzzer_tone, 14u);
    // A second on followed by a single off: the buzzer must end off, and with the first on the
    // count comes to 3.
    EXPECT_TRUE(Control_Word(pwm, PWM_IOCTL_BUZZER_ON, 12));
    EXPECT_TRUE(Control_Word(pwm, PWM_IOCTL_BUZZER_OFF, 12));
    EXPECT_TRUE(Control_Word(pwm, PWM_IOCTL_BACKLIGHT, 70));
    EXPECT_TRUE(Control_Word(pwm, PWM_IOCTL_KEY_CLICK, 3));
    s = Snapshot();
    EXPECT_EQ(s.buzzer_on, 0u);
    EXPECT_EQ(s.buzzer_requests, 3u);  // no reference count: every request counts
    EXPECT_EQ(s.backlight_level, 70u);
    EXPECT_EQ(s.key_click, 3u);

    // The PWM codes end at 4, and the backlight request that follows lacks its uint32 input.
    EXPECT_FALSE(Control_Word(pwm, 5, 1));
    EXPECT_FALSE(Device_Io_Control(pwm, PWM_IOCTL_BACKLIGHT, nullptr, 0, nullptr, 0));
}

// Builds the text that GPT_IOCTL_REGISTER_EVENT takes: two bytes a character, low byte first, no
// terminator. '1' becomes 31 00 in hex, and "1msTimer:" gives 18 bytes. A character above 0xFFFF
// would lose its upper bits.
std::vector<std::uint8_t> Utf16(std::wstring_view name) {
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : name) {
        auto unit = static_cast<char16_t>(c);
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST_F(Drivers_Test, TimerSetsItsEventEachPeriodUntilClosed) {
    // The test holds the event under the same name that it registers with the timer below, so its
    // waits see the timer's ticks.
    Named_Event tick = Named_Event::Create_Or_Open(L"1msTimer:");
    ASSERT_TRUE(tick);
    Device_Handle gpt = Open_Device(L"GPT1:");
    ASSERT_TRUE(gpt);
    GPT_Timer_Config config{0, 40000, 2};
    EXPECT_FALSE(Device_Io_Control(gpt, GPT_IOCTL_START, &config, sizeof config, nullptr, 0))
        << "no event registered yet";

    auto name = Utf16(L"1msTimer:");
    ASSERT_TRUE(Device_Io_Control(gpt, GPT_IOCTL_REGISTER_EVENT, name.data(), name.size(), nullptr, 0));
    // One microsecond under the smallest period of 1000.
    GPT_Timer_Config too_fast{0, 999, 2};
    EXPECT_FALSE(Device_Io_Control(gpt, GPT_IOCTL_START, &too_fast, sizeof too_fast, nullptr, 0));
    // Eight of the structure's twelve bytes, so the last field is cut off.
    EXPECT_FALSE(Device_Io_Control(gpt, GPT_IOCTL_START, &config, 8, nullptr, 0));
    ASSERT_TRUE(Device_Io_Control(gpt, GPT_IOCTL_START, &config, sizeof config, nullptr, 0));
    // Ticks come 40 ms apart; the 10 s limit just keeps a dead timer from hanging the test. Three
    // waits show that the timer repeats rather than firing once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tick.Wait(10000), Wait_Result::Signalled);

    EXPECT_TRUE(Close_Device(gpt));
    (void)tick.Wait(0);  // a tick set just before the close
    // 300 ms covers seven periods of 40 ms, so a timer still running would have set the event by
    // then.
    EXPECT_EQ(tick.Wait(300), Wait_Result::Timed_Out);

    // Three bytes cannot be a whole number of two-byte characters.
    std::uint8_t odd[3] = {1, 0, 2};
    Device_Handle other = Open_Device(L"GPT1:");
    EXPECT_FALSE(Device_Io_Control(other, GPT_IOCTL_REGISTER_EVENT, odd, sizeof odd, nullptr, 0));
    // Code 2 lies between the two codes that the timer knows.
    EXPECT_FALSE(Device_Io_Control(other, 2, nullptr, 0, nullptr, 0));
}

// Sleeps that ended, over every thread of this process.
std::uint64_t Process_Wake_Ups() {
    // Adds up the kernel's per-thread count of voluntary context switches, which grows when a
    // thread gives up the processor to wait. Threads that have ended are no longer listed, so a
    // difference of two totals means something just while the set of threads stays the same.
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            // Matching from the start of the line leaves out the "nonvoluntary_ctxt_switches:"
            // line, and stoull skips the tab after the colon.
            if (line.starts_with("voluntary_ctxt_switches:"))
                total += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// As the device's timer sets the event from its interrupt, nothing of ours runs between two
// ticks: the one who waits for a tick wakes once for it, and no thread wakes to set it.
TEST_F(Drivers_Test, ATickWakesOnlyItsWaiter) {
    Named_Event tick = Named_Event::Create_Or_Open(L"1msTimer:");
    Device_Handle gpt = Open_Device(L"GPT1:");
    auto name = Utf16(L"1msTimer:");
    ASSERT_TRUE(Device_Io_Control(gpt, GPT_IOCTL_REGISTER_EVENT, name.data(), name.size(), nullptr, 0));
    GPT_Timer_Config config{0, 10000, 2};
    ASSERT_TRUE(Device_Io_Control(gpt, GPT_IOCTL_START, &config, sizeof config, nullptr, 0));
    // The first tick is taken before counting starts, so the cost of setting up the timer stays
    // outside the measured span.
    ASSERT_EQ(tick.Wait(10000), Wait_Result::Signalled);
    constexpr std::uint64_t Ticks = 30;
    const std::uint64_t before = Process_Wake_Ups();
    for (std::uint64_t i = 0; i < Ticks; ++i) ASSERT_EQ(tick.Wait(10000), Wait_Result::Signalled);
    // Thirty waits account for about 30 wake-ups, within the limit of 35. A thread that woke to
    // set each tick would add another 30 and bring the total to about 60.
    const std::uint64_t wake_ups = Process_Wake_Ups() - before;
    // A few for whatever else the machine makes this process wait for, never one more per tick.
    EXPECT_LE(wake_ups, Ticks + 5);
    EXPECT_TRUE(Close_Device(gpt));
}

TEST_F(Drivers_Test, BusSetUpIsRecordedAndTransfersWithoutABoardFail) {
    Device_Handle bus = Open_Device(L"I2C2:");
    ASSERT_TRUE(bus);
    EXPECT_TRUE(Device_Io_Control(bus, I2C_IOCTL_SET_MASTER_MODE, nullptr, 0, nullptr, 0));
    std::uint32_t hz = 100000;
    EXPECT_TRUE(Device_Io_Control(bus, I2C_IOCTL_SET_FREQUENCY, &hz, sizeof hz, nullptr, 0));
    // A frequency of 0 is refused and must not be stored: the snapshot below still shows 100000.
    std::uint32_t zero = 0;
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_SET_FREQUENCY, &zero, sizeof zero, nullptr, 0));
    Board_State s = Snapshot();
    // The driver stores under bus number minus one, so I2C2 uses index 1 and the entry of I2C1 at
    // index 0 stays 0.
    EXPECT_EQ(s.i2c_master_mode[1], 1u);
    EXPECT_EQ(s.i2c_frequency_hz[1], 100000u);
    EXPECT_EQ(s.i2c_master_mode[0], 0u);

    std::uint8_t address = 0x01;
    std::uint8_t value[2] = {};
    // 99 is none of the result codes, so a result that the driver failed to write would show.
    std::int32_t results[2] = {99, 99};
    // A register number written and two bytes read back, both to the gauge's address in one block.
    I2C_Packet packets[2] = {{0x64, I2C_Write, &address, 1, &results[0]},
                             {0x64, I2C_Read, value, 2, &results[1]}};
    I2C_Transfer_Block block{packets, 2};
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0));
    // With no board to answer, the whole request fails at packet 0, and the packet after it is
    // marked as not run.
    EXPECT_EQ(results[0], I2C_Result_No_Ack);
    EXPECT_EQ(results[1], I2C_Result_Not_Run);

    // Malformed requests fail before anything reaches the bus.
    packets[1].data = nullptr;
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0));
    // Ok here means just that packet 0 passed the checks. Every packet is checked before a request
    // is made, and a refusal marks the packets ahead of the bad one Ok although nothing was sent.
    EXPECT_EQ(results[0], I2C_Result_Ok);
    EXPECT_EQ(results[1], I2C_Result_Bad_Packet);
    block.count = 0;
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0));
    // Counts of 0 and 17 lie just outside the accepted range of 1 to 16.
    block.count = I2C_Max_Packets + 1;
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0));
    // Four bytes cannot hold the block, which is a pointer and a count.
    EXPECT_FALSE(Device_Io_Control(bus, I2C_IOCTL_TRANSFER, &block, 4, nullptr, 0));
}

// A stand-in board: answers "com open COM8" with the device side of a pseudo-terminal, and any
// other request with an error.
class Fake_Serial_Board {
public:
    Fake_Serial_Board() {
        // The board keeps this device side open for its whole life and gives clients duplicates of
        // it. O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
        master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        EXPECT_TRUE(master_ && ::grantpt(master_.Get()) == 0 && ::unlockpt(master_.Get()) == 0);
        // Raw mode is needed because the default line mode would hold "% 0 0;" back from the far
        // side until a newline came, and would echo it to the device side.
        termios mode{};
        ::tcgetattr(master_.Get(), &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(master_.Get(), TCSANOW, &mode);
        char name[128];
        EXPECT_EQ(::ptsname_r(master_.Get(), name, sizeof name), 0);
        terminal_ = name;

        auto path = board_link::Socket_Path();
        // bind creates the socket file but not its folder, so the folder has to exist first.
        std::filesystem::create_directories(path.parent_path());
        listener_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address;
        socklen_t length;
        Owned_Fd folder;
        EXPECT_TRUE(board_link::Make_Address(path, address, length, folder));
        EXPECT_EQ(::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(listener_.Get(), 8), 0);
        // Started last, because Serve uses the terminal and the listener set up above. A client
        // that connects before the first accept waits in the listen queue.
        server_ = std::thread([this] { Serve(); });
    }

    ~Fake_Serial_Board() {
        // The order matters: the flag is set first, then the shutdown ends an accept4 that is
        // blocking the server thread, and the join waits until Serve no longer uses the members
        // about to be destroyed.
        stop_ = true;
        ::shutdown(listener_.Get(), SHUT_RDWR);
        server_.join();
    }

    // Opens the far side (the PC's), raw.
    Owned_Fd Open_Far_Side() const {
        return Owned_Fd(::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    }

    // Bytes that came from the far side and wait on the device side, not read yet.
    int Bytes_Waiting() const {
        // Asks for the count without consuming the bytes. A failed request gives -1, so that it is
        // not taken for an empty queue.
        int count = 0;
        return ::ioctl(master_.Get(), FIONREAD, &count) == 0 ? count : -1;
    }

private:
    // Serves one client at a time and one request per connection; the client's descriptor closes
    // at the end of each round.
    void Serve() {
        while (!stop_) {
            Owned_Fd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client) return;
            // Zero-filled and received into with one byte to spare, so the text is terminated
            // whatever arrives.
            char buffer[256] = {};
            ssize_t got = ::recv(client.Get(), buffer, sizeof buffer - 1, 0);
            if (got <= 0) continue;
            // The comparison includes the newline and expects the whole request in a single recv.
            if (std::string(buffer) == "com open COM8\n") {
                // The duplicate shares the queue of master_, so Bytes_Waiting sees what the opened
                // port has yet to read. Closing it after the reply leaves master_ open.
                Owned_Fd copy(::fcntl(master_.Get(), F_DUPFD_CLOEXEC, 0));
                (void)board_link::Send_Reply(client.Get(), "ok\n", copy.Get());
            } else {
                (void)board_link::Send_Reply(client.Get(), "error no such port\n");
            }
        }
    }

    Owned_Fd master_;
    Owned_Fd listener_;
    std::string terminal_;
    // Atomic because the destructor writes it on the test's thread while Serve reads it on its
    // own.
    std::atomic<bool> stop_{false};
    std::thread server_;
};

TEST_F(Drivers_Test, SerialPortCarriesBytesWithinItsTimeOuts) {
    Fake_Serial_Board board;
    // The board is listening this time, but it answers an error for any port other than COM8.
    EXPECT_FALSE(Open_Device(L"COM3:"));
    Device_Handle port = Open_Device(L"COM8:");
    ASSERT_TRUE(port);

    // Settings are kept and reported back; impossible ones are refused.
    Port_State state;
    ASSERT_TRUE(Get_Port_State(port, state));
    state.baud_rate = 115200;
    state.parity = Parity_None;
    EXPECT_TRUE(Set_Port_State(port, state));
    Port_State bad = state;
    bad.byte_size = 9;
    EXPECT_FALSE(Set_Port_State(port, bad));
    Port_State read_back;
    ASSERT_TRUE(Get_Port_State(port, read_back));
    EXPECT_EQ(read_back.baud_rate, 115200u);
    // Still 8, so the refused setting of 9 was not stored.
    EXPECT_EQ(read_back.byte_size, 8);
    Port_Timeouts quick{1, 0, 1, 0, 10};
    ASSERT_TRUE(Set_Port_Timeouts(port, quick));

    // Nobody on the far side: a read ends with no byte.
    char buffer[64];
    // 99 shows that the read writes its count even when no byte came.
    std::uint32_t got = 99;
    EXPECT_TRUE(Read_Port(port, buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);

    Owned_Fd far = board.Open_Far_Side();
    ASSERT_TRUE(far);
    ASSERT_EQ(::write(far.Get(), "HELLO", 5), 5);
    Port_Timeouts patient{50, 0, 5000, 0, 1000};
    ASSERT_TRUE(Set_Port_Timeouts(port, patient));
    std::string received;
    // A read may hand over part of the five bytes, so the pieces are joined. The assertion on got
    // ends the test when nothing comes, where the loop would otherwise go on.
    while (received.size() < 5) {
        ASSERT_TRUE(Read_Port(port, buffer, sizeof buffer, &got));
        ASSERT_GT(got, 0u) << "no byte within the total time-out";
        received.append(buffer, got);
    }
    EXPECT_EQ(received, "HELLO");

    std::uint32_t sent = 0;
    EXPECT_TRUE(Write_Port(port, "% 0 0;", 6, &sent));
    EXPECT_EQ(sent, 6u);
    pollfd watch{far.Get(), POLLIN, 0};
    // Waits for the bytes with a limit, because the read below would block if none came.
    ASSERT_EQ(::poll(&watch, 1, 10000), 1);
    // Sixteen zeroed bytes leave a terminator after the six received, as the string comparison
    // needs.
    char far_buffer[16] = {};
    EXPECT_EQ(::read(far.Get(), far_buffer, sizeof far_buffer), 6);
    EXPECT_STREQ(far_buffer, "% 0 0;");

    // Return-at-once reads, and a purge of bytes not yet read.
    ASSERT_EQ(::write(far.Get(), "XYZ", 3), 3);
    // The terminal hands written bytes over a moment later; the purge must find them there.
    ASSERT_TRUE(platform::testing::Eventually([&] { return board.Bytes_Waiting() >= 3; },
                                              platform::testing::Fault_Limit, 1ms));
    // Exactly 3 also shows that nothing else, such as an echo, is queued.
    ASSERT_EQ(board.Bytes_Waiting(), 3);
    EXPECT_TRUE(Purge_Port(port, Purge_Rx_Clear | Purge_Tx_Clear));
    EXPECT_EQ(board.Bytes_Waiting(), 0);
    Port_Timeouts at_once{Maximum_Timeout, 0, 0, 0, 0};
    ASSERT_TRUE(Set_Port_Timeouts(port, at_once));
    // Had the purge left "XYZ" behind, this read would return 3 bytes.
    EXPECT_TRUE(Read_Port(port, buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);

    // A handle that is no serial port, and a closed port.
    Device_Handle gpio = Open_Device(L"IOT1:");
    // A driver that does not override As_Serial_Port gives null there, so port calls on the GPIO
    // handle must fail.
    EXPECT_FALSE(Read_Port(gpio, buffer, sizeof buffer, &got));
    EXPECT_FALSE(Get_Port_State(gpio, state));
    // Closing empties port, so the copy is what still reaches the closed device.
    Device_Handle copy = port;
    EXPECT_TRUE(Close_Device(port));
    EXPECT_FALSE(Write_Port(copy, "x", 1, &sent));
    EXPECT_FALSE(Get_Port_Timeouts(copy, patient));
}

}  // namespace
}  // namespace platform
