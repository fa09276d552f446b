// A program for the process tests: says "ready" and waits to be ended. It gives up by itself
// after two minutes so that a failed test leaves nothing behind for long.
//
// With `--first-thread-ends FILE` it locks FILE, and its first thread ends after "ready" while a
// second one keeps the program (and its lock) alive.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

void* Wait_To_Be_Ended(void*) {
    for (int i = 0; i < 120; ++i) ::sleep(1);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-thread-ends") == 0) {
        const int file = ::open(argv[2], O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0 || ::flock(file, LOCK_EX | LOCK_NB) != 0) return 1;
        pthread_t waiter;
        if (::pthread_create(&waiter, nullptr, Wait_To_Be_Ended, nullptr) != 0) return 1;
        std::puts("ready");
        std::fflush(stdout);
        ::pthread_exit(nullptr);
    }
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < 120; ++i) ::sleep(1);
    return 0;
}
