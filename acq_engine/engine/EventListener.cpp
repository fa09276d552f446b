#include "acq_engine/engine/EventListener.h"

#include <algorithm>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/DAQAcqEngine.h"
#include "acq_engine/engine/alarms/AlarmProcess.h"
#include "acq_engine/engine/trigger/Trigger.h"
#include "acq_engine/service/Engine_Trace.h"
#include "common/Calibration_Requests.h"
#include "common/Named_Objects.h"
#include "common/shared_state/Shared_State.h"
#include "platform/clock/Clock.h"

namespace {

DAQAcqEngine& Engine() { return *DAQAcqEngine::get_Instance(); }
Trigger& Trigger_Engine() { return *Trigger::get_Instance(); }

// Trigger changes come in bursts (the record, then its threshold combination), each announced:
// after the pause the record is read as it settled; announcements made meanwhile wake once more.
void On_Trigger_Change() {
    platform::Sleep(500);
    (void)Trigger_Engine().Load_Trigger_Settings();
}

// A channel change reaches the engine, which reconfigures the front end only when the inputs it
// samples change (Apply_Channel_Settings).
void On_Channel_Change() {
    // The alarms live in the channel records: another user's channels bring another alarm list,
    // announced by no alarm event when it is empty.
    (void)AlarmProcess::get_Instance()->Reload_Alarms_If_Changed();
    Trigger_Engine().Channels_Changed();
    (void)Engine().Apply_Channel_Settings();
}

// The state another program writes for the engine, opened by the listener thread before it first
// waits and held while the program runs; it is read when its event wakes the thread.
shared_state::Shared_State& Clock_Format() {
    static shared_state::Shared_State state;
    return state;
}

void On_Clock_Format_Change() {
    const auto record = Clock_Format().Read();
    if (!record) {
        Engine_Trace(L"AcqEngine: the clock format cannot be read");
        return;
    }
    if (record->value == shared_state::Clock_12_Hour || record->value == shared_state::Clock_24_Hour)
        Trigger_Engine().Set_Time_Format(record->value == shared_state::Clock_24_Hour);
}

}  // namespace

namespace {

void Relay(std::int32_t command) { (void)Engine().b_DAQAcqEngine_Send_Calibration_Value_To_MSP(command); }

// A calibration slot relays with the command that the server's request table gives its event, so
// that the two programs cannot disagree on it; a name not in the table does not compile.
consteval EventListener::Slot Relay_Slot(std::size_t slot, std::wstring_view name) {
    for (const auto& request : calibration::Calibration_Event_Table) {
        if (request.Event == name && request.Engine_Command != 0)
            return {slot, name, &Relay, request.Engine_Command};
    }
    throw "not a relayed request";
}

}  // namespace

namespace {

constexpr auto k_Slot_Table = std::to_array<EventListener::Slot>({
    {0, named_objects::Alarm_Param_Event,
     [](std::int32_t) { (void)AlarmProcess::get_Instance()->Reload_Alarms(); }},
    {1, named_objects::Trigger_Param_Event, [](std::int32_t) { On_Trigger_Change(); }},
    {2, named_objects::Channel_Param_Event, [](std::int32_t) { On_Channel_Change(); }},
    {3, named_objects::Threshold_Param_Event, [](std::int32_t) { Trigger_Engine().Reload_Thresholds(); }},
    {4, named_objects::Language_Param_Event,
     [](std::int32_t) { (void)Trigger_Engine().Load_Language_Settings(); }},
    {5, named_objects::Data_Session_Param_Event,
     [](std::int32_t) { (void)Engine().b_DAQAcqEngine_ReadSampleRate(); }},
    {7, named_objects::DAQ_Log_Mode_Change,
     [](std::int32_t) {
         (void)Engine().Update_Log_Queue();
         (void)Trigger_Engine().b_Trigger_GetLogMode();
     }},
    {9, named_objects::AFE_Diagnostics_Start, [](std::int32_t) { (void)Engine().Send_Diagnostic_Command(); }},
    {10, named_objects::Data_Acq_Change, [](std::int32_t) { (void)Engine().Read_Stream_Request(); }},
    {12, named_objects::Fw_Upgradation_BSL_Event, [](std::int32_t) { (void)Engine().Send_BSL_Entry(); }},
    {13, L"Up_WakeupDP_Event", [](std::int32_t) { (void)Engine().Request_Battery_Temperature(); }},
    {16, named_objects::Alarm_State_Change,
     [](std::int32_t) { (void)AlarmProcess::get_Instance()->Take_Stored_Alarm_States(); }},
    {18, named_objects::MSP_Coulomb_Write,
     [](std::int32_t) { (void)Engine().b_DAQAcqEngine_Send_Coulomb_Counter_To_MSP(); }},
    Relay_Slot(19, L"Calib_Low_Volt_Channel1"),
    Relay_Slot(20, L"Calib_High_Volt_Channel1"),
    Relay_Slot(21, L"Calib_Low_Volt_Channel2"),
    Relay_Slot(22, L"Calib_High_Volt_Channel2"),
    Relay_Slot(23, L"Calib_Measure_photoMOS"),
    Relay_Slot(24, L"Calib_Low_RTD_2Wire_Channel1"),
    Relay_Slot(25, L"Calib_High_RTD_2Wire_Channel1"),
    Relay_Slot(26, L"Calib_Low_Thermistor_Channel1"),
    Relay_Slot(27, L"Calib_High_Thermistor_Channel1"),
    Relay_Slot(28, L"Calib_Low_Thermistor_Channel2"),
    Relay_Slot(29, L"Calib_High_Thermistor_Channel2"),
    Relay_Slot(30, L"Calib_Cold_Junction"),
    Relay_Slot(31, L"Device_Serial_Number"),
    Relay_Slot(32, L"Device_Hardware_Version"),
    Relay_Slot(33, L"Device_Firmware_Version"),
    Relay_Slot(34, L"Device_Model_Number"),
    {35, named_objects::Clock_Format_Change, [](std::int32_t) { On_Clock_Format_Change(); }},
    Relay_Slot(37, L"Read_Cal_Volt_Parameters"),
    {38, named_objects::Load_Factory_Defaults, [](std::int32_t) { (void)Engine().Send_Factory_Defaults(); }},
    {39, named_objects::Turn_Off_Device, [](std::int32_t) { Engine().Power_Off(); }},
    Relay_Slot(40, L"Calib_Low_TC"),
    Relay_Slot(41, L"Calib_High_TC"),
    Relay_Slot(44, L"Calib_Low_RTD_3Wire_Channel1"),
    Relay_Slot(45, L"Calib_High_RTD_3Wire_Channel1"),
    Relay_Slot(46, L"Calib_Low_Volt_Gain_Channel1"),
    Relay_Slot(47, L"Calib_High_Volt_Gain_Channel1"),
    Relay_Slot(48, L"Calib_Low_Volt_Gain_Channel2"),
    Relay_Slot(49, L"Calib_High_Volt_Gain_Channel2"),
});

// A slot left out of the table would be an empty action called when its event comes.
consteval bool Every_Slot_Complete() {
    for (const auto& slot : k_Slot_Table) {
        if (slot.action == nullptr || slot.name.empty()) return false;
    }
    return true;
}
static_assert(k_Slot_Table.size() == EventListener::k_Slot_Count, "every listener slot needs its row");
static_assert(Every_Slot_Complete());

}  // namespace

const std::array<EventListener::Slot, EventListener::k_Slot_Count> EventListener::k_Slots = k_Slot_Table;

EventListener::EventListener() {
    for (std::size_t i = 0; i < k_Slots.size(); ++i) {
        h_Events[i] = platform::Named_Event::Create_Or_Open(k_Slots[i].name);
        if (!h_Events[i]) {
            Engine_Trace(L"AcqEngine: event " + std::wstring(k_Slots[i].name) + L" cannot be created");
            return;
        }
    }
    auto storage_register = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    if (!storage_register) return;

    h_Listener_Thread =
        platform::Thread::Start([this] { (void)u32_EventListener_EventListenerThreadProc(); });
    if (!h_Listener_Thread) return;

    using Manager = Param_Store::Configuration_Manager;
    (void)Manager::Register_Notification(std::wstring(named_objects::Channel_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL);
    (void)Manager::Register_Notification(std::wstring(named_objects::Alarm_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_ALARM);
    (void)Manager::Register_Notification(std::wstring(named_objects::Trigger_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_TRIGGER);
    (void)Manager::Register_Notification(std::wstring(named_objects::Threshold_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_THRESHOLD);
    (void)Manager::Register_Notification(std::wstring(named_objects::Language_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_LANGUAGE);
    (void)Manager::Register_Notification(std::wstring(named_objects::Data_Session_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION);
    (void)Manager::Register_Notification(std::wstring(named_objects::DAQ_Log_Mode_Change),
                                         Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE);
    Take_Loaded_Configuration();

    Engine().Publish_Device_Information();
    (void)storage_register.Set();
    // The storage program waits on it: the handle stays open so that the set is not lost.
    static platform::Named_Event kept_storage_register;
    kept_storage_register = std::move(storage_register);
}

void EventListener::Take_Loaded_Configuration() {
    // A load of the current user's configuration announced before the engine was registered (the
    // server settles the device's user at its own start, which may come first) woke nobody: the
    // engine takes what the areas hold once, as if each kind had been announced now. Areas that
    // hold no channel were loaded by nobody yet, and the load that fills them later is heard.
    Param_Store::Channel_Parameter_List channels;
    (void)acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager()->Channel_Settings_Get(
        channels);
    if (channels.Count <= 0) return;
    for (std::size_t i = 0; i < k_Slots.size(); ++i) {
        if (std::find(k_Start_Kinds.begin(), k_Start_Kinds.end(), k_Slots[i].name) != k_Start_Kinds.end())
            (void)h_Events[i].Set();
    }
}

// The listener lives as long as the program; its thread is never stopped.
EventListener::~EventListener() { h_Listener_Thread.Detach(); }

std::uint32_t EventListener::u32_EventListener_EventListenerThreadProc() {
    Clock_Format() = shared_state::Shared_State::Open(shared_state::Clock_Format);
    std::array<platform::Named_Event*, k_Slots.size()> events{};
    for (std::size_t i = 0; i < events.size(); ++i) events[i] = &h_Events[i];
    for (;;) {
        auto woken = platform::Wait_Any(events, platform::Infinite);
        if (woken.result != platform::Wait_Result::Signalled || woken.index >= k_Slots.size()) continue;
        k_Slots[woken.index].action(k_Slots[woken.index].i32_Argument);
    }
}
