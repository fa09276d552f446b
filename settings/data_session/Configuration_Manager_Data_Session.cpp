// Data session settings: sampling and logging rates, file options, storage medium, excitation and
// input filter.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Data_Session_Memory_Map_Manager.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

bool Configuration_Manager::Initialize_DataSession(Data_Session_Parameter_List& list, bool notify) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_DataSession");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    if (manager.Read_DataSession_Data() == -1) {
        platform::trace::Debug_Output("Initialize Read_DataSession_Data failed \r\n");
    }
    manager.Get_Memory_Map(list);
    if (notify) (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return true;
}

Data_Session_Parameter_List Configuration_Manager::Initialize_Data_Session(bool read) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Data_Session");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    if (read) (void)manager.Read_DataSession_Data();
    Data_Session_Parameter_List list;
    manager.Get_Memory_Map(list);
    return list;
}

int Configuration_Manager::Data_Session_Get(Data_Session_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Data_Session_Get");
    // A caller that skipped the initialising call still gets what the area holds.
    Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory).Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::Data_Session_Set(const Data_Session_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Data_Session_Set");
    if (!Is_Field_Text(record.File_Name) || !Is_Field_Text(record.Sampling_Rate_Name) ||
        !Is_Field_Text(record.Logging_Rate_Name)) {
        platform::trace::Debug_Output("Data_Session_Set: a text with \";\" or a line break is refused");
        return -1;
    }
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    Data_Session_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    (void)manager.Set_Memory_Map(list);
    (void)manager.Write_DataSession_Data();
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

namespace {

// A rate changed by its index takes the list's name with it: a log's header names the rate the
// record holds, never one it held before.
void Name_Rate(Data_Session_Memory_Map_Manager& manager, long index, bool sampling) {
    Data_Session_Parameter_List list;
    manager.Get_Memory_Map(list);
    const std::wstring name =
        Rate_Name(static_cast<int>(index), Configuration_Manager::Current_Language_Code());
    if (name.empty()) return;
    Put_Record_Text_Cut(sampling ? list.Records[0].Sampling_Rate_Name : list.Records[0].Logging_Rate_Name,
                        name);
    (void)manager.Set_Memory_Map(list);
}

}  // namespace

int Configuration_Manager::Sampling_Rate_Set(long index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Sampling_Rate_Set");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    Name_Rate(manager, index, true);
    (void)manager.Set_Sampling_Rate(static_cast<int>(index));
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

int Configuration_Manager::Logging_Rate_Set(long index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Logging_Rate_Set");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    Name_Rate(manager, index, false);
    (void)manager.Set_Logging_Rate(static_cast<int>(index));
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

void Configuration_Manager::Give_New_User_A_Data_Session() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Give_New_User_A_Data_Session");
    std::wstring folder;
    getCurrentPath(folder);
    if (folder.empty() || Is_File_Exists((folder + L"/DataSessionConf.txt").c_str()) != 0) return;
    // The defaults, named as the rate list names them in the user's language, stored as the page
    // stores a session: the user's first log-in reads a whole one, and a log's header names its rate.
    Data_Session_Parameter_List list;
    list.Count = 1;
    Data_Session_Parameters& record = list.Records[0];
    const std::wstring language = Current_Language_Code();
    Put_Record_Text_Cut(record.Sampling_Rate_Name, Rate_Name(record.Sampling_Rate_Index, language));
    Put_Record_Text_Cut(record.Logging_Rate_Name, Rate_Name(record.Logging_Rate_Index, language));
    // Only the file is the new user's: the area keeps what it holds until the log-in loads it.
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    Data_Session_Parameter_List held;
    manager.Get_Memory_Map(held);
    (void)manager.Set_Memory_Map(list);
    (void)manager.Write_DataSession_Data();
    (void)manager.Set_Memory_Map(held);
}

int Configuration_Manager::Logging_Rate_Get() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Logging_Rate_Get");
    if (!Data_Session_Manager) return -1;
    Data_Session_Parameter_List list;
    Data_Session_Manager->Get_Memory_Map(list);
    return list.Records[0].Logging_Rate_Index;
}

}  // namespace Param_Store
