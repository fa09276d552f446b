#include "platform/timer/Timer.h"

#include "platform/clock/Clock.h"

namespace platform {
namespace timer_detail {

// What a timer thread shares with its owner; a fresh one per start, so that a stop or cancel
// left over from an earlier run never reaches a later one, and a thread that outlives its owner
// (stopped from its own callback) still has it.
struct Shared {
    enum class State { Pending, Running, Done, Cancelled };
    std::mutex lock;
    State state = State::Pending;
    Clock_Alarm alarm;
    std::function<void()> action;
};

}  // namespace timer_detail

namespace {

using timer_detail::Shared;

void Finish(std::thread& thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // stopped from its own callback: it ends when the callback returns
    } else {
        thread.join();
    }
}

}  // namespace

Periodic_Timer::~Periodic_Timer() { Stop(); }

bool Periodic_Timer::Start(std::chrono::milliseconds period, std::function<void()> tick) {
    return Start(period, period, std::move(tick));
}

bool Periodic_Timer::Start(std::chrono::milliseconds first_tick, std::chrono::milliseconds period,
                           std::function<void()> tick) {
    std::lock_guard guard(lock_);
    if (shared_ || period.count() <= 0 || first_tick.count() < 0) return false;
    auto shared = std::make_shared<Shared>();
    shared->action = std::move(tick);
    const std::int64_t period_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(period).count();
    const std::int64_t first =
        Monotonic_Ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(first_tick).count();
    thread_ = std::thread([shared, period_ns, first] {
        std::int64_t next = first;
        while (shared->alarm.Wait_Until(next)) {
            // Deadlines that passed before this wake-up are served by this one call; one that
            // passes while the callback runs gets its call right after it.
            next += ((Monotonic_Ns() - next) / period_ns + 1) * period_ns;
            {
                std::lock_guard state_guard(shared->lock);
                if (shared->state != Shared::State::Pending) return;
            }
            shared->action();
        }
    });
    shared_ = std::move(shared);
    return true;
}

void Periodic_Timer::Stop() {
    std::lock_guard guard(lock_);
    if (!shared_) return;
    {
        std::lock_guard state_guard(shared_->lock);
        shared_->state = Shared::State::Cancelled;
    }
    shared_->alarm.Signal();
    Finish(thread_);
    shared_.reset();
}

bool Periodic_Timer::Running() const {
    std::lock_guard guard(lock_);
    return shared_ != nullptr;
}

One_Shot_Timer::~One_Shot_Timer() { (void)Cancel(); }

void One_Shot_Timer::Start(std::chrono::milliseconds delay, std::function<void()> action) {
    (void)Cancel();
    std::lock_guard guard(lock_);
    auto shared = std::make_shared<Shared>();
    shared->action = std::move(action);
    const std::int64_t deadline =
        Monotonic_Ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count();
    thread_ = std::thread([shared, deadline] {
        if (!shared->alarm.Wait_Until(deadline)) return;
        {
            std::lock_guard state_guard(shared->lock);
            if (shared->state != Shared::State::Pending) return;
            shared->state = Shared::State::Running;
        }
        shared->action();
        std::lock_guard state_guard(shared->lock);
        shared->state = Shared::State::Done;
    });
    shared_ = std::move(shared);
}

bool One_Shot_Timer::Cancel() {
    std::lock_guard guard(lock_);
    if (!shared_) return false;
    bool was_pending;
    {
        std::lock_guard state_guard(shared_->lock);
        was_pending = shared_->state == Shared::State::Pending;
        if (was_pending) shared_->state = Shared::State::Cancelled;
    }
    shared_->alarm.Signal();
    Finish(thread_);
    shared_.reset();
    return was_pending;
}

bool One_Shot_Timer::Pending() const {
    std::lock_guard guard(lock_);
    if (!shared_) return false;
    std::lock_guard state_guard(shared_->lock);
    return shared_->state == Shared::State::Pending;
}

}  // namespace platform
