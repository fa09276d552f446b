#include "ui/home/MainPage_Live_Values.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace live_values {
namespace {

// Floored division: -1 ms is 999 ms of the second before.
int Floor_Div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int Floor_Mod(int a, int b) { return a - Floor_Div(a, b) * b; }

std::wstring Printf(const wchar_t* format, auto... args) {
    std::array<wchar_t, 512> buffer{};  // room for the widest double with 9 decimals
    const int n = std::swprintf(buffer.data(), buffer.size(), format, args...);
    return n < 0 ? std::wstring{} : std::wstring(buffer.data(), static_cast<std::size_t>(n));
}

std::vector<std::wstring> Tokens(std::wstring_view text, std::wstring_view separators) {
    std::vector<std::wstring> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto start = text.find_first_not_of(separators, i);
        if (start == std::wstring_view::npos) break;
        const auto end = std::min(text.find_first_of(separators, start), text.size());
        tokens.emplace_back(text.substr(start, end - start));
        i = end;
    }
    return tokens;
}

}  // namespace

std::wstring Rate_Text(int interval_ms) {
    if (interval_ms <= 0) return {};
    const long t = interval_ms;
    if (t <= 1000) return Printf(L"%ld /s", 1000 / t);
    const long s = t / 1000;
    if (s <= 60) return Printf(L"%ld /min", 60 / s);
    return Printf(L"%ld /hr", 60 / (s / 60));
}

std::optional<std::size_t> Time_Scale_For_Interval(float seconds_per_division, int interval_ms) {
    if (static_cast<double>(seconds_per_division) * 1000.0 >= static_cast<double>(interval_ms)) return std::nullopt;
    for (std::size_t i = 0; i < Time_Scale_Choices.size(); ++i) {
        if (Time_Scale_Choices[i].tag_ms >= interval_ms) return i;
    }
    return std::nullopt;
}

std::wstring Format_Time_Label(int hour, int minute, int second, int millisecond, std::wstring_view unit,
                               bool clock_24h) {
    second += Floor_Div(millisecond, 1000);
    millisecond = Floor_Mod(millisecond, 1000);
    minute += Floor_Div(second, 60);
    second = Floor_Mod(second, 60);
    hour += Floor_Div(minute, 60);
    minute = Floor_Mod(minute, 60);
    if (clock_24h) {
        if (hour >= 24) hour -= 24;
        else if (hour < 0) hour += 24;
    } else {
        if (hour >= 13) hour -= 12;
        else if (hour < 1) hour += 12;
    }
    if (unit == L"ms") return Printf(L"%02d:%02d:%02d:%02d", hour, minute, second, millisecond);
    if (unit == L"s" || unit == L"min") return Printf(L"%02d:%02d:%02d", hour, minute, second);
    if (unit == L"hr") return Printf(L"%02d:%02d", hour, minute);
    return {};
}

std::optional<std::array<std::wstring, 6>> Time_Axis_Labels(std::wstring_view scale_text, bool group_has_channels,
                                                           const Clock_Reading& now, int direction,
                                                           bool clock_24h) {
    if (!group_has_channels) return std::array<std::wstring, 6>{};
    const auto tokens = Tokens(scale_text, L" /");
    if (tokens.size() < 2) return std::nullopt;
    const std::wstring& unit = tokens[1];
    if (unit != L"ms" && unit != L"s" && unit != L"min" && unit != L"hr") return std::nullopt;
    const int step = static_cast<int>(std::wcstol(tokens[0].c_str(), nullptr, 10));
    std::array<std::wstring, 6> labels;
    for (int k = 0; k < 6; ++k) {
        const int moved = (direction == -1 ? -k : k) * step;
        int h = now.hour, m = now.minute, s = now.second, ms = 0;
        if (unit == L"ms") {
            s = now.second;
            ms = now.millisecond + moved;
        } else if (unit == L"s") {
            s = now.second + moved;
        } else if (unit == L"min") {
            m = now.minute + moved;
        } else {
            h = now.hour + moved;
            s = 0;
        }
        const auto slot = static_cast<std::size_t>(direction == -1 ? 5 - k : k);
        labels[slot] = Format_Time_Label(h, m, s, ms, unit, clock_24h);
    }
    return labels;
}

void Running_Statistics::Add(double v, bool restart) {
    const auto f = static_cast<float>(v);
    if (restart) {
        maximum = f;
        minimum = f;
    } else {
        if (f > maximum) maximum = f;
        if (f < minimum) minimum = f;
    }
    sum += v;
    sum_of_squares += v * v;
    ++count;
}

std::wstring Format_Value(double v, int decimals) { return Printf(L"%0.*f", std::clamp(decimals, 0, 9), v); }

Statistics_Texts Format_Statistics(const Running_Statistics& s, int decimals) {
    Statistics_Texts t;
    t.peak = Format_Value(static_cast<double>(s.maximum) - static_cast<double>(s.minimum), decimals);
    t.minimum = Format_Value(s.minimum, decimals);
    t.maximum = Format_Value(s.maximum, decimals);
    if (s.count > 0) {
        t.average = Format_Value(s.sum / s.count, decimals);
        t.rms = Format_Value(std::sqrt(s.sum_of_squares / s.count), decimals);
    }
    return t;
}

std::wstring Cut_Caption(std::wstring_view text, std::size_t field) {
    return std::wstring(text.substr(0, std::min(text.size(), field)));
}

}  // namespace live_values
