// The trigger settings page over the real home page, driven by touches: the type lists and the
// states they reach, the time and date proposal from the device clock, the day list, typing, the
// stored time shown again, the choice buttons, the threshold buttons and the check on Apply.

#include "ui/setup/TriggerSettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "ui/setup/testing/Trigger_Pages_Test_Support.h"

namespace triggersettings_test {

using namespace trigger_test;
using trigger_page::Time_Format_12H;
using trigger_page::Time_Format_24H;

// Fixture that opens the trigger page on the home page of `Trigger_Pages` and reads its elements
// by name. `trigger` may be replaced in the middle of a test: the helpers look at the member on
// each call, so they follow the new page.
class Trigger_Settings_Page : public Trigger_Pages {
protected:
    std::shared_ptr<TriggerSettings> trigger;

    // The base runs first because the trigger page is opened on what it sets up. A fatal failure
    // here makes GoogleTest skip the test body, so the tests may use `trigger` without checking
    // it.
    void SetUp() override {
        Trigger_Pages::SetUp();
        trigger = Open_Trigger_Settings();
        ASSERT_TRUE(trigger);
    }
    // The reverse of the set-up order: the fixture lets go of its page before the base takes down
    // what the page was opened on.
    void TearDown() override {
        trigger.reset();
        Trigger_Pages::TearDown();
    }

    // Built anew on each call rather than kept, so that it drives the page `trigger` holds now,
    // also after a test has opened a fresh one.
    Test_Driver Driver() const { return Test_Driver(trigger); }
    // The qualified call is needed: this overload hides the base's `Seen`, which takes an element
    // instead of a name.
    bool Seen(std::wstring_view name) const { return Trigger_Pages::Seen(trigger->Find_Name(name)); }
    // The result of `Find` is used unchecked, here and in the helpers below, so the name must be
    // that of an element of the given type on the page.
    std::wstring Text(std::wstring_view name) const { return trigger->Find<TextBox>(name)->Get_Text(); }
    // An index into the list, counted from 0; -1 means that nothing is selected. Tests on days and
    // months must therefore expect one less than the calendar number.
    int Selected(std::wstring_view name) const { return trigger->Find<ComboBox>(name)->Get_Selected_Index(); }
    std::size_t Items(std::wstring_view name) const { return trigger->Find<ComboBox>(name)->Item_Count(); }
    // Looks for the common base of check boxes and radio buttons, so that one helper serves
    // `RepeatTrigger` as well as the day and detection buttons.
    bool Checked(std::wstring_view name) const { return trigger->Find<ToggleButton>(name)->Get_Is_Checked(); }
};

TEST_F(Trigger_Settings_Page, LoadsEveryElementWithItsCaptionsAndLists) {
    EXPECT_EQ(trigger->Find<TextBlock>(L"textBlock")->Get_Text(), L"Start Trigger");
    EXPECT_EQ(trigger->Find<TextBlock>(L"textBlock15")->Get_Text(), L"Stop Trigger");
    EXPECT_EQ(trigger->Find<Button>(L"StartThreshold")->Get_Content(), L"Channel Threshold (s)");
    EXPECT_EQ(trigger->Find<CheckBox>(L"RepeatTrigger")->Get_Content(), L"Repeat Trigger Events");
    EXPECT_EQ(trigger->Find<RadioButton>(L"StopDigitalChannel3")->Get_Content(), L"High");
    EXPECT_EQ(trigger->Find<TextBlock>(L"textBlock13")->Get_Text(), L"Start Timer");
    EXPECT_EQ(trigger->Find<TextBlock>(L"textBlock12")->Get_Text(), L"Logging Duration");
    for (const wchar_t* list : {L"StartTriggerType", L"StopTriggerType"}) {
        const auto types = trigger->Find<ComboBox>(list);
        ASSERT_EQ(types->Item_Count(), 7u);
        EXPECT_EQ(types->Get_Item_Text(0), L"None");
        EXPECT_EQ(types->Get_Item_Text(6), L"External");
        // The Threshold entry is collapsed but keeps its place. Removing it would move External
        // from index 6 to 5, and the type numbers used by the lists and the stored records would
        // no longer agree.
        EXPECT_EQ(types->Get_Item(5)->Get_Visibility(), Visibility::Collapsed);
        EXPECT_EQ(types->Get_Item_Text(5), L"");
    }
    EXPECT_EQ(Items(L"month"), 12u);
    EXPECT_EQ(trigger->Find<ComboBox>(L"StopMonth")->Get_Item_Text(11), L"Dec");
    EXPECT_EQ(trigger->Find<ComboBox>(L"Start_AM_PM_Selector")->Get_Item_Text(1), L"PM");
    // The day and year lists as laid out, until something rebuilds them.
    EXPECT_EQ(Items(L"day"), 31u);
    EXPECT_EQ(trigger->Find<ComboBox>(L"day")->Get_Item_Text(0), L"01");
    // This is the laid-out list of seven years from 2014. Choosing Date and Time replaces it with
    // ten years counted from the device clock's year, so the counts 7 and 10 tell the two apart in
    // later tests.
    EXPECT_EQ(trigger->Find<ComboBox>(L"StopYear")->Get_Item_Text(0), L"2014");
    EXPECT_EQ(Items(L"StopYear"), 7u);
    // Nothing chosen yet: every selector and help section is collapsed.
    for (const wchar_t* name :
         {L"StartTimeSelector", L"StartDateSelector", L"StartDaySelector", L"StartAlarmOutput",
          L"StartThreshold", L"StartDigitalSignalSelector", L"StopTimeSelector", L"StopDigitalThreshold",
          L"HelpScreen", L"HelpScreen_None"}) {
        EXPECT_FALSE(Seen(name)) << platform::To_Utf8(name);
    }
}

// What each type shows on its half, chosen by touch (the Threshold entry by the stored index).
TEST_F(Trigger_Settings_Page, EachTypeShowsItsSelectorsOnItsOwnHalf) {
    // `state`, and the names in `shown`, come without the half they belong to; the loop puts Start
    // or Stop in front. What `shown` leaves out must be hidden, so a new selector has to be
    // entered in `selectors` too or its hiding goes unchecked.
    struct Case {
        int index;
        const wchar_t* state;
        std::initializer_list<const wchar_t*> shown;
        const wchar_t* help;
    };
    const Case cases[] = {
        {0, L"None", {}, L"HelpScreen_None"},
        {1, L"Timer", {L"TimeSelector", L"Timer_Label"}, L"HelpScreen_Timer"},
        {2, L"DateTime", {L"TimeSelector", L"DateSelector"}, L"HelpScreen_Date"},
        {3, L"WeekdayTime", {L"TimeSelector", L"DaySelector"}, L"HelpScreen_Week"},
        {4, L"Alarm", {L"AlarmOutput"}, L"HelpScreen_Alarm"},
        {5, L"Threshold", {L"Threshold"}, L"HelpScreen_Threshold"},
        {6, L"External", {L"DigitalSignalSelector"}, L"HelpScreen_External"},
    };
    const std::wstring selectors[] = {L"TimeSelector", L"DateSelector", L"DaySelector",
                                      L"AlarmOutput",  L"Threshold",    L"DigitalSignalSelector",
                                      L"Timer_Label"};
    // Finds the element of one half by joining the names, as in Start + DateSelector. The timer
    // labels do not follow that pattern, so `Timer_Label` is a name of this test alone, turned
    // into textBlock13 for the start and textBlock12 for the stop.
    const auto element = [&](const std::wstring& half, const std::wstring& selector) {
        if (selector == L"Timer_Label")
            return trigger->Find_Name(half == L"Start" ? L"textBlock13" : L"textBlock12");
        return trigger->Find_Name(half + selector);
    };
    // The help panel is shown by the home page's help button; its section follows the start.
    trigger->Find<ScrollViewer>(L"HelpScreen")->Set_Visibility(Visibility::Visible);
    for (const Case& c : cases) {
        for (const std::wstring half : {L"Start", L"Stop"}) {
            const auto list = half + L"TriggerType";
            // A collapsed entry refuses a touch, so type 5 is reached by setting the index in
            // code. The refusal is tested first, while the list still stands on Alarm from the
            // case before.
            if (c.index == 5) {
                EXPECT_FALSE(Driver().Select(list, 5)) << "the hidden Threshold entry cannot be touched";
                ASSERT_TRUE(trigger->Find<ComboBox>(list)->Set_Selected_Index(5));
            } else {
                ASSERT_TRUE(Driver().Select(list, c.index)) << c.index;
            }
            EXPECT_EQ(Driver().State(half + L"TriggerState"), half + L"_" + c.state);
            for (const auto& selector : selectors) {
                // The comparison is between a wide string and a character pointer, which compares
                // the characters and not the addresses. For DateTime the selectors found are
                // TimeSelector and DateSelector, and the other five must be hidden.
                const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const wchar_t* s) {
                                          return selector == s;
                                      }) != c.shown.end();
                EXPECT_EQ(Trigger_Pages::Seen(element(half, selector)), expected)
                    << platform::To_Utf8(half + L" " + c.state + L": " + selector);
            }
            // No type opens this element on the stop half, and a choice on the start half must not
            // open it either, so it is checked after every step.
            EXPECT_FALSE(Seen(L"StopDigitalThreshold"));
        }
        // Going through the whole list of sections also proves that the section of the type before
        // has been closed again: exactly one matches `c.help`.
        for (const wchar_t* help :
             {L"HelpScreen_None", L"HelpScreen_Timer", L"HelpScreen_Date", L"HelpScreen_Week",
              L"HelpScreen_Alarm", L"HelpScreen_Threshold", L"HelpScreen_External"}) {
            EXPECT_EQ(Seen(help), std::wstring(help) == c.help) << platform::To_Utf8(help);
        }
    }
    // The Threshold state shows its button with its caption.
    ASSERT_TRUE(trigger->Find<ComboBox>(L"StartTriggerType")->Set_Selected_Index(5));
    EXPECT_TRUE(Seen(L"StartThreshold"));
    EXPECT_EQ(trigger->Find<Button>(L"StartThreshold")->Get_Content(), L"Channel Threshold (s)");
}

// The home page's flag follows the start list alone: Alarm sets it to 1, a stop choice leaves it,
// None sets it back to 0, and a later stop Timer does not raise it. `m_SelectedTriggerIndex` is
// shared by both lists, so it cannot tell which half was changed.
TEST_F(Trigger_Settings_Page, OnlyTheStartListSetsWhetherAStartTriggerIsSet) {
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 4));
    EXPECT_EQ(page->Start_Trigger(), 1);
    EXPECT_EQ(trigger->m_SelectedTriggerIndex, 4);
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 3));
    EXPECT_EQ(page->Start_Trigger(), 1);
    EXPECT_EQ(trigger->m_SelectedTriggerIndex, 3) << "both lists write the index of the last choice";
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 0));
    EXPECT_EQ(page->Start_Trigger(), 0);
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 1));
    EXPECT_EQ(page->Start_Trigger(), 0);
}

TEST_F(Trigger_Settings_Page, SwitchingFromWeekdayToDateHidesTheWeekDaysAndShowsTheDate) {
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 3));
    EXPECT_TRUE(Seen(L"StartSu"));
    // textBlock13 is the label of the start timer; a weekday time shares the time boxes with the
    // timer but must not show that label.
    EXPECT_FALSE(Seen(L"textBlock13"));
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 2));
    EXPECT_FALSE(Seen(L"StartSu"));
    EXPECT_TRUE(Seen(L"year"));
}

// The AM/PM lists by clock format: shown for the clock-time types under the 12-hour clock, never
// for a timer.
TEST_F(Trigger_Settings_Page, TheAmPmListFollowsTheClockFormatForClockTimesOnly) {
    struct Case {
        int format, type;
        bool shown;
    };
    // clang-format off
    const Case cases[] = {
        {Time_Format_12H, 2, true},
        {Time_Format_12H, 3, true},
        {Time_Format_12H, 1, false},
        {Time_Format_24H, 2, false},
        {Time_Format_24H, 3, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The format has to be in place before the type is chosen, since the choice of the type is
        // what is expected to show or hide the AM/PM list.
        page->Set_Time_Format(c.format);
        for (const std::wstring half : {L"Start", L"Stop"}) {
            // Passing through None makes the next choice a real change of the selection, so the
            // page reacts to it under the format just set and not with what an earlier case left
            // behind.
            ASSERT_TRUE(Driver().Select(half + L"TriggerType", 0));
            ASSERT_TRUE(Driver().Select(half + L"TriggerType", c.type));
            EXPECT_EQ(Seen(half + L"_AM_PM_Selector"), c.shown) << c.format << " type " << c.type;
        }
    }
}

// ---- Time and date entry ---------------------------------------------------------------------

TEST_F(Trigger_Settings_Page, DateAndTimeProposesTheDeviceClockOnceAndResetsTheYearEveryTime) {
    page->Set_Time_Format(Time_Format_12H);  // the proposal is a 24-hour time under either clock
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 2));
    // The device clock of these tests stands at 14:07:09 on 10 May 2026. The proposal writes plain
    // numbers, 7 and not 07.
    EXPECT_EQ(Text(L"hour"), L"14");
    EXPECT_EQ(Text(L"min"), L"7");
    EXPECT_EQ(Text(L"sec"), L"9");
    // Index 9 is the 10th, and index 4 in the next line is May, as both lists count from 0.
    EXPECT_EQ(Selected(L"day"), 9);
    EXPECT_EQ(Selected(L"month"), 4);
    // The year list is rebuilt from the clock's year: ten entries, 2026 at index 0 up to 2035 at
    // index 9.
    ASSERT_EQ(Items(L"year"), 10u);
    EXPECT_EQ(trigger->Find<ComboBox>(L"year")->Get_Item_Text(0), L"2026");
    EXPECT_EQ(trigger->Find<ComboBox>(L"year")->Get_Item_Text(9), L"2035");
    EXPECT_EQ(Selected(L"year"), 0);
    EXPECT_EQ(Selected(L"Start_AM_PM_Selector"), -1) << "no AM/PM is proposed";

    // Edited, then the type chosen again: the time and date stay, the year goes back.
    ASSERT_TRUE(Driver().Type(L"hour", L"9"));
    ASSERT_TRUE(Driver().Select(L"day", 2));
    // Index 3 is 2029, which differs from the proposed 2026, so the return to index 0 further down
    // can be seen.
    ASSERT_TRUE(Driver().Select(L"year", 3));
    // The detour through the weekday type is needed to choose Date and Time a second time. Hour 9
    // and the 3rd survive it, which shows that the clock is not proposed over entries already
    // made.
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 3));
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 2));
    EXPECT_EQ(Text(L"hour"), L"9");
    EXPECT_EQ(Selected(L"day"), 2);
    EXPECT_EQ(Selected(L"year"), 0);

    // The stop half proposes on its own elements; a weekday proposes the time alone.
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 3));
    EXPECT_EQ(Text(L"StopHour"), L"14");
    // A weekday trigger has no date, so the stop day stays unselected and the stop year list keeps
    // its seven laid-out entries. It also shows that the start half's proposal did not spill over.
    EXPECT_EQ(Selected(L"StopDay"), -1);
    EXPECT_EQ(Items(L"StopYear"), 7u);
}

TEST_F(Trigger_Settings_Page, TheDayListFollowsTheMonthAndTheYear) {
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 2));  // years 2026 to 2035, May the 10th
    // January comes first because it has 31 days: index 30, the 31st, must exist before a shorter
    // month can cut it back.
    ASSERT_TRUE(Driver().Select(L"month", 0));
    ASSERT_TRUE(Driver().Select(L"day", 30));
    // `days` is the expected length of the day list and `day` the expected index in it, one less
    // than the day of the month. A row with a null `list` checks nothing: it goes back to 31
    // January for the row after it.
    struct Step {
        const char* what;
        const wchar_t* list;
        int index;
        std::size_t days;
        int day;
    };
    // The selection is cut to the last day when the month gets shorter and is not restored when it
    // gets longer. From the 31st (index 30) April leaves index 29; March offers 31 days again but
    // stays at 29. In February 2026 index 30 becomes 27; the leap year 2028 adds a 29th day
    // without moving the selection.
    const Step steps[] = {
        {"31st, then April: the 30th", L"month", 3, 30, 29},
        {"then March: 31 days, the 30th kept", L"month", 2, 31, 29},
        {"31st, then February of 2026: the 28th", nullptr, 0, 0, 0},
        {"", L"month", 1, 28, 27},
        {"February of the leap year 2028 offers 29 days, the 28th kept", L"year", 2, 29, 27},
        {"back to 2027: 28 days", L"year", 1, 28, 27},
    };
    for (const Step& s : steps) {
        // Without this reset February would start from the 30th, and the cut from the 31st would
        // not be tested. The year is left at 2026, which the February row relies on.
        if (s.list == nullptr) {
            ASSERT_TRUE(Driver().Select(L"month", 0));
            ASSERT_TRUE(Driver().Select(L"day", 30));
            continue;
        }
        ASSERT_TRUE(Driver().Select(s.list, s.index)) << s.what;
        EXPECT_EQ(Items(L"day"), s.days) << s.what;
        EXPECT_EQ(Selected(L"day"), s.day) << s.what;
    }
    EXPECT_EQ(trigger->Find<ComboBox>(L"day")->Get_Item_Text(0), L"1")
        << "a rebuilt list shows plain numbers";
    // With January chosen a year change leaves the day list alone.
    ASSERT_TRUE(Driver().Select(L"month", 0));
    ASSERT_TRUE(Driver().Select(L"day", 30));
    // The steps ended on 2027, index 1, so index 2 is a real change, and into a leap year. January
    // has 31 days in both years, so neither the list nor the selected 31st may move.
    ASSERT_TRUE(Driver().Select(L"year", 2));
    EXPECT_EQ(Items(L"day"), 31u);
    EXPECT_EQ(Selected(L"day"), 30);
}

TEST_F(Trigger_Settings_Page, TheTimeBoxesTakeTwoDigitsAndEnterMovesToTheYear) {
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 2));
    // Choosing the type has already proposed the clock's seconds. The box is emptied so that the
    // checks on the letter and the minus sign start with nothing in it.
    trigger->Find<TextBox>(L"StopSec")->Set_Text(L"");
    (void)Driver().Type(L"StopSec", L"a");
    EXPECT_EQ(Text(L"StopSec"), L"") << "a letter disappears at once";
    (void)Driver().Type(L"StopSec", L"-");
    EXPECT_EQ(Text(L"StopSec"), L"");
    EXPECT_TRUE(Driver().Type(L"StopSec", L"45"));
    EXPECT_FALSE(Driver().Type(L"StopSec", L"6")) << "a third digit is refused";
    // The refused digit must leave the text as it was: neither 456 nor a box that starts again
    // with 6.
    EXPECT_EQ(Text(L"StopSec"), L"45");
    // Enter in the seconds box leads on to the date. The Date and Time type chosen above is what
    // puts the year list on view to take the focus.
    ASSERT_TRUE(Driver().Press_Key(L"StopSec", Key::Enter));
    EXPECT_TRUE(trigger->Find<ComboBox>(L"StopYear")->Has_Focus());
    // Getting the focus selects the box's text, so a new number replaces it.
    ASSERT_TRUE(Driver().Click(L"StopMin"));
    // The selection must be as long as the text itself. The proposed minute is the single digit 7,
    // so a fixed length of 2 would be wrong here.
    EXPECT_EQ(trigger->Find<TextBox>(L"StopMin")->Get_Selection_Length(),
              static_cast<int>(Text(L"StopMin").size()));
}

TEST_F(Trigger_Settings_Page, AStoredTimeComesBackAsTheSameTimeOfDay) {
    // `code` tells how the hour was stored: 0 and 1 are AM and PM of a 12-hour time, 2 is no
    // AM/PM, 3 and 4 are 24-hour times stored before and after noon. `am_pm` is the expected index
    // in the AM/PM list, with -1 for no selection and -2 for a case that does not check it.
    struct Case {
        const char* what;
        bool start;
        int format;
        const wchar_t* hour;
        int code;
        const wchar_t* shown;
        int am_pm;
    };
    // The hour is converted to the clock format now set: 3 PM becomes 3 + 12 = 15, 12 AM becomes
    // 0, 12 PM stays 12, and 15 becomes 3 with PM. Codes 3 and 4 speak of the moment of storing,
    // not of the hour: a 9 with code 4 is still 9 in the morning, so AM is expected.
    const Case cases[] = {
        {"12-hour PM under the 24-hour clock", true, Time_Format_24H, L"3", 1, L"15", -2},
        {"12 AM under the 24-hour clock", true, Time_Format_24H, L"12", 0, L"0", -2},
        {"12 PM under the 24-hour clock", true, Time_Format_24H, L"12", 1, L"12", -2},
        {"24-hour 15 under the 12-hour clock", true, Time_Format_12H, L"15", 4, L"3", 1},
        {"24-hour 0 under the 12-hour clock", true, Time_Format_12H, L"0", 3, L"12", 0},
        {"12-hour 5 PM under the 12-hour clock", true, Time_Format_12H, L"5", 1, L"5", 1},
        {"stop: 24-hour 15 under the 24-hour clock selects AM", false, Time_Format_24H, L"15", 4, L"15", 0},
        {"stop: 24-hour 15 under the 12-hour clock", false, Time_Format_12H, L"15", 4, L"3", 1},
        {"stop: 24-hour 9 stored after noon, under the 12-hour clock", false, Time_Format_12H, L"9", 4, L"9",
         0},
        {"stop: no AM/PM", false, Time_Format_12H, L"7", 2, L"7", -1},
    };
    for (const Case& c : cases) {
        page->Set_Time_Format(c.format);
        const auto list = c.start ? trigger->Find<ComboBox>(L"Start_AM_PM_Selector")
                                  : trigger->Find<ComboBox>(L"Stop_AM_PM_Selector");
        (void)list->Set_Selected_Index(-1);
        // The AM/PM selection was cleared just before, so what is found afterwards comes from this
        // call and not from the case before.
        if (c.start)
            trigger->Set_Start_Time(c.hour, L"15", L"00", c.code);
        else
            trigger->Set_Stop_Time(c.hour, L"15", L"00", c.code);
        EXPECT_EQ(Text(c.start ? L"hour" : L"StopHour"), c.shown) << c.what;
        EXPECT_EQ(Text(c.start ? L"min" : L"StopMin"), L"15") << c.what;
        // Minutes and seconds go into the boxes as the text given, so 00 keeps both digits; the
        // hour is the part that gets converted.
        EXPECT_EQ(Text(c.start ? L"sec" : L"StopSec"), L"00") << c.what;
        if (c.am_pm != -2) {
            EXPECT_EQ(list->Get_Selected_Index(), c.am_pm) << c.what;
        }
        // The start list has to follow the clock format although no trigger type is chosen
        // anywhere in this test.
        if (c.start) {
            EXPECT_EQ(list->Get_Visibility(),
                      c.format == Time_Format_12H ? Visibility::Visible : Visibility::Collapsed)
                << c.what;
        }
    }
}

// ---- The stored record ----------------------------------------------------------------------

// One half of a trigger record, by the fields its type uses.
struct Half_Record {
    // The defaults let a case name just the fields its type uses. The designated initializers must
    // keep the order in which the fields are declared here.
    int type = trigger_page::Trigger_None;
    // `am_pm` is the same storage code as in the test above, 0 to 4, and not an index in the AM/PM
    // list.
    int hour = 0, minute = 0, second = 0, am_pm = 0;
    // Positions in the page's lists, not calendar numbers: day 11 is the 12th, month 5 is June,
    // and year 1 is the year after the clock's, 2027.
    int day = 0, month = 0, year = 0;
    // `weekday` 1 is Monday and 5 is Friday. `output` and `edge` carry the number of their button,
    // counted from 1, so 0 means that no button is checked.
    int weekday = 0, output = 0, edge = 0;
};

// Turns two halves into the stored layout, which keeps an array for each field instead of a
// structure for each half. Position 0 is the start and position 1 the stop; `Repeat` belongs to
// the record as a whole.
Param_Store::Trigger_Parameters Record(const Half_Record& start, const Half_Record& stop,
                                       bool repeat = false) {
    Param_Store::Trigger_Parameters r;
    std::size_t side = 0;
    // The braced list fixes the order, start before stop, on which the meaning of `side` rests. It
    // holds copies of the two halves that live until the loop ends.
    for (const Half_Record& half : {start, stop}) {
        r.Event_Type[side] = half.type;
        r.Hour[side] = half.hour, r.Minute[side] = half.minute, r.Second[side] = half.second;
        r.AM_PM[side] = half.am_pm;
        r.Day[side] = half.day, r.Month[side] = half.month, r.Year[side] = half.year;
        r.Weekday[side] = half.weekday, r.Alarm_Output[side] = half.output, r.External_Edge[side] = half.edge;
        ++side;
    }
    r.Repeat = repeat;
    return r;
}

// A record loaded into a fresh page comes back from it as it was, or as the page changed it, and
// the check on Apply takes it or refuses it with its message. The device clock reads 14:07, so
// a time collected under the 24-hour clock carries the afternoon's code 4.
TEST_F(Trigger_Settings_Page, TheStoredRecordComesBackAsItWasLoaded) {
    // A case without a `loaded` record must give a `changed` one, because the comparison falls
    // back on `loaded` when `changed` is missing.
    struct Case {
        const char* what;
        int time_format;
        std::optional<Param_Store::Trigger_Parameters> loaded;   // none: no record stored
        std::optional<Param_Store::Trigger_Parameters> changed;  // what comes back when not the same
        const wchar_t* start_state;
        const wchar_t* stop_state;
        const wchar_t* refusal;  // the check's message; none when it passes
    };
    // A half of type None with its fields at 0. It is also what the page must give back when no
    // record is stored.
    const Half_Record none{};
    // Loading and checking are separate steps. Hour 24 is loaded and collected unchanged and
    // refused by the check alone. A number without a button, such as weekday 7 or output 5, checks
    // nothing, so it comes back as 0 and the check asks for a choice. A start at 10:00 on day 1
    // with a stop at 9:00 on day 2 is refused, because the time of day is compared without the
    // day.
    const Case cases[] = {
        {"no record stored: none on both halves", Time_Format_24H, std::nullopt, Record(none, none),
         L"Start_None", L"Stop_None", nullptr},
        {"two timers with repeat", Time_Format_24H,
         Record({.type = 1, .hour = 1, .minute = 30, .am_pm = 4}, {.type = 1, .second = 5, .am_pm = 4}, true),
         std::nullopt, L"Start_Timer", L"Stop_Timer", nullptr},
        {"two dates under the 12-hour clock", Time_Format_12H,
         Record({.type = 2, .hour = 8, .minute = 5, .am_pm = 1, .day = 11, .month = 5, .year = 1},
                {.type = 2, .hour = 11, .am_pm = 1, .day = 11, .month = 5, .year = 1}),
         std::nullopt, L"Start_DateTime", L"Stop_DateTime", nullptr},
        {"two week days", Time_Format_24H,
         Record({.type = 3, .hour = 10, .minute = 30, .second = 20, .am_pm = 4, .weekday = 3},
                {.type = 3, .hour = 23, .minute = 59, .second = 59, .am_pm = 4, .weekday = 6}),
         std::nullopt, L"Start_WeekdayTime", L"Stop_WeekdayTime", nullptr},
        {"an alarm output to an external falling edge", Time_Format_24H,
         Record({.type = 4, .output = 3}, {.type = 6, .edge = 2}), std::nullopt, L"Start_Alarm",
         L"Stop_External", nullptr},
        {"an external low level to an alarm output", Time_Format_24H,
         Record({.type = 6, .edge = 4}, {.type = 4, .output = 1}), std::nullopt, L"Start_External",
         L"Stop_Alarm", nullptr},
        {"channel thresholds to none", Time_Format_24H, Record({.type = 5}, none), std::nullopt,
         L"Start_Threshold", L"Stop_None", nullptr},
        {"a time saved in the morning takes the code of the clock's afternoon", Time_Format_24H,
         Record({.type = 1, .hour = 9, .am_pm = 3}, none), Record({.type = 1, .hour = 9, .am_pm = 4}, none),
         L"Start_Timer", L"Stop_None", nullptr},
        {"the fields of the other types are not kept", Time_Format_24H,
         Record({.type = 1, .minute = 10, .am_pm = 4, .day = 5, .weekday = 2, .output = 3},
                {.type = 4, .hour = 7, .output = 2}),
         Record({.type = 1, .minute = 10, .am_pm = 4}, {.type = 4, .output = 2}), L"Start_Timer",
         L"Stop_Alarm", nullptr},
        {"a stop earlier in the day than the start", Time_Format_24H,
         Record({.type = 3, .hour = 10, .am_pm = 4, .weekday = 1},
                {.type = 3, .hour = 9, .am_pm = 4, .weekday = 2}),
         std::nullopt, L"Start_WeekdayTime", L"Stop_WeekdayTime",
         L"Stop Trigger time must be greater than Start Trigger time."},
        {"hour 24 of a timer under the 24-hour clock", Time_Format_24H,
         Record({.type = 1, .hour = 24, .am_pm = 4}, none), std::nullopt, L"Start_Timer", L"Stop_None",
         L"Hours must be 23 or less."},
        {"a week day without a button checks none", Time_Format_24H,
         Record({.type = 3, .hour = 10, .am_pm = 4, .weekday = 7}, none),
         Record({.type = 3, .hour = 10, .am_pm = 4}, none), L"Start_WeekdayTime", L"Stop_None",
         L"Please select the day of the week"},
        {"an alarm output without a button checks none", Time_Format_24H,
         Record({.type = 4, .output = 5}, none), Record({.type = 4}, none), L"Start_Alarm", L"Stop_None",
         L"Select an Alarm Ouptut"},
        {"an external option without a button checks none", Time_Format_24H,
         Record({.type = 6, .edge = 9}, none), Record({.type = 6}, none), L"Start_External", L"Stop_None",
         L"Please select External Trigger start type"},
        {"a stop on thresholds with none chosen", Time_Format_24H, Record(none, {.type = 5}), std::nullopt,
         L"Start_None", L"Stop_Threshold", L"Please Select a Channel Threshold"},
    };
    // The start thresholds are chosen, the stop ones are not.
    Add_Threshold_Row(true, L"CH1", L"Ch1", L"High", L"5.00");
    for (const Case& c : cases) {
        // Puts the case's text into every failure message of this round, as the checks below carry
        // none of their own.
        SCOPED_TRACE(c.what);
        // Set before the page is opened and the record loaded, because the format decides how the
        // stored hour is shown and which code is collected with it.
        page->Set_Time_Format(c.time_format);
        (void)page->Take_Out_Of_Content(trigger);
        // A new page for each case keeps boxes and buttons of the case before out of the result.
        // The old page has just been taken out of the home page's content, and this assignment
        // gives up the fixture's hold on it.
        trigger = Open_Trigger_Settings();
        ASSERT_TRUE(trigger);
        // A missing record is handed over as a null pointer, which must lead to None on both
        // halves.
        trigger->Load_Record(c.loaded ? &*c.loaded : nullptr);
        EXPECT_EQ(Driver().State(L"StartTriggerState"), c.start_state);
        EXPECT_EQ(Driver().State(L"StopTriggerState"), c.stop_state);
        // The base record is empty, so whatever comes back was read from the page. A field that
        // the page forgot to load would show up here as a 0.
        EXPECT_EQ(Describe(trigger->Collect_Record({})), Describe(c.changed ? *c.changed : *c.loaded));
        EXPECT_EQ(trigger->Validate_Trigger_Settings(), c.refusal == nullptr);
        // A check that passes must leave an empty message, not just return true.
        EXPECT_EQ(trigger->Validation_Message(), c.refusal ? c.refusal : L"");
    }
}

// What the page shows of a loaded record is what a person reads and touches: the time in the
// boxes, the chosen buttons and the date lists; a touch changes what it collects.
TEST_F(Trigger_Settings_Page, ALoadedRecordIsShownOnTheElementsAndTouchesChangeIt) {
    page->Set_Time_Format(Time_Format_12H);
    // The halves differ in type, and the fields used have values other than their defaults where
    // possible, so that a mix-up of start and stop would be noticed.
    const auto loaded =
        Record({.type = 2, .hour = 8, .minute = 5, .am_pm = 1, .day = 11, .month = 5, .year = 1},
               {.type = 3, .hour = 9, .minute = 0, .second = 30, .am_pm = 1, .weekday = 5}, true);
    trigger->Load_Record(&loaded);
    EXPECT_EQ(Text(L"hour"), L"8");
    EXPECT_EQ(Text(L"min"), L"5");
    // Code 1, PM of a 12-hour time, happens to be index 1 in the list as well; under this clock
    // hour 8 needs no conversion.
    EXPECT_EQ(Selected(L"Start_AM_PM_Selector"), 1);
    // The text at the selected index is read, not the index, so this also covers how the list was
    // filled: stored day 11 must read as 12, month 5 as Jun and year 1 as 2027.
    EXPECT_EQ(trigger->Find<ComboBox>(L"day")->Get_Item_Text(static_cast<std::size_t>(Selected(L"day"))),
              L"12");
    EXPECT_EQ(trigger->Find<ComboBox>(L"month")->Get_Item_Text(static_cast<std::size_t>(Selected(L"month"))),
              L"Jun");
    EXPECT_EQ(trigger->Find<ComboBox>(L"year")->Get_Item_Text(static_cast<std::size_t>(Selected(L"year"))),
              L"2027");
    EXPECT_EQ(Text(L"StopSec"), L"30");
    EXPECT_TRUE(Checked(L"StopFr"));
    EXPECT_TRUE(Checked(L"RepeatTrigger"));

    // Monday has to take Friday's place in the group: the stop weekday goes from 5 to 1, with no
    // separate step to clear Friday.
    ASSERT_TRUE(Driver().Click(L"StopMo"));
    ASSERT_TRUE(Driver().Set_Checked(L"RepeatTrigger", false));
    ASSERT_TRUE(Driver().Click(L"hour"));  // the focus selects the hour, which the typing replaces
    ASSERT_TRUE(Driver().Type(L"hour", L"7"));
    // Starting from a copy of the loaded record means that every field not changed below must come
    // back untouched, the other half's included.
    auto expected = loaded;
    expected.Weekday[1] = 1;
    expected.Repeat = false;
    expected.Hour[0] = 7;
    EXPECT_EQ(Describe(trigger->Collect_Record({})), Describe(expected));
}

// ---- Choice buttons --------------------------------------------------------------------------

TEST_F(Trigger_Settings_Page, ChoiceButtonsWriteTheirValueIntoTheirHalfsMember) {
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 3));
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 3));
    ASSERT_TRUE(Driver().Click(L"StartSa"));
    // The member is a character buffer. Making a string of it compares the text up to its
    // terminator and not the address.
    EXPECT_EQ(std::wstring(trigger->m_pWeek.data()), L"Sa");
    ASSERT_TRUE(Driver().Click(L"StopMo"));
    EXPECT_EQ(std::wstring(trigger->m_pStopWeek.data()), L"Mo");
    // The stop choice must not reach the start half's member: both day groups use the same short
    // names, so a shared member would now hold Mo.
    EXPECT_EQ(std::wstring(trigger->m_pWeek.data()), L"Sa");
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 4));
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 4));
    ASSERT_TRUE(Driver().Click(L"TAlarmOutput3"));
    ASSERT_TRUE(Driver().Click(L"StopAlarmOutput1"));
    // The member holds the number of the button as text. The stop output is touched after it, so a
    // handler that wrote to the wrong half would leave 1 here.
    EXPECT_EQ(trigger->m_TriggerAlarmOutput, L"3");
    EXPECT_EQ(trigger->m_StopAlarmOutput, L"1");
    EXPECT_TRUE(Checked(L"TAlarmOutput3")) << "the stop group is a group of its own";
}

// The stop detection options a start option allows, by touches on both halves.
TEST_F(Trigger_Settings_Page, TheStartDetectionOptionLimitsTheStopOptions) {
    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 6));
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 6));
    // The stop option is chosen before the start option on purpose: the start choice must then
    // take away an option that is already checked.
    ASSERT_TRUE(Driver().Click(L"StopDigitalChannel3"));
    ASSERT_TRUE(Driver().Click(L"StartDigitalChannel3"));
    EXPECT_EQ(trigger->m_TriggerDigitalChannel, L"3");
    // Reads the four stop options in order, with button 1 at position 0, so that one comparison
    // covers both the allowed and the barred ones.
    const auto stop_enabled = [&] {
        std::array<bool, 4> enabled{};
        for (int i = 0; i < 4; ++i)
            enabled[i] = trigger->Find_Name(L"StopDigitalChannel" + std::to_wstring(i + 1))->Get_Is_Enabled();
        return enabled;
    };
    // Start option 3 leaves stop options 2 and 4; further down, start option 4 leaves 1 and 3, and
    // start option 1 bars just option 3.
    EXPECT_EQ(stop_enabled(), (std::array<bool, 4>{false, true, false, true}));
    EXPECT_FALSE(Checked(L"StopDigitalChannel3")) << "a disabled option is unchecked";
    EXPECT_EQ(trigger->m_StopDigitalChannel, L"3") << "unchecking keeps the member";
    std::wstring message;
    // The refusal shows that the check goes by the checked buttons. `m_StopDigitalChannel` still
    // reads 3 at this point, so code that needs the current choice cannot rely on the member.
    EXPECT_FALSE(trigger->Validate_Trigger_Settings());
    EXPECT_EQ(trigger->Validation_Message(), L"Please select External Trigger stop type");

    ASSERT_TRUE(Driver().Click(L"StartDigitalChannel4"));
    EXPECT_EQ(stop_enabled(), (std::array<bool, 4>{true, false, true, false}));
    ASSERT_TRUE(Driver().Click(L"StartDigitalChannel1"));
    EXPECT_EQ(stop_enabled(), (std::array<bool, 4>{true, true, false, true}));
    EXPECT_FALSE(Driver().Click(L"StopDigitalChannel3")) << "a disabled option refuses a touch";
    // An allowed option ends the state in which no stop button was checked: the member moves on
    // from the old 3 to 2, and the check passes again.
    ASSERT_TRUE(Driver().Click(L"StopDigitalChannel2"));
    EXPECT_EQ(trigger->m_StopDigitalChannel, L"2");
    EXPECT_TRUE(Checked(L"StartDigitalChannel1")) << "a stop option changes nothing on the start side";
    EXPECT_TRUE(trigger->Validate_Trigger_Settings());
}

// ---- Threshold buttons -----------------------------------------------------------------------

TEST_F(Trigger_Settings_Page, AThresholdButtonWithoutChannelsSaysSoAndOpensNothing) {
    // Both halves are put on Threshold by index, since the entry cannot be touched; that state
    // shows the buttons pressed below.
    ASSERT_TRUE(trigger->Find<ComboBox>(L"StartTriggerType")->Set_Selected_Index(5));
    ASSERT_TRUE(trigger->Find<ComboBox>(L"StopTriggerType")->Set_Selected_Index(5));
    ASSERT_TRUE(Driver().Click(L"StartThreshold"));
    EXPECT_EQ(Info_Text(), L"No Channel Configured to Configure Start Threshold");
    ASSERT_TRUE(Driver().Click(L"StopThreshold"));
    EXPECT_EQ(Info_Text(), L"No Channel Configured to Configure Stop Threshold");
    // The button must stop at the message. With no list page opened, the trigger page stays the
    // one in use and can be tried again once a channel exists.
    EXPECT_FALSE(page->Sub<::TriggerSettings_ThresholdList>());

    Add_Channels({L"Voltage"});
    ASSERT_TRUE(Driver().Click(L"StopThreshold"));
    ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
    // 0 means the stop side: the list page is shared by both triggers, and the button pressed
    // decides whose thresholds it shows.
    EXPECT_EQ(page->Shows_Start_Thresholds(), 0);
    // The trigger page is collapsed while the list is open, so its elements and entries are still
    // there behind it.
    EXPECT_EQ(trigger->Get_Visibility(), Visibility::Collapsed);
    // The toolbar belongs to the home page and not to the trigger page, so it is looked up with a
    // driver over `page`.
    EXPECT_TRUE(Shown(Test_Driver(page).Find(L"ThresholdListToolbar")));
}

// ---- The check on Apply reads the page -------------------------------------------------------

TEST_F(Trigger_Settings_Page, TheCheckReadsWhatThePageHolds) {
    EXPECT_TRUE(trigger->Validate_Trigger_Settings()) << "nothing chosen counts as None on both halves";

    ASSERT_TRUE(Driver().Select(L"StartTriggerType", 3));  // 14:07:09 proposed
    // The proposal has filled in the time, so the day is the one entry missing and the message
    // must name it.
    EXPECT_FALSE(trigger->Validate_Trigger_Settings());
    EXPECT_EQ(trigger->Validation_Message(), L"Please select the day of the week");
    ASSERT_TRUE(Driver().Click(L"StartMo"));
    EXPECT_TRUE(trigger->Validate_Trigger_Settings());
    // The message of the refusal above must be gone once the check passes, otherwise the user
    // would read an old complaint.
    EXPECT_EQ(trigger->Validation_Message(), L"");

    // A stop earlier in the day than the start is refused, whatever the day.
    ASSERT_TRUE(Driver().Select(L"StopTriggerType", 3));
    ASSERT_TRUE(Driver().Click(L"StopTu"));
    // The stop half has proposed 14:07:09 too. With the hour changed to 9 it reads 9:07:09, before
    // the start on the clock although Tuesday follows Monday.
    trigger->Find<TextBox>(L"StopHour")->Set_Text(L"9");
    EXPECT_FALSE(trigger->Validate_Trigger_Settings());
    EXPECT_EQ(trigger->Validation_Message(), L"Stop Trigger time must be greater than Start Trigger time.");

    // Under the 12-hour clock 11 AM to 1 PM is a forward span.
    page->Set_Time_Format(Time_Format_12H);
    trigger->Find<TextBox>(L"hour")->Set_Text(L"11");
    trigger->Find<TextBox>(L"min")->Set_Text(L"0");
    trigger->Find<TextBox>(L"sec")->Set_Text(L"0");
    (void)trigger->Find<ComboBox>(L"Start_AM_PM_Selector")->Set_Selected_Index(0);
    // By the numbers alone 1 is less than 11. With PM it is 13:00, two hours after the start, so
    // the check must convert both times before it compares them.
    trigger->Find<TextBox>(L"StopHour")->Set_Text(L"1");
    trigger->Find<TextBox>(L"StopMin")->Set_Text(L"0");
    trigger->Find<TextBox>(L"StopSec")->Set_Text(L"0");
    (void)trigger->Find<ComboBox>(L"Stop_AM_PM_Selector")->Set_Selected_Index(1);
    EXPECT_TRUE(trigger->Validate_Trigger_Settings()) << platform::To_Utf8(trigger->Validation_Message());

    // The stop threshold list of the home page is what a Threshold stop needs.
    ASSERT_TRUE(trigger->Find<ComboBox>(L"StopTriggerType")->Set_Selected_Index(5));
    EXPECT_FALSE(trigger->Validate_Trigger_Settings());
    EXPECT_EQ(trigger->Validation_Message(), L"Please Select a Channel Threshold");
    // `false` adds the row on the stop side. The page itself is not touched between the two
    // checks, so the change from refused to accepted comes from the home page's list.
    Add_Threshold_Row(false, L"CH1", L"Ch1", L"High", L"10.00");
    EXPECT_TRUE(trigger->Validate_Trigger_Settings());
}

}  // namespace triggersettings_test
