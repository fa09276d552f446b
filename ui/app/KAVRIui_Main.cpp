// "KAVRIui.exe": the touch-screen program. It brings up its window with the home screen, starts
// the worker programs that do not run yet (also when the window could not be made), and runs
// the window's loop while there is a window.

#include "ui/app/App.h"
#include "ui/app/Program_Start.h"
#include "ui/app/Worker_Programs.h"

int main() {
    App app;
    const platform::xaml::HRESULT hr = app.Initialize();
    return Run_Program(app, hr, Get_Exe_Directory());
}
