#include "acq_engine/frontend/Command_Fifo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int32_t WRITE_CONFIG = 1, START = 3, STOP = 4;

struct Fifo_Case {
    std::vector<std::int32_t> queued;
    std::optional<std::int32_t> sent;
    std::optional<std::int32_t> then_sent = std::nullopt;
};

TEST(Command_Fifo, SendsOneCommandPerWakeAndDiscardsTheRest) {
    const Fifo_Case cases[] = {
        {{}, std::nullopt},
        {{12}, 12},
        {{1}, 1},
        // None is 0, 1 or 39: the last one taken is sent.
        {{5, 8, 14, 12}, 12},
        // 30 is taken and dropped, 1 is sent, 31 is discarded.
        {{30, 1, 31}, 1},
        {{0, 3, 4}, 0},
        {{16, 39, 1}, 39},
        {{3, 4}, 4},
        {{4, 1, 3}, 1, START},
    };
    for (const auto& c : cases) {
        std::deque<std::int32_t> fifo(c.queued.begin(), c.queued.end());
        const Command_Take take = st_Take_Command(fifo);
        EXPECT_EQ(take.sent, c.sent) << "queued " << c.queued.size();
        EXPECT_EQ(take.then_sent, c.then_sent) << "queued " << c.queued.size();
        EXPECT_TRUE(fifo.empty());
    }
}

// A command that sweeps a start or stop away is followed by the state those ids would have left
// the front end in; nothing else it swept comes back.
TEST(Command_Fifo, TheAcquisitionStateSweptAwayFollowsTheCommandSent) {
    const Fifo_Case cases[] = {
        // A channel change's START, then a rate change's WRITE_CONFIG before the thread woke.
        {{START, WRITE_CONFIG}, WRITE_CONFIG, START},
        {{WRITE_CONFIG, START}, WRITE_CONFIG, START},
        {{STOP, WRITE_CONFIG}, WRITE_CONFIG, STOP},
        {{WRITE_CONFIG, STOP}, WRITE_CONFIG, STOP},
        // The last of several decides, wherever it stood.
        {{STOP, WRITE_CONFIG, START}, WRITE_CONFIG, START},
        {{START, WRITE_CONFIG, STOP}, WRITE_CONFIG, STOP},
        {{START, 12, STOP, WRITE_CONFIG, 30}, WRITE_CONFIG, STOP},
        {{WRITE_CONFIG, START, WRITE_CONFIG}, WRITE_CONFIG, START},
        // A channel change's START, then a start-up read-back or the board temperature (12)
        // before the thread woke: the front end runs again after the read-back.
        {{START, 12}, 12, START},
        {{STOP, 14, 12}, 12, STOP},
        {{START, STOP, 30}, 30, STOP},
        // A start or stop sent itself needs nothing after it.
        {{12, STOP}, STOP},
        {{STOP, 12, START}, START},
        // Nothing to keep: no start or stop among the swept ids.
        {{12, WRITE_CONFIG, 30}, WRITE_CONFIG},
        {{WRITE_CONFIG, WRITE_CONFIG}, WRITE_CONFIG},
        {{5, 8, 14, 12}, 12},
        // Diagnostics and the loader entry keep the rule as it was: what they sweep stays lost.
        {{START, 0}, 0},
        {{39, START}, 39},
    };
    for (const auto& c : cases) {
        std::deque<std::int32_t> fifo(c.queued.begin(), c.queued.end());
        const Command_Take take = st_Take_Command(fifo);
        EXPECT_EQ(take.sent, c.sent) << "first queued " << c.queued.front();
        EXPECT_EQ(take.then_sent, c.then_sent)
            << "first queued " << c.queued.front() << ", " << c.queued.size() << " ids";
        EXPECT_TRUE(fifo.empty());
    }
}

}  // namespace
