#pragma once

// How a test waits. It waits for something it can observe (an event, a state the program shows, a
// file's final form), polling until a limit that only a fault reaches, never for a length of time
// after which something must have happened: a loaded machine stretches any such length. A test
// that must show that nothing happens watches for a window, and says so by its name.

#include <chrono>
#include <thread>

namespace platform::testing {

// The limit of a wait that only a fault reaches.
inline constexpr std::chrono::milliseconds Fault_Limit{60000};

// Polls the condition until it holds (true) or the limit passes (false; the condition is looked
// at once more at the end).
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = Fault_Limit,
                std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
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

}  // namespace platform::testing
