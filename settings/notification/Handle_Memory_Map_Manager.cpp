/*
 * Moves the registration list whole between a private copy and the shared area, each transfer
 * being an access of its own. A change is therefore a sequence: get the list, edit it, hand it
 * back with Set_Handle_List, then store it. The caller must hold one lock over that sequence, as
 * Register_Notification does, or a registration made in between is overwritten.
 */
#include "settings/notification/Handle_Memory_Map_Manager.h"

#include <utility>

#include "platform/trace/Trace.h"

namespace Param_Store {

Handle_Memory_Map_Manager::Handle_Memory_Map_Manager(std::wstring area_name) {
    DAQ_TRACE_SCOPE("Handle_Memory_Map_Manager::Handle_Memory_Map_Manager");
    Map_Name = std::move(area_name);
}

Handle_Memory_Map_Manager::~Handle_Memory_Map_Manager() = default;

void Handle_Memory_Map_Manager::Get_Memory_Map(Handle_Parameter_List& out) {
    DAQ_TRACE_SCOPE("Handle_Memory_Map_Manager::Get_Memory_Map");
    (void)Access_Area(
        Mutex, sizeof(Handle_Parameter_List), Area_Hold::Release,
        [this](void* view) {
            const auto& shared = *static_cast<const Handle_Parameter_List*>(view);
            Copy_In_Use(shared.Handles, shared.Count, List.Handles, List.Count);
        },
        "Handle_Memory_Map_Manager::Get_Memory_Map");
    // After a failed access a new manager hands out Count 0, so Notify then sets no event and
    // still returns true.
    out = List;
}

void Handle_Memory_Map_Manager::Set_Handle_List(const Handle_Parameter_List& list) { List = list; }

int Handle_Memory_Map_Manager::Set_Memory_Map() {
    DAQ_TRACE_SCOPE("Handle_Memory_Map_Manager::Set_Memory_Map");
    bool stored = Access_Area(
        Mutex, sizeof(Handle_Parameter_List), Area_Hold::Keep_For_Process,
        [this](void* view) {
            auto& shared = *static_cast<Handle_Parameter_List*>(view);
            Copy_In_Use(List.Handles, List.Count, shared.Handles, shared.Count);
        },
        "Handle_Memory_Map_Manager::Set_Memory_Map");
    return stored ? 0 : -1;
}

}  // namespace Param_Store
