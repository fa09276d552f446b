// device: the stand-in for the device's operating-system boot.
//   device [--root DIR] [--headless] [--modbus-port N] [--model N]
// Prepares the device root (storage folders, registry keys, the program files of the build as the
// operating-system image in "Windows"), starts the simulated board (devsim) and then
// "\Windows\BootLauncher.exe" when the image has it. A reset request restarts the programs; a
// power-off request (also the board's, when the device switches itself off), Ctrl-C or SIGTERM
// ends every process the device started and stops it. A program of the device that dies without
// another program having ended it restarts the programs, as the device's watchdog resets it. The
// board and the programs end with `device` whatever ends it, and a root where programs of an
// earlier device still run is refused.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/boot/Device_Image.h"
#include "platform/boot/Process_Tree.h"
#include "platform/boot/Watchdog.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/File_Replace.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/power/Power.h"
#include "platform/process/Process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::atomic<int> g_signal{0};
// Written by the signal handlers, so that the main loop sleeps until something happens.
int g_wake_pipe[2] = {-1, -1};

void Wake_Main_Loop() {
    const char byte = 0;
    [[maybe_unused]] auto written = ::write(g_wake_pipe[1], &byte, 1);
}

void On_Signal(int signal) {
    g_signal = signal;
    Wake_Main_Loop();
}

void On_Child_Ended(int) { Wake_Main_Loop(); }

// What ends the main loop's sleep: a signal (Ctrl-C, SIGTERM, a process of the device ending)
// or a power request appearing in the run folder. Nothing else needs the device's attention,
// so it does not wake on a period.
class Main_Loop_Wake {
public:
    explicit Main_Loop_Wake(const fs::path& run_folder) {
        if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wake_pipe[0] = g_wake_pipe[1] = -1;
        watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch_ >= 0 &&
            ::inotify_add_watch(watch_, run_folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            ::close(watch_);
            watch_ = -1;
        }
    }
    ~Main_Loop_Wake() {
        if (watch_ >= 0) ::close(watch_);
    }
    Main_Loop_Wake(const Main_Loop_Wake&) = delete;
    Main_Loop_Wake& operator=(const Main_Loop_Wake&) = delete;

    // Sleeps until woken, or at most `limit_ms` (-1: no limit).
    void Wait(int limit_ms = -1) {
        pollfd watch[2] = {{g_wake_pipe[0], POLLIN, 0}, {watch_, POLLIN, 0}};
        // Without a watch on the folder (no inotify), a power request is looked for each second.
        int timeout_ms = watch_ >= 0 && g_wake_pipe[0] >= 0 ? -1 : 1000;
        if (limit_ms >= 0 && (timeout_ms < 0 || limit_ms < timeout_ms)) timeout_ms = limit_ms;
        if (::poll(watch, 2, timeout_ms) < 0) return;
        char drain[256];
        while (g_wake_pipe[0] >= 0 && ::read(g_wake_pipe[0], drain, sizeof drain) > 0) {
        }
        while (watch_ >= 0 && ::read(watch_, drain, sizeof drain) > 0) {
        }
    }

private:
    int watch_ = -1;
};

struct Options {
    std::optional<fs::path> root;
    bool headless = false;
    std::optional<int> modbus_port;
    char model = '1';
};

constexpr const char* Usage =
    "usage: device [--root DIR] [--headless] [--modbus-port N] [--model N]\n"
    "  --root DIR        the device root (default $DAQ_DEVICE_ROOT, else ./device-root)\n"
    "  --headless        no window, also where a display is\n"
    "  --modbus-port N   the Modbus/TCP port (default 502 as root, else 1502)\n"
    "  --model N         the product model the simulated board reports: 1 (default) and 2 have\n"
    "                    8 and 16 inputs, 3 and 4 the same with the network link (Modbus/TCP)\n";
constexpr const wchar_t* Boot_Launcher = L"\\Windows\\BootLauncher.exe";
constexpr auto Board_Start_Timeout = 30s;
constexpr auto End_Grace = 3s;
// Programs of an earlier device end by themselves once their `device` has gone (their pipe to it
// closes); a root is refused for those still running after this time.
constexpr auto Earlier_Programs_End_Limit = 5s;

// After a start of the programs that verifies a new application, the boot launcher decides what
// runs: it falls back to the copy before it, ending and starting programs itself (its launch
// delay, two verification waits and the ends between them). A program that dies within this time
// while the launcher notes a verification underway is judged at its end: it is a fault only when
// no program of its name runs then. Any other end is judged at once, so that the watchdog acts as
// soon after a start as later.
constexpr auto Boot_Settle = 20s;

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            options.root = argv[++i];
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--modbus-port" && i + 1 < argc) {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 1 || port > 65535) return std::nullopt;
            options.modbus_port = static_cast<int>(port);
        } else if (arg == "--model" && i + 1 < argc) {
            std::string model = argv[++i];
            if (model.size() != 1 || model[0] < '1' || model[0] > '4') return std::nullopt;
            options.model = model[0];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

fs::path Own_Folder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "device: %s\n", message.c_str());
    return 1;
}

// The links of the serial ports an earlier board of the root made: they name terminals that are no
// longer its own, which another device may have taken since.
void Remove_Board_Links(const fs::path& root) {
    std::error_code ignored;
    for (const char* port : {"COM8", "COM3"}) fs::remove(root / "run" / port, ignored);
}

// Starts the board beside this program and waits until it answers. Links a board before it left
// are removed first: until the new board makes its own, the root's port leads nowhere. -1, with
// `why`, when it does not: the board ended before its first answer, or never answered.
pid_t Start_Board(const fs::path& devsim, const fs::path& root, char model, std::string& why) {
    Remove_Board_Links(root);
    // Spawned, not forked: a copy of this process (and of the address sanitizer's page tables in
    // the sanitizer build) would cost more than the board's start.
    std::string devsim_text = devsim.string();
    std::string root_text = root.string();
    char model_text[] = {model, '\0'};
    char root_option[] = "--root";
    char model_option[] = "--model";
    char* const arguments[] = {devsim_text.data(), root_option, root_text.data(),
                               model_option,       model_text,  nullptr};
    posix_spawn_file_actions_t actions;
    why = "it cannot be started";
    if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
    pid_t pid = -1;
    const bool spawned =
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        ::posix_spawn(&pid, devsim_text.c_str(), &actions, nullptr, arguments, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return -1;
    auto deadline = std::chrono::steady_clock::now() + Board_Start_Timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        auto reply = platform::board_link::Request("ping", 1000);
        if (reply && reply->ok) return pid;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            why = "it ended before its first answer";
            return -1;
        }
        platform::Host_Sleep(50);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    (void)::waitpid(pid, &status, 0);
    why = "it did not answer";
    return -1;
}

// `quiet`: only a failure is printed.
void Start_Programs(bool quiet = false) {
    platform::process::Clear_Termination_Marks();
    if (!fs::exists(platform::Device_Root() / "Windows" / "BootLauncher.exe")) {
        std::printf("No \\Windows\\BootLauncher.exe in the image yet: only the board runs.\n");
    } else if (!platform::process::Start_Program(Boot_Launcher)) {
        std::printf("\\Windows\\BootLauncher.exe could not be started.\n");
    } else if (!quiet && ::isatty(STDOUT_FILENO) != 1) {
        // For the programs that start a device and follow its output; a person needs only the ports.
        std::printf("Started \\Windows\\BootLauncher.exe.\n");
    }
    std::fflush(stdout);
}

// The device root: the option, else DAQ_DEVICE_ROOT, else ./device-root; made and given to every
// program the device starts.
fs::path Take_Root(const Options& options) {
    const char* variable = std::getenv(platform::Device_Root_Variable);
    fs::path root =
        options.root ? *options.root : fs::path(variable != nullptr && *variable ? variable : "device-root");
    std::error_code error;
    fs::create_directories(root, error);
    root = fs::weakly_canonical(fs::absolute(root), error);
    ::setenv(platform::Device_Root_Variable, root.c_str(), 1);
    return root;
}

// The board and the programs of an earlier device that still run on this root (its `device` was
// ended without ending them), each as " name (pid)"; empty when none does.
std::string Programs_Still_Running() {
    std::string running;
    for (const auto& entry : platform::process::Process_Snapshot()) {
        const std::string name(entry.exe_name.begin(), entry.exe_name.end());
        const auto watched = platform::boot::Watched_Program(name.substr(0, 15));
        if (entry.id == ::getpid() || (name != "devsim" && (!watched || *watched != name))) continue;
        running += " " + name + " (" + std::to_string(entry.id) + ")";
    }
    return running;
}

// Makes the root ready to boot and takes it for this device: the lock, held as long as it is
// open, keeps a second device off the same root, and a root where an earlier device's programs
// still run is not booted again beside them. Empty lock, with `why`, when it cannot.
platform::board_link::Owned_Fd Prepare_Device(const fs::path& root, const fs::path& bin,
                                              std::size_t& installed, std::string& why) {
    if (!platform::boot::Prepare_Root(root, why)) return {};
    platform::board_link::Owned_Fd lock(
        ::open((root / "run" / "device.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock || ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        why = "a device runs on " + root.string() + " already";
        return {};
    }
    std::string running = Programs_Still_Running();
    for (const auto deadline = std::chrono::steady_clock::now() + Earlier_Programs_End_Limit;
         !running.empty() && std::chrono::steady_clock::now() < deadline;
         running = Programs_Still_Running()) {
        platform::Host_Sleep(20);
    }
    if (!running.empty()) {
        why = "programs of an earlier device still run on " + root.string() + ":" + running +
              "; end them before starting the device again";
        return {};
    }
    std::vector<std::string> files;
    if (!platform::boot::Install_Image(bin, root, files, why)) return {};
    installed = files.size();
    (void)platform::Remove_Abandoned_Kernel_Objects();
    (void)platform::power::Take_Power_Request();  // a request left by a previous run is stale
    platform::power::Forget_Watchdog_Restart();
    platform::power::Forget_Upgrade_Verification();
    return lock;
}

// The port the server listens on, written where tools find it; -1 when it cannot be written.
int Publish_Modbus_Port(const Options& options, const fs::path& root) {
    int modbus_port = options.modbus_port ? *options.modbus_port : (::geteuid() == 0 ? 502 : 1502);
    if (platform::fs::Replace_Host_File(root / "run" / "modbus.port", std::to_string(modbus_port) + "\n") !=
        0) {
        return -1;
    }
    ::setenv("DAQ_MODBUS_PORT", std::to_string(modbus_port).c_str(), 1);
    return modbus_port;
}

void Catch_Signals() {
    struct sigaction action {};
    action.sa_handler = On_Signal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    struct sigaction child_action {};
    child_action.sa_handler = On_Child_Ended;
    child_action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &child_action, nullptr);
}

// The running device and where a person reaches its parts.
struct Device {
    fs::path root;
    fs::path bin;
    fs::path devsim;
    char model = '1';
    pid_t board = -1;
    int modbus_port = 0;
    std::size_t installed = 0;
    const char* display = nullptr;  // the display the screen's window is on; null: headless
};

void Print_Where(const Device& device) {
    const fs::path& root = device.root;
    std::printf("Serial port (USB, PC side): %s\n", (root / "run" / "COM8").c_str());
    std::printf("Modbus/TCP port: %d (written to %s)\n", device.modbus_port,
                (root / "run" / "modbus.port").c_str());
    std::printf("Model: %c (%s)\n", device.model,
                device.model >= '3' ? "with the network link: live values over Modbus/TCP"
                                    : "no network link: no live value over Modbus/TCP; --model 3 has one");
    if (device.display == nullptr) {
        std::printf("Screen: headless (no window)\n");
    } else {
        std::printf("Screen: a window on display %s\n", device.display);
    }
}

// The device's watchdog: what it saw of the programs since they were last started.
struct Program_Watch {
    std::chrono::steady_clock::time_point started;
    std::vector<std::string_view> died_while_booting;
    platform::boot::Restart_Budget restarts;
    // Children the device itself ended and could not reap then: their ends are its own.
    std::vector<pid_t> own_ends;
    platform::boot::Hang_Judge hangs;
};

// What ended in one moment: the board, programs, a program hung on a settings lock. It is met by
// one restart, one entry of the budget: programs that end with the others (the board's end takes
// the programs' links with it) belong to it until the restart has ended the programs.
struct Incident {
    bool board = false;
    std::vector<std::string> programs;
    std::optional<platform::boot::Lock_Hold> hung;
    std::string hung_program;

    bool Empty() const { return !board && programs.empty() && !hung; }
    void Add(std::string_view program) {
        if (std::find(programs.begin(), programs.end(), program) == programs.end())
            programs.emplace_back(program);
    }
    // "server.exe", "server.exe and SampleStore.exe".
    std::string Programs() const {
        std::string text;
        for (std::size_t i = 0; i < programs.size(); ++i) text += (i == 0 ? "" : " and ") + programs[i];
        return text;
    }
};

// Ends the programs (the board stays). A program the device ended is no fault of its own, also
// when its end is reaped later.
void End_Programs(Device& device, Program_Watch& watch, std::vector<pid_t>& reaped) {
    for (pid_t pid : platform::boot::End_Descendants(::getpid(), {device.board}, End_Grace, reaped))
        watch.own_ends.push_back(pid);
}

// Ends the programs (the board stays, back at its power-on state) and starts them again.
void Restart_Programs(Device& device, Program_Watch& watch, std::vector<pid_t>& reaped, bool quiet) {
    End_Programs(device, watch, reaped);
    (void)platform::board_link::Request("reset");
    (void)platform::Remove_Abandoned_Kernel_Objects();
    platform::power::Forget_Upgrade_Verification();
    Start_Programs(quiet);
    watch.started = std::chrono::steady_clock::now();
    watch.died_while_booting.clear();
}

// Starts a new board at its power-on state, with no configuration and no sampling. A board that
// ends before its first answer is one more end of the board, against the same budget as every
// other. False when the budget stops the device.
bool Start_New_Board(Device& device, Program_Watch& watch) {
    for (;;) {
        std::string why;
        device.board = Start_Board(device.devsim, device.root, device.model, why);
        if (device.board >= 0) {
            std::printf("The simulated board runs again.\n");
            std::fflush(stdout);
            return true;
        }
        if (!watch.restarts.Take(std::chrono::steady_clock::now())) {
            std::printf("The simulated board ended again; it keeps failing, stopping (%s; %s).\n",
                        why.c_str(), watch.restarts.Refusal().c_str());
            return false;
        }
        std::printf("The simulated board ended as it started (%s); starting it again.\n", why.c_str());
        std::fflush(stdout);
    }
}

// What the device says of an incident, and of one that stops it.
void Say_Incident(const Incident& incident) {
    if (incident.hung) {
        std::printf("Watchdog: %s holds %.*s for %lld s and does not let go; restarting the programs.\n",
                    incident.hung_program.c_str(), static_cast<int>(incident.hung->lock.size()),
                    incident.hung->lock.data(),
                    static_cast<long long>((platform::boot::Monotonic_Now_Ns() - incident.hung->since_ns) /
                                           1'000'000'000));
    } else if (incident.board && incident.programs.empty()) {
        std::printf("The simulated board ended; starting it and the programs again.\n");
    } else if (incident.board) {
        std::printf("The simulated board ended, and %s with it; starting it and the programs again.\n",
                    incident.Programs().c_str());
    } else {
        std::printf("Watchdog: %s ended unexpectedly; restarting the programs.\n",
                    incident.Programs().c_str());
    }
    std::fflush(stdout);
}
void Say_Stop(const Incident& incident, const std::string& why) {
    if (incident.hung) {
        std::printf(
            "Watchdog: %s holds %.*s and does not let go again; the programs keep failing, stopping (%s).\n",
            incident.hung_program.c_str(), static_cast<int>(incident.hung->lock.size()),
            incident.hung->lock.data(), why.c_str());
    } else if (incident.board) {
        std::printf("The simulated board ended again; it keeps failing, stopping (%s).\n", why.c_str());
    } else {
        std::printf("Watchdog: %s ended unexpectedly again; the programs keep failing, stopping (%s).\n",
                    incident.Programs().c_str(), why.c_str());
    }
}

// A program died or hung, or the board ended: every program starts again, as the device's watchdog
// resets it, and the touch-screen program started next tells the operator. A log that was running
// ends with its rows (the storage program closes it, or a killed one left every row it wrote), and
// nothing shows a log running that nobody writes: restarting the one program alone would leave its
// peers in the middle of their exchanges with it (a new storage program would split the log into a
// second file; a new engine would redo its start-up under a running screen). A board that ended is
// started again first, at its power-on state, and the engine's start-up configures it: left to the
// programs that ran, a board restarted under them would leave a log with a hole nothing shows. A
// device whose programs or board keep failing is not brought back again and again: one budget
// counts every incident. False when the device stops instead.
bool Restart_After(Device& device, Program_Watch& watch, std::vector<pid_t>& reaped, Incident incident) {
    if (!watch.restarts.Take(std::chrono::steady_clock::now())) {
        Say_Stop(incident, watch.restarts.Refusal());
        return false;
    }
    Say_Incident(incident);
    // A hung holder answers no request to end: it is ended at once, also when it is no program the
    // device started, since every program waits for it.
    if (incident.hung) ::kill(incident.hung->pid, SIGKILL);
    // The old programs are gone before the note is left, so that only the new ones read it.
    End_Programs(device, watch, reaped);
    int status = 0;
    if (!incident.board && ::waitpid(device.board, &status, WNOHANG) == device.board) {
        // The board ended while the programs did: the same moment.
        incident.board = true;
        std::printf("And the simulated board ended with them: it starts again too.\n");
        std::fflush(stdout);
    }
    bool noted = true;
    if (incident.board) noted = platform::power::Record_Watchdog_Restart("devsim") && noted;
    for (const std::string& program : incident.programs)
        noted = platform::power::Record_Watchdog_Restart(program) && noted;
    if (incident.hung)
        noted = platform::power::Record_Watchdog_Restart(incident.hung_program,
                                                         platform::power::Restart_Cause::Hung) &&
                noted;
    if (!noted) std::fprintf(stderr, "device: the watchdog restart cannot be noted for the screen\n");
    if (incident.board && !Start_New_Board(device, watch)) return false;
    Restart_Programs(device, watch, reaped, true);
    return true;
}

// The incident that ended processes of the device since the last look, if any: every ended child
// is reaped and judged. An end the device or another program asked for is no incident.
Incident Ended_Since_Last_Look(Device& device, Program_Watch& watch) {
    Incident incident;
    for (const auto& child : platform::boot::Reap_Named_Children()) {
        if (const auto own = std::find(watch.own_ends.begin(), watch.own_ends.end(), child.pid);
            own != watch.own_ends.end()) {
            watch.own_ends.erase(own);
            continue;
        }
        if (child.pid == device.board) {
            incident.board = true;
            continue;
        }
        const auto program = platform::boot::Watched_Program(child.name);
        if (!program || platform::process::Take_Termination_Mark(child.pid)) continue;
        if (std::chrono::steady_clock::now() - watch.started < Boot_Settle &&
            platform::power::Upgrade_Verification_Underway()) {
            watch.died_while_booting.push_back(*program);
        } else {
            incident.Add(*program);
        }
    }
    if (!watch.died_while_booting.empty() &&
        std::chrono::steady_clock::now() >= watch.started + Boot_Settle) {
        for (std::string_view program : watch.died_while_booting) {
            if (!platform::process::Is_Process_Running(std::wstring(program.begin(), program.end())))
                incident.Add(program);
        }
        watch.died_while_booting.clear();
    }
    return incident;
}

// How often the device looks at the settings locks' holders.
constexpr int Hang_Look_Ms = 1000;

// Runs until a signal, a power-off or a board that does not start again: a board that ended is
// started again with the programs, a reset restarts the programs, and so does a program that dies
// or hangs.
void Run_Until_Stopped(Device& device, Main_Loop_Wake& wake, std::vector<pid_t>& reaped) {
    Program_Watch watch;
    watch.started = std::chrono::steady_clock::now();
    for (;;) {
        if (g_signal != 0) break;
        // A request first: the programs it ends are no fault of theirs.
        auto request = platform::power::Take_Power_Request();
        if (request == platform::power::Power_Request::Off) {
            std::printf("Power off.\n");
            break;
        }
        if (request == platform::power::Power_Request::Reset) {
            std::printf("Reset: restarting the programs.\n");
            std::fflush(stdout);
            // No log runs after it; a watchdog restart the operator has not seen yet stays told.
            platform::power::Note_Log_Running(false);
            Restart_Programs(device, watch, reaped, false);
            continue;  // a request may have come during the restart
        }
        Incident incident = Ended_Since_Last_Look(device, watch);
        if (incident.Empty()) {
            const auto hold = platform::boot::Oldest_Lock_Hold();
            if (watch.hangs.Hung(hold, platform::boot::Monotonic_Now_Ns())) {
                incident.hung = hold;
                incident.hung_program = platform::boot::Program_Name_Of(hold->pid);
            }
        }
        if (!incident.Empty()) {
            if (!Restart_After(device, watch, reaped, std::move(incident))) break;
            continue;
        }
        int limit_ms = Hang_Look_Ms;
        if (!watch.died_while_booting.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(watch.started + Boot_Settle -
                                                                           std::chrono::steady_clock::now());
            limit_ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, Hang_Look_Ms));
        }
        wake.Wait(limit_ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    auto options = Parse(argc, argv);
    if (!options) {
        std::fputs(Usage, stderr);
        return 2;
    }
    Device device;
    device.root = Take_Root(*options);
    device.model = options->model;

    // Programs started by programs (the detached start ends its own parent) stay below us, so
    // that a stop ends them all.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::string why;
    device.bin = Own_Folder();
    const auto lock = Prepare_Device(device.root, device.bin, device.installed, why);
    if (!lock) return Fail(why);
    // Before anything is started: the board and every program inherit the lifeline.
    if (!platform::process::Hold_Device_Lifeline()) return Fail("cannot make the pipe its programs end with");
    device.modbus_port = Publish_Modbus_Port(*options, device.root);
    if (device.modbus_port < 0) return Fail("cannot write run/modbus.port");
    const char* display = std::getenv("DISPLAY");
    const bool headless = options->headless || display == nullptr || *display == '\0';
    if (headless) ::setenv("DAQ_HEADLESS", "1", 1);
    device.display = headless ? nullptr : display;

    Main_Loop_Wake wake(device.root / "run");
    Catch_Signals();
    device.devsim = device.bin / "devsim";
    device.board = Start_Board(device.devsim, device.root, device.model, why);
    if (device.board < 0)
        return Fail("the simulated board (" + device.devsim.string() + ") did not start: " + why);

    Print_Where(device);
    Start_Programs();
    std::printf("Device running; Ctrl-C stops it.\n");
    std::fflush(stdout);

    std::vector<pid_t> reaped;
    Run_Until_Stopped(device, wake, reaped);

    std::printf("Stopping the device.\n");
    std::fflush(stdout);
    // The programs first, while the board still answers them; then the board.
    platform::boot::End_Descendants(::getpid(), {device.board}, End_Grace, reaped);
    platform::boot::End_Descendants(::getpid(), {}, End_Grace, reaped);
    Remove_Board_Links(device.root);
    (void)platform::Remove_Abandoned_Kernel_Objects();
    std::printf("Device stopped.\n");
    return 0;
}
