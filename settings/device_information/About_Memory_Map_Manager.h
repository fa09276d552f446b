#pragma once

// The device information kind's manager: form B (copy at each access) over "AboutMemory". Each
// operation of Configuration_Manager makes one for the call. "/AboutConf.txt" is written, never
// read back.

#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/device_information/About_Parameters.h"

namespace Param_Store {

class About_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit About_Memory_Map_Manager(std::wstring area_name);
    ~About_Memory_Map_Manager() override;

    // Copies the area's record in use into this manager's list, then the whole list to `out`
    // (this manager's list as it was when the area cannot be had).
    void Get_Memory_Map(About_Parameter_List& out);
    // This manager's list becomes record 0 of `list`, count 1.
    void Set_About_List(const About_Parameter_List& list);
    // Stores this manager's list into the area and keeps the area for the rest of the process. 0
    // stored, -1 when the area could not be had.
    [[nodiscard]] int Set_Memory_Map();
    // Model, contact number and address of record 0 as one line; with count 0 the file is deleted.
    int Write_About_Data();

private:
    Area_Mutex Mutex;
    About_Parameter_List List;
};

}  // namespace Param_Store
