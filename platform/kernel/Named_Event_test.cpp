#include "platform/kernel/Named_Event.h"

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel_Sync.h"
#include "platform/kernel/testing/Kernel_Test_Support.h"

namespace platform::kernel_test {
namespace {

using Named_Event_Test = Kernel_Test;

TEST_F(Named_Event_Test, SetBeforeTheWaitIsSeenAndTwoSetsMakeOneWake) {
    Named_Event event = Named_Event::Create_Or_Open(L"Data_Acq_Start");
    ASSERT_TRUE(event);
    auto setter = Helper({"event:Data_Acq_Start", "set", "set"});
    EXPECT_EQ(Next_Line(setter), "event");
    EXPECT_EQ(Next_Line(setter), "set");
    EXPECT_EQ(Next_Line(setter), "set");
    EXPECT_EQ(setter.Wait(), 0);

    EXPECT_EQ(event.Wait(0), Wait_Result::Signalled);
    EXPECT_EQ(event.Wait(0), Wait_Result::Timed_Out);  // auto-reset, and two sets were one
}

TEST_F(Named_Event_Test, WaitTimesOutWithoutASet) {
    Named_Event event = Named_Event::Create_Or_Open(L"Quiet");
    ASSERT_TRUE(event);
    for (Milliseconds timeout : {Milliseconds{0}, Milliseconds{1}, Milliseconds{50}}) {
        EXPECT_EQ(event.Wait(timeout), Wait_Result::Timed_Out) << timeout;
    }
    EXPECT_EQ(Named_Event().Wait(0), Wait_Result::Failed);
    Named_Event empty;
    EXPECT_FALSE(empty.Set());
}

TEST_F(Named_Event_Test, EndlessWaitWakesOnASetFromAnotherProcess) {
    Named_Event event = Named_Event::Create_Or_Open(L"StartUpgrade");
    ASSERT_TRUE(event);
    auto setter = Helper({"event:StartUpgrade", "ready", "sleep:100", "set", "hold"});
    EXPECT_EQ(Next_Line(setter), "event");
    EXPECT_EQ(Next_Line(setter), "ready");
    EXPECT_EQ(event.Wait(Infinite), Wait_Result::Signalled);
    EXPECT_EQ(Next_Line(setter), "set");
}

TEST_F(Named_Event_Test, OneSetWakesExactlyOneOfTwoWaitingProcesses) {
    Named_Event event = Named_Event::Create_Or_Open(L"FW_Upgrade");
    ASSERT_TRUE(event);
    auto first = Helper({"event:FW_Upgrade", "ready", "wait:inf", "hold"});
    auto second = Helper({"event:FW_Upgrade", "ready", "wait:inf", "hold"});
    for (auto* helper : {&first, &second}) {
        ASSERT_EQ(Next_Line(*helper), "event");
        ASSERT_EQ(Next_Line(*helper), "ready");
    }
    for (auto* helper : {&first, &second})
        ASSERT_TRUE(Reaches_State(helper->Pid(), 'S')) << "asleep in the wait";

    ASSERT_TRUE(event.Set());
    // Whichever wakes, the other must stay asleep until the next set. The woken one may be slow
    // to say so on a busy machine: both are watched until one speaks.
    auto* woken = &first;
    auto* sleeping = &second;
    std::optional<std::string> line;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !line && std::chrono::steady_clock::now() < deadline;) {
        std::swap(woken, sleeping);
        line = woken->Read_Line(10ms);
    }
    ASSERT_EQ(line.value_or("<none>"), "signalled");
    EXPECT_EQ(sleeping->Read_Line(Quiet_Period), std::nullopt);
    EXPECT_EQ(event.Wait(0), Wait_Result::Timed_Out);  // the one set was consumed

    ASSERT_TRUE(event.Set());
    EXPECT_EQ(Next_Line(*sleeping), "signalled");
}

TEST_F(Named_Event_Test, WaitAnyReturnsTheLowestSignalledIndexAndConsumesOnlyIt) {
    std::array<Named_Event, 4> events{Named_Event::Create_Or_Open(L"E0"), Named_Event::Create_Or_Open(L"E1"),
                                      Named_Event::Create_Or_Open(L"E2"), Named_Event::Create_Or_Open(L"E3")};
    std::vector<Named_Event*> all;
    for (auto& event : events) {
        ASSERT_TRUE(event);
        all.push_back(&event);
    }
    auto setter = Helper({"event:E3", "set", "event:E1", "set"});
    for (const char* expected : {"event", "set", "event", "set"}) EXPECT_EQ(Next_Line(setter), expected);
    EXPECT_EQ(setter.Wait(), 0);

    Wait_Any_Result result = Wait_Any(all, 0);
    EXPECT_EQ(result.result, Wait_Result::Signalled);
    EXPECT_EQ(result.index, 1u);
    result = Wait_Any(all, 50);
    EXPECT_EQ(result.result, Wait_Result::Signalled);
    EXPECT_EQ(result.index, 3u);
    EXPECT_EQ(Wait_Any(all, 0).result, Wait_Result::Timed_Out);
    EXPECT_EQ(Wait_Any(all, 50).result, Wait_Result::Timed_Out);
}

TEST_F(Named_Event_Test, WaitAnyInAnotherProcessWakesForTheEventThatWasSet) {
    std::array<Named_Event, 3> events{Named_Event::Create_Or_Open(L"RemoteConnect"),
                                      Named_Event::Create_Or_Open(L"RemoteDisconnect"),
                                      Named_Event::Create_Or_Open(L"Comm_Type_Event")};
    auto waiter =
        Helper({"event:RemoteConnect", "ready", "wait-any:inf:RemoteConnect,RemoteDisconnect,Comm_Type_Event",
                "wait-any:inf:RemoteConnect,RemoteDisconnect,Comm_Type_Event", "hold"});
    ASSERT_EQ(Next_Line(waiter), "event");
    ASSERT_EQ(Next_Line(waiter), "ready");
    ASSERT_TRUE(events[2].Set());
    EXPECT_EQ(Next_Line(waiter), "signalled 2");
    EXPECT_EQ(waiter.Read_Line(Quiet_Period), std::nullopt);
    ASSERT_TRUE(events[0].Set());
    EXPECT_EQ(Next_Line(waiter), "signalled 0");
}

TEST_F(Named_Event_Test, OneEventAtSeveralPositionsWakesTheLowestOnce) {
    // The home screen's wait holds "Wifi_Scannedover_Event" in three slots.
    std::array<Named_Event, 4> events{Named_Event::Create_Or_Open(L"Other"),
                                      Named_Event::Create_Or_Open(L"Wifi_Scannedover_Event"),
                                      Named_Event::Create_Or_Open(L"Wifi_Scannedover_Event"),
                                      Named_Event::Create_Or_Open(L"Wifi_Scannedover_Event")};
    std::vector<Named_Event*> all{&events[0], &events[1], &events[2], &events[3]};
    ASSERT_TRUE(events[3].Set());
    Wait_Any_Result result = Wait_Any(all, 0);
    EXPECT_EQ(result.result, Wait_Result::Signalled);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(Wait_Any(all, 0).result, Wait_Result::Timed_Out);
}

TEST_F(Named_Event_Test, WaitAnyTakesOneToSixtyFourEventsOfOneDeviceRoot) {
    std::vector<Named_Event> events;
    for (int i = 0; i < 65; ++i)
        events.push_back(Named_Event::Create_Or_Open("Listener_" + std::to_string(i)));
    std::vector<Named_Event*> pointers;
    for (auto& event : events) pointers.push_back(&event);

    ASSERT_TRUE(events[63].Set());
    Wait_Any_Result result = Wait_Any(std::span(pointers).first(64), 0);
    EXPECT_EQ(result.result, Wait_Result::Signalled);
    EXPECT_EQ(result.index, 63u);

    ASSERT_TRUE(events[0].Set());
    EXPECT_EQ(Wait_Any(pointers, 0).result, Wait_Result::Failed);  // 65
    EXPECT_EQ(Wait_Any({}, 0).result, Wait_Result::Failed);
    Named_Event empty;
    std::vector<Named_Event*> with_empty{&events[0], &empty};
    EXPECT_EQ(Wait_Any(with_empty, 0).result, Wait_Result::Failed);
    std::vector<Named_Event*> with_null{&events[0], nullptr};
    EXPECT_EQ(Wait_Any(with_null, 0).result, Wait_Result::Failed);

    platform::testing::Temp_Device_Root other_root;
    Named_Event foreign = Named_Event::Create_Or_Open("Listener_0");
    std::vector<Named_Event*> mixed{&events[0], &foreign};
    EXPECT_EQ(Wait_Any(mixed, 0).result, Wait_Result::Failed);
    EXPECT_EQ(events[0].Wait(0), Wait_Result::Signalled);  // the failed waits consumed nothing
}

TEST_F(Named_Event_Test, ClosingTheLastHandleDestroysTheEvent) {
    {
        Named_Event event = Named_Event::Create_Or_Open(L"Turn_Off_Device");
        ASSERT_TRUE(event.Set());
    }
    EXPECT_EQ(Named_Event::Create_Or_Open(L"Turn_Off_Device").Wait(0), Wait_Result::Timed_Out);

    // A set by a process that is the only holder is lost with it.
    auto setter = Helper({"event:Turn_Off_Device", "set"});
    EXPECT_EQ(Next_Line(setter), "event");
    EXPECT_EQ(Next_Line(setter), "set");
    EXPECT_EQ(setter.Wait(), 0);
    EXPECT_EQ(Named_Event::Create_Or_Open(L"Turn_Off_Device").Wait(0), Wait_Result::Timed_Out);

    // Also when that holder is killed.
    auto killed = Helper({"event:Turn_Off_Device", "set", "hold"});
    EXPECT_EQ(Next_Line(killed), "event");
    EXPECT_EQ(Next_Line(killed), "set");
    killed.Kill();
    EXPECT_EQ(Named_Event::Create_Or_Open(L"Turn_Off_Device").Wait(0), Wait_Result::Timed_Out);
}

TEST_F(Named_Event_Test, EventKeepsItsSetWhileAnotherProcessHoldsIt) {
    auto holder = Helper({"event:LogModeEvent", "ready", "hold"});
    ASSERT_EQ(Next_Line(holder), "event");
    ASSERT_EQ(Next_Line(holder), "ready");
    {
        Named_Event event = Named_Event::Create_Or_Open(L"LogModeEvent");
        ASSERT_TRUE(event.Set());
    }
    EXPECT_EQ(Named_Event::Create_Or_Open(L"LogModeEvent").Wait(0), Wait_Result::Signalled);
}

// A thread that waits on several events sleeps on each of their words where the kernel can do
// that, else on one word of the device root that every set bumps; both must lose nothing.
class Wait_Any_Modes : public Named_Event_Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Named_Event_Test::SetUp();
        was_ = kernel_detail::Wait_Many_Supported();
        kernel_detail::Set_Wait_Many_Supported(was_ && GetParam());
    }
    void TearDown() override {
        kernel_detail::Set_Wait_Many_Supported(was_);
        Named_Event_Test::TearDown();
    }
    bool was_ = true;
};
INSTANTIATE_TEST_SUITE_P(Kernel, Wait_Any_Modes, ::testing::Values(true, false),
                         [](const auto& mode) { return mode.param ? "Vectored" : "Shared_Word"; });

// A waiter on several events that takes another of them must not swallow the wake that a single
// waiter of the same event needs.
TEST_P(Wait_Any_Modes, ASingleWaiterIsWokenWhenAWaiterOnSeveralTakesAnotherEvent) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> done{0};
        std::thread single([&] {
            Named_Event e = Named_Event::Create_Or_Open(L"Shared");
            if (e.Wait(20000) == Wait_Result::Signalled) ++done;
        });
        std::thread several([&] {
            Named_Event f = Named_Event::Create_Or_Open(L"First");
            Named_Event e = Named_Event::Create_Or_Open(L"Shared");
            std::vector<Named_Event*> both{&f, &e};
            if (Wait_Any(both, 20000).result == Wait_Result::Signalled) ++done;
        });
        platform::testing::Give_Way(std::chrono::milliseconds(2));
        Named_Event e = Named_Event::Create_Or_Open(L"Shared");
        Named_Event f = Named_Event::Create_Or_Open(L"First");
        // The waiter on both may take either set; whichever it takes, the other one is left for
        // the single waiter only if F (its lower index) is set first.
        ASSERT_TRUE(f.Set());
        ASSERT_TRUE(e.Set());
        single.join();
        several.join();
        ASSERT_EQ(done.load(), 2) << "round " << round;
        // Whatever was not consumed stays set for the next round's waiters: clear it.
        (void)e.Wait(0);
        (void)f.Wait(0);
    }
}

// The first and the last of 64 events set one after the other while a waiter looks at them all:
// once the last is set the first is too, so whatever moment the wait returns at, it must be the
// first. A look at 64 events is long enough for both sets to fall inside it in most rounds, and
// polling waits look all the time, so they meet the sets in every phase of a look.
TEST_P(Wait_Any_Modes, EventsSetInOrderDuringAWaitAreTakenLowestFirst) {
    std::vector<Named_Event> mine;
    for (std::size_t i = 0; i < Wait_Any_Limit; ++i)
        mine.push_back(Named_Event::Create_Or_Open("Slot_" + std::to_string(i)));
    Named_Event& low = mine.front();
    Named_Event& high = mine.back();
    struct Case {
        const char* name;
        Milliseconds timeout;  // of each wait of the waiter
        int rounds;
    };
    for (const Case& c : {Case{"polling", 0, 100}, Case{"sleeping", 20000, 30}}) {
        for (int round = 0; round < c.rounds; ++round) {
            std::atomic<bool> waiting{false};
            std::vector<std::size_t> taken;
            std::thread waiter([&] {
                std::vector<Named_Event> theirs;
                std::vector<Named_Event*> all;
                for (std::size_t i = 0; i < Wait_Any_Limit; ++i) {
                    theirs.push_back(Named_Event::Create_Or_Open("Slot_" + std::to_string(i)));
                }
                for (auto& event : theirs) all.push_back(&event);
                waiting = true;
                while (taken.size() < 2) {
                    Wait_Any_Result result = Wait_Any(all, c.timeout);
                    if (result.result == Wait_Result::Signalled) {
                        taken.push_back(result.index);
                    } else if (result.result == Wait_Result::Failed || c.timeout != 0) {
                        return;
                    }
                }
            });
            while (!waiting) std::this_thread::yield();
            ASSERT_TRUE(low.Set());
            ASSERT_TRUE(high.Set());
            waiter.join();
            ASSERT_EQ(taken, (std::vector<std::size_t>{0, Wait_Any_Limit - 1}))
                << c.name << " round " << round;
        }
    }
}

TEST_P(Wait_Any_Modes, ManySetsAndWaitsBetweenThreadsLoseNothing) {
    // Every wake pairs with one set: a set is acknowledged before the next, so none may merge.
    Named_Event ping = Named_Event::Create_Or_Open(L"Ping");
    Named_Event pong = Named_Event::Create_Or_Open(L"Pong");
    constexpr int Rounds = 2000;
    std::thread partner([] {
        Named_Event my_ping = Named_Event::Create_Or_Open(L"Ping");
        Named_Event my_pong = Named_Event::Create_Or_Open(L"Pong");
        Named_Event idle = Named_Event::Create_Or_Open(L"Idle");
        std::vector<Named_Event*> both{&idle, &my_ping};
        for (int i = 0; i < Rounds; ++i) {
            Wait_Any_Result result = Wait_Any(both, 20000);
            if (result.result != Wait_Result::Signalled || result.index != 1) return;
            if (!my_pong.Set()) return;
        }
    });
    int completed = 0;
    for (; completed < Rounds; ++completed) {
        ASSERT_TRUE(ping.Set());
        if (pong.Wait(20000) != Wait_Result::Signalled) break;
    }
    partner.join();
    EXPECT_EQ(completed, Rounds);
}

// --- Paced events: a timer that sets the event each period without a thread of its own --------

TEST_F(Named_Event_Test, PacedEventSetsItselfEachPeriodForAWaiterInAnotherProcessUntilStopped) {
    Named_Event event = Named_Event::Create_Or_Open(L"Paced");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event.Set_Periodic(999'999)) << "under 1 ms";
    EXPECT_FALSE(Named_Event().Set_Periodic(10'000'000)) << "an empty handle";
    // Nobody sets the event: the waiter in the other process wakes at each due time by itself.
    auto waiter = Helper({"event:Paced", "wait:20000", "wait:20000", "wait:20000", "hold"});
    ASSERT_EQ(Next_Line(waiter), "event");
    ASSERT_TRUE(event.Set_Periodic(20'000'000));
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(Next_Line(waiter), "signalled") << "tick " << tick;

    event.Stop_Periodic();
    (void)event.Wait(0);  // a due time that passed just before the stop is a set
    EXPECT_EQ(event.Wait(static_cast<Milliseconds>(Quiet_Period.count())), Wait_Result::Timed_Out)
        << "stopped";
}

TEST_F(Named_Event_Test, DueTimesThatPassUnconsumedCollapseIntoOneSet) {
    Named_Event event = Named_Event::Create_Or_Open(L"Paced");
    ASSERT_TRUE(event.Set_Periodic(10'000'000));
    platform::testing::Watch_Window(200ms);  // about twenty due times pass with nobody waiting
    int sets = 0;
    for (int i = 0; i < 20; ++i) {
        if (event.Wait(0) == Wait_Result::Signalled) ++sets;
    }
    // One for all that passed; a second only if the next due time came during the look.
    EXPECT_GE(sets, 1);
    EXPECT_LE(sets, 2);
    // A period longer than the wait: the wait ends at its own time-out.
    ASSERT_TRUE(event.Set_Periodic(60'000'000'000));
    EXPECT_EQ(event.Wait(50), Wait_Result::Timed_Out);
}

// However many wait, each due time is taken once.
TEST_F(Named_Event_Test, EachDueTimeWakesOneOfSeveralWaiters) {
    Named_Event event = Named_Event::Create_Or_Open(L"Paced");
    constexpr std::int64_t Period_Ns = 10'000'000;
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            Named_Event mine = Named_Event::Create_Or_Open(L"Paced");
            while (!stop) {
                if (mine.Wait(100) == Wait_Result::Signalled) ++taken;
            }
        });
    }
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(event.Set_Periodic(Period_Ns));
    EXPECT_TRUE(platform::testing::Eventually([&] { return taken.load() >= 10; },
                                              platform::testing::Fault_Limit, 5ms))
        << taken.load() << " taken";
    event.Stop_Periodic();
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    stop = true;
    for (auto& waiter : waiters) waiter.join();
    const auto due_times = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / Period_Ns;
    EXPECT_LE(taken.load(), due_times + 1);
}

// A waiter that went to sleep before the pace started (or on an event paced more slowly) takes
// the new pace: its sleep ends at the first due time. In a wait on several events, a set event at
// a lower index still comes first.
TEST_P(Wait_Any_Modes, AWaiterAsleepBeforeThePaceStartsWakesAtTheFirstDueTime) {
    struct Case {
        const char* name;
        bool several;
        std::int64_t earlier_period_ns;  // 0: not paced before
    };
    // clang-format off
    const Case cases[] = {
        {"one event", false, 0},
        {"several events", true, 0},
        {"one event paced slowly before", false, 3'600'000'000'000},
        {"several events paced slowly before", true, 3'600'000'000'000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Named_Event paced = Named_Event::Create_Or_Open(L"Paced");
        if (c.earlier_period_ns != 0) {
            ASSERT_TRUE(paced.Set_Periodic(c.earlier_period_ns));
        }
        std::atomic<bool> waiting{false};
        Wait_Any_Result result{Wait_Result::Failed, 99};
        std::thread waiter([&] {
            Named_Event other = Named_Event::Create_Or_Open(L"Other");
            Named_Event mine = Named_Event::Create_Or_Open(L"Paced");
            std::vector<Named_Event*> events{&other, &mine};
            waiting = true;
            result = c.several ? Wait_Any(events, 20000) : Wait_Any_Result{mine.Wait(20000), 1};
        });
        while (!waiting) std::this_thread::yield();
        platform::testing::Give_Way(20ms);  // most often asleep by now; either way it must wake
        ASSERT_TRUE(paced.Set_Periodic(20'000'000));
        waiter.join();
        EXPECT_EQ(result.result, Wait_Result::Signalled);
        EXPECT_EQ(result.index, 1u);
        paced.Stop_Periodic();
        (void)paced.Wait(0);
    }

    Named_Event low = Named_Event::Create_Or_Open(L"Other");
    Named_Event paced = Named_Event::Create_Or_Open(L"Paced");
    ASSERT_TRUE(paced.Set_Periodic(1'000'000));
    platform::testing::Watch_Window(10ms);  // due times pass before the set
    ASSERT_TRUE(low.Set());
    std::vector<Named_Event*> both{&low, &paced};
    Wait_Any_Result first = Wait_Any(both, 20000);
    Wait_Any_Result second = Wait_Any(both, 20000);
    EXPECT_EQ(first.index, 0u) << "the lower index, set, before the due time";
    EXPECT_EQ(second.result, Wait_Result::Signalled);
    EXPECT_EQ(second.index, 1u);
}

}  // namespace
}  // namespace platform::kernel_test
