#pragma once

// A virtual X display for one test (Xvfb, 800x480, its own display number) and the real
// pointer and keyboard on it (xdotool). The test's environment points DISPLAY at it, so windows
// opened by the test or by programs it starts appear there. Usable() is false when Xvfb or
// xdotool is not installed; the test then skips on a person's machine and fails where the display
// is required (DAQ_NEED_VIRTUAL_DISPLAY).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/Child_Process.h"

namespace platform::testing {

class Virtual_Display {
public:
    static bool Usable();
    // True where a missing Xvfb or xdotool is a failure rather than a reason to skip:
    // DAQ_REQUIRE_DISPLAY=1, which scripts/test (and so CI) exports, so that a window test never
    // passes there by not running.
    static bool Required();

    // Starts the server and exports DISPLAY (and unsets DAQ_HEADLESS and WAYLAND_DISPLAY); the
    // previous values come back when it goes. Started() tells whether it came up.
    Virtual_Display();
    ~Virtual_Display();
    Virtual_Display(const Virtual_Display&) = delete;
    Virtual_Display& operator=(const Virtual_Display&) = delete;

    bool Started() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

    // Runs xdotool with the arguments and returns its first output line; `ok` tells whether it
    // ended with status 0.
    std::string Xdotool(const std::vector<std::string>& args, bool* ok = nullptr) const;
    // The id of the window with that title, waiting for it to appear; empty when none came.
    std::string Find_Window(const std::string& title) const;
    // A touch: the pointer moves to the window's point, presses and releases.
    bool Tap(const std::string& window_id, int x, int y) const;

private:
    std::unique_ptr<Child_Process> server_;
    std::string display_;
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

}  // namespace platform::testing

// In a test's body or its fixture's SetUp: without Xvfb or xdotool the test skips, or fails where
// the display is required.
#define DAQ_NEED_VIRTUAL_DISPLAY()                                                                   \
    do {                                                                                             \
        if (!::platform::testing::Virtual_Display::Usable()) {                                       \
            if (::platform::testing::Virtual_Display::Required()) {                                  \
                FAIL() << "Xvfb or xdotool is not installed, and DAQ_REQUIRE_DISPLAY asks for them"; \
            }                                                                                        \
            GTEST_SKIP() << "Xvfb or xdotool is not installed";                                      \
        }                                                                                            \
    } while (false)
