#pragma once

// Texts inside shared records are fixed arrays of UTF-16 units ending in a zero unit; program logic
// holds them as std::wstring. These convert at the record boundary.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fs/Wide_Text.h"

namespace Param_Store {

// The text of a field, up to its terminator (or the whole field when another process left none).
template <std::size_t N>
std::wstring Record_Text(const char16_t (&field)[N]) {
    const char16_t* end = std::find(field, field + N, u'\0');
    return platform::From_Utf16(std::u16string_view(field, static_cast<std::size_t>(end - field)));
}

// Stores the text with its terminator and zeros after it. False, with the field unchanged, when the
// text needs more than N-1 units: a cut text would silently become another name.
template <std::size_t N>
[[nodiscard]] bool Set_Record_Text(char16_t (&field)[N], std::wstring_view text) {
    std::u16string units = platform::To_Utf16(text);
    if (units.size() >= N) return false;
    std::fill(field, field + N, u'\0');
    std::copy(units.begin(), units.end(), field);
    return true;
}

// Stores as much of the text as fits before the terminator, never half a surrogate pair: for the
// fields whose callers keep within the size anyway and where a cut is the lesser harm.
template <std::size_t N>
void Put_Record_Text_Cut(char16_t (&field)[N], std::wstring_view text) {
    std::u16string units = platform::To_Utf16(text);
    std::size_t length = std::min(units.size(), N - 1);
    if (length > 0 && length < units.size() && units[length - 1] >= 0xD800 && units[length - 1] <= 0xDBFF)
        --length;
    std::fill(field, field + N, u'\0');
    std::copy(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(length), field);
}

}  // namespace Param_Store
