#pragma once

// Internal to the kernel objects: waiting and locking in shared memory across processes.
// Sleeping is done on futex words, not on process-shared condition variables: a waiter that is
// killed in a condition-variable wait can leave the variable unusable for every other process,
// while a futex keeps no record of its sleepers.

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/kernel/Kernel_Types.h"

namespace platform::kernel_detail {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

// The end of a wait on the monotonic clock (never the device clock, which can be set).
class Deadline {
public:
    explicit Deadline(Milliseconds timeout);
    bool Infinite() const { return infinite_; }
    bool Passed() const;
    // The earlier of this deadline and `slice` from now.
    Deadline Capped(Milliseconds slice) const;
    // The earlier of this deadline and the moment `at_ns` (Monotonic_Now_Ns).
    Deadline Capped_At(std::int64_t at_ns) const;
    const timespec& At() const { return at_; }

private:
    Deadline() = default;
    bool infinite_ = false;
    timespec at_{};
};

// CLOCK_MONOTONIC in ns: the same in every process, so a time in shared memory means one moment.
std::int64_t Monotonic_Now_Ns();

// Sleeps while `word` holds `expected`, until woken or the deadline; false at the deadline.
// Returns true at once when the word already differs.
bool Futex_Wait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const Deadline& deadline);
void Futex_Wake(std::atomic<std::uint32_t>& word, int count);
// The wake calls this process has made, and those of them that found a sleeper: what the tests
// and benchmarks hold a wake-up rule against.
struct Wake_Counts {
    std::uint64_t calls = 0;
    std::uint64_t found_sleeper = 0;
};
Wake_Counts Futex_Wake_Counts();

// Sleeps while every word holds its expected value (at most 64 words), until one is woken or
// changes, or the deadline. The kernel must offer vectored futex waits (Linux 5.16 and later);
// without them it returns Unsupported at once, and keeps doing so.
enum class Wait_Many_Status { Woken, Timed_Out, Unsupported };
Wait_Many_Status Futex_Wait_Many(std::span<std::atomic<std::uint32_t>* const> words,
                                 std::span<const std::uint32_t> expected, const Deadline& deadline);
// Whether vectored waits are used; tests turn them off to run the fallback.
bool Wait_Many_Supported();
void Set_Wait_Many_Supported(bool supported);
inline constexpr int Wake_All = 0x7FFFFFFF;

// A process-shared robust mutex, recursive when asked.
[[nodiscard]] bool Init_Shared_Mutex(pthread_mutex_t& mutex, bool recursive);

enum class Lock_Status { Locked, Owner_Died, Timed_Out, Failed };
// Locks, taking over a mutex whose owner died (it is marked consistent again; Owner_Died tells
// the caller that the data it guards may be half-written).
Lock_Status Lock_Shared_Mutex(pthread_mutex_t& mutex, const Deadline& deadline, bool try_only);
// Unlocks a mutex that Lock_Shared_Mutex locked; false (EPERM) when this thread does not hold it.
bool Unlock_Shared_Mutex(pthread_mutex_t& mutex);

}  // namespace platform::kernel_detail
