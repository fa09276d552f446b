#pragma once

// "Mem_Map_Mutex", the one mutex of the whole device for all settings areas: it serialises the
// creation and mapping of every area and each whole access to one (a read, a store, a reload from
// the file, an edit or a delete with its file), whatever the kind.
//
// No access goes on without it: a holder slower than a wait (a loaded machine) is waited for, and
// traced while waited for (platform/kernel/Waiting_Lock.h); a lock that cannot be had at all (the
// mutex could not be opened) is said, and the caller does nothing to the area. Holders take it around one
// read-modify-write of one area and its file (a PC's data-session request is one), never across a request
// that does more, so a wait is as long as that. A level held is let go only by its own guard: no
// call made under it (a nested access, a notification) lets it go.
//
// A holder that dies holding it may have left an area half-written. The mutex counts such deaths;
// the first lock of an area in each process after one reads the area again from its file (see
// On_Holder_Death) before the caller looks at it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/Named_Mutex.h"

namespace Param_Store {

class Area_Mutex {
public:
    // Creates or opens the mutex (not owned).
    Area_Mutex();
    // A copy of a manager opens its own handle of the one mutex; the repair stays with the
    // original, whose area it names.
    Area_Mutex(const Area_Mutex&) : Area_Mutex() {}
    Area_Mutex& operator=(const Area_Mutex&) { return *this; }

    using Guard = platform::Named_Mutex_Lock;

    // Holds the mutex for one scope; waits as long as another holder keeps it. An empty guard
    // only when the mutex cannot be had at all: the caller must then leave the area alone.
    // `who` ("Class::Method") names the waiter in the trace lines.
    [[nodiscard]] Guard Lock(const char* who) const;

    // How the area `area_name` is put back as its file has it once a holder died holding the
    // mutex: `repair` runs under the lock, at the first lock of the area in this process after
    // each such death, before the locker looks at the area. It returns true when the area is as
    // its file has it (or there is no file to hold it), false when this process cannot tell yet
    // (it does not know its user's folder): the next lock tries again.
    void On_Holder_Death(std::wstring area_name, std::function<bool()> repair);

    // How long a wait lasts before it is traced (and waits on).
    static constexpr platform::Milliseconds Lock_Timeout = 1000;

private:
    void Check_Area() const;

    // Locking changes no state of the manager that holds it: its const reads lock too.
    mutable platform::Named_Mutex mutex_;
    std::wstring area_name_;
    std::function<bool()> repair_;
    // Touched only under the mutex: the deaths this area was checked after, and whether a repair
    // runs (its own locks check nothing).
    mutable std::uint32_t checked_deaths_ = 0;
    mutable bool repairing_ = false;
};

}  // namespace Param_Store
