/*
 * Runs whole trigger entries through Validate_Trigger_Settings and checks both the answer and the
 * text that goes with it. Small builders each make one side, a start or a stop, and a table pairs
 * two sides with a clock format and the expected result. The texts come from a message file that
 * must be written and loaded first, which the fixture does; the number-reading test compares no
 * texts and runs without it.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/messages/Default_Language_Table.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/setup/Trigger_Page_Rules.h"

namespace trigger_validation_test {

using namespace trigger_page;

// The texts come from the file the settings library writes from its built-in English block, as
// on a device with the default message files.
class Trigger_Validation_Test : public core_test::Device_Root_Test {
protected:
    // The order matters: the folder is made before the file is written, and the file is written
    // before the table is loaded. A failed assertion here keeps the test body from running, so no
    // row is judged against missing texts. Load_Message_Table answers 0 on success.
    void SetUp() override {
        Make_Folders(L"\\NANDFlash\\0409");
        const auto* block = settings::messages::Default_Language_Block(0);
        ASSERT_NE(block, nullptr);
        Write_File(L"\\NANDFlash\\0409\\Messages.txt", settings::messages::Format_Messages_File(*block));
        ASSERT_EQ(Load_Message_Table(L"\\NANDFlash\\0409\\"), 0);
    }
};

// Sets the type alone and leaves the other fields at their defaults. The type is not checked, so a
// row can pass 9 or No_Selection to try an index outside the list.
Trigger_Side Side(int type) {
    Trigger_Side side;
    side.type = type;
    return side;
}

// Keeps the three texts exactly as written, because an empty field, 0 and 00 can get different
// answers. The date and weekday builders start from this one and then replace the type.
Trigger_Side Timer(const wchar_t* h, const wchar_t* m, const wchar_t* s) {
    auto side = Side(Trigger_Timer);
    side.hour = h;
    side.minute = m;
    side.second = s;
    return side;
}

// A Date and Time entry: day and month as calendar numbers, year as the year list's index.
Trigger_Side Date_Time(int year_index, int month, int day, const wchar_t* h, const wchar_t* m,
                       const wchar_t* s, int am_pm = No_Selection) {
    auto side = Timer(h, m, s);
    side.type = Trigger_Date_Time;
    side.year = year_index;
    // The month and day lists count from 0, so 10 May is stored as month 4 and day 9. The year is
    // already a position and goes in unchanged.
    side.month = month - 1;
    side.day = day - 1;
    side.am_pm = am_pm;
    return side;
}

// A Weekday and Time entry; weekday -1 checks none.
Trigger_Side Weekday(int weekday, const wchar_t* h, const wchar_t* m, const wchar_t* s,
                     int am_pm = No_Selection) {
    auto side = Timer(h, m, s);
    side.type = Trigger_Weekday_Time;
    side.am_pm = am_pm;
    // The weekday is a position from 0 and is used as it is, unlike the numbers from 1 in the
    // builders for outputs and external triggers. The test for -1 has to come before the cast,
    // which would turn it into a huge index.
    if (weekday >= 0) side.week_days[static_cast<std::size_t>(weekday)] = true;
    return side;
}

// Checks one alarm output, counted from 1: 4 sets the flag at position 3. 0 sets none, which gives
// the missing choice that validation refuses.
Trigger_Side Outputs(int type, int checked) {
    auto side = Side(type);
    if (checked >= 1) side.alarm_outputs[static_cast<std::size_t>(checked - 1)] = true;
    return side;
}

// Counts from 1 as Outputs does: 2 sets the flag at position 1, and 0 leaves the choice missing.
Trigger_Side External(int checked) {
    auto side = Side(Trigger_External);
    if (checked >= 1) side.external[static_cast<std::size_t>(checked - 1)] = true;
    return side;
}

// Gives the number of rows without any row contents, since the cases turn on whether the list is
// empty: 0 is refused, 1 passes.
Trigger_Side Thresholds(int rows) {
    auto side = Side(Trigger_Threshold);
    side.threshold_rows = rows;
    return side;
}

constexpr int H12 = Time_Format_12H;
constexpr int H24 = Time_Format_24H;

// Both sides share one clock format. An empty message goes with an accepted entry but also with a
// refusal that has no text, so accepted cannot be derived from it and is stated separately.
struct Validation_Case {
    const char* what;
    Trigger_Side start;
    Trigger_Side stop;
    int time_format;
    bool accepted;
    std::wstring message;  // with the built-in English texts
};

TEST_F(Trigger_Validation_Test, TableOfEntriesAndTheirAnswers) {
    const std::wstring Fill = L"Please fill in all of the fields";
    const std::wstring Hours23 = L"Hours must be 23 or less.";
    const std::wstring Minute59 = L"Minute must be 59 or less.";
    const std::wstring Second59 = L"Second must be 59 or less.";
    // Expected where two dates or two weekday times are compared. Dates count as whole moments, so
    // 10 June 9:00 follows 10 May 10:00. Weekday sides compare by time of day alone: 10:30:20 on
    // day 1 against 9:00 on day 2 is refused. 12-hour times count by their place in the day, so
    // 12:30 AM lies before 1 AM.
    const std::wstring Earlier = L"Stop Trigger time must be greater than Start Trigger time.";
    const std::wstring Threshold = L"Please Select a Channel Threshold";
    // Several rows hold two mistakes and so fix the order of the checks. The start side is judged
    // before the stop side, and a start time before its weekday. The stop time's own fields come
    // before the comparison: a stop of 9:0:00 after a start of 10:0:0 gets the empty text for the
    // 00, not the text about the order. The comparison in turn comes before a missing stop
    // weekday.
    const Validation_Case cases[] = {
        {"none and none", Side(Trigger_None), Side(Trigger_None), H24, true, L""},
        {"an index outside the list counts as none", Side(9), Side(No_Selection), H24, true, L""},
        {"a zero duration passes", Timer(L"0", L"0", L"0"), Side(Trigger_None), H24, true, L""},
        {"timer with an empty field", Timer(L"1", L"", L"0"), Side(Trigger_None), H24, false, Fill},
        {"timer hour 13 under the 12-hour clock", Timer(L"13", L"0", L"0"), Side(Trigger_None), H12, false,
         L"Hour must be between 0 and 12"},
        {"timer hour 12 under the 12-hour clock", Timer(L"12", L"0", L"0"), Side(Trigger_None), H12, true,
         L""},
        {"timer hour 24 under the 24-hour clock", Timer(L"24", L"0", L"0"), Side(Trigger_None), H24, false,
         Hours23},
        {"timer minute 60", Timer(L"1", L"60", L"0"), Side(Trigger_None), H24, false, Minute59},
        {"stop timer second 60", Side(Trigger_None), Timer(L"0", L"0", L"60"), H24, false, Second59},
        {"start date with hour 0 under the 12-hour clock", Date_Time(0, 5, 10, L"0", L"0", L"0", Am_Index),
         Side(Trigger_None), H12, false, L"Hour must be between 1 and 12"},
        {"start date under the 12-hour clock without AM/PM", Date_Time(0, 5, 10, L"9", L"0", L"0"),
         Side(Trigger_None), H12, false, L"Please select AM or PM"},
        // A zero of a time of day is written "0": the start side names the field, the stop side
        // refuses its hour without a text and names the minute and second by IDs the tables lack.
        {"start hour 00", Date_Time(0, 5, 10, L"00", L"0", L"0"), Side(Trigger_None), H24, false,
         L"Please enter correct hour"},
        {"start minute 00", Date_Time(0, 5, 10, L"10", L"00", L"00"), Side(Trigger_None), H24, false,
         L"Please enter correct Minute"},
        {"start second 00", Weekday(1, L"10", L"0", L"00"), Side(Trigger_None), H24, false,
         L"Please enter correct Second"},
        {"start 00 is refused before the 12-hour range", Date_Time(0, 5, 10, L"00", L"0", L"0", Am_Index),
         Side(Trigger_None), H12, false, L"Please enter correct hour"},
        {"start zeros written 0 pass", Date_Time(0, 5, 10, L"0", L"0", L"0"), Side(Trigger_None), H24, true,
         L""},
        {"stop hour 00: no text", Side(Trigger_None), Date_Time(0, 5, 10, L"00", L"0", L"0"), H24, false,
         L""},
        {"stop minute 00: a text the tables lack", Side(Trigger_None), Weekday(1, L"1", L"00", L"0"), H24,
         false, L""},
        {"stop second 00 is refused before the comparison", Date_Time(0, 5, 10, L"10", L"0", L"0"),
         Date_Time(0, 5, 10, L"9", L"0", L"00"), H24, false, L""},
        {"a timer takes 00", Timer(L"00", L"00", L"00"), Timer(L"1", L"00", L"0"), H24, true, L""},
        {"start date hour 24", Date_Time(0, 5, 10, L"24", L"0", L"0"), Side(Trigger_None), H24, false,
         Hours23},
        {"stop date minute 75", Side(Trigger_None), Date_Time(0, 5, 10, L"1", L"75", L"0"), H24, false,
         Minute59},
        {"stop date second 99", Side(Trigger_None), Date_Time(0, 5, 10, L"1", L"0", L"99"), H24, false,
         Second59},
        {"stop a month later, earlier in the day", Date_Time(0, 5, 10, L"10", L"0", L"0"),
         Date_Time(0, 6, 10, L"9", L"0", L"0"), H24, true, L""},
        {"stop a second earlier on the same day", Date_Time(0, 5, 10, L"10", L"0", L"0"),
         Date_Time(0, 5, 10, L"9", L"59", L"59"), H24, false, Earlier},
        {"stop equal to start", Date_Time(0, 5, 10, L"10", L"0", L"0"),
         Date_Time(0, 5, 10, L"10", L"0", L"0"), H24, true, L""},
        {"stop a year earlier", Date_Time(1, 1, 1, L"0", L"0", L"0"),
         Date_Time(0, 12, 31, L"23", L"59", L"59"), H24, false, Earlier},
        {"12-hour: 11 AM to 1 PM on the same day", Date_Time(0, 5, 10, L"11", L"0", L"0", Am_Index),
         Date_Time(0, 5, 10, L"1", L"0", L"0", Pm_Index), H12, true, L""},
        {"12-hour: 1 PM to 11 AM on the same day", Date_Time(0, 5, 10, L"1", L"0", L"0", Pm_Index),
         Date_Time(0, 5, 10, L"11", L"0", L"0", Am_Index), H12, false, Earlier},
        {"12-hour: 12 AM is midnight, before 1 AM", Date_Time(0, 5, 10, L"12", L"30", L"0", Am_Index),
         Date_Time(0, 5, 10, L"1", L"0", L"0", Am_Index), H12, true, L""},
        {"12-hour: 12 PM is noon, after 11 AM", Date_Time(0, 5, 10, L"12", L"0", L"0", Pm_Index),
         Date_Time(0, 5, 10, L"11", L"0", L"0", Am_Index), H12, false, Earlier},
        {"a stop date with a start timer is not compared", Timer(L"5", L"0", L"0"),
         Date_Time(0, 1, 1, L"0", L"0", L"0"), H24, true, L""},
        {"weekday stop later in the day on another day", Weekday(1, L"10", L"30", L"20"),
         Weekday(2, L"11", L"30", L"10"), H24, true, L""},
        {"weekday stop earlier in the day on another day", Weekday(1, L"10", L"30", L"20"),
         Weekday(2, L"09", L"0", L"0"), H24, false, Earlier},
        {"12-hour weekday: 11 AM to 1 PM", Weekday(1, L"11", L"0", L"0", Am_Index),
         Weekday(1, L"1", L"0", L"0", Pm_Index), H12, true, L""},
        {"start weekday without a day", Weekday(-1, L"10", L"0", L"0"), Side(Trigger_None), H24, false,
         L"Please select the day of the week"},
        {"the start time is checked before the start day", Weekday(-1, L"", L"0", L"0"), Side(Trigger_None),
         H24, false, Fill},
        {"stop weekday without a day: a text the tables lack", Side(Trigger_None),
         Weekday(-1, L"1", L"0", L"0"), H24, false, L""},
        {"an earlier stop time is reported before the missing stop day", Weekday(1, L"10", L"0", L"0"),
         Weekday(-1, L"9", L"0", L"0"), H24, false, Earlier},
        {"start alarm output chosen", Outputs(Trigger_Alarm_Output, 4), Side(Trigger_None), H24, true, L""},
        {"start alarm output missing", Outputs(Trigger_Alarm_Output, 0), Side(Trigger_None), H24, false,
         L"Select an Alarm Ouptut"},
        {"stop alarm output missing: a text the tables lack", Side(Trigger_None),
         Outputs(Trigger_Alarm_Output, 0), H24, false, L""},
        {"start threshold list empty", Thresholds(0), Side(Trigger_None), H24, false, Threshold},
        {"stop threshold list with a row", Side(Trigger_None), Thresholds(1), H24, true, L""},
        {"stop threshold list empty", Thresholds(2), Thresholds(0), H24, false, Threshold},
        {"start external missing", External(0), External(1), H24, false,
         L"Please select External Trigger start type"},
        {"stop external missing after the start passed", External(2), External(0), H24, false,
         L"Please select External Trigger stop type"},
        {"the start side fails before the stop side", Timer(L"", L"", L""), Timer(L"99", L"0", L"0"), H24,
         false, Fill},
    };
    for (const auto& c : cases) {
        Trigger_Entries entries{c.start, c.stop, c.time_format};
        // Starts with an old text, so a validation that leaves message untouched fails the row.
        // Accepted entries and refusals without a text must both empty it.
        std::wstring message = L"left from the last Apply";
        EXPECT_EQ(Validate_Trigger_Settings(entries, message), c.accepted) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
}

// The symbolic IDs that the built-in tables lack show their text once a message file has one.
TEST_F(Trigger_Validation_Test, SymbolicIdsShowTheTextOfALoadedFile) {
    // Uses the path SetUp wrote to, so the reload below reads these four entries. Each line is an
    // ID, a semicolon and the text, ended by CR LF.
    Write_File(L"\\NANDFlash\\0409\\Messages.txt",
               "IDS309;Pick a stop day\r\nIDS310;Pick a stop output\r\nIDS317;Mend the stop minute\r\n"
               "IDS318;Mend the stop second\r\n");
    ASSERT_EQ(Load_Message_Table(L"\\NANDFlash\\0409\\"), 0);
    std::wstring message;
    // The time 1:0:0 is valid and there is no start to compare with, so the missing weekday is
    // what gets refused, here with the text of IDS309.
    EXPECT_FALSE(
        Validate_Trigger_Settings({Side(Trigger_None), Weekday(-1, L"1", L"0", L"0"), H24}, message));
    EXPECT_EQ(message, L"Pick a stop day");
    EXPECT_FALSE(
        Validate_Trigger_Settings({Side(Trigger_None), Outputs(Trigger_Alarm_Output, 0), H24}, message));
    EXPECT_EQ(message, L"Pick a stop output");
    EXPECT_FALSE(
        Validate_Trigger_Settings({Side(Trigger_None), Weekday(1, L"1", L"00", L"0"), H24}, message));
    EXPECT_EQ(message, L"Mend the stop minute");
    // The minute written 0 passes and the second written 00 does not, so the answer is the text
    // for the second.
    EXPECT_FALSE(
        Validate_Trigger_Settings({Side(Trigger_None), Date_Time(0, 1, 1, L"1", L"0", L"00"), H24}, message));
    EXPECT_EQ(message, L"Mend the stop second");
}

// Reading accepts a leading space and a sign and stops at the first character that is no digit, so
// 1x gives 1 and x1 gives 0. Empty text gives 0 as well, so the number alone cannot tell an empty
// field from a zero. A value too long for the type ends at a fixed ceiling.
TEST(Trigger_Time_Numbers, ReadAsTheDeviceReadsThem) {
    const struct {
        const wchar_t* text;
        long long value;
    } cases[] = {
        {L"", 0},
        {L"0", 0},
        {L"00", 0},
        {L"07", 7},
        {L"59", 59},
        {L" 12", 12},
        {L"-3", -3},
        {L"+4", 4},
        {L"1x", 1},
        {L"x1", 0},
        {L"99999999999999999999999999", 999999999999999999},
    };
    for (const auto& c : cases) EXPECT_EQ(Read_Number(c.text), c.value) << '"' << c.text << '"';
    // An absurd hour stays out of range rather than wrapping into it.
    std::wstring message;
    // Read_Number holds this hour at its ceiling, far above 23, so it is refused. A wrapped value
    // could land between 0 and 23 and pass.
    auto timer = Timer(L"99999999999999999999999999", L"0", L"0");
    EXPECT_FALSE(Validate_Trigger_Settings({timer, Side(Trigger_None), H24}, message));
}

}  // namespace trigger_validation_test
