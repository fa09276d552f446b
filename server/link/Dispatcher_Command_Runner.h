#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/kernel/Named_Mutex.h"
#include "server/core/Command_Server.h"
#include "server/modbus/Text_Command_Runner.h"

namespace server {

// The register bridge's way into the text commands: each request goes through the dispatcher in
// its internal mode (nothing is written to the serial port) and the reply text comes back.
//
// The dispatcher and its handler caches are shared by the main loop and the Modbus thread; both
// hold "AccessMBRegister" around their requests. The runner takes it as well (it is re-entrant,
// so a caller that holds it pays nothing), so no request of the bridge can slip past it.
class Dispatcher_Command_Runner final : public Text_Command_Runner {
public:
    // Longest wait for "AccessMBRegister" when the caller does not hold it yet.
    static constexpr platform::Milliseconds Lock_Wait_Ms = 300;

    // The dispatcher is not owned and must outlive the runner.
    explicit Dispatcher_Command_Runner(Command_Server& commands);

    // The reply text; empty when there is none, or when the lock was not had in time (traced).
    std::string Run_Internal_Request(std::string_view request) override;

private:
    Command_Server& commands_;
    platform::Named_Mutex access_lock_;
    // A reply is never longer than the dispatcher's reply text.
    std::array<char, Reply_Text_Size + 1> reply_{};
};

}  // namespace server
