// daq_spawn: the device's start helper, part of `device`'s platform (never of the application).
// A program of the device starts another through it, so that the new program is nobody's child
// but the supervisor's: this helper spawns the program and ends at once, and the program, left
// without a parent, goes to `device` (the subreaper), which watches and reaps every program.
//
//   daq_spawn PROGRAM [ARGUMENT...]              starts PROGRAM now; ends 0 when it was started,
//                                                127 when the system could not start it
//   daq_spawn --at NANOSECONDS PROGRAM [ARG...]   starts PROGRAM when the host's monotonic clock
//                                                reaches NANOSECONDS; ends 0 once the wait is
//                                                handed to a process of its own
//
// It keeps what its caller gave it (environment, standard streams, working folder, signal
// dispositions and mask) and passes that on unchanged. It allocates nothing the program could
// inherit, and is built without the sanitizers: a sanitized helper would cost their start-up at
// every start of a program.

#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr int Not_Started = 127;

int Spawn(char* const* argv) {
    pid_t pid = -1;
    return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 ? 0 : Not_Started;
}

// Waits (in its own process, the caller's start long answered) for the time, then becomes the
// program: no shell runs in between, so a file the system cannot run is never read as a script.
int Wait_Then_Run(const char* nanoseconds, char* const* argv) {
    char* end = nullptr;
    const long long at = std::strtoll(nanoseconds, &end, 10);
    if (end == nanoseconds || *end != '\0' || at < 0) return Not_Started;
    timespec when{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
    ::execve(argv[0], argv, environ);
    return Not_Started;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--at") == 0) {
        // The waiting copy is this helper's own child, and so the supervisor's once this one ends.
        argv[1] = const_cast<char*>("--wait");
        return Spawn(argv) == 0 ? 0 : Not_Started;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--wait") == 0) return Wait_Then_Run(argv[2], argv + 3);
    if (argc >= 2) return Spawn(argv + 1);
    return 2;
}
