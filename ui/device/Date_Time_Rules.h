#pragma once

// The language, date and time page's rules that need no element: the language list's order, the
// hour list in 12- or 24-hour form and the conversion between them, the day list of a month and
// year, the year list, and the device time built from the page's choices.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"

namespace date_time {

// The language list in the order of the settings library's built-in languages, so that a
// position is the language index the library takes: English, French, Italian, German, Spanish,
// Portuguese, Japanese, Korean, Simplified Chinese.
inline constexpr std::array<std::wstring_view, 9> Language_List = {
    L"1200", L"1201", L"1204", L"1202", L"1205", L"1206", L"1207", L"1208", L"1203"};

inline constexpr int AM_Index = 0;  // `AM_PM_Selector` entries
inline constexpr int PM_Index = 1;

// "00" to "23", or "01" to "12".
std::vector<std::wstring> Hour_List(bool twenty_four);

// A 24-hour index (0-23) as the 12-hour list shows it: the list index ("01" is 0) and AM or PM.
// Nothing is selected (index -1) for an hour outside 0-23.
struct Hour_12 {
    int index;
    int am_pm;

    friend bool operator==(const Hour_12&, const Hour_12&) = default;
};
Hour_12 To_12_Hour(int hour_24);

// A 12-hour list index (0-11) and AM or PM as the 24-hour index; nothing for any other AM/PM
// value or an index outside the list.
std::optional<int> To_24_Hour(int index_12, int am_pm);

// The Gregorian calendar's leap year.
bool Is_Leap_Year(int year);

// The days of a month (index 0 = January) in a year; 0 for a month index outside 0-11.
int Days_In_Month(int month_index, int year);

// "1" to the last day of the month.
std::vector<std::wstring> Day_List(int month_index, int year);

// The day index to select after the day list was refilled for a month: the same day where the
// month has it, else its last day. February never keeps a day past the 28th, also in a leap year
// whose list offers the 29th. -1 (nothing selected) stays.
int Day_Index_For_Month(int month_index, int year, int day_index);

// The ten years the year list offers, from the current year on.
inline constexpr int Year_Count = 10;
std::vector<std::wstring> Year_List(int current_year);

// The year list's index of a stored year: 0 for a year before the current one, nothing selected
// (-1) for one beyond the list.
int Year_Index(int stored_year, int current_year);

// The year the year reset sets.
inline constexpr int Reset_Year = 2016;

// What the page's lists show when the time is set.
struct Clock_Choices {
    int day_index = 0;
    int month_index = 0;
    int year = 0;  // the decimal value of the selected year entry
    int hour_index = 0;
    int minute_index = 0;
    int am_pm = AM_Index;  // read only with the 12-hour list
    bool hour_list_24 = true;
};

// The half of the day that setting the time announces with the 12-hour list.
enum class Half_Day { None, AM, PM };
Half_Day Half_Day_Of(const Clock_Choices& choices);

// Whether two sets of choices name the same date and time, each in its own clock format: the
// same hour shown as "15" and as "03" PM is no change of the time.
bool Same_Date_And_Time(const Clock_Choices& a, const Clock_Choices& b);

// The device's local time for the choices (the year 2016 with `reset_year`); the seconds and
// milliseconds are 1, the day of week is 1. Nothing for a date or time that does not exist, so
// that a refused date has no effect at all.
std::optional<platform::System_Time> Device_Time(const Clock_Choices& choices, bool reset_year);

// Moves the device clock (the offset the platform keeps against the host clock; the host clock
// is never set). False, and the clock unchanged, for a time that does not exist or an offset that
// could not be stored.
[[nodiscard]] bool Set_Device_Clock(const platform::System_Time& local);

}  // namespace date_time
