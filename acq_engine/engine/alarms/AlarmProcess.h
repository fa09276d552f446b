#pragma once

// The alarm engine: checks every processed value of channel numbers 0-19 against the alarms of
// its channel record, with hysteresis and latching, and acts on raises and clears: the indicator and
// output lines, the buzzer, the screenshot and mail events, the details for the touch-screen
// program, the trigger engine's alarm-output start or stop, and, on its own thread, the history
// line and the e-mail.
//
// The trigger engine and the mail client are handed in as hooks (Alarm_Hooks), so that this part
// needs neither; an empty hook is skipped.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "acq_engine/engine/alarms/Alarm_History.h"
#include "acq_engine/service/Buzzer_Driver.h"
#include "common/Alarm_Details.h"
#include "common/Live_Data.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "settings/channels/Alarm_Parameters.h"

struct Alarm_Hooks {
    // Every value of channel numbers 0-19, before the alarms see it (the trigger's sample check):
    // the channel record's list position, its channel number and the value.
    std::function<void(int i32_Channel_Index, int i32_Channel_Number, float f_Value)> on_sample;
    // The output number of each alarm raised (the trigger's alarm-output start and stop).
    std::function<void(int i32_Alarm_Output)> on_alarm_output;
    // The mark of the channel list the values come from from now on (Measure_Channel_List): the
    // trigger's thresholds name places in a list too.
    std::function<void(std::uint32_t u32_Mark)> on_channel_list;
    // The alarm e-mail, with the history line just written (with its "\r\n").
    std::function<bool(std::wstring_view history_line)> send_mail;
};

// Reads the alarm list; 0 when it was read. With it, the mark (Param_Store::Channel_List_Mark) of
// the channel list whose places its alarms name, read in the same access; a reader that cannot
// tell leaves it empty, and its alarms are checked against every value.
using Alarm_List_Reader =
    std::function<int(Param_Store::Alarm_Parameter_List&, std::optional<std::uint32_t>& channel_list_mark)>;

// GPIO lines: the indicator while any enabled alarm is raised, the line set when it goes off, and
// lines n and n + 4 of alarm output n.
inline constexpr std::uint32_t k_Alarm_Indicator_Line = 9;
inline constexpr std::uint32_t k_Alarm_Indicator_Off_Line = 10;
inline constexpr int k_First_Alarm_Output = 1;
inline constexpr int k_Last_Alarm_Output = 4;
inline constexpr std::uint32_t k_Alarm_Output_Line_Step = 4;

class AlarmProcess {
public:
    static constexpr int k_Alarm_Positions = 72;
    // Raised alarms waiting for the alarm thread; beyond this a raise loses its history line and
    // e-mail (the mail dialogue takes seconds, a flapping input must not grow memory for ever).
    static constexpr std::size_t k_Raised_Queue_Limit = 1024;

    // The program's alarm engine, made on the first call; it reads its alarms through the engine's
    // settings mapper. Its hooks are set and its thread started at engine start.
    static AlarmProcess* get_Instance();

    // Opens the GPIO and buzzer drivers, the events and the details queue; clears the indicator
    // lines. No alarm is checked before the first Reload_Alarms.
    explicit AlarmProcess(Alarm_List_Reader reader, Alarm_Hooks hooks = {});
    ~AlarmProcess();
    AlarmProcess(const AlarmProcess&) = delete;
    AlarmProcess& operator=(const AlarmProcess&) = delete;

    // Before the engine's threads run.
    void Set_Hooks(Alarm_Hooks hooks) { Hooks = std::move(hooks); }
    // The alarm thread: loads the history, then handles each raised alarm in order.
    bool Start_Alarm_Thread();

    // One value of the channel at list position `i32_Channel_Index`, whose channel number is
    // `i32_Channel_Number`. An alarm belongs to its channel record: a current input n and a
    // four-wire element on inputs 2n, 2n + 1 share the number n, and an alarm keyed by the number
    // would be raised by one and cleared by the other at every pass. The number still goes to the
    // trigger's sample check, whose thresholds it names. A raise marks the record with the alarm's
    // type, output number and event 1, a clear with event 2. True when an alarm of the channel was
    // raised or cleared. While the list the values are made of is not the one whose places the
    // alarms name (Measure_Channel_List), no alarm is raised or cleared: the value at a place
    // may be another channel's.
    bool Check_Sample(int i32_Channel_Index, int i32_Channel_Number, float f_Value,
                      live_data::Stored_Sample_Record& marks);
    // The mark (Param_Store::Channel_List_Mark) of the channel list the values come from from now
    // on; set by the engine as it takes a list, before the list's first value.
    void Measure_Channel_List(std::uint32_t u32_Mark);
    // On "AlarmParamEvent": the new list, each alarm enabled by its flag and inactive. Every alarm
    // raised before is cleared (its clear published, latched or not) and the lines and buzzer it
    // held are released. False, with the previous list and states kept, when the read failed.
    bool Reload_Alarms();
    // On a change of the channels, whose records carry the alarms (another user's channels, a
    // channel deleted): as Reload_Alarms when the list read differs from the one in force, else
    // nothing, so that an edit that leaves the alarms alone raises none of them again. True when
    // the list was taken.
    bool Reload_Alarms_If_Changed();
    // On "Alarm_State_Change": each alarm takes the enable flag its stored record holds now; an
    // alarm switched off is released as a disable releases it. A list that differs in more than
    // the flags is taken whole, as Reload_Alarms takes it. False when the list could not be read.
    bool Take_Stored_Alarm_States();
    // The sensor check's verdict for the Open Sensor alarms of the channel at a list position.
    void Set_Open_Sensor(int i32_Channel_Index, bool b_State);
    // One alarm position switched off, or on when the list in force holds it enabled; a position
    // outside 0-71 is ignored.
    void Disable_Alarm(int i32_Position);
    void Enable_Alarm(int i32_Position);
    // Releases what alarm i32_Position's output held unless another enabled, active alarm needs it.
    void Release_Alarm(int i32_Position);

    [[nodiscard]] bool b_Active(int i32_Position) const;
    [[nodiscard]] bool b_Enabled(int i32_Position) const;
    // Raises and clears the home screen did not take in time ("Alarm_Details" full).
    [[nodiscard]] std::uint64_t Undelivered_Details() const { return u64_Undelivered_Details.load(); }

private:
    alarm_details::Alarm_Details_Message Details_Of(const Param_Store::Alarm_Parameters& alarm) const;
    void Publish_Alarm_Details(const alarm_details::Alarm_Details_Message& details, int i32_Position);
    void Raise_Actions(const alarm_details::Alarm_Details_Message& details, int i32_Position);
    void Release_Outputs(int i32_Output);
    enum class Load { Always, When_Changed, Enable_Flags };
    bool Load_Alarm_List(Load e_Load);
    // Under State_Lock, for a valid position.
    void Disable_Locked(int i32_Position);
    void Enable_Locked(int i32_Position);
    void Set_Line(std::uint32_t line, bool b_High);
    struct Raised_Alarm {
        alarm_details::Alarm_Details_Message details;
        int i32_Position = 0;
    };

    void Queue_Raised(const alarm_details::Alarm_Details_Message& details, int i32_Position);

    std::uint32_t u32_AlarmProcess_AlarmThreadProc();
    void Alarm_Actions(const Raised_Alarm& raised);
    void AlarmProcess_Add_AlarmTo_History(const alarm_details::Alarm_Details_Message& details);

    Alarm_List_Reader Read_Alarm_List;
    Alarm_Hooks Hooks;

    // Guards the list and the per-position states: the processing thread checks while the event
    // thread reloads, disables and enables.
    mutable std::mutex State_Lock;
    Param_Store::Alarm_Parameter_List Alarm_List;
    std::array<std::uint8_t, k_Alarm_Positions> u8_Enabled{};
    std::array<std::int32_t, k_Alarm_Positions> i32_Active{};
    std::array<std::uint8_t, k_Alarm_Positions> u8_Open_Sensor{};
    std::array<platform::System_Time, k_Alarm_Positions> Raise_Time{};  // kept for the clear's details
    // The channel lists the alarms' places name and the values come from; none while unknown.
    std::optional<std::uint32_t> Alarm_List_Mark;
    std::optional<std::uint32_t> Measured_List_Mark;

    Buzzer_Driver Buzzer;
    platform::Device_Handle h_GPIO;
    platform::Named_Event h_Screen_Shot;
    platform::Named_Event h_Send_Mail;
    Queue_Handle h_Alarm_Details;
    std::atomic<std::uint64_t> u64_Undelivered_Details{0};

    // Raised alarms for the alarm thread, oldest first, so that alarms raised close together all
    // reach the history and the mail.
    std::mutex Raised_Lock;
    std::condition_variable Raised_Wake;
    std::deque<Raised_Alarm> Raised_Alarms;
    bool b_Stopping = false;

    Alarm_History History;  // the alarm thread's only
    platform::Thread h_Alarm_Thread;
};
