/*
 * Checks thread priorities at two levels: the number recorded in the handle and the nice value
 * Linux really applies. Bodies report through atomics that the test reads after a join or by
 * polling, and spin on a flag where a priority must change while they run. Expected nice values
 * are compared with the starting one, since raising urgency depends on privileges.
 */
#include "platform/kernel/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"

namespace platform {
namespace {

// Linux keeps a nice value for each thread, so the thread id is passed to read the caller's own.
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
    // Started at nice 0, 255 becomes 255 - 251 = 4, while 246 asks for -5 and stays at 0 if the
    // system refuses.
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
    // A new process is needed because the normal nice value is read once and then kept. Started
    // from 0, the nested run has 7 as normal and 255 gives 11; an absolute 4 would fail its check.
    // The filter spells out the test above, so both names must change together.
    platform::testing::Child_Process nested(
        "/usr/bin/nice", {"-n", "7", std::filesystem::read_symlink("/proc/self/exe").string(),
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
    // The handle's destructor joins, so without this the test would wait forever on the spinning
    // body.
    go = true;
}

// A thread this class did not start (a program's main thread) sets and reads its own priority;
// a thread started here reads its handle's.
TEST(Thread, TheCallingThreadsOwnPriorityIsRecorded) {
    std::atomic<int> seen{-1};
    std::atomic<int> nice{-100};
    std::atomic<bool> refused{false};
    std::thread plain([&] {
        const int start_nice = Own_Nice();
        refused = !Thread::Set_Current_Priority(256) && !Thread::Set_Current_Priority(-1);
        // A refused call must also leave the record alone, so the flag stays true only if the
        // priority still reads as normal.
        if (Thread::Current_Priority() != Thread::Normal_Priority) refused = false;
        EXPECT_TRUE(Thread::Set_Current_Priority(255));
        seen = Thread::Current_Priority();
        nice = Own_Nice() - start_nice;
    });
    plain.join();
    EXPECT_TRUE(refused.load());
    EXPECT_EQ(seen.load(), 255);
    EXPECT_GE(nice.load(), 0) << "the lowest priority never raises the thread";
    EXPECT_EQ(Thread::Current_Priority(), Thread::Normal_Priority) << "the test's own thread is untouched";

    std::atomic<bool> go{false};
    std::atomic<int> inside{-1};
    Thread thread = Thread::Start(
        [&] {
            // Waits until the handle has been changed to 246; reading earlier could still give the
            // 249 it was started with.
            while (!go) {
            }
            inside = Thread::Current_Priority();
        },
        249);
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread.Set_Priority(246));
    go = true;
    thread.Join();
    EXPECT_EQ(inside.load(), 246);
}

TEST(Thread, DetachedThreadRunsOnByItself) {
    std::atomic<bool> done{false};
    {
        Thread thread = Thread::Start([&] { done = true; });
        ASSERT_TRUE(thread);
        thread.Detach();
        EXPECT_FALSE(thread);
    }
    // A detached thread can't be joined, so its flag is polled; the flag is a local of this test,
    // which the body writes by reference.
    EXPECT_TRUE(platform::testing::Eventually([&] { return done.load(); }, platform::testing::Fault_Limit,
                                              std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace platform
