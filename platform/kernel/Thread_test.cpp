#include "platform/kernel/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/Child_Process.h"

namespace platform {
namespace {

int Own_Nice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(Thread, RunsItsBodyWithThePriorityHintWithoutPrivileges) {
    struct Case {
        int priority;
        bool lower_than_normal;
    };
    const int start_nice = Own_Nice();
    for (Case c : {Case{246, false}, Case{249, false}, Case{251, false}, Case{255, true}}) {
        std::atomic<int> nice{-100};
        Thread thread = Thread::Start([&] { nice = Own_Nice(); }, c.priority);
        ASSERT_TRUE(thread) << c.priority;
        EXPECT_EQ(thread.Priority(), c.priority);
        thread.Join();
        if (c.lower_than_normal) {
            EXPECT_GT(nice.load(), start_nice) << c.priority;
        } else {
            EXPECT_LE(nice.load(), start_nice) << c.priority;  // more urgent only where allowed
        }
    }
}

// A program started under `nice` (as the test machines run their suites) keeps its scale: the
// run above is repeated in a process whose normal level is 7 and must pass as it stands.
TEST(Thread, PriorityHintIsRelativeToTheNiceValueTheProgramWasStartedWith) {
    if (Own_Nice() > 12) GTEST_SKIP() << "already too nice to add 7";
    platform::testing::Child_Process nested("/usr/bin/nice",
                                  {"-n", "7", std::filesystem::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=Thread.RunsItsBodyWithThePriorityHintWithoutPrivileges"});
    while (auto line = nested.Read_Line(std::chrono::seconds(60))) {
        if (line->find("[  FAILED  ]") != std::string::npos) ADD_FAILURE() << *line;
    }
    EXPECT_EQ(nested.Wait(std::chrono::seconds(60)), 0);
}

TEST(Thread, PriorityOutsideTheScaleIsRefused) {
    EXPECT_FALSE(Thread::Start([] {}, 256));
    EXPECT_FALSE(Thread::Start([] {}, -1));
    EXPECT_FALSE(Thread::Start(nullptr));

    std::atomic<bool> go{false};
    Thread thread = Thread::Start([&] {
        while (!go) {
        }
    });
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread.Set_Priority(249));
    EXPECT_EQ(thread.Priority(), 249);
    EXPECT_FALSE(thread.Set_Priority(256));
    EXPECT_EQ(thread.Priority(), 249);
    go = true;
}

TEST(Thread, DetachedThreadRunsOnByItself) {
    std::atomic<bool> done{false};
    {
        Thread thread = Thread::Start([&] { done = true; });
        ASSERT_TRUE(thread);
        thread.Detach();
        EXPECT_FALSE(thread);
    }
    for (int i = 0; i < 20000 && !done; ++i) ::usleep(1000);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace platform
