// Requests that other programs make of the running engine with an event and values on a queue:
// the server's calibration relay, the touch-screen program's full-charge count, factory defaults.
// A request whose values never come is abandoned and the engine goes on answering.

#include <cctype>

#include "common/Calibration_Requests.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Engine_Test_Support.h"

namespace engine_test {
namespace {

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class Requests_Test : public Engine_Test {
protected:
    // Waits for the end of the start-up schedule; returns the last command seen.
    std::uint32_t Start_And_Settle() {
        Start_Engine();
        EXPECT_TRUE(Wait_For_Start_Up());
        Poll_Commands();
        return log_.empty() ? 0 : log_.rbegin()->first;
    }

    // Whether a line of the board's state report holds `text`.
    bool Board_Says(std::string_view text) {
        for (const auto& line : Ask("state").lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    void Set(std::wstring_view name) {
        auto event = platform::Named_Event::Create_Or_Open(name);
        ASSERT_TRUE(event.Set());
    }

    Message_Queue_Manager* queues_ = Message_Queue_Manager::get_Instance();
};

TEST_F(Requests_Test, CalibrationValuesAreRelayedWithTheirCommand) {
    const auto before = Start_And_Settle();
    auto calib = queues_->Create_Queue_6x6(false, calibration::Calib_Msg_Queue);
    ASSERT_TRUE(calib);
    ASSERT_TRUE(queues_->Write_Int(calib, 3, 5000));     // point
    ASSERT_TRUE(queues_->Write_Int(calib, 1234, 5000));  // value
    Set(L"Calib_Low_Volt_Channel1");
    auto sent = Wait_For("CALIB_LOW_VOLT_CHANNEL1_COMMAND", before, 30s);
    ASSERT_TRUE(sent);
    // point 3, then the value 1234 (0x04D2) big-endian
    EXPECT_NE(Lower(sent->hex).find("03"), std::string::npos) << sent->hex;
    EXPECT_TRUE(Lower(sent->hex).ends_with("04d2")) << sent->hex;

    // The read-back selector 6 asks for the 3-wire RTD block.
    ASSERT_TRUE(queues_->Write_Int(calib, 6, 5000));
    Set(L"Read_Cal_Volt_Parameters");
    EXPECT_TRUE(Wait_For("READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND", sent->sequence, 30s));
}

TEST_F(Requests_Test, ARequestWithoutItsValuesIsAbandonedAndTheEngineGoesOn) {
    const auto before = Start_And_Settle();
    auto calib = queues_->Create_Queue_6x6(false, calibration::Calib_Msg_Queue);
    ASSERT_TRUE(calib);
    ASSERT_TRUE(queues_->Write_Int(calib, 2, 5000));  // one of the two values
    Set(L"Calib_High_Volt_Channel2");
    Set(named_objects::Load_Factory_Defaults);
    auto defaults = Wait_For("LOAD_FACTORY_DEFAULT_COMMAND", before, 30s);
    ASSERT_TRUE(defaults);
    for (const auto& c : Log_After(before)) EXPECT_NE(c.name, "CALIB_HIGH_VOLT_CHANNEL2_COMMAND");

    // The touch-screen program's full-charge count goes to the front end.
    auto coulomb = queues_->Create_Queue_Int2(false, named_objects::Send_Coulomb_To_MSP);
    ASSERT_TRUE(coulomb);
    ASSERT_TRUE(queues_->Write_Int(coulomb, 0x0304, 5000));
    Set(named_objects::MSP_Coulomb_Write);
    auto written = Wait_For("WRITE_COULOMB_COUNT_COMMAND", defaults->sequence, 30s);
    ASSERT_TRUE(written);
    EXPECT_TRUE(Lower(written->hex).ends_with("0304")) << written->hex;
    EXPECT_TRUE(Engine_Running());
}

// The boot launcher's loader request puts the front end into its bootstrap loader with that one
// command; the storage program is told once per start that the engine is there.
TEST_F(Requests_Test, TheLoaderRequestQueuesTheLoaderCommandAloneAndStorageIsToldOnce) {
    auto storage = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    ASSERT_TRUE(storage);
    const auto before = Start_And_Settle();
    EXPECT_EQ(storage.Wait(60000), platform::Wait_Result::Signalled);

    Set(named_objects::Fw_Upgradation_BSL_Event);
    auto loader = Wait_For("BSL_ENTRY_COMMAND", before, 30s);
    ASSERT_TRUE(loader);
    int loader_commands = 0;
    for (const auto& c : Log_After(before)) {
        if (c.name == "BSL_ENTRY_COMMAND") {
            ++loader_commands;
        } else {
            // Only the board temperature's 30 s read-back may come between.
            EXPECT_EQ(c.name, "READ_BOARD_TEMPERATURE_COMMAND");
        }
    }
    EXPECT_EQ(loader_commands, 1);
    EXPECT_TRUE(Eventually([&] { return Board_Says("bootstrap-loader"); }));
    EXPECT_EQ(storage.Wait(0), platform::Wait_Result::Timed_Out) << "set again after the start";
    EXPECT_TRUE(Engine_Running());
}

// Switching off while logging: the log is ended, half a second later the power-off command
// goes out. The board times its commands: a marker command queued before the switch-off request
// bounds from below when that request came.
TEST_F(Requests_Test, SwitchingOffWhileLoggingEndsTheLogThenPowersOffHalfASecondLater) {
    Param_Store::Configuration_Manager settings;
    const auto before = Start_And_Settle();
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    Set(named_objects::Load_Factory_Defaults);
    auto marker = Wait_For("LOAD_FACTORY_DEFAULT_COMMAND", before, 30s);
    ASSERT_TRUE(marker);

    Set(named_objects::Turn_Off_Device);
    auto off = Wait_For("POWER_OFF_COMMAND", marker->sequence, 30s);
    ASSERT_TRUE(off);
    EXPECT_EQ(settings.Get_Log_Mode(), Param_Store::FREE_RUNNING) << "the log was ended first";
    EXPECT_GE(off->at_ms - marker->at_ms, 500);
    EXPECT_TRUE(Eventually([&] { return Board_Says("powered-off"); }));
}

}  // namespace
}  // namespace engine_test
