#pragma once

// The trigger engine's arithmetic and comparisons: clock sums, the 12-hour clock, the date fields
// of a date trigger, the threshold conditions and the external edge settings. Functions over
// values only; the threads, the lines and the settings are the Trigger's.

#include <array>
#include <cstdint>
#include <optional>

namespace trigger_rules {

// The trigger types of the trigger record, start and stop alike.
enum Trigger_Type : std::int32_t {
    k_Type_None = 0,
    k_Type_Timer = 1,
    k_Type_Date_Time = 2,
    k_Type_Weekday_Time = 3,
    k_Type_Alarm = 4,
    k_Type_Threshold = 5,
    k_Type_External = 6,
};

// Threshold conditions of the threshold record.
enum Threshold_Condition : std::int32_t {
    k_Condition_High = 0,
    k_Condition_Low = 1,
    k_Condition_Window_In = 2,
    k_Condition_Window_Out = 3,
};

// How the thresholds of one trigger combine.
enum Logical_Operation : std::int32_t {
    k_Operation_Or = 0,
    k_Operation_And = 1,
    k_Operation_Edge_Or = 2,
    k_Operation_Edge_And = 3,
};

// Channels from here on are digital and counter inputs: any condition means "at or above the
// low level".
inline constexpr int k_First_Digital_Channel = 16;

struct Clock_Time {
    std::int32_t i32_Hour = 0;
    std::int32_t i32_Minute = 0;
    std::int32_t i32_Second = 0;

    friend bool operator==(const Clock_Time&, const Clock_Time&) = default;
};

// base + the duration, each unit carried once into the next (seconds, then minutes, then hours
// wrap past midnight); the day is not carried, so a target is a time of day.
Clock_Time Add_Carried(Clock_Time base, Clock_Time duration);

// The hour on the 24-hour clock: AM/PM 1 (after noon) adds 12 except to 12, AM/PM 0 makes 12
// midnight (0); any other marker means the hour is on the 24-hour clock already.
std::int32_t To_24_Hour(std::int32_t hour, std::int32_t am_pm);

struct Calendar_Date {
    std::int32_t i32_Year = 0;
    std::int32_t i32_Month = 0;  // 1-12
    std::int32_t i32_Day = 0;    // 1-31

    friend bool operator==(const Calendar_Date&, const Calendar_Date&) = default;
};

// The record keeps the day and month 0-based and the year as an offset from the current year.
Calendar_Date Date_From_Fields(std::int32_t day_field, std::int32_t month_field, std::int32_t year_field,
                               std::int32_t current_year);

struct Threshold_Levels {
    std::int32_t i32_Condition = 0;
    float f_Lower = 0.0f;
    float f_Upper = 0.0f;
};

// Whether the value is beyond the threshold of that channel; a value on a level counts as beyond.
// An unknown condition is never beyond.
bool Is_Violated(int channel, const Threshold_Levels& levels, float value);

// Whether a previous value was on the inside of the threshold, so that a value beyond it now is
// a crossing.
bool Was_Inside(int channel, const Threshold_Levels& levels, float previous);

// Whether an external trigger input level matches the edge setting: 1 and 3 on a high input, 2
// and 4 on a low input, 0 (and any other setting) never.
bool Edge_Matches(std::int32_t edge, std::uint32_t input_level);

// The line that selects the external trigger input's detection for settings 0-4; none for other
// values.
inline constexpr std::array<std::uint32_t, 5> k_Edge_Selection_Lines = {25, 17, 18, 19, 16};
std::optional<std::uint32_t> Edge_Selection_Line(std::int32_t edge);

}  // namespace trigger_rules
