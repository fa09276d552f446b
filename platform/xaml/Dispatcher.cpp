/*
 * Hands actions from other threads to the UI thread through one queue guarded by a mutex. Post and
 * Invoke append a job and wake Run, which takes jobs from the front and calls each with the mutex
 * released; Run_Pending works through the same queue without waiting for new jobs. Invoke also
 * waits on a Job_State shared with its job, and Finish releases it whether the job ran or was
 * dropped. Once Quit has set its flag, new jobs are refused and the queue is emptied.
 */
#include "platform/xaml/Dispatcher.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::xaml {

namespace {
std::atomic<Dispatcher*> current_dispatcher{nullptr};
}  // namespace

struct Job_State {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool finished = false;
    bool ran = false;
};

Dispatcher::Dispatcher() : ui_thread_(std::this_thread::get_id()) { current_dispatcher.store(this); }

Dispatcher::~Dispatcher() {
    Quit();
    Dispatcher* self = this;
    // Clears the pointer only if it still names this dispatcher, so a newer one that replaced it
    // stays current.
    current_dispatcher.compare_exchange_strong(self, nullptr);
}

Dispatcher* Dispatcher::Current() { return current_dispatcher.load(); }

bool Dispatcher::Post(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) return false;
        queue_.push_back(Job{std::move(action), nullptr});
    }
    wake_.notify_one();
    return true;
}

bool Dispatcher::Invoke(std::function<void()> action) {
    // Queueing here would deadlock: the UI thread would wait for a job that only it can run.
    if (Is_Ui_Thread()) {
        action();
        return true;
    }
    auto state = std::make_shared<Job_State>();
    {
        std::lock_guard lock(mutex_);
        if (quit_) return false;
        queue_.push_back(Job{std::move(action), state});
    }
    wake_.notify_one();
    std::unique_lock wait_lock(state->mutex);
    // The predicate covers a job that finished before this wait began, whose notification is
    // already past.
    state->done_signal.wait(wait_lock, [&] { return state->finished; });
    return state->ran;
}

namespace {
void Finish(const std::shared_ptr<Job_State>& state, bool ran) {
    if (!state) return;
    {
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->ran = ran;
    }
    state->done_signal.notify_all();
}
}  // namespace

void Dispatcher::Run() {
    Refuse_Foreign_Thread("Dispatcher::Run");
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_) break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked during the call, so the action may itself Post, Quit or Invoke without
        // deadlocking on mutex_.
        lock.unlock();
        job.action();
        Finish(job.state, true);
        lock.lock();
    }
    Drop_All(lock);
}

void Dispatcher::Quit() {
    {
        std::unique_lock lock(mutex_);
        quit_ = true;
        // Waiters must not hang on actions that will never run.
        Drop_All(lock);
    }
    wake_.notify_all();
}

void Dispatcher::Drop_All(std::unique_lock<std::mutex>& /*lock held*/) {
    while (!queue_.empty()) {
        Finish(queue_.front().state, false);
        queue_.pop_front();
    }
}

std::size_t Dispatcher::Run_Pending() {
    Refuse_Foreign_Thread("Dispatcher::Run_Pending");
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        // With 3 jobs queued, a fourth posted by one of them waits for the next call. The loop
        // ends early if Quit empties the queue.
        count = queue_.size();
    }
    std::size_t ran = 0;
    for (; ran < count; ++ran) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.action();
        Finish(job.state, true);
    }
    return ran;
}

std::size_t Dispatcher::Pending_Count() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Refuse_Foreign_Thread(const char* what) {
    const Dispatcher* dispatcher = current_dispatcher.load();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) return;
    std::fprintf(stderr,
                 "xaml: %s called from a thread other than the UI thread; post the action to the "
                 "dispatcher instead\n",
                 what);
    std::abort();
}

}  // namespace platform::xaml
