#pragma once

// The engine's central object: owns the front-end link, runs the sample-processing thread and
// the 40 ms tick (front-end schedule, then publication), and carries out the engine commands that
// the event listener and the link ask for.
//
// Built so far: the link, the processing thread with the conversion pass (Sample_Processor), the
// start-up and periodic front-end schedule, the publication of the values (Live_Data_Publisher),
// the command operations, applying new channel settings, the coulomb read-back and switching off.
// The calibration relay plugs in here; each value of channel numbers 0-19 goes through the alarm
// check (AlarmProcess) before it is queued, and the sensor check's verdicts go to it too.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "acq_engine/engine/Front_End_Schedule.h"
#include "acq_engine/engine/Live_Data_Publisher.h"
#include "acq_engine/engine/Sample_Processing.h"
#include "acq_engine/frontend/DataAcquisition.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "settings/Configuration_Manager.h"

inline constexpr int k_Process_Thread_Priority = 246;
inline constexpr platform::Milliseconds k_Power_Off_Log_Close_Ms = 500;
// Between the stop of the front end and its new configuration, and between that and its start,
// so that each command gets its own wake of the transmit thread.
inline constexpr platform::Milliseconds k_Reconfigure_Pause_Ms = 100;
// The listener waits this long for the values that come with an event; a program that sets the
// event without writing them must not stop it.
inline constexpr platform::Milliseconds k_Event_Value_Wait_Ms = 1000;

class DAQAcqEngine final : public Link_Owner {
public:
    static DAQAcqEngine* get_Instance();

    // Starts the processing thread at priority 246 and registers the tick callback; without a
    // thread the callback is not registered. True when the thread runs.
    bool Start_Process_Thread();
    // The processing thread: initialises the link (ends when that fails), then handles readings
    // each time the link stores some. Returns 0 when it ends.
    std::uint32_t u32_DAQAcqEngine_Data_ProcessThread_Proc();
    // The 40 ms tick: the front-end schedule, then the publication of the queued values.
    static int b_DAQAcqEngine_LiveData_Timer_Callback();

    // Command operations: each queues one id on the link and returns true.
    bool Send_Diagnostic_Command();
    bool Start_Front_End_Acquisition();
    bool Stop_Front_End_Acquisition();
    bool Request_Battery_Temperature();
    bool Send_BSL_Entry();
    bool Send_Factory_Defaults();

    // Channel settings changed: the engine takes the list, ending a running log first when the
    // list changes what one of the log's columns measures (Logged_Columns.h) or cannot be sampled
    // at the log's period. Only a list that changes the inputs the front end samples for a channel
    // it keeps stops it and reconfigures it (a pause of k_Reconfigure_Pause_Ms around the new
    // configuration); while a log runs, a channel added after the others or the last one deleted
    // is configured on the running schedule, and any other list (the same one loaded again, a new name or
    // colour) leaves the front end alone, so the channels measured before lose no sample. Either ends with
    // the front end's start (a running front end takes it as it is). Every list the engine measures comes
    // through here. True.
    bool Apply_Channel_Settings();
    // Data-session settings changed: the link decides whether a new configuration goes out. True.
    bool b_DAQAcqEngine_ReadSampleRate();
    // "DAQLogModeChange": takes every change of the log mode since the last one taken, in order
    // (a stop and a start in one wake are both seen); "RealTimeDataStore" is open while logging
    // and, after a stop, until the values measured before it went out. True.
    bool Update_Log_Queue();
    // "Data_Acq_Change": values also go into "ChannelData" while the record "Data_Acq_State" wants
    // the stream. False when the record could not be read (the stream stays as it was).
    bool Read_Stream_Request();
    // One count from "Send_Coulomb_To_MSP" goes to the front end. False when none came in time.
    bool b_DAQAcqEngine_Send_Coulomb_Counter_To_MSP();
    // The values of a relayed calibration request from "Calib_Msg_Queue" go to the front end with
    // command `i32_Command`. False, the request abandoned, when a value did not come in time.
    bool b_DAQAcqEngine_Send_Calibration_Value_To_MSP(std::int32_t i32_Command);

    // Link_Owner.
    void Publish_Coulomb_Count(std::int32_t i32_Count) override;
    void Power_Off() override;
    bool Start_Up_Done() const override { return b_Start_Up_Done.load(); }

    [[nodiscard]] Param_Store::About_Parameters Get_Device_Information() const;
    void Publish_Device_Information();
    DataAcquisition& Link() { return *Front_End; }

private:
    DAQAcqEngine();
    void Run_Front_End_Schedule();
    // Passes over the channel list while the link holds readings.
    void Process_Pending_Readings();
    // A running log ends, with the values already made, before another channel list is measured.
    void End_Log_Before_New_Channels();
    // One change of the log mode, made at tick `u32_Tick`.
    void Take_Log_Mode(Param_Store::DEVICE_MODES mode, std::uint32_t u32_Tick);

    std::atomic<bool> b_Start_Up_Done{false};
    platform::Thread h_Process_Thread;
    std::mutex Channel_List_Lock;
    std::unique_ptr<Param_Store::Channel_Parameter_List> Channel_List;
    // The channels of the running log, as it began (none while no log runs); under the same lock.
    std::unique_ptr<Param_Store::Channel_Parameter_List> Logged_Columns;
    std::unique_ptr<DataAcquisition> Front_End;
    Live_Data_Publisher Publisher;
    Sample_Processor Processor;
    std::atomic<int> i32_Log_Mode{0};
    // The listener thread's: the last log-mode change taken, and whether a log ran after it.
    std::uint32_t u32_Log_Changes_Seen = 0;
    bool b_Log_Running = false;
    Front_End_Schedule Schedule;  // used on the timer thread only
    Queue_Handle h_Read_Coulomb_From_MSP;
    Queue_Handle h_Send_Coulomb_To_MSP;
    Queue_Handle h_Calib_Msg_Queue;
    shared_state::Shared_State h_Stream_Request;
    platform::Named_Event h_MSP_Coulomb_Read;
};
