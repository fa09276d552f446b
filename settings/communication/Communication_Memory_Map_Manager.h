#pragma once

// The communication kind's manager: form A over "CommunicationMemory".

#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/communication/Communication_Parameters.h"

namespace Param_Store {

class Communication_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Communication_Memory_Map_Manager(std::wstring area_name);
    ~Communication_Memory_Map_Manager() override;

    int Initialize();
    // The whole list, reserved block included.
    void Get_Memory_Map(Communication_Parameter_List& out) const;
    // Stores the count and the records in use, leaving the area's reserved block as it is.
    int Set_Memory_Map(const Communication_Parameter_List& list);

    // Puts the defaults (count 1) into the area, then record 0 from the file's first line. -1 when
    // the file could not be read; the defaults stay.
    int Read_Communication_Data();
    // Rewrites "/CommunicationConf.txt" from record 0; with count 0 the file is deleted.
    int Write_Communication_Data();
    // Record 0 of the area becomes the record (count 1); then the file is rewritten.
    int Update_Communication_Data(const Communication_Parameters& record);

private:
    Area_Mutex Mutex;
    std::shared_ptr<Communication_Parameter_List> List;
};

}  // namespace Param_Store
