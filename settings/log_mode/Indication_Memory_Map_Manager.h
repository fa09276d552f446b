#pragma once

// The indication kind's manager: form A without a count. Once mapped, the area stays with the
// process until it ends, so the log mode and battery values live as long as any process that
// used them runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Shared_Area.h"

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/log_mode/Indication_Parameters.h"

namespace Param_Store {

class Indication_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Indication_Memory_Map_Manager(std::wstring area_name);
    ~Indication_Memory_Map_Manager() override;

    // Maps the area unless this manager has it already. Returns 0.
    int Initialize();

    // Each accessor is one access under "Mem_Map_Mutex", as every settings area's; one refused
    // because the mutex cannot be had at all stores nothing and reads what a new area holds.
    DEVICE_MODES Get_Memory_Map() const;  // the log mode
    // Stores the mode and appends it, with the tick count now, to "LogModeChanges" in the same
    // hold, so that the changes stand in the order of the modes stored.
    void Set_Log_Mode(DEVICE_MODES mode);
    // The changes after sequence `after`, oldest first (at most the journal's capacity: a reader
    // further behind gets the newest ones), and the newest sequence in `last`.
    std::vector<Log_Mode_Change> Log_Mode_Changes_After(std::uint32_t after, std::uint32_t& last) const;
    float Get_Battery_Val() const;
    void Set_Battery_Val(float value);
    float Get_Battery_Voltage() const;
    void Set_Battery_Voltage(float voltage);

private:
    Area_Mutex Mutex;
    std::shared_ptr<Indication_Parameters> Record;
    // "LogModeChanges", mapped with the indication area and kept as long as it.
    platform::Shared_Area Journal;
};

}  // namespace Param_Store
