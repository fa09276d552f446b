// Values of the engine's passes into log rows: pass boundaries, channels without a value, values
// of positions outside the log, and logging slower than sampling.

#include "companions/samplestore/Row_Assembler.h"

#include <gtest/gtest.h>

namespace samplestore {
namespace {

constexpr std::optional<double> None = std::nullopt;

struct Value {
    std::int32_t channel;
    double value;
};

struct Case {
    const char* what;
    std::size_t channels;
    std::int64_t passes_per_row = 1;
    bool averaged = false;
    std::vector<Value> values = {};
    std::vector<Row_Values> rows = {};       // after the values
    std::vector<Row_Values> at_finish = {};  // made by Finish
};

std::vector<Row_Values> Rows(Row_Assembler& assembler, const std::vector<Value>& values) {
    std::vector<Row_Values> rows;
    for (const auto& v : values) {
        live_data::Stored_Sample_Record record;
        record.channel = v.channel;
        record.value = v.value;
        assembler.Add(record, rows);
    }
    return rows;
}

TEST(Row_Assembler, PassesBecomeRows) {
    // clang-format off
    const Case cases[] = {
        {.what = "one row per pass, written when the last channel arrives", .channels = 2,
         .values = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 5}}, .rows = {{1.0, 2.0}, {3.0, 4.0}}, .at_finish = {{5.0, 4.0}}},
        {.what = "a lower position starts the next pass", .channels = 3,
         .values = {{0, 1}, {1, 2}, {0, 3}, {2, 4}}, .rows = {{1.0, 2.0, None}, {3.0, 2.0, 4.0}}},
        {.what = "a position seen twice starts the next pass", .channels = 3,
         .values = {{0, 1}, {1, 1}, {1, 2}}, .rows = {{1.0, 1.0, None}}, .at_finish = {{1.0, 2.0, None}}},
        {.what = "a channel without a value keeps its latest", .channels = 2,
         .values = {{0, 1}, {1, 2}, {1, 4}, {0, 5}, {1, 6}}, .rows = {{1.0, 2.0}, {1.0, 4.0}, {5.0, 6.0}}},
        {.what = "a log started in mid-pass begins with the next whole pass", .channels = 3,
         .values = {{1, 8}, {2, 9}, {0, 1}, {1, 2}, {2, 3}}, .rows = {{1.0, 2.0, 3.0}}},
        {.what = "a log whose first position never comes begins at the second pass", .channels = 3,
         .values = {{1, 8}, {2, 9}, {1, 2}, {2, 3}}, .rows = {{None, 2.0, 3.0}}},
        {.what = "positions outside the log are dropped", .channels = 2,
         .values = {{-1, 7}, {0, 1}, {2, 8}, {1, 2}, {1000, 8}}, .rows = {{1.0, 2.0}}},
        {.what = "interval logging keeps the latest of each group", .channels = 1, .passes_per_row = 3,
         .values = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}}, .rows = {{3.0}, {6.0}}},
        {.what = "average logging averages each channel over its group", .channels = 2, .passes_per_row = 2, .averaged = true,
         .values = {{0, 1}, {1, 10}, {0, 3}, {1, 20}, {0, 5}, {1, 30}, {0, 7}}, .rows = {{2.0, 15.0}}, .at_finish = {{6.0, 30.0}}},
        {.what = "an average with a channel missing in the group keeps the channel's latest", .channels = 2, .passes_per_row = 2, .averaged = true,
         .values = {{0, 1}, {1, 10}, {0, 3}, {1, 20}, {0, 5}, {0, 7}}, .rows = {{2.0, 15.0}}, .at_finish = {{6.0, 20.0}}},
        {.what = "no values, no rows", .channels = 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row_Assembler assembler(c.channels, c.passes_per_row, c.averaged);
        EXPECT_EQ(Rows(assembler, c.values), c.rows);
        std::vector<Row_Values> at_finish;
        assembler.Finish(at_finish);
        EXPECT_EQ(at_finish, c.at_finish);
    }
}

// A row is at the time its values were measured: its last pass's, and a pass's is its latest
// value's (a virtual channel listed first carries the time of the pass before, whose values it was
// made from).
TEST(Row_Assembler, ARowTakesTheTimeOfItsLatestValues) {
    struct Timed {
        std::int32_t channel;
        double value;
        std::int64_t at_ms;
    };
    // clang-format off
    const Timed values[] = {{0, 1, 100}, {1, 2, 108}, {2, 3, 108},
                            {0, 4, 108}, {1, 5, 116}, {2, 6, 116}};
    // clang-format on
    for (std::int64_t passes_per_row : {1, 2}) {
        SCOPED_TRACE(passes_per_row);
        Row_Assembler assembler(3, passes_per_row, false, 8);
        std::vector<Row_Values> rows;
        std::vector<Row_Time> times;
        for (const auto& v : values) {
            live_data::Stored_Sample_Record record;
            record.channel = v.channel;
            record.value = v.value;
            assembler.Add(record, v.at_ms, rows, &times);
        }
        assembler.Finish(rows, &times);
        if (passes_per_row == 1) {
            EXPECT_EQ(rows, (std::vector<Row_Values>{{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}}));
            EXPECT_EQ(times, (std::vector<Row_Time>{{108, 0}, {116, 0}}));
        } else {
            EXPECT_EQ(rows, (std::vector<Row_Values>{{4.0, 5.0, 6.0}}));
            EXPECT_EQ(times, (std::vector<Row_Time>{{116, 0}}));
        }
    }
}

// A log that began at time 0 takes the first pass measured from 0 on, whole: a pass measured
// before it is passed over whole, also where a math channel listed before its sources carries the
// time of the pass before (the pass is measured when its latest values were).
TEST(Row_Assembler, ALogStartedAtATimeBeginsWithTheFirstPassMeasuredFromIt) {
    struct Timed {
        std::int32_t channel;
        double value;
        std::int64_t at_ms;
    };
    struct Start_Case {
        const char* what;
        std::size_t channels;
        std::vector<Timed> values;
        std::vector<Row_Values> rows;
    };
    // clang-format off
    const Start_Case cases[] = {
        {"inputs only: the passes before the start are not the log's", 2,
         {{0, 1, -200}, {1, 2, -200}, {0, 3, -100}, {1, 4, -100}, {0, 5, 0}, {1, 6, 0}, {0, 7, 100}, {1, 8, 100}},
         {{5.0, 6.0}, {7.0, 8.0}}},
        {"begun in mid-pass before the start", 2,
         {{1, 2, -100}, {0, 3, 40}, {1, 4, 40}},
         {{3.0, 4.0}}},
        {"a math channel first, made of the pass before the start, with inputs after it", 3,
         {{0, 1, -160}, {1, 2, -60}, {2, 3, -60}, {0, 4, -60}, {1, 5, 40}, {2, 6, 40}, {0, 7, 40}, {1, 8, 140}, {2, 9, 140}},
         {{4.0, 5.0, 6.0}, {7.0, 8.0, 9.0}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row_Assembler assembler(c.channels, 1, false, 100, true);
        std::vector<Row_Values> rows;
        std::vector<Row_Time> times;
        for (const auto& v : c.values) {
            live_data::Stored_Sample_Record record;
            record.channel = v.channel;
            record.value = v.value;
            assembler.Add(record, v.at_ms, rows, &times);
        }
        assembler.Finish(rows, &times);
        EXPECT_EQ(rows, c.rows);
        for (const auto& time : times) EXPECT_EQ(time.missing, 0u);
    }
}

// Samples that never came (the front end stopped a while, a value lost on its way) leave passes
// further apart than the sampling period: the row after them counts them, whatever the rows'
// grouping, and a pass without a time neither hides nor makes a gap.
TEST(Row_Assembler, TheRowAfterMissingSamplesCountsThem) {
    struct Gap_Case {
        const char* what;
        std::int64_t passes_per_row;
        std::vector<std::optional<std::int64_t>> passes;  // one channel: a pass a value
        std::vector<Row_Time> times;
    };
    const Gap_Case cases[] = {
        {"every sample at its time", 1, {100, 200, 300}, {{100, 0}, {200, 0}, {300, 0}}},
        {"late by less than half a period", 1, {100, 249, 300}, {{100, 0}, {249, 0}, {300, 0}}},
        {"three samples missing", 1, {100, 200, 600, 700}, {{100, 0}, {200, 0}, {600, 3}, {700, 0}}},
        {"one missing, a third late", 1, {100, 200, 430}, {{100, 0}, {200, 0}, {430, 1}}},
        {"in a group of three", 3, {100, 200, 500, 600, 700, 800}, {{500, 2}, {800, 0}}},
        {"a pass without a time", 1, {100, std::nullopt, 300}, {{100, 0}, {std::nullopt, 0}, {300, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row_Assembler assembler(1, c.passes_per_row, false, 100);
        std::vector<Row_Values> rows;
        std::vector<Row_Time> times;
        for (const auto& at : c.passes) {
            live_data::Stored_Sample_Record record;
            assembler.Add(record, at, rows, &times);
        }
        EXPECT_EQ(times, c.times);
    }
    const struct {
        std::int64_t distance, period;
        std::uint64_t missing;
    } distances[] = {{100, 100, 0},   {150, 100, 0},  {151, 100, 1},
                     {2000, 100, 19}, {-300, 100, 0}, {30LL * 86'400'000, 1000, 30ULL * 86'400 - 1},
                     {500, 0, 0}};
    for (const auto& d : distances) {
        EXPECT_EQ(Missing_Samples(d.distance, d.period), d.missing) << d.distance << " " << d.period;
    }
}

// A log begins as the front end is told its period: passes of the period it ran at before (faster)
// may still come first. The rows are made of passes at the log's period only: the log begins with
// the first pass that the next one follows a period later (passes of a faster or slower rate before
// it are not the log's), and a sample lost after that is counted as missing, never passed over.
TEST(Row_Assembler, ALogBeginsWithPassesAtItsPeriod) {
    struct Start_Case {
        const char* what;
        std::vector<std::int64_t> passes;  // one channel: a pass a value, its value the pass's index
        std::vector<Row_Values> rows;      // 5 passes a row, averaged, with Finish
        std::vector<Row_Time> times;
    };
    auto from = [](std::int64_t first, std::int64_t step, int count) {
        std::vector<std::int64_t> at;
        for (int i = 0; i < count; ++i) at.push_back(first + i * step);
        return at;
    };
    auto join = [](std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // clang-format off
    const Start_Case cases[] = {
        // 13 passes 8 ms apart, the last of them where the 200-ms schedule starts from.
        {"8-ms passes, then the log's 200 ms", join(from(0, 8, 13), from(296, 200, 10)),
         {{14.0}, {19.0}}, {{896, 0}, {1896, 0}}},
        {"100-ms passes, then the log's 200 ms", join(from(0, 100, 4), from(500, 200, 5)),
         {{5.0}}, {{1100, 0}}},
        {"every pass at the log's period", from(0, 200, 10), {{2.0}, {7.0}}, {{800, 0}, {1800, 0}}},
        {"a sample lost after the start is counted", join(from(0, 8, 3), join(from(216, 200, 3), from(1016, 200, 3))),
         {{4.0}}, {{1016, 1}}},
        // A first pass the next follows more than one and a half periods later is of a slower
        // rate (or lost a sample before the log's own ones began): the log begins after it.
        {"a first pass two periods before the next is left out", join({0}, from(400, 200, 6)), {{3.0}},
         {{1200, 0}}},
        // 1-s passes, the front end changing its period at its next sample.
        {"1-s passes, then the log's 200 ms", join(from(0, 1000, 2), from(1200, 200, 9)), {{3.0}, {8.0}},
         {{1800, 0}, {2800, 0}}},
        {"a sample lost after the log's first two passes is counted", join(from(0, 200, 2), from(600, 200, 4)),
         {{2.0}}, {{1000, 1}}},
        {"passes that all come slower begin the log after two", from(0, 1000, 8), {{4.0}}, {{6000, 16}}},
        {"a log of one pass keeps it", {0}, {{0.0}}, {{0, 0}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of 5 passes: a second's row of 200-ms samples.
        Row_Assembler assembler(1, c.passes.size() == 1 ? 1 : 5, true, 200);
        std::vector<Row_Values> rows;
        std::vector<Row_Time> times;
        for (std::size_t i = 0; i < c.passes.size(); ++i) {
            live_data::Stored_Sample_Record record;
            record.value = static_cast<double>(i);
            assembler.Add(record, c.passes[i], rows, &times);
        }
        assembler.Finish(rows, &times);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(times, c.times);
    }
}

TEST(Row_Assembler, CountsTheValuesItDrops) {
    Row_Assembler assembler(2, 1, false);
    (void)Rows(assembler, {{-5, 1}, {0, 1}, {2, 1}, {1, 1}});
    EXPECT_EQ(assembler.Ignored(), 2u);
}

TEST(Row_Assembler, PassesPerRowFollowTheTwoRates) {
    struct Rates {
        std::int64_t sampling, logging, passes;
    };
    const Rates table[] = {
        // clang-format off
        {8, 8, 1},
        {8, 1000, 125},
        {200, 5000, 25},
        {8, 20, 3},
        {1000, 8, 1},
        {0, 1000, 1},
        {-8, 1000, 1},
        // clang-format on
    };
    for (const auto& r : table) {
        EXPECT_EQ(Passes_Per_Row(r.sampling, r.logging), r.passes) << r.sampling << " " << r.logging;
    }
}

}  // namespace
}  // namespace samplestore
