#pragma once

// The PC's texts are 8-bit, the records' texts UTF-16. A byte is the character of the same
// number (ISO 8859-1) both ways; a character beyond one byte has no 8-bit form and is shown
// as "?".

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "server/core/Item_Readers.h"

namespace server {

inline constexpr char Unshowable_Character = '?';

// The record's text up to its terminator, as far as the value holds it.
template <std::size_t N>
void Narrow_Record_Text(const char16_t (&field)[N], Text_Value& value) {
    value.Clear();
    for (std::size_t i = 0; i < N && field[i] != u'\0'; ++i) {
        const char c = field[i] <= 0xFF ? static_cast<char>(field[i]) : Unshowable_Character;
        if (!value.Append(c)) return;
    }
}

// True when the value is what the record's text shows, so that writing the value back would
// change nothing the PC asked for (a character beyond one byte must survive a write of another
// field).
template <std::size_t N>
bool Shows_Record_Text(const char16_t (&field)[N], std::string_view value) {
    Text_Value shown;
    Narrow_Record_Text(field, shown);
    return shown.View() == value;
}

// Stores the 8-bit text with its terminator and zeros after it; false, the field unchanged, when
// it does not fit.
template <std::size_t N>
[[nodiscard]] bool Widen_Record_Text(std::string_view text, char16_t (&field)[N]) {
    if (text.size() >= N) return false;
    std::fill(field, field + N, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) field[i] = static_cast<unsigned char>(text[i]);
    return true;
}

// The 8-bit text as the record holds it, for the checks of the settings library.
inline std::wstring Widen_Text(std::string_view text) {
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

}  // namespace server
