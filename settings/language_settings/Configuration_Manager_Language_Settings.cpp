// Language and date-time settings, and the switch of the device's language.

#include <cstddef>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/language_settings/Language_Memory_Map_Manager.h"

namespace Param_Store {

bool Configuration_Manager::Initialize_Language(Language_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Language");
    auto& manager = Lazy_Manager(Language_Manager, named_objects::Language_Memory);
    if (manager.Read_Language_Data() == -1) return false;
    manager.Get_Memory_Map(list);
    return true;
}

Language_Parameter_List Configuration_Manager::Initialize_Language(bool read) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Language");
    auto& manager = Lazy_Manager(Language_Manager, named_objects::Language_Memory);
    if (read) (void)manager.Read_Language_Data();
    Language_Parameter_List list;
    manager.Get_Memory_Map(list);
    return list;
}

int Configuration_Manager::Language_Settings_Set(const Language_Parameters& record, int index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Language_Settings_Set");
    if (index != -1 && (index < 0 || static_cast<std::size_t>(index) >= Language_List().size())) {
        // Marking no language current would leave the device without one at its next start.
        platform::trace::Debug_Output("Language_Settings_Set: no installed language at index " +
                                      std::to_string(index) + ", nothing changed");
        return -1;
    }
    auto& manager = Lazy_Manager(Language_Manager, named_objects::Language_Memory);
    if (index == -1) {
        {
            // The area and its file change in one access: a reload between the two would put the
            // file's older record back into the area, and write it back over the new one.
            const auto hold = manager.Hold();
            if (!hold) return -1;
            Language_Parameter_List list;
            manager.Get_Memory_Map(list);
            list.Records[0] = record;
            list.Count = 1;
            (void)manager.Set_Memory_Map(list);
            (void)manager.Write_Language_Data();
        }
        // Those woken read the record stored with its file.
        (void)Notify(CONFIG_NOTIFY_TYPE_LANGUAGE);
        return 0;
    }

    // The new language takes effect at the next start, from the marks of the installed-language
    // file and the keyboard's language.
    for (std::size_t i = 0; i < Language_List().size(); ++i) {
        Locale_Parameters& entry = Language_List()[i];
        if (i == static_cast<std::size_t>(index)) {
            entry.Current_Flag = L"1";
            (void)Set_Current_LCID(entry.Language_Code.c_str());
            (void)Set_Default_SIP(entry.Language_Code);
        } else {
            entry.Current_Flag = L"0";
        }
    }
    // The language list's own writer (append flag false) rewrites the whole file from the list.
    if (manager.Memory_Map_Manager::Write_Language_Data(Language_List().front(), false) != 0) {
        platform::trace::Debug_Output(
            "Language_Settings_Set: the installed-language file could not be written");
    }
    return 0;
}

int Configuration_Manager::Language_Settings_Get(Language_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Language_Settings_Get");
    Lazy_Manager(Language_Manager, named_objects::Language_Memory).Get_Memory_Map(list);
    return 0;
}

}  // namespace Param_Store
