/*
 * Decides which process ends and lock holds count as faults of the device, and how many restarts
 * may answer them. Names of reaped children are matched against a fixed program list, and a
 * sliding window of past restarts limits new ones. For hangs, the caller passes the oldest lock
 * hold of each look to a judge that remembers the previous look.
 */
#include "platform/boot/Watchdog.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Mutex.h"

namespace platform::boot {

namespace {

// The device's programs, each of which runs for as long as the device does.
constexpr std::array<std::string_view, 6> Watched_Programs = {
    "BootLauncher.exe", "KAVRIui.exe", "AcqEngine.exe", "server.exe", "SampleStore.exe", "Diagnostics.exe"};
// The kernel keeps the first 15 characters of a name.
constexpr std::size_t Kernel_Name_Length = 15;
// The settings locks: every program takes them around its settings accesses, so a holder that
// never lets go stops them all.
constexpr std::array<std::wstring_view, 2> Watched_Locks = {named_objects::Mem_Map_Mutex,
                                                            named_objects::Device_Session_Lock};
// Paired by index with Watched_Locks, so both arrays must keep the same order.
constexpr std::array<std::string_view, 2> Watched_Lock_Names = {"Mem_Map_Mutex", "DeviceSessionLock"};

}  // namespace

std::optional<std::string_view> Watched_Program(const std::string& kernel_name) {
    for (std::string_view program : Watched_Programs) {
        // "BootLauncher.exe" has 16 characters, so it matches only as "BootLauncher.ex"; callers
        // must pass a name already cut to 15.
        if (!kernel_name.empty() && program.substr(0, Kernel_Name_Length) == kernel_name) return program;
    }
    return std::nullopt;
}

// An entry exactly `window_` old still counts, and a refused restart is not recorded, so refusals
// never prolong the wait.
bool Restart_Budget::Take(std::chrono::steady_clock::time_point now) {
    while (!restarts_.empty() && now - restarts_.front() > window_) restarts_.pop_front();
    if (restarts_.size() >= limit_) return false;
    restarts_.push_back(now);
    return true;
}

std::string Restart_Budget::Refusal() const {
    // The refused end comes on top of the allowed ones: the defaults give "11 ends within 300 s".
    return std::to_string(limit_ + 1) + " ends within " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(window_).count()) + " s";
}

std::optional<Lock_Hold> Oldest_Lock_Hold() {
    std::optional<Lock_Hold> oldest;
    for (std::size_t i = 0; i < Watched_Locks.size(); ++i) {
        const auto holder = platform::Named_Mutex_Holder_Of(Watched_Locks[i]);
        if (holder && (!oldest || holder->since_ns < oldest->since_ns))
            oldest = Lock_Hold{Watched_Lock_Names[i], holder->pid, holder->tid, holder->since_ns};
    }
    return oldest;
}

bool Hang_Judge::Hung(const std::optional<Lock_Hold>& hold, std::int64_t now_ns) {
    // Compared before `last_` is overwritten; a look without a hold clears it, so the count of
    // looks starts anew.
    const bool seen_before = hold && last_ && *hold == *last_;
    last_ = hold;
    return seen_before && std::chrono::nanoseconds(now_ns - hold->since_ns) >= limit_;
}

std::string Program_Name_Of(int pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    const auto file = std::filesystem::read_symlink(proc + "/exe", error).filename().string();
    if (!error && !file.empty()) return file;
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace platform::boot
