#pragma once

// "Mem_Map_Mutex", the one mutex of the whole device for all settings areas: it serialises the
// creation and mapping of every area and each whole access to one (a read, a store, a reload from
// the file, an edit or a delete with its file), whatever the kind.
//
// No access goes on without it: a holder slower than a wait (a loaded machine) is waited for, and
// traced while waited for (platform/kernel/Waiting_Lock.h); a lock that cannot be had at all (the
// mutex could not be opened) is said, and the caller does nothing to the area. Holders take it around one
// read-modify-write of one area and its file (a PC's data-session request is one), never across a request
// that does more, so a wait is as long as that.

#include "platform/kernel/Named_Mutex.h"

namespace Param_Store {

class Area_Mutex {
public:
    // Creates or opens the mutex (not owned).
    Area_Mutex();
    // A copy of a manager opens its own handle of the one mutex.
    Area_Mutex(const Area_Mutex&) : Area_Mutex() {}
    Area_Mutex& operator=(const Area_Mutex&) { return *this; }

    using Guard = platform::Named_Mutex_Lock;

    // Holds the mutex for one scope; waits as long as another holder keeps it. An empty guard
    // only when the mutex cannot be had at all: the caller must then leave the area alone.
    // `who` ("Class::Method") names the waiter in the trace lines.
    [[nodiscard]] Guard Lock(const char* who) const;

    // How long a wait lasts before it is traced (and waits on).
    static constexpr platform::Milliseconds Lock_Timeout = 1000;

private:
    // Locking changes no state of the manager that holds it: its const reads lock too.
    mutable platform::Named_Mutex mutex_;
};

}  // namespace Param_Store
