#include "platform/boot/Process_Tree.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/testing/Waiting.h"

extern char** environ;

namespace platform::boot {
namespace {

using namespace std::chrono_literals;
using platform::testing::Eventually;

pid_t Spawn(std::vector<const char*> arguments) {
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, arguments[0], nullptr, nullptr,
                                    const_cast<char* const*>(arguments.data()), environ);
    return error == 0 ? pid : -1;
}

bool Contains(const std::vector<pid_t>& list, pid_t pid) {
    return std::find(list.begin(), list.end(), pid) != list.end();
}

// The device's stop: every process below it ends, also one that ignores the request to end and
// one started by another, and every child is reaped; the one it keeps (the board, while the
// programs end) runs on.
TEST(Process_Tree, EndingTheDescendantsEndsTheWholeTreeButTheOneKept) {
    // As the device is: a process whose parent ends stays below it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::size_t others = Descendants(::getpid()).size();
    const pid_t ends_when_asked = Spawn({"/bin/sleep", "120"});
    // A disposition to ignore is inherited through the exec.
    auto* const own_handler = ::signal(SIGTERM, SIG_IGN);
    const pid_t ignores_the_request = Spawn({"/bin/sleep", "120"});
    ::signal(SIGTERM, own_handler);
    const pid_t starts_another = Spawn({"/bin/sh", "-c", "/bin/sleep 120 & wait"});
    const pid_t kept = Spawn({"/bin/sleep", "120"});
    ASSERT_GT(ends_when_asked, 0);
    ASSERT_GT(ignores_the_request, 0);
    ASSERT_GT(starts_another, 0);
    ASSERT_GT(kept, 0);
    ASSERT_TRUE(Eventually([&] { return Descendants(::getpid()).size() == others + 5; }));

    std::vector<pid_t> reaped;
    End_Descendants(::getpid(), {kept}, 200ms, reaped);

    EXPECT_EQ(Descendants(::getpid()), std::vector<pid_t>{kept});
    for (pid_t child : {ends_when_asked, ignores_the_request, starts_another}) {
        EXPECT_TRUE(Contains(reaped, child)) << child;
    }
    EXPECT_FALSE(Contains(reaped, kept));
    ::kill(kept, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(kept, &status, 0), kept);
}

// A kept child that ends while the others are ended (the board, killed while the programs end)
// is left for its owner to reap, which must learn of that end.
TEST(Process_Tree, AKeptChildThatEndedMeanwhileIsLeftForItsOwner) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t ends_when_asked = Spawn({"/bin/sleep", "120"});
    const pid_t kept = Spawn({"/bin/true"});
    ASSERT_GT(ends_when_asked, 0);
    ASSERT_GT(kept, 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(kept), &info, WEXITED | WNOWAIT), 0);

    std::vector<pid_t> reaped;
    End_Descendants(::getpid(), {kept}, 200ms, reaped);

    EXPECT_TRUE(Contains(reaped, ends_when_asked));
    EXPECT_FALSE(Contains(reaped, kept));
    int status = 0;
    EXPECT_EQ(::waitpid(kept, &status, WNOHANG), kept);
}

// A child whose first thread has ended while another of its threads still runs looks ended but
// cannot be reaped yet (a program ending its threads one by one on the request to end): the ending
// returns only once it is reaped, so that its end is never found later as a death of its own.
TEST(Process_Tree, AChildWhoseThreadsEndOneByOneIsReapedBeforeTheEndingReturns) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int ready[2] = {-1, -1};
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The request to end is taken by the first thread, which ends alone; the second goes on
        // a while before it ends the process.
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
        pthread_t lingering;
        ::pthread_create(
            &lingering, nullptr,
            [](void*) -> void* {
                ::pause();
                return nullptr;
            },
            nullptr);
        [[maybe_unused]] const auto told = ::write(ready[1], "r", 1);
        int signal = 0;
        ::sigwait(&term, &signal);
        // The second thread ends the process 300 ms after the first has gone.
        struct sigaction on_alarm {};
        on_alarm.sa_handler = [](int) { ::_exit(0); };
        ::sigaction(SIGALRM, &on_alarm, nullptr);
        const timespec later{0, 300'000'000};
        timer_t timer{};
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGALRM;
        itimerspec when{};
        when.it_value = later;
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0) ::timer_settime(timer, 0, &when, nullptr);
        ::syscall(SYS_exit, 0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    std::vector<pid_t> reaped;
    const auto unreaped = End_Descendants(::getpid(), {}, 10s, reaped);

    EXPECT_TRUE(Contains(reaped, child));
    EXPECT_TRUE(unreaped.empty());
    siginfo_t info{};
    EXPECT_NE(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG), 0)
        << "the child is left to be reaped";
}

}  // namespace
}  // namespace platform::boot
