// The screen and a PC on one booted device: `device` starts the board, "server.exe",
// "AcqEngine.exe" and "KAVRIui.exe" on a virtual display (Xvfb), the test taps the window with the
// real pointer and types on the real keyboard (xdotool), reads what the window shows from the
// touch-screen program's record of its frame (`devctl screen-record`), and is the PC on the far
// side of the USB serial port. A second user logs in on the screen by taps; a PC that never
// logged in adds a type K channel and her home screen's table reads the board's temperature on
// its row within 2 s of the PC's answer; grouped by taps (the PC gives a channel no display
// group), its tile on her Digital view reads it too; a screen time-out chosen by taps is what the
// PC reads next; the PC deletes the channel and its tile and its channel-list row go; no settings
// file lies outside a user's profile folder.
// Skipped when Xvfb or xdotool is not installed.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "tests/ui/PC_Serial_Link.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;

// "Within 2 s" is what the user sees on the device; under the sanitizers (GCC's or clang's) every
// program runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto Shown_Within = 10s;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr auto Shown_Within = 10s;
#else
constexpr auto Shown_Within = 2s;
#endif
#else
constexpr auto Shown_Within = 2s;
#endif

// One element of the frame as the touch-screen program's record lists it.
struct Shown {
    std::string kind;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool enabled = false;
    bool checked = false;
    std::string text;
};

// What the frame shows, in drawing order (later elements lie on top).
struct Frame {
    std::vector<Shown> elements;

    // The topmost element drawn with the name.
    const Shown* Named(std::string_view name) const {
        const Shown* found = nullptr;
        for (const Shown& e : elements) {
            if (e.name == name) found = &e;
        }
        return found;
    }
    std::string Text_Of(std::string_view name) const {
        const Shown* e = Named(name);
        return e != nullptr ? e->text : std::string();
    }
    bool Shows_Text(std::string_view text) const {
        return std::any_of(elements.begin(), elements.end(), [&](const Shown& e) { return e.text.find(text) != std::string::npos; });
    }
    // The rows of the open drop-down list, top down.
    std::vector<Shown> Drop_Down() const {
        std::vector<Shown> rows;
        for (const Shown& e : elements) {
            if (e.kind == "DropDownItem") rows.push_back(e);
        }
        return rows;
    }
    int Count(std::string_view kind, std::string_view text) const {
        return static_cast<int>(std::count_if(elements.begin(), elements.end(),
                                              [&](const Shown& e) { return e.kind == kind && e.text == text; }));
    }
};

Frame Parse_Frame(const std::string& record) {
    Frame frame;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        if (fields.size() != 5) continue;
        Shown e;
        e.kind = fields[0];
        e.name = fields[1];
        std::istringstream box(fields[2]);
        box >> e.x >> e.y >> e.width >> e.height;
        e.enabled = fields[3].starts_with("enabled");
        e.checked = fields[3].ends_with(",checked");
        e.text = fields[4];
        frame.elements.push_back(std::move(e));
    }
    return frame;
}

// The value a row of the table view shows beside the channel's name: the next text drawn;
// empty when no row names the channel.
std::string Row_Value(const Frame& frame, std::string_view name) {
    const auto& all = frame.elements;
    auto it = std::find_if(all.begin(), all.end(), [&](const Shown& e) { return e.kind == "TextBlock" && e.text == name; });
    if (it == all.end()) return {};
    it = std::find_if(it + 1, all.end(), [](const Shown& e) { return e.kind == "TextBlock"; });
    return it == all.end() ? std::string() : it->text;
}

class PC_And_Screen_Device : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;
    std::optional<platform::testing::Virtual_Display> display;
    std::optional<Child_Process> device;
    std::string window;
    e2e_test::PC_Serial_Link pc;

    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        display.emplace();
        ASSERT_TRUE(display->Started()) << "Xvfb did not start";
        device.emplace("device", std::vector<std::string>{"--root", root.Path().string(), "--modbus-port",
                                                          std::to_string(platform::testing::Free_Tcp_Port())});
        bool running = false;
        while (auto line = device->Read_Line(120s)) {
            if (*line == "Device running; Ctrl-C stops it.") {
                running = true;
                break;
            }
        }
        ASSERT_TRUE(running) << "the device did not come up";
        window = display->Find_Window("KAVRIui");
        ASSERT_FALSE(window.empty()) << "no window of the touch-screen program";
        ASSERT_NO_FATAL_FAILURE(Plug_PC());
    }

    void TearDown() override {
        pc.Unplug();
        // Stopped as Ctrl-C stops it, so that it ends its programs itself.
        if (device) {
            ::kill(device->Pid(), SIGINT);
            EXPECT_EQ(device->Wait(90s), 0) << "the device did not stop cleanly";
        }
        device.reset();
        display.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // The PC's side of the USB serial port; returns once the server answers.
    void Plug_PC() { ASSERT_NO_FATAL_FAILURE(pc.Plug(root.Path() / "run" / "COM8", 90s)); }

    // One request from the PC (none when empty) and the text of its reply frame.
    std::string PC(std::string_view request, std::chrono::milliseconds limit = 30s) { return pc.Request(request, limit); }

    static std::string Result(const char* code, int result) {
        return std::string("0xA5 0x00 0x00 ") + code + " 12 ERRID " + std::to_string(result) + "; ";
    }

    // What the window shows now (as `devctl screen-record` writes it).
    Frame Screen() {
        const fs::path file = root.Path() / "bench" / "frame.txt";
        fs::create_directories(file.parent_path());
        std::string error;
        if (!platform::render::Request_Frame_Record(file, 30s, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        std::ifstream in(file, std::ios::binary);
        return Parse_Frame({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }

    // The frame once it shows what the condition asks for; the last one seen when it never does.
    template <typename Condition>
    std::optional<Frame> Screen_When(Condition condition, std::chrono::milliseconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Frame frame = Screen();
            if (condition(frame)) return frame;
            if (std::chrono::steady_clock::now() >= deadline) {
                last_seen = std::move(frame);
                return std::nullopt;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    // Everything the last frame that did not show what was asked for showed, for the failure.
    std::string Last_Seen() const {
        std::string text;
        for (const Shown& e : last_seen.elements) {
            if (!e.name.empty() || !e.text.empty()) text += e.kind + " " + e.name + (e.enabled ? "" : " (disabled)") + " \"" + e.text + "\"\n";
        }
        return text;
    }

    // A finger on the middle of what the frame shows.
    void Tap(const Shown& e) {
        ASSERT_TRUE(display->Tap(window, e.x + e.width / 2, e.y + e.height / 2)) << e.name << " " << e.text;
    }
    // Taps the element of that name once the window shows it.
    void Tap(std::string_view name) {
        const auto frame = Screen_When([&](const Frame& f) {
            const Shown* e = f.Named(name);
            return e != nullptr && e->width > 0 && e->enabled;
        });
        ASSERT_TRUE(frame) << name << " is not shown to be tapped:\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*frame->Named(name)));
    }
    // Taps the element of that name until the window shows what the condition asks for. A tap
    // while the program loads a user's or a page's settings is not taken (the home screen shows
    // its loading screen only once the first frames after a log-in are drawn), and the finger
    // tries again. A tap takes effect within a fraction of a second on an idle machine; each try
    // waits longer than the last, so that on a loaded one a slow tap that the next undid (a list
    // or menu opened and closed again) is made good by a later one.
    template <typename Condition>
    std::optional<Frame> Tap_Until(std::string_view name, Condition condition) {
        for (const auto wait : {3s, 3s, 6s, 12s, 24s}) {
            Tap(name);
            if (::testing::Test::HasFatalFailure()) return std::nullopt;
            if (auto frame = Screen_When(condition, wait)) return frame;
        }
        ADD_FAILURE() << "a tap on " << name << " did not do what it should:\n" << Last_Seen();
        return std::nullopt;
    }
    std::optional<Frame> Tap_Until_Shown(std::string_view name, std::string_view shown) {
        return Tap_Until(name, [&](const Frame& f) { return f.Named(shown) != nullptr; });
    }
    void Type(std::string_view text) {
        (void)display->Xdotool({"windowfocus", "--sync", window});
        bool typed = false;
        (void)display->Xdotool({"type", "--delay", "30", std::string(text)}, &typed);
        ASSERT_TRUE(typed);
    }

    // Every settings file of the device root that does not lie in a user's folder
    // "\NANDFlash\<language>\Profiles\<user>\Config" (the list of users beside those folders is
    // the device's own).
    std::vector<std::string> Stray_Settings_Files() const {
        std::vector<std::string> stray;
        for (auto it = fs::recursive_directory_iterator(root.Path()); it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            const std::string name = it->path().filename().string();
            if (!name.ends_with("Conf.txt") || name == "UserConf.txt") continue;
            std::vector<std::string> parts;
            for (const auto& part : it->path().lexically_relative(root.Path())) parts.push_back(part.string());
            auto lower = [](std::string s) {
                std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return s;
            };
            const bool in_profile = parts.size() == 6 && lower(parts[0]) == "nandflash" && lower(parts[2]) == "profiles" &&
                                    !parts[3].empty() && lower(parts[4]) == "config";
            if (!in_profile) stray.push_back(it->path().lexically_relative(root.Path()).string());
        }
        return stray;
    }

    Frame last_seen;
};

TEST_F(PC_And_Screen_Device, APcWithoutLogInWorksOnTheScreensUserAndTheScreenFollowsIt) {
    // The second user, added by the administrator from the PC, who then logs out again.
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Result("00503", 15001));
    ASSERT_EQ(PC("% 0 0 00502 NAME kavri;"), Result("00502", 15001));

    // She logs in on the screen by taps and the keyboard.
    ASSERT_NO_FATAL_FAILURE(Tap("Login_Username"));
    ASSERT_NO_FATAL_FAILURE(Type("anna"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("Login_Username") == "anna"; })) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap("Login_Password"));
    ASSERT_NO_FATAL_FAILURE(Type("anna12"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("Login_Password") == "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF"; }))
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap("Login"));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        return f.Text_Of("Status_Login") == "anna" && f.Named("Home_Views") != nullptr && f.Named("LoginScreen") == nullptr &&
               f.Named("LoadingScreen") == nullptr;
    })) << "anna's home screen did not come:\n" << Last_Seen();
    // Her table view: a row for each of her channels with its value.
    ASSERT_TRUE(Tap_Until_Shown("Home_Views", "Table"));
    ASSERT_TRUE(Tap_Until(
        "Table", [](const Frame& f) { return f.Named("Table") == nullptr && f.Named("StatisticsScreen") != nullptr; }));

    // The PC, never logged in, adds a type K thermocouple on input 1; the board is at 100 °C.
    {
        Child_Process bench("devctl", {"--root", root.Path().string(), "scenario",
                                       "input 0 thermocouple K temperature constant 100", "cold-junction constant 25"});
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }
    ASSERT_EQ(PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
              Result("00516", 15001));
    const auto answered = std::chrono::steady_clock::now();
    const auto row = Screen_When([](const Frame& f) { return Row_Value(f, "Oven") == "100.0"; });
    const auto shown_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered);
    ASSERT_TRUE(row) << "no row of Oven reading 100.0:\n" << Last_Seen();
    std::printf("the PC's channel read 100.0 on the screen %lld ms after the PC's answer\n",
                static_cast<long long>(shown_after.count()));
    EXPECT_LE(shown_after, Shown_Within);

    // The PC's channel is in no display group: grouped by taps in her channel list, where it has
    // its row, it gets its tile on her Digital view, which reads the board's value.
    const auto with_row = Tap_Until_Shown("Home_ChannelList", "ChannelGroups");
    ASSERT_TRUE(with_row);
    EXPECT_EQ(with_row->Count("TextBlock", "Oven"), 1) << Last_Seen();
    const auto groups = Tap_Until_Shown("ChannelGroups", "groupCheck1");
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->Text_Of("groupCheck1"), "Oven");
    ASSERT_TRUE(Tap_Until("groupCheck1", [](const Frame& f) {
        const Shown* check = f.Named("groupCheck1");
        return check != nullptr && check->checked;
    }));
    ASSERT_TRUE(Tap_Until("Apply", [](const Frame& f) { return f.Shows_Text("Display Group settings applied."); }));
    // The editor took the list's place: Apply leads to the live view, with nothing of the list.
    const auto live_view = Screen_When([](const Frame& f) { return f.Named("Home_Views") != nullptr; });
    ASSERT_TRUE(live_view) << Last_Seen();
    EXPECT_EQ(live_view->Named("ChannelListBack"), nullptr);
    ASSERT_TRUE(Tap_Until_Shown("Home_Views", "Digital"));
    const auto tile = Tap_Until("Digital", [](const Frame& f) {
        return f.Text_Of("CH1Name") == "1 : Oven" && f.Text_Of("CH1Value").starts_with("100.0");
    });
    ASSERT_TRUE(tile);

    // The screen time-out chosen by taps on the Screen Options page, saved as the page is left
    // for the About page: the PC's next question answers it.
    ASSERT_TRUE(Tap_Until_Shown("Home_Settings", "DeviceSetting"));
    ASSERT_TRUE(Tap_Until_Shown("DeviceSetting", "DeviceSettings_ScreenOptions"));
    ASSERT_TRUE(Tap_Until("DeviceSettings_ScreenOptions", [](const Frame& f) { return !f.Text_Of("ScreenTimeout").empty(); }));
    const auto list = Tap_Until("ScreenTimeout", [](const Frame& f) { return f.Drop_Down().size() == 6; });
    ASSERT_TRUE(list) << "the time-outs' list did not open";
    const Shown never = list->Drop_Down()[5];
    ASSERT_EQ(never.text, "Never");
    ASSERT_NO_FATAL_FAILURE(Tap(never));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("ScreenTimeout") == "Never" && f.Drop_Down().empty(); }))
        << Last_Seen();
    ASSERT_TRUE(Tap_Until("DeviceSettings_About", [](const Frame& f) { return f.Named("ScreenTimeout") == nullptr; }));
    EXPECT_EQ(PC("% 0 0 00592 STIMO ?;"), "0xA5 0x00 0x00 00592 8 STIMO 5; ");

    // Back on her Digital view, the PC deletes the channel: its tile goes, and so does its row.
    ASSERT_TRUE(Tap_Until("DeviceSettingsBack", [](const Frame& f) { return f.Text_Of("CH1Name") == "1 : Oven"; }));
    ASSERT_EQ(PC("% 0 0 00518 CHID 1;"), Result("00518", 15001));
    EXPECT_TRUE(Screen_When([](const Frame& f) { return !f.Shows_Text("Oven") && f.Named("CH1Value") == nullptr; }))
        << "the deleted channel's tile stays:\n" << Last_Seen();
    const auto rows = Tap_Until_Shown("Home_ChannelList", "ChannelListBack");
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->Shows_Text("Oven")) << "the deleted channel's row stays";
    EXPECT_EQ(rows->Count("ListBoxItem", ""), 0);

    // The whole run wrote its settings into profile folders only.
    if (device) {
        ::kill(device->Pid(), SIGINT);
        EXPECT_EQ(device->Wait(90s), 0);
        device.reset();
    }
    const auto stray = Stray_Settings_Files();
    EXPECT_TRUE(stray.empty()) << stray.front();
    EXPECT_TRUE(fs::exists(root.Path() / "NANDFlash/0409/profiles/anna/Config/ScreenOptionConf.txt"));
}

}  // namespace
