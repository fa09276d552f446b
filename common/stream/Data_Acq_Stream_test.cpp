#include "common/stream/Data_Acq_Stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

class Data_Acq_Stream_Test : public ::testing::Test {
protected:
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    platform::testing::Temp_Device_Root root_;
};

// Writes that pile up before the reader wakes leave one set of the event and the last value: the
// reader ends on what was asked last, whatever came before it.
TEST_F(Data_Acq_Stream_Test, AReaderWokenOnceReadsTheLastOfTheWritesMadeMeanwhile) {
    struct Case {
        const char* name;
        std::vector<bool> writes;
        bool wanted;
    };
    const Case cases[] = {
        {"on", {true}, true},
        {"on, then off (a stream, then the cable pulled)", {true, false}, false},
        {"off, then on (a pull, then the next cable's stream)", {false, true}, true},
        {"on, off, on", {true, false, true}, true},
        {"off twice", {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_acq::Stream server = data_acq::Stream::Open();
        data_acq::Stream engine = data_acq::Stream::Open();
        ASSERT_TRUE(server && engine);
        const auto before = engine.Read();
        ASSERT_TRUE(before);
        for (bool wanted : c.writes) ASSERT_TRUE(server.Write(wanted));
        EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Signalled);
        EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Timed_Out) << "one wake for the writes";
        const auto after = engine.Read();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->wanted != 0, c.wanted);
        EXPECT_EQ(after->changes - before->changes, c.writes.size());
    }
}

TEST_F(Data_Acq_Stream_Test, ANewRecordWantsNoStream) {
    data_acq::Stream stream = data_acq::Stream::Open();
    ASSERT_TRUE(stream);
    const auto state = stream.Read();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->wanted, 0U);
    EXPECT_EQ(stream.Changed().Wait(0), platform::Wait_Result::Timed_Out);
}

// The other program holds the mutex longer than a wait for it lasts (a loaded machine): the write
// waits on and is made, and its event set, once the mutex is let go.
TEST_F(Data_Acq_Stream_Test, AWriteOutlastsAMutexHeldLongerThanOneWait) {
    data_acq::Stream server = data_acq::Stream::Open();
    data_acq::Stream engine = data_acq::Stream::Open();
    ASSERT_TRUE(server && engine);
    std::atomic<int> held{-1};
    std::atomic<bool> let_go{false};
    std::thread holder([&] {
        platform::Named_Mutex mutex =
            platform::Named_Mutex::Create_Or_Open(named_objects::Data_Acq_State_Mutex);
        platform::Named_Mutex_Lock hold(mutex, platform::Infinite);
        held = hold ? 1 : 0;
        while (!let_go.load()) let_go.wait(false);
    });
    ASSERT_TRUE(platform::testing::Eventually([&] { return held.load() != -1; }));
    ASSERT_EQ(held.load(), 1);
    std::atomic<int> written{-1};
    std::thread writer([&] { written = server.Write(true) ? 1 : 0; });
    // Longer than one wait for the mutex: today's writer gave up here and lost the change.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(
        std::chrono::milliseconds(3 * data_acq::k_Mutex_Wait_Ms / 2), [&] { return written.load() != -1; }));
    let_go = true;
    let_go.notify_all();
    holder.join();
    writer.join();
    EXPECT_EQ(written.load(), 1);
    EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Signalled);
    const auto state = engine.Read();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->wanted, 1U);
}

}  // namespace
