#pragma once

// What the core services need of the home screen page, which is built on top of them: the page
// class (`MainPage`, the root element of the program's visual host) implements this interface,
// and the core reaches it through Utility_Manager::Get_MainPage.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::xaml {
class TextBox;
class PasswordBox;
class Solid_Color_Brush;
}  // namespace platform::xaml

class InputChannel;
class Setup_Home;
class Device_Home;

class Main_Page_Services {
public:
    virtual ~Main_Page_Services() = default;

    // Shows the text in the home screen's info popup for 3 s (75 ticks of its 40 ms update).
    // UI thread only: other threads post the call through the dispatcher. Returns 0.
    virtual int Show_Info_Message(std::wstring text) = 0;
    // Shows the battery as the monitor published it last on the status bar (UI thread): the
    // level that brings a switch-off is on the screen with its warning.
    virtual void Show_Battery_Status() {}

    // The entry filters of every page's boxes, run in their change events (UI thread). Each
    // returns 0 and leaves a missing box alone. Numbers: at most `decimal_places` digits after
    // the point, no minus sign when `no_sign` is 1. Names: no ";", "/", "\", "~", "`" and no
    // leading blanks. Passwords: none of those five characters.
    virtual int Filter_Numeric_Input(platform::xaml::TextBox* text_box, int decimal_places,
                                     std::uint8_t no_sign) = 0;
    virtual int Filter_Text_Input(platform::xaml::TextBox* text_box) = 0;
    virtual int Filter_Password_Input(platform::xaml::PasswordBox* password_box) = 0;
    // Selects the box's whole text (its GotFocus): 1, or -1 without a box.
    virtual int Select_All_Text(platform::xaml::TextBox* text_box) = 0;
    // The product model the front end announced last (0 until it did).
    virtual int Get_Model_Number() const { return 0; }

    // ---- What the live Graph and Statistics pages read of the home screen (UI thread) ----
    // The channel index (0-35) of the n-th channel (from 1) of the current display group, in
    // channel order; -1 when the group has fewer.
    virtual int Get_Nth_Display_Channel(int n) const {
        (void)n;
        return -1;
    }
    // Number of channel rows, and the row of a channel index (empty outside the rows).
    virtual int Get_Channel_Count() const { return 0; }
    virtual std::shared_ptr<InputChannel> Get_Channel_Row(int index) const {
        (void)index;
        return nullptr;
    }
    // Number of channels the current display group shows (0-4).
    virtual int Get_Displayed_Channel_Count() const { return 0; }
    // A new brush of the colour that the current group gives display panel 0-3.
    virtual void Get_Channel_Brush(std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush,
                                   int panel) const {
        (void)brush;
        (void)panel;
    }
    // The Graph's time per division changed (seconds): kept, and the time labels under the graph
    // rebuilt on the next update while a group shows channels.
    virtual void Time_Scale_Changed(float seconds_per_division) { (void)seconds_per_division; }
    // The live chart laid its points out again: it fills from the left anew.
    virtual void Chart_Laid_Out() {}

    // The home page as the setup pages (ui/setup/Setup_Home.h) and the device-settings pages
    // (ui/device/Device_Home.h) see it; null for a stand-in page that has neither.
    virtual Setup_Home* Setup_Face() { return nullptr; }
    virtual Device_Home* Device_Face() { return nullptr; }
};
