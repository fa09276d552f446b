/*
 * Checks the date and time rules in two layers. Most tests call the pure functions with tables of
 * cases: the hour lists and their conversions, the calendar, the year and language lists, and the
 * step from page choices to a device time. The Device_Clock tests then set the platform's clock
 * under a temporary device root and read it back through the platform. Fixed years are used
 * throughout the rule tests, so their results do not depend on the day they run.
 */
#include "ui/device/Date_Time_Rules.h"

#include <chrono>

#include <gtest/gtest.h>

#include "platform/clock/Test_Clock.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace dt = date_time;
using platform::System_Time;

// Month indexes as the page's list counts them, from 0. The helper At takes calendar months from
// 1, so March is 2 in a set of choices and 3 in an expected time.
constexpr int January = 0, February = 1, March = 2, April = 3, June = 5, December = 11;

// The sizes are asserted rather than expected, because front, back and the index that follow need
// a filled list.
TEST(Clock_Format, HourListsOfBothFormats) {
    const auto hours_24 = dt::Hour_List(true);
    ASSERT_EQ(hours_24.size(), 24u);
    EXPECT_EQ(hours_24.front(), L"00");
    EXPECT_EQ(hours_24[9], L"09");
    EXPECT_EQ(hours_24.back(), L"23");
    const auto hours_12 = dt::Hour_List(false);
    ASSERT_EQ(hours_12.size(), 12u);
    EXPECT_EQ(hours_12.front(), L"01");
    EXPECT_EQ(hours_12.back(), L"12");
}

// Every hour of the day, to the 12-hour list and back.
TEST(Clock_Format, TwelveAndTwentyFourHourTable) {
    // The shown column ties an index to the text the user sees; without it, an index shifted by
    // one in both conversions would still survive the way there and back.
    struct Row {
        int hour_24;
        int index_12;
        int am_pm;
        std::wstring_view shown;
    };
    const Row table[] = {
        // clang-format off
        {0, 11, dt::AM_Index, L"12"},
        {1, 0, dt::AM_Index, L"01"},
        {2, 1, dt::AM_Index, L"02"},
        {3, 2, dt::AM_Index, L"03"},
        {4, 3, dt::AM_Index, L"04"},
        {5, 4, dt::AM_Index, L"05"},
        {6, 5, dt::AM_Index, L"06"},
        {7, 6, dt::AM_Index, L"07"},
        {8, 7, dt::AM_Index, L"08"},
        {9, 8, dt::AM_Index, L"09"},
        {10, 9, dt::AM_Index, L"10"},
        {11, 10, dt::AM_Index, L"11"},
        {12, 11, dt::PM_Index, L"12"},
        {13, 0, dt::PM_Index, L"01"},
        {14, 1, dt::PM_Index, L"02"},
        {15, 2, dt::PM_Index, L"03"},
        {16, 3, dt::PM_Index, L"04"},
        {17, 4, dt::PM_Index, L"05"},
        {18, 5, dt::PM_Index, L"06"},
        {19, 6, dt::PM_Index, L"07"},
        {20, 7, dt::PM_Index, L"08"},
        {21, 8, dt::PM_Index, L"09"},
        {22, 9, dt::PM_Index, L"10"},
        {23, 10, dt::PM_Index, L"11"},
        // clang-format on
    };
    const auto hours_12 = dt::Hour_List(false);
    for (const auto& row : table) {
        // The parentheses around the braced Hour_12 keep the preprocessor from splitting the
        // macro's arguments at the comma inside it.
        EXPECT_EQ(dt::To_12_Hour(row.hour_24), (dt::Hour_12{row.index_12, row.am_pm})) << row.hour_24;
        EXPECT_EQ(hours_12[static_cast<std::size_t>(row.index_12)], row.shown) << row.hour_24;
        EXPECT_EQ(dt::To_24_Hour(row.index_12, row.am_pm), row.hour_24) << row.hour_24;
    }
}

// Tries the first value beyond each end: hours -1 and 24, and list indexes -1 and 12. Index 3 is a
// valid entry, so there the AM/PM value alone causes the refusal.
TEST(Clock_Format, NoHourOutsideTheLists) {
    EXPECT_EQ(dt::To_12_Hour(-1).index, -1);
    EXPECT_EQ(dt::To_12_Hour(24).index, -1);
    EXPECT_EQ(dt::To_24_Hour(3, -1), std::nullopt) << "no AM/PM chosen";
    EXPECT_EQ(dt::To_24_Hour(3, 2), std::nullopt);
    EXPECT_EQ(dt::To_24_Hour(-1, dt::AM_Index), std::nullopt);
    EXPECT_EQ(dt::To_24_Hour(12, dt::PM_Index), std::nullopt);
}

// Covers each branch of the Gregorian rule: 2024 divides by 4, 1900 and 2100 are centuries that do
// not divide by 400, and 2000 and 2400 are centuries that do.
TEST(Calendar, LeapYears) {
    const std::pair<int, bool> cases[] = {{2024, true}, {2026, false}, {2028, true}, {1900, false},
                                          {2000, true}, {2100, false}, {2400, true}, {2016, true}};
    for (auto [year, leap] : cases) EXPECT_EQ(dt::Is_Leap_Year(year), leap) << year;
}

TEST(Calendar, DayListsByMonthAndYear) {
    struct Case {
        int month;
        int year;
        std::size_t days;
    };
    // The February rows differ only by year: 2028 has 29 days, while 2100 has 28 although it
    // divides by 4. Month indexes -1 and 12 lie just outside the year and give an empty list.
    const Case cases[] = {
        // clang-format off
        {January, 2026, 31},
        {February, 2026, 28},
        {February, 2028, 29},
        {February, 2100, 28},
        {February, 2000, 29},
        {March, 2026, 31},
        {April, 2026, 30},
        {June, 2027, 30},
        {December, 2026, 31},
        {12, 2026, 0},
        {-1, 2026, 0},
        // clang-format on
    };
    for (const auto& c : cases) {
        const auto days = dt::Day_List(c.month, c.year);
        ASSERT_EQ(days.size(), c.days) << c.month << "/" << c.year;
        // An empty vector has no front or back to read, so the rows without days end at the size
        // check.
        if (!days.empty()) {
            EXPECT_EQ(days.front(), L"1");
            EXPECT_EQ(days.back(), std::to_wstring(c.days));
        }
    }
}

// Days are list indexes, so 29 means the 30th and 27 the 28th. The case of a chosen 29th in
// February 2028 matters most: the day exists and the list offers it, yet the selection still moves
// to the 28th.
TEST(Calendar, TheChosenDayFollowsTheMonth) {
    struct Case {
        const char* what;
        int month;
        int year;
        int day_before;  // index: 0 is the 1st
        int day_after;
    };
    const Case cases[] = {
        {"February keeps the 28th of a 30th (common year)", February, 2026, 29, 27},
        {"February keeps the 28th of a 30th (leap year)", February, 2028, 29, 27},
        {"a chosen 29th becomes the 28th in February of a leap year", February, 2028, 28, 27},
        {"a chosen 29th becomes the 28th in February of a common year", February, 2026, 28, 27},
        {"February keeps the 28th", February, 2026, 27, 27},
        {"February keeps an early day", February, 2028, 4, 4},
        {"April takes the 30th for a 31st", April, 2026, 30, 29},
        {"April keeps the 30th", April, 2026, 29, 29},
        {"June takes the 30th for a 31st", June, 2026, 30, 29},
        {"a long month keeps the 31st", December, 2026, 30, 30},
        {"nothing selected stays so", March, 2026, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt::Day_Index_For_Month(c.month, c.year, c.day_before), c.day_after) << c.what;
}

TEST(Calendar, YearListAndTheStoredYear) {
    const auto years = dt::Year_List(2026);
    ASSERT_EQ(years.size(), 10u);
    EXPECT_EQ(years.front(), L"2026");
    EXPECT_EQ(years.back(), L"2035");
    // With 2026 as the current year, the list ends at 2035, index 9. The pairs cover both ends, a
    // year inside, an earlier year that falls to index 0, and 2036, the first one beyond the list.
    const std::pair<int, int> cases[] = {{2026, 0}, {2030, 4}, {2035, 9}, {2016, 0}, {2036, -1}};
    for (auto [stored, index] : cases) EXPECT_EQ(dt::Year_Index(stored, 2026), index) << stored;
}

// The message ids do not rise with the position: index 2 holds 1204 and index 3 holds 1202.
// Sorting the list by id would therefore select another language in the library, and these
// positions catch that.
TEST(Calendar, LanguageListInTheLibrarysOrder) {
    // English, French, Italian, German, Spanish, Portuguese, Japanese, Korean, Simplified Chinese.
    EXPECT_EQ(dt::Language_List[0], L"1200");
    EXPECT_EQ(dt::Language_List[2], L"1204");
    EXPECT_EQ(dt::Language_List[3], L"1202");
    EXPECT_EQ(dt::Language_List[8], L"1203");
}

// Builds an expected time from calendar values, with month and day counted from 1. The fields
// follow System_Time's order, in which the day of the week comes between month and day. It and the
// final seconds and milliseconds are 1, as in Device_Time, so whole structures can be compared.
System_Time At(int year, int month, int day, int hour, int minute) {
    return {static_cast<std::uint16_t>(year),
            static_cast<std::uint16_t>(month),
            1,
            static_cast<std::uint16_t>(day),
            static_cast<std::uint16_t>(hour),
            static_cast<std::uint16_t>(minute),
            1,
            1};
}

TEST(Device_Time, TheChoicesBecomeTheLocalTime) {
    struct Case {
        const char* what;
        // The braces in the rows fill day index, month index, year, hour index, minute index,
        // AM/PM and the 24-hour flag, in that order. For example, {14, March, 2027, 11, 30, PM,
        // false} is the 15th of March at 12:30 PM: index 11 is the entry "12", which PM leaves at
        // 12 and AM turns into 0.
        dt::Clock_Choices choices;
        bool reset_year;
        System_Time expected;
        dt::Half_Day half;
    };
    // clang-format off
    const Case cases[] = {
        {"12:30 PM is half past noon",                          {14, March, 2027, 11, 30, dt::PM_Index, false},   false, At(2027, 3, 15, 12, 30), dt::Half_Day::PM},
        {"12:30 AM is half past midnight",                      {14, March, 2027, 11, 30, dt::AM_Index, false},   false, At(2027, 3, 15, 0, 30),  dt::Half_Day::AM},
        {"1 PM",                                                {0, January, 2026, 0, 5, dt::PM_Index, false},    false, At(2026, 1, 1, 13, 5),   dt::Half_Day::PM},
        {"11 AM",                                               {0, January, 2026, 10, 59, dt::AM_Index, false},  false, At(2026, 1, 1, 11, 59),  dt::Half_Day::AM},
        {"the 24-hour list gives the hour as it stands",        {27, February, 2026, 23, 0, dt::PM_Index, true},  false, At(2026, 2, 28, 23, 0),  dt::Half_Day::None},
        {"the 29th of February of a leap year",                 {28, February, 2028, 8, 15, dt::AM_Index, true},  false, At(2028, 2, 29, 8, 15),  dt::Half_Day::None},
        {"the year reset sets 2016 whatever the year list shows", {9, June, 2031, 10, 0, dt::AM_Index, true},     true,  At(2016, 6, 10, 10, 0),  dt::Half_Day::None},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The comparison covers the complete optional, so a refused time fails here as well,
        // without being dereferenced.
        EXPECT_EQ(dt::Device_Time(c.choices, c.reset_year), c.expected) << c.what;
        EXPECT_EQ(dt::Half_Day_Of(c.choices), c.half) << c.what;
    }
}

// Nearly every row spoils a single choice in an otherwise valid set, so the refusal can be traced
// to that choice.
TEST(Device_Time, ADateOrTimeThatDoesNotExistIsRefused) {
    struct Case {
        const char* what;
        dt::Clock_Choices choices;
        bool reset_year;
    };
    // The 30th of February is refused with the year reset too, because 2016 has only 29 days in
    // that month. On the 12-hour list, index 12 would be hour 13 and index -1 hour 0; both fall
    // outside 1-12 and are refused before the half of the day is applied. Year 0 lies below the
    // lower bound of 1601.
    const Case cases[] = {
        {"the 29th of February of a common year", {28, February, 2026, 8, 0, dt::AM_Index, true}, false},
        {"the 29th of February of 2100", {28, February, 2100, 8, 0, dt::AM_Index, true}, false},
        {"the 31st of April", {30, April, 2026, 8, 0, dt::AM_Index, true}, false},
        {"the 30th of February after the year reset", {29, February, 2030, 8, 0, dt::AM_Index, true}, true},
        {"no day", {-1, March, 2026, 8, 0, dt::AM_Index, true}, false},
        {"no month", {3, -1, 2026, 8, 0, dt::AM_Index, true}, false},
        {"a thirteenth month", {3, 12, 2026, 8, 0, dt::AM_Index, true}, false},
        {"a year entry without text", {3, March, 0, 8, 0, dt::AM_Index, true}, false},
        {"hour 24", {3, March, 2026, 24, 0, dt::AM_Index, true}, false},
        {"no hour", {3, March, 2026, -1, 0, dt::AM_Index, true}, false},
        {"a 13th hour on the 12-hour list", {3, March, 2026, 12, 0, dt::PM_Index, false}, false},
        {"no hour on the 12-hour list", {3, March, 2026, -1, 0, dt::AM_Index, false}, false},
        {"minute 60", {3, March, 2026, 8, 60, dt::AM_Index, true}, false},
        {"no minute", {3, March, 2026, 8, -1, dt::AM_Index, true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(dt::Device_Time(c.choices, c.reset_year), std::nullopt) << c.what;
}

TEST(Device_Time, OnlyAnotherDateOrTimeIsAChangeOfTheClock) {
    // Against 15:30 on the 15th of March 2027, shown on the 24-hour list.
    const dt::Clock_Choices loaded{14, March, 2027, 15, 30, dt::AM_Index, true};
    // Shown is compared with the loaded choices by meaning, not field by field. Index 2 with PM on
    // the 12-hour list is hour 3 + 12 = 15 and counts as the same time, while the same index with
    // AM is hour 3 and does not.
    struct Case {
        const char* what;
        dt::Clock_Choices shown;
        bool same;
    };
    const Case cases[] = {
        // clang-format off
        {"as loaded", loaded, true},
        {"03 PM on the 12-hour list", {14, March, 2027, 2, 30, dt::PM_Index, false}, true},
        {"the AM/PM entry of the 24-hour list counts for nothing", {14, March, 2027, 15, 30, dt::PM_Index, true}, true},
        {"03 AM on the 12-hour list", {14, March, 2027, 2, 30, dt::AM_Index, false}, false},
        {"another hour", {14, March, 2027, 16, 30, dt::AM_Index, true}, false},
        {"another minute", {14, March, 2027, 15, 31, dt::AM_Index, true}, false},
        {"another day", {15, March, 2027, 15, 30, dt::AM_Index, true}, false},
        {"another month", {14, April, 2027, 15, 30, dt::AM_Index, true}, false},
        {"another year", {14, March, 2028, 15, 30, dt::AM_Index, true}, false},
        {"no day chosen", {-1, March, 2027, 15, 30, dt::AM_Index, true}, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Compared in both directions, since the two sides may use different clock formats and the
        // result must not depend on which one comes first.
        EXPECT_EQ(dt::Same_Date_And_Time(c.shown, loaded), c.same) << c.what;
        EXPECT_EQ(dt::Same_Date_And_Time(loaded, c.shown), c.same) << c.what;
    }
}

// GoogleTest builds a new fixture for each test, so an offset is not carried over in these
// members. They are constructed in the order declared and destroyed in reverse: root_ exists
// before clock_ and outlives it, and swapping them would change that.
class Device_Clock : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root_;
    platform::testing::Test_Clock clock_;
};

TEST_F(Device_Clock, SettingMovesTheDeviceClockAndNotTheHost) {
    // Read before the device clock is set, so that the difference taken at the end spans the whole
    // operation.
    const auto host_before = std::chrono::system_clock::now();
    const auto time = dt::Device_Time({14, March, 2027, 11, 30, dt::PM_Index, false}, false);
    // Asserted, because the next line dereferences the optional.
    ASSERT_TRUE(time);
    ASSERT_TRUE(dt::Set_Device_Clock(*time));

    const System_Time now = platform::Get_Local_Time();
    // The choices were day index 14, month index 2 and hour index 11 with PM, so the clock has to
    // read the 15th, month 3 and hour 12.
    EXPECT_EQ(now.wYear, 2027);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 15);
    EXPECT_EQ(now.wHour, 12);
    EXPECT_EQ(now.wMinute, 30);
    EXPECT_EQ(now.wSecond, 1);
    EXPECT_NE(platform::Device_Time_Offset(), 0);
    // The host keeps its own time: only the device's offset moved. The host's clock reads
    // nowhere near the time set (months away), however long the test took.
    const auto host_moved = std::chrono::system_clock::now() - host_before;
    // The offset counts units of 100 nanoseconds; multiplying by 100 gives nanoseconds, which are
    // then cast to the system clock's own unit so that both durations compare directly.
    const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(platform::Device_Time_Offset() * 100));
    // Had the host clock been moved, its change would be about as large as the offset. Half the
    // offset as the bound separates that from the short time the test itself takes, and the
    // absolute values allow for a set time that lies before or after the host's.
    EXPECT_LT(std::chrono::abs(host_moved), std::chrono::abs(offset) / 2);
}

TEST_F(Device_Clock, ARefusedTimeLeavesTheClockAsItWas) {
    // A valid time is set first, so there is a known offset to preserve; without it, a refusal
    // that cleared the offset could go unnoticed.
    ASSERT_TRUE(dt::Set_Device_Clock(At(2030, 5, 20, 9, 0)));
    const auto offset = platform::Device_Time_Offset();
    // The times are built with At because Device_Time would already refuse such choices; this way
    // the refusal has to come from setting the clock itself. The 30th of February, the 31st of
    // April and hour 25 each break a different limit.
    EXPECT_FALSE(dt::Set_Device_Clock(At(2030, 2, 30, 9, 0)));
    EXPECT_FALSE(dt::Set_Device_Clock(At(2030, 4, 31, 9, 0)));
    EXPECT_FALSE(dt::Set_Device_Clock(At(2030, 5, 20, 25, 0)));
    EXPECT_EQ(platform::Device_Time_Offset(), offset);
    // Besides the equal offset, the clock still reads the month of the accepted time, not the 2 or
    // 4 of the refused ones.
    EXPECT_EQ(platform::Get_Local_Time().wMonth, 5);
}

}  // namespace
