#pragma once

// The display options: screen time-out, slide-show period, colour theme, grid colour of the
// waveform views, key sound, brightness and the touch calibration. Every choice takes effect at
// once on the home screen and the backlight; the home screen stores the page when the tab is left
// (Collect_Record) and loads it when the tab opens (Load_Record).

#include <memory>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/screen_options/Screen_Option_Parameters.h"
#include "ui/device/Screen_Option_Page_Interface.h"

class DeviceSettings_ScreenOpt : public platform::xaml::UserControl, public Screen_Option_Page {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static std::shared_ptr<platform::xaml::UserControl> Create();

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
    // The record the page shows; the two unused fields are 0.
    Param_Store::Screen_Option_Parameters Collect_Record() const override;

    HRESULT ScreenTimeout_SelectionChanged(Element* sender, Args* args);
    HRESULT SlideShowTime_SelectionChanged(Element* sender, Args* args);
    HRESULT BackgroundColor_SelectionChanged(Element* sender, Args* args);
    HRESULT GridColor_SelectionChanged(Element* sender, Args* args);
    HRESULT KeySound_SelectionChanged(Element* sender, Args* args);
    HRESULT BrightnessSlide_ValueChanged(Element* sender, Args* args);
    HRESULT ContrastSlide_ValueChanged(Element* sender, Args* args);
    HRESULT CalibrateScreen_Button_Click(Element* sender, Args* args);

    HRESULT Load_Result() const { return load_result_; }

    // ---- Named elements ----
    std::shared_ptr<platform::xaml::Grid> LayoutRoot;
    std::shared_ptr<platform::xaml::TextBlock> textBlock, textBlock1, textBlock2, textBlock3, textBlock4, textBlock5,
        textBlock6;
    std::shared_ptr<platform::xaml::ComboBox> ScreenTimeout, SlideShowTime, BackgroundColor, GridColor, KeySound;
    std::shared_ptr<platform::xaml::Slider> BrightnessSlide, ContrastSlide;
    std::shared_ptr<platform::xaml::Button> CalibrateScreen_Button;
    std::shared_ptr<platform::xaml::ScrollViewer> HelpScreen;

protected:
    void On_Loaded() override;

private:
    HRESULT load_result_ = platform::xaml::E_FAIL;
};
