#include "acq_engine/engine/Front_End_Schedule.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Front_End_Schedule, ReadBacksAfterStartThenBoardTemperatureEveryThirtySeconds) {
    Front_End_Schedule schedule;
    std::map<int, std::vector<std::int32_t>> by_tick;  // tick number (1-based) -> commands
    int done_at = 0;
    for (int tick = 1; tick <= 1600; ++tick) {
        auto commands = schedule.Tick();
        if (!commands.empty()) by_tick[tick] = commands;
        if (schedule.b_Start_Up_Done() && done_at == 0) done_at = tick;
    }
    // Tick n runs at (n - 1) x 40 ms after the first: the first read-back on the 36th tick (1.4 s).
    std::map<int, std::vector<std::int32_t>> expected = {
        // clang-format off
        {36, {30}},
        {41, {31}},
        {46, {33}},
        {51, {34}},
        {56, {36}},
        {61, {53}},
        {66, {58}},
        {71, {59}},
        {76, {60}},
        {86, {5}},
        {91, {8}},
        {96, {14}},
        {101, {12}},
        {750, {16}},
        {1500, {16}},
        // clang-format on
    };
    EXPECT_EQ(by_tick, expected);
    EXPECT_EQ(done_at, 102);  // 4.04 s
}

}  // namespace
