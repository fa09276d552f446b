/*
 * Pins the exact texts and choices of the live-view functions by running tables of inputs against
 * the wide strings or indices they must give. Most tests call pure functions, so their rows are
 * independent and can be reordered or extended freely. The statistics test is the exception: one
 * accumulator is carried through its steps, and each expected row depends on the values added
 * before it. A failing row streams its inputs or its description, which tells the rows of a loop
 * apart.
 */
#include "ui/home/MainPage_Live_Values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <utility>

#include "platform/fs/Wide_Text.h"

namespace lv = live_values;

namespace {

// The unit changes just above 1000 ms and 60000 ms: those two intervals still read "1 /s" and "1
// /min", while 5000 ms gives 60000 / 5000 = "12 /min" and 300000 ms gives "12 /hr".
TEST(LiveValues, RateTexts) {
    struct Case {
        int ms;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {8, L"125 /s"},
        {20, L"50 /s"},
        {40, L"25 /s"},
        {100, L"10 /s"},
        {1000, L"1 /s"},
        {5000, L"12 /min"},
        {10000, L"6 /min"},
        {30000, L"2 /min"},
        {60000, L"1 /min"},
        {300000, L"12 /hr"},
        {600000, L"6 /hr"},
        {1800000, L"2 /hr"},
        {3600000, L"1 /hr"},
        {0, L""},
        {-5, L""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(lv::Rate_Text(c.ms), c.text) << c.ms;
}

// An expected choice is an index into Time_Scale_Choices, so inserting or reordering a button
// shifts these numbers. For 0.4 s/div at 1000 ms, 400 is less than 1000 and the first entry that
// spans the interval is index 2, 1 s.
TEST(LiveValues, TimeScaleSwitchesOnlyWhenTheScaleIsShorterThanOneInterval) {
    struct Case {
        float seconds_per_division;
        int interval_ms;
        std::optional<std::size_t> choice;
    };
    // An empty optional covers two situations: the scale already spans the interval (equality
    // counts, as in 10 s/div at 10000 ms), or the interval exceeds the longest choice, as 4000000
    // ms does against 3600000.
    const std::optional<std::size_t> keep;
    // clang-format off
    const Case cases[] = {
        {1.0F, 8, keep},
        {0.4F, 1000, 2},
        {1.0F, 5000, 4},
        {10.0F, 1000, keep},
        {10.0F, 10000, keep},
        {10.0F, 30000, 6},
        {60.0F, 3600000, 12},
        {3600.0F, 3600000, keep},
        {0.0F, 4000000, keep},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(lv::Time_Scale_For_Interval(c.seconds_per_division, c.interval_ms), c.choice)
            << c.seconds_per_division << " s/div at " << c.interval_ms << " ms";
    }
}

// The -1 ms row needs floored division: it becomes 999 ms with a borrow of one second, which runs
// on through the minute and the hour to 09:59:59:999. Milliseconds are padded to two digits only,
// so 0 prints as "00" and 300 as "300". On the 12-hour clock hour 0 shows as 12 and hour -1 as 11.
TEST(LiveValues, FormatTimeLabelNormalisesAndWraps) {
    struct Case {
        int h, m, s, ms;
        const wchar_t* unit;
        bool clock_24h;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {10, 2, 7, 1300, L"ms", true, L"10:02:08:300"},
        {10, 2, 7, 0, L"ms", true, L"10:02:07:00"},
        {10, 0, 0, -1, L"ms", true, L"09:59:59:999"},
        {23, 59, 59, 1000, L"s", true, L"00:00:00"},
        {0, -1, 0, 0, L"min", true, L"23:59:00"},
        {12, 0, 0, 0, L"hr", false, L"12:00"},
        {13, 0, 0, 0, L"hr", false, L"01:00"},
        {0, 30, 0, 0, L"hr", false, L"12:30"},
        {-1, 0, 0, 0, L"hr", false, L"11:00"},
        {10, 2, 7, 0, L"days", true, L""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(lv::Format_Time_Label(c.h, c.m, c.s, c.ms, c.unit, c.clock_24h), c.text)
            << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
    }
}

// Direction -1 puts the current time in the last label, so the first is five steps back: 10:02:07
// less 25 minutes is 09:37:07. Direction 1 starts at the current time, and 07:900 plus 400 ms
// carries into 08:300. In the 1 hr row the first hour is 1 - 5 = -4, which wraps to 08.
TEST(LiveValues, TimeAxisLabelsInBothDirectionsAndClockFormats) {
    using Labels = std::array<std::wstring, 6>;
    struct Case {
        const char* what;
        const wchar_t* scale;
        lv::Clock_Reading now;
        int direction;
        bool clock_24h;
        std::optional<Labels> labels;
    };
    // Each row: what it shows, the scale, the clock now, the direction and clock format; under it
    // the six labels, or none where the labels keep what they show.
    // clang-format off
    const Case cases[] = {
        {"5 min scrolling", L"5 min/div", {10, 2, 7, 250}, -1, true,
         Labels{L"09:37:07", L"09:42:07", L"09:47:07", L"09:52:07", L"09:57:07", L"10:02:07"}},
        {"5 min scrolling, 12 h", L"5 min/div", {10, 2, 7, 250}, -1, false,
         Labels{L"09:37:07", L"09:42:07", L"09:47:07", L"09:52:07", L"09:57:07", L"10:02:07"}},
        {"400 ms filling", L"400 ms/div", {10, 2, 7, 900}, 1, true,
         Labels{L"10:02:07:900", L"10:02:08:300", L"10:02:08:700", L"10:02:09:100", L"10:02:09:500", L"10:02:09:900"}},
        {"400 ms scrolling back over midnight", L"400 ms/div", {0, 0, 0, 500}, -1, true,
         Labels{L"23:59:58:500", L"23:59:58:900", L"23:59:59:300", L"23:59:59:700", L"00:00:00:100", L"00:00:00:500"}},
        {"1 hr back on the 12 h clock", L"1 hr/div", {1, 15, 40, 0}, -1, false,
         Labels{L"08:15", L"09:15", L"10:15", L"11:15", L"12:15", L"01:15"}},
        {"30 s forward", L"30 s/div", {23, 58, 50, 999}, 1, true,
         Labels{L"23:58:50", L"23:59:20", L"23:59:50", L"00:00:20", L"00:00:50", L"00:01:20"}},
        {"unknown unit keeps the labels", L"5 days/div", {10, 0, 0, 0}, 1, true,
         std::nullopt},
        {"text without a unit", L"", {10, 0, 0, 0}, 1, true,
         std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(lv::Time_Axis_Labels(c.scale, true, c.now, c.direction, c.clock_24h), c.labels) << c.what;
    // A group without channels yields six empty texts, which blank the labels; that differs from
    // an empty optional, which leaves them as they are.
    EXPECT_EQ(lv::Time_Axis_Labels(L"5 min/div", false, {10, 2, 7, 0}, -1, true), Labels{});

    // The scale in seconds a division gives the labels its English caption gives, for every
    // scale: the page reads the scale, whatever word a language's caption has for its unit.
    const std::pair<float, const wchar_t*> scales[] = {
        {0.4F, L"400 ms/div"},  {0.5F, L"500 ms/div"},  {1.0F, L"1 s/div"},      {2.0F, L"2 s/div"},
        {5.0F, L"5 s/div"},     {10.0F, L"10 s/div"},   {30.0F, L"30 s/div"},    {60.0F, L"1 min/div"},
        {120.0F, L"2 min/div"}, {300.0F, L"5 min/div"}, {600.0F, L"10 min/div"}, {1800.0F, L"30 min/div"},
        {3600.0F, L"1 hr/div"}};
    // 0.4F has no exact binary form, so the step taken from it must still come out as 400 ms for
    // the two overloads to agree.
    for (const auto& [seconds, caption] : scales) {
        EXPECT_EQ(lv::Time_Axis_Labels(seconds, true, {10, 2, 7, 250}, -1, false),
                  lv::Time_Axis_Labels(caption, true, {10, 2, 7, 250}, -1, false))
            << platform::To_Utf8(caption);
    }
    EXPECT_EQ(lv::Time_Axis_Labels(60.0F, false, {10, 2, 7, 0}, 1, true), Labels{});
}

// Worked through: after -4 and 2 the average is -2 / 2 = -1.00, the peak text is maximum less
// minimum, 2 - (-4) = 6.00, and the rms is sqrt((16 + 4) / 2) = 3.16. The restart at 1.0 collapses
// minimum and maximum to 1.00, yet the average is 7 / 4 = 1.75 and the rms sqrt(85 / 4) = 4.61.
TEST(LiveValues, StatisticsAfterAResetAndAsValuesArrive) {
    lv::Running_Statistics s;
    s.m_Maximum = 50;  // left from before the reset
    s.Reset();
    struct Step {
        double value;
        bool restart;
        lv::Statistics_Texts texts;
    };
    const Step steps[] = {
        {-4.0, true, {L"0.00", L"-4.00", L"-4.00", L"-4.00", L"4.00"}},
        {2.0, false, {L"6.00", L"-1.00", L"-4.00", L"2.00", L"3.16"}},
        {8.0, false, {L"12.00", L"2.00", L"-4.00", L"8.00", L"5.29"}},
        {1.0, true, {L"0.00", L"1.75", L"1.00", L"1.00", L"4.61"}},  // restart: peak only, sums go on
    };
    for (const auto& step : steps) {
        s.Add(step.value, step.restart);
        EXPECT_EQ(lv::Format_Statistics(s, 2), step.texts) << step.value;
    }
    // The restart in the last step does not set the count back; only Reset does.
    EXPECT_EQ(s.m_SampleCount, 4);
    s.Reset();
    // Nothing counted: no figure, rather than the accumulators' start values.
    EXPECT_EQ(lv::Format_Statistics(s, 1), (lv::Statistics_Texts{}));
    // Extremes that hold numbers must not bring a text back while the sample count is zero.
    s.m_Maximum = std::numeric_limits<float>::min();
    s.m_Minimum = std::numeric_limits<float>::max();
    EXPECT_EQ(lv::Format_Statistics(s, 1), (lv::Statistics_Texts{}));
}

// Decimals are clamped to 0-9, so -3 formats as 0 and 40 as 9. DBL_MAX has 309 digits before the
// point, and the point with nine decimals adds 10, so a fixed buffer must hold at least 319
// characters and a terminator.
TEST(LiveValues, ValuesKeepTheirDecimalsAndFitTheirFields) {
    EXPECT_EQ(lv::Format_Value(21.456, 1), L"21.5");
    EXPECT_EQ(lv::Format_Value(21.456, 0), L"21");
    EXPECT_EQ(lv::Format_Value(-0.5, 3), L"-0.500");
    EXPECT_EQ(lv::Format_Value(1.0, -3), L"1");
    EXPECT_EQ(lv::Format_Value(1.0, 40), L"1.000000000");
    EXPECT_EQ(lv::Format_Value(DBL_MAX, 9).size(), 309U + 10U);
    // A value that rounds to zero at the channel's decimals shows no sign.
    struct Zero_Case {
        double value;
        int decimals;
        const wchar_t* shown;
    };
    // The sign goes only when every shown digit is zero: -0.5 at 0 decimals rounds to zero and
    // reads "0", while -0.51 rounds to "-1", and -0.0001 at 9 decimals keeps its sign.
    for (const auto& c :
         {Zero_Case{-0.16, 0, L"0"}, Zero_Case{-0.004, 2, L"0.00"}, Zero_Case{-0.0, 1, L"0.0"},
          Zero_Case{-0.5, 0, L"0"}, Zero_Case{-0.51, 0, L"-1"}, Zero_Case{-0.06, 1, L"-0.1"},
          Zero_Case{-10.0, 0, L"-10"}, Zero_Case{-0.0001, 9, L"-0.000100000"}})
        EXPECT_EQ(lv::Format_Value(c.value, c.decimals), c.shown) << c.value << " " << c.decimals;
    // Four characters over the field of 30, so the cut is visible; a shorter caption comes back
    // unpadded.
    const std::wstring name34(34, L'N');
    EXPECT_EQ(lv::Cut_Caption(name34, 30), std::wstring(30, L'N'));
    EXPECT_EQ(lv::Cut_Caption(L"Temp1", 30), L"Temp1");
}

}  // namespace
