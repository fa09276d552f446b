#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Time-outs of the kernel objects' waits, in milliseconds, as the device gives them: 0 tests
// without waiting, `Infinite` waits for ever.
using Milliseconds = std::uint32_t;
inline constexpr Milliseconds Infinite = 0xFFFFFFFFu;

enum class Wait_Result {
    Signalled,  // the event was set (and consumed) or the mutex is now owned
    Timed_Out,
    Failed,  // no object, bad arguments or a broken system call
};

// Result of a wait on several events: `index` is the position of the event that woke the wait,
// meaningful only when `result` is `Signalled`.
struct Wait_Any_Result {
    Wait_Result result = Wait_Result::Failed;
    std::size_t index = 0;
};

}  // namespace platform
