#pragma once

// The device's watchdog rule: which ended process is one of the device's programs (whose end
// restarts them all), and how many restarts it allows before it stops the device instead.

#include <chrono>
#include <cstddef>
#include <cstdint>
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
    // Why a refused one was refused, for the line that stops the device.
    std::string Refusal() const;

private:
    std::size_t limit_;
    std::chrono::steady_clock::duration window_;
    std::deque<std::chrono::steady_clock::time_point> restarts_;
};

// A program that holds a settings lock far longer than any access to the settings takes (a store
// with its file on a loaded device: well under a second) is hung, as a dead one is dead: every
// other program waits for it.
inline constexpr std::chrono::seconds Hang_Limit{10};

// One hold of a watched lock: the lock's name, the holding process and thread, and since when
// (CLOCK_MONOTONIC, ns).
struct Lock_Hold {
    std::string_view lock;
    int pid = 0;
    int tid = 0;
    std::int64_t since_ns = 0;
    bool operator==(const Lock_Hold&) const = default;
};

// The monotonic clock in ns, as the holds' starts are given.
inline std::int64_t Monotonic_Now_Ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The oldest hold of the settings locks now, if any of them is held.
std::optional<Lock_Hold> Oldest_Lock_Hold();

// Judges the holds seen one look after another: a hold is hung once it has lasted `limit` and the
// look before saw the same hold (a holder taking the lock again may for a moment leave the record
// of its last hold, with its old start).
class Hang_Judge {
public:
    explicit Hang_Judge(std::chrono::nanoseconds limit = Hang_Limit) : limit_(limit) {}
    bool Hung(const std::optional<Lock_Hold>& hold, std::int64_t now_ns);

private:
    std::chrono::nanoseconds limit_;
    std::optional<Lock_Hold> last_;
};

// The program file's name of a process ("server.exe"), or its kernel name; empty when it is gone.
std::string Program_Name_Of(int pid);

}  // namespace platform::boot
