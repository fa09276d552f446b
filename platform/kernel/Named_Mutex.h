#pragma once

#include <string_view>

#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Shared_Object.h"

namespace platform {

namespace kernel_detail {
struct Mutex_State;
}

// A named mutex shared by every process of the device. It is owned by the thread that locked
// it, which may lock it again (each lock needs its unlock). When the owner dies, the next
// locker gets it.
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

    // Signalled when the calling thread owns the mutex (also when a dead owner left it).
    [[nodiscard]] Wait_Result Lock(Milliseconds timeout);
    // False when the calling thread does not own it.
    [[nodiscard]] bool Unlock();
    void Close();

private:
    kernel_detail::Shared_Object object_;
    kernel_detail::Mutex_State* state_ = nullptr;
};

}  // namespace platform
