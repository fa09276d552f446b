#include "platform/kernel/Named_Event.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/kernel/Kernel_Sync.h"

namespace platform {
namespace kernel_detail {

// One event. Its flag and counts are atomics, so a process killed anywhere in a set or a wait
// leaves at worst a stale waiter count, which costs a needless wake call; the one lock a set and
// a wait on several events take (see Event_Space) is robust and passes on when its owner dies.
struct Event_State {
    std::atomic<std::uint32_t> signalled;
    std::atomic<std::uint32_t> sequence;  // bumped by every set; single waiters sleep on it
    std::atomic<std::uint32_t> waiters;   // single waiters asleep or about to sleep
    // Waits on several events asleep or about to sleep on this event's sequence among others. A
    // set wakes them all: one that takes another of its events must not swallow the only wake a
    // single waiter of this event would get.
    std::atomic<std::uint32_t> multi_waiters;
};

// Shared by all events of one device root. Where the kernel cannot sleep on several words at
// once, waits on several events sleep on its sequence, which every set of any event bumps.
struct Event_Space {
    std::atomic<std::uint32_t> sequence;
    std::atomic<std::uint32_t> waiters;
    // Held by a set while it raises a flag and by a wait on several events while it looks for
    // the lowest raised one. Looking at the flags one after the other is not one moment: without
    // it, a wait that found the first event clear could take a later one that was set after the
    // first, returning an index above the lowest signalled one and leaving the first event for
    // nobody, while a single waiter of the later one sleeps on. Taking a flag down needs no lock:
    // a wait that finds a flag clear can trust it stays clear until the look ends.
    pthread_mutex_t order;
};

// Holds a device root's order lock for one scope.
class Order_Lock {
public:
    explicit Order_Lock(Event_Space& space) : mutex_(space.order) {
        // A holder that died can only have left a flag raised or not, both whole states.
        Lock_Status status = Lock_Shared_Mutex(mutex_, Deadline(Infinite), false);
        locked_ = status == Lock_Status::Locked || status == Lock_Status::Owner_Died;
    }
    ~Order_Lock() {
        if (locked_) ::pthread_mutex_unlock(&mutex_);
    }
    Order_Lock(const Order_Lock&) = delete;
    Order_Lock& operator=(const Order_Lock&) = delete;

private:
    pthread_mutex_t& mutex_;
    bool locked_ = false;
};

// A process's one hold on its device root's event space, shared by all its event handles.
class Event_Space_Hold {
public:
    Shared_Object object;
    Event_Space* space = nullptr;

    static std::shared_ptr<Event_Space_Hold> Get() {
        static std::mutex lock;
        static std::map<std::string, std::weak_ptr<Event_Space_Hold>> holds;
        std::string path = Object_Path("events", L"space");
        std::lock_guard guard(lock);
        if (auto existing = holds[path].lock()) return existing;
        auto hold = std::make_shared<Event_Space_Hold>();
        bool open = hold->object.Open(
            path, sizeof(Event_Space), sizeof(Event_Space),
            [](void* base, std::size_t) { return Init_Shared_Mutex((new (base) Event_Space{})->order, false); },
            [](void*, std::size_t size) { return size >= sizeof(Event_Space); });
        if (!open) return nullptr;
        hold->space = static_cast<Event_Space*>(hold->object.Base());
        holds[path] = hold;
        return hold;
    }
};

}  // namespace kernel_detail

using kernel_detail::Deadline;
using kernel_detail::Event_State;

Named_Event::~Named_Event() { Close(); }

Named_Event::Named_Event(Named_Event&& other) noexcept
    : object_(std::move(other.object_)),
      state_(std::exchange(other.state_, nullptr)),
      space_(std::move(other.space_)) {}

Named_Event& Named_Event::operator=(Named_Event&& other) noexcept {
    if (this != &other) {
        Close();
        object_ = std::move(other.object_);
        state_ = std::exchange(other.state_, nullptr);
        space_ = std::move(other.space_);
    }
    return *this;
}

Named_Event Named_Event::Create_Or_Open(std::wstring_view name) {
    Named_Event event;
    std::string path = kernel_detail::Object_Path("event", name);
    if (path.empty()) return event;
    event.space_ = kernel_detail::Event_Space_Hold::Get();
    if (!event.space_) return event;
    bool open = event.object_.Open(
        path, sizeof(Event_State), sizeof(Event_State),
        [](void* base, std::size_t) { return new (base) Event_State{} != nullptr; },
        [](void*, std::size_t size) { return size >= sizeof(Event_State); });
    if (!open) {
        event.space_.reset();
        return event;
    }
    event.state_ = static_cast<Event_State*>(event.object_.Base());
    return event;
}

Named_Event Named_Event::Create_Or_Open(std::string_view utf8_name) {
    return Create_Or_Open(kernel_detail::Widen(utf8_name));
}

void Named_Event::Close() {
    state_ = nullptr;
    object_.Close();
    space_.reset();
}

bool Named_Event::Set() {
    if (state_ == nullptr) return false;
    kernel_detail::Event_Space& space = *space_->space;
    // Flag first, then the sequences, then the waiter counts: a waiter counts itself before it
    // reads a sequence and tests the flag, so either it sees the flag or the set sees it.
    {
        kernel_detail::Order_Lock order(space);
        state_->signalled.store(1);
    }
    state_->sequence.fetch_add(1);
    space.sequence.fetch_add(1);
    if (state_->multi_waiters.load() != 0) {
        kernel_detail::Futex_Wake(state_->sequence, kernel_detail::Wake_All);
    } else if (state_->waiters.load() != 0) {
        kernel_detail::Futex_Wake(state_->sequence, 1);
    }
    if (space.waiters.load() != 0) kernel_detail::Futex_Wake(space.sequence, kernel_detail::Wake_All);
    return true;
}

bool Named_Event::Try_Consume() {
    std::uint32_t expected = 1;
    return state_->signalled.load() == 1 &&
           state_->signalled.compare_exchange_strong(expected, 0);
}

Wait_Result Named_Event::Wait(Milliseconds timeout) {
    if (state_ == nullptr) return Wait_Result::Failed;
    if (Try_Consume()) return Wait_Result::Signalled;
    if (timeout == 0) return Wait_Result::Timed_Out;
    Deadline deadline(timeout);
    for (;;) {
        state_->waiters.fetch_add(1);
        std::uint32_t seen = state_->sequence.load();
        if (Try_Consume()) {
            state_->waiters.fetch_sub(1);
            return Wait_Result::Signalled;
        }
        bool woken = kernel_detail::Futex_Wait(state_->sequence, seen, deadline);
        state_->waiters.fetch_sub(1);
        // A woken waiter always tries, so the one wake a set gives is never dropped.
        if (Try_Consume()) return Wait_Result::Signalled;
        if (!woken || deadline.Passed()) return Wait_Result::Timed_Out;
    }
}

Wait_Any_Result Wait_Any(std::span<Named_Event* const> events, Milliseconds timeout) {
    Wait_Any_Result failed{Wait_Result::Failed, 0};
    if (events.empty() || events.size() > Wait_Any_Limit) return failed;
    for (Named_Event* event : events) {
        if (event == nullptr || event->state_ == nullptr || event->space_ != events[0]->space_) return failed;
    }
    if (events.size() == 1) return {events[0]->Wait(timeout), 0};

    kernel_detail::Event_Space& space = *events[0]->space_->space;
    // No set can raise a flag during the look, so the event taken is the lowest signalled one at
    // the moment it is taken.
    auto consume_lowest = [&](std::size_t& index) {
        kernel_detail::Order_Lock order(space);
        for (index = 0; index < events.size(); ++index) {
            if (events[index]->Try_Consume()) return true;
        }
        return false;
    };
    std::size_t index = 0;
    if (consume_lowest(index)) return {Wait_Result::Signalled, index};
    if (timeout == 0) return {Wait_Result::Timed_Out, 0};
    Deadline deadline(timeout);
    // Each event's own sequence, so that only sets of these events wake this thread.
    std::array<std::atomic<std::uint32_t>*, Wait_Any_Limit> words{};
    std::array<std::uint32_t, Wait_Any_Limit> sequences{};
    const std::size_t count = events.size();
    while (kernel_detail::Wait_Many_Supported()) {
        for (std::size_t i = 0; i < count; ++i) {
            events[i]->state_->multi_waiters.fetch_add(1);
            words[i] = &events[i]->state_->sequence;
            sequences[i] = words[i]->load();
        }
        auto stop_waiting = [&] {
            for (std::size_t i = 0; i < count; ++i) events[i]->state_->multi_waiters.fetch_sub(1);
        };
        if (consume_lowest(index)) {
            stop_waiting();
            return {Wait_Result::Signalled, index};
        }
        auto status = kernel_detail::Futex_Wait_Many(std::span(words.data(), count), std::span(sequences.data(), count),
                                                     deadline);
        stop_waiting();
        if (status == kernel_detail::Wait_Many_Status::Unsupported) break;
        if (consume_lowest(index)) return {Wait_Result::Signalled, index};
        if (status == kernel_detail::Wait_Many_Status::Timed_Out || deadline.Passed()) {
            return {Wait_Result::Timed_Out, 0};
        }
    }
    for (;;) {
        space.waiters.fetch_add(1);
        std::uint32_t seen = space.sequence.load();
        if (consume_lowest(index)) {
            space.waiters.fetch_sub(1);
            return {Wait_Result::Signalled, index};
        }
        bool woken = kernel_detail::Futex_Wait(space.sequence, seen, deadline);
        space.waiters.fetch_sub(1);
        if (consume_lowest(index)) return {Wait_Result::Signalled, index};
        if (!woken || deadline.Passed()) return {Wait_Result::Timed_Out, 0};
    }
}

}  // namespace platform
