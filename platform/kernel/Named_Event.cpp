#include "platform/kernel/Named_Event.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/kernel/Kernel_Sync.h"
#include "platform/kernel/Tsan_Sync.h"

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
    // The pace of a timer that sets the event (Set_Periodic): the next due time in monotonic ns
    // (0: not paced) and the period. A waiter that finds the due time passed takes it as a set by
    // moving it on, so exactly one waiter takes each due time, in whichever process.
    std::atomic<std::int64_t> pace_due_ns;
    std::atomic<std::int64_t> pace_period_ns;
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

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
        if (locked_) (void)Unlock_Shared_Mutex(mutex_);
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
        // Never destroyed: an event handle may open or close on a thread that outlives an exit().
        static auto* const lock = new std::mutex;
        static auto* const kept = new std::map<std::string, std::weak_ptr<Event_Space_Hold>>;
        auto& holds = *kept;
        std::string path = Object_Path("events", L"space");
        std::lock_guard guard(*lock);
        if (auto existing = holds[path].lock()) return existing;
        auto hold = std::make_shared<Event_Space_Hold>();
        bool open = hold->object.Open(
            path, sizeof(Event_Space), sizeof(Event_Space),
            [](void* base, std::size_t) {
                return Init_Shared_Mutex((new (base) Event_Space{})->order, false);
            },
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

namespace {

// Takes the pace's due time when it has passed at `now_ns`: the next one is the first due time
// after now, so due times missed meanwhile make this one set.
bool Take_Due(Event_State& state, std::int64_t now_ns) {
    std::int64_t due = state.pace_due_ns.load();
    while (due != 0 && now_ns >= due) {
        const std::int64_t period = state.pace_period_ns.load();
        if (period <= 0) return false;
        if (state.pace_due_ns.compare_exchange_weak(due, due + ((now_ns - due) / period + 1) * period))
            return true;
    }
    return false;
}

// Wakes every sleeper of the event, to see a raised flag or to sleep again until a new due time.
void Wake_Sleepers(Event_State& state, kernel_detail::Event_Space& space, int single_waiters) {
    state.sequence.fetch_add(1);
    space.sequence.fetch_add(1);
    if (state.multi_waiters.load() != 0) {
        kernel_detail::Futex_Wake(state.sequence, kernel_detail::Wake_All);
    } else if (state.waiters.load() != 0) {
        kernel_detail::Futex_Wake(state.sequence, single_waiters);
    }
    if (space.waiters.load() != 0) kernel_detail::Futex_Wake(space.sequence, kernel_detail::Wake_All);
}

}  // namespace

bool Named_Event::Set() {
    if (state_ == nullptr) return false;
    kernel_detail::Event_Space& space = *space_->space;
    // Flag first, then the sequences, then the waiter counts: a waiter counts itself before it
    // reads a sequence and tests the flag, so either it sees the flag or the set sees it.
    {
        kernel_detail::Order_Lock order(space);
        // What the setter wrote before the set is the waiter's to read, whichever handle it waits on.
        kernel_detail::Tsan_Release(&state_->signalled);
        state_->signalled.store(1);
    }
    Wake_Sleepers(*state_, space, 1);
    return true;
}

bool Named_Event::Set_Periodic(std::int64_t period_ns) {
    constexpr std::int64_t Shortest_Period_Ns = 1'000'000;
    if (state_ == nullptr || period_ns < Shortest_Period_Ns) return false;
    state_->pace_period_ns.store(period_ns);
    state_->pace_due_ns.store(kernel_detail::Monotonic_Now_Ns() + period_ns);
    // Sleepers took the old pace (or none) into their sleep.
    Wake_Sleepers(*state_, *space_->space, kernel_detail::Wake_All);
    return true;
}

void Named_Event::Stop_Periodic() {
    if (state_ == nullptr) return;
    const std::int64_t due = state_->pace_due_ns.exchange(0);
    // A due time that passed unconsumed was a set the timer made before it stopped.
    if (due != 0 && kernel_detail::Monotonic_Now_Ns() >= due) (void)Set();
}

std::int64_t Named_Event::Due_Ns() const { return state_->pace_due_ns.load(); }

bool Named_Event::Try_Consume(std::int64_t& now_ns) {
    std::uint32_t expected = 1;
    if (state_->signalled.load() == 1 && state_->signalled.compare_exchange_strong(expected, 0)) {
        kernel_detail::Tsan_Acquire(&state_->signalled);
        return true;
    }
    if (state_->pace_due_ns.load() == 0) return false;
    if (now_ns == 0) now_ns = kernel_detail::Monotonic_Now_Ns();
    return Take_Due(*state_, now_ns);
}

bool Named_Event::Try_Consume() {
    std::int64_t now_ns = 0;
    return Try_Consume(now_ns);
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
        // A paced event is due at a known time: the sleep ends there, with no set to wake it.
        const std::int64_t due = Due_Ns();
        bool woken =
            kernel_detail::Futex_Wait(state_->sequence, seen, due != 0 ? deadline.Capped_At(due) : deadline);
        state_->waiters.fetch_sub(1);
        // A woken waiter always tries, so the one wake a set gives is never dropped.
        if (Try_Consume()) return Wait_Result::Signalled;
        if (deadline.Passed()) return Wait_Result::Timed_Out;
        // Asleep until a due time that another waiter took or a new pace moved: sleep again. Any
        // other sleep that ended unwoken is a broken wait, which must not spin.
        if (!woken && (due == 0 || kernel_detail::Monotonic_Now_Ns() < due)) return Wait_Result::Timed_Out;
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
    // No set can raise a flag during the look, and every due time is held against one reading of
    // the clock, so the event taken is the lowest signalled one at the moment it is taken.
    auto consume_lowest = [&](std::size_t& index) {
        kernel_detail::Order_Lock order(space);
        std::int64_t now_ns = 0;
        for (index = 0; index < events.size(); ++index) {
            if (events[index]->Try_Consume(now_ns)) return true;
        }
        return false;
    };
    // The earliest due time of the paced events among them (0: none is paced): a sleep ends there.
    auto earliest_due = [&] {
        std::int64_t earliest = 0;
        for (Named_Event* event : events) {
            const std::int64_t due = event->Due_Ns();
            if (due != 0 && (earliest == 0 || due < earliest)) earliest = due;
        }
        return earliest;
    };
    auto sleep_deadline = [](const Deadline& deadline, std::int64_t due) {
        return due != 0 ? deadline.Capped_At(due) : deadline;
    };
    // Sleep again after a sleep that ended at a due time another waiter took or a new pace moved.
    auto sleep_again = [](bool woken, std::int64_t due) {
        return woken || (due != 0 && kernel_detail::Monotonic_Now_Ns() >= due);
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
        const std::int64_t due = earliest_due();
        auto status =
            kernel_detail::Futex_Wait_Many(std::span(words.data(), count), std::span(sequences.data(), count),
                                           sleep_deadline(deadline, due));
        stop_waiting();
        if (status == kernel_detail::Wait_Many_Status::Unsupported) break;
        if (consume_lowest(index)) return {Wait_Result::Signalled, index};
        if (deadline.Passed() || !sleep_again(status == kernel_detail::Wait_Many_Status::Woken, due)) {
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
        const std::int64_t due = earliest_due();
        bool woken = kernel_detail::Futex_Wait(space.sequence, seen, sleep_deadline(deadline, due));
        space.waiters.fetch_sub(1);
        if (consume_lowest(index)) return {Wait_Result::Signalled, index};
        if (deadline.Passed() || !sleep_again(woken, due)) return {Wait_Result::Timed_Out, 0};
    }
}

}  // namespace platform
