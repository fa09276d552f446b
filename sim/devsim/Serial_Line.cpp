#include "sim/devsim/Serial_Line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devsim {

Serial_Line::~Serial_Line() {
    if (!link_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
    if (master_ >= 0) ::close(master_);
    if (open_watch_ >= 0) ::close(open_watch_);
}

bool Serial_Line::Create(const std::filesystem::path& link, std::string& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("no terminal name: ") + std::strerror(errno);
        return false;
    }
    terminal_ = name;
    // The far side once opened and closed: until then the pair reports no hang-up, and the first
    // look would take the line for one held open. Raw while it is open: the termios of a pair are
    // the far side's and stay while the pair lives, so a PC program that opens the far side
    // without setting modes still gets every byte as sent.
    int far = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (far < 0) {
        error = "cannot open " + terminal_ + ": " + std::strerror(errno);
        return false;
    }
    termios mode{};
    if (::tcgetattr(far, &mode) == 0) {
        ::cfmakeraw(&mode);
        (void)::tcsetattr(far, TCSANOW, &mode);
    }
    ::close(far);
    open_watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (open_watch_ >= 0 && ::inotify_add_watch(open_watch_, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(open_watch_);
        open_watch_ = -1;
    }

    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::error_code failed;
    std::filesystem::create_symlink(terminal_, link, failed);
    if (failed) {
        error = "cannot make " + link.string() + ": " + failed.message();
        return false;
    }
    link_ = link;
    return true;
}

int Serial_Line::Duplicate_Device_Side() const {
    return master_ < 0 ? -1 : ::fcntl(master_, F_DUPFD_CLOEXEC, 0);
}

int Serial_Line::Open_Far_Side() const {
    return terminal_.empty() ? -1 : ::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

bool Serial_Line::Far_End_Open() const {
    if (master_ < 0) return false;
    pollfd watch{master_, 0, 0};
    if (::poll(&watch, 1, 0) < 0) return false;
    return (watch.revents & POLLHUP) == 0;
}

void Serial_Line::Drop_Line_Contents() const {
    if (master_ >= 0) (void)::tcflush(master_, TCIOFLUSH);
    // What waits for the far side is the far side's input: a flush of the device side leaves it,
    // and the next opener would read what the device wrote to the cable that went. It is dropped
    // from the far side, as a cable plugged anew comes with empty buffers.
    const int far = Open_Far_Side();
    if (far < 0) return;
    (void)::tcflush(far, TCIFLUSH);
    ::close(far);
}

bool Serial_Line::Last_Holder_Left() const {
    if (open_watch_ < 0) return false;
    bool left = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(open_watch_, events, sizeof events);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if ((event->mask & IN_OPEN) != 0) ++holders_;
            if ((event->mask & IN_CLOSE) != 0 && holders_ > 0 && --holders_ == 0) left = true;
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // News lost: the count starts again from what the line shows, and a pull is
                // assumed, since one may be among the lost.
                holders_ = Far_End_Open() ? 1 : 0;
                left = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return left;
}

void Serial_Line::Wait_Far_End_Change(bool open, int wake_fd, std::chrono::milliseconds fallback) const {
    if (master_ < 0 || open_watch_ < 0) {
        pollfd wake{wake_fd, POLLIN, 0};
        (void)::poll(&wake, 1, static_cast<int>(fallback.count()));
        return;
    }
    // Open: the device side reports the hang-up when the last holder of the far side closes it,
    // and the watch its closes (also one followed at once by an open). Closed: the device side
    // reports the hang-up all along, so only the watch's opens are waited for. The watch's news is
    // taken by Last_Holder_Left.
    pollfd watch[3] = {{open_watch_, POLLIN, 0}, {wake_fd, POLLIN, 0}, {master_, 0, 0}};
    (void)::poll(watch, open ? 3 : 2, -1);
}

}  // namespace devsim
