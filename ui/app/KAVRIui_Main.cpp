// "KAVRIui.exe": the touch-screen program. It brings up its window with the home screen, starts
// the worker programs that do not run yet (also when the window could not be made), and runs
// the window's loop while there is a window.

#include "ui/app/App.h"
#include "ui/app/Worker_Programs.h"
#include "settings/Configuration_Manager.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace {

// The display-data reader (the thread that drains "DisplayDataProcessed" into one queue per
// channel) is started here, once, before the loop.
void Start_Display_Data_Reader() { (void)ChannelDataQueue::get_Instance()->StartThread(); }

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
    End_Last_Screen_Session();
    App app;
    const platform::xaml::HRESULT hr = app.Initialize();
    (void)Start_Worker_Programs(Get_Exe_Directory());
    Start_Display_Data_Reader();
    if (platform::xaml::Succeeded(hr)) (void)app.Run();
    return static_cast<int>(app.Exit_Code());
}
