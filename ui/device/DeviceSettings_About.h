#pragma once

// The About page of the device settings: the product model, the two firmware versions and the
// maker's contact data, and the firmware-upgrade panel (source medium, progress, status and
// restart texts). The page sets its texts when it is made and switches itself to the upgrade
// panel; the home screen starts and cancels the upgrade and shows its progress in the panel.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"

// The model text's suffix for the model the front end announced: "1-EW" for 3, "2-EW" for 4,
// else the number itself.
std::wstring About_Model_Suffix(int model_number);
// "I<application version>M<front-end version>", e.g. "I105M12".
std::wstring About_Version_Text(std::uint32_t application_version, std::uint32_t front_end_version);

// clang-format off
#define DEVICESETTINGS_ABOUT_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(ScrollViewer, HelpScreen) X(Grid, HelpScreen_About) \
    X(Grid, HelpScreen_FirmwareUpgrade) X(Grid, grid) X(TextBlock, textBlock) X(TextBlock, Model_Number) \
    X(TextBlock, textBlock1) X(TextBlock, FW_Version_Number) X(TextBlock, textBlock2) \
    X(TextBlock, Contact_Number_TextBlock) X(TextBlock, Contact_Number_TextBlock1) X(TextBlock, textBlock3) \
    X(TextBlock, Email_TextBlock) X(TextBlock, textBlock4) X(TextBlock, Address_TextBlock) \
    X(TextBlock, Address_TextBlock1) X(TextBlock, Address_TextBlock2) X(TextBlock, Address_TextBlock3) \
    X(TextBlock, Address_TextBlock4) X(TextBox, Contact_Number_TextBox) X(TextBox, Email_TextBox) \
    X(TextBox, Address_TextBox) X(Button, Edit_About) X(Button, Firmware_Upgrade) X(Grid, grid1) \
    X(TextBlock, FirmwareUpgrade) X(TextBlock, firmwareDesc) X(RadioButton, SD_Memory) \
    X(RadioButton, USB_Memory) X(ProgressBar, firmwareUpgradeProgress) X(TextBlock, percentageLabel) \
    X(TextBlock, firmwareUpgradeStatus) X(TextBlock, RestartWarning) X(TextBlock, RestartFailure)
// clang-format on

// Made bound, captioned and wired: the home screen shows its texts as soon as it made it.
class DeviceSettings_About : public Editor_Page<DeviceSettings_About, Load_Step::Creation> {
public:
    static constexpr std::wstring_view Markup = L"DeviceSettings_About.xaml";

    // The load step: binds, captions and wires the upgrade button. The result is that of
    // InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL (the ones found are bound all the same).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // Captions, the model (of the home screen's front-end model now) and the firmware versions
    // stored now (a version that cannot be read shows 0).
    void Set_Captions();
    // The upgrade panel in place of the information, the home screen's upgrade toolbar shown
    // and its log-in and alarm buttons disabled, so nobody leaves the page while it works.
    platform::xaml::HRESULT Firmware_Upgrade_Click(platform::xaml::Element* sender,
                                                   platform::xaml::Routed_Event_Args* args);

    // The information in view in place of the upgrade panel, or the information collapsed.
    void Show_Information();
    void Hide_Information();
    // The help screen with the panel of the information or of the firmware upgrade.
    enum class Help_Panel { About, Firmware_Upgrade };
    void Show_Help(Help_Panel panel);
    // The help screen and both panels collapsed; the help starts at its top when shown again.
    void Close_Help();

    // The medium chosen for the new firmware: true for the SD card, false for the USB stick.
    bool Source_Is_Sd_Card() const;
    // The upgrade panel as before a run: no stage, no notice, no failure, 0%.
    void Reset_Upgrade_Panel();
    // The run's notice in place of a failure.
    void Show_Upgrade_Notice(const std::wstring& notice);
    // The run failed: the failure in place of the notice, no stage under way.
    void Show_Upgrade_Failure(const std::wstring& failure);
    // The run's percentage on the label and the bar; the stage's text unless null.
    void Show_Upgrade_Progress(int percent, const wchar_t* stage);

private:
    DEVICESETTINGS_ABOUT_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
