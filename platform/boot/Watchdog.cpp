#include "platform/boot/Watchdog.h"

#include <array>

namespace platform::boot {

namespace {

// The device's programs, each of which runs for as long as the device does.
constexpr std::array<std::string_view, 6> Watched_Programs = {
    "BootLauncher.exe", "KAVRIui.exe", "AcqEngine.exe", "server.exe", "SampleStore.exe", "Diagnostics.exe"};
// The kernel keeps the first 15 characters of a name.
constexpr std::size_t Kernel_Name_Length = 15;

}  // namespace

std::optional<std::string_view> Watched_Program(const std::string& kernel_name) {
    for (std::string_view program : Watched_Programs) {
        if (!kernel_name.empty() && program.substr(0, Kernel_Name_Length) == kernel_name) return program;
    }
    return std::nullopt;
}

bool Restart_Budget::Take(std::chrono::steady_clock::time_point now) {
    while (!restarts_.empty() && now - restarts_.front() > window_) restarts_.pop_front();
    if (restarts_.size() >= limit_) return false;
    restarts_.push_back(now);
    return true;
}

}  // namespace platform::boot
