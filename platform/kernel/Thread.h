#pragma once

#include <functional>
#include <memory>

namespace platform {

// A thread of the device with a priority hint on the device's scale: 0 to 255, lower is more
// urgent, 251 normal. Linux cannot give an ordinary user higher priorities, so the hint only
// lowers a thread that asks for less than normal and is otherwise kept and reported; it never
// needs root. Destroying the handle waits for the thread unless it was detached.
class Thread {
public:
    static constexpr int Normal_Priority = 251;
    static constexpr int Lowest_Priority = 255;

    Thread() = default;
    ~Thread();
    Thread(Thread&& other) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `body` on a new thread, its priority set before the body runs. An empty handle
    // when the priority is outside 0-255 or the system has no thread to give.
    [[nodiscard]] static Thread Start(std::function<void()> body, int priority = Normal_Priority);

    explicit operator bool() const { return state_ != nullptr; }

    // False for a priority outside 0-255 or an empty handle.
    [[nodiscard]] bool Set_Priority(int priority);
    int Priority() const;

    // The calling thread's own priority, also for a thread this class did not start (a
    // program's main thread): set as Set_Priority does, and read back as recorded. A thread
    // started here reads the priority of its handle.
    [[nodiscard]] static bool Set_Current_Priority(int priority);
    static int Current_Priority();

    void Join();
    // Lets the thread run on by itself (the device's threads mostly run for the process's life).
    void Detach();

private:
    struct State;
    std::shared_ptr<State> state_;
    // The record of the calling thread: its handle's for a thread started here, one of its own
    // for any other thread once it sets its priority.
    static thread_local std::shared_ptr<State> current_;
};

// Holds the calling thread for the rest of the process's life: the main thread of a program whose
// work all runs on its other threads and that ends only when it is stopped from outside.
[[noreturn]] void Park_Forever();

}  // namespace platform
