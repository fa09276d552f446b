/*
 * Carries the device information record between a shared memory area, a settings file and the
 * local copy List. A new record goes into List through Set_About_List first; Set_Memory_Map then
 * publishes it and Write_About_Data saves it. Get_Memory_Map replaces List with what the area
 * holds.
 */
#include "settings/device_information/About_Memory_Map_Manager.h"

#include <utility>

#include "platform/trace/Trace.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

About_Memory_Map_Manager::About_Memory_Map_Manager(std::wstring area_name) {
    DAQ_TRACE_SCOPE("About_Memory_Map_Manager::About_Memory_Map_Manager");
    Map_Name = std::move(area_name);
}

About_Memory_Map_Manager::~About_Memory_Map_Manager() = default;

void About_Memory_Map_Manager::Get_Memory_Map(About_Parameter_List& out) {
    DAQ_TRACE_SCOPE("About_Memory_Map_Manager::Get_Memory_Map");
    (void)Access_Area(
        Mutex, sizeof(About_Parameter_List), Area_Hold::Release,
        [this](void* view) {
            const auto& shared = *static_cast<const About_Parameter_List*>(view);
            Copy_In_Use(shared.Records, shared.Count, List.Records, List.Count);
        },
        "About_Memory_Map_Manager::Get_Memory_Map");
    // The outcome of the access is dropped, so the caller gets List as it then stands.
    out = List;
}

void About_Memory_Map_Manager::Set_About_List(const About_Parameter_List& list) {
    List.Records[0] = list.Records[0];
    List.Count = 1;
}

int About_Memory_Map_Manager::Set_Memory_Map() {
    DAQ_TRACE_SCOPE("About_Memory_Map_Manager::Set_Memory_Map");
    // The area is kept for the life of the process, unlike in Get_Memory_Map, so that other
    // processes can still read the record after this call.
    bool stored = Access_Area(
        Mutex, sizeof(About_Parameter_List), Area_Hold::Keep_For_Process,
        [this](void* view) {
            auto& shared = *static_cast<About_Parameter_List*>(view);
            Copy_In_Use(List.Records, List.Count, shared.Records, shared.Count);
        },
        "About_Memory_Map_Manager::Set_Memory_Map");
    return stored ? 0 : -1;
}

int About_Memory_Map_Manager::Write_About_Data() {
    DAQ_TRACE_SCOPE("About_Memory_Map_Manager::Write_About_Data");
    // The engine stores the front end's identity at every start, before anyone has logged in: the
    // area carries it then, and the file waits for a user's folder rather than being refused.
    if (!Knows_User_Folder()) return 0;
    // An empty list removes the file instead of writing an empty line.
    if (Records_In_Use<About_Parameter_List::Capacity>(List.Count) == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_ABOUT);
        return 0;
    }
    const About_Parameters& record = List.Records[0];
    // Only these three texts go to the file, in this order; an empty one is written as "X" to keep
    // the later fields in place.
    const std::wstring line = Format_Text(record.Model) + L";" + Format_Text(record.Contact_Number) + L";" +
                              Format_Text(record.Address) + L"\r\n";
    (void)Write_Configuration({line}, CONFIG_TYPE_ABOUT);
    return 0;
}

}  // namespace Param_Store
