#pragma once

#include <cstdint>

#include "server/core/Remote_Protocol.h"
#include "settings/Configuration_Manager.h"

namespace server {

struct Server_State;

// One command group of the text protocol (device, battery, channels, ...): a handler object with
// its own settings facade and caches, reached by the router for its code ranges.
class Command_Group : public Param_Store::Configuration_Manager {
public:
    explicit Command_Group(Server_State& state) : State(state) {}
    Command_Group(const Command_Group&) = delete;
    Command_Group& operator=(const Command_Group&) = delete;
    virtual ~Command_Group() = default;

    // Fills the caches once at start-up, after every group is built.
    virtual void Initialize() {}

    // Handles one request of `code`; `position` is just after the code token. The reply holds
    // the finished frame text on return (empty for no reply). Returns the group's result (only
    // the live-data group's result reaches the dispatcher's caller).
    virtual int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) = 0;

    // The PC's link ended (the cable was pulled): a group that holds a log-in of its own ends it.
    virtual void Link_Ended() {}

    // Before every request, before the device's current user is followed: a group that holds a
    // log-in of its own settles it against what the touch screen did meanwhile.
    virtual void Request_Starts() {}

protected:
    Server_State& State;
};

}  // namespace server
