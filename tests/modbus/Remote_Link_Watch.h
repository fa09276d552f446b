#pragma once

// The touch-screen program's side of the server's network link, as a test watches it: the state
// the server wrote (open or closed) and how many writes it made, read when the event says it
// changed.
#include <chrono>
#include <cstdint>
#include <optional>

#include "common/shared_state/Shared_State.h"

namespace modbus_test {

class Remote_Link_Watch {
public:
    static constexpr std::uint32_t Open = shared_state::Remote_Link_Open;
    static constexpr std::uint32_t Closed = shared_state::Remote_Link_Closed;

    explicit operator bool() const { return static_cast<bool>(state_); }

    // True once a write of the server left the link in `state`, within the limit.
    bool Reaches(std::uint32_t state, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (state_.Changed().Wait(static_cast<std::uint32_t>(left.count())) !=
                platform::Wait_Result::Signalled)
                return false;
            const auto record = state_.Read();
            if (record && record->value == state) return true;
        }
    }
    // True when the server writes nothing within the window.
    bool Quiet(std::chrono::milliseconds window) {
        return state_.Changed().Wait(static_cast<std::uint32_t>(window.count())) ==
               platform::Wait_Result::Timed_Out;
    }
    // The server's writes so far (wrapping).
    std::uint32_t Writes() {
        const auto record = state_.Read();
        return record ? record->changes : 0;
    }

private:
    shared_state::Shared_State state_ = shared_state::Shared_State::Open(shared_state::Remote_Link);
};

}  // namespace modbus_test
