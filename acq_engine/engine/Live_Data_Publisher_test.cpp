// One publication tick over the sample queue: what goes to the queues, what lands in the live
// area, and where a streaming tick stops.

#include "acq_engine/engine/Live_Data_Publisher.h"

#include "common/Named_Objects.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using live_data::Live_Data_Area;
using live_data::Stored_Sample_Record;

Stored_Sample_Record Sample(int channel, double value) {
    Stored_Sample_Record r;
    r.value = value;
    r.channel = channel;
    return r;
}

struct Tick_Result {
    std::vector<Stored_Sample_Record> written;
    Live_Data_Area image{};
    std::size_t unstreamed = 0;
};

Tick_Result Tick(std::deque<Stored_Sample_Record>& queue, bool streaming) {
    Tick_Result out;
    out.unstreamed =
        Drain_For_Tick(queue, streaming, out.image,
                       [&](const Stored_Sample_Record& r, const live_data::Live_Sample_Record& live) {
                           EXPECT_EQ(live.value, r.value);
                           EXPECT_EQ(live.channel, r.channel);
                           EXPECT_EQ(live.reserved, 0);
                           out.written.push_back(r);
                       });
    return out;
}

TEST(Live_Data_Tick_Test, NotStreamingEmptiesTheQueueAndLeavesTheCountsZero) {
    std::deque<Stored_Sample_Record> queue;
    for (int i = 0; i < 300; ++i) queue.push_back(Sample(i % 3, i));
    auto result = Tick(queue, false);
    EXPECT_TRUE(queue.empty());
    ASSERT_EQ(result.written.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(result.written[static_cast<std::size_t>(i)].value, i);
    for (int count : result.image.count) EXPECT_EQ(count, 0);
}

TEST(Live_Data_Tick_Test, StreamingStopsWhenASlotIsFullAndTheRestWaits) {
    std::deque<Stored_Sample_Record> queue;
    queue.push_back(Sample(3, -1.0));
    for (int i = 0; i < 6; ++i) queue.push_back(Sample(0, i));
    auto result = Tick(queue, true);
    ASSERT_EQ(result.written.size(), 6u);
    ASSERT_EQ(queue.size(), 1u);  // the sixth record of channel 0
    EXPECT_EQ(queue.front().value, 5.0);
    EXPECT_EQ(result.image.count[0], 5);
    EXPECT_EQ(result.image.count[3], 1);  // by list position
    EXPECT_EQ(result.image.slots[3][0].value, -1.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(result.image.slots[0][i].value, i);

    auto next = Tick(queue, true);
    EXPECT_EQ(next.image.count[0], 1);
    EXPECT_TRUE(queue.empty());
}

// Every channel at the fastest rate: 5 records of each of 20 channels a tick, interleaved as the
// pass queues them. Each tick must take all of them, whatever record the queue starts with, or
// the queue grows by every tick.
TEST(Live_Data_Tick_Test, StreamingAtTheFastestRateKeepsUpWithEveryChannel) {
    for (int first : {0, 7, 19}) {
        std::deque<Stored_Sample_Record> queue;
        for (int frame = 0; frame < 5; ++frame) {
            for (int c = 0; c < live_data::k_Live_Slots; ++c) queue.push_back(Sample(c, frame));
        }
        // A tick that starts within a frame: the records of the channels before `first` came last.
        std::rotate(queue.begin(), queue.begin() + first, queue.end());
        auto result = Tick(queue, true);
        EXPECT_EQ(result.written.size(), 100u) << first;
        EXPECT_TRUE(queue.empty()) << first;
        for (int c = 0; c < live_data::k_Live_Slots; ++c)
            EXPECT_EQ(result.image.count[c], 5) << first << " " << c;
    }
}

// Late timer ticks leave records behind that a streaming tick can never catch up with: the
// backlog stays bounded, and what has no place in the live area still reaches the display and
// the storage program, in order.
TEST(Live_Data_Tick_Test, AStreamingBacklogStaysBoundedAndNothingIsLostForTheOtherReaders) {
    std::deque<Stored_Sample_Record> queue;
    const int total = 1000;
    for (int i = 0; i < total; ++i) queue.push_back(Sample(i % 2, i));
    std::vector<double> written;
    std::size_t unstreamed = 0;
    for (int tick = 0; tick < 3; ++tick) {
        auto result = Tick(queue, true);
        EXPECT_LE(queue.size(), k_Live_Backlog_Limit);
        EXPECT_EQ(result.image.count[0], 5);
        EXPECT_EQ(result.image.count[1], 5);
        for (const auto& r : result.written) written.push_back(r.value);
        unstreamed += result.unstreamed;
    }
    while (!queue.empty()) {
        for (const auto& r : Tick(queue, true).written) written.push_back(r.value);
    }
    ASSERT_EQ(written.size(), static_cast<std::size_t>(total));
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    EXPECT_EQ(unstreamed, total - k_Live_Backlog_Limit - 10);
}

TEST(Live_Data_Tick_Test, PositionsWithoutASlotAreWrittenButNotPlaced) {
    std::deque<Stored_Sample_Record> queue{Sample(20, 1.0), Sample(35, 2.0), Sample(-1, 3.0),
                                           Sample(19, 4.0)};
    auto result = Tick(queue, true);
    EXPECT_EQ(result.written.size(), 4u);
    int total = 0;
    for (int count : result.image.count) total += count;
    EXPECT_EQ(total, 1);
    EXPECT_EQ(result.image.count[19], 1);
}

// Readers that hold their queues but read no more (a stalled touch-screen or storage program):
// each tick still ends, what has no room is dropped and counted, and the queues hold what fitted.
TEST(Live_Data_Publisher_Test, ReadersThatReadNoMoreCannotHoldUpTheTicks) {
    platform::testing::Temp_Device_Root root;
    {
        auto* queues = Message_Queue_Manager::get_Instance();
        Queue_Handle display = queues->Create_Queue_4096(true, named_objects::Display_Data_Processed);
        Queue_Handle store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);
        ASSERT_TRUE(display);
        ASSERT_TRUE(store);
        Live_Data_Publisher publisher;
        publisher.Set_Logging(true);
        constexpr int Records = 5000;  // more than either queue holds
        for (int i = 0; i < Records; ++i) publisher.Queue(Sample(i % 20, i));
        for (int tick = 0; tick < 3; ++tick) publisher.Tick();
        EXPECT_EQ(publisher.Dropped_Display_Records(), static_cast<std::uint64_t>(Records - 4096));
        EXPECT_EQ(publisher.Dropped_Store_Records(), static_cast<std::uint64_t>(Records - 4096));
        publisher.Set_Logging(false);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

// The server takes the samples out of the area as it streams them (their counts back to 0). Idle
// ticks between two streamed ones must neither hand it samples again nor leave behind the ones of
// an engine that ran before (whose area the server kept).
TEST(Live_Data_Publisher_Test, IdleTicksNeitherResendNorKeepOldSamples) {
    platform::testing::Temp_Device_Root root;
    {
        auto area =
            platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area));
        auto mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
        ASSERT_TRUE(area);
        ASSERT_TRUE(mutex);
        auto* shared = static_cast<Live_Data_Area*>(area.Data());
        auto counts = [&] {
            std::vector<int> out(std::begin(shared->count), std::end(shared->count));
            return out;
        };
        auto server_takes = [&] {
            const platform::Named_Mutex_Lock hold(mutex, live_data::k_Mutex_Wait_Ms);
            ASSERT_TRUE(hold);
            std::memset(shared->count, 0, sizeof shared->count);
        };
        const std::vector<int> none(live_data::k_Live_Slots, 0);
        shared->count[5] = 3;  // left by the engine before

        Live_Data_Publisher publisher;
        publisher.Set_Streaming(true);
        publisher.Tick();
        EXPECT_EQ(counts(), none) << "the first tick, with nothing queued";

        for (int i = 0; i < 3; ++i) publisher.Queue(Sample(0, i));
        publisher.Tick();
        EXPECT_EQ(shared->count[0], 3);
        EXPECT_EQ(shared->slots[0][2].value, 2.0);
        server_takes();
        for (int tick = 0; tick < 3; ++tick) {
            publisher.Tick();
            EXPECT_EQ(counts(), none) << "idle tick " << tick;
        }

        publisher.Queue(Sample(1, 7.0));
        publisher.Tick();
        std::vector<int> one = none;
        one[1] = 1;
        EXPECT_EQ(counts(), one);
        EXPECT_EQ(shared->slots[1][0].value, 7.0);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

// The log mode is switched on the listener's thread while the timer thread ticks: the storage
// queue must not be closed under a tick that is writing to it.
TEST(Live_Data_Publisher_Test, LoggingSwitchedOffDuringTicksLeavesTheTicksTheirQueue) {
    platform::testing::Temp_Device_Root root;
    {
        auto display = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
            true, named_objects::Display_Data_Processed);
        ASSERT_TRUE(display);
        Live_Data_Publisher publisher;
        std::atomic<bool> ticking{true};
        std::thread switcher([&] {
            while (ticking) {
                publisher.Set_Logging(true);
                publisher.Set_Logging(false);
            }
        });
        std::atomic<std::uint64_t> shown{0};
        std::thread touch_screen([&] {
            live_data::Live_Sample_Record record;
            std::size_t got = 0;
            for (;;) {
                const bool last_look = !ticking;
                while (display->Read(&record, sizeof record, last_look ? 0 : 10, &got) ==
                       platform::Msg_Queue_Result::Done) {
                    ++shown;
                }
                if (last_look) return;
            }
        });
        constexpr int Ticks = 3000;  // the switch falls inside a tick's writes in some of them
        constexpr int Per_Tick = 20;
        for (int tick = 0; tick < Ticks; ++tick) {
            for (int i = 0; i < Per_Tick; ++i) publisher.Queue(Sample(i, tick));
            publisher.Tick();
        }
        ticking = false;
        switcher.join();
        touch_screen.join();
        // Every record reached the touch screen or was counted as dropped when it had no room.
        EXPECT_EQ(shown.load() + publisher.Dropped_Display_Records(), std::uint64_t{Ticks} * Per_Tick);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

}  // namespace
