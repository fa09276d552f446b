/*
 * Checks the trigger rules as plain functions, with no device, thread or stored settings. Nearly
 * every test walks a table of inputs and expected results, and a new case is a new row. The checks
 * are EXPECT ones, so a failing row does not hide the rows after it, and the text streamed into
 * them names the row's input. Rows sit mostly on the limits, where a changed comparison or carry
 * shows first.
 */
#include "acq_engine/engine/trigger/Trigger_Rules.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/gpio/GPIO_API.h"

namespace trigger_rules {
namespace {

// The rows take the carries apart: 10:59:59 plus one second runs through seconds and minutes into
// the hour, while 23:30:00 plus one hour reaches only the wrap, 24 becoming 0. In the last row 1 +
// 25 = 26 loses 24 once and leaves 2.
TEST(Trigger_Rules, ClockSumsCarryEachUnitOnceAndWrapAtMidnight) {
    const struct {
        Clock_Time base, duration, expected;
    } cases[] = {
        {{23, 59, 45}, {0, 0, 30}, {0, 0, 15}},
        {{10, 59, 59}, {0, 0, 1}, {11, 0, 0}},
        {{10, 20, 30}, {1, 2, 3}, {11, 22, 33}},
        {{23, 30, 0}, {1, 0, 0}, {0, 30, 0}},
        {{12, 0, 0}, {0, 0, 0}, {12, 0, 0}},
        {{0, 59, 59}, {0, 59, 59}, {1, 59, 58}},
        // The day is not carried: the sum passes midnight once.
        {{1, 0, 0}, {25, 0, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        Clock_Time sum = Add_Carried(c.base, c.duration);
        // The times are spelled out field by field because Clock_Time has no stream operator of
        // its own.
        EXPECT_EQ(sum, c.expected) << c.base.i32_Hour << ':' << c.base.i32_Minute << ':' << c.base.i32_Second
                                   << " + " << c.duration.i32_Hour << ':' << c.duration.i32_Minute << ':'
                                   << c.duration.i32_Second << " gave " << sum.i32_Hour << ':'
                                   << sum.i32_Minute << ':' << sum.i32_Second;
    }
}

// Hour 12 is the special case on both sides of noon: marker 0 turns it into 0 and marker 1 leaves
// it, where adding 12 would give 24. Markers 3 and 4 stand for values other than 0 and 1, which
// must leave the hour alone.
TEST(Trigger_Rules, TwelveHourClockBecomesTwentyFourHour) {
    const struct {
        std::int32_t hour, am_pm, expected;
    } cases[] = {
        {12, 0, 0},                                        // 12:30 AM is half past midnight
        {12, 1, 12},                                       // 12:30 PM stays
        {1, 1, 13},                                        // 1:30 PM
        {11, 0, 11}, {11, 1, 23}, {0, 0, 0}, {15, 3, 15},  // already on the 24-hour clock
        {12, 4, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(To_24_Hour(c.hour, c.am_pm), c.expected) << c.hour << " with marker " << c.am_pm;
    }
}

TEST(Trigger_Rules, DateFieldsAreZeroBasedAndTheYearAnOffset) {
    // The parentheses around Calendar_Date are needed: braces do not shield commas from the
    // preprocessor, which would split the value into several macro arguments.
    EXPECT_EQ(Date_From_Fields(0, 0, 1, 2026), (Calendar_Date{2027, 1, 1}));
    // The highest day and month fields, 30 and 11, must come out as 31 December, and offset 0
    // keeps the current year.
    EXPECT_EQ(Date_From_Fields(30, 11, 0, 2026), (Calendar_Date{2026, 12, 31}));
    EXPECT_EQ(Date_From_Fields(14, 5, 3, 2030), (Calendar_Date{2033, 6, 15}));
}

// Channels 15 and 16 stand on either side of k_First_Digital_Channel. Channel 19 shows that the
// upper level is ignored there: 6 is below 100 yet violated, as it is above the low level 5.
// Channel 16 at 0 would be violated under the Low condition, but is not as a digital input.
TEST(Trigger_Rules, ThresholdConditionsCountTiesAsViolated) {
    const struct {
        int channel;
        Threshold_Levels levels;
        float value;
        bool violated;
    } cases[] = {
        {0, {k_Condition_High, 0.0f, 10.0f}, 10.0f, true},
        {0, {k_Condition_High, 0.0f, 10.0f}, 9.99f, false},
        {0, {k_Condition_High, 0.0f, 10.0f}, 250.0f, true},
        {3, {k_Condition_Low, 5.0f, 0.0f}, 5.0f, true},
        {3, {k_Condition_Low, 5.0f, 0.0f}, 5.01f, false},
        {3, {k_Condition_Low, 5.0f, 0.0f}, -40.0f, true},
        {7, {k_Condition_Window_In, 10.0f, 20.0f}, 10.0f, true},
        {7, {k_Condition_Window_In, 10.0f, 20.0f}, 20.0f, true},
        {7, {k_Condition_Window_In, 10.0f, 20.0f}, 15.0f, true},
        {7, {k_Condition_Window_In, 10.0f, 20.0f}, 9.9f, false},
        {7, {k_Condition_Window_In, 10.0f, 20.0f}, 20.1f, false},
        {15, {k_Condition_Window_Out, 10.0f, 20.0f}, 10.0f, true},
        {15, {k_Condition_Window_Out, 10.0f, 20.0f}, 20.0f, true},
        {15, {k_Condition_Window_Out, 10.0f, 20.0f}, 15.0f, false},
        {15, {k_Condition_Window_Out, 10.0f, 20.0f}, -3.0f, true},
        // Digital and counter inputs: at or above the low level, whatever the condition.
        {16, {k_Condition_Low, 1.0f, 0.0f}, 1.0f, true},
        {16, {k_Condition_Low, 1.0f, 0.0f}, 0.0f, false},
        {19, {k_Condition_High, 5.0f, 100.0f}, 6.0f, true},
        // A condition the record cannot hold never fires.
        {0, {9, -1.0f, 1.0f}, 0.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Violated(c.channel, c.levels, c.value), c.violated)
            << "channel " << c.channel << " condition " << c.levels.i32_Condition << " value " << c.value;
    }
}

// For Window_In the inside is outside the band: 9 and 21 count as inside for 10 to 20, because
// entering the band is the crossing. Channel 17 carries High with an upper level of 0, so its
// previous value 0 is inside only if the low level 1 is used. Unknown conditions have no row, as
// both functions return false for them and the check that they differ would fail.
TEST(Trigger_Rules, InsideIsTheOtherSideOfEachCondition) {
    const struct {
        int channel;
        Threshold_Levels levels;
        float previous;
        bool inside;
    } cases[] = {
        {0, {k_Condition_High, 0.0f, 10.0f}, 9.99f, true},
        {0, {k_Condition_High, 0.0f, 10.0f}, 10.0f, false},
        {0, {k_Condition_Low, 5.0f, 0.0f}, 5.5f, true},
        {0, {k_Condition_Low, 5.0f, 0.0f}, 5.0f, false},
        {0, {k_Condition_Window_In, 10.0f, 20.0f}, 9.0f, true},
        {0, {k_Condition_Window_In, 10.0f, 20.0f}, 21.0f, true},
        {0, {k_Condition_Window_In, 10.0f, 20.0f}, 10.0f, false},
        {0, {k_Condition_Window_Out, 10.0f, 20.0f}, 15.0f, true},
        {0, {k_Condition_Window_Out, 10.0f, 20.0f}, 20.0f, false},
        {17, {k_Condition_High, 1.0f, 0.0f}, 0.0f, true},
        {17, {k_Condition_High, 1.0f, 0.0f}, 1.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Was_Inside(c.channel, c.levels, c.previous), c.inside)
            << "channel " << c.channel << " condition " << c.levels.i32_Condition << " previous "
            << c.previous;
        // A value on the inside is never a violation, and the other way round.
        EXPECT_NE(Was_Inside(c.channel, c.levels, c.previous), Is_Violated(c.channel, c.levels, c.previous));
    }
}

// Settings 1 and 3 expect the same answers, as do 2 and 4; they differ only in the selection line,
// tested below. Settings 5 and -1 lie just outside the known range and must match neither level.
TEST(Trigger_Rules, ExternalEdgeSettingsMatchTheInputLevel) {
    const struct {
        std::int32_t edge;
        bool on_high, on_low;
    } cases[] = {
        // clang-format off
        {0, false, false},
        {1, true, false},
        {2, false, true},
        {3, true, false},
        {4, false, true},
        {5, false, false},
        {-1, false, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edge_Matches(c.edge, 1), c.on_high) << "edge " << c.edge;
        EXPECT_EQ(Edge_Matches(c.edge, 0), c.on_low) << "edge " << c.edge;
        // Edge_Matches has to compare with exactly 1 and 0: a test for any nonzero level would let
        // a failed read start or stop a log on settings 1 and 3.
        EXPECT_FALSE(Edge_Matches(c.edge, GPIO_API::Read_Failed))
            << "a failed read is no level, edge " << c.edge;
    }
}

TEST(Trigger_Rules, EachEdgeSettingSelectsItsLine) {
    const struct {
        std::int32_t edge;
        std::optional<std::uint32_t> line;
    } cases[] = {{0, 25}, {1, 17}, {2, 18}, {3, 19}, {4, 16}, {5, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(Edge_Selection_Line(c.edge), c.line) << "edge " << c.edge;
}

}  // namespace
}  // namespace trigger_rules
