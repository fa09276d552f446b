// The home page's load step: element binding, handler wiring, queues, registrations.

#include "ui/home/MainPage_Wiring.h"

#include <array>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Page_Elements.h"
#include "ui/display_data/ChannelDataQueue.h"

using platform::xaml::Button_Base;
using platform::xaml::Element;
using platform::xaml::Items_Control;
using platform::xaml::PasswordBox;
using platform::xaml::Range_Base;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;
using platform::xaml::ToggleButton;

namespace {

// One row a handler: the element's x:Name, its event, and the handler, whose name and member pointer
// both come from the one argument.
#define WIRE(element, event, handler)                                                                     \
    Wiring_Row {                                                                                          \
        L"" #element, Handler_Event::event, L"" #handler, &MainPage::handler,                             \
            [](const MainPage& page) -> std::shared_ptr<platform::xaml::Element> { return page.element; } \
    }

// clang-format off
constexpr auto Wiring_Table = std::to_array<Wiring_Row>({
    // Home toolbar, views, annotation and display panels
    WIRE(Home_Ink, MouseLeftButtonDown, Home_Ink_MouseLeftButtonDown),
    WIRE(USB_Connection, MouseLeftButtonDown, USB_Connection_MouseLeftButtonDown),
    WIRE(Ethernet_Connection, MouseLeftButtonDown, Ethernet_Connection_MouseLeftButtonDown),
    WIRE(WiFi_Connection, MouseLeftButtonDown, WiFi_Connection_MouseLeftButtonDown),
    WIRE(LayoutRoot, MouseLeftButtonDown, LayoutRoot_MouseDown),
    WIRE(Home_Ink, MouseLeftButtonUp, Home_Ink_MouseLeftButtonUp),
    WIRE(Home_Ink, MouseMove, Home_Ink_MouseMove),
    WIRE(LayoutRoot, MouseMove, LayoutRoot_MouseMove),
    WIRE(Waveform, Click, Waveform_Click),
    WIRE(WaveformTable, Click, WaveformTable_Click),
    WIRE(Table, Click, Table_Click),
    WIRE(Digital, Click, Digital_Click),
    WIRE(SlideShow, Click, SlideShow_Click),
    WIRE(Group1, Click, Group1_Click),
    WIRE(Group2, Click, Group2_Click),
    WIRE(Group3, Click, Group3_Click),
    WIRE(Group4, Click, Group4_Click),
    WIRE(CustomGroup, Click, CustomGroup_Click),
    WIRE(Home_Tools, Click, Home_Tools_Click),
    WIRE(Home_Log, Click, Home_Log_Click),
    WIRE(Home_Annotate, Click, Home_Annotate_Click),
    WIRE(Home_Screenshot, Click, Home_Screenshot_Click),
    WIRE(Home_Views, Click, Home_Views_Click),
    WIRE(Home_DisplayChannel, Click, Home_DisplayChannel_Click),
    WIRE(Home_AddChannel, Click, Home_AddChannel_Click),
    WIRE(Home_ChannelList, Click, Home_ChannelList_Click),
    WIRE(Home_StoredFiles, Click, Home_StoredFiles_Click),
    WIRE(Home_Settings, Click, Home_Settings_Click),
    WIRE(Home_Help, Click, Home_Help_Click),
    WIRE(HomeToolbarBack, Click, HomeToolbarBack_Click),
    WIRE(SaveAnnotate, Click, SaveAnnotate_Click),
    WIRE(Erase, Click, Erase_Click),
    WIRE(CancelAnnotate, Click, CancelAnnotate_Click),
    WIRE(AnnotateHelp, Click, AnnotateHelp_Click),
    WIRE(ChannelGroups, Click, CustomGroup_Click),
    WIRE(Home_ScrollUp, Click, Home_ScrollUp_Click),
    WIRE(Home_ScrollDown, Click, Home_ScrollDown_Click),
    WIRE(Home_FreeRunning, Click, Home_FreeRunning_Click),
    WIRE(Home_OverrideArmed, Click, Home_OverrideArmed_Click),
    WIRE(DisplayCH1_Collapsed, Click, DisplayCH1_Collapsed_Click),
    WIRE(DisplayCH2_Collapsed, Click, DisplayCH2_Collapsed_Click),
    WIRE(DisplayCH3_Collapsed, Click, DisplayCH3_Collapsed_Click),
    WIRE(DisplayCH4_Collapsed, Click, DisplayCH4_Collapsed_Click),
    WIRE(DisplayCH1_Expanded, Click, DisplayCH_Expanded_Click),
    WIRE(DisplayCH2_Expanded, Click, DisplayCH_Expanded_Click),
    WIRE(DisplayCH3_Expanded, Click, DisplayCH_Expanded_Click),
    WIRE(DisplayCH4_Expanded, Click, DisplayCH_Expanded_Click),
    // Trigger threshold list
    WIRE(AddTrigger, Click, AddTrigger_Click),
    WIRE(DeleteTrigger, Click, DeleteTrigger_Click),
    WIRE(ThresholdListHelp, Click, ThresholdListHelp_Click),
    WIRE(ThresholdScrollUp, Click, ThresholdScrollUp_Click),
    WIRE(ThresholdScrollDown, Click, ThresholdScrollDown_Click),
    WIRE(ThresholdListBack, Click, ThresholdListBack_Click),
    WIRE(EditTrigger, Click, EditTrigger_Click),
    // Settings pages and the shared Save/Apply/Cancel toolbar
    WIRE(TriggerSetting, Click, TriggerSetting_Click),
    WIRE(AlarmSetting, Click, AlarmSetting_Click),
    WIRE(DataSessionSetting, Click, DataSessionSetting_Click),
    WIRE(DeviceSetting, Click, DeviceSetting_Click),
    WIRE(Review_Annotate, Click, Review_Annotate_Click),
    WIRE(DeviceSettings_Save, Click, DeviceSettings_Save_Click),
    WIRE(DeviceSettings_Help, Click, DeviceSettings_Help_Click),
    WIRE(Save, Click, Save_Click),
    WIRE(Apply, Click, Apply_Click),
    WIRE(Cancel, Click, Cancel_Click),
    WIRE(Help, Click, Help_Click),
    WIRE(Language_ScrollUp, Click, Language_ScrollUp_Click),
    WIRE(Language_ScrollDown, Click, Language_ScrollDown_Click),
    WIRE(ChangeLanguage, Click, ChangeLanguage_Click),
    WIRE(DeviceSettingsBack, Click, DeviceSettingsBack_Click),
    WIRE(Back, Click, Back_Click),
    WIRE(Restart_Language_Change, Click, Restart_Language_Change_Click),
    WIRE(Cancel_Language_Change, Click, Cancel_Language_Change_Click),
    WIRE(ResetStat, Click, ResetStat_Click),
    WIRE(DeviceSettings_Language, Checked, DeviceSettings_Language_Checked),
    WIRE(DeviceSettings_ScreenOptions, Checked, DeviceSettings_ScreenOptions_Checked),
    WIRE(DeviceSettings_Display, Checked, DeviceSettings_Display_Checked),
    WIRE(DeviceSettings_Communication, Checked, DeviceSettings_Communication_Checked),
    WIRE(DeviceSettings_Diagnostics, Checked, DeviceSettings_Diagnostics_Checked),
    WIRE(DeviceSettings_About, Checked, DeviceSettings_About_Checked),
    WIRE(DeviceSettings_UserManagement, Checked, DeviceSettings_UserManagement_Checked),
    WIRE(DeviceSettings_CalibrateScreen, Checked, DeviceSettings_CalibrateScreen_Checked),
    WIRE(DeviceSettings_Language, Unchecked, DeviceSettings_Language_Unchecked),
    WIRE(DeviceSettings_ScreenOptions, Unchecked, DeviceSettings_ScreenOptions_Unchecked),
    WIRE(DeviceSettings_Display, Unchecked, DeviceSettings_Display_Unchecked),
    WIRE(DeviceSettings_Communication, Unchecked, DeviceSettings_Communication_Unchecked),
    WIRE(DeviceSettings_Diagnostics, Unchecked, DeviceSettings_Diagnostics_Unchecked),
    WIRE(DeviceSettings_About, Unchecked, DeviceSettings_About_Unchecked),
    WIRE(DeviceSettings_CalibrateScreen, Unchecked, DeviceSettings_CalibrateScreen_Unchecked),
    WIRE(LanguageList, SelectionChanged, LanguageList_SelectionChanged),
    // Channel wizard, channel list and the delete confirmation
    WIRE(CopyChannel, Click, EditChannel_Click),
    WIRE(DeleteChannel, Click, DeleteChannel_Click),
    WIRE(ChannelList_Help, Click, ChannelList_Help_Click),
    WIRE(AddChannel_Save, Click, AddChannel_Save_Click),
    WIRE(AddChannel_Cancel, Click, AddChannel_Cancel_Click),
    WIRE(AddChannel_Help, Click, AddChannel_Help_Click),
    WIRE(Delete, Click, Delete_Click),
    WIRE(ChannelList_ScrollUp, Click, ChannelList_ScrollUp_Click),
    WIRE(ChannelList_ScrollDown, Click, ChannelList_ScrollDown_Click),
    WIRE(ChannelListBack, Click, ChannelListBack_Click),
    WIRE(EditChannel, Click, EditChannel_Click),
    WIRE(InputSetup, Checked, InputSetup_Checked),
    WIRE(DataRange, Checked, DataRange_Checked),
    WIRE(InputSetup, Unchecked, InputSetup_Unchecked),
    WIRE(DataRange, Unchecked, DataRange_Unchecked),
    // Alarm list, alarm outputs and active alarms
    WIRE(AddAlarm, Click, AddAlarm_Click),
    WIRE(Disable_Alarm, Click, Disable_Alarm_Click),
    WIRE(Enable_Alarm, Click, Enable_Alarm_Click),
    WIRE(DeleteAlarm, Click, DeleteAlarm_Click),
    WIRE(AlarmHistory, Click, AlarmHistory_Click),
    WIRE(AlarmListHelp, Click, AlarmListHelp_Click),
    WIRE(AlarmListScrollUp, Click, AlarmListScrollUp_Click),
    WIRE(AlarmListScrollDown, Click, AlarmListScrollDown_Click),
    WIRE(CancelDelete, Click, CancelDelete_Click),
    WIRE(Alarm1, Click, Alarm1_Click),
    WIRE(Alarm2, Click, Alarm2_Click),
    WIRE(Alarm3, Click, Alarm3_Click),
    WIRE(Alarm4, Click, Alarm4_Click),
    WIRE(ShowAlarm, Click, ShowAlarm_Click),
    WIRE(AlarmListBack, Click, AlarmListBack_Click),
    WIRE(EditAlarm, Click, EditAlarm_Click),
    WIRE(ActiveAlarmBack, Click, ActiveAlarmBack_Click),
    WIRE(ActiveAlarmHelp, Click, ActiveAlarmHelp_Click),
    WIRE(ActiveAlarmScrollUp, Click, ActiveAlarmScrollUp_Click),
    WIRE(ActiveAlarmScrollDown, Click, ActiveAlarmScrollDown_Click),
    // About page and firmware upgrade
    WIRE(About, Click, About_Click),
    WIRE(HelpScreen, Click, HelpScreen_Click),
    WIRE(Upgrade, Click, Upgrade_Click),
    WIRE(CancelUpgrade, Click, CancelUpgrade_Click),
    WIRE(Upgrade_Help, Click, Upgrade_Help_Click),
    // Log-in, users and passwords, review mode, stored files and the status bar
    WIRE(Status_Login, Click, Status_Login_Click),
    WIRE(ReviewBack, Click, ReviewBack_Click),
    WIRE(btnWaveform, Click, btnWaveform_Click),
    WIRE(Review_DisplayChannel, Click, Review_DisplayChannel_Click),
    WIRE(Review_Help, Click, Review_Help_Click),
    WIRE(Review, Click, Review_Click),
    WIRE(Rename, Click, Rename_Click),
    WIRE(DeleteFileFolder, Click, DeleteFileFolder_Click),
    WIRE(StoredFiles_Help, Click, StoredFiles_Help_Click),
    WIRE(StoredFiles_ScrollUp, Click, StoredFiles_ScrollUp_Click),
    WIRE(StoredFiles_ScrollDown, Click, StoredFiles_ScrollDown_Click),
    WIRE(User_Back, Click, User_Back_Click),
    WIRE(User_Add, Click, User_Add_Click),
    WIRE(User_ChangePassword, Click, User_ChangePassword_Click),
    WIRE(User_DeleteFiles, Click, User_DeleteFiles_Click),
    WIRE(User_DeleteUser, Click, User_DeleteUser_Click),
    WIRE(User_Help, Click, User_Help_Click),
    WIRE(User_ScrollUp, Click, User_ScrollUp_Click),
    WIRE(User_ScrollDown, Click, User_ScrollDown_Click),
    WIRE(ForgotPassword, Click, ForgotPassword_Click),
    WIRE(Login, Click, Login_Click),
    WIRE(CancelLogin, Click, CancelLogin_Click),
    WIRE(AcceptChangePass, Click, AcceptChangePass_Click),
    WIRE(CancelChangePass, Click, CancelChangePass_Click),
    WIRE(StoredFilesBack, Click, StoredFilesBack_Click),
    WIRE(LockDataLogger, Click, LockDataLogger_Click),
    WIRE(ChangePassword, Click, ChangePassword_Click),
    WIRE(Logout, Click, Logout_Click),
    WIRE(Back_ScrollUp, Click, Back_ScrollUp_Click),
    WIRE(Back_ScrollDown, Click, Back_ScrollDown_Click),
    WIRE(USB_Memory, Click, USB_Memory_Click),
    WIRE(SD_Memory, Click, SD_Memory_Click),
    WIRE(Internal_Memory, Click, Internal_Memory_Click),
    WIRE(StorageSelect, Click, StorageSelect_Click),
    WIRE(CopyToSD, Click, CopyToSD_Click),
    WIRE(CopyToInternal, Click, CopyToInternal_Click),
    WIRE(CopyToUSB, Click, CopyToUSB_Click),
    WIRE(Submit, Click, Submit_Click),
    WIRE(CancelChange, Click, CancelChange_Click),
    WIRE(ChangePasswordHelp, Click, ChangePasswordHelp_Click),
    WIRE(btnCursorLeft, Click, btnCursorLeft_Click),
    WIRE(btnCursorRight, Click, btnCursorRight_Click),
    WIRE(btnZoomIn, Click, btnZoomIn_Click),
    WIRE(popupOK, Click, popupOK_Click),
    WIRE(btnZoomOut, Click, btnZoomOut_Click),
    WIRE(btnNext, Click, btnNext_Click),
    WIRE(btnPrevious, Click, btnPrevious_Click),
    WIRE(btnScrollBarShow, Click, btnScrollBarShow_Click),
    WIRE(btnScrollBarHide, Click, btnScrollBarHide_Click),
    WIRE(reviewModeScrollUp, Click, reviewModeScrollUp_Click),
    WIRE(reviewModeScrollDown, Click, reviewModeScrollDown_Click),
    WIRE(Home_Info, MouseLeftButtonDown, Home_Info_MouseLeftButtonDown),
    WIRE(Status_Battery, MouseLeftButtonDown, Status_Battery_MouseLeftButtonDown),
    WIRE(Home_InfoMessage, MouseLeftButtonDown, Home_InfoMessage_MouseLeftButtonDown),
    WIRE(btnCursorLeft, MouseLeftButtonUp, btnCursor_MouseLeftButtonUp),
    WIRE(btnCursorRight, MouseLeftButtonUp, btnCursor_MouseLeftButtonUp),
    WIRE(AdminUserName, TextChanged, AdminUserName_TextChanged),
    WIRE(Login_Username, TextChanged, Login_Username_TextChanged),
    WIRE(Login_Password, PasswordChanged, Password_PasswordChanged),
    WIRE(AdminPassword, PasswordChanged, Password_PasswordChanged),
    WIRE(NewUserPassword, PasswordChanged, Password_PasswordChanged),
    WIRE(NewConfirmUserPassword, PasswordChanged, Password_PasswordChanged),
    WIRE(PageSlider, ValueChanged, PageSlider_ValueChanged),
    // The second zoom handlers, after those of the review
    WIRE(btnZoomIn, Click, btnZoomIn_Click_2),
    WIRE(btnZoomOut, Click, btnZoomOut_Click_2),
    // Pop-ups answered on the home screen
    WIRE(autoShutdownYes, Click, autoShutdownYes_Click),
    WIRE(autoShutdownNo, Click, autoShutdownNo_Click),
    WIRE(btnEulaAgree, Click, btnEulaAgree_Click),
});
// clang-format on
#undef WIRE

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

HRESULT MainPage::InitializeComponent() { return BIND_PAGE_ELEMENTS(MAINPAGE_ELEMENTS).Result(); }

void MainPage::Attach_Handlers() {
    attachment_count_ = 0;
    for (const Wiring_Row& row : Wiring_Table) {
        const auto element = row.bound(*this);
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
    queues_.hCommTypeQueue = queues->Create_Queue(true, named_objects::Comm_Type_Info);
    queues_.hAlarmDetailsQueue = queues->Create_Queue(true, named_objects::Alarm_Details);
    queues_.hWifiCredentialsQueue = queues->Create_Queue(true, named_objects::Wifi_Credentials);
    queues_.hWifiStatQueue = queues->Create_Queue(false, named_objects::MSGQ_WIFISTAT);
    queues_.hUserCredQueue = queues->Create_Queue(false, named_objects::MSGQ_USERCRED);
    queues_.hAlarmDisableQueue = queues->Create_Queue_Int100(false, named_objects::Alarm_Disable_Info);
}

void MainPage::Tell_Of_Watchdog_Restart() {
    // The device restarted every program because one died: the operator learns why the screen
    // starts afresh, and, when a log ran then, that it has ended with its rows.
    const auto restart = platform::power::Take_Watchdog_Restart();
    if (!restart) return;
    std::wstring text =
        L"The device restarted after " + platform::From_Utf8(restart->program) + L" stopped unexpectedly.";
    if (restart->log_ended) text += L" A running log was ended; its rows are kept.";
    (void)Show_Info_Message(std::move(text));
    // The restart may have come while nobody looked: the message stays until it is touched.
    Count_Info_Message(0);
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
    storedFiles_.storedFilesShowInternal = 1;
    Tell_Of_Watchdog_Restart();
    return hr;
}
