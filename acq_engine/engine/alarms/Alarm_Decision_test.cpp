/*
 * Checks the alarm decision, the type names and the displayed channel numbers against tables of
 * literal inputs and expected results. Each decision row is turned into a parameter record by a
 * small helper, passed to the decision function and compared with the expected change. The rows
 * sit on the limits, on the hysteresis edges and between them, so swapping >= for > in a tested
 * tie shows up as a failure.
 */
#include "acq_engine/engine/alarms/Alarm_Decision.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Lower comes before upper, and three floats in a row swap without a compile error, so keep the
// order in step with the table's columns.
Param_Store::Alarm_Parameters Alarm(int type, float lower, float upper, float hysteresis) {
    Param_Store::Alarm_Parameters alarm;
    alarm.Alarm_Type = type;
    alarm.Lower_Limit = lower;
    alarm.Upper_Limit = upper;
    alarm.Hysteresis = hysteresis;
    return alarm;
}

TEST(Alarm_Decision_Test, EachTypeRaisesAndClearsAtItsLimitsWithTiesAsWritten) {
    using enum Alarm_Change;
    // Types are plain numbers, so renumbering a type constant fails here. The tie rows use values
    // a float holds exactly, such as 50 - 2 = 48, so that equality is really reached. The
    // not-a-number row gives None because every comparison with it is false, leaving both flags
    // unset.
    const struct {
        const char* name;
        int type;
        float lower, upper, hysteresis, value;
        bool open;
        Alarm_Change expected;
    } cases[] = {
        {"high at the limit", 0, 0, 50, 2, 50.0f, false, Raise},
        {"high above", 0, 0, 50, 2, 70.0f, false, Raise},
        {"high inside the hysteresis", 0, 0, 50, 2, 49.0f, false, None},
        {"high at limit minus hysteresis", 0, 0, 50, 2, 48.0f, false, Clear},
        {"high without hysteresis: the raise wins at the limit", 0, 0, 50, 0, 50.0f, false, Raise},
        {"low at the limit", 1, 10, 0, 1, 10.0f, false, Raise},
        {"low inside the hysteresis", 1, 10, 0, 1, 10.5f, false, None},
        {"low at limit plus hysteresis", 1, 10, 0, 1, 11.0f, false, Clear},
        {"windows in, inside", 2, 0, 10, 1, 5.0f, false, Raise},
        {"windows in, at the lower limit", 2, 0, 10, 1, 0.0f, false, Raise},
        {"windows in, at the upper limit", 2, 0, 10, 1, 10.0f, false, Raise},
        {"windows in, above inside the hysteresis", 2, 0, 10, 1, 10.5f, false, None},
        {"windows in, at upper plus hysteresis", 2, 0, 10, 1, 11.0f, false, Clear},
        {"windows in, at lower minus hysteresis", 2, 0, 10, 1, -1.0f, false, Clear},
        {"windows out, below", 3, 0, 10, 1, -0.1f, false, Raise},
        {"windows out, at the upper limit", 3, 0, 10, 1, 10.0f, false, Raise},
        {"windows out, inside the hysteresis", 3, 0, 10, 1, 0.5f, false, None},
        {"windows out, at lower plus hysteresis", 3, 0, 10, 1, 1.0f, false, Clear},
        {"windows out, at upper minus hysteresis", 3, 0, 10, 1, 9.0f, false, Clear},
        {"windows out, inside near the top", 3, 0, 10, 1, 9.5f, false, None},
        {"open sensor on", 4, 0, 0, 0, 123.0f, true, Raise},
        {"open sensor off", 4, 0, 0, 0, 123.0f, false, Clear},
        {"the open-sensor state means nothing to a high alarm", 0, 0, 50, 2, 49.0f, true, None},
        {"unknown type", 5, 0, 10, 1, 5.0f, true, None},
        {"negative type", -1, 0, 10, 1, 5.0f, true, None},
        {"not a number", 0, 0, 50, 2, std::numeric_limits<float>::quiet_NaN(), false, None},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a failure, and the streamed name tells which row
        // failed.
        EXPECT_EQ(e_Decide_Alarm(Alarm(c.type, c.lower, c.upper, c.hysteresis), c.value, c.open), c.expected)
            << c.name;
    }
}

TEST(Alarm_Decision_Test, TypeNamesAndDisplayedChannelNumbers) {
    EXPECT_EQ(Alarm_Type_Name(0), L"High");
    EXPECT_EQ(Alarm_Type_Name(1), L"Low");
    EXPECT_EQ(Alarm_Type_Name(2), L"Windows In");
    EXPECT_EQ(Alarm_Type_Name(3), L"Windows Out");
    EXPECT_EQ(Alarm_Type_Name(4), L"Open Sensor");
    // 5 is the first index past the table and -1 lies before it, one for each half of the range
    // check.
    EXPECT_EQ(Alarm_Type_Name(5), L"");
    EXPECT_EQ(Alarm_Type_Name(-1), L"");

    // 15 and 16 straddle the wrap: 15 gives 16 and stays, 16 gives 17 and becomes 1.
    const struct {
        int channel_number, shown;
    } channels[] = {{0, 1}, {3, 4}, {15, 16}, {16, 1}, {17, 2}, {19, 4}};
    for (const auto& c : channels)
        EXPECT_EQ(i32_Displayed_Channel_Number(c.channel_number), c.shown) << c.channel_number;
}

}  // namespace
