// "KAVRIui.exe": the touch-screen program. It brings up its window with the home screen, starts
// the worker programs that do not run yet (also when the window could not be made), and runs
// the window's loop while there is a window.

#include "platform/process/Process.h"
#include "settings/session/Session_Record.h"
#include "ui/app/App.h"
#include "ui/app/Program_Start.h"
#include "ui/app/Worker_Programs.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Program_Tables.h"

int main() {
    platform::process::End_With_Device();
    // Held for the whole run, so that the engine's and the screen's sets of them meet.
    const Program_Wide_Events program_events = Open_Program_Events();
    // The screen starts on its log-in page with no session: a session of the last run neither
    // holds the device's current user nor keeps a PC from logging in.
    Param_Store::Session_Record::Screen_Program_Started();
    // The display comes up once, before the home screen (which holds the backlight) is made and
    // its threads run.
    Brightness_Control::Power_Up();
    App app;
    const platform::xaml::HRESULT hr = app.Initialize();
    return Run_Program(app, hr, Get_Exe_Directory());
}
