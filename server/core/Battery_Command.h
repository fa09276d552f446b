#pragma once

#include <cstdint>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"

namespace server {

// Codes 561 to 565: the battery charge and power-adapter state that the touch-screen program
// reports, and a low-battery level the PC may set and read back.
class Battery_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 561;
    static constexpr std::uint16_t Last_Code = 565;

    Battery_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
        : Command_Group(state, settings) {}

    // Sets the initial values and opens the read sides of "battery_info" and "adapter_info".
    void Initialize() override;
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

private:
    std::int32_t Low_Level = 10;        // BLOWL, percent; used by nothing else
    std::int32_t Battery_Charge = 100;  // BAVAL, percent
    std::int32_t Adapter_State = 1;     // BMODE

    Item_Slots<> slots_;
    Queue_Handle battery_info_;
    Queue_Handle adapter_info_;
};

}  // namespace server
