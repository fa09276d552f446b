#include "common/stream/Data_Acq_Stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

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

}  // namespace
