#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::trace {

// Keeps a line that outside input can repeat at will (a malformed frame, a flood of them) from
// filling the debug output: the first line passes, then at most one per interval; the next line
// that passes says how many were left out in between.
class Trace_Limiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit Trace_Limiter(std::chrono::milliseconds interval) : interval_(interval) {}
    Trace_Limiter(const Trace_Limiter&) = delete;
    Trace_Limiter& operator=(const Trace_Limiter&) = delete;

    // Writes the line to the debug output when it may pass now.
    void Output(std::string_view text);

    // The line to write at `now`, with the count of the lines left out before it; nothing when
    // it is to be left out.
    std::optional<std::string> Admit(std::string_view text, Clock::time_point now);

private:
    std::mutex lock_;
    std::chrono::milliseconds interval_;
    std::optional<Clock::time_point> last_passed_;
    std::uint64_t left_out_ = 0;
};

}  // namespace platform::trace
