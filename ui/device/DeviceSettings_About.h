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

// The model text's suffix for the model the front end announced: "1-EW" for 3, "2-EW" for 4,
// else the number itself.
std::wstring About_Model_Suffix(int model_number);
// "I<application version>M<front-end version>", e.g. "I105M12".
std::wstring About_Version_Text(std::uint32_t application_version, std::uint32_t front_end_version);

class DeviceSettings_About : public platform::xaml::UserControl {
public:
    // A page with its markup loaded, bound, captioned and wired; empty when the markup cannot be
    // loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();

    // S_OK when every named element was bound, else E_FAIL (the ones found are bound all the same).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    platform::xaml::HRESULT Load_Result() const { return load_result_; }
    // Captions, the model (of the home screen's front-end model now) and the firmware versions
    // stored now (a version that cannot be read shows 0).
    void Set_Captions();
    // The upgrade panel in place of the information, the home screen's upgrade toolbar shown
    // and its log-in and alarm buttons disabled, so nobody leaves the page while it works.
    platform::xaml::HRESULT Firmware_Upgrade_Click(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);

    std::shared_ptr<platform::xaml::Grid> LayoutRoot, HelpScreen_About, HelpScreen_FirmwareUpgrade, grid, grid1;
    std::shared_ptr<platform::xaml::ScrollViewer> HelpScreen;
    std::shared_ptr<platform::xaml::TextBlock> textBlock, Model_Number, textBlock1, FW_Version_Number, textBlock2,
        Contact_Number_TextBlock, Contact_Number_TextBlock1, textBlock3, Email_TextBlock, textBlock4, Address_TextBlock,
        Address_TextBlock1, Address_TextBlock2, Address_TextBlock3, Address_TextBlock4, FirmwareUpgrade, firmwareDesc,
        percentageLabel, firmwareUpgradeStatus, RestartWarning, RestartFailure;
    std::shared_ptr<platform::xaml::TextBox> Contact_Number_TextBox, Email_TextBox, Address_TextBox;
    std::shared_ptr<platform::xaml::Button> Edit_About, Firmware_Upgrade;
    std::shared_ptr<platform::xaml::RadioButton> SD_Memory, USB_Memory;
    std::shared_ptr<platform::xaml::ProgressBar> firmwareUpgradeProgress;

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
};
