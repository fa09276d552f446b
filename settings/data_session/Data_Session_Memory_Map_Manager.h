#pragma once

// The data session kind's manager: form A (the list lives in the mapped "DataSessionMemory").

#include <functional>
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

    // Record 0 (count 1) from the file's first line, stored whole: the defaults for fields the
    // line lacks, all of them (and -1) when the file could not be read.
    int Read_DataSession_Data();
    // Rewrites "/DataSessionConf.txt" from record 0 (a record without a file name is given
    // "temp_Log", in the area too); with count 0 the file is deleted.
    int Write_DataSession_Data();
    // The sampling (or logging) rate of record 0 set by its index, with the name the rate list
    // gives it in the device's language (a log's header names it): one whole update (Update), every
    // other field as stored. 0 stored, -1 not (no area, or its lock not had).
    int Set_Sampling_Rate(int index);
    int Set_Logging_Rate(int index);
    // Writes `record` as the file of the process's settings folder, leaving the area as it is (a
    // new user's folder, which the log-in loads later).
    int Write_Other_Session_File(Data_Session_Parameters record);

    // Every access to the area, and to the file together with it, holds "Mem_Map_Mutex": a
    // change is seen whole or not at all. A caller that reads the record and writes it back
    // changed (a PC's request) holds it across both, so nothing stored in between is lost.
    using Guard = Area_Mutex::Guard;
    [[nodiscard]] Guard Hold();
    // Record 0 (the defaults while the area holds none) given to `change` under the lock; when
    // it returns true the changed record is stored (count 1) and the file rewritten. 1 stored,
    // 0 nothing to store, -1 without an area.
    int Update(const std::function<bool(Data_Session_Parameters&)>& change);

private:
    int Set_Rate(int index, bool sampling);
    int Write_Record_File(const Data_Session_Parameters& record);

    mutable Area_Mutex Mutex;
    std::shared_ptr<Data_Session_Parameter_List> List;
};

namespace data_session_testing {
// Called inside a reload (Read_DataSession_Data), under its lock, between its two steps: the file
// read and the area written. Lets a test look at the area there, as a reader would find it.
void Set_Reload_Midway_Hook(void (*hook)());
}  // namespace data_session_testing

}  // namespace Param_Store
