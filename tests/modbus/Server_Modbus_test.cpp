// "server.exe" as a program, with devsim on its device root, driven by a real Modbus/TCP client
// (libmodbus) on loopback. The test plays the acquisition engine (the product model) and the
// touch-screen program (battery, remote-link events). The rates a client writes follow the
// touch screen's rules, whatever registers it writes and in whatever order.
#include <modbus/modbus.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/modbus/Remote_Link_Watch.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;

using modbus_test::Modbus_Context;

class Server_Over_Modbus : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's root gives the server a free port; the server tells which in run/modbus.port.
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        server_ = std::make_unique<Child_Process>("server.exe");
        ASSERT_TRUE(Eventually([&] { return (port_ = Published_Port()) != 0; })) << "no run/modbus.port";
    }

    void TearDown() override {
        if (server_) server_->Kill();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    int Published_Port() {
        std::ifstream file(root_.Path() / "run" / "modbus.port");
        int port = 0;
        return file >> port ? port : 0;
    }

    // The acquisition engine reports the product model, as it does after its start.
    void Engine_Reports_Model(std::uint8_t model) {
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(model_info_, model, 0));
    }

    Modbus_Context Connect() { return modbus_test::Connect(port_); }

    std::uint16_t Read(modbus_t* client, int address) {
        std::uint16_t value = 0xFFFF;
        EXPECT_EQ(modbus_read_registers(client, address, 1, &value), 1)
            << address << ": " << modbus_strerror(errno);
        return value;
    }

    platform::testing::Temp_Device_Root root_;
    Queue_Handle model_info_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Model_Number_Info);
    modbus_test::Remote_Link_Watch link_;
    std::unique_ptr<Child_Process> board_;
    std::unique_ptr<Child_Process> server_;
    int port_ = 0;
};

TEST_F(Server_Over_Modbus, StatusRegistersAnswerLiveQueries) {
    Queue_Handle battery =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Battery_Info);
    Queue_Handle adapter =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Adapter_Info);
    Engine_Reports_Model(3);
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    // The model is known once the main loop's query has read it.
    ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 3; }));

    // Battery values while no USB link is open: the touch-screen program reports them during
    // any remote link.
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(battery, 87, 0));
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(adapter, 0, 0));
    std::uint16_t values[6] = {};
    ASSERT_EQ(modbus_read_registers(client.get(), 498, 6, values), 6) << modbus_strerror(errno);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 3);   // MODEL
    EXPECT_EQ(values[3], 87);  // BAVAL
    EXPECT_EQ(values[4], 0);   // BMODE
    EXPECT_EQ(values[5], 0);
}

TEST_F(Server_Over_Modbus, RefusedFunctionsAndAddresses) {
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    std::uint8_t bits[8] = {};
    std::uint16_t registers[4] = {};
    const std::uint8_t on[3] = {1, 0, 1};
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"FC 1 read coils", [&] { return modbus_read_bits(client.get(), 0, 1, bits); }},
        {"FC 2 read discrete inputs", [&] { return modbus_read_input_bits(client.get(), 0, 1, bits); }},
        {"FC 4 read input registers",
         [&] { return modbus_read_input_registers(client.get(), 0, 1, registers); }},
        {"FC 5 write coil", [&] { return modbus_write_bit(client.get(), 0, 1); }},
        {"FC 15 write coils", [&] { return modbus_write_bits(client.get(), 0, 3, on); }},
        {"FC 6 write 579", [&] { return modbus_write_register(client.get(), 579, 1); }},
        {"FC 6 write 500", [&] { return modbus_write_register(client.get(), 500, 1); }},
        {"FC 16 write 578-579", [&] { return modbus_write_registers(client.get(), 578, 2, registers); }},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(errno, EMBXILADD) << c.what << ": " << modbus_strerror(errno);
    }

    // FC 8 (diagnostics) is no function of this server.
    const std::uint8_t diagnostics[] = {0xFF, 0x08, 0x00, 0x00, 0x12, 0x34};
    ASSERT_GT(modbus_send_raw_request(client.get(), diagnostics, sizeof diagnostics), 0);
    std::uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH] = {};
    errno = 0;
    const int length = modbus_receive_confirmation(client.get(), reply);
    if (length == -1) {
        EXPECT_EQ(errno, EMBXILFUN) << modbus_strerror(errno);
    } else {
        ASSERT_EQ(length, 9);
        EXPECT_EQ(reply[7], 0x88);
        EXPECT_EQ(reply[8], 1);
    }
    // The connection serves on.
    EXPECT_EQ(modbus_read_registers(client.get(), 580, 1, registers), 1) << modbus_strerror(errno);
}

TEST_F(Server_Over_Modbus, AClientOpensTheRemoteLinkOnceAndClosesItOnce) {
    Engine_Reports_Model(3);
    const std::uint32_t before = link_.Writes();
    {
        auto client = Connect();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 3; }));
        EXPECT_TRUE(link_.Reaches(link_.Open, 30s));
        // The link stays open while the client is there: nothing more is written.
        EXPECT_EQ(Read(client.get(), 580), 0);
        EXPECT_TRUE(link_.Quiet(300ms));
    }
    EXPECT_TRUE(link_.Reaches(link_.Closed, 30s));
    EXPECT_TRUE(link_.Quiet(300ms));
    EXPECT_EQ(link_.Writes() - before, 2U);

    // The next client gets a link of its own.
    auto again = Connect();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(link_.Reaches(link_.Open, 30s));
}

// Registers 632 (sampling rate) and 633 (logging rate) carry the text protocol's codes (rate
// index + 2); a sampling rate written alone carries the logging rate with it (to the next slower
// one that is a whole multiple of it where the stored one is not), and a logging rate written
// faster than the sampling rate, or no whole multiple of it, is answered with exception 3 and
// changes nothing.
TEST_F(Server_Over_Modbus, ASamplingRateWrittenAloneCarriesTheLoggingRateWithIt) {
    Engine_Reports_Model(3);
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 3; }));
    EXPECT_TRUE(link_.Reaches(link_.Open, 30s));

    Param_Store::Configuration_Manager settings;
    const auto stored = [&] {
        const Param_Store::Data_Session_Parameter_List list = settings.Initialize_Data_Session(false);
        return std::to_string(list.Records[0].Sampling_Rate_Index + 2) + "/" +
               std::to_string(list.Records[0].Logging_Rate_Index + 2);
    };
    struct Case {
        const char* what;
        int first;                          // the first register written
        std::vector<std::uint16_t> values;  // written in one request, from `first` on
        const char* left;                   // sampling / logging code stored then
        bool refused = false;               // answered with exception 3
    };
    const Case cases[] = {
        {"a slower sampling rate alone", 632, {9}, "9/9"},
        {"a slower logging rate alone", 633, {12}, "9/12"},
        {"a faster sampling rate alone keeps the slower logging rate", 632, {5}, "5/12"},
        {"a logging rate faster than the sampling rate", 633, {3}, "5/12", true},
        {"both in one request", 632, {4, 11}, "4/11"},
        {"both, the logging rate the faster", 632, {12, 9}, "12/12", true},
        {"a slower logging rate alone again", 633, {13}, "12/13"},
        {"the slowest sampling rate alone", 632, {15}, "15/15"},
        {"20-ms samples, 100-ms rows", 632, {3, 5}, "3/5"},
        {"40-ms samples alone carry 100-ms rows to 200 ms", 632, {4}, "4/6"},
        {"100-ms rows from 40-ms samples", 633, {5}, "4/6", true},
        {"40-ms samples, 1-s rows", 633, {7}, "4/7"},
    };
    for (const Case& c : cases) {
        const int written =
            modbus_write_registers(client.get(), c.first, static_cast<int>(c.values.size()), c.values.data());
        if (c.refused) {
            const int error = errno;
            EXPECT_EQ(written, -1) << c.what;
            EXPECT_EQ(error, EMBXILVAL) << c.what << ": " << modbus_strerror(error);
        } else {
            EXPECT_EQ(written, static_cast<int>(c.values.size())) << c.what << ": " << modbus_strerror(errno);
        }
        EXPECT_TRUE(Eventually([&] { return stored() == c.left; })) << c.what << ": " << stored();
    }
}

// A write the device refuses is answered with exception 3 and leaves every register it reached as
// it read before (a float pair's high half too); a sampling rate below the floor of the positions
// in use is raised to it and the register keeps what was written; the rates a client stored stand
// after its link.
TEST_F(Server_Over_Modbus, ARefusedWriteLeavesNothingAndTheRatesAClientStoredStand) {
    Engine_Reports_Model(4);
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 4; }));
    EXPECT_TRUE(link_.Reaches(link_.Open, 30s));

    // Twelve voltage channels of -10 to 10 V (input code 31) at positions 1 to 12.
    for (std::uint16_t position = 1; position <= 12; ++position) {
        const std::uint16_t select_and_code[] = {position, 31};
        ASSERT_EQ(modbus_write_registers(client.get(), 580, 2, select_and_code), 2)
            << position << ": " << modbus_strerror(errno);
    }
    Param_Store::Configuration_Manager settings;
    const auto stored = [&] {
        const Param_Store::Data_Session_Parameter_List list = settings.Initialize_Data_Session(false);
        return std::to_string(list.Records[0].Sampling_Rate_Index + 2) + "/" +
               std::to_string(list.Records[0].Logging_Rate_Index + 2);
    };
    // Below the floor of twelve positions: the device takes the floor, the register what was written.
    EXPECT_EQ(modbus_write_register(client.get(), 632, 1), 1) << modbus_strerror(errno);
    EXPECT_EQ(Read(client.get(), 632), 1);
    EXPECT_TRUE(Eventually([&] { return stored().starts_with("6/"); })) << stored();
    EXPECT_EQ(modbus_write_register(client.get(), 633, 9), 1) << modbus_strerror(errno);
    EXPECT_TRUE(Eventually([&] { return stored() == "6/9"; })) << stored();

    ASSERT_EQ(modbus_write_register(client.get(), 580, 3), 1) << modbus_strerror(errno);
    const auto high_word = [](float value) {
        return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(value) >> 16);
    };
    struct Case {
        const char* what;
        int address;
        std::vector<std::uint16_t> values;
        bool one_by_one;  // each register by a request of its own (code 6), else one request (code 16)
    };
    const Case cases[] = {
        {"no position 0", 580, {0}, false},
        {"no position 21", 580, {21}, false},
        {"no position 65535", 580, {65535}, true},
        {"no input code 65535", 581, {65535}, true},
        {"no unit code 99", 582, {99}, false},
        {"no position 99 to delete", 596, {99}, true},
        {"a position 20 that holds no channel to delete", 596, {20}, false},
        {"an input high of NaN", 584, {0x7FC0, 0}, false},
        {"an input high of NaN, half by half", 584, {0x7FC0, 0}, true},
        {"a display low above the display high", 590, {high_word(100.0f), 0}, false},
        {"a display low above the display high, half by half", 590, {high_word(100.0f), 0}, true},
    };
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.values.size());
        std::vector<std::uint16_t> before(17);
        ASSERT_EQ(modbus_read_registers(client.get(), 580, 17, before.data()), 17) << modbus_strerror(errno);
        errno = 0;
        if (c.one_by_one) {
            for (int i = 0; i + 1 < count; ++i)
                EXPECT_EQ(
                    modbus_write_register(client.get(), c.address + i, c.values[static_cast<std::size_t>(i)]),
                    1)
                    << c.what;
            EXPECT_EQ(modbus_write_register(client.get(), c.address + count - 1, c.values.back()), -1)
                << c.what;
        } else {
            EXPECT_EQ(modbus_write_registers(client.get(), c.address, count, c.values.data()), -1) << c.what;
        }
        EXPECT_EQ(errno, EMBXILVAL) << c.what << ": " << modbus_strerror(errno);
        std::vector<std::uint16_t> after(17);
        ASSERT_EQ(modbus_read_registers(client.get(), 580, 17, after.data()), 17) << modbus_strerror(errno);
        EXPECT_EQ(after, before) << c.what;
    }
    // The channels are all there.
    ASSERT_EQ(modbus_write_register(client.get(), 580, 12), 1) << modbus_strerror(errno);
    EXPECT_EQ(Read(client.get(), 581), 31);

    // The client leaves: the rates it stored and the floor stand.
    client.reset();
    EXPECT_TRUE(link_.Reaches(link_.Closed, 30s));
    EXPECT_EQ(stored(), "6/9");
}

TEST_F(Server_Over_Modbus, NoRemoteLinkBeforeTheModelIsKnown) {
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(Read(client.get(), 500), 0);  // the engine has not reported yet
    EXPECT_TRUE(link_.Quiet(500ms));
    Engine_Reports_Model(3);
    EXPECT_TRUE(link_.Reaches(link_.Open, 30s));
}

}  // namespace
