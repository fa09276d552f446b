/*
 * Passes or drops a line by the time since the last one passed; Output writes a passed line after
 * Admit has released its lock.
 */
#include "platform/trace/Trace_Limiter.h"

#include "platform/trace/Trace.h"

namespace platform::trace {

void Trace_Limiter::Output(std::string_view text) {
    if (auto line = Admit(text, Clock::now())) Debug_Output(*line);
}

std::optional<std::string> Trace_Limiter::Admit(std::string_view text, Clock::time_point now) {
    std::lock_guard guard(lock_);
    // A dropped line leaves last_passed_ alone, so a steady flood still gets one line through per
    // interval.
    if (last_passed_ && now - *last_passed_ < interval_) {
        ++left_out_;
        return std::nullopt;
    }
    last_passed_ = now;
    std::string line(text);
    if (left_out_ > 0) line += " (" + std::to_string(left_out_) + " more like it left out)";
    left_out_ = 0;
    return line;
}

}  // namespace platform::trace
