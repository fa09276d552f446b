#pragma once

// Numeric warnings for the touch-screen program: a 4-byte code on "SendWarningToUI", then
// "ErrorMsgEvent". Nobody may be reading the queue, so a post never waits: when the queue is full
// the warning is dropped and the post reports it.

#include <cstdint>
#include <memory>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"

class ErrorMsgHandler {
public:
    static ErrorMsgHandler* get_Instance();

    // The code as sent: a negative code is moved up by 20 (-1 travels as 19).
    static constexpr std::int32_t i32_Wire_Code(std::int32_t i32_Code) {
        return i32_Code < 0 ? i32_Code + 20 : i32_Code;
    }

    // Writes the code without waiting and sets "ErrorMsgEvent". False, with nothing signalled,
    // when the queue could not be opened or is full.
    bool Post_Warning(std::int32_t i32_Code);

private:
    ErrorMsgHandler();

    platform::Named_Event h_Error_Event;
    Queue_Handle h_Warning_Queue;
};
