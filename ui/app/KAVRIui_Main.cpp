// "KAVRIui.exe": the touch-screen program. It brings up its window with the home screen, starts
// the worker programs that do not run yet (also when the window could not be made), and runs
// the window's loop while there is a window.

#include "ui/app/App.h"
#include "ui/app/Worker_Programs.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace {

// The display-data reader (the thread that drains "DisplayDataProcessed" into one queue per
// channel) is started here, once, before the loop.
void Start_Display_Data_Reader() { (void)ChannelDataQueue::get_Instance()->StartThread(); }

}  // namespace

int main() {
    App app;
    const platform::xaml::HRESULT hr = app.Initialize();
    (void)Start_Worker_Programs(Get_Exe_Directory());
    Start_Display_Data_Reader();
    if (platform::xaml::Succeeded(hr)) (void)app.Run();
    return static_cast<int>(app.Exit_Code());
}
