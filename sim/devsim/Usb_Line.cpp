#include "sim/devsim/Usb_Line.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace devsim {

namespace {

bool Hung_Up(int master) {
    pollfd watch{master, 0, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLNVAL)) != 0;
}

// Whether the watch saw the terminal opened; takes its news.
bool Opened(int open_watch) {
    bool opened = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(open_watch, events, sizeof events);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // A lost event can only be an open: the watch reports nothing else.
            if ((event->mask & (IN_OPEN | IN_Q_OVERFLOW)) != 0) opened = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return opened;
}

// Whether two descriptors of two processes are one open file (passed on by a fork or a socket),
// which is one program's hold, not a second program's open.
bool Same_Open_File(pid_t first_pid, int first_fd, pid_t second_pid, int second_fd) {
    const long compared = ::syscall(SYS_kcmp, first_pid, second_pid, KCMP_FILE, first_fd, second_fd);
    if (compared >= 0) return compared == 0;
    // Not comparable (a kernel without the call): a process's descriptors count as its one hold.
    return first_pid == second_pid;
}

void Close_Directory(DIR* directory) {
    if (directory != nullptr) ::closedir(directory);
}

}  // namespace

bool Usb_Line::Held_By_Several(const std::string& terminal) {
    struct Hold {
        pid_t pid;
        int fd;
    };
    std::vector<Hold> holds;
    const pid_t board = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return false;
    bool several = false;
    while (!several) {
        const dirent* process = ::readdir(processes);
        if (process == nullptr) break;
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == board) continue;
        const std::string folder = std::string("/proc/") + process->d_name + "/fd";
        DIR* files = ::opendir(folder.c_str());
        if (files == nullptr) continue;  // gone, or not ours to see
        while (!several) {
            const dirent* file = ::readdir(files);
            if (file == nullptr) break;
            char target[256];
            const ssize_t length = ::readlinkat(::dirfd(files), file->d_name, target, sizeof target);
            if (length <= 0 || std::string_view(target, static_cast<std::size_t>(length)) != terminal)
                continue;
            const Hold hold{static_cast<pid_t>(pid), std::atoi(file->d_name)};
            bool known = false;
            for (const Hold& other : holds)
                known = known || Same_Open_File(other.pid, other.fd, hold.pid, hold.fd);
            if (!known) holds.push_back(hold);
            several = holds.size() > 1;
        }
        Close_Directory(files);
    }
    Close_Directory(processes);
    return several;
}

Usb_Line::~Usb_Line() {
    if (!link_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
    Release(spare_);
    Release(plug_);
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void Usb_Line::Release(Terminal& terminal) {
    if (terminal.master >= 0) ::close(terminal.master);
    if (terminal.open_watch >= 0) ::close(terminal.open_watch);
    terminal = Terminal{};
}

bool Usb_Line::Make_Spare(Terminal& spare, std::string& error) const {
    spare.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (spare.master < 0 || ::grantpt(spare.master) != 0 || ::unlockpt(spare.master) != 0 ||
        ::ptsname_r(spare.master, name, sizeof name) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        Release(spare);
        return false;
    }
    spare.name = name;
    // Opened and closed once by the board: until a terminal's far side was, the pair reports no
    // hang-up, and the plug's end could not be seen. Raw, as the modes stay with the pair: a PC
    // program that sets none still gets every byte as sent. Its output stopped until the board
    // takes it as a plug.
    const int far = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (far < 0) {
        error = "cannot open " + spare.name + ": " + std::strerror(errno);
        Release(spare);
        return false;
    }
    termios mode{};
    if (::tcgetattr(far, &mode) == 0) {
        ::cfmakeraw(&mode);
        (void)::tcsetattr(far, TCSANOW, &mode);
    }
    const bool stopped = ::tcflow(far, TCOOFF) == 0;
    ::close(far);
    spare.open_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (!stopped || spare.open_watch < 0 || ::inotify_add_watch(spare.open_watch, name, IN_OPEN) < 0) {
        error = "cannot watch " + spare.name + ": " + std::strerror(errno);
        Release(spare);
        return false;
    }
    return true;
}

bool Usb_Line::Point_Link_At(const std::string& terminal, std::string& error) const {
    // Replaced in one step: an open of the path finds the old terminal or the new one, never none.
    auto next = link_;
    next += ".next";
    std::error_code failed;
    std::filesystem::remove(next, failed);
    std::filesystem::create_symlink(terminal, next, failed);
    if (!failed) std::filesystem::rename(next, link_, failed);
    if (failed) {
        error = "cannot make " + link_.string() + ": " + failed.message();
        return false;
    }
    return true;
}

bool Usb_Line::Create(const std::filesystem::path& link, std::string& error) {
    std::lock_guard hold(lock_);
    link_ = link;
    if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("no pipe for the line's watch: ") + std::strerror(errno);
        return false;
    }
    if (!Make_Spare(spare_, error)) return false;
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    if (!Point_Link_At(spare_.name, error)) {
        link_.clear();
        return false;
    }
    return true;
}

void Usb_Line::End_Plug_Locked() {
    // The device side the server holds keeps the pair until the server lets it go; then the
    // terminal's holders, if any are left, see it hang up.
    Release(plug_);
    live_ = 0;
}

Usb_Line::Change Usb_Line::Follow() {
    std::lock_guard hold(lock_);
    Change change;
    // The spare's news first, then the plug's: a close that came before the spare's open is seen
    // with it, and the pull is announced before the plug. A plug's terminal opened again holds a
    // second program, which must not ride the first one's plug (and its log-in): the plug ends.
    const bool taken = spare_.open_watch >= 0 && Opened(spare_.open_watch);
    const bool joined = plug_.open_watch >= 0 && Opened(plug_.open_watch);
    if (plug_.master >= 0 && (taken || joined || Hung_Up(plug_.master))) {
        End_Plug_Locked();
        change.pulled = true;
    }
    if (!taken) return change;
    // The board's own hold of the terminal, to let its output go; its open is taken from the watch
    // at once, so what the watch reports later is another program's.
    const int own = ::ioctl(spare_.master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    (void)Opened(spare_.open_watch);
    Terminal next;
    std::string error;
    if (!Make_Spare(next, error) || !Point_Link_At(next.name, error)) {
        // The link still leads to the terminal taken: a later open of it ends this plug.
        std::fprintf(stderr, "devsim: COM8: %s\n", error.c_str());
        Release(next);
    }
    Terminal taken_spare = spare_;
    spare_ = next;
    // The link leads elsewhere now, so the holders counted are all that opened the path before.
    // Two programs that opened it at once get no plug: the terminal hangs up for both before
    // anything either wrote was read, and each may open the path again, one after the other.
    bool shared = Held_By_Several(taken_spare.name);
    if (!shared && own >= 0) (void)::tcflow(own, TCOON);
    // An open that found the old link and ended after the count shows in the watch.
    shared = shared || Opened(taken_spare.open_watch);
    if (own >= 0) ::close(own);
    if (shared) {
        Release(taken_spare);
        ++refused_;
        return change;
    }
    plug_ = taken_spare;
    live_ = ++plugs_;
    // Never 0, the number of no plug, also after the count wraps.
    if (live_ == 0) live_ = ++plugs_;
    change.plugged = true;
    return change;
}

void Usb_Line::Wait(int wake_fd) const {
    pollfd watch[5] = {{wake_fd, POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    {
        std::lock_guard hold(lock_);
        watch[1].fd = spare_.open_watch;
        // Nothing asked: the device side reports the hang-up of the plug's terminal alone.
        watch[2].fd = plug_.master;
        watch[3].fd = plug_.open_watch;
        watch[4].fd = wake_[0];
    }
    (void)::poll(watch, 5, -1);
    char drained[64];
    while (wake_[0] >= 0 && ::read(wake_[0], drained, sizeof drained) > 0) {
    }
}

bool Usb_Line::End_Plug() {
    std::lock_guard hold(lock_);
    if (plug_.master < 0) return false;
    End_Plug_Locked();
    // The watcher's sleep holds the device side it watched until it wakes: woken now, it lets go,
    // and the plug's program sees its terminal hang up at once (once the server lets go too).
    if (wake_[1] >= 0) [[maybe_unused]]
        const auto written = ::write(wake_[1], "w", 1);
    return true;
}

Usb_Line::Device_Side Usb_Line::Duplicate_Device_Side() const {
    std::lock_guard hold(lock_);
    if (plug_.master < 0) return {};
    const int fd = ::fcntl(plug_.master, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? Device_Side{} : Device_Side{fd, live_};
}

std::uint32_t Usb_Line::Live_Plug() const {
    std::lock_guard hold(lock_);
    return live_;
}

std::uint32_t Usb_Line::Plugs() const {
    std::lock_guard hold(lock_);
    return plugs_;
}

std::uint32_t Usb_Line::Refused() const {
    std::lock_guard hold(lock_);
    return refused_;
}

std::string Usb_Line::Terminal_Name() const {
    std::lock_guard hold(lock_);
    return spare_.name;
}

}  // namespace devsim
