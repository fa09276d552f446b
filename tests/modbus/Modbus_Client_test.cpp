// The Modbus/TCP server on loopback against real clients: libmodbus (C) in this process, and
// pymodbus in its own process against the server running as a separate program.
#include <modbus/modbus.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "server/modbus/Ethernet_Server.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/testing/Fake_Modbus_Bridge.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using testing::Fake_Modbus_Bridge;
using Kind = Fake_Modbus_Bridge::Kind;
using Call = Fake_Modbus_Bridge::Call;

class Counting_Listener final : public Modbus_Link_Listener {
public:
    void Client_Connected() override { Count(connects_); }
    void Client_Disconnected() override { Count(disconnects_); }
    bool Wait_For(int connects, int disconnects) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s,
                                 [&] { return connects_ == connects && disconnects_ == disconnects; });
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

using modbus_test::Modbus_Context;

class Modbus_Client_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Size_Server_Holding_Registers(map);
        Ethernet_Server_Options options;
        options.port = 0;
        server = std::make_unique<Ethernet_Server>(engine, options, &listener);
        ASSERT_TRUE(server->Start());
    }

    Modbus_Context Connect() {
        Modbus_Context context(modbus_new_tcp("127.0.0.1", server->Port()));
        EXPECT_NE(context, nullptr);
        if (context == nullptr) return context;
        modbus_set_response_timeout(context.get(), 10, 0);
        EXPECT_EQ(modbus_connect(context.get()), 0) << modbus_strerror(errno);
        return context;
    }

    platform::testing::Temp_Device_Root root;
    Modbus_Register_Map map{false};
    Fake_Modbus_Bridge bridge;
    Modbus_Processor engine{map, bridge};
    Counting_Listener listener;
    std::unique_ptr<Ethernet_Server> server;
};

TEST_F(Modbus_Client_Test, ReadsStatusAndStoredRegisters) {
    Modbus_Context client = Connect();
    map.Holding_Registers().Set(503, 0);
    map.Holding_Registers().Set(530, 0x4148);  // a live value, 12.5 as a float pair
    std::uint16_t values[125] = {};
    ASSERT_EQ(modbus_read_registers(client.get(), 498, 6, values), 6) << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(values, values + 6),
              (std::vector<std::uint16_t>{0, 0, 300, 87, 1, 0}));
    ASSERT_EQ(modbus_read_registers(client.get(), 530, 2, values), 2);
    EXPECT_EQ(modbus_get_float_abcd(values), 12.5f);
    ASSERT_EQ(modbus_read_registers(client.get(), 675, 125, values), 125);
}

TEST_F(Modbus_Client_Test, WritesReachTheBridgeInOrder) {
    Modbus_Context client = Connect();
    ASSERT_EQ(modbus_write_register(client.get(), 580, 3), 1) << modbus_strerror(errno);
    const std::uint16_t pair[] = {0x42C8, 0x0000};  // 100.0, high half first
    ASSERT_EQ(modbus_write_registers(client.get(), 584, 2, pair), 2) << modbus_strerror(errno);
    EXPECT_EQ(bridge.Writes(), (std::vector<Call>{{Kind::Write_Register, 580, 3, 3},
                                                  {Kind::Write_Register, 584, 0x42C8, 0x42C8},
                                                  {Kind::Write_Register, 585, 0, 0}}));

    // The SSID "Lab" and a connect request.
    bridge.Clear();
    const std::uint16_t ssid[] = {('L' << 8) | 'a', 'b' << 8};
    ASSERT_EQ(modbus_write_registers(client.get(), Modbus_Layout::Wifi_Ssid_First, 2, ssid), 2);
    ASSERT_EQ(modbus_write_register(client.get(), Modbus_Layout::Wifi_Register, 1), 1);
    EXPECT_EQ(bridge.Writes(), (std::vector<Call>{{Kind::Write_Register, 750, 0x4C61, 0x4C61},
                                                  {Kind::Write_Register, 751, 0x6200, 0x6200},
                                                  {Kind::Send_Wifi_Credentials, 799, 1, 1}}));
    std::uint16_t back[3] = {};
    ASSERT_EQ(modbus_read_registers(client.get(), 584, 2, back), 2);
    EXPECT_EQ(modbus_get_float_abcd(back), 100.0f);
}

// The write half of code 23 is a code 16 write: through the bridge, refused below 580 and where
// the device refuses the value, and read back only when taken.
TEST_F(Modbus_Client_Test, ReadWriteCodeWritesAsCodeSixteen) {
    Modbus_Context client = Connect();
    const std::uint16_t written[] = {0x1234};
    std::uint16_t read[3] = {};
    ASSERT_EQ(modbus_write_and_read_registers(client.get(), 640, 1, written, 639, 3, read), 3)
        << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(read, read + 3), (std::vector<std::uint16_t>{0, 0x1234, 0}));
    EXPECT_EQ(bridge.Writes(), (std::vector<Call>{{Kind::Write_Register, 640, 0x1234, 0x1234}}));

    // Set before the clear: the bridge's lock orders it before the server thread's next write.
    bridge.refused = {{640, 7}};
    bridge.Clear();
    const std::uint16_t refused[] = {7};
    EXPECT_EQ(modbus_write_and_read_registers(client.get(), 640, 1, refused, 640, 1, read), -1);
    EXPECT_EQ(errno, EMBXILVAL) << modbus_strerror(errno);
    EXPECT_EQ(modbus_write_and_read_registers(client.get(), 100, 1, refused, 99, 3, read), -1);
    EXPECT_EQ(errno, EMBXILADD) << modbus_strerror(errno);
    ASSERT_EQ(modbus_read_registers(client.get(), 99, 3, read), 3);
    EXPECT_EQ(read[1], 0);
    ASSERT_EQ(modbus_read_registers(client.get(), 640, 1, read), 1);
    EXPECT_EQ(read[0], 0x1234);
    EXPECT_EQ(bridge.Writes(), (std::vector<Call>{{Kind::Write_Register, 640, 7, 7}}));
}

// The largest requests a Modbus client library makes (its own limits are those of Modbus) are
// served: 125 registers read by 3 and by 23, 123 written by 16, 121 by 23.
TEST_F(Modbus_Client_Test, TheLargestRequestsOfAClientLibraryAreServed) {
    Modbus_Context client = Connect();
    std::uint16_t written[MODBUS_MAX_WRITE_REGISTERS] = {};
    for (int i = 0; i < MODBUS_MAX_WRITE_REGISTERS; ++i) written[i] = static_cast<std::uint16_t>(0x100 + i);
    std::uint16_t read[MODBUS_MAX_WR_READ_REGISTERS] = {};
    ASSERT_EQ(MODBUS_MAX_WR_READ_REGISTERS, 125);
    ASSERT_EQ(MODBUS_MAX_WR_WRITE_REGISTERS, 121);
    ASSERT_EQ(modbus_write_registers(client.get(), 636, MODBUS_MAX_WRITE_REGISTERS, written),
              MODBUS_MAX_WRITE_REGISTERS)
        << modbus_strerror(errno);
    ASSERT_EQ(modbus_write_and_read_registers(client.get(), 640, MODBUS_MAX_WR_WRITE_REGISTERS, written, 636,
                                              MODBUS_MAX_WR_READ_REGISTERS, read),
              MODBUS_MAX_WR_READ_REGISTERS)
        << modbus_strerror(errno);
    // 636-639 as 16 wrote them, 640 on as 23 wrote them.
    EXPECT_EQ(read[0], 0x100);
    EXPECT_EQ(read[4], 0x100);
    EXPECT_EQ(read[124], 0x100 + 120);
    EXPECT_EQ(bridge.Writes().size(),
              std::size_t{MODBUS_MAX_WRITE_REGISTERS + MODBUS_MAX_WR_WRITE_REGISTERS});
}

TEST_F(Modbus_Client_Test, RefusalsArriveAsModbusExceptions) {
    Modbus_Context client = Connect();
    std::uint8_t bits[16] = {};
    std::uint16_t registers[4] = {};
    std::uint16_t block[125] = {};
    const std::uint8_t on[] = {1, 0, 1};

    struct Case {
        const char* what;
        std::function<int()> call;
        int expected_errno;
    };
    const Case cases[] = {
        {"read coils", [&] { return modbus_read_bits(client.get(), 0, 1, bits); }, EMBXILADD},
        {"read discrete inputs", [&] { return modbus_read_input_bits(client.get(), 0, 1, bits); }, EMBXILADD},
        {"read input registers", [&] { return modbus_read_input_registers(client.get(), 0, 1, registers); },
         EMBXILADD},
        {"write coil", [&] { return modbus_write_bit(client.get(), 0, 1); }, EMBXILADD},
        {"write coils", [&] { return modbus_write_bits(client.get(), 0, 3, on); }, EMBXILADD},
        {"write register 579", [&] { return modbus_write_register(client.get(), 579, 1); }, EMBXILADD},
        {"write registers 799-800", [&] { return modbus_write_registers(client.get(), 799, 2, registers); },
         EMBXILADD},
        {"read registers 676-800", [&] { return modbus_read_registers(client.get(), 676, 125, block); },
         EMBXILADD},
        {"write and read, read part past 800",
         [&] { return modbus_write_and_read_registers(client.get(), 600, 1, registers, 790, 20, block); },
         EMBXILADD},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(errno, c.expected_errno) << c.what << ": " << modbus_strerror(errno);
    }
    // Report server id (code 17) is not served: illegal function.
    std::uint8_t id[64] = {};
    EXPECT_EQ(modbus_report_slave_id(client.get(), sizeof id, id), -1);
    EXPECT_EQ(errno, EMBXILFUN);
    // The connection survives every refusal.
    EXPECT_EQ(modbus_read_registers(client.get(), 580, 1, registers), 1);
}

// A request that fails inside the device reaches the client as Modbus's "server device failure",
// traced on the device, and the client's connection goes on.
TEST_F(Modbus_Client_Test, ARequestThatFailsInsideTheDeviceIsAServerDeviceFailure) {
    Modbus_Context client = Connect();
    // Each change is followed by a clear: the bridge's lock orders it against the server thread.
    bridge.throw_on_write = true;
    bridge.Clear();
    const std::uint16_t values[] = {5, 6};
    ::testing::internal::CaptureStderr();
    errno = 0;
    EXPECT_EQ(modbus_write_register(client.get(), 600, 5), -1);
    EXPECT_EQ(errno, EMBXSFAIL) << modbus_strerror(errno);
    errno = 0;
    EXPECT_EQ(modbus_write_registers(client.get(), 600, 2, values), -1);
    EXPECT_EQ(errno, EMBXSFAIL) << modbus_strerror(errno);
    const std::string traced = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(traced.find("request of function 6 failed: text command failed"), std::string::npos) << traced;
    bridge.Clear();
    bridge.throw_on_write = false;
    bridge.Clear();
    std::uint16_t read[2] = {9, 9};
    ASSERT_EQ(modbus_read_registers(client.get(), 600, 2, read), 2) << modbus_strerror(errno);
    EXPECT_EQ(read[0], 0);  // the failed write was not kept
    ASSERT_EQ(modbus_write_registers(client.get(), 600, 2, values), 2) << modbus_strerror(errno);
}

TEST_F(Modbus_Client_Test, ConnectAndDisconnectEachGiveOneCall) {
    {
        Modbus_Context client = Connect();
        ASSERT_TRUE(listener.Wait_For(1, 0));
        std::uint16_t value = 0;
        ASSERT_EQ(modbus_read_registers(client.get(), 600, 1, &value), 1);
    }
    ASSERT_TRUE(listener.Wait_For(1, 1));
    {
        Modbus_Context client = Connect();
        ASSERT_TRUE(listener.Wait_For(2, 1));
    }
    EXPECT_TRUE(listener.Wait_For(2, 2));
}

// pymodbus in one process, the server in another: the server program prints what its bridge and
// its link listener saw.
TEST(Modbus_Pymodbus_Test, SeparateClientProcessReadsAndWrites) {
    platform::testing::Temp_Device_Root root;
    platform::testing::Child_Process server("modbus_fake_server");
    const std::optional<std::string> port_line = server.Read_Line();
    ASSERT_TRUE(port_line);
    ASSERT_EQ(port_line->rfind("port ", 0), 0u) << *port_line;
    const std::string port = port_line->substr(5);

    platform::testing::Child_Process client("/usr/bin/python3", {PYMODBUS_CLIENT_SCRIPT, port});
    std::vector<std::string> client_lines;
    while (auto line = client.Read_Line(40s)) client_lines.push_back(*line);  // the script waits 30 s
    EXPECT_EQ(client.Wait(30s), 0);
    EXPECT_EQ(client_lines,
              (std::vector<std::string>{"status 300 87 1", "write 580 ok", "write 630 631 ok",
                                        "read 630 631 1 2", "fc6 579 exception 2", "fc1 exception 2",
                                        "fc23 100 exception 2", "fc23 640 4660"}));

    std::vector<std::string> server_lines;
    for (int i = 0; i < 6; ++i) {
        auto line = server.Read_Line(30s);
        ASSERT_TRUE(line) << i;
        server_lines.push_back(*line);
    }
    EXPECT_EQ(server_lines, (std::vector<std::string>{"connect", "write 580 3", "write 630 1", "write 631 2",
                                                      "write 640 4660", "disconnect"}));
}

}  // namespace
}  // namespace server
