// Screen options: the display preferences of the touch-screen program.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/screen_options/Screen_Option_Memory_Map_Manager.h"

namespace Param_Store {

// Loads the file into the shared area, then copies the area to the caller. When the read fails,
// only the two colours of record 0 are zeroed and the rest of the list stays as the caller passed
// it.
bool Configuration_Manager::Initialize_ScreenOption(Screen_Option_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_ScreenOption");
    auto& manager = Lazy_Manager(Screen_Option_Manager, named_objects::Screen_Option_Memory);
    if (manager.Read_Screen_Option_Data() == -1) {
        list.Records[0].Background_Colour = 0;
        list.Records[0].Grid_Colour = 0;
        return false;
    }
    manager.Get_Memory_Map(list);
    return true;
}

int Configuration_Manager::Screen_Option_Set(const Screen_Option_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Screen_Option_Set");
    auto& manager = Lazy_Manager(Screen_Option_Manager, named_objects::Screen_Option_Memory);
    {
        // The guard spans the read, the change and the file, so no other holder's change falls in
        // between. It ends with this block, before the notification goes out.
        const auto hold = manager.Hold();
        if (!hold) return -1;
        Screen_Option_Parameter_List list;
        manager.Get_Memory_Map(list);
        list.Records[0] = record;
        // A count of 0 would make the write below delete the file.
        list.Count = 1;
        (void)manager.Set_Memory_Map(list);
        (void)manager.Write_Screen_Option_Data();
    }
    (void)Notify(CONFIG_NOTIFY_TYPE_SCREEN_OPTION);
    return 0;
}

int Configuration_Manager::Screen_Option_Get(Screen_Option_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Screen_Option_Get");
    // Answers from the shared area without reading the file again.
    Lazy_Manager(Screen_Option_Manager, named_objects::Screen_Option_Memory).Get_Memory_Map(list);
    return 0;
}

}  // namespace Param_Store
