/*
 * Checks the data-session rules through tables of cases, with no page or device behind them. The
 * rate tests cover the sampling rule, the logging rule and then the two chained, where the
 * corrected sampling index feeds the logging rule. The others cover the interval table, the
 * fallback for a missing medium, the radio of a stored filter value and the cut of a long file
 * name. Most loops stream the case into the failure message, since one assertion serves a whole
 * table.
 */
#include "ui/device/Data_Session_Rules.h"

#include <gtest/gtest.h>

namespace {

namespace ds = data_session;

// Page indexes of the rates the cases name.
constexpr int Rate_125_Per_Second = 0;
constexpr int Rate_50_Per_Second = 1;
constexpr int Rate_25_Per_Second = 2;
constexpr int Rate_10_Per_Second = 3;
constexpr int Rate_5_Per_Second = 4;
constexpr int Rate_1_Per_Second = 5;
constexpr int Rate_1_Per_Hour = 13;
constexpr int Nothing_Selected = -1;

// A higher index is a slower rate, so the rule shows as an index that stays or rises. The cases
// sit on both sides of the steps: the fastest index allowed is 0 for one slot, 1 for two, 2 for
// three and four, 3 from five to ten, and 4 from eleven on.
TEST(Data_Session_Rates, SamplingNeverFasterThanTheSlotsInUseAllow) {
    struct Case {
        int slots;
        int chosen;
        int selected;
    };
    // No selection behaves differently at the first step: with one slot -1 stays -1, while with
    // two slots it becomes index 1 and with twelve index 4.
    const Case cases[] = {
        // one slot: every rate stays as chosen
        {1, Rate_125_Per_Second, Rate_125_Per_Second},
        {1, Rate_10_Per_Second, Rate_10_Per_Second},
        {1, Rate_1_Per_Hour, Rate_1_Per_Hour},
        {1, Nothing_Selected, Nothing_Selected},
        {0, Rate_125_Per_Second, Rate_125_Per_Second},
        // two slots: 125/s becomes 50/s, slower rates stay
        {2, Rate_125_Per_Second, Rate_50_Per_Second},
        {2, Rate_50_Per_Second, Rate_50_Per_Second},
        {2, Rate_1_Per_Second, Rate_1_Per_Second},
        {2, Nothing_Selected, Rate_50_Per_Second},
        // the bounds between
        {3, Rate_50_Per_Second, Rate_25_Per_Second},
        {4, Rate_125_Per_Second, Rate_25_Per_Second},
        {5, Rate_25_Per_Second, Rate_10_Per_Second},
        {10, Rate_25_Per_Second, Rate_10_Per_Second},
        {11, Rate_10_Per_Second, Rate_5_Per_Second},
        // twelve slots: 10/s becomes 5/s
        {12, Rate_10_Per_Second, Rate_5_Per_Second},
        {12, Rate_125_Per_Second, Rate_5_Per_Second},
        {12, Rate_5_Per_Second, Rate_5_Per_Second},
        {12, Rate_1_Per_Hour, Rate_1_Per_Hour},
        {12, Nothing_Selected, Rate_5_Per_Second},
        {20, Rate_125_Per_Second, Rate_5_Per_Second},
        {36, Rate_125_Per_Second, Rate_5_Per_Second},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds::Sampling_Index(c.slots, c.chosen), c.selected)
            << c.slots << " slots, index " << c.chosen;
    }
}

// Covers each side of the comparison and a missing selection on either side. With sampling at
// index 3, logging at index 0 rises to 3, while logging at index 5 stays, since 1000 ms is ten
// periods of 100 ms.
TEST(Data_Session_Rates, LoggingNeverFasterThanSampling) {
    struct Case {
        const char* what;
        int sampling;
        int logging;
        int selected;
    };
    const Case cases[] = {
        {"a faster logging rate snaps back to the sampling rate", Rate_10_Per_Second, Rate_125_Per_Second,
         Rate_10_Per_Second},
        {"a slower logging rate stays", Rate_10_Per_Second, Rate_1_Per_Second, Rate_1_Per_Second},
        {"the same rate stays", Rate_25_Per_Second, Rate_25_Per_Second, Rate_25_Per_Second},
        {"no logging rate takes the sampling rate", Rate_1_Per_Second, Nothing_Selected, Rate_1_Per_Second},
        {"no sampling rate leaves the logging rate", Nothing_Selected, Rate_50_Per_Second,
         Rate_50_Per_Second},
    };
    for (const auto& c : cases) EXPECT_EQ(ds::Logging_Index(c.sampling, c.logging), c.selected) << c.what;
}

// The page runs the sampling rule and then the logging rule on every sampling choice.
TEST(Data_Session_Rates, ASamplingChoiceCarriesTheLoggingRateAlong) {
    // The two expected columns are checked separately, so a failure tells which of the two rules
    // went wrong.
    struct Case {
        const char* what;
        int slots;
        int chosen_sampling;
        int logging_before;
        int sampling_after;
        int logging_after;
    };
    // The "rows of five samples" cases exercise the whole-multiple rule. Sampling every 40 ms does
    // not divide a logging period of 100 ms (2.5 samples), so logging moves on to 200 ms, which is
    // 5 samples. In the same way 8 ms under 20 ms moves on to 40 ms, while 20 ms under 100 ms
    // already gives 5 and stays.
    const Case cases[] = {
        {"a slower sampling rate moves the logging rate to it", 1, Rate_1_Per_Second, Rate_10_Per_Second,
         Rate_1_Per_Second, Rate_1_Per_Second},
        {"a faster sampling rate leaves a slower logging rate", 1, Rate_125_Per_Second, Rate_1_Per_Second,
         Rate_125_Per_Second, Rate_1_Per_Second},
        {"a sampling rate raised for twelve slots raises the logging rate too", 12, Rate_125_Per_Second,
         Rate_125_Per_Second, Rate_5_Per_Second, Rate_5_Per_Second},
        {"two slots: 125/s chosen for both ends on 50/s", 2, Rate_125_Per_Second, Rate_125_Per_Second,
         Rate_50_Per_Second, Rate_50_Per_Second},
        {"25/s under a logging rate of 10/s: rows of five samples, 5/s", 4, Rate_25_Per_Second,
         Rate_10_Per_Second, Rate_25_Per_Second, Rate_5_Per_Second},
        {"125/s under a logging rate of 50/s: rows of five samples, 25/s", 1, Rate_125_Per_Second,
         Rate_50_Per_Second, Rate_125_Per_Second, Rate_25_Per_Second},
        {"50/s under a logging rate of 10/s stays", 2, Rate_50_Per_Second, Rate_10_Per_Second,
         Rate_50_Per_Second, Rate_10_Per_Second},
    };
    for (const auto& c : cases) {
        const int sampling = ds::Sampling_Index(c.slots, c.chosen_sampling);
        EXPECT_EQ(sampling, c.sampling_after) << c.what;
        // The logging rule gets the corrected sampling index, not the chosen one. For twelve slots
        // with 125/s chosen for both, the chosen index 0 would leave logging at 0 instead of
        // raising it to 4.
        EXPECT_EQ(ds::Logging_Index(sampling, c.logging_before), c.logging_after) << c.what;
    }
}

TEST(Data_Session_Rates, TheIntervalsGrowWithTheIndex) {
    EXPECT_EQ(ds::Sample_Intervals_Ms.front(), 8);
    EXPECT_EQ(ds::Sample_Intervals_Ms[Rate_1_Per_Second], 1000);
    EXPECT_EQ(ds::Sample_Intervals_Ms.back(), 3600000);
    // Strict growth is what lets the rules treat a higher index as a slower rate; two equal or
    // swapped periods would break that.
    for (std::size_t i = 1; i < ds::Sample_Intervals_Ms.size(); ++i) {
        EXPECT_LT(ds::Sample_Intervals_Ms[i - 1], ds::Sample_Intervals_Ms[i]);
    }
    // The page's first entry is "125 Samples/Sec", the table's third.
    EXPECT_EQ(program_tables::Sampling_Rates[ds::First_Offered_Rate], L"1002");
}

TEST(Data_Session_Medium, AMissingCardOrStickFallsBackToInternalMemory) {
    struct Case {
        int chosen;
        bool present;
        int selected;
        std::wstring_view message;
    };
    // Each medium is tried with its folder present and missing; the indexes are those of the
    // Medium enum, written as plain numbers so that renumbering it fails here.
    const Case cases[] = {
        {0, true, 0, L""}, {0, false, 2, L"15216"},  // USB
        {1, true, 1, L""}, {1, false, 2, L"15215"},  // SD card
        {2, true, 2, L""}, {2, false, 2, L""},       // internal memory is never checked
    };
    for (const auto& c : cases) {
        const auto choice = ds::Check_Medium(c.chosen, c.present);
        EXPECT_EQ(choice.index, c.selected) << c.chosen << (c.present ? " present" : " missing");
        EXPECT_EQ(choice.message_id, c.message) << c.chosen << (c.present ? " present" : " missing");
    }
    EXPECT_EQ(ds::Medium_Folder(0), L"\\Hard Disk\\");
    EXPECT_EQ(ds::Medium_Folder(1), L"\\SDMemory\\");
    EXPECT_EQ(ds::Medium_Folder(2), L"");
}

// Only 0 and 1 select a frequency. Values on either side of the enum, such as -1 and 255, must
// still end on a radio button that exists.
TEST(Data_Session_Filter, AStoredFilterOtherThan50Or60HzLoadsAsNone) {
    const std::pair<int, std::wstring_view> cases[] = {
        // clang-format off
        {0, L"_50V"},
        {1, L"_60V"},
        {2, L"IIR_None"},
        {5, L"IIR_None"},
        {-1, L"IIR_None"},
        {255, L"IIR_None"},
        // clang-format on
    };
    for (const auto& [stored, radio] : cases)
        EXPECT_EQ(ds::Filter_Radio(ds::Filter_Of(stored)), radio) << stored;
}

// Tries a short name, one exactly at the limit and one beyond it: 99 units pass whole, and 150 are
// cut to the first 99, which leaves the last of the field's 100 for the terminator.
TEST(Data_Session_File_Name, ACustomNameFitsTheRecord) {
    EXPECT_EQ(ds::Bounded_File_Name(L"run_12"), L"run_12");
    EXPECT_EQ(ds::Bounded_File_Name(std::wstring(99, L'a')).size(), 99u);
    EXPECT_EQ(ds::Bounded_File_Name(std::wstring(150, L'a')), std::wstring(99, L'a'));
}

}  // namespace
