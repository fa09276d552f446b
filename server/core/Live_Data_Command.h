#pragma once

#include <cstdint>

#include "platform/kernel/Named_Event.h"
#include "server/core/Command_Group.h"

namespace server {

// Codes 556 to 560: DATA 1 starts and DATA 0 stops the acquisition engine's publication of live
// samples for the PC. The result tells the main loop whether to stream: 1 after DATA 1, 0 after
// DATA 0, -1 otherwise.
class Live_Data_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 556;
    static constexpr std::uint16_t Last_Code = 560;

    explicit Live_Data_Command(Server_State& state);

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

private:
    platform::Named_Event data_acq_start_;
    platform::Named_Event data_acq_stop_;
};

}  // namespace server
