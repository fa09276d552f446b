// The language, date and time page on the home page: the hour list in both clock formats, the day
// list of the month and year, setting the device clock with the events that announce its format,
// the restart and year-reset confirmations on the home toolbar, and the change test of Save.

#include "ui/device/DeviceSettings_Language.h"

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "common/shared_state/Shared_State.h"
#include "platform/clock/Test_Clock.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/device/Date_Time_Rules.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

class Language_Page : public Device_Page_Test {
protected:
    std::shared_ptr<DeviceSettings_Language> lang;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Device_Page_Test::SetUp();
        if (HasFatalFailure()) return;
        lang = Open_Page<DeviceSettings_Language>();
        ASSERT_TRUE(lang);
        ASSERT_EQ(lang->Load_Result(), S_OK);
        driver = std::make_unique<Test_Driver>(lang);
    }

    // Selects the year list's entry of that text.
    void Select_Year(int year) {
        const auto list = driver->Find_As<ComboBox>(L"Year");
        for (std::size_t i = 0; i < list->Item_Count(); ++i) {
            if (list->Get_Item_Text(i) == std::to_wstring(year)) {
                ASSERT_TRUE(driver->Select(L"Year", static_cast<int>(i)));
                return;
            }
        }
        FAIL() << year << " is not in the year list";
    }

    std::size_t Days() const { return driver->Find_As<ComboBox>(L"Day")->Item_Count(); }
};

TEST_F(Language_Page, CaptionsAndListsAreTheEnglishTextsOfTheMessageTable) {
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        {L"textBlock", L"Language"},
        {L"textBlock1", L"Day"},
        {L"textBlock2", L"Month"},
        {L"textBlock3", L"Year"},
        {L"textBlock4", L"Clock Format"},
        {L"textBlock5", L"DATE & TIME"},
        {L"textBlock6", L"Hour"},
        {L"textBlock7", L"Minute"},
        {L"Restart_Warning", L"  The Language will change on the next Restart of the Device"},
    };
    for (const auto& [name, english] : captions)
        EXPECT_EQ(Text(*driver, name), english) << platform::To_Utf8(name);
    EXPECT_EQ(Text(*driver, L"TimeFormat_12", "Content"), L"12Hr");
    EXPECT_EQ(Text(*driver, L"TimeFormat_24", "Content"), L"24Hr");
    const auto language = driver->Find_As<ComboBox>(L"Language");
    ASSERT_EQ(language->Item_Count(), 9u);
    // The settings library's order: position i is its language i.
    const wchar_t* languages[] = {L"English",  L"French",  L"Italian",
                                  L"German",   L"Spanish", L"Portuguese",
                                  L"Japanese", L"Korean",  L"Simplified Chinese"};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(language->Get_Item_Text(i), languages[i]) << i;
    const auto month = driver->Find_As<ComboBox>(L"Month");
    ASSERT_EQ(month->Item_Count(), 12u);
    EXPECT_EQ(month->Get_Item_Text(0), L"Jan");
    EXPECT_EQ(month->Get_Item_Text(11), L"Dec");
    const auto year = driver->Find_As<ComboBox>(L"Year");
    ASSERT_EQ(year->Item_Count(), 10u);
    EXPECT_EQ(year->Get_Item_Text(0), std::to_wstring(platform::Get_Local_Time().wYear));
    // The settings library's record without a choice has the 12-hour clock.
    EXPECT_EQ(driver->Find_As<ComboBox>(L"Time_Hour")->Item_Count(), 12u);
    EXPECT_EQ(driver->Find_As<ComboBox>(L"Time_Minute")->Item_Count(), 60u);
    EXPECT_EQ(driver->Find(L"AM_PM_Selector")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(Text(*driver, L"TimeFormat_12", "IsChecked"), L"True");
}

TEST_F(Language_Page, TheHourKeepsItsTimeAcrossBothClockFormats) {
    struct Case {
        int hour_24;
        const wchar_t* shown_12;
        int am_pm;
    };
    const Case cases[] = {{0, L"12", 0},  {1, L"01", 0},  {11, L"11", 0},
                          {12, L"12", 1}, {13, L"01", 1}, {23, L"11", 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->Set_Checked(L"TimeFormat_24", true));
        ASSERT_TRUE(driver->Select(L"Time_Hour", c.hour_24));
        ASSERT_TRUE(driver->Set_Checked(L"TimeFormat_12", true));
        EXPECT_EQ(driver->Find_As<ComboBox>(L"Time_Hour")->Item_Count(), 12u);
        EXPECT_EQ(Shown_Entry(*driver, L"Time_Hour"), c.shown_12) << c.hour_24;
        EXPECT_EQ(Index(*driver, L"AM_PM_Selector"), c.am_pm) << c.hour_24;
        EXPECT_EQ(driver->Find(L"AM_PM_Selector")->Get_Visibility(), Visibility::Visible);
        ASSERT_TRUE(driver->Set_Checked(L"TimeFormat_24", true));
        EXPECT_EQ(driver->Find_As<ComboBox>(L"Time_Hour")->Item_Count(), 24u);
        EXPECT_EQ(Index(*driver, L"Time_Hour"), c.hour_24);
        EXPECT_EQ(driver->Find(L"AM_PM_Selector")->Get_Visibility(), Visibility::Collapsed);
    }
}

TEST_F(Language_Page, TheDayListFitsTheMonthAndYear) {
    const int year = platform::Get_Local_Time().wYear;
    const int leap = year + (4 - year % 4) % 4 == year ? year : year + (4 - year % 4);  // the next leap year
    const int common = leap == year ? year + 1 : year;
    ASSERT_LT(leap - year, 10);
    struct Case {
        int year;
        int month;
        int day_before;  // index: 0 is the 1st
        std::size_t days;
        int day_after;
    };
    const Case cases[] = {
        {common, 1, 29, 28, 27},                           // the 30th becomes February's 28th
        {leap, 1, 29, 29, 27},                             // a leap year offers the 29th ...
        {leap, 1, 28, 29, 27},                             // ... but a chosen 29th still becomes the 28th
        {leap, 1, 10, 29, 10},   {common, 3, 30, 30, 29},  // April with the 31st chosen: the 30th
        {common, 5, 29, 30, 29}, {common, 0, 30, 31, 30}, {common, 11, 30, 31, 30},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->Select(L"Month", 0));
        ASSERT_NO_FATAL_FAILURE(Select_Year(c.year));
        ASSERT_TRUE(driver->Select(L"Day", c.day_before));
        ASSERT_TRUE(driver->Select(L"Month", c.month));
        EXPECT_EQ(Days(), c.days) << c.year << "-" << c.month + 1;
        EXPECT_EQ(Index(*driver, L"Day"), c.day_after) << c.year << "-" << c.month + 1;
    }
    // On February, a change of year refills the days.
    ASSERT_NO_FATAL_FAILURE(Select_Year(leap));
    ASSERT_TRUE(driver->Select(L"Month", 1));
    ASSERT_TRUE(driver->Select(L"Day", 28));
    ASSERT_NO_FATAL_FAILURE(Select_Year(common));
    EXPECT_EQ(Days(), 28u);
    EXPECT_EQ(Index(*driver, L"Day"), 27);
    ASSERT_NO_FATAL_FAILURE(Select_Year(leap));
    EXPECT_EQ(Days(), 29u);
    // A month list emptied (to be refilled) leaves the days and the day chosen.
    driver->Find_As<ComboBox>(L"Month")->Get_Items().Clear();
    EXPECT_EQ(Days(), 29u);
    EXPECT_EQ(Index(*driver, L"Day"), 27);
}

TEST_F(Language_Page, SettingTheTimeMovesTheDeviceClockAndAnnouncesItsFormat) {
    struct Case {
        bool twelve;
        int hour_index;  // in the list shown
        int am_pm;
        int minute;
        int hour;  // on the device clock
    };
    const Case cases[] = {
        {true, 11, 1, 30, 12},  // 12:30 PM
        {true, 11, 0, 30, 0},   // 12:30 AM
        {true, 6, 1, 5, 19},    // 07:05 PM
        {false, 23, 0, 59, 23},
    };
    const int year = platform::Get_Local_Time().wYear + 1;
    auto engine_clock = shared_state::Shared_State::Open(shared_state::Clock_Format);
    ASSERT_TRUE(engine_clock);
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->Set_Checked(c.twelve ? L"TimeFormat_12" : L"TimeFormat_24", true));
        ASSERT_TRUE(driver->Select(L"Month", 2));
        ASSERT_NO_FATAL_FAILURE(Select_Year(year));
        ASSERT_TRUE(driver->Select(L"Day", 14));
        ASSERT_TRUE(driver->Select(L"Time_Hour", c.hour_index));
        if (c.twelve) {
            ASSERT_TRUE(driver->Select(L"AM_PM_Selector", c.am_pm));
        }
        ASSERT_TRUE(driver->Select(L"Time_Minute", c.minute));
        (void)engine_clock.Changed().Wait(0);

        ASSERT_TRUE(lang->SetDeviceTime(0));
        EXPECT_EQ(lang->clockValue.wSecond, 1);
        EXPECT_EQ(lang->clockValue.wMilliseconds, 1);
        const platform::System_Time now = platform::Get_Local_Time();
        EXPECT_EQ(now.wYear, year);
        EXPECT_EQ(now.wMonth, 3);
        EXPECT_EQ(now.wDay, 15);
        EXPECT_EQ(now.wHour, c.hour);
        EXPECT_EQ(now.wMinute, c.minute);
        // The engine's side: told, and the format it reads is the one chosen.
        EXPECT_EQ(engine_clock.Changed().Wait(0), platform::Wait_Result::Signalled) << c.hour;
        EXPECT_EQ(engine_clock.Read()->value,
                  c.twelve ? shared_state::Clock_12_Hour : shared_state::Clock_24_Hour);
    }
}

// The operator stays a minute on the page, then saves: a change of the clock format alone leaves
// the clock running (it went back to the minute the page loaded, with second 1); a minute chosen
// on the list sets it, in either format.
TEST_F(Language_Page, ASaveSetsTheClockOnlyWhenADateOrTimeWasChosen) {
    const auto local_file_time = [](const platform::System_Time& local) {
        platform::File_Time time = 0;
        EXPECT_TRUE(platform::System_Time_To_File_Time(local, time));
        return time;
    };
    const auto now = [&] { return local_file_time(platform::Get_Local_Time()); };
    // 10:02:20 on a June morning; the save's pauses between its events move the clock on a little.
    platform::testing::Test_Clock clock{
        platform::Local_File_Time_To_File_Time(local_file_time({2026, 6, 0, 15, 10, 2, 20, 0}))};
    Param_Store::Language_Parameters stored;
    stored.Year = 2026;
    stored.Clock_24_Hour = true;
    lang->Load_Record(&stored);
    const auto within_a_second_after = [](platform::File_Time shown, platform::File_Time expected) {
        return shown >= expected && shown - expected < platform::File_Time_Per_Second;
    };

    struct Step {
        const char* what;
        const wchar_t* format;
        int minute;                      // chosen on the list; -1 none
        platform::System_Time expected;  // none: the clock as it ran on
    };
    const Step steps[] = {
        {"the 12-hour clock after a minute on the page", L"TimeFormat_12", -1, {}},
        {"back to the 24-hour clock", L"TimeFormat_24", -1, {}},
        {"minute 45 chosen", L"TimeFormat_24", 45, {2026, 6, 0, 15, 10, 45, 1, 1}},
        {"the 12-hour clock after minute 45 was saved", L"TimeFormat_12", -1, {}},
        {"minute 50 chosen on the 12-hour clock", L"TimeFormat_12", 50, {2026, 6, 0, 15, 10, 50, 1, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock.Advance(std::chrono::seconds(61));
        ASSERT_TRUE(driver->Set_Checked(step.format, true));
        if (step.minute >= 0) {
            ASSERT_TRUE(driver->Select(L"Time_Minute", (step.minute + 1) % 60));
            ASSERT_TRUE(driver->Select(L"Time_Minute", step.minute));
        }
        const platform::File_Time running = now();
        page->Language_Save_Parameters(false);
        const platform::File_Time expected = step.minute >= 0 ? local_file_time(step.expected) : running;
        EXPECT_TRUE(within_a_second_after(now(), expected))
            << (static_cast<long long>(now()) - static_cast<long long>(expected)) / 10000 << " ms";
    }
}

TEST_F(Language_Page, ADateThatDoesNotExistIsRefusedBeforeAnythingHappens) {
    const int year_before = platform::Get_Local_Time().wYear;
    auto engine_clock = shared_state::Shared_State::Open(shared_state::Clock_Format);
    ASSERT_TRUE(engine_clock);
    (void)engine_clock.Changed().Wait(0);
    ASSERT_TRUE(driver->Find_As<ComboBox>(L"Day")->Set_Selected_Index(-1));
    EXPECT_FALSE(lang->SetDeviceTime(0));
    EXPECT_EQ(engine_clock.Changed().Wait(0), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(platform::Get_Local_Time().wYear, year_before);
}

TEST_F(Language_Page, TheYearResetSetsTheYear2016WhateverTheListShows) {
    ASSERT_NO_FATAL_FAILURE(Select_Year(platform::Get_Local_Time().wYear + 3));
    ASSERT_TRUE(lang->SetDeviceTime(1));
    EXPECT_EQ(platform::Get_Local_Time().wYear, 2016);
    // The home page's save of a year reset stores the year 2016.
    page->Language_Save_Parameters(true);
    const auto stored = Configuration_Setting_Mapper::get_Instance()->Initialize_Language();
    ASSERT_GT(stored.Count, 0);
    EXPECT_EQ(stored.Records[0].Year, 2016);

    // The button asks first, on the home toolbar.
    ASSERT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Collapsed);
    ASSERT_TRUE(driver->Click(L"ResetYearButton"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 20);
    EXPECT_EQ(Home_Text(L"SaveApplyText"), L"Do you wish to reset the year?");
    EXPECT_EQ(Home_Element(L"Help")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Visible);
}

TEST_F(Language_Page, AnotherLanguageAsksBeforeTheRestartAndTheCurrentOneAsksNothing) {
    ASSERT_TRUE(driver->Select(L"Language", 1));
    EXPECT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(Home_Element(L"Save")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(Home_Element(L"Apply")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(Home_Text(L"SaveApplyText"), L"Are you sure you want to close the application?");
    EXPECT_EQ(Home_Element(L"Apply")->Get_Tag(), L"Apply");
    EXPECT_EQ(Home_Element(L"Cancel")->Get_Tag(), L"Cancel");
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 17);

    // Cancel keeps the other language for the next start and says so on the page.
    const auto warning = lang->Find<TextBlock>(L"Restart_Warning");
    ASSERT_TRUE(Test_Driver(page).Click(L"Cancel"));
    EXPECT_EQ(warning->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Collapsed);
    // A third language asks again; choosing the current one takes the question and the warning away.
    ASSERT_TRUE(driver->Select(L"Language", 2));
    EXPECT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Visible);
    ASSERT_TRUE(driver->Select(L"Language", 0));
    EXPECT_EQ(Home_Element(L"SaveApplyCancelToolbar")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(warning->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
}

TEST_F(Language_Page, AChangedChoiceEnablesSaveAndChangingItBackLeavesItEnabled) {
    Param_Store::Language_Parameters stored;
    stored.Year = platform::Get_Local_Time().wYear;
    stored.Clock_24_Hour = true;
    lang->Load_Record(&stored);
    // The record's load offers Save; a Save takes the button off.
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSettings_Save"));
    ASSERT_FALSE(Home_Element(L"DeviceSettings_Save")->Get_Is_Enabled());
    const int minute = Index(*driver, L"Time_Minute");
    ASSERT_TRUE(driver->Select(L"Time_Minute", (minute + 1) % 60));
    EXPECT_TRUE(Home_Element(L"DeviceSettings_Save")->Get_Is_Enabled());
    ASSERT_TRUE(driver->Select(L"Time_Minute", minute));
    EXPECT_TRUE(Home_Element(L"DeviceSettings_Save")->Get_Is_Enabled());

    // A switch of the clock format counts as a change too.
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSettings_Save"));
    ASSERT_FALSE(Home_Element(L"DeviceSettings_Save")->Get_Is_Enabled());
    ASSERT_TRUE(driver->Set_Checked(L"TimeFormat_12", true));
    EXPECT_TRUE(Home_Element(L"DeviceSettings_Save")->Get_Is_Enabled());
}

TEST_F(Language_Page, TheStoredRecordLoadsWithTheCurrentDateAndComesBackAsShown) {
    const platform::System_Time now = platform::Get_Local_Time();
    Param_Store::Language_Parameters stored;
    stored.Year = now.wYear + 4;
    stored.Clock_24_Hour = false;
    lang->Load_Record(&stored);
    EXPECT_EQ(Index(*driver, L"Language"), 0);
    EXPECT_EQ(Index(*driver, L"Year"), 4);
    EXPECT_TRUE(driver->Find_As<RadioButton>(L"TimeFormat_12")->Get_Is_Checked());
    const auto hour = date_time::To_12_Hour(now.wHour);
    if (platform::Get_Local_Time().wHour == now.wHour) {
        EXPECT_EQ(Index(*driver, L"Time_Hour"), hour.index);
        EXPECT_EQ(Index(*driver, L"AM_PM_Selector"), hour.am_pm);
    }
    const auto back = lang->Collect_Record({});
    EXPECT_EQ(back.Year, now.wYear + 4);
    EXPECT_FALSE(back.Clock_24_Hour);
    EXPECT_EQ(back.Month, now.wMonth - 1);
    EXPECT_EQ(back.Day, now.wDay - 1);

    // A year stored before the current one shows the current year.
    stored.Year = 2016;
    lang->Load_Record(&stored);
    EXPECT_EQ(Index(*driver, L"Year"), 0);
}

TEST_F(Language_Page, TheChoicesFollowTheLogModeAndTheClockFormatItsButton) {
    const wchar_t* choices[] = {L"Language",  L"Day",           L"Month",
                                L"Year",      L"TimeFormat_12", L"TimeFormat_24",
                                L"Time_Hour", L"Time_Minute",   L"AM_PM_Selector"};
    // A running log takes the choices away and says why; free running gives them back.
    for (const bool enabled : {false, true, false}) {
        lang->Enable_Choices(enabled);
        for (const wchar_t* choice : choices)
            EXPECT_EQ(Text(*driver, choice, "IsEnabled"), enabled ? L"True" : L"False")
                << platform::To_Utf8(choice);
        EXPECT_EQ(Text(*driver, L"LoggingModeText", "Visibility"), enabled ? L"Collapsed" : L"Visible")
            << enabled;
    }
    struct Case {
        int format;
        const wchar_t* checked;
    };
    for (const Case& c : {Case{0, L"TimeFormat_12"}, Case{1, L"TimeFormat_24"}, Case{0, L"TimeFormat_12"}}) {
        lang->Check_Time_Format(c.format);
        EXPECT_EQ(Text(*driver, c.checked, "IsChecked"), L"True") << c.format;
        EXPECT_EQ(lang->Collect_Record({}).Clock_24_Hour, c.format == 1) << c.format;
    }
}

}  // namespace
}  // namespace device_test
