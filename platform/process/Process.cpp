#include "platform/process/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/clock/Clock.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"

extern char** environ;

namespace platform::process {
namespace {

std::int64_t Real_Monotonic_Ns() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Where the read end of `device`'s lifeline is told: a descriptor number. A program started
// through Launch has it as descriptor Lifeline_Fd whatever its number in the starter.
constexpr const char* Lifeline_Variable = "DAQ_DEVICE_LIFELINE";
constexpr int Lifeline_Fd = 3;

// The read end of the lifeline this process inherited; -1 when it has none (not started by
// `device`, or the descriptor is no pipe).
int Inherited_Lifeline() {
    const char* named = std::getenv(Lifeline_Variable);
    if (named == nullptr || *named == '\0') return -1;
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 65535) return -1;
    struct stat info;
    if (::fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode)) return -1;
    return static_cast<int>(fd);
}

// Where the start helper (daq_spawn, beside `device`) is told to the programs the device starts.
constexpr const char* Spawn_Helper_Variable = "DAQ_SPAWN_HELPER";
constexpr const char* Spawn_Helper_Name = "daq_spawn";

// The start helper: the one `device` (or whoever started this program) named, else the one beside
// this program's file (the device and the build's programs and tests lie beside it). Empty when
// there is none.
std::filesystem::path Spawn_Helper() {
    const auto runnable = [](const std::filesystem::path& file) {
        return !file.empty() && ::access(file.c_str(), X_OK) == 0;
    };
    if (const char* named = std::getenv(Spawn_Helper_Variable); named != nullptr && runnable(named))
        return named;
    std::error_code error;
    const auto own = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && runnable(own.parent_path() / Spawn_Helper_Name))
        return own.parent_path() / Spawn_Helper_Name;
    return {};
}

// The caller's environment, with the device root made explicit so that the program finds the
// same device even when the caller used the default, and the start helper named so that the
// program starts its own programs the same way.
std::vector<std::string> Program_Environment(const std::filesystem::path& helper, bool lifeline) {
    const std::string root_prefix = std::string(Device_Root_Variable) + "=";
    const std::string helper_prefix = std::string(Spawn_Helper_Variable) + "=";
    const std::string lifeline_prefix = std::string(Lifeline_Variable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, root_prefix.c_str(), root_prefix.size()) != 0 &&
            std::strncmp(*entry, helper_prefix.c_str(), helper_prefix.size()) != 0 &&
            std::strncmp(*entry, lifeline_prefix.c_str(), lifeline_prefix.size()) != 0) {
            entries.emplace_back(*entry);
        }
    }
    entries.push_back(root_prefix + Device_Root().string());
    entries.push_back(helper_prefix + helper.string());
    if (lifeline) entries.push_back(lifeline_prefix + std::to_string(Lifeline_Fd));
    return entries;
}

std::optional<std::filesystem::path> Runnable_Program(std::wstring_view device_path) {
    auto host = fs::Host_Path(device_path);
    if (!host) {
        fs::Set_Last_Error(fs::Error_Path_Not_Found);
        return std::nullopt;
    }
    struct stat info;
    if (::stat(host->c_str(), &info) != 0) {
        fs::Set_Last_Error(fs::Error_File_Not_Found);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode) || ::access(host->c_str(), X_OK) != 0) {
        fs::Set_Last_Error(fs::Error_Access_Denied);
        return std::nullopt;
    }
    return host;
}

// The program starts from the start helper (daq_spawn), which this process spawns and waits for:
// the helper spawns the program and ends, so the program belongs to no waiting parent (it goes to
// `device`, the subreaper that watches the programs) and starts also when the caller has ended
// meanwhile; the helper's end tells whether the system could start it. A start at a later time
// waits in a helper's process of its own, not in a copy of the caller, so that no process under
// the caller's program name stands around while it waits. Nothing is forked: spawning copies
// none of the caller's page tables (nor the address sanitizer's), and nothing of the caller runs
// in another process. The program keeps none of the caller's files (sockets, pipes) but stdin,
// stdout and stderr and the device's lifeline, and no signal handler, ignored or blocked signal of
// the caller.
bool Launch(const std::filesystem::path& program, std::int64_t deadline_ns) {
    const std::filesystem::path helper = Spawn_Helper();
    if (helper.empty()) {
        fs::Set_Last_Error(fs::Error_General_Failure);
        return false;
    }
    std::vector<std::string> arguments = {helper.string()};
    if (deadline_ns > Real_Monotonic_Ns()) {
        arguments.push_back("--at");
        arguments.push_back(std::to_string(deadline_ns));
    }
    arguments.push_back(program.string());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int lifeline = Inherited_Lifeline();
    std::vector<std::string> environment = Program_Environment(helper, lifeline >= 0);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    sigset_t all_signals, no_signals;
    sigfillset(&all_signals);
    sigemptyset(&no_signals);
    const bool actions_made = ::posix_spawn_file_actions_init(&actions) == 0;
    // A descriptor duplicated onto itself loses its close-on-exec flag.
    bool ready = actions_made &&
                 (lifeline < 0 || ::posix_spawn_file_actions_adddup2(&actions, lifeline, Lifeline_Fd) == 0);
    ready = ready &&
            ::posix_spawn_file_actions_addclosefrom_np(&actions, lifeline < 0 ? 3 : Lifeline_Fd + 1) == 0;
    bool attributes_made = ready && ::posix_spawnattr_init(&attributes) == 0;
    ready = attributes_made && ::posix_spawnattr_setsigdefault(&attributes, &all_signals) == 0 &&
            ::posix_spawnattr_setsigmask(&attributes, &no_signals) == 0 &&
            ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    bool started = false;
    pid_t child = -1;
    if (ready && ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
        int raw = 0;
        pid_t waited = -1;
        while ((waited = ::waitpid(child, &raw, 0)) < 0 && errno == EINTR) {
        }
        started = waited == child && WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
    }
    if (attributes_made) ::posix_spawnattr_destroy(&attributes);
    if (actions_made) ::posix_spawn_file_actions_destroy(&actions);
    if (!started) fs::Set_Last_Error(fs::Error_General_Failure);
    return started;
}

std::optional<std::string> Read_Whole(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// The device root a process works on, as Device_Root() computes it inside that process; `task` is
// the /proc folder of one of its threads that still runs.
std::optional<std::filesystem::path> Root_Of(const std::string& task) {
    auto environment = Read_Whole(task + "/environ");
    if (!environment) return std::nullopt;
    std::string prefix = std::string(Device_Root_Variable) + "=";
    std::string value;
    for (size_t start = 0; start < environment->size();) {
        size_t end = environment->find('\0', start);
        if (end == std::string::npos) end = environment->size();
        std::string_view entry(environment->data() + start, end - start);
        if (entry.substr(0, prefix.size()) == prefix) value = std::string(entry.substr(prefix.size()));
        start = end + 1;
    }
    if (value.empty()) value = "device-root";
    std::filesystem::path root = value;
    if (root.is_relative()) {
        std::error_code error;
        auto cwd = std::filesystem::read_symlink(task + "/cwd", error);
        if (error) return std::nullopt;
        root = cwd / root;
    }
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(root, error);
    if (error) return std::nullopt;
    return canonical;
}

// Whether a thread of a process has ended: a zombie, or its entry gone. Its state is the letter
// after the name, which is in parentheses and may itself hold them.
bool Thread_Has_Ended(const std::string& task) {
    const auto stat = Read_Whole(task + "/stat");
    if (!stat) return true;
    const auto name_end = stat->rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= stat->size()) return true;
    const char state = (*stat)[name_end + 2];
    return state == 'Z' || state == 'X';
}

// The /proc folders of a process's threads.
std::vector<std::string> Threads_Of(const std::string& pid) {
    std::vector<std::string> threads;
    const std::string folder = "/proc/" + pid + "/task";
    DIR* tasks = ::opendir(folder.c_str());
    if (tasks == nullptr) return threads;
    while (dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.') threads.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(tasks);
    return threads;
}

// A process's executable, and the /proc folder of a thread that still has it. A thread gives the
// executable up early in its end; the process's first thread may end (or be ended first) while
// the others still run, with the process's open files and the locks on them, so each thread is
// asked in turn.
std::optional<std::pair<std::filesystem::path, std::string>> Executable_Of(const std::string& pid) {
    std::error_code error;
    const std::string process = "/proc/" + pid;
    auto exe = std::filesystem::read_symlink(process + "/exe", error);
    if (!error) return std::pair{std::move(exe), process};
    for (const std::string& thread : Threads_Of(pid)) {
        exe = std::filesystem::read_symlink(thread + "/exe", error);
        if (!error) return std::pair{std::move(exe), thread};
    }
    return std::nullopt;
}

// Walks the processes of this device root whose executable name passes `wanted`, by process id.
template <typename Wanted>
std::vector<Process_Entry> Walk(Wanted wanted) {
    std::vector<Process_Entry> found;
    const std::filesystem::path own_root = Device_Root();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    while (dirent* entry = ::readdir(proc)) {
        std::string pid = entry->d_name;
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // A process that has ended (also one not yet reaped) has no executable any more.
        auto executable = Executable_Of(pid);
        if (!executable) continue;
        std::string file = executable->first.filename().string();
        constexpr std::string_view Deleted = " (deleted)";
        if (file.size() > Deleted.size() && file.ends_with(Deleted))
            file.resize(file.size() - Deleted.size());
        std::wstring name = From_Utf8(file);
        if (!wanted(name)) continue;
        // A program's environment as it was started; this process may have changed its own since.
        if (std::stoi(pid) != ::getpid()) {
            auto root = Root_Of(executable->second);
            if (!root || *root != own_root) continue;
        }
        found.push_back(Process_Entry{std::stoi(pid), std::move(name)});
    }
    ::closedir(proc);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return found;
}

// A process has gone once every thread of it has ended: until the last one has, the process's
// files stay open and their locks held.
bool Is_Gone(int pid) {
    const auto threads = Threads_Of(std::to_string(pid));
    return std::all_of(threads.begin(), threads.end(), Thread_Has_Ended);
}

}  // namespace

bool Start_Program(std::wstring_view device_path) {
    auto program = Runnable_Program(device_path);
    return program && Launch(*program, 0);
}

bool Start_Program_At(std::wstring_view device_path, const System_Time& local_time) {
    File_Time local;
    if (!System_Time_To_File_Time(local_time, local)) {
        fs::Set_Last_Error(fs::Error_Invalid_Parameter);
        return false;
    }
    auto program = Runnable_Program(device_path);
    if (!program) return false;
    auto delay_100ns = static_cast<std::int64_t>(Local_File_Time_To_File_Time(local)) -
                       static_cast<std::int64_t>(Get_System_Time_As_File_Time());
    // The start waits on the host's monotonic clock: the delay is measured on the device clock now.
    std::int64_t deadline = delay_100ns > 0 ? Real_Monotonic_Ns() + delay_100ns * 100 : 0;
    return Launch(*program, deadline);
}

std::vector<Process_Entry> Process_Snapshot() {
    return Walk([](const std::wstring&) { return true; });
}

bool Is_Process_Running(std::wstring_view exe_name) {
    return !Walk([&](const std::wstring& name) { return Equal_No_Case(name, exe_name); }).empty();
}

namespace {

std::filesystem::path Termination_Mark(int pid) {
    return Device_Root() / "run" / "terminated" / std::to_string(pid);
}

void Kill_And_Wait(int pid) {
    // The boot program, which watches the programs, asks for the mark when the process has gone:
    // an end asked for is no fault of the program.
    std::error_code error;
    std::filesystem::create_directories(Termination_Mark(pid).parent_path(), error);
    if (const int mark = ::open(Termination_Mark(pid).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        mark >= 0)
        ::close(mark);
    if (::kill(pid, SIGKILL) != 0) {
        std::filesystem::remove(Termination_Mark(pid), error);
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Is_Gone(pid) && std::chrono::steady_clock::now() < deadline) {
        Host_Sleep(2);
    }
}

}  // namespace

bool End_Process(std::wstring_view exe_name) {
    auto found = Walk([&](const std::wstring& name) { return Equal_No_Case(name, exe_name); });
    if (found.empty()) return false;
    Kill_And_Wait(found.front().id);
    return true;
}

bool Take_Termination_Mark(int id) {
    std::error_code error;
    return std::filesystem::remove(Termination_Mark(id), error);
}

void Clear_Termination_Marks() {
    std::error_code error;
    std::filesystem::remove_all(Device_Root() / "run" / "terminated", error);
}

bool Terminate_Process(int id) {
    // The id is looked up again among this root's processes, so that another device root's
    // process is never ended through an id of its own.
    for (const Process_Entry& entry : Process_Snapshot()) {
        if (entry.id != id) continue;
        Kill_And_Wait(id);
        return true;
    }
    return false;
}

std::filesystem::path Program_Host_Folder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

std::wstring Get_Exe_Directory() {
    const auto host = Program_Host_Folder();
    if (host.empty()) return {};
    auto folder = fs::Device_Path(host);
    if (!folder) return {};
    if (folder->empty() || folder->back() != L'\\') *folder += L'\\';
    return *folder;
}

void Release_Freed_Memory() { (void)::malloc_trim(0); }

bool Hold_Device_Lifeline() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // The write end stays in this process alone (close-on-exec) for as long as it lives; the read
    // end goes to every process it starts.
    if (::fcntl(ends[0], F_SETFD, 0) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    return ::setenv(Lifeline_Variable, std::to_string(ends[0]).c_str(), 1) == 0;
}

void End_With_Device(void (*last_step)()) {
    const int lifeline = Inherited_Lifeline();
    if (lifeline < 0) return;
    std::thread([lifeline, last_step] {
        pollfd hang_up{lifeline, 0, 0};
        for (;;) {
            if (::poll(&hang_up, 1, -1) < 0) continue;
            // A descriptor closed under the watch can tell nothing more: watching it would spin.
            if ((hang_up.revents & POLLNVAL) != 0) return;
            if ((hang_up.revents & (POLLHUP | POLLERR)) != 0) break;
        }
        if (last_step != nullptr) last_step();
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

bool Output_Goes_To_Terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace platform::process
