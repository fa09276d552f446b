#include "platform/kernel/Tsan_Sync.h"

#if defined(DAQ_TSAN)

#include <sanitizer/tsan_interface.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace platform::kernel_detail {
namespace {

// The shared addresses of one object: its synchronisation words all lie in its first bytes (a
// queue's header, an event's state), and an offset past them folds back into the block.
constexpr std::size_t Tsan_Key_Block = 4096;

struct Tsan_Mapping {
    std::size_t size;
    char* keys;
};

struct Tsan_Registry {
    std::mutex lock;
    std::map<std::uintptr_t, Tsan_Mapping> mappings;        // by base address
    std::map<std::string, std::unique_ptr<char[]>> blocks;  // by object name, kept for good
};

Tsan_Registry& Own_Tsan_Registry() {
    static auto* registry = new Tsan_Registry;  // used by threads that may outlive static destruction
    return *registry;
}

// The shared address of `address`, or null when it lies in no registered mapping.
void* Tsan_Key_Of(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    Tsan_Registry& registry = Own_Tsan_Registry();
    std::lock_guard guard(registry.lock);
    auto next = registry.mappings.upper_bound(at);
    if (next == registry.mappings.begin()) return nullptr;
    auto mapping = std::prev(next);
    const std::size_t offset = at - mapping->first;
    if (offset >= mapping->second.size) return nullptr;
    return mapping->second.keys + offset % Tsan_Key_Block;
}

}  // namespace

void Tsan_Map(const void* base, std::size_t size, const std::string& path) {
    if (base == nullptr) return;
    Tsan_Registry& registry = Own_Tsan_Registry();
    std::lock_guard guard(registry.lock);
    auto& block = registry.blocks[path];
    if (!block) block = std::make_unique<char[]>(Tsan_Key_Block);
    registry.mappings[reinterpret_cast<std::uintptr_t>(base)] = Tsan_Mapping{size, block.get()};
}

void Tsan_Unmap(const void* base) {
    Tsan_Registry& registry = Own_Tsan_Registry();
    std::lock_guard guard(registry.lock);
    registry.mappings.erase(reinterpret_cast<std::uintptr_t>(base));
}

void Tsan_Release(const void* address) {
    if (void* key = Tsan_Key_Of(address)) __tsan_release(key);
}

void Tsan_Acquire(const void* address) {
    if (void* key = Tsan_Key_Of(address)) __tsan_acquire(key);
}

void Tsan_Before_Timed_Lock(void* mutex) { __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock); }

void Tsan_After_Timed_Lock(void* mutex, bool locked) {
    __tsan_mutex_post_lock(
        mutex, locked ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed, 0);
}

}  // namespace platform::kernel_detail

#endif
