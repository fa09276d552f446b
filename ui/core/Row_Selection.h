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

    // The select-all handlers set the count to the rows shown or to 0; the delete handlers lower
    // it once per checked row they remove, never below 0: taking a list's last row has set it to
    // 0 already, and a count below 0 would keep the list's Add refused.
    void Set_Checked_Count(std::int32_t value) { i32Checked_Count = value; }
    void Decrement_Checked_Count() {
        std::int32_t count = i32Checked_Count.load();
        while (count > 0 && !i32Checked_Count.compare_exchange_weak(count, count - 1)) {
        }
    }
    std::int32_t Get_Checked_Count() const { return i32Checked_Count.load(); }
    // The last check change's value (1 checked, 0 unchecked), under the names each list's
    // readers know it by: the channels', alarms' and thresholds', the stored files' and the
    // users'.
    std::int32_t Get_Last_Selected_Value() const { return i32Last_Selected.load(); }
    std::int32_t Get_Last_Check_State() const { return i32Last_Selected.load(); }
    std::int32_t Get_Selection_Flag() const { return i32Last_Selected.load(); }
    void Set_Last_Selected_Value(std::int32_t value) { i32Last_Selected = value; }
    void Reset_Selected_Flag() { i32Last_Selected = 0; }
};
