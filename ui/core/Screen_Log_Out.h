#pragma once

// The screen's log-out, one operation in a fixed order:
// 1. the session's log-out begins (settings/session/Session_Record.h): the user is gone from the
//    screen and the guest is current;
// 2. the settings library's log-out: the screen's object forgets its user, and the program's
//    settings folder becomes the guest's;
// 3. the page forgets its user (name, password, chosen rows and account, the session's flags);
// 4. the user's settings and the toolbar go;
// 5. the home page is set back as at the program's start;
// 6. the page loads the guest's configuration;
// 7. the session's log-out ends: "ScreenLogOutEnded" is set, and the server may put the device
//    on another user (a PC's log-in that still lasts) only now, since step 6 would undo its load;
// 8. the log-in page shows.
// A pause follows steps 3, 4, 5 and 7, so that the screen shows each step's outcome. Step 7 is
// made on every path out of steps 2 to 6, a step that throws included when the caller catches the
// exception (it goes on to the caller). The screen program catches none: an exception ends it, and
// the log-out ends with the start of the programs the watchdog makes (Screen_Program_Started).
//
// Whether a log-out may begin (a running log asks first) is the page's question, asked before.

#include <cstdint>
#include <functional>
#include <string>

namespace kavri_ui {
class Configuration_Setting_Mapper;
}  // namespace kavri_ui

struct Screen_Log_Out_Steps {
    std::function<void()> forget_user;
    std::function<void()> reset_user_settings;
    std::function<void()> reset_page;
    std::function<void()> load_guest_configuration;
    std::function<void()> show_log_in;
};

// Runs the log-out of `user` through the program's mapper; a step left empty is skipped.
void Log_Out_Of_Screen(kavri_ui::Configuration_Setting_Mapper& mapper, const std::wstring& user,
                       const Screen_Log_Out_Steps& steps, std::uint32_t pause_ms);
