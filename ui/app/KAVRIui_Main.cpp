// "KAVRIui.exe": the touch-screen program. It brings up its window with the home screen, starts
// the worker programs that do not run yet (also when the window could not be made), and runs
// the window's loop while there is a window.

#include "settings/Configuration_Manager.h"
#include "ui/app/App.h"
#include "ui/app/Program_Start.h"
#include "ui/app/Worker_Programs.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Program_Tables.h"

namespace {

// The screen starts on its log-in page with no session: a session of the last run (ended by a
// power cut) neither holds the device's current user nor keeps a PC from logging in.
void End_Last_Screen_Session() {
    using Param_Store::Configuration_Manager;
    const std::wstring last = Configuration_Manager::Get_Screen_User();
    (void)Configuration_Manager::Set_Screen_User(L"");
    if (last.empty()) return;
    Configuration_Manager manager;
    std::wstring current;
    (void)manager.Get_Current_User_Path(current);
    if (current == last) (void)Configuration_Manager::Set_Current_User_Path(L"GUEST");
}

}  // namespace

int main() {
    // Held for the whole run, so that the engine's and the screen's sets of them meet.
    const Program_Wide_Events program_events = Open_Program_Events();
    End_Last_Screen_Session();
    // The display comes up once, before the home screen (which holds the backlight) is made and
    // its threads run.
    Brightness_Control::Power_Up();
    App app;
    const platform::xaml::HRESULT hr = app.Initialize();
    return Run_Program(app, hr, Get_Exe_Directory());
}
