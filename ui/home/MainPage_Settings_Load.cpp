// A user's stored settings put where the list pages find them: the channel rows with their slots
// and display groups, the alarm rows (and every alarm's state told to the engine again), the
// start and stop threshold rows and the alarm history.

#include <array>
#include <cstdint>
#include <cwchar>
#include <mutex>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "settings/Area_List.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Session_Rates.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Range_Text.h"
#include "ui/core/Utility_Manager.h"
#include "ui/device/Data_Session_Rules.h"
#include "ui/device/Date_Time_Rules.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/Channel_Record_View.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Digital_Input;
using home_steps::First_Digital_Slot;
using platform::xaml::Class_Id;
using platform::xaml::Failed;
using platform::xaml::Visibility;

namespace {

constexpr std::array<std::wstring_view, 16> Channel_Numbers = {
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16"};
constexpr std::array<std::wstring_view, 8> Channel_Pairs = {L"1 - 2",  L"3 - 4",   L"5 - 6",   L"7 - 8",
                                                            L"9 - 10", L"11 - 12", L"13 - 14", L"15 - 16"};
constexpr std::array<std::wstring_view, 8> Digital_Channels = {L"D1", L"D2", L"D3", L"D4",
                                                               L"D5", L"D6", L"D7", L"D8"};
constexpr std::array<std::wstring_view, 16> Virtual_Channels = {
    L"M1", L"M2",  L"M3",  L"M4",  L"M5",  L"M6",  L"M7",  L"M8",
    L"M9", L"M10", L"M11", L"M12", L"M13", L"M14", L"M15", L"M16"};
constexpr std::array<std::wstring_view, 5> Detection_Names = {L"High", L"Low", L"Window In", L"Window Out",
                                                              L"Open Sensor"};

// The settings library's reads need a moment to settle between the steps of a reload.
constexpr std::uint32_t Reload_Step_Ms = 100;
// The captions of a newly made data-session page settle before its lists are filled.
constexpr std::uint32_t New_Page_Settle_Ms = 100;

// The entry at a stored index; empty for an index outside the table.
template <std::size_t N>
std::wstring Entry(const std::array<std::wstring_view, N>& table, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return L"";
    return std::wstring(table[static_cast<std::size_t>(index)]);
}

std::wstring Format(const wchar_t* format, auto... values) {
    std::array<wchar_t, 128> text{};
    (void)std::swprintf(text.data(), text.size(), format, values...);
    return text.data();
}

bool Uses_Pair(const Param_Store::Channel_Parameters& channel) {
    return Param_Store::Uses_Input_Pair(channel);
}

void Mark(std::array<std::uint8_t, 20>* slots, std::int32_t slot) {
    if (slots != nullptr && slot >= 0 && slot < 20) (*slots)[static_cast<std::size_t>(slot)] = 1;
}

}  // namespace

std::wstring Channel_Number_Text(const Param_Store::Channel_Parameters& channel) {
    if (channel.Channel_Type != 1) return Entry(Virtual_Channels, channel.Virtual_Channel_Number);
    if (Uses_Pair(channel)) return Entry(Channel_Pairs, channel.Channel_Number);
    if (channel.Input_Type == Digital_Input)
        return Entry(Digital_Channels, channel.Channel_Number - First_Digital_Slot);
    return Entry(Channel_Numbers, channel.Channel_Number);
}

std::wstring Alarm_Threshold_Text(const Param_Store::Alarm_Parameters& alarm) {
    switch (alarm.Alarm_Type) {
        case 0: return Format(L"%0.2f", static_cast<double>(alarm.Upper_Limit));
        case 1: return Format(L"%0.2f", static_cast<double>(alarm.Lower_Limit));
        case 2:
        case 3:
            return Alarm_Window_Text(Format(L"%0.2f", static_cast<double>(alarm.Lower_Limit)),
                                     Format(L"%0.2f", static_cast<double>(alarm.Upper_Limit)));
        default: return Format(L"%0.2f", static_cast<double>(alarm.Hysteresis));
    }
}

std::wstring Threshold_Level_Text(const Param_Store::Threshold_Parameters& threshold) {
    switch (threshold.Condition) {
        case 0: return Format(L"%0.2f", static_cast<double>(threshold.Upper_Level));
        case 2:
        case 3:
            return Format(L"%0.2f-%0.2f", static_cast<double>(threshold.Lower_Level),
                          static_cast<double>(threshold.Upper_Level));
        default: return Format(L"%0.2f", static_cast<double>(threshold.Lower_Level));
    }
}

std::wstring Alarm_History_Time_Text(const platform::System_Time& local) {
    return Format(L"%d:%d:%d %d/%d/%d\r\n", local.wHour, local.wMinute, local.wSecond, local.wDay,
                  local.wMonth, local.wYear);
}

// The fastest sample interval (ms) the front end keeps up with for the physical slots in use.
int Minimum_Sample_Interval(int used_slots) {
    return data_session::Sample_Intervals_Ms[static_cast<std::size_t>(
        Param_Store::Fastest_Sampling_Index(used_slots))];
}

void MainPage::Init_Configuration_Setting() {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Data_Session_Load_Parameters(false);
    platform::Sleep(Reload_Step_Ms);
    Screen_Option_Load_Parameters();
    std::unique_ptr<Param_Store::Channel_Parameter_List> channels = mapper->Initialize_Channel();
    platform::Sleep(Reload_Step_Ms);
    if (channels && channels->Count > 0) {
        Getchannel_Parameter_List(*channels);
    } else {
        // A profile without channels (the guest's) finds the previous user's rows gone: nothing
        // of them stays on the tiles, the curves or the digital boxes.
        (void)Update_Channel_Tiles();
    }
    platform::Sleep(Reload_Step_Ms);
    channels.reset();

    const Param_Store::Alarm_Parameter_List alarms = mapper->Initialize_Alarm();
    Map_Alarm_Parameter_List(alarms);

    const Param_Store::Trigger_Parameter_List trigger = mapper->Initialize_Trigger();
    if (trigger.Count > 0) Map_Trigger_Parameter_List(trigger);

    auto start = std::make_unique<Param_Store::Threshold_Parameter_List>();
    auto stop = std::make_unique<Param_Store::Threshold_Parameter_List>();
    (void)mapper->Initialize_Threshold(true, *start);
    platform::Sleep(Reload_Step_Ms);
    (void)mapper->Initialize_Threshold(false, *stop);
    if (start->Count > 0) Map_Threshold_Parameter_List(*start, true);
    if (stop->Count > 0) Map_Threshold_Parameter_List(*stop, false);
    platform::Sleep(Reload_Step_Ms);

    const int minimum = Minimum_Sample_Interval(Get_Used_Channel_Slot_Count());
    if (Live_View().Sample_Interval_Ms() < minimum) (void)SetSamplingRate(minimum);

    Initialize_AlarmHistory();
}

void MainPage::Getchannel_Parameter_List(const Param_Store::Channel_Parameter_List& channels) {
    (void)Initialize_Input_Channel();
    if (m_pChannelCollection) {
        (*m_pChannelCollection)->Clear();
        (void)Initialize_Input_Channel();
    } else {
        m_pChannelCollection = std::make_shared<Row_List<InputChannel>>();
    }
    if (const auto context = std::dynamic_pointer_cast<InputChannel>(settingRows_.m_pChannelListContext)) {
        (void)context->SetCollection(m_pChannelCollection->Get_Collection());
    }
    Clear_Input_Counts();
    std::array<std::size_t, 4> colour_position{};
    const int count =
        Param_Store::Records_In_Use<Param_Store::Channel_Parameter_List::Capacity>(channels.Count);
    for (int i = 0; i < count; ++i) {
        // A channel set up from a PC is shown as the wizard would have set it up.
        const Param_Store::Channel_Parameters record = channel_view::As_Shown(channels.Records[i]);
        if (record.Channel_Type == 1) {
            if (record.Input_Type == Digital_Input) {
                Count_Inputs(0, 1);
            } else {
                // The device's count of analog inputs, which is not the pair rule: an RTD of
                // subtype 0-2 counts two and occupies one input.
                const bool counts_two =
                    record.Input_Type == 1 || (record.Input_Type == 0 && record.Sensor_Type == 1) ||
                    (record.Input_Type == 0 && record.Sensor_Type == 2 && record.Sub_Type <= 2);
                Count_Inputs(counts_two ? 2 : 1, 0);
            }
            if (Uses_Pair(record)) {
                Mark(channelSlotUsed.get(), 2 * record.Channel_Number);
                Mark(channelSlotUsed.get(), 2 * record.Channel_Number + 1);
            } else {
                Mark(channelSlotUsed.get(), record.Channel_Number);
            }
        } else if (virtualSlotUsed && record.Virtual_Channel_Number >= 0 &&
                   record.Virtual_Channel_Number < 16) {
            (*virtualSlotUsed)[static_cast<std::size_t>(record.Virtual_Channel_Number)] = 1;
        }
        for (std::size_t group = 0; group < 4; ++group) {
            Set_Group_Member(group, static_cast<std::size_t>(i), record.Channel_Group[group]);
            if (record.Channel_Group[group] == 1 && Groups().Group_Colours(group) &&
                colour_position[group] < 4)
                Set_Group_Colour(group, colour_position[group]++, record.Color_Index);
        }
        auto row = Channel_Row_Of(record);
        if (!row) continue;
        (*m_pChannelCollection)->Append(std::move(row));
    }
    (void)Update_Channel_Tiles();
}

std::shared_ptr<InputChannel> Channel_Row_Of(const Param_Store::Channel_Parameters& record) {
    const bool physical = record.Channel_Type == 1;
    const int places = record.Decimal_Places;
    const auto range = [places](float low, float high) {
        return Range_Text(static_cast<double>(low), static_cast<double>(high), places);
    };
    const auto number = [places](float value) { return Format(L"%.*f", places, static_cast<double>(value)); };
    auto row = std::make_shared<InputChannel>();
    if (Failed(row->InitializeProperties())) return nullptr;
    (void)row->SetDetails(
        physical ? channel_identity::Input_Type_Name(record.Input_Type) : L"Virtual",
        range(record.Input_Range_Low, record.Input_Range_High), number(record.Input_Range_Low),
        number(record.Input_Range_High), Param_Store::Record_Text(record.Channel_Name),
        range(record.Display_Range_Low, record.Display_Range_High), number(record.Display_Range_Low),
        number(record.Display_Range_High), channel_identity::Filter_Name(record.Filter), record.Color_Index,
        Channel_Number_Text(record), Param_Store::Record_Text(record.Custom_Unit),
        number(record.Graph_Range_Low), number(record.Graph_Range_High), number(record.Zero_Adjust),
        record.Decimal_Places, physical ? record.Sensor_Type : -1, physical ? record.Sub_Type : -1,
        record.Channel_Type, record.Input_Unit_Type, record.Unit_Type, record.Unit,
        physical && record.Reset_Time != 0 ? std::to_wstring(record.Reset_Time) : std::wstring(),
        Format(L"%.2f", static_cast<double>(record.Scale_Factor)), record.Input_Range,
        Param_Store::Record_Text(record.Source_Channel_A), Param_Store::Record_Text(record.Source_Channel_B),
        record.Math_Operator, number(record.Scale_A), number(record.Scale_B),
        Entry(Virtual_Channels, record.Virtual_Channel_Number));
    return row;
}

std::shared_ptr<::AlarmSetting> Alarm_Row_Of(const Param_Store::Alarm_Parameters& alarm,
                                             const Row_List<InputChannel>* channels) {
    std::wstring channel_name, channel_number;
    if (alarm.Channel_Index >= 0 && channels) {
        if (const auto channel = (*channels)->Get(static_cast<std::size_t>(alarm.Channel_Index))) {
            channel_name = channel->Get_Text(L"ChannelName");
            channel_number = channel->Get_Text(L"ChannenlNum");
        }
    }
    auto row = std::make_shared<::AlarmSetting>();
    (void)row->Initialize(
        channel_name, channel_number, Entry(Detection_Names, alarm.Alarm_Type), Alarm_Threshold_Text(alarm),
        Format(L"%0.2f", static_cast<double>(alarm.Hysteresis)), alarm.Screenshot != 0, alarm.Send_Mail != 0,
        alarm.Buzzer != 0, alarm.Latch != 0, alarm.Latch != 0 ? L"Y" : L"N",
        alarm.Sensor_Check != 0 ? L"Y" : L"N",
        alarm.Alarm_Output == 0 ? std::wstring(L"None") : std::to_wstring(alarm.Alarm_Output),
        alarm.Enable != 0 ? L"Enabled" : L"Disabled");
    return row;
}

std::shared_ptr<Threshold> Threshold_Row_Of(const Param_Store::Threshold_Parameters& threshold,
                                            const Row_List<InputChannel>* channels) {
    const std::wstring name = Param_Store::Record_Text(threshold.Channel_Name);
    std::wstring number;
    for (std::size_t c = 0; channels && c < (*channels)->Size(); ++c) {
        const auto channel = (*channels)->Get(c);
        if (channel && channel->Get_Text(L"ChannelName") == name) {
            number = channel->Get_Text(L"ChannenlNum");
            break;
        }
    }
    auto row = std::make_shared<Threshold>();
    if (Failed(row->Initialize(number, name, Entry(Detection_Names, threshold.Condition),
                               Threshold_Level_Text(threshold))))
        return nullptr;
    return row;
}

void MainPage::Map_Alarm_Parameter_List(const Param_Store::Alarm_Parameter_List& alarms) {
    if (m_pAlarmCollection) {
        (*m_pAlarmCollection)->Clear();
    } else {
        m_pAlarmCollection = std::make_shared<Row_List<::AlarmSetting>>();
    }
    if (!settingRows_.m_pAlarmData) {
        auto context = std::make_shared<::AlarmSetting>();
        (void)context->Initialize(L"", L"", L"", L"", L"", true, true, true, false, L"", L"", L"", L"");
        (void)context->SetCollection(m_pAlarmCollection->Get_Collection());
        settingRows_.m_pAlarmData = std::move(context);
    }
    // The list page is filled before it is first shown: the rows are attached when it opens.
    (void)Prepare_Sub<::AlarmSettings>();
    if (Sub<::AlarmSettings>()) Sub<::AlarmSettings>()->Show_Rows(settingRows_.m_pAlarmData);
    // The rows come back unchecked: no select-all mark or button stays of the rows that went (a
    // list reloaded while every row was checked would reopen marked over no checked row).
    if (Sub<::AlarmSettings>()) Sub<::AlarmSettings>()->Check_Select_All(false);
    (void)Signal_Home_Event(Slot_Alarm_Select);
    const int count = Param_Store::Records_In_Use<Param_Store::Alarm_Parameter_List::Capacity>(alarms.Count);
    {
        // The whole table at once, before the engine is told alarm by alarm: the engine has
        // cleared the previous list's alarms and raises the new list's at their next sample, and
        // the tick shows a raise only for a position enabled here (a previous user's position
        // past this list enables nothing).
        std::array<std::uint8_t, Alarm_Tables::Entries> enabled{};
        for (std::size_t k = 0; k < enabled.size(); ++k) {
            enabled[k] =
                static_cast<int>(k) < count && alarms.Records[static_cast<int>(k)].Enable != 0 ? 1 : 0;
        }
        Take_Alarm_Enabled_Table(enabled);
    }
    // The engine reads each alarm's state from the stored records when told, once for the whole
    // list: a pair of events for on and off, served in the engine's order and not the page's, left
    // alarms stored enabled off when its listener was busy (a log-in's channel change).
    auto told = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    if (!told || !told.Set())
        platform::trace::Debug_Output("KAVRIui: the engine was not told of the alarm list");
    for (int k = 0; k < count; ++k) {
        (*m_pAlarmCollection)->Append(Alarm_Row_Of(alarms.Records[k], m_pChannelCollection.get()));
    }
    Show_Configured_Outputs(alarms);
}

void MainPage::Map_Threshold_Parameter_List(const Param_Store::Threshold_Parameter_List& thresholds,
                                            bool start) {
    auto& rows = start ? m_pStartThresholdCollection : m_pStopThresholdCollection;
    auto& context = start ? settingRows_.m_pStartThresholdContext : settingRows_.m_pStopThresholdContext;
    if (rows) {
        (*rows)->Clear();
    } else {
        rows = std::make_shared<Row_List<Threshold>>();
        if (!context) {
            auto made = std::make_shared<Threshold>();
            (void)made->Initialize(L"", L"", L"", L"");
            context = made;
        }
        if (const auto row_context = std::dynamic_pointer_cast<Threshold>(context)) {
            (void)row_context->SetCollection(rows->Get_Collection());
        }
    }
    const int count =
        Param_Store::Records_In_Use<Param_Store::Threshold_Parameter_List::Capacity>(thresholds.Count);
    for (int i = 0; i < count; ++i) {
        auto row = Threshold_Row_Of(thresholds.Records[i], m_pChannelCollection.get());
        if (!row) continue;
        (*rows)->Append(std::move(row));
        const auto scroll = (*rows)->Size() > 4 ? Visibility::Visible : Visibility::Collapsed;
        for (const auto& button : {ThresholdScrollUp, ThresholdScrollDown}) {
            if (button) button->Set_Visibility(scroll);
        }
    }
}

int MainPage::Show_Threshold_List(bool start) {
    IsStartThreshold(start);
    if (ThresholdListToolbar) ThresholdListToolbar->Set_Visibility(Visibility::Visible);
    if (SaveApplyCancelToolbar) SaveApplyCancelToolbar->Set_Visibility(Visibility::Collapsed);
    if (Sub<::TriggerSettings>()) Sub<::TriggerSettings>()->Set_Visibility(Visibility::Collapsed);
    (void)Open_Sub<::TriggerSettings_ThresholdList>();
    auto& rows = start ? m_pStartThresholdCollection : m_pStopThresholdCollection;
    auto& context = start ? settingRows_.m_pStartThresholdContext : settingRows_.m_pStopThresholdContext;
    if (!rows) rows = std::make_shared<Row_List<Threshold>>();
    if (!context) context = std::make_shared<Threshold>();
    if (const auto row_context = std::dynamic_pointer_cast<Threshold>(context)) {
        (void)row_context->Initialize(L"", L"", L"", L"");
        (void)row_context->SetCollection(rows->Get_Collection());
    }
    if (Sub<::TriggerSettings_ThresholdList>()) Sub<::TriggerSettings_ThresholdList>()->Show_Rows(context);
    return 0;
}

void MainPage::Initialize_AlarmHistory() {
    auto history = std::make_unique<Param_Store::AlarmHistory_Parameter_List>();
    (void)m_ConfigurationManager.Initialize_AlarmHistory(*history);
    if (!settingRows_.m_pAlarmHistoryCollection)
        settingRows_.m_pAlarmHistoryCollection = std::make_shared<Row_List<::AlarmSetting>>();
    if (!settingRows_.m_pAlarmHistoryContext) {
        auto context = std::make_shared<::AlarmSetting>();
        (void)context->InitializeHistory(L"", L"", L"");
        settingRows_.m_pAlarmHistoryContext = std::move(context);
    }
    if (const auto context = std::dynamic_pointer_cast<::AlarmSetting>(settingRows_.m_pAlarmHistoryContext)) {
        (void)context->SetHistoryCollection(settingRows_.m_pAlarmHistoryCollection->Get_Collection());
    }
    (*settingRows_.m_pAlarmHistoryCollection)->Clear();
    const int count =
        Param_Store::Records_In_Use<Param_Store::AlarmHistory_Parameter_List::Capacity>(history->Count);
    for (int i = 0; i < count; ++i) {
        const Param_Store::AlarmHistory_Parameters& record = history->Records[i];
        auto row = std::make_shared<::AlarmSetting>();
        (void)row->InitializeHistory(std::to_wstring(record.Channel_Number),
                                     Alarm_History_Time_Text(record.Alarm_Time),
                                     Param_Store::Record_Text(record.Alarm_Type));
        (*settingRows_.m_pAlarmHistoryCollection)->Append(std::move(row));
    }
}

void MainPage::Map_Trigger_Parameter_List(const Param_Store::Trigger_Parameter_List& triggers) {
    // Filled before it is shown, or in place when it is open.
    if (!Prepare_Sub<::TriggerSettings>()) return;
    (void)Sub<::TriggerSettings>()->Go_To_State(screen_options::Theme_State_Of(Theme().Theme_Colour()));
    // The page shows the record itself, as it collects it again on Apply.
    Sub<::TriggerSettings>()->Load_Record(triggers.Count > 0 ? &triggers.Records[0] : nullptr);
}

void MainPage::Data_Session_Load_Parameters(bool reload) {
    const Param_Store::Data_Session_Parameter_List sessions =
        Configuration_Setting_Mapper::get_Instance()->Initialize_DataSession(reload ? 1 : 0);
    const bool made = Sub<::DataSessionSettings>() != nullptr;
    if (!Prepare_Sub<::DataSessionSettings>()) return;
    if (!made) platform::Sleep(New_Page_Settle_Ms);
    ::DataSessionSettings& page = *Sub<::DataSessionSettings>();
    (void)page.Go_To_State(screen_options::Theme_State_Of(Theme().Theme_Colour()));
    // The stored intervals are shown and used, not written back: opening the page (or a log-in)
    // leaves the settings as the PC last read them.
    const auto interval = [this](int index, const char* which) {
        if (index < 0 || static_cast<std::size_t>(index) >= Live_View().Sample_Interval_Table().size()) {
            platform::trace::Debug_Output(std::string("KAVRIui: stored ") + which + "-rate index " +
                                          std::to_string(index) + " ignored");
            return -1;
        }
        return static_cast<int>(Live_View().Sample_Interval_Table()[static_cast<std::size_t>(index)]);
    };
    // The page shows the record itself, as it reads it back on Save.
    const Param_Store::Data_Session_Parameters* record = sessions.Count > 0 ? &sessions.Records[0] : nullptr;
    page.Load_Record(record);
    if (const int logging = interval(record != nullptr ? record->Logging_Rate_Index : 0, "logging");
        logging >= 0)
        (void)SetLoggingRate(logging, false);
    if (const int sampling = interval(record != nullptr ? record->Sampling_Rate_Index : 0, "sampling");
        sampling >= 0)
        (void)SetSamplingRate(sampling, false);
    // The status bar shows the medium the page chose (a missing one falls back as it loads).
    home_steps::Show_Storage_Medium(*this, page.Collect_Record({}).Storage_Field);
}

void MainPage::Screen_Option_Load_Parameters() {
    const Param_Store::Screen_Option_Parameter_List options =
        Configuration_Setting_Mapper::get_Instance()->Initialize_Screen_Option();
    // Filled in the content area without being shown; its tab shows it. The display tab's page
    // too, so that it shows the levels when first opened.
    (void)Prepare_Sub<::DeviceSettings_ScreenOpt>();
    (void)Prepare_Sub<::DeviceSettings_Contrast>();
    if (options.Count <= 0) {
        Set_Auto_Lock_Ticks(static_cast<float>(screen_options::Timeout_Ticks[0]));
        return;
    }
    const Param_Store::Screen_Option_Parameters& record = options.Records[0];
    // The display-options page shows the record itself, as it reads it back on Save; the
    // display tab's contrast page has no record of its own and shows the two levels.
    if (Sub<::DeviceSettings_ScreenOpt>()) Sub<::DeviceSettings_ScreenOpt>()->Load_Record(&record);
    if (Sub<::DeviceSettings_Contrast>()) Sub<::DeviceSettings_Contrast>()->Load_Record(&record);
    Set_Auto_Lock_Ticks(static_cast<float>(screen_options::Timeout_Ticks_Of(record.Screen_Timeout)));
    Take_Theme(screen_options::Theme_Colour_Of(record.Background_Colour));
    const std::wstring_view theme = screen_options::Theme_State_Of(Theme().Theme_Colour());
    for (const auto& themed :
         Pages_Of(Sub<::Graph>(), Sub<::Statistics>(), Sub<::DeviceSettings_ScreenOpt>())) {
        if (themed) (void)themed->Go_To_State(theme);
    }
}

void MainPage::Language_Load_Parameters() {
    if (!Sub<::DeviceSettings_Language>()) return;
    const Param_Store::Language_Parameter_List languages =
        Configuration_Setting_Mapper::get_Instance()->Initialize_Language();
    // A user who never saved the page has no record: the page still shows the device's language
    // and clock, and the clock format stays as it is.
    const Param_Store::Language_Parameters* record = languages.Count > 0 ? &languages.Records[0] : nullptr;
    if (record != nullptr) Set_Time_Format(record->Clock_24_Hour ? 1 : 0);
    // The page fills its own elements, as it reads them back on Save.
    Sub<::DeviceSettings_Language>()->Load_Record(record);
}

void MainPage::Communication_Load_Parameters() {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    const Param_Store::Communication_Parameter_List communication = mapper->Initialize_Communication();
    (void)mapper->Email_Settings();
    // A load outside the tab (a Wi-Fi request from the PC) fills the page without showing it over
    // the screen; the tab shows it when it opens.
    if (!Prepare_Sub<::DeviceSettings_Communication>()) return;
    (void)Sub<::DeviceSettings_Communication>()->Go_To_State(
        screen_options::Theme_State_Of(Theme().Theme_Colour()));
    Sub<::DeviceSettings_Communication>()->Load_Record(communication.Count > 0 ? &communication.Records[0]
                                                                               : nullptr);
}
