#include "platform/kernel/Named_Mutex.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/kernel/Kernel_Sync.h"
#include "platform/kernel/Shared_Object.h"

namespace platform {
namespace kernel_detail {

// Who holds the mutex and since when, for the device's watchdog, which takes a hold of seconds
// for a hung program. The owner writes it as it takes the outermost level; the thread id last, so
// that a reader that finds it equal to the mutex's owner before and after reading the rest read
// one hold's record.
struct Hold_Record {
    std::atomic<std::int32_t> tid;
    std::atomic<std::int32_t> pid;
    std::atomic<std::int64_t> since_ns;
};

struct Mutex_State {
    pthread_mutex_t mutex;
    Hold_Record hold;
    std::uint32_t holder_deaths;  // counted (atomically) by the locker that takes over
};

// The one mapping of a named mutex in this process, shared by all its handles. A thread's
// robust-lock list runs through the memory of the mutexes it owns, so the mapping stays while
// a thread of this process holds a level of the mutex, even when every handle is closed: it is
// kept under its name (and the object with it), and a later open of the name takes it up again.
struct Mutex_Mapping {
    Shared_Object object;
    std::size_t handles = 0;           // under the registry's lock
    std::atomic<long> levels_held{0};  // levels that threads of this process hold
};

namespace {

struct Mutex_Registry {
    std::mutex lock;
    std::map<std::string, Mutex_Mapping*> mappings;  // by object path (device root and name)
};

// Never destroyed: a handle may close while the program ends.
Mutex_Registry& Registry() {
    static auto* const registry = new Mutex_Registry;
    return *registry;
}

Mutex_Mapping* Open_Mapping(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& registry = Registry();
    std::lock_guard hold(registry.lock);
    if (auto found = registry.mappings.find(path); found != registry.mappings.end()) {
        ++found->second->handles;
        return found->second;
    }
    auto* mapping = new Mutex_Mapping;
    bool open = mapping->object.Open(
        path, sizeof(Mutex_State), sizeof(Mutex_State),
        [](void* base, std::size_t) {
            return Init_Shared_Mutex(static_cast<Mutex_State*>(base)->mutex, true);
        },
        [](void*, std::size_t size) { return size >= sizeof(Mutex_State); });
    if (!open) {
        delete mapping;
        return nullptr;
    }
    mapping->handles = 1;
    registry.mappings.emplace(path, mapping);
    return mapping;
}

void Close_Mapping(Mutex_Mapping* mapping) {
    auto& registry = Registry();
    std::lock_guard hold(registry.lock);
    if (--mapping->handles != 0 || mapping->levels_held.load() != 0) return;
    for (auto it = registry.mappings.begin(); it != registry.mappings.end(); ++it) {
        if (it->second == mapping) {
            registry.mappings.erase(it);
            break;
        }
    }
    delete mapping;  // closes the object
}

}  // namespace
}  // namespace kernel_detail

using kernel_detail::Mutex_State;

Named_Mutex::~Named_Mutex() { Close(); }

Named_Mutex::Named_Mutex(Named_Mutex&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), state_(std::exchange(other.state_, nullptr)) {}

Named_Mutex& Named_Mutex::operator=(Named_Mutex&& other) noexcept {
    if (this != &other) {
        Close();
        mapping_ = std::exchange(other.mapping_, nullptr);
        state_ = std::exchange(other.state_, nullptr);
    }
    return *this;
}

Named_Mutex Named_Mutex::Create_Or_Open(std::wstring_view name) {
    Named_Mutex mutex;
    mutex.mapping_ = kernel_detail::Open_Mapping(kernel_detail::Object_Path("mutex", name));
    if (mutex.mapping_ != nullptr) mutex.state_ = static_cast<Mutex_State*>(mutex.mapping_->object.Base());
    return mutex;
}

Named_Mutex Named_Mutex::Create_Or_Open(std::string_view utf8_name) {
    return Create_Or_Open(kernel_detail::Widen(utf8_name));
}

namespace {

void Note_Hold(Mutex_State& state) {
    // Only the outermost level starts a hold; the levels inside it keep its start.
    if (state.mutex.__data.__count != 1) return;
    state.hold.tid.store(0, std::memory_order_relaxed);
    state.hold.pid.store(static_cast<std::int32_t>(::getpid()), std::memory_order_relaxed);
    state.hold.since_ns.store(kernel_detail::Monotonic_Now_Ns(), std::memory_order_relaxed);
    state.hold.tid.store(static_cast<std::int32_t>(::syscall(SYS_gettid)), std::memory_order_release);
}

}  // namespace

Wait_Result Named_Mutex::Lock(Milliseconds timeout, bool* owner_died) {
    if (owner_died != nullptr) *owner_died = false;
    if (state_ == nullptr) return Wait_Result::Failed;
    switch (kernel_detail::Lock_Shared_Mutex(state_->mutex, kernel_detail::Deadline(timeout), timeout == 0)) {
        case kernel_detail::Lock_Status::Locked:
            ++mapping_->levels_held;
            Note_Hold(*state_);
            return Wait_Result::Signalled;
        case kernel_detail::Lock_Status::Owner_Died:
            ++mapping_->levels_held;
            Note_Hold(*state_);
            std::atomic_ref(state_->holder_deaths).fetch_add(1);
            if (owner_died != nullptr) *owner_died = true;
            return Wait_Result::Signalled;
        case kernel_detail::Lock_Status::Timed_Out: return Wait_Result::Timed_Out;
        case kernel_detail::Lock_Status::Failed: break;
    }
    return Wait_Result::Failed;
}

bool Named_Mutex::Unlock() {
    if (state_ == nullptr || !kernel_detail::Unlock_Shared_Mutex(state_->mutex)) return false;
    --mapping_->levels_held;
    return true;
}

std::uint32_t Named_Mutex::Holder_Deaths() const {
    return state_ == nullptr ? 0 : std::atomic_ref(state_->holder_deaths).load();
}

void Named_Mutex::Close() {
    if (mapping_ == nullptr) return;
    kernel_detail::Close_Mapping(std::exchange(mapping_, nullptr));
    state_ = nullptr;
}

std::optional<Named_Mutex_Holder> Named_Mutex_Holder_Of(std::wstring_view name) {
    // Opened only when it exists: a look makes no mutex.
    kernel_detail::Shared_Object object;
    const bool open = object.Open(
        kernel_detail::Object_Path("mutex", name), sizeof(Mutex_State), 0,
        [](void*, std::size_t) { return false; },
        [](void*, std::size_t size) { return size >= sizeof(Mutex_State); });
    if (!open) return std::nullopt;
    auto& state = *static_cast<Mutex_State*>(object.Base());
    const auto owner = __atomic_load_n(&state.mutex.__data.__owner, __ATOMIC_ACQUIRE);
    const std::int32_t tid = state.hold.tid.load(std::memory_order_acquire);
    Named_Mutex_Holder holder{state.hold.pid.load(std::memory_order_relaxed), tid,
                              state.hold.since_ns.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    // A record of an earlier hold, one being written, or a holder thread that died (the mutex
    // then passes to its next locker) says nothing of a hold now.
    if (owner == 0 || tid != owner || state.hold.tid.load(std::memory_order_relaxed) != tid ||
        ::syscall(SYS_tgkill, holder.pid, holder.tid, 0) != 0) {
        return std::nullopt;
    }
    return holder;
}

}  // namespace platform
