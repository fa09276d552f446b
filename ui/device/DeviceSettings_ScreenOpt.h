#pragma once

// The display options: screen time-out, slide-show period, colour theme, grid colour of the
// waveform views, key sound, brightness and the touch calibration. Every choice takes effect at
// once on the home screen and the backlight; the home screen stores the page when the tab is left
// (Collect_Record) and loads it when the tab opens (Load_Record).

#include <memory>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/screen_options/Screen_Option_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define DEVICESETTINGS_SCREENOPT_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, textBlock) X(ComboBox, ScreenTimeout) X(TextBlock, textBlock1) \
    X(ComboBox, SlideShowTime) X(TextBlock, textBlock2) X(ComboBox, BackgroundColor) \
    X(TextBlock, textBlock3) X(ComboBox, GridColor) X(TextBlock, textBlock4) X(ComboBox, KeySound) \
    X(TextBlock, textBlock5) X(Slider, BrightnessSlide) X(TextBlock, textBlock6) X(Slider, ContrastSlide) \
    X(Button, CalibrateScreen_Button) X(ScrollViewer, HelpScreen)
// clang-format on

class DeviceSettings_ScreenOpt : public Editor_Page<DeviceSettings_ScreenOpt>,
                                 public Page_Help<DeviceSettings_ScreenOpt>,
                                 public Record_Page<Param_Store::Screen_Option_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"DeviceSettings_ScreenOpt.xaml";

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();
    // Captions and the time-out, slide-show and key-sound lists.
    void Set_Captions();
    // Index 0 the "White" theme, any other the "Black" one: the home screen's theme colour and
    // the state of the home screen, its Graph and Statistics pages, this page and every other
    // page the home screen holds.
    void Set_Background_Colour(int index);
    // The grid lines of the live graph in the colour of the index; without a Graph page the brush
    // is only made.
    void SetGridColour(int index);

    // The stored options into the lists and sliders, which apply them; nothing without a record.
    void Load_Record(const Param_Store::Screen_Option_Parameters* record) override;
    // The record the page shows over `base`, whose two unused fields it keeps.
    Param_Store::Screen_Option_Parameters Collect_Record(
        const Param_Store::Screen_Option_Parameters& base) const override;

    HRESULT ScreenTimeout_SelectionChanged(Element* sender, Args* args);
    HRESULT SlideShowTime_SelectionChanged(Element* sender, Args* args);
    HRESULT BackgroundColor_SelectionChanged(Element* sender, Args* args);
    HRESULT GridColor_SelectionChanged(Element* sender, Args* args);
    HRESULT KeySound_SelectionChanged(Element* sender, Args* args);
    HRESULT BrightnessSlide_ValueChanged(Element* sender, Args* args);
    HRESULT ContrastSlide_ValueChanged(Element* sender, Args* args);
    HRESULT CalibrateScreen_Button_Click(Element* sender, Args* args);

    // ---- Named elements ----

private:
    DEVICESETTINGS_SCREENOPT_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DeviceSettings_ScreenOpt>;
};
