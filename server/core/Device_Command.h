#pragma once

#include <cstdint>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"

namespace server {

// Codes 100 to 110: the device's identity (100), the announcement and end of a remote link
// (101, CONN) and the heartbeat (102, HBEAT). CONN and HBEAT tell the touch-screen program which
// remote medium is in use.
class Device_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 100;
    static constexpr std::uint16_t Last_Code = 110;

    Device_Command(Server_State& state, Param_Store::Configuration_Manager& settings);

    // Clears the medium mask and sets the identity defaults.
    void Initialize() override;
    // The language code of the (never filled) language list, the product model from the
    // acquisition engine when it has sent one, and the serial number the engine stored from the
    // front end (empty until it has).
    void Refresh_Identity();
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

private:
    // False when a value was refused; nothing of the request is then kept.
    bool Process_Identity(Request_Cursor position, std::string_view first_key);
    void Process_Connection(Request_Cursor position, std::string_view first_token);
    void Process_Heartbeat(Request_Cursor position, std::string_view first_token);
    void Send_Medium_Mask();

    // Written values stay for the life of the process; they are not settings.
    Text_Value Vendor;
    Text_Value Device_Name;
    // The front end's, as the device information holds it: answered, never set.
    Text_Value Serial_Number;
    Text_Value Model_Text;
    std::uint16_t Language_Code = 0;

    Item_Slots<> slots_;
    platform::Named_Event comm_type_event_;
    Queue_Handle comm_type_info_;     // write side
    Queue_Handle model_number_info_;  // read side
};

}  // namespace server
