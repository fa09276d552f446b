#include "acq_engine/engine/DAQAcqEngine.h"

#include <chrono>
#include <thread>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/service/Timer_Service.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Ids.h"

namespace {

using frontend::Command;
using frontend::Id;

}  // namespace

DAQAcqEngine* DAQAcqEngine::get_Instance() {
    static DAQAcqEngine* instance = new DAQAcqEngine();  // lives as long as the program
    return instance;
}

DAQAcqEngine::DAQAcqEngine()
    : Channel_List(std::make_unique<Param_Store::Channel_Parameter_List>()),
      Front_End(std::make_unique<DataAcquisition>(*this)),
      h_Read_Coulomb_From_MSP(Message_Queue_Manager::get_Instance()->Create_Queue_Int2(false, named_objects::Read_Coulomb_From_MSP)),
      h_MSP_Coulomb_Read(platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Read)) {}

bool DAQAcqEngine::Start_Process_Thread() {
    h_Process_Thread = platform::Thread::Start([this] { (void)u32_DAQAcqEngine_Data_ProcessThread_Proc(); },
                                               k_Process_Thread_Priority);
    if (!h_Process_Thread) return false;
    h_Process_Thread.Detach();
    RegisterCallback(&DAQAcqEngine::b_DAQAcqEngine_LiveData_Timer_Callback);
    return true;
}

std::uint32_t DAQAcqEngine::u32_DAQAcqEngine_Data_ProcessThread_Proc() {
    if (!Front_End->Initialize()) return 0;
    auto notify = platform::Named_Event::Create_Or_Open(k_Notify_Data_Process);
    for (;;) {
        if (notify.Wait(platform::Infinite) != platform::Wait_Result::Signalled) continue;
        Process_Pending_Readings();
    }
}

void DAQAcqEngine::Process_Pending_Readings() {
    float f_Reading = 0.0f;
    double d_Count = 0.0;
    for (int input = 0; input < frontend::kAnalog_Inputs; ++input) {
        while (Front_End->Pop_Raw_Value(input, f_Reading)) {
        }
    }
    for (int input = frontend::kAnalog_Inputs; input < frontend::kInputs; ++input) {
        while (Front_End->Pop_Counter_Value(input, d_Count)) {
        }
    }
}

int DAQAcqEngine::b_DAQAcqEngine_LiveData_Timer_Callback() {
    get_Instance()->Run_Front_End_Schedule();
    return 1;
}

void DAQAcqEngine::Run_Front_End_Schedule() {
    for (std::int32_t id : Schedule.Tick()) (void)Front_End->Queue_Command(id);
    if (Schedule.b_Start_Up_Done()) b_Start_Up_Done = true;
}

bool DAQAcqEngine::Send_Diagnostic_Command() { return Front_End->Queue_Command(Id(Command::DIAGNOSTICS)); }
bool DAQAcqEngine::Start_Front_End_Acquisition() { return Front_End->Queue_Command(Id(Command::START_MSP_DATA_ACQ)); }
bool DAQAcqEngine::Stop_Front_End_Acquisition() { return Front_End->Queue_Command(Id(Command::STOP_MSP_DATA_ACQ)); }
bool DAQAcqEngine::Request_Battery_Temperature() {
    return Front_End->Queue_Command(Id(Command::READ_BATTERY_TEMPERATURE_COMMAND));
}
bool DAQAcqEngine::Send_BSL_Entry() { return Front_End->Queue_Command(Id(Command::BSL_ENTRY_COMMAND)); }
bool DAQAcqEngine::Send_Factory_Defaults() { return Front_End->Queue_Command(Id(Command::LOAD_FACTORY_DEFAULT_COMMAND)); }

bool DAQAcqEngine::Apply_Channel_Settings() {
    auto list = std::make_unique<Param_Store::Channel_Parameter_List>();
    (void)Front_End->Refresh_Channel_Config(*list);
    std::lock_guard guard(Channel_List_Lock);
    Channel_List = std::move(list);
    return true;
}

bool DAQAcqEngine::b_DAQAcqEngine_ReadSampleRate() { return Front_End->Refresh_Data_Session(); }

void DAQAcqEngine::Publish_Coulomb_Count(std::int32_t i32_Count) {
    // Runs on the link's receive thread: a touch-screen program that does not read must not stop it.
    if (Message_Queue_Manager::get_Instance()->Write_Int_Checked(h_Read_Coulomb_From_MSP, i32_Count,
                                                                 k_Reply_Write_Timeout_Ms)) {
        (void)h_MSP_Coulomb_Read.Set();
    }
}

void DAQAcqEngine::Power_Off() {
    auto settings = Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    if (settings->Get_Log_Mode() == Param_Store::LOGGING_MODE) {
        (void)settings->Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
        std::this_thread::sleep_for(std::chrono::milliseconds(k_Power_Off_Log_Close_Ms));
    }
    (void)Front_End->Queue_Command(Id(Command::POWER_OFF_COMMAND));
}

Param_Store::About_Parameters DAQAcqEngine::Get_Device_Information() const { return Front_End->Get_Device_Information(); }
