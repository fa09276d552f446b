#pragma once

// Text fields of the settings files. The reader cannot see an empty field (a run of ";" counts as
// one), so an empty text would shift every later field of its line: it is written as "X" and read
// back as empty. A text holding ";" or a line break would split or end the line: the setters refuse
// it before anything is stored.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/Record_Text.h"
#include "settings/Settings_File_Codec.h"

namespace Param_Store {

inline constexpr std::wstring_view Empty_Text_Field = L"X";

// The field as a writer puts it (without its ";").
inline std::wstring Format_Text(std::wstring_view text) {
    return text.empty() ? std::wstring(Empty_Text_Field) : std::wstring(text);
}

template <std::size_t N>
std::wstring Format_Text(const char16_t (&field)[N]) {
    return Format_Text(Record_Text(field));
}

// The field without the line end that the last field of a line carries.
inline std::wstring_view Without_Line_End(std::wstring_view text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
    return text;
}

// True when the line has the field. The piece after a line's last ";" is only its line end and
// counts as no field, so a short line leaves the later fields at what the reader had.
inline bool Has_Field(const Config_Fields& fields, int number) {
    auto found = fields.find(number);
    return found != fields.end() && !Without_Line_End(found->second).empty();
}

// A text field of a line as the reader finds it; "X" (and a missing field) is the empty text.
inline std::wstring Config_Stored_Text(const Config_Fields& fields, int number) {
    auto found = fields.find(number);
    if (found == fields.end()) return {};
    std::wstring_view text = Without_Line_End(found->second);
    return text == Empty_Text_Field ? std::wstring() : std::wstring(text);
}

// True when the text can stand in a settings line without moving the fields after it.
inline bool Is_Field_Text(std::wstring_view text) {
    return text.find_first_of(L";\r\n") == std::wstring_view::npos;
}

template <std::size_t N>
bool Is_Field_Text(const char16_t (&field)[N]) {
    return Is_Field_Text(Record_Text(field));
}

}  // namespace Param_Store
