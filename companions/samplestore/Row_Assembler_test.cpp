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
    std::int64_t passes_per_row;
    bool averaged;
    std::vector<Value> values;
    std::vector<Row_Values> rows;            // after the values
    std::vector<Row_Values> rows_at_finish;  // made by Finish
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
    const Case cases[] = {
        {"one row per pass, written when the last channel arrives",
         2,
         1,
         false,
         {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 5}},
         {{1.0, 2.0}, {3.0, 4.0}},
         {{5.0, 4.0}}},
        {"a lower position starts the next pass",
         3,
         1,
         false,
         {{0, 1}, {1, 2}, {0, 3}, {2, 4}},
         {{1.0, 2.0, None}, {3.0, 2.0, 4.0}},
         {}},
        {"a position seen twice starts the next pass",
         3,
         1,
         false,
         {{1, 1}, {1, 2}},
         {{None, 1.0, None}},
         {{None, 2.0, None}}},
        {"a channel without a value keeps its latest",
         2,
         1,
         false,
         {{0, 1}, {1, 2}, {1, 4}, {0, 5}, {1, 6}},
         {{1.0, 2.0}, {1.0, 4.0}, {5.0, 6.0}},
         {}},
        {"the log starts in mid-pass",
         3,
         1,
         false,
         {{2, 9}, {0, 1}, {1, 2}, {2, 3}},
         {{None, None, 9.0}, {1.0, 2.0, 3.0}},
         {}},
        {"positions outside the log are dropped",
         2,
         1,
         false,
         {{-1, 7}, {0, 1}, {2, 8}, {1, 2}, {1000, 8}},
         {{1.0, 2.0}},
         {}},
        {"interval logging keeps the latest of each group",
         1,
         3,
         false,
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}},
         {{3.0}, {6.0}},
         {}},
        {"average logging averages each channel over its group",
         2,
         2,
         true,
         {{0, 1}, {1, 10}, {0, 3}, {1, 20}, {0, 5}, {1, 30}, {0, 7}},
         {{2.0, 15.0}},
         {{6.0, 30.0}}},
        {"an average with a channel missing in the group keeps the channel's latest",
         2,
         2,
         true,
         {{0, 1}, {1, 10}, {0, 3}, {1, 20}, {0, 5}, {0, 7}},
         {{2.0, 15.0}},
         {{6.0, 20.0}}},
        {"no values, no rows", 2, 1, false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row_Assembler assembler(c.channels, c.passes_per_row, c.averaged);
        EXPECT_EQ(Rows(assembler, c.values), c.rows);
        std::vector<Row_Values> at_finish;
        assembler.Finish(at_finish);
        EXPECT_EQ(at_finish, c.rows_at_finish);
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
        {8, 8, 1}, {8, 1000, 125}, {200, 5000, 25}, {8, 20, 3}, {1000, 8, 1}, {0, 1000, 1}, {-8, 1000, 1},
    };
    for (const auto& r : table) {
        EXPECT_EQ(Passes_Per_Row(r.sampling, r.logging), r.passes) << r.sampling << " " << r.logging;
    }
}

}  // namespace
}  // namespace samplestore
