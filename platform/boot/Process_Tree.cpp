#include "platform/boot/Process_Tree.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace platform::boot {
namespace {

// The state letter and the parent of a process from /proc/<pid>/stat; nothing when it is gone
// (reaped).
struct Stat {
    char state = '?';
    pid_t parent = -1;
};
std::optional<Stat> Stat_Of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so look from the last ')'.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 4 >= text.size()) return std::nullopt;
    return Stat{text[close + 2], static_cast<pid_t>(std::atoi(text.c_str() + close + 4))};
}

// The parent of a process; -1 when it is gone. A zombie counts as gone: it needs reaping, not
// ending.
pid_t Parent_Of(pid_t pid) {
    const auto stat = Stat_Of(pid);
    if (!stat || stat->state == 'Z' || stat->state == 'X') return -1;
    return stat->parent;
}

// The parent of `pid` when it has ended and waits to be reaped (a zombie); -1 otherwise.
pid_t Parent_Of_Ended(pid_t pid) {
    const auto stat = Stat_Of(pid);
    return stat && stat->state == 'Z' ? stat->parent : -1;
}

bool Contains(const std::vector<pid_t>& list, pid_t pid) {
    return std::find(list.begin(), list.end(), pid) != list.end();
}

// Waits until one of `processes` ends (or has ended already), or until `deadline`: each is watched
// through a descriptor of its own, which the system makes readable at its end. A process started
// meanwhile is not watched; the caller finds it when it looks again. Where the system has no such
// descriptors, it looks again after a short pause.
void Wait_For_An_End(const std::vector<pid_t>& processes, std::chrono::steady_clock::time_point deadline) {
    std::vector<pollfd> watch;
    bool already_ended = false;
    for (pid_t pid : processes) {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) {
            watch.push_back({fd, POLLIN, 0});
        } else if (errno == ESRCH) {
            already_ended = true;
        }
    }
    if (!already_ended) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int timeout_ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60000));
        if (watch.size() < processes.size()) timeout_ms = std::min(timeout_ms, 20);
        (void)::poll(watch.data(), watch.size(), timeout_ms);
    }
    for (const pollfd& entry : watch) ::close(entry.fd);
}

}  // namespace

std::vector<pid_t> Descendants(pid_t ancestor) {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            long pid = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0') continue;
            pid_t parent = Parent_Of(static_cast<pid_t>(pid));
            if (parent > 0) children.emplace(parent, static_cast<pid_t>(pid));
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> frontier{ancestor};
    while (!frontier.empty()) {
        pid_t parent = frontier.back();
        frontier.pop_back();
        auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            frontier.push_back(it->second);
        }
    }
    return found;
}

std::vector<Ended_Child> Reap_Named_Children() {
    std::vector<Ended_Child> reaped;
    for (;;) {
        // Looked at before it is reaped: an ended child keeps its name until then.
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) break;
        Ended_Child child{info.si_pid, {}};
        std::ifstream comm("/proc/" + std::to_string(child.pid) + "/comm");
        std::getline(comm, child.name);
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) != child.pid) break;
        reaped.push_back(std::move(child));
    }
    return reaped;
}

namespace {

// Reaps this process's ended children but those in `keep`: a kept child (the board) that ended
// meanwhile stays for its owner's reaping, which must learn of that end (waitpid(-1) would take it).
void Reap_Ended_Children(const std::vector<pid_t>& keep, std::vector<pid_t>& reaped) {
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        const auto child = static_cast<pid_t>(pid);
        if (Contains(keep, child) || Parent_Of_Ended(child) != self) continue;
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) reaped.push_back(child);
    }
    ::closedir(proc);
}

}  // namespace

std::vector<pid_t> End_Descendants(pid_t ancestor, const std::vector<pid_t>& keep,
                                   std::chrono::milliseconds grace, std::vector<pid_t>& reaped) {
    const pid_t self = ::getpid();
    auto to_end = [&] {
        std::vector<pid_t> list;
        for (pid_t pid : Descendants(ancestor)) {
            if (!Contains(keep, pid)) list.push_back(pid);
        }
        return list;
    };
    // The children asked to end, until they are reaped. A child whose first thread has ended
    // looks like a zombie while its other threads still end, and cannot be reaped until they have:
    // left for later, its end would be taken for a death of its own.
    std::vector<pid_t> own;
    auto ask = [&](const std::vector<pid_t>& list, int signal) {
        for (pid_t pid : list) {
            ::kill(pid, signal);
            const auto stat = Stat_Of(pid);
            if (stat && stat->parent == self && !Contains(own, pid)) own.push_back(pid);
        }
    };
    ask(to_end(), SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    int kill_rounds = 0;
    for (;;) {
        Reap_Ended_Children(keep, reaped);
        std::erase_if(own, [&](pid_t pid) {
            const auto stat = Stat_Of(pid);
            return !stat || stat->parent != self;
        });
        auto left = to_end();
        for (pid_t pid : own) {
            if (!Contains(left, pid)) left.push_back(pid);
        }
        if (left.empty()) return own;
        if (std::chrono::steady_clock::now() >= deadline) {
            if (++kill_rounds > 10) return own;  // a process stuck in the kernel: nothing more to do
            ask(left, SIGKILL);
            // Killed processes need a moment before they can be reaped; a new one started in
            // between (a program starting another while it ends) is ended on the next pass.
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        }
        Wait_For_An_End(left, deadline);
    }
}

}  // namespace platform::boot
