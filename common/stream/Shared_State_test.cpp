#include "common/stream/Shared_State.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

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
    const std::array<shared_state::Names, 4> all = {shared_state::Remote_Link, shared_state::Clock_Format,
                                                    shared_state::Front_End_Run, shared_state::Battery};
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

}  // namespace
