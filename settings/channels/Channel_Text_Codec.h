#pragma once

// How a channel record becomes one line of "/ChannelConf.txt" and back, and how the alarm and
// threshold texts inside a record hold their values. Pure functions over records and text; the
// manager reads and writes the file and the area.

#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings_File_Codec.h"
#include "settings/channels/Alarm_Parameters.h"
#include "settings/channels/Channel_Parameters.h"
#include "settings/channels/Threshold_Parameters.h"

namespace Param_Store {

// "X" stands for an empty text, an absent alarm and an absent threshold.
inline constexpr std::wstring_view No_Text = L"X";
// The unit text a channel was given empty. "X" in the unit's field has always been read back as
// the text "X" (the record's mark of a unit never given, for which the screen and the log show
// the list's unit), so an emptied unit has a form of its own that reads back empty: one no unit
// can be, as it is longer than the 19 units a unit holds.
inline constexpr std::wstring_view Empty_Unit_Text = L"<no text of its own>";
static_assert(Empty_Unit_Text.size() >= sizeof(Channel_Parameters::Custom_Unit) / sizeof(char16_t));

// False for a text that would break its line of a settings file: one with the field separator
// ";" or a line break.
bool Is_Line_Safe(std::wstring_view text);
// Whether every text of the record may stand in a line.
bool Channel_Texts_Line_Safe(const Channel_Parameters& record);

// The record's line, "\r\n" included: 38 fields, field 25 followed directly by ";" and the input
// range. An empty text is written as "X" (an empty unit as `Empty_Unit_Text`) so that the later
// fields keep their numbers.
std::wstring Channel_Line(const Channel_Parameters& record);
// Fills the record from one line's fields. A text longer than its field is cut (names) or taken
// as "X" (alarm and threshold texts, whose cut would change a limit); a missing text is "X".
void Channel_From_Fields(const Config_Fields& fields, Channel_Parameters& record);

// Splits at "," as the standard wide tokenizer does: runs of separators count as one, none at
// the ends.
std::vector<std::wstring> Split_Pieces(std::wstring_view text);

// "<Buzzer Latch Screenshot Sensor_Check Send_Mail Enable>,<output>,<type>,<hysteresis>,<lower>,
// <upper>,<slot>", e.g. "110001,1,0,0.50,0.00,100.00,0".
std::wstring Alarm_Text(const Alarm_Parameters& alarm);
// The alarm of a text of seven pieces: flags, output, type, limits and slot; the channel fields
// are left as they were. False, with the alarm unchanged, for "X" or another number of pieces.
bool Parse_Alarm_Text(std::wstring_view text, Alarm_Parameters& alarm);

// "<condition>,<lower>,<upper>", e.g. "2,10.00,20.00".
std::wstring Threshold_Text(const Threshold_Parameters& threshold);
// Condition and levels of a text of three pieces; false, with the threshold unchanged, for "X" or
// another number of pieces.
bool Parse_Threshold_Text(std::wstring_view text, Threshold_Parameters& threshold);

}  // namespace Param_Store
