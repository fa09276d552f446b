#include "acq_engine/frontend/Command_Fifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

constexpr std::int32_t WRITE_CONFIG = 1, START = 3, STOP = 4;

struct Fifo_Case {
    std::vector<std::int32_t> queued;
    std::optional<std::int32_t> sent;
    std::optional<std::int32_t> then_sent = std::nullopt;
    std::vector<std::int32_t> kept = {};  // left in the FIFO for the next wakes
};

std::vector<std::int32_t> Left(const std::deque<std::int32_t>& fifo) { return {fifo.begin(), fifo.end()}; }

TEST(Command_Fifo, SendsOneCommandPerWakeAndDiscardsTheRest) {
    const Fifo_Case cases[] = {
        {{}, std::nullopt},
        {{12}, 12},
        {{1}, 1},
        // None is 0, 1 or 39: the last one taken is sent.
        {{5, 8, 14, 12}, 12, std::nullopt, {5, 8, 14}},
        // 1 is sent; the read-backs 30 and 31 wait for the next wakes.
        {{30, 1, 31}, 1, std::nullopt, {30, 31}},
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
        EXPECT_EQ(Left(fifo), c.kept) << "first queued " << c.queued.front();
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
        {{START, 12, STOP, WRITE_CONFIG, 30}, WRITE_CONFIG, STOP, {12, 30}},
        {{WRITE_CONFIG, START, WRITE_CONFIG}, WRITE_CONFIG, START},
        // A channel change's START, then a start-up read-back or the board temperature (12)
        // before the thread woke: the front end runs again after the read-back.
        {{START, 12}, 12, START},
        {{STOP, 14, 12}, 12, STOP, {14}},
        {{START, STOP, 30}, 30, STOP},
        // A start or stop sent itself needs nothing after it.
        {{12, STOP}, STOP, std::nullopt, {12}},
        {{STOP, 12, START}, START, std::nullopt, {12}},
        // Nothing to keep: no start or stop among the swept ids.
        {{12, WRITE_CONFIG, 30}, WRITE_CONFIG, std::nullopt, {12, 30}},
        {{WRITE_CONFIG, WRITE_CONFIG}, WRITE_CONFIG},
        {{5, 8, 14, 12}, 12, std::nullopt, {5, 8, 14}},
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
        EXPECT_EQ(Left(fifo), c.kept) << "first queued " << c.queued.front();
    }
}

// The start-up schedule's calibration read-backs queued beside a channel change, or piled up while
// the thread was held: every block is asked for in the end, each once, whatever else was sent.
TEST(Command_Fifo, NoCalibrationReadBackOrIdentityReadIsLostAndNoneIsAskedTwice) {
    const Fifo_Case cases[] = {
        // clang-format off
        // A read-back queued just before a channel change's stop.
        {{30, STOP}, STOP, std::nullopt, {30}},
        // The whole schedule queued while the thread was held, the identity's reads (5, 8, 14,
        // 12) with it: none is lost either.
        {{30, 31, 33, 34, 36, 53, 58, 59, 60, 5, 8, 14, 12}, 12, std::nullopt,
         {30, 31, 33, 34, 36, 53, 58, 59, 60, 5, 8, 14}},
        // The 30 s board temperature is asked again on its own: it is not kept.
        {{16, 10, 1}, 1, std::nullopt, {10}},
        // Reply 60's second half and the calibration station's photoMOS and thermocouple blocks.
        {{61, 32, 44, WRITE_CONFIG}, WRITE_CONFIG, std::nullopt, {61, 32, 44}},
        // Asked twice before the thread woke: asked once.
        {{30, 31, 30, 1}, 1, std::nullopt, {30, 31}},
        {{30, 31, 30}, 30, std::nullopt, {31}},
        // The loader entry and the diagnostics sweep no read-back away either.
        {{30, 39}, 39, std::nullopt, {30}},
        {{START, 31, 0}, 0, std::nullopt, {31}},
        // A start or stop among them still follows the command sent.
        {{START, 30, WRITE_CONFIG}, WRITE_CONFIG, START, {30}},
        // clang-format on
    };
    for (const auto& c : cases) {
        std::deque<std::int32_t> fifo(c.queued.begin(), c.queued.end());
        const Command_Take take = st_Take_Command(fifo);
        EXPECT_EQ(take.sent, c.sent) << "first queued " << c.queued.front() << ", " << c.queued.size()
                                     << " ids";
        EXPECT_EQ(take.then_sent, c.then_sent) << "first queued " << c.queued.front();
        EXPECT_EQ(Left(fifo), c.kept)
            << "first queued " << c.queued.front() << ", " << c.queued.size() << " ids";
    }
}

// The thread wakes again while the FIFO holds anything: everything kept goes out, each once.
TEST(Command_Fifo, TheKeptReadBacksAllGoOutOnTheFollowingWakes) {
    std::deque<std::int32_t> fifo = {30, 31, STOP, 33, WRITE_CONFIG, 34, START};
    std::vector<std::int32_t> sent;
    for (int wake = 0; wake < 10 && !fifo.empty(); ++wake) {
        const Command_Take take = st_Take_Command(fifo);
        ASSERT_TRUE(take.sent);
        sent.push_back(*take.sent);
        if (take.then_sent) sent.push_back(*take.then_sent);
    }
    EXPECT_TRUE(fifo.empty());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::int32_t>{WRITE_CONFIG, START, 30, 31, 33, 34}));
}

}  // namespace
