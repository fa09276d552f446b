#pragma once

// The home screen page: the root of the program's visual host, the page every other page is
// shown over. So far it holds its screenshot button and the information pop-up that shows the
// path of a screenshot, its 40 ms tick (which closes the pop-up) and its event thread (which
// takes a screenshot when an alarm asks for one).
//
// Threads: the page is made, loaded and destroyed on the UI thread. Its tick runs on a timer
// thread and is handed to the UI thread; its event thread runs Save_Screenshot itself and hands
// the pop-up over to the UI thread. Destroying the page stops both threads first.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "platform/timer/Timer.h"
#include "platform/xaml/UserControl.h"
#include "ui/core/Main_Page_Services.h"

class MainPage : public platform::xaml::UserControl, public Main_Page_Services {
public:
    // A page with its markup loaded; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();

    MainPage() = default;
    ~MainPage() override;
    MainPage(const MainPage&) = delete;
    MainPage& operator=(const MainPage&) = delete;

    // The page's load step (the first load only): binds the element references, wires the
    // handlers of the elements that are bound, then starts the tick and the event thread. The
    // result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // Binds the element references by x:Name and kind: S_OK when every one is bound, else E_FAIL
    // (the ones found are bound all the same).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();

    // UI thread: shows the text in Home_InfoMessage, makes Home_Info visible and closes it again
    // after 75 ticks (3 s). Returns 0.
    int Show_Info_Message(std::wstring text) override;

    // Copies the display into an image file named after the local time in the current user's
    // screen-capture folder and shows its path. Any thread. The format word ("png", "jpg",
    // "gif", "bmp", exactly) chooses the encoder; the name ends with ".jpg" whatever it is.
    // Results: S_OK when written; 1 for a word not in the table or no encoder at all (no file, no
    // pop-up); the component runtime's start code, or its start result when a later step of
    // setting up the encoder failed (no file, path shown); the failing code when the image could
    // not be handed to the encoder or written (no file, no pop-up).
    platform::xaml::HRESULT Save_Screenshot(std::wstring format_word);

    // The screenshot button.
    void Home_Screenshot_Click(platform::xaml::Element& sender, platform::xaml::Routed_Event_Args& args);

    // UI thread: the 40 ms tick.
    void Update_Timer_Tick();

    // Opens the named events of the event thread's wait list and starts the thread. False when an
    // event cannot be opened or the thread cannot start (then nothing runs).
    [[nodiscard]] bool Create_Events_And_Thread();

    platform::xaml::HRESULT Load_Result() const { return load_result_; }

protected:
    void On_Loaded() override;

private:
    void Event_Thread_Proc();
    // On the UI thread when called there, else handed to it.
    void Show_Info_Message_From_Any_Thread(std::wstring text);
    void Stop_Threads();

    std::shared_ptr<platform::xaml::Grid> LayoutRoot;
    std::shared_ptr<platform::xaml::Button> Home_Screenshot;
    std::shared_ptr<platform::xaml::Border> Home_Info;
    std::shared_ptr<platform::xaml::TextBlock> Home_InfoMessage;

    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
    int info_popup_ticks_ = 0;  // UI thread only
    platform::Periodic_Timer update_timer_;
    std::vector<platform::Named_Event> events_;  // in the order of the wait list
    std::atomic<bool> stop_events_{false};
    platform::Thread event_thread_;
};

// The screenshot's file name for a local time: "DD_MM_YYYY_hh_mm_ss.jpg".
std::wstring Screenshot_File_Name(const platform::System_Time& local_time);
