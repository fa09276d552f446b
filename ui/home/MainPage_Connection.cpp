// What the home screen shows of a PC's connection and of the log state, the lock of the settings
// navigation while the self-test runs, and the clock format told to the other programs.

#include <array>
#include <cstdint>

#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Review_Parts.h"

using home_steps::Among;
using home_steps::Collapse;
using home_steps::Show;
using home_steps::Visible;
using platform::xaml::Color;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Visibility;

namespace {

// The connection bytes of "Comm_Type_Info".
constexpr std::uint8_t No_PC = 0;
constexpr std::uint8_t Over_Ethernet = 1;
constexpr std::uint8_t Over_USB = 2;
constexpr std::uint8_t Over_WiFi = 4;

// How the log states look, by mode (free running, armed, logging).
struct Log_Look {
    const wchar_t* state;
    const wchar_t* remote_state;
};
constexpr std::array<Log_Look, 3> Log_Looks = {{
    {L"FreeRunning", L"Remote_NotLogging"},
    {L"Armed", L"Remote_Armed"},
    {L"Logging", L"Remote_Logging"},
}};

// Takes the page out of the content area; nothing when it is not there.

}  // namespace

void MainPage::Show_Connection_State(std::uint8_t connection) {
    Close_Open_Sub_Pages();
    if (connection == No_PC) {
        connection_.remoteLinkActive = 0;
        for (const auto& element : std::initializer_list<std::shared_ptr<Element>>{
                 ConnectionType, USB_Connection, Ethernet_Connection, WiFi_Connection}) {
            Collapse(element);
        }
        // A PC on the network link keeps the device on as one on the cable does.
        backlight_.Set_PC_App_Connected(connection_.isRemoteConnected.load() != 0);
        return;
    }
    // A PC takes over the device: whoever works on the screen is logged out, a locked session
    // too (the lock shows the log-in screen but keeps the session, and with it the current user).
    const bool session_open = session_.isSessionActive.load() != 0 || session_.isGuestSession.load() != 0;
    if (session_open || (LoginScreen && LoginScreen->Get_Visibility() != Visibility::Visible)) {
        (void)Logout_Click(nullptr, nullptr);
        Show(LoginScreen);
    }
    connection_.remoteLinkActive = 1;
    if (m_BatteryMonitor) {
        (void)m_BatteryMonitor->Check_Adapter();
        (void)m_BatteryMonitor->Update_Status();
    }
    std::shared_ptr<Element> icon;
    switch (connection) {
        case Over_Ethernet: icon = Ethernet_Connection; break;
        case Over_USB: icon = USB_Connection; break;
        case Over_WiFi: icon = WiFi_Connection; break;
        default: return;  // connected, but through no medium with an icon
    }
    Show(ConnectionType);
    for (const auto& element : {USB_Connection, Ethernet_Connection, WiFi_Connection}) {
        if (element == icon) {
            Show(element);
        } else {
            Collapse(element);
        }
    }
    backlight_.Set_PC_App_Connected(true);
}

void MainPage::Close_Open_Sub_Pages() {
    if (Sub<::TriggerSettings>() && homeContentChildren.Contains(*Sub<::TriggerSettings>())) {
        Close_Sub<::TriggerSettings>();
        Collapse(SaveApplyCancelToolbar);
        Collapse(Apply);
        Release_Sub<::TriggerSettings>();
    }
    if (Visible(UserToolbar)) {
        Collapse(UserToolbar);
        Close_Sub<::UserManagement>();
        Release_Sub<::UserManagement>();
        Collapse(DeviceSettingsToolbar);
    }
    if (Visible(ThresholdListToolbar)) {
        Collapse(ThresholdListToolbar);
        Close_Sub<::TriggerSettings_ThresholdList>();
        Collapse(Sub<::TriggerSettings>());
        Collapse(SaveApplyCancelToolbar);
        Collapse(Apply);
        Collapse(Save);
    }
    if (Visible(AddChannelToolBar)) {
        Collapse(AddChannelToolBar);
        if (Among(homeContentChildren, Sub<::AddChannel_InputSetup>()))
            Release_Sub<::AddChannel_InputSetup>();
        if (Among(homeContentChildren, Sub<::AddChannel_DataRange>())) Release_Sub<::AddChannel_DataRange>();
    }
    if (Visible(ChannelListToolbar)) (void)ChannelListBack_Click(nullptr, nullptr);
    if (Visible(DeviceSettingsToolbar)) {
        if (Sub<::DeviceSettings_Language>() &&
            homeContentChildren.Contains(*Sub<::DeviceSettings_Language>())) {
            Close_Sub<::DeviceSettings_Language>();
            Release_Sub<::DeviceSettings_Language>();
        }
        Collapse(DeviceSettingsToolbar);
    }
    if (Visible(AlarmSettingsToolbar)) {
        Close_Sub<::AlarmSettings>();
        Collapse(AlarmSettingsToolbar);
        Release_Sub<::AlarmSettings>();
    }
    if (Visible(AnnotateToolbar)) (void)CancelAnnotate_Click(nullptr, nullptr);
    if (Visible(SaveApplyCancelToolbar)) {
        Collapse(SaveApplyCancelToolbar);
        (void)Cancel_Click(nullptr, nullptr);
    }
    // The review ends as its Back ends it: the log closed, its loading stopped and its records'
    // memory given back, the stored files shown again to be closed next.
    if (Visible(ReviewModeToolbar)) (void)ReviewBack_Click(nullptr, nullptr);
    if (Visible(StoredFilesToolbar)) {
        if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Close_Rename();
        if (Review) Review->Set_Is_Enabled(false);
        if (Sub<::StoredFiles>() && homeContentChildren.Contains(*Sub<::StoredFiles>())) {
            Close_Sub<::StoredFiles>();
            storedFiles_.m_pStoredFileCollection.reset();
            storedFiles_.m_pScreenCaptureCollection.reset();
            storedFiles_.m_pStoredFileContext.reset();
            storedFiles_.storedFolderOpen = 0;
            // Back to "Open" as the page leaves it at its top level: the caption is the tag, and
            // the icon, the button's content, stays.
            Review_Parts::Set_Review_Button(*this, true);
            Collapse(StoredFilesToolbar);
            Release_Sub<::StoredFiles>();
        }
    }
    if (ChangePassword) ChangePassword->Set_Is_Enabled(true);
}

void MainPage::Update_Log_Status(int mode) {
    const std::wstring log_path = Configuration_Setting_Mapper::get_Instance()->Get_Log_Path();
    if (log_path.find(L"/Hard Disk/") != std::wstring::npos) {
        (void)Go_To_State(L"USBMemory1");
    } else if (log_path.find(L"/NANDFlash/") != std::wstring::npos) {
        (void)Go_To_State(L"InternalMemory1");
    } else {
        (void)Go_To_State(L"SDMemory1");
    }
    if (mode < 0 || mode > 2) return;
    const Log_Look& look = Log_Looks[static_cast<std::size_t>(mode)];
    if (mode == 2 && connection_.logMode.load() != 2) connection_.logFolder = log_path;
    connection_.logMode = mode;
    if (mode != 1) {
        const Color colour = mode == 0 ? Color{255, 255, 255, 255} : Color{255, 255, 0, 0};
        auto brush = pApplication ? pApplication->Create_Solid_Color_Brush(colour)
                                  : std::make_shared<Solid_Color_Brush>(colour);
        if (Home_Log) Home_Log->Set_Foreground(std::move(brush));
    }
    if (Home_Log) {
        // The button is an image button: its icon is its content and its caption the tag under
        // it. A text as content would replace the icon and stand beside the old caption.
        Home_Log->Set_Tag(mode == 0   ? Message_Text(L"HOME_TBI_101")
                          : mode == 1 ? std::wstring(L"Armed")
                                      : Message_Text(L"HOME_TBI_111"));
    }
    if (mode != 2 && Status_LogTime) Status_LogTime->Set_Text(L"");
    // The start-up layout collapses the log-state panel: it comes with a log armed or running,
    // so that its lamp and the elapsed log time are seen, and goes when free running.
    Show(Status_Log, mode != 0);
    (void)Go_To_State(connection_.isRemoteConnected.load() != 0 ? look.remote_state : look.state, true);
    if (mode != 2) {
        Restart_Log_Timer();
    } else if (Groups().Displayed_Channel_Count() == 0) {
        (void)Show_Info_Message(Message_Text(L"15083"));
    }
    backlight_.Set_Log_Mode(mode);
}

int MainPage::Set_Log_Mode(int mode) {
    return m_ConfigurationManager.Set_Log_Mode(static_cast<Param_Store::DEVICE_MODES>(mode),
                                               Param_Store::PROCESS_TYPE_UI);
}

void MainPage::Enable_Settings_Controls(bool enable) {
    if (Sub<::DeviceSettings_Diagnostic>()) {
        Sub<::DeviceSettings_Diagnostic>()->Enable_Run(enable);
        Sub<::DeviceSettings_Diagnostic>()->Enable_Report(enable);
    }
    for (const auto& element : std::initializer_list<std::shared_ptr<Element>>{
             DeviceSettings_Help, DeviceSettings_UserManagement, DeviceSettings_Communication,
             DeviceSettings_ScreenOptions, DeviceSettings_Language, DeviceSettingsBack, Status_Login, Alarm1,
             Alarm2, Alarm3, Alarm4}) {
        if (element) element->Set_Is_Enabled(enable);
    }
}

void MainPage::Set_Time_Format(int format) { timeFormat = format; }

// The engine reads the format when told, so the last choice is the one it keeps, however quickly
// the operator changed it and however late the engine wakes.
void MainPage::Tell_Clock_Format(std::uint32_t format) {
    if (!queues_.hClockFormat.Write(format))
        platform::trace::Debug_Output("KAVRIui: the clock format cannot be written for the engine");
}

void MainPage::Signal_Time_Format_12H() { Tell_Clock_Format(shared_state::Clock_12_Hour); }

void MainPage::Signal_Time_Format_24H() { Tell_Clock_Format(shared_state::Clock_24_Hour); }
