/*
 * Keeps the log mode, the battery values and a ring of recent mode changes in memory that several
 * processes share. Initialize maps the indication area and then the journal; the accessors each
 * take the mutex for one read or write. A mode change goes to the record and the journal in one
 * hold, and readers follow the journal by the sequence they saw last.
 */
#include "settings/log_mode/Indication_Memory_Map_Manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

// Record starts as an object of this process, so there is something to point at before the area is
// mapped. Map_Name is not a member of this class itself, so it is set in the body and not in the
// initializer list.
Indication_Memory_Map_Manager::Indication_Memory_Map_Manager(std::wstring area_name)
    : Record(std::make_shared<Indication_Parameters>()) {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Indication_Memory_Map_Manager");
    Map_Name = std::move(area_name);
}

Indication_Memory_Map_Manager::~Indication_Memory_Map_Manager() = default;

int Indication_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Initialize");
    Map_List(Mutex, Record, true, "Indication_Memory_Map_Manager::Initialize");
    Keep_Memory_Map();
    // A repeated call keeps a journal already mapped; after a failed attempt it tries again.
    if (!Journal) {
        const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Initialize");
        Journal =
            platform::Shared_Area::Create_Or_Open(named_objects::Log_Mode_Changes, sizeof(Log_Mode_Journal));
        // A missing journal is only traced: the mode and battery values work without it, and
        // readers get an empty list of changes.
        if (!Journal) platform::trace::Debug_Output(L"Param_Store: \"LogModeChanges\" cannot be mapped");
    }
    return 0;
}

DEVICE_MODES Indication_Memory_Map_Manager::Get_Memory_Map() const {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Get_Memory_Map");
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Memory_Map");
    return hold ? Record->Log_Mode : Indication_Parameters{}.Log_Mode;
}

void Indication_Memory_Map_Manager::Set_Log_Mode(DEVICE_MODES mode) {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Set_Log_Mode");
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Log_Mode");
    if (!hold) return;
    Record->Log_Mode = mode;
    if (!Journal) return;
    auto* journal = static_cast<Log_Mode_Journal*>(Journal.Data());
    // 0 means that there is no change yet, so the number after 4294967295 is 1.
    const std::uint32_t sequence = journal->Last_Sequence + 1 == 0 ? 1 : journal->Last_Sequence + 1;
    // Change 33 lands at index 1 and replaces change 1, so the ring holds the newest 32.
    journal->Changes[sequence % Log_Mode_Journal::Capacity] = {sequence, mode, platform::Get_Tick_Count(), 0};
    journal->Last_Sequence = sequence;
}

std::vector<Log_Mode_Change> Indication_Memory_Map_Manager::Log_Mode_Changes_After(
    std::uint32_t after, std::uint32_t& last) const {
    std::vector<Log_Mode_Change> changes;
    // Set before the early return, so a refused read leaves the reader at its old place and it
    // misses nothing next time.
    last = after;
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Log_Mode_Changes_After");
    if (!hold || !Journal) return changes;
    Log_Mode_Journal journal;
    std::memcpy(&journal, Journal.Data(), sizeof journal);
    last = journal.Last_Sequence;
    // Unsigned on purpose of the test below: 44 after 4 gives 40, but 3 after 44 wraps to
    // 4294967255, far above 3.
    std::uint32_t behind = last - after;
    // A reader ahead of the area (one made anew after the programs restarted) starts again with
    // what it holds.
    if (behind > last && last < Log_Mode_Journal::Capacity) behind = last;
    behind = std::min(behind, Log_Mode_Journal::Capacity);
    // With 40 changes waiting and 32 kept, n runs from 44 - 32 + 1 = 13 up to 44, oldest first.
    for (std::uint32_t n = last - behind + 1; behind > 0; ++n, --behind) {
        const Log_Mode_Change& change = journal.Changes[n % Log_Mode_Journal::Capacity];
        // The index alone cannot tell change 12 from change 44, as both belong at 12; the stored
        // number decides.
        if (change.Sequence == n) changes.push_back(change);
    }
    return changes;
}

float Indication_Memory_Map_Manager::Get_Battery_Val() const {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Battery_Val");
    return hold ? Record->Battery_Value : Indication_Parameters{}.Battery_Value;
}

void Indication_Memory_Map_Manager::Set_Battery_Val(float value) {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Battery_Val");
    if (hold) Record->Battery_Value = value;
}

float Indication_Memory_Map_Manager::Get_Battery_Voltage() const {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Battery_Voltage");
    return hold ? Record->Battery_Voltage : Indication_Parameters{}.Battery_Voltage;
}

void Indication_Memory_Map_Manager::Set_Battery_Voltage(float voltage) {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Battery_Voltage");
    if (hold) Record->Battery_Voltage = voltage;
}

}  // namespace Param_Store
