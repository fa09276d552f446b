// Languages changed one after the other on a booted device, as an operator does: the built-in
// administrator of the device's language logs in by taps and the keyboard, opens the device
// settings' General tab, chooses the other language and applies it. Each change restarts the
// programs once, as the device was asked to, and never as a crash: `device` says no "ended
// unexpectedly" and the log-in screen carries no notice of a restart it did not ask for.
// Skipped when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Screen_Record.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;
using platform::testing::Fault_Limit;
using Shown = platform::testing::Shown_Element;

// The languages taken in turn: their places in the General tab's list and their built-in
// administrators (Param_Store.defaults).
struct Language_Turn {
    const char* name;
    std::size_t place;
    const char* user;
    const char* password;
};
constexpr Language_Turn English{"English", 0, "kavri", "brisk"};
constexpr Language_Turn Italian{"Italian", 2, "qz", "qz"};

// Twenty in a row; under the sanitizers, whose programs start several times slower, four.
constexpr int Changes = platform::testing::Sanitized ? 4 : 20;

class Language_Restarts : public ::testing::Test {
protected:
    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        display_.emplace();
        ASSERT_TRUE(display_->Started()) << "Xvfb did not start";
        device_.emplace(platform::testing::Boot_Options{}.Root(root_.Path()).Window());
        ASSERT_TRUE(device_->Wait_Running()) << "the device did not come up:\n" << device_->Output().Tail();
    }
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Stop(), 0) << "the device did not stop cleanly";
        }
        device_.reset();
        display_.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // What the window shows now, in drawing order.
    std::vector<Shown> Screen() {
        const fs::path file = root_.Path() / "bench" / "frame.txt";
        fs::create_directories(file.parent_path());
        std::string error;
        if (!platform::render::Request_Frame_Record(file, 30s, error)) return {};
        std::ifstream in(file, std::ios::binary);
        return platform::testing::Parse_Screen_Record(
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    static const Shown* Named(const std::vector<Shown>& frame, std::string_view name) {
        const Shown* found = nullptr;
        for (const Shown& e : frame) {
            if (e.name == name) found = &e;
        }
        return found;
    }
    static std::vector<Shown> Drop_Down(const std::vector<Shown>& frame) {
        std::vector<Shown> rows;
        for (const Shown& e : frame) {
            if (e.kind == "DropDownItem") rows.push_back(e);
        }
        return rows;
    }
    // Whether a touch on the middle of `e` reaches it, not the information pop-up or the loading
    // screen laid over the page.
    static bool Covered(const std::vector<Shown>& frame, const Shown& e) {
        const int x = e.x + e.width / 2;
        const int y = e.y + e.height / 2;
        for (const char* over : {"Home_Info", "LoadingScreen"}) {
            const Shown* o = Named(frame, over);
            if (o != nullptr && x >= o->x && x < o->x + o->width && y >= o->y && y < o->y + o->height)
                return true;
        }
        return false;
    }
    // The frame once it shows what the condition asks for.
    template <typename Condition>
    std::optional<std::vector<Shown>> Screen_When(Condition condition,
                                                  std::chrono::milliseconds limit = Fault_Limit) {
        std::vector<Shown> frame;
        if (Eventually(
                [&] {
                    frame = Screen();
                    return condition(frame);
                },
                limit, 50ms)) {
            return frame;
        }
        last_seen_ = std::move(frame);
        return std::nullopt;
    }
    std::string Last_Seen() const {
        std::string text;
        for (const Shown& e : last_seen_) {
            if (!e.name.empty() || !e.text.empty()) text += e.kind + " " + e.name + " \"" + e.text + "\"\n";
        }
        return text;
    }

    void Tap(const Shown& e) {
        ASSERT_TRUE(display_->Tap(window_, e.x + e.width / 2, e.y + e.height / 2)) << e.name << " " << e.text;
    }
    // Taps the element once the window shows it free to be touched.
    void Tap(std::string_view name) {
        const auto frame = Screen_When([&](const std::vector<Shown>& f) {
            const Shown* e = Named(f, name);
            return e != nullptr && e->width > 0 && e->enabled && !Covered(f, *e);
        });
        ASSERT_TRUE(frame) << name << " is not shown to be tapped:\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*Named(*frame, name)));
    }
    template <typename Condition>
    void Tap_Then(std::string_view name, Condition condition) {
        ASSERT_NO_FATAL_FAILURE(Tap(name));
        ASSERT_TRUE(Screen_When(condition)) << "a tap on " << name << " did not do what it should:\n"
                                            << Last_Seen();
    }
    void Type(std::string_view text) {
        (void)display_->Xdotool({"windowfocus", "--sync", window_});
        bool typed = false;
        (void)display_->Xdotool({"type", "--delay", "30", std::string(text)}, &typed);
        ASSERT_TRUE(typed);
    }

    // The administrator of the device's language logs in; returns once the home screen shows.
    void Log_In(const Language_Turn& language) {
        const std::string user = language.user;
        const std::string password = language.password;
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Username"));
        ASSERT_NO_FATAL_FAILURE(Type(user));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) {
            const Shown* e = Named(f, "Login_Username");
            return e != nullptr && e->text == user;
        })) << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Password"));
        ASSERT_NO_FATAL_FAILURE(Type(password));
        std::string dots;
        for (std::size_t i = 0; i < password.size(); ++i) dots += "\u25CF";
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) {
            const Shown* e = Named(f, "Login_Password");
            return e != nullptr && e->text == dots;
        })) << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("Login"));
        ASSERT_TRUE(Screen_When(
            [&](const std::vector<Shown>& f) {
                const Shown* status = Named(f, "Status_Login");
                return status != nullptr && status->text == user && Named(f, "Home_Views") != nullptr &&
                       Named(f, "LoginScreen") == nullptr && Named(f, "LoadingScreen") == nullptr;
            },
            Booted_Device_Limit))
            << user << "'s home screen did not come:\n"
            << Last_Seen();
    }

    // From the home screen: the General tab of the device settings, the other language chosen
    // in its list and applied.
    void Change_To(const Language_Turn& language) {
        ASSERT_NO_FATAL_FAILURE(Tap_Then("Home_Settings", [](const std::vector<Shown>& f) {
            return Named(f, "DeviceSetting") != nullptr;
        }));
        ASSERT_NO_FATAL_FAILURE(Tap_Then("DeviceSetting", [](const std::vector<Shown>& f) {
            return Named(f, "DeviceSettings_Language") != nullptr;
        }));
        ASSERT_NO_FATAL_FAILURE(Tap_Then("DeviceSettings_Language", [](const std::vector<Shown>& f) {
            return Named(f, "Language") != nullptr;
        }));
        ASSERT_NO_FATAL_FAILURE(Tap_Then(
            "Language", [&](const std::vector<Shown>& f) { return Drop_Down(f).size() > language.place; }));
        ASSERT_NO_FATAL_FAILURE(Tap(Drop_Down(Screen()).at(language.place)));
        ASSERT_NO_FATAL_FAILURE(Tap("Apply"));
    }

    platform::testing::Temp_Device_Root root_;
    std::optional<platform::testing::Virtual_Display> display_;
    std::optional<platform::testing::Booted_Device> device_;
    std::string window_;
    std::vector<Shown> last_seen_;
};

std::size_t Lines_Starting(const platform::testing::Booted_Device& device, std::string_view start,
                           std::size_t from) {
    std::size_t count = 0;
    for (const std::string& line : device.Output().Lines(from)) {
        if (line.starts_with(start)) ++count;
    }
    return count;
}

TEST_F(Language_Restarts, EachChangeRestartsTheProgramsOnceAndNoneIsTakenForACrash) {
    Language_Turn from = English;
    Language_Turn to = Italian;
    for (int change = 1; change <= Changes; ++change) {
        SCOPED_TRACE(std::string(from.name) + " to " + to.name + ", change " + std::to_string(change));
        window_ = display_->Find_Window("KAVRIui");
        ASSERT_FALSE(window_.empty()) << "no window of the touch-screen program";
        ASSERT_NO_FATAL_FAILURE(Log_In(from));
        const auto seen = device_->Output().Count();
        ASSERT_NO_FATAL_FAILURE(Change_To(to));
        ASSERT_TRUE(device_->Wait_For("Reset: restarting the programs.", seen)) << device_->Output().Tail();
        // The new screen, in the new language, waits for a log-in; it tells of no restart.
        ASSERT_TRUE(device_->Wait_For("Started \\Windows\\BootLauncher.exe.", seen))
            << device_->Output().Tail();
        window_ = display_->Find_Window("KAVRIui");
        ASSERT_FALSE(window_.empty()) << "no window after the restart";
        const auto login = Screen_When(
            [&](const std::vector<Shown>& f) {
                const Shown* user = Named(f, "Login_Username");
                return user != nullptr && user->width > 0 && user->enabled;
            },
            Booted_Device_Limit);
        ASSERT_TRUE(login) << "no log-in screen after the restart:\n" << Last_Seen();
        for (const Shown& e : *login) {
            EXPECT_EQ(e.text.find("stopped unexpectedly"), std::string::npos) << e.name << ": " << e.text;
        }
        EXPECT_EQ(Lines_Starting(*device_, "Reset: ", seen), 1u) << device_->Output().Tail();
        EXPECT_EQ(Lines_Starting(*device_, "Watchdog: ", seen), 0u) << device_->Output().Tail();
        std::swap(from, to);
    }
    EXPECT_EQ(Lines_Starting(*device_, "Watchdog: ", 0), 0u) << device_->Output().All();
    EXPECT_EQ(Lines_Starting(*device_, "Reset: ", 0), static_cast<std::size_t>(Changes));
}

}  // namespace
