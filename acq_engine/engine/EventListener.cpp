#include "acq_engine/engine/EventListener.h"

#include <chrono>
#include <thread>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/DAQAcqEngine.h"
#include "common/Named_Objects.h"
#include "acq_engine/service/Engine_Trace.h"

namespace {

using namespace std::chrono_literals;

DAQAcqEngine& Engine() { return *DAQAcqEngine::get_Instance(); }

// A channel change stops the front end, lets the link reconfigure it and starts it again; the
// pauses give each command its own wake of the transmit thread.
void On_Channel_Change() {
    (void)Engine().Stop_Front_End_Acquisition();
    std::this_thread::sleep_for(100ms);
    (void)Engine().Apply_Channel_Settings();
    std::this_thread::sleep_for(100ms);
    (void)Engine().Start_Front_End_Acquisition();
}

}  // namespace

const std::array<EventListener::Slot, 12> EventListener::k_Slots = {{
    {2, named_objects::Channel_Param_Event, &On_Channel_Change},
    {5, named_objects::Data_Session_Param_Event, [] { (void)Engine().b_DAQAcqEngine_ReadSampleRate(); }},
    {7, named_objects::DAQ_Log_Mode_Change, [] { (void)Engine().Update_Log_Queue(); }},
    {10, named_objects::Data_Acq_Stop, [] { Engine().Set_Streaming(false); }},
    {11, named_objects::Data_Acq_Start, [] { Engine().Set_Streaming(true); }},
    {9, named_objects::AFE_Diagnostics_Start, [] { (void)Engine().Send_Diagnostic_Command(); }},
    {12, named_objects::Fw_Upgradation_BSL_Event, [] { (void)Engine().Send_BSL_Entry(); }},
    {13, L"Up_WakeupDP_Event", [] { (void)Engine().Request_Battery_Temperature(); }},
    {38, named_objects::Load_Factory_Defaults, [] { (void)Engine().Send_Factory_Defaults(); }},
    {39, named_objects::Turn_Off_Device, [] { Engine().Power_Off(); }},
    {42, L"START_MSP_DATA_ACQ", [] { (void)Engine().Start_Front_End_Acquisition(); }},
    {43, L"STOP_MSP_DATA_ACQ", [] { (void)Engine().Stop_Front_End_Acquisition(); }},
}};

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

    h_Listener_Thread = platform::Thread::Start([this] { (void)u32_EventListener_EventListenerThreadProc(); });
    if (!h_Listener_Thread) return;

    using Manager = Param_Store::Configuration_Manager;
    (void)Manager::Register_Notification(std::wstring(named_objects::Channel_Param_Event), Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL);
    (void)Manager::Register_Notification(std::wstring(named_objects::Data_Session_Param_Event),
                                         Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION);
    (void)Manager::Register_Notification(std::wstring(named_objects::DAQ_Log_Mode_Change),
                                         Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE);

    (void)Configuration_Setting_Mapper::get_Instance()->Device_About_Set(Engine().Get_Device_Information());
    (void)storage_register.Set();
    // The storage program waits on it: the handle stays open so that the set is not lost.
    static platform::Named_Event kept_storage_register;
    kept_storage_register = std::move(storage_register);
}

// The listener lives as long as the program; its thread is never stopped.
EventListener::~EventListener() { h_Listener_Thread.Detach(); }

std::uint32_t EventListener::u32_EventListener_EventListenerThreadProc() {
    std::array<platform::Named_Event*, k_Slots.size()> events{};
    for (std::size_t i = 0; i < events.size(); ++i) events[i] = &h_Events[i];
    for (;;) {
        auto woken = platform::Wait_Any(events, platform::Infinite);
        if (woken.result != platform::Wait_Result::Signalled || woken.index >= k_Slots.size()) continue;
        k_Slots[woken.index].action();
    }
}
