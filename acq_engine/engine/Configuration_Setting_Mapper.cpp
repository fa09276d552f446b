#include "acq_engine/engine/Configuration_Setting_Mapper.h"

namespace acq_engine {

std::shared_ptr<Configuration_Setting_Mapper> Configuration_Setting_Mapper::get_Instance() {
    static const std::shared_ptr<Configuration_Setting_Mapper> instance(new Configuration_Setting_Mapper());
    return instance;
}

// The program links the settings library, so it is loaded before this runs.
Configuration_Setting_Mapper::Configuration_Setting_Mapper()
    : Manager(std::make_shared<Param_Store::Configuration_Manager>()) {
    (void)Initialize_Channel();
    (void)Initialize_DataSession();
    (void)Initialize_Language();
    (void)Initialize_Threshold(true);
    (void)Initialize_Threshold(false);
    Param_Store::Trigger_Parameter_List scratch;
    (void)Initialize_Trigger(scratch);
    (void)Initialize_Alarm();
    (void)Initialize_Email();
    // Last, as the library makes each kind's manager on its first call. On the device the
    // touch-screen program has made the list before it starts the engine; on a root without one
    // this makes it, hashing every language's administrator password, which takes a while: a root
    // prepared for the engine alone is best given its list first.
    (void)Initialize_Language_List();
}

int Configuration_Setting_Mapper::Initialize_Channel() {
    (void)Manager->Initialize_Channel(false);
    return 1;
}

int Configuration_Setting_Mapper::Initialize_Alarm() {
    (void)Manager->Initialize_Alarm(false);
    return 1;
}

int Configuration_Setting_Mapper::Alarm_Parameter_List_Get(Param_Store::Alarm_Parameter_List& list) {
    (void)Manager->Alarm_Settings_Get(list);
    return 0;
}

Param_Store::Trigger_Parameter_List& Configuration_Setting_Mapper::Initialize_Trigger(
    Param_Store::Trigger_Parameter_List& list) {
    (void)Manager->Initialize_Trigger(Trigger_List);
    list = Trigger_List;
    return list;
}

int Configuration_Setting_Mapper::Initialize_Threshold(bool b_Start) {
    (void)Manager->Initialize_Threshold(b_Start);
    return 0;
}

int Configuration_Setting_Mapper::Initialize_Language() {
    (void)Manager->Initialize_Language(false);
    return 1;
}

int Configuration_Setting_Mapper::Initialize_DataSession() {
    (void)Manager->Initialize_Data_Session(false);
    return 1;
}

int Configuration_Setting_Mapper::Initialize_Email() {
    (void)Manager->Initialize_EmailSetting(Email_List, true);
    return 1;
}

int Configuration_Setting_Mapper::Initialize_Language_List() {
    (void)Manager->Initialize_Language_List();
    return 1;
}

int Configuration_Setting_Mapper::Device_About_Set(Param_Store::About_Parameters record) {
    return Manager->Device_About_Set(record);
}

int Configuration_Setting_Mapper::Device_About_Get(Param_Store::About_Parameter_List& list) {
    (void)Manager->Device_About_Get(list);
    return 0;
}

int Configuration_Setting_Mapper::Email_Settings_Get(Param_Store::Email_Setting_Parameter_List& list) {
    (void)Manager->Email_Settings_Get(list);
    return 0;
}

}  // namespace acq_engine
