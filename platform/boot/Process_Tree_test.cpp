#include "platform/boot/Process_Tree.h"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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

}  // namespace
}  // namespace platform::boot
