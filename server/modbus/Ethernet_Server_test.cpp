#include "server/modbus/Ethernet_Server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/testing/Fake_Modbus_Bridge.h"
#include "server/modbus/testing/Tcp_Test_Client.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using testing::Mbap_Frame;
using testing::Tcp_Test_Client;

// Counts the link calls and lets a test wait for them.
class Counting_Listener final : public Modbus_Link_Listener {
public:
    void Client_Connected() override { Count(connects_); }
    void Client_Disconnected() override { Count(disconnects_); }

    bool Wait_For(int connects, int disconnects, std::chrono::milliseconds timeout = 10s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout,
                                 [&] { return connects_ >= connects && disconnects_ >= disconnects; });
    }
    std::pair<int, int> Counts() {
        std::lock_guard lock(mutex_);
        return {connects_, disconnects_};
    }

private:
    void Count(int& counter) {
        std::lock_guard lock(mutex_);
        ++counter;
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int connects_ = 0;
    int disconnects_ = 0;
};

const Bytes Read_Two_At_600 = {3, 0x02, 0x58, 0, 2};

class Ethernet_Server_Test : public ::testing::Test {
protected:
    Ethernet_Server_Test() {
        Size_Server_Holding_Registers(map);
        map.Holding_Registers().Set(600, 0x0102);
        map.Holding_Registers().Set(601, 0x0304);
    }

    void Start(Ethernet_Server_Options options = {}) {
        options.port = 0;
        server.emplace(engine, options, &listener);
        ASSERT_TRUE(server->Start());
        ASSERT_NE(server->Port(), 0);
    }

    platform::testing::Temp_Device_Root root;
    Modbus_Register_Map map{false};
    testing::Fake_Modbus_Bridge bridge;
    Modbus_Processor engine{map, bridge};
    Counting_Listener listener;
    std::optional<Ethernet_Server> server;
};

TEST_F(Ethernet_Server_Test, EchoesTheHeaderAroundTheResponse) {
    Start();
    Tcp_Test_Client client(server->Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(Mbap_Frame(0x1234, 0xFF, Read_Two_At_600)));
    // Length field 7: the unit identifier and a 6-byte response PDU.
    EXPECT_EQ(client.Receive(13), (Bytes{0x12, 0x34, 0, 0, 0, 7, 0xFF, 3, 4, 1, 2, 3, 4}));

    // The protocol identifier is not examined, only echoed.
    Bytes frame = Mbap_Frame(0xFFFF, 0, Bytes{8, 0, 0, 0, 0});
    frame[2] = 0xAB;
    frame[3] = 0xCD;
    ASSERT_TRUE(client.Send(frame));
    EXPECT_EQ(client.Receive(9), (Bytes{0xFF, 0xFF, 0xAB, 0xCD, 0, 3, 0, 0x88, 0x01}));
}

TEST_F(Ethernet_Server_Test, AssemblesFramesThatArriveInPiecesOrTogether) {
    Start();
    Tcp_Test_Client client(server->Port());
    const Bytes frame = Mbap_Frame(1, 1, Read_Two_At_600);
    for (std::size_t cut : {1u, 4u, 7u, 9u}) {
        ASSERT_TRUE(client.Send(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut))));
        ::platform::testing::Pace(20ms);  // the rest in a later send
        ASSERT_TRUE(client.Send(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(cut), frame.end())));
        EXPECT_EQ(client.Receive(13), (Bytes{0, 1, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4})) << cut;
    }
    // Two requests in one send are answered in order.
    Bytes two = Mbap_Frame(2, 1, Read_Two_At_600);
    const Bytes second = Mbap_Frame(3, 1, Bytes{6, 0x02, 0x58, 0, 9});
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(client.Send(two));
    EXPECT_EQ(client.Receive(13), (Bytes{0, 2, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(client.Receive(12), (Bytes{0, 3, 0, 0, 0, 6, 1, 6, 0x02, 0x58, 0, 9}));
    EXPECT_EQ(map.Holding_Registers().Get(600), 9);
}

TEST_F(Ethernet_Server_Test, DropsTheClientOnAnImpossibleLengthField) {
    Start();
    for (std::uint16_t length : {0, 1, 267, 0xFFFF}) {
        SCOPED_TRACE(length);
        Tcp_Test_Client client(server->Port());
        ASSERT_TRUE(client.Connected());
        Bytes frame = Mbap_Frame(1, 1, Read_Two_At_600);
        frame[4] = static_cast<std::uint8_t>(length >> 8);
        frame[5] = static_cast<std::uint8_t>(length & 0xFF);
        ASSERT_TRUE(client.Send(frame));
        EXPECT_TRUE(client.Closed_By_Peer());
    }
    // The longest frame read whole (length field 266) is answered: a read with 260 bytes more
    // than its fields, exception 3; and the connection goes on.
    ASSERT_TRUE(listener.Wait_For(4, 4));
    Tcp_Test_Client client(server->Port());
    Bytes pdu(265, 0);
    pdu[0] = 3;
    pdu[1] = 0x02;
    pdu[2] = 0x58;
    pdu[4] = 1;
    ASSERT_TRUE(client.Send(Mbap_Frame(9, 1, pdu)));
    EXPECT_EQ(client.Receive(9), (Bytes{0, 9, 0, 0, 0, 3, 1, 0x83, 3}));
    ASSERT_TRUE(client.Send(Mbap_Frame(10, 1, Read_Two_At_600)));
    EXPECT_EQ(client.Receive(13), (Bytes{0, 10, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4}));
}

TEST_F(Ethernet_Server_Test, AFloodOfBadFramesLeavesFewTraceLines) {
    Start();
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    constexpr int Frames = 60;
    for (int i = 0; i < Frames; ++i) {
        Tcp_Test_Client client(server->Port());
        ASSERT_TRUE(client.Connected());
        Bytes frame = Mbap_Frame(1, 1, Read_Two_At_600);
        frame[4] = 0xFF;  // a length field no frame can have
        ASSERT_TRUE(client.Send(frame));
        EXPECT_TRUE(client.Closed_By_Peer());
    }
    ASSERT_TRUE(listener.Wait_For(Frames, Frames));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const std::string traced = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = traced.find("bad frame length"); at != std::string::npos;
         at = traced.find("bad frame length", at + 1)) {
        ++lines;
    }
    // One line a second at most, the first at once.
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 1 + static_cast<int>(seconds.count()) + 1) << traced;
}

TEST_F(Ethernet_Server_Test, EachClientGivesOneConnectAndOneDisconnect) {
    Start();
    EXPECT_FALSE(server->Is_Client_Connected());
    for (int round = 1; round <= 3; ++round) {
        Tcp_Test_Client client(server->Port());
        ASSERT_TRUE(listener.Wait_For(round, round - 1));
        EXPECT_TRUE(server->Is_Client_Connected());
        ASSERT_TRUE(client.Send(Mbap_Frame(1, 1, Read_Two_At_600)));
        ASSERT_TRUE(client.Receive(13));
        client.Close();
        ASSERT_TRUE(listener.Wait_For(round, round));
    }
    EXPECT_EQ(listener.Counts(), std::make_pair(3, 3));
    EXPECT_FALSE(server->Is_Client_Connected());
}

TEST_F(Ethernet_Server_Test, ServesOneClientAtATime) {
    Start();
    auto first = std::make_unique<Tcp_Test_Client>(server->Port());
    ASSERT_TRUE(listener.Wait_For(1, 0));
    Tcp_Test_Client second(server->Port());
    ASSERT_TRUE(second.Send(Mbap_Frame(2, 1, Read_Two_At_600)));
    EXPECT_TRUE(second.Silent_For(300ms));

    ASSERT_TRUE(first->Send(Mbap_Frame(1, 1, Read_Two_At_600)));
    EXPECT_TRUE(first->Receive(13));
    first.reset();
    // The waiting client is taken as soon as the first has gone, its early request answered.
    EXPECT_EQ(second.Receive(13), (Bytes{0, 2, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(listener.Counts(), std::make_pair(2, 1));
}

TEST_F(Ethernet_Server_Test, DropsAClientThatDoesNotCompleteAFrameInTime) {
    // Ten times the busy client's pace below, so that a loaded machine's scheduling delays
    // cannot pass for a silent client.
    Ethernet_Server_Options options;
    options.receive_timeout = 1000ms;
    Start(options);

    Tcp_Test_Client idle(server->Port());
    EXPECT_TRUE(idle.Closed_By_Peer());

    // Half a frame, then silence: the time-out counts for the whole frame.
    Tcp_Test_Client stalled(server->Port());
    const Bytes frame = Mbap_Frame(1, 1, Read_Two_At_600);
    ASSERT_TRUE(stalled.Send(Bytes(frame.begin(), frame.begin() + 9)));
    EXPECT_TRUE(stalled.Closed_By_Peer());
    EXPECT_TRUE(listener.Wait_For(2, 2));

    // A client that keeps talking stays.
    Tcp_Test_Client busy(server->Port());
    for (int i = 0; i < 5; ++i) {
        ::platform::testing::Pace(100ms);
        ASSERT_TRUE(busy.Send(frame));
        ASSERT_TRUE(busy.Receive(13)) << i;
    }
}

// A request that cannot have the register map in time (the main loop holds it, waiting for a
// program that holds the settings), or the settings themselves, is answered exception 6, device
// busy, and nothing of it is done; the connection stays and the next request is answered.
TEST_F(Ethernet_Server_Test, RequestIsAnsweredBusyWhileTheRegisterMutexIsHeld) {
    Ethernet_Server_Options options;
    options.mutex_wait = 300;
    Start(options);
    Tcp_Test_Client client(server->Port());
    // The client is announced under the lock, before its first request: taken after that.
    ASSERT_TRUE(listener.Wait_For(1, 0));
    platform::Named_Mutex main_loop =
        platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register);
    ASSERT_TRUE(main_loop);
    platform::Named_Mutex_Lock hold(main_loop, 1000);
    ASSERT_TRUE(hold);
    ASSERT_TRUE(client.Send(Mbap_Frame(1, 1, Bytes{6, 0x02, 0x58, 0, 5})));
    EXPECT_EQ(client.Receive(9), (Bytes{0, 1, 0, 0, 0, 3, 1, 0x86, 6}));
    ASSERT_TRUE(client.Send(Mbap_Frame(2, 1, Read_Two_At_600)));
    EXPECT_EQ(client.Receive(9), (Bytes{0, 2, 0, 0, 0, 3, 1, 0x83, 6}));
    hold.Unlock();
    EXPECT_EQ(map.Holding_Registers().Get(600), 0x0102);  // the refused write never ran

    // The settings held by another program (one that hangs, until the device ends it): the request,
    // whose text commands would wait for them, is answered busy too.
    platform::Named_Mutex settings = platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex);
    ASSERT_TRUE(settings);
    platform::Named_Mutex_Lock settings_hold(settings, 1000);
    ASSERT_TRUE(settings_hold);
    ASSERT_TRUE(client.Send(Mbap_Frame(3, 1, Bytes{6, 0x02, 0x58, 0, 5})));
    EXPECT_EQ(client.Receive(9), (Bytes{0, 3, 0, 0, 0, 3, 1, 0x86, 6}));
    settings_hold.Unlock();
    EXPECT_EQ(map.Holding_Registers().Get(600), 0x0102);

    ASSERT_TRUE(client.Send(Mbap_Frame(4, 1, Read_Two_At_600)));
    EXPECT_EQ(client.Receive(13), (Bytes{0, 4, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4}));
}

// A request that fails inside the device is answered exception 4 (server device failure), the
// register as it was; each failure is traced, at most one line a second.
TEST_F(Ethernet_Server_Test, FailureInsideTheEngineIsAnsweredExceptionFourAndTraced) {
    Start();
    bridge.throw_on_write = true;
    Tcp_Test_Client client(server->Port());
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    constexpr int Failures = 30;
    for (std::uint16_t i = 0; i < Failures; ++i) {
        ASSERT_TRUE(client.Send(Mbap_Frame(i, 7, Bytes{6, 0x02, 0x58, 0, 5})));
        ASSERT_EQ(client.Receive(9), (Bytes{0, static_cast<std::uint8_t>(i), 0, 0, 0, 3, 7, 0x86, 4}));
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const std::string traced = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = traced.find("failed: text command failed"); at != std::string::npos;
         at = traced.find("failed: text command failed", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1) << traced;
    EXPECT_LE(lines, 1 + static_cast<int>(seconds.count()) + 1) << traced;
    // The mutex was released and the write not kept: the next request reads the register as it was.
    ASSERT_TRUE(client.Send(Mbap_Frame(99, 7, Bytes{3, 0x02, 0x58, 0, 1})));
    EXPECT_EQ(client.Receive(11), (Bytes{0, 99, 0, 0, 0, 5, 7, 3, 2, 1, 2}));
}

TEST_F(Ethernet_Server_Test, StartFailsOnAPortInUse) {
    Start();
    Ethernet_Server_Options options;
    options.port = server->Port();
    Ethernet_Server second(engine, options);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(second.Port(), 0);
}

TEST_F(Ethernet_Server_Test, StopClosesTheClientAndReportsItGone) {
    Start();
    Tcp_Test_Client client(server->Port());
    ASSERT_TRUE(listener.Wait_For(1, 0));
    server->Close();
    EXPECT_EQ(listener.Counts(), std::make_pair(1, 1));
    EXPECT_TRUE(client.Closed_By_Peer());
    EXPECT_FALSE(server->Is_Client_Connected());
}

}  // namespace
}  // namespace server
