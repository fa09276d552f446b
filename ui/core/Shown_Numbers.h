#pragma once

// A number as the screen writes it: a value that rounds to zero at the places shown is "0" (or
// "0.00"), never "-0" ("%.0f" writes -0.16 as "-0", which reads as a value below zero).

#include <string>

// The text of a formatted number without the sign of a negative zero; any text after the number
// (a blank and a unit) stays as it is.
inline std::wstring Without_Minus_Zero(std::wstring text) {
    if (text.empty() || text[0] != L'-') return text;
    std::size_t i = 1;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'0') {
            digit = true;
        } else if (c != L'.' && c != L',') {
            break;
        }
    }
    // A digit other than 0, or no digit at all ("-" alone, "-inf"): the sign belongs to it.
    if (!digit || (i < text.size() && text[i] >= L'1' && text[i] <= L'9')) return text;
    text.erase(0, 1);
    return text;
}
