// The screen and a PC on one booted device: `device` starts the board, "server.exe",
// "AcqEngine.exe" and "KAVRIui.exe" on a virtual display (Xvfb), the test taps the window with the
// real pointer and types on the real keyboard (xdotool), reads what the window shows from the
// touch-screen program's record of its frame (`devctl screen-record`), and is the PC on the far
// side of the USB serial port. A second user logs in on the screen by taps; a PC that never
// logged in adds a type K channel and her home screen's table reads the board's temperature on
// its row within 2 s of the PC's answer; grouped by taps (the PC gives a channel no display
// group), its tile on her Digital view reads it too; a screen time-out chosen by taps is what the
// PC reads next; the PC deletes the channel and its tile and its channel-list row go; a voltage
// channel the PC adds on the same input has statistics of its own in her table; no settings
// file lies outside a user's profile folder. One current user: the PC's log-in gives it its
// account's rights and the device stays on the screen's user (the guest included); a log-in over
// the cable ends with the cable; the users page lists the users a PC made and deletes them, their
// logs staying on the card; the guest's log and a new user's, started and stopped by taps, name
// their rate. The data-session page opened and saved unchanged by taps leaves the
// rates the PC set; CONN 1 logs the screen's user out and the device is on the PC's account.
// The everyday chain in German and in French on a device booted in that language: the wizard sets
// up a thermocouple, an RTD and a voltage channel, each edited and saved unchanged still reads the
// board's value, one is copied, they are grouped, a log written to the SD card is found through
// Stored Files -> Storage -> SD and opened in review, and an alarm added with the editor's
// hysteresis 0.5 is read back as 0.5 by the PC.
// A log's columns stay what its header says: a PC moving a logged channel to another input ends the
// log first, which the screen says in words, and every row holds the wired values of its columns.
// A log-out touched while a log runs asks the stop question: No keeps the session and the log, Yes
// ends the log, its rows kept, and the log-in screen says it was saved; the next user's wizard adds
// nothing to it. A High alarm on a current channel that shares
// its number with a four-wire PT100 drives its output's lines and writes one history line per
// crossing. What a PC sets up while a user is logged in on the screen serves her open session:
// channels of several kinds made by their unit's positions name their units in her log's header
// and in its review; a start trigger, its threshold and the data session set in several orders
// make her Log Data arm (or log at once) and the log and the front end take the PC's rates; a
// colour, an alarm and a screen time-out of "never" reach her screen without a new log-in, and
// her next log-in shows the alarm's output watched at once. A math channel made in the wizard goes
// on computing from its source after a PC and the wizard rename it.
// Skipped when Xvfb or xdotool is not installed.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/Program_Reports.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/render/Capture_Request.h"
#include "platform/render/Image_Codec.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Screen_Record.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "ui/app/testing/Screen_Texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::Fault_Limit;
using platform::testing::High_Alarm_Lines;

using platform::testing::Sanitized;

using Shown = platform::testing::Shown_Element;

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
        return std::any_of(elements.begin(), elements.end(),
                           [&](const Shown& e) { return e.text.find(text) != std::string::npos; });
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
        return static_cast<int>(std::count_if(elements.begin(), elements.end(), [&](const Shown& e) {
            return e.kind == kind && e.text == text;
        }));
    }
};

Frame Parse_Frame(const std::string& record) {
    Frame frame;
    frame.elements = platform::testing::Parse_Screen_Record(record);
    return frame;
}

// The value a row of the table view shows beside the channel's name: the next text drawn;
// empty when no row names the channel.
std::string Row_Value(const Frame& frame, std::string_view name) {
    const auto& all = frame.elements;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Shown& e) { return e.kind == "TextBlock" && e.text == name; });
    if (it == all.end()) return {};
    it = std::find_if(it + 1, all.end(), [](const Shown& e) { return e.kind == "TextBlock"; });
    return it == all.end() ? std::string() : it->text;
}

// The numbers of a table row written with `decimals` places: every text drawn in the row of the
// channel's name, right of it (value, peak to peak, average, minimum, maximum, root mean square;
// the unit, under the value, is no number). A row is 35 pixels high: a text whose middle lies
// within 12 of the name's is in its row.
std::vector<double> Row_Numbers(const Frame& frame, std::string_view name, std::size_t decimals) {
    const auto& all = frame.elements;
    const auto at = std::find_if(all.begin(), all.end(),
                                 [&](const Shown& e) { return e.kind == "TextBlock" && e.text == name; });
    std::vector<double> numbers;
    if (at == all.end()) return numbers;
    const int line = at->y + at->height / 2;
    for (const Shown& e : all) {
        if (e.kind != "TextBlock" || e.x <= at->x || std::abs(e.y + e.height / 2 - line) > 12 ||
            e.text.empty())
            continue;
        char* end = nullptr;
        const double v = std::strtod(e.text.c_str(), &end);
        const auto point = e.text.find('.');
        if (end != nullptr && *end == '\0' && point != std::string::npos &&
            e.text.size() - point - 1 == decimals)
            numbers.push_back(v);
    }
    return numbers;
}

class PC_And_Screen_Device : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;
    std::optional<platform::testing::Virtual_Display> display;
    std::optional<platform::testing::Booted_Device> device;
    std::string window;
    server::testing::PC_Serial_Client pc;

    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        display.emplace();
        ASSERT_TRUE(display->Started()) << "Xvfb did not start";
        ASSERT_NO_FATAL_FAILURE(Before_Boot());
        device.emplace(platform::testing::Boot_Options{}.Root(root.Path()).Model(Model()).Window());
        ASSERT_TRUE(device->Wait_Running()) << "the device did not come up:\n" << device->Output().Tail();
        window = display->Find_Window("KAVRIui");
        ASSERT_FALSE(window.empty()) << "no window of the touch-screen program";
        ASSERT_NO_FATAL_FAILURE(Plug_PC());
    }

    // What the device root holds before its first start.
    virtual void Before_Boot() {}
    // The model the device is booted as.
    virtual char Model() const { return '1'; }

    void TearDown() override {
        pc.Close();
        // Stopped as Ctrl-C stops it, so that it ends its programs itself.
        if (device) {
            EXPECT_EQ(device->Stop(), 0) << "the device did not stop cleanly";
        }
        device.reset();
        display.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // Pulls the PC's cable; returns once the board has seen it go (a cable plugged again before
    // that would be no pull at all).
    void Pull_Cable() {
        pc.Close();
        ASSERT_TRUE(Eventually([] {
            const auto lines = platform::testing::Board_State();
            return lines && std::find(lines->begin(), lines->end(), "usb disconnected") != lines->end();
        })) << "the board did not see the cable go";
    }

    // The PC's side of the USB serial port; returns once the server answers.
    void Plug_PC() { ASSERT_NO_FATAL_FAILURE(pc.Plug(root.Path() / "run" / "COM8", 90s)); }

    // One request from the PC (none when empty) and the text of its reply frame.
    std::string PC(std::string_view request, std::chrono::milliseconds limit = 30s) {
        return pc.Request(request, limit);
    }

    static std::string Result(const char* code, int result) {
        return std::string("0xA5 0x00 0x00 ") + code + " 12 ERRID " + std::to_string(result) + "; ";
    }

    // The record of what the window shows now, as `devctl screen-record` writes it.
    std::string Screen_Record() {
        const fs::path file = root.Path() / "bench" / "frame.txt";
        fs::create_directories(file.parent_path());
        std::string error;
        if (!platform::render::Request_Frame_Record(file, 30s, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // What the window shows now.
    Frame Screen() { return Parse_Frame(Screen_Record()); }

    // The frame once it shows what the condition asks for; the last one seen when it never does.
    template <typename Condition>
    std::optional<Frame> Screen_When(Condition condition, std::chrono::milliseconds limit = Fault_Limit) {
        Frame frame;
        if (Eventually(
                [&] {
                    frame = Screen();
                    return condition(frame);
                },
                limit, 50ms)) {
            return frame;
        }
        last_seen = std::move(frame);
        return std::nullopt;
    }

    // Everything the last frame that did not show what was asked for showed, for the failure.
    std::string Last_Seen() const {
        std::string text;
        for (const Shown& e : last_seen.elements) {
            if (!e.name.empty() || !e.text.empty())
                text += e.kind + " " + e.name + (e.enabled ? "" : " (disabled)") + " \"" + e.text + "\"\n";
        }
        return text;
    }

    // A finger on the middle of what the frame shows.
    void Tap(const Shown& e) {
        ASSERT_TRUE(display->Tap(window, e.x + e.width / 2, e.y + e.height / 2)) << e.name << " " << e.text;
    }
    // Whether the middle of `e`, where a tap goes, lies under what the home screen lays over its
    // pages for a while: the information pop-up (a message shown for its seconds, at the top of
    // the content area) and the loading screen. A touch there goes to them.
    static bool Covered(const Frame& f, const Shown& e) {
        const int x = e.x + e.width / 2;
        const int y = e.y + e.height / 2;
        for (const char* over : {"Home_Info", "LoadingScreen"}) {
            const Shown* o = f.Named(over);
            if (o != nullptr && x >= o->x && x < o->x + o->width && y >= o->y && y < o->y + o->height)
                return true;
        }
        return false;
    }
    // Taps the element of that name once the window shows it free to be touched (unlocking the
    // screen first when it locked and the test knows the password).
    void Tap(std::string_view name) {
        ASSERT_NO_FATAL_FAILURE(Unlock_If_Locked());
        const auto frame = Screen_When([&](const Frame& f) {
            const Shown* e = f.Named(name);
            return e != nullptr && e->width > 0 && e->enabled && !Covered(f, *e);
        });
        ASSERT_TRUE(frame) << name << " is not shown to be tapped:\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*frame->Named(name)));
    }
    // On the review of a log: cursor B alone chosen, one tap of the cursor-right button moves it
    // one step; the button held moves it on, each repeat farther than the one before.
    void Hold_The_Cursor_Button() {
        const auto checked = [](const Frame& f, const char* name) {
            const Shown* t = f.Named(name);
            return t != nullptr && t->checked;
        };
        for (const auto& [toggle, wanted] :
             {std::pair{"cursorAToggle", false}, std::pair{"cursorBToggle", true}}) {
            if (checked(Screen(), toggle) == wanted) continue;
            ASSERT_NO_FATAL_FAILURE(Tap(toggle));
            ASSERT_TRUE(Screen_When([&](const Frame& f) { return checked(f, toggle) == wanted; }))
                << Last_Seen();
        }
        const Frame before = Screen();
        const Shown* plot = before.Named("GraphCanvas");
        const Shown* b = before.Named("CursorB");
        const Shown* button = before.Named("btnCursorRight");
        ASSERT_TRUE(plot && b && button) << Last_Seen();
        const int plot_right = plot->x + plot->width;
        const int b0 = b->x;
        ASSERT_NO_FATAL_FAILURE(Tap(*button));
        const auto moved = Screen_When([&](const Frame& f) {
            const Shown* c = f.Named("CursorB");
            return c != nullptr && c->x > b0;
        });
        ASSERT_TRUE(moved) << "a tap of the cursor button does not move cursor B:\n" << Last_Seen();
        const int b1 = moved->Named("CursorB")->x;
        const int step = b1 - b0;
        // Room for more than one press would go: the held press must be seen repeating.
        ASSERT_GT(plot_right - b1, 4 * step) << "the log is too short for the cursor to travel";
        bool pressed = false;
        (void)display->Xdotool(
            {"mousemove", "--window", window, std::to_string(button->x + button->width / 2),
             std::to_string(button->y + button->height / 2), "sleep", "0.2", "mousedown", "1"},
            &pressed);
        ASSERT_TRUE(pressed);
        // The press moves one step and the first repeat two more: a press that does not repeat
        // never gets there.
        const auto repeated = Screen_When([&](const Frame& f) {
            const Shown* c = f.Named("CursorB");
            return c != nullptr && c->x >= b1 + 3 * step;
        });
        bool released = false;
        (void)display->Xdotool({"mouseup", "1"}, &released);
        ASSERT_TRUE(released);
        EXPECT_TRUE(repeated) << "a held cursor button stopped after one step (from " << b1 << " by " << step
                              << " px a step, the plot ending at " << plot_right << "):\n"
                              << Last_Seen();
    }

    // Taps the element of that name once and waits until the window shows what the condition
    // asks for; the frame that shows it.
    template <typename Condition>
    std::optional<Frame> Tap_Then(std::string_view name, Condition condition) {
        Tap(name);
        if (::testing::Test::HasFatalFailure()) return std::nullopt;
        if (auto frame = Screen_When(condition)) return frame;
        ADD_FAILURE() << "a tap on " << name << " did not do what it should:\n" << Last_Seen();
        return std::nullopt;
    }
    std::optional<Frame> Tap_Then_Shown(std::string_view name, std::string_view shown) {
        return Tap_Then(name, [&](const Frame& f) { return f.Named(shown) != nullptr; });
    }
    // Opens the list and taps its entry at `index` among the entries the drop-down shows.
    void Choose(std::string_view list, std::size_t index) {
        const auto open = Tap_Then(list, [&](const Frame& f) { return f.Drop_Down().size() > index; });
        ASSERT_TRUE(open) << list << " did not open with an entry " << index;
        ASSERT_NO_FATAL_FAILURE(Tap(open->Drop_Down()[index]));
        ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Drop_Down().empty(); })) << Last_Seen();
    }
    // Opens the list and taps its first entry whose text holds all of `parts`.
    void Choose_Text(std::string_view list, const std::vector<std::string>& parts) {
        const auto holds = [&](const Shown& e) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& p) { return e.text.find(p) != std::string::npos; });
        };
        const auto open = Tap_Then(list, [&](const Frame& f) {
            const auto rows = f.Drop_Down();
            return std::any_of(rows.begin(), rows.end(), holds);
        });
        ASSERT_TRUE(open) << list << " offers no " << parts.front();
        const auto rows = open->Drop_Down();
        ASSERT_NO_FATAL_FAILURE(Tap(*std::find_if(rows.begin(), rows.end(), holds)));
        ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Drop_Down().empty(); })) << Last_Seen();
    }
    // The screen locks after its time-out of inactivity; the user logged in types her password.
    void Unlock_If_Locked() {
        if (unlock_password.empty()) return;
        const Frame f = Screen();
        const Shown* user = f.Named("Login_Username");
        const Shown* password = f.Named("Login_Password");
        if (user == nullptr || password == nullptr || user->width == 0 || user->enabled) return;
        ASSERT_NO_FATAL_FAILURE(Tap(*password));
        ASSERT_NO_FATAL_FAILURE(Type(unlock_password));
        ASSERT_TRUE(Screen_When([&](const Frame& g) {
            return g.Text_Of("Login_Password").size() >= unlock_password.size();
        })) << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*Screen().Named("Login")));
        ASSERT_TRUE(Screen_When([](const Frame& g) { return g.Named("LoginScreen") == nullptr; }))
            << "still locked:\n"
            << Last_Seen();
    }
    void Type(std::string_view text) {
        (void)display->Xdotool({"windowfocus", "--sync", window});
        bool typed = false;
        (void)display->Xdotool({"type", "--delay", "30", std::string(text)}, &typed);
        ASSERT_TRUE(typed);
    }

    // A user logs in on the screen by taps and the keyboard; returns once her home screen shows.
    void Log_In_On_Screen(const std::string& name, const std::string& password) {
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Username"));
        ASSERT_NO_FATAL_FAILURE(Type(name));
        ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("Login_Username") == name; }))
            << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Password"));
        ASSERT_NO_FATAL_FAILURE(Type(password));
        std::string dots;
        for (std::size_t i = 0; i < password.size(); ++i) dots += "\u25CF";
        ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("Login_Password") == dots; }))
            << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("Login"));
        // A log-in that opens a session covers the home screen with the loading screen for its
        // count, which takes every touch meanwhile; the screen shows it once the first frames
        // after the log-in are drawn, so the home screen is ready once it has come and gone.
        ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Named("LoadingScreen") != nullptr; }))
            << "no loading screen after the log-in:\n"
            << Last_Seen();
        ASSERT_TRUE(Screen_When([&](const Frame& f) {
            return f.Text_Of("Status_Login") == name && f.Named("Home_Views") != nullptr &&
                   f.Named("LoginScreen") == nullptr && f.Named("LoadingScreen") == nullptr;
        })) << name
            << "'s home screen did not come:\n"
            << Last_Seen();
    }

    // The whole text of a file under the device root; empty when there is none.
    std::string File_Text(const fs::path& relative) const {
        std::ifstream in(root.Path() / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every settings file of the device root that does not lie in a user's folder
    // "\NANDFlash\<language>\Profiles\<user>\Config" (the list of users beside those folders is
    // the device's own).
    std::vector<std::string> Stray_Settings_Files() const {
        std::vector<std::string> stray;
        for (auto it = fs::recursive_directory_iterator(root.Path());
             it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            const std::string name = it->path().filename().string();
            if (!name.ends_with("Conf.txt") || name == "UserConf.txt") continue;
            std::vector<std::string> parts;
            for (const auto& part : it->path().lexically_relative(root.Path()))
                parts.push_back(part.string());
            auto lower = [](std::string s) {
                std::transform(s.begin(), s.end(), s.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return s;
            };
            const bool in_profile = parts.size() == 6 && lower(parts[0]) == "nandflash" &&
                                    lower(parts[2]) == "profiles" && !parts[3].empty() &&
                                    lower(parts[4]) == "config";
            if (!in_profile) stray.push_back(it->path().lexically_relative(root.Path()).string());
        }
        return stray;
    }

    // Whether the element of that name is drawn mostly in the colour `is` takes: more than half
    // of its box in the picture the window shows.
    template <typename Is>
    bool Drawn_In(std::string_view name, Is is) {
        const Frame frame = Screen();
        const Shown* element = frame.Named(name);
        if (element == nullptr || element->width <= 0) return false;
        const fs::path file = root.Path() / "bench" / "element.png";
        Child_Process shot("devctl", {"--root", root.Path().string(), "screenshot", file.string()});
        while (shot.Read_Line(30s)) {
        }
        if (shot.Wait(30s) != 0) return false;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        platform::render::Decoded_Image picture;
        std::string error;
        if (!platform::render::Decode_Image(bytes, picture, error)) return false;
        int matching = 0, all = 0;
        for (int y = element->y; y < element->y + element->height && y < picture.height; ++y) {
            for (int x = element->x; x < element->x + element->width && x < picture.width; ++x) {
                const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
                ++all;
                if (is(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                       static_cast<int>(p & 0xFF)))
                    ++matching;
            }
        }
        return all > 0 && matching * 2 > all;
    }

    // Whether the status bar's alarm indicator of that name is drawn in the alarm's red.
    bool Indicator_Red(std::string_view name) {
        return Drawn_In(name, [](int r, int g, int b) { return r > 180 && g < 110 && b < 110; });
    }

    static bool Wizard_Gone(const Frame& f) {
        return f.Named("AddChannel_Save") == nullptr && f.Named("InputType") == nullptr;
    }

    // The wizard's first page, opened for a new channel, an edit or a copy.
    void Open_Wizard(std::string_view opener) {
        ASSERT_TRUE(Tap_Then(opener, [](const Frame& f) {
            return f.Named("InputType") != nullptr && f.Named("ChannelName") != nullptr;
        }));
    }
    // The range tab (with the decimal places, when given), then Save; an edit's question answered
    // Yes.
    void Save_Wizard(bool edit, int decimals = -1) {
        ASSERT_TRUE(Tap_Then("DataRange", [](const Frame& f) { return f.Named("AvgFilter") != nullptr; }));
        if (decimals >= 0) {
            ASSERT_NO_FATAL_FAILURE(Choose("DecimalPlaces", static_cast<std::size_t>(decimals)));
        }
        if (edit) {
            ASSERT_TRUE(Tap_Then("AddChannel_Save", [](const Frame& f) {
                const Shown* a = f.Named("Apply");
                return a != nullptr && a->width > 0;
            }));
            ASSERT_TRUE(Tap_Then("Apply", Wizard_Gone));
        } else {
            ASSERT_TRUE(Tap_Then("AddChannel_Save", Wizard_Gone));
        }
    }
    void Name_Channel(std::string_view name) {
        ASSERT_NO_FATAL_FAILURE(Tap("ChannelName"));
        ASSERT_NO_FATAL_FAILURE(Type(name));
        ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("ChannelName") == name; }))
            << Last_Seen();
    }
    // The user on the screen logs by touches (the log button, then again and Apply); the log's
    // header names its rate as the rate list names it ("125 ...", never "-").
    void Expect_Log_Names_Its_Rate(const std::string& user) {
        const auto logs_of_user = [&] {
            std::vector<fs::path> logs;
            std::error_code failed;
            for (auto it = fs::recursive_directory_iterator(root.Path(), failed);
                 it != fs::recursive_directory_iterator(); ++it) {
                const std::string path = it->path().generic_string();
                const auto kind = it->path().extension();
                if (it->is_regular_file() && path.find("/" + user + "/Log/") != std::string::npos &&
                    (kind == ".txt" || kind == ".csv")) {
                    logs.push_back(it->path());
                }
            }
            return logs;
        };
        ASSERT_TRUE(Tap_Then("Home_Log", [](const Frame& f) {
            const std::string clock = f.Text_Of("Status_LogTime");
            return !clock.empty() && clock != "00:00:00";
        })) << Last_Seen();
        ASSERT_TRUE(Tap_Then("Home_Log", [](const Frame& f) {
            const Shown* a = f.Named("Apply");
            return a != nullptr && a->width > 0;
        }));
        ASSERT_TRUE(Tap_Then("Apply", [](const Frame& f) { return f.Shows_Text("Logged file saved at"); }))
            << Last_Seen();
        std::vector<fs::path> logs;
        ASSERT_TRUE(Eventually([&] { return !(logs = logs_of_user()).empty(); }))
            << user << "'s log is nowhere";
        std::string rate_line;
        ASSERT_TRUE(Eventually([&] {
            std::ifstream in(logs.front(), std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("Logging rate,")) rate_line = line;
            }
            return !rate_line.empty();
        })) << "the log has no rate line";
        const std::string name = rate_line.substr(13, rate_line.find(',', 13) - 13);
        EXPECT_TRUE(!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) != 0)
            << user << "'s log: " << rate_line;
    }

    Frame last_seen;
    std::string unlock_password;  // the logged-in user's, once known
};

TEST_F(PC_And_Screen_Device, APcWithoutLogInWorksOnTheScreensUserAndTheScreenFollowsIt) {
    // The second user, added by the administrator from the PC, who then logs out again. While
    // nobody is on the screen his log-in holds the device: a sampling rate he gives alone is his
    // and carries his logging rate with it.
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00527 SRATE 7;"), Result("00527", 15001));
    EXPECT_EQ(PC("% 0 0 00527 SRATE ?; LRATE ?;"), "0xA5 0x00 0x00 00527 16 SRATE 7;LRATE 7; ");
    ASSERT_EQ(PC("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Result("00503", 15001));
    ASSERT_EQ(PC("% 0 0 00502 NAME kavri;"), Result("00502", 15001));

    // She logs in on the screen by taps and the keyboard.
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("anna", "anna12"));
    // Her table view: a row for each of her channels with its value.
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Table"));
    ASSERT_TRUE(Tap_Then("Table", [](const Frame& f) {
        return f.Named("Table") == nullptr && f.Named("StatisticsScreen") != nullptr;
    }));

    // The PC, never logged in, adds a type K thermocouple on input 1; the board is at 100 °C.
    {
        Child_Process bench("devctl",
                            {"--root", root.Path().string(), "scenario",
                             "input 0 thermocouple K temperature constant 100", "cold-junction constant 25"});
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
        Result("00516", 15001));
    const auto answered = std::chrono::steady_clock::now();
    const auto row = Screen_When([](const Frame& f) { return Row_Value(f, "Oven") == "100.0"; });
    const auto shown_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered);
    ASSERT_TRUE(row) << "no row of Oven reading 100.0:\n" << Last_Seen();
    std::printf("the PC's channel read 100.0 on the screen %lld ms after the PC's answer\n",
                static_cast<long long>(shown_after.count()));

    // The PC's channel is in no display group: grouped by taps in her channel list, where it has
    // its row, it gets its tile on her Digital view, which reads the board's value.
    const auto with_row = Tap_Then_Shown("Home_ChannelList", "ChannelGroups");
    ASSERT_TRUE(with_row);
    EXPECT_EQ(with_row->Count("TextBlock", "Oven"), 1) << Last_Seen();
    const auto groups = Tap_Then_Shown("ChannelGroups", "groupCheck1");
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->Text_Of("groupCheck1"), "Oven");
    ASSERT_TRUE(Tap_Then("groupCheck1", [](const Frame& f) {
        const Shown* check = f.Named("groupCheck1");
        return check != nullptr && check->checked;
    }));
    ASSERT_TRUE(
        Tap_Then("Apply", [](const Frame& f) { return f.Shows_Text("Display Group settings applied."); }));
    // The editor took the list's place: Apply leads to the live view, with nothing of the list.
    const auto live_view = Screen_When([](const Frame& f) { return f.Named("Home_Views") != nullptr; });
    ASSERT_TRUE(live_view) << Last_Seen();
    EXPECT_EQ(live_view->Named("ChannelListBack"), nullptr);
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Digital"));
    const auto tile = Tap_Then("Digital", [](const Frame& f) {
        return f.Text_Of("CH1Name") == "1 : Oven" && f.Text_Of("CH1Value").starts_with("100.0");
    });
    ASSERT_TRUE(tile);

    // The screen time-out chosen by taps on the Screen Options page, saved as the page is left
    // for the About page: the PC's next question answers it.
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "DeviceSetting"));
    ASSERT_TRUE(Tap_Then_Shown("DeviceSetting", "DeviceSettings_ScreenOptions"));
    ASSERT_TRUE(Tap_Then("DeviceSettings_ScreenOptions",
                         [](const Frame& f) { return !f.Text_Of("ScreenTimeout").empty(); }));
    const auto list = Tap_Then("ScreenTimeout", [](const Frame& f) { return f.Drop_Down().size() == 6; });
    ASSERT_TRUE(list) << "the time-outs' list did not open";
    const Shown never = list->Drop_Down()[5];
    ASSERT_EQ(never.text, "Never");
    ASSERT_NO_FATAL_FAILURE(Tap(never));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        return f.Text_Of("ScreenTimeout") == "Never" && f.Drop_Down().empty();
    })) << Last_Seen();
    ASSERT_TRUE(
        Tap_Then("DeviceSettings_About", [](const Frame& f) { return f.Named("ScreenTimeout") == nullptr; }));
    EXPECT_EQ(PC("% 0 0 00592 STIMO ?;"), "0xA5 0x00 0x00 00592 8 STIMO 5; ");

    // Back on her Digital view, the PC deletes the channel: its tile goes, and so does its row.
    ASSERT_TRUE(
        Tap_Then("DeviceSettingsBack", [](const Frame& f) { return f.Text_Of("CH1Name") == "1 : Oven"; }));
    ASSERT_EQ(PC("% 0 0 00518 CHID 1;"), Result("00518", 15001));
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        return !f.Shows_Text("Oven") && f.Named("CH1Value") == nullptr;
    })) << "the deleted channel's tile stays:\n"
        << Last_Seen();
    const auto rows = Tap_Then_Shown("Home_ChannelList", "ChannelListBack");
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->Shows_Text("Oven")) << "the deleted channel's row stays";
    EXPECT_EQ(rows->Count("ListBoxItem", ""), 0);

    // A voltage channel on the deleted thermocouple's input, where the board now gives 2.5 V: her
    // table shows its own figures (its two decimals) from its first value, none of the
    // thermocouple's 100 °C.
    {
        Child_Process bench("devctl",
                            {"--root", root.Path().string(), "scenario", "input 0 voltage constant 2.5"});
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 4; IMIN 0; IMAX 10; DMIN 0; "
           "DMAX 10; NAME Supply; DECP 2;"),
        Result("00516", 15001));
    ASSERT_TRUE(Tap_Then("ChannelListBack", [](const Frame& f) {
        return f.Named("Home_Views") != nullptr && f.Named("ChannelListBack") == nullptr;
    }));
    ASSERT_TRUE(Tap_Then("Home_Views", [](const Frame& f) {
        const Shown* table = f.Named("Table");
        return table != nullptr && table->width > 0 && table->enabled;
    }));
    const auto supply = Tap_Then("Table", [](const Frame& f) {
        const auto numbers = Row_Numbers(f, "Supply", 2);
        return f.Named("StatisticsScreen") != nullptr && numbers.size() == 6 &&
               std::abs(numbers[0] - 2.5) < 0.05;
    });
    ASSERT_TRUE(supply) << "no row of Supply reading 2.50 with its figures:\n" << Last_Seen();
    const auto numbers = Row_Numbers(*supply, "Supply", 2);
    EXPECT_LT(numbers[1], 0.1) << "peak to peak";
    for (std::size_t k = 2; k < numbers.size(); ++k) EXPECT_NEAR(numbers[k], 2.5, 0.05) << "figure " << k;
    if (HasFailure()) {
        for (const Shown& e : supply->elements)
            if (e.kind == "TextBlock") std::printf("%d,%d %s\n", e.x, e.y, e.text.c_str());
    }

    // Her data session as the PC set it: opening the page by taps shows it and writes nothing,
    // and Save with nothing changed changes nothing the PC reads.
    const std::string rates = "0xA5 0x00 0x00 00527 17 SRATE 9;LRATE 12; ";
    ASSERT_EQ(PC("% 0 0 00527 SRATE 9; LRATE 12;"), Result("00527", 15001));
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "DataSessionSetting"));
    ASSERT_TRUE(Tap_Then("DataSessionSetting", [](const Frame& f) {
        return f.Text_Of("SamplingRate") == "6 Samples/min" && f.Text_Of("LoggingRate") == "12 Samples/hr";
    }));
    EXPECT_EQ(PC("% 0 0 00527 SRATE ?; LRATE ?;"), rates) << "opening the page wrote the rates";
    ASSERT_TRUE(
        Tap_Then("Save", [](const Frame& f) { return f.Shows_Text("Settings saved successfully."); }));
    EXPECT_EQ(PC("% 0 0 00527 SRATE ?; LRATE ?;"), rates) << "Save with nothing changed changed the rates";

    // CONN 1 from the administrator's log-in logs her out on the screen; nobody is there then, and
    // the device is on his account: the rates the PC reads are his.
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00101 CONN 1;"), Result("00101", 15001));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        const Shown* name = f.Named("Login_Username");
        return f.Named("LoginScreen") != nullptr && name != nullptr && name->enabled;
    })) << "CONN 1 did not log her out:\n"
        << Last_Seen();
    // He is the device's current user as soon as the screen has logged her out, before the PC
    // asks anything again.
    EXPECT_TRUE(Eventually([] {
        std::wstring user;
        (void)Param_Store::Configuration_Manager().Get_Current_User_Path(user);
        return user == L"kavri";
    })) << "the device stays on the guest after CONN 1 logged her out";
    EXPECT_EQ(PC("% 0 0 00527 SRATE ?; LRATE ?;"), "0xA5 0x00 0x00 00527 16 SRATE 7;LRATE 7; ");

    // The whole run wrote its settings into profile folders only.
    if (device) {
        EXPECT_EQ(device->Stop(), 0);
        device.reset();
    }
    const auto stray = Stray_Settings_Files();
    EXPECT_TRUE(stray.empty()) << stray.front();
    EXPECT_TRUE(fs::exists(root.Path() / "NANDFlash/0409/profiles/anna/Config/ScreenOptionConf.txt"));
}

// ---- The everyday chain in German and in French ------------------------------------------------

// The check box drawn on the row of a list that shows the text: the box nearest the text's line.
const Shown* Row_Check(const Frame& frame, std::string_view text) {
    const Shown* label = nullptr;
    for (const Shown& e : frame.elements) {
        if (e.kind == "TextBlock" && e.text == text && e.width > 0) label = &e;
    }
    if (label == nullptr) return nullptr;
    const int middle = label->y + label->height / 2;
    const Shown* best = nullptr;
    for (const Shown& e : frame.elements) {
        if (e.kind != "CheckBox" || e.width == 0 || middle < e.y || middle > e.y + e.height) continue;
        if (best == nullptr || std::abs(e.x - label->x) < std::abs(best->x - label->x)) best = &e;
    }
    return best;
}

// The texts of the list row that shows the text, left to right: the texts drawn inside the list
// on the line of the row's check box, right of it; empty when no row of the list shows the text.
std::vector<std::string> Row_Texts(const Frame& frame, std::string_view list, std::string_view text) {
    const Shown* box = Row_Check(frame, text);
    const Shown* bounds = frame.Named(list);
    if (box == nullptr || bounds == nullptr) return {};
    const int middle = box->y + box->height / 2;
    std::vector<const Shown*> cells;
    for (const Shown& e : frame.elements) {
        if (e.kind == "TextBlock" && e.width > 0 && e.x > box->x && e.x < bounds->x + bounds->width &&
            middle >= e.y && middle <= e.y + e.height)
            cells.push_back(&e);
    }
    std::sort(cells.begin(), cells.end(), [](const Shown* a, const Shown* b) { return a->x < b->x; });
    std::vector<std::string> texts;
    for (const Shown* cell : cells) texts.push_back(cell->text);
    return texts;
}

// The number a text starts with; NaN for none.
double Number_In(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? std::nan("") : value;
}

// A stored file's time as its row lists it ("MM/DD/YYYY  HH:MM", with " AM" or " PM" on the
// 12-hour clock) on the 24-hour clock, "YYYY-MM-DD HH:MM"; empty when it reads otherwise.
std::string On_24_Hour_Clock(const std::string& listed) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    char half[3] = {};
    const int read =
        std::sscanf(listed.c_str(), "%d/%d/%d %d:%d %2s", &month, &day, &year, &hour, &minute, half);
    if (read < 5) return {};
    if (read == 6) {
        const std::string_view h(half);
        if (h != "AM" && h != "PM") return {};
        hour = hour % 12 + (h == "PM" ? 12 : 0);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return text;
}

// The number that follows "KEY " in a reply's items; none when the reply has no such item.
std::optional<int> Item_Of(const std::string& reply, const std::string& key) {
    for (std::size_t at = reply.find(key + " "); at != std::string::npos;
         at = reply.find(key + " ", at + 1)) {
        if (at > 0 && reply[at - 1] != ' ' && reply[at - 1] != ';') continue;
        return std::atoi(reply.c_str() + at + key.size() + 1);
    }
    return std::nullopt;
}

// The device's local time as a file time of its fields, to take differences.
std::optional<platform::File_Time> File_Time_Of(const platform::System_Time& local) {
    platform::File_Time time = 0;
    if (!platform::System_Time_To_File_Time(local, time)) return std::nullopt;
    return time;
}

// ---- One current user, the PC's rights and the users page ---------------------------------------

// The device has one current user: the one on the screen (the guest included), else the PC's
// log-in. The administrator on the PC makes three users while nobody is on the screen; the cable
// pulled and plugged again, the PC has no rights left. With the guest on the screen the PC logs in
// as the administrator, the channel it sets up shows on the guest's screen, and after its log-out
// the screen is still the guest's. With alice on the screen bob logs in on the PC, and his writes
// land in her settings and show on her screen. A user the PC made is listed on the users page and
// deleted there by the administrator; its log stays on the card.
TEST_F(PC_And_Screen_Device, OneCurrentUserThePcsRightsAndItsUsersOnTheScreen) {
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    for (const char* user :
         {"NAME alice; PSW alice12;", "NAME bobby; PSW bob123;", "NAME carla; PSW carla1;"}) {
        ASSERT_EQ(PC(std::string("% 0 0 00503 ") + user + " ROLE 2;"), Result("00503", 15001)) << user;
    }
    ASSERT_NO_FATAL_FAILURE(Pull_Cable());
    ASSERT_NO_FATAL_FAILURE(Plug_PC());
    EXPECT_EQ(PC("% 0 0 00503 NAME mallory; PSW mallory1; ROLE 1;"), Result("00503", 15031));
    // The guest's screen never locks while the test reads it (the PC without a log-in writes the
    // guest's settings).
    ASSERT_EQ(PC("% 0 0 00592 STIMO 5;"), Result("00592", 15001));
    {
        Child_Process bench("devctl",
                            {"--root", root.Path().string(), "scenario",
                             "input 0 thermocouple K temperature constant 100", "cold-junction constant 25"});
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }
    auto table_view = [&] {
        ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Table"));
        ASSERT_TRUE(Tap_Then("Table", [](const Frame& f) {
            return f.Named("Table") == nullptr && f.Named("StatisticsScreen") != nullptr;
        }));
    };
    auto on_screen = [&](const std::string& user) {
        return Screen_When([&](const Frame& f) {
            return f.Text_Of("Status_Login") == user && f.Named("Home_Views") != nullptr &&
                   f.Named("LoginScreen") == nullptr;
        });
    };
    auto log_out_on_screen = [&] {
        ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
        ASSERT_TRUE(Tap_Then("Logout", [](const Frame& f) {
            const Shown* name = f.Named("Login_Username");
            return f.Named("LoginScreen") != nullptr && name != nullptr && name->enabled;
        }));
        unlock_password.clear();
    };

    // The guest on the screen; the administrator on the PC.
    ASSERT_TRUE(Tap_Then("CancelLogin", [](const Frame& f) { return f.Named("LoginScreen") == nullptr; }));
    ASSERT_TRUE(on_screen("Guest")) << Last_Seen();
    EXPECT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_NO_FATAL_FAILURE(table_view());
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
        Result("00516", 15001));
    EXPECT_TRUE(Screen_When([](const Frame& f) { return Row_Value(f, "Oven") == "100.0"; }))
        << "the PC's channel does not show on the guest's screen:\n"
        << Last_Seen();
    // The administrator's rights: he adds a user.
    EXPECT_EQ(PC("% 0 0 00503 NAME dora; PSW dora12; ROLE 2;"), Result("00503", 15001));
    EXPECT_EQ(PC("% 0 0 00502 NAME kavri;"), Result("00502", 15001));
    EXPECT_TRUE(on_screen("Guest")) << "after the PC's log-out the screen is not the guest's:\n"
                                    << Last_Seen();
    EXPECT_NE(File_Text("NANDFlash/0409/profiles/GUEST/Config/ChannelConf.txt").find("Oven"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root.Path() / "NANDFlash/0409/profiles/kavri/Config/ChannelConf.txt"));
    // The guest never logs in, nor opened the Data Session page: a log started and stopped by
    // touches names its rate all the same.
    ASSERT_NO_FATAL_FAILURE(Expect_Log_Names_Its_Rate("GUEST"));

    // Alice on the screen; bob on the PC writes her settings.
    ASSERT_NO_FATAL_FAILURE(log_out_on_screen());
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("alice", "alice12"));
    unlock_password = "alice12";
    EXPECT_EQ(PC("% 0 0 00501 NAME bobby; PSW bob123;"), Result("00501", 15001));
    ASSERT_NO_FATAL_FAILURE(table_view());
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Kiln; DECP 1; UTYPE 1; UNIT 0;"),
        Result("00516", 15001));
    EXPECT_TRUE(Screen_When([](const Frame& f) { return Row_Value(f, "Kiln") == "100.0"; }))
        << "bob's channel does not show on alice's screen:\n"
        << Last_Seen();
    ASSERT_EQ(PC("% 0 0 00592 SBRI 61;"), Result("00592", 15001));
    EXPECT_NE(File_Text("NANDFlash/0409/profiles/alice/Config/ChannelConf.txt").find("Kiln"),
              std::string::npos);
    {
        // The eighth field of the screen options' line is the brightness.
        std::string text = File_Text("NANDFlash/0409/profiles/alice/Config/ScreenOptionConf.txt");
        for (int field = 0; field < 7 && !text.empty(); ++field) {
            const auto end = text.find(';');
            text = end == std::string::npos ? std::string() : text.substr(end + 1);
        }
        EXPECT_EQ(text.substr(0, text.find(';')), "61");
    }
    for (const char* file : {"ChannelConf.txt", "ScreenOptionConf.txt"}) {
        EXPECT_FALSE(fs::exists(root.Path() / "NANDFlash/0409/profiles/bobby/Config" / file)) << file;
    }
    EXPECT_TRUE(on_screen("alice")) << Last_Seen();
    // Bob gives her a High alarm on output 1 under the board's 100 degrees: the output's lines go
    // high and her status bar shows it.
    ASSERT_EQ(PC("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR 50;HYSTE 5;AOUT 1;AENABLE 1;"),
              Result("00531", 15001));
    EXPECT_TRUE(Eventually([] {
        return High_Alarm_Lines() == std::vector<int>{1, 5, 9};
    })) << "the alarm's lines did not go high";
    EXPECT_TRUE(Eventually([&] { return Indicator_Red("Alarm1"); })) << "Alarm 1 is not shown on";
    EXPECT_EQ(PC("% 0 0 00502 NAME bobby;"), Result("00502", 15001));

    // Alice never opened the Data Session page: a log she starts and stops by touches names its
    // rate in its header as the rate list names it, never "-".
    ASSERT_NO_FATAL_FAILURE(Expect_Log_Names_Its_Rate("alice"));

    // The users page lists the users the PC made, and the administrator deletes carla there; her
    // log on the card stays.
    const fs::path carla_log = root.Path() / "SDMemory/0409/profiles/carla/Log/Log_01_01_2027_10_00_00.csv";
    fs::create_directories(carla_log.parent_path());
    std::ofstream(carla_log) << "carla's run\r\n";
    ASSERT_NO_FATAL_FAILURE(log_out_on_screen());
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    // Her alarm is not his: its output is released and his status bar shows none, and stays so.
    EXPECT_TRUE(Eventually([] { return High_Alarm_Lines().empty(); })) << "her alarm's lines stay high";
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(2s, [&] {
        return !High_Alarm_Lines().empty() || Indicator_Red("Alarm1");
    })) << "an output or its indicator is on for the next user";
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "DeviceSetting"));
    ASSERT_TRUE(Tap_Then_Shown("DeviceSetting", "DeviceSettings_UserManagement"));
    const auto users = Tap_Then("DeviceSettings_UserManagement", [](const Frame& f) {
        return Row_Check(f, "carla") != nullptr && Row_Check(f, "dora") != nullptr;
    });
    ASSERT_TRUE(users) << "the users page does not list the PC's users";
    for (const char* name : {"kavri", "alice", "bobby"}) EXPECT_TRUE(Row_Check(*users, name)) << name;
    ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(*users, "carla")));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        const Shown* box = Row_Check(f, "carla");
        const Shown* remove = f.Named("User_DeleteUser");
        return box != nullptr && box->checked && remove != nullptr && remove->enabled;
    })) << Last_Seen();
    ASSERT_TRUE(Tap_Then_Shown("User_DeleteUser", "Delete"));
    ASSERT_TRUE(Tap_Then("Delete", [](const Frame& f) { return Row_Check(f, "carla") == nullptr; }));
    EXPECT_TRUE(Row_Check(Screen(), "dora")) << Last_Seen();
    const std::string listed = PC("% 0 0 00505 USER ?;");
    EXPECT_EQ(listed.find("carla"), std::string::npos) << listed;
    EXPECT_NE(listed.find("dora:2"), std::string::npos) << listed;
    EXPECT_TRUE(fs::exists(carla_log)) << "the deleted user's log went with her";
    EXPECT_FALSE(fs::exists(root.Path() / "NANDFlash/0409/profiles/carla/Config"));
}

struct Chain_Language {
    const char* name;
    int index;  // in the device's list of installed languages
    const char* admin;
    const char* password;
};

class Everyday_Chain : public PC_And_Screen_Device, public ::testing::WithParamInterface<Chain_Language> {
protected:
    // The device starts in the language, as after the operator chose it and restarted; the SD
    // card is in (a root prepared before the device's first start has its media only when made).
    // Its clock stands in the afternoon, where the 12- and the 24-hour clock differ.
    void Before_Boot() override {
        fs::create_directories(root.Path() / "SDMemory");
        platform::System_Time afternoon = platform::Get_Local_Time();
        afternoon.wHour = 15;
        afternoon.wMinute = 30;
        ASSERT_TRUE(platform::Set_Local_Time(afternoon));
        Param_Store::Configuration_Manager manager;
        (void)manager.Initialize_Language_List();
        ASSERT_EQ(manager.Language_Settings_Set(Param_Store::Language_Parameters{}, GetParam().index), 0);
    }

    void Log_In() {
        const std::string admin = GetParam().admin;
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Username"));
        ASSERT_NO_FATAL_FAILURE(Type(admin));
        ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("Login_Username") == admin; }))
            << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("Login_Password"));
        ASSERT_NO_FATAL_FAILURE(Type(GetParam().password));
        ASSERT_NO_FATAL_FAILURE(Tap("Login"));
        unlock_password = GetParam().password;
        ASSERT_TRUE(Screen_When([&](const Frame& f) {
            return f.Text_Of("Status_Login") == admin && f.Named("Home_Views") != nullptr &&
                   f.Named("LoginScreen") == nullptr && f.Named("LoadingScreen") == nullptr;
        })) << "the home screen did not come:\n"
            << Last_Seen();
    }

    // The device clock as the PC reads it, to the second.
    std::optional<platform::File_Time> PC_Clock() {
        const std::string reply = PC("% 0 0 00591 YEAR ?; MONTH ?; DAY ?; HOUR ?; MINUT ?; SEC ?;");
        platform::System_Time local;
        for (const auto& [key, field] :
             {std::pair{"YEAR", &local.wYear}, std::pair{"MONTH", &local.wMonth},
              std::pair{"DAY", &local.wDay}, std::pair{"HOUR", &local.wHour},
              std::pair{"MINUT", &local.wMinute}, std::pair{"SEC", &local.wSecond}}) {
            const auto value = Item_Of(reply, key);
            if (!value) {
                ADD_FAILURE() << "no " << key << " in " << reply;
                return std::nullopt;
            }
            *field = static_cast<std::uint16_t>(*value);
        }
        return File_Time_Of(local);
    }

    // Stored Files -> Storage -> SD -> the log folder, listing the log; the frame that lists it.
    std::optional<Frame> Open_Log_Folder(const std::string& log_name) {
        if (!Tap_Then("Home_StoredFiles", [](const Frame& f) { return Row_Check(f, "Log") != nullptr; }) ||
            !Tap_Then_Shown("StorageSelect", "SD_Memory") || !Tap_Then("SD_Memory", [](const Frame& f) {
                return f.Named("SD_Memory") == nullptr && Row_Check(f, "Log") != nullptr;
            })) {
            return std::nullopt;
        }
        Picture("stored_files_sd");
        {
            const auto top = Screen();
            if (Row_Check(top, "Log") == nullptr) return std::nullopt;
            Tap(*Row_Check(top, "Log"));
        }
        if (!Screen_When([](const Frame& f) {
                const Shown* r = f.Named("Review");
                return r != nullptr && r->enabled;
            })) {
            ADD_FAILURE() << Last_Seen();
            return std::nullopt;
        }
        return Tap_Then("Review", [&](const Frame& f) { return Row_Check(f, log_name) != nullptr; });
    }

    // The channel list, with the row of the channel checked.
    void Check_Row(std::string_view name) {
        if (!Screen().Named("EditChannel")) {
            ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "EditChannel"));
        }
        const auto listed = Screen_When([&](const Frame& f) { return Row_Check(f, name) != nullptr; });
        ASSERT_TRUE(listed) << "no row of " << name << ":\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(*listed, name)));
        ASSERT_TRUE(Screen_When([&](const Frame& f) {
            const Shown* box = Row_Check(f, name);
            const Shown* edit = f.Named("EditChannel");
            return box != nullptr && box->checked && edit != nullptr && edit->enabled;
        })) << Last_Seen();
    }
    // The live table: each channel's row reads its value within the tolerance.
    void Expect_Values(const std::vector<std::pair<std::string, double>>& values, double tolerance) {
        if (Screen().Named("ChannelListBack")) {
            ASSERT_TRUE(Tap_Then("ChannelListBack",
                                 [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));
        }
        ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Table"));
        ASSERT_TRUE(Tap_Then("Table", [](const Frame& f) {
            return f.Named("Table") == nullptr && f.Named("StatisticsScreen") != nullptr;
        }));
        EXPECT_TRUE(Screen_When([&](const Frame& f) {
            return std::all_of(values.begin(), values.end(), [&](const auto& v) {
                return std::abs(Number_In(Row_Value(f, v.first)) - v.second) <= tolerance;
            });
        })) << "the rows do not read the board:\n"
            << Last_Seen();
    }
    std::vector<fs::path> Logs_On_Card() const {
        std::vector<fs::path> logs;
        std::error_code failed;
        for (auto it = fs::recursive_directory_iterator(root.Path() / "SDMemory", failed);
             it != fs::recursive_directory_iterator(); ++it) {
            const auto kind = it->path().extension();
            if (it->is_regular_file() && (kind == ".txt" || kind == ".csv")) logs.push_back(it->path());
        }
        return logs;
    }
    // Every text the window shows now is the language's: its message file, the English of an ID
    // the file lacks, the screen's fixed English texts, or what this test typed.
    void Expect_The_Language(const std::string& what) {
        constexpr const char* codes[] = {"0409", "040C", "0410", "0413", "0407",
                                         "0416", "0411", "0412", "0804"};
        const auto table = [&](int index) {
            return screen_texts::Parse_Message_File(screen_texts::Read_Bytes(
                root.Path() / "NANDFlash" / codes[static_cast<std::size_t>(index)] / "Messages.txt"));
        };
        const auto language = table(GetParam().index);
        if (language.empty()) {
            ADD_FAILURE() << what << ": no message file of the language";
            return;
        }
        std::vector<std::wstring> typed = {platform::From_Utf8(GetParam().admin)};
        // The channels named, and the media's folders and file types, which are names too.
        for (const char* name :
             {"Ofen", "Pegel", "Bad", "Pegel_Copy", "Fuenf", "Sechs", "Screen_Capture", "txt", "csv"})
            typed.push_back(platform::From_Utf8(name));
        const screen_texts::Sources sources(language, table(0),
                                            screen_texts::Read_Fixed_Texts(FIXED_ENGLISH_TEXTS), typed);
        const auto foreign = screen_texts::Foreign_Texts(Screen_Record(), sources);
        std::string listed;
        for (const std::string& f : foreign) listed += "\n  " + f;
        EXPECT_TRUE(foreign.empty()) << what << ": " << foreign.size()
                                     << " texts not of the language:" << listed;
    }

    // The frame's texts checked for the language, and a picture of the window for a person to
    // look at where DAQ_E2E_PICTURES names a folder.
    void Picture(const std::string& what) {
        Expect_The_Language(what);
        const char* folder = std::getenv("DAQ_E2E_PICTURES");
        if (folder == nullptr) return;
        Child_Process shot(
            "devctl", {"--root", root.Path().string(), "screenshot",
                       (fs::path(folder) / (std::string(GetParam().name) + "_" + what + ".png")).string()});
        while (shot.Read_Line(30s)) {
        }
        (void)shot.Wait(30s);
    }
};

TEST_P(Everyday_Chain, ChannelsEditsGroupsALogOnTheCardAndAnAlarmKeepWhatTheyAre) {
    {
        Child_Process bench(
            "devctl", {"--root", root.Path().string(), "scenario",
                       "input 0 thermocouple K temperature constant 100", "input 1 voltage constant 0.025",
                       "input 2 rtd pt100 392 temperature constant 50", "cold-junction constant 25"});
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }
    ASSERT_NO_FATAL_FAILURE(Log_In());

    // A type K thermocouple on input 1, a voltage on input 2 (25 mV, inside the wizard's first
    // range) and a PT100 across inputs 3 and 4.
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_NO_FATAL_FAILURE(Choose("SensorRange", 1));
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Ofen"));
    ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 1));  // each its own colour, as a group needs
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false, 1));      // one decimal place, as the alarm below wants
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Pegel"));
    ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 2));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_NO_FATAL_FAILURE(Choose("SensorType", 2));
    ASSERT_NO_FATAL_FAILURE(Choose_Text("SensorRange", {"PT100", "392"}));
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Bad"));
    ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 3));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));

    // Each edited and saved unchanged: it measures what it measured (a German voltage channel
    // once came back a type J thermocouple reading 1370).
    for (const char* name : {"Ofen", "Pegel", "Bad"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Check_Row(name));
        ASSERT_NO_FATAL_FAILURE(Open_Wizard("EditChannel"));
        ASSERT_NO_FATAL_FAILURE(Save_Wizard(true));
    }
    ASSERT_NO_FATAL_FAILURE(Check_Row("Pegel"));
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("CopyChannel"));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return Row_Check(f, "Pegel_Copy") != nullptr; }))
        << Last_Seen();
    Picture("channel_list");
    EXPECT_NE(PC("% 0 0 00516 CHID 2; ITYPE ?;").find("ITYPE 2;"), std::string::npos)
        << "the PC reads a voltage channel";

    // Grouped: two of the four in display group 1.
    if (!Screen().Named("ChannelGroups")) {
        ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "ChannelGroups"));
    }
    ASSERT_TRUE(Tap_Then_Shown("ChannelGroups", "groupCheck4"));
    for (const char* check : {"groupCheck1", "groupCheck2"}) {
        ASSERT_TRUE(Tap_Then(check, [&](const Frame& f) {
            const Shown* box = f.Named(check);
            return box != nullptr && box->checked;
        }));
    }
    ASSERT_TRUE(Tap_Then("Apply", [](const Frame& f) {
        const Shown* a = f.Named("Apply");
        return a == nullptr || a->width == 0;
    }));
    // The table: the group's two rows, then the other two channels' (every channel is read live).
    ASSERT_NO_FATAL_FAILURE(Expect_Values({{"Ofen", 100.0}, {"Pegel", 25.0}, {"Bad", 50.0}}, 0.5));
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        return !Row_Value(f, "Pegel_Copy").empty() && f.Count("TextBlock", "Ofen") >= 1;
    })) << "the table does not show four rows:\n"
        << Last_Seen();
    Picture("table");

    // A log on the SD card, the device's default medium for logs.
    // The first tap starts logging, a later one asks whether to stop.
    const auto log_clock = [](const Frame& f) {
        const std::string clock = f.Text_Of("Status_LogTime");
        return !clock.empty() && clock != "00:00:00";
    };
    ASSERT_TRUE(Tap_Then("Home_Log", log_clock)) << Last_Seen();
    // The wizard during the log, cancelled and then saved: each time the home screen shows the
    // table it showed before, with its values, and the log clock runs on.
    const auto table_back = [&](const Frame& f) {
        return Wizard_Gone(f) && f.Named("StatisticsScreen") != nullptr &&
               std::abs(Number_In(Row_Value(f, "Ofen")) - 100.0) <= 0.5 && log_clock(f);
    };
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_TRUE(Tap_Then("AddChannel_Cancel", [](const Frame& f) {
        const Shown* a = f.Named("Apply");
        return a != nullptr && a->width > 0;
    }));
    EXPECT_TRUE(Tap_Then("Apply", table_back)) << "no table after the cancel";
    Picture("table_after_cancel");
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Fuenf"));
    ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 4));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));
    EXPECT_TRUE(Screen_When(table_back)) << "no table after the save:\n" << Last_Seen();
    Picture("table_after_save");
    ASSERT_TRUE(Tap_Then("Home_Log", [](const Frame& f) {
        const Shown* a = f.Named("Apply");
        return a != nullptr && a->width > 0;
    }));
    ASSERT_TRUE(
        Tap_Then("Apply", [](const Frame& f) { return f.Shows_Text("Logged file saved at /SDMemory"); }));
    std::vector<fs::path> logs;
    (void)Eventually([&] { return !(logs = Logs_On_Card()).empty(); }, Fault_Limit, 100ms);
    ASSERT_EQ(logs.size(), 1u) << "no log on the card";
    const std::string log_name = logs.front().filename().string();
    // The administrator never saved the Data Session page: the header names the rate all the same,
    // as the rate list names it ("25 ...", never "-").
    {
        std::string header;
        ASSERT_TRUE(Eventually([&] {
            std::ifstream in(logs.front(), std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("Logging rate,")) {
                    header = line;
                    return true;
                }
            }
            return false;
        })) << "the log has no rate line";
        const std::string name = header.substr(13, header.find(',', 13) - 13);
        EXPECT_TRUE(!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) != 0) << header;
    }

    // Found through Stored Files -> Storage -> SD and opened in review.
    const auto folder_listing = Open_Log_Folder(log_name);
    ASSERT_TRUE(folder_listing) << "the card's log folder does not list " << log_name;
    // The time of its last write, which it keeps whatever the clock does later.
    const std::string written_at = On_24_Hour_Clock(Row_Value(*folder_listing, log_name));
    ASSERT_FALSE(written_at.empty()) << Row_Value(*folder_listing, log_name);
    {
        const auto folder = Screen();
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(folder, log_name)));
    }
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        const Shown* r = f.Named("Review");
        return r != nullptr && r->enabled;
    })) << Last_Seen();
    ASSERT_TRUE(Tap_Then_Shown("Review", "ReviewBack")) << "the log did not open in review";
    // The log's rows: the board's values of the three channels.
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        return std::abs(Number_In(f.Text_Of("tableValueA1")) - 100.0) <= 0.5 &&
               std::abs(Number_In(f.Text_Of("tableValueA2")) - 25.0) <= 0.5 &&
               std::abs(Number_In(f.Text_Of("tableValueA3")) - 50.0) <= 0.5;
    })) << "the review does not show the log's values:\n"
        << Last_Seen();
    Picture("review");
    ASSERT_NO_FATAL_FAILURE(Hold_The_Cursor_Button());
    ASSERT_TRUE(Tap_Then("ReviewBack", [](const Frame& f) { return f.Named("ReviewBack") == nullptr; }));
    // Back from the log's folder to the top of Stored Files, and from there home.
    ASSERT_TRUE(Tap_Then("StoredFilesBack", [&](const Frame& f) {
        return Row_Check(f, log_name) == nullptr && Row_Check(f, "Log") != nullptr;
    }));
    ASSERT_TRUE(
        Tap_Then("StoredFilesBack", [](const Frame& f) { return f.Named("StoredFilesBack") == nullptr; }));

    // An alarm with the editor's hysteresis, 0.5, saved unchanged: the list and the PC read 0.5.
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "AlarmSetting"));
    ASSERT_TRUE(Tap_Then_Shown("AlarmSetting", "AddAlarm"));
    ASSERT_TRUE(Tap_Then("AddAlarm", [](const Frame& f) { return f.Text_Of("AlarmHysteresis") == "0.5"; }))
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap("AlarmHighThreshold"));
    ASSERT_NO_FATAL_FAILURE(Type("500"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("AlarmHighThreshold") == "500"; }))
        << Last_Seen();
    ASSERT_TRUE(Tap_Then("Save", [](const Frame& f) {
        return f.Named("AlarmHysteresis") == nullptr && f.Named("EditAlarm") != nullptr;
    }));
    Picture("alarm_list");
    const auto listed = Screen();
    EXPECT_TRUE(listed.Shows_Text("0.50")) << listed.elements.size();
    EXPECT_FALSE(listed.Shows_Text("0.00 ")) << Last_Seen();
    // The level as stored, not as typed: the row the next log-in shows (below).
    const std::vector<std::string> alarm_row = Row_Texts(listed, "Alarms", "Ofen");
    EXPECT_NE(std::find(alarm_row.begin(), alarm_row.end(), "500.00"), alarm_row.end()) << Last_Seen();
    // The listing numbers the alarms for the PC, which then asks for the first.
    EXPECT_NE(PC("% 0 0 00532 ACHL ?;").find("ACHL 1;"), std::string::npos) << "one alarm, one row";
    const std::string alarm = PC("% 0 0 00531 ALMID 1 CHID ?;HYSTE ?;");
    EXPECT_NE(alarm.find("CHID 1;HYSTE 0.500000;"), std::string::npos) << alarm;
    ASSERT_TRUE(Tap_Then("AlarmListBack", [](const Frame& f) { return f.Named("EditAlarm") == nullptr; }));

    // Six channels; after an edit's question answered Yes the list is the list: no tile lies over
    // its lower rows, and a finger on row 5's box checks it.
    for (const char* name : {"Sechs"}) {  // Fuenf was added during the log
        ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
        ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
        ASSERT_NO_FATAL_FAILURE(Name_Channel(name));
        ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 4));
        ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));
    }
    // The saved copy left its original checked, as the operator checked it (only an edit ends
    // the check): it is unchecked by a tap before another row is chosen.
    ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "EditChannel"));
    const auto six = Screen_When([](const Frame& f) { return Row_Check(f, "Sechs") != nullptr; });
    ASSERT_TRUE(six) << Last_Seen();
    Picture("six_channels");
    const Shown* pegel = Row_Check(*six, "Pegel");
    ASSERT_NE(pegel, nullptr) << Last_Seen();
    EXPECT_TRUE(pegel->checked) << "the copied channel's row lost its check";
    if (pegel->checked) {
        ASSERT_NO_FATAL_FAILURE(Tap(*pegel));
        ASSERT_TRUE(Screen_When([](const Frame& f) {
            const Shown* box = Row_Check(f, "Pegel");
            return box != nullptr && !box->checked;
        })) << Last_Seen();
    }
    ASSERT_NO_FATAL_FAILURE(Check_Row("Fuenf"));
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("EditChannel"));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(true));
    const auto list = Screen_When([](const Frame& f) { return Row_Check(f, "Fuenf") != nullptr; });
    ASSERT_TRUE(list) << Last_Seen();
    Picture("channel_list_after_edit");
    for (const char* tile : {"DisplayCH1_Collapsed", "DisplayCH2_Collapsed", "Home_Tiles"})
        EXPECT_EQ(list->Named(tile), nullptr) << tile << " is drawn over the channel list";
    const bool was_checked = Row_Check(*list, "Fuenf")->checked;
    ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(*list, "Fuenf")));
    EXPECT_TRUE(Screen_When([was_checked](const Frame& f) {
        const Shown* box = Row_Check(f, "Fuenf");
        return box != nullptr && box->checked != was_checked;
    })) << "row 5's box did not take the tap:\n"
        << Last_Seen();

    // The General tab's clock, chosen and saved: the graph's time labels take its hour at once
    // (15:30 reads 03 on the 12-hour clock), not when the chart next scrolls.
    const auto label_hour = [](const Frame& f) {
        const std::string label = f.Text_Of("Time1");
        const std::size_t colon = label.find(':');
        return colon == 0 || colon == std::string::npos ? -1 : std::atoi(label.substr(0, colon).c_str());
    };
    ASSERT_TRUE(
        Tap_Then("ChannelListBack", [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Waveform"));
    ASSERT_TRUE(Tap_Then("Waveform", [&](const Frame& f) { return label_hour(f) >= 0; })) << Last_Seen();
    // Ten minutes a division: the chart does not scroll within the test, so only the clock's
    // save can bring its labels to the other hour.
    ASSERT_TRUE(Tap_Then_Shown("RescaleGraph", "_10min"));
    ASSERT_TRUE(Tap_Then("_10min", [](const Frame& f) {
        return f.Text_Of("RescaleGraph").starts_with("10 min");
    })) << Last_Seen();
    ASSERT_TRUE(Tap_Then("RescaleGraph", [](const Frame& f) { return f.Named("_10min") == nullptr; }))
        << Last_Seen();
    for (const auto& [format, hour] : {std::pair{"TimeFormat_12", 3}, std::pair{"TimeFormat_24", 15}}) {
        ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "DeviceSetting"));
        const auto tab = Tap_Then_Shown("DeviceSetting", format);
        ASSERT_TRUE(tab);
        // The language's own clock may be this one already: nothing to save then.
        if (!tab->Named(format)->checked) {
            // A minute on the tab: the device clock moves on under the lists that showed it
            // when the tab opened (the bench moves it at once rather than wait a minute).
            const auto opened = File_Time_Of(platform::Get_Local_Time());
            ASSERT_TRUE(opened);
            platform::System_Time minute_on;
            ASSERT_TRUE(
                platform::File_Time_To_System_Time(*opened + 60 * platform::File_Time_Per_Second, minute_on));
            ASSERT_TRUE(platform::Set_Local_Time(minute_on));
            const auto moved_at = std::chrono::steady_clock::now();
            ASSERT_TRUE(Tap_Then(format, [format](const Frame& f) {
                const Shown* button = f.Named(format);
                const Shown* save = f.Named("DeviceSettings_Save");
                return button != nullptr && button->checked && save != nullptr && save->enabled;
            })) << Last_Seen();
            ASSERT_TRUE(Tap_Then("DeviceSettings_Save", [](const Frame& f) {
                const Shown* save = f.Named("DeviceSettings_Save");
                return save == nullptr || !save->enabled;
            })) << Last_Seen();
            // A save of the clock format alone leaves the clock running: it reads on within a
            // second (the PC reads it to the second) and never goes back to the minute the
            // tab showed.
            const auto since_moved = [&](std::chrono::steady_clock::time_point at) {
                return *opened + 60 * platform::File_Time_Per_Second +
                       static_cast<platform::File_Time>(
                           std::chrono::duration_cast<std::chrono::microseconds>(at - moved_at).count() * 10);
            };
            const auto asked = std::chrono::steady_clock::now();
            const auto read = PC_Clock();
            const auto answered = std::chrono::steady_clock::now();
            ASSERT_TRUE(read);
            EXPECT_GE(*read + 2 * platform::File_Time_Per_Second, since_moved(asked))
                << format << ": the clock went back "
                << (static_cast<long long>(since_moved(asked)) - static_cast<long long>(*read)) / 10000000
                << " s";
            EXPECT_LE(*read, since_moved(answered) + platform::File_Time_Per_Second) << format;
        }
        ASSERT_TRUE(Tap_Then("DeviceSettingsBack",
                             [](const Frame& f) { return f.Named("DeviceSettingsBack") == nullptr; }));
        EXPECT_TRUE(Screen_When([&label_hour, hour](const Frame& f) { return label_hour(f) == hour; }))
            << format << ": the graph's labels keep the other clock's hour:\n"
            << Last_Seen();
        Picture(std::string("graph_") + format);
    }

    // The clock set back an hour from the PC: the log's listed time is the time of its last
    // write still.
    const auto before = PC_Clock();
    ASSERT_TRUE(before);
    platform::System_Time back;
    ASSERT_TRUE(platform::File_Time_To_System_Time(*before - 3600 * platform::File_Time_Per_Second, back));
    EXPECT_EQ(PC("% 0 0 00591 DAY " + std::to_string(back.wDay) + "; MONTH " + std::to_string(back.wMonth) +
                 "; YEAR " + std::to_string(back.wYear) + "; HOUR " + std::to_string(back.wHour) + ";"),
              Result("00591", 15001));
    const auto set_back = PC_Clock();
    ASSERT_TRUE(set_back);
    EXPECT_LT(*set_back + 3000 * platform::File_Time_Per_Second, *before) << "the clock did not go back";
    const auto relisted = Open_Log_Folder(log_name);
    ASSERT_TRUE(relisted) << "the card's log folder does not list " << log_name;
    EXPECT_EQ(On_24_Hour_Clock(Row_Value(*relisted, log_name)), written_at);
    Picture("stored_files_after_clock_set_back");

    // Logged out and in again: the alarm's row reads as it read when the alarm was saved.
    ASSERT_TRUE(
        Tap_Then("StoredFilesBack", [&](const Frame& f) { return Row_Check(f, log_name) == nullptr; }));
    ASSERT_TRUE(
        Tap_Then("StoredFilesBack", [](const Frame& f) { return f.Named("StoredFilesBack") == nullptr; }));
    ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
    ASSERT_TRUE(Tap_Then("Logout", [](const Frame& f) {
        const Shown* name = f.Named("Login_Username");
        return f.Named("LoginScreen") != nullptr && name != nullptr && name->enabled;
    }));
    unlock_password.clear();
    ASSERT_NO_FATAL_FAILURE(Log_In());
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "AlarmSetting"));
    const auto relogged =
        Tap_Then("AlarmSetting", [](const Frame& f) { return !Row_Texts(f, "Alarms", "Ofen").empty(); });
    ASSERT_TRUE(relogged) << Last_Seen();
    EXPECT_EQ(Row_Texts(*relogged, "Alarms", "Ofen"), alarm_row) << Last_Seen();
}

// The chain's code is one for every language: under the sanitizers (which look for memory faults,
// several times slower) one language walks it.
constexpr Chain_Language Chain_Languages[] = {{"German", 3, "ywo", "ywo"}, {"French", 1, "qz", "qz"}};
INSTANTIATE_TEST_SUITE_P(Languages, Everyday_Chain,
                         ::testing::ValuesIn(std::begin(Chain_Languages),
                                             std::end(Chain_Languages) - (Sanitized ? 1 : 0)),
                         [](const ::testing::TestParamInfo<Chain_Language>& param) {
                             return std::string(param.param.name);
                         });

// ---- Every language's built-in administrator -----------------------------------------------------

struct Administrator_Language {
    const char* name;
    int index;          // in the device's list of installed languages
    const char* code;   // its folder on the internal flash
    const char* admin;  // its built-in administrator, whose password is its name
};

class Built_In_Administrator : public PC_And_Screen_Device,
                               public ::testing::WithParamInterface<Administrator_Language> {
protected:
    // The device starts in the language, as after the operator chose it and restarted.
    void Before_Boot() override {
        Param_Store::Configuration_Manager manager;
        (void)manager.Initialize_Language_List();
        ASSERT_EQ(manager.Language_Settings_Set(Param_Store::Language_Parameters{}, GetParam().index), 0);
    }

    std::string Users_File() const {
        const auto file = platform::fs::Host_Path(L"/NANDFlash/" + platform::From_Utf8(GetParam().code) +
                                                  L"/Profiles/UserConf.txt");
        if (!file) return {};
        std::ifstream in(*file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The language's own administrator (not English's) is kept from another administrator, on the
// screen and from a PC: it is neither deleted, with its settings, nor given a password.
TEST_P(Built_In_Administrator, IsNeitherDeletedNorGivenAPasswordOnTheScreenOrFromAPc) {
    const std::string admin = GetParam().admin;
    // The device runs in the language: the language it shows (100) and the one its settings hold
    // (591, never stored there) are both the language's place in the list.
    EXPECT_EQ(Item_Of(PC("% 0 0 00100 LANG ?;"), "LANG"), GetParam().index);
    EXPECT_EQ(Item_Of(PC("% 0 0 00591 LANG ?;"), "LANG"), GetParam().index);
    ASSERT_EQ(PC("% 0 0 00501 NAME " + admin + "; PSW " + admin + ";"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00503 NAME chief1; PSW chief1; ROLE 1;"), Result("00503", 15001));
    ASSERT_EQ(PC("% 0 0 00502 NAME " + admin + ";"), Result("00502", 15001));
    const std::string users = Users_File();
    ASSERT_NE(users.find(admin + ";"), std::string::npos) << users;
    const auto settings = platform::fs::Host_Path(L"/NANDFlash/" + platform::From_Utf8(GetParam().code) +
                                                  L"/Profiles/" + platform::From_Utf8(admin) + L"/Config");
    ASSERT_TRUE(settings && fs::is_directory(*settings));

    // From a PC, logged in as the other administrator.
    ASSERT_EQ(PC("% 0 0 00501 NAME chief1; PSW chief1;"), Result("00501", 15001));
    EXPECT_EQ(PC("% 0 0 00507 NAME " + admin + ";"), Result("00507", 15234));
    EXPECT_EQ(PC("% 0 0 00506 NAME " + admin + "; PSW " + admin + "; NPSW taken1;"), Result("00506", 15234));
    EXPECT_EQ(PC("% 0 0 00506 NAME " + admin + "; PSW wrong; NPSW taken1;"), Result("00506", 15234));
    EXPECT_EQ(PC("% 0 0 00502 NAME chief1;"), Result("00502", 15001));

    // On the screen, the other administrator checks its row on the users page: neither Delete User
    // nor Change Password can be touched.
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("chief1", "chief1"));
    unlock_password = "chief1";
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "DeviceSetting"));
    ASSERT_TRUE(Tap_Then_Shown("DeviceSetting", "DeviceSettings_UserManagement"));
    const auto listed = Tap_Then("DeviceSettings_UserManagement",
                                 [&](const Frame& f) { return Row_Check(f, admin) != nullptr; });
    ASSERT_TRUE(listed) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(*listed, admin)));
    const auto checked = Screen_When([&](const Frame& f) {
        const Shown* box = Row_Check(f, admin);
        return box != nullptr && box->checked && f.Named("User_DeleteUser") != nullptr &&
               f.Named("User_ChangePassword") != nullptr;
    });
    ASSERT_TRUE(checked) << Last_Seen();
    const Shown remove = *checked->Named("User_DeleteUser");
    const Shown change = *checked->Named("User_ChangePassword");
    EXPECT_FALSE(remove.enabled);
    EXPECT_FALSE(change.enabled);
    ASSERT_NO_FATAL_FAILURE(Tap(remove));
    ASSERT_NO_FATAL_FAILURE(Tap(change));
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(1s,
                                                          [&] {
                                                              const Frame f = Screen();
                                                              const Shown* apply = f.Named("Apply");
                                                              return f.Named("Delete") != nullptr ||
                                                                     (apply != nullptr && apply->width > 0);
                                                          }))
        << "a touch on Delete User or Change Password was taken:\n"
        << Last_Seen();

    // Nothing changed: the account, its password and its settings stand.
    EXPECT_EQ(Users_File(), users);
    EXPECT_TRUE(fs::is_directory(*settings));
    EXPECT_EQ(PC("% 0 0 00501 NAME " + admin + "; PSW " + admin + ";"), Result("00501", 15001));
}

// One boot per language; under the sanitizers (several times slower) the first only.
constexpr Administrator_Language Administrator_Languages[] = {{"German", 3, "0413", "ywo"},
                                                              {"Japanese", 6, "0411", "\u5C71\u5DDD\u82B1"}};
INSTANTIATE_TEST_SUITE_P(Languages, Built_In_Administrator,
                         ::testing::ValuesIn(std::begin(Administrator_Languages),
                                             std::end(Administrator_Languages) - (Sanitized ? 1 : 0)),
                         [](const ::testing::TestParamInfo<Administrator_Language>& param) {
                             return std::string(param.param.name);
                         });

// A log's rows and what the board is wired to give each of its columns; an alarm's lines and its
// history, on a model with 16 analog inputs and its SD card in.
class Columns_And_Alarms : public PC_And_Screen_Device {
protected:
    void Before_Boot() override { fs::create_directories(root.Path() / "SDMemory"); }
    char Model() const override { return '2'; }

    void Scenario(const std::vector<std::string>& statements) {
        std::vector<std::string> arguments{"--root", root.Path().string(), "scenario"};
        arguments.insert(arguments.end(), statements.begin(), statements.end());
        Child_Process bench("devctl", arguments);
        while (bench.Read_Line(30s)) {
        }
        ASSERT_EQ(bench.Wait(30s), 0);
    }

    // A voltage channel of -5 to 5 V with two decimals on the input (0-based), written by the PC.
    void PC_Voltage_Channel(int id, int input, const std::string& name) {
        ASSERT_EQ(PC("% 0 0 00516 CHID " + std::to_string(id) +
                     "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
                     "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME " + name + "; DECP 2;"),
                  Result("00516", 15001))
            << name;
    }

    static bool Logging() {
        Param_Store::Configuration_Manager settings;
        return settings.Get_Log_Mode() == Param_Store::LOGGING_MODE;
    }

    std::vector<fs::path> Logs_On_Card() const {
        std::vector<fs::path> logs;
        std::error_code failed;
        for (auto it = fs::recursive_directory_iterator(root.Path() / "SDMemory", failed);
             it != fs::recursive_directory_iterator(); ++it) {
            const auto kind = it->path().extension();
            if (it->is_regular_file() && (kind == ".txt" || kind == ".csv")) logs.push_back(it->path());
        }
        std::sort(logs.begin(), logs.end());
        return logs;
    }

    // The values of a log's data rows ("n,MM/DD/YYYY hh:mm:ss.mmm,v1,v2,..."), whole rows only; a
    // value the log could not give ("-") is NaN.
    static std::vector<std::vector<double>> Log_Rows(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::vector<double>> rows;
        for (std::string line; std::getline(in, line);) {
            if (!in.good() || line.empty() || line.back() != '\r') continue;
            line.pop_back();
            unsigned number = 0, month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, milli = 0;
            if (std::sscanf(line.c_str(), "%u,%u/%u/%u %u:%u:%u.%u", &number, &month, &day, &year, &hour,
                            &minute, &second, &milli) != 8)
                continue;
            std::vector<double> values;
            std::istringstream fields(line);
            std::string field;
            for (int f = 0; std::getline(fields, field, ','); ++f) {
                if (f < 2) continue;
                char* end = nullptr;
                const double v = std::strtod(field.c_str(), &end);
                values.push_back(end != field.c_str() && *end == '\0' ? v : std::nan(""));
            }
            rows.push_back(std::move(values));
        }
        return rows;
    }

    // The rows of a log that has ended, once the storage program says its file is final (it takes
    // the values still on their way for a moment after the end).
    std::vector<std::vector<double>> Closed_Log_Rows(const fs::path& file) {
        const auto lower = [](std::string text) {
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        const std::string name = lower(file.filename().string());
        const auto closed = [&] {
            for (const std::string& line : device->Output().Lines()) {
                if (!line.starts_with(program_reports::Log_Closed)) continue;
                const std::string path = lower(line.substr(program_reports::Log_Closed.size()));
                if (path.size() > name.size() && path.ends_with(name) &&
                    (path[path.size() - name.size() - 1] == '\\' ||
                     path[path.size() - name.size() - 1] == '/'))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(Eventually(closed)) << "the storage program never closed " << file;
        return Log_Rows(file);
    }

    // How many rows of the log hold a value outside what the board gives its column, and the
    // first few of them; empty when none does.
    struct Column_Truth {
        double low, high;
    };
    static std::string Rows_Off_Truth(const std::vector<std::vector<double>>& rows,
                                      const std::vector<Column_Truth>& truth) {
        std::string shown;
        std::size_t off = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            bool wrong = rows[r].size() != truth.size();
            for (std::size_t c = 0; !wrong && c < truth.size(); ++c)
                wrong = !(rows[r][c] >= truth[c].low && rows[r][c] <= truth[c].high);
            if (!wrong || ++off > 3) continue;
            shown += "row " + std::to_string(r + 1) + ":";
            for (double v : rows[r]) shown += " " + std::to_string(v);
            shown += "\n";
        }
        return off == 0 ? std::string()
                        : std::to_string(off) + " of " + std::to_string(rows.size()) + " rows, " + shown;
    }

    // The lines of the alarm history on the card (UTF-16LE).
    std::vector<std::string> History_Lines() const {
        const std::string bytes = File_Text("SDMemory/alarm_history.log");
        std::string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i + 1] == 0) text += bytes[i];
        }
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    static bool Log_Clock_Runs(const Frame& f) {
        const std::string clock = f.Text_Of("Status_LogTime");
        return !clock.empty() && clock != "00:00:00";
    }

    // A log the device did not end is stopped as the operator stops it, so that its rows can be
    // read whole.
    void Stop_Log_If_Running() {
        if (!Logging()) return;
        ASSERT_TRUE(Tap_Then("Home_Log", [](const Frame& f) {
            const Shown* a = f.Named("Apply");
            return a != nullptr && a->width > 0;
        }));
        ASSERT_TRUE(Tap_Then("Apply", [](const Frame&) { return !Logging(); }));
    }

    // The stop-logging question on the shared toolbar, with its Yes.
    static bool Stop_Question_Shown(const Frame& f) {
        const Shown* yes = f.Named("Apply");
        return f.Text_Of("SaveApplyText") == "Are you sure you want to stop logging?" && yes != nullptr &&
               yes->width > 0;
    }
    static bool Log_In_Screen_Shown(const Frame& f) {
        const Shown* name = f.Named("Login_Username");
        return f.Named("LoginScreen") != nullptr && name != nullptr && name->enabled;
    }

    // A log-out touched while a log runs is asked about first: Yes stops the log, then logs out.
    void Log_Out_On_Screen() {
        ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
        const auto after = Tap_Then(
            "Logout", [](const Frame& f) { return Log_In_Screen_Shown(f) || Stop_Question_Shown(f); });
        ASSERT_TRUE(after) << Last_Seen();
        if (Stop_Question_Shown(*after)) {
            ASSERT_TRUE(Tap_Then("Apply", Log_In_Screen_Shown)) << Last_Seen();
        }
        unlock_password.clear();
    }

    // The current user's channels become voltage channels on these inputs (0-based), set by the PC.
    void PC_Channels_Of_Current(const std::vector<int>& inputs) {
        for (int left = 32; left > 0 && PC("% 0 0 00517 CHL ?;").find("CHL 1:") != std::string::npos; --left)
            ASSERT_EQ(PC("% 0 0 00518 CHID 1;"), Result("00518", 15001));
        for (std::size_t k = 0; k < inputs.size(); ++k)
            ASSERT_NO_FATAL_FAILURE(
                PC_Voltage_Channel(static_cast<int>(k + 1), inputs[k], "In" + std::to_string(inputs[k] + 1)));
    }

    static std::wstring Current_User() {
        Param_Store::Configuration_Manager settings;
        std::wstring user;
        (void)settings.Get_Current_User_Path(user);
        return user;
    }

    // The board's line on the front end: "frontend running period 8 ms entries (3,2,3,0) ...".
    static std::string Front_End_Line() {
        const auto lines = platform::testing::Board_State();
        if (!lines) return {};
        for (const auto& line : *lines) {
            if (line.starts_with("frontend ")) return line;
        }
        return {};
    }
    // The inputs the front end was told to measure, sorted.
    static std::vector<int> Front_End_Inputs() {
        const std::string line = Front_End_Line();
        std::vector<int> inputs;
        for (auto at = line.find(" ("); at != std::string::npos; at = line.find(" (", at + 1))
            inputs.push_back(std::atoi(line.c_str() + at + 2));
        std::sort(inputs.begin(), inputs.end());
        return inputs;
    }
    static long Front_End_Period_Ms() {
        const std::string line = Front_End_Line();
        const std::size_t at = line.find(" period ");
        return at == std::string::npos ? 0 : std::atol(line.c_str() + at + 8);
    }
    // The sampling period the PC reads for the current user, in ms (the rate codes from 2 on);
    // 0 when the answer names none.
    long PC_Sample_Period_Ms() {
        static constexpr long periods[] = {8,     20,    40,    100,    200,    1000,    5000,
                                           10000, 30000, 60000, 300000, 600000, 1800000, 3600000};
        const std::string reply = PC("% 0 0 00527 SRATE ?;");
        const std::size_t at = reply.find("SRATE ");
        const long code = at == std::string::npos ? 0 : std::atol(reply.c_str() + at + 6);
        return code >= 2 && code < 2 + static_cast<long>(std::size(periods)) ? periods[code - 2] : 0;
    }

    // The log button on a free-running device; returns the new log's file once it holds rows.
    std::optional<fs::path> Start_Log_By_Touch() {
        const auto before = Logs_On_Card();
        if (!Tap_Then("Home_Log", Log_Clock_Runs)) return std::nullopt;
        std::optional<fs::path> log;
        EXPECT_TRUE(Eventually(
            [&] {
                for (const auto& file : Logs_On_Card()) {
                    if (std::find(before.begin(), before.end(), file) == before.end() &&
                        Log_Rows(file).size() >= 5)
                        log = file;
                }
                return log.has_value() && Logging();
            },
            Fault_Limit, 100ms))
            << "no new log with rows on the card";
        return log;
    }
};

// One device for both, as booted devices are dear: the alarm first, then the logs.
TEST_F(Columns_And_Alarms, AnAlarmBelongsToItsChannelAndALogEndsBeforeItsColumnsMeasureAnythingElse) {
    // A second user, made by the administrator from the PC.
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00503 NAME berta; PSW berta1; ROLE 2;"), Result("00503", 15001));
    ASSERT_EQ(PC("% 0 0 00502 NAME kavri;"), Result("00502", 15001));
    ASSERT_NO_FATAL_FAILURE(
        Scenario({"input 2 current constant 0.0185", "input 4 rtd pt100 temperature constant 10"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    // A current channel on input 3 and a four-wire PT100 on inputs 5-6: both are number 3.
    ASSERT_EQ(PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 2; IMIN 0; IMAX 20; DMIN 0; "
                 "DMAX 20; NAME Flow; DECP 2;"),
              Result("00516", 15001));
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 6; CPINO 2; NAME Tank; DECP 1; UTYPE 1; "
           "UNIT 0;"),
        Result("00516", 15001));
    ASSERT_EQ(PC("% 0 0 00517 CHL ?;"), "0xA5 0x00 0x00 00517 12 CHL 1:3,2:3; ");

    // A High alarm at 17 mA on output 2 of the current channel, which reads 18.5; the PT100 reads
    // 10 degrees, under the limit.
    const std::string alarm = "% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR 17;HYSTE 0.5;AOUT 2;AENABLE 1;";
    ASSERT_EQ(PC(alarm), Result("00531", 15001));
    const std::vector<int> raised{2, 6, 9};
    const auto history_of = [&](std::size_t lines) {
        const auto history = History_Lines();
        return history.size() == lines &&
               std::all_of(history.begin(), history.end(), [](const std::string& line) {
                   return line.find(";CHANNEL_NUM:3;ALARM_TYPE:High;") != std::string::npos;
               });
    };
    EXPECT_TRUE(Eventually([&] { return High_Alarm_Lines() == raised && history_of(1); }))
        << "lines high:" << ::testing::PrintToString(High_Alarm_Lines()) << ", history of "
        << History_Lines().size() << " lines";
    EXPECT_TRUE(Eventually([&] { return Indicator_Red("Alarm2"); })) << "output 2 is not shown raised";
    // One crossing, one raise: its lines stay on and the history takes no second line.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        2s, [&] { return High_Alarm_Lines() != raised || !history_of(1); }))
        << "lines high:" << ::testing::PrintToString(High_Alarm_Lines()) << ", history of "
        << History_Lines().size() << " lines";

    // The alarm list saved again with the value still over the limit: the reload clears the
    // alarm and its next sample raises it once more, and only once.
    ASSERT_EQ(PC(alarm), Result("00531", 15001));
    EXPECT_TRUE(Eventually([&] { return history_of(2) && High_Alarm_Lines() == raised; }))
        << "history of " << History_Lines().size() << " lines after the save";
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        2s, [&] { return High_Alarm_Lines() != raised || !history_of(2); }))
        << "lines high:" << ::testing::PrintToString(High_Alarm_Lines()) << ", history of "
        << History_Lines().size() << " lines";
    EXPECT_TRUE(Indicator_Red("Alarm2")) << "the save left output 2 shown cleared";

    // A stop threshold of the current channel at or below 15 mA, on a log started by touch: the
    // PT100's 10 degrees are not the current channel's value and stop nothing; at or below 19 mA
    // the current channel's own 18.5 stops the log.
    ASSERT_EQ(PC("% 0 0 00538 TTHID 1 CHID 1 TFT 2; TLOW 15;"), Result("00538", 15001));
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 2 TEVNT 5;"), Result("00534", 15001));
    ASSERT_TRUE(Start_Log_By_Touch()) << Last_Seen();
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(3s, [] { return !Logging(); }))
        << "the other channel of number 3 stopped the log";
    ASSERT_EQ(PC("% 0 0 00538 TTHID 1 CHID 1 TFT 2; TLOW 19;"), Result("00538", 15001));
    EXPECT_TRUE(Eventually([] { return !Logging(); })) << "18.5 mA at or below 19 stops nothing";
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    EXPECT_TRUE(Screen_When([](const Frame& f) { return !Log_Clock_Runs(f); })) << Last_Seen();
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 2 TEVNT 0;"), Result("00534", 15001));

    // Both channels deleted from the PC: the alarm goes with its channel and releases its lines.
    ASSERT_EQ(PC("% 0 0 00517 CHL ?;"), "0xA5 0x00 0x00 00517 12 CHL 1:3,2:3; ");
    ASSERT_EQ(PC("% 0 0 00518 CHID 2;"), Result("00518", 15001));
    ASSERT_EQ(PC("% 0 0 00518 CHID 1;"), Result("00518", 15001));
    EXPECT_TRUE(Eventually([] { return High_Alarm_Lines().empty(); }))
        << "the deleted alarm's lines stay high";

    // "Up" and "Down" on inputs 1 and 2 ramp; input 3 gives -3 V; inputs 4-13 each their own
    // level.
    std::vector<std::string> wiring{"input 0 voltage ramp 1 2 600", "input 1 voltage ramp 4 3 600",
                                    "input 2 voltage constant -3"};
    for (int input = 3; input <= 12; ++input)
        wiring.push_back("input " + std::to_string(input) + " voltage constant " +
                         std::to_string(0.25 * input));
    ASSERT_NO_FATAL_FAILURE(Scenario(wiring));

    // The screen's user logs two ramps; a PC moves "Down" to input 3 while the log runs. The move
    // is answered as any write, and the log, whose header names input 2 for "Down", ends before a
    // value of input 3 reaches it.
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "Up"));
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(2, 1, "Down"));
    const auto ramps = Start_Log_By_Touch();
    ASSERT_TRUE(ramps) << Last_Seen();
    EXPECT_EQ(PC("% 0 0 00516 CHID 2; CPINO 2;"), Result("00516", 15001));
    EXPECT_TRUE(Eventually([] { return !Logging(); })) << "the log runs on with Down on another input";
    // The lamp going out is not all the operator learns: the screen says that the log was saved.
    EXPECT_TRUE(Screen_When([](const Frame& f) { return f.Shows_Text("Logged file saved at /SDMemory/"); }))
        << "the log the device ended goes unsaid: " << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    EXPECT_TRUE(Screen_When([](const Frame& f) { return !Log_Clock_Runs(f); })) << Last_Seen();
    EXPECT_EQ(Rows_Off_Truth(Closed_Log_Rows(*ramps), {{0.95, 2.05}, {2.95, 4.05}}), "");

    // Twelve channels logged; the user logs out (asked, she first says No, then Yes), another logs
    // in and adds one channel with the wizard. No row of the log holds anything but the twelve
    // inputs it names.
    std::vector<Column_Truth> truth{{0.95, 2.05}, {-3.05, -2.95}};
    for (int input = 3; input <= 12; ++input) {
        ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(input, input, "In" + std::to_string(input + 1)));
        truth.push_back({0.25 * input - 0.05, 0.25 * input + 0.05});
    }
    const auto twelve = Start_Log_By_Touch();
    ASSERT_TRUE(twelve) << Last_Seen();
    // Her log-out is asked about first, as her stop of the log is; No keeps her session and the log.
    ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
    ASSERT_TRUE(Tap_Then("Logout", Stop_Question_Shown)) << "a log-out ends the log unasked: " << Last_Seen();
    ASSERT_TRUE(Tap_Then("Cancel", [](const Frame& f) {
        return !Stop_Question_Shown(f) && f.Named("LoginScreen") == nullptr &&
               f.Text_Of("Status_Login") == "kavri";
    })) << Last_Seen();
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(1s, [] { return !Logging(); }))
        << "No ended the log";
    EXPECT_EQ(Current_User(), L"kavri");
    // Yes ends the log as her stop, then her session; the log-in screen says the log was saved.
    ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
    ASSERT_TRUE(Tap_Then("Logout", Stop_Question_Shown)) << Last_Seen();
    ASSERT_TRUE(Tap_Then("Apply", [](const Frame& f) {
        return Log_In_Screen_Shown(f) && f.Shows_Text("Logged file saved at /SDMemory/");
    })) << Last_Seen();
    EXPECT_TRUE(Eventually([] { return !Logging(); })) << "Yes left the log running";
    unlock_password.clear();
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("berta", "berta1"));
    unlock_password = "berta1";
    ASSERT_TRUE(Tap_Then("Home_AddChannel", [](const Frame& f) {
        return f.Named("InputType") != nullptr && f.Named("ChannelName") != nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
    ASSERT_NO_FATAL_FAILURE(Tap("ChannelName"));
    ASSERT_NO_FATAL_FAILURE(Type("Tank"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("ChannelName") == "Tank"; }))
        << Last_Seen();
    ASSERT_TRUE(Tap_Then("DataRange", [](const Frame& f) { return f.Named("AvgFilter") != nullptr; }));
    ASSERT_TRUE(Tap_Then("AddChannel_Save", [](const Frame& f) {
        return f.Named("AddChannel_Save") == nullptr && f.Named("InputType") == nullptr;
    }));
    EXPECT_TRUE(Eventually([&] {
        return File_Text("NANDFlash/0409/profiles/berta/Config/ChannelConf.txt").find("Tank") !=
               std::string::npos;
    })) << "her channel was not saved";
    EXPECT_TRUE(Eventually([] { return !Logging(); })) << "the log runs on over her channel";
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    EXPECT_EQ(Rows_Off_Truth(Closed_Log_Rows(*twelve), truth), "");

    // The screen's user logs out while she logs one channel at 8 ms: her Yes to the question ends
    // the log, and the device's next user (the guest, or the account a PC logged in as after her
    // log-in) is measured at once, at that user's own rate, whether the list keeps her column or
    // has five inputs, which the front end does not sample that fast. Every row holds her input's
    // wired value.
    ASSERT_NO_FATAL_FAILURE(Log_Out_On_Screen());
    ASSERT_EQ(PC("% 0 0 00501 NAME kavri; PSW brisk;"), Result("00501", 15001));
    ASSERT_EQ(PC("% 0 0 00503 NAME dora; PSW dora12; ROLE 2;"), Result("00503", 15001));
    ASSERT_EQ(PC("% 0 0 00502 NAME kavri;"), Result("00502", 15001));
    struct Next_User {
        const char* name;
        std::vector<int> guest_inputs;
        // The account the PC logs in as once she is on the screen; none leaves the guest next.
        const char* pc_account = nullptr;
        std::vector<int> account_inputs = {};
    };
    const Next_User next_users[] = {
        {.name = "the guest, her input and one more", .guest_inputs = {3, 4}},
        {.name = "the guest, five inputs", .guest_inputs = {3, 4, 5, 6, 7}},
        {.name = "the PC's account, five inputs",
         .guest_inputs = {3, 4},
         .pc_account = "dora",
         .account_inputs = {3, 4, 5, 6, 7}},
    };
    for (const Next_User& next : next_users) {
        SCOPED_TRACE(next.name);
        ASSERT_NO_FATAL_FAILURE(PC_Channels_Of_Current(next.guest_inputs));
        if (next.pc_account != nullptr) {
            ASSERT_EQ(PC(std::string("% 0 0 00501 NAME ") + next.pc_account + "; PSW dora12;"),
                      Result("00501", 15001));
            ASSERT_NO_FATAL_FAILURE(PC_Channels_Of_Current(next.account_inputs));
            ASSERT_EQ(PC(std::string("% 0 0 00502 NAME ") + next.pc_account + ";"), Result("00502", 15001));
        }
        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("berta", "berta1"));
        unlock_password = "berta1";
        ASSERT_NO_FATAL_FAILURE(PC_Channels_Of_Current({3}));
        ASSERT_EQ(PC("% 0 0 00527 SRATE 2;"), Result("00527", 15001));
        if (next.pc_account != nullptr) {
            ASSERT_EQ(PC(std::string("% 0 0 00501 NAME ") + next.pc_account + "; PSW dora12;"),
                      Result("00501", 15001));
        }
        const auto log = Start_Log_By_Touch();
        ASSERT_TRUE(log) << Last_Seen();
        ASSERT_TRUE(Eventually([] { return Front_End_Period_Ms() == 8; })) << Front_End_Line();
        ASSERT_NO_FATAL_FAILURE(Log_Out_On_Screen());

        const std::wstring next_user =
            next.pc_account != nullptr ? platform::From_Utf8(next.pc_account) : L"GUEST";
        auto measured = next.pc_account != nullptr ? next.account_inputs : next.guest_inputs;
        EXPECT_TRUE(Eventually([&] { return Current_User() == next_user; }))
            << platform::To_Utf8(Current_User());
        EXPECT_TRUE(Eventually([&] { return Front_End_Inputs() == measured; }))
            << "after her log-out the board: " << Front_End_Line();
        EXPECT_TRUE(Eventually([] { return !Logging(); })) << "her Yes left the log running";
        const long stored = PC_Sample_Period_Ms();
        EXPECT_GT(stored, 8);
        EXPECT_TRUE(Eventually([&] {
            return Front_End_Period_Ms() == stored && Front_End_Inputs() == measured;
        })) << "once the log ended, at "
            << stored << " ms the board: " << Front_End_Line();
        EXPECT_EQ(Rows_Off_Truth(Closed_Log_Rows(*log), {{0.70, 0.80}}), "");
        if (next.pc_account != nullptr) {
            ASSERT_EQ(PC(std::string("% 0 0 00502 NAME ") + next.pc_account + ";"), Result("00502", 15001));
        }
        if (Screen().Named("LoginScreen") == nullptr) {
            ASSERT_NO_FATAL_FAILURE(Log_Out_On_Screen());
        }
    }
}

// What a PC sets up while a user is logged in on the screen, used by that open session: the units
// of the channels it makes in the logs the screen starts and in the review of them; a start
// trigger, its threshold and the data session it changes before Log Data is tapped.
class PC_Settings_In_The_Open_Session : public Columns_And_Alarms {
protected:
    // The log's channel lines ("Channel Settings" up to "Record"): the channel's name to its
    // unit field.
    static std::vector<std::pair<std::string, std::string>> Header_Units(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::pair<std::string, std::string>> units;
        bool in_channels = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with("Channel Settings,")) {
                in_channels = true;
                continue;
            }
            if (!in_channels) continue;
            if (line.starts_with("Record,")) break;
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
            // number, name, input type, sensor, sub-type, 7 range fields, decimals, quantity,
            // system, unit
            if (fields.size() > 15) units.emplace_back(fields[1], fields[15]);
        }
        return units;
    }

    // The log opened in review through Stored Files -> Storage -> SD -> Log.
    void Open_In_Review(const std::string& log_name) {
        ASSERT_TRUE(
            Tap_Then("Home_StoredFiles", [](const Frame& f) { return Row_Check(f, "Log") != nullptr; }));
        ASSERT_TRUE(Tap_Then_Shown("StorageSelect", "SD_Memory"));
        ASSERT_TRUE(Tap_Then("SD_Memory", [](const Frame& f) {
            return f.Named("SD_Memory") == nullptr && Row_Check(f, "Log") != nullptr;
        }));
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(Screen(), "Log")));
        const auto review_enabled = [](const Frame& f) {
            const Shown* r = f.Named("Review");
            return r != nullptr && r->enabled;
        };
        ASSERT_TRUE(Screen_When(review_enabled)) << Last_Seen();
        ASSERT_TRUE(Tap_Then("Review", [&](const Frame& f) { return Row_Check(f, log_name) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(Screen(), log_name)));
        ASSERT_TRUE(Screen_When(review_enabled)) << Last_Seen();
        ASSERT_TRUE(Tap_Then_Shown("Review", "ReviewBack")) << "the log did not open in review";
    }

    // The screen's user leaves an armed log as the operator does: Log Data, then Free Running.
    void Disarm() {
        ASSERT_TRUE(Tap_Then_Shown("Home_Log", "Home_FreeRunning"));
        ASSERT_TRUE(Tap_Then("Home_FreeRunning", [](const Frame&) {
            Param_Store::Configuration_Manager settings;
            return settings.Get_Log_Mode() == Param_Store::FREE_RUNNING;
        }));
    }

    static Param_Store::DEVICE_MODES Log_Mode() {
        Param_Store::Configuration_Manager settings;
        return static_cast<Param_Store::DEVICE_MODES>(settings.Get_Log_Mode());
    }
};

// Channels of several kinds, each made by the PC with its unit's positions and no text: the log
// the screen's Log Data starts names each one's unit in its header, and the review shows it in
// its cursor readout and its channel list, as for a channel the wizard made. A voltage channel is
// in one unit with its ranges whoever made it: one the PC makes without a unit is in V, one in mV
// with its display range in mV reads 2.5 V as 2500, and one the wizard makes on the ±5 V range by
// touches proposes V and reads 2.50; the table, the log, the stream and Modbus read them alike.
// (A model 4, whose network link gives Modbus the live values.)
class Units_In_The_Open_Session : public PC_Settings_In_The_Open_Session {
protected:
    char Model() const override { return '4'; }
};

TEST_F(Units_In_The_Open_Session, AChannelAPcMadeNamesItsUnitInItsLogAndItsReview) {
    ASSERT_NO_FATAL_FAILURE(Scenario(
        {"input 6 voltage constant 2.5", "input 7 voltage constant 2.5", "input 8 voltage constant 2.5"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    struct Made {
        const char* name;
        const char* request;  // without the name
        const char* unit;
    };
    const Made made[] = {
        {"Oven", "CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; UTYPE 1; UNIT 0;", "\u00B0C"},
        {"Stack", "CHID 2; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 1; UTYPE 0; UNIT 0;", "\u00B0F"},
        {"Bath", "CHID 3; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 15; CPINO 1; UTYPE 1; UNIT 0;", "\u00B0C"},
        {"Supply", "CHID 4; CTYPE 0; ITYPE 2; STYPE 0; CPINO 4; IRANG 3; IUTYP 14; UTYPE 1; UNIT 1;", "V"},
        {"Loop", "CHID 5; CTYPE 0; ITYPE 3; STYPE 0; CPINO 5; IUTYP 13; UTYPE 1; UNIT 0;", "mA"},
        {"Bare", "CHID 6; CTYPE 0; ITYPE 2; STYPE 0; CPINO 6; IRANG 3; DECP 2;", "V"},
        {"Milli",
         "CHID 7; CTYPE 0; ITYPE 2; STYPE 0; CPINO 7; IRANG 3; IMIN -5; IMAX 5; DMIN -5000; DMAX 5000; IUTYP 14; "
         "UTYPE 1; UNIT 0;",
         "mV"},
    };
    for (const Made& m : made) {
        ASSERT_EQ(PC(std::string("% 0 0 00516 ") + m.request + " NAME " + m.name + ";"),
                  Result("00516", 15001))
            << m.name;
    }
    // By touches: a voltage on the ±5 V range, on the next free input (8), at two decimals.
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Volt"));
    ASSERT_TRUE(Tap_Then("DataRange", [](const Frame& f) { return f.Named("AvgFilter") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Choose("InputRangeVoltage", 3));
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        return f.Text_Of("EnggUnit") == "V" && f.Text_Of("DisplayRangeHigh") == "5";
    })) << "the wizard proposes another unit than its display range's:\n"
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Choose("DecimalPlaces", 2));
    ASSERT_TRUE(Tap_Then("AddChannel_Save", Wizard_Gone));
    const std::vector<std::pair<std::string, double>> volts = {
        {"Bare", 2.5}, {"Milli", 2500.0}, {"Volt", 2.5}};
    const auto reads_volts = [&](const std::vector<double>& values) {
        return values.size() == volts.size() &&
               std::equal(values.begin(), values.end(), volts.begin(),
                          [](double v, const auto& e) { return std::abs(v - e.second) <= e.second * 0.001; });
    };
    // Shown: the table's rows.
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Table"));
    ASSERT_TRUE(Tap_Then("Table", [](const Frame& f) {
        return f.Named("Table") == nullptr && f.Named("StatisticsScreen") != nullptr;
    }));
    // Its first seven rows, then the eighth scrolled into view.
    std::vector<double> shown;
    const auto table_reads = [&](const Frame& f, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const std::string value = Row_Value(f, volts[k].first);
            if (value.empty()) return false;
            shown.push_back(std::strtod(value.c_str(), nullptr));
        }
        return true;
    };
    EXPECT_TRUE(Screen_When([&](const Frame& f) {
        shown.clear();
        return table_reads(f, 0, 2) && std::abs(shown[0] - 2.5) <= 0.0025 && std::abs(shown[1] - 2500) <= 2.5;
    })) << "the table does not read the inputs in the channels' units:\n"
        << Last_Seen();
    EXPECT_TRUE(Tap_Then("Home_ScrollDown",
                         [&](const Frame& f) {
                             shown.resize(2);
                             return table_reads(f, 2, 3) && reads_volts(shown);
                         }))
        << "the table does not read the wizard's channel in V:\n"
        << Last_Seen();

    // Logged: the header's units and the rows (the log button on the toolbar, opened again).
    if (!Screen().Named("Home_Log")) {
        ASSERT_TRUE(Tap_Then_Shown("Home_Tools", "Home_Log")) << Last_Seen();
    }
    const auto log = Start_Log_By_Touch();
    ASSERT_TRUE(log) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    ASSERT_TRUE(Screen_When([](const Frame& f) { return !Log_Clock_Runs(f); })) << Last_Seen();
    std::vector<std::pair<std::string, std::string>> expected;
    for (const Made& m : made) expected.emplace_back(m.name, m.unit);
    expected.emplace_back("Volt", "V");
    EXPECT_EQ(Header_Units(*log), expected);
    const auto rows = Closed_Log_Rows(*log);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), expected.size());
        EXPECT_TRUE(reads_volts({row.end() - 3, row.end()}))
            << row[row.size() - 3] << " " << row[row.size() - 2] << " " << row.back();
    }

    ASSERT_NO_FATAL_FAILURE(Open_In_Review(log->filename().string()));
    // The cursor readout of each channel the review shows at first (its first four).
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(made[k].name);
        const std::string button = "Review_Ch" + std::to_string(k + 1);
        ASSERT_NO_FATAL_FAILURE(Tap(button));
        EXPECT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("Cursor_A_Unit") == made[k].unit; }))
            << Last_Seen();
    }
    // Every channel the review's channel list shows at once (its first five), with its unit.
    ASSERT_TRUE(Tap_Then_Shown("Review_DisplayChannel", "ReviewMode_ChList"));
    for (std::size_t k = 0; k < 5; ++k) {
        const Made& m = made[k];
        EXPECT_TRUE(Screen_When([&](const Frame& f) {
            const auto texts = Row_Texts(f, "ReviewMode_ChList", m.name);
            return std::find(texts.begin(), texts.end(), m.unit) != texts.end();
        })) << m.name
            << ":\n"
            << Last_Seen();
    }

    // Streamed: the PC's stream, each item the channel's identifier and its value.
    ASSERT_EQ(PC("% 0 0 00557 DATA 1;"), Result("00557", 15001));
    const std::string stream =
        pc.Receive_Until([](const std::string& frame) { return frame.find(" DATA ") != std::string::npos; });
    // The items up to the frame's ";" (its checksum byte after it may be any character).
    const auto begin = stream.find(" DATA ");
    std::istringstream items(begin == std::string::npos
                                 ? std::string()
                                 : stream.substr(begin + 6, stream.find(';', begin) - begin - 6));
    std::vector<double> streamed;
    for (std::string item; std::getline(items, item, ',');) {
        const auto colon = item.find(':');
        if (colon != std::string::npos) streamed.push_back(std::strtod(item.c_str() + colon + 1, nullptr));
    }
    ASSERT_EQ(streamed.size(), expected.size()) << stream;
    EXPECT_TRUE(reads_volts({streamed.end() - 3, streamed.end()})) << stream;
    ASSERT_TRUE(pc.Send_Request("% 0 0 00557 DATA 0;"));
    EXPECT_NE(pc.Receive_Until([](const std::string& frame) {
                    return frame.find("ERRID 15001") != std::string::npos;
                }).find("ERRID 15001"),
              std::string::npos);

    // On Modbus: the live values of the channels on inputs 6 to 8, at 530 + 2 x input.
    const int port = std::stoi(File_Text("run/modbus.port"));
    modbus_test::Modbus_Context client = modbus_test::Connect(port);
    ASSERT_NE(client, nullptr);
    std::vector<double> registers;
    EXPECT_TRUE(Eventually([&] {
        registers.clear();
        for (int input = 6; input <= 8; ++input) {
            std::uint16_t pair[2] = {};
            if (modbus_read_registers(client.get(), 530 + 2 * input, 2, pair) != 2) return false;
            registers.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]));
        }
        return reads_volts(registers);
    })) << (registers.size() == 3 ? std::to_string(registers[0]) + " " + std::to_string(registers[1]) + " " +
                                        std::to_string(registers[2])
                                  : "no values");
}

// A log reviewed after a zoom between the cursors, whose window starts between two of the log's
// pages: the page counter keeps the total the zoom gave it while the operator pages back to the
// log's first record and forward to its last, one page a touch (11 / 31 read 1 / 30 once paging
// had reached the start). A unit of 19 characters reads whole in the cursors' readout and the
// channel list (it read "kgf/cm2_M"). A suite of its own, so that its boot runs beside the others
// (a booted suite's tests boot one after the other).
class Review_Of_A_Log : public PC_Settings_In_The_Open_Session {};

TEST_F(Review_Of_A_Log, AZoomedReviewPagesToBothEndsUnderOneTotal) {
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage ramp -4 4 20"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "Ramp"));
    // A unit of the operator's own as long as a channel holds it (19 characters, 20 bytes).
    const std::string long_unit = "kgf/cm2_Manom\u00e9trica";
    ASSERT_EQ(PC("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 1; IMIN 4; IMAX 20; DMIN 0; "
                 "DMAX 100; DECP 1; IUTYP 17; UNIT 0; CUNIT " +
                 long_unit + "; NAME Gauge;"),
              Result("00516", 15001));
    ASSERT_EQ(PC("% 0 0 00527 SRATE 3; LRATE 3;"), Result("00527", 15001));
    const auto log = Start_Log_By_Touch();
    ASSERT_TRUE(log) << Last_Seen();
    // Some 400 rows: a zoom between the first window's cursors then shows about a tenth of them.
    ASSERT_TRUE(Eventually([&] { return Log_Rows(*log).size() >= 400; }, Fault_Limit, 100ms));
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    ASSERT_NO_FATAL_FAILURE(Open_In_Review(log->filename().string()));
    // The long unit whole, in the cursors' readout and in the review's channel list.
    ASSERT_NO_FATAL_FAILURE(Tap("Review_Ch2"));
    EXPECT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("Cursor_A_Unit") == long_unit; }))
        << Last_Seen();
    ASSERT_TRUE(Tap_Then_Shown("Review_DisplayChannel", "ReviewMode_ChList"));
    EXPECT_TRUE(Screen_When([&](const Frame& f) {
        const auto texts = Row_Texts(f, "ReviewMode_ChList", "Gauge");
        return std::find(texts.begin(), texts.end(), long_unit) != texts.end();
    })) << Last_Seen();
    ASSERT_TRUE(Tap_Then("btnWaveform", [](const Frame& f) {
        return f.Named("ReviewMode_ChList") == nullptr && f.Named("btnZoomIn") != nullptr;
    })) << Last_Seen();
    const auto counter = [](const Frame& f) {
        return std::make_pair(std::atoi(f.Text_Of("CurrentPage").c_str()),
                              std::atoi(f.Text_Of("TotalPages").c_str()));
    };
    ASSERT_TRUE(Tap_Then("btnZoomIn", [&](const Frame& f) { return counter(f).second > 2; })) << Last_Seen();
    const auto [zoomed_page, total] = counter(Screen());
    ASSERT_GT(zoomed_page, 1) << Last_Seen();
    for (int page = zoomed_page - 1; page >= 1; --page) {
        ASSERT_TRUE(Tap_Then("btnPrevious", [&](const Frame& f) { return counter(f).first == page; }))
            << "page " << page << "\n"
            << Last_Seen();
        EXPECT_EQ(counter(Screen()).second, total) << "at page " << page;
    }
    for (int page = 2; page <= total; ++page) {
        ASSERT_TRUE(Tap_Then("btnNext", [&](const Frame& f) { return counter(f).first == page; }))
            << "page " << page << "\n"
            << Last_Seen();
        EXPECT_EQ(counter(Screen()).second, total) << "at page " << page;
    }
}

// A start trigger, its threshold and the data session set by a PC while the screen's session is
// open, in several orders: Log Data arms the log when a start trigger is set (and starts it at
// once when none is), and the log and the front end run at the PC's rates.
TEST_F(PC_Settings_In_The_Open_Session, ATriggerAndADataSessionFromAPcRuleTheScreensLogData) {
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage constant 1.5"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "Level"));
    struct Order {
        const char* name;
        std::vector<const char*> requests;
        bool armed;      // else Log Data starts the log at once
        long period_ms;  // the sampling and logging period the PC set
    };
    const Order orders[] = {
        {"rates, a threshold, then the start trigger on it",
         {"% 0 0 00527 SRATE 7; LRATE 7;", "% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 4;",
          "% 0 0 00534 TTYPE 1 TEVNT 5;"},
         true,
         1000},
        {"the start trigger off, then faster rates",
         {"% 0 0 00534 TTYPE 1 TEVNT 0;", "% 0 0 00527 SRATE 6; LRATE 6;"},
         false,
         200},
        {"the start trigger on the threshold kept, then faster rates",
         {"% 0 0 00534 TTYPE 1 TEVNT 5;", "% 0 0 00527 SRATE 5; LRATE 5;"},
         true,
         100},
        {"the start trigger, then its threshold changed, then slower rates",
         {"% 0 0 00534 TTYPE 1 TEVNT 5;", "% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 4.5;",
          "% 0 0 00527 SRATE 6; LRATE 6;"},
         true,
         200},
        {"the threshold deleted and the trigger off",
         {"% 0 0 00537 TTHID 1;", "% 0 0 00534 TTYPE 1 TEVNT 0;"},
         false,
         200},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        for (const char* request : order.requests) {
            const std::string code(request + 6, 5);
            ASSERT_EQ(PC(request), Result(code.c_str(), 15001)) << request;
        }
        EXPECT_TRUE(Eventually([&] { return Front_End_Period_Ms() == order.period_ms; })) << Front_End_Line();
        if (order.armed) {
            ASSERT_NO_FATAL_FAILURE(Tap("Home_Log"));
            EXPECT_TRUE(Eventually([] { return Log_Mode() == Param_Store::ARMED_MODE; }))
                << "Log Data did not arm the log: mode " << Log_Mode();
            // 1.5 V never reaches the threshold: the log stays armed.
            EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
                2s, [] { return Log_Mode() != Param_Store::ARMED_MODE; }))
                << "mode " << Log_Mode();
            ASSERT_NO_FATAL_FAILURE(Disarm());
        } else {
            const auto log = Start_Log_By_Touch();
            ASSERT_TRUE(log) << Last_Seen();
            ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
            const std::string header = File_Text(log->lexically_relative(root.Path()));
            EXPECT_NE(header.find("," + std::to_string(order.period_ms) + " ms,"), std::string::npos)
                << header.substr(0, header.find("Channel Name"));
        }
    }
}

// What a PC changes in the settings of the user logged in on the screen reaches her open session
// without a new log-in: a channel's colour turns its tile, an alarm is listed and shows its output
// watched, a screen time-out of "never" keeps the screen from locking after the 30 s it had. The
// next log-in, by touches, finds that output watched at once, and the alarm list it loaded, opened
// from the settings menu, shows its scroll buttons when it holds more rows than its view (it
// showed them only once opened from an output button). A suite of its own, so that the screen's
// time-out it waits out runs beside the other boots.
class PC_Changes_On_The_Open_Screen : public PC_Settings_In_The_Open_Session {};

TEST_F(PC_Changes_On_The_Open_Screen, AColourAnAlarmAndATimeOutFromAPcReachTheOpenScreen) {
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage constant 1.5"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "Level"));
    const auto red = [](int r, int g, int b) { return r > 200 && g < 70 && b < 70; };
    const auto blue = [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; };
    // The alarm indicators' green: an output an enabled alarm watches, none raised.
    const auto watched = [](int r, int g, int b) { return r < 90 && g > 95 && g < 160 && b < 90; };

    // The PC's channel grouped by taps: its tile comes in the channel's red.
    ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "ChannelGroups"));
    ASSERT_TRUE(Tap_Then_Shown("ChannelGroups", "groupCheck1"));
    ASSERT_TRUE(Tap_Then("groupCheck1", [](const Frame& f) {
        const Shown* check = f.Named("groupCheck1");
        return check != nullptr && check->checked;
    }));
    ASSERT_TRUE(
        Tap_Then("Apply", [](const Frame& f) { return f.Shows_Text("Display Group settings applied."); }));
    // The last touch for a while: the screen's 30 s time-out counts from here.
    const auto last_touch = std::chrono::steady_clock::now();
    EXPECT_TRUE(Eventually([&] { return Drawn_In("DisplayCH1_Collapsed", red); })) << "no red tile";

    ASSERT_EQ(PC("% 0 0 00592 STIMO 5;"), Result("00592", 15001));
    ASSERT_EQ(PC("% 0 0 00516 CHID 1 LCLOR 3;"), Result("00516", 15001));
    EXPECT_TRUE(Eventually([&] { return Drawn_In("DisplayCH1_Collapsed", blue); }))
        << "the tile keeps the colour the PC replaced";
    // A High alarm at 4 V on output 2, enabled; the input's 1.5 V never raises it.
    ASSERT_EQ(PC("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR 4;HYSTE 0.5;AOUT 2;AENABLE 1;"),
              Result("00531", 15001));
    EXPECT_TRUE(Eventually([&] { return Drawn_In("Alarm2", watched); })) << "output 2 is not shown watched";
    // Well past the 30 s of the time-out the screen had (its 750 ticks, late on a loaded machine):
    // no lock.
    const auto unlocked_until = last_touch + 40s;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(unlocked_until -
                                                                            std::chrono::steady_clock::now());
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        std::max(left, std::chrono::milliseconds(1)),
        [&] { return Screen().Named("LoginScreen") != nullptr; }, 500ms))
        << "the screen locked after the time-out the PC set to never";

    // Five more alarms, off and on no output, on three more channels: six alarms, more rows than
    // the list's view holds.
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(2, 1, "Flow"));
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(3, 2, "Tank"));
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(4, 3, "Drain"));
    const int more_alarms_on[] = {2, 2, 3, 3, 4};
    for (std::size_t k = 0; k < std::size(more_alarms_on); ++k) {
        ASSERT_EQ(PC("% 0 0 00531 ALMID " + std::to_string(k + 2) + " CHID " +
                     std::to_string(more_alarms_on[k]) + ";TFT 0;TUPR 4;HYSTE 0.5;AOUT 0;AENABLE 0;"),
                  Result("00531", 15001))
            << k;
    }

    // The PC's alarm in the alarm list, enabled.
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "AlarmSetting"));
    ASSERT_NO_FATAL_FAILURE(Tap("AlarmSetting"));
    const auto listed = Screen_When([](const Frame& f) { return !Row_Texts(f, "Alarms", "Level").empty(); });
    EXPECT_TRUE(listed) << "the PC's alarm is not listed:\n" << Last_Seen();
    if (listed) {
        const std::vector<std::string> row = Row_Texts(*listed, "Alarms", "Level");
        EXPECT_NE(std::find(row.begin(), row.end(), "Enabled"), row.end()) << Last_Seen();
    }
    ASSERT_TRUE(Tap_Then("AlarmListBack", [](const Frame& f) { return f.Named("EditAlarm") == nullptr; }));

    // Logged out and in again by touches: her output 2 is shown watched as soon as her home screen
    // shows, before any alarm is raised.
    ASSERT_TRUE(Tap_Then_Shown("Status_Login", "Logout"));
    ASSERT_TRUE(Tap_Then("Logout", [](const Frame& f) {
        const Shown* name = f.Named("Login_Username");
        return f.Named("LoginScreen") != nullptr && name != nullptr && name->enabled;
    }));
    unlock_password.clear();
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    EXPECT_TRUE(Drawn_In("Alarm2", watched)) << "after the log-in output 2 is not shown watched";
    EXPECT_FALSE(Drawn_In("Alarm1", watched)) << "output 1, which no alarm uses, is shown watched";
    // The six alarms the log-in loaded, in the list opened from the settings menu: with more rows
    // than its view, it shows its scroll buttons.
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "AlarmSetting"));
    ASSERT_NO_FATAL_FAILURE(Tap("AlarmSetting"));
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        for (const char* button : {"AlarmListScrollUp", "AlarmListScrollDown"}) {
            const Shown* shown = f.Named(button);
            if (shown == nullptr || shown->width == 0) return false;
        }
        return true;
    })) << "six alarms and no scroll buttons:\n"
        << Last_Seen();
}

// Each field of a channel a PC changes alone is shown by the open screen within its time: the
// channel list's ranges and filter, the edit's zero adjustment, and the alarm editor, which checks
// a limit against the display range the PC set (a reload that compared a few of a row's fields
// kept the old ranges and filter, and the editor then took a limit outside the new range).
TEST_F(PC_Changes_On_The_Open_Screen, EachFieldAPcChangesAloneIsShownOnTheOpenScreen) {
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage constant 1.5"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_EQ(PC("% 0 0 00592 STIMO 5;"), Result("00592", 15001));
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "Level"));
    ASSERT_TRUE(
        Tap_Then("Home_ChannelList", [](const Frame& f) { return Row_Check(f, "Level") != nullptr; }));
    const auto row_shows = [](const Frame& f, const std::string& text) {
        const auto texts = Row_Texts(f, "Channels", "Level");
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    ASSERT_TRUE(Screen_When([&](const Frame& f) {
        return row_shows(f, "-5.00 to 5.00") && row_shows(f, "None");
    })) << Last_Seen();
    struct Case {
        const char* field;
        const char* items;
        const char* shown;  // in the channel list's row
    };
    const Case cases[] = {
        {"display range", "DMIN -2; DMAX 2;", "-2.00 to 2.00"},
        {"input range", "IMIN -4; IMAX 4;", "-4.00 to 4.00"},
        {"filter", "FILT 2;", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(PC(std::string("% 0 0 00516 CHID 1; ") + c.items), Result("00516", 15001));
        EXPECT_TRUE(Screen_When([&](const Frame& f) { return row_shows(f, c.shown); })) << Last_Seen();
    }

    // The zero adjustment, in the edit the list opens.
    ASSERT_EQ(PC("% 0 0 00516 CHID 1; ZADJU 1.5;"), Result("00516", 15001));
    ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(Screen(), "Level")));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        const Shown* edit = f.Named("EditChannel");
        return edit != nullptr && edit->enabled;
    })) << Last_Seen();
    ASSERT_TRUE(Tap_Then_Shown("EditChannel", "InputType"));
    ASSERT_TRUE(Tap_Then("DataRange", [](const Frame& f) { return f.Text_Of("ZeroAdjust") == "1.50"; }))
        << Last_Seen();
    ASSERT_TRUE(Tap_Then("AddChannel_Cancel", [](const Frame& f) {
        const Shown* a = f.Named("Apply");
        return a != nullptr && a->width > 0;
    }));
    ASSERT_TRUE(Tap_Then("Apply", Wizard_Gone));
    ASSERT_TRUE(
        Tap_Then("ChannelListBack", [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));

    // The display range narrowed again while the home screen shows: a High limit of 1.5, inside
    // the range it had, is refused by the alarm editor and nothing is stored.
    ASSERT_EQ(PC("% 0 0 00516 CHID 1; DMIN -1; DMAX 1;"), Result("00516", 15001));
    ASSERT_TRUE(
        Tap_Then("Home_ChannelList", [](const Frame& f) { return Row_Check(f, "Level") != nullptr; }));
    ASSERT_TRUE(Screen_When([&](const Frame& f) { return row_shows(f, "-1.00 to 1.00"); })) << Last_Seen();
    ASSERT_TRUE(
        Tap_Then("ChannelListBack", [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));
    ASSERT_TRUE(Tap_Then_Shown("Home_Settings", "AlarmSetting"));
    ASSERT_TRUE(Tap_Then_Shown("AlarmSetting", "AddAlarm"));
    ASSERT_TRUE(Tap_Then_Shown("AddAlarm", "AlarmHighThreshold"));
    ASSERT_NO_FATAL_FAILURE(Tap("AlarmHighThreshold"));
    ASSERT_NO_FATAL_FAILURE(Type("1.5"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return f.Text_Of("AlarmHighThreshold") == "1.5"; }))
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap("Save"));
    EXPECT_TRUE(Screen_When([](const Frame& f) {
        const Shown* info = f.Named("Home_Info");
        return info != nullptr && info->width > 0 && f.Named("AlarmHighThreshold") != nullptr;
    })) << "the limit outside the display range was taken:\n"
        << Last_Seen();
    const std::string alarms = PC("% 0 0 00532 ACHL ?;");
    EXPECT_EQ(alarms.find("ACHL 1"), std::string::npos) << "an alarm was stored: " << alarms;
}

// Channels made with the wizard's proposals in German can be grouped as they are: each was
// proposed a colour of its own, so a group takes four of them and another the fifth, and the home
// screen shows five tiles and five curves. A channel a PC makes without a colour takes the next
// free one. A custom unit the PC stored ("/" included, 19 characters) reads back unchanged after an
// edit of the colour alone, and the operator retypes one of its characters in the unit box.
class Proposed_Colours_In_German : public Columns_And_Alarms {
protected:
    void Before_Boot() override {
        Columns_And_Alarms::Before_Boot();
        Param_Store::Configuration_Manager manager;
        (void)manager.Initialize_Language_List();
        ASSERT_EQ(manager.Language_Settings_Set(Param_Store::Language_Parameters{}, 3), 0);
    }
};

TEST_F(Proposed_Colours_In_German, ChannelsMadeWithTheProposalsGroupAndAnEditKeepsAPcsUnit) {
    const char* names[] = {"Kanal1", "Kanal2", "Kanal3", "Kanal4", "Kanal5"};
    std::vector<std::string> wiring;
    for (int k = 0; k < 6; ++k)
        wiring.push_back("input " + std::to_string(k) + " voltage constant 1." + std::to_string(k));
    ASSERT_NO_FATAL_FAILURE(Scenario(wiring));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("ywo", "ywo"));
    unlock_password = "ywo";
    ASSERT_EQ(PC("% 0 0 00592 STIMO 5;"), Result("00592", 15001));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
        ASSERT_NO_FATAL_FAILURE(Choose("InputType", 2));
        ASSERT_NO_FATAL_FAILURE(Name_Channel(name));
        ASSERT_NO_FATAL_FAILURE(Save_Wizard(false));
    }

    // The first four in group 1, the fifth in group 2, applied at once.
    ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "ChannelGroups"));
    ASSERT_TRUE(Tap_Then_Shown("ChannelGroups", "groupCheck5"));
    const auto check = [&](const char* box) {
        ASSERT_TRUE(Tap_Then(box, [&](const Frame& f) {
            const Shown* b = f.Named(box);
            return b != nullptr && b->checked;
        }));
    };
    for (const char* box : {"groupCheck1", "groupCheck2", "groupCheck3", "groupCheck4"})
        ASSERT_NO_FATAL_FAILURE(check(box));
    ASSERT_TRUE(Tap_Then("ChannelGroup2", [](const Frame& f) {
        const Shown* g = f.Named("ChannelGroup2");
        const Shown* b = f.Named("groupCheck1");
        return g != nullptr && g->checked && b != nullptr && !b->checked;
    }));
    ASSERT_NO_FATAL_FAILURE(check("groupCheck5"));
    ASSERT_TRUE(Tap_Then("Apply", [](const Frame& f) {
        return f.Named("groupCheck1") == nullptr && f.Named("ChannelListBack") == nullptr;
    })) << "the groups were refused";
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Waveform"));
    ASSERT_TRUE(Tap_Then("Waveform", [](const Frame& f) { return f.Named("Waveform") == nullptr; }));
    const auto shows = [](const Frame& f, std::vector<std::string> tiles) {
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string tile = "DisplayCH" + std::to_string(k + 1) + "_Collapsed";
            const std::string curve = "Graph" + std::to_string(k + 1);
            const Shown* t = f.Named(tile);
            const Shown* c = f.Named(curve);
            const bool wanted = k < tiles.size();
            const bool tile_shown =
                t != nullptr && t->width > 0 && t->text.find(wanted ? tiles[k] : "") != std::string::npos;
            const bool curve_shown = c != nullptr && c->width > 0;
            if (wanted != tile_shown || wanted != curve_shown) return false;
        }
        return true;
    };
    // The group the editor showed last, then the other.
    EXPECT_TRUE(Screen_When([&](const Frame& f) { return shows(f, {"Kanal5"}); })) << Last_Seen();
    ASSERT_TRUE(Tap_Then_Shown("Home_DisplayChannel", "Group1"));
    ASSERT_NO_FATAL_FAILURE(Tap("Group1"));
    EXPECT_TRUE(Screen_When([&](const Frame& f) {
        return shows(f, {"Kanal1", "Kanal2", "Kanal3", "Kanal4"});
    })) << Last_Seen();

    // A PC's channel without a colour: the next free one. Its unit kept through an edit of the
    // colour alone.
    const std::string unit = "Kuehlwasser_l/min01";
    ASSERT_EQ(PC("% 0 0 00516 CHID 6; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 5; IRANG 3; IMIN -5; IMAX 5; "
                 "DMIN -5; DMAX 5; IUTYP 17; UNIT 0; CUNIT " +
                 unit + "; NAME Kuehlung;"),
              Result("00516", 15001));
    EXPECT_NE(PC("% 0 0 00516 CHID 6; LCLOR ?;").find("LCLOR 5;"), std::string::npos);
    ASSERT_TRUE(
        Tap_Then("Home_ChannelList", [](const Frame& f) { return Row_Check(f, "Kuehlung") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(Screen(), "Kuehlung")));
    ASSERT_TRUE(Screen_When([](const Frame& f) {
        const Shown* edit = f.Named("EditChannel");
        return edit != nullptr && edit->enabled;
    })) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("EditChannel"));
    // The list opens on its chosen colour, or at its top: its second row is another colour.
    ASSERT_NO_FATAL_FAILURE(Choose("ChannelColor", 1));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(true));
    const std::string read = PC("% 0 0 00516 CHID 6; CUNIT ?; UNIT ?; LCLOR ?;");
    EXPECT_NE(read.find("CUNIT " + unit + ";UNIT 0;LCLOR "), std::string::npos) << read;
    EXPECT_EQ(read.find("LCLOR 5;"), std::string::npos) << "the colour did not change: " << read;

    // The operator retypes the unit's last character in the unit box: the box shows the PC's unit
    // whole (its "/" and its 19 characters), and what is stored is what it showed with the one
    // character typed.
    if (Row_Check(Screen(), "Kuehlung") == nullptr) {
        ASSERT_TRUE(
            Tap_Then("Home_ChannelList", [](const Frame& f) { return Row_Check(f, "Kuehlung") != nullptr; }));
    }
    const auto edit_enabled = [](const Frame& f) {
        const Shown* edit = f.Named("EditChannel");
        return edit != nullptr && edit->enabled;
    };
    if (!edit_enabled(Screen())) {
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(Screen(), "Kuehlung")));
    }
    ASSERT_TRUE(Screen_When(edit_enabled)) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("EditChannel"));
    ASSERT_TRUE(Tap_Then("DataRange", [&](const Frame& f) { return f.Text_Of("CustomEnggUnits") == unit; }))
        << "the unit box does not show the PC's unit:\n"
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Tap("CustomEnggUnits"));
    bool pressed = false;
    (void)display->Xdotool({"windowfocus", "--sync", window});
    (void)display->Xdotool({"key", "--delay", "30", "BackSpace"}, &pressed);
    ASSERT_TRUE(pressed);
    const std::string shortened = unit.substr(0, unit.size() - 1);
    ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("CustomEnggUnits") == shortened; }))
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Type("2"));
    const std::string retyped = shortened + "2";
    ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("CustomEnggUnits") == retyped; }))
        << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(true));
    EXPECT_TRUE(Eventually([&] {
        return PC("% 0 0 00516 CHID 6; CUNIT ?;").find("CUNIT " + retyped + ";") != std::string::npos;
    })) << PC("% 0 0 00516 CHID 6; CUNIT ?;");
}

// A rate is one change, seen whole by every reader, with a user on the screen (whose program
// reads the data session again at each change): a rate written by the PC reads back as written at
// once, every time. Modbus clients that connect, read live values and leave find the rate the
// positions in use allow already stored: their links write nothing, and the board's front end
// keeps the stored period through them. A log a start threshold begins, at the value that crossed
// it in the middle of a pass, has every channel's value in its first row, log after log.
class Rates_Written_Whole : public PC_Settings_In_The_Open_Session {
protected:
    char Model() const override { return '3'; }

    int Modbus_Port() const {
        std::ifstream in(root.Path() / "run" / "modbus.port");
        int port = 0;
        in >> port;
        return port;
    }

    // The current user's data session file (its folder under the device's language).
    std::optional<fs::path> Data_Session_File(const std::string& user) const {
        std::error_code failed;
        for (auto it = fs::recursive_directory_iterator(root.Path() / "NANDFlash", failed);
             it != fs::recursive_directory_iterator(); ++it) {
            if (it->path().filename() == "DataSessionConf.txt" &&
                it->path().generic_string().find("/" + user + "/") != std::string::npos)
                return it->path();
        }
        return std::nullopt;
    }
};

TEST_F(Rates_Written_Whole, ARateReadsAsWrittenModbusLinksLeaveItAndATriggeredLogBeginsWhole) {
    constexpr int Inputs = 8;
    constexpr int Crossing = 5;  // the threshold's input: five channels of a pass come before it
    // A thermocouple first, as the operators had it, then voltage inputs.
    std::vector<std::string> wiring{"input 0 thermocouple K temperature constant 250.6"};
    for (int k = 1; k < Inputs; ++k)
        wiring.push_back("input " + std::to_string(k) + " voltage constant " +
                         std::to_string(k == Crossing ? 1.0 : 0.5 + 0.25 * k));
    ASSERT_NO_FATAL_FAILURE(Scenario(wiring));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; UTYPE 1; UNIT 0; NAME Oven;"),
        Result("00516", 15001));
    for (int k = 1; k < Inputs; ++k)
        ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(k + 1, k, "In" + std::to_string(k + 1)));

    // Rates read back right after each write: 200 ms and 100 ms (the fastest for eight inputs).
    std::string misread;
    for (int write = 0; write < 60; ++write) {
        const std::string code = write % 2 == 0 ? "6" : "5";
        ASSERT_EQ(PC("% 0 0 00527 SRATE " + code + "; LRATE " + code + ";"), Result("00527", 15001));
        const std::string read = PC("% 0 0 00527 SRATE ?; LRATE ?;");
        if (read.find("SRATE " + code + ";LRATE " + code + ";") == std::string::npos)
            misread += "wrote " + code + ", read " + read + "\n";
    }
    EXPECT_EQ(misread, "");
    ASSERT_TRUE(Eventually([] { return Front_End_Period_Ms() == 100; })) << Front_End_Line();

    // Modbus clients come, read live values and go: the stored rate is already within the floor.
    const auto file = Data_Session_File("kavri");
    ASSERT_TRUE(file) << "kavri has no data session file";
    const std::string stored = File_Text(file->lexically_relative(root.Path()));
    const auto written_at = fs::last_write_time(*file);
    const int port = Modbus_Port();
    ASSERT_GT(port, 0);
    for (int client = 1; client <= 8; ++client) {
        SCOPED_TRACE("Modbus client " + std::to_string(client));
        {
            const modbus_test::Modbus_Context context = modbus_test::Connect(port);
            ASSERT_TRUE(context);
            std::uint16_t words[2 * Inputs] = {};
            // Live values: the last channel's pair is filled once the link serves them.
            EXPECT_TRUE(Eventually([&] {
                return modbus_read_registers(context.get(), 530, 2 * Inputs, words) == 2 * Inputs &&
                       (words[2 * Inputs - 2] != 0 || words[2 * Inputs - 1] != 0);
            })) << modbus_strerror(errno);
        }
        EXPECT_EQ(Front_End_Period_Ms(), 100) << Front_End_Line();
    }
    // The serial port answers again once the last client's link has closed.
    EXPECT_EQ(PC_Sample_Period_Ms(), 100);
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(1s, [] { return Front_End_Period_Ms() != 100; }))
        << Front_End_Line();
    EXPECT_EQ(File_Text(file->lexically_relative(root.Path())), stored);
    EXPECT_EQ(fs::last_write_time(*file), written_at) << "a link's start wrote the data session again";

    // A start threshold above 3 V and a stop threshold below 2 V on In6; each log is armed by
    // touch and begun by the input's step.
    const std::string crossing = std::to_string(Crossing + 1);
    ASSERT_EQ(PC("% 0 0 00535 TTHID 1 CHID " + crossing + " TFT 1; TUPR 3;"), Result("00535", 15001));
    ASSERT_EQ(PC("% 0 0 00538 TTHID 1 CHID " + crossing + " TFT 2; TLOW 2;"), Result("00538", 15001));
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 1 TEVNT 5;"), Result("00534", 15001));
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 2 TEVNT 5;"), Result("00534", 15001));
    const std::string low = "input " + std::to_string(Crossing) + " voltage constant 1.0";
    const std::string high = "input " + std::to_string(Crossing) + " voltage constant 4.0";
    for (int log = 1; log <= 6; ++log) {
        SCOPED_TRACE("log " + std::to_string(log));
        const auto before = Logs_On_Card();
        ASSERT_NO_FATAL_FAILURE(Tap("Home_Log"));
        ASSERT_TRUE(Eventually([] { return Log_Mode() == Param_Store::ARMED_MODE; }))
            << "mode " << Log_Mode();
        ASSERT_NO_FATAL_FAILURE(Scenario({high}));
        std::optional<fs::path> made;
        ASSERT_TRUE(Eventually(
            [&] {
                for (const auto& f : Logs_On_Card()) {
                    if (std::find(before.begin(), before.end(), f) == before.end() && !Log_Rows(f).empty())
                        made = f;
                }
                return made.has_value();
            },
            Fault_Limit, 100ms))
            << "the threshold began no log";
        ASSERT_NO_FATAL_FAILURE(Scenario({low}));
        ASSERT_TRUE(Eventually([] { return Log_Mode() == Param_Store::FREE_RUNNING; }))
            << "mode " << Log_Mode();
        const auto rows = Closed_Log_Rows(*made);
        ASSERT_FALSE(rows.empty());
        std::string first;
        for (double v : rows.front()) first += (std::isnan(v) ? std::string("-") : std::to_string(v)) + " ";
        EXPECT_EQ(rows.front().size(), static_cast<std::size_t>(Inputs)) << first;
        EXPECT_TRUE(
            std::none_of(rows.front().begin(), rows.front().end(), [](double v) { return std::isnan(v); }))
            << made->filename() << " begins: " << first;
    }
}

// A math channel made in the wizard names its sources by name: its source renamed by a PC and then
// in the wizard, it goes on computing A + B from the board's inputs (a value that follows them, not
// the last one seen) in the PC's stream, on the screen's table and in a log made afterwards, whose
// header names the source's new name; the channel file keeps naming the sources by name.
class Math_Channel_Sources : public PC_Settings_In_The_Open_Session {
protected:
    // The PC's stream until an item of the list position `position` (0-based) reads `value`; the
    // stream is stopped again, so that the next request's reply is the next frame.
    bool Streams(std::size_t position, double value, std::string& seen) {
        const std::string key = std::to_string(position + 1) + ":";
        if (PC("% 0 0 00557 DATA 1;") != Result("00557", 15001)) return false;
        const auto holds = [&](const std::string& text) {
            const std::size_t frame = text.rfind(" DATA ");
            if (frame == std::string::npos) return false;
            const std::string last = text.substr(frame);
            for (std::size_t at = last.find(key); at != std::string::npos; at = last.find(key, at + 1)) {
                const char before = last[at - 1];
                if ((before == ' ' || before == ',') &&
                    std::abs(Number_In(last.substr(at + key.size())) - value) < 0.005)
                    return true;
            }
            return false;
        };
        seen = pc.Receive_Until(holds);
        const bool streamed = holds(seen);
        // The last frames before the stop may still come: the stop's own reply ends them.
        (void)pc.Send_Request("% 0 0 00557 DATA 0;");
        const std::string stopped = pc.Receive_Until(
            [](const std::string& frame) { return frame.find("00557 12 ERRID 15001") != std::string::npos; });
        EXPECT_NE(stopped.find("ERRID 15001"), std::string::npos) << "the stream did not stop";
        const std::size_t tail = seen.size() > 300 ? seen.size() - 300 : 0;
        seen = seen.substr(tail);
        return streamed;
    }

    // The channel list, with the row of the channel checked.
    void Check_Row(std::string_view name) {
        if (!Screen().Named("EditChannel")) {
            ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "EditChannel"));
        }
        const auto listed = Screen_When([&](const Frame& f) { return Row_Check(f, name) != nullptr; });
        ASSERT_TRUE(listed) << "no row of " << name << ":\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap(*Row_Check(*listed, name)));
        ASSERT_TRUE(Screen_When([&](const Frame& f) {
            const Shown* box = Row_Check(f, name);
            const Shown* edit = f.Named("EditChannel");
            return box != nullptr && box->checked && edit != nullptr && edit->enabled;
        })) << Last_Seen();
    }

    // The wizard's name box emptied by the keyboard, then the new name typed.
    void Rename_In_Wizard(std::string_view old_name, std::string_view new_name) {
        ASSERT_NO_FATAL_FAILURE(Tap("ChannelName"));
        for (const char* key : {"End"}) {
            bool pressed = false;
            (void)display->Xdotool({"key", key}, &pressed);
            ASSERT_TRUE(pressed);
        }
        for (std::size_t i = 0; i < old_name.size(); ++i) {
            bool pressed = false;
            (void)display->Xdotool({"key", "BackSpace"}, &pressed);
            ASSERT_TRUE(pressed);
        }
        ASSERT_TRUE(Screen_When([](const Frame& f) {
            const Shown* box = f.Named("ChannelName");
            return box != nullptr && box->text.empty();
        })) << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Type(new_name));
        ASSERT_TRUE(Screen_When([&](const Frame& f) { return f.Text_Of("ChannelName") == new_name; }))
            << Last_Seen();
    }
};

TEST_F(Math_Channel_Sources, AMathChannelComputesFromItsSourcesAfterAPcAndTheWizardRenameOne) {
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage constant 1.25", "input 1 voltage constant 2.5"}));
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen("kavri", "brisk"));
    unlock_password = "brisk";
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(1, 0, "A"));
    ASSERT_NO_FATAL_FAILURE(PC_Voltage_Channel(2, 1, "B"));

    // Sum = A + B by touches: the math section offers the first two channels with "+".
    ASSERT_TRUE(Tap_Then_Shown("Home_ChannelList", "EditChannel"));
    ASSERT_TRUE(Screen_When([](const Frame& f) { return Row_Check(f, "B") != nullptr; })) << Last_Seen();
    ASSERT_TRUE(
        Tap_Then("ChannelListBack", [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("Home_AddChannel"));
    ASSERT_TRUE(Tap_Then("Virtual_Math", [](const Frame& f) {
        return f.Text_Of("Channel1") == "A" && f.Text_Of("Channel2") == "B";
    })) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Name_Channel("Sum"));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(false, 2));
    std::string seen;
    ASSERT_TRUE(Streams(2, 3.75, seen)) << "the math channel streams no A + B:\n" << seen;

    // A PC renames A; the board's A moves: Sum follows it.
    ASSERT_EQ(PC("% 0 0 00516 CHID 1; NAME Alpha;"), Result("00516", 15001));
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 0 voltage constant 0.75"}));
    EXPECT_TRUE(Streams(2, 3.25, seen)) << "after a PC's rename:\n" << seen;

    // The wizard renames it again; the board's B moves: Sum follows it.
    ASSERT_NO_FATAL_FAILURE(Check_Row("Alpha"));
    ASSERT_NO_FATAL_FAILURE(Open_Wizard("EditChannel"));
    ASSERT_NO_FATAL_FAILURE(Rename_In_Wizard("Alpha", "Aleph"));
    ASSERT_NO_FATAL_FAILURE(Save_Wizard(true));
    ASSERT_NO_FATAL_FAILURE(Scenario({"input 1 voltage constant 1.5"}));
    EXPECT_TRUE(Streams(2, 2.25, seen)) << "after the wizard's rename:\n" << seen;

    // The table shows it, and a log made now logs it in every row.
    ASSERT_TRUE(
        Tap_Then("ChannelListBack", [](const Frame& f) { return f.Named("ChannelListBack") == nullptr; }));
    ASSERT_TRUE(Tap_Then_Shown("Home_Views", "Table"));
    EXPECT_TRUE(Tap_Then("Table",
                         [](const Frame& f) {
                             return f.Named("StatisticsScreen") != nullptr &&
                                    std::abs(Number_In(Row_Value(f, "Sum")) - 2.25) < 0.005;
                         }))
        << "the table does not read Sum:\n"
        << Last_Seen();
    if (!Screen().Named("Home_Log")) {
        ASSERT_TRUE(Tap_Then_Shown("Home_Tools", "Home_Log")) << Last_Seen();
    }
    const auto log = Start_Log_By_Touch();
    ASSERT_TRUE(log) << Last_Seen();
    ASSERT_NO_FATAL_FAILURE(Stop_Log_If_Running());
    std::vector<std::string> columns;
    for (const auto& column : Header_Units(*log)) columns.push_back(column.first);
    EXPECT_EQ(columns, (std::vector<std::string>{"Aleph", "B", "Sum"}));
    const auto rows = Closed_Log_Rows(*log);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Rows_Off_Truth(rows, {{0.745, 0.755}, {1.495, 1.505}, {2.245, 2.255}}), "");

    // The channel file names the sources by their names, as it always did.
    const auto file = platform::fs::Host_Path(L"/NANDFlash/0409/Profiles/kavri/Config/ChannelConf.txt");
    ASSERT_TRUE(file);
    std::ifstream in(*file, std::ios::binary);
    const std::string channels{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(channels.find(";Sum;Aleph;B;"), std::string::npos) << channels;
}

}  // namespace
