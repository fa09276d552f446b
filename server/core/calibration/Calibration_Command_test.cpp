#include "server/core/calibration/Calibration_Command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/Calibration_Requests.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Child_Process.h"
#include "server/core/testing/Server_Test_Support.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using calibration::Calibration_Gain_Result_Message;
using calibration::Calibration_Result_Message;
using platform::testing::Child_Process;

// The normal frame of a code with its payload.
std::string Calibration_Frame(std::uint16_t code, const std::string& payload) {
    return "0xA5 0x00 0x00 " + std::to_string(code) + " " + std::to_string(payload.size()) + " " + payload +
           " ";
}

TEST(Calibration_Values, TakenFromTheTokensByTheRequestsForm) {
    struct Case {
        std::uint16_t code;
        std::string tokens;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {10003, "2 1500", {2, 1500}},
        {10003, "6", {6, 6}},  // one token is range and value
        {10003, "1 ", {1, 1}},
        {10010, "1", {0}},  // inputs count from 1 on the PC
        {10020, "1 2", {1, 2, 0, 0}},
        {10021, "1;2;3;4;5;6", {1, 2, 3, 4, 5, 6}},
        {10002, "", {}},
    };
    for (const auto& c : cases) {
        const auto* request = calibration::Find_Calibration_Request(c.code);
        ASSERT_NE(request, nullptr) << c.code;
        auto values = Calibration_Values(*request, Request_Cursor(c.tokens));
        ASSERT_TRUE(values.has_value()) << c.code << " " << c.tokens;
        EXPECT_EQ(*values, c.values) << c.code << " " << c.tokens;
    }
    // A typing error, or no value at all, is refused rather than sent to the front end as 0; so is a
    // value more than the code takes, which would stand in for another one.
    const struct {
        std::uint16_t code;
        std::string tokens;
    } refused[] = {
        {10003, "2 1x00"},  {10003, "abc"},       {10003, "2 99999999999"},
        {10003, ""},        {10003, " ; "},       {10018, ""},
        {10019, ";"},       {10010, ""},          {10020, ""},
        {10007, "7.5"},     {10002, "5"},         {10003, "1 9 300"},
        {10012, "1 5 6"},   {10018, "12 9"},      {10018, "123 4567"},
        {10019, "3 9"},     {10020, "1 2 3 4 5"}, {10021, "1 2 3 4 5 6 7"},
        {10022, "1 2 3 4"}, {10024, "1 0 256"},   {10010, "1 2"},
        {10007, "1 1"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(
            Calibration_Values(*calibration::Find_Calibration_Request(c.code), Request_Cursor(c.tokens)))
            << c.code << " " << c.tokens;
    }
}

// A value outside what the front end's field or block holds never reaches it: the model 1-4 (a
// byte of 256 or 259 would be sent as 0 or 3), a range index within its block, a version byte.
TEST(Calibration_Values, EveryValueIsCheckedAgainstItsRange) {
    const struct {
        std::uint16_t code;
        std::string tokens;
        bool taken;
    } cases[] = {
        {10019, "1", true},
        {10019, "4", true},
        {10019, "0", false},
        {10019, "5", false},
        {10019, "-1", false},
        {10019, "256", false},
        {10019, "259", false},
        {10003, "0 -65535", true},
        {10003, "6 65535", true},
        {10003, "7 0", false},
        {10003, "-1 0", false},
        {10003, "0 65536", false},
        {10003, "0 -65536", false},
        {10010, "1", true},
        {10010, "16", true},
        {10010, "0", false},
        {10010, "17", false},
        {10014, "1 16777215", true},
        {10014, "2 0", false},
        {10014, "0 16777216", false},
        {10014, "0 -1", false},
        {10018, "999999999", true},
        {10018, "1000000000", false},
        {10018, "-1", false},
        {10020, "255 255 255 255", true},
        {10020, "1 256", false},
        {10020, "1 2 3 -1", false},
        {10021, "0 0 0 0 0 256", false},
        {10022, "2 65535 255", true},
        {10022, "3 0 0", false},
        {10022, "0 0 256", false},
        {10024, "3 1", true},
        {10024, "4 1", false},
        {10007, "9", true},
        {10007, "10", false},
        {10007, "0", false},
        {10008, "16 -2147483648", true},
        {10008, "17 0", false},
    };
    for (const auto& c : cases) {
        const auto values =
            Calibration_Values(*calibration::Find_Calibration_Request(c.code), Request_Cursor(c.tokens));
        EXPECT_EQ(values.has_value(), c.taken) << c.code << " " << c.tokens;
    }
}

TEST(Calibration_Read_Back_Texts, RangesSixteenValuesAndAllChannels) {
    Reply_Text text;
    Format_Ranges(text, Calibration_Result_Message{}, 7);
    std::string seven = "RANGE ";
    for (int r = 0; r < 7; ++r) {
        seven += (r ? "," : "") + std::string("R:") + std::to_string(r) + ",O:0.000000,S:0.000000";
    }
    EXPECT_EQ(text.View(), seven);

    Calibration_Result_Message pairs{};
    for (int k = 0; k < 14; ++k) pairs.Values[k] = static_cast<float>(k) + 0.5f;
    Format_Ranges(text, pairs, 4);
    EXPECT_EQ(text.View(),
              "RANGE R:0,O:1.500000,S:0.500000,R:1,O:3.500000,S:2.500000,R:2,O:5.500000,S:4.500000,"
              "R:3,O:7.500000,S:6.500000");

    Calibration_Gain_Result_Message sixteen{};
    for (int i = 0; i < 16; ++i) sixteen.Values[i] = static_cast<float>(i) * 2;
    Format_Sixteen_Values(text, sixteen);
    EXPECT_TRUE(text.View().starts_with("RANGE 0:0.000000,1:2.000000,2:4.000000,"));
    EXPECT_TRUE(text.View().ends_with(",15:30.000000"));

    // The longest read-back: 8 channels of 3 ranges with large values must fit the reply.
    std::vector<Calibration_Result_Message> channels(8);
    for (auto& channel : channels)
        for (float& v : channel.Values) v = -123456.789f;
    Format_All_Channels(text, channels);
    EXPECT_TRUE(text.View().starts_with("RANGE CH:0,R:0,O:-123456.789062,S:-123456.789062,R:1,"));
    EXPECT_NE(text.View().find(",CH:7,R:0,"), std::string_view::npos);
    EXPECT_TRUE(text.View().ends_with("R:2,O:-123456.789062,S:-123456.789062"));
    Format_All_Channels(text, std::span(channels.data(), 2));
    EXPECT_EQ(text.View().find(",CH:2"), std::string_view::npos);
}

class Calibration_Relay : public testing::Server_Test {
protected:
    // The engine's side of the read-backs, as the acquisition engine opens it.
    void Put_Read_Back(float first) {
        Calibration_Result_Message message{};
        for (int k = 0; k < 14; ++k) message.Values[k] = first + static_cast<float>(k);
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record56(read_backs, message, 1000));
    }
    void Set_Result(std::wstring_view name) {
        auto event = platform::Named_Event::Create_Or_Open(name);
        ASSERT_TRUE(event.Set());
    }

    Queue_Handle read_backs =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, calibration::Server_Voltage_Calib);
};

TEST_F(Calibration_Relay, ValuesReachTheEngineAndItsAcknowledgementAnswers) {
    Child_Process engine("calibration_engine_peer", {"Calib_Low_Volt_Channel1", "Calib_Command_Success_Ack"});
    ASSERT_EQ(engine.Read_Line(30s), "ready");
    EXPECT_EQ(Ask("% 0 0 10003 2 1500;"), "0xA5 0x00 0x00 10003 12 ERRID 15001; ");
    EXPECT_EQ(engine.Read_Line(30s), "values 2 1500");
    EXPECT_EQ(engine.Wait(30s), 0);
}

TEST_F(Calibration_Relay, TheEnginesRefusalAnswers15047) {
    Child_Process engine("calibration_engine_peer", {"Device_Firmware_Version", "Calib_Command_Fail_Ack"});
    ASSERT_EQ(engine.Read_Line(30s), "ready");
    EXPECT_EQ(Ask("% 0 0 10020 3 1;"), "0xA5 0x00 0x00 10020 12 ERRID 15047; ");
    EXPECT_EQ(engine.Read_Line(30s), "values 3 1 0 0");
    EXPECT_EQ(engine.Wait(30s), 0);
}

TEST_F(Calibration_Relay, AReadBackRequestIsAnsweredWithTheEnginesValues) {
    Child_Process engine("calibration_engine_peer", {"Read_Cal_Volt_Parameters", "Read_Gain_Volt1_Cal", "1"});
    ASSERT_EQ(engine.Read_Line(30s), "ready");
    const std::string payload =
        "RANGE R:0,O:1.000000,S:0.000000,R:1,O:3.000000,S:2.000000,R:2,O:5.000000,S:4.000000,"
        "R:3,O:7.000000,S:6.000000";
    EXPECT_EQ(Ask("% 0 0 10007 7;"), Calibration_Frame(10007, payload));
    EXPECT_EQ(engine.Read_Line(30s), "values 7");
}

TEST_F(Calibration_Relay, WithoutAnEngineTheValuesAreNotTakenAndNothingIsSignalled) {
    auto event = platform::Named_Event::Create_Or_Open(L"Calib_Low_Volt_Channel1");
    EXPECT_EQ(Ask("% 0 0 10003 2 1500;"), "0xA5 0x00 0x00 10003 12 ERRID 15047; ");
    EXPECT_EQ(event.Wait(0), platform::Wait_Result::Timed_Out);
    // The factory defaults carry no values and get no acknowledgement: the event is set and a
    // result not yet signalled is not waited for.
    auto defaults = platform::Named_Event::Create_Or_Open(L"Load_Factory_Defaults");
    EXPECT_EQ(Ask("% 0 0 10002;"), "");
    EXPECT_EQ(defaults.Wait(0), platform::Wait_Result::Signalled);
    // A malformed value, or none where the code takes one, is refused before anything is sent.
    auto model = platform::Named_Event::Create_Or_Open(L"Device_Model_Number");
    for (std::string request : {"% 0 0 10003 2 15x0;", "% 0 0 10019 ;", "% 0 0 10018;"}) {
        EXPECT_EQ(Ask(request), "0xA5 0x00 0x00 " + request.substr(6, 5) + " 12 ERRID 15234; ") << request;
    }
    EXPECT_EQ(model.Wait(0), platform::Wait_Result::Timed_Out);
}

TEST_F(Calibration_Relay, ReadBacksLeftByTheEngineAreCollectedAndEmptiedByKind) {
    // Two messages wait; a kind that empties the queue answers with the first and drops the second.
    Put_Read_Back(0);
    Put_Read_Back(100);
    Set_Result(L"Read_4Wire_RTD_Cal");
    EXPECT_EQ(Ask("% 0 0 10000;"),
              Calibration_Frame(10000,
                                "RANGE R:0,O:1.000000,S:0.000000,R:1,O:3.000000,S:2.000000,"
                                "R:2,O:5.000000,S:4.000000"));
    // A kind that leaves the queue as it is: the next read-back reads the message left over first.
    Put_Read_Back(10);
    Put_Read_Back(20);
    Set_Result(L"Read_Thermistor_Cal");
    EXPECT_EQ(Ask("% 0 0 10001;"),
              Calibration_Frame(10001, "RANGE R:0,O:11.000000,S:10.000000,R:1,O:13.000000,S:12.000000"));
    Set_Result(L"Read_Thermistor_Cal");
    EXPECT_EQ(Ask("% 0 0 10001;"),
              Calibration_Frame(10001, "RANGE R:0,O:21.000000,S:20.000000,R:1,O:23.000000,S:22.000000"));
    // Nothing left: the frame has an empty payload.
    Set_Result(L"Read_Thermistor_Cal");
    EXPECT_EQ(Ask("% 0 0 10001;"), Calibration_Frame(10001, ""));
}

TEST_F(Calibration_Relay, AllChannelReadBackListsTheChannelsThatArrived) {
    Put_Read_Back(0);
    Put_Read_Back(100);
    Set_Result(L"Read_Allch3W_Offset");
    std::string reply = Ask("% 0 0 10000;");
    EXPECT_NE(reply.find(" RANGE CH:0,R:0,O:1.000000,S:0.000000,"), std::string::npos) << reply;
    EXPECT_NE(reply.find(",CH:1,R:0,O:101.000000,S:100.000000,"), std::string::npos) << reply;
    EXPECT_EQ(reply.find(",CH:2"), std::string::npos) << reply;
}

}  // namespace
}  // namespace server
