/*
 * Turns the indexes selected in the date and time lists into a device time, and clock values back
 * into list entries. The lists and index conversions fill the page and keep its selections valid
 * when the month or clock format changes. When the time is set, the choices pass through one hour
 * conversion, are checked as a whole and become a System_Time, which a separate call hands to the
 * platform. The code keeps no state, so the current year and the choices come in as arguments.
 */
#include "ui/device/Date_Time_Rules.h"

#include <cstdio>

namespace date_time {
namespace {

constexpr int Hours_A_Day = 24;
constexpr int Hours_On_The_Clock = 12;
constexpr int Minutes_An_Hour = 60;
constexpr int February = 1;
// February's list may offer the 29th, but a day carried over is never moved past the 28th.
constexpr int February_Kept_Day_Index = 27;

// Sixteen units hold any 32-bit value: the longest, -2147483648, takes 11 and the terminator.
std::wstring Number_Text(int value, bool two_digits) {
    wchar_t text[16];
    std::swprintf(text, 16, two_digits ? L"%02d" : L"%d", value);
    return text;
}

}  // namespace

std::vector<std::wstring> Hour_List(bool twenty_four) {
    std::vector<std::wstring> hours;
    if (twenty_four) {
        for (int hour = 0; hour < Hours_A_Day; ++hour) hours.push_back(Number_Text(hour, true));
    } else {
        for (int hour = 1; hour <= Hours_On_The_Clock; ++hour) hours.push_back(Number_Text(hour, true));
    }
    return hours;
}

// The 12-hour list starts at "01" and ends at "12", so midnight and noon both map to its last
// index, 11, and need their own cases. Hour 15 gives 15 - 13 = 2, the entry "03", with PM.
Hour_12 To_12_Hour(int hour_24) {
    if (hour_24 < 0 || hour_24 >= Hours_A_Day) return {-1, AM_Index};
    if (hour_24 == 0) return {11, AM_Index};
    if (hour_24 < 12) return {hour_24 - 1, AM_Index};
    if (hour_24 == 12) return {11, PM_Index};
    return {hour_24 - 13, PM_Index};
}

std::optional<int> To_24_Hour(int index_12, int am_pm) {
    if (index_12 < 0 || index_12 >= Hours_On_The_Clock) return std::nullopt;
    // Index 11 is the entry "12", which starts its half of the day: 0 with AM, 12 with PM.
    // Elsewhere index 2 gives 3 with AM and 15 with PM.
    if (am_pm == AM_Index) return index_12 == 11 ? 0 : index_12 + 1;
    if (am_pm == PM_Index) return index_12 == 11 ? 12 : index_12 + 13;
    return std::nullopt;
}

bool Is_Leap_Year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Days_In_Month(int month_index, int year) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month_index < 0 || month_index >= 12) return 0;
    if (month_index == February && Is_Leap_Year(year)) return 29;
    return days[static_cast<std::size_t>(month_index)];
}

std::vector<std::wstring> Day_List(int month_index, int year) {
    std::vector<std::wstring> days;
    for (int day = 1; day <= Days_In_Month(month_index, year); ++day) days.push_back(Number_Text(day, false));
    return days;
}

int Day_Index_For_Month(int month_index, int year, int day_index) {
    if (day_index < 0) return day_index;
    // A 31st (index 30) carried into April becomes index 29. For a month index outside 0-11 the
    // day count is 0, so the last index is -1 and any selected day turns into no selection.
    const int last = month_index == February ? February_Kept_Day_Index : Days_In_Month(month_index, year) - 1;
    return day_index > last ? last : day_index;
}

std::vector<std::wstring> Year_List(int current_year) {
    std::vector<std::wstring> years;
    for (int n = 0; n < Year_Count; ++n) years.push_back(Number_Text(current_year + n, false));
    return years;
}

int Year_Index(int stored_year, int current_year) {
    // Device years before the list, such as 2016 when the list starts at 2026, select the first
    // entry; 2035 gives 9 and 2036 gives -1.
    if (stored_year < current_year) return 0;
    const int index = stored_year - current_year;
    return index < Year_Count ? index : -1;
}

Half_Day Half_Day_Of(const Clock_Choices& choices) {
    // Tested first because am_pm still holds a value while the 24-hour list is shown, and that
    // value must not count.
    if (choices.hour_list_24) return Half_Day::None;
    if (choices.am_pm == PM_Index) return Half_Day::PM;
    if (choices.am_pm == AM_Index) return Half_Day::AM;
    return Half_Day::None;
}

namespace {

// The hour of the day the hour list and the AM/PM choice name; nothing for a 12-hour entry
// outside the list.
std::optional<int> Hour_Of(const Clock_Choices& choices) {
    // The 24-hour index is returned unchecked; Device_Time applies the range 0-23 afterwards.
    if (choices.hour_list_24) return choices.hour_index;
    int hour = choices.hour_index + 1;
    if (hour < 1 || hour > Hours_On_The_Clock) return std::nullopt;
    switch (Half_Day_Of(choices)) {
        case Half_Day::PM:
            // Twelve is the exception in both halves: 12 PM stays 12 and 12 AM becomes 0, while 3
            // PM becomes 15.
            if (hour != 12) hour += 12;
            break;
        case Half_Day::AM:
            if (hour == 12) hour = 0;
            break;
        case Half_Day::None: break;
    }
    return hour;
}

}  // namespace

bool Same_Date_And_Time(const Clock_Choices& a, const Clock_Choices& b) {
    return a.day_index == b.day_index && a.month_index == b.month_index && a.year == b.year &&
           a.minute_index == b.minute_index && Hour_Of(a) == Hour_Of(b);
}

std::optional<platform::System_Time> Device_Time(const Clock_Choices& choices, bool reset_year) {
    const std::optional<int> hour_of_day = Hour_Of(choices);
    if (!hour_of_day) return std::nullopt;
    const int hour = *hour_of_day;
    // The reset year replaces the chosen one before the day is checked, so the 29th of February
    // passes with the reset, 2016 being a leap year, even if the year list shows 2031.
    const int year = reset_year ? Reset_Year : choices.year;
    const int month = choices.month_index + 1;
    const int day = choices.day_index + 1;
    // The day is checked against its own month and year, not just against 31. The year bounds are
    // those of the Windows SYSTEMTIME structure, and together these ranges ensure that the 16-bit
    // casts below lose nothing.
    if (hour < 0 || hour >= Hours_A_Day || choices.minute_index < 0 ||
        choices.minute_index >= Minutes_An_Hour || month < 1 || month > 12 || day < 1 ||
        day > Days_In_Month(choices.month_index, year) || year < 1601 || year > 30827) {
        return std::nullopt;
    }
    platform::System_Time time;
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDayOfWeek = 1;
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(choices.minute_index);
    time.wSecond = 1;
    time.wMilliseconds = 1;
    return time;
}

bool Set_Device_Clock(const platform::System_Time& local) { return platform::Set_Local_Time(local); }

}  // namespace date_time
