#pragma once

// How a benchmark lets time pass on purpose: a settling time before it measures, the window it
// measures, the pace of what it drives (a poll, a pause between requests, a cable left unplugged,
// a pause before a failed step is tried again). Named so, none of these is taken for a wait for
// something to happen: a benchmark waits for that with platform::testing::Eventually, on a state
// it can observe.

#include <chrono>
#include <cstdint>

#include "platform/clock/Clock.h"

namespace bench {

inline void Let_Time_Pass(std::chrono::milliseconds span) {
    platform::Sleep(span.count() > 0 ? static_cast<std::uint32_t>(span.count()) : 0);
}

}  // namespace bench
