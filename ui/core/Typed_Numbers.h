#pragma once

// What a number typed as text is worth, read as the C library reads it: leading blanks are
// skipped, the number ends at the first character that cannot belong to it, and a text without a
// number is 0 ("12.5 V" is 12.5, "abc" is 0). The pages read the numbers of their boxes and of
// the list rows' texts this way, and the device stores what they read.

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

// In double precision, or in the precision of `Number` (a record's number is a float).
template <class Number = double>
Number Typed_Number(std::wstring_view text) {
    const std::wstring terminated(text);
    return static_cast<Number>(std::wcstod(terminated.c_str(), nullptr));
}

// The leading whole number, in decimal ("12.9" is 12); one beyond an int is held at its limit
// rather than wrapped into another number.
inline int Typed_Integer(std::wstring_view text) {
    const std::wstring terminated(text);
    const long long value = std::wcstoll(terminated.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
