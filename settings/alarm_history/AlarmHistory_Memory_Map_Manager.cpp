/*
 * Moves the alarm history list between the shared area, the history file and the manager's own
 * List. Reads go from the area into List and then to the caller; writes go from List into the
 * area, so Set_AlarmHistory_List or Read_AlarmHistory_Data has to fill List before Set_Memory_Map.
 * Both area methods hand the same Mutex to Access_Area and copy inside its callback.
 */
#include "settings/alarm_history/AlarmHistory_Memory_Map_Manager.h"

#include <cstdio>
#include <utility>

#include "common/Named_Objects.h"
#include "platform/fs/File_Stream.h"
#include "platform/trace/Trace.h"
#include "settings/alarm_history/Alarm_History_File.h"

namespace Param_Store {

AlarmHistory_Memory_Map_Manager::AlarmHistory_Memory_Map_Manager(std::wstring area_name) {
    DAQ_TRACE_SCOPE("AlarmHistory_Memory_Map_Manager::AlarmHistory_Memory_Map_Manager");
    Map_Name = std::move(area_name);
}

AlarmHistory_Memory_Map_Manager::~AlarmHistory_Memory_Map_Manager() = default;

void AlarmHistory_Memory_Map_Manager::Get_Memory_Map(AlarmHistory_Parameter_List& out) {
    DAQ_TRACE_SCOPE("AlarmHistory_Memory_Map_Manager::Get_Memory_Map");
    (void)Access_Area(
        Mutex, sizeof(AlarmHistory_Parameter_List), Area_Hold::Release,
        [this](void* view) {
            const auto& shared = *static_cast<const AlarmHistory_Parameter_List*>(view);
            Copy_In_Use(shared.Records, shared.Count, List.Records, List.Count);
        },
        "AlarmHistory_Memory_Map_Manager::Get_Memory_Map");
    // Runs whether or not the callback did, so without the area the caller gets what List already
    // held.
    out = List;
}

void AlarmHistory_Memory_Map_Manager::Set_AlarmHistory_List(const AlarmHistory_Parameter_List& list) {
    List = list;
    // The count goes through Records_In_Use with the capacity of 50 before Set_Memory_Map uses it
    // to size its copy.
    List.Count = Records_In_Use<AlarmHistory_Parameter_List::Capacity>(List.Count);
}

int AlarmHistory_Memory_Map_Manager::Set_Memory_Map() {
    DAQ_TRACE_SCOPE("AlarmHistory_Memory_Map_Manager::Set_Memory_Map");
    bool stored = Access_Area(
        Mutex, sizeof(AlarmHistory_Parameter_List), Area_Hold::Keep_For_Process,
        [this](void* view) {
            auto& shared = *static_cast<AlarmHistory_Parameter_List*>(view);
            Copy_In_Use(List.Records, List.Count, shared.Records, shared.Count);
        },
        "AlarmHistory_Memory_Map_Manager::Set_Memory_Map");
    return stored ? 0 : -1;
}

int AlarmHistory_Memory_Map_Manager::Read_AlarmHistory_Data() {
    DAQ_TRACE_SCOPE("AlarmHistory_Memory_Map_Manager::Read_AlarmHistory_Data");
    auto stream = platform::fs::Open_Stream(named_objects::Alarm_History_File, "rb");
    if (!stream) return -1;
    std::string bytes;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) bytes.append(buffer, got);
    // A zero from fread means end of file or an error. Leaving here, before List is touched, keeps
    // a half-read file from replacing the list.
    if (std::ferror(stream.get())) return -1;

    const auto entries = Parse_Alarm_History(Decode_Utf16le(bytes));
    List.Count = 0;
    // Cannot run past Records, because Parse_Alarm_History returns at most Capacity entries.
    for (const auto& entry : entries) List.Records[List.Count++] = entry;
    return 0;
}

}  // namespace Param_Store
