#include "server/core/diagnostics/Diagnostic_Command.h"

#include "common/Named_Objects.h"

namespace server {

Diagnostic_Command::Diagnostic_Command(Server_State& state)
    : Command_Group(state),
      start_(platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Start)),
      progress_(Message_Queue_Manager::get_Instance()->Create_Queue_4096(
          true, named_objects::Diagnostics_Progress)) {}

int Diagnostic_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor) {
    Format_Error_Frame(reply, code, ERRID_Refused);
    return 0;
}

}  // namespace server
