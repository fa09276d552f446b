#pragma once

// The device's watchdog rule: which ended process is one of the device's programs (whose end
// restarts them all), and how many restarts it allows before it stops the device instead.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace platform::boot {

// The watched program an ended process was, by the name the kernel kept for it (at most 15
// characters), or nothing for another process.
std::optional<std::string_view> Watched_Program(const std::string& kernel_name);

// A device whose programs die again and again at once is not brought back by more restarts:
// at most `limit` restarts within any `window`.
class Restart_Budget {
public:
    static constexpr std::size_t Default_Limit = 10;
    static constexpr std::chrono::steady_clock::duration Default_Window = std::chrono::minutes(5);

    explicit Restart_Budget(std::size_t limit = Default_Limit,
                            std::chrono::steady_clock::duration window = Default_Window)
        : limit_(limit), window_(window) {}

    // Whether a restart at `now` is allowed; an allowed one counts.
    bool Take(std::chrono::steady_clock::time_point now);

private:
    std::size_t limit_;
    std::chrono::steady_clock::duration window_;
    std::deque<std::chrono::steady_clock::time_point> restarts_;
};

}  // namespace platform::boot
