#pragma once

// The decisions of the trigger settings page that need no element: the check run on Apply, the
// time and date proposed from the device clock, the day list that follows month and year, the
// time a stored trigger shows again, the values carried by the choice buttons' names and the
// stop detection options a start option allows. The page reads its elements and the home page's
// members, asks these functions and applies the answer.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"

namespace trigger_page {

// Index of an entry of the start and stop trigger-type lists. Any other index (nothing chosen)
// counts as None.
enum Trigger_Type : int {
    Trigger_None = 0,
    Trigger_Timer = 1,
    Trigger_Date_Time = 2,
    Trigger_Weekday_Time = 3,
    Trigger_Alarm_Output = 4,
    Trigger_Threshold = 5,
    Trigger_External = 6,
};

// A type list's row: the text of its entry (none for the hidden Threshold entry, which keeps the
// other types' indexes; the Threshold state is reached only by a stored type) and the visual
// state each half goes to. One row a type, by index.
struct Trigger_Type_Row {
    const wchar_t* message;
    const wchar_t* start_state;
    const wchar_t* stop_state;
};
inline constexpr std::array<Trigger_Type_Row, 7> Trigger_Types = {{
    {L"2400", L"Start_None", L"Stop_None"},
    {L"2401", L"Start_Timer", L"Stop_Timer"},
    {L"2402", L"Start_DateTime", L"Stop_DateTime"},
    {L"2403", L"Start_WeekdayTime", L"Stop_WeekdayTime"},
    {L"2404", L"Start_Alarm", L"Stop_Alarm"},
    {nullptr, L"Start_Threshold", L"Stop_Threshold"},
    {L"2406", L"Start_External", L"Stop_External"},
}};

// `Setup_Home::Time_Format`.
inline constexpr int Time_Format_12H = 0;
inline constexpr int Time_Format_24H = 1;

// Index of the AM/PM lists; no entry selected is -1.
inline constexpr int Am_Index = 0;
inline constexpr int Pm_Index = 1;
inline constexpr int No_Selection = -1;

// What one half of the page holds when Apply is pressed.
struct Trigger_Side {
    int type = Trigger_None;            // selected index of the type list
    std::wstring hour, minute, second;  // the three time boxes
    int am_pm = No_Selection;           // selected index of the AM/PM list
    int day = No_Selection;             // selected indexes of the date lists
    int month = No_Selection;
    int year = No_Selection;
    std::array<bool, 7> week_days{};      // check state, Su to Sa
    std::array<bool, 4> alarm_outputs{};  // check state, outputs 1 to 4
    std::array<bool, 4> external{};       // check state, rising, falling, high, low
    int threshold_rows = 0;               // rows of the side's threshold list (absent: 0)
};

struct Trigger_Entries {
    Trigger_Side start;
    Trigger_Side stop;
    int time_format = Time_Format_24H;
};

// What choosing a type in a half's list does beyond its own state.
enum class Am_Pm_Change { Leave, Show, Collapse };
enum class Proposal_Kind { None, Date_And_Time, Time_Only };
struct Type_Choice {
    const wchar_t* state = nullptr;
    Am_Pm_Change am_pm = Am_Pm_Change::Leave;
    Proposal_Kind proposal = Proposal_Kind::None;
    bool collapse_week_days = false;       // the start half hides its week-day buttons
    std::optional<int> start_trigger_set;  // `Setup_Home::Set_Start_Trigger`; the stop half leaves it
};
// index: the list's selected index (any index outside 1..5 besides 0 goes to External, as the
// device does); start: the start half's list.
Type_Choice Choose_Type(int index, int time_format, bool start);

// `TriggerSettings::Validate_Trigger_Settings` over the page's content: true when the entries
// may be stored; false with the text of the first failed check in message (which may be empty:
// some of its message IDs have no text in the built-in tables). message is emptied first.
[[nodiscard]] bool Validate_Trigger_Settings(const Trigger_Entries& entries, std::wstring& message);

// A time box's number as the device reads it: optional leading blanks and sign, then the digits
// up to the first other character; no leading digit reads as 0. Saturates far beyond any time.
long long Read_Number(std::wstring_view text);

// The proposal for a Date and Time or a Weekday and Time trigger from the local time: the time
// of day of the 24-hour clock as plain decimal texts (no leading zero) and the date list indexes.
struct Time_Proposal {
    std::wstring hour, minute, second;
    int day_index = 0;    // day of month - 1
    int month_index = 0;  // month - 1
};
Time_Proposal Propose_Time(const platform::System_Time& local);
// The year list of a Date and Time trigger: the current year and the nine following.
std::vector<std::wstring> Year_Entries(int current_year);
// Both from the device clock's local time.
Time_Proposal Propose_Time_From_Device_Clock();
std::vector<std::wstring> Year_Entries_From_Device_Clock();

// The day list after a change of month (or of year while February is chosen): how many days it
// offers and which one stays selected. month_index -1 (none chosen) is treated as February;
// year is the number the year list shows (0 when nothing is selected, a leap year).
struct Day_List {
    int count = 31;
    int selected = No_Selection;
};
Day_List Rebuild_Day_List(int month_index, int year, int day_index);
bool Is_Leap_Year(int year);
// A year change rebuilds the day list only while February is chosen.
inline bool Year_Change_Rebuilds_Days(int month_index) { return month_index == 1; }
// The year a year change applies: the current year of the device clock in universal time plus
// the selected index of the (rebuilt) year list.
int Year_Of_Year_Index(int utc_year, int year_index);

// What `TriggerSettings::Set_Start_Time` and `TriggerSettings::Set_Stop_Time` put into a half's
// time fields for a stored time and its AM/PM code. An absent hour or AM/PM means that element
// is left as it is; am_pm No_Selection clears the list's selection.
struct Shown_Time {
    std::optional<std::wstring> hour;
    std::wstring minute, second;
    std::optional<int> am_pm;
};
Shown_Time Show_Stored_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                            int code, int time_format);

// The value a choice button carries at the end of its name: "StartSa" gives "Sa", "StopMo" "Mo"
// (week days), "TAlarmOutput3" and "StopDigitalChannel2" their digit. Which member it belongs to:
enum class Choice_Member {
    Start_Week,          // `m_pWeek`
    Stop_Week,           // `m_pStopWeek`
    Start_Alarm_Output,  // `m_TriggerAlarmOutput`
    Stop_Alarm_Output,   // `m_StopAlarmOutput`
};
struct Choice_Value {
    Choice_Member member;
    std::wstring value;
};
// The week-day buttons' handler: "Start..." less 5 characters, else less 4.
Choice_Value Week_Day_Choice(std::wstring_view button_name);
// The alarm-output buttons' handler: the final digit, for the start when "TAlarmOutput" is in
// the name.
Choice_Value Alarm_Output_Choice(std::wstring_view button_name);
// The last character of a name (an external option's digit); empty for an empty name.
std::wstring Final_Digit(std::wstring_view button_name);

// The stop detection options a start option allows. start_checked: check state of the four
// start buttons (rising, falling, high, low); the first checked of rising, falling and high
// decides, otherwise the low row applies. A disabled stop button is also unchecked.
struct Stop_Options {
    std::array<bool, 4> enabled{};
    std::array<bool, 4> checked{};
};
Stop_Options Allowed_Stop_Options(const std::array<bool, 4>& start_checked,
                                  const std::array<bool, 4>& stop_checked);

}  // namespace trigger_page
