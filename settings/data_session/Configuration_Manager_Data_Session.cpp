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
    // The area and the file change in one step: a reload between the two would put the file's
    // older record back into the area.
    const int stored = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory)
                           .Update([&record](Data_Session_Parameters& in_area) {
                               in_area = record;
                               return true;
                           });
    // A record not stored (no area, or its lock not had) is said, and nobody is woken for it.
    if (stored != 1) return -1;
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

int Configuration_Manager::Sampling_Rate_Set(long index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Sampling_Rate_Set");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    // A rate not stored is said, and nobody is woken for it.
    if (manager.Set_Sampling_Rate(static_cast<int>(index)) != 0) return -1;
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

int Configuration_Manager::Logging_Rate_Set(long index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Logging_Rate_Set");
    auto& manager = Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory);
    if (manager.Set_Logging_Rate(static_cast<int>(index)) != 0) return -1;
    (void)Notify(CONFIG_NOTIFY_TYPE_DATA_SESSION);
    return 0;
}

platform::Named_Mutex_Lock Configuration_Manager::Hold_Data_Session() {
    return Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory).Hold();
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
    // Only the file is the new user's: the area keeps what it holds until the log-in loads it
    // (never, not even for a moment, the new user's defaults).
    (void)Lazy_Manager(Data_Session_Manager, named_objects::Data_Session_Memory)
        .Write_Other_Session_File(record);
}

int Configuration_Manager::Logging_Rate_Get() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Logging_Rate_Get");
    if (!Data_Session_Manager) return -1;
    Data_Session_Parameter_List list;
    Data_Session_Manager->Get_Memory_Map(list);
    return list.Records[0].Logging_Rate_Index;
}

}  // namespace Param_Store
