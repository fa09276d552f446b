#pragma once

// A "to"-range as the channel pages show it: the low end, " to ", the high end, each with the
// channel's decimal places (the words are the pages' own fixed text in every language).

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <string>

inline std::wstring Range_Text(double low, double high, int places) {
    places = std::clamp(places, 0, 9);
    const auto number = [places](double value) {
        std::array<wchar_t, 48> text{};
        // A number no record of the device holds (a damaged file) shows in exponent form rather
        // than as hundreds of digits.
        const bool plain = !std::isfinite(value) || std::fabs(value) < 1e15;
        (void)std::swprintf(text.data(), text.size(), plain ? L"%.*f" : L"%.*g", plain ? places : 6, value);
        return std::wstring(text.data());
    };
    return number(low) + L" to " + number(high);
}
