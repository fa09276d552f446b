#pragma once

// The touch screen of the device program: shows an element tree (normally the host's root
// page) on the display, in a window when a desktop is there, and turns the window's pointer
// and keyboard input into touches on the UI thread.
//
// Threads: the screen is made, used and destroyed on the UI thread. A ticker thread of its own
// asks the UI thread (through the dispatcher) to draw again whenever the elements changed, at
// most once per 40 ms tick; the window's thread posts each input to the dispatcher. So the
// dispatcher must run (Visual_Host::Run_Modal, or Run_Pending in tests) for the screen to
// follow the elements.

#include "platform/render/Capture_Request.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/xaml/Dispatcher.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::render {

struct Screen_Options {
    std::string title = "KAVRIui";
    // No window even when a desktop is there (also DAQ_HEADLESS=1).
    bool headless = false;
    // Run on the UI thread when the window's close button is pressed; none: the button does
    // nothing, as the device has no such button.
    std::function<void()> on_close;
    // Whether the ticker draws by itself; a caller that draws by hand turns it off.
    bool draw_on_change = true;
    // Whether the bench tools of the device root may ask for the current frame as a PNG file
    // (see Capture_Request.h); the device's touch-screen program says yes.
    bool serve_capture_requests = false;
};

class Screen {
public:
    Screen(xaml::Dispatcher& dispatcher, std::shared_ptr<xaml::Element> root, Screen_Options options = {});
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Has_Window() const { return window_ != nullptr; }
    // Whether the tools' picture requests are served (asked for, and no other screen of the
    // device root serves them).
    bool Serves_Capture_Requests() const { return capture_server_.Serving(); }
    // Why there is no window (empty when there is one).
    const std::string& Window_Error() const { return window_error_; }

    // UI thread: draws what changed now.
    const Dirty_Region& Render();
    // UI thread: draws what changed and writes the frame as a PNG file.
    [[nodiscard]] bool Save_Png(const std::filesystem::path& path, std::string& error);
    // UI thread: draws the whole frame and writes what it shows as text (Renderer::Frame_Record).
    [[nodiscard]] bool Save_Frame_Record(const std::filesystem::path& path, std::string& error);

    Renderer& Get_Renderer() { return renderer_; }
    Input_Router& Input() { return input_; }

private:
    class Listener;
    struct Shared;
    void Tick_Loop();
    void Serve_Capture_Requests();

    xaml::Dispatcher& dispatcher_;
    std::shared_ptr<xaml::Element> root_;
    Screen_Options options_;
    Renderer renderer_;
    Input_Router input_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Window> window_;
    std::string window_error_;
    std::atomic<bool> stop_{false};
    std::thread ticker_;
    Capture_Request_Server capture_server_;
};

}  // namespace platform::render
