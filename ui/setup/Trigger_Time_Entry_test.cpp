/*
 * Pins down how the trigger page fills its time and date fields. One test sets the device clock
 * and reads back the proposed time and the list of years; the others pass fixed inputs to plain
 * functions and need no fixture. The day list must follow the chosen month and year, and a stored
 * time must read correctly under either clock format. Months and days travel as list positions
 * from 0, while hours, minutes and seconds travel as text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/setup/Trigger_Page_Rules.h"

namespace trigger_time_entry_test {

using namespace trigger_page;

// Adds nothing to its base; it puts the clock test on the device-root setup, which the other
// suites here do without.
class Trigger_Device_Clock_Test : public core_test::Device_Root_Test {};

// The proposal comes from the device clock's local time (host time plus the device's offset),
// under either clock format as a 24-hour time without leading zeros.
TEST_F(Trigger_Device_Clock_Test, ProposesTheLocalTimeAndDateOfTheDeviceClock) {
    platform::testing::Test_Clock clock;
    // The fourth number of a local time is the day. The proposal turns day and month into list
    // positions, so 31 December becomes 30 and 11.
    const struct {
        platform::System_Time local;
        Time_Proposal proposal;
        // The list has ten years and begins with the clock's own, so 2026 ends at 2026 + 9 = 2035.
        std::wstring first_year, last_year;
    } cases[] = {
        {{2026, 12, 0, 31, 23, 59, 58, 0}, {L"23", L"59", L"58", 30, 11}, L"2026", L"2035"},
        {{2024, 2, 0, 29, 0, 0, 0, 0}, {L"0", L"0", L"0", 28, 1}, L"2024", L"2033"},
        {{2031, 1, 0, 1, 7, 5, 9, 0}, {L"7", L"5", L"9", 0, 0}, L"2031", L"2040"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::Set_Local_Time(c.local));
        const auto proposal = Propose_Time_From_Device_Clock();
        EXPECT_EQ(proposal.hour, c.proposal.hour);
        EXPECT_EQ(proposal.minute, c.proposal.minute);
        EXPECT_EQ(proposal.second, c.proposal.second);
        EXPECT_EQ(proposal.day_index, c.proposal.day_index);
        EXPECT_EQ(proposal.month_index, c.proposal.month_index);
        const auto years = Year_Entries_From_Device_Clock();
        // Stops here on a wrong size, because front and back of an empty vector are undefined.
        ASSERT_EQ(years.size(), 10u);
        EXPECT_EQ(years.front(), c.first_year);
        EXPECT_EQ(years.back(), c.last_year);
    }
    // The clock moves on: a later proposal shows the later time.
    ASSERT_TRUE(platform::Set_Local_Time({2026, 6, 0, 15, 10, 0, 0, 0}));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so 10:00:00 becomes 11:02:05.
    clock.Advance(std::chrono::seconds(3725));
    EXPECT_EQ(Propose_Time_From_Device_Clock().hour, L"11");
    EXPECT_EQ(Propose_Time_From_Device_Clock().minute, L"2");
    EXPECT_EQ(Propose_Time_From_Device_Clock().second, L"5");
}

TEST(Trigger_Day_List, FollowsMonthAndYear) {
    const struct {
        const char* what;
        // Month and day are positions from 0, but the year is the calendar number: 3, 2026, 30
        // asks for 31 April 2026.
        int month_index, year, day_index;
        // The number of days offered, then the position left chosen: {30, 29} offers 30 days with
        // the 30th selected.
        Day_List expected;
    } cases[] = {
        {"January keeps the 31st", 0, 2026, 30, {31, 30}},
        {"December keeps the 31st", 11, 2026, 30, {31, 30}},
        {"August keeps the 31st", 7, 2026, 30, {31, 30}},
        {"the 31st in April becomes the 30th", 3, 2026, 30, {30, 29}},
        {"the 30th in November stays", 10, 2026, 29, {30, 29}},
        {"the 31st in February of a leap year becomes the 28th", 1, 2024, 30, {29, 27}},
        {"the 29th in February of a leap year becomes the 28th", 1, 2024, 28, {29, 27}},
        {"the 28th in February stays", 1, 2023, 27, {28, 27}},
        {"February 2023 offers 28 days", 1, 2023, 0, {28, 0}},
        {"a century year not divisible by 400 is no leap year", 1, 2100, 3, {28, 3}},
        {"a century year divisible by 400 is a leap year", 1, 2000, 3, {29, 3}},
        {"no month chosen counts as February", -1, 2023, 30, {28, 27}},
        {"no year chosen reads as 0, a leap year", 1, 0, 5, {29, 5}},
        {"no day chosen stays unchosen", 5, 2026, -1, {30, -1}},
    };
    for (const auto& c : cases) {
        const auto list = Rebuild_Day_List(c.month_index, c.year, c.day_index);
        EXPECT_EQ(list.count, c.expected.count) << c.what;
        EXPECT_EQ(list.selected, c.expected.selected) << c.what;
    }
    // February is the month whose length depends on the year, so position 1 asks for a rebuild;
    // January and an unchosen month do not.
    EXPECT_TRUE(Year_Change_Rebuilds_Days(1));
    EXPECT_FALSE(Year_Change_Rebuilds_Days(0));
    EXPECT_FALSE(Year_Change_Rebuilds_Days(No_Selection));
}

TEST(Trigger_Stored_Time, ShowsTheStoredTimeUnderEitherClock) {
    constexpr int Clock_12 = Time_Format_12H;
    constexpr int Clock_24 = Time_Format_24H;
    const struct {
        const char* what;
        const wchar_t* hour;
        // Codes 0 and 1 mark an hour stored as AM or PM; 2 or a negative code marks neither. Codes
        // 3 and 4 go with a 24-hour hour, and there the hour itself decides: 15 becomes 3 PM, 9
        // becomes 9 AM.
        int code, time_format;
        std::optional<std::wstring> shown_hour;
        // std::nullopt means the list is left as it is, while No_Selection means its choice is
        // cleared.
        std::optional<int> am_pm;
    } cases[] = {
        {"3 PM under the 24-hour clock", L"3", 1, Clock_24, L"15", std::nullopt},
        {"12 AM under the 24-hour clock is 0", L"12", 0, Clock_24, L"0", std::nullopt},
        {"12 PM under the 24-hour clock stays 12", L"12", 1, Clock_24, L"12", std::nullopt},
        {"9 AM under the 24-hour clock", L"09", 0, Clock_24, L"9", std::nullopt},
        {"no AM/PM keeps the hour", L"07", 2, Clock_24, L"7", std::nullopt},
        {"a negative code keeps the hour", L"18", -1, Clock_24, L"18", std::nullopt},
        {"12-hour codes under the 12-hour clock", L"03", 1, Clock_12, L"03", Pm_Index},
        {"AM under the 12-hour clock", L"11", 0, Clock_12, L"11", Am_Index},
        {"no AM/PM under the 12-hour clock clears the choice", L"5", 2, Clock_12, L"5", No_Selection},
        {"24-hour code 4 under the 24-hour clock keeps 15", L"15", 4, Clock_24, L"15", std::nullopt},
        {"24-hour code 4 under the 24-hour clock keeps 9", L"9", 4, Clock_24, L"9", std::nullopt},
        {"24-hour code 3 under the 24-hour clock keeps 12", L"12", 3, Clock_24, L"12", std::nullopt},
        {"24-hour code 3 under the 24-hour clock keeps 21", L"21", 3, Clock_24, L"21", std::nullopt},
        {"15 under the 12-hour clock is 3 PM", L"15", 4, Clock_12, L"3", Pm_Index},
        {"0 under the 12-hour clock is 12 AM", L"0", 3, Clock_12, L"12", Am_Index},
        {"the hour decides AM, whatever the code", L"9", 4, Clock_12, L"9", Am_Index},
        {"the hour decides PM, whatever the code", L"21", 3, Clock_12, L"9", Pm_Index},
        {"12 under the 12-hour clock is 12 PM", L"12", 3, Clock_12, L"12", Pm_Index},
        {"another clock format leaves hour and list", L"15", 4, 7, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto shown = Show_Stored_Time(c.hour, L"15", L"00", c.code, c.time_format);
        EXPECT_EQ(shown.hour, c.shown_hour) << c.what;
        EXPECT_EQ(shown.am_pm, c.am_pm) << c.what;
        EXPECT_EQ(shown.minute, L"15") << c.what;
        EXPECT_EQ(shown.second, L"00") << c.what;
    }
}

// A time saved under one clock and shown again is the same time of day: what the page showed
// is what it shows after a save and a reopen, under either clock.
TEST(Trigger_Stored_Time, ASavedTimeComesBackUnchanged) {
    for (int hour = 0; hour < 24; ++hour) {
        // Under the 24-hour clock the hour is stored as entered, with code 3 or 4 (either may
        // come from the clock at save time).
        for (int code : {3, 4}) {
            const auto shown24 = Show_Stored_Time(std::to_wstring(hour), L"0", L"0", code, Time_Format_24H);
            EXPECT_EQ(shown24.hour, std::to_wstring(hour)) << hour << " code " << code;
            const auto shown12 = Show_Stored_Time(std::to_wstring(hour), L"0", L"0", code, Time_Format_12H);
            // Both values are dereferenced below, which is undefined for an empty optional.
            ASSERT_TRUE(shown12.hour && shown12.am_pm);
            // Undoes the 12-hour form: % 12 turns 12 into 0, and PM adds 12. Hour 0 shows as 12 AM
            // and gives 0; hour 12 shows as 12 PM and gives 0 + 12; hour 15 shows as 3 PM and
            // gives 3 + 12.
            const long long back = Read_Number(*shown12.hour) % 12 + (*shown12.am_pm == Pm_Index ? 12 : 0);
            EXPECT_EQ(back, hour) << hour << " code " << code;
        }
    }
}

}  // namespace trigger_time_entry_test
