#pragma once

// The window that shows the display on a desktop (SDL2), on a thread of its own: it shows each
// new frame and reports pointer and keyboard input to its listener, on that thread. It knows
// nothing of elements; the screen (Screen.h) turns its reports into touches on the UI thread.

#include "platform/render/Display.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace platform::render {

class Window_Listener {
public:
    enum class Pointer { Down, Move, Up };
    virtual ~Window_Listener() = default;
    // All called on the window's thread, in the order the input came.
    virtual void On_Pointer(Pointer action, double x, double y) = 0;
    virtual void On_Wheel(double x, double y, double pixels) = 0;
    virtual void On_Text(const std::wstring& text) = 0;
    virtual void On_Key(int key) = 0;  // the runtime's key codes
    virtual void On_Close() = 0;       // the window's close button
};

class Window {
public:
    // True when a desktop is there to open a window on: DISPLAY or WAYLAND_DISPLAY is set
    // and DAQ_HEADLESS is not "1".
    static bool Desktop_Available();

    // Opens the window showing the display, with its own thread. Empty (and `error` says why)
    // when no window can be opened.
    static std::unique_ptr<Window> Open(const std::string& title, Display& display, Window_Listener& listener,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    Window(Display& display, Window_Listener& listener) : display_(display), listener_(listener) {}
    struct Sdl;
    void Run(const std::string& title, std::promise<std::string>* opened);
    // Shows each new frame and reports the input until the window is closed.
    void Show_Until_Stopped(Sdl& sdl);

    Display& display_;
    Window_Listener& listener_;
    std::atomic<bool> stop_{false};
    // The SDL event type that wakes the window's thread (a new frame, the stop); 0 until known.
    std::atomic<std::uint32_t> wake_event_{0};
    std::thread thread_;
};

}  // namespace platform::render
