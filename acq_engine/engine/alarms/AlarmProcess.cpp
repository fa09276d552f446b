#include "acq_engine/engine/alarms/AlarmProcess.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/alarms/Alarm_Decision.h"
#include "acq_engine/service/Engine_Trace.h"
#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "settings/Configuration_Manager.h"

namespace {

constexpr platform::Milliseconds k_Details_Write_Timeout_Ms = 20;
constexpr platform::Milliseconds k_Details_Position_Timeout_Ms = 1000;

bool Valid_Position(int i32_Position) {
    return i32_Position >= 0 && i32_Position < AlarmProcess::k_Alarm_Positions;
}

bool Drives_Output_Lines(int i32_Output) {
    return i32_Output >= k_First_Alarm_Output && i32_Output <= k_Last_Alarm_Output;
}

// Whether two lists hold the same alarms, whatever their enable flags.
bool Same_Alarms(const Param_Store::Alarm_Parameter_List& a, const Param_Store::Alarm_Parameter_List& b) {
    if (a.Count != b.Count) return false;
    for (std::int32_t i = 0; i < a.Count; ++i) {
        Param_Store::Alarm_Parameters left = a.Records[i];
        Param_Store::Alarm_Parameters right = b.Records[i];
        left.Enable = right.Enable = 0;
        if (std::memcmp(&left, &right, sizeof left) != 0) return false;
    }
    return true;
}

}  // namespace

AlarmProcess* AlarmProcess::get_Instance() {
    static AlarmProcess* instance = new AlarmProcess(
        [](Param_Store::Alarm_Parameter_List& list, std::optional<std::uint32_t>& channel_list_mark) {
            std::uint32_t mark = 0;
            const int result =
                acq_engine::Configuration_Setting_Mapper::get_Instance()->Get_Manager()->Alarm_Settings_Get(
                    list, mark);
            if (result == 0) channel_list_mark = mark;
            return result;
        });  // lives as long as the program
    return instance;
}

AlarmProcess::AlarmProcess(Alarm_List_Reader reader, Alarm_Hooks hooks)
    : Read_Alarm_List(std::move(reader)),
      Hooks(std::move(hooks)),
      h_GPIO(GPIO_API::Open()),
      h_Screen_Shot(platform::Named_Event::Create_Or_Open(named_objects::ScreenShot_Event)),
      h_Send_Mail(platform::Named_Event::Create_Or_Open(named_objects::Send_Mail)),
      h_Alarm_Details(
          Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Alarm_Details)) {
    // A new engine has raised nothing yet: what an engine that ended (killed, and restarted by the
    // watchdog) left on the board stood for alarms of its own, perhaps of a user that is no longer
    // current. The alarms this one raises set again what they want.
    Set_Line(k_Alarm_Indicator_Off_Line, false);
    Set_Line(k_Alarm_Indicator_Line, false);
    for (int output = k_First_Alarm_Output; output <= k_Last_Alarm_Output; ++output) {
        const auto n = static_cast<std::uint32_t>(output);
        Set_Line(n, false);
        Set_Line(n + k_Alarm_Output_Line_Step, false);
    }
    (void)Buzzer.Set(false, 0);
}

AlarmProcess::~AlarmProcess() {
    {
        std::lock_guard guard(Raised_Lock);
        b_Stopping = true;
    }
    Raised_Wake.notify_all();
    if (h_Alarm_Thread) h_Alarm_Thread.Join();
}

bool AlarmProcess::Start_Alarm_Thread() {
    if (h_Alarm_Thread) return true;
    h_Alarm_Thread = platform::Thread::Start([this] { (void)u32_AlarmProcess_AlarmThreadProc(); });
    return static_cast<bool>(h_Alarm_Thread);
}

void AlarmProcess::Set_Line(std::uint32_t line, bool b_High) {
    // Without the driver the lines simply do not move.
    if (b_High) {
        (void)GPIO_API::Set_Pin(h_GPIO, line);
    } else {
        (void)GPIO_API::Clear_Pin(h_GPIO, line);
    }
}

alarm_details::Alarm_Details_Message AlarmProcess::Details_Of(
    const Param_Store::Alarm_Parameters& alarm) const {
    alarm_details::Alarm_Details_Message details;
    details.Alarm_Output = alarm.Alarm_Output;
    details.Alarm_Type = alarm.Alarm_Type;
    details.Latch = alarm.Latch;
    details.Lower_Limit = alarm.Lower_Limit;
    details.Upper_Limit = alarm.Upper_Limit;
    details.Hysteresis = alarm.Hysteresis;
    details.Sensor_Check = alarm.Sensor_Check;
    details.Screenshot = alarm.Screenshot;
    details.Send_Mail = alarm.Send_Mail;
    details.Buzzer = alarm.Buzzer;
    details.Channel_Index = alarm.Channel_Index;
    details.Channel_Number = alarm.Channel_Number;
    return details;
}

bool AlarmProcess::Check_Sample(int i32_Channel_Index, int i32_Channel_Number, float f_Value,
                                live_data::Stored_Sample_Record& marks) {
    if (Hooks.on_sample) Hooks.on_sample(i32_Channel_Index, i32_Channel_Number, f_Value);

    // The trigger hears of the raised outputs after the states are settled.
    std::array<int, Param_Store::Alarm_Parameter_List::Capacity> raised_outputs{};
    std::size_t raised = 0;
    bool changed = false;
    {
        std::lock_guard guard(State_Lock);
        // The alarms and the values name channels by their places in two lists the engine takes
        // at different moments (an alarm change heard before the channel change it follows, or a
        // channel deleted before the one they watch): until both are the same list, the value at
        // a place may be another channel's, and an output would follow a value its channel never
        // had.
        if (Alarm_List_Mark && Measured_List_Mark && *Alarm_List_Mark != *Measured_List_Mark) return false;
        for (int i = 0; i < Alarm_List.Count; ++i) {
            const auto& alarm = Alarm_List.Records[i];
            if (alarm.Channel_Index != i32_Channel_Index) continue;
            const auto index = static_cast<std::size_t>(i);
            const Alarm_Change change = e_Decide_Alarm(alarm, f_Value, u8_Open_Sensor[index] != 0);
            auto details = Details_Of(alarm);
            if (change == Alarm_Change::Raise && u8_Enabled[index] == 1 && i32_Active[index] == 0) {
                details.Alarm_Set = 1;
                details.Alarm_Time = platform::Get_Local_Time();
                Raise_Time[index] = details.Alarm_Time;
                Publish_Alarm_Details(details, i);
                Raise_Actions(details, i);
                i32_Active[index] = 1;
                Queue_Raised(details, i);
                marks.alarm_type = static_cast<std::uint8_t>(alarm.Alarm_Type);
                marks.alarm_output = static_cast<std::uint8_t>(alarm.Alarm_Output);
                marks.alarm_event = 1;
                raised_outputs[raised++] = alarm.Alarm_Output;
                changed = true;
            } else if (change == Alarm_Change::Clear && i32_Active[index] == 1 && alarm.Latch == 0) {
                i32_Active[index] = 0;
                details.Alarm_Set = 0;
                details.Alarm_Time = Raise_Time[index];
                Publish_Alarm_Details(details, i);
                Release_Outputs(alarm.Alarm_Output);
                marks.alarm_event = 2;
                changed = true;
            }
        }
    }
    if (Hooks.on_alarm_output) {
        for (std::size_t r = 0; r < raised; ++r) Hooks.on_alarm_output(raised_outputs[r]);
    }
    return changed;
}

void AlarmProcess::Publish_Alarm_Details(const alarm_details::Alarm_Details_Message& details,
                                         int i32_Position) {
    // The processing thread must not stop for a home screen that reads no more (or is not there):
    // the record waits a short time for room. Pairs fill the queue whole, so once the record is in,
    // its position finds room as soon as the reader takes anything; it waits longer.
    auto* queues = Message_Queue_Manager::get_Instance();
    if (!queues->Write_Record60(h_Alarm_Details, details, k_Details_Write_Timeout_Ms)) {
        ++u64_Undelivered_Details;
        Engine_Trace("AcqEngine: alarm details not delivered, the home screen reads no more");
        return;
    }
    if (!queues->Write_Int(h_Alarm_Details, i32_Position, k_Details_Position_Timeout_Ms)) {
        ++u64_Undelivered_Details;
        Engine_Trace("AcqEngine: alarm position not delivered after its details");
    }
}

void AlarmProcess::Raise_Actions(const alarm_details::Alarm_Details_Message& details, int i32_Position) {
    if (u8_Enabled[static_cast<std::size_t>(i32_Position)] != 1) return;
    Set_Line(k_Alarm_Indicator_Line, true);
    // Output 0 is "no output"; only outputs 1-4 own lines, so that no alarm drives another
    // output's line or the indicator.
    if (Drives_Output_Lines(details.Alarm_Output)) {
        const auto n = static_cast<std::uint32_t>(details.Alarm_Output);
        Set_Line(n, true);
        Set_Line(n + k_Alarm_Output_Line_Step, true);
    }
    if (details.Buzzer != 0) (void)Buzzer.Set(true, details.Alarm_Type);
    if (details.Screenshot != 0) (void)h_Screen_Shot.Set();
}

void AlarmProcess::Release_Outputs(int i32_Output) {
    bool any_active = false;
    bool output_active = false;
    for (int j = 0; j < Alarm_List.Count; ++j) {
        const auto index = static_cast<std::size_t>(j);
        if (u8_Enabled[index] != 1 || i32_Active[index] != 1) continue;
        any_active = true;
        if (Alarm_List.Records[j].Alarm_Output == i32_Output) {
            output_active = true;
            break;
        }
    }
    if (!any_active) {
        Set_Line(k_Alarm_Indicator_Off_Line, true);
        Set_Line(k_Alarm_Indicator_Line, false);
        (void)Buzzer.Set(false, 0);
    }
    if (!output_active && Drives_Output_Lines(i32_Output)) {
        const auto n = static_cast<std::uint32_t>(i32_Output);
        Set_Line(n, false);
        Set_Line(n + k_Alarm_Output_Line_Step, false);
    }
}

void AlarmProcess::Queue_Raised(const alarm_details::Alarm_Details_Message& details, int i32_Position) {
    {
        std::lock_guard guard(Raised_Lock);
        if (Raised_Alarms.size() >= k_Raised_Queue_Limit) {
            Engine_Trace(
                "AcqEngine: too many raised alarms waiting; this one gets no history line or e-mail");
            return;
        }
        Raised_Alarms.push_back({details, i32_Position});
    }
    Raised_Wake.notify_one();
}

bool AlarmProcess::Reload_Alarms() { return Load_Alarm_List(Load::Always); }

bool AlarmProcess::Reload_Alarms_If_Changed() { return Load_Alarm_List(Load::When_Changed); }

bool AlarmProcess::Take_Stored_Alarm_States() { return Load_Alarm_List(Load::Enable_Flags); }

void AlarmProcess::Measure_Channel_List(std::uint32_t u32_Mark) {
    {
        std::lock_guard guard(State_Lock);
        Measured_List_Mark = u32_Mark;
    }
    if (Hooks.on_channel_list) Hooks.on_channel_list(u32_Mark);
}

bool AlarmProcess::Load_Alarm_List(Load e_Load) {
    auto list = std::make_unique<Param_Store::Alarm_Parameter_List>();
    std::optional<std::uint32_t> mark;
    if (!Read_Alarm_List || Read_Alarm_List(*list, mark) != 0) return false;
    constexpr auto capacity = static_cast<std::int32_t>(Param_Store::Alarm_Parameter_List::Capacity);
    list->Count = std::clamp(list->Count, 0, capacity);
    // Records past the count are not alarms; none of their fields may reach a line.
    for (std::int32_t i = list->Count; i < capacity; ++i) list->Records[i] = Param_Store::Alarm_Parameters();

    std::lock_guard guard(State_Lock);
    // Taken from every read, also of records that did not change: a renamed channel leaves its
    // alarms' records as they were and still makes another list of them.
    Alarm_List_Mark = mark;
    if (e_Load == Load::When_Changed && list->Count == Alarm_List.Count &&
        std::memcmp(list->Records, Alarm_List.Records, sizeof list->Records) == 0)
        return false;
    if (e_Load == Load::Enable_Flags && Same_Alarms(*list, Alarm_List)) {
        // Each alarm takes the state its record holds now, whatever was asked or stored before:
        // only the flags that differ from the engine's states act, so a raised alarm that stays
        // enabled keeps its raise.
        for (std::int32_t i = 0; i < Alarm_List.Count; ++i) {
            const bool stored = list->Records[i].Enable != 0;
            Alarm_List.Records[i].Enable = list->Records[i].Enable;
            const bool engine = u8_Enabled[static_cast<std::size_t>(i)] == 1;
            if (stored && !engine) Enable_Locked(i);
            if (!stored && engine) Disable_Locked(i);
        }
        return true;
    }
    // Another list than the one in force (its alarms added, edited or deleted since): taken whole,
    // as its own announcement will take it.
    // The alarms that hold lines now: once the new list is in, none of them is raised, and what
    // they held would stay on with no alarm to release it (a relay or siren of the previous user
    // that no screen can clear). Each is cleared as a clear would clear it; an alarm of the new
    // list that still meets its condition is raised afresh by its next sample.
    struct Held {
        alarm_details::Alarm_Details_Message details;
        int i32_Position;
    };
    std::vector<Held> held;
    for (int i = 0; i < Alarm_List.Count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (u8_Enabled[index] != 1 || i32_Active[index] != 1) continue;
        auto details = Details_Of(Alarm_List.Records[i]);
        details.Alarm_Set = 0;
        details.Latch = 0;  // a latched alarm ends with its list too, so the screen drops it
        details.Alarm_Time = Raise_Time[index];
        held.push_back({details, i});
    }
    Alarm_List = *list;
    for (int i = 0; i < k_Alarm_Positions; ++i) {
        const auto index = static_cast<std::size_t>(i);
        u8_Enabled[index] = i < Alarm_List.Count && Alarm_List.Records[i].Enable != 0 ? 1 : 0;
        i32_Active[index] = 0;
    }
    for (const Held& h : held) {
        Publish_Alarm_Details(h.details, h.i32_Position);
        Release_Outputs(h.details.Alarm_Output);
    }
    return true;
}

void AlarmProcess::Set_Open_Sensor(int i32_Channel_Index, bool b_State) {
    std::lock_guard guard(State_Lock);
    for (int i = 0; i < Alarm_List.Count; ++i) {
        const auto& alarm = Alarm_List.Records[i];
        if (alarm.Channel_Index == i32_Channel_Index && alarm.Alarm_Type == k_Alarm_Type_Open_Sensor) {
            u8_Open_Sensor[static_cast<std::size_t>(i)] = b_State ? 1 : 0;
        }
    }
}

void AlarmProcess::Disable_Alarm(int i32_Position) {
    if (!Valid_Position(i32_Position)) {
        Engine_Trace("AcqEngine: alarm position " + std::to_string(i32_Position) + " to disable ignored");
        return;
    }
    std::lock_guard guard(State_Lock);
    Disable_Locked(i32_Position);
}

void AlarmProcess::Disable_Locked(int i32_Position) {
    const auto index = static_cast<std::size_t>(i32_Position);
    const bool raised = u8_Enabled[index] == 1 && i32_Active[index] == 1 && i32_Position < Alarm_List.Count;
    u8_Enabled[index] = 0;
    i32_Active[index] = 0;
    const int output = i32_Position < Alarm_List.Count ? Alarm_List.Records[i32_Position].Alarm_Output : 0;
    if (raised) {
        // The screen shows every raise it reads: a raise it read after its own disable must be
        // followed by this clear, or it would show an output that is off.
        auto details = Details_Of(Alarm_List.Records[i32_Position]);
        details.Alarm_Set = 0;
        details.Latch = 0;
        details.Alarm_Time = Raise_Time[index];
        Publish_Alarm_Details(details, i32_Position);
    }
    Release_Outputs(output);
}

void AlarmProcess::Enable_Alarm(int i32_Position) {
    if (!Valid_Position(i32_Position)) {
        Engine_Trace("AcqEngine: alarm position " + std::to_string(i32_Position) + " to enable ignored");
        return;
    }
    std::lock_guard guard(State_Lock);
    // Only an alarm the list in force holds enabled: a stored enable reaches the engine with the
    // list that holds it.
    if (i32_Position >= Alarm_List.Count || Alarm_List.Records[i32_Position].Enable == 0) {
        Engine_Trace("AcqEngine: alarm position " + std::to_string(i32_Position) +
                     " is stored disabled, not enabled");
        return;
    }
    Enable_Locked(i32_Position);
}

void AlarmProcess::Enable_Locked(int i32_Position) {
    // The screen tells the engine of its whole list each time it maps it (a channel added or
    // deleted elsewhere): an alarm already enabled keeps its state. Made inactive while raised, it
    // would keep its lines with no state left to release them by, neither its clear nor the
    // reload of a list without it (its channel deleted), and its next sample would raise it twice.
    const auto index = static_cast<std::size_t>(i32_Position);
    if (u8_Enabled[index] == 1) return;
    u8_Enabled[index] = 1;
    i32_Active[index] = 0;
}

void AlarmProcess::Release_Alarm(int i32_Position) {
    if (!Valid_Position(i32_Position)) return;
    std::lock_guard guard(State_Lock);
    Release_Outputs(i32_Position < Alarm_List.Count ? Alarm_List.Records[i32_Position].Alarm_Output : 0);
}

bool AlarmProcess::b_Active(int i32_Position) const {
    if (!Valid_Position(i32_Position)) return false;
    std::lock_guard guard(State_Lock);
    return i32_Active[static_cast<std::size_t>(i32_Position)] == 1;
}

bool AlarmProcess::b_Enabled(int i32_Position) const {
    if (!Valid_Position(i32_Position)) return false;
    std::lock_guard guard(State_Lock);
    return u8_Enabled[static_cast<std::size_t>(i32_Position)] == 1;
}

std::uint32_t AlarmProcess::u32_AlarmProcess_AlarmThreadProc() {
    History.Build_History_Path();
    if (Param_Store::Configuration_Manager::Is_File_Exists(History.Path().c_str()) == 1)
        (void)History.Load_Alarm_History();
    for (;;) {
        Raised_Alarm raised;
        {
            std::unique_lock lock(Raised_Lock);
            Raised_Wake.wait(lock, [this] { return b_Stopping || !Raised_Alarms.empty(); });
            if (b_Stopping) return 0;
            raised = Raised_Alarms.front();
            Raised_Alarms.pop_front();
        }
        Alarm_Actions(raised);
    }
}

void AlarmProcess::Alarm_Actions(const Raised_Alarm& raised) {
    const auto& details = raised.details;
    if (details.Send_Mail != 0) (void)h_Send_Mail.Set();
    if (details.Buzzer != 0) {
        // The thread may come to an alarm after it has cleared (mails take seconds each): the
        // buzzer sounds again only for an alarm still raised, or it would sound with none active.
        std::lock_guard guard(State_Lock);
        const auto index = static_cast<std::size_t>(raised.i32_Position);
        if (u8_Enabled[index] == 1 && i32_Active[index] == 1) (void)Buzzer.Set(true, details.Alarm_Type);
    }
    AlarmProcess_Add_AlarmTo_History(details);
}

void AlarmProcess::AlarmProcess_Add_AlarmTo_History(const alarm_details::Alarm_Details_Message& details) {
    (void)History.Add(details.Channel_Number, details.Alarm_Type, details.Alarm_Time, details.Send_Mail != 0,
                      Hooks.send_mail);
}
