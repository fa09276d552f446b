#pragma once

// The PC's texts are 8-bit, the records' texts UTF-16. The 8-bit text is UTF-8, as the user and
// file commands take theirs: a name reads back as it was sent, and its length is counted in
// characters. Bytes that are no UTF-8 are refused, never stored as some other text.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/Wide_Text.h"
#include "server/core/Item_Readers.h"
#include "settings/users/Names.h"

namespace server {

// The record's text up to its terminator, as far as the value holds it (whole characters, at most
// Text_Value_Characters of them).
template <std::size_t N>
void Narrow_Record_Text(const char16_t (&field)[N], Text_Value& value) {
    value.Clear();
    std::size_t length = 0;
    while (length < N && field[length] != u'\0') ++length;
    const std::wstring wide = platform::From_Utf16(std::u16string_view(field, length));
    std::size_t characters = 0;
    for (wchar_t c : wide) {
        if (characters == Text_Value_Characters || !value.Append(platform::To_Utf8(std::wstring_view(&c, 1))))
            return;
        ++characters;
    }
}

// True when the value is what the record's text shows, so that writing the value back would
// change nothing the PC asked for (a text longer than the PC sees must survive a write of another
// field).
template <std::size_t N>
bool Shows_Record_Text(const char16_t (&field)[N], std::string_view value) {
    Text_Value shown;
    Narrow_Record_Text(field, shown);
    return shown.View() == value;
}

// The 8-bit text as the record holds it, for the checks of the settings library; nothing when it
// is no UTF-8.
inline std::optional<std::wstring> Widen_Text(std::string_view text) {
    return Param_Store::Name_From_Utf8(text);
}

// The UTF-16 units the 8-bit text takes in a record; more than any record holds when it is no
// UTF-8.
inline std::size_t Record_Units(std::string_view text) {
    const auto wide = Widen_Text(text);
    return wide ? platform::To_Utf16(*wide).size() : static_cast<std::size_t>(-1);
}

// Stores the 8-bit text with its terminator and zeros after it; false, the field unchanged, when
// it is no UTF-8 or does not fit.
template <std::size_t N>
[[nodiscard]] bool Widen_Record_Text(std::string_view text, char16_t (&field)[N]) {
    const auto wide = Widen_Text(text);
    if (!wide) return false;
    const std::u16string units = platform::To_Utf16(*wide);
    if (units.size() >= N) return false;
    std::fill(field, field + N, u'\0');
    std::copy(units.begin(), units.end(), field);
    return true;
}

}  // namespace server
