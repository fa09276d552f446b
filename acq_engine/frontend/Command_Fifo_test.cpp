#include "acq_engine/frontend/Command_Fifo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Fifo_Case {
    std::vector<std::int32_t> queued;
    std::optional<std::int32_t> sent;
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
        {{4, 1, 3}, 1},
    };
    for (const auto& c : cases) {
        std::deque<std::int32_t> fifo(c.queued.begin(), c.queued.end());
        EXPECT_EQ(i32_Take_Command(fifo), c.sent) << "queued " << c.queued.size();
        EXPECT_TRUE(fifo.empty());
    }
}

}  // namespace
