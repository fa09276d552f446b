/*
 * Drives periodic and one-shot timers and counts their callbacks, mostly by moving a test clock to
 * chosen deadlines. After the clock moves, a test waits for the count that is due, because a
 * callback may arrive on another thread. Clock and counter are declared before the timer, so the
 * timer is destroyed first, while what its callback captured still exists.
 */
#include "platform/timer/Timer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "platform/clock/Test_Clock.h"
#include "platform/testing/Waiting.h"

namespace {

using namespace std::chrono_literals;

// Counts callbacks and lets the test wait for a count (generously: the machine may be loaded).
class Counter {
public:
    void Hit() {
        std::lock_guard guard(lock_);
        ++count_;
        changed_.notify_all();
    }
    bool Wait_For(int count, std::chrono::milliseconds timeout = 30s) {
        // The count is checked under the lock before sleeping, so a hit that came before the call
        // is not missed. A count beyond the asked one also satisfies the wait, which is why the
        // tests read exact figures through Count().
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, timeout, [&] { return count_ >= count; });
    }
    int Count() {
        std::lock_guard guard(lock_);
        return count_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(Periodic_Timer, RunsAThousandTicksOfFortyMillisecondsOnTheTestClock) {
    platform::testing::Test_Clock clock;
    Counter ticks;
    platform::Periodic_Timer timer;
    ASSERT_TRUE(timer.Start(40ms, [&] { ticks.Hit(); }));
    for (int i = 1; i <= 1000; ++i) {
        clock.Advance(40ms);
        // Waiting inside the loop keeps one tick per deadline: a second advance before the tick
        // ran could merge both, and the count would stay short of 1000.
        ASSERT_TRUE(ticks.Wait_For(i)) << "tick " << i;
    }
    timer.Stop();
    EXPECT_EQ(ticks.Count(), 1000);
}

TEST(Periodic_Timer, MissedDeadlinesCollapseIntoOneTickAndKeepThePhase) {
    platform::testing::Test_Clock clock;
    Counter ticks;
    platform::Periodic_Timer timer;
    ASSERT_TRUE(timer.Start(40ms, [&] { ticks.Hit(); }));
    clock.Advance(400ms);  // ten deadlines at once
    ASSERT_TRUE(ticks.Wait_For(1));
    clock.Advance(39ms);  // the next deadline is 440 ms after the start, not 440 ms after the tick
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(50ms, [&] { return ticks.Count() != 1; }));
    // 400 + 39 + 1 = 440 ms, the eleventh multiple of 40 ms.
    clock.Advance(1ms);
    ASSERT_TRUE(ticks.Wait_For(2));
    timer.Stop();
    EXPECT_EQ(ticks.Count(), 2);
}

TEST(Periodic_Timer, RunsOnTheRealClockAndTicksNoMoreOnceStopped) {
    Counter ticks;
    platform::Periodic_Timer timer;
    ASSERT_TRUE(timer.Start(5ms, [&] { ticks.Hit(); }));
    EXPECT_FALSE(timer.Start(5ms, [] {}));
    ASSERT_TRUE(ticks.Wait_For(3));
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    // Read after Stop, because the real clock may have added ticks beyond the third.
    int stopped_at = ticks.Count();
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(30ms, [&] { return ticks.Count() != stopped_at; }));
    EXPECT_FALSE(platform::Periodic_Timer().Start(0ms, [] {}));
}

TEST(Periodic_Timer, CanBeStoppedFromItsOwnTickAndStartedAgain) {
    platform::testing::Test_Clock clock;
    Counter ticks;
    platform::Periodic_Timer timer;
    ASSERT_TRUE(timer.Start(40ms, [&] {
        ticks.Hit();
        // Runs inside the callback, so a Stop that waited for the current tick to end would wait
        // for itself.
        timer.Stop();
    }));
    clock.Advance(40ms);
    ASSERT_TRUE(ticks.Wait_For(1));
    clock.Advance(200ms);
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(20ms, [&] { return ticks.Count() != 1; }));

    ASSERT_TRUE(timer.Start(40ms, [&] { ticks.Hit(); }));
    clock.Advance(40ms);
    EXPECT_TRUE(ticks.Wait_For(2));
}

TEST(One_Shot_Timer, FiresOnceAfterItsDelay) {
    platform::testing::Test_Clock clock;
    Counter fired;
    platform::One_Shot_Timer timer;
    timer.Start(15000ms, [&] { fired.Hit(); });
    EXPECT_TRUE(timer.Pending());
    clock.Advance(14999ms);
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(20ms, [&] { return fired.Count() != 0; }));
    clock.Advance(1ms);
    ASSERT_TRUE(fired.Wait_For(1));
    // Four more delays of 15 s, enough to show a repeat.
    clock.Advance(60s);
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(20ms, [&] { return fired.Count() != 1; }));
    EXPECT_FALSE(timer.Cancel());  // already done
}

TEST(One_Shot_Timer, ACancelledOrReplacedTimerNeverFires) {
    platform::testing::Test_Clock clock;
    Counter first, second;
    platform::One_Shot_Timer timer;
    timer.Start(1000ms, [&] { first.Hit(); });
    EXPECT_TRUE(timer.Cancel());
    EXPECT_FALSE(timer.Pending());
    timer.Start(1000ms, [&] { first.Hit(); });
    timer.Start(2000ms, [&] { second.Hit(); });  // replaces the first
    // Passes both due times, 1000 ms and 2000 ms, so a first timer still alive would have been due
    // before the second.
    clock.Advance(5s);
    ASSERT_TRUE(second.Wait_For(1));
    EXPECT_EQ(first.Count(), 0);
}

}  // namespace
