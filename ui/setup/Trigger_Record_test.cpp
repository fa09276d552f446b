// The trigger record from touches to the settings store and back: what the page holds is stored
// by the home page's save through the settings library, read back from its file by a fresh
// library object, and shown again by the home page's load on a fresh page as the same entries,
// so that an Apply without edits stores the same record.

#include <gtest/gtest.h>

#include <functional>

#include "settings/Configuration_Manager.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/setup/testing/Trigger_Pages_Test_Support.h"

namespace trigger_record_test {

using namespace trigger_test;
using trigger_page::Time_Format_12H;
using trigger_page::Time_Format_24H;

// Stored as the built-in administrator, logged in as after the log-in screen.
class Trigger_Record : public Trigger_Pages {
protected:
    void SetUp() override {
        Trigger_Pages::SetUp();
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Login(L"kavri", L"brisk"), 0);
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        // The user's settings folder, as the log-in handler makes it.
        Make_Folders(L"/NANDFlash/0409/Profiles/kavri/Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
    }

    // A fresh page as the settings menu opens it on a logger with no trigger stored yet.
    std::shared_ptr<TriggerSettings> Fresh_Page() {
        Drop_Page();
        auto trigger = Open_Trigger_Settings();
        page->Map_Trigger_Parameter_List(Param_Store::Trigger_Parameter_List{});
        return trigger;
    }
    // As a successful Apply drops the page: the next load makes a fresh one.
    void Drop_Page() {
        if (page->Sub<::TriggerSettings>()) (void)page->Take_Out_Of_Content(page->Sub<::TriggerSettings>());
        page->Release_Sub<::TriggerSettings>();
    }
    std::shared_ptr<TriggerSettings> Shown_Page() const { return page->Sub<::TriggerSettings>(); }
};

struct Record_Case {
    const char* what;
    int time_format;
    std::function<void(Test_Driver&, TriggerSettings&)> enter;
    std::function<void(Param_Store::Trigger_Parameters&)> expected;
};

TEST_F(Trigger_Record, WhatThePageHoldsIsStoredReadBackAndShownAgain) {
    Add_Channels({L"Voltage"});
    Add_Threshold_Row(true, L"CH1", L"Ch1", L"High", L"5.00");
    const auto type_time = [](Test_Driver& d, std::wstring_view half, int type, const wchar_t* h,
                              const wchar_t* m, const wchar_t* s) {
        const std::wstring p = half == L"Start" ? L"" : L"Stop";
        ASSERT_TRUE(d.Select(std::wstring(half) + L"TriggerType", type));
        for (const auto& [box, text] :
             {std::pair{p.empty() ? L"hour" : L"StopHour", h}, std::pair{p.empty() ? L"min" : L"StopMin", m},
              std::pair{p.empty() ? L"sec" : L"StopSec", s}}) {
            ASSERT_TRUE(d.Click(box));  // the focus selects the proposal, which the typing replaces
            ASSERT_TRUE(d.Type(box, text));
        }
    };
    const Record_Case cases[] = {
        {"two timers with repeat, 24-hour clock", Time_Format_24H,
         [&](Test_Driver& d, TriggerSettings&) {
             type_time(d, L"Start", 1, L"1", L"30", L"0");
             type_time(d, L"Stop", 1, L"0", L"0", L"5");
             ASSERT_TRUE(d.Set_Checked(L"RepeatTrigger", true));
         },
         [](Param_Store::Trigger_Parameters& r) {
             r.Event_Type[0] = 1, r.Hour[0] = 1, r.Minute[0] = 30, r.AM_PM[0] = 4;
             r.Event_Type[1] = 1, r.Second[1] = 5, r.AM_PM[1] = 4;
             r.Repeat = true;
         }},
        {"two dates, 12-hour clock", Time_Format_12H,
         [&](Test_Driver& d, TriggerSettings&) {
             type_time(d, L"Start", 2, L"8", L"5", L"0");
             ASSERT_TRUE(d.Select(L"Start_AM_PM_Selector", 1));
             ASSERT_TRUE(d.Select(L"month", 5));
             ASSERT_TRUE(d.Select(L"day", 11));
             ASSERT_TRUE(d.Select(L"year", 1));
             type_time(d, L"Stop", 2, L"11", L"0", L"0");
             ASSERT_TRUE(d.Select(L"Stop_AM_PM_Selector", 1));
             ASSERT_TRUE(d.Select(L"StopMonth", 5));
             ASSERT_TRUE(d.Select(L"StopDay", 11));
             ASSERT_TRUE(d.Select(L"StopYear", 1));
         },
         [](Param_Store::Trigger_Parameters& r) {
             r.Event_Type[0] = 2, r.Hour[0] = 8, r.Minute[0] = 5, r.AM_PM[0] = 1, r.Day[0] = 11,
             r.Month[0] = 5, r.Year[0] = 1;
             r.Event_Type[1] = 2, r.Hour[1] = 11, r.AM_PM[1] = 1, r.Day[1] = 11, r.Month[1] = 5,
             r.Year[1] = 1;
         }},
        {"two week days, 24-hour clock", Time_Format_24H,
         [&](Test_Driver& d, TriggerSettings&) {
             type_time(d, L"Start", 3, L"10", L"30", L"20");
             ASSERT_TRUE(d.Click(L"StartWe"));
             type_time(d, L"Stop", 3, L"23", L"59", L"59");
             ASSERT_TRUE(d.Click(L"StopFr"));
         },
         [](Param_Store::Trigger_Parameters& r) {
             r.Event_Type[0] = 3, r.Hour[0] = 10, r.Minute[0] = 30, r.Second[0] = 20, r.AM_PM[0] = 4,
             r.Weekday[0] = 3;
             r.Event_Type[1] = 3, r.Hour[1] = 23, r.Minute[1] = 59, r.Second[1] = 59, r.AM_PM[1] = 4,
             r.Weekday[1] = 5;
         }},
        {"an alarm output to an external falling edge", Time_Format_24H,
         [&](Test_Driver& d, TriggerSettings&) {
             ASSERT_TRUE(d.Select(L"StartTriggerType", 4));
             ASSERT_TRUE(d.Click(L"TAlarmOutput3"));
             ASSERT_TRUE(d.Select(L"StopTriggerType", 6));
             ASSERT_TRUE(d.Click(L"StopDigitalChannel2"));
         },
         [](Param_Store::Trigger_Parameters& r) {
             r.Event_Type[0] = 4, r.Alarm_Output[0] = 3;
             r.Event_Type[1] = 6, r.External_Edge[1] = 2;
         }},
        {"an external low level to an alarm output", Time_Format_24H,
         [&](Test_Driver& d, TriggerSettings&) {
             ASSERT_TRUE(d.Select(L"StartTriggerType", 6));
             ASSERT_TRUE(d.Click(L"StartDigitalChannel4"));
             ASSERT_TRUE(d.Select(L"StopTriggerType", 4));
             ASSERT_TRUE(d.Click(L"StopAlarmOutput1"));
         },
         [](Param_Store::Trigger_Parameters& r) {
             r.Event_Type[0] = 6, r.External_Edge[0] = 4;
             r.Event_Type[1] = 4, r.Alarm_Output[1] = 1;
         }},
        {"channel thresholds to none", Time_Format_24H,
         [&](Test_Driver&, TriggerSettings& t) {
             ASSERT_TRUE(t.Find<ComboBox>(L"StartTriggerType")->Set_Selected_Index(5));
         },
         [](Param_Store::Trigger_Parameters& r) { r.Event_Type[0] = 5; }},
    };
    for (const Record_Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->Set_Time_Format(c.time_format);
        auto trigger = Fresh_Page();
        ASSERT_TRUE(trigger);
        Test_Driver driver(trigger);
        c.enter(driver, *trigger);
        ASSERT_TRUE(trigger->Validate_Trigger_Settings()) << platform::To_Utf8(trigger->Validation_Message());

        // The home page's save, at 14:07 local time.
        page->Save_Trigger_Parameters();
        Param_Store::Trigger_Parameters expected{};
        c.expected(expected);

        // Another user of the library reads the settings file back.
        Param_Store::Configuration_Manager library;
        const Param_Store::Trigger_Parameter_List stored = library.Initialize_Trigger(true);
        ASSERT_EQ(stored.Count, 1);
        EXPECT_EQ(Describe(stored.Records[0]), Describe(expected));

        // The home page's load makes a fresh page and shows the stored record; applied again
        // without edits it is the same.
        Drop_Page();
        page->Map_Trigger_Parameter_List(stored);
        const auto shown = Shown_Page();
        ASSERT_TRUE(shown);
        shown->Set_Visibility(Visibility::Visible);
        EXPECT_TRUE(shown->Validate_Trigger_Settings()) << platform::To_Utf8(shown->Validation_Message());
        page->Save_Trigger_Parameters();
        EXPECT_EQ(Describe(library.Initialize_Trigger(true).Records[0]), Describe(expected));
    }
}

TEST_F(Trigger_Record, AnEmptyStoreShowsNoneOnBothHalves) {
    auto trigger = Open_Trigger_Settings();
    ASSERT_TRUE(trigger);
    ASSERT_TRUE(trigger->Find<ComboBox>(L"StartTriggerType")->Set_Selected_Index(2));
    ASSERT_EQ(page->Start_Trigger(), 1);
    page->Map_Trigger_Parameter_List(Param_Store::Trigger_Parameter_List{});
    EXPECT_EQ(trigger->Find<ComboBox>(L"StartTriggerType")->Get_Selected_Index(), 0);
    EXPECT_EQ(trigger->Find<ComboBox>(L"StopTriggerType")->Get_Selected_Index(), 0);
    EXPECT_EQ(page->Start_Trigger(), 0);
    EXPECT_EQ(Test_Driver(trigger).State(L"StartTriggerState"), L"Start_None");
}

// A time saved under the 24-hour clock shows as the same time of day under the 12-hour clock, on
// both halves, whatever half of the day the clock read when it was saved; and saved again it
// stays the same time.
TEST_F(Trigger_Record, AStoredTimeKeepsItsTimeOfDayAcrossTheClockFormats) {
    Param_Store::Trigger_Parameter_List list{};
    Param_Store::Trigger_Parameters& record = list.Records[0];
    list.Count = 1;
    record.Event_Type[0] = record.Event_Type[1] = 3;
    record.Hour[0] = 21;
    record.Hour[1] = 23;
    record.AM_PM[0] = record.AM_PM[1] = 3;  // saved in the morning
    record.Weekday[0] = 4;
    record.Weekday[1] = 5;

    page->Set_Time_Format(Time_Format_12H);
    page->Map_Trigger_Parameter_List(list);
    const auto trigger = Shown_Page();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->Find<TextBox>(L"hour")->Get_Text(), L"9");
    EXPECT_EQ(trigger->Find<ComboBox>(L"Start_AM_PM_Selector")->Get_Selected_Index(), 1);
    EXPECT_EQ(trigger->Find<TextBox>(L"StopHour")->Get_Text(), L"11");
    EXPECT_EQ(trigger->Find<ComboBox>(L"Stop_AM_PM_Selector")->Get_Selected_Index(), 1);
    EXPECT_EQ(std::wstring(trigger->m_pWeek.data()), L"Th");
    EXPECT_TRUE(trigger->Find<RadioButton>(L"StartTh")->Get_Is_Checked());
    EXPECT_TRUE(trigger->Validate_Trigger_Settings()) << platform::To_Utf8(trigger->Validation_Message());
    page->Save_Trigger_Parameters();
    const auto again = Param_Store::Configuration_Manager{}.Initialize_Trigger(true).Records[0];
    EXPECT_EQ(again.Hour[0], 9);
    EXPECT_EQ(again.AM_PM[0], 1);
    EXPECT_EQ(again.Hour[1], 11);
    EXPECT_EQ(again.AM_PM[1], 1);
}

}  // namespace trigger_record_test
