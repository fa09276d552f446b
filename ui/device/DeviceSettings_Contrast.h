#pragma once

// The page under the "Display" tab: a brightness and a contrast slider. Nothing loads or stores
// them and moving them changes no setting: the display brightness is set on the screen options.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"

class DeviceSettings_Contrast : public platform::xaml::UserControl {
public:
    using HRESULT = platform::xaml::HRESULT;

    static std::shared_ptr<platform::xaml::UserControl> Create();

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();

    HRESULT Load_Result() const { return load_result_; }

    std::shared_ptr<platform::xaml::Grid> LayoutRoot;
    std::shared_ptr<platform::xaml::Slider> BrightnessSlide, ContrastSlide;
    std::shared_ptr<platform::xaml::ScrollViewer> HelpScreen;
    float m_fBrightness = 0.0F;
    float m_fContrast = 0.0F;

protected:
    void On_Loaded() override;

private:
    HRESULT load_result_ = platform::xaml::E_FAIL;
};
