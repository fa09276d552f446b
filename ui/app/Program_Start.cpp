/*
 * Carries the program from its started shell to its exit code. The value of `hr` decides only
 * whether the loop runs; the steps before it are taken either way, and their failures do not stop
 * the start.
 */
#include "ui/app/Program_Start.h"

#include "platform/kernel/Thread.h"
#include "platform/trace/Trace.h"
#include "ui/app/Worker_Programs.h"
#include "ui/home/MainPage.h"

int Run_Program(App& app, platform::xaml::HRESULT hr, std::wstring_view worker_folder) {
    (void)Start_Worker_Programs(worker_folder);
    // The home page's reader drains "DisplayDataProcessed" into one queue per channel, once,
    // before the loop.
    const auto host = app.Host();
    // Null without a host or when its root is not a MainPage; the reader is then not started.
    if (const auto home = host ? std::dynamic_pointer_cast<MainPage>(host->Get_Root()) : nullptr)
        (void)home->Display_Data().StartThread();
    if (!platform::Thread::Set_Current_Priority(k_UI_Thread_Priority)) {
        platform::trace::Debug_Output("KAVRIui: the UI thread's priority was not taken");
    }
    if (platform::xaml::Succeeded(hr)) (void)app.Run();
    return static_cast<int>(app.Exit_Code());
}
