/*
 * Passes power states, restart requests and watchdog notes between programs as small files in the
 * device root's run folder. Writers replace a file whole, and a missing file means there is
 * nothing to tell, so withdrawing a note is deleting it. A log's note has to be set before
 * Record_Watchdog_Restart, which folds it into the restart's note and deletes it. Two things are
 * kept elsewhere: the state history in this process's memory under a mutex, and the bench's idle
 * time as an atomic counter in a shared area.
 */
#include "platform/power/Power.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/Device_Root.h"
#include "platform/fs/File_Replace.h"

namespace platform::power {
namespace {

constexpr size_t History_Length = 256;

struct History {
    std::mutex lock;
    std::deque<std::uint32_t> states;
};

History& Own_History() {
    static auto* const history = new History;  // never destroyed: threads may outlive an exit()
    return *history;
}

std::filesystem::path Run_Folder() { return Device_Root() / "run"; }

// Replaced whole: a reader (the device, another program) sees the old or the new text.
bool Write_File(const std::filesystem::path& file, const std::string& text) {
    // An error here is not reported by itself; the result comes from the replacement alone.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return platform::fs::Replace_Host_File(file, text, 0644) == 0;
}

// Gives the first line without its newline, so a file holding "reset\n" compares equal to "reset".
// An empty file gives an empty string, not nullopt.
std::optional<std::string> Read_File(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string text;
    std::getline(in, text);
    return text;
}

std::optional<Power_Request> Parse_Request(const std::string& text) {
    if (text == "reset") return Power_Request::Reset;
    if (text == "off") return Power_Request::Off;
    return std::nullopt;
}

}  // namespace

bool Set_System_Power_State(std::wstring_view state_name, std::uint32_t state, std::uint32_t options) {
    (void)options;  // the force flag changes nothing here: every request is carried out
    // A named state the device knows by its name only is not modelled; the programs pass none.
    if (!state_name.empty()) return false;
    // Checked before anything is recorded, so a refused state leaves the history and the files as
    // they were.
    if (state != Power_State_On && state != Power_State_Off && state != Power_State_Reset &&
        state != Power_State_User_Idle) {
        return false;
    }
    {
        History& history = Own_History();
        std::lock_guard guard(history.lock);
        history.states.push_back(state);
        // Each call adds one entry, so dropping one is enough: the 257th state pushes out the
        // first.
        if (history.states.size() > History_Length) history.states.pop_front();
    }
    bool recorded = Write_File(Run_Folder() / "power_state", std::to_string(state) + "\n");
    // The write stands before `&& recorded` so that the request still goes out when recording the
    // state failed. There is one request file, so a later request replaces one not yet taken.
    if (state == Power_State_Reset) return Write_File(Run_Folder() / "power_request", "reset\n") && recorded;
    if (state == Power_State_Off) return Write_File(Run_Folder() / "power_request", "off\n") && recorded;
    return recorded;
}

std::optional<Power_Request> Read_Power_Request() {
    auto text = Read_File(Run_Folder() / "power_request");
    if (!text) return std::nullopt;
    return Parse_Request(*text);
}

std::optional<Power_Request> Take_Power_Request() {
    // Renaming the file claims it: of two takers only one succeeds.
    std::filesystem::path file = Run_Folder() / "power_request";
    std::filesystem::path claimed = file;
    // The process id keeps the claims of different programs apart, as in power_request.taken.412.
    claimed += ".taken." + std::to_string(::getpid());
    if (::rename(file.c_str(), claimed.c_str()) != 0) return std::nullopt;
    auto text = Read_File(claimed);
    ::unlink(claimed.c_str());
    // The claimed file is already deleted here, so a request with unknown text is used up as well.
    if (!text) return std::nullopt;
    return Parse_Request(*text);
}

namespace {

std::filesystem::path Watchdog_Note() { return Run_Folder() / "watchdog_restart"; }

// One line a program ("ended NAME", "hung NAME"), and "log ended" when a log ended.
std::optional<Watchdog_Restart> Parse_Watchdog_Note(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    Watchdog_Restart restart;
    for (std::string line; std::getline(in, line);) {
        if (line == "log ended") {
            restart.log_ended = true;
        } else if (line.starts_with("ended ")) {
            // Skips the six characters of "ended ": the line "ended devsim" gives "devsim".
            restart.ended.push_back(line.substr(6));
        } else if (line.starts_with("hung ")) {
            restart.hung.push_back(line.substr(5));
        }
    }
    // A note that names no program counts as no restart, even if it says that a log ended.
    if (restart.ended.empty() && restart.hung.empty()) return std::nullopt;
    return restart;
}

}  // namespace

bool Record_Watchdog_Restart(std::string_view program, Restart_Cause cause) {
    Watchdog_Restart restart = Parse_Watchdog_Note(Watchdog_Note()).value_or(Watchdog_Restart{});
    // The programs that noted the log are gone: the note goes into the restart's and no further.
    const std::filesystem::path log_note = Run_Folder() / "log_running";
    std::error_code error;
    // The flag is only ever raised here, so one read from an earlier, unseen note survives a
    // restart that finds no log.
    if (std::filesystem::exists(log_note, error)) restart.log_ended = true;
    auto& names = cause == Restart_Cause::Hung ? restart.hung : restart.ended;
    // Duplicates are looked for within one cause only; a program that hung and later ended stands
    // in both lists.
    if (std::find(names.begin(), names.end(), program) == names.end()) names.emplace_back(program);
    std::string text;
    for (const auto& name : restart.ended) text += "ended " + name + "\n";
    for (const auto& name : restart.hung) text += "hung " + name + "\n";
    if (restart.log_ended) text += "log ended\n";
    // Comes before the log's note is deleted: if this program ends between the two steps, the log
    // is still told.
    const bool written = Write_File(Watchdog_Note(), text);
    ::unlink(log_note.c_str());
    return written;
}

std::optional<Watchdog_Restart> Read_Watchdog_Restart() { return Parse_Watchdog_Note(Watchdog_Note()); }

void Watchdog_Restart_Seen() { ::unlink(Watchdog_Note().c_str()); }

void Forget_Watchdog_Restart() {
    ::unlink(Watchdog_Note().c_str());
    ::unlink((Run_Folder() / "log_running").c_str());
}

void Note_Upgrade_Verification(bool underway) {
    const std::filesystem::path note = Run_Folder() / "upgrade_verification";
    if (underway) {
        (void)Write_File(note, "verifying\n");
    } else {
        ::unlink(note.c_str());
    }
}

bool Upgrade_Verification_Underway() {
    std::error_code error;
    // Only the file's existence counts, not its text; a check that fails gives false instead of
    // throwing.
    return std::filesystem::exists(Run_Folder() / "upgrade_verification", error);
}

void Forget_Upgrade_Verification() { Note_Upgrade_Verification(false); }

void Note_Log_Running(bool running) {
    const std::filesystem::path note = Run_Folder() / "log_running";
    if (running) {
        (void)Write_File(note, "log\n");
    } else {
        ::unlink(note.c_str());
    }
}

namespace {
constexpr std::string_view Bench_Idle_Area = "Bench_Idle_Time";
}  // namespace

bool Add_Bench_Idle_Time(std::uint32_t ms) {
    Shared_Area area = Shared_Area::Create_Or_Open(Bench_Idle_Area, sizeof(std::uint32_t));
    if (!area) return false;
    // The addition is atomic on the shared memory because adder and taker may be different
    // processes. Calls with 5000 and 3000 before a Take make it return 8000; the sum wraps at 32
    // bits.
    std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(area.Data())).fetch_add(ms);
    return true;
}

Bench_Idle_Time::Bench_Idle_Time()
    : area_(Shared_Area::Create_Or_Open(Bench_Idle_Area, sizeof(std::uint32_t))) {}

std::uint32_t Bench_Idle_Time::Take() {
    if (!area_) return 0;
    // Reads and clears in one step; with a separate read and store, time added between them would
    // be lost.
    return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(area_.Data())).exchange(0);
}

std::uint32_t Current_Power_State() {
    auto text = Read_File(Run_Folder() / "power_state");
    if (!text || text->empty()) return Power_State_On;
    try {
        // The file holds the state in decimal: "16777216" is Power_State_User_Idle (0x01000000).
        // Text that does not start with a number makes stoul throw, which counts as On.
        return static_cast<std::uint32_t>(std::stoul(*text));
    } catch (...) {
        return Power_State_On;
    }
}

std::vector<std::uint32_t> Power_History() {
    History& history = Own_History();
    std::lock_guard guard(history.lock);
    // The copy is made while the lock is held, so the caller can walk it while other threads
    // record states.
    return {history.states.begin(), history.states.end()};
}

}  // namespace platform::power
