// The settings the operator entered on the setup and device-settings pages, stored: each save
// builds one record of the settings library from the page's controls, starting from the record's
// defaults, and hands it to the settings mapper, which stores it for the current user and
// rewrites that user's file. The pages are read through their bound elements, or collect their
// own record where they have one.

#include <array>
#include <cwchar>
#include <string>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Date_Time_Rules.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace {

// A threshold text longer than this is read up to here.
constexpr std::size_t Threshold_Text_Limit = 44;

// The levels of a threshold from the text its row shows: one number, or for a window the lower
// and the upper level joined by "-" (a minus sign in front of a number belongs to it, so
// "-5.00-3.00" is -5 and 3).
void Threshold_Levels(std::wstring text, int condition, Param_Store::Threshold_Parameters& record) {
    if (text.size() > Threshold_Text_Limit) text.resize(Threshold_Text_Limit);
    wchar_t* end = nullptr;
    const float first = static_cast<float>(std::wcstod(text.c_str(), &end));
    switch (condition) {
        case 0: record.Upper_Level = first; break;
        case 2:
        case 3: {
            record.Lower_Level = first;
            const wchar_t* rest = end;
            while (*rest == L' ') ++rest;
            if (*rest == L'-') ++rest;
            record.Upper_Level = static_cast<float>(std::wcstod(rest, nullptr));
            break;
        }
        default: record.Lower_Level = first; break;
    }
}

}  // namespace

void MainPage::Save_Channel_Parameters(int index) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // The wizard's two pages hand their entries over as one record, read once.
    Param_Store::Channel_Parameters record = wizard_.Collect_Record({});
    if (index >= 0 && index < 36) {
        for (std::size_t group = 0; group < 4; ++group) {
            if (Groups().Group_Channels(group))
                record.Channel_Group[group] =
                    (*Groups().Group_Channels(group))[static_cast<std::size_t>(index)];
        }
    }
    if (index != -1) {
        // The stored record is replaced whole; its start and stop thresholds, which the threshold
        // lists still show, go with the edit instead of being lost to "X".
        Param_Store::Channel_Parameters stored;
        (void)mapper->Get_Channel_Data(index, stored);
        std::copy(std::begin(stored.Start_Threshold_Text), std::end(stored.Start_Threshold_Text),
                  std::begin(record.Start_Threshold_Text));
        std::copy(std::begin(stored.Stop_Threshold_Text), std::end(stored.Stop_Threshold_Text),
                  std::begin(record.Stop_Threshold_Text));
    }
    (void)mapper->Channel_Param_Set(record, index);
}

void MainPage::Save_Threshold_Parameters(int index, const Threshold* row, bool start) {
    if (row == nullptr) return;
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Threshold_Parameters record;
    Param_Store::Put_Record_Text_Cut(record.Channel_Name, row->Get_Text(L"ChannelName"));
    // The channel and the type as the editor has them chosen; none without the editor.
    Threshold_Entry form;
    form.record.Condition = -1;
    if (Sub<::TriggerSettings_AddThreshold>())
        form = Sub<::TriggerSettings_AddThreshold>()->Collect_Record({});
    Param_Store::Channel_Parameters stored;
    (void)mapper->Get_Channel_Data(form.channel_index, stored);
    record.Channel_Number = stored.Channel_Number;
    record.Condition = form.record.Condition;
    Threshold_Levels(row->Get_Text(L"threshold"), record.Condition, record);
    (void)mapper->Threshold_Param_Set(record, index, start);
}

void MainPage::Save_Alarm_Parameters(int index) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Alarm_Parameters record;
    // Without the editor nothing is chosen.
    record.Channel_Index = -1;
    record.Alarm_Type = -1;
    if (Sub<::AddAlarm>()) record = Sub<::AddAlarm>()->Collect_Record({}).record;
    Param_Store::Channel_Parameters channel;
    (void)mapper->Get_Channel_Data(record.Channel_Index, channel);
    record.Channel_Number = channel.Channel_Number;
    (void)mapper->Alarm_Param_Set(record, index);
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    Map_Alarm_Parameter_List(alarms);
}

void MainPage::Save_Trigger_Parameters() {
    if (!Sub<::TriggerSettings>()) return;
    // From a record of zeros: only the fields of each half's chosen type are the page's.
    (void)Configuration_Setting_Mapper::get_Instance()->Trigger_Param_Set(
        Sub<::TriggerSettings>()->Collect_Record({}));
}

int MainPage::User_Save_Parameters() {
    // The form reads its own entries, as it showed them.
    const New_User_Record entry = Sub<::UserManagement>()
                                      ? Sub<::UserManagement>()->Collect_Record(New_User_Record{})
                                      : New_User_Record{{}, {}, {}, -1};
    Param_Store::User_Parameters record;
    // A name or password cut to fit would be another name or password than the one typed.
    if (!Param_Store::Set_Record_Text(record.User_Name, entry.User_Name) ||
        !Param_Store::Set_Record_Text(record.Password, entry.Password)) {
        return Param_Store::User_Invalid_Input;
    }
    record.Role = entry.Role;
    return Configuration_Setting_Mapper::get_Instance()->User_Param_Set(record);
}

void MainPage::Data_Session_Save_Parameters() {
    // The page reads its own choices, as it showed them.
    if (!Sub<::DataSessionSettings>()) return;
    Param_Store::Data_Session_Parameters base;
    base.Memory_Wrap = false;
    const Param_Store::Data_Session_Parameters record = Sub<::DataSessionSettings>()->Collect_Record(base);
    (void)Configuration_Setting_Mapper::get_Instance()->Data_Session_Configuration_Set(record);
    // The status bar shows the medium the next log goes to.
    home_steps::Show_Storage_Medium(*this, record.Storage_Field);
}

void MainPage::Language_Save_Parameters(bool resetYear) {
    Param_Store::Language_Parameters record;
    // The page reads its own elements, as it filled them.
    if (const auto& language = Sub<::DeviceSettings_Language>()) {
        // The page sets the clock: it announces the clock format first, and a set clock moves the
        // live graph's time axis. A date or time that does not exist leaves the clock as it is.
        (void)language->SetDeviceTime(resetYear ? 1 : 0);
        record = language->Collect_Record(record);
        if (resetYear) record.Year = date_time::Reset_Year;
        language->Record_Loaded_Choices();
        if (record.Clock_24_Hour) {
            Signal_Time_Format_24H();
            Set_Time_Format(1);
        } else {
            Signal_Time_Format_12H();
            Set_Time_Format(0);
        }
        // The labels are drawn in the new format now, not at the next live update or scroll:
        // forward from the clock just set while the chart fills again, back from it while it
        // scrolls.
        (void)Update_Time_Axis_Labels(Live_View().Live_Graph_Scrolling() == 1 ? -1 : 1);
    }
    (void)Configuration_Setting_Mapper::get_Instance()->Language_Configuration_Set(record, -1);
}

void MainPage::Screen_Option_Save_Parameters() {
    Param_Store::Screen_Option_Parameters record;
    // The page reads its own choices, as it showed them; without it the display tab's contrast
    // page holds the two levels.
    if (Sub<::DeviceSettings_ScreenOpt>()) {
        record = Sub<::DeviceSettings_ScreenOpt>()->Collect_Record(record);
        Set_Auto_Lock_Ticks(static_cast<float>(screen_options::Timeout_Ticks_Of(record.Screen_Timeout)));
    } else if (Sub<::DeviceSettings_Contrast>()) {
        record = Sub<::DeviceSettings_Contrast>()->Collect_Record(record);
    }
    (void)Configuration_Setting_Mapper::get_Instance()->Screen_Option_Configuration_Set(record);
    std::wstring saved;
    (void)Get_Message_Text(L"15014", saved);
    Show_Info_Message_From_Any_Thread(saved);
}

void MainPage::Communication_Leave_Page() {}
