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

// A text field of a line as the reader finds it; "X" (and a missing field) is the empty text.
inline std::wstring Config_Stored_Text(const Config_Fields& fields, int number) {
    std::wstring text = Config_Text(fields, number);
    return text == Empty_Text_Field ? std::wstring() : text;
}

// True when the text can stand in a settings line without moving the fields after it.
inline bool Is_Field_Text(std::wstring_view text) { return text.find_first_of(L";\r\n") == std::wstring_view::npos; }

template <std::size_t N>
bool Is_Field_Text(const char16_t (&field)[N]) {
    return Is_Field_Text(Record_Text(field));
}

}  // namespace Param_Store
