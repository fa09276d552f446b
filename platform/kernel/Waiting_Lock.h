#pragma once

// The lock of a named mutex that two programs share for a value or a settings area: neither side
// gives up because a loaded machine keeps the mutex long. A write given up would lose what it
// was to store, and a read given up would leave its reader on an old value (or, worse, make it
// take an empty one for "nothing there"). So the wait goes on, and says every so often that it
// does; it fails only when the mutex cannot be had at all (an empty handle), and a holder that
// died passes the mutex to the next locker as every named mutex does.

#include <string_view>

#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Named_Mutex.h"

namespace platform {

// Holds `mutex` for the scope of the returned lock, waiting as long as another holder keeps it.
// Each `trace_every` that passes without it traces "<who>: <what> not had within <n> ms; waiting on"
// (`what` names the mutex). The lock is empty (Result() Failed) only when the mutex cannot be had
// at all.
[[nodiscard]] Named_Mutex_Lock Lock_Waiting(Named_Mutex& mutex, std::string_view who, std::string_view what,
                                            Milliseconds trace_every);

}  // namespace platform
