/*
 * Starts a program with its standard output on a pipe, hands that output out line by line and
 * collects the exit status. The constructor sets up the pipe and the process or throws. Reading
 * moves bytes from the pipe through `pending_`, which carries what follows a returned line over to
 * the next call. `Wait` and `Kill` share `status_`: once it is set the process has been reaped,
 * and neither of them touches the pid again.
 */
#include "platform/testing/Child_Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/testing/Waiting.h"

extern char** environ;

namespace platform::testing {

std::filesystem::path Own_Folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

namespace {

// The test's environment for a program it starts as `device` would: a device program started
// from a folder of its own (a device root's "Windows") finds the start helper it starts programs
// through by the name `device` gives it, here the build's own beside the test.
std::vector<std::string> Child_Environment() {
    // The `=` belongs to the prefix, so a longer variable name that merely begins alike does not
    // match. An entry already in the environment wins over the helper beside the test.
    constexpr std::string_view Helper_Variable = "DAQ_SPAWN_HELPER=";
    std::vector<std::string> entries;
    bool named = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
        named = named || entries.back().starts_with(Helper_Variable);
    }
    const std::filesystem::path helper = Own_Folder() / "daq_spawn";
    if (!named && ::access(helper.c_str(), X_OK) == 0)
        entries.push_back(std::string(Helper_Variable) + helper.string());
    return entries;
}

}  // namespace

Child_Process::Child_Process(const std::string& program, const std::vector<std::string>& args) {
    std::filesystem::path path = program;
    // A bare name such as "devctl" means the program beside the test, not one on PATH; "/bin/sh"
    // has a folder and is taken as it is.
    if (!path.has_parent_path()) path = Own_Folder() / program;

    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made on its standard
    // output survives. The parent closes its own write end after the spawn, otherwise reading
    // would never see the end of the output.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);

    std::vector<std::string> argv_storage{path.string()};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    // These pointers lead into `argv_storage`, which must be complete by now: growing it later
    // could move the strings.
    std::vector<char*> argv;
    for (auto& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment = Child_Environment();
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int rc = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // posix_spawn returns the error number instead of setting errno. A throwing constructor runs
    // no destructor, so the read end is closed here.
    if (rc != 0) {
        ::close(pipe_fds[0]);
        throw std::system_error(rc, std::generic_category(), "posix_spawn " + path.string());
    }
    output_ = pipe_fds[0];
}

Child_Process::~Child_Process() {
    if (!status_) Kill();
    if (output_ >= 0) ::close(output_);
}

// The buffer is searched before the clock, so a line already read is returned even with a zero
// timeout. With "a\nb" pending, "a" is returned and "b" stays.
std::optional<std::string> Child_Process::Read_Line(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{output_, POLLIN, 0};
        int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[512];
        ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            closed_ = true;
            return std::nullopt;
        }
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

// Lines before the wanted one are consumed and lost to later reads; the match is on the whole
// line. One deadline covers them all.
bool Child_Process::Read_Until(std::string_view wanted, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const auto line = Read_Line(left);
        if (!line) return false;
        if (*line == wanted) return true;
    }
}

std::optional<int> Child_Process::Wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    bool lost = false;  // no such child (any more): nothing to wait for
    // A program's end is looked at often: a test that waits for many short programs waits for
    // each no longer than it takes.
    (void)Eventually(
        [&] {
            int raw = 0;
            const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
            // An exit code of 3 gives 3; death by SIGKILL (9) gives 137. While the child runs,
            // waitpid returns 0 and the polling goes on.
            if (done == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            lost = done < 0 && errno != EINTR;
            return status_.has_value() || lost;
        },
        timeout, std::chrono::milliseconds(2));
    return status_;
}

void Child_Process::Kill() {
    // A reaped pid may already belong to another process, and kill with 0 or a negative number
    // would signal a whole group.
    if (status_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = 128 + SIGKILL;
}

}  // namespace platform::testing
