#pragma once

// The engineering units a channel can show, as the channel wizard's unit lists offer them: the
// units of each quantity in the English and the Metric system and a frequency's units, as message
// IDs in list order. A channel keeps its unit as list positions (`Input_Unit_Type`, `Unit_Type`,
// `Unit`) and as the text the list showed (`Custom_Unit`); a channel set up without the wizard
// gets that text from its positions here, in the device's language, as the wizard would store it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/channels/Channel_Parameters.h"

namespace Param_Store {

inline constexpr int Unit_Family_Count = 17;   // quantities 0-16 of the input unit type list
inline constexpr int Custom_Unit_Family = 17;  // a unit typed by the operator
inline constexpr int Metric_System = 1;

// The units of quantity `family` (0-16) in `system` (1 Metric, else English); none for another
// family.
std::span<const std::wstring_view> Family_Unit_Messages(int family, int system);
// Whether the family shows the English/Metric choice (current, voltage and the powers do not).
bool Family_Shows_System(int family);

// A frequency measurement's units: Hz, KHz, MHz (kept at its place, never offered), RPM, RPH.
inline constexpr std::array<std::wstring_view, 5> Frequency_Unit_Messages = {L"3580", L"3581", L"3582",
                                                                             L"3583", L"3584"};
// A totalizer's family list holds Length, Volume and Velocity.
inline constexpr std::array<int, 3> Totalizer_Unit_Families = {3, 5, 9};

// The message ID of the unit the wizard's list shows for the channel's positions; empty for a
// resettable counter (it shows no unit) and for positions no list has. Nothing for a unit the
// operator types (quantity 17): its text is the channel's own.
std::optional<std::wstring_view> Listed_Unit_Message(const Channel_Parameters& record);

// A unit's text, typed on the screen or given by a PC: one rule for both. A unit is no file name
// ("l/min", "m/s²" are units): it may hold any character that shows, but no control character
// (a line break would split the settings line, a zero cut the record's text) and no ";" (the
// settings file's separator), and no more than the record holds: 19 UTF-16 units.
inline constexpr std::size_t Unit_Text_Max_Units = 19;
static_assert(Unit_Text_Max_Units + 1 == sizeof(Channel_Parameters::Custom_Unit) / sizeof(char16_t));
bool Unit_Character_Allowed(wchar_t character);
bool Unit_Text_Is_Valid(std::wstring_view unit);
// What a unit box keeps of a typed text: its characters that a unit may hold, as many as the
// record holds (a character is never cut in half).
std::wstring Unit_Text_Kept(std::wstring_view typed);

// The text the wizard stores for the channel's unit in the language of `language_code` ("0409"),
// from its positions; nothing for a typed unit.
std::optional<std::wstring> Listed_Unit_Text(const Channel_Parameters& record,
                                             std::wstring_view language_code);

}  // namespace Param_Store
