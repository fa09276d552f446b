// daq_start_at: the detached start of a device program, used by the platform's process start.
//   daq_start_at <monotonic deadline in ns, 0 for now> <program file>
// It forks and ends at once, so the program belongs to no waiting parent; the fork waits for the
// deadline (CLOCK_MONOTONIC) and then becomes the program. When the start fails, the error number
// goes to file descriptor 3 if the caller gave one; on success descriptor 3 closes with the exec.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    ::signal(SIGPIPE, SIG_IGN);  // a caller that does not wait for the result has closed the pipe
    char* end = nullptr;
    long long deadline = std::strtoll(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || deadline < 0) return 2;

    pid_t pid = ::fork();
    if (pid < 0) {
        int error = errno;
        (void)!::write(3, &error, sizeof error);
        return 1;
    }
    if (pid > 0) return 0;

    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    if (deadline > 0) {
        timespec when{static_cast<time_t>(deadline / 1000000000), static_cast<long>(deadline % 1000000000)};
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
        }
    }
    ::signal(SIGPIPE, SIG_DFL);
    char* program_argv[] = {argv[2], nullptr};
    ::execve(argv[2], program_argv, environ);
    int error = errno;
    (void)!::write(3, &error, sizeof error);
    ::_exit(127);
}
