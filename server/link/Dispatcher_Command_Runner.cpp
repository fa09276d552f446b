/*
 * Runs one text request through the shared dispatcher while holding the named lock and returns a
 * copy of the reply text.
 */
#include "server/link/Dispatcher_Command_Runner.h"

#include <cstring>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"

namespace server {

Dispatcher_Command_Runner::Dispatcher_Command_Runner(Command_Server& commands)
    : commands_(commands),
      access_lock_(platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register)) {}

std::string Dispatcher_Command_Runner::Run_Internal_Request(std::string_view request) {
    const platform::Named_Mutex_Lock hold(access_lock_, Lock_Wait_Ms);
    if (!hold) {
        platform::trace::Debug_Output("server: bridge request dropped, AccessMBRegister not had");
        return {};
    }
    // Emptied first, so a request that writes no reply gives an empty text and not the previous
    // request's reply, which the buffer still holds.
    reply_[0] = '\0';
    (void)commands_.Process_Request(nullptr, request, reply_, true, Session_Link::Network());
    return std::string(reply_.data(), ::strnlen(reply_.data(), reply_.size()));
}

}  // namespace server
