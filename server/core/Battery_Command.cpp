#include "server/core/Battery_Command.h"

#include <algorithm>
#include <array>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"

namespace server {

namespace {
constexpr std::uint16_t Battery_Code = 561;
}

void Battery_Command::Initialize() {
    Low_Level = 10;
    Battery_Charge = 100;
    Adapter_State = 1;
    battery_info_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Battery_Info);
    adapter_info_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Adapter_Info);
}

int Battery_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    // Percentages, and the adapter's state: 0 running on the battery, 1 on the adapter.
    static constexpr Item_Binding<Battery_Command> Battery_Items[] = {
        {"BLOWL", &Battery_Command::Low_Level, 0, 100},
        {"BAVAL", &Battery_Command::Battery_Charge, 0, 100},
        {"BMODE", &Battery_Command::Adapter_State, 0, 1},
    };
    reply.Clear();
    slots_.Clear();
    std::uint8_t byte = 0;
    if (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(battery_info_, &byte)) Battery_Charge = byte;
    if (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(adapter_info_, &byte)) Adapter_State = byte;

    auto first = position.Next_Token();
    if (!first) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    if (code == Battery_Code) {
        const std::array<std::int32_t, 3> before = {Low_Level, Battery_Charge, Adapter_State};
        // A value outside its item's range, or a key the group does not know, anywhere in the
        // request refuses all of it: a value written before it is not kept.
        if (Read_Items<Battery_Command>(*this, Battery_Items, position, *first, slots_).Refused) {
            Low_Level = before[0];
            Battery_Charge = before[1];
            Adapter_State = before[2];
            Format_Result_Frame(reply, code, ERRID_Refused);
            return 0;
        }
    } else if (Item_Slot* slot = slots_.Take()) {
        slot->Refuse();
    }
    Reply_Text payload;
    (void)Build_Payload(slots_, payload);
    Format_Reply(reply, code, payload.View());
    return 0;
}

}  // namespace server
