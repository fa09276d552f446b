#include "platform/testing/Virtual_Display.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/testing/Waiting.h"

namespace platform::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Xvfb_Program = "/usr/bin/Xvfb";
constexpr const char* Xdotool_Program = "/usr/bin/xdotool";

}  // namespace

bool Virtual_Display::Usable() {
    return std::filesystem::exists(Xvfb_Program) && std::filesystem::exists(Xdotool_Program);
}

bool Virtual_Display::Required() {
    const char* value = std::getenv("DAQ_REQUIRE_DISPLAY");
    return value != nullptr && std::string_view(value) == "1";
}

Virtual_Display::Virtual_Display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DAQ_HEADLESS"}) {
        const char* value = std::getenv(name);
        saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
    if (!Usable()) return;
    // The server picks a free display number itself and writes it on its output.
    server_ = std::make_unique<Child_Process>(
        Xvfb_Program,
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "800x480x24", "-nolisten", "tcp"});
    const auto number = server_->Read_Line(30s);
    if (!number || number->empty()) return;
    display_ = ":" + *number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DAQ_HEADLESS");
}

Virtual_Display::~Virtual_Display() {
    if (server_) server_->Kill();
    for (const Saved& s : saved_) {
        if (s.had) {
            ::setenv(s.name, s.value.c_str(), 1);
        } else {
            ::unsetenv(s.name);
        }
    }
}

std::string Virtual_Display::Xdotool(const std::vector<std::string>& args, bool* ok) const {
    Child_Process tool(Xdotool_Program, args);
    auto line = tool.Read_Line(30s);
    const auto status = tool.Wait(30s);
    if (ok != nullptr) *ok = status && *status == 0;
    return line.value_or("");
}

std::string Virtual_Display::Find_Window(const std::string& title) const {
    // xdotool walks the tree of windows and ends on an X error when a window goes while it looks
    // (a program's short-lived windows as it starts): such a search is made again.
    std::string id;
    (void)Eventually(
        [&] {
            bool ok = false;
            id = Xdotool({"search", "--sync", "--name", title}, &ok);
            if (!ok) id.clear();
            return !id.empty();
        },
        Fault_Limit, 100ms);
    return id;
}

bool Virtual_Display::Tap(const std::string& window_id, int x, int y) const {
    // Without --sync: xdotool waits for a motion that never comes when the pointer is there
    // already (a second tap on the same spot), and the server takes its fake events in order.
    bool ok = false;
    (void)Xdotool({"mousemove", "--window", window_id, std::to_string(x), std::to_string(y), "sleep", "0.2",
                   "mousedown", "1", "sleep", "0.05", "mouseup", "1"},
                  &ok);
    return ok;
}

}  // namespace platform::testing
