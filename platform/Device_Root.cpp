#include "platform/Device_Root.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

struct Root_Cache {
    std::mutex lock;
    std::string variable;  // the environment value the cached entries were made from
    std::filesystem::path root;
    std::string name_space;
};

// Never destroyed: objects that end with the program (a device root kept in a static,
// a detached thread still running while the exit handlers run) ask for the root after the
// statics made before them are gone; a destroyed cache would be read and written then.
Root_Cache& Cache() {
    static Root_Cache* const cache = new Root_Cache;
    return *cache;
}

// FNV-1a: stable across processes and builds, which std::hash is not required to be.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Refreshes the cache when the environment changed since the last call (a process may move to
// another root).
Root_Cache& Current() {
    Root_Cache& cache = Cache();
    const char* value = std::getenv(Device_Root_Variable);
    std::string variable = value != nullptr && *value != '\0' ? value : "device-root";
    if (cache.root.empty() || variable != cache.variable) {
        std::error_code error;
        std::filesystem::path root = std::filesystem::weakly_canonical(variable, error);
        if (error) root = std::filesystem::absolute(variable);
        char key[17];
        std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(Fnv1a(root.string())));
        cache.variable = std::move(variable);
        cache.root = std::move(root);
        cache.name_space = key;
    }
    return cache;
}

}  // namespace

std::filesystem::path Device_Root() {
    std::lock_guard guard(Cache().lock);
    return Current().root;
}

std::string Device_Namespace() {
    std::lock_guard guard(Cache().lock);
    return Current().name_space;
}

}  // namespace platform
