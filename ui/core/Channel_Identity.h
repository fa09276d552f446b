#pragma once

// The fixed names a channel row carries for its input type and averaging filter. A row is the same
// channel whatever page or language made it: the wizard, the PC and the stored records all name a
// type or filter by these, found by the list position the page chose, never by the text it shows
// (a German list shows "Spannung" for what every row calls "Voltage").

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace channel_identity {

// Positions as the wizard's InputType list and the channel record's Input_Type hold them.
inline constexpr std::array<std::wstring_view, 5> Input_Type_Names = {L"Temperature", L"Strain Gauge",
                                                                      L"Voltage", L"Current", L"Digital"};
// Positions as the wizard's AvgFilter list and the channel record's Filter hold them.
inline constexpr std::array<std::wstring_view, 6> Filter_Names = {L"None", L"2", L"5", L"10", L"20", L"50"};

template <std::size_t N>
std::wstring Name_At(const std::array<std::wstring_view, N>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return L"";
    return std::wstring(table[static_cast<std::size_t>(index)]);
}

// -1 for a text that is none of the table's names.
template <std::size_t N>
int Index_Of(const std::array<std::wstring_view, N>& table, std::wstring_view name) {
    const auto at = std::find(table.begin(), table.end(), name);
    return at == table.end() ? -1 : static_cast<int>(at - table.begin());
}

inline std::wstring Input_Type_Name(int index) { return Name_At(Input_Type_Names, index); }
inline int Input_Type_Index(std::wstring_view name) { return Index_Of(Input_Type_Names, name); }
inline std::wstring Filter_Name(int index) { return Name_At(Filter_Names, index); }
inline int Filter_Index(std::wstring_view name) { return Index_Of(Filter_Names, name); }

}  // namespace channel_identity
