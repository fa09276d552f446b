// The USB serial line at its limits, on a device booted by `device` (model 3, on its adapter): a PC
// that sends far more than the device may keep answers for while it reads nothing, a cable pulled
// by hand again and again while the PC streams, and the port of a device killed outright.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"

namespace serial_line_limits {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;
using server::testing::Frames;

// The PC's end of the port as a program holds it: the descriptor itself, so that the test sees
// what the program sees (a write the line does not take, a hang-up).
class PC_Terminal {
public:
    PC_Terminal() = default;
    ~PC_Terminal() { Close(); }
    PC_Terminal(const PC_Terminal&) = delete;
    PC_Terminal& operator=(const PC_Terminal&) = delete;

    bool Open(const fs::path& port) {
        Close();
        fd_ = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        termios mode{};
        if (::tcgetattr(fd_, &mode) == 0) {
            ::cfmakeraw(&mode);
            (void)::tcsetattr(fd_, TCSANOW, &mode);
        }
        return true;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        received_.clear();
    }

    // Writes what the line takes now of `bytes`, from `at`; the new position.
    std::size_t Write_Some(std::string_view bytes, std::size_t at) {
        while (at < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        return at;
    }
    // Writes all of `bytes` as the line takes them (a plug's line takes nothing until the board
    // took the plug); false when it never does.
    bool Send(std::string_view bytes) {
        std::size_t at = 0;
        return Eventually([&] { return (at = Write_Some(bytes, at)) == bytes.size(); }, Booted_Device_Limit);
    }
    // Whether the line would take a byte now.
    bool Writable() const {
        pollfd watch{fd_, POLLOUT, 0};
        return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLOUT) != 0;
    }
    // Reads what has arrived; false once the terminal hung up (a read that ends or fails for good,
    // or the hang-up a poll reports).
    bool Read_Arrived() {
        pollfd watch{fd_, POLLIN, 0};
        if (::poll(&watch, 1, 0) < 0) return errno == EINTR;
        if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
        char buffer[8192];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
        if (n == 0) return false;
        return n > 0 || errno == EAGAIN || errno == EINTR;
    }
    // The whole frames received so far, taken off what was received.
    std::string Take_Whole_Frames() {
        const std::size_t end = received_.rfind('\r');
        if (end == std::string::npos) return {};
        std::string whole = received_.substr(0, end + 1);
        received_.erase(0, end + 1);
        return whole;
    }

private:
    int fd_ = -1;
    std::string received_;
};

// A request to the board's bench, asked until the board answers (a loaded machine may keep it
// from answering for seconds).
bool Board(std::string_view request) {
    std::optional<bool> done;
    (void)Eventually([&] {
        const auto reply =
            platform::board_link::Request(request, static_cast<int>(platform::testing::Fault_Limit_Ms));
        if (reply) done = reply->ok;
        return done.has_value();
    });
    return done.value_or(false);
}

class Serial_Line_Limits : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3'));
        // On its adapter (the fixture's default), so that the idle switch-off never meets the test.
        booted_ = device_->Wait_Running();
    }
    static void TearDownTestSuite() {
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Stop(), 0);
        }
        delete device_;
        delete root_;
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }
    void SetUp() override { ASSERT_TRUE(booted_) << "the device did not come up"; }

    // Plugs the cable: the first request waits on the line until the server has the plug.
    void Plug(PC_Terminal& pc) {
        ASSERT_TRUE(pc.Open(device_->Serial_Port()));
        ASSERT_TRUE(pc.Send("% 0 0 00101 CONN 1;\r"));
        std::string frames;
        ASSERT_TRUE(Eventually(
            [&] {
                (void)pc.Read_Arrived();
                frames += pc.Take_Whole_Frames();
                return !frames.empty();
            },
            Booted_Device_Limit));
        ASSERT_EQ(Frames(frames), std::vector<std::string>{"0xA5 0x00 0x00 00101 12 ERRID 15001; "});
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static bool booted_;
};

platform::testing::Temp_Device_Root* Serial_Line_Limits::root_ = nullptr;
platform::testing::Booted_Device* Serial_Line_Limits::device_ = nullptr;
bool Serial_Line_Limits::booted_ = false;

// A PC sends 2,000 requests (writes of the brightness, each followed by a query of every screen
// option) and reads nothing for as long as the line takes them; then it reads. Each request the
// device carried out has its whole reply, in order: each query names the brightness written just
// before it. The replies are longer than the requests, so the device could not keep them all.
TEST_F(Serial_Line_Limits, EveryRequestCarriedOutIsAnsweredWholeAndInOrderHoweverLateThePcReads) {
    PC_Terminal pc;
    ASSERT_NO_FATAL_FAILURE(Plug(pc));
    constexpr int Requests = 2000;
    std::string sent;
    std::vector<std::string> expected;
    for (int i = 0; i < Requests / 2; ++i) {
        const int brightness = 10 + i % 91;
        sent += "% 0 0 00592 SBRI " + std::to_string(brightness) + ";\r";
        expected.push_back("0xA5 0x00 0x00 00592 12 ERRID 15001; ");
        sent += "% 0 0 00592 GCLOR ?; BGC ?; STIMO ?; KEYSO ?; SSDLY ?; SBRI ?; SCON ?;\r";
        const std::string items =
            "GCLOR 0;BGC 0;STIMO 0;KEYSO 0;SSDLY 0;SBRI " + std::to_string(brightness) + ";SCON 0;";
        expected.push_back("0xA5 0x00 0x00 00592 " + std::to_string(items.size()) + " " + items + " ");
    }

    // Without reading: as long as the line takes the requests. A line that takes nothing more for a
    // while is one whose far end stopped reading; the PC then reads.
    std::size_t at = 0;
    for (;;) {
        at = pc.Write_Some(sent, at);
        if (at == sent.size()) break;
        if (platform::testing::Nothing_Happens_Within(3s, [&] { return pc.Writable(); })) break;
    }
    // Then it reads (and writes what is left) until every reply has come. The wait ends on the
    // replies: it gives up only when the line stops moving for the fault limit, never after a
    // length of time for the whole, which 2,000 settings written under the sanitizers on a loaded
    // machine outlast.
    std::string frames;
    bool hung_up = false;
    const auto replies_in = [&] { return std::count(frames.begin(), frames.end(), '\r'); };
    const auto all_in = [&] { return at == sent.size() && replies_in() >= Requests; };
    bool moving = true;
    while (moving && !hung_up && !all_in()) {
        const std::size_t sent_before = at;
        const auto replies_before = replies_in();
        moving = Eventually([&] {
            at = pc.Write_Some(sent, at);
            if (!pc.Read_Arrived()) hung_up = true;
            frames += pc.Take_Whole_Frames();
            return hung_up || at != sent_before || replies_in() != replies_before || all_in();
        });
    }
    EXPECT_FALSE(hung_up) << "the PC's line hung up after " << replies_in() << " replies";
    EXPECT_TRUE(moving) << "the line stood still: sent " << at << " of " << sent.size() << " bytes, "
                        << replies_in() << " replies";
    const std::vector<std::string> replies = Frames(frames);
    ASSERT_EQ(replies.size(), expected.size()) << "requests carried out without their replies";
    for (std::size_t i = 0; i < replies.size(); ++i) ASSERT_EQ(replies[i], expected[i]) << "reply " << i;
}

// The PC streams over a link it opened (CONN 1, DATA 1) and the cable is pulled by hand, again and
// again: each time the program that held the plug sees its terminal hang up, whatever the device
// was sending it, and the next plug streams again.
TEST_F(Serial_Line_Limits, EachPullHangsUpTheTerminalOfTheProgramThatHeldThePlug) {
    for (int pull = 0; pull < 10; ++pull) {
        SCOPED_TRACE("pull " + std::to_string(pull));
        PC_Terminal pc;
        ASSERT_NO_FATAL_FAILURE(Plug(pc));
        std::string frames;
        if (pull == 0) {
            // A channel to stream: a voltage input.
            ASSERT_TRUE(
                pc.Send("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 3; "
                        "IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME Supply; DECP 2;\r"));
            ASSERT_TRUE(Eventually([&] {
                (void)pc.Read_Arrived();
                frames += pc.Take_Whole_Frames();
                return !frames.empty();
            }));
            ASSERT_EQ(Frames(frames), std::vector<std::string>{"0xA5 0x00 0x00 00516 12 ERRID 15001; "});
            frames.clear();
        }
        ASSERT_TRUE(pc.Send("% 0 0 00557 DATA 1;\r"));
        ASSERT_TRUE(Eventually([&] {
            (void)pc.Read_Arrived();
            frames += pc.Take_Whole_Frames();
            return frames.find(" DATA ") != std::string::npos;
        })) << "no stream: "
            << frames;
        ASSERT_TRUE(Board("usb disconnect"));
        ASSERT_TRUE(Eventually([&] { return !pc.Read_Arrived(); }))
            << "the terminal of the pulled plug never hung up";
        ASSERT_TRUE(Board("usb connect"));
    }
}

// `device` killed outright: its board ends with it and takes the port's link along, so the dead
// root's port leads nowhere, and a device booted on another root is never reached through it.
TEST(Serial_Line_Of_A_Killed_Device, LeadsNowhereAndNeverIntoAnotherDevice) {
    platform::testing::Temp_Device_Root dead_root;
    fs::path dead_port;
    {
        platform::testing::Booted_Device dead(
            platform::testing::Boot_Options{}.Root(dead_root.Path()).Model('3'));
        ASSERT_TRUE(dead.Wait_Running()) << dead.Output().All();
        dead_port = dead.Serial_Port();
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(dead_port)));
        dead.Kill();
    }
    EXPECT_TRUE(Eventually([&] { return !fs::exists(fs::symlink_status(dead_port)); }))
        << dead_port << " still leads to " << fs::read_symlink(dead_port);

    platform::testing::Temp_Device_Root other_root;
    platform::testing::Booted_Device other(
        platform::testing::Boot_Options{}.Root(other_root.Path()).Model('3'));
    ASSERT_TRUE(other.Wait_Running()) << other.Output().All();
    // Each of the other device's plugs takes a new terminal: none is ever reached by the dead path.
    for (int plug = 0; plug < 3; ++plug) {
        server::testing::PC_Serial_Client pc;
        pc.Plug(other.Serial_Port(), Booted_Device_Limit);
        const int fd = ::open(dead_port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_LT(fd, 0) << "the killed device's port opened a terminal";
        if (fd >= 0) ::close(fd);
        pc.Close();
    }
    EXPECT_EQ(other.Stop(), 0);
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

}  // namespace
}  // namespace serial_line_limits
