// One publication tick over the sample queue: what goes to the queues, what lands in the live
// area beside what the server has not taken yet, and what waits for its next take.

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
    Stream_Backlog backlog;
    std::size_t skipped = 0;
};

Tick_Result Tick(std::deque<Stored_Sample_Record>& queue, bool streaming, Stream_Backlog backlog = {}) {
    Tick_Result out;
    out.backlog = std::move(backlog);
    out.skipped =
        Drain_For_Tick(queue, streaming, out.backlog,
                       [&](const Stored_Sample_Record& r, const live_data::Live_Sample_Record& live) {
                           EXPECT_EQ(live.value, r.value);
                           EXPECT_EQ(live.channel, r.channel);
                           EXPECT_EQ(live.tick_ms, r.tick_ms);
                           out.written.push_back(r);
                       });
    return out;
}

live_data::Live_Sample_Record Live(int channel, double value) { return {value, channel, 0}; }

TEST(Live_Data_Tick_Test, EveryRecordGoesOutAtOnceWithItsTimeStreamingOrNot) {
    for (bool streaming : {false, true}) {
        std::deque<Stored_Sample_Record> queue;
        for (int i = 0; i < 300; ++i) {
            queue.push_back(Sample(i % 3, i));
            queue.back().tick_ms = 1000u + static_cast<std::uint32_t>(i / 3) * 8u;
        }
        auto result = Tick(queue, streaming);
        EXPECT_TRUE(queue.empty());
        ASSERT_EQ(result.written.size(), 300u);
        for (int i = 0; i < 300; ++i) EXPECT_EQ(result.written[static_cast<std::size_t>(i)].value, i);
        // Only a stream keeps them for the live area.
        EXPECT_EQ(result.backlog.size(), streaming ? 300u : 0u);
        if (streaming) {
            EXPECT_EQ(result.backlog[3].tick_ms, 1008u);
        }
    }
}

// The server takes the area at its own pace: what it has not taken yet is never overwritten, each
// slot takes up to 5, a channel's values keep their order and the rest waits for the next take.
TEST(Live_Data_Tick_Test, TheAreaTakesWhatFitsAfterTheValuesNotYetTakenAndTheRestWaits) {
    Live_Data_Area area{};
    area.count[0] = 3;  // not taken yet
    area.slots[0][2] = Live(0, -2.0);
    Stream_Backlog backlog{Live(3, -1.0)};
    for (int i = 0; i < 4; ++i) backlog.push_back(Live(0, i));
    backlog.push_back(Live(1, 9.0));
    EXPECT_EQ(Place_In_Area(backlog, area), 4u);
    EXPECT_EQ(area.count[0], 5);
    EXPECT_EQ(area.slots[0][2].value, -2.0) << "a value not taken yet was overwritten";
    EXPECT_EQ(area.slots[0][3].value, 0.0);
    EXPECT_EQ(area.slots[0][4].value, 1.0);
    EXPECT_EQ(area.count[3], 1);  // by list position
    EXPECT_EQ(area.slots[3][0].value, -1.0);
    EXPECT_EQ(area.count[1], 1);
    ASSERT_EQ(backlog.size(), 2u);
    EXPECT_EQ(backlog[0].value, 2.0);
    EXPECT_EQ(backlog[1].value, 3.0);

    // The server takes the area; the next tick brings the rest, in order.
    std::memset(area.count, 0, sizeof area.count);
    backlog.push_back(Live(0, 4.0));
    EXPECT_EQ(Place_In_Area(backlog, area), 3u);
    EXPECT_TRUE(backlog.empty());
    EXPECT_EQ(area.count[0], 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(area.slots[0][i].value, 2.0 + i);

    // Counts another process wrote wrongly reach neither past a slot nor below it.
    area.count[0] = 99;
    area.count[1] = -4;
    backlog = {Live(0, 7.0), Live(1, 8.0)};
    EXPECT_EQ(Place_In_Area(backlog, area), 1u);
    EXPECT_EQ(area.count[0], 5);
    EXPECT_EQ(area.count[1], 1);
    EXPECT_EQ(area.slots[1][0].value, 8.0);
}

// Every channel at the fastest rate: 5 records of each of 20 channels a tick, interleaved as the
// pass queues them. A server that takes the area as often as the engine ticks gets all of them,
// whatever record the queue starts with.
TEST(Live_Data_Tick_Test, StreamingAtTheFastestRateKeepsUpWithEveryChannel) {
    for (int first : {0, 7, 19}) {
        std::deque<Stored_Sample_Record> queue;
        for (int frame = 0; frame < 5; ++frame) {
            for (int c = 0; c < live_data::k_Live_Slots; ++c) queue.push_back(Sample(c, frame));
        }
        std::rotate(queue.begin(), queue.begin() + first, queue.end());
        auto result = Tick(queue, true);
        Live_Data_Area area{};
        EXPECT_EQ(Place_In_Area(result.backlog, area), 100u) << first;
        EXPECT_TRUE(result.backlog.empty()) << first;
        for (int c = 0; c < live_data::k_Live_Slots; ++c) EXPECT_EQ(area.count[c], 5) << first << " " << c;
    }
}

// A server that stops taking the area: the backlog stays bounded, the oldest values go and are
// counted, and every value still reaches the display and the storage program, in order.
TEST(Live_Data_Tick_Test, AStreamingBacklogStaysBoundedAndNothingIsLostForTheOtherReaders) {
    const int total = static_cast<int>(k_Live_Backlog_Limit) + 1000;
    std::vector<double> written;
    std::size_t skipped = 0;
    Stream_Backlog backlog;
    for (int tick = 0; tick < 4; ++tick) {
        std::deque<Stored_Sample_Record> queue;
        for (int i = tick * total / 4; i < (tick + 1) * total / 4; ++i) queue.push_back(Sample(i % 2, i));
        auto result = Tick(queue, true, std::move(backlog));
        backlog = std::move(result.backlog);
        EXPECT_LE(backlog.size(), k_Live_Backlog_Limit);
        for (const auto& r : result.written) written.push_back(r.value);
        skipped += result.skipped;
    }
    ASSERT_EQ(written.size(), static_cast<std::size_t>(total));
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    EXPECT_EQ(skipped, 1000u);
    EXPECT_EQ(backlog.front().value, 1000.0) << "the oldest go first";
}

TEST(Live_Data_Tick_Test, PositionsWithoutASlotAreWrittenButNotPlaced) {
    std::deque<Stored_Sample_Record> queue{Sample(20, 1.0), Sample(35, 2.0), Sample(-1, 3.0),
                                           Sample(19, 4.0)};
    auto result = Tick(queue, true);
    EXPECT_EQ(result.written.size(), 4u);
    ASSERT_EQ(result.backlog.size(), 1u);
    EXPECT_EQ(result.backlog.front().channel, 19);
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

// A stop and a start as the engine hears of them, a little after they were made: the values
// measured before the stop still reach the storage program, up to the first one measured after it,
// and then nothing; a start hands the storage program the values measured since it that went out
// while its queue was closed.
TEST(Live_Data_Publisher_Test, AStopKeepsItsLastValuesAndAStartGetsItsFirstOnes) {
    platform::testing::Temp_Device_Root root;
    {
        auto* queues = Message_Queue_Manager::get_Instance();
        Queue_Handle store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);
        ASSERT_TRUE(store);
        auto measured = [](int channel, std::uint32_t tick) {
            Stored_Sample_Record r = Sample(channel, tick);
            r.tick_ms = tick;
            r.tick_known = 1;
            return r;
        };
        auto taken = [&] {
            std::vector<std::uint32_t> ticks;
            Stored_Sample_Record r;
            std::size_t got = 0;
            while (store->Read(&r, sizeof r, 0, &got) == platform::Msg_Queue_Result::Done)
                ticks.push_back(r.tick_ms);
            return ticks;
        };
        Live_Data_Publisher publisher;
        publisher.Set_Logging(true);
        publisher.Queue(measured(0, 1000));
        publisher.Tick();
        // Stopped at 1150: the passes of 1100 and 1200 were still on their way.
        publisher.End_Logging_After(1150);
        publisher.Queue(measured(0, 1100));
        publisher.Queue(measured(0, 1200));
        publisher.Tick();
        publisher.Queue(measured(0, 1300));
        publisher.Tick();
        EXPECT_EQ(taken(), (std::vector<std::uint32_t>{1000, 1100, 1200}));
        // Started at 1350, heard of after the passes of 1400 and 1500 went out.
        publisher.Queue(measured(0, 1400));
        publisher.Queue(measured(0, 1500));
        publisher.Tick();
        publisher.Set_Logging(true, 1350);
        publisher.Queue(measured(0, 1600));
        publisher.Tick();
        EXPECT_EQ(taken(), (std::vector<std::uint32_t>{1400, 1500, 1600}));
        publisher.Set_Logging(false);
        publisher.Tick();
        (void)taken();

        // A math channel listed before its sources carries the time of the pass before: started
        // at 2050, heard of late, the pass of 2100 goes out whole, with its math value of 2000.
        for (std::uint32_t pass : {1900u, 2000u, 2100u}) {
            publisher.Queue(measured(0, pass - 100));
            publisher.Queue(measured(1, pass));
        }
        publisher.Tick();
        publisher.Set_Logging(true, 2050);
        publisher.Queue(measured(0, 2100));
        publisher.Queue(measured(1, 2200));
        publisher.Tick();
        EXPECT_EQ(taken(), (std::vector<std::uint32_t>{2000, 2100, 2100, 2200}));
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

        // A server that is late: the next ticks add to what it has not taken, an idle one
        // leaves it, and it is told of nothing skipped.
        publisher.Queue(Sample(1, 8.0));
        publisher.Tick();
        publisher.Tick();
        EXPECT_EQ(shared->count[1], 2);
        EXPECT_EQ(shared->slots[1][0].value, 7.0);
        EXPECT_EQ(shared->slots[1][1].value, 8.0);
        EXPECT_EQ(publisher.Skipped_Stream_Records(), 0u);

        // The stream stops and starts again: the values it left untaken are not the new stream's.
        publisher.Set_Streaming(false);
        publisher.Set_Streaming(true);
        publisher.Tick();
        EXPECT_EQ(counts(), none);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

// The channel list changes between samples queued and the server's take: the values measured under
// the earlier list (untaken in the area, waiting in the backlog, still queued) leave the stream,
// the queued ones still reach the screen, and the area is marked with the new list before any
// value of it arrives.
TEST(Live_Data_Publisher_Test, ANewChannelListLetsTheStreamGoOfTheEarlierListsValues) {
    platform::testing::Temp_Device_Root root;
    {
        auto area =
            platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area));
        ASSERT_TRUE(area);
        auto* shared = static_cast<Live_Data_Area*>(area.Data());
        Live_Data_Publisher publisher;
        publisher.Begin_Channel_List(11);
        publisher.Set_Streaming(true);
        publisher.Tick();
        EXPECT_EQ(shared->list_mark, 11u);
        // Six values of position 0: five fill its slot, one waits; one more is queued.
        for (int i = 0; i < 6; ++i) publisher.Queue(Sample(0, 123.4));
        publisher.Tick();
        ASSERT_EQ(shared->count[0], 5);
        publisher.Queue(Sample(1, 2.5));
        const auto display_before = publisher.Dropped_Display_Records();

        publisher.Begin_Channel_List(22);
        EXPECT_EQ(shared->list_mark, 22u);
        for (int c = 0; c < live_data::k_Live_Slots; ++c) EXPECT_EQ(shared->count[c], 0) << "slot " << c;
        publisher.Tick();
        for (int c = 0; c < live_data::k_Live_Slots; ++c) EXPECT_EQ(shared->count[c], 0) << "slot " << c;
        EXPECT_EQ(publisher.Dropped_Display_Records(), display_before);

        publisher.Queue(Sample(0, 9.0));
        publisher.Tick();
        EXPECT_EQ(shared->list_mark, 22u);
        ASSERT_EQ(shared->count[0], 1);
        EXPECT_EQ(shared->slots[0][0].value, 9.0);
        EXPECT_EQ(shared->count[1], 0);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

// A tick that comes while the processor is half-way through a sample (its inputs queued, its math
// channels not yet) publishes none of it: the sample's channels go out together at the next tick,
// so a PC's frame never holds a sample's inputs without its math channels, nor the reverse.
TEST(Live_Data_Publisher_Test, ASamplesChannelsInputsAndMathAlikeGoOutInOneTick) {
    platform::testing::Temp_Device_Root root;
    {
        auto area =
            platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(Live_Data_Area));
        ASSERT_TRUE(area);
        auto* shared = static_cast<Live_Data_Area*>(area.Data());
        Live_Data_Publisher publisher;
        publisher.Set_Streaming(true);
        publisher.Tick();
        constexpr int Inputs = 7;
        constexpr int Math_Channels = 3;
        publisher.Begin_Pass();
        for (int channel = 0; channel < Inputs; ++channel) publisher.Queue(Sample(channel, channel));
        publisher.Tick();
        for (int channel = 0; channel < Inputs + Math_Channels; ++channel)
            EXPECT_EQ(shared->count[channel], 0) << "channel " << channel << " went out half-way";
        for (int channel = Inputs; channel < Inputs + Math_Channels; ++channel)
            publisher.Queue(Sample(channel, channel));
        publisher.End_Pass();
        publisher.Tick();
        for (int channel = 0; channel < Inputs + Math_Channels; ++channel) {
            EXPECT_EQ(shared->count[channel], 1) << "channel " << channel;
            EXPECT_EQ(shared->slots[channel][0].value, channel);
        }
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

// The log mode is switched on the listener's thread while the timer thread ticks: the storage
// queue must not be closed under a tick that is writing to it. The storage program has stalled
// with its queue full, so a tick that logs waits in its first write to that queue for the tick's
// whole budget, while the listener switches the log mode over and over; the ticks go on until a
// number of them have so waited and dropped their records.
TEST(Live_Data_Publisher_Test, LoggingSwitchedOffDuringTicksLeavesTheTicksTheirQueue) {
    platform::testing::Temp_Device_Root root;
    {
        auto* queues = Message_Queue_Manager::get_Instance();
        auto display = queues->Create_Queue_4096(true, named_objects::Display_Data_Processed);
        auto store = queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store);  // never read
        ASSERT_TRUE(display);
        ASSERT_TRUE(store);
        Live_Data_Publisher publisher;
        std::atomic<bool> ticking{true};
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

        constexpr int Queue_Room = 4096;
        publisher.Set_Logging(true);
        for (int i = 0; i < Queue_Room; ++i) publisher.Queue(Sample(i % 20, i));
        publisher.Tick();
        ASSERT_EQ(publisher.Dropped_Store_Records(), 0u) << "the storage queue is full, nothing more";

        std::thread switcher([&] {
            while (ticking) {
                publisher.Set_Logging(true);
                publisher.Set_Logging(false);
            }
        });
        constexpr int Logging_Ticks = 20;  // ticks that found the queue open and waited in it
        constexpr int Most_Ticks = 200'000;
        constexpr int Per_Tick = 20;
        int ticks = 0;
        while (ticks < Most_Ticks &&
               publisher.Dropped_Store_Records() < std::uint64_t{Logging_Ticks} * Per_Tick) {
            for (int i = 0; i < Per_Tick; ++i) publisher.Queue(Sample(i, ticks));
            publisher.Tick();
            ++ticks;
        }
        ticking = false;
        switcher.join();
        touch_screen.join();
        EXPECT_EQ(publisher.Dropped_Store_Records(), std::uint64_t{Logging_Ticks} * Per_Tick);
        // Every record reached the touch screen or was counted as dropped when it had no room.
        EXPECT_EQ(shown.load() + publisher.Dropped_Display_Records(),
                  std::uint64_t{Queue_Room} + std::uint64_t(ticks) * Per_Tick);
    }
    (void)platform::Remove_Abandoned_Kernel_Objects();
}

}  // namespace
