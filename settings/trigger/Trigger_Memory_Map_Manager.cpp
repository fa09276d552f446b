/*
 * Carries the trigger record between the shared area and its two-line text file. Reading turns the
 * lines into record 0 of the list, and writing turns record 0 back into lines; both go through one
 * table of pairs, which keeps the field order the same in each direction. The list begins as the
 * process's own memory, and Initialize hands it to Map_List. Each operation on the list takes the
 * mutex itself, so a caller that combines several takes Hold first.
 */
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

#include <array>
#include <utility>

#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

// The pairs in file order, fields 0-9, 11 and 12 of each line; field 10 is the repeat flag.
using Pair = std::int32_t*;  // the two elements of one pair
// The result points into r, so r has to outlive it. Changing the order here changes the file
// format for reading and writing alike.
std::array<Pair, 12> Pairs_In_File_Order(Trigger_Parameters& r) {
    return {r.Event_Type, r.AM_PM, r.Hour,    r.Minute,       r.Second,        r.Day,
            r.Month,      r.Year,  r.Weekday, r.Alarm_Output, r.External_Edge, r.Threshold_Logical_Operation};
}

// Skips the repeat flag's place: pair 9 is field 9, but pair 10 is field 11 and pair 11 is field
// 12.
constexpr int Field_Of_Pair(std::size_t pair) {
    return pair < 10 ? static_cast<int>(pair) : static_cast<int>(pair) + 1;
}
constexpr int Repeat_Field = 10;

}  // namespace

std::vector<std::wstring> Trigger_Lines(const Trigger_Parameters& record) {
    Trigger_Parameters r = record;
    auto pairs = Pairs_In_File_Order(r);
    std::vector<std::wstring> lines;
    for (std::size_t end = 0; end < 2; ++end) {
        std::wstring line;
        for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
            // True only for pair 10, so the flag is written once per line, between pairs 9 and 10.
            if (Field_Of_Pair(pair) == Repeat_Field + 1) line += Format_Int(r.Repeat ? 1 : 0) + L";";
            line += Format_Int(pairs[pair][end]);
            line += pair + 1 < pairs.size() ? L";" : L"\r\n";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Trigger_Parameters Trigger_From_Lines(const std::vector<Config_Fields>& lines) {
    Trigger_Parameters r;
    auto pairs = Pairs_In_File_Order(r);
    for (std::size_t end = 0; end < 2 && end < lines.size(); ++end) {
        for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
            pairs[pair][end] = Config_Int(lines[end], Field_Of_Pair(pair));
        }
    }
    if (!lines.empty()) r.Repeat = Config_Int(lines[0], Repeat_Field) != 0;
    return r;
}

Trigger_Memory_Map_Manager::Trigger_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Trigger_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Trigger_Memory_Map_Manager::Trigger_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    // Gives the mutex a way to restore the list from the file when a holder died and may have left
    // it half written.
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_TRIGGER, [this] { return Read_Trigger_Data(); });
}

Trigger_Memory_Map_Manager::~Trigger_Memory_Map_Manager() = default;

int Trigger_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Trigger_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, false, "Trigger_Memory_Map_Manager::Initialize");
    return 0;
}

void Trigger_Memory_Map_Manager::Get_Memory_Map(Trigger_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Trigger_Memory_Map_Manager::Get_Memory_Map");
    if (!hold) return;
    out = *List;
}

int Trigger_Memory_Map_Manager::Set_Memory_Map(const Trigger_Parameter_List& list) {
    const auto hold = Mutex.Lock("Trigger_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    *List = list;
    return 0;
}

int Trigger_Memory_Map_Manager::Read_Trigger_Data() {
    DAQ_TRACE_SCOPE("Trigger_Memory_Map_Manager::Read_Trigger_Data");
    const auto hold = Mutex.Lock("Trigger_Memory_Map_Manager::Read_Trigger_Data");
    if (!hold) return -1;
    // Cleared before the file is read, so that a failed read leaves a zero record and not the
    // previous values.
    List->Records[0] = Trigger_Parameters{};
    List->Count = 1;
    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_TRIGGER) == -1) return -1;
    List->Records[0] = Trigger_From_Lines(lines);
    List->Count = 1;
    return 0;
}

int Trigger_Memory_Map_Manager::Write_Trigger_Data() {
    DAQ_TRACE_SCOPE("Trigger_Memory_Map_Manager::Write_Trigger_Data");
    const auto hold = Mutex.Lock("Trigger_Memory_Map_Manager::Write_Trigger_Data");
    if (!hold) return -1;
    // An empty list is stored as no file at all.
    if (List->Count < 1) {
        (void)Delete_Configuration(CONFIG_TYPE_TRIGGER);
        return 0;
    }
    if (Write_Configuration(Trigger_Lines(List->Records[0]), CONFIG_TYPE_TRIGGER) != 0) {
        platform::trace::Debug_Output("Write_Trigger_Data: TriggerConf.txt not written");
    }
    return 0;
}

}  // namespace Param_Store
