// An armed device starts and stops logging on the external trigger input: the board's input is
// moved with devctl, the board sets "Trigger_Event", the engine's trigger changes the log mode.

#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Engine_Test_Support.h"

namespace engine_test {
namespace {

class Engine_External_Trigger_Test : public Engine_Test {
protected:
    // The engine acts on an edge only once it has heard of the mode the edge belongs to (its own
    // change too comes to it through its listener); it shows that it has by the mode's line, which
    // it sets after taking the mode. The edge is made once, after that line is up.
    bool Edge_When_Ready(std::uint32_t mode_line, int from, int to, Param_Store::DEVICE_MODES mode) {
        if (!Eventually([&] { return GPIO_API::Read_Pin(gpio_, mode_line) == 1u; })) {
            ADD_FAILURE() << "the engine never set its mode line " << mode_line;
            return false;
        }
        Devctl_Trigger(from);
        Devctl_Trigger(to);
        return Eventually([&] { return settings_.Get_Log_Mode() == mode; });
    }

    // The engine's mode lines.
    static constexpr std::uint32_t Armed_Line = 22;
    static constexpr std::uint32_t Logging_Line = 23;
    platform::Device_Handle gpio_;
    Param_Store::Configuration_Manager settings_;
};

TEST_F(Engine_External_Trigger_Test, ArmedDeviceLogsWhileTheInputIsHigh) {
    auto registered = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    ASSERT_TRUE(registered);
    Start_Engine();
    ASSERT_EQ(registered.Wait(60000), platform::Wait_Result::Signalled) << "the engine never registered";

    // As the trigger page stores it: start on a high input (edge 1), stop on a low one (edge 2).
    Param_Store::Trigger_Parameters record;
    record.Event_Type[0] = 6;
    record.Event_Type[1] = 6;
    record.External_Edge[0] = 1;
    record.External_Edge[1] = 2;
    ASSERT_EQ(settings_.Trigger_Settings_Set(record), 0);
    gpio_ = GPIO_API::Open();
    ASSERT_TRUE(gpio_);
    ASSERT_TRUE(Eventually([&] { return GPIO_API::Read_Pin(gpio_, 17) == 1u; }))
        << "the engine never selected the start edge's line";

    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::ARMED_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    ASSERT_TRUE(Edge_When_Ready(Armed_Line, 0, 1, Param_Store::LOGGING_MODE))
        << "mode " << settings_.Get_Log_Mode();
    // The engine selects it right after it changed the mode, which this process may see first.
    EXPECT_TRUE(Eventually([&] { return GPIO_API::Read_Pin(gpio_, 18) == 1u; }))
        << "the stop edge's line, selected when the log started";

    ASSERT_TRUE(Edge_When_Ready(Logging_Line, 1, 0, Param_Store::FREE_RUNNING))
        << "mode " << settings_.Get_Log_Mode();
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
