/*
 * Move-only ownership of a file descriptor, in which a negative number means nothing is held and a
 * move leaves the source at -1.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// An owned file descriptor, closed when the owner goes.
class Unique_Fd {
public:
    explicit Unique_Fd(int fd = -1) : fd_(fd) {}
    ~Unique_Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Unique_Fd(Unique_Fd&& other) noexcept : fd_(other.Release()) {}
    Unique_Fd& operator=(Unique_Fd&& other) noexcept {
        // Without this test a self-move would close the descriptor and then keep its stale number
        // as owned.
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.Release();
        }
        return *this;
    }
    Unique_Fd(const Unique_Fd&) = delete;
    Unique_Fd& operator=(const Unique_Fd&) = delete;

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace platform
