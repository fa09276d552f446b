/*
 * Runs the page on which the operator picks the display language, the date and time, and the clock
 * format. OnLoaded binds the elements, attaches the handlers and makes the first selections; after
 * that a changed list goes through its handler, which offers Save when the index differs from the
 * loaded one. The month, year and format handlers also refill the list that depends on them and
 * carry the selection over. Two baselines are kept apart: the selected fields and is24Hour decide
 * about Save, while loadedClock decides whether SetDeviceTime touches the clock. Load_Record and
 * Record_Loaded_Choices renew both.
 */
#include "ui/device/DeviceSettings_Language.h"

#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/trace/Trace.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Program_Tables.h"
#include "ui/device/Date_Time_Rules.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"

using page_elements::Select;
using platform::xaml::ComboBox;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Selection_Changed_Args;

HRESULT DeviceSettings_Language::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_LANGUAGE_ELEMENTS).Result();
}

HRESULT DeviceSettings_Language::OnLoaded() {
    // The result is kept for the return at the end and the setup goes on whatever it is, so the
    // element pointers used directly below are tested for null first.
    const HRESULT result = InitializeComponent();
    Set_Captions();
    // The layout's hour list is the 24-hour one.
    if (TimeFormat_24) TimeFormat_24->Set_Is_Checked(true);
    // Set by hand, because TimeFormat_24_Checked, which otherwise keeps this flag, is attached
    // only further down.
    hourList24 = 1;
    // Ties a list to a member handler. The stored callback copies `this` and the member pointer,
    // since it is called long after this helper is gone; the page must therefore live as long as
    // its lists raise events.
    const auto on_selection = [this](const std::shared_ptr<ComboBox>& list,
                                     HRESULT (DeviceSettings_Language::*handler)(Element*, Args*)) {
        if (list)
            list->SelectionChanged.Add(
                [this, handler](Element& s, Selection_Changed_Args& a) { (void)(this->*handler)(&s, &a); });
    };
    if (TimeFormat_12)
        TimeFormat_12->Checked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)TimeFormat_12_Checked(&s, &a); });
    if (TimeFormat_24)
        TimeFormat_24->Checked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)TimeFormat_24_Checked(&s, &a); });
    on_selection(Day, &DeviceSettings_Language::Day_SelectionChanged);
    on_selection(Month, &DeviceSettings_Language::Month_SelectionChanged);
    on_selection(Year, &DeviceSettings_Language::Year_SelectionChanged);
    on_selection(Time_Hour, &DeviceSettings_Language::Time_Hour_SelectionChanged);
    on_selection(Time_Minute, &DeviceSettings_Language::Time_Minute_SelectionChanged);
    on_selection(AM_PM_Selector, &DeviceSettings_Language::AM_PM_Selector_SelectionChanged);
    on_selection(Language, &DeviceSettings_Language::Language_SelectionChanged);

    const platform::System_Time now = platform::Get_Local_Time();
    device_page::Show(AM_PM_Selector.get(), false);
    Fill_Years(now.wYear);
    if (ResetYearButton)
        ResetYearButton->Click.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)ResetYearButton_Click(&s, &a); });

    // The handlers are attached by now, so a selection made here goes through them: the first
    // month, for one, has Month_SelectionChanged fill the days for January. Index 0 is also the
    // initial value of the selected fields that Change_Test compares with.
    for (ComboBox* list :
         {Day.get(), Month.get(), Year.get(), Time_Hour.get(), Time_Minute.get(), AM_PM_Selector.get()}) {
        Select(list, 0);
    }
    // Never the first entry for its own sake: a language other than the current one asks to
    // restart the device.
    Select_Current_Language();
    // Taken after the selections above, so that the first entries count as loaded. A save before
    // any record is loaded then finds no difference and does not set the clock to the first of
    // January.
    loadedClock = Shown_Clock();
    return result;
}

void DeviceSettings_Language::Set_Captions() {
    static const page_captions::Caption_Row<DeviceSettings_Language> Captions[] = {
        {&DeviceSettings_Language::textBlock, L"DEV_TBI_300"},
        {&DeviceSettings_Language::textBlock1, L"LANG_TEXT_100"},
        {&DeviceSettings_Language::textBlock2, L"LANG_TEXT_101"},
        {&DeviceSettings_Language::textBlock3, L"LANG_TEXT_102"},
        {&DeviceSettings_Language::textBlock4, L"LANG_TEXT_103"},
        {&DeviceSettings_Language::textBlock5, L"LANG_TEXT_104"},
        {&DeviceSettings_Language::textBlock6, L"LANG_TEXT_105"},
        {&DeviceSettings_Language::textBlock7, L"LANG_TEXT_106"},
        {&DeviceSettings_Language::Restart_Warning, page_captions::Or_English{L"LANG_TEXT_107"}},
        {&DeviceSettings_Language::TimeFormat_12, L"LANG_CONTENT_100"},
        {&DeviceSettings_Language::TimeFormat_24, L"LANG_CONTENT_101"},
        // The year's reset: the reset icon over the table's "Year".
        {&DeviceSettings_Language::ResetYearButton, page_captions::As_Tag{L"LANG_TEXT_102"}},
    };
    page_captions::Set_Captions(*this, Captions);
    // An entry's position is the number handed to Is_Selected_Language, so the order of
    // Language_List carries meaning.
    device_page::Fill_List(Language.get(), date_time::Language_List);
    // Entry 0 is January, which is why Load_Record selects wMonth - 1.
    device_page::Fill_List(Month.get(), program_tables::Months);
}

void DeviceSettings_Language::Fill_Years(int current_year) {
    device_page::Fill_List_Texts(Year.get(), date_time::Year_List(current_year));
}

// Reads the year from the entry's text, because an index means a year only together with the
// list's first year: index 4 is 2030 in a list that starts at 2026. Text that wcstol cannot read
// as a number gives 0, like empty text.
int DeviceSettings_Language::Selected_Year() const {
    const std::wstring text = page_elements::Text_Of(Year.get());
    return text.empty() ? 0 : static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

void DeviceSettings_Language::Enable_Save() {
    if (const auto home = device_page::Home()) home->Enable_Device_Settings_Save();
}

void DeviceSettings_Language::Change_Test(int index, int loaded) {
    if (index != loaded) Enable_Save();
}

HRESULT DeviceSettings_Language::TimeFormat_12_Checked(Element* sender, Args* args) {
    device_page::Show(AM_PM_Selector.get(), true);
    // Read before the refill: the index equals the hour only while the list still holds "00" to
    // "23".
    const int hour_24 = page_elements::Selected_Index(Time_Hour.get());
    device_page::Fill_List_Texts(Time_Hour.get(), date_time::Hour_List(false));
    // Hour 13 becomes index 0 ("01") with PM, and hour 0 becomes index 11 ("12") with AM.
    const date_time::Hour_12 hour = date_time::To_12_Hour(hour_24);
    Select(Time_Hour.get(), hour.index);
    Select(AM_PM_Selector.get(), hour.am_pm);
    // Kept in terms of the new list, as an index of the 24-hour list would name another hour here.
    selectedHour = hour.index;
    hourList24 = 0;
    // is24Hour is the loaded format, not the one shown, so a return to the loaded format is no
    // change by this test.
    if (is24Hour != 0) Enable_Save();
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::TimeFormat_24_Checked(Element* sender, Args* args) {
    device_page::Show(AM_PM_Selector.get(), false);
    // Both halves of the 12-hour time are read before the refill replaces the entries that the
    // hour index refers to.
    const int index_12 = page_elements::Selected_Index(Time_Hour.get());
    const int am_pm = page_elements::Selected_Index(AM_PM_Selector.get());
    device_page::Fill_List_Texts(Time_Hour.get(), date_time::Hour_List(true));
    // Index 6 with PM gives 19, and index 11 with AM gives 0. Without a value no hour is selected
    // here and selectedHour stays as it was.
    if (const auto hour = date_time::To_24_Hour(index_12, am_pm)) {
        Select(Time_Hour.get(), *hour);
        selectedHour = *hour;
    }
    hourList24 = 1;
    if (is24Hour != 1) Enable_Save();
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Day_SelectionChanged(Element* sender, Args* args) {
    Change_Test(page_elements::Selected_Index(Day.get()), selectedDay);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Month_SelectionChanged(Element* sender, Args* args) {
    const int month = page_elements::Selected_Index(Month.get());
    Change_Test(month, selectedMonth);
    // A month list emptied (its entries refilled) keeps the days and the day chosen.
    if (month < 0) return Handler_Result(sender, args);
    // The chosen day is read before its list is replaced, so that it can be carried into the new
    // month.
    const int day = page_elements::Selected_Index(Day.get());
    const int year = Selected_Year();
    device_page::Fill_List_Texts(Day.get(), date_time::Day_List(month, year));
    // The 31st (index 30) becomes index 29 in April. In February index 28 or 29 becomes 27, the
    // 28th, even in a leap year whose list offers the 29th.
    Select(Day.get(), date_time::Day_Index_For_Month(month, year, day));
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Year_SelectionChanged(Element* sender, Args* args) {
    constexpr int February = 1;
    // February is the only month whose length depends on the year; for the others the day list
    // stays as it is.
    if (page_elements::Selected_Index(Month.get()) == February) {
        const int day = page_elements::Selected_Index(Day.get());
        const int year = Selected_Year();
        device_page::Fill_List_Texts(Day.get(), date_time::Day_List(February, year));
        Select(Day.get(), date_time::Day_Index_For_Month(February, year, day));
    }
    Change_Test(page_elements::Selected_Index(Year.get()), selectedYear);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Time_Hour_SelectionChanged(Element* sender, Args* args) {
    Change_Test(page_elements::Selected_Index(Time_Hour.get()), selectedHour);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Time_Minute_SelectionChanged(Element* sender, Args* args) {
    Change_Test(page_elements::Selected_Index(Time_Minute.get()), selectedMinute);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::AM_PM_Selector_SelectionChanged(Element* sender, Args* args) {
    Change_Test(page_elements::Selected_Index(AM_PM_Selector.get()), selectedAmPm);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::Language_SelectionChanged(Element* sender, Args* args) {
    const auto home = device_page::Home();
    if (!home) return Handler_Result(sender, args);
    const int index = page_elements::Selected_Index(Language.get());
    // Only the answer 1 marks the language in use; another answer counts as a change.
    const bool changed = Configuration_Setting_Mapper::get_Instance()->Is_Selected_Language(index) != 1;
    // Called in both cases: true brings up the question on the home toolbar, false takes a
    // question still open away.
    home->Offer_Language_Change(changed);
    // The warning is only hidden here. Show_Restart_Warning brings it up, as when the question is
    // cancelled.
    if (!changed) device_page::Show(Restart_Warning.get(), false);
    return Handler_Result(sender, args);
}

HRESULT DeviceSettings_Language::ResetYearButton_Click(Element* sender, Args* args) {
    // The click only asks for confirmation; the year itself changes through SetDeviceTime with a
    // nonzero `resetYear`.
    if (const auto home = device_page::Home()) home->Offer_Year_Reset();
    return Handler_Result(sender, args);
}

date_time::Clock_Choices DeviceSettings_Language::Shown_Clock() const {
    date_time::Clock_Choices choices;
    choices.day_index = page_elements::Selected_Index(Day.get());
    choices.month_index = page_elements::Selected_Index(Month.get());
    choices.year = Selected_Year();
    choices.hour_index = page_elements::Selected_Index(Time_Hour.get());
    choices.minute_index = page_elements::Selected_Index(Time_Minute.get());
    choices.am_pm = page_elements::Selected_Index(AM_PM_Selector.get());
    // Tells how hour_index is to be read: index 6 is 6 o'clock on the 24-hour list, but 7 o'clock
    // on the 12-hour one, where am_pm decides the half of the day.
    choices.hour_list_24 = hourList24.load() == 1;
    return choices;
}

bool DeviceSettings_Language::SetDeviceTime(std::uint8_t resetYear) {
    // The lists' last selection events settle before the choices are read.
    platform::Sleep(5);
    // Compared below as a time, not as list positions: 10:02 loaded on the 24-hour list and shown
    // as 10:02 AM after a format switch is still the same time.
    const date_time::Clock_Choices choices = Shown_Clock();
    // The lists hold the minute the page loaded until the operator chooses another date or time:
    // set from them, the clock would go back by as long as the page was open, at every save of
    // the language or the clock format.
    const bool chosen = resetYear != 0 || !date_time::Same_Date_And_Time(choices, loadedClock);
    // On the 12-hour list, index 11 with PM and minute 30 gives 12:30, and with AM 00:30. The
    // result is empty for a date that does not exist, which matters only if a time was chosen:
    // otherwise the format is still announced below.
    const auto time = date_time::Device_Time(choices, resetYear != 0);
    if (chosen && !time) {
        platform::trace::Debug_Output(
            L"DeviceSettings_Language: the date and time chosen do not exist; the clock is not set");
        return false;
    }
    if (const auto home = device_page::Home()) {
        if (choices.hour_list_24) {
            home->Signal_Time_Format_24H();
        } else {
            home->Signal_Time_Format_12H();
        }
    }
    if (!chosen) return true;
    // `time` holds a value here: a chosen time without one has already returned false, and an
    // unchosen one has returned true.
    clockValue = *time;
    // The format has been announced by now, so false from here on concerns the clock alone.
    if (!date_time::Set_Device_Clock(clockValue)) {
        platform::trace::Debug_Output(L"DeviceSettings_Language: the device clock refused the time");
        return false;
    }
    if (const auto home = device_page::Home()) home->Clock_Changed();
    return true;
}

void DeviceSettings_Language::Select_Current_Language() {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    for (int index = 0; index < static_cast<int>(date_time::Language_List.size()); ++index) {
        // The first match ends the search; without one the list's selection is left alone.
        if (mapper->Is_Selected_Language(index) == 1) {
            Select(Language.get(), index);
            return;
        }
    }
}

void DeviceSettings_Language::Load_Record(const Param_Store::Language_Parameters* record) {
    // The language and the clock are the device's, whether or not this user stored a record: a
    // user without one sees the language the device runs in and its clock, which a save keeps.
    Select_Current_Language();
    // The 24-hour clock stands when there is neither a record nor a home screen to ask.
    bool twenty_four = true;
    if (record != nullptr) {
        twenty_four = record->Clock_24_Hour;
    } else if (const auto home = device_page::Home()) {
        twenty_four = home->Time_Format() == 1;
    }
    // Set before the format buttons are checked below, since their handlers compare with it to
    // decide about Save. The selected fields follow the same order: each is assigned before its
    // list is selected.
    is24Hour = twenty_four ? 1 : 0;
    const platform::System_Time now = platform::Get_Local_Time();
    selectedAmPm = now.wHour >= 12 ? date_time::PM_Index : date_time::AM_Index;
    Select(AM_PM_Selector.get(), selectedAmPm);
    // The year comes before the month, so that Month_SelectionChanged already finds the right year
    // when it works out February's days.
    Fill_Years(now.wYear);
    // With 2026 as the current year, a stored 2030 gives index 4, and a stored 2016, which lies
    // before the list, gives 0.
    selectedYear = record != nullptr ? date_time::Year_Index(record->Year, now.wYear) : 0;
    Select(Year.get(), selectedYear);
    selectedMonth = now.wMonth - 1;
    Select(Month.get(), selectedMonth);
    // The day follows the month because selecting the month refills the days: on a 30-day list
    // left from before, the 31st would have no entry.
    selectedDay = now.wDay - 1;
    Select(Day.get(), selectedDay);
    selectedMinute = now.wMinute;
    Select(Time_Minute.get(), selectedMinute);
    // The current hour is a 24-hour index: the list shows it in that form first, then the
    // stored format converts it.
    if (TimeFormat_24) TimeFormat_24->Set_Is_Checked(true);
    selectedHour = now.wHour;
    Select(Time_Hour.get(), selectedHour);
    if (twenty_four) {
        if (TimeFormat_24) TimeFormat_24->Set_Is_Checked(true);
    } else if (TimeFormat_12) {
        // Checking the button runs TimeFormat_12_Checked, which turns the hour just selected into
        // its 12-hour entry and moves selectedHour along with it: 13 ends as index 0 with PM.
        TimeFormat_12->Set_Is_Checked(true);
    }
    // Taken from the lists rather than from `now`, because the year shown may be the record's. A
    // stored year ahead of the clock's thus counts as loaded and does not by itself set the clock.
    loadedClock = Shown_Clock();
}

// Renews both baselines from what is shown. With the old loadedClock kept, the next save would
// take the time already set for a new choice and put the clock back to it.
void DeviceSettings_Language::Record_Loaded_Choices() {
    selectedDay = page_elements::Selected_Index(Day.get());
    selectedMonth = page_elements::Selected_Index(Month.get());
    selectedYear = page_elements::Selected_Index(Year.get());
    selectedHour = page_elements::Selected_Index(Time_Hour.get());
    selectedMinute = page_elements::Selected_Index(Time_Minute.get());
    selectedAmPm = page_elements::Selected_Index(AM_PM_Selector.get());
    // Without a 24-hour button this gives 0, the 12-hour clock.
    is24Hour = TimeFormat_24 && TimeFormat_24->Get_Is_Checked() ? 1 : 0;
    loadedClock = Shown_Clock();
}

// Day, month, hour and minute are stored as list positions, so Day 14 is the 15th, while the year
// is stored as its number. Hour has a meaning only together with Clock_24_Hour, and on the 12-hour
// clock with AM_PM as well.
Param_Store::Language_Parameters DeviceSettings_Language::Collect_Record(
    const Param_Store::Language_Parameters& base) const {
    Param_Store::Language_Parameters record = base;
    record.Language_Index = page_elements::Selected_Index(Language.get());
    record.Day = page_elements::Selected_Index(Day.get());
    record.Month = page_elements::Selected_Index(Month.get());
    record.Year = Selected_Year();
    record.Clock_24_Hour = TimeFormat_24 && TimeFormat_24->Get_Is_Checked();
    record.Hour = page_elements::Selected_Index(Time_Hour.get());
    record.Minute = page_elements::Selected_Index(Time_Minute.get());
    record.AM_PM = page_elements::Selected_Index(AM_PM_Selector.get());
    return record;
}

void DeviceSettings_Language::Check_Time_Format(int format) {
    const auto& button = format == 0 ? TimeFormat_12 : TimeFormat_24;
    // The button's Checked handler does the rest: it refills the hour list and converts the hour
    // shown.
    if (button) button->Set_Is_Checked(true);
}

void DeviceSettings_Language::Enable_Choices(bool enabled) {
    // The element type is spelled out because the pointers are of different classes and a plain
    // braced list could not deduce a common one. A null entry is skipped.
    for (Element* choice : std::initializer_list<Element*>{
             Language.get(), Day.get(), Month.get(), Year.get(), TimeFormat_12.get(), TimeFormat_24.get(),
             Time_Hour.get(), Time_Minute.get(), AM_PM_Selector.get()}) {
        if (choice != nullptr) choice->Set_Is_Enabled(enabled);
    }
    device_page::Show(LoggingModeText.get(), !enabled);
}

void DeviceSettings_Language::Show_Restart_Warning() { device_page::Show(Restart_Warning.get(), true); }
