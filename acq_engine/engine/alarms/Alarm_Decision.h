#pragma once

// The alarm types and the decision whether a value raises or clears an alarm: pure functions,
// no state. The alarm engine keeps the states and acts on the decision.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/channels/Alarm_Parameters.h"

inline constexpr int k_Alarm_Type_High = 0;
inline constexpr int k_Alarm_Type_Low = 1;
inline constexpr int k_Alarm_Type_Windows_In = 2;
inline constexpr int k_Alarm_Type_Windows_Out = 3;
inline constexpr int k_Alarm_Type_Open_Sensor = 4;

// The names by type; also the type texts of the alarm history file.
inline constexpr std::array<std::wstring_view, 5> k_Alarm_Type_Names = {
    L"High", L"Low", L"Windows In", L"Windows Out", L"Open Sensor",
};

// The name of a type; empty for a type outside the table.
[[nodiscard]] std::wstring_view Alarm_Type_Name(int i32_Type);

enum class Alarm_Change : std::uint8_t { None, Raise, Clear };

// With U upper limit, L lower limit, H hysteresis:
//   High         raise v >= U                 clear v <= U - H
//   Low          raise v <= L                 clear v >= L + H
//   Windows In   raise L <= v <= U            clear v <= L - H or v >= U + H
//   Windows Out  raise v <= L or v >= U       clear L + H <= v <= U - H
//   Open Sensor  raise open-sensor state on   clear off
// A value between the two rows changes nothing; where both hold (no hysteresis) the raise wins.
// An unknown type changes nothing.
[[nodiscard]] Alarm_Change e_Decide_Alarm(const Param_Store::Alarm_Parameters& alarm, float f_Value,
                                          bool b_Open_Sensor);

// The channel number as the history shows it: 0-15 give 1-16, the counter inputs 16-19 give 1-4.
[[nodiscard]] constexpr int i32_Displayed_Channel_Number(int i32_Channel_Number) {
    const int shown = i32_Channel_Number + 1;
    return shown > 16 ? shown - 16 : shown;
}
