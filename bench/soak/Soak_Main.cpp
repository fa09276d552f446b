// The soak run of the whole device, used as a person uses it: boots `device` with its window on a
// virtual display and its mains adapter plugged (model 4: 16 inputs, the network link); the operator logs in
// on the screen, a PC on the USB serial port sets up 16 channels sampled and logged at the fastest rate and
// then streams the live data; a Modbus client comes and polls the live registers, leaves, and the PC starts
// its stream again, turn about (while a Modbus client holds the device its serial port is silent); the
// operator starts the log with the log button, goes round every page and view of the home screen's menus by
// touches, and stops and starts the log again now and then. After the set time it reports per program the
// resident memory at start and end and its slope, the DATA frames received in each turn of the stream and the
// gaps between them, the rows of the logs against those expected, and whether every program still runs. One
// fault can be made in the middle of the run (see Usage). Exit status 0 when every goal is met.
#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/soak/Soak_Screen.h"
#include "common/Program_Reports.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "ui/review/testing/Stored_Log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::testing::Eventually;

constexpr const char* Usage =
    "usage: soak [--seconds N] [--root DIR] [--modbus-port P] [--fault sd-pull|usb-replug|modbus-kill]\n"
    "  N defaults to 600; without --root a fresh device root under the temporary folder is made and\n"
    "  removed at the end. A fault happens once, half-way through the run.\n";

constexpr int Channels = 16;
// The operator: the built-in administrator.
constexpr const wchar_t* Operator_Name = L"kavri";
constexpr long Logging_Period_Ms = 200;  // the fastest rate the screen offers for 16 inputs in use
// A DATA frame follows every 40 ms publication; a pause of this much is a gap in the stream.
constexpr auto Stream_Gap = 1s;
// Memory that grows by less than this over the measured part of the run is start-up noise.
constexpr double Memory_Noise_Kb = 1024.0;

const std::vector<std::wstring> Programs = {L"devsim",         L"BootLauncher.exe", L"KAVRIui.exe",
                                            L"AcqEngine.exe",  L"SampleStore.exe",  L"server.exe",
                                            L"Diagnostics.exe"};

struct Options {
    int seconds = 600;
    std::optional<fs::path> root;
    int modbus_port = 15600 + static_cast<int>(::getpid() % 1000);
    std::string fault;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (arg == "--seconds") {
            options.seconds = std::atoi(value.c_str());
        } else if (arg == "--root") {
            options.root = value;
        } else if (arg == "--modbus-port") {
            options.modbus_port = std::atoi(value.c_str());
        } else if (arg == "--fault" &&
                   (value == "sd-pull" || value == "usb-replug" || value == "modbus-kill")) {
            options.fault = value;
        } else {
            return std::nullopt;
        }
    }
    if (options.seconds < 10) return std::nullopt;
    return options;
}

// The oldest process of each program: a program may fork a short-lived child of its own, which
// shows under the same name until it runs its own program.
std::map<std::wstring, int> Running() {
    std::map<std::wstring, int> pids;
    for (const auto& entry : platform::process::Process_Snapshot()) pids.emplace(entry.exe_name, entry.id);
    return pids;
}

// Every process id of this device root.
std::set<int> Running_Ids() {
    std::set<int> ids;
    for (const auto& entry : platform::process::Process_Snapshot()) ids.insert(entry.id);
    return ids;
}

std::string Narrow(const std::wstring& text) { return platform::To_Utf8(text); }

// Resident memory of a process in kB; nothing once it has gone.
std::optional<long> Resident_Kb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return std::nullopt;
}

struct Memory_Track {
    std::vector<std::pair<double, double>> samples;  // (minutes since start, kB)
    // The first reading at or after the minute given, and the last one.
    std::optional<long> First(double from_minutes) const {
        for (const auto& [x, y] : samples) {
            if (x >= from_minutes) return static_cast<long>(y);
        }
        return std::nullopt;
    }
    std::optional<long> Last() const {
        if (samples.empty()) return std::nullopt;
        return static_cast<long>(samples.back().second);
    }
    // Least-squares slope in kB per minute of the samples after the start-up part.
    double Slope(double from_minutes) const {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [x, y] : samples) {
            if (x < from_minutes) continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double d = n * sxx - sx * sx;
        return n < 3 || d == 0 ? 0.0 : (n * sxy - sx * sy) / d;
    }
};

// Reads every program's resident memory once a second on a thread of its own, so that the
// operator's touches, which take their time, never leave a hole in the readings; and sees a
// program that ended or was started again.
class Memory_Sampler {
public:
    Memory_Sampler(std::map<std::wstring, int> pids, Clock::time_point start)
        : pids_(std::move(pids)), start_(start) {
        thread_ = std::thread([this] { Loop(); });
    }
    ~Memory_Sampler() { Stop(); }
    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    // Valid once stopped.
    const std::map<std::wstring, Memory_Track>& Tracks() const { return tracks_; }
    const std::map<std::wstring, int>& Restarts() const { return restarts_; }

private:
    void Loop() {
        while (running_) {
            const double minutes = std::chrono::duration<double>(Clock::now() - start_).count() / 60.0;
            const auto ids = Running_Ids();
            for (const auto& name : Programs) {
                auto pid = pids_.find(name);
                if (pid == pids_.end() || !ids.contains(pid->second)) ++restarts_[name];
                if (pid == pids_.end()) continue;
                if (auto kb = Resident_Kb(pid->second)) tracks_[name].samples.emplace_back(minutes, *kb);
            }
            platform::testing::Pace(1s);  // the pace of the readings
        }
    }

    std::map<std::wstring, int> pids_;
    Clock::time_point start_;
    std::map<std::wstring, Memory_Track> tracks_;
    std::map<std::wstring, int> restarts_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// Whether the board's front end runs with every channel of the run configured.
bool Usb_Cable_Out() {
    auto reply = platform::board_link::Request("state");
    if (!reply || !reply->ok) return false;
    return std::find(reply->lines.begin(), reply->lines.end(), "usb disconnected") != reply->lines.end();
}

bool Front_End_Samples_Every_Channel() {
    auto reply = platform::board_link::Request("state");
    if (!reply || !reply->ok) return false;
    for (const auto& line : reply->lines) {
        if (line.starts_with("frontend ")) {
            return line.starts_with("frontend running ") &&
                   std::count(line.begin(), line.end(), '(') == Channels;
        }
    }
    return false;
}

// The storage program has closed the log of this file name: every row is in it.
bool Log_Closed(const platform::testing::Device_Output& output, const std::string& file_name) {
    for (const std::string& line : output.Lines()) {
        if (!line.starts_with(program_reports::Log_Closed)) continue;
        // A device path: its file name follows the last separator, "/" or "\".
        const std::string path = line.substr(program_reports::Log_Closed.size());
        const auto separator = path.find_last_of("/\\");
        if ((separator == std::string::npos ? path : path.substr(separator + 1)) == file_name) return true;
    }
    return false;
}

// The PC on the USB serial port: plugs the cable by opening its side, asks for the live data and
// counts the DATA frames and the pauses between them.
class Serial_Pc {
public:
    explicit Serial_Pc(fs::path port) : port_(std::move(port)) {}
    ~Serial_Pc() { Stop(); }

    bool Start() {
        fd_ = ::open(port_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return false;
        running_ = true;
        reader_ = std::thread([this] { Read_Loop(); });
        // A PC program reads the channels and the session first: the stream needs both.
        return Send("% 0 0 00517 CHL ?;\r") && Send("% 0 0 00527 SRATE ?;\r") &&
               Send("% 0 0 00557 DATA 1;\r");
    }
    void Stop() {
        running_ = false;
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Unplugs for a while and plugs again; the gap this makes is expected and not counted.
    bool Replug(std::chrono::milliseconds unplugged) {
        Stop();
        platform::testing::Pace(unplugged);
        Expect_Pause();
        return Start();
    }
    // A Modbus client is about to take the device: the silence that follows is expected.
    void Expect_Pause() {
        std::lock_guard hold(lock_);
        last_frame_.reset();
        frames_at_pause_ = frames_;
    }
    // The Modbus client has gone and ended the stream with its link: the PC asks for it again.
    bool Restart_Stream() {
        Expect_Pause();
        return Send("% 0 0 00557 DATA 1;\r");
    }
    long Frames() const {
        std::lock_guard hold(lock_);
        return frames_;
    }
    long Frames_Since_Pause() const {
        std::lock_guard hold(lock_);
        return frames_ - frames_at_pause_;
    }
    long Gaps() const {
        std::lock_guard hold(lock_);
        return gaps_;
    }
    double Longest_Pause_Ms() const {
        std::lock_guard hold(lock_);
        return longest_.count() / 1e6;
    }

private:
    bool Send(std::string_view text) {
        return ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    void Read_Loop() {
        std::string pending;
        char buffer[4096];
        while (running_) {
            pollfd watch{fd_, POLLIN, 0};
            if (::poll(&watch, 1, 200) != 1) continue;
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                platform::testing::Pace(50ms);
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(got));
            std::size_t end;
            while ((end = pending.find('\r')) != std::string::npos) {
                const std::string frame = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (std::getenv("SOAK_TRACE") != nullptr) std::printf("pc< %s\n", frame.c_str());
                if (frame.find(" DATA ") != std::string::npos && frame.rfind("0xA5 0x00 0x00 00557", 0) == 0)
                    Count();
            }
        }
    }

    void Count() {
        const auto now = Clock::now();
        std::lock_guard hold(lock_);
        ++frames_;
        if (last_frame_) {
            const auto pause = now - *last_frame_;
            longest_ = std::max(longest_, std::chrono::duration_cast<std::chrono::nanoseconds>(pause));
            if (pause > Stream_Gap) ++gaps_;
        }
        last_frame_ = now;
    }

    fs::path port_;
    int fd_ = -1;
    std::atomic<bool> running_{false};
    std::thread reader_;
    mutable std::mutex lock_;
    long frames_ = 0;
    long frames_at_pause_ = 0;
    long gaps_ = 0;
    std::optional<Clock::time_point> last_frame_;
    std::chrono::nanoseconds longest_{0};
};

// A Modbus/TCP client polling the 20 live-value register pairs.
class Modbus_Poller {
public:
    explicit Modbus_Poller(int port) : port_(port) {}
    ~Modbus_Poller() { Stop(); }
    void Start() {
        running_ = true;
        thread_ = std::thread([this] { Loop(); });
    }
    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    bool Polling() const { return running_; }
    long Polls() const { return polls_; }
    long Failures() const { return failures_; }

private:
    void Loop() {
        modbus_t* context = nullptr;
        while (running_) {
            if (context == nullptr) {
                context = modbus_new_tcp("127.0.0.1", port_);
                // A new client's first request waits for its link to open, at most 5 s.
                if (context != nullptr) modbus_set_response_timeout(context, 5, 0);
                if (context != nullptr && modbus_connect(context) != 0) {
                    modbus_free(context);
                    context = nullptr;
                }
                if (context == nullptr) {
                    ++failures_;
                    platform::testing::Pace(500ms);
                    continue;
                }
            }
            std::uint16_t registers[2 * Channels];
            if (modbus_read_registers(context, 530, 2 * Channels, registers) == 2 * Channels) {
                ++polls_;
            } else {
                ++failures_;
                modbus_close(context);
                modbus_free(context);
                context = nullptr;
            }
            platform::testing::Pace(100ms);
        }
        if (context != nullptr) {
            modbus_close(context);
            modbus_free(context);
        }
    }

    int port_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::atomic<long> polls_{0};
    std::atomic<long> failures_{0};
};

// A Modbus client that dies in the middle of a request: half a request on the wire, a while
// without the rest, then SIGKILL. False when the half request never got on the wire.
bool Kill_A_Client_Mid_Request(int port) {
    int on_wire[2];
    if (::pipe2(on_wire, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(on_wire[0]);
        ::close(on_wire[1]);
        return false;
    }
    if (child == 0) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
        const unsigned char half[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01};  // header only
        if (::write(s, half, sizeof half) != static_cast<ssize_t>(sizeof half)) ::_exit(1);
        const char sent = 1;
        (void)!::write(on_wire[1], &sent, 1);
        for (;;) ::pause();
    }
    ::close(on_wire[1]);
    // The child says when its half request is on the wire; one that could not send it ends, and
    // its end of the pipe closes with it.
    pollfd watch{on_wire[0], POLLIN, 0};
    char sent = 0;
    const bool half_sent = ::poll(&watch, 1, 30000) == 1 && ::read(on_wire[0], &sent, 1) == 1;
    ::close(on_wire[0]);
    // The client hangs mid-request a while before it dies.
    if (half_sent) platform::testing::Pace(300ms);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return half_sent;
}

// A fresh client after the fault: it must be served.
bool A_New_Client_Is_Served(int port) {
    modbus_t* context = modbus_new_tcp("127.0.0.1", port);
    if (context == nullptr) return false;
    modbus_set_response_timeout(context, 5, 0);
    bool served = false;
    if (modbus_connect(context) == 0) {
        std::uint16_t registers[2];
        served = modbus_read_registers(context, 530, 2, registers) == 2;
        modbus_close(context);
    }
    modbus_free(context);
    return served;
}

// The PC's request that sets up a voltage channel (0 to 10 V on the ±10 V range, shown as 0 to 100)
// on the input.
std::string Voltage_Channel(int input) {
    const std::string n = std::to_string(input + 1);
    return "% 0 0 00516 CHID " + n + "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
           "; IRANG 4; IMIN 0; IMAX 10; DMIN 0; DMAX 100; NAME Input " + n + "; DECP 2;";
}

bool Set_Session(Param_Store::Configuration_Manager& settings, int storage) {
    auto list = settings.Initialize_Data_Session(true);
    Param_Store::Data_Session_Parameters session =
        list.Count > 0 ? list.Records[0] : Param_Store::Data_Session_Parameters{};
    session.Sampling_Rate_Index = 0;
    session.Logging_Rate_Index = 0;
    session.Storage_Field = storage;
    return settings.Data_Session_Set(session) == 0;
}

// The log files of the current user on a medium, newest last.
std::vector<fs::path> Log_Files(const fs::path& root, const std::wstring& medium) {
    std::vector<fs::path> files;
    auto folder = platform::fs::Host_Path(medium + L"/0409/Profiles/" + Operator_Name + L"/Log");
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(*folder, error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    (void)root;
    return files;
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows of a log file, and whether they are numbered 1, 2, ... without a hole.
struct Log_Check {
    long rows = 0;
    bool numbered = false;
    int result = 2;
};

Log_Check Check_Log(const fs::path& file) {
    const auto log = review_log::testing::Read_Stored_Log(Content(file));
    Log_Check check;
    check.result = log.result;
    check.rows = static_cast<long>(log.rows.size());
    check.numbered = true;
    for (std::size_t r = 0; r < log.rows.size(); ++r) {
        if (log.rows[r].number != static_cast<int>(r + 1)) check.numbered = false;
    }
    return check;
}

// The operator at the touch screen: goes round every page of the home screen's menus and back,
// and starts and stops logs with the log button, as a person does.
class Operator {
public:
    Operator(const soak::Screen& screen, Param_Store::Configuration_Manager& settings)
        : screen_(screen), settings_(settings) {}

    // One round of every page and view; false, with the reason in Error(), when one did not come.
    bool Tour() {
        // A view of the home screen: its menu closes once the view is chosen.
        const auto view = [&](const char* name) {
            return Do(Toolbar() && screen_.Tap_Until_Shown("Home_Views", name) &&
                          screen_.Tap_Until(name, [&](const soak::Frame& f) { return !f.Shows(name); }),
                      name);
        };
        // A page of the menu and back to the home screen.
        const auto page = [&](const char* menu, const char* item, const char* back) {
            const bool there =
                menu == nullptr ? screen_.Tap_Until_Shown(item, back)
                                : screen_.Tap_Until_Shown(menu, item) && screen_.Tap_Until_Shown(item, back);
            return Do(there && screen_.Tap_Until(back, [&](const soak::Frame& f) { return !f.Shows(back); }),
                      item);
        };
        return view("Table") && view("Digital") && view("WaveformTable") && view("Waveform") &&
               page(nullptr, "Home_ChannelList", "ChannelListBack") &&
               page(nullptr, "Home_StoredFiles", "StoredFilesBack") &&
               page("Home_Settings", "DeviceSetting", "DeviceSettingsBack") &&
               page("Home_Settings", "AlarmSetting", "AlarmListBack") && ++tours_ > 0;
    }

    // A touch on the log button starts a log; returns once the device logs.
    bool Start_Log() {
        if (!Do(Toolbar() && screen_.Tap("Home_Log"), "the log button")) return false;
        return Do(Eventually([&] { return settings_.Get_Log_Mode() == Param_Store::LOGGING_MODE; }, 60s),
                  "the log did not start");
    }
    // A touch on the log button asks whether to stop, and Apply stops; returns once it stopped.
    bool Stop_Log() {
        const auto asked = [](const soak::Frame& f) { return f.Touchable("Apply") != nullptr; };
        if (!Do(Toolbar() && screen_.Tap("Home_Log") && screen_.When(asked, 60s).has_value(),
                "the log's stop question"))
            return false;
        if (!Do(screen_.Tap("Apply"), "Apply")) return false;
        return Do(Eventually([&] { return settings_.Get_Log_Mode() == Param_Store::FREE_RUNNING; }, 60s),
                  "the log did not stop");
    }

    int Tours() const { return tours_; }
    const std::string& Error() const { return error_; }

private:
    // The home screen's toolbar folds away once a view is chosen; its button brings it out.
    bool Toolbar() {
        const auto frame = screen_.When(
            [](const soak::Frame& f) {
                return f.Touchable("Home_Settings") != nullptr || f.Touchable("Home_Tools") != nullptr;
            },
            60s);
        if (!frame) return false;
        return frame->Touchable("Home_Settings") != nullptr ||
               screen_.Tap_Until_Shown("Home_Tools", "Home_Settings");
    }

    bool Do(bool done, const std::string& what) {
        if (!done) {
            // What the screen showed, for the one who reads the failure.
            const fs::path picture = fs::absolute("soak-failure.png");
            std::string reason;
            error_ = what + ": " + screen_.Last_Error() +
                     (platform::render::Request_Screen_Capture(picture, 30s, reason)
                          ? " (the screen: " + picture.string() + ")"
                          : "");
        }
        return done;
    }

    const soak::Screen& screen_;
    Param_Store::Configuration_Manager& settings_;
    int tours_ = 0;
    std::string error_;
};

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run's progress shows as it happens
    if (!platform::testing::Virtual_Display::Usable()) {
        std::fputs("soak: the operator's touches need Xvfb and xdotool\n", stderr);
        return 1;
    }
    bool own_root = false;
    if (!options->root) {
        std::string pattern = (fs::temp_directory_path() / "soak_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return 1;
        options->root = pattern;
        own_root = true;
    }
    const fs::path root = fs::absolute(*options->root);
    ::setenv("DAQ_DEVICE_ROOT", root.c_str(), 1);
    std::printf("soak: device root %s, %d s, fault %s\n", root.c_str(), options->seconds,
                options->fault.empty() ? "none" : options->fault.c_str());
    std::fflush(stdout);

    bool ok = true;
    auto fail = [&](const std::string& why) {
        std::printf("FAIL: %s\n", why.c_str());
        ok = false;
    };

    const auto run_began = Clock::now();
    // The device's window on a display of its own, where the operator's finger touches it.
    platform::testing::Virtual_Display display;
    if (!display.Started()) {
        std::fputs("soak: Xvfb did not start\n", stderr);
        return 1;
    }
    platform::testing::Booted_Device device(
        platform::testing::Boot_Options{}.Root(root).Model('4').Modbus_Port(options->modbus_port).Window());
    const auto& output = device.Output();
    const bool up = device.Wait_Running(180s);
    if (!up || !Eventually([] { return Running().size() >= Programs.size(); }, 120s))
        fail("the device did not boot");
    const std::string window = up ? display.Find_Window("KAVRIui") : std::string();
    if (up && window.empty()) fail("no window of the touch-screen program");
    fs::create_directories(root / "bench");
    soak::Screen screen(display, window, root / "bench" / "frame.txt");

    Param_Store::Configuration_Manager settings;
    Operator person(screen, settings);
    Serial_Pc pc(root / "run" / "COM8");
    Modbus_Poller poller(options->modbus_port);
    Clock::time_point logging_started, logging_stopped;
    std::wstring log_medium = L"/SDMemory";
    int logs_started = 0;
    // The log files on the log's medium before the last log was started: the last log's own file
    // is the one not among them.
    std::vector<fs::path> files_before_last_log;

    if (ok) {
        // A logger that runs for long runs on its mains adapter, as its user has it.
        auto plugged = platform::board_link::Request("scenario adapter connected");
        if (!plugged || !plugged->ok) fail("the adapter was not plugged");
        // The operator logs in on the screen; a PC on the USB cable sets up her 16 channels and the
        // fastest rates (logging to the SD card, the device's own choice).
        if (!screen.Log_In(platform::To_Utf8(Operator_Name), "brisk")) fail(screen.Last_Error());
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(L"/NANDFlash/0409/Profiles/") +
                                                           Operator_Name + L"/Config");
        if (!Eventually([&] { return output.Saw(program_reports::Engine_Start_Up_Done); }, 120s))
            fail("the engine's start-up never ended");
        server::testing::PC_Serial_Client setup_pc;
        if (ok && !setup_pc.Open(root / "run" / "COM8")) fail("the serial port did not open");
        for (int input = 0; ok && input < Channels; ++input) {
            const std::string reply = setup_pc.Request(Voltage_Channel(input));
            if (reply.find("ERRID 15001") == std::string::npos)
                fail("the PC's channel " + std::to_string(input + 1) + ": " + reply);
        }
        if (ok) {
            const std::string reply = setup_pc.Request("% 0 0 00527 SRATE 6; LRATE 6;");
            if (reply.find("ERRID 15001") == std::string::npos) fail("the PC's rates: " + reply);
        }
        setup_pc.Close();
        // The streaming program plugs in once the device has seen the set-up's cable go, as a
        // person's second program would: a stream started over the old cable ends with it.
        if (ok && !Eventually(Usb_Cable_Out, 10s)) fail("the device never saw the set-up's cable go");
        if (ok && !Eventually(Front_End_Samples_Every_Channel, 60s))
            fail("the engine never started the front end");
        if (!pc.Start()) fail("the serial port did not open");
        // The stream runs before the Modbus client comes: while a client holds the device, the
        // serial line's requests wait for it to leave.
        if (ok && !Eventually([&] { return pc.Frames() > 0; }, 30s))
            fail("no DATA frame before the Modbus client");
        pc.Expect_Pause();
        poller.Start();
    }
    // The log, started with the log button.
    files_before_last_log = Log_Files(root, log_medium);
    if (ok && !person.Start_Log()) fail(person.Error());
    logging_started = Clock::now();
    ++logs_started;
    std::printf("soak: booted and set up in %.0f s\n",
                std::chrono::duration<double>(Clock::now() - run_began).count());

    // The programs as they run once the set-up is done: a restart from here on is a failure.
    const auto start = Clock::now();
    Memory_Sampler sampler(Running(), start);
    const auto end = start + std::chrono::seconds(options->seconds);
    const auto fault_at = start + std::chrono::seconds(options->seconds / 2);
    // Logs are stopped and started again all along, at most every ten minutes and three times in
    // a short run.
    const auto log_period = std::chrono::seconds(std::clamp(options->seconds / 3, 5, 600));
    auto next_log = start + log_period;
    // The Modbus client and the serial stream take turns, at most five minutes each.
    const auto link_period = std::chrono::seconds(std::clamp(options->seconds / 6, 8, 300));
    auto next_link_turn = start + link_period;
    int modbus_turns = 1, stream_turns = 1;
    bool fault_done = options->fault.empty();
    // Memory is measured from the end of the first round of every page: a page keeps what its
    // first showing made for as long as the program runs.
    std::optional<double> measured_from;
    while (ok && Clock::now() < end) {
        if (!person.Tour()) {
            fail(person.Error());
            break;
        }
        if (!measured_from)
            measured_from = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
        if (Clock::now() >= next_log && Clock::now() < end && options->fault != "sd-pull") {
            next_log = Clock::now() + log_period;
            files_before_last_log = Log_Files(root, log_medium);
            if (!person.Stop_Log() || !person.Start_Log()) {
                fail(person.Error());
                break;
            }
            logging_started = Clock::now();
            ++logs_started;
        }
        if (Clock::now() >= next_link_turn && Clock::now() < end) {
            next_link_turn = Clock::now() + link_period;
            if (poller.Polling()) {
                poller.Stop();
                ++stream_turns;
                if (!pc.Restart_Stream()) fail("the PC's DATA 1 was not written");
                if (!Eventually([&] { return pc.Frames_Since_Pause() >= 10; }, 30s))
                    fail("the stream did not come back after the Modbus client left");
            } else {
                pc.Expect_Pause();
                poller.Start();
                ++modbus_turns;
            }
        }
        // A replug is made while the stream runs, a dying Modbus client while the client polls.
        const bool fault_turn = options->fault == "usb-replug"    ? !poller.Polling()
                                : options->fault == "modbus-kill" ? poller.Polling()
                                                                  : true;
        if (!fault_done && Clock::now() >= fault_at && fault_turn) {
            fault_done = true;
            std::printf("soak: fault %s\n", options->fault.c_str());
            if (options->fault == "usb-replug") {
                const long before = pc.Frames();
                if (!pc.Replug(2s)) fail("the serial port did not open again");
                if (!Eventually([&] { return pc.Frames_Since_Pause() >= 10; }, 30s)) {
                    fail("the stream did not resume after DATA 1");
                }
                std::printf("soak: stream resumed after the replug (%ld frames before)\n", before);
            } else if (options->fault == "modbus-kill") {
                // The server serves one client at a time: the poller steps aside, the dying client
                // takes the connection, and the next client must get it once that one is dead.
                poller.Stop();
                platform::testing::Pace(
                    500ms);  // the poller stays away a while before the dying client comes
                if (!Kill_A_Client_Mid_Request(options->modbus_port)) fail("the dying client did not start");
                if (A_New_Client_Is_Served(options->modbus_port)) {
                    std::printf("soak: a client killed mid-request; the next client was served\n");
                } else {
                    fail("the next Modbus client was not served");
                }
                poller.Start();
            } else if (options->fault == "sd-pull") {
                auto files = Log_Files(root, L"/SDMemory");
                const auto before = files.empty() ? Log_Check{} : Check_Log(files.back());
                platform::testing::Child_Process devctl("devctl", {"--root", root.string(), "sd", "pull"});
                if (devctl.Wait(30s) != 0) fail("devctl sd pull");
                // The card's folder now lies aside (run/removed-media): what was written before the
                // pull stays there, and nothing may be added to it afterwards. The storage program
                // lets go of the file before it ends the log as the operator's stop would.
                (void)Eventually([&] { return settings.Get_Log_Mode() == Param_Store::FREE_RUNNING; }, 60s);
                const fs::path aside = root / "run" / "removed-media" / "SDMemory";
                std::vector<fs::path> pulled;
                std::error_code error;
                for (const auto& entry : fs::recursive_directory_iterator(aside, error)) {
                    if (entry.is_regular_file()) pulled.push_back(entry.path());
                }
                std::sort(pulled.begin(), pulled.end(), [](const fs::path& x, const fs::path& y) {
                    return fs::last_write_time(x) < fs::last_write_time(y);
                });
                if (pulled.empty()) {
                    fail("no log on the pulled card");
                } else {
                    const auto at_pull = Check_Log(pulled.back());
                    platform::testing::Watch_Window(3s);
                    const auto later = Check_Log(pulled.back());
                    std::printf(
                        "soak: pulled card's log: %ld rows (%ld before the pull), %ld three seconds later\n",
                        at_pull.rows, before.rows, later.rows);
                    if (later.rows != at_pull.rows) fail("rows were written to the pulled card");
                    if (at_pull.rows < before.rows || !at_pull.numbered)
                        fail("rows written before the pull were lost");
                }
                if (!platform::process::Is_Process_Running(L"SampleStore.exe"))
                    fail("the storage program died");
                // A log whose card went stops as the operator's stop ends it.
                if (settings.Get_Log_Mode() != Param_Store::FREE_RUNNING)
                    fail("the log went on without its card");
                // The operator chooses the internal memory and logs again.
                if (!Set_Session(settings, 2)) fail("the data session was not stored");
                files_before_last_log = Log_Files(root, L"/NANDFlash");
                if (!person.Start_Log()) fail(person.Error());
                logging_started = Clock::now();
                ++logs_started;
                log_medium = L"/NANDFlash";
            }
        }
        // The operator looks at the live view a while between two rounds.
        platform::testing::Pace(std::min<std::chrono::milliseconds>(
            10s, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())));
    }

    // A log started in the run's last seconds is stopped once its own file holds its first row, as
    // an operator stops a log that has begun: on a loaded machine the file and its first row can
    // take seconds, and the log before it may be written last while it closes.
    if (ok) {
        (void)Eventually(
            [&] {
                for (const auto& file : Log_Files(root, log_medium)) {
                    const bool earlier = std::find(files_before_last_log.begin(), files_before_last_log.end(),
                                                   file) != files_before_last_log.end();
                    if (!earlier && Check_Log(file).rows > 0) return true;
                }
                return false;
            },
            60s);
    }
    if (ok && !person.Stop_Log()) fail(person.Error());
    logging_stopped = Clock::now();
    sampler.Stop();
    poller.Stop();
    pc.Stop();

    const double from = measured_from.value_or(options->seconds / 60.0);
    const double measured = options->seconds / 60.0 - from;
    const auto still = Running_Ids();
    const auto pids = Running();
    std::printf("\nmemory measured from %.1f min (after the first round of every page)\n", from);
    std::printf("%-18s %10s %10s %12s %s\n", "program", "start kB", "end kB", "kB/min", "");
    for (const auto& name : Programs) {
        const auto restarts = sampler.Restarts().find(name);
        const bool runs = pids.contains(name) && still.contains(pids.at(name)) &&
                          (restarts == sampler.Restarts().end() || restarts->second == 0);
        const auto track = sampler.Tracks().find(name);
        const Memory_Track none;
        const Memory_Track& t = track == sampler.Tracks().end() ? none : track->second;
        const double slope = t.Slope(from);
        const bool grows = slope * measured > Memory_Noise_Kb;
        std::printf("%-18s %10ld %10ld %12.1f %s%s\n", Narrow(name).c_str(), t.First(from).value_or(0),
                    t.Last().value_or(0), slope,
                    runs                                          ? "running"
                    : platform::process::Is_Process_Running(name) ? "RESTARTED"
                                                                  : "GONE",
                    grows ? ", GROWS" : "");
        if (!runs) fail(Narrow(name) + " is gone or was restarted");
        if (grows) fail(Narrow(name) + " grows");
    }

    std::printf("\nrounds of every page: %d, logs started with the log button: %d\n", person.Tours(),
                logs_started);
    std::printf("turns of the serial stream: %d, of the Modbus client: %d\n", stream_turns, modbus_turns);
    std::printf(
        "DATA frames: %ld, pauses over %lld ms: %ld, longest pause %.0f ms\n", pc.Frames(),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Stream_Gap).count()),
        pc.Gaps(), pc.Longest_Pause_Ms());
    if (pc.Frames() == 0) fail("no DATA frame");
    if (pc.Gaps() > 0) fail("gaps in the stream");
    std::printf("Modbus polls: %ld, failures: %ld\n", poller.Polls(), poller.Failures());
    // The server leaves a request unanswered when the register map stays locked past its wait (the
    // client's time-out covers it, as on the device); on a busy host that can happen now and then.
    if (poller.Polls() == 0 || poller.Failures() * 1000 > poller.Polls()) fail("the Modbus client");

    auto files = Log_Files(root, log_medium);
    if (files.empty()) {
        fail("no log file on " + Narrow(log_medium));
    } else {
        if (!Eventually([&] { return Log_Closed(output, files.back().filename().string()); }, 60s)) {
            fail("the storage program never closed " + files.back().string());
        }
        // Every log of the run whole; the last one with the rows of its time.
        for (const auto& file : files) {
            const auto check = Check_Log(file);
            if (check.result != 0 || !check.numbered || check.rows == 0)
                fail("the log file " + file.string() + " (" + std::to_string(check.rows) + " rows)");
        }
        const auto check = Check_Log(files.back());
        const double expected =
            std::chrono::duration<double, std::milli>(logging_stopped - logging_started).count() /
            Logging_Period_Ms;
        std::printf("logs: %zu; the last, %s: %ld rows, about %.0f expected, numbered without a hole: %s\n",
                    files.size(), files.back().c_str(), check.rows, expected, check.numbered ? "yes" : "NO");
        // The log starts once the engine has the new mode and ends a little after the stop.
        if (std::abs(check.rows - expected) > expected * 0.05 + 250) fail("rows missing from the log");
    }

    if (device.Stop() != 0) fail("the device did not stop cleanly");
    (void)platform::Remove_Abandoned_Kernel_Objects();
    if (own_root) {
        std::error_code error;
        fs::remove_all(root, error);
        fs::remove_all(root.parent_path() / (root.filename().string() + ".aside"), error);
    }
    std::printf("\nsoak: %s in %.0f s\n", ok ? "PASS" : "FAIL",
                std::chrono::duration<double>(Clock::now() - run_began).count());
    return ok ? 0 : 1;
}
