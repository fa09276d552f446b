#pragma once

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "server/core/Command_Group.h"

namespace server {

// The server's ends of the hardware self-test's named objects, held for the life of the process
// so that they exist whichever program comes first. No request code reaches this member: the
// self-test is started from the touch screen only.
class Diagnostic_Command : public Command_Group {
public:
    // An empty code range: the router never chooses it.
    static constexpr std::uint16_t First_Code = 1;
    static constexpr std::uint16_t Last_Code = 0;

    explicit Diagnostic_Command(Server_State& state);

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    bool Has_Objects() const { return static_cast<bool>(start_) && progress_ != nullptr; }

private:
    platform::Named_Event start_;
    Queue_Handle progress_;  // read side, never read
};

}  // namespace server
