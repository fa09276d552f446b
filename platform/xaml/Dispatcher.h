#pragma once

// The UI thread and its dispatcher.
//
// One thread of the program is the UI thread: it creates and changes the elements and runs the
// dispatcher's loop. Other threads (the page's timer and event threads) never touch elements;
// they post whole actions to the dispatcher, which runs them on the UI thread in the order
// posted, and may wait until an action has run.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::xaml {

struct Job_State;

class Dispatcher {
public:
    // Makes the calling thread the UI thread for as long as the dispatcher lives.
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // The dispatcher of the UI thread, null when none exists.
    static Dispatcher* Current();

    // Queues the action; false once the dispatcher has been told to quit.
    [[nodiscard]] bool Post(std::function<void()> action);

    // Runs the action on the UI thread and returns when it has run: at once when called on the
    // UI thread, else after queueing it behind the actions posted before. False when the
    // dispatcher quit before the action ran (the action then never runs).
    [[nodiscard]] bool Invoke(std::function<void()> action);

    // UI thread: runs posted actions until Quit; actions queued when Quit arrives are dropped
    // (their waiters are released).
    void Run();
    // Any thread: ends Run and refuses further posts.
    void Quit();
    // UI thread: runs the actions queued at the time of the call; returns how many ran.
    std::size_t Run_Pending();

    bool Is_Ui_Thread() const { return std::this_thread::get_id() == ui_thread_; }
    std::size_t Pending_Count() const;

private:
    struct Job {
        std::function<void()> action;
        std::shared_ptr<Job_State> state;  // set when a thread waits for the job
    };
    void Drop_All(std::unique_lock<std::mutex>& lock);

    std::thread::id ui_thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool quit_ = false;
};

// Refuses element access from a thread other than the UI thread (debug builds): writes the
// reason to standard error and ends the program. Does nothing while no dispatcher exists.
void Refuse_Foreign_Thread(const char* what);

#ifdef NDEBUG
inline void Check_Ui_Thread(const char*) {}
#else
inline void Check_Ui_Thread(const char* what) { Refuse_Foreign_Thread(what); }
#endif

}  // namespace platform::xaml
