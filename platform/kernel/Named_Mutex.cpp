#include "platform/kernel/Named_Mutex.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/kernel/Kernel_Sync.h"

namespace platform {
namespace kernel_detail {

struct Mutex_State {
    pthread_mutex_t mutex;
};

}  // namespace kernel_detail

using kernel_detail::Mutex_State;

Named_Mutex::~Named_Mutex() { Close(); }

Named_Mutex::Named_Mutex(Named_Mutex&& other) noexcept
    : object_(std::move(other.object_)), state_(std::exchange(other.state_, nullptr)) {}

Named_Mutex& Named_Mutex::operator=(Named_Mutex&& other) noexcept {
    if (this != &other) {
        Close();
        object_ = std::move(other.object_);
        state_ = std::exchange(other.state_, nullptr);
    }
    return *this;
}

Named_Mutex Named_Mutex::Create_Or_Open(std::wstring_view name) {
    Named_Mutex mutex;
    std::string path = kernel_detail::Object_Path("mutex", name);
    bool open = mutex.object_.Open(
        path, sizeof(Mutex_State), sizeof(Mutex_State),
        [](void* base, std::size_t) {
            return kernel_detail::Init_Shared_Mutex(static_cast<Mutex_State*>(base)->mutex, true);
        },
        [](void*, std::size_t size) { return size >= sizeof(Mutex_State); });
    if (open) mutex.state_ = static_cast<Mutex_State*>(mutex.object_.Base());
    return mutex;
}

Named_Mutex Named_Mutex::Create_Or_Open(std::string_view utf8_name) {
    return Create_Or_Open(kernel_detail::Widen(utf8_name));
}

Wait_Result Named_Mutex::Lock(Milliseconds timeout, bool* owner_died) {
    if (owner_died != nullptr) *owner_died = false;
    if (state_ == nullptr) return Wait_Result::Failed;
    switch (kernel_detail::Lock_Shared_Mutex(state_->mutex, kernel_detail::Deadline(timeout), timeout == 0)) {
        case kernel_detail::Lock_Status::Locked: return Wait_Result::Signalled;
        case kernel_detail::Lock_Status::Owner_Died:
            if (owner_died != nullptr) *owner_died = true;
            return Wait_Result::Signalled;
        case kernel_detail::Lock_Status::Timed_Out: return Wait_Result::Timed_Out;
        case kernel_detail::Lock_Status::Failed: break;
    }
    return Wait_Result::Failed;
}

bool Named_Mutex::Unlock() { return state_ != nullptr && kernel_detail::Unlock_Shared_Mutex(state_->mutex); }

void Named_Mutex::Close() {
    if (state_ == nullptr) return;
    // A thread's robust-lock list runs through the memory of the mutexes it owns; that memory
    // must stay mapped while it owns one. The closing thread gives up its own hold; a hold of
    // another thread of this process keeps the memory mapped.
    auto owner = static_cast<pid_t>(state_->mutex.__data.__owner);
    if (owner == static_cast<pid_t>(::syscall(SYS_gettid))) {
        while (kernel_detail::Unlock_Shared_Mutex(state_->mutex)) {
        }
        object_.Close();
    } else if (owner != 0 && ::syscall(SYS_tgkill, ::getpid(), owner, 0) == 0) {
        object_.Close_Keeping_Mapping();
    } else {
        object_.Close();
    }
    state_ = nullptr;
}

}  // namespace platform
