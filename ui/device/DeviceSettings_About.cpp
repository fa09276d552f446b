/*
 * Fills and switches the About page: model and version texts, captions, the firmware-upgrade panel
 * and the help. OnLoaded binds the elements before it captions them and wires the upgrade button,
 * because the later steps work on bound elements. Two grids share the page, grid for the
 * information and grid1 for the upgrade; Firmware_Upgrade_Click swaps them one way and
 * Show_Information swaps them back. During a run the panel's state lives in the text blocks and
 * the bar themselves, set through the Show_Upgrade methods, with the notice and the failure text
 * taking each other's place.
 */
#include "ui/device/DeviceSettings_About.h"

#include "settings/Configuration_Manager.h"
#include "ui/core/Main_Page_Services.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Utility_Manager.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"

using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Visibility;

// A number without its own case is printed as it is, so 7 gives "7", and 0, which Set_Captions
// passes without a main page, gives "0".
std::wstring About_Model_Suffix(int model_number) {
    switch (model_number) {
        case 3: return L"1-EW";
        case 4: return L"2-EW";
        default: return std::to_wstring(model_number);
    }
}

std::wstring About_Version_Text(std::uint32_t application_version, std::uint32_t front_end_version) {
    return L"I" + std::to_wstring(application_version) + L"M" + std::to_wstring(front_end_version);
}

HRESULT DeviceSettings_About::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    // Runs even when the binding reported a failure: the result is handed on at the end, and the
    // elements that were found still get their texts.
    Set_Captions();
    if (Firmware_Upgrade) {
        Firmware_Upgrade->Click.Add([this](Element& sender, Routed_Event_Args& args) {
            (void)Firmware_Upgrade_Click(&sender, &args);
        });
    }
    return hr;
}

HRESULT DeviceSettings_About::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_ABOUT_ELEMENTS).Result();
}

void DeviceSettings_About::Set_Captions() {
    static const page_captions::Caption_Row<DeviceSettings_About> Captions[] = {
        {&DeviceSettings_About::textBlock, L"ABT_TEXT_500"},
        {&DeviceSettings_About::textBlock1, L"ABT_TEXT_502"},
        {&DeviceSettings_About::textBlock2, L"ABT_TEXT_503"},
        {&DeviceSettings_About::textBlock3, L"ABT_TEXT_504"},
        {&DeviceSettings_About::Email_TextBlock, L"ABT_TEXT_505"},
        {&DeviceSettings_About::textBlock4, L"ABT_TEXT_506"},
        {&DeviceSettings_About::FirmwareUpgrade, L"ABT_TEXT_507"},
        // German lacks the warning; an upgrade that restarts unannounced is worse than English.
        {&DeviceSettings_About::RestartWarning, page_captions::Or_English{L"ABT_TEXT_509"}},
        {&DeviceSettings_About::Edit_About, L"ABT_CONTENT_500"},
        {&DeviceSettings_About::Firmware_Upgrade, L"ABT_CONTENT_501"},
        {&DeviceSettings_About::SD_Memory, L"ABT_CONTENT_502"},
        {&DeviceSettings_About::USB_Memory, L"ABT_CONTENT_503"},
    };
    page_captions::Set_Captions(*this, Captions);
    const auto main_page = Utility_Manager::get_Instance()->Get_MainPage();
    const int model = main_page ? main_page->Get_Model_Number() : 0;
    if (Model_Number) Model_Number->Set_Text(Message_Text(L"ABT_TEXT_501") + About_Model_Suffix(model));
    std::uint32_t application = 0;
    std::uint32_t front_end = 0;
    // A value the registry does not hold reads as 0.
    if (Param_Store::Configuration_Manager::Get_IMX_Firmware_Version(application) !=
        Param_Store::Registry_Success)
        application = 0;
    if (Param_Store::Configuration_Manager::Get_MSP_Firmware_Version(front_end) !=
        Param_Store::Registry_Success)
        front_end = 0;
    if (FW_Version_Number) FW_Version_Number->Set_Text(About_Version_Text(application, front_end));
}

HRESULT DeviceSettings_About::Firmware_Upgrade_Click(Element* sender, Routed_Event_Args* args) {
    if (const auto home = Device_Home_Of()) home->Offer_Firmware_Upgrade();
    // The bar goes to 0 before grid1 comes into view, so a value left from an earlier run is not
    // shown.
    if (firmwareUpgradeProgress) firmwareUpgradeProgress->Set_Value(0.0);
    if (grid1) grid1->Set_Visibility(Visibility::Visible);
    if (grid) grid->Set_Visibility(Visibility::Collapsed);
    return Handler_Result(sender, args);
}

void DeviceSettings_About::Show_Information() {
    device_page::Show(grid1.get(), false);
    device_page::Show(grid.get(), true);
}

// grid1 keeps its state here, unlike in Show_Information.
void DeviceSettings_About::Hide_Information() { device_page::Show(grid.get(), false); }

void DeviceSettings_About::Show_Help(Help_Panel panel) {
    device_page::Show(HelpScreen.get(), true);
    // Only the chosen panel is shown and the other is left as it is, so Close_Help has to run
    // between two different panels.
    device_page::Show(panel == Help_Panel::About ? HelpScreen_About.get() : HelpScreen_FirmwareUpgrade.get(),
                      true);
}

void DeviceSettings_About::Close_Help() {
    if (HelpScreen) {
        HelpScreen->Set_Visibility(Visibility::Collapsed);
        (void)platform::xaml::Scroll_To_Vertical_Offset(*HelpScreen, 0);
    }
    device_page::Show(HelpScreen_About.get(), false);
    device_page::Show(HelpScreen_FirmwareUpgrade.get(), false);
}

bool DeviceSettings_About::Source_Is_Sd_Card() const { return page_elements::Is_Checked(SD_Memory); }

void DeviceSettings_About::Reset_Upgrade_Panel() {
    if (firmwareUpgradeStatus) firmwareUpgradeStatus->Set_Text(L"");
    if (RestartFailure) RestartFailure->Set_Text(L"");
    Show_Upgrade_Notice(L"");
    // The null stage leaves the status text alone, so the text set at the top of this method
    // stays.
    Show_Upgrade_Progress(0, nullptr);
}

void DeviceSettings_About::Show_Upgrade_Notice(const std::wstring& notice) {
    device_page::Show(RestartFailure.get(), false);
    device_page::Show(RestartWarning.get(), true);
    // Takes the place of the caption that Set_Captions gave this block.
    if (RestartWarning) RestartWarning->Set_Text(notice);
}

void DeviceSettings_About::Show_Upgrade_Failure(const std::wstring& failure) {
    device_page::Show(RestartFailure.get(), true);
    device_page::Show(RestartWarning.get(), false);
    // Percentage and bar stay where the run stopped, since only the texts change here.
    if (RestartFailure) RestartFailure->Set_Text(failure);
    if (firmwareUpgradeStatus) firmwareUpgradeStatus->Set_Text(L"");
}

void DeviceSettings_About::Show_Upgrade_Progress(int percent, const wchar_t* stage) {
    // The number is used as given: 42 shows "42%" and sets the bar to 42, so callers keep it
    // within the bar's range.
    if (percentageLabel) percentageLabel->Set_Text(std::to_wstring(percent) + L"%");
    if (firmwareUpgradeProgress) firmwareUpgradeProgress->Set_Value(percent);
    if (firmwareUpgradeStatus && stage != nullptr) firmwareUpgradeStatus->Set_Text(stage);
}
