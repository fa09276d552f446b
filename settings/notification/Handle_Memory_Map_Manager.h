#pragma once

// The notification registry's manager: form B (copy at each access) over "HandleMemory". It has no
// settings file; the registrations live as long as a process that stored them runs.

#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/notification/Handle_Parameters.h"

namespace Param_Store {

class Handle_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Handle_Memory_Map_Manager(std::wstring area_name);
    ~Handle_Memory_Map_Manager() override;

    // Copies the area's registrations into this manager's list, then the whole list to `out`. When
    // the area cannot be had, `out` is this manager's list as it was.
    void Get_Memory_Map(Handle_Parameter_List& out);
    // Replaces this manager's list.
    void Set_Handle_List(const Handle_Parameter_List& list);
    // Stores this manager's list into the area and keeps the area for the rest of the process, so
    // the registrations outlive the call. 0 stored, -1 when the area could not be had.
    [[nodiscard]] int Set_Memory_Map();

private:
    Area_Mutex Mutex;
    Handle_Parameter_List List;
};

}  // namespace Param_Store
