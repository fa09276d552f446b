// A program for the process tests: says "ready" and waits to be ended. It gives up by itself
// after two minutes so that a failed test leaves nothing behind for long.
#include <unistd.h>

#include <cstdio>

int main() {
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < 120; ++i) ::sleep(1);
    return 0;
}
