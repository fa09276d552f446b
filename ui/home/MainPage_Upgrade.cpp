// The home help, the About page and the firmware upgrade started from it: the package's medium
// is stored for the boot launcher, which installs the package on "StartUpgrade" and reports back
// through the events the event thread shows on the page.

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Collapse;
using home_steps::Give_Content_To_Page;
using home_steps::Help_Home;
using home_steps::Show;
using platform::xaml::Routed_Event_Args;

namespace {

// Toolbar_Context::helpContext values set here.
constexpr int Help_Upgrade = 10;
constexpr int Help_Device_Information = 23;

constexpr const wchar_t* Sd_Card_Root = L"\\SDMemory\\";
constexpr const wchar_t* Usb_Storage_Root = L"\\Hard Disk\\";

}  // namespace

HRESULT MainPage::HelpScreen_Click(Element* sender, Routed_Event_Args* args) {
    Show(Home_HelpScreen);
    Collapse(Home_HelpOptions);
    Give_Content_To_Page(*this);
    Show(BackToolbar);
    Help_Shows(Help_Home);
    return Handler_Result(sender, args);
}

HRESULT MainPage::About_Click(Element* sender, Routed_Event_Args* args) {
    // Opened as every page opens: the live view and the pop-ups give it the content area.
    if (!Open_Sub<::DeviceSettings_About>(L"DeviceSettings_Abt")) return Handler_Result(sender, args);
    if (Sub<::DeviceSettings_About>()) Sub<::DeviceSettings_About>()->Show_Information();
    Show(BackToolbar);
    Help_Shows(Help_Device_Information);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Upgrade_Click(Element* sender, Routed_Event_Args* args) {
    ::DeviceSettings_About* about = Sub<::DeviceSettings_About>().get();
    const bool sd_card = about != nullptr && about->Source_Is_Sd_Card();
    connection_.upgradeProgress = 0;
    if (about != nullptr) about->Reset_Upgrade_Panel();
    const std::wstring source = sd_card ? Sd_Card_Root : Usb_Storage_Root;
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    (void)mapper->Set_Firmware_Source_Location(source);
    if (mapper->Is_File_Exists(source) == 0) {
        (void)Show_Info_Message(sd_card ? L"SD card not detected!" : L"USB device not detected!");
        return Handler_Result(sender, args);
    }
    if (auto start = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade)) (void)start.Set();
    if (about != nullptr) {
        about->Show_Upgrade_Notice(
            L"Upgrade in Progress,do not switch the power off. Unit will automatically restart after firmware "
            L"upgrade is done.");
    }
    if (Upgrade) Upgrade->Set_Is_Enabled(false);
    Collapse(CancelUpgrade);
    return Handler_Result(sender, args);
}

HRESULT MainPage::CancelUpgrade_Click(Element* sender, Routed_Event_Args* args) {
    Collapse(UpgradeToolbar);
    // The About page opened from the Help menu gets its Back bar again (the upgrade view hid it).
    if (toolbar_.helpContext.load() == Help_Device_Information) Show(BackToolbar);
    ::DeviceSettings_About* about = Sub<::DeviceSettings_About>().get();
    if (about != nullptr) about->Show_Information();
    for (const auto& button : {Status_Login, Alarm1, Alarm2, Alarm3, Alarm4}) {
        if (button) button->Set_Is_Enabled(true);
    }
    if (about != nullptr) about->Reset_Upgrade_Panel();
    return Handler_Result(sender, args);
}

HRESULT MainPage::Upgrade_Help_Click(Element* sender, Routed_Event_Args* args) {
    if (::DeviceSettings_About* about = Sub<::DeviceSettings_About>().get()) {
        about->Show_Help(::DeviceSettings_About::Help_Panel::Firmware_Upgrade);
        Show(BackToolbar);
        Help_Shows(Help_Upgrade);
    }
    return Handler_Result(sender, args);
}
