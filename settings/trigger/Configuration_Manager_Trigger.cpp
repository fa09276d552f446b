// The trigger operations of Configuration_Manager.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

namespace Param_Store {

// When the file cannot be read, only the two Event_Type elements of the caller's first record are
// cleared; its other fields and Count stay as they were, and no change is announced.
bool Configuration_Manager::Initialize_Trigger(Trigger_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Trigger");
    auto& manager = Lazy_Manager(Trigger_Manager, named_objects::Trigger_Memory);
    if (manager.Read_Trigger_Data() != 0) {
        list.Records[0].Event_Type[0] = 0;
        list.Records[0].Event_Type[1] = 0;
        return false;
    }
    (void)Notify(CONFIG_NOTIFY_TYPE_TRIGGER);
    manager.Get_Memory_Map(list);
    return true;
}

Trigger_Parameter_List Configuration_Manager::Initialize_Trigger(bool read) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Trigger");
    auto& manager = Lazy_Manager(Trigger_Manager, named_objects::Trigger_Memory);
    // With read false the file is not touched and the area's present content is returned. A failed
    // read gives a fresh list, not the area's zero record.
    if (read && manager.Read_Trigger_Data() != 0) return Trigger_Parameter_List{};
    Trigger_Parameter_List list;
    manager.Get_Memory_Map(list);
    return list;
}

// The set and get work also before Initialize_Trigger: they make the manager as the other
// operations of the kind do.
int Configuration_Manager::Trigger_Settings_Set(const Trigger_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Trigger_Settings_Set");
    auto& manager = Lazy_Manager(Trigger_Manager, named_objects::Trigger_Memory);
    // Makes the copy, the change and the file write one access; otherwise another process could
    // store its record between them and lose it. The operations below lock the same mutex again,
    // nested in this hold.
    const auto hold = manager.Hold();
    if (!hold) return -1;
    Trigger_Parameter_List list;
    manager.Get_Memory_Map(list);
    list.Records[0] = record;
    list.Count = 1;
    (void)manager.Set_Memory_Map(list);
    (void)manager.Write_Trigger_Data();
    (void)Notify(CONFIG_NOTIFY_TYPE_TRIGGER);
    return 0;
}

// Returns 0 in every case; if the mutex cannot be had, the caller's list is left unchanged.
int Configuration_Manager::Trigger_Settings_Get(Trigger_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Trigger_Settings_Get");
    Lazy_Manager(Trigger_Manager, named_objects::Trigger_Memory).Get_Memory_Map(list);
    return 0;
}

}  // namespace Param_Store
