#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace timer_detail {
struct Shared;
}

// A periodic timer on its own thread, as the device's multimedia timer: the callback runs at
// absolute deadlines (start + n x period), so its own run time does not make the period drift;
// deadlines missed while a callback ran long or the system was busy collapse into one call.
// Driven by the device clock: under a test clock it ticks when the test moves the clock.
class Periodic_Timer {
public:
    Periodic_Timer() = default;
    ~Periodic_Timer();
    Periodic_Timer(const Periodic_Timer&) = delete;
    Periodic_Timer& operator=(const Periodic_Timer&) = delete;

    // False when it runs already or the period is not positive.
    [[nodiscard]] bool Start(std::chrono::milliseconds period, std::function<void()> tick);
    // The same with the first tick `first` after the start, the next ones a period apart.
    [[nodiscard]] bool Start(std::chrono::milliseconds first, std::chrono::milliseconds period,
                             std::function<void()> tick);
    // Stops it; waits for a callback that is running, unless called from the callback itself.
    void Stop();
    bool Running() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<timer_detail::Shared> shared_;
    std::thread thread_;
};

// A one-shot timer, as the device's one-shot multimedia timer: the action runs once on the
// timer's own thread after the delay, unless cancelled first. Driven by the device clock.
class One_Shot_Timer {
public:
    One_Shot_Timer() = default;
    ~One_Shot_Timer();
    One_Shot_Timer(const One_Shot_Timer&) = delete;
    One_Shot_Timer& operator=(const One_Shot_Timer&) = delete;

    // Arms the timer; an action still pending is cancelled first.
    void Start(std::chrono::milliseconds delay, std::function<void()> action);
    // True when a pending action was cancelled before it began. Waits for an action that is
    // running, unless called from the action itself.
    bool Cancel();
    bool Pending() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<timer_detail::Shared> shared_;
    std::thread thread_;
};

}  // namespace platform
