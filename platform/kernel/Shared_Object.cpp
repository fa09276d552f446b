#include "platform/kernel/Shared_Object.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Tsan_Sync.h"

namespace platform::kernel_detail {
namespace {

constexpr int Holder_Byte = 0;
// An opener that keeps finding the name removed under it gives up after this many tries.
constexpr int Open_Attempts = 1000;

bool Name_Character_Kept(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-';
}

// Locks or unlocks one byte on the open file description of `fd` (not on the process, as
// classic record locks do), so that two handles of one process are two holders.
int Lock_Byte(int fd, int byte, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

std::string Object_Path(std::string_view kind, std::wstring_view name) {
    if (name.empty()) return {};
    std::string path = "/daq." + platform::Device_Namespace() + "." + std::string(kind) + ".";
    for (wchar_t c : name) {
        if (Name_Character_Kept(c)) {
            path += static_cast<char>(c);
            continue;
        }
        auto code = static_cast<unsigned long>(static_cast<std::uint32_t>(c));
        char escaped[16];
        if (code < 0x100) {
            std::snprintf(escaped, sizeof escaped, "%%%02lX", code);
        } else if (code < 0x10000) {
            std::snprintf(escaped, sizeof escaped, "%%u%04lX", code);
        } else {
            std::snprintf(escaped, sizeof escaped, "%%U%06lX", code & 0xFFFFFFul);
        }
        path += escaped;
    }
    if (path.size() - 1 > NAME_MAX) return {};
    return path;
}

std::wstring Widen(std::string_view text) {
    std::wstring wide;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = lead >= 0xF0 && lead < 0xF8   ? 3
                            : lead >= 0xE0 && lead < 0xF0 ? 2
                            : lead >= 0xC0 && lead < 0xE0 ? 1
                                                          : 0;
        std::uint32_t code = lead & (0x7Fu >> (extra + 1));
        bool valid = extra > 0 && i + extra < text.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (valid) {
            wide += static_cast<wchar_t>(code);
            i += extra + 1;
        } else {
            wide += static_cast<wchar_t>(lead);
            ++i;
        }
    }
    return wide;
}

Shared_Object::~Shared_Object() { Close(); }

Shared_Object::Shared_Object(Shared_Object&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      base_(std::exchange(other.base_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

Shared_Object& Shared_Object::operator=(Shared_Object&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool Shared_Object::Open(const std::string& path, std::size_t size, std::size_t reserve,
                         const Initializer& initialize, const Acceptor& accept) {
    Close();
    if (path.empty() || size == 0 || reserve > size) return false;
    for (int attempt = 0; attempt < Open_Attempts; ++attempt) {
        int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        struct stat status {};
        if (Lock_Byte(fd, Holder_Byte, F_WRLCK, false) == 0) {
            // Only holder: the object is new, or its last holders died without removing it.
            if (::fstat(fd, &status) != 0 || status.st_nlink == 0) {
                ::close(fd);
                continue;
            }
            if (status.st_size != 0) {
                // Left by holders that died: remove it and make a new one, never reuse its file,
                // which a stray mapping (a mutex a dead handle's thread still owns) may point to.
                ::shm_unlink(path.c_str());
                ::close(fd);
                continue;
            }
            void* base = MAP_FAILED;
            bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                        (reserve == 0 || ::fallocate(fd, 0, 0, static_cast<off_t>(reserve)) == 0);
            if (made) {
                base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                made = base != MAP_FAILED && initialize(base, size) &&
                       Lock_Byte(fd, Holder_Byte, F_RDLCK, false) == 0;
            }
            if (!made) {
                if (base != MAP_FAILED) ::munmap(base, size);
                ::shm_unlink(path.c_str());
                ::close(fd);
                return false;
            }
            path_ = path;
            fd_ = fd;
            base_ = base;
            size_ = size;
            Tsan_Map(base_, size_, path_);
            return true;
        }
        // Someone else holds it; wait while it is being made or removed.
        if (Lock_Byte(fd, Holder_Byte, F_RDLCK, true) != 0 || ::fstat(fd, &status) != 0) {
            ::close(fd);
            return false;
        }
        if (status.st_nlink == 0) {  // removed by its last holder meanwhile: make a new one
            ::close(fd);
            continue;
        }
        auto existing = static_cast<std::size_t>(status.st_size);
        void* base =
            existing == 0 ? MAP_FAILED : ::mmap(nullptr, existing, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        path_ = path;
        fd_ = fd;
        size_ = existing;
        if (base == MAP_FAILED) {
            Close();
            return false;
        }
        base_ = base;
        Tsan_Map(base_, size_, path_);
        if (!accept(base, existing)) {
            Close();
            return false;
        }
        return true;
    }
    return false;
}

void Shared_Object::Close() {
    if (fd_ < 0) return;
    if (base_ != nullptr) {
        Tsan_Unmap(base_);
        ::munmap(base_, size_);
    }
    // The last holder removes the name; the kernel frees the memory with the last descriptor.
    if (Lock_Byte(fd_, Holder_Byte, F_WRLCK, false) == 0) ::shm_unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    base_ = nullptr;
    size_ = 0;
    path_.clear();
}

bool Shared_Object::Reserve(std::size_t from, std::size_t to) const {
    if (fd_ < 0 || to > size_) return false;
    if (to <= from) return true;
    return ::fallocate(fd_, 0, static_cast<off_t>(from), static_cast<off_t>(to - from)) == 0;
}

void Shared_Object::Release(std::size_t from, std::size_t to) const {
    if (fd_ < 0 || to <= from || to > size_) return;
    // Failure only leaves the memory in use.
    (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                      static_cast<off_t>(to - from));
}

bool Shared_Object::Mark_Role(int role_byte) const {
    return fd_ >= 0 && Lock_Byte(fd_, role_byte, F_RDLCK, false) == 0;
}

void Shared_Object::Unmark_Role(int role_byte) const {
    if (fd_ >= 0) (void)Lock_Byte(fd_, role_byte, F_UNLCK, false);
}

bool Shared_Object::Role_Held_Elsewhere(int role_byte) const {
    if (fd_ < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = role_byte;
    probe.l_len = 1;
    if (::fcntl(fd_, F_OFD_GETLK, &probe) != 0) return true;  // unknown: do not call it broken
    return probe.l_type != F_UNLCK;
}

}  // namespace platform::kernel_detail

namespace platform {
namespace {

// The shared-memory names of the current device root's kernel objects.
std::vector<std::string> Kernel_Object_Names() {
    const std::string prefix = "daq." + Device_Namespace() + ".";
    std::vector<std::string> names;
    if (DIR* folder = ::opendir("/dev/shm")) {
        while (const dirent* entry = ::readdir(folder)) {
            if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
        }
        ::closedir(folder);
    }
    return names;
}

}  // namespace

std::size_t Remove_Abandoned_Kernel_Objects() {
    std::size_t removed = 0;
    for (const std::string& name : Kernel_Object_Names()) {
        std::string path = "/" + name;
        int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) continue;
        // As a closing last holder: only with the holder byte locked exclusively, and only a
        // name that still leads to this file.
        struct stat status {};
        if (kernel_detail::Lock_Byte(fd, kernel_detail::Holder_Byte, F_WRLCK, false) == 0 &&
            ::fstat(fd, &status) == 0 && status.st_nlink != 0 && ::shm_unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

std::size_t Remove_All_Kernel_Objects() {
    std::size_t removed = 0;
    for (const std::string& name : Kernel_Object_Names()) {
        if (::shm_unlink(("/" + name).c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace platform
