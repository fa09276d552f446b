// The soak run of the whole device: boots `device` on a device root with 20 channels sampled and
// logged at the fastest rate, streams the live data to a PC on the USB serial port while a Modbus
// client polls the live registers, and after the set time reports per program the resident memory
// at start and end and its slope, the DATA frames received and the gaps between them, the rows of
// the log against those expected, and whether every program still runs. One fault can be made in
// the middle of the run (see Usage). Exit status 0 when every goal is met.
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

#include "common/Program_Reports.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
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

constexpr int Channels = 20;
constexpr long Logging_Period_Ms = 8;  // the fastest rate of the rate list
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

// The sequence of the last front-end command of that name the board received; 0 when none.
std::uint32_t Last_Board_Command(std::string_view name) {
    std::uint32_t last = 0;
    auto reply = platform::board_link::Request("state");
    if (!reply || !reply->ok) return 0;
    for (const auto& line : reply->lines) {
        std::istringstream in(line);
        std::string word, at, ms, command;
        std::uint32_t sequence = 0;
        long at_ms = 0;
        if (in >> word >> sequence >> at >> at_ms >> ms >> command && word == "command" && command == name) {
            last = std::max(last, sequence);
        }
    }
    return last;
}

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
    std::optional<long> first, last;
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

// Whether the board's front end runs with every channel of the run configured.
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

// The device's standard output, read from its start on a thread of its own, so that the device
// never blocks on a full pipe: the states that the device and its programs report, which the run
// waits for rather than for a length of time.
class Device_Output {
public:
    explicit Device_Output(platform::testing::Child_Process& device) : device_(device) {
        reader_ = std::thread([this] { Read_Loop(); });
    }
    ~Device_Output() { Stop(); }
    void Stop() {
        reading_ = false;
        if (reader_.joinable()) reader_.join();
    }

    // "Device running; Ctrl-C stops it.": every program has been started.
    bool Running() const { return running_; }
    // The output has ended: the device is gone.
    bool Ended() const { return ended_; }
    // The engine's start-up schedule has ended: a channel change now reconfigures the front end.
    bool Engine_Started_Up() const { return engine_started_up_; }
    // The storage program has closed the log of this file name: every row is in it.
    bool Log_Closed(const std::string& file_name) const {
        std::lock_guard hold(lock_);
        return std::find(closed_logs_.begin(), closed_logs_.end(), file_name) != closed_logs_.end();
    }

private:
    static constexpr auto Read_Wait = 200ms;

    void Read_Loop() {
        while (reading_) {
            const auto asked = Clock::now();
            const auto line = device_.Read_Line(Read_Wait);
            if (!line) {
                // Only an output that has ended gives nothing long before the wait is over (a
                // wait that times out may end a little early: its time is counted in whole ms).
                if (Clock::now() - asked < Read_Wait / 2) {
                    ended_ = true;
                    return;
                }
                continue;
            }
            if (*line == "Device running; Ctrl-C stops it.") running_ = true;
            if (*line == program_reports::Engine_Start_Up_Done) engine_started_up_ = true;
            if (line->starts_with(program_reports::Log_Closed)) {
                // A device path: its file name follows the last separator, "/" or "\".
                const std::string path = line->substr(program_reports::Log_Closed.size());
                const auto separator = path.find_last_of("/\\");
                std::lock_guard hold(lock_);
                closed_logs_.push_back(separator == std::string::npos ? path : path.substr(separator + 1));
            }
        }
    }

    platform::testing::Child_Process& device_;
    std::atomic<bool> reading_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> engine_started_up_{false};
    mutable std::mutex lock_;
    std::vector<std::string> closed_logs_;  // guarded by lock_
    std::thread reader_;
};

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
        {
            std::lock_guard hold(lock_);
            last_frame_.reset();
            frames_at_replug_ = frames_;
        }
        return Start();
    }
    long Frames() const {
        std::lock_guard hold(lock_);
        return frames_;
    }
    long Frames_Since_Replug() const {
        std::lock_guard hold(lock_);
        return frames_ - frames_at_replug_;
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
    long frames_at_replug_ = 0;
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
    long Polls() const { return polls_; }
    long Failures() const { return failures_; }

private:
    void Loop() {
        modbus_t* context = nullptr;
        while (running_) {
            if (context == nullptr) {
                context = modbus_new_tcp("127.0.0.1", port_);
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

Param_Store::Channel_Parameters Voltage_Channel(int input) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = input;
    record.Input_Type = 2;
    record.Input_Range = 3;
    record.Input_Range_High = 10.0f;
    record.Display_Range_High = 100.0f;
    record.Decimal_Places = 2;
    (void)Param_Store::Set_Record_Text(record.Channel_Name, L"Input " + std::to_wstring(input + 1));
    (void)Param_Store::Set_Record_Text(record.Custom_Unit, L"%");
    return record;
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
    auto folder = platform::fs::Host_Path(medium + L"/0409/Profiles/GUEST/Log");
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

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run's progress shows as it happens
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

    platform::testing::Child_Process device("device", {"--root", root.string(), "--headless", "--modbus-port",
                                                       std::to_string(options->modbus_port)});
    Device_Output output(device);
    const bool up = Eventually([&] { return output.Running() || output.Ended(); }, 180s) && output.Running();
    if (!up || !Eventually([] { return Running().size() >= Programs.size(); }, 120s))
        fail("the device did not boot");

    Param_Store::Configuration_Manager settings;
    Serial_Pc pc(root / "run" / "COM8");
    Modbus_Poller poller(options->modbus_port);
    std::map<std::wstring, Memory_Track> memory;
    std::map<std::wstring, int> pids = Running();
    Clock::time_point logging_started, logging_stopped;
    std::wstring log_medium = L"/SDMemory";
    std::optional<fs::path> second_log;

    if (ok) {
        // The operator's set-up, as the touch-screen program stores it: 20 channels, the fastest
        // rates, logging to the SD card.
        (void)settings.Initialize_Channel(false);
        for (int input = 0; input < Channels; ++input) {
            if (settings.Channel_Settings_Set(Voltage_Channel(input)) != 0)
                fail("channel " + std::to_string(input));
        }
        if (!Set_Session(settings, 1)) fail("the data session was not stored");
        // The touch-screen program announces its channels once the engine's start-up read-backs
        // are done; the engine then configures and starts the front end.
        if (!Eventually([&] { return output.Engine_Started_Up(); }, 120s))
            fail("the engine's start-up never ended");
        const std::uint32_t before = Last_Board_Command("START_MSP_DATA_ACQ");
        if (settings.Channel_Settings_Edit(0, Voltage_Channel(0)) != 0) fail("channel 0");
        if (!Eventually(
                [&] {
                    return Last_Board_Command("START_MSP_DATA_ACQ") > before &&
                           Front_End_Samples_Every_Channel();
                },
                60s)) {
            fail("the engine never started the front end");
        }
        if (settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI) != 0)
            fail("logging");
        logging_started = Clock::now();
        if (!pc.Start()) fail("the serial port did not open");
        poller.Start();
    }

    // The programs as they run once the set-up is done: a restart from here on is a failure.
    pids = Running();
    std::map<std::wstring, int> restarts;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options->seconds);
    const auto fault_at = start + std::chrono::seconds(options->seconds / 2);
    bool fault_done = options->fault.empty();
    const double warm_up_minutes = std::min(1.0, options->seconds / 60.0 / 5.0);
    while (ok && Clock::now() < end) {
        const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
        const auto ids = Running_Ids();
        for (const auto& name : Programs) {
            auto pid = pids.find(name);
            if (pid == pids.end() || !ids.contains(pid->second)) ++restarts[name];
            if (pid == pids.end()) continue;
            if (auto kb = Resident_Kb(pid->second)) {
                auto& track = memory[name];
                if (minutes >= warm_up_minutes && !track.first) track.first = *kb;
                track.last = *kb;
                track.samples.emplace_back(minutes, static_cast<double>(*kb));
            }
        }
        if (!fault_done && Clock::now() >= fault_at) {
            fault_done = true;
            std::printf("soak: fault %s\n", options->fault.c_str());
            if (options->fault == "usb-replug") {
                const long before = pc.Frames();
                if (!pc.Replug(2s)) fail("the serial port did not open again");
                if (!Eventually([&] { return pc.Frames_Since_Replug() >= 10; }, 30s)) {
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
                // The operator stops the log, chooses the internal memory and logs again.
                (void)settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI);
                if (!Set_Session(settings, 2)) fail("the data session was not stored");
                (void)settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI);
                logging_started = Clock::now();
                log_medium = L"/NANDFlash";
            }
        }
        platform::testing::Pace(1s);  // the pace of the readings
    }

    logging_stopped = Clock::now();
    (void)settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI);
    poller.Stop();
    pc.Stop();

    const auto still = Running_Ids();
    std::printf("\n%-18s %10s %10s %12s %s\n", "program", "start kB", "end kB", "kB/min", "");
    for (const auto& name : Programs) {
        const bool runs = pids.contains(name) && still.contains(pids[name]) && restarts[name] == 0;
        const auto& track = memory[name];
        const double slope = track.Slope(warm_up_minutes);
        const double measured = options->seconds / 60.0 - warm_up_minutes;
        const bool grows = slope * measured > Memory_Noise_Kb;
        std::printf("%-18s %10ld %10ld %12.1f %s%s\n", Narrow(name).c_str(), track.first.value_or(0),
                    track.last.value_or(0), slope,
                    runs                                          ? "running"
                    : platform::process::Is_Process_Running(name) ? "RESTARTED"
                                                                  : "GONE",
                    grows ? ", GROWS" : "");
        if (!runs) fail(Narrow(name) + " is gone or was restarted");
        if (grows) fail(Narrow(name) + " grows");
    }

    std::printf(
        "\nDATA frames: %ld, pauses over %lld ms: %ld, longest pause %.0f ms\n", pc.Frames(),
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
        if (!Eventually([&] { return output.Log_Closed(files.back().filename().string()); }, 60s)) {
            fail("the storage program never closed " + files.back().string());
        }
        const auto check = Check_Log(files.back());
        const double expected =
            std::chrono::duration<double, std::milli>(logging_stopped - logging_started).count() /
            Logging_Period_Ms;
        std::printf("log %s: %ld rows, about %.0f expected, numbered without a hole: %s\n",
                    files.back().c_str(), check.rows, expected, check.numbered ? "yes" : "NO");
        if (check.result != 0 || !check.numbered) fail("the log file");
        // The log starts once the engine has the new mode and ends a little after the stop.
        if (std::abs(check.rows - expected) > expected * 0.05 + 250) fail("rows missing from the log");
    }

    ::kill(device.Pid(), SIGINT);
    output.Stop();
    if (device.Wait(90s) != 0) fail("the device did not stop cleanly");
    (void)platform::Remove_Abandoned_Kernel_Objects();
    if (own_root) {
        std::error_code error;
        fs::remove_all(root, error);
        fs::remove_all(root.parent_path() / (root.filename().string() + ".aside"), error);
    }
    std::printf("\nsoak: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
