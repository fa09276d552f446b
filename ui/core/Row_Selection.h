#pragma once

// The checks of one list's rows (see Row_List.h and Row_Models.h).

#include <atomic>
#include <cstdint>

// How many rows of the list are checked, the value of the last check change (1 or 0), and
// whether any row changed since the home screen last took the change. Rows change them on the
// UI thread before they signal their event; the home screen's event thread reads them once
// woken, so they are atomics.
struct Selection_State {
    std::atomic<std::int32_t> i32Checked_Count{0};
    std::atomic<std::int32_t> i32Last_Selected{0};
    std::atomic<bool> bSelection_Changed{false};
};
