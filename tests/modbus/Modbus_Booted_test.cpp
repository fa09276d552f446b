// Modbus/TCP on a device booted by `device` (headless, model 3), with libmodbus as a PC's tool
// holds it. One device for the suite:
// - every function code at each class of address answers as the register map says (the bit
//   tables and the input registers are empty, the spare holding registers read 0);
// - a unit code is taken only for a channel of its kind: a thermocouple refuses "lb", a voltage
//   refuses degrees;
// - function 23 writes by the rule of 6 and 16: a register that only reads answers exception 2,
//   a refused value exception 3, and no register reads what the device refused, neither for this
//   client nor for the next; what the device takes reaches it (a rate, a delete);
// - one client at a time: a second one's connection is taken, and its request answered only once
//   the first has left.

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/testing/Tcp_Test_Client.h"
#include "server/testing/PC_Serial_Client.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;

std::vector<std::uint16_t> Words(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

// What a call of the library was answered: 0 when it was taken, else its exception code (-1: no
// Modbus answer).
int Answer(int result) {
    if (result >= 0) return 0;
    switch (errno) {
        case EMBXILFUN: return 1;
        case EMBXILADD: return 2;
        case EMBXILVAL: return 3;
        default: return -1;
    }
}

// A request no call of the library makes (unit 1, then the PDU): 0 when answered normally, else
// its exception code (-1: no answer).
int Raw_Answer(modbus_t* client, std::vector<std::uint8_t> pdu) {
    pdu.insert(pdu.begin(), 1);
    if (modbus_send_raw_request(client, pdu.data(), static_cast<int>(pdu.size())) < 0) return -1;
    std::uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH] = {};
    if (modbus_receive_confirmation(client, reply) < 9) return -1;
    return (reply[7] & 0x80) != 0 ? reply[8] : 0;
}

class Modbus_Booted : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3'));
        port_ = device_->Modbus_Port();
        booted_ = device_->Wait_Running();
        if (booted_) {
            Child_Process scenario(
                "devctl", {"--root", root_->Path().string(), "scenario", "input 0 voltage constant 2",
                           "input 2 thermocouple K temperature constant 20"});
            booted_ = scenario.Wait(30s) == 0;
        }
        if (booted_) {
            // The command server answers the cable once its Modbus listener is up.
            server::testing::PC_Serial_Client pc;
            pc.Plug(root_->Path() / "run" / "COM8", Booted_Device_Limit);
            booted_ = !::testing::Test::HasFatalFailure();
        }
    }
    static void TearDownTestSuite() {
        delete device_;
        delete root_;
    }
    void SetUp() override {
        ASSERT_TRUE(booted_) << "the device did not boot\n" << device_->Output().All();
        ASSERT_FALSE(device_->Output().Ended()) << "the device ended\n" << device_->Output().All();
    }

    // A client whose link is open (the model reads 3).
    static modbus_test::Modbus_Context Open_Link() {
        auto client = modbus_test::Connect(port_);
        std::uint16_t model = 0;
        EXPECT_TRUE(Eventually([&] {
            return modbus_read_registers(client.get(), 500, 1, &model) == 1 && model == 3;
        })) << "the network link did not open: "
            << modbus_strerror(errno);
        return client;
    }
    static std::uint16_t Read(modbus_t* client, int address) { return modbus_test::Read(client, address); }
    static float Read_Float(modbus_t* client, int address) {
        return modbus_test::Read_Float(client, address);
    }
    // Makes the channel of an input code at a position.
    static void Make_Channel(modbus_t* client, int position, int input_code) {
        ASSERT_EQ(modbus_write_register(client, 580, position), 1) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client, 581, input_code), 1)
            << position << ": " << modbus_strerror(errno);
    }
    // A PC on the serial port: one request, one reply (served once no Modbus client holds the device).
    static std::string Serial_Request(const std::string& request) {
        server::testing::PC_Serial_Client pc;
        EXPECT_TRUE(pc.Open(root_->Path() / "run" / "COM8"));
        return pc.Request(request, 60s);
    }

    static platform::testing::Temp_Device_Root* root_;
    static int port_;
    static platform::testing::Booted_Device* device_;
    static bool booted_;
};
platform::testing::Temp_Device_Root* Modbus_Booted::root_ = nullptr;
int Modbus_Booted::port_ = 0;
platform::testing::Booted_Device* Modbus_Booted::device_ = nullptr;
bool Modbus_Booted::booted_ = false;

// Only the holding registers exist: the bit tables and the input registers are empty, so each of
// their functions answers exception 2 for any address (5 first checks its value: 3); other
// function codes answer 1; every holding address 0-799 reads, the spare ones 0, and 800 and above
// answer 2.
TEST_F(Modbus_Booted, EachFunctionAnswersAsItsClassOfAddress) {
    auto client = Open_Link();
    ASSERT_NE(client, nullptr);
    modbus_t* c = client.get();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pdu;
        int answer;
    };
    const Case cases[] = {
        // clang-format off
        {"1 at 0",              {1, 0x00, 0x00, 0, 1},        2},
        {"1 at 500",            {1, 0x01, 0xF4, 0, 8},        2},
        {"1, 2001 bits",        {1, 0x00, 0x00, 0x07, 0xD1},  3},
        {"2 at 0",              {2, 0x00, 0x00, 0, 1},        2},
        {"4 at 500-502",        {4, 0x01, 0xF4, 0, 3},        2},
        {"4 at 0",              {4, 0x00, 0x00, 0, 1},        2},
        {"5 on at 0",           {5, 0x00, 0x00, 0xFF, 0x00},  2},
        {"5 off at 600",        {5, 0x02, 0x58, 0x00, 0x00},  2},
        {"5 with the value 1",  {5, 0x00, 0x00, 0x00, 0x01},  3},
        {"15 at 0",             {15, 0x00, 0x00, 0, 1, 1, 1}, 2},
        {"3 at 800",            {3, 0x03, 0x20, 0, 1},        2},
        {"3 at 799-800",        {3, 0x03, 0x1F, 0, 2},        2},
        {"6 at 579",            {6, 0x02, 0x43, 0, 1},        2},
        {"6 at 800",            {6, 0x03, 0x20, 0, 1},        2},
        {"8 (diagnostics)",     {8, 0, 0, 0, 0},              1},
        {"43 (identification)", {43, 14, 1, 0},               1},
        // clang-format on
    };
    for (const Case& k : cases) EXPECT_EQ(Raw_Answer(c, k.pdu), k.answer) << k.what;
    // The spare holding registers read 0 through 3 and through 23's read half.
    for (const int address : {0, 499, 503, 529, 570, 579, 597, 629, 636, 689, 697, 749, 798}) {
        EXPECT_EQ(Read(c, address), 0) << address;
    }
    std::uint16_t read_back[4] = {1, 1, 1, 1};
    const std::uint16_t stream_on[] = {1};
    ASSERT_EQ(modbus_write_and_read_registers(c, 690, 1, stream_on, 0, 4, read_back), 4)
        << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(read_back, read_back + 4), (std::vector<std::uint16_t>{0, 0, 0, 0}));
}

// A unit code belongs to a kind of input; one of another kind is refused (exception 3) and the
// channel keeps its unit, while each of its own kind is taken and read back.
TEST_F(Modbus_Booted, AUnitCodeIsTakenOnlyForItsKindOfInput) {
    auto client = Open_Link();
    ASSERT_NE(client, nullptr);
    modbus_t* c = client.get();
    ASSERT_NO_FATAL_FAILURE(Make_Channel(c, 3, 1));   // thermocouple K on input 2
    ASSERT_NO_FATAL_FAILURE(Make_Channel(c, 1, 30));  // voltage +-5 V on input 0
    struct Case {
        int position;
        int unit_code;
        int answer;
        int reads;  // 582 after selecting the position again
    };
    const Case cases[] = {
        // clang-format off
        {3, 4, 3, 0}, {3, 5, 3, 0}, {3, 6, 3, 0}, {3, 9, 3, 0}, {3, 12, 3, 0}, {3, 36, 3, 0}, {3, 37, 3, 0},
        {3, 2, 0, 2}, {3, 0, 0, 0},
        {1, 0, 3, 7}, {1, 2, 3, 7}, {1, 9, 3, 7}, {1, 36, 3, 7},
        {1, 6, 0, 6}, {1, 7, 0, 7},
        // clang-format on
    };
    for (const Case& k : cases) {
        ASSERT_EQ(modbus_write_register(c, 580, k.position), 1) << modbus_strerror(errno);
        errno = 0;
        EXPECT_EQ(Answer(modbus_write_register(c, 582, k.unit_code)), k.answer)
            << "position " << k.position << ", unit code " << k.unit_code << ": " << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(c, 580, k.position), 1) << modbus_strerror(errno);
        EXPECT_EQ(Read(c, 582), k.reads) << "position " << k.position << ", unit code " << k.unit_code;
    }
    // A flow input takes each unit of its row and reads it back.
    ASSERT_NO_FATAL_FAILURE(Make_Channel(c, 17, 36));
    for (int unit_code = 0; unit_code <= 37; ++unit_code) {
        const int before = Read(c, 582);
        errno = 0;
        const int answer = Answer(modbus_write_register(c, 582, unit_code));
        ASSERT_EQ(modbus_write_register(c, 580, 17), 1) << modbus_strerror(errno);
        if (unit_code >= 16 && unit_code <= 36) {
            EXPECT_EQ(answer, 0) << "unit code " << unit_code << ": " << modbus_strerror(errno);
            EXPECT_EQ(Read(c, 582), unit_code);
        } else {
            EXPECT_EQ(answer, 3) << "unit code " << unit_code << ": " << modbus_strerror(errno);
            EXPECT_EQ(Read(c, 582), before) << "unit code " << unit_code;
        }
    }
    // The thermocouple measures in its unit still: 20 degrees C.
    ASSERT_TRUE(Eventually([&] { return std::fabs(Read_Float(c, 534) - 20.0f) < 0.6f; }))
        << Read_Float(c, 534);
}

// Function 23 writes what 6 and 16 write and refuses what they refuse, with the same answer;
// nothing the device refused is read back, by this client or the next, and what it took reached
// the device.
TEST_F(Modbus_Booted, FunctionTwentyThreeWritesByTheRuleOfSixAndSixteen) {
    {
        auto client = Open_Link();
        ASSERT_NE(client, nullptr);
        modbus_t* c = client.get();
        ASSERT_NO_FATAL_FAILURE(Make_Channel(c, 1, 30));  // voltage on input 0: 2 V
        ASSERT_NO_FATAL_FAILURE(Make_Channel(c, 2, 30));  // a voltage on input 1, deleted below
        ASSERT_TRUE(Eventually([&] { return std::fabs(Read_Float(c, 530) - 2.0f) < 0.01f; }))
            << Read_Float(c, 530);

        struct Case {
            const char* what;
            int start;
            std::vector<std::uint16_t> values;
            int answer;
        };
        const Case cases[] = {
            {"a forged live value", 530, Words(999.0f), 2},
            {"the model", 500, {4}, 2},
            {"below the live values", 100, {7}, 2},
            {"a rate the device refuses", 632, {99}, 3},
            {"a delete of a free position", 596, {9}, 3},
            {"a position that does not exist", 580, {21}, 3},
            {"a rate the device takes", 632, {6}, 0},
            {"a delete of a channel", 596, {2}, 0},
            {"a filter for the deleted channel's position", 583, {2}, 3},
            {"a display range for it", 588, Words(50.0f), 3},
            {"the WiFi name", 760, {0x4142}, 0},
        };
        for (const Case& k : cases) {
            const auto count = static_cast<int>(k.values.size());
            std::vector<std::uint16_t> read(static_cast<std::size_t>(count));
            errno = 0;
            const int by_23 = Answer(modbus_write_and_read_registers(c, k.start, count, k.values.data(),
                                                                     k.start, count, read.data()));
            EXPECT_EQ(by_23, k.answer) << k.what << ": " << modbus_strerror(errno);
            if (k.answer == 0) {
                EXPECT_EQ(read, k.values) << k.what;
                continue;
            }
            // Refused as 16 refuses it (and as 6 for one register), and read as before.
            errno = 0;
            EXPECT_EQ(Answer(modbus_write_registers(c, k.start, count, k.values.data())), k.answer)
                << k.what << " by 16: " << modbus_strerror(errno);
            if (count == 1) {
                errno = 0;
                EXPECT_EQ(Answer(modbus_write_register(c, k.start, k.values[0])), k.answer)
                    << k.what << " by 6: " << modbus_strerror(errno);
            }
            std::vector<std::uint16_t> now(static_cast<std::size_t>(count));
            ASSERT_EQ(modbus_read_registers(c, k.start, count, now.data()), count) << modbus_strerror(errno);
            EXPECT_NE(now, k.values) << k.what;
        }
        EXPECT_NEAR(Read_Float(c, 530), 2.0f, 0.01f);
        EXPECT_EQ(Read(c, 632), 6);
        // The channel at 2 is gone: a second delete finds none.
        errno = 0;
        EXPECT_EQ(Answer(modbus_write_register(c, 596, 2)), 3) << modbus_strerror(errno);
    }
    {
        // The next client reads the device's values only: the live value is 0 until its first
        // sample, then 2.
        auto client = Open_Link();
        ASSERT_NE(client, nullptr);
        modbus_t* c = client.get();
        std::vector<float> read;
        ASSERT_TRUE(Eventually([&] {
            read.push_back(Read_Float(c, 530));
            return std::fabs(read.back() - 2.0f) < 0.01f;
        }));
        for (const float value : read) EXPECT_TRUE(value == 0.0f || std::fabs(value - 2.0f) < 0.01f) << value;
        EXPECT_NE(Read(c, 632), 99);
        EXPECT_EQ(Read(c, 500), 3);
    }
    // The rate 23 wrote is the device's; the channel it deleted is gone (input 1 is listed by none).
    EXPECT_EQ(Serial_Request("% 0 0 00527 SRATE ?;"), "0xA5 0x00 0x00 00527 8 SRATE 6; ");
    const std::string channels = Serial_Request("% 0 0 00517 CHL ?;");
    EXPECT_NE(channels.find("CHL "), std::string::npos) << channels;
    EXPECT_EQ(channels.find(":2,"), std::string::npos) << channels;
    EXPECT_EQ(channels.find(":2;"), std::string::npos) << channels;
}

// One client at a time: a second client connects, but its request waits, unanswered, until the
// first client has left; then it is answered.
TEST_F(Modbus_Booted, ASecondClientIsAnsweredOnceTheFirstHasLeft) {
    auto first = Open_Link();
    ASSERT_NE(first, nullptr);
    server::testing::Tcp_Test_Client second(static_cast<std::uint16_t>(port_));
    ASSERT_TRUE(second.Connected());
    ASSERT_TRUE(second.Send(server::testing::Mbap_Frame(7, 1, {3, 0x01, 0xF4, 0, 1})));
    EXPECT_TRUE(second.Silent_For(1s)) << "the second client was answered while the first is served";
    EXPECT_EQ(Read(first.get(), 500), 3) << "the first client is still served";
    first.reset();
    const auto reply = second.Receive(11, 30s);
    ASSERT_TRUE(reply) << "the second client was not answered after the first left";
    EXPECT_EQ(*reply, (std::vector<std::uint8_t>{0, 7, 0, 0, 0, 5, 1, 3, 2, 0, 3}));
}

}  // namespace
