#pragma once

// The alarm history kind's manager: form B (copy at each access) over "AlarmHistoryMemory". Each
// operation of Configuration_Manager makes one for the call.

#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/alarm_history/AlarmHistory_Parameters.h"

namespace Param_Store {

class AlarmHistory_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit AlarmHistory_Memory_Map_Manager(std::wstring area_name);
    ~AlarmHistory_Memory_Map_Manager() override;

    // Copies the area's entries in use into this manager's list, then the whole list to `out`
    // (this manager's list as it was when the area cannot be had).
    void Get_Memory_Map(AlarmHistory_Parameter_List& out);
    // This manager's list becomes `list` (all 50 records and the count).
    void Set_AlarmHistory_List(const AlarmHistory_Parameter_List& list);
    // Stores this manager's list into the area and keeps the area for the rest of the process. 0
    // stored, -1 when the area could not be had.
    [[nodiscard]] int Set_Memory_Map();
    // This manager's list becomes the alarm history file's entries (the newest 50 well-formed
    // ones). -1, with the list unchanged, when the file cannot be opened or read.
    int Read_AlarmHistory_Data();

private:
    Area_Mutex Mutex;
    AlarmHistory_Parameter_List List;
};

}  // namespace Param_Store
