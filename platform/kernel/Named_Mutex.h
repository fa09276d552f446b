#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/kernel/Kernel_Types.h"

namespace platform {

namespace kernel_detail {
struct Mutex_State;
struct Mutex_Mapping;
}  // namespace kernel_detail

// A named mutex shared by every process of the device. It is owned by the thread that locked
// it, which may lock it again (each lock needs its unlock). When the owner dies, the next
// locker gets it. The device's code holds one through `Named_Mutex_Lock`, never by a pair of
// hand calls: a return or an exception between the two would leave a level of it held.
// The handles of one name in one process share one mapping of it; closing a handle never lets
// go of a level that any thread holds (through that handle or another).
class Named_Mutex {
public:
    Named_Mutex() = default;
    ~Named_Mutex();
    Named_Mutex(Named_Mutex&& other) noexcept;
    Named_Mutex& operator=(Named_Mutex&& other) noexcept;
    Named_Mutex(const Named_Mutex&) = delete;
    Named_Mutex& operator=(const Named_Mutex&) = delete;

    // Creates the mutex (not owned) or opens the existing one; an empty handle on failure.
    [[nodiscard]] static Named_Mutex Create_Or_Open(std::wstring_view name);
    [[nodiscard]] static Named_Mutex Create_Or_Open(std::string_view utf8_name);

    explicit operator bool() const { return state_ != nullptr; }

    // Signalled when the calling thread owns the mutex (also when a dead owner left it; then
    // `owner_died`, when given, is set: what the mutex guards may be half-written).
    [[nodiscard]] Wait_Result Lock(Milliseconds timeout, bool* owner_died = nullptr);
    // False when the calling thread does not own it.
    [[nodiscard]] bool Unlock();
    // How many holders (of any process) have died holding it: a locker that finds the count
    // changed since it last looked knows that what the mutex guards may have been left
    // half-written, whoever took the mutex over first. 0 on an empty handle.
    [[nodiscard]] std::uint32_t Holder_Deaths() const;
    // Lets go of the handle, never of a level held: a level is its owner's until it unlocks it
    // (through another handle of the name) or ends.
    void Close();

private:
    kernel_detail::Mutex_Mapping* mapping_ = nullptr;
    kernel_detail::Mutex_State* state_ = nullptr;
};

// The thread that holds a named mutex and since when it holds its outermost level (CLOCK_MONOTONIC,
// in ns, the same clock in every process): for the device's watchdog, which judges a hold of
// seconds a hung program. Nothing when the mutex does not exist, nobody holds it, or its holder
// is taking it this moment.
struct Named_Mutex_Holder {
    std::int32_t pid = 0;
    std::int32_t tid = 0;
    std::int64_t since_ns = 0;
};
[[nodiscard]] std::optional<Named_Mutex_Holder> Named_Mutex_Holder_Of(std::wstring_view name);

// Holds one level of a named mutex for one scope, when the lock was had within the time-out; the
// end of the scope (or `Unlock`) lets that level go, whatever path leaves it.
class [[nodiscard]] Named_Mutex_Lock {
public:
    Named_Mutex_Lock(Named_Mutex& mutex, Milliseconds timeout)
        : mutex_(&mutex), result_(mutex.Lock(timeout, &owner_died_)) {
        if (result_ != Wait_Result::Signalled) mutex_ = nullptr;
    }
    ~Named_Mutex_Lock() { Unlock(); }
    Named_Mutex_Lock(Named_Mutex_Lock&& other) noexcept
        : mutex_(other.mutex_), owner_died_(other.owner_died_), result_(other.result_) {
        other.mutex_ = nullptr;
    }
    Named_Mutex_Lock(const Named_Mutex_Lock&) = delete;
    Named_Mutex_Lock& operator=(const Named_Mutex_Lock&) = delete;
    Named_Mutex_Lock& operator=(Named_Mutex_Lock&&) = delete;

    // Whether this scope holds the mutex.
    bool Owned() const { return mutex_ != nullptr; }
    explicit operator bool() const { return Owned(); }
    // How the lock went: Signalled (held), Timed_Out, or Failed (an empty handle).
    Wait_Result Result() const { return result_; }
    // Whether the lock was taken over from a holder that died holding it: what it guards may be
    // half-written and is to be checked before use.
    bool Owner_Died() const { return owner_died_; }
    // Lets the level go before the scope ends; nothing when it is not held.
    void Unlock() {
        if (mutex_ != nullptr) (void)std::exchange(mutex_, nullptr)->Unlock();
    }

private:
    Named_Mutex* mutex_;
    bool owner_died_ = false;
    Wait_Result result_;
};

}  // namespace platform
