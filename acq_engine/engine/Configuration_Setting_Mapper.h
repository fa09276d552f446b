#pragma once

// The engine's bridge to the settings library: one Configuration_Manager for the whole program,
// with every settings area opened once at construction (the library makes each kind's manager on
// its first Initialize call). Engine code takes the manager and calls the library directly.

#include <memory>

#include "settings/Configuration_Manager.h"

namespace acq_engine {

class Configuration_Setting_Mapper {
public:
    // The one instance, made on the first call (on the main thread, before the engine's threads).
    static std::shared_ptr<Configuration_Setting_Mapper> get_Instance();

    std::shared_ptr<Param_Store::Configuration_Manager> Get_Manager() const { return Manager; }

    int Initialize_Channel();
    int Initialize_Alarm();
    int Alarm_Parameter_List_Get(Param_Store::Alarm_Parameter_List& list);
    Param_Store::Trigger_Parameter_List& Initialize_Trigger(Param_Store::Trigger_Parameter_List& list);
    int Initialize_Threshold(bool b_Start);
    int Initialize_Language();
    int Initialize_DataSession();
    int Initialize_Email();
    int Initialize_Language_List();
    int Device_About_Set(Param_Store::About_Parameters record);
    int Device_About_Get(Param_Store::About_Parameter_List& list);
    int Email_Settings_Get(Param_Store::Email_Setting_Parameter_List& list);

private:
    Configuration_Setting_Mapper();

    std::shared_ptr<Param_Store::Configuration_Manager> Manager;
    Param_Store::Trigger_Parameter_List Trigger_List;
    Param_Store::Email_Setting_Parameter_List Email_List;
};

}  // namespace acq_engine
