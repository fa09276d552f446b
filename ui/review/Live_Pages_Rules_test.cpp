// The live pages' rules as plain functions: the units shown as degrees, the y-axis labels, the
// range the operator enters against the channel's display range, the value fonts and the cut of
// a box's caption.

#include <gtest/gtest.h>

#include "platform/fs/Wide_Text.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace {

TEST(Graph_Rules, UnitsCFAndRAreShownAsDegreesAndOthersUnchanged) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        // clang-format off
        {L"C", L"\u00B0C"},
        {L"F", L"\u00B0F"},
        {L"R", L"\u00B0R"},
        {L"V", L"V"},
        {L"", L""},
        {L"CC", L"CC"},
        {L"c", L"c"},
        // clang-format on
    };
    for (const auto& [unit, shown] : cases)
        EXPECT_EQ(graph_page::Shown_Unit(unit), shown) << platform::To_Utf8(unit);
}

TEST(Graph_Rules, YAxisLabelsStepFromLowToHighAndStayWhenHighIsZero) {
    using Labels = std::array<std::wstring, 6>;
    EXPECT_EQ(graph_page::Y_Axis_Labels(0, 100, 1),
              (Labels{L"100.0", L"80.0", L"60.0", L"40.0", L"20.0", L"0.0"}));
    EXPECT_EQ(graph_page::Y_Axis_Labels(-50, 200, 0), (Labels{L"200", L"150", L"100", L"50", L"0", L"-50"}));
    // The longest numbers a range box (10 characters) takes, in single precision.
    EXPECT_EQ(
        graph_page::Y_Axis_Labels(-999999999.0F, 999999999.0F, 0),
        (Labels{L"1000000000", L"600000000", L"200000000", L"-200000000", L"-600000000", L"-1000000000"}));
    // A high limit of 0 writes nothing, whatever the low one.
    EXPECT_FALSE(graph_page::Y_Axis_Labels(-10, 0, 2));
    EXPECT_FALSE(graph_page::Y_Axis_Labels(0, 0, 2));
    // A unit too long for the 49-character value text is cut there.
    const auto long_unit = graph_page::Value_Text(1.5F, 2, std::wstring(80, L'u'));
    EXPECT_LE(long_unit.size(), 49u);
    EXPECT_EQ(long_unit.substr(0, 5), L"1.50 ");
    // A value that rounds to zero shows no sign before its unit.
    EXPECT_EQ(graph_page::Value_Text(-0.16F, 0, L"V"), L"0 V");
    EXPECT_EQ(graph_page::Value_Text(-0.16F, 1, L"V"), L"-0.2 V");
}

// Ranges whose steps no float holds: each label is the decimal value at the channel's decimals,
// top first, with no noise of a single-precision sum and no "-0".
TEST(Graph_Rules, YAxisLabelsAreTheRangesDecimalStepsAtTheChannelsDecimals) {
    struct Case {
        double low, high;
        int decimals;
        std::array<const wchar_t*, 6> labels;
    };
    const Case cases[] = {
        // clang-format off
        {-99999, 99999, 4, {L"99999.0000", L"59999.4000", L"19999.8000", L"-19999.8000", L"-59999.4000", L"-99999.0000"}},
        {-2500, 2500, 4, {L"2500.0000", L"1500.0000", L"500.0000", L"-500.0000", L"-1500.0000", L"-2500.0000"}},
        {-99999.999, 99999.999, 3, {L"99999.999", L"59999.999", L"20000.000", L"-20000.000", L"-59999.999", L"-99999.999"}},
        {-999999999, 999999999, 0, {L"999999999", L"599999999", L"200000000", L"-200000000", L"-599999999", L"-999999999"}},
        {-9999999.9, 9999999.9, 1, {L"9999999.9", L"5999999.9", L"2000000.0", L"-2000000.0", L"-5999999.9", L"-9999999.9"}},
        {0.1, 0.7, 2, {L"0.70", L"0.58", L"0.46", L"0.34", L"0.22", L"0.10"}},
        {-0.3, 0.2, 1, {L"0.2", L"0.1", L"0.0", L"-0.1", L"-0.2", L"-0.3"}},
        {-1, 0.25, 0, {L"0", L"0", L"0", L"-1", L"-1", L"-1"}},
        // clang-format on
    };
    for (const Case& c : cases) {
        const auto labels = graph_page::Y_Axis_Labels(c.low, c.high, c.decimals);
        ASSERT_TRUE(labels) << c.low << " to " << c.high;
        for (std::size_t k = 0; k < labels->size(); ++k)
            EXPECT_EQ((*labels)[k], c.labels[k]) << c.low << " to " << c.high << ", label " << k + 1;
    }
}

TEST(Graph_Rules, ARangeNeedsTwoNumbersLowBelowHighInsideTheDisplayRange) {
    struct Case {
        const wchar_t* low;
        const wchar_t* high;
        bool taken;
        bool fits;  // against a display range of -50 to 200
    };
    const Case cases[] = {
        // clang-format off
        {L"0", L"100", true, true},
        {L"-50", L"200", true, true},
        {L"5", L"5", false, false},
        {L"", L"100", false, false},
        {L"0", L"", false, false},
        {L"100", L"0", false, false},
        {L"-100", L"100", true, false},
        {L"0", L"200.5", true, false},
        {L"-", L"1", true, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        const auto range = graph_page::Entered_Range(c.low, c.high);
        EXPECT_EQ(range.has_value(), c.taken) << platform::To_Utf8(c.low) << " " << platform::To_Utf8(c.high);
        if (range) {
            EXPECT_EQ(graph_page::Fits_Display_Range(*range, L"-50.0", L"200.0"), c.fits)
                << platform::To_Utf8(c.low);
        }
    }
}

TEST(Statistics_Rules, ValueFontsFollowTheTextLengthAndTheEnlargedBox) {
    struct Case {
        std::size_t length;
        bool zoomed;
        double size;
    };
    const Case cases[] = {
        // clang-format off
        {16, false, 34},
        {40, false, 34},
        {15, false, 48},
        {11, false, 48},
        {10, false, 64},
        {7, false, 64},
        {0, false, 64},
        {14, true, 66},
        {13, true, 106},
        {7, true, 106},
        {6, true, 200},
        {0, true, 200},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(statistics_page::Value_Font_Size(c.length, c.zoomed), c.size) << c.length << c.zoomed;
}

}  // namespace
