#pragma once

// The alarm history file's lines, as the acquisition engine writes them and the settings library
// reads them: "AlarmTime:<low>-<high>;CHANNEL_NUM:<channel>;ALARM_TYPE:<type>;" and "\r\n", the
// two halves of the alarm's local file time as signed 32-bit decimals (a half of 2^31 or more is
// written negative). The file is UTF-16LE without a byte-order mark. Pure functions over text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/alarm_history/AlarmHistory_Parameters.h"

namespace Param_Store {

// One line (without its line end). Nothing for a line that is not a whole entry: a missing or
// repeated key, a time without both halves, a number that is not a whole signed 32-bit decimal, a
// time that is no calendar time, a type longer than its field, or text after the last ";".
std::optional<AlarmHistory_Parameters> Parse_Alarm_History_Line(std::wstring_view line);

// The entries of a whole file's text, in file order; malformed lines are skipped, and of more than
// `Capacity` entries the newest (last) ones are kept.
std::vector<AlarmHistory_Parameters> Parse_Alarm_History(std::wstring_view text);

// The line of an entry with its "\r\n"; empty when its time is no calendar time.
std::wstring Format_Alarm_History_Line(const AlarmHistory_Parameters& entry);

// The file's bytes and its text. An odd last byte (a unit cut short) is dropped.
std::wstring Decode_Utf16le(std::string_view bytes);
std::string Encode_Utf16le(std::wstring_view text);

}  // namespace Param_Store
