#pragma once

// What the core services need of the home screen page, which is built on top of them: the page
// class (`MainPage`, the root element of the program's visual host) implements this interface,
// and the core reaches it through Utility_Manager::Get_MainPage.

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::xaml {
class TextBox;
class PasswordBox;
}  // namespace platform::xaml

class Main_Page_Services {
public:
    virtual ~Main_Page_Services() = default;

    // Shows the text in the home screen's info popup for 3 s (75 ticks of its 40 ms update).
    // UI thread only: other threads post the call through the dispatcher. Returns 0.
    virtual int Show_Info_Message(std::wstring text) = 0;

    // The entry filters of every page's boxes, run in their change events (UI thread). Each
    // returns 0 and leaves a missing box alone. Numbers: at most `decimal_places` digits after
    // the point, no minus sign when `no_sign` is 1. Names: no ";", "/", "\", "~", "`" and no
    // leading blanks. Passwords: none of those five characters.
    virtual int Filter_Numeric_Input(platform::xaml::TextBox* text_box, int decimal_places, std::uint8_t no_sign) = 0;
    virtual int Filter_Text_Input(platform::xaml::TextBox* text_box) = 0;
    virtual int Filter_Password_Input(platform::xaml::PasswordBox* password_box) = 0;
    // Selects the box's whole text (its GotFocus): 1, or -1 without a box.
    virtual int Select_All_Text(platform::xaml::TextBox* text_box) = 0;
    // The product model the front end announced last (0 until it did).
    virtual int Get_Model_Number() const { return 0; }
};

// 1 while a remote application is connected (Ethernet, USB or WiFi), else 0. The home screen
// writes it from the connection byte it reads; the battery monitor reads it.
extern std::atomic<std::uint8_t> g_bRemote_Link_Active;
