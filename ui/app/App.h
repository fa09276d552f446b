#pragma once

// The touch-screen program's application shell: brings up the UI runtime, registers the user
// controls, loads the application resources and creates the one main window with the home
// screen as its content; then runs the window's loop until it closes and tears it all down.
// The shell never sees the home page's class: it makes the page through the class table and lets
// go of it through `ui/home/Home_Page.h`, and holds it only as the host's root element.

#include <cstdint>
#include <memory>

#include "platform/render/Screen.h"
#include "platform/xaml/Application.h"

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runtime, resources and main window; the first failure is returned and the steps after it
    // are skipped. The window shows on the display when there is one, else it stays headless.
    [[nodiscard]] platform::xaml::HRESULT Initialize();
    // Runs the main window's loop (E_FAIL at once when there is no window), keeps its exit code,
    // then releases the window, the application and the runtime.
    [[nodiscard]] platform::xaml::HRESULT Run();

    // Reloads the message texts of the current language (from the folder of the default profile
    // path, cut before its "Profiles" part) and then the application resources, which become the
    // application's on success. The first failure; the texts are reloaded before either. UI
    // thread, with the application running.
    [[nodiscard]] static platform::xaml::HRESULT Load_Language_Resources();

    bool Runtime_Initialised() const { return runtime_initialised_; }
    std::uint32_t Exit_Code() const { return exit_code_; }
    std::shared_ptr<platform::xaml::Visual_Host> Host() const { return host_; }
    platform::render::Screen* Get_Screen() const { return screen_.get(); }

private:
    bool runtime_initialised_ = false;
    std::uint32_t exit_code_ = 0;
    std::unique_ptr<platform::xaml::Application> application_;
    std::shared_ptr<platform::xaml::Visual_Host> host_;
    std::unique_ptr<platform::render::Screen> screen_;
};
