// The alarm history list of the touch-screen program's alarm history page.

#include <algorithm>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/alarm_history/AlarmHistory_Memory_Map_Manager.h"

namespace Param_Store {

// Adds one entry by reading the whole list, changing the local copy, storing it back and then
// notifying.
int Configuration_Manager::AlarmHistory_Settings_Set(const AlarmHistory_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::AlarmHistory_Settings_Set");
    AlarmHistory_Memory_Map_Manager manager{std::wstring(named_objects::Alarm_History_Memory)};
    AlarmHistory_Parameter_List list;
    manager.Get_Memory_Map(list);
    constexpr auto capacity = static_cast<std::int32_t>(AlarmHistory_Parameter_List::Capacity);
    // With 50 entries, records 1 to 49 move down to 0 to 48 and the count drops to 49, so the new
    // entry lands in record 49 and the count is 50 again.
    if (list.Count >= capacity) {
        // The oldest entry makes room for the newest.
        std::move(list.Records + 1, list.Records + capacity, list.Records);
        list.Count = capacity - 1;
    }
    list.Records[list.Count++] = record;
    manager.Set_AlarmHistory_List(list);
    if (manager.Set_Memory_Map() != 0) {
        platform::trace::Debug_Output(
            "AlarmHistory_Settings_Set: AlarmHistoryMemory not available, entry not stored");
    }
    (void)Notify(CONFIG_NOTIFY_TYPE_ALARM_HISTORY);
    return 0;
}

int Configuration_Manager::AlarmHistory_Settings_Get(AlarmHistory_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::AlarmHistory_Settings_Get");
    AlarmHistory_Memory_Map_Manager manager{std::wstring(named_objects::Alarm_History_Memory)};
    // A new manager starts with an empty list, so when the area cannot be had the caller gets a
    // count of 0.
    manager.Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::AlarmHistory_Settings_Get_Latest(AlarmHistory_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::AlarmHistory_Settings_Get_Latest");
    AlarmHistory_Parameter_List list;
    (void)AlarmHistory_Settings_Get(list);
    // Covers both an empty history and an area that could not be had, since the result of the read
    // does not tell them apart.
    if (list.Count <= 0) {
        record = AlarmHistory_Parameters();
        return -1;
    }
    // The list runs from oldest to newest, so the latest entry is the last one in use.
    record = list.Records[list.Count - 1];
    return 0;
}

bool Configuration_Manager::Initialize_AlarmHistory(AlarmHistory_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_AlarmHistory");
    AlarmHistory_Memory_Map_Manager manager{std::wstring(named_objects::Alarm_History_Memory)};
    // Returns before the area or the caller's list is touched, so both keep their content when the
    // file cannot be read.
    if (manager.Read_AlarmHistory_Data() == -1) return false;
    if (manager.Set_Memory_Map() != 0) {
        platform::trace::Debug_Output("Initialize_AlarmHistory: AlarmHistoryMemory not available");
    }
    // If the area was not available, this still hands over the file's entries, because they are in
    // the manager's own list.
    manager.Get_Memory_Map(list);
    return true;
}

}  // namespace Param_Store
