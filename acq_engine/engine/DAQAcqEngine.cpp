#include "acq_engine/engine/DAQAcqEngine.h"

#include <array>
#include <span>
#include <string>

#include "acq_engine/engine/Calibration_Relay.h"
#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/Logged_Columns.h"
#include "acq_engine/engine/alarms/AlarmProcess.h"
#include "acq_engine/service/Engine_Trace.h"
#include "acq_engine/service/Timer_Service.h"
#include "common/Calibration_Requests.h"
#include "common/Named_Objects.h"
#include "common/Program_Reports.h"
#include "common/frontend/Front_End_Ids.h"
#include "platform/clock/Clock.h"
#include "settings/channels/Channel_List_Mark.h"

namespace {

using frontend::Command;
using frontend::Id;

// The front-end link as the conversion pass sees it.
class Link_Readings final : public Reading_Source {
public:
    explicit Link_Readings(DataAcquisition& link) : Link(link) {}
    bool Pop_Raw_Value(int i32_Input, float& f_Value) override {
        return Link.Pop_Raw_Value(i32_Input, f_Value);
    }
    bool Pop_Raw_Reading(int i32_Input, float& f_Magnitude, std::int32_t& i32_Polarity) override {
        return Link.Pop_Raw_Reading(i32_Input, f_Magnitude, i32_Polarity);
    }
    bool Pop_Counter_Value(int i32_Input, double& d_Value) override {
        return Link.Pop_Counter_Value(i32_Input, d_Value);
    }
    std::int32_t i32_Pending_Readings() const override { return Link.i32_Pending_Readings(); }
    std::uint32_t u32_Taken_Tick() const override { return Link.u32_Taken_Tick(); }
    std::int32_t i32_Queued_Readings(int i32_Input) const override {
        return Link.i32_Queued_Readings(i32_Input);
    }
    std::int32_t i32_Reading_Polarity(int i32_Input) const override {
        return Link.i32_Reading_Polarity(i32_Input);
    }
    bool Take_Readings(const Reading_Request& request, Taken_Readings& taken) override {
        return Link.Take_Readings(request, taken);
    }
    Calibration_Values Calibration() const override { return Link.Calibration_Snapshot().f_Values; }

private:
    DataAcquisition& Link;
};

// The front-end link as the calibration relay sees it.
class Link_Calibration final : public Calibration_Sink {
public:
    explicit Link_Calibration(DataAcquisition& link) : Link(link) {}
    void Set_Calibration_Value(std::int32_t p, std::int32_t v) override { Link.Set_Calibration_Value(p, v); }
    void Set_Calibration_Extra(std::int32_t e) override { Link.Set_Calibration_Extra(e); }
    void Set_Firmware_Version_Bytes(const std::array<std::int32_t, 4>& b) override {
        Link.Set_Firmware_Version_Bytes(b);
    }
    void Set_Hardware_Version_Bytes(const std::array<std::int32_t, 6>& b) override {
        Link.Set_Hardware_Version_Bytes(b);
    }
    void Queue_Command(std::int32_t id) override { (void)Link.Queue_Command(id); }
    void Answer_Not_Taken() override {
        (void)platform::Named_Event::Create_Or_Open(named_objects::Calib_Command_Fail_Ack).Set();
    }

private:
    DataAcquisition& Link;
};

// One message of `size` bytes, waiting at most `timeout`.
bool Read_Bounded(const Queue_Handle& queue, void* buffer, std::size_t size, platform::Milliseconds timeout) {
    if (!queue) return false;
    std::size_t got = 0;
    return queue->Read(buffer, size, timeout, &got) == platform::Msg_Queue_Result::Done && got == size;
}

}  // namespace

DAQAcqEngine* DAQAcqEngine::get_Instance() {
    static DAQAcqEngine* instance = new DAQAcqEngine();  // lives as long as the program
    return instance;
}

DAQAcqEngine::DAQAcqEngine()
    : Channel_List(std::make_unique<Param_Store::Channel_Parameter_List>()),
      Front_End(std::make_unique<DataAcquisition>(*this)),
      Processor(
          [this](const live_data::Stored_Sample_Record& record, std::int32_t i32_Channel_Number) {
              // Only the channel numbers of the front end's inputs reach the alarm check, which
              // may mark the record with an alarm it raised or cleared. The record's list
              // position names the channel whose alarms are checked.
              live_data::Stored_Sample_Record marked = record;
              if (i32_Channel_Number >= 0 && i32_Channel_Number < k_Alarm_Channels) {
                  (void)AlarmProcess::get_Instance()->Check_Sample(marked.channel, i32_Channel_Number,
                                                                   static_cast<float>(marked.value), marked);
              }
              Publisher.Queue(marked);
          },
          [](std::int32_t i32_Channel_Index, bool b_Open) {
              AlarmProcess::get_Instance()->Set_Open_Sensor(i32_Channel_Index, b_Open);
          }),
      h_Read_Coulomb_From_MSP(Message_Queue_Manager::get_Instance()->Create_Queue_Int2(
          false, named_objects::Read_Coulomb_From_MSP)),
      h_MSP_Coulomb_Read(platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Read)) {
    auto* queues = Message_Queue_Manager::get_Instance();
    h_Send_Coulomb_To_MSP = queues->Create_Queue_Int2(true, named_objects::Send_Coulomb_To_MSP);
    h_Calib_Msg_Queue = queues->Create_Queue_6x6(true, calibration::Calib_Msg_Queue);
    // Log-mode changes made before this engine came up are not its to take: the mode as it stands
    // is taken at the listener's first wake.
    (void)acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager()->Get_Log_Mode_Changes(
        u32_Log_Changes_Seen);
    // A stream asked for before this engine came up is taken as if announced now.
    h_Stream_Request = shared_state::Shared_State::Open(shared_state::Data_Acq);
    (void)Read_Stream_Request();
}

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
    Link_Readings readings(*Front_End);
    // The listener replaces the list between passes, never during one.
    std::lock_guard guard(Channel_List_Lock);
    // A sample's channels, inputs and math alike, reach the readers in one tick.
    Publisher.Begin_Pass();
    (void)Processor.Process_Pending(*Channel_List, readings);
    Publisher.End_Pass();
}

int DAQAcqEngine::b_DAQAcqEngine_LiveData_Timer_Callback() {
    auto* engine = get_Instance();
    engine->Run_Front_End_Schedule();
    engine->Publisher.Tick();
    engine->Processor.Counter_Tick();
    return 1;
}

void DAQAcqEngine::Run_Front_End_Schedule() {
    for (std::int32_t id : Schedule.Tick()) (void)Front_End->Queue_Command(id);
    if (Schedule.b_Start_Up_Done() && !b_Start_Up_Done.exchange(true)) {
        program_reports::Report(program_reports::Engine_Start_Up_Done);
    }
}

bool DAQAcqEngine::Send_Diagnostic_Command() { return Front_End->Queue_Command(Id(Command::DIAGNOSTICS)); }
bool DAQAcqEngine::Start_Front_End_Acquisition() {
    return Front_End->Queue_Command(Id(Command::START_MSP_DATA_ACQ));
}
bool DAQAcqEngine::Stop_Front_End_Acquisition() {
    return Front_End->Queue_Command(Id(Command::STOP_MSP_DATA_ACQ));
}
bool DAQAcqEngine::Request_Battery_Temperature() {
    return Front_End->Queue_Command(Id(Command::READ_BATTERY_TEMPERATURE_COMMAND));
}
bool DAQAcqEngine::Send_BSL_Entry() { return Front_End->Queue_Command(Id(Command::BSL_ENTRY_COMMAND)); }
bool DAQAcqEngine::Send_Factory_Defaults() {
    return Front_End->Queue_Command(Id(Command::LOAD_FACTORY_DEFAULT_COMMAND));
}

bool DAQAcqEngine::Apply_Channel_Settings() {
    auto settings = acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    bool b_Ends_Log = false;
    bool b_Log_Goes_On = false;
    auto next = std::make_unique<Param_Store::Channel_Parameter_List>();
    (void)settings->Channel_Settings_Get(*next);
    {
        std::lock_guard guard(Channel_List_Lock);
        // A list the front end cannot sample at the log's period would never reach it: the front
        // end would go on measuring the last list, the current user's channels unmeasured.
        b_Ends_Log = Logged_Columns && (b_Changes_Logged_Columns(*Logged_Columns, *next) ||
                                        !Front_End->b_Samples_At_Log_Period(*next));
        b_Log_Goes_On = Logged_Columns && !b_Ends_Log;
    }
    // Whatever changed it (another user's channels become current, the screen's wizard, a PC's
    // edit, move or delete), a log goes on only while its columns measure what its header says,
    // at the period it names: it ends as a full medium ends it, with every row taken so far,
    // before a value of the new list is made, and the new list is sent at the stored rate.
    if (b_Ends_Log) End_Log_Before_New_Channels();
    // Stopping the front end restarts its schedule and loses the samples of the pause: done only
    // when the inputs it samples change. A list that changes no input (a name, a colour, a
    // display range, or the same list loaded again at a log-in) is taken between two passes, and
    // every sample comes at its time. Either change ends with the front end's start, which a
    // running front end takes as it is and a stopped one (an over-temperature stop) obeys.
    // While a log runs, a channel added after the others, or the last one deleted, leaves every
    // other channel on its inputs: the front end takes the new configuration on its running
    // schedule (it measures the other inputs from the sample already due), so the log's columns
    // lose no sample.
    const bool b_Reconfigures =
        Front_End->b_Inputs_Change(*next) && !(b_Log_Goes_On && Front_End->b_Only_Ends_Change(*next));
    if (b_Reconfigures) {
        (void)Stop_Front_End_Acquisition();
        platform::Sleep(k_Reconfigure_Pause_Ms);
    }
    (void)Front_End->Refresh_Channel_Config(*next);
    {
        std::lock_guard guard(Channel_List_Lock);
        Processor.Apply_Settings(*next, Channel_List.get());
        // No pass runs while the list is held: the values queued so far are the earlier list's.
        const std::uint32_t u32_Mark = Param_Store::Channel_List_Mark(*next);
        Publisher.Begin_Channel_List(u32_Mark);
        // The alarms compare the values of this list from its first pass on, only while they name
        // its places.
        AlarmProcess::get_Instance()->Measure_Channel_List(u32_Mark);
        Channel_List = std::move(next);
    }
    if (b_Reconfigures) platform::Sleep(k_Reconfigure_Pause_Ms);
    (void)Start_Front_End_Acquisition();
    return true;
}

bool DAQAcqEngine::Read_Stream_Request() {
    const auto state = h_Stream_Request.Read();
    if (!state) {
        Engine_Trace("AcqEngine: the stream's record cannot be read");
        return false;
    }
    Publisher.Set_Streaming(state->value == shared_state::Stream_Wanted);
    return true;
}

bool DAQAcqEngine::b_DAQAcqEngine_Send_Coulomb_Counter_To_MSP() {
    std::int32_t i32_Count = 0;
    if (!Read_Bounded(h_Send_Coulomb_To_MSP, &i32_Count, sizeof i32_Count, k_Event_Value_Wait_Ms)) {
        Engine_Trace("AcqEngine: no coulomb count came with its event");
        return false;
    }
    Front_End->Set_Coulomb_Value(i32_Count);
    return Front_End->Queue_Command(Id(Command::WRITE_COULOMB_COUNT_COMMAND));
}

bool DAQAcqEngine::b_DAQAcqEngine_Send_Calibration_Value_To_MSP(std::int32_t i32_Command) {
    const auto count = Relay_Value_Count(i32_Command);
    if (!count) return false;
    std::array<std::int32_t, calibration::Calib_Msg_Queue_Max_Messages> values{};
    for (std::size_t i = 0; i < *count; ++i) {
        if (!Read_Bounded(h_Calib_Msg_Queue, &values[i], sizeof values[i], k_Event_Value_Wait_Ms)) {
            Engine_Trace("AcqEngine: calibration request " + std::to_string(i32_Command) +
                         " abandoned after " + std::to_string(i) + " values");
            return false;
        }
    }
    Link_Calibration sink(*Front_End);
    return Relay_Calibration(i32_Command, std::span(values.data(), *count), sink);
}

bool DAQAcqEngine::Update_Log_Queue() {
    auto settings = acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    const auto changes = settings->Get_Log_Mode_Changes(u32_Log_Changes_Seen);
    for (const auto& change : changes) Take_Log_Mode(change.Log_Mode, change.Tick_Ms);
    // No change was ever kept (the changes area could not be had): the mode as it stands now.
    if (changes.empty() && u32_Log_Changes_Seen == 0)
        Take_Log_Mode(settings->Get_Log_Mode(), platform::Get_Tick_Count());
    return true;
}

void DAQAcqEngine::Take_Log_Mode(Param_Store::DEVICE_MODES mode, std::uint32_t u32_Tick) {
    auto settings = acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    const bool b_Logging = mode == Param_Store::LOGGING_MODE;
    i32_Log_Mode = static_cast<int>(mode);
    {
        // The columns of a log are the channels the storage program names in its header, read
        // from the same list as the log begins; a change of it that reached the engine only after
        // the start is not held against them.
        std::lock_guard guard(Channel_List_Lock);
        if (!b_Logging) {
            Logged_Columns.reset();
        } else if (!Logged_Columns) {
            auto columns = std::make_unique<Param_Store::Channel_Parameter_List>();
            if (settings->Channel_Settings_Get(*columns) == 0) Logged_Columns = std::move(columns);
        }
    }
    if (b_Logging) {
        Publisher.Set_Logging(true, u32_Tick);
    } else if (b_Log_Running) {
        // The storage program ends the file at the stop by the values' ticks: those measured
        // before it, still in the passes, go out first.
        Publisher.End_Logging_After(u32_Tick);
    } else {
        Publisher.Set_Logging(false);
    }
    b_Log_Running = b_Logging;
    if (Front_End && b_Logging) Front_End->Log_Started();
    if (Front_End && !b_Logging) Front_End->Log_Ended();
}

bool DAQAcqEngine::b_DAQAcqEngine_ReadSampleRate() { return Front_End->Refresh_Data_Session(); }

void DAQAcqEngine::Publish_Coulomb_Count(std::int32_t i32_Count) {
    // Runs on the link's receive thread: a touch-screen program that does not read must not stop it.
    if (Message_Queue_Manager::get_Instance()->Write_Int_Checked(h_Read_Coulomb_From_MSP, i32_Count,
                                                                 k_Reply_Write_Timeout_Ms)) {
        (void)h_MSP_Coulomb_Read.Set();
    }
}

void DAQAcqEngine::End_Log_Before_New_Channels() {
    auto settings = acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    if (settings->Get_Log_Mode() != Param_Store::LOGGING_MODE) return;
    Engine_Trace("AcqEngine: the channels a running log records change; the log ends first");
    // The log stops now: the values of the old list measured before go to it, and those of the
    // new list, all measured later, are past its end by their ticks (the storage program's cut).
    // As another program than the touch screen's: the screen hears of the end and shows it, as it
    // does a stop trigger's.
    (void)settings->Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
    // The status bar's lamp alone would not tell the operator, or the next user, why the log
    // stopped: the screen says it in words.
    (void)platform::Named_Event::Create_Or_Open(named_objects::Log_Ended_By_Engine).Set();
    // The mode's event comes to this thread only after the new list was sent: the front end lets
    // go of the log's period now, so that the list goes out at the rate stored for it.
    Front_End->Log_Ended();
}

void DAQAcqEngine::Power_Off() {
    auto settings = acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager();
    if (settings->Get_Log_Mode() == Param_Store::LOGGING_MODE) {
        // The storage program closes the log once the mode changes and the values stop. Our own
        // mode-change event would let go of its queue only after the pause below (it is handled
        // on the listener thread, which is the one pausing here): the values of the pause would
        // reach the storage program after the close was asked, or find its queue gone. So the
        // last values go out and the queue is let go before the mode changes.
        Publisher.End_Logging();
        (void)settings->Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
        platform::Sleep(k_Power_Off_Log_Close_Ms);
    }
    (void)Front_End->Queue_Command(Id(Command::POWER_OFF_COMMAND));
}

Param_Store::About_Parameters DAQAcqEngine::Get_Device_Information() const {
    return Front_End->Get_Device_Information();
}
void DAQAcqEngine::Publish_Device_Information() { Front_End->Publish_Device_Information(); }
