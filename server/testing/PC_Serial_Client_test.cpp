// The PC serial client's reading, against a socket that stands for the port: a busy machine lets
// frames pile up, and one read of the port then holds several and part of another.
#include "server/testing/PC_Serial_Client.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/testing/Waiting.h"

namespace {

using namespace std::chrono_literals;
using server::testing::On_Wire;

class PC_Serial_Client_Reading : public ::testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        pc_.Adopt(ends[0]);
        device_ = ends[1];
    }
    void TearDown() override {
        if (device_ >= 0) ::close(device_);
    }
    void Device_Writes(std::string_view bytes) {
        ASSERT_EQ(::write(device_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string Device_Reads() {
        char buffer[256];
        const ssize_t n = ::read(device_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    server::testing::PC_Serial_Client pc_;
    int device_ = -1;
};

TEST_F(PC_Serial_Client_Reading, FramesThatCameTogetherAreHandedOutAsAskedAndNoneIsCut) {
    Device_Writes("A1\rB2\rC3\rD4");
    EXPECT_EQ(pc_.Receive(1, 2s), "A1\r");
    EXPECT_EQ(pc_.Receive(2, 2s), "B2\rC3\r");
    // The fourth frame came without its end: a reader that looks for it gets it whole.
    Device_Writes("\rE5\r");
    EXPECT_EQ(
        pc_.Receive_Until([](const std::string& text) { return text.find("D4") != std::string::npos; }, 2s),
        "D4\r");
    EXPECT_EQ(pc_.Receive(1, 2s), "E5\r");
    EXPECT_TRUE(pc_.No_Frame_Within(300ms));
}

TEST_F(PC_Serial_Client_Reading, TwoRepliesInOneReadAreBothAnsweredInOrder) {
    const std::string first = "0xA5 0x00 0x00 00501 12 ERRID 15001; ";
    const std::string second = "0xA5 0x00 0x00 00561 9 BLOWL 10; ";
    Device_Writes(On_Wire(first) + On_Wire(second));
    EXPECT_EQ(pc_.Request("% 0 0 00501 NAME kavri PSW brisk;", 2s), first);
    EXPECT_EQ(Device_Reads(), "% 0 0 00501 NAME kavri PSW brisk;\r");
    EXPECT_EQ(pc_.Request("", 2s), second);
    EXPECT_FALSE(pc_.Next_Frame(100ms));
}

TEST_F(PC_Serial_Client_Reading, AReplyWithAWrongChecksumFailsTheTest) {
    Device_Writes("0xA5 0x00 0x00 00561 9 BLOWL 10; X\r");
    EXPECT_NONFATAL_FAILURE((void)pc_.Next_Frame(2s), "BLOWL");
}

TEST_F(PC_Serial_Client_Reading, AnEndedLinkEndsTheWaitAtOnce) {
    Device_Writes("half a fra");
    ::close(device_);
    device_ = -1;
    // Given twice the fault limit, the wait ends on the hang-up, within the fault limit.
    auto frame =
        std::async(std::launch::async, [&] { return pc_.Next_Frame(2 * platform::testing::Fault_Limit); });
    EXPECT_TRUE(platform::testing::Eventually([&] {
        return frame.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    })) << "the wait went on after the link ended";
    EXPECT_FALSE(frame.get());
}

}  // namespace
