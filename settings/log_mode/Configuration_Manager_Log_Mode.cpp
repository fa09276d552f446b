// Log mode and battery indication, shared by the touch-screen program and the acquisition engine.

#include "common/Named_Objects.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/log_mode/Indication_Memory_Map_Manager.h"

namespace Param_Store {

int Configuration_Manager::Set_Log_Mode(DEVICE_MODES mode, PROCESS_TYPE process) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Log_Mode");
    // The mode is in the area before any event is set, so a woken program reads the new mode. The
    // touch-screen program hears of the engine's changes only; the engine hears of every change.
    Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Set_Log_Mode(mode);
    // The area goes with the programs; a restart after one of them died still learns of the log.
    platform::power::Note_Log_Running(mode == LOGGING_MODE);
    if (process != PROCESS_TYPE_UI) (void)Notify(CONFIG_NOTIFY_TYPE_LOG_MODE_ACQ);
    (void)Notify(CONFIG_NOTIFY_TYPE_LOG_MODE);
    return 0;
}

DEVICE_MODES Configuration_Manager::Get_Log_Mode() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Log_Mode");
    return Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Get_Memory_Map();
}

std::vector<Log_Mode_Change> Configuration_Manager::Get_Log_Mode_Changes(std::uint32_t& seen) {
    std::uint32_t last = seen;
    auto changes =
        Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Log_Mode_Changes_After(seen, last);
    seen = last;
    return changes;
}

int Configuration_Manager::Set_Battery_Val(float value) {
    Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Set_Battery_Val(value);
    return 0;
}

int Configuration_Manager::Get_Battery_Val(float& value) {
    value = Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Get_Battery_Val();
    return 0;
}

int Configuration_Manager::Set_Battery_Voltage(float voltage) {
    Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Set_Battery_Voltage(voltage);
    return 0;
}

int Configuration_Manager::Get_Battery_Voltage(float& voltage) {
    voltage = Lazy_Manager(Indication_Manager, named_objects::Indication_Memory).Get_Battery_Voltage();
    return 0;
}

}  // namespace Param_Store
