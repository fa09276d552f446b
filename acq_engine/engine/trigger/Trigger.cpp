#include "acq_engine/engine/trigger/Trigger.h"

#include <algorithm>

#include "acq_engine/engine/trigger/Trigger_Rules.h"
#include "acq_engine/service/Engine_Trace.h"
#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_List_Mark.h"
#include "settings/channels/Channel_Text_Codec.h"

using Param_Store::ARMED_MODE;
using Param_Store::FREE_RUNNING;
using Param_Store::LOGGING_MODE;
using Param_Store::PROCESS_TYPE_ACQUISITION;

namespace {

constexpr int k_Start = 0;
constexpr int k_Stop = 1;

// The pulses on the mode lines are the board's timing, not the device clock's: a test clock that
// stands still must not hold them.
void Pulse_Wait(std::uint32_t ms) { platform::Host_Sleep(ms); }

}  // namespace

Trigger* Trigger::get_Instance() {
    static Trigger* const instance = new Trigger();
    return instance;
}

Trigger::Trigger() {
    // The settings object is this engine part's own: its kinds are mapped here, before the threads
    // run, and every later use is under m_Lock.
    (void)m_Settings.Initialize_Channel(false);
    m_Log_Mode = FREE_RUNNING;
    (void)m_Settings.Get_Log_Mode();
    // Changes made before this engine came up are not its to take: the mode as it stands is.
    (void)m_Settings.Get_Log_Mode_Changes(m_Log_Changes_Seen);
    Param_Store::Trigger_Parameter_List scratch;
    (void)m_Settings.Trigger_Settings_Get(scratch);

    h_Gpio = GPIO_API::Open();
    h_Apply_Event = platform::Named_Event::Create_Or_Open(named_objects::Ui_Apply_Button);
    h_Trigger_Event = platform::Named_Event::Create_Or_Open(named_objects::Trigger_Event);
    if (h_Apply_Event && h_Trigger_Event) {
        h_Process_Thread =
            platform::Thread::Start([this] { u32_Trigger_ProcessThreadProc(); }, k_Process_Thread_Priority);
    } else {
        Engine_Trace(
            "Trigger: \"Ui_Apply_Button\" or \"Trigger_Event\" cannot be created; no apply, no external trigger");
    }
    h_Date_Time_Thread =
        platform::Thread::Start([this] { u32_Trigger_DateTimeThreadProc(); }, k_Date_Time_Thread_Priority);
    Set_Line(k_Line_Ready);
}

Trigger::~Trigger() {
    m_bStopping = true;
    m_Date_Time_Wake.Signal();
    if (h_Process_Thread) (void)h_Apply_Event.Set();
    h_Process_Thread.Join();
    h_Date_Time_Thread.Join();
}

// ---------------------------------------------------------------------------------------------
// Operations of the other threads

bool Trigger::Load_Trigger_Settings() {
    Param_Store::Trigger_Parameter_List list;
    std::lock_guard guard(m_Lock);
    if (m_Settings.Trigger_Settings_Get(list) != 0) return false;
    m_Trigger_Record = list;
    // Applied here, before the listener takes its next event: handed to the process thread, the
    // record could still wait there when the log-mode change that follows it (the page stores
    // the trigger, then arms) was taken and reported on the armed line, and a start condition
    // met in between was missed.
    if (list.Count > 0) Apply_Settings();
    return true;
}

bool Trigger::Load_Language_Settings() {
    std::lock_guard guard(m_Lock);
    Param_Store::Language_Parameter_List list;
    (void)m_Settings.Language_Settings_Get(list);
    return true;
}

void Trigger::Reload_Thresholds() {
    std::lock_guard guard(m_Lock);
    m_Thresholds = {};
    Clear_Violations();
}

void Trigger::Channels_Changed() {
    std::lock_guard guard(m_Lock);
    if (!m_Thresholds[k_Start] || !m_Thresholds[k_Stop]) return;  // read at the next sample anyway
    const auto same_entries = [](const Param_Store::Threshold_Parameter_List& a,
                                 const Param_Store::Threshold_Parameter_List& b) {
        if (a.Count != b.Count) return false;
        const int count =
            std::clamp<int>(a.Count, 0, static_cast<int>(Param_Store::Threshold_Parameter_List::Capacity));
        for (int i = 0; i < count; ++i) {
            const auto& x = a.Records[i];
            const auto& y = b.Records[i];
            if (x.Channel_Number != y.Channel_Number || x.Condition != y.Condition ||
                x.Lower_Level != y.Lower_Level || x.Upper_Level != y.Upper_Level)
                return false;
        }
        return true;
    };
    const auto before = m_Thresholds;
    const auto owners_before = m_Threshold_Channel;
    m_Thresholds = {};
    Load_Thresholds();
    if (owners_before == m_Threshold_Channel && same_entries(*before[k_Start], *m_Thresholds[k_Start]) &&
        same_entries(*before[k_Stop], *m_Thresholds[k_Stop]))
        return;
    // Other thresholds, or the same ones on other records: nothing counted belongs to them.
    Clear_Violations();
    m_bHas_Last_Value = {};
}

bool Trigger::b_Trigger_GetLogMode() {
    // An announcement of two quick changes (a stop and the start right after it) wakes this once:
    // each change before the last is taken in order first, so that the log that ended counts as
    // ended (its thresholds' counts cleared, the free-running pulse given), then the mode as it
    // stands.
    std::vector<Param_Store::DEVICE_MODES> modes;
    {
        std::lock_guard guard(m_Lock);
        const auto changes = m_Settings.Get_Log_Mode_Changes(m_Log_Changes_Seen);
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) modes.push_back(changes[i].Log_Mode);
        modes.push_back(m_Settings.Get_Log_Mode());
    }
    for (const Param_Store::DEVICE_MODES mode : modes) Take_Log_Mode(mode);
    return true;
}

void Trigger::Take_Log_Mode(Param_Store::DEVICE_MODES mode) {
    {
        std::lock_guard guard(m_Lock);
        m_Log_Mode = mode;
        if (mode == FREE_RUNNING) {
            m_bLogging = false;
            m_bIsLoggingDoneOnce = false;
            Clear_Violations();
        } else if (mode == LOGGING_MODE) {
            m_bLogging = true;
            // A log started by hand still stops on the stop condition.
            if (m_i32Type[k_Start] == trigger_rules::k_Type_None &&
                m_i32Type[k_Stop] != trigger_rules::k_Type_None) {
                if (m_i32Type[k_Stop] == trigger_rules::k_Type_Timer) {
                    Calculate_Stop_Time();
                } else if (m_i32Type[k_Stop] == trigger_rules::k_Type_External) {
                    Trigger_ConfigureExternelTrigger(m_i32Edge[k_Stop]);
                }
            }
        } else {
            b_Trigger_CalculateTime();
        }
        Date_Time_Changed();
    }
    // The mode lines are pulsed outside the lock: the samples keep being checked meanwhile.
    if (mode == FREE_RUNNING) {
        Clear_Line(k_Line_Ready);
        Clear_Line(k_Line_Free_Running_Pulse);
        Set_Line(k_Line_Ready);
        Pulse_Wait(k_Mode_Line_Pulse_Ms);
        Clear_Line(k_Line_Ready);
        Set_Line(k_Line_Ready);
    } else if (mode == LOGGING_MODE) {
        Clear_Line(k_Line_Logging);
        Set_Line(k_Line_Logging);
    } else {
        Clear_Line(k_Line_Armed);
        Pulse_Wait(k_Mode_Line_Pulse_Ms);
        Set_Line(k_Line_Armed);
    }
}

void Trigger::Set_Time_Format(bool /*b_24_Hour*/) {
    // The record keeps its own AM/PM marker; applying it again is all a format change needs.
    (void)h_Apply_Event.Set();
}

void Trigger::Measure_Channel_List(std::uint32_t mark) {
    std::lock_guard guard(m_Lock);
    if (m_Measured_List_Mark == mark) return;
    m_Measured_List_Mark = mark;
    // A place's last value was another list's: no crossing is judged against it.
    m_bHas_Last_Value = {};
}

void Trigger::Check_Sample(int channel_index, int channel_number, float value) {
    if (channel_index < 0 || channel_index >= k_Channel_Count) return;
    const auto at = static_cast<std::size_t>(channel_index);
    std::lock_guard guard(m_Lock);
    // The thresholds and the values name channels by their places in two lists taken at different
    // moments (a channel change reaches the trigger before the engine measures the new list):
    // until both are one list, the value at a threshold's place may be another channel's.
    if (m_i32Type[k_Start] == trigger_rules::k_Type_Threshold ||
        m_i32Type[k_Stop] == trigger_rules::k_Type_Threshold) {
        Load_Thresholds();
        if (m_Threshold_List_Mark && m_Measured_List_Mark && *m_Threshold_List_Mark != *m_Measured_List_Mark)
            return;
    }
    const float previous = m_fLast_Value[at];
    const bool has_previous = m_bHas_Last_Value[at];
    m_fLast_Value[at] = value;
    m_bHas_Last_Value[at] = true;
    if (m_i32Type[k_Start] == trigger_rules::k_Type_Threshold) {
        int index = i32_Trigger_GetChannelIndexInThreshold(k_Start, channel_index);
        if (index >= 0 && !m_bLogging)
            b_Trigger_Check_Threshold(k_Start, channel_index, channel_number, index, value, previous,
                                      has_previous);
    }
    if (m_i32Type[k_Stop] == trigger_rules::k_Type_Threshold) {
        int index = i32_Trigger_GetChannelIndexInThreshold(k_Stop, channel_index);
        if (index >= 0 && m_bLogging)
            b_Trigger_Check_Threshold(k_Stop, channel_index, channel_number, index, value, previous,
                                      has_previous);
    }
}

void Trigger::Check_Alarm_Output(int alarm_output) {
    std::lock_guard guard(m_Lock);
    if (m_i32Type[k_Start] == trigger_rules::k_Type_Alarm && !m_bLogging &&
        m_i32Alarm_Output[k_Start] == alarm_output) {
        if (Trigger_StartLog() && m_i32Type[k_Stop] == trigger_rules::k_Type_Timer) Calculate_Stop_Time();
    }
    if (m_i32Type[k_Stop] == trigger_rules::k_Type_Alarm && m_bLogging &&
        m_i32Alarm_Output[k_Stop] == alarm_output) {
        Trigger_StopLog();
    }
}

Trigger::State Trigger::Get_State() const {
    std::lock_guard guard(m_Lock);
    State state;
    state.i32_Type = m_i32Type;
    state.Targets = m_Target;
    state.i32_Alarm_Output = m_i32Alarm_Output;
    state.i32_Edge = m_i32Edge;
    state.m_i32Threshold_Violated_Count = m_i32Threshold_Violated_Count;
    state.b_Repeat = m_bRepeat;
    state.m_bIsLoggingDoneOnce = m_bIsLoggingDoneOnce;
    state.b_Logging = m_bLogging;
    state.Log_Mode = m_Log_Mode;
    state.Clock = m_Clock;
    state.u32_Applies = m_u32Applies;
    state.u32_Clock_Readings = m_u32Clock_Readings;
    state.b_Clock_Watched = b_Clock_Watched();
    return state;
}

// ---------------------------------------------------------------------------------------------
// The two threads

void Trigger::u32_Trigger_ProcessThreadProc() {
    platform::Named_Event* events[] = {&h_Apply_Event, &h_Trigger_Event};
    while (!m_bStopping) {
        auto woken = platform::Wait_Any(events, platform::Infinite);
        if (m_bStopping) break;
        if (woken.result != platform::Wait_Result::Signalled) {
            // A broken wait must not spin a core; the next one is tried a little later.
            Pulse_Wait(k_Retry_Wait_Ms);
            continue;
        }
        if (woken.index == 0) {
            std::lock_guard guard(m_Lock);
            Apply_Settings();
        } else {
            const std::uint32_t level = GPIO_API::Read_Pin(h_Gpio, k_External_Input_Line);
            std::lock_guard guard(m_Lock);
            On_External_Input(level);
        }
    }
}

void Trigger::u32_Trigger_DateTimeThreadProc() {
    // The targets are whole seconds, so one reading a second sees each of them; with no time
    // trigger that can act, the thread sleeps until an apply or a log-mode change wakes it.
    // Asleep, it looks once a day anyway: a deadline far out, not one that overflows a clock.
    constexpr std::int64_t k_Asleep_Ns = std::int64_t{24} * 3600 * 1000000000;
    while (!m_bStopping) {
        const std::int64_t read_at = platform::Monotonic_Ns();
        std::int64_t next_read = read_at + k_Asleep_Ns;
        {
            std::lock_guard guard(m_Lock);
            m_Clock = platform::Get_Local_Time();
            ++m_u32Clock_Readings;
            Check_Date_Time();
            if (b_Clock_Watched()) {
                const std::int64_t to_next_second_ms = 1000 - m_Clock.wMilliseconds + k_Second_Margin_Ms;
                next_read = read_at + to_next_second_ms * 1000000;
            }
        }
        (void)m_Date_Time_Wake.Wait_Until(next_read);
    }
}

// ---------------------------------------------------------------------------------------------
// Under m_Lock

void Trigger::Apply_Settings() {
    const Param_Store::Trigger_Parameters& record = m_Trigger_Record.Records[0];
    m_i32Type = {record.Event_Type[k_Start], record.Event_Type[k_Stop]};
    m_bRepeat = record.Repeat;
    m_bIsLoggingDoneOnce = false;
    ++m_u32Applies;
    Date_Time_Changed();
    for (int i : {k_Start, k_Stop}) {
        Target& target = m_Target[static_cast<std::size_t>(i)];
        switch (m_i32Type[static_cast<std::size_t>(i)]) {
            case trigger_rules::k_Type_Timer:
                target.i32_Hour = record.Hour[i];
                target.i32_Minute = record.Minute[i];
                target.i32_Second = record.Second[i];
                b_Trigger_CalculateTime();
                break;
            case trigger_rules::k_Type_Date_Time:
            case trigger_rules::k_Type_Weekday_Time: {
                target.i32_Hour = trigger_rules::To_24_Hour(record.Hour[i], record.AM_PM[i]);
                target.i32_Minute = record.Minute[i];
                target.i32_Second = record.Second[i];
                if (m_i32Type[static_cast<std::size_t>(i)] == trigger_rules::k_Type_Weekday_Time) {
                    target.i32_Weekday = record.Weekday[i];
                    break;
                }
                const trigger_rules::Calendar_Date date = trigger_rules::Date_From_Fields(
                    record.Day[i], record.Month[i], record.Year[i], platform::Get_Local_Time().wYear);
                target.i32_Day = date.i32_Day;
                target.i32_Month = date.i32_Month;
                target.i32_Year = date.i32_Year;
                break;
            }
            case trigger_rules::k_Type_Alarm:
                m_i32Alarm_Output[static_cast<std::size_t>(i)] = record.Alarm_Output[i];
                break;
            case trigger_rules::k_Type_External:
                if (m_Trigger_Record.Count > 0) {
                    m_i32Edge[static_cast<std::size_t>(i)] = record.External_Edge[i];
                    if (i == k_Start) Trigger_ConfigureExternelTrigger(record.External_Edge[i]);
                }
                break;
            default: break;
        }
    }
}

void Trigger::On_External_Input(std::uint32_t level) {
    if (m_i32Type[k_Start] == trigger_rules::k_Type_External && !m_bLogging && m_Log_Mode == ARMED_MODE) {
        if (trigger_rules::Edge_Matches(m_i32Edge[k_Start], level) && Trigger_StartLog()) {
            if (m_i32Type[k_Stop] == trigger_rules::k_Type_Timer) {
                Calculate_Stop_Time();
            } else if (m_i32Type[k_Stop] == trigger_rules::k_Type_External) {
                Trigger_ConfigureExternelTrigger(m_i32Edge[k_Stop]);
            }
        }
    } else if (m_i32Type[k_Stop] == trigger_rules::k_Type_External && m_bLogging &&
               m_Log_Mode == LOGGING_MODE) {
        if (trigger_rules::Edge_Matches(m_i32Edge[k_Stop], level)) {
            if (m_i32Type[k_Start] == trigger_rules::k_Type_External)
                Trigger_ConfigureExternelTrigger(m_i32Edge[k_Start]);
            Trigger_StopLog();
        }
    }
}

bool Trigger::Time_Matches(int index) const {
    const Target& t = m_Target[static_cast<std::size_t>(index)];
    const platform::System_Time& c = m_Clock;
    const bool time = c.wHour == t.i32_Hour && c.wMinute == t.i32_Minute && c.wSecond == t.i32_Second;
    switch (m_i32Type[static_cast<std::size_t>(index)]) {
        case trigger_rules::k_Type_Timer: return time;
        case trigger_rules::k_Type_Date_Time:
            return time && c.wYear == t.i32_Year && c.wMonth == t.i32_Month && c.wDay == t.i32_Day;
        case trigger_rules::k_Type_Weekday_Time: return time && c.wDayOfWeek == t.i32_Weekday;
        default: return false;
    }
}

bool Trigger::b_Clock_Watched() const {
    auto is_time = [](std::int32_t type) {
        return type == trigger_rules::k_Type_Timer || type == trigger_rules::k_Type_Date_Time ||
               type == trigger_rules::k_Type_Weekday_Time;
    };
    if (!m_bLogging) return is_time(m_i32Type[k_Start]) && m_Log_Mode == ARMED_MODE;
    return is_time(m_i32Type[k_Stop]) && m_Log_Mode == LOGGING_MODE;
}

void Trigger::Date_Time_Changed() { m_Date_Time_Wake.Signal(); }

void Trigger::Check_Date_Time() {
    if (!m_bLogging) {
        if (Time_Matches(k_Start)) (void)Trigger_StartLog();
    } else if (Time_Matches(k_Stop)) {
        Trigger_StopLog();
    }
}

void Trigger::b_Trigger_CalculateTime() {
    if (m_Log_Mode != ARMED_MODE) return;
    const platform::System_Time now = platform::Get_Local_Time();
    const trigger_rules::Clock_Time clock{now.wHour, now.wMinute, now.wSecond};
    const auto& record = m_Trigger_Record.Records[0];
    auto set_time = [](Target& target, trigger_rules::Clock_Time time) {
        target.i32_Hour = time.i32_Hour;
        target.i32_Minute = time.i32_Minute;
        target.i32_Second = time.i32_Second;
    };
    auto duration = [&record](int i) {
        return trigger_rules::Clock_Time{record.Hour[i], record.Minute[i], record.Second[i]};
    };
    if (m_i32Type[k_Start] == trigger_rules::k_Type_Timer)
        set_time(m_Target[k_Start], trigger_rules::Add_Carried(clock, duration(k_Start)));
    const std::int32_t start = m_i32Type[k_Start];
    // The duration of a timer stop runs from the start: from the start target here; alarm,
    // threshold and external starts replace it when the log starts.
    if (m_i32Type[k_Stop] == trigger_rules::k_Type_Timer && start != trigger_rules::k_Type_None &&
        start != trigger_rules::k_Type_Threshold) {
        const Target& from = m_Target[k_Start];
        set_time(m_Target[k_Stop], trigger_rules::Add_Carried(
                                       {from.i32_Hour, from.i32_Minute, from.i32_Second}, duration(k_Stop)));
    }
}

void Trigger::Calculate_Stop_Time() {
    const platform::System_Time now = platform::Get_Local_Time();
    const auto& record = m_Trigger_Record.Records[0];
    const trigger_rules::Clock_Time stop =
        trigger_rules::Add_Carried({now.wHour, now.wMinute, now.wSecond},
                                   {record.Hour[k_Stop], record.Minute[k_Stop], record.Second[k_Stop]});
    m_Target[k_Stop].i32_Hour = stop.i32_Hour;
    m_Target[k_Stop].i32_Minute = stop.i32_Minute;
    m_Target[k_Stop].i32_Second = stop.i32_Second;
}

bool Trigger::Trigger_StartLog() {
    if (m_Log_Mode != ARMED_MODE || (!m_bRepeat && m_bIsLoggingDoneOnce)) return false;
    (void)m_Settings.Set_Log_Mode(LOGGING_MODE, PROCESS_TYPE_ACQUISITION);
    m_bIsLoggingDoneOnce = true;
    m_bLogging = true;
    Date_Time_Changed();
    Engine_Trace("Trigger: logging started");
    return true;
}

void Trigger::Trigger_StopLog() {
    if (m_Log_Mode != LOGGING_MODE) return;
    m_bLogging = false;
    Date_Time_Changed();
    // A date and time comes once: after it the device no longer waits for a trigger.
    Param_Store::DEVICE_MODES next = FREE_RUNNING;
    if (m_i32Type[k_Start] != trigger_rules::k_Type_Date_Time &&
        m_i32Type[k_Stop] != trigger_rules::k_Type_Date_Time && m_bRepeat)
        next = ARMED_MODE;
    (void)m_Settings.Set_Log_Mode(next, PROCESS_TYPE_ACQUISITION);
    Engine_Trace("Trigger: logging stopped");
}

void Trigger::Trigger_ConfigureExternelTrigger(std::int32_t edge) {
    if (auto line = trigger_rules::Edge_Selection_Line(edge)) Set_Line(*line);
}

void Trigger::Load_Thresholds() {
    if (m_Thresholds[k_Start] && m_Thresholds[k_Stop]) return;
    m_Thresholds[k_Start] = m_Settings.Initialize_Threshold(true);
    m_Thresholds[k_Stop] = m_Settings.Initialize_Threshold(false);
    // The lists hold the thresholds of the channel records in their order, one per record whose
    // text holds one: the n-th entry is the n-th such record. The number is the same key the
    // entry carries; a record that does not match means the channels changed since, and the
    // entry waits for the change's own announcement.
    const auto channels = m_Settings.Initialize_Channel(false);
    m_Threshold_List_Mark.reset();
    if (channels) m_Threshold_List_Mark = Param_Store::Channel_List_Mark(*channels);
    const int count =
        channels ? std::clamp<int>(channels->Count, 0, Param_Store::Channel_Parameter_List::Max_Channels) : 0;
    for (int list : {k_Start, k_Stop}) {
        const auto& thresholds = *m_Thresholds[static_cast<std::size_t>(list)];
        const int entries = std::clamp<int>(
            thresholds.Count, 0, static_cast<int>(Param_Store::Threshold_Parameter_List::Capacity));
        auto& owners = m_Threshold_Channel[static_cast<std::size_t>(list)];
        owners.assign(static_cast<std::size_t>(entries), -1);
        int entry = 0;
        for (int i = 0; i < count && entry < entries; ++i) {
            const auto& record = channels->Records[i];
            Param_Store::Threshold_Parameters parsed;
            const std::wstring text = Param_Store::Record_Text(list == k_Start ? record.Start_Threshold_Text
                                                                               : record.Stop_Threshold_Text);
            if (!Param_Store::Parse_Threshold_Text(text, parsed)) continue;
            if (thresholds.Records[entry].Channel_Number == record.Channel_Number)
                owners[static_cast<std::size_t>(entry)] = i;
            ++entry;
        }
    }
}

int Trigger::i32_Trigger_GetChannelIndexInThreshold(int list, int channel_index) {
    Load_Thresholds();
    const auto& owners = m_Threshold_Channel[static_cast<std::size_t>(list)];
    for (std::size_t i = 0; i < owners.size(); ++i) {
        if (owners[i] == channel_index) return static_cast<int>(i);
    }
    return -1;
}

void Trigger::b_Trigger_Check_Threshold(int list, int channel_index, int channel_number, int index,
                                        float value, float previous, bool has_previous) {
    const auto& thresholds = *m_Thresholds[static_cast<std::size_t>(list)];
    const auto& threshold = thresholds.Records[index];
    const trigger_rules::Threshold_Levels levels{threshold.Condition, threshold.Lower_Level,
                                                 threshold.Upper_Level};
    // The combination chosen on the threshold page lives in the trigger record; the lists the
    // settings library builds always carry 0 (OR) in their own field.
    const std::int32_t operation = m_Trigger_Record.Records[0].Threshold_Logical_Operation[list];
    const bool edge =
        operation == trigger_rules::k_Operation_Edge_Or || operation == trigger_rules::k_Operation_Edge_And;
    bool& flag = m_bViolated[static_cast<std::size_t>(list)][static_cast<std::size_t>(channel_index)];
    std::int32_t& count = m_i32Threshold_Violated_Count[static_cast<std::size_t>(list)];

    if (!trigger_rules::Is_Violated(channel_number, levels, value)) {
        if (flag) {
            flag = false;
            --count;
        }
        return;
    }
    // An edge combination counts a threshold when the channel crosses it (its previous sample was
    // inside); a channel that stays beyond keeps what its crossing counted.
    if (edge && !(has_previous && trigger_rules::Was_Inside(channel_number, levels, previous))) return;
    if (!flag) {
        flag = true;
        ++count;
    }
    const bool any =
        operation == trigger_rules::k_Operation_Or || operation == trigger_rules::k_Operation_Edge_Or;
    const bool all =
        (operation == trigger_rules::k_Operation_And || operation == trigger_rules::k_Operation_Edge_And) &&
        count == thresholds.Count;
    if (!any && !all) return;
    if (list == k_Start && !m_bLogging) {
        if (Trigger_StartLog() && m_i32Type[k_Stop] == trigger_rules::k_Type_Timer) Calculate_Stop_Time();
    } else if (list == k_Stop && m_bLogging) {
        Trigger_StopLog();
    }
}

void Trigger::Clear_Violations() {
    m_i32Threshold_Violated_Count = {};
    m_bViolated = {};
}

// ---------------------------------------------------------------------------------------------
// Lines: a missing driver makes them fail silently.

void Trigger::Set_Line(std::uint32_t line) { (void)GPIO_API::Set_Pin(h_Gpio, line); }

void Trigger::Clear_Line(std::uint32_t line) { (void)GPIO_API::Clear_Pin(h_Gpio, line); }
