#pragma once

// The soak's operator at the touch screen: what the window shows, read from the touch-screen
// program's record of its frame (as `devctl screen-record` asks for it), and touches with the real
// pointer on the virtual display the device's window opened on.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Capture_Request.h"
#include "platform/testing/Screen_Record.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"

namespace soak {

using Shown = platform::testing::Shown_Element;

// What the frame shows, in drawing order (later elements lie on top).
struct Frame {
    std::vector<Shown> elements;

    // The topmost element of that name that takes a touch: drawn with a size and enabled.
    const Shown* Touchable(std::string_view name) const {
        const Shown* found = nullptr;
        for (const Shown& e : elements) {
            if (e.name == name && e.width > 0 && e.height > 0 && e.enabled) found = &e;
        }
        return found;
    }
    bool Shows(std::string_view name) const {
        return std::any_of(elements.begin(), elements.end(),
                           [&](const Shown& e) { return e.name == name && e.width > 0; });
    }
};

inline Frame Parse_Frame(const std::string& record) {
    Frame frame;
    frame.elements = platform::testing::Parse_Screen_Record(record);
    return frame;
}

class Screen {
public:
    Screen(const platform::testing::Virtual_Display& display, std::string window,
           std::filesystem::path record)
        : display_(display), window_(std::move(window)), record_(std::move(record)) {}

    // What the window shows now; nothing when the program gave no record.
    std::optional<Frame> Now() const {
        std::string error;
        if (!platform::render::Request_Frame_Record(record_, std::chrono::seconds(30), error)) {
            last_error_ = error;
            return std::nullopt;
        }
        std::ifstream in(record_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return Parse_Frame(text.str());
    }

    // The frame once it shows what the condition asks for.
    template <typename Condition>
    std::optional<Frame> When(Condition condition, std::chrono::milliseconds limit) const {
        std::optional<Frame> frame;
        if (platform::testing::Eventually(
                [&] {
                    frame = Now();
                    return frame && condition(*frame);
                },
                limit, std::chrono::milliseconds(100))) {
            return frame;
        }
        return std::nullopt;
    }

    // A finger on the middle of the element once the window shows it to be touched (the screen
    // unlocked first when it locked after its time-out without a touch).
    bool Tap(std::string_view name) const {
        // The loading screen lies over everything while the program loads settings or a page.
        const auto ready = [&](const Frame& f) {
            return (f.Touchable(name) != nullptr && !f.Shows("LoadingScreen")) || Locked(f);
        };
        std::optional<Frame> frame;
        for (int unlocks = 0; unlocks < 3; ++unlocks) {
            if (!Unlock_If_Locked()) return false;
            frame = When(ready, Shown_Within);
            if (!frame || !Locked(*frame)) break;
        }
        if (!frame || Locked(*frame)) {
            last_error_ = std::string(name) + " is not shown to be touched";
            if (const auto now = Now()) {
                for (const Shown& e : now->elements)
                    if (!e.name.empty() && e.width > 0)
                        last_error_ += "; " + e.name + " " + std::to_string(e.width) + "x" +
                                       std::to_string(e.height) + (e.enabled ? "" : " disabled");
            }
            return false;
        }
        const Shown& e = *frame->Touchable(name);
        if (std::getenv("SOAK_TRACE") != nullptr) {
            std::printf("touch %s\n", e.name.c_str());
        }
        return display_.Tap(window_, e.x + e.width / 2, e.y + e.height / 2);
    }

    // Touches the element until the window shows what the condition asks for. A touch while the
    // program loads a page is not taken, and the finger touches again; each try waits longer
    // than the last, so that on a loaded machine a slow touch that the next undid (a menu opened
    // and closed again) is made good by a later one.
    template <typename Condition>
    bool Tap_Until(std::string_view name, Condition condition) const {
        using namespace std::chrono_literals;
        for (const auto wait : {3s, 6s, 12s, 24s}) {
            if (!Tap(name)) return false;
            if (When(condition, wait)) return true;
        }
        last_error_ = "a touch on " + std::string(name) + " did not do what it should";
        return false;
    }
    // Touches the element until the window shows the other one.
    bool Tap_Until_Shown(std::string_view name, std::string_view shown) const {
        return Tap_Until(name, [&](const Frame& f) { return f.Touchable(shown) != nullptr; });
    }

    // Keys typed on the real keyboard into the element that has the focus.
    bool Type(std::string_view text) const {
        (void)display_.Xdotool({"windowfocus", "--sync", window_});
        bool typed = false;
        (void)display_.Xdotool({"type", "--delay", "30", std::string(text)}, &typed);
        if (!typed) last_error_ = "the keyboard did not type";
        return typed;
    }

    // The password box shows a dot for each letter typed.
    static std::string Dots(std::size_t letters) {
        std::string dots;
        for (std::size_t i = 0; i < letters; ++i) dots += "\u25CF";
        return dots;
    }

    // Whether the screen locked: it shows its user's name, not to be changed.
    bool Locked(const Frame& frame) const {
        if (password_.empty()) return false;
        for (const Shown& e : frame.elements) {
            if (e.name == "Login_Username" && e.width > 0 && !e.enabled) return true;
        }
        return false;
    }

    // On the lock screen the user types her password.
    bool Unlock_If_Locked() const {
        const auto frame = Now();
        if (!frame) return false;
        if (!Locked(*frame)) return true;
        const Shown* box = frame->Touchable("Login_Password");
        if (box == nullptr) return false;
        if (!display_.Tap(window_, box->x + box->width / 2, box->y + box->height / 2) || !Type(password_))
            return false;
        if (!When(
                [&](const Frame& f) {
                    return f.Touchable("Login_Password") != nullptr &&
                           f.Touchable("Login_Password")->text == Dots(password_.size());
                },
                Shown_Within)) {
            last_error_ = "the password did not show in the lock screen";
            return false;
        }
        const auto typed = Now();
        const Shown* login = typed ? typed->Touchable("Login") : nullptr;
        if (login == nullptr ||
            !display_.Tap(window_, login->x + login->width / 2, login->y + login->height / 2)) {
            last_error_ = "no Login on the lock screen";
            return false;
        }
        if (When([&](const Frame& f) { return !Locked(f); }, Shown_Within)) return true;
        last_error_ = "the screen stayed locked";
        return false;
    }

    // The user logs in with the keyboard; returns once her home screen shows.
    bool Log_In(const std::string& name, const std::string& password) {
        const auto typed = [&](const char* box, const std::string& text, const std::string& shown) {
            return Tap(box) && Type(text) &&
                   When(
                       [&](const Frame& f) {
                           const Shown* e = f.Touchable(box);
                           return e != nullptr && e->text == shown;
                       },
                       Shown_Within);
        };
        if (!typed("Login_Username", name, name) ||
            !typed("Login_Password", password, Dots(password.size())) || !Tap("Login"))
            return false;
        if (When(
                [](const Frame& f) {
                    return f.Touchable("Home_Settings") != nullptr && !f.Shows("LoginScreen") &&
                           !f.Shows("LoadingScreen");
                },
                Shown_Within)) {
            password_ = password;
            return true;
        }
        last_error_ = name + "'s home screen did not come";
        return false;
    }

    const std::string& Last_Error() const { return last_error_; }

private:
    static constexpr std::chrono::seconds Shown_Within{60};

    const platform::testing::Virtual_Display& display_;
    std::string window_;
    std::filesystem::path record_;
    std::string password_;  // the logged-in user's, once she logged in
    mutable std::string last_error_;
};

}  // namespace soak
