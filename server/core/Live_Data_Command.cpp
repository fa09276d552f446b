#include "server/core/Live_Data_Command.h"

namespace server {

namespace {
constexpr std::uint16_t Last_Data_Code = 557;  // 556 and 557 both carry DATA
}

Live_Data_Command::Live_Data_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings) {}

int Live_Data_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    reply.Clear();
    if (code > Last_Data_Code) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return -1;
    }
    auto key = position.Next_Token();
    if (!key) return -1;
    if (!Same_Key(*key, "DATA")) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return -1;
    }
    // Any other value leaves the reply empty: the PC gets only the checksum byte and CR.
    auto value = position.Next_Token();
    if (value == "1") {
        Format_Result_Frame(reply, code, ERRID_Accepted);
        return 1;
    }
    if (value == "0") {
        Format_Result_Frame(reply, code, ERRID_Accepted);
        return 0;
    }
    return -1;
}

}  // namespace server
