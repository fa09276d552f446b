#include "ui/setup/Trigger_Page_Rules.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "ui/core/Message_Texts.h"

namespace trigger_page {

namespace {

// Texts of the checks: numbers and symbolic IDs are looked up in the current language; the
// quoted English texts are the page's own and are shown as they stand.
constexpr std::wstring_view Fill_All_Fields = L"15005";
constexpr std::wstring_view Hours_Max_23 = L"15010";
constexpr std::wstring_view Minute_Max_59 = L"15011";
constexpr std::wstring_view Second_Max_59 = L"15012";
constexpr std::wstring_view Select_Threshold = L"15131";
constexpr std::wstring_view Stop_Before_Start = L"15138";
constexpr std::wstring_view Select_Start_External = L"15336";
constexpr std::wstring_view Select_Stop_External = L"15337";
constexpr std::wstring_view Select_Stop_Week_Day = L"IDS309";
constexpr std::wstring_view Select_Stop_Alarm_Output = L"IDS310";
constexpr std::wstring_view Stop_Minute_Zero = L"IDS317";
constexpr std::wstring_view Stop_Second_Zero = L"IDS318";

constexpr std::wstring_view Timer_Hour_12H = L"Hour must be between 0 and 12";
constexpr std::wstring_view Clock_Hour_12H = L"Hour must be between 1 and 12";
constexpr std::wstring_view Select_Am_Pm = L"Please select AM or PM";
constexpr std::wstring_view Select_Start_Week_Day = L"Please select the day of the week";
constexpr std::wstring_view Select_Start_Alarm_Output = L"Select an Alarm Ouptut";
constexpr std::wstring_view Start_Hour_Zero = L"Please enter correct hour";
constexpr std::wstring_view Start_Minute_Zero = L"Please enter correct Minute";
constexpr std::wstring_view Start_Second_Zero = L"Please enter correct Second";

struct Time_Numbers {
    long long hour = 0, minute = 0, second = 0;
};

bool Any(const auto& checks) {
    for (bool checked : checks) {
        if (checked) return true;
    }
    return false;
}

bool Fail_With_Id(std::wstring_view id, std::wstring& message) {
    message = Message_Text(std::wstring(id));
    return false;
}

bool Fail_With_Text(std::wstring_view text, std::wstring& message) {
    message = text;
    return false;
}

bool Has_Empty_Field(const Trigger_Side& side) {
    return side.hour.empty() || side.minute.empty() || side.second.empty();
}

Time_Numbers Numbers_Of(const Trigger_Side& side) {
    return {Read_Number(side.hour), Read_Number(side.minute), Read_Number(side.second)};
}

// Timer: a duration. No lower bounds and no AM/PM.
bool Check_Duration(const Trigger_Side& side, int time_format, std::wstring& message) {
    if (Has_Empty_Field(side)) return Fail_With_Id(Fill_All_Fields, message);
    const auto time = Numbers_Of(side);
    if (time_format == Time_Format_24H && time.hour > 23) return Fail_With_Id(Hours_Max_23, message);
    if (time_format == Time_Format_12H && (time.hour > 12 || time.hour < 0)) {
        return Fail_With_Text(Timer_Hour_12H, message);
    }
    if (time.minute > 59) return Fail_With_Id(Minute_Max_59, message);
    if (time.second > 59) return Fail_With_Id(Second_Max_59, message);
    return true;
}

// A zero written other than "0" ("00", " 0", "0x"), which the page refuses in a time of day.
bool Zero_Not_Written_As_0(std::wstring_view text) { return text != L"0" && Read_Number(text) == 0; }

// Date and Time, Weekday and Time: a time of day. A zero must be written "0": the start side
// names the field; the stop side refuses its hour without a message and names the minute and the
// second by their IDs.
bool Check_Clock_Time(const Trigger_Side& side, int time_format, bool start, std::wstring& message) {
    if (Has_Empty_Field(side)) return Fail_With_Id(Fill_All_Fields, message);
    if (Zero_Not_Written_As_0(side.hour)) return start ? Fail_With_Text(Start_Hour_Zero, message) : false;
    if (Zero_Not_Written_As_0(side.minute))
        return start ? Fail_With_Text(Start_Minute_Zero, message) : Fail_With_Id(Stop_Minute_Zero, message);
    if (Zero_Not_Written_As_0(side.second))
        return start ? Fail_With_Text(Start_Second_Zero, message) : Fail_With_Id(Stop_Second_Zero, message);
    const auto time = Numbers_Of(side);
    if (time_format == Time_Format_12H) {
        if (time.hour > 12 || time.hour < 1) return Fail_With_Text(Clock_Hour_12H, message);
        if (side.am_pm != Am_Index && side.am_pm != Pm_Index) return Fail_With_Text(Select_Am_Pm, message);
    } else if (time.hour > 23 || time.hour < 0) {
        return Fail_With_Id(Hours_Max_23, message);
    }
    if (time.minute < 0 || time.minute > 59) return Fail_With_Id(Minute_Max_59, message);
    if (time.second < 0 || time.second > 59) return Fail_With_Id(Second_Max_59, message);
    return true;
}

// Start and stop are compared on the 24-hour clock, so that 11:00 AM to 1:00 PM is a forward
// span under the 12-hour clock too. Only called after both clock-time checks passed.
long long Hour_Of_Day(const Trigger_Side& side, int time_format) {
    const long long hour = Read_Number(side.hour);
    if (time_format != Time_Format_12H) return hour;
    return hour % 12 + (side.am_pm == Pm_Index ? 12 : 0);
}

// True when the stop lies before the start: the first field in which they differ decides.
bool Stop_Earlier(const std::vector<long long>& start, const std::vector<long long>& stop) {
    for (std::size_t field = 0; field < start.size(); ++field) {
        if (stop[field] != start[field]) return stop[field] < start[field];
    }
    return false;
}

std::vector<long long> Time_Fields(const Trigger_Side& side, int time_format) {
    return {Hour_Of_Day(side, time_format), Read_Number(side.minute), Read_Number(side.second)};
}

std::vector<long long> Date_Time_Fields(const Trigger_Side& side, int time_format) {
    std::vector<long long> fields{side.year, side.month, side.day};
    for (long long field : Time_Fields(side, time_format)) fields.push_back(field);
    return fields;
}

int Type_Of(const Trigger_Side& side) {
    return side.type >= Trigger_None && side.type <= Trigger_External ? side.type : Trigger_None;
}

// The page's four checks: the duration and the clock-time check of each side.
bool Validate_Start_Timer(const Trigger_Entries& entries, std::wstring& message) {
    return Check_Duration(entries.start, entries.time_format, message);
}

bool Validate_Stop_Timer(const Trigger_Entries& entries, std::wstring& message) {
    return Check_Duration(entries.stop, entries.time_format, message);
}

bool Validate_Start_Time(const Trigger_Entries& entries, std::wstring& message) {
    return Check_Clock_Time(entries.start, entries.time_format, true, message);
}

bool Validate_Stop_Time(const Trigger_Entries& entries, std::wstring& message) {
    return Check_Clock_Time(entries.stop, entries.time_format, false, message);
}

bool Check_Start(const Trigger_Entries& entries, std::wstring& message) {
    const auto& start = entries.start;
    switch (Type_Of(start)) {
        case Trigger_Timer: return Validate_Start_Timer(entries, message);
        case Trigger_Date_Time: return Validate_Start_Time(entries, message);
        case Trigger_Weekday_Time:
            if (!Validate_Start_Time(entries, message)) return false;
            if (!Any(start.week_days)) return Fail_With_Text(Select_Start_Week_Day, message);
            return true;
        case Trigger_Alarm_Output:
            if (!Any(start.alarm_outputs)) return Fail_With_Text(Select_Start_Alarm_Output, message);
            return true;
        case Trigger_Threshold:
            if (start.threshold_rows <= 0) return Fail_With_Id(Select_Threshold, message);
            return true;
        case Trigger_External:
            if (!Any(start.external)) return Fail_With_Id(Select_Start_External, message);
            return true;
        default: return true;
    }
}

bool Check_Stop(const Trigger_Entries& entries, std::wstring& message) {
    const auto& start = entries.start;
    const auto& stop = entries.stop;
    const int format = entries.time_format;
    switch (Type_Of(stop)) {
        case Trigger_Timer: return Validate_Stop_Timer(entries, message);
        case Trigger_Date_Time:
            if (!Validate_Stop_Time(entries, message)) return false;
            if (Type_Of(start) == Trigger_Date_Time &&
                Stop_Earlier(Date_Time_Fields(start, format), Date_Time_Fields(stop, format))) {
                return Fail_With_Id(Stop_Before_Start, message);
            }
            return true;
        case Trigger_Weekday_Time:
            if (!Validate_Stop_Time(entries, message)) return false;
            // The week days take no part: a stop earlier in the day is refused on any day.
            if (Type_Of(start) == Trigger_Weekday_Time &&
                Stop_Earlier(Time_Fields(start, format), Time_Fields(stop, format))) {
                return Fail_With_Id(Stop_Before_Start, message);
            }
            if (!Any(stop.week_days)) return Fail_With_Id(Select_Stop_Week_Day, message);
            return true;
        case Trigger_Alarm_Output:
            if (!Any(stop.alarm_outputs)) return Fail_With_Id(Select_Stop_Alarm_Output, message);
            return true;
        case Trigger_Threshold:
            if (stop.threshold_rows <= 0) return Fail_With_Id(Select_Threshold, message);
            return true;
        case Trigger_External:
            if (!Any(stop.external)) return Fail_With_Id(Select_Stop_External, message);
            return true;
        default: return true;
    }
}

std::wstring Decimal(long long value) { return std::to_wstring(value); }

}  // namespace

bool Validate_Trigger_Settings(const Trigger_Entries& entries, std::wstring& message) {
    message.clear();
    return Check_Start(entries, message) && Check_Stop(entries, message);
}

long long Read_Number(std::wstring_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    // Saturating keeps an absurd text an out-of-range number instead of wrapping into range.
    constexpr long long Limit = LLONG_MAX / 10 - 10;
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        if (value < Limit) value = value * 10 + (text[at] - L'0');
    }
    return negative ? -value : value;
}

Type_Choice Choose_Type(int index, int time_format, bool start) {
    Type_Choice choice;
    if (start) choice.start_trigger_set = index == Trigger_None ? 0 : 1;
    const auto& row =
        Trigger_Types[index >= Trigger_None && index <= Trigger_External ? index : Trigger_External];
    choice.state = start ? row.start_state : row.stop_state;
    // Only the clock-time types show AM/PM, and only under the 12-hour clock; a timer is a
    // duration and never has one.
    const auto clock_am_pm = time_format == Time_Format_12H   ? Am_Pm_Change::Show
                             : time_format == Time_Format_24H ? Am_Pm_Change::Collapse
                                                              : Am_Pm_Change::Leave;
    switch (index) {
        case Trigger_Timer: choice.am_pm = Am_Pm_Change::Collapse; break;
        case Trigger_Date_Time:
            choice.am_pm = clock_am_pm;
            choice.proposal = Proposal_Kind::Date_And_Time;
            choice.collapse_week_days = start;
            break;
        case Trigger_Weekday_Time:
            choice.am_pm = clock_am_pm;
            choice.proposal = Proposal_Kind::Time_Only;
            break;
        default: break;
    }
    return choice;
}

Time_Proposal Propose_Time(const platform::System_Time& local) {
    return {Decimal(local.wHour), Decimal(local.wMinute), Decimal(local.wSecond), local.wDay - 1,
            local.wMonth - 1};
}

std::vector<std::wstring> Year_Entries(int current_year) {
    std::vector<std::wstring> years;
    for (int year = current_year; year < current_year + 10; ++year) years.push_back(Decimal(year));
    return years;
}

Time_Proposal Propose_Time_From_Device_Clock() { return Propose_Time(platform::Get_Local_Time()); }

std::vector<std::wstring> Year_Entries_From_Device_Clock() {
    return Year_Entries(platform::Get_Local_Time().wYear);
}

bool Is_Leap_Year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

Day_List Rebuild_Day_List(int month_index, int year, int day_index) {
    switch (month_index) {
        case 0:
        case 2:
        case 4:
        case 6:
        case 7:
        case 9:
        case 11: return {31, day_index};
        case 3:
        case 5:
        case 8:
        case 10: return {30, day_index > 29 ? 29 : day_index};
        default:
            // The 28th, not the 29th, also in a leap year: the device keeps that choice.
            return {Is_Leap_Year(year) ? 29 : 28, day_index > 27 ? 27 : day_index};
    }
}

int Year_Of_Year_Index(int utc_year, int year_index) { return utc_year + year_index; }

Shown_Time Show_Stored_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                            int code, int time_format) {
    Shown_Time shown{std::nullopt, minute, second, std::nullopt};
    const long long h = Read_Number(hour);
    if (code <= 2) {
        // Stored under the 12-hour clock (codes 0, 1) or without AM/PM (2, negative).
        if (time_format == Time_Format_24H) {
            long long h24 = h;
            if (code == 0 && h == 12) h24 = 0;
            if (code == 1 && h < 12) h24 = h + 12;
            shown.hour = Decimal(h24);
        } else {
            shown.hour = hour;
            shown.am_pm = code == Am_Index || code == Pm_Index ? code : No_Selection;
        }
        return shown;
    }
    // Codes 3 and 4: the hour was stored as a 24-hour value, so it is shown as it is under the
    // 24-hour clock, and its AM/PM under the 12-hour clock follows from the hour itself. The
    // code's AM/PM is that of the clock at save time and would move the stored time.
    if (time_format == Time_Format_24H) {
        shown.hour = Decimal(h);
    } else if (time_format == Time_Format_12H) {
        if (h == 0) {
            shown.hour = L"12";
            shown.am_pm = Am_Index;
        } else if (h < 12) {
            shown.hour = Decimal(h);
            shown.am_pm = Am_Index;
        } else if (h == 12) {
            shown.hour = L"12";
            shown.am_pm = Pm_Index;
        } else {
            shown.hour = Decimal(h - 12);
            shown.am_pm = Pm_Index;
        }
    }
    return shown;
}

Choice_Value Week_Day_Choice(std::wstring_view button_name) {
    if (button_name.find(L"Start") != std::wstring_view::npos) {
        return {Choice_Member::Start_Week,
                std::wstring(button_name.substr(std::min<std::size_t>(5, button_name.size())))};
    }
    return {Choice_Member::Stop_Week,
            std::wstring(button_name.substr(std::min<std::size_t>(4, button_name.size())))};
}

std::wstring Final_Digit(std::wstring_view button_name) {
    return button_name.empty() ? std::wstring() : std::wstring(1, button_name.back());
}

Choice_Value Alarm_Output_Choice(std::wstring_view button_name) {
    const bool start = button_name.find(L"TAlarmOutput") != std::wstring_view::npos;
    return {start ? Choice_Member::Start_Alarm_Output : Choice_Member::Stop_Alarm_Output,
            Final_Digit(button_name)};
}

Stop_Options Allowed_Stop_Options(const std::array<bool, 4>& start_checked,
                                  const std::array<bool, 4>& stop_checked) {
    // Rows: the deciding start option (rising, falling, high, low); columns: stop rising,
    // falling, high, low.
    static constexpr std::array<std::array<bool, 4>, 4> Enabled = {{
        {true, true, false, true},
        {true, true, true, false},
        {false, true, false, true},
        {true, false, true, false},
    }};
    std::size_t row = 3;
    for (std::size_t option = 0; option < 3; ++option) {
        if (start_checked[option]) {
            row = option;
            break;
        }
    }
    Stop_Options options;
    options.enabled = Enabled[row];
    for (std::size_t option = 0; option < 4; ++option) {
        options.checked[option] = stop_checked[option] && options.enabled[option];
    }
    return options;
}

}  // namespace trigger_page
