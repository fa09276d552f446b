#include "platform/kernel/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

struct Thread::State {
    std::mutex lock;
    int priority = Normal_Priority;
    pid_t tid = 0;  // 0 until the thread runs
    std::thread thread;
};

namespace {

bool Valid_Priority(int priority) { return priority >= 0 && priority <= Thread::Lowest_Priority; }

// The nice value the process was started with stands for normal: a program started under
// `nice` keeps its less urgent threads below its normal ones (an absolute value would lift them
// above the rest of the process wherever privileges allow it).
int Normal_Nice() {
    static const int normal = [] {
        errno = 0;
        int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
        return errno == 0 ? nice : 0;
    }();
    return normal;
}

// Less urgent than normal becomes a higher nice value of that one thread. More urgent would need
// privileges: it is tried, and a refusal leaves the thread at its present nice value.
void Apply(pid_t tid, int priority) {
    int nice = std::clamp(Normal_Nice() + priority - Thread::Normal_Priority, -20, 19);
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

}  // namespace

thread_local std::shared_ptr<Thread::State> Thread::current_;

Thread::~Thread() { Join(); }

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Join();
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread Thread::Start(std::function<void()> body, int priority) {
    Thread handle;
    if (!Valid_Priority(priority) || !body) return handle;
    auto state = std::make_shared<State>();
    state->priority = priority;
    try {
        std::lock_guard guard(state->lock);
        state->thread = std::thread([state, body = std::move(body)] {
            {
                std::lock_guard inner(state->lock);
                state->tid = static_cast<pid_t>(::syscall(SYS_gettid));
                Apply(state->tid, state->priority);
            }
            current_ = state;
            body();
        });
    } catch (const std::system_error&) {
        return handle;
    }
    handle.state_ = std::move(state);
    return handle;
}

bool Thread::Set_Priority(int priority) {
    if (!state_ || !Valid_Priority(priority)) return false;
    std::lock_guard guard(state_->lock);
    state_->priority = priority;
    if (state_->tid != 0) Apply(state_->tid, priority);
    return true;
}

bool Thread::Set_Current_Priority(int priority) {
    if (!Valid_Priority(priority)) return false;
    if (!current_) {
        current_ = std::make_shared<State>();
        current_->tid = static_cast<pid_t>(::syscall(SYS_gettid));
    }
    std::lock_guard guard(current_->lock);
    current_->priority = priority;
    Apply(current_->tid, priority);
    return true;
}

int Thread::Current_Priority() {
    if (!current_) return Normal_Priority;
    std::lock_guard guard(current_->lock);
    return current_->priority;
}

int Thread::Priority() const {
    if (!state_) return Normal_Priority;
    std::lock_guard guard(state_->lock);
    return state_->priority;
}

void Thread::Join() {
    if (!state_) return;
    if (state_->thread.joinable()) {
        // A thread cannot wait for itself; it runs to its end on its own.
        if (state_->thread.get_id() == std::this_thread::get_id()) {
            state_->thread.detach();
        } else {
            state_->thread.join();
        }
    }
    state_.reset();
}

void Thread::Detach() {
    if (!state_) return;
    if (state_->thread.joinable()) state_->thread.detach();
    state_.reset();
}

void Park_Forever() {
    // A signal that the program handles ends pause(); the thread goes on waiting.
    for (;;) ::pause();
}

}  // namespace platform
