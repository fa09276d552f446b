#include "common/shared_state/Shared_State.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

using shared_state::Shared_State;

class Shared_State_Test : public ::testing::Test {
protected:
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    platform::testing::Temp_Device_Root root_;
};

// Writes that pile up before the reader wakes (a reader busy with something else) leave one set of
// the event and the last value: the reader ends on the state written last, in every order.
TEST_F(Shared_State_Test, AReaderWokenOnceReadsTheLastOfTheWritesMadeMeanwhile) {
    using shared_state::Remote_Link_Closed;
    using shared_state::Remote_Link_Open;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> writes;
    };
    const Case cases[] = {
        {"open", {Remote_Link_Open}},
        {"open, closed (a client that came and went)", {Remote_Link_Open, Remote_Link_Closed}},
        {"closed, open (a client gone and the next one come)", {Remote_Link_Closed, Remote_Link_Open}},
        {"open, closed, open", {Remote_Link_Open, Remote_Link_Closed, Remote_Link_Open}},
        {"closed twice", {Remote_Link_Closed, Remote_Link_Closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared_State writer = Shared_State::Open(shared_state::Remote_Link);
        Shared_State reader = Shared_State::Open(shared_state::Remote_Link);
        ASSERT_TRUE(writer && reader);
        const auto before = reader.Read();
        ASSERT_TRUE(before);
        for (std::uint32_t value : c.writes) ASSERT_TRUE(writer.Write(value));
        EXPECT_EQ(reader.Changed().Wait(0), platform::Wait_Result::Signalled);
        EXPECT_EQ(reader.Changed().Wait(0), platform::Wait_Result::Timed_Out) << "one wake for the writes";
        const auto after = reader.Read();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->value, c.writes.back());
        EXPECT_EQ(after->changes - before->changes, c.writes.size());
    }
}

// Each state has an area, a mutex and an event of its own: a write to one is read and heard in
// none of the others, and a new area holds none.
TEST_F(Shared_State_Test, EachStateIsApartFromTheOthersAndANewOneHoldsNothing) {
    const std::array<shared_state::Names, 3> all = {shared_state::Data_Acq, shared_state::Remote_Link,
                                                    shared_state::Clock_Format};
    std::vector<Shared_State> states;
    for (const auto& names : all) {
        states.push_back(Shared_State::Open(names));
        ASSERT_TRUE(states.back());
        const auto record = states.back().Read();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value, 0U);
        EXPECT_EQ(record->changes, 0U);
    }
    for (std::size_t written = 0; written < states.size(); ++written) {
        SCOPED_TRACE(written);
        ASSERT_TRUE(states[written].Write(7));
        for (std::size_t other = 0; other < states.size(); ++other) {
            EXPECT_EQ(states[other].Changed().Wait(0),
                      other == written ? platform::Wait_Result::Signalled : platform::Wait_Result::Timed_Out);
            EXPECT_EQ(states[other].Read()->value, other <= written ? 7U : 0U);
        }
    }
}

// Another program holds the mutex longer than one wait for it lasts (a loaded machine) while the
// reader is woken and states are written: no write is given up, and the reader, which reads until
// it has the value, ends on the last one written.
TEST_F(Shared_State_Test, TheReaderEndsOnTheLastWriteWhileTheMutexIsHeldPastAWait) {
    using shared_state::Stream_Not_Wanted;
    using shared_state::Stream_Wanted;
    constexpr std::uint32_t Before = 7;
    constexpr std::uint32_t Nothing_Read = 0xFFFFFFFF;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> writes;
    };
    const Case cases[] = {
        {"wanted", {Stream_Wanted}},
        {"wanted, then not (a stream, then its cable pulled)", {Stream_Wanted, Stream_Not_Wanted}},
        {"not, wanted, not, wanted", {Stream_Not_Wanted, Stream_Wanted, Stream_Not_Wanted, Stream_Wanted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared_State writer = Shared_State::Open(shared_state::Data_Acq);
        Shared_State reader = Shared_State::Open(shared_state::Data_Acq);
        platform::Named_Event quit = platform::Named_Event::Create_Or_Open(L"Shared_State_Test_Quit");
        ASSERT_TRUE(writer && reader && quit);
        // A wake left pending when the reader starts: it is taken while the mutex is held.
        ASSERT_TRUE(writer.Write(Before));

        std::atomic<int> held{-1};
        std::atomic<bool> let_go{false};
        std::thread holder([&] {
            platform::Named_Mutex mutex = platform::Named_Mutex::Create_Or_Open(shared_state::Data_Acq.mutex);
            platform::Named_Mutex_Lock hold(mutex, platform::Infinite);
            held = hold ? 1 : 0;
            while (!let_go.load()) let_go.wait(false);
        });
        ASSERT_TRUE(platform::testing::Eventually([&] { return held.load() != -1; }));
        ASSERT_EQ(held.load(), 1);

        // The reader as a program runs it: woken, it reads, and keeps what it read.
        std::atomic<std::uint32_t> seen{Nothing_Read};
        std::atomic<int> reads_failed{0};
        std::thread reading([&] {
            std::array<platform::Named_Event*, 2> events{&reader.Changed(), &quit};
            for (;;) {
                const auto woke = platform::Wait_Any(events, platform::Infinite);
                if (woke.result != platform::Wait_Result::Signalled || woke.index == 1) return;
                if (const auto record = reader.Read())
                    seen = record->value;
                else
                    ++reads_failed;
            }
        });
        std::atomic<int> writes_done{0};
        std::atomic<int> writes_failed{0};
        std::thread writing([&] {
            for (std::uint32_t value : c.writes) {
                if (!writer.Write(value)) ++writes_failed;
                ++writes_done;
            }
        });
        EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
            std::chrono::milliseconds(3 * shared_state::k_Mutex_Wait_Ms / 2),
            [&] { return writes_done.load() != 0 || reads_failed.load() != 0; }));
        let_go = true;
        let_go.notify_all();
        holder.join();
        writing.join();
        EXPECT_EQ(writes_failed.load(), 0);
        EXPECT_TRUE(platform::testing::Eventually([&] { return seen.load() == c.writes.back(); }))
            << "the reader is left on " << seen.load();
        ASSERT_TRUE(quit.Set());
        reading.join();
        EXPECT_EQ(reads_failed.load(), 0);
        EXPECT_EQ(seen.load(), c.writes.back());
    }
}

}  // namespace
