#pragma once

// "Mem_Map_Mutex", the one mutex of the whole device for all settings areas: it serialises the
// creation and mapping of every area and each whole access of the copy-at-each-access kinds.

#include "platform/kernel/Named_Mutex.h"

namespace Param_Store {

class Area_Mutex {
public:
    // Creates or opens the mutex (not owned).
    Area_Mutex();
    // A copy of a manager opens its own handle of the one mutex.
    Area_Mutex(const Area_Mutex&) : Area_Mutex() {}
    Area_Mutex& operator=(const Area_Mutex&) { return *this; }

    // Holds the mutex for one scope. Callers expect their access to go on, so a mutex that cannot
    // be had within 1000 ms (or could not be opened) is traced and the access goes on unguarded.
    using Guard = platform::Named_Mutex_Lock;

    // `who` ("Class::Method") names the waiter in the trace line of a time-out.
    Guard Lock(const char* who);

    static constexpr platform::Milliseconds Lock_Timeout = 1000;

private:
    platform::Named_Mutex mutex_;
};

}  // namespace Param_Store
