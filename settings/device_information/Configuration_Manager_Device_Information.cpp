// Device information: the about texts that every program reads.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/Settings_Text_Field.h"
#include "settings/device_information/About_Memory_Map_Manager.h"

namespace Param_Store {

// Gives 0 even when the area cannot be had: the list then comes from the manager made for this
// call, so the caller's old content does not survive.
int Configuration_Manager::Device_About_Get(About_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Device_About_Get");
    About_Memory_Map_Manager manager{std::wstring(named_objects::About_Memory)};
    manager.Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::Device_About_Set(const About_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Device_About_Set");
    // Only the texts that go into the file's line are checked, since a ";" would shift its fields.
    // The check stands before any store, so a refused record leaves area and file as they were.
    if (!Is_Field_Text(record.Model) || !Is_Field_Text(record.Contact_Number) ||
        !Is_Field_Text(record.Address)) {
        platform::trace::Debug_Output("Device_About_Set: a text with \";\" or a line break is refused");
        return -1;
    }
    About_Memory_Map_Manager manager{std::wstring(named_objects::About_Memory)};
    About_Parameter_List list;
    manager.Get_Memory_Map(list);
    list.Records[0] = record;
    list.Count = 1;
    manager.Set_About_List(list);
    // A failure here is only traced: the file is written from the manager's own list, not from the
    // area.
    if (manager.Set_Memory_Map() != 0) {
        platform::trace::Debug_Output(
            "Device_About_Set: AboutMemory not available, only the file is written");
    }
    (void)manager.Write_About_Data();
    return 0;
}

}  // namespace Param_Store
