#include "settings/data_session/Data_Session_Memory_Map_Manager.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

namespace {
std::atomic<void (*)()> Reload_Midway_Hook{nullptr};
}  // namespace

namespace data_session_testing {
void Set_Reload_Midway_Hook(void (*hook)()) { Reload_Midway_Hook.store(hook); }
}  // namespace data_session_testing

Data_Session_Memory_Map_Manager::Data_Session_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<Data_Session_Parameter_List>()) {
    DAQ_TRACE_SCOPE("Data_Session_Memory_Map_Manager::Data_Session_Memory_Map_Manager");
    Map_Name = std::move(area_name);
    Reload_After_Holder_Death(Mutex, Data_Session_Config_Type, [this] { return Read_DataSession_Data(); });
}

Data_Session_Memory_Map_Manager::~Data_Session_Memory_Map_Manager() = default;

int Data_Session_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Data_Session_Memory_Map_Manager::Initialize");
    Map_List(Mutex, List, false, "Data_Session_Memory_Map_Manager::Initialize");
    if (View() == nullptr) {
        platform::trace::Debug_Output("Data_Session_Memory_Map_Manager::Initialize MapViewOfFile failed\r\n");
    }
    return 0;
}

void Data_Session_Memory_Map_Manager::Get_Memory_Map(Data_Session_Parameter_List& out) const {
    Data_Session_Parameter_List local;
    {
        const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Get_Memory_Map");
        // Without the lock the caller's list stays as it was: nothing half-written is handed out.
        if (!hold) return;
        local = *List;
    }
    local.Count = Records_In_Use<Data_Session_Parameter_List::Capacity>(local.Count);
    out = local;
}

int Data_Session_Memory_Map_Manager::Set_Memory_Map(const Data_Session_Parameter_List& list) {
    const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

namespace {

// A file of an older rule may pair rates the rule no longer keeps (125 samples/s sampling with
// 10 rows/s): the log is written at the rate the rule carries such a pair to, so the area holds
// that one, named, and the page, a PC and the log's header all say the rate rows are made at. The
// file is left as it is (loading writes nothing); the next store writes the pair as loaded.
void Keep_Logging_Rate_Rule(Data_Session_Parameters& record) {
    const int logging = Logging_Index(record.Sampling_Rate_Index, record.Logging_Rate_Index);
    if (logging == record.Logging_Rate_Index) return;
    platform::trace::Debug_Output("Read_DataSession_Data: logging rate " +
                                  std::to_string(record.Logging_Rate_Index) + " does not fit sampling rate " +
                                  std::to_string(record.Sampling_Rate_Index) + ", loaded as " +
                                  std::to_string(logging));
    record.Logging_Rate_Index = logging;
    const std::wstring name = Rate_Name(logging, Configuration_Manager::Current_Language_Code());
    if (!name.empty()) Put_Record_Text_Cut(record.Logging_Rate_Name, name);
}

}  // namespace

int Data_Session_Memory_Map_Manager::Read_DataSession_Data() {
    DAQ_TRACE_SCOPE("Data_Session_Memory_Map_Manager::Read_DataSession_Data");
    if (!List) return -1;
    // Read and stored under the lock every writer holds for its area and file together: a reader
    // of the area never sees the defaults this starts from, nor a record older than the file.
    const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Read_DataSession_Data");
    if (!hold) return -1;
    Data_Session_Parameters record;
    std::vector<Config_Fields> lines;
    const int read = Read_Configuration(lines, Data_Session_Config_Type);
    if (read != -1 && !lines.empty()) {
        const Config_Fields& fields = lines.front();
        // A field the line does not have keeps its default.
        auto number = [&fields](int field, std::int32_t& to) {
            if (Has_Field(fields, field)) to = Config_Int(fields, field);
        };
        auto text = [&fields](int field, auto& to) {
            if (Has_Field(fields, field)) Put_Record_Text_Cut(to, Config_Stored_Text(fields, field));
        };
        number(0, record.Sampling_Rate_Index);
        number(1, record.Logging_Rate_Index);
        number(2, record.Logging_Mode);
        number(3, record.File_Type);
        number(4, record.Storage_Field);
        number(5, record.File_Creation);
        number(6, record.File_Naming);
        if (Has_Field(fields, 7)) record.Memory_Wrap = Config_Int(fields, 7) != 0;
        number(8, record.Selected_File);
        text(9, record.File_Name);
        text(10, record.Sampling_Rate_Name);
        text(11, record.Logging_Rate_Name);
        number(12, record.External_Excitation);
        number(13, record.Input_Filter);
        Keep_Logging_Rate_Rule(record);
    }
    if (auto hook = Reload_Midway_Hook.load()) hook();
    List->Records[0] = record;
    List->Count = 1;
    return read == -1 ? -1 : 0;
}

int Data_Session_Memory_Map_Manager::Write_DataSession_Data() {
    DAQ_TRACE_SCOPE("Data_Session_Memory_Map_Manager::Write_DataSession_Data");
    if (!List) return -1;
    const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Write_DataSession_Data");
    if (!hold) return -1;
    if (Records_In_Use<Data_Session_Parameter_List::Capacity>(List->Count) == 0) {
        (void)Delete_Configuration(Data_Session_Config_Type);
        return 0;
    }
    Data_Session_Parameters& record = List->Records[0];
    if (Record_Text(record.File_Name).empty()) Put_Record_Text_Cut(record.File_Name, Default_Log_File_Name);
    return Write_Record_File(record);
}

int Data_Session_Memory_Map_Manager::Write_Record_File(const Data_Session_Parameters& record) {
    const std::wstring line =
        Format_Int(record.Sampling_Rate_Index) + L";" + Format_Int(record.Logging_Rate_Index) + L";" +
        Format_Int(record.Logging_Mode) + L";" + Format_Int(record.File_Type) + L";" +
        Format_Int(record.Storage_Field) + L";" + Format_Int(record.File_Creation) + L";" +
        Format_Int(record.File_Naming) + L";" + Format_Int(record.Memory_Wrap ? 1 : 0) + L";" +
        Format_Int(record.Selected_File) + L";" + Format_Text(record.File_Name) + L";" +
        Format_Text(record.Sampling_Rate_Name) + L";" + Format_Text(record.Logging_Rate_Name) + L";" +
        Format_Int(record.External_Excitation) + L";" + Format_Int(record.Input_Filter) + L";\r\n";
    (void)Write_Configuration({line}, Data_Session_Config_Type);
    return 0;
}

int Data_Session_Memory_Map_Manager::Write_Other_Session_File(Data_Session_Parameters record) {
    if (Record_Text(record.File_Name).empty()) Put_Record_Text_Cut(record.File_Name, Default_Log_File_Name);
    const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Write_Other_Session_File");
    if (!hold) return -1;
    return Write_Record_File(record);
}

int Data_Session_Memory_Map_Manager::Set_Sampling_Rate(int index) { return Set_Rate(index, true); }

int Data_Session_Memory_Map_Manager::Set_Logging_Rate(int index) { return Set_Rate(index, false); }

int Data_Session_Memory_Map_Manager::Set_Rate(int index, bool sampling) {
    // The index and its name change in one step: a log's header names the rate the record holds,
    // never one it held before.
    const std::wstring name = Rate_Name(index, Configuration_Manager::Current_Language_Code());
    const int stored = Update([&](Data_Session_Parameters& record) {
        (sampling ? record.Sampling_Rate_Index : record.Logging_Rate_Index) = index;
        if (!name.empty())
            Put_Record_Text_Cut(sampling ? record.Sampling_Rate_Name : record.Logging_Rate_Name, name);
        return true;
    });
    return stored == 1 ? 0 : -1;
}

Data_Session_Memory_Map_Manager::Guard Data_Session_Memory_Map_Manager::Hold() {
    return Mutex.Lock("Data_Session_Memory_Map_Manager::Hold");
}

int Data_Session_Memory_Map_Manager::Update(const std::function<bool(Data_Session_Parameters&)>& change) {
    if (!List) return -1;
    const auto hold = Mutex.Lock("Data_Session_Memory_Map_Manager::Update");
    if (!hold) return -1;
    Data_Session_Parameters record = List->Records[0];
    if (Records_In_Use<Data_Session_Parameter_List::Capacity>(List->Count) == 0)
        record = Data_Session_Parameters();
    if (!change(record)) return 0;
    // The record goes into the area in one piece: no reader sees one field changed and the other
    // not yet (a rate and its name, the sampling rate and the logging rate it carries).
    List->Records[0] = record;
    List->Count = 1;
    (void)Write_DataSession_Data();
    return 1;
}

}  // namespace Param_Store
