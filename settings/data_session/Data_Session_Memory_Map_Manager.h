#pragma once

// The data session kind's manager: form A (the list lives in the mapped "DataSessionMemory").

#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/data_session/Data_Session_Parameters.h"

namespace Param_Store {

inline constexpr CONFIG_TYPE Data_Session_Config_Type = CONFIG_TYPE_DATA_SESSION;

class Data_Session_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Data_Session_Memory_Map_Manager(std::wstring area_name);
    ~Data_Session_Memory_Map_Manager() override;

    int Initialize();
    // The whole list in one piece (a count outside 0..1 that another process left is clamped).
    void Get_Memory_Map(Data_Session_Parameter_List& out) const;
    int Set_Memory_Map(const Data_Session_Parameter_List& list);

    // Puts the defaults (count 1) into the area, then record 0 from the file's first line. -1 when
    // the file could not be read; the defaults stay.
    int Read_DataSession_Data();
    // Rewrites "/DataSessionConf.txt" from record 0 (a record without a file name is given
    // "temp_Log", in the area too); with count 0 the file is deleted.
    int Write_DataSession_Data();
    // Changes one rate of record 0 (count 1), keeps every other field, rewrites the file.
    int Set_Sampling_Rate(int index);
    int Set_Logging_Rate(int index);

private:
    Area_Mutex Mutex;
    std::shared_ptr<Data_Session_Parameter_List> List;
};

}  // namespace Param_Store
