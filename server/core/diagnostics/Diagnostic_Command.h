#pragma once

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"

namespace server {

// The server's ends of the hardware self-test's named objects, held by the command server for
// the life of the process so that they exist whichever program comes first. No request code
// reaches them: the self-test is started from the touch screen only, so this is no command group.
class Diagnostic_Command {
public:
    Diagnostic_Command();
    Diagnostic_Command(const Diagnostic_Command&) = delete;
    Diagnostic_Command& operator=(const Diagnostic_Command&) = delete;

    bool Has_Objects() const { return static_cast<bool>(start_) && progress_ != nullptr; }

private:
    platform::Named_Event start_;
    Queue_Handle progress_;  // read side, never read
};

}  // namespace server
