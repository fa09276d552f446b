#pragma once

// What the core services need of the home screen page, which is built on top of them: the page
// class (`MainPage`, the root element of the program's visual host) implements this interface,
// and the core reaches it through Utility_Manager::Get_MainPage.

#include <atomic>
#include <cstdint>
#include <string>

class Main_Page_Services {
public:
    virtual ~Main_Page_Services() = default;

    // Shows the text in the home screen's info popup for 3 s (75 ticks of its 40 ms update).
    // UI thread only: other threads post the call through the dispatcher. Returns 0.
    virtual int Show_Info_Message(std::wstring text) = 0;
};

// 1 while a remote application is connected (Ethernet, USB or WiFi), else 0. The home screen
// writes it from the connection byte it reads; the battery monitor reads it.
extern std::atomic<std::uint8_t> g_bRemote_Link_Active;
