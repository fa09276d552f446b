#pragma once

// How a test waits. It waits for something it can observe (an event, a state the program shows, a
// file's final form), polling until a limit that only a fault reaches, never for a length of time
// after which something must have happened: a loaded machine stretches any such length. A test
// that must show that nothing happens watches for a window, and says so by its name.
//
// This is the one place where a test sleeps: every other test file polls through `Eventually`,
// watches through `Nothing_Happens_Within` / `Watch_Window`, or paces a fake peer with `Pace`.

#include <chrono>
#include <cstdint>
#include <thread>

namespace platform::testing {

// Under the address sanitizer every program runs several times slower: a bound a user sees
// stretches, and a loop that repeats a check for its randomness (kills at random moments) runs
// fewer rounds there, since the optimised run repeats it in full. GCC defines
// __SANITIZE_ADDRESS__; clang answers `__has_feature` only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif
#else
inline constexpr bool Sanitized = false;
#endif

// The limit of a wait that only a fault reaches.
inline constexpr std::chrono::milliseconds Fault_Limit{60000};
// The same limit in the milliseconds a kernel object's wait takes (`Named_Event::Wait`).
inline constexpr std::uint32_t Fault_Limit_Ms = static_cast<std::uint32_t>(Fault_Limit.count());

// The limit of a wait on a device booted whole (every program started by the launcher, the
// engine's firmware loaded into the simulated board): a loaded machine takes longer to start it
// than any single program, yet only a fault reaches this limit either.
inline constexpr std::chrono::milliseconds Booted_Device_Limit{120000};

// The limit of a wait across a firmware upgrade of a booted device (unpack, verify, restart of
// every program and a reload of the front end's firmware).
inline constexpr std::chrono::milliseconds Upgrade_Limit{180000};

// The pause between two looks at a condition.
inline constexpr std::chrono::milliseconds Poll_Period{20};

// Polls the condition until it holds (true) or the limit passes (false; the condition is looked
// at once more at the end). A fixture that must do something between two looks (pump its UI
// thread, drain a queue) does it inside the condition.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = Fault_Limit,
                std::chrono::milliseconds poll = Poll_Period) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(poll);
    }
    return condition();
}

// Watches `happened` for the whole window: true when it never held. The window bounds what the
// test can show (nothing happened within it); it is no wait for something to happen.
template <typename Condition>
bool Nothing_Happens_Within(std::chrono::milliseconds window, Condition happened,
                            std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto end = std::chrono::steady_clock::now() + window;
    do {
        if (happened()) return false;
        std::this_thread::sleep_for(poll);
    } while (std::chrono::steady_clock::now() < end);
    return !happened();
}

// Lets the window pass for a test whose "nothing happens" is looked at after it (a count that
// must not have moved, a reading that must be as before).
inline void Watch_Window(std::chrono::milliseconds window) { std::this_thread::sleep_for(window); }

// Pacing, not waiting: a fake peer (a serial port, a server, a board) that loops on its own
// gives the processor away for this long between two rounds so that it does not spin. Nothing
// is expected to have happened after it.
inline void Pace(std::chrono::milliseconds period) { std::this_thread::sleep_for(period); }

// Gives the other threads or processes of a race a moment to reach their waits. The test holds
// whichever way the race goes, so nothing is expected to have happened after it; it only makes the
// likelier order the usual one.
inline void Give_Way(std::chrono::milliseconds moment) { std::this_thread::sleep_for(moment); }

// Lets another program run on for a span the test chose (a kill at a random point of its loop):
// the span is the test's input, not a wait for something.
inline void Let_Run_For(std::chrono::microseconds span) { std::this_thread::sleep_for(span); }

// A helper program that only has to exist (hold a name, a lock, a port) until the test ends it.
[[noreturn]] inline void Idle_Until_Killed() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The same for a helper that ends by itself after `at_most`, so that a test that died before it
// could end the helper leaves no program behind for long.
inline void Idle_Until_Killed(std::chrono::seconds at_most) { std::this_thread::sleep_for(at_most); }

}  // namespace platform::testing
