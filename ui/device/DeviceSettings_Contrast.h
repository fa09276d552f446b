#pragma once

// The page under the "Display" tab: a brightness and a contrast slider. Nothing loads or stores
// them and moving them changes no setting: the display brightness is set on the screen options.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"

// clang-format off
#define DEVICESETTINGS_CONTRAST_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Slider, BrightnessSlide) X(Slider, ContrastSlide) X(ScrollViewer, HelpScreen)
// clang-format on

// Bound as it is made: the screen options' load shows the levels on it before it is first opened.
class DeviceSettings_Contrast : public Editor_Page<DeviceSettings_Contrast, Load_Step::Creation> {
public:
    using HRESULT = platform::xaml::HRESULT;

    static constexpr std::wstring_view Markup = L"DeviceSettings_Contrast.xaml";

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();

    // The two levels the sliders show (the screen options' record holds them), put and read back.
    void Show_Levels(double brightness, double contrast) {
        page_elements::Set_Value(BrightnessSlide, brightness);
        page_elements::Set_Value(ContrastSlide, contrast);
    }
    double Brightness() const { return page_elements::Value_Of(BrightnessSlide); }
    double Contrast() const { return page_elements::Value_Of(ContrastSlide); }

    DEVICESETTINGS_CONTRAST_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
