// The device's session walked as its users walk it, in random order, beside a small model of what
// the session should be: who is on the screen (a user, the guest, locked, nobody), the PC's cable
// (plugged, its log-in, its link, the stream it asked for), a Modbus/TCP client, every user's
// channels and alarms, and the log. One device is booted by `device --model 3` on a virtual
// display; the window is tapped with the real pointer, the PC is on the USB serial port, the
// Modbus client is libmodbus on the loopback, the log starts as the engine's trigger starts it, and
// programs are killed or the whole device restarted as a power cut would.
//
// Every input carries a constant voltage of its own, so that the truth of any reading is known.
// After every step the device is held against the model, as an outsider sees it, within the
// device's own settle time (a wrong state that lasts longer is a fault, however it ends):
//   current   the screen's status bar names the model's current user while a session is open on
//             it, and shows the log-in page otherwise
//   entries   the front end measures the current user's channels, no other
//   stream    a stream comes to the cable, with the current channels' values, if and only if this
//             cable asked for one after it was plugged in
//   reply     a cable hears replies to its own requests only
//   answer    a request the model says is done is answered done
//   log       every row of the running log equals the wired value of the input its header names
//   alarm     every alarm of the current user whose channel's value (rounded to the channel's
//             decimal places, as the engine rounds it) stands over the alarm's limit drives its
//             output's lines and the indicator, and no other alarm output line or the indicator is on
//   modbus    a Modbus client reads the current user's channels at their places, 0 elsewhere
//   others    a step that keeps the current user changes no other user's channel file
//   list      the PC's channel list (read after every step while the PC can ask, and before each
//             change it makes) names the current user's inputs, in their order: the server settles
//             the current user at every request, so the answer is right at once
// The walk stops at the first fault and prints its seed and the steps up to it.
//
// A run is one or more walks in a row on the one booted device, each from its own seed and with
// its own mix of steps (by its place in the run: the weights as written; the cable and the PC
// three times as often; the screen, the log and Modbus three times as often).
// DAQ_WALK_SEED=N[,N...] replays a run, DAQ_WALK_SEED=random draws one new walk, DAQ_WALK_STEPS=N
// sets each walk's length (short walks by default, as CI runs them), DAQ_WALK_SKIP=name,name
// leaves those checks out (their faults are printed, not failed) and those kinds of step (never
// taken), so that a walk goes on past a fault already known. CI walks three fixed seeds, so that
// its verdict is the same on every run: a new walk that finds a fault is a finding to replay and
// mend, not a random red build. Walk new seeds on demand and add the ones that run clean to the
// note of walks run.
// Skipped when Xvfb or xdotool is not installed.

#include <modbus/modbus.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Program_Reports.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Device_Output.h"
#include "platform/testing/Screen_Record.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "ui/review/testing/Stored_Log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using Shown = platform::testing::Shown_Element;

// CI's walks: the seeds' walks run clean on this device, each with its mix.
constexpr unsigned long CI_Seeds[] = {22, 1180, 7};

// Each of CI's walks: seven steps, the three together about the score one walk took before; fewer
// under the sanitizers, where every program runs several times slower and the suite's time-out is
// the same.
constexpr int Short_Walk = platform::testing::Sanitized ? 3 : 7;

constexpr auto Boot_Limit = 180s;
// How long a step waits for what it did to show (the page a tap opens, a request's reply): only a
// fault, or a machine loaded far beyond the usual, takes longer.
constexpr auto Settle_Limit = 30s;
// How long the device may take to reach what the model says after a step: its own longest settle
// (a request waits up to 5 s for a log-out underway on the screen); longer under the sanitizers.
constexpr auto Device_Settle = platform::testing::Sanitized ? 20s : 5s;
constexpr int Inputs = 8;  // model 3

// The constant on each input: distinct, within the channels' ±5 V range, exact in two decimals.
double Wired(int input) { return 0.25 + 0.5 * input; }

struct Account {
    const char* name;
    const char* password;
};
// The administrator and the two users the walk makes at its start.
constexpr Account Accounts[] = {{"kavri", "brisk"}, {"anna", "anna12"}, {"bobby", "bobbypw1"}};
const char* Password_Of(const std::string& name) {
    for (const Account& a : Accounts) {
        if (name == a.name) return a.password;
    }
    return "";
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// ---- The model --------------------------------------------------------------------------------

struct Channel {
    int id;     // the model's own name for the channel record, never reused
    int input;  // 0-based
    // With no decimal places (a channel a Modbus client set up): the engine rounds its value.
    bool whole = false;
};

// The value the engine makes of a channel, rounded to its decimal places as every value it makes
// is: the one its live register shows and its alarms are checked against (input 0's 0.25 V is 0
// on a channel with no decimals).
double Value_Of(const Channel& c) { return c.whole ? std::round(Wired(c.input)) : Wired(c.input); }

// The high limit of every alarm the walk adds: the wired values of channels with decimals stand over
// it, a channel with none on input 0 (0) under it.
constexpr double Alarm_Limit = 0.1;
struct Alarm {
    int channel_id;
    int output;  // 1-4
};
enum class Screen_State { Nobody, User, Guest, Locked_User, Locked_Guest };

struct Session_Model {
    Screen_State screen = Screen_State::Nobody;
    std::string screen_user;  // for User and Locked_User
    bool plugged = false;
    std::optional<std::string> pc_login;
    bool link = false;    // CONN 1 on this cable
    bool stream = false;  // DATA 1 on this cable since its plug
    bool modbus = false;  // a Modbus client is connected
    // Live-value places this link has shown a value at: a place whose channel ended keeps its
    // last value until the next client is accepted.
    std::map<int, double> modbus_shown;
    std::map<std::string, std::vector<Channel>> channels;  // by user, in list order
    std::map<std::string, std::vector<Alarm>> alarms;
    bool logging = false;
    fs::path log_file;
    int next_channel_id = 1;

    std::string Current() const {
        switch (screen) {
            case Screen_State::User:
            case Screen_State::Locked_User: return screen_user;
            case Screen_State::Guest:
            case Screen_State::Locked_Guest: return "GUEST";
            case Screen_State::Nobody: break;
        }
        return pc_login.value_or("GUEST");
    }
    std::vector<Channel>& Mine() { return channels[Current()]; }
    std::vector<int> Current_Inputs() const {
        std::vector<int> inputs;
        if (const auto it = channels.find(Current()); it != channels.end()) {
            for (const Channel& c : it->second) inputs.push_back(c.input);
        }
        return inputs;
    }
    std::vector<int> Free_Inputs() const {
        const auto used = Current_Inputs();
        std::vector<int> free;
        for (int i = 0; i < Inputs; ++i) {
            if (std::find(used.begin(), used.end(), i) == used.end()) free.push_back(i);
        }
        return free;
    }
    void Forget_Channel(const std::string& user, int id) {
        auto& list = channels[user];
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Channel& c) { return c.id == id; }),
                   list.end());
        auto& mine = alarms[user];
        mine.erase(
            std::remove_if(mine.begin(), mine.end(), [&](const Alarm& a) { return a.channel_id == id; }),
            mine.end());
    }
    // The running programs' sessions end; the cable stays in. Every user's settings, the guest's
    // too, are in the user's files, which a restart of the programs or of the device keeps.
    void Programs_Restarted() {
        screen = Screen_State::Nobody;
        pc_login.reset();
        link = false;
        stream = false;
        modbus = false;
        logging = false;
    }
    void Pulled() {
        plugged = false;
        pc_login.reset();
        link = false;
        stream = false;
    }
};

// The parts of a DATA frame: the channel identifiers with their last value, in the frame's order.
std::optional<std::map<int, double>> Data_Items(const std::string& frame) {
    const auto at = frame.find(" DATA ");
    if (frame.find(" 00557 ") == std::string::npos || at == std::string::npos) return std::nullopt;
    std::map<int, double> items;
    std::string payload = frame.substr(at + 6);
    payload = payload.substr(0, payload.find(';'));
    std::istringstream parts(payload);
    for (std::string item; std::getline(parts, item, ',');) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) return std::nullopt;
        items[std::atoi(item.substr(0, colon).c_str())] = std::atof(item.substr(colon + 1).c_str());
    }
    return items;
}

std::string Code_Of_Request(const std::string& request) {
    std::istringstream words(request);
    std::string percent, source, destination, code;
    words >> percent >> source >> destination >> code;
    return code;
}

std::string Result(const std::string& code, int result) {
    return "0xA5 0x00 0x00 " + code + " 12 ERRID " + std::to_string(result) + "; ";
}

class Session_Walk : public ::testing::Test {
protected:
    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        const std::string seeds = Env("DAQ_WALK_SEED");
        if (seeds.empty()) {
            seeds_.assign(std::begin(CI_Seeds), std::end(CI_Seeds));
        } else if (seeds == "random") {
            seeds_.push_back(std::random_device{}());
        } else {
            std::istringstream list(seeds);
            for (std::string seed; std::getline(list, seed, ',');) seeds_.push_back(std::stoul(seed));
        }
        steps_ = Env("DAQ_WALK_STEPS").empty() ? Short_Walk : std::stoi(Env("DAQ_WALK_STEPS"));
        std::istringstream skip(Env("DAQ_WALK_SKIP"));
        for (std::string name; std::getline(skip, name, ',');) skipped_.insert(name);
        std::printf("session walk: seeds %s, %d steps each (DAQ_WALK_SEED=%s replays them)\n",
                    Seeds_Text().c_str(), steps_, Seeds_Text().c_str());
        std::fflush(stdout);
        display_.emplace();
        ASSERT_TRUE(display_->Started()) << "Xvfb did not start";
        modbus_port_ = platform::testing::Free_Tcp_Port();
        ASSERT_NO_FATAL_FAILURE(Boot());
    }

    void TearDown() override {
        modbus_client_.reset();
        pc_.Close();
        Stop_Device();
        display_.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // ---- The device ---------------------------------------------------------------------------

    void Boot() {
        device_ = std::make_unique<platform::testing::Booted_Device>(platform::testing::Boot_Options{}
                                                                         .Root(root_.Path())
                                                                         .Model('3')
                                                                         .Modbus_Port(modbus_port_)
                                                                         .Window());
        ASSERT_TRUE(device_->Wait_Running(Boot_Limit)) << device_->Output().Tail();
        ASSERT_NO_FATAL_FAILURE(Find_Window());
    }

    void Stop_Device() {
        if (!device_) return;
        EXPECT_EQ(device_->Stop(), 0) << "the device did not stop cleanly";
        device_.reset();
    }

    void Find_Window() {
        window_ = display_->Find_Window("KAVRIui");
        ASSERT_FALSE(window_.empty()) << "no window of the touch-screen program";
    }

    void Devctl(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--root", root_.Path().string()};
        all.insert(all.end(), args.begin(), args.end());
        Child_Process devctl("devctl", all);
        while (devctl.Read_Line(30s)) {
        }
        ASSERT_EQ(devctl.Wait(30s), 0) << args.front();
    }

    static std::vector<std::string> Board_State() {
        return platform::testing::Board_State().value_or(std::vector<std::string>{});
    }
    // The inputs the front end is configured to measure, sorted; none when unconfigured.
    static std::optional<std::vector<int>> Front_End_Inputs() {
        for (const std::string& line : Board_State()) {
            if (!line.starts_with("frontend ")) continue;
            std::vector<int> inputs;
            for (auto at = line.find(" ("); at != std::string::npos; at = line.find(" (", at + 1))
                inputs.push_back(std::atoi(line.c_str() + at + 2));
            std::sort(inputs.begin(), inputs.end());
            return inputs;
        }
        return std::nullopt;
    }
    static std::string Front_End_Line() {
        for (const std::string& line : Board_State()) {
            if (line.starts_with("frontend ")) return line;
        }
        return "<no front end line>";
    }
    static bool Board_Says_Unplugged() {
        const auto lines = Board_State();
        return std::find(lines.begin(), lines.end(), "usb disconnected") != lines.end();
    }

    // ---- Faults -------------------------------------------------------------------------------

    // How long a check waits for the device to reach the model: a left-out check, whose fault is
    // known, does not hold the walk up for the whole limit at every step.
    std::chrono::milliseconds Settle(const std::string& check) const {
        return skipped_.contains(check) ? std::chrono::milliseconds(3000)
                                        : std::chrono::milliseconds(Device_Settle);
    }

    // A check that does not hold: the walk stops with the seed and its steps, unless the check is
    // left out, when the fault is only printed.
    void Fault(const std::string& check, const std::string& detail) {
        const std::string text = "[" + check + "] " + detail;
        if (skipped_.contains(check)) {
            std::printf("session walk: step %zu: left-out fault %s\n", done_.size(), text.c_str());
            std::fflush(stdout);
            return;
        }
        if (failed_) return;
        failed_ = true;
        std::string steps;
        for (std::size_t i = 0; i < done_.size(); ++i)
            steps += "  " + std::to_string(i + 1) + ". " + done_[i] + "\n";
        ADD_FAILURE() << "session walk seed " << seed_ << " (DAQ_WALK_SEED=" << Seeds_Text()
                      << "), fault after step " << done_.size() << ":\n  " << text << "\nsteps:\n"
                      << steps << "model: current " << model_.Current() << ", channels on inputs "
                      << Inputs_Text(model_.Current_Inputs()) << "\ndevice output:\n"
                      << device_->Output().Tail(15);
    }
    std::string Seeds_Text() const {
        std::string text;
        for (unsigned long seed : seeds_) text += (text.empty() ? "" : ",") + std::to_string(seed);
        return text;
    }
    static std::string Inputs_Text(const std::vector<int>& inputs) {
        std::string text = "(";
        for (int i : inputs) text += (text.size() > 1 ? "," : "") + std::to_string(i);
        return text + ")";
    }

    // ---- The PC on the serial port ------------------------------------------------------------

    // The reply to a request, DATA frames that come between passed to the stream's check; a reply
    // to no request of this cable is a fault. Nothing when no reply comes.
    std::optional<std::string> Ask(const std::string& request,
                                   std::chrono::milliseconds limit = Settle_Limit) {
        const std::string code = Code_Of_Request(request);
        if (!pc_.Send_Request(request)) {
            Fault("answer", "the port did not take " + request);
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto frame = pc_.Next_Frame(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!frame) break;
            if (Data_Items(*frame)) {
                Stream_Frame(*frame, code == "00557");
                continue;
            }
            if (frame->size() < 20 || frame->substr(15, 5) != code) {
                Fault("reply", "asked " + request + ", heard " + *frame);
                continue;
            }
            return frame;
        }
        Fault("answer", "no reply to " + request);
        return std::nullopt;
    }
    // A request the model says the device does: answered done.
    bool Ask_Done(const std::string& request) {
        const auto reply = Ask(request);
        if (!reply) return false;
        if (*reply != Result(Code_Of_Request(request), 15001)) {
            Fault("answer", request + " answered " + *reply);
            return false;
        }
        return true;
    }
    void Stream_Frame(const std::string& frame, bool data_request_pending) {
        if (!model_.stream && !data_request_pending)
            Fault("stream", "a stream this cable never asked for: " + frame);
        last_data_ = frame;
    }

    // Plugs the cable in once the board saw the last one go; the server answers it.
    void Plug() {
        ASSERT_TRUE(Eventually([] { return Board_Says_Unplugged(); }, Settle_Limit))
            << "the cable is still seen";
        const auto opened = server::testing::PC_Serial_Client::Server_Line_Openings();
        ASSERT_TRUE(opened) << "the board does not answer";
        ASSERT_TRUE(pc_.Open(root_.Path() / "run" / "COM8"));
        ASSERT_TRUE(Eventually(
            [&] {
                const auto now = server::testing::PC_Serial_Client::Server_Line_Openings();
                return now && now != opened;
            },
            platform::testing::Booted_Device_Limit))
            << "the server did not open its end of the line";
        model_.plugged = true;
        (void)Ask("% 0 0 00561 BAVAL ?;", platform::testing::Booted_Device_Limit);
    }
    void Pull() {
        pc_.Close();
        ASSERT_TRUE(Eventually([] { return Board_Says_Unplugged(); }, Settle_Limit))
            << "the board did not see the pull";
        model_.Pulled();
    }

    // ---- The screen ---------------------------------------------------------------------------

    std::vector<Shown> Screen() {
        const fs::path file = root_.Path() / "bench" / "frame.txt";
        fs::create_directories(file.parent_path());
        std::string error;
        if (!platform::render::Request_Frame_Record(file, 30s, error)) return {};
        return platform::testing::Parse_Screen_Record(Content(file));
    }
    static const Shown* Named(const std::vector<Shown>& frame, std::string_view name) {
        const Shown* found = nullptr;
        for (const Shown& e : frame) {
            if (e.name == name) found = &e;
        }
        return found;
    }
    static std::string Text_Of(const std::vector<Shown>& frame, std::string_view name) {
        const Shown* e = Named(frame, name);
        return e != nullptr ? e->text : std::string();
    }
    static bool Covered(const std::vector<Shown>& f, const Shown& e) {
        const int x = e.x + e.width / 2;
        const int y = e.y + e.height / 2;
        for (const char* over : {"Home_Info", "LoadingScreen"}) {
            const Shown* o = Named(f, over);
            if (o != nullptr && x >= o->x && x < o->x + o->width && y >= o->y && y < o->y + o->height)
                return true;
        }
        return false;
    }
    // The frame once the condition holds of it.
    template <typename Condition>
    std::optional<std::vector<Shown>> Screen_When(Condition condition,
                                                  std::chrono::milliseconds limit = Settle_Limit) {
        std::vector<Shown> frame;
        if (Eventually(
                [&] {
                    frame = Screen();
                    return condition(frame);
                },
                limit, 50ms))
            return frame;
        last_seen_ = std::move(frame);
        return std::nullopt;
    }
    std::string Last_Seen() const {
        std::string text;
        for (const Shown& e : last_seen_) {
            if (!e.name.empty() && e.width > 0) text += e.kind + " " + e.name + " \"" + e.text + "\"\n";
        }
        return text.substr(0, 3000);
    }
    void Tap(std::string_view name) {
        // A notice (the restart's, which stays until read) lies over the pop-ups: the operator
        // touches it away first.
        const auto before = Screen();
        if (const Shown* notice = Named(before, "Home_InfoMessage"); notice != nullptr && notice->width > 0) {
            (void)display_->Tap(window_, notice->x + notice->width / 2, notice->y + notice->height / 2);
            (void)Screen_When([](const std::vector<Shown>& f) {
                const Shown* info = Named(f, "Home_Info");
                return info == nullptr || info->width == 0;
            });
        }
        const auto frame = Screen_When([&](const std::vector<Shown>& f) {
            const Shown* e = Named(f, name);
            return e != nullptr && e->width > 0 && e->enabled && !Covered(f, *e);
        });
        ASSERT_TRUE(frame) << name << " is not shown to be tapped:\n" << Last_Seen();
        const Shown* e = Named(*frame, name);
        ASSERT_TRUE(display_->Tap(window_, e->x + e->width / 2, e->y + e->height / 2)) << name;
    }
    void Type(std::string_view text) {
        (void)display_->Xdotool({"windowfocus", "--sync", window_});
        bool typed = false;
        (void)display_->Xdotool({"type", "--delay", "30", std::string(text)}, &typed);
        ASSERT_TRUE(typed);
    }
    void Key(const std::string& key, int times) {
        for (int i = 0; i < times; ++i) {
            bool pressed = false;
            (void)display_->Xdotool({"key", key}, &pressed);
            ASSERT_TRUE(pressed);
        }
    }
    static bool Home_Shown(const std::vector<Shown>& f, const std::string& shown_name) {
        return Text_Of(f, "Status_Login") == shown_name && Named(f, "Home_Views") != nullptr &&
               Named(f, "LoginScreen") == nullptr && Named(f, "LoadingScreen") == nullptr;
    }
    static bool Log_In_Page(const std::vector<Shown>& f) { return Named(f, "LoginScreen") != nullptr; }
    static bool Name_Box_Open(const std::vector<Shown>& f) {
        const Shown* name = Named(f, "Login_Username");
        return Log_In_Page(f) && name != nullptr && name->enabled;
    }
    // The screen locks by itself after its time-out: the model follows what the screen did.
    void Follow_Screen_Time_Out() {
        if (model_.screen != Screen_State::User && model_.screen != Screen_State::Guest) return;
        const auto frame = Screen();
        if (!Log_In_Page(frame)) return;
        model_.screen =
            model_.screen == Screen_State::User ? Screen_State::Locked_User : Screen_State::Locked_Guest;
        Note("(the screen locked itself after its time-out)");
    }
    void Type_Into(std::string_view box, const std::string& text, const std::string& shown) {
        ASSERT_NO_FATAL_FAILURE(Tap(box));
        const std::size_t there = Text_Of(Screen(), box).size();
        ASSERT_NO_FATAL_FAILURE(Key("End", 1));
        ASSERT_NO_FATAL_FAILURE(Key("BackSpace", static_cast<int>(there)));
        ASSERT_NO_FATAL_FAILURE(Type(text));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) { return Text_Of(f, box) == shown; }))
            << box << " does not show what was typed:\n"
            << Last_Seen();
    }
    static std::string Dots(std::size_t n) {
        std::string dots;
        for (std::size_t i = 0; i < n; ++i) dots += "\u25CF";
        return dots;
    }
    void Screen_Log_In(const std::string& name) {
        ASSERT_TRUE(Screen_When(Name_Box_Open)) << "no log-in page:\n" << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Type_Into("Login_Username", name, name));
        const std::string password = Password_Of(name);
        ASSERT_NO_FATAL_FAILURE(Type_Into("Login_Password", password, Dots(password.size())));
        ASSERT_NO_FATAL_FAILURE(Tap("Login"));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) { return Home_Shown(f, name); }))
            << name << "'s home screen did not come:\n"
            << Last_Seen();
    }
    void Screen_Unlock(const std::string& name) {
        const std::string password = Password_Of(name);
        ASSERT_NO_FATAL_FAILURE(Type_Into("Login_Password", password, Dots(password.size())));
        ASSERT_NO_FATAL_FAILURE(Tap("Login"));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) { return Home_Shown(f, name); }))
            << "still locked:\n"
            << Last_Seen();
    }
    void Screen_Guest() {
        ASSERT_NO_FATAL_FAILURE(Tap("CancelLogin"));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) { return Home_Shown(f, "Guest"); }))
            << "no guest's home screen:\n"
            << Last_Seen();
    }
    // The log-out asks the stop question while a log runs: No keeps the session and the log, Yes
    // ends the log (the log-in page then says it was saved) and the session.
    static bool Stop_Question(const std::vector<Shown>& f) {
        return Text_Of(f, "SaveApplyText") == "Are you sure you want to stop logging?" &&
               Shown_Enabled(f, "Apply");
    }
    void Screen_Log_Out() {
        ASSERT_NO_FATAL_FAILURE(Tap("Status_Login"));
        ASSERT_NO_FATAL_FAILURE(Tap("Logout"));
        const auto after =
            Screen_When([](const std::vector<Shown>& f) { return Log_In_Page(f) || Stop_Question(f); });
        ASSERT_TRUE(after) << "neither the log-in page nor the stop question after Logout:\n" << Last_Seen();
        if (Log_In_Page(*after)) {
            // The status bar's log lamp, drawn over the log-in page too, shows whether a log ran on.
            const Shown* lamp = Named(*after, "Status_Log");
            if (lamp != nullptr && lamp->width > 0)
                Fault("log", "a log-out while a log runs was not asked about");
            model_.logging = false;
            model_.screen = Screen_State::Nobody;
            return;
        }
        if (Pick(2) == 0) {
            Note("(asked to stop the log: No)");
            ASSERT_NO_FATAL_FAILURE(Tap("Cancel"));
            const std::string shown = model_.screen == Screen_State::Guest ? "Guest" : model_.screen_user;
            ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) {
                return Home_Shown(f, shown) && !Stop_Question(f);
            })) << "No did not keep the session:\n"
                << Last_Seen();
            return;
        }
        Note("(asked to stop the log: Yes)");
        ASSERT_NO_FATAL_FAILURE(Tap("Apply"));
        ASSERT_TRUE(Screen_When([](const std::vector<Shown>& f) {
            return Log_In_Page(f) && Text_Of(f, "Home_InfoMessage").starts_with("Logged file saved at ");
        })) << "Yes did not end the session with the log's words:\n"
            << Last_Seen();
        model_.logging = false;
        model_.screen = Screen_State::Nobody;
    }
    void Screen_Options(std::string_view option) {
        ASSERT_NO_FATAL_FAILURE(Tap("Status_Login"));
        ASSERT_NO_FATAL_FAILURE(Tap(option));
        ASSERT_TRUE(Screen_When(Log_In_Page)) << "no log-in page after " << option << ":\n" << Last_Seen();
    }

    // The check box drawn on the row of a list that shows the text: the box nearest the text's line.
    static const Shown* Row_Check(const std::vector<Shown>& frame, std::string_view text) {
        const Shown* label = nullptr;
        for (const Shown& e : frame) {
            if (e.kind == "TextBlock" && e.text == text && e.width > 0) label = &e;
        }
        if (label == nullptr) return nullptr;
        const int middle = label->y + label->height / 2;
        const Shown* best = nullptr;
        for (const Shown& e : frame) {
            if (e.kind != "CheckBox" || e.width == 0 || middle < e.y || middle > e.y + e.height) continue;
            if (best == nullptr || std::abs(e.x - label->x) < std::abs(best->x - label->x)) best = &e;
        }
        return best;
    }
    static bool Shown_Enabled(const std::vector<Shown>& f, std::string_view name) {
        const Shown* e = Named(f, name);
        return e != nullptr && e->width > 0 && e->enabled;
    }
    // The operator's delete on the channel list: the channel's row checked, Delete, the question's
    // Delete; then back to the live view.
    void Screen_Delete_Channel(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(Tap("Home_ChannelList"));
        const auto listed =
            Screen_When([&](const std::vector<Shown>& f) { return Row_Check(f, name) != nullptr; });
        ASSERT_TRUE(listed) << "no row of " << name << " on the channel list:\n" << Last_Seen();
        const Shown* box = Row_Check(*listed, name);
        ASSERT_TRUE(display_->Tap(window_, box->x + box->width / 2, box->y + box->height / 2));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) {
            const Shown* checked = Row_Check(f, name);
            return checked != nullptr && checked->checked && Shown_Enabled(f, "DeleteChannel");
        })) << "the row of "
            << name << " is not checked, or Delete is not offered:\n"
            << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("DeleteChannel"));
        ASSERT_NO_FATAL_FAILURE(Tap("Delete"));
        ASSERT_TRUE(Screen_When([&](const std::vector<Shown>& f) {
            return Row_Check(f, name) == nullptr && Named(f, "ChannelListBack") != nullptr;
        })) << "the row of "
            << name << " stays:\n"
            << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Tap("ChannelListBack"));
        ASSERT_TRUE(Screen_When([](const std::vector<Shown>& f) {
            return Named(f, "ChannelListBack") == nullptr;
        })) << "the channel list stays:\n"
            << Last_Seen();
    }

    // ---- The log ------------------------------------------------------------------------------

    std::set<fs::path> Log_Files() const {
        std::set<fs::path> files;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root_.Path(), error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file() && it->path().parent_path().filename() == "Log" &&
                it->path().filename().string().starts_with("Log_"))
                files.insert(it->path());
        }
        return files;
    }
    void Set_Log_Mode(int mode) {
        Child_Process peer("settings_session_peer", {"log-mode-set", std::to_string(mode), "1"});
        ASSERT_TRUE(peer.Read_Until("set", 30s));
        ASSERT_EQ(peer.Wait(30s), 0);
    }
    // Every whole row of the log against the wired values of the inputs its header names.
    void Check_Log(const fs::path& file) {
        std::string content = Content(file);
        content.resize(content.find_last_of('\n') + 1);
        const auto log = review_log::testing::Read_Stored_Log(content);
        if (log.channels.empty()) return;
        for (const auto& row : log.rows) {
            for (std::size_t c = 0; c < row.values.size() && c < log.channels.size(); ++c) {
                const auto& channel = log.channels[c];
                const int number = std::atoi(platform::To_Utf8(channel.Channel_Number).c_str());
                if (number < 1 || number > Inputs) continue;
                const double truth = Wired(number - 1);
                const double tolerance = 0.5 * std::pow(10.0, -channel.Decimal_Places) + 0.01;
                if (std::fabs(row.values[c] - truth) > tolerance) {
                    std::ostringstream detail;
                    detail << file.filename().string() << " row " << row.number << " column " << c + 1 << " ("
                           << platform::To_Utf8(channel.Channel_Name) << ", input " << number << ") holds "
                           << row.values[c] << ", the input carries " << truth;
                    Fault("log", detail.str());
                    return;
                }
            }
        }
    }

    // ---- Modbus -------------------------------------------------------------------------------

    float Read_Float(int address) {
        std::uint16_t pair[2] = {};
        if (modbus_read_registers(modbus_client_.get(), address, 2, pair) != 2) return NAN;
        return std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]);
    }

    // ---- The checks ---------------------------------------------------------------------------

    std::string Channel_File(const std::string& user) const {
        return Content(root_.Path() / "NANDFlash" / "0409" / "Profiles" / user / "Config" /
                       "ChannelConf.txt");
    }

    void Check_All(const std::string& current_before,
                   const std::map<std::string, std::string>& files_before) {
        const std::string current = model_.Current();
        // current
        {
            const bool open = model_.screen == Screen_State::User || model_.screen == Screen_State::Guest;
            const std::string shown = model_.screen == Screen_State::Guest ? "Guest" : model_.screen_user;
            std::vector<Shown> frame;
            if (!Eventually(
                    [&] {
                        frame = Screen();
                        return open ? Home_Shown(frame, shown) : Log_In_Page(frame);
                    },
                    Settle("current"), 50ms)) {
                last_seen_ = frame;
                Fault("current", (open ? "the status bar does not name " + shown : "no log-in page") +
                                     "; the screen shows " + Text_Of(frame, "Status_Login") +
                                     (Log_In_Page(frame) ? " behind the log-in page" : "") +
                                     "; model's user " + current);
            }
        }
        // list
        if (Serial_Usable()) List_Channels();
        // entries
        {
            auto want = model_.Current_Inputs();
            std::sort(want.begin(), want.end());
            if (!Eventually([&] { return Front_End_Inputs().value_or(std::vector<int>{}) == want; },
                            Settle("entries")))
                Fault("entries", "the front end measures " + Front_End_Line() + "; " + current +
                                     "'s channels are on inputs " + Inputs_Text(want));
        }
        // stream
        if (model_.plugged && !model_.modbus) {
            const auto inputs = model_.Current_Inputs();
            if (model_.stream && !inputs.empty()) {
                const auto matches = [&](const std::string& frame) {
                    const auto items = Data_Items(frame);
                    if (!items || items->size() != inputs.size()) return false;
                    const auto& mine = model_.channels[current];
                    for (std::size_t k = 0; k < mine.size(); ++k) {
                        const auto it = items->find(static_cast<int>(k + 1));
                        if (it == items->end()) return false;
                        const double wired = Wired(mine[k].input);
                        if (std::fabs(it->second - wired) > 0.01 &&
                            !(mine[k].whole && std::fabs(it->second - std::round(wired)) < 0.01))
                            return false;
                    }
                    return true;
                };
                std::string seen;
                const bool came = Eventually(
                    [&] {
                        const auto frame = pc_.Next_Frame(500ms);
                        if (!frame) return false;
                        seen = *frame;
                        if (!Data_Items(*frame)) Fault("reply", "a reply no request asked for: " + *frame);
                        return matches(*frame);
                    },
                    Settle("stream"), 0ms);
                if (!came)
                    Fault("stream", "asked, the stream does not carry " + current + "'s channels on inputs " +
                                        Inputs_Text(inputs) +
                                        "; last frame: " + (seen.empty() ? "none" : seen));
            } else if (!model_.stream) {
                if (!pc_.No_Frame_Within(after_plug_ ? 1500ms : 300ms)) {
                    const auto frame = pc_.Next_Frame(1s).value_or("");
                    Fault(Data_Items(frame) ? "stream" : "reply", "unasked, the cable hears " + frame);
                }
            }
        }
        after_plug_ = false;
        // log
        if (!model_.log_file.empty()) Check_Log(model_.log_file);
        // alarm
        {
            std::set<int> want;
            const auto& mine = model_.alarms[current];
            const auto& channels = model_.channels[current];
            for (const Alarm& a : mine) {
                const auto c = std::find_if(channels.begin(), channels.end(), [&](const Channel& channel) {
                    return channel.id == a.channel_id;
                });
                if (c == channels.end() || Value_Of(*c) <= Alarm_Limit) continue;
                want.insert(a.output);
                want.insert(a.output + 4);
                want.insert(9);
            }
            // The output lines (1-8) and the indicator (9) are the alarms' alone: high exactly while
            // an alarm that wants them stands over its limit.
            std::set<int> high;
            const auto alarm_lines = [] {
                const std::vector<int> lines = platform::testing::High_Alarm_Lines();
                return std::set<int>(lines.begin(), lines.end());
            };
            if (!Eventually([&] { return (high = alarm_lines()) == want; }, Settle("alarm"))) {
                std::string lines;
                for (int l : high) lines += " " + std::to_string(l);
                std::string wanted;
                for (int l : want) wanted += " " + std::to_string(l);
                Fault("alarm", current + "'s raised alarms want lines" + (wanted.empty() ? " none" : wanted) +
                                   " of 1-9 high; high are" + (lines.empty() ? " none" : lines));
            }
        }
        // modbus
        if (model_.modbus) {
            const auto inputs = model_.Current_Inputs();
            std::vector<float> read(Inputs);
            const auto right = [&] {
                for (int i = 0; i < Inputs; ++i) {
                    read[static_cast<std::size_t>(i)] = Read_Float(530 + 2 * i);
                    std::optional<double> want;
                    for (const Channel& c : model_.channels[current]) {
                        if (c.input == i) want = Value_Of(c);
                    }
                    const double got = read[static_cast<std::size_t>(i)];
                    const auto near = [&](double v) { return std::fabs(got - v) < 0.01; };
                    if (want) {
                        if (!near(*want)) return false;
                        continue;
                    }
                    const auto shown = model_.modbus_shown.find(i);
                    if (!near(0.0) && (shown == model_.modbus_shown.end() || !near(shown->second)))
                        return false;
                }
                return true;
            };
            if (Eventually(right, Settle("modbus"), 100ms)) {
                for (const Channel& c : model_.channels[current]) model_.modbus_shown[c.input] = Value_Of(c);
            } else {
                std::ostringstream detail;
                detail << "the client reads";
                for (float v : read) detail << " " << v;
                detail << " at 530-544; " << current << "'s channels are on inputs " << Inputs_Text(inputs);
                Fault("modbus", detail.str());
            }
        }
        // others
        if (current == current_before) {
            for (const auto& [user, text] : files_before) {
                if (user == current) continue;
                if (Channel_File(user) != text)
                    Fault("others",
                          user + "'s channel file changed while " + current + " was the current user");
            }
        }
    }

    // ---- The steps ----------------------------------------------------------------------------

    struct Step {
        const char* name;
        int weight;
        std::function<bool()> possible;
        std::function<void()> run;
    };

    std::string Pick_User() { return Accounts[Pick(std::size(Accounts))].name; }
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    bool Serial_Usable() const { return model_.plugged && !model_.modbus; }
    bool Logging() const { return model_.logging; }

    // A change of the current user's channels from a request: done when the model allows it; a
    // running log may refuse it, and then nothing changed.
    std::optional<bool> Change(const std::string& request) {
        const auto reply = Ask(request);
        if (!reply) return std::nullopt;
        if (*reply == Result(Code_Of_Request(request), 15001)) return true;
        if (!model_.logging) Fault("answer", request + " answered " + *reply);
        return false;
    }

    // The PC reads the channel list before it names a channel: a delete leaves the identifiers of
    // the others as they were (1, 3, 4 after a delete of 2), and the list numbers them by their
    // places again. The list names the current user's inputs, in the order the model keeps.
    void List_Channels() {
        const auto reply = Ask("% 0 0 00517 CHL ?;");
        if (!reply) return;
        std::vector<int> listed;
        if (const auto at = reply->find(" CHL "); at != std::string::npos) {
            std::istringstream items(reply->substr(at + 5, reply->find(';', at) - at - 5));
            for (std::string item; std::getline(items, item, ',');) {
                const auto colon = item.find(':');
                if (colon != std::string::npos) listed.push_back(std::atoi(item.c_str() + colon + 1) - 1);
            }
        }
        if (listed != model_.Current_Inputs())
            Fault("list", "CHL ? answered " + *reply + "; " + model_.Current() +
                              "'s channels are on inputs " + Inputs_Text(model_.Current_Inputs()));
    }

    std::string Channel_Request(int chid, int input) {
        return "% 0 0 00516 CHID " + std::to_string(chid) + "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " +
               std::to_string(input) + "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME C" +
               std::to_string(input + 1) + "; DECP 2;";
    }

    std::vector<Step> Steps() {
        using S = Screen_State;
        std::vector<Step> steps;
        auto& m = model_;
        // The screen.
        steps.push_back({"screen log-in", 6, [&] { return m.screen == S::Nobody; },
                         [&] {
                             const std::string user = Pick_User();
                             Note("screen log-in " + user);
                             ASSERT_NO_FATAL_FAILURE(Screen_Log_In(user));
                             m.screen = S::User;
                             m.screen_user = user;
                             m.pc_login.reset();
                         }});
        steps.push_back({"screen guest", 3, [&] { return m.screen == S::Nobody; },
                         [&] {
                             Note("screen guest");
                             ASSERT_NO_FATAL_FAILURE(Screen_Guest());
                             m.screen = S::Guest;
                             m.pc_login.reset();
                         }});
        steps.push_back({"screen log-out", 4, [&] { return m.screen == S::User || m.screen == S::Guest; },
                         [&] {
                             Note("screen log-out");
                             ASSERT_NO_FATAL_FAILURE(Screen_Log_Out());
                         }});
        steps.push_back({"screen lock", 2, [&] { return m.screen == S::User || m.screen == S::Guest; },
                         [&] {
                             Note("screen lock");
                             ASSERT_NO_FATAL_FAILURE(Screen_Options("LockDataLogger"));
                             m.screen = m.screen == S::User ? S::Locked_User : S::Locked_Guest;
                         }});
        steps.push_back({"screen unlock", 6,
                         [&] { return m.screen == S::Locked_User || m.screen == S::Locked_Guest; },
                         [&] {
                             if (m.screen == S::Locked_User) {
                                 Note("screen unlock " + m.screen_user);
                                 ASSERT_NO_FATAL_FAILURE(Screen_Unlock(m.screen_user));
                                 m.screen = S::User;
                             } else {
                                 Note("screen unlock guest");
                                 ASSERT_NO_FATAL_FAILURE(Screen_Guest());
                                 m.screen = S::Guest;
                             }
                         }});
        // The operator deletes a channel the PC made (its name is known) on the channel list. A
        // running log, a PC's remote link and a Modbus client take the list's Delete away.
        steps.push_back(
            {"screen channel delete", 3,
             [&] {
                 if ((m.screen != S::User && m.screen != S::Guest) || m.logging || m.link || m.modbus)
                     return false;
                 const auto& mine = m.Mine();
                 return std::any_of(mine.begin(), mine.end(), [](const Channel& c) { return !c.whole; });
             },
             [&] {
                 std::vector<Channel> named;
                 for (const Channel& c : m.Mine()) {
                     if (!c.whole) named.push_back(c);
                 }
                 const Channel gone = named[Pick(named.size())];
                 const std::string name = "C" + std::to_string(gone.input + 1);
                 Note("screen channel delete " + name + " of " + m.Current());
                 ASSERT_NO_FATAL_FAILURE(Screen_Delete_Channel(name));
                 m.Forget_Channel(m.Current(), gone.id);
             }});
        // The cable.
        steps.push_back({"pull", 3, [&] { return m.plugged; },
                         [&] {
                             Note("pull the cable");
                             ASSERT_NO_FATAL_FAILURE(Pull());
                         }});
        steps.push_back({"pull in flight", 3, [&] { return Serial_Usable(); },
                         [&] {
                             // Requests whose effect, had the device acted before it saw the pull,
                             // would have ended with the cable anyway: only their replies and
                             // their acting after the pull can show.
                             std::vector<std::string> sent{"% 0 0 00501 NAME kavri; PSW brisk;",
                                                           "% 0 0 00557 DATA 1;", "% 0 0 00517 CHL ?;",
                                                           "% 0 0 00573 DIR SDMemory/kavri/Log;"};
                             if (m.screen == S::Nobody) sent.insert(sent.begin() + 1, "% 0 0 00101 CONN 1;");
                             std::shuffle(sent.begin(), sent.end(), random_);
                             sent.resize(1 + Pick(sent.size()));
                             std::string text;
                             for (const auto& r : sent) text += r + "\r";
                             Note("pull with in flight: " + text);
                             ASSERT_TRUE(pc_.Send(text));
                             ASSERT_NO_FATAL_FAILURE(Pull());
                         }});
        // While a Modbus client holds the device the serial port is silent: a cable goes in after it.
        steps.push_back({"plug", 8, [&] { return !m.plugged && !m.modbus; },
                         [&] {
                             Note("plug the cable");
                             ASSERT_NO_FATAL_FAILURE(Plug());
                             after_plug_ = true;
                         }});
        // The PC.
        steps.push_back({"pc log-in", 5, [&] { return Serial_Usable(); },
                         [&] {
                             const std::string user = Pick_User();
                             Note("pc 501 " + user);
                             if (Ask_Done("% 0 0 00501 NAME " + user + "; PSW " + Password_Of(user) + ";"))
                                 m.pc_login = user;
                         }});
        steps.push_back({"pc log-out", 3, [&] { return Serial_Usable() && m.pc_login; },
                         [&] {
                             Note("pc 502 " + *m.pc_login);
                             (void)Ask_Done("% 0 0 00502 NAME " + *m.pc_login + ";");
                             m.pc_login.reset();
                         }});
        steps.push_back({"conn 1", 3, [&] { return Serial_Usable(); },
                         [&] {
                             Note("CONN 1");
                             (void)Ask_Done("% 0 0 00101 CONN 1;");
                             m.link = true;
                             // Whoever is on the screen is logged out, also behind a locked screen.
                             m.screen = S::Nobody;
                         }});
        steps.push_back({"conn 2", 2, [&] { return Serial_Usable() && m.link && !m.stream; },
                         [&] {
                             Note("CONN 2");
                             (void)Ask_Done("% 0 0 00101 CONN 2;");
                             m.link = false;
                         }});
        steps.push_back({"data 1", 5, [&] { return Serial_Usable() && !m.stream; },
                         [&] {
                             Note("DATA 1");
                             if (Ask_Done("% 0 0 00557 DATA 1;")) m.stream = true;
                         }});
        steps.push_back({"data 0", 3, [&] { return Serial_Usable() && m.stream; },
                         [&] {
                             Note("DATA 0");
                             (void)Ask_Done("% 0 0 00557 DATA 0;");
                             m.stream = false;
                         }});
        steps.push_back(
            {"pc channel add", 6, [&] { return Serial_Usable() && !m.Free_Inputs().empty(); },
             [&] {
                 const auto free = m.Free_Inputs();
                 const int input = free[Pick(free.size())];
                 auto& mine = m.Mine();
                 Note("pc channel add on input " + std::to_string(input) + " for " + m.Current());
                 List_Channels();
                 if (Change(Channel_Request(static_cast<int>(mine.size()) + 1, input)).value_or(false))
                     mine.push_back({m.next_channel_id++, input});
             }});
        steps.push_back(
            {"pc channel move", 3,
             [&] { return Serial_Usable() && !m.Current_Inputs().empty() && !m.Free_Inputs().empty(); },
             [&] {
                 const auto free = m.Free_Inputs();
                 const int input = free[Pick(free.size())];
                 auto& mine = m.Mine();
                 const std::size_t k = Pick(mine.size());
                 Note("pc channel " + std::to_string(k + 1) + " moves to input " + std::to_string(input));
                 List_Channels();
                 if (Change("% 0 0 00516 CHID " + std::to_string(k + 1) + "; CPINO " + std::to_string(input) +
                            "; NAME C" + std::to_string(input + 1) + ";")
                         .value_or(false))
                     mine[k].input = input;
             }});
        steps.push_back({"pc channel delete", 3,
                         [&] { return Serial_Usable() && !m.Current_Inputs().empty(); },
                         [&] {
                             auto& mine = m.Mine();
                             const std::size_t k = Pick(mine.size());
                             Note("pc channel delete " + std::to_string(k + 1));
                             List_Channels();
                             if (Change("% 0 0 00518 CHID " + std::to_string(k + 1) + ";").value_or(false))
                                 m.Forget_Channel(m.Current(), mine[k].id);
                         }});
        steps.push_back(
            {"pc alarm add", 2, [&] { return Serial_Usable() && !m.Current_Inputs().empty(); },
             [&] {
                 auto& mine = m.Mine();
                 const std::size_t k = Pick(mine.size());
                 const int output = 1 + static_cast<int>(Pick(4));
                 auto& alarms = m.alarms[m.Current()];
                 Note("pc alarm on channel " + std::to_string(k + 1) + ", output " + std::to_string(output));
                 List_Channels();
                 // The alarm list numbers the alarms by their places again, as the channel list.
                 (void)Ask("% 0 0 00532 ACHL ?;");
                 char limit[16];
                 std::snprintf(limit, sizeof limit, "%g", Alarm_Limit);
                 const std::string request = "% 0 0 00531 ALMID " + std::to_string(alarms.size() + 1) +
                                             " CHID " + std::to_string(k + 1) + " TFT 0; TUPR " + limit +
                                             "; HYSTE 0; AOUT " + std::to_string(output) + "; AENABLE 1;";
                 // A channel carries two alarms at most: a third is refused and nothing is stored.
                 const auto on_channel = std::count_if(alarms.begin(), alarms.end(), [&](const Alarm& a) {
                     return a.channel_id == mine[k].id;
                 });
                 if (on_channel >= 2) {
                     const auto reply = Ask(request);
                     if (reply && *reply != Result("00531", 15234))
                         Fault("answer", request + " (a third alarm of the channel) answered " + *reply);
                 } else if (Ask_Done(request)) {
                     alarms.push_back({mine[k].id, output});
                 }
             }});
        // Modbus.
        steps.push_back({"modbus connect", 3, [&] { return !m.modbus; },
                         [&] {
                             Note("modbus connect");
                             modbus_client_ = modbus_test::Connect(modbus_port_);
                             ASSERT_NE(modbus_client_, nullptr);
                             std::uint16_t model = 0;
                             ASSERT_TRUE(Eventually([&] {
                                 return modbus_read_registers(modbus_client_.get(), 500, 1, &model) == 1 &&
                                        model == 3;
                             })) << "the network link did not open";
                             // The link works on the device's current user: the screen's stays.
                             m.modbus = true;
                             m.modbus_shown.clear();
                             // Frames sent before the link opened may still be read; none after.
                             if (m.plugged) {
                                 while (pc_.Next_Frame(500ms)) {
                                 }
                             }
                             m.stream = false;
                         }});
        steps.push_back(
            {"modbus channel", 3, [&] { return m.modbus && !m.Free_Inputs().empty(); },
             [&] {
                 const auto free = m.Free_Inputs();
                 const int input = free[Pick(free.size())];
                 Note("modbus channel on input " + std::to_string(input) + " for " + m.Current());
                 const bool selected = modbus_write_register(modbus_client_.get(), 580, input + 1) == 1;
                 const bool written = selected && modbus_write_register(modbus_client_.get(), 581, 30) == 1;
                 if (written) {
                     m.Mine().push_back({m.next_channel_id++, input, true});
                 } else if (!m.logging) {
                     Fault("answer", std::string("the channel write was refused: ") + modbus_strerror(errno));
                 }
             }});
        steps.push_back({"modbus delete", 2, [&] { return m.modbus && !m.Current_Inputs().empty(); },
                         [&] {
                             auto& mine = m.Mine();
                             const std::size_t k = Pick(mine.size());
                             Note("modbus delete at input " + std::to_string(mine[k].input));
                             if (modbus_write_register(modbus_client_.get(), 596, mine[k].input + 1) == 1) {
                                 m.Forget_Channel(m.Current(), mine[k].id);
                             } else if (!m.logging) {
                                 Fault("answer",
                                       std::string("the delete was refused: ") + modbus_strerror(errno));
                             }
                         }});
        steps.push_back({"modbus rate", 1, [&] { return m.modbus; },
                         [&] {
                             Note("modbus SRATE 5");
                             if (modbus_write_register(modbus_client_.get(), 632, 5) != 1 && !m.logging)
                                 Fault("answer",
                                       std::string("SRATE 5 was refused: ") + modbus_strerror(errno));
                         }});
        steps.push_back({"modbus close", 3, [&] { return m.modbus; },
                         [&] {
                             Note("modbus close");
                             modbus_client_.reset();
                             m.modbus = false;
                         }});
        // The log.
        steps.push_back({"log start", 2, [&] { return !m.logging && !m.Current_Inputs().empty(); },
                         [&] {
                             Note("log start");
                             const auto before = Log_Files();
                             ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(2));
                             fs::path file;
                             ASSERT_TRUE(Eventually(
                                 [&] {
                                     for (const auto& f : Log_Files()) {
                                         if (!before.contains(f)) file = f;
                                     }
                                     return !file.empty() && Content(file).find("\n1,") != std::string::npos;
                                 },
                                 Settle_Limit))
                                 << "no log with rows";
                             m.logging = true;
                             m.log_file = file;
                             log_started_at_ = device_->Output().Count();
                         }});
        steps.push_back(
            {"log stop", 2, [&] { return m.logging; },
             [&] {
                 Note("log stop");
                 ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
                 ASSERT_TRUE(Eventually(
                     [&] { return device_->Output().Saw(program_reports::Log_Closed, log_started_at_); },
                     Settle_Limit))
                     << "the log did not close";
                 m.logging = false;
             }});
        // The programs.
        steps.push_back({"kill", 1, [] { return true; },
                         [&] {
                             static constexpr const wchar_t* programs[] = {
                                 L"server.exe", L"AcqEngine.exe", L"SampleStore.exe", L"KAVRIui.exe"};
                             const std::wstring program = programs[Pick(std::size(programs))];
                             Note("kill " + platform::To_Utf8(program));
                             ASSERT_NO_FATAL_FAILURE(Kill(program));
                         }});
        steps.push_back({"restart", 1, [] { return true; },
                         [&] {
                             Note("restart the device");
                             ASSERT_NO_FATAL_FAILURE(Restart());
                         }});
        return steps;
    }

    void Note(const std::string& step) {
        done_.push_back(step);
        std::printf("session walk: %zu. %s\n", done_.size(), step.c_str());
        std::fflush(stdout);
    }

    // After the programs came back: the model's sessions ended, the window is a new one, and a
    // cable still in is served again.
    void After_Programs_Restart(std::optional<std::string> line_openings) {
        const bool streamed = model_.plugged && model_.stream;
        model_.Programs_Restarted();
        modbus_client_.reset();
        ASSERT_NO_FATAL_FAILURE(Find_Window());
        ASSERT_TRUE(Screen_When(Name_Box_Open, platform::testing::Booted_Device_Limit))
            << "no log-in page after the restart:\n"
            << Last_Seen();
        if (model_.plugged) {
            ASSERT_TRUE(Eventually(
                [&] {
                    const auto now = server::testing::PC_Serial_Client::Server_Line_Openings();
                    return now && now != line_openings;
                },
                platform::testing::Booted_Device_Limit))
                << "the server did not open its end of the line again";
            // The frames the ended server sent while its stream was asked for are still on the
            // line, unread: the PC takes them before it asks anything of the new one, which
            // sends nothing unasked.
            if (streamed) {
                Take_Frames_Sent_Before_The_Restart();
                Ask_Past_A_Cut_Frame("% 0 0 00561 BAVAL ?;");
            } else {
                (void)Ask("% 0 0 00561 BAVAL ?;", platform::testing::Booted_Device_Limit);
            }
        }
    }
    // The last frame the ended server sent may be cut short, and the first reply of the new one
    // then joins its rest. As a PC does, a frame whose checksum fails is passed over and the
    // request asked again until it is answered.
    void Ask_Past_A_Cut_Frame(const std::string& request) {
        const std::string code = Code_Of_Request(request);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!pc_.Send_Request(request)) break;
            while (const auto wire = pc_.Next_Wire_Frame(Settle_Limit / 3)) {
                if (wire->size() < 2) continue;
                const std::string text = wire->substr(0, wire->size() - 2);
                if (static_cast<std::uint8_t>((*wire)[wire->size() - 2]) != server::testing::Checksum(text))
                    continue;
                if (Data_Items(text)) {
                    Stream_Frame(text, false);
                    continue;
                }
                if (text.size() < 20 || text.substr(15, 5) != code) {
                    Fault("reply", "asked " + request + ", heard " + text);
                    continue;
                }
                return;
            }
        }
        Fault("answer", "no reply to " + request + " after the restart");
    }
    void Take_Frames_Sent_Before_The_Restart() {
        const auto deadline = std::chrono::steady_clock::now() + Settle_Limit;
        while (const auto frame = pc_.Next_Frame(500ms)) {
            if (!Data_Items(*frame)) {
                Fault("reply", "after the restart, a reply no request asked for: " + *frame);
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                Fault("stream", "after the restart, the stream goes on unasked: " + *frame);
                return;
            }
        }
    }

    void Kill(const std::wstring& program) {
        int pid = 0;
        for (const auto& entry : platform::process::Process_Snapshot()) {
            if (entry.exe_name == program) pid = entry.id;
        }
        ASSERT_NE(pid, 0);
        const auto seen = device_->Output().Count();
        const auto openings = server::testing::PC_Serial_Client::Server_Line_Openings();
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const std::string name = platform::To_Utf8(program);
        ASSERT_TRUE(Eventually(
            [&] { return device_->Output().Saw("Watchdog: " + name + " ended unexpectedly", seen); }, 60s))
            << device_->Output().Tail();
        ASSERT_TRUE(
            Eventually([&] { return device_->Output().Saw(program_reports::Engine_Start_Up_Done, seen); },
                       platform::testing::Booted_Device_Limit))
            << device_->Output().Tail();
        ASSERT_NO_FATAL_FAILURE(After_Programs_Restart(openings));
    }

    void Restart() {
        const bool plugged = model_.plugged;
        modbus_client_.reset();
        pc_.Close();
        model_.Pulled();
        Stop_Device();
        ASSERT_NO_FATAL_FAILURE(Boot());
        model_.Programs_Restarted();
        ASSERT_TRUE(Screen_When(Name_Box_Open, platform::testing::Booted_Device_Limit))
            << "no log-in page after the restart:\n"
            << Last_Seen();
        if (plugged) {
            ASSERT_NO_FATAL_FAILURE(Plug());
            after_plug_ = true;
        }
    }

    // The walk's start: the inputs wired, the adapter in (the device never switches itself off
    // under the walk), the two users made by the administrator from the PC.
    void Prepare() {
        std::vector<std::string> wiring{"scenario"};
        for (int i = 0; i < Inputs; ++i) {
            char statement[64];
            std::snprintf(statement, sizeof statement, "input %d voltage constant %.2f", i, Wired(i));
            wiring.push_back(statement);
        }
        ASSERT_NO_FATAL_FAILURE(Devctl(wiring));
        ASSERT_NO_FATAL_FAILURE(Devctl({"adapter", "plug"}));
        ASSERT_TRUE(Screen_When(Name_Box_Open, platform::testing::Booted_Device_Limit)) << Last_Seen();
        ASSERT_NO_FATAL_FAILURE(Plug());
        ASSERT_TRUE(Ask_Done("% 0 0 00501 NAME kavri; PSW brisk;"));
        ASSERT_TRUE(Ask_Done("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"));
        ASSERT_TRUE(Ask_Done("% 0 0 00503 NAME bobby; PSW bobbypw1; ROLE 2;"));
        // No screen locks itself under the walk: each user's screen time-out is "never". A lock
        // is a step of its own.
        for (const Account& a : Accounts) {
            ASSERT_TRUE(Ask_Done(std::string("% 0 0 00501 NAME ") + a.name + "; PSW " + a.password + ";"));
            ASSERT_TRUE(Ask_Done("% 0 0 00592 STIMO 5;"));
            ASSERT_TRUE(Ask_Done(std::string("% 0 0 00502 NAME ") + a.name + ";"));
        }
        ASSERT_TRUE(Ask_Done("% 0 0 00592 STIMO 5;"));
        ASSERT_FALSE(failed_);
        done_.push_back(
            "(start: inputs wired, anna and bobby made by kavri over the PC, no screen time-out)");
    }

    platform::testing::Temp_Device_Root root_;
    std::optional<platform::testing::Virtual_Display> display_;
    std::unique_ptr<platform::testing::Booted_Device> device_;
    std::string window_;
    int modbus_port_ = 0;
    server::testing::PC_Serial_Client pc_;
    modbus_test::Modbus_Context modbus_client_;

    std::vector<unsigned long> seeds_;
    unsigned long seed_ = 0;  // of the walk under way
    int steps_ = 0;
    std::set<std::string> skipped_;
    std::mt19937 random_;
    Session_Model model_;
    std::vector<std::string> done_;
    bool failed_ = false;
    bool after_plug_ = false;
    std::string last_data_;
    std::size_t log_started_at_ = 0;
    std::vector<Shown> last_seen_;
};

// A step's weight in a walk's mix (by the walk's place in the run): as written; the cable and the
// PC three times as often; the screen, the log and Modbus three times as often.
int Mixed_Weight(std::string_view step, int weight, std::size_t walk) {
    const auto among = [&](std::initializer_list<std::string_view> kinds) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](std::string_view k) { return step.starts_with(k); });
    };
    switch (walk % 3) {
        case 1: return among({"pull", "plug", "pc ", "conn", "data"}) ? 3 * weight : weight;
        case 2: return among({"screen", "log", "modbus"}) ? 3 * weight : weight;
        default: return weight;
    }
}

TEST_F(Session_Walk, TheDeviceKeepsToTheModelOfItsSessionThroughARandomWalk) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    auto steps = Steps();
    for (std::size_t walk = 0; walk < seeds_.size() && !failed_; ++walk) {
        seed_ = seeds_[walk];
        random_.seed(seed_);
        Note("(walk " + std::to_string(walk + 1) + ", seed " + std::to_string(seed_) + ", mix " +
             std::to_string(walk % 3) + ")");
        for (int n = 0; n < steps_ && !failed_; ++n) {
            ASSERT_NO_FATAL_FAILURE(Follow_Screen_Time_Out());
            std::vector<std::pair<const Step*, int>> possible;
            int total = 0;
            for (const Step& s : steps) {
                if (!skipped_.contains(s.name) && s.possible()) {
                    const int weight = Mixed_Weight(s.name, s.weight, walk);
                    possible.emplace_back(&s, weight);
                    total += weight;
                }
            }
            ASSERT_FALSE(possible.empty());
            int at = std::uniform_int_distribution<int>(0, total - 1)(random_);
            const Step* chosen = possible.front().first;
            for (const auto& [s, weight] : possible) {
                if (at < weight) {
                    chosen = s;
                    break;
                }
                at -= weight;
            }
            const std::string current_before = model_.Current();
            std::map<std::string, std::string> files_before;
            for (const Account& a : Accounts) files_before[a.name] = Channel_File(a.name);
            chosen->run();
            if (HasFatalFailure()) {
                Fault("step", std::string("the step ") + chosen->name + " could not be taken");
                return;
            }
            Check_All(current_before, files_before);
        }
    }
    if (!failed_) std::printf("session walk: seeds %s, %d steps each, clean\n", Seeds_Text().c_str(), steps_);
}

}  // namespace
