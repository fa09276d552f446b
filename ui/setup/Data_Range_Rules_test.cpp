#include "ui/setup/Data_Range_Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dr = data_range;

namespace {

std::vector<std::wstring> Ids(std::span<const std::wstring_view> list) { return {list.begin(), list.end()}; }

// The unit lists by family and system, first and last ids and lengths, and whether the
// English/Metric choice shows.
struct Family_Case {
    int family;
    std::size_t english_count, metric_count;
    std::wstring_view english_first, english_last, metric_first, metric_last;
    bool system_shown;
};
constexpr Family_Case Family_Cases[] = {
    {0, 2, 2, L"3491", L"3492", L"3413", L"3414", true},
    {1, 3, 5, L"3493", L"3495", L"3415", L"3419", true},
    {2, 1, 1, L"3496", L"3496", L"3420", L"3420", true},
    {3, 4, 4, L"3497", L"3500", L"3421", L"3424", true},
    {4, 4, 4, L"3501", L"3504", L"3425", L"3428", true},
    {5, 7, 6, L"3505", L"3511", L"3429", L"3434", true},
    {6, 3, 4, L"3512", L"3514", L"3459", L"3462", true},
    {7, 1, 3, L"3516", L"3516", L"3463", L"3465", true},
    {8, 1, 4, L"3571", L"3571", L"3455", L"3458", true},
    {9, 11, 10, L"3517", L"3527", L"3435", L"3444", true},
    {10, 11, 10, L"3528", L"3538", L"3445", L"3454", true},
    {11, 12, 9, L"3544", L"3555", L"3470", L"3478", true},
    {12, 9, 12, L"3556", L"3564", L"3479", L"3490", true},
    {13, 3, 3, L"3568", L"3570", L"3568", L"3570", false},
    {14, 3, 3, L"3565", L"3567", L"3565", L"3567", false},
    {15, 4, 4, L"3572", L"3575", L"3572", L"3575", false},
    {16, 4, 4, L"3576", L"3579", L"3576", L"3579", false},
};

TEST(Data_Range_Rules, EveryFamilyListsItsUnitsPerSystem) {
    for (const auto& c : Family_Cases) {
        SCOPED_TRACE(c.family);
        const auto found = dr::Family_Units(c.family);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->system_shown, c.system_shown);
        const auto english = dr::Units_Of(c.family, 0), metric = dr::Units_Of(c.family, dr::Metric);
        ASSERT_EQ(english.size(), c.english_count);
        ASSERT_EQ(metric.size(), c.metric_count);
        EXPECT_EQ(english.front(), c.english_first);
        EXPECT_EQ(english.back(), c.english_last);
        EXPECT_EQ(metric.front(), c.metric_first);
        EXPECT_EQ(metric.back(), c.metric_last);
        // No selection, or any system but Metric, takes the English column.
        EXPECT_EQ(Ids(dr::Units_Of(c.family, -1)), Ids(english));
        EXPECT_EQ(Ids(dr::Units_Of(c.family, 7)), Ids(english));
    }
    // The ids run without gaps inside each list, the one gap of the Mass list (3515) aside.
    EXPECT_EQ(Ids(dr::Units_Of(6, 0)), (std::vector<std::wstring>{L"3512", L"3513", L"3514"}));
    for (int family : {17, 18, -1}) {
        EXPECT_FALSE(dr::Family_Units(family)) << family;
        EXPECT_TRUE(dr::Units_Of(family, 1).empty()) << family;
    }
}

TEST(Data_Range_Rules, DecimalCountsFollowTheInputAndUnit) {
    struct Case {
        dr::Channel_Kind kind;
        int unit;
        int count;
    };
    const Case cases[] = {
        {{0, 0, 1, true}, 0, 2},   // temperature: None and 1
        {{1, 0, 0, true}, 3, 5},   // strain gauge
        {{2, 0, 0, true}, 0, 5},   // voltage
        {{3, 0, 0, true}, 1, 5},   // current
        {{4, 0, 0, true}, 0, 3},   // frequency: Hz
        {{4, 0, 0, true}, 2, 3},   // MHz
        {{4, 0, 0, true}, 3, 1},   // RPM
        {{4, 0, 0, true}, 4, 1},   // RPH
        {{4, 0, 0, true}, -1, 0},  // no unit
        {{4, 0, 1, true}, 5, 4},   // mass flow
        {{4, 0, 2, true}, 0, 4},   // volumetric flow
        {{4, 1, 0, true}, 2, 4},   // totalizer
        {{4, 2, 0, true}, 0, 1},   // resettable counter
        {{7, 0, 0, true}, 0, 0},   // unknown input
        {{0, 0, 0, false}, 0, 5},  // a math channel, whatever the stale input indexes say
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dr::Decimal_Count(c.kind, c.unit), c.count)
            << c.kind.input_type << "/" << c.kind.sensor_type << "/" << c.kind.sub_type << " unit " << c.unit;
    }
}

TEST(Data_Range_Rules, KFactorUnitNamesThePulsedVolume) {
    struct Case {
        dr::Channel_Kind kind;
        int system, unit;
        std::optional<std::wstring_view> id;
    };
    const Case cases[] = {
        {{4, 0, 2, true}, 0, 0, L"3596"},       // in³/s: pulses per in³
        {{4, 0, 2, true}, 0, 8, L"3604"},       // gph: per gallon
        {{4, 0, 2, true}, 1, 11, L"3616"},      // kl/hr: per kl
        {{4, 0, 2, true}, -1, 3, L"3599"},      // no system: English
        {{4, 1, 0, true}, 1, 4, L"3433"},       // totalizer in l: per l
        {{4, 1, 0, true}, 0, 6, L"3511"},       // totalizer in gal
        {{4, 1, 0, true}, 1, 6, std::nullopt},  // past the Metric Volume list: the label keeps its text
        {{4, 0, 2, true}, 1, 12, std::nullopt},
        {{4, 0, 1, true}, 0, 0, std::nullopt},  // mass flow has no K-factor unit
        {{4, 2, 0, true}, 0, 0, std::nullopt},
        {{2, 0, 0, true}, 0, 0, std::nullopt},
        {{4, 1, 0, true}, 0, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dr::K_Factor_Unit(c.kind, c.system, c.unit), c.id)
            << c.kind.sensor_type << "/" << c.kind.sub_type << " system " << c.system << " unit " << c.unit;
    }
}

TEST(Data_Range_Rules, DecimalChoiceAfterARebuild) {
    struct Case {
        dr::Decimal_Choice_Input in;
        int chosen;
    };
    const Case cases[] = {
        {{3, 2, false, 0}, 1},   // a new channel on 3 rebuilt to 2 entries: the last
        {{3, 5, false, 0}, 3},   // kept when it still exists
        {{-1, 5, false, 0}, 0},  // nothing selected before: the first
        {{1, 5, true, 4}, 4},    // an edit or copy shown: the stored decimals, not the last choice
        {{3, 5, true, 2}, 2},    // ... also where the stored decimals are fewer
        {{-1, 5, true, 3}, 3},   // ... also with nothing selected before
        {{4, 1, true, 3}, 0},    // the stored value must fit the new list
        {{0, 0, false, 0}, -1},  // an empty list
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dr::Decimal_Choice(c.in), c.chosen) << "previous " << c.in.previous << " count "
                                                      << c.in.count << " stored shown " << c.in.shows_stored;
    }
}

TEST(Data_Range_Rules, FixedRangesInTheChosenUnitAndDecimals) {
    struct Case {
        dr::Channel_Kind kind;
        int unit_code, decimals;
        std::wstring low, high;
    };
    const Case cases[] = {
        {{0, 0, 1, true}, 1, 0, L"-200", L"1370"},    // K type in °C, no decimals
        {{0, 0, 0, true}, 2, 1, L"73.2", L"1373.2"},  // J type in K: 73.15 rounds away from zero
        {{0, 2, 0, true}, 3, 0, L"132", L"2022"},     // RTD in °R: 2021.67
        {{0, 2, 0, true}, 3, 1, L"131.7", L"2021.7"},
        {{0, 0, 4, true}, 0, 0, L"32", L"3200"},         // R type in °F
        {{0, 0, 6, true}, 1, 1, L"500.0", L"1820.0"},    // B type in °C
        {{0, 0, 8, true}, 0, 0, L"-148", L"2372"},       // N type
        {{0, 0, 9, true}, 0, 0, L"-200", L"1100"},       // an unknown thermocouple
        {{0, 1, 3, true}, 1, 1, L"-50.0", L"150.0"},     // thermistor
        {{0, 5, 0, true}, 0, 0, L"-200", L"1100"},       // an unknown sensor
        {{4, 0, 0, true}, 1, 0, L"0", L"900000000"},     // frequency in RPH
        {{4, 0, 0, true}, 0, 0, L"0", L"15000000"},      // RPM
        {{4, 0, 0, true}, 2, 2, L"0.00", L"250000.00"},  // Hz
        {{4, 0, 0, true}, 3, 1, L"0.0", L"250.0"},       // KHz
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.kind.input_type << "/" << c.kind.sensor_type << "/" << c.kind.sub_type << " unit "
                     << c.unit_code << " decimals " << c.decimals);
        const auto ranges = dr::Fixed_Ranges(c.kind, c.unit_code);
        ASSERT_TRUE(ranges);
        EXPECT_EQ(dr::Range_Text(ranges->input.low, c.decimals), c.low);
        EXPECT_EQ(dr::Range_Text(ranges->input.high, c.decimals), c.high);
        EXPECT_EQ(dr::Range_Text(ranges->display.low, c.decimals), c.low);
        EXPECT_EQ(dr::Range_Text(ranges->display.high, c.decimals), c.high);
    }
    // Typed ranges are the operator's: nothing is computed for them.
    // clang-format off
    const dr::Channel_Kind typed[] = {
        {1, 0, 0, true},   // strain gauge
        {2, 0, 0, true},   // voltage
        {3, 0, 0, true},   // current
        {4, 0, 1, true},   // mass flow
        {4, 1, 0, true},   // totalizer
        {4, 0, 0, false},  // a math channel
    };
    // clang-format on
    for (const dr::Channel_Kind& kind : typed)
        EXPECT_FALSE(dr::Fixed_Ranges(kind, 0))
            << kind.input_type << "/" << kind.sensor_type << "/" << kind.sub_type;
}

TEST(Data_Range_Rules, MathChannelRangesFromItsSources) {
    struct Case {
        int op;
        dr::Range_Pair a, b;
        std::optional<std::pair<float, float>> high_low;
    };
    const Case cases[] = {
        {0, {10, -10}, {100, 0}, std::pair{100.0F, 0.0F}},   // + takes the wider span
        {1, {100, 0}, {10, -10}, std::pair{100.0F, 0.0F}},   // whichever side it is on
        {0, {10, -10}, {30, 10}, std::pair{30.0F, 10.0F}},   // equal spans: the second
        {2, {10, -10}, {1000, 0}, std::pair{100.0F, 0.0F}},  // * and / are 0 to 100
        {3, {}, {}, std::pair{100.0F, 0.0F}},
        {4, {10, -10}, {100, 0}, std::nullopt},
        {-1, {10, -10}, {100, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto ranges = dr::Virtual_Ranges(c.op, c.a, c.b);
        ASSERT_EQ(ranges.has_value(), c.high_low.has_value()) << c.op;
        if (!ranges) continue;
        EXPECT_EQ(ranges->input.high, c.high_low->first) << c.op;
        EXPECT_EQ(ranges->input.low, c.high_low->second) << c.op;
        EXPECT_EQ(ranges->display.high, c.high_low->first) << c.op;
        EXPECT_EQ(ranges->display.low, c.high_low->second) << c.op;
    }
}

TEST(Data_Range_Rules, RangeTextsRoundHalfAwayFromZero) {
    struct Case {
        float value;
        int decimals;
        std::wstring_view text;
    };
    // clang-format off
    const Case cases[] = {
        {2.5F, 0, L"3"},
        {-2.5F, 0, L"-3"},
        {-0.04F, 1, L"0.0"},
        {1.25F, 1, L"1.3"},
        {1234.5F, 0, L"1235"},
        {7.0F, -1, L"7"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(dr::Range_Text(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

}  // namespace
