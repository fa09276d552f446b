#pragma once

// The trigger engine: starts and stops logging on the conditions of the trigger record (a timer
// from arming, a date and time, a weekday and time, an alarm output, channel thresholds, an edge
// on the external trigger input) by changing the shared log mode as the acquisition process. The
// touch-screen program arms the device; this object moves it to logging and back.
//
// Three kinds of thread use it: its own process thread ("Ui_Apply_Button", "Trigger_Event"), its
// date-time thread (on the device clock: once a second, at the second's start, while a time
// trigger can act; otherwise asleep until the state changes), and the callers of the public operations
// (the event listener, and the processing thread through the alarm engine). One mutex guards the
// whole state, the settings object and the decisions made on it, so that no thread sees a target
// half written or starts a log another thread is stopping.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "settings/Configuration_Manager.h"

class Trigger {
public:
    // Channel records (list positions) whose samples reach the threshold check.
    static constexpr int k_Channel_Count = Param_Store::Channel_Parameter_List::Max_Channels;
    static constexpr int k_Process_Thread_Priority = 251;
    static constexpr int k_Date_Time_Thread_Priority = 249;
    // A broken wait of the process thread tries again this much later.
    static constexpr std::uint32_t k_Retry_Wait_Ms = 300;
    // The date-time thread reads the clock this long after a second begins, so that a wake-up a
    // little early on the monotonic clock still finds the new second.
    static constexpr std::uint32_t k_Second_Margin_Ms = 5;
    static constexpr std::uint32_t k_Mode_Line_Pulse_Ms = 100;
    static constexpr std::uint32_t k_External_Input_Line = 26;

    // Mode lines the engine pulses when the log mode changes.
    static constexpr std::uint32_t k_Line_Free_Running_Pulse = 20;
    static constexpr std::uint32_t k_Line_Ready = 21;
    static constexpr std::uint32_t k_Line_Armed = 22;
    static constexpr std::uint32_t k_Line_Logging = 23;

    // Start (index 0) and stop (index 1) targets of the time triggers.
    struct Target {
        std::int32_t i32_Year = 0;
        std::int32_t i32_Month = 0;  // 1-12
        std::int32_t i32_Day = 0;    // 1-31
        std::int32_t i32_Hour = 0;
        std::int32_t i32_Minute = 0;
        std::int32_t i32_Second = 0;
        std::int32_t i32_Weekday = 0;  // 0 Sunday
    };

    // A consistent copy of the state, for the engine's diagnostics.
    struct State {
        std::array<std::int32_t, 2> i32_Type{};
        std::array<Target, 2> Targets{};
        std::array<std::int32_t, 2> i32_Alarm_Output{};
        std::array<std::int32_t, 2> i32_Edge{};
        std::array<std::int32_t, 2> m_i32Threshold_Violated_Count{};
        bool b_Repeat = false;
        bool m_bIsLoggingDoneOnce = false;
        bool b_Logging = false;
        Param_Store::DEVICE_MODES Log_Mode = Param_Store::FREE_RUNNING;
        platform::System_Time Clock{};         // local time of the date-time thread's last reading
        std::uint32_t u32_Applies = 0;         // "Ui_Apply_Button" wake-ups handled
        std::uint32_t u32_Clock_Readings = 0;  // readings of the date-time thread
        bool b_Clock_Watched = false;          // a time trigger can act, so the clock is read every second
    };

    // The engine's one instance, made on the first call and kept for the life of the process.
    static Trigger* get_Instance();

    // Opens the GPIO driver, creates "Ui_Apply_Button" and "Trigger_Event" and starts both
    // threads, then raises the ready line. The engine makes one through get_Instance; another
    // device root can have its own.
    Trigger();
    // Stops and joins both threads (the engine's instance is never destroyed).
    ~Trigger();
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    // "TriggerParamEvent": takes the trigger record from the settings library and, when there is
    // a record, applies it at once (the process thread applies it on "Ui_Apply_Button"). True
    // when the read succeeded.
    bool Load_Trigger_Settings();
    // "LanguageParamEvent": re-reads the language settings (nothing of them is used here). True.
    bool Load_Language_Settings();
    // "ThresholdParamEvent": the threshold lists are read again at the next sample, with every
    // threshold counted afresh.
    void Reload_Thresholds();
    // "ChannelParamEvent": the thresholds live in the channel records, and another list (another
    // user's, a channel deleted or moved) brings others, or the same ones on other records, with
    // no threshold announcement. Read again; what was counted stays only when nothing changed.
    void Channels_Changed();
    // "DAQLogModeChange": takes the new log mode and acts on it (targets when armed, the stop
    // condition of a log started by hand, the mode lines), after every change made since the last
    // call but the last, in order. True.
    bool b_Trigger_GetLogMode();
    // The clock format the screen wrote ("Clock_Format_Change"): false for the 12-hour clock, true
    // for the 24-hour one; the settings are applied again.
    void Set_Time_Format(bool b_24_Hour);
    // Every processed sample of the channel record at list position `channel_index`, whose
    // channel number is `channel_number`. A threshold belongs to its channel record: two channels
    // can share a number (a current input n and a pair n-n+1 are both listed as n), and the one
    // without the threshold neither counts nor clears it. While the values come from another
    // channel list than the one the thresholds were read with (Measure_Channel_List), nothing is
    // counted or cleared: the value at a place may be another channel's.
    void Check_Sample(int channel_index, int channel_number, float value);
    // The mark (Param_Store::Channel_List_Mark) of the channel list the values come from from now
    // on; the engine tells it as it takes a list, before the list's first value.
    void Measure_Channel_List(std::uint32_t mark);
    // An alarm with this alarm output went active.
    void Check_Alarm_Output(int alarm_output);

    [[nodiscard]] State Get_State() const;

private:
    void u32_Trigger_ProcessThreadProc();
    void u32_Trigger_DateTimeThreadProc();
    // Acts on one log mode (takes m_Lock, then drives the mode lines without it).
    void Take_Log_Mode(Param_Store::DEVICE_MODES mode);

    // The callers below hold m_Lock.
    void Apply_Settings();
    void On_External_Input(std::uint32_t level);
    void Check_Date_Time();
    bool Time_Matches(int index) const;
    // Whether a reading of the clock can start or stop a log: the start is a time trigger and
    // the device is armed, or the stop is one and a log runs. Otherwise no second matters.
    bool b_Clock_Watched() const;
    // Has the date-time thread look again at what it watches.
    void Date_Time_Changed();
    void b_Trigger_CalculateTime();
    void Calculate_Stop_Time();
    bool Trigger_StartLog();
    void Trigger_StopLog();
    void Trigger_ConfigureExternelTrigger(std::int32_t edge);
    // The threshold lists and the channel record each entry belongs to, when not read yet.
    void Load_Thresholds();
    int i32_Trigger_GetChannelIndexInThreshold(int list, int channel_index);
    void b_Trigger_Check_Threshold(int list, int channel_index, int channel_number, int index, float value,
                                   float previous, bool has_previous);
    void Clear_Violations();

    void Set_Line(std::uint32_t line);
    void Clear_Line(std::uint32_t line);

    mutable std::mutex m_Lock;

    std::array<Target, 2> m_Target{};
    std::array<std::int32_t, 2> m_i32Alarm_Output{};
    std::array<std::int32_t, 2> m_i32Edge{};
    std::array<std::int32_t, 2> m_i32Threshold_Violated_Count{};
    platform::System_Time m_Clock{};
    std::array<std::int32_t, 2> m_i32Type{};
    bool m_bRepeat = false;
    bool m_bIsLoggingDoneOnce = false;
    bool m_bLogging = false;
    Param_Store::Trigger_Parameter_List m_Trigger_Record;
    std::array<std::shared_ptr<Param_Store::Threshold_Parameter_List>, 2> m_Thresholds;
    // The list position of the channel record each threshold entry was read from; -1 when no
    // record of the channel list holds it (the lists were read in the middle of a change).
    std::array<std::vector<int>, 2> m_Threshold_Channel;
    Param_Store::DEVICE_MODES m_Log_Mode = Param_Store::FREE_RUNNING;
    // By the channel record's list position.
    std::array<std::array<bool, k_Channel_Count>, 2> m_bViolated{};
    // The channel's previous sample, for the crossing rule of the edge combinations.
    std::array<float, k_Channel_Count> m_fLast_Value{};
    std::array<bool, k_Channel_Count> m_bHas_Last_Value{};
    // The channel lists whose places the thresholds name and the values come from; none while
    // unknown.
    std::optional<std::uint32_t> m_Threshold_List_Mark;
    std::optional<std::uint32_t> m_Measured_List_Mark;
    std::uint32_t m_u32Applies = 0;
    std::uint32_t m_u32Clock_Readings = 0;

    Param_Store::Configuration_Manager m_Settings;
    // The number of the last log-mode change taken (Get_Log_Mode_Changes).
    std::uint32_t m_Log_Changes_Seen = 0;
    platform::Device_Handle h_Gpio;
    platform::Named_Event h_Apply_Event;
    platform::Named_Event h_Trigger_Event;
    platform::Clock_Alarm m_Date_Time_Wake;
    std::atomic<bool> m_bStopping{false};
    platform::Thread h_Process_Thread;
    platform::Thread h_Date_Time_Thread;
};
