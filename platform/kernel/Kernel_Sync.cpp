#include "platform/kernel/Kernel_Sync.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/Tsan_Sync.h"

namespace platform::kernel_detail {
namespace {

constexpr long Nanoseconds_Per_Second = 1'000'000'000L;

timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec Add(timespec at, Milliseconds span) {
    at.tv_sec += static_cast<time_t>(span / 1000);
    at.tv_nsec += static_cast<long>(span % 1000) * 1'000'000L;
    if (at.tv_nsec >= Nanoseconds_Per_Second) {
        at.tv_sec += 1;
        at.tv_nsec -= Nanoseconds_Per_Second;
    }
    return at;
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

Deadline::Deadline(Milliseconds timeout) {
    infinite_ = timeout == platform::Infinite;
    if (!infinite_) at_ = Add(Now(), timeout);
}

bool Deadline::Passed() const { return !infinite_ && !Before(Now(), at_); }

std::int64_t Monotonic_Now_Ns() {
    const timespec now = Now();
    return static_cast<std::int64_t>(now.tv_sec) * Nanoseconds_Per_Second + now.tv_nsec;
}

Deadline Deadline::Capped_At(std::int64_t at_ns) const {
    Deadline capped;
    const timespec end{static_cast<time_t>(at_ns / Nanoseconds_Per_Second),
                       static_cast<long>(at_ns % Nanoseconds_Per_Second)};
    capped.at_ = infinite_ || Before(end, at_) ? end : at_;
    return capped;
}

Deadline Deadline::Capped(Milliseconds slice) const {
    Deadline capped;
    timespec end = Add(Now(), slice);
    capped.at_ = infinite_ || Before(end, at_) ? end : at_;
    return capped;
}

bool Futex_Wait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const Deadline& deadline) {
    // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock, so a wait interrupted by a
    // signal resumes without stretching the time-out.
    for (;;) {
        long rc = ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET, expected,
                            deadline.Infinite() ? nullptr : &deadline.At(), nullptr, FUTEX_BITSET_MATCH_ANY);
        if (rc == 0 || errno == EAGAIN) return true;
        if (errno == ETIMEDOUT) return false;
        if (errno != EINTR) return false;  // a broken wait ends as a time-out, never as a spin
        if (word.load() != expected) return true;
    }
}

namespace {
std::atomic<std::uint64_t> g_wake_calls{0};
std::atomic<std::uint64_t> g_wakes_found_sleeper{0};
}  // namespace

void Futex_Wake(std::atomic<std::uint32_t>& word, int count) {
    long woken =
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, count, nullptr, nullptr, 0);
    g_wake_calls.fetch_add(1, std::memory_order_relaxed);
    if (woken > 0) g_wakes_found_sleeper.fetch_add(1, std::memory_order_relaxed);
}

Wake_Counts Futex_Wake_Counts() {
    return Wake_Counts{g_wake_calls.load(std::memory_order_relaxed),
                       g_wakes_found_sleeper.load(std::memory_order_relaxed)};
}

namespace {
std::atomic<bool> g_wait_many_supported{true};
}

bool Wait_Many_Supported() { return g_wait_many_supported.load(); }
void Set_Wait_Many_Supported(bool supported) { g_wait_many_supported.store(supported); }

Wait_Many_Status Futex_Wait_Many(std::span<std::atomic<std::uint32_t>* const> words,
                                 std::span<const std::uint32_t> expected, const Deadline& deadline) {
    constexpr std::size_t Most = 64;
    if (!g_wait_many_supported.load()) return Wait_Many_Status::Unsupported;
    if (words.size() != expected.size() || words.empty() || words.size() > Most)
        return Wait_Many_Status::Timed_Out;
    futex_waitv waiters[Most]{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        waiters[i].val = expected[i];
        waiters[i].uaddr = reinterpret_cast<std::uintptr_t>(words[i]);
        waiters[i].flags = FUTEX_32;  // shared between processes: no private flag
    }
    for (;;) {
        // The time-out is absolute on the monotonic clock, as for the single waits.
        long rc = ::syscall(SYS_futex_waitv, waiters, static_cast<unsigned>(words.size()), 0u,
                            deadline.Infinite() ? nullptr : &deadline.At(), CLOCK_MONOTONIC);
        if (rc >= 0 || errno == EAGAIN) return Wait_Many_Status::Woken;
        if (errno == ETIMEDOUT) return Wait_Many_Status::Timed_Out;
        if (errno == ENOSYS) {
            g_wait_many_supported.store(false);
            return Wait_Many_Status::Unsupported;
        }
        if (errno != EINTR) return Wait_Many_Status::Timed_Out;  // a broken wait never spins
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i]->load() != expected[i]) return Wait_Many_Status::Woken;
        }
    }
}

bool Init_Shared_Mutex(pthread_mutex_t& mutex, bool recursive) {
    pthread_mutexattr_t attributes;
    if (::pthread_mutexattr_init(&attributes) != 0) return false;
    bool ok = ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
              ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
              ::pthread_mutexattr_settype(&attributes,
                                          recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL) == 0 &&
              ::pthread_mutex_init(&mutex, &attributes) == 0;
    ::pthread_mutexattr_destroy(&attributes);
    return ok;
}

Lock_Status Lock_Shared_Mutex(pthread_mutex_t& mutex, const Deadline& deadline, bool try_only) {
    int rc = 0;
    if (try_only) {
        rc = ::pthread_mutex_trylock(&mutex);
    } else if (deadline.Infinite()) {
        rc = ::pthread_mutex_lock(&mutex);
    } else {
        Tsan_Before_Timed_Lock(&mutex);
        rc = ::pthread_mutex_clocklock(&mutex, CLOCK_MONOTONIC, &deadline.At());
        Tsan_After_Timed_Lock(&mutex, rc == 0 || rc == EOWNERDEAD);
    }
    switch (rc) {
        case 0: Tsan_Acquire(&mutex); return Lock_Status::Locked;
        case EOWNERDEAD:
            // The owner died holding it: the lock passes to this thread.
            Tsan_Acquire(&mutex);
            return ::pthread_mutex_consistent(&mutex) == 0 ? Lock_Status::Owner_Died : Lock_Status::Failed;
        case EBUSY:
        case ETIMEDOUT: return Lock_Status::Timed_Out;
        default: return Lock_Status::Failed;
    }
}

bool Unlock_Shared_Mutex(pthread_mutex_t& mutex) {
    // Only the owner unlocks. A robust mutex would refuse anyone else too, but the call itself is
    // a fault to the thread sanitizer, which sees every unlock as the caller's.
    if (__atomic_load_n(&mutex.__data.__owner, __ATOMIC_RELAXED) != static_cast<int>(::syscall(SYS_gettid))) {
        errno = EPERM;
        return false;
    }
    Tsan_Release(&mutex);
    return ::pthread_mutex_unlock(&mutex) == 0;
}

}  // namespace platform::kernel_detail
