#pragma once

#include <cstdint>

#include "server/core/Command_Group.h"

namespace server {

// Codes 556 to 560: DATA 1 asks for the acquisition engine's live samples and DATA 0 ends them.
// The result tells the main loop whether to stream: 1 after DATA 1, 0 after DATA 0, -1 otherwise;
// the stream is the link's once the session records it, which tells the engine (a request of a
// cable pulled meanwhile streams to nobody and starts nothing).
class Live_Data_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 556;
    static constexpr std::uint16_t Last_Code = 560;

    Live_Data_Command(Server_State& state, Param_Store::Configuration_Manager& settings);

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;
};

}  // namespace server
