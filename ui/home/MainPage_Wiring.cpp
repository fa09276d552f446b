// The home page's load step: element binding, handler wiring, queues, registrations.

#include "ui/home/MainPage_Wiring.h"

#include <array>
#include <unordered_map>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Page_Elements.h"
#include "ui/display_data/ChannelDataQueue.h"

using namespace platform::xaml;

namespace {

// clang-format off
constexpr std::array<Wiring_Row, 197> Wiring_Table = {{
    // Home toolbar, views, annotation and display panels
    {L"Home_Ink", Handler_Event::MouseLeftButtonDown, L"Home_Ink_MouseLeftButtonDown", &MainPage::Home_Ink_MouseLeftButtonDown},
    {L"USB_Connection", Handler_Event::MouseLeftButtonDown, L"USB_Connection_MouseLeftButtonDown", &MainPage::USB_Connection_MouseLeftButtonDown},
    {L"Ethernet_Connection", Handler_Event::MouseLeftButtonDown, L"Ethernet_Connection_MouseLeftButtonDown", &MainPage::Ethernet_Connection_MouseLeftButtonDown},
    {L"WiFi_Connection", Handler_Event::MouseLeftButtonDown, L"WiFi_Connection_MouseLeftButtonDown", &MainPage::WiFi_Connection_MouseLeftButtonDown},
    {L"LayoutRoot", Handler_Event::MouseLeftButtonDown, L"LayoutRoot_MouseDown", &MainPage::LayoutRoot_MouseDown},
    {L"Home_Ink", Handler_Event::MouseLeftButtonUp, L"Home_Ink_MouseLeftButtonUp", &MainPage::Home_Ink_MouseLeftButtonUp},
    {L"Home_Ink", Handler_Event::MouseMove, L"Home_Ink_MouseMove", &MainPage::Home_Ink_MouseMove},
    {L"LayoutRoot", Handler_Event::MouseMove, L"LayoutRoot_MouseMove", &MainPage::LayoutRoot_MouseMove},
    {L"Waveform", Handler_Event::Click, L"Waveform_Click", &MainPage::Waveform_Click},
    {L"WaveformTable", Handler_Event::Click, L"WaveformTable_Click", &MainPage::WaveformTable_Click},
    {L"Table", Handler_Event::Click, L"Table_Click", &MainPage::Table_Click},
    {L"Digital", Handler_Event::Click, L"Digital_Click", &MainPage::Digital_Click},
    {L"SlideShow", Handler_Event::Click, L"SlideShow_Click", &MainPage::SlideShow_Click},
    {L"Group1", Handler_Event::Click, L"Group1_Click", &MainPage::Group1_Click},
    {L"Group2", Handler_Event::Click, L"Group2_Click", &MainPage::Group2_Click},
    {L"Group3", Handler_Event::Click, L"Group3_Click", &MainPage::Group3_Click},
    {L"Group4", Handler_Event::Click, L"Group4_Click", &MainPage::Group4_Click},
    {L"CustomGroup", Handler_Event::Click, L"CustomGroup_Click", &MainPage::CustomGroup_Click},
    {L"Home_Tools", Handler_Event::Click, L"Home_Tools_Click", &MainPage::Home_Tools_Click},
    {L"Home_Log", Handler_Event::Click, L"Home_Log_Click", &MainPage::Home_Log_Click},
    {L"Home_Annotate", Handler_Event::Click, L"Home_Annotate_Click", &MainPage::Home_Annotate_Click},
    {L"Home_Screenshot", Handler_Event::Click, L"Home_Screenshot_Click", &MainPage::Home_Screenshot_Click},
    {L"Home_Views", Handler_Event::Click, L"Home_Views_Click", &MainPage::Home_Views_Click},
    {L"Home_DisplayChannel", Handler_Event::Click, L"Home_DisplayChannel_Click", &MainPage::Home_DisplayChannel_Click},
    {L"Home_AddChannel", Handler_Event::Click, L"Home_AddChannel_Click", &MainPage::Home_AddChannel_Click},
    {L"Home_ChannelList", Handler_Event::Click, L"Home_ChannelList_Click", &MainPage::Home_ChannelList_Click},
    {L"Home_StoredFiles", Handler_Event::Click, L"Home_StoredFiles_Click", &MainPage::Home_StoredFiles_Click},
    {L"Home_Settings", Handler_Event::Click, L"Home_Settings_Click", &MainPage::Home_Settings_Click},
    {L"Home_Help", Handler_Event::Click, L"Home_Help_Click", &MainPage::Home_Help_Click},
    {L"HomeToolbarBack", Handler_Event::Click, L"HomeToolbarBack_Click", &MainPage::HomeToolbarBack_Click},
    {L"SaveAnnotate", Handler_Event::Click, L"SaveAnnotate_Click", &MainPage::SaveAnnotate_Click},
    {L"Erase", Handler_Event::Click, L"Erase_Click", &MainPage::Erase_Click},
    {L"CancelAnnotate", Handler_Event::Click, L"CancelAnnotate_Click", &MainPage::CancelAnnotate_Click},
    {L"AnnotateHelp", Handler_Event::Click, L"AnnotateHelp_Click", &MainPage::AnnotateHelp_Click},
    {L"ChannelGroups", Handler_Event::Click, L"CustomGroup_Click", &MainPage::CustomGroup_Click},
    {L"Home_ScrollUp", Handler_Event::Click, L"Home_ScrollUp_Click", &MainPage::Home_ScrollUp_Click},
    {L"Home_ScrollDown", Handler_Event::Click, L"Home_ScrollDown_Click", &MainPage::Home_ScrollDown_Click},
    {L"Home_FreeRunning", Handler_Event::Click, L"Home_FreeRunning_Click", &MainPage::Home_FreeRunning_Click},
    {L"Home_OverrideArmed", Handler_Event::Click, L"Home_OverrideArmed_Click", &MainPage::Home_OverrideArmed_Click},
    {L"DisplayCH1_Collapsed", Handler_Event::Click, L"DisplayCH1_Collapsed_Click", &MainPage::DisplayCH1_Collapsed_Click},
    {L"DisplayCH2_Collapsed", Handler_Event::Click, L"DisplayCH2_Collapsed_Click", &MainPage::DisplayCH2_Collapsed_Click},
    {L"DisplayCH3_Collapsed", Handler_Event::Click, L"DisplayCH3_Collapsed_Click", &MainPage::DisplayCH3_Collapsed_Click},
    {L"DisplayCH4_Collapsed", Handler_Event::Click, L"DisplayCH4_Collapsed_Click", &MainPage::DisplayCH4_Collapsed_Click},
    {L"DisplayCH1_Expanded", Handler_Event::Click, L"DisplayCH_Expanded_Click", &MainPage::DisplayCH_Expanded_Click},
    {L"DisplayCH2_Expanded", Handler_Event::Click, L"DisplayCH_Expanded_Click", &MainPage::DisplayCH_Expanded_Click},
    {L"DisplayCH3_Expanded", Handler_Event::Click, L"DisplayCH_Expanded_Click", &MainPage::DisplayCH_Expanded_Click},
    {L"DisplayCH4_Expanded", Handler_Event::Click, L"DisplayCH_Expanded_Click", &MainPage::DisplayCH_Expanded_Click},
    // Trigger threshold list
    {L"AddTrigger", Handler_Event::Click, L"AddTrigger_Click", &MainPage::AddTrigger_Click},
    {L"DeleteTrigger", Handler_Event::Click, L"DeleteTrigger_Click", &MainPage::DeleteTrigger_Click},
    {L"ThresholdListHelp", Handler_Event::Click, L"ThresholdListHelp_Click", &MainPage::ThresholdListHelp_Click},
    {L"ThresholdScrollUp", Handler_Event::Click, L"ThresholdScrollUp_Click", &MainPage::ThresholdScrollUp_Click},
    {L"ThresholdScrollDown", Handler_Event::Click, L"ThresholdScrollDown_Click", &MainPage::ThresholdScrollDown_Click},
    {L"ThresholdListBack", Handler_Event::Click, L"ThresholdListBack_Click", &MainPage::ThresholdListBack_Click},
    {L"EditTrigger", Handler_Event::Click, L"EditTrigger_Click", &MainPage::EditTrigger_Click},
    // Settings pages and the shared Save/Apply/Cancel toolbar
    {L"TriggerSetting", Handler_Event::Click, L"TriggerSetting_Click", &MainPage::TriggerSetting_Click},
    {L"AlarmSetting", Handler_Event::Click, L"AlarmSetting_Click", &MainPage::AlarmSetting_Click},
    {L"DataSessionSetting", Handler_Event::Click, L"DataSessionSetting_Click", &MainPage::DataSessionSetting_Click},
    {L"DeviceSetting", Handler_Event::Click, L"DeviceSetting_Click", &MainPage::DeviceSetting_Click},
    {L"Review_Annotate", Handler_Event::Click, L"Review_Annotate_Click", &MainPage::Review_Annotate_Click},
    {L"DeviceSettings_Save", Handler_Event::Click, L"DeviceSettings_Save_Click", &MainPage::DeviceSettings_Save_Click},
    {L"DeviceSettings_Help", Handler_Event::Click, L"DeviceSettings_Help_Click", &MainPage::DeviceSettings_Help_Click},
    {L"Save", Handler_Event::Click, L"Save_Click", &MainPage::Save_Click},
    {L"Apply", Handler_Event::Click, L"Apply_Click", &MainPage::Apply_Click},
    {L"Cancel", Handler_Event::Click, L"Cancel_Click", &MainPage::Cancel_Click},
    {L"Help", Handler_Event::Click, L"Help_Click", &MainPage::Help_Click},
    {L"Language_ScrollUp", Handler_Event::Click, L"Language_ScrollUp_Click", &MainPage::Language_ScrollUp_Click},
    {L"Language_ScrollDown", Handler_Event::Click, L"Language_ScrollDown_Click", &MainPage::Language_ScrollDown_Click},
    {L"ChangeLanguage", Handler_Event::Click, L"ChangeLanguage_Click", &MainPage::ChangeLanguage_Click},
    {L"DeviceSettingsBack", Handler_Event::Click, L"DeviceSettingsBack_Click", &MainPage::DeviceSettingsBack_Click},
    {L"Back", Handler_Event::Click, L"Back_Click", &MainPage::Back_Click},
    {L"Restart_Language_Change", Handler_Event::Click, L"Restart_Language_Change_Click", &MainPage::Restart_Language_Change_Click},
    {L"Cancel_Language_Change", Handler_Event::Click, L"Cancel_Language_Change_Click", &MainPage::Cancel_Language_Change_Click},
    {L"ResetStat", Handler_Event::Click, L"ResetStat_Click", &MainPage::ResetStat_Click},
    {L"DeviceSettings_Language", Handler_Event::Checked, L"DeviceSettings_Language_Checked", &MainPage::DeviceSettings_Language_Checked},
    {L"DeviceSettings_ScreenOptions", Handler_Event::Checked, L"DeviceSettings_ScreenOptions_Checked", &MainPage::DeviceSettings_ScreenOptions_Checked},
    {L"DeviceSettings_Display", Handler_Event::Checked, L"DeviceSettings_Display_Checked", &MainPage::DeviceSettings_Display_Checked},
    {L"DeviceSettings_Communication", Handler_Event::Checked, L"DeviceSettings_Communication_Checked", &MainPage::DeviceSettings_Communication_Checked},
    {L"DeviceSettings_Diagnostics", Handler_Event::Checked, L"DeviceSettings_Diagnostics_Checked", &MainPage::DeviceSettings_Diagnostics_Checked},
    {L"DeviceSettings_About", Handler_Event::Checked, L"DeviceSettings_About_Checked", &MainPage::DeviceSettings_About_Checked},
    {L"DeviceSettings_UserManagement", Handler_Event::Checked, L"DeviceSettings_UserManagement_Checked", &MainPage::DeviceSettings_UserManagement_Checked},
    {L"DeviceSettings_CalibrateScreen", Handler_Event::Checked, L"DeviceSettings_CalibrateScreen_Checked", &MainPage::DeviceSettings_CalibrateScreen_Checked},
    {L"DeviceSettings_Language", Handler_Event::Unchecked, L"DeviceSettings_Language_Unchecked", &MainPage::DeviceSettings_Language_Unchecked},
    {L"DeviceSettings_ScreenOptions", Handler_Event::Unchecked, L"DeviceSettings_ScreenOptions_Unchecked", &MainPage::DeviceSettings_ScreenOptions_Unchecked},
    {L"DeviceSettings_Display", Handler_Event::Unchecked, L"DeviceSettings_Display_Unchecked", &MainPage::DeviceSettings_Display_Unchecked},
    {L"DeviceSettings_Communication", Handler_Event::Unchecked, L"DeviceSettings_Communication_Unchecked", &MainPage::DeviceSettings_Communication_Unchecked},
    {L"DeviceSettings_Diagnostics", Handler_Event::Unchecked, L"DeviceSettings_Diagnostics_Unchecked", &MainPage::DeviceSettings_Diagnostics_Unchecked},
    {L"DeviceSettings_About", Handler_Event::Unchecked, L"DeviceSettings_About_Unchecked", &MainPage::DeviceSettings_About_Unchecked},
    {L"DeviceSettings_CalibrateScreen", Handler_Event::Unchecked, L"DeviceSettings_CalibrateScreen_Unchecked", &MainPage::DeviceSettings_CalibrateScreen_Unchecked},
    {L"LanguageList", Handler_Event::SelectionChanged, L"LanguageList_SelectionChanged", &MainPage::LanguageList_SelectionChanged},
    // Channel wizard, channel list and the delete confirmation
    {L"CopyChannel", Handler_Event::Click, L"EditChannel_Click", &MainPage::EditChannel_Click},
    {L"DeleteChannel", Handler_Event::Click, L"DeleteChannel_Click", &MainPage::DeleteChannel_Click},
    {L"ChannelList_Help", Handler_Event::Click, L"ChannelList_Help_Click", &MainPage::ChannelList_Help_Click},
    {L"AddChannel_Save", Handler_Event::Click, L"AddChannel_Save_Click", &MainPage::AddChannel_Save_Click},
    {L"AddChannel_Cancel", Handler_Event::Click, L"AddChannel_Cancel_Click", &MainPage::AddChannel_Cancel_Click},
    {L"AddChannel_Help", Handler_Event::Click, L"AddChannel_Help_Click", &MainPage::AddChannel_Help_Click},
    {L"Delete", Handler_Event::Click, L"Delete_Click", &MainPage::Delete_Click},
    {L"ChannelList_ScrollUp", Handler_Event::Click, L"ChannelList_ScrollUp_Click", &MainPage::ChannelList_ScrollUp_Click},
    {L"ChannelList_ScrollDown", Handler_Event::Click, L"ChannelList_ScrollDown_Click", &MainPage::ChannelList_ScrollDown_Click},
    {L"ChannelListBack", Handler_Event::Click, L"ChannelListBack_Click", &MainPage::ChannelListBack_Click},
    {L"EditChannel", Handler_Event::Click, L"EditChannel_Click", &MainPage::EditChannel_Click},
    {L"InputSetup", Handler_Event::Checked, L"InputSetup_Checked", &MainPage::InputSetup_Checked},
    {L"DataRange", Handler_Event::Checked, L"DataRange_Checked", &MainPage::DataRange_Checked},
    {L"InputSetup", Handler_Event::Unchecked, L"InputSetup_Unchecked", &MainPage::InputSetup_Unchecked},
    {L"DataRange", Handler_Event::Unchecked, L"DataRange_Unchecked", &MainPage::DataRange_Unchecked},
    // Alarm list, alarm outputs and active alarms
    {L"AddAlarm", Handler_Event::Click, L"AddAlarm_Click", &MainPage::AddAlarm_Click},
    {L"Disable_Alarm", Handler_Event::Click, L"Disable_Alarm_Click", &MainPage::Disable_Alarm_Click},
    {L"Enable_Alarm", Handler_Event::Click, L"Enable_Alarm_Click", &MainPage::Enable_Alarm_Click},
    {L"DeleteAlarm", Handler_Event::Click, L"DeleteAlarm_Click", &MainPage::DeleteAlarm_Click},
    {L"AlarmHistory", Handler_Event::Click, L"AlarmHistory_Click", &MainPage::AlarmHistory_Click},
    {L"AlarmListHelp", Handler_Event::Click, L"AlarmListHelp_Click", &MainPage::AlarmListHelp_Click},
    {L"AlarmListScrollUp", Handler_Event::Click, L"AlarmListScrollUp_Click", &MainPage::AlarmListScrollUp_Click},
    {L"AlarmListScrollDown", Handler_Event::Click, L"AlarmListScrollDown_Click", &MainPage::AlarmListScrollDown_Click},
    {L"CancelDelete", Handler_Event::Click, L"CancelDelete_Click", &MainPage::CancelDelete_Click},
    {L"Alarm1", Handler_Event::Click, L"Alarm1_Click", &MainPage::Alarm1_Click},
    {L"Alarm2", Handler_Event::Click, L"Alarm2_Click", &MainPage::Alarm2_Click},
    {L"Alarm3", Handler_Event::Click, L"Alarm3_Click", &MainPage::Alarm3_Click},
    {L"Alarm4", Handler_Event::Click, L"Alarm4_Click", &MainPage::Alarm4_Click},
    {L"ShowAlarm", Handler_Event::Click, L"ShowAlarm_Click", &MainPage::ShowAlarm_Click},
    {L"AlarmListBack", Handler_Event::Click, L"AlarmListBack_Click", &MainPage::AlarmListBack_Click},
    {L"EditAlarm", Handler_Event::Click, L"EditAlarm_Click", &MainPage::EditAlarm_Click},
    {L"ActiveAlarmBack", Handler_Event::Click, L"ActiveAlarmBack_Click", &MainPage::ActiveAlarmBack_Click},
    {L"ActiveAlarmHelp", Handler_Event::Click, L"ActiveAlarmHelp_Click", &MainPage::ActiveAlarmHelp_Click},
    {L"ActiveAlarmScrollUp", Handler_Event::Click, L"ActiveAlarmScrollUp_Click", &MainPage::ActiveAlarmScrollUp_Click},
    {L"ActiveAlarmScrollDown", Handler_Event::Click, L"ActiveAlarmScrollDown_Click", &MainPage::ActiveAlarmScrollDown_Click},
    // About page and firmware upgrade
    {L"About", Handler_Event::Click, L"About_Click", &MainPage::About_Click},
    {L"HelpScreen", Handler_Event::Click, L"HelpScreen_Click", &MainPage::HelpScreen_Click},
    {L"Upgrade", Handler_Event::Click, L"Upgrade_Click", &MainPage::Upgrade_Click},
    {L"CancelUpgrade", Handler_Event::Click, L"CancelUpgrade_Click", &MainPage::CancelUpgrade_Click},
    {L"Upgrade_Help", Handler_Event::Click, L"Upgrade_Help_Click", &MainPage::Upgrade_Help_Click},
    // Log-in, users and passwords, review mode, stored files and the status bar
    {L"Status_Login", Handler_Event::Click, L"Status_Login_Click", &MainPage::Status_Login_Click},
    {L"ReviewBack", Handler_Event::Click, L"ReviewBack_Click", &MainPage::ReviewBack_Click},
    {L"btnWaveform", Handler_Event::Click, L"btnWaveform_Click", &MainPage::btnWaveform_Click},
    {L"Review_DisplayChannel", Handler_Event::Click, L"Review_DisplayChannel_Click", &MainPage::Review_DisplayChannel_Click},
    {L"Review_Help", Handler_Event::Click, L"Review_Help_Click", &MainPage::Review_Help_Click},
    {L"Review", Handler_Event::Click, L"Review_Click", &MainPage::Review_Click},
    {L"Rename", Handler_Event::Click, L"Rename_Click", &MainPage::Rename_Click},
    {L"DeleteFileFolder", Handler_Event::Click, L"DeleteFileFolder_Click", &MainPage::DeleteFileFolder_Click},
    {L"StoredFiles_Help", Handler_Event::Click, L"StoredFiles_Help_Click", &MainPage::StoredFiles_Help_Click},
    {L"StoredFiles_ScrollUp", Handler_Event::Click, L"StoredFiles_ScrollUp_Click", &MainPage::StoredFiles_ScrollUp_Click},
    {L"StoredFiles_ScrollDown", Handler_Event::Click, L"StoredFiles_ScrollDown_Click", &MainPage::StoredFiles_ScrollDown_Click},
    {L"User_Back", Handler_Event::Click, L"User_Back_Click", &MainPage::User_Back_Click},
    {L"User_Add", Handler_Event::Click, L"User_Add_Click", &MainPage::User_Add_Click},
    {L"User_ChangePassword", Handler_Event::Click, L"User_ChangePassword_Click", &MainPage::User_ChangePassword_Click},
    {L"User_DeleteFiles", Handler_Event::Click, L"User_DeleteFiles_Click", &MainPage::User_DeleteFiles_Click},
    {L"User_DeleteUser", Handler_Event::Click, L"User_DeleteUser_Click", &MainPage::User_DeleteUser_Click},
    {L"User_Help", Handler_Event::Click, L"User_Help_Click", &MainPage::User_Help_Click},
    {L"User_ScrollUp", Handler_Event::Click, L"User_ScrollUp_Click", &MainPage::User_ScrollUp_Click},
    {L"User_ScrollDown", Handler_Event::Click, L"User_ScrollDown_Click", &MainPage::User_ScrollDown_Click},
    {L"ForgotPassword", Handler_Event::Click, L"ForgotPassword_Click", &MainPage::ForgotPassword_Click},
    {L"Login", Handler_Event::Click, L"Login_Click", &MainPage::Login_Click},
    {L"CancelLogin", Handler_Event::Click, L"CancelLogin_Click", &MainPage::CancelLogin_Click},
    {L"AcceptChangePass", Handler_Event::Click, L"AcceptChangePass_Click", &MainPage::AcceptChangePass_Click},
    {L"CancelChangePass", Handler_Event::Click, L"CancelChangePass_Click", &MainPage::CancelChangePass_Click},
    {L"StoredFilesBack", Handler_Event::Click, L"StoredFilesBack_Click", &MainPage::StoredFilesBack_Click},
    {L"LockDataLogger", Handler_Event::Click, L"LockDataLogger_Click", &MainPage::LockDataLogger_Click},
    {L"ChangePassword", Handler_Event::Click, L"ChangePassword_Click", &MainPage::ChangePassword_Click},
    {L"Logout", Handler_Event::Click, L"Logout_Click", &MainPage::Logout_Click},
    {L"Back_ScrollUp", Handler_Event::Click, L"Back_ScrollUp_Click", &MainPage::Back_ScrollUp_Click},
    {L"Back_ScrollDown", Handler_Event::Click, L"Back_ScrollDown_Click", &MainPage::Back_ScrollDown_Click},
    {L"USB_Memory", Handler_Event::Click, L"USB_Memory_Click", &MainPage::USB_Memory_Click},
    {L"SD_Memory", Handler_Event::Click, L"SD_Memory_Click", &MainPage::SD_Memory_Click},
    {L"Internal_Memory", Handler_Event::Click, L"Internal_Memory_Click", &MainPage::Internal_Memory_Click},
    {L"StorageSelect", Handler_Event::Click, L"StorageSelect_Click", &MainPage::StorageSelect_Click},
    {L"CopyToSD", Handler_Event::Click, L"CopyToSD_Click", &MainPage::CopyToSD_Click},
    {L"CopyToInternal", Handler_Event::Click, L"CopyToInternal_Click", &MainPage::CopyToInternal_Click},
    {L"CopyToUSB", Handler_Event::Click, L"CopyToUSB_Click", &MainPage::CopyToUSB_Click},
    {L"Submit", Handler_Event::Click, L"Submit_Click", &MainPage::Submit_Click},
    {L"CancelChange", Handler_Event::Click, L"CancelChange_Click", &MainPage::CancelChange_Click},
    {L"ChangePasswordHelp", Handler_Event::Click, L"ChangePasswordHelp_Click", &MainPage::ChangePasswordHelp_Click},
    {L"btnCursorLeft", Handler_Event::Click, L"btnCursorLeft_Click", &MainPage::btnCursorLeft_Click},
    {L"btnCursorRight", Handler_Event::Click, L"btnCursorRight_Click", &MainPage::btnCursorRight_Click},
    {L"btnZoomIn", Handler_Event::Click, L"btnZoomIn_Click", &MainPage::btnZoomIn_Click},
    {L"popupOK", Handler_Event::Click, L"popupOK_Click", &MainPage::popupOK_Click},
    {L"btnZoomOut", Handler_Event::Click, L"btnZoomOut_Click", &MainPage::btnZoomOut_Click},
    {L"btnNext", Handler_Event::Click, L"btnNext_Click", &MainPage::btnNext_Click},
    {L"btnPrevious", Handler_Event::Click, L"btnPrevious_Click", &MainPage::btnPrevious_Click},
    {L"btnScrollBarShow", Handler_Event::Click, L"btnScrollBarShow_Click", &MainPage::btnScrollBarShow_Click},
    {L"btnScrollBarHide", Handler_Event::Click, L"btnScrollBarHide_Click", &MainPage::btnScrollBarHide_Click},
    {L"reviewModeScrollUp", Handler_Event::Click, L"reviewModeScrollUp_Click", &MainPage::reviewModeScrollUp_Click},
    {L"reviewModeScrollDown", Handler_Event::Click, L"reviewModeScrollDown_Click", &MainPage::reviewModeScrollDown_Click},
    {L"Home_Info", Handler_Event::MouseLeftButtonDown, L"Home_Info_MouseLeftButtonDown", &MainPage::Home_Info_MouseLeftButtonDown},
    {L"Status_Battery", Handler_Event::MouseLeftButtonDown, L"Status_Battery_MouseLeftButtonDown", &MainPage::Status_Battery_MouseLeftButtonDown},
    {L"Home_InfoMessage", Handler_Event::MouseLeftButtonDown, L"Home_InfoMessage_MouseLeftButtonDown", &MainPage::Home_InfoMessage_MouseLeftButtonDown},
    {L"btnCursorLeft", Handler_Event::MouseLeftButtonUp, L"btnCursor_MouseLeftButtonUp", &MainPage::btnCursor_MouseLeftButtonUp},
    {L"btnCursorRight", Handler_Event::MouseLeftButtonUp, L"btnCursor_MouseLeftButtonUp", &MainPage::btnCursor_MouseLeftButtonUp},
    {L"AdminUserName", Handler_Event::TextChanged, L"AdminUserName_TextChanged", &MainPage::AdminUserName_TextChanged},
    {L"Login_Username", Handler_Event::TextChanged, L"Login_Username_TextChanged", &MainPage::Login_Username_TextChanged},
    {L"Login_Password", Handler_Event::PasswordChanged, L"Password_PasswordChanged", &MainPage::Password_PasswordChanged},
    {L"AdminPassword", Handler_Event::PasswordChanged, L"Password_PasswordChanged", &MainPage::Password_PasswordChanged},
    {L"NewUserPassword", Handler_Event::PasswordChanged, L"Password_PasswordChanged", &MainPage::Password_PasswordChanged},
    {L"NewConfirmUserPassword", Handler_Event::PasswordChanged, L"Password_PasswordChanged", &MainPage::Password_PasswordChanged},
    {L"PageSlider", Handler_Event::ValueChanged, L"PageSlider_ValueChanged", &MainPage::PageSlider_ValueChanged},
    // The second zoom handlers, after those of the review
    {L"btnZoomIn", Handler_Event::Click, L"btnZoomIn_Click_2", &MainPage::btnZoomIn_Click_2},
    {L"btnZoomOut", Handler_Event::Click, L"btnZoomOut_Click_2", &MainPage::btnZoomOut_Click_2},
    // Pop-ups answered on the home screen
    {L"autoShutdownYes", Handler_Event::Click, L"autoShutdownYes_Click", &MainPage::autoShutdownYes_Click},
    {L"autoShutdownNo", Handler_Event::Click, L"autoShutdownNo_Click", &MainPage::autoShutdownNo_Click},
    {L"btnEulaAgree", Handler_Event::Click, L"btnEulaAgree_Click", &MainPage::btnEulaAgree_Click},
}};
// clang-format on

// The page's settings-change registrations: (event name, kind of change).
struct Registration_Row {
    std::wstring_view event_name;
    Param_Store::CONFIG_NOTIFY_TYPE type;
};
constexpr std::array<Registration_Row, 4> Registrations = {{
    {named_objects::Home_Channel_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL},
    {named_objects::Alarm_History_Update, Param_Store::CONFIG_NOTIFY_TYPE_ALARM_HISTORY},
    {named_objects::Active_Alarm_List_Update, Param_Store::CONFIG_NOTIFY_TYPE_ACTIVE_ALARM},
    {named_objects::Log_Mode_Event, Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE_ACQ},
}};

// The paging slider moves one page a step.
constexpr double Page_Slider_Step = 1.0;

using Element_Getter = std::shared_ptr<Element> (*)(const MainPage&);
struct Element_Row {
    std::wstring_view name;
    Element_Getter get;
    Element_Kind kind;
};
#define MAINPAGE_ELEMENT_ROW(kind_, name_)                                                               \
    Element_Row{L## #name_, [](const MainPage& page) -> std::shared_ptr<Element> { return page.name_; }, \
                Element_Kind::kind_},
constexpr Element_Row Element_Rows[] = {MAINPAGE_ELEMENTS(MAINPAGE_ELEMENT_ROW)};
#undef MAINPAGE_ELEMENT_ROW
static_assert(std::size(Element_Rows) == 308);

// Adds the delegate to the element's event of the row; false when the element has no such event.
template <class Args>
using Delegate = std::function<void(Element&, Args&)>;

bool Add_To_Event(Element& element, Handler_Event event,
                  const std::function<void(Element&, Routed_Event_Args&)>& call) {
    auto forward = [call](Element& sender, auto& args) { call(sender, args); };
    switch (event) {
        case Handler_Event::Click:
            if (auto* button = dynamic_cast<Button_Base*>(&element)) return button->Click.Add(forward), true;
            return false;
        case Handler_Event::Checked:
            if (auto* toggle = dynamic_cast<ToggleButton*>(&element))
                return toggle->Checked.Add(forward), true;
            return false;
        case Handler_Event::Unchecked:
            if (auto* toggle = dynamic_cast<ToggleButton*>(&element))
                return toggle->Unchecked.Add(forward), true;
            return false;
        case Handler_Event::MouseLeftButtonDown: element.MouseLeftButtonDown.Add(forward); return true;
        case Handler_Event::MouseLeftButtonUp: element.MouseLeftButtonUp.Add(forward); return true;
        case Handler_Event::MouseMove: element.MouseMove.Add(forward); return true;
        case Handler_Event::TextChanged:
            if (auto* box = dynamic_cast<TextBox*>(&element)) return box->TextChanged.Add(forward), true;
            return false;
        case Handler_Event::PasswordChanged:
            if (auto* box = dynamic_cast<PasswordBox*>(&element))
                return box->PasswordChanged.Add(forward), true;
            return false;
        case Handler_Event::ValueChanged:
            if (auto* range = dynamic_cast<Range_Base*>(&element))
                return range->ValueChanged.Add(forward), true;
            return false;
        case Handler_Event::SelectionChanged:
            if (auto* list = dynamic_cast<Items_Control*>(&element))
                return list->SelectionChanged.Add(forward), true;
            return false;
    }
    return false;
}

}  // namespace

std::span<const Wiring_Row> MainPage_Wiring_Table() { return Wiring_Table; }

std::shared_ptr<Element> Bound_Element(const MainPage& page, std::wstring_view name) {
    static const auto* index = [] {
        auto* map = new std::unordered_map<std::wstring_view, Element_Getter>();
        for (const Element_Row& row : Element_Rows) map->emplace(row.name, row.get);
        return map;
    }();
    const auto found = index->find(name);
    return found == index->end() ? nullptr : found->second(page);
}

HRESULT MainPage::InitializeComponent() { return BIND_PAGE_ELEMENTS(MAINPAGE_ELEMENTS).Result(); }

void MainPage::Attach_Handlers() {
    attachment_count_ = 0;
    for (const Wiring_Row& row : Wiring_Table) {
        const auto element = Bound_Element(*this, row.element);
        if (!element) continue;  // its name was not found: it gets no handler
        if (row.event == Handler_Event::ValueChanged && element == PageSlider) {
            PageSlider->Set_Minimum(Page_Slider_Step);
            PageSlider->Set_Small_Change(Page_Slider_Step);
            PageSlider->Set_Large_Change(Page_Slider_Step);
        }
        const Wiring_Row* entry = &row;
        const bool added =
            Add_To_Event(*element, row.event, [this, entry](Element& sender, Routed_Event_Args& args) {
                (void)(this->*entry->implementation)(&sender, &args);
            });
        if (added) ++attachment_count_;
    }
}

void MainPage::Open_Queues() {
    Message_Queue_Manager* queues = Message_Queue_Manager::get_Instance();
    hCommTypeQueue = queues->Create_Queue(true, named_objects::Comm_Type_Info);
    hAlarmDetailsQueue = queues->Create_Queue(true, named_objects::Alarm_Details);
    hWifiCredentialsQueue = queues->Create_Queue(true, named_objects::Wifi_Credentials);
    hWifiStatQueue = queues->Create_Queue(false, named_objects::MSGQ_WIFISTAT);
    hUserCredQueue = queues->Create_Queue(false, named_objects::MSGQ_USERCRED);
    hAlarmDisableQueue = queues->Create_Queue_Int100(false, named_objects::Alarm_Disable_Info);
}

void MainPage::Tell_Of_Watchdog_Restart() {
    // The device restarted every program because one died: a log that ran has ended (its rows
    // stay), and the operator learns why the screen starts afresh.
    const auto program = platform::power::Take_Watchdog_Restart();
    if (!program) return;
    (void)Show_Info_Message(L"The device restarted after " + platform::From_Utf8(*program) +
                            L" stopped unexpectedly. A running log was ended; its rows are kept.");
    // The restart may have come while nobody looked: the message stays until it is touched.
    popupTimeoutTicks = 0;
}

HRESULT MainPage::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    Attach_Handlers();
    (void)Initialize_Screen();
    // The queues open before the tick and the event thread run, so neither finds a handle that
    // is not open yet when a peer already writes.
    Open_Queues();
    if (!Start_Update_Timer()) platform::trace::Debug_Output("KAVRIui: the home screen's tick does not run");
    if (!Create_Events_And_Thread())
        platform::trace::Debug_Output("KAVRIui: the home screen's event thread does not run");
    for (const Registration_Row& row : Registrations) {
        (void)Param_Store::Configuration_Manager::Register_Notification(std::wstring(row.event_name),
                                                                        row.type);
    }
    (void)ChannelDataQueue::get_Instance();
    storedFilesShowInternal = 1;
    Tell_Of_Watchdog_Restart();
    return hr;
}
