#pragma once

// What the device-settings pages (data session, communication, diagnostics, language and clock,
// screen options) read and call of the home page: typed operations on its toolbar, busy state,
// theme and clock, never its elements. The pages reach it through `Device_Home_Of` below.
// UI thread throughout.

#include <memory>
#include <string>

#include "ui/core/Main_Page_Services.h"
#include "ui/core/Utility_Manager.h"

namespace platform::xaml {
class TextBox;
class Solid_Color_Brush;
}  // namespace platform::xaml

namespace Param_Store {
class Configuration_Manager;
}  // namespace Param_Store
class Brightness_Control;

class Device_Home {
public:
    virtual ~Device_Home() = default;

    // The home page's info pop-up and the name filter (as Main_Page_Services has them).
    virtual int Show_Info_Message(std::wstring text) = 0;
    virtual int Filter_Text_Input(platform::xaml::TextBox* text_box) = 0;

    // ---- Data session ----
    virtual int Get_Used_Channel_Slot_Count() const = 0;
    // True while the data-session settings show: on their own page, or else the review page's.
    virtual bool Is_Data_Session_Shown() const = 0;

    // ---- Communication ----
    virtual Param_Store::Configuration_Manager& Configuration() = 0;
    // The home page's busy state with its text (a WiFi join), and its end.
    virtual void Show_Busy(const std::wstring& text) = 0;
    virtual void End_Busy() = 0;

    // ---- Diagnostics: the self-test started from the page, and its end or cancel ----
    virtual void Diagnostics_Started() = 0;
    virtual void Diagnostics_Ended() = 0;

    // ---- Language and clock ----
    virtual void Enable_Device_Settings_Save() = 0;
    // The language chosen is the one running (the Apply bar goes), or another (Apply and Cancel
    // offer the restart).
    virtual void Offer_Language_Change(bool changed) = 0;
    // The bar asks whether to reset the year.
    virtual void Offer_Year_Reset() = 0;
    // 1: 24-hour clock, 0: 12-hour.
    virtual int Time_Format() const = 0;
    virtual void Signal_Time_Format_12H() = 0;
    virtual void Signal_Time_Format_24H() = 0;
    // The device clock was set: the live graph's time labels are rebuilt and its chart fills anew.
    virtual void Clock_Changed() = 0;

    // ---- Screen options ----
    virtual int Slide_Show_Ticks() const = 0;
    virtual void Set_Slide_Show_Ticks(int ticks) = 0;
    virtual void Set_Auto_Lock_Ticks(float ticks) = 0;
    // The theme (1 white, else black) on the home page, its held pages and its button brushes.
    virtual void Apply_Theme(int theme) = 0;
    // The live graph's grid lines in the brush.
    virtual void Set_Grid_Brush(const std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush) = 0;
    // The content area's opacity (0-1).
    virtual void Set_Content_Opacity(double opacity) = 0;
    // The backlight's level and the key click.
    virtual Brightness_Control& Backlight() = 0;

    // ---- About: the upgrade bar offered, the login and alarm buttons out of reach meanwhile ----
    virtual void Offer_Firmware_Upgrade() = 0;
};

// The home page the device-settings pages sit on, empty before there is one.
inline std::shared_ptr<Device_Home> Device_Home_Of() {
    auto services = Utility_Manager::get_Instance()->Get_MainPage();
    Device_Home* face = services ? services->Device_Face() : nullptr;
    return face ? std::shared_ptr<Device_Home>(std::move(services), face) : nullptr;
}
