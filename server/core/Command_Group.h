#pragma once

#include <cstdint>

#include "server/core/Remote_Protocol.h"
#include "settings/Configuration_Manager.h"

namespace server {

struct Server_State;

// One command group of the text protocol (device, battery, channels, ...): a handler object with
// its own caches, reached by the router for its code ranges. The settings it reads and writes go
// through the command server's one settings facade; who is logged in, and with which rights, is
// the device session's (Server_State::Session), never the group's.
class Command_Group {
public:
    Command_Group(Server_State& state, Param_Store::Configuration_Manager& settings)
        : State(state), Settings(settings) {}
    Command_Group(const Command_Group&) = delete;
    Command_Group& operator=(const Command_Group&) = delete;
    virtual ~Command_Group() = default;

    // Fills the caches once at start-up, after every group is built.
    virtual void Initialize() {}

    // Handles one request of `code`; `position` is just after the code token. The reply holds
    // the finished frame text on return (empty for no reply). Returns the group's result (only
    // the live-data group's result reaches the dispatcher's caller).
    virtual int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) = 0;

protected:
    Server_State& State;
    Param_Store::Configuration_Manager& Settings;
};

}  // namespace server
