#pragma once

// The trigger kind's manager: form A (mapped view) over "TriggerMemory", with the two lines of
// "/TriggerConf.txt" (start, then stop).

#include <memory>
#include <string>
#include <vector>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/Settings_File_Codec.h"
#include "settings/trigger/Trigger_Parameters.h"

namespace Param_Store {

// The file's two lines, "\r\n" included: element 0 of every pair in the first, element 1 in the
// second, the repeat flag in both.
std::vector<std::wstring> Trigger_Lines(const Trigger_Parameters& record);
// The record from the file's lines: pairs from lines 0 and 1 (missing fields 0), repeat from
// line 0 only; further lines are ignored.
Trigger_Parameters Trigger_From_Lines(const std::vector<Config_Fields>& lines);

class Trigger_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Trigger_Memory_Map_Manager(std::wstring area_name);
    ~Trigger_Memory_Map_Manager() override;

    // Maps the area; returns 0.
    int Initialize();
    // Holds the area's mutex across several of the operations below (a read, a change and the
    // file written), so they are one access; each operation alone is one already. Empty when the
    // mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const { return Mutex.Lock("Trigger_Memory_Map_Manager::Hold"); }
    void Get_Memory_Map(Trigger_Parameter_List& out) const;
    int Set_Memory_Map(const Trigger_Parameter_List& list);
    // Puts a zero record with count 1 into the area, then the file's values. 0, or -1 when the
    // file could not be read (the zero record stays).
    int Read_Trigger_Data();
    // Rewrites the file from the area (deletes it when the count is 0). Returns 0.
    int Write_Trigger_Data();

private:
    Area_Mutex Mutex;
    std::shared_ptr<Trigger_Parameter_List> List;
};

}  // namespace Param_Store
