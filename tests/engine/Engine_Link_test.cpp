// The front-end link of the running engine: reconfiguring the front end when another process
// changes the channels, replies that lie about their length, read-backs forwarded to the server,
// warnings of failed transfers, and the buzzer on the board's PWM output.

#include <cstring>

#include "acq_engine/service/Buzzer_Driver.h"
#include "common/frontend/Front_End_Payloads.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"

namespace engine_test {
namespace {

Param_Store::Channel_Parameters Physical(const wchar_t* name, std::int32_t number, std::int32_t input_type,
                                         std::int32_t sensor_type, std::int32_t sub_type,
                                         std::int32_t range = 0) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = number;
    record.Input_Type = input_type;
    record.Sensor_Type = sensor_type;
    record.Sub_Type = sub_type;
    record.Input_Range = range;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    return record;
}

bool Has_Line(const platform::board_link::Reply& reply, const std::string& text) {
    return std::any_of(reply.lines.begin(), reply.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(Engine_Test, ChannelChangeInAnotherProcessStopsConfiguresAndStartsTheFrontEnd) {
    // Thermocouple K on channel 0 and voltage range 3 on channel 1 exist before the engine starts.
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    ASSERT_EQ(settings.Channel_Settings_Set(Physical(L"TC", 0, 0, 0, 1)), 0);
    ASSERT_EQ(settings.Channel_Settings_Set(Physical(L"Volts", 1, 2, 0, 0, 3)), 0);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    std::uint32_t before = log_.rbegin()->first;

    // A thermistor on channel 2 (inputs 4 and 5), appended by this process: one announcement.
    ASSERT_EQ(settings.Channel_Settings_Set(Physical(L"Therm", 2, 0, 1, 1)), 0);
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    auto round = Log_After(before);
    ASSERT_EQ(Names(round),
              (std::vector<std::string>{"STOP_MSP_DATA_ACQ", "WRITE_CONFIG", "START_MSP_DATA_ACQ"}));
    const auto& configuration = round[1];
    EXPECT_EQ(configuration.Length(), 23);
    EXPECT_TRUE(configuration.hex.ends_with("0400000001010203000400010105000101")) << configuration.hex;
    // The steps are about 100 ms apart: separate wakes of the transmit thread, in order.
    EXPECT_GE(round[1].at_ms - round[0].at_ms, 20);
    EXPECT_GE(round[2].at_ms - round[1].at_ms, 20);

    auto state = Ask("state");
    EXPECT_TRUE(
        Has_Line(state, "frontend running period 8 ms entries (0,0,0,1) (1,2,3,0) (4,0,1,1) (5,0,1,1)"));
    // The front end now sends data; the engine keeps taking all of it for the window watched.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        1s, [&] { return !Has_Line(Ask("state"), "undelivered-frames 0"); }, 100ms));
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Engine_Test, FramesWhoseLengthByteLiesAreDropped) {
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    std::uint32_t before = log_.rbegin()->first;

    // Configuration requests (reply 113) with a length byte below the header or past the message:
    // taken as they are, each would make the engine send WRITE_CONFIG.
    auto queue = Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, L"I2C_Queue");
    ASSERT_TRUE(queue);
    for (std::uint8_t length : {0, 1, 2, 171, 255}) {
        std::uint8_t message[170] = {length, 0, 113};
        ASSERT_TRUE(
            Message_Queue_Manager::get_Instance()->Write_Buffer(queue, message, sizeof message, 1000));
    }
    // None goes out for them within the window watched; the request below, taken after them in
    // the queue's order, must then be the only one to.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        1s,
        [&] {
            Poll_Commands();
            return !Log_After(before).empty();
        },
        100ms));
    EXPECT_TRUE(Engine_Running());

    std::uint8_t request[170] = {3, 0, 113};
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Buffer(queue, request, sizeof request, 1000));
    auto configuration = Wait_For("WRITE_CONFIG", before, 30s);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->Length(), 7);  // no channels
    EXPECT_EQ(Names(Log_After(before)), std::vector<std::string>{"WRITE_CONFIG"});
}

// Writes one decoded reply into "I2C_Queue" as the platform's I2C side does.
void Deliver(const Queue_Handle& queue, const frontend::Front_End_Frame& frame) {
    frontend::I2C_Receive_Frame message{};
    ASSERT_TRUE(frontend::Make_Receive_Frame(frame.Bytes(), message));
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Buffer(queue, &message, sizeof message, 1000));
}

TEST_F(Engine_Test, ReadBacksAfterStartUpAreForwardedToTheServer) {
    auto* queues = Message_Queue_Manager::get_Instance();
    auto server = queues->Create_Queue_4096(true, L"ServerVoltageCalib");
    auto channel1 = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Read_Ch1_Voltage_Cal"));
    auto offsets = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Read_CJC_Offset"));
    ASSERT_TRUE(server && channel1 && offsets);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());  // read-backs are forwarded from now on
    // The start-up read-backs themselves were not forwarded.
    std::uint8_t bytes[64];
    EXPECT_FALSE(queues->Read_Buffer_NoWait(server, bytes, sizeof bytes));
    EXPECT_EQ(channel1.Wait(0), platform::Wait_Result::Timed_Out);

    std::vector<float> store(frontend::kCalibration_Store_Size);
    for (std::size_t i = 0; i < store.size(); ++i) store[i] = 0.5f + static_cast<float>(i);
    auto input = queues->Create_Queue_4096(false, L"I2C_Queue");
    Deliver(input, frontend::Encode_Calibration_Block(30, store));
    EXPECT_EQ(channel1.Wait(30000), platform::Wait_Result::Signalled);
    std::size_t got = 0;
    ASSERT_EQ(server->Read(bytes, sizeof bytes, 0, &got), platform::Msg_Queue_Result::Done);
    ASSERT_EQ(got, 56u);
    float values[16];
    std::memcpy(values, bytes, got);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[13], 13.5f);

    Deliver(input, frontend::Encode_Calibration_Block(36, store));
    EXPECT_EQ(offsets.Wait(30000), platform::Wait_Result::Signalled);
    ASSERT_EQ(server->Read(bytes, sizeof bytes, 0, &got), platform::Msg_Queue_Result::Done);
    ASSERT_EQ(got, 64u);
    std::memcpy(values, bytes, got);
    EXPECT_EQ(values[0], 162.5f);
    EXPECT_EQ(values[15], 177.5f);

    // A cold-junction measurement makes the engine send the offset it computed.
    Poll_Commands();
    std::uint32_t before = log_.rbegin()->first;
    Deliver(input, frontend::Encode_Cold_Junction_Reply(167772, 3, 0));
    auto offset = Wait_For("SET_CJC_OFFSET_SENSOR1", before, 30s);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->Length(), 8);
    EXPECT_EQ(offset->hex.substr(6, 2), "03");
}

TEST_F(Engine_Test, AFailedTransferIsPostedAsAWarningAndTheEngineGoesOn) {
    auto* queues = Message_Queue_Manager::get_Instance();
    auto warnings = queues->Create_Queue_4096(true, L"SendWarningToUI");
    auto warned = platform::Named_Event::Create_Or_Open(std::wstring_view(L"ErrorMsgEvent"));
    auto diagnostics = platform::Named_Event::Create_Or_Open(std::wstring_view(L"AFE_DIAGNOSTICS_START"));
    ASSERT_TRUE(warnings && warned && diagnostics);
    Start_Engine();
    ASSERT_TRUE(Wait_For("READ_CALIB_VOLT_CHANNEL1_COMMAND"));

    // The board goes away: every transfer now fails with "no acknowledge" (-1), posted as 19.
    ::kill(board_->Pid(), SIGTERM);
    EXPECT_EQ(board_->Wait(30s), 0);
    board_.reset();
    ASSERT_TRUE(diagnostics.Set());
    EXPECT_EQ(warned.Wait(30000), platform::Wait_Result::Signalled);
    std::int32_t code = 0;
    ASSERT_TRUE(queues->Read_Int_NoWait(warnings, &code));
    EXPECT_EQ(code, 19);
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Engine_Test, BuzzerRequestsReachTheBoard) {
    Buzzer_Driver buzzer;
    EXPECT_TRUE(buzzer.Set(true, 1));
    EXPECT_TRUE(Has_Line(Ask("state"), "buzzer on tone 14 requests 1"));
    // No reference count: a second "on" is a second request.
    EXPECT_TRUE(buzzer.Set(true, 3));
    EXPECT_TRUE(Has_Line(Ask("state"), "buzzer on tone 12 requests 2"));
    EXPECT_TRUE(buzzer.Set(false, 0));
    EXPECT_TRUE(Has_Line(Ask("state"), "buzzer off tone 12 requests 3"));
}

}  // namespace
}  // namespace engine_test
