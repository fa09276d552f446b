/*
 * Keeps a small list of records that callers copy in and out, and moves it to and from a settings
 * file as text lines. Initialize hands the list and the mutex to Map_List; the get, set, write and
 * read calls then work on List under that mutex and give up if the lock is refused. Writing and
 * reading must agree on the order of the three fields in a line.
 */
#include "settings/testing/Sample_Memory_Map_Manager.h"

#include <utility>
#include <vector>

#include "settings/Record_Text.h"

namespace Param_Store::testing {

// List points to a default list from the start, so it is not null before Initialize runs.
Sample_Memory_Map_Manager::Sample_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Sample_Parameter_List>()) {
    Map_Name = std::move(area_name);
}

Sample_Memory_Map_Manager::~Sample_Memory_Map_Manager() = default;

int Sample_Memory_Map_Manager::Initialize() {
    Map_List(Mutex, List, false, "Sample_Memory_Map_Manager::Initialize");
    return 0;
}

void Sample_Memory_Map_Manager::Get_Memory_Map(Sample_Parameter_List& out) const {
    const auto hold = Mutex.Lock("Sample_Memory_Map_Manager::Get_Memory_Map");
    // A refused lock leaves the caller's list as it was.
    if (!hold) return;
    Sample_Parameter_List local;
    Copy_In_Use(List->Records, List->Count, local.Records, local.Count);
    out = local;
}

int Sample_Memory_Map_Manager::Set_Memory_Map(const Sample_Parameter_List& list) {
    const auto hold = Mutex.Lock("Sample_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

int Sample_Memory_Map_Manager::Write_Sample_Data() {
    const auto hold = Mutex.Lock("Sample_Memory_Map_Manager::Write_Sample_Data");
    if (!hold) return -1;
    const std::int32_t count = Records_In_Use<Sample_Parameter_List::Capacity>(List->Count);
    // An empty list deletes the settings file instead of writing one without lines.
    if (count == 0) {
        (void)Delete_Configuration(Sample_Config_Type);
        return 0;
    }
    std::vector<std::wstring> lines;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto& record = List->Records[i];
        lines.push_back(Record_Text(record.Name) + L";" + Format_Int(record.Value) + L";" +
                        Format_Float_2(record.Level) + L"\r\n");
    }
    (void)Write_Configuration(lines, Sample_Config_Type);
    return 0;
}

int Sample_Memory_Map_Manager::Read_Sample_Data() {
    const auto hold = Mutex.Lock("Sample_Memory_Map_Manager::Read_Sample_Data");
    if (!hold) return -1;
    std::vector<Config_Fields> lines;
    // Returning before Count is reset keeps the present list when the read fails.
    if (Read_Configuration(lines, Sample_Config_Type) == -1) return -1;
    List->Count = 0;
    for (const auto& fields : lines) {
        // With Capacity 4, a file of six lines fills four records and the fifth line ends the
        // loop.
        if (List->Count >= static_cast<std::int32_t>(Sample_Parameter_List::Capacity)) break;
        auto& record = List->Records[List->Count];
        Put_Record_Text_Cut(record.Name, Config_Text(fields, 0));
        record.Value = Config_Int(fields, 1);
        record.Level = Config_Float(fields, 2);
        ++List->Count;
    }
    return 0;
}

}  // namespace Param_Store::testing
