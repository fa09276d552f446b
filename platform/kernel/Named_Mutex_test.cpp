#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Waiting_Lock.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/kernel/Shared_Object.h"
#include "platform/kernel/testing/Kernel_Test_Support.h"

namespace platform::kernel_test {
namespace {

using Named_Mutex_Test = Kernel_Test;

Wait_Result Lock_From_Other_Thread(Named_Mutex& mutex, Milliseconds timeout) {
    Wait_Result result = Wait_Result::Failed;
    std::thread other([&] {
        result = mutex.Lock(timeout);
        if (result == Wait_Result::Signalled) (void)mutex.Unlock();
    });
    other.join();
    return result;
}

// The waiting lock goes on past any number of its trace intervals while another thread holds the
// mutex, holds it once it is let go, and refuses at once only a handle that has no mutex.
TEST_F(Named_Mutex_Test, AWaitingLockOutwaitsTheHolderAndRefusesOnlyAnEmptyHandle) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Waited_Mutex");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex.Lock(0), Wait_Result::Signalled);
    std::atomic<int> got{-1};
    std::thread waiter([&] {
        Named_Mutex other = Named_Mutex::Create_Or_Open(L"Waited_Mutex");
        const Named_Mutex_Lock hold = Lock_Waiting(other, "the waiter", "Waited_Mutex", 10);
        got = hold ? 1 : 0;
    });
    EXPECT_TRUE(
        testing::Nothing_Happens_Within(std::chrono::milliseconds(200), [&] { return got.load() != -1; }));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(testing::Eventually([&] { return got.load() != -1; }));
    waiter.join();
    EXPECT_EQ(got.load(), 1);

    Named_Mutex none;
    const Named_Mutex_Lock refused = Lock_Waiting(none, "the test", "no mutex", 10);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Result(), Wait_Result::Failed);
}

// The device's watchdog asks who holds a mutex and since when: the holding process and thread from
// its outermost lock on (a nested level keeps the start), nobody once it is let go or its holder
// died, and nothing of a mutex nobody made (the look makes none).
TEST_F(Named_Mutex_Test, TheHolderAndTheStartOfItsHoldAreToldWhileItHolds) {
    EXPECT_FALSE(Named_Mutex_Holder_Of(L"Held_Mutex"));
    EXPECT_FALSE(Named_Mutex_Holder_Of(L"Held_Mutex")) << "the look made the mutex";
    const auto now_ns = [] {
        timespec time{};
        ::clock_gettime(CLOCK_MONOTONIC, &time);
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    const std::int64_t before = now_ns();
    // The helper waits on "Next_Step" after each step the test looks at.
    Named_Event next_step = Named_Event::Create_Or_Open(L"Next_Step");
    ASSERT_TRUE(next_step);
    auto helper = Helper({"mutex:Held_Mutex", "event:Next_Step", "lock:1000", "wait:inf", "lock:1000",
                          "wait:inf", "unlock", "wait:inf", "unlock", "wait:inf", "lock:1000", "hold"});
    ASSERT_EQ(Next_Line(helper), "mutex");
    ASSERT_EQ(Next_Line(helper), "event");
    ASSERT_EQ(Next_Line(helper), "locked");
    const auto held = Named_Mutex_Holder_Of(L"Held_Mutex");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->pid, helper.Pid());
    EXPECT_NE(held->tid, 0);
    EXPECT_GE(held->since_ns, before);
    EXPECT_LE(held->since_ns, now_ns());
    // A second level, and the first of them let go: the hold is the same.
    for (const char* step : {"locked", "unlocked"}) {
        ASSERT_TRUE(next_step.Set());
        ASSERT_EQ(Next_Line(helper), "signalled");
        ASSERT_EQ(Next_Line(helper), step);
        const auto again = Named_Mutex_Holder_Of(L"Held_Mutex");
        ASSERT_TRUE(again) << step;
        EXPECT_EQ(again->since_ns, held->since_ns) << step;
        EXPECT_EQ(again->tid, held->tid) << step;
    }
    ASSERT_TRUE(next_step.Set());
    ASSERT_EQ(Next_Line(helper), "signalled");
    ASSERT_EQ(Next_Line(helper), "unlocked");
    EXPECT_FALSE(Named_Mutex_Holder_Of(L"Held_Mutex")) << "let go, and still told";
    // Taken again: a new hold with a start of its own.
    ASSERT_TRUE(next_step.Set());
    ASSERT_EQ(Next_Line(helper), "signalled");
    ASSERT_EQ(Next_Line(helper), "locked");
    const auto next = Named_Mutex_Holder_Of(L"Held_Mutex");
    ASSERT_TRUE(next);
    EXPECT_GT(next->since_ns, held->since_ns);
    // Kept open here, so that the mutex outlives its killed holder.
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Held_Mutex");
    ASSERT_TRUE(mutex);
    helper.Kill();
    EXPECT_TRUE(testing::Eventually([] { return !Named_Mutex_Holder_Of(L"Held_Mutex"); }))
        << "a dead holder is told as holding";
    bool owner_died = false;
    EXPECT_EQ(mutex.Lock(1000, &owner_died), Wait_Result::Signalled);
    EXPECT_TRUE(owner_died);
    const auto mine = Named_Mutex_Holder_Of(L"Held_Mutex");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->pid, ::getpid());
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(Named_Mutex_Test, OwnedByOneThreadWhichMayLockItAgain) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    ASSERT_EQ(mutex.Lock(0), Wait_Result::Signalled);
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Timed_Out);
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 50), Wait_Result::Timed_Out);

    bool unlocked_by_stranger = true;
    std::thread stranger([&] { unlocked_by_stranger = mutex.Unlock(); });
    stranger.join();
    EXPECT_FALSE(unlocked_by_stranger);

    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Timed_Out);  // still locked once
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled);
    EXPECT_FALSE(mutex.Unlock());  // not owned any more

    Named_Mutex empty;
    EXPECT_EQ(empty.Lock(0), Wait_Result::Failed);
    EXPECT_FALSE(empty.Unlock());
}

TEST_F(Named_Mutex_Test, ExcludesAnotherProcessUntilItUnlocks) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"LiveDataMutex");
    ASSERT_TRUE(mutex);
    auto holder = Helper({"mutex:LiveDataMutex", "lock:1000", "event:Release", "wait:inf", "unlock", "hold"});
    ASSERT_EQ(Next_Line(holder), "mutex");
    ASSERT_EQ(Next_Line(holder), "locked");
    ASSERT_EQ(Next_Line(holder), "event");
    EXPECT_EQ(mutex.Lock(300), Wait_Result::Timed_Out);

    Named_Event release = Named_Event::Create_Or_Open(L"Release");
    ASSERT_TRUE(release.Set());
    EXPECT_EQ(Next_Line(holder), "signalled");
    EXPECT_EQ(Next_Line(holder), "unlocked");
    EXPECT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(Named_Mutex_Test, KilledHolderLeavesItToTheNextLocker) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    ASSERT_TRUE(mutex);
    auto holder = Helper({"mutex:Mem_Map_Mutex", "lock:1000", "lock:0", "hold"});
    ASSERT_EQ(Next_Line(holder), "mutex");
    ASSERT_EQ(Next_Line(holder), "locked");
    ASSERT_EQ(Next_Line(holder), "locked");
    EXPECT_EQ(mutex.Lock(0), Wait_Result::Timed_Out);

    holder.Kill();
    ASSERT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Timed_Out);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled);
}

TEST_F(Named_Mutex_Test, AWaitingLockerGetsItWhenTheHolderDies) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"AccessMBRegister");
    ASSERT_TRUE(mutex);
    auto holder = Helper({"mutex:AccessMBRegister", "lock:1000", "hold"});
    ASSERT_EQ(Next_Line(holder), "mutex");
    ASSERT_EQ(Next_Line(holder), "locked");
    std::thread killer([&] {
        platform::testing::Give_Way(100ms);  // most often the lock waits by now; either way it must get it
        holder.Kill();
    });
    EXPECT_EQ(mutex.Lock(20000), Wait_Result::Signalled);
    killer.join();
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(Named_Mutex_Test, AThreadThatEndsHoldingItLeavesItToTheNextLocker) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    Named_Mutex other_handle = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    ASSERT_TRUE(mutex);
    ASSERT_TRUE(other_handle);
    std::thread quitter([&] { ASSERT_EQ(other_handle.Lock(1000), Wait_Result::Signalled); });
    quitter.join();
    EXPECT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(Named_Mutex_Test, AScopedLockLetsItsOwnLevelGoOnEveryWayOutOfItsScope) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"AccessMBRegister");
    ASSERT_TRUE(mutex);
    struct Request_Failed {};
    // A request that throws while the lock is held, one that returns early, and one moved to
    // another scope: none leaves a level held for the other thread to wait on.
    EXPECT_THROW(
        {
            const Named_Mutex_Lock hold(mutex, 1000);
            ASSERT_TRUE(hold);
            throw Request_Failed{};
        },
        Request_Failed);
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled) << "after a throw";
    [&] {
        const Named_Mutex_Lock outer(mutex, 1000);
        const Named_Mutex_Lock inner(mutex, 1000);  // re-entered, as the bridge does under the loop
        if (inner) return;
    }();
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled) << "after an early return";
    {
        Named_Mutex_Lock first(mutex, 1000);
        Named_Mutex_Lock moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
        moved.Unlock();
        EXPECT_FALSE(moved);
        EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled) << "after an early unlock";
    }
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled) << "a level let go once only";
}

TEST_F(Named_Mutex_Test, AScopedLockNotHadLetsGoNothing) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"LiveDataMutex");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    std::thread other([&] {
        Named_Mutex handle = Named_Mutex::Create_Or_Open(L"LiveDataMutex");
        const Named_Mutex_Lock hold(handle, 0);
        EXPECT_FALSE(hold);
        EXPECT_EQ(hold.Result(), Wait_Result::Timed_Out);
    });
    other.join();
    EXPECT_TRUE(mutex.Unlock()) << "the owner's level is still its own";
    EXPECT_FALSE(mutex.Unlock());
    Named_Mutex empty;
    const Named_Mutex_Lock nothing(empty, 0);
    EXPECT_FALSE(nothing);
    EXPECT_EQ(nothing.Result(), Wait_Result::Failed);
}

// The mappings of a mutex's object in this process, as /proc lists them.
int Mappings_Of(std::wstring_view name) {
    const std::string path = kernel_detail::Object_Path("mutex", name);
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(path)) ++count;
    }
    return count;
}

// A caller that holds the mutex and calls something that opens and closes a handle of its own
// (a nested settings call) keeps every level it holds; the levels go only by unlocking, through
// any handle of the name, and the memory stays mapped while a level is held with every handle
// closed.
TEST_F(Named_Mutex_Test, ClosingAHandleNeverLetsGoOfALevelHeld) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    ASSERT_TRUE(mutex);
    std::thread holder([] {
        Named_Mutex own = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
        ASSERT_EQ(own.Lock(1000), Wait_Result::Signalled);
        {
            Named_Mutex nested = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
            ASSERT_EQ(nested.Lock(1000), Wait_Result::Signalled);
            EXPECT_TRUE(nested.Unlock());
        }
        Named_Mutex untouched = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
        untouched.Close();
        EXPECT_EQ(Lock_From_Other_Thread(own, 0), Wait_Result::Timed_Out) << "after nested handles closed";
        own.Close();
        Named_Mutex probe = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
        EXPECT_EQ(Lock_From_Other_Thread(probe, 0), Wait_Result::Timed_Out) << "after its own handle closed";
        EXPECT_TRUE(probe.Unlock()) << "the level is still the thread's to let go";
    });
    holder.join();
    EXPECT_EQ(Lock_From_Other_Thread(mutex, 0), Wait_Result::Signalled);
}

// Handles opened and closed while another thread owns the mutex share its one mapping.
TEST_F(Named_Mutex_Test, HandlesClosedWhileAnotherThreadOwnsItLeaveOneMapping) {
    Named_Mutex mutex = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex.Lock(1000), Wait_Result::Signalled);
    std::thread closer([] {
        for (int i = 0; i < 1000; ++i) {
            Named_Mutex handle = Named_Mutex::Create_Or_Open(L"Mem_Map_Mutex");
            ASSERT_TRUE(handle);
        }
    });
    closer.join();
    EXPECT_EQ(Mappings_Of(L"Mem_Map_Mutex"), 1);
    EXPECT_TRUE(mutex.Unlock());
    mutex.Close();
    EXPECT_EQ(Mappings_Of(L"Mem_Map_Mutex"), 0);
}

}  // namespace
}  // namespace platform::kernel_test
