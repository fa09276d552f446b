/*
 * Splits an unlimited wait into slices of `trace_every`, so that each slice that runs out can
 * leave a trace line before the next try.
 */
#include "platform/kernel/Waiting_Lock.h"

#include <string>

#include "platform/trace/Trace.h"

namespace platform {

Named_Mutex_Lock Lock_Waiting(Named_Mutex& mutex, std::string_view who, std::string_view what,
                              Milliseconds trace_every) {
    for (;;) {
        Named_Mutex_Lock hold(mutex, trace_every);
        // Another try follows a time-out only.
        if (hold || hold.Result() != Wait_Result::Timed_Out) return hold;
        trace::Debug_Output(std::string(who) + ": " + std::string(what) + " not had within " +
                            std::to_string(trace_every) + " ms; waiting on\n");
    }
}

}  // namespace platform
