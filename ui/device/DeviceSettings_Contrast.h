#pragma once

// The page under the "Display" tab: a brightness and a contrast slider, which show the two levels
// of the screen options' record. Moving them changes no setting: the display brightness is set on
// the screen options.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "settings/screen_options/Screen_Option_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"

// clang-format off
#define DEVICESETTINGS_CONTRAST_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Slider, BrightnessSlide) X(Slider, ContrastSlide) X(ScrollViewer, HelpScreen)
// clang-format on

// Bound as it is made: the screen options' load shows the levels on it before it is first opened.
class DeviceSettings_Contrast : public Editor_Page<DeviceSettings_Contrast, Load_Step::Creation>,
                                public Record_Page<Param_Store::Screen_Option_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;

    static constexpr std::wstring_view Markup = L"DeviceSettings_Contrast.xaml";

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();

    // The record's brightness and contrast on the sliders; nothing without a record.
    void Load_Record(const Param_Store::Screen_Option_Parameters* record) override;
    // `base` with the two levels the sliders stand at.
    Param_Store::Screen_Option_Parameters Collect_Record(
        const Param_Store::Screen_Option_Parameters& base) const override;

    DEVICESETTINGS_CONTRAST_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
