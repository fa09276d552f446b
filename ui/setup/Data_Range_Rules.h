#pragma once

// The data-range page's decisions that need no element: the voltage input ranges, the
// engineering-unit lists per family and system, the frequency and K-factor unit lists, how many
// decimal places a unit allows and which one stays selected, and the ranges computed for
// temperature sensors, the frequency measurement and math channels.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/channels/Channel_Units.h"

namespace data_range {

// The seven voltage input ranges of InputRangeVoltage, in list order. The numbers are in the
// entry's own unit: millivolts for the first two, volts for the others.
struct Voltage_Range {
    std::wstring_view message;
    std::wstring_view low_text;
    std::wstring_view high_text;
    float low;
    float high;
};
inline constexpr std::array<Voltage_Range, 7> Voltage_Ranges = {{
    {L"3401", L"-50", L"50", -50.0F, 50.0F},
    {L"3402", L"-100", L"100", -100.0F, 100.0F},
    {L"3403", L"-1", L"1", -1.0F, 1.0F},
    {L"3404", L"-5", L"5", -5.0F, 5.0F},
    {L"3405", L"-10", L"10", -10.0F, 10.0F},
    {L"3406", L"-20", L"20", -20.0F, 20.0F},
    {L"3407", L"-50", L"50", -50.0F, 50.0F},
}};

// The unit the page proposes for a voltage range, as its place in the voltage list (mV, V, kV):
// the range's own, mV for the two millivolt ranges and V for the others, in which the display
// range it proposes (the range's ends) holds the input's values. V for no range.
int Voltage_Range_Unit(int range);

// The moving average filter entries, messages of "None", "2", "5", "10", "20", "50".
inline constexpr std::array<std::wstring_view, 6> Avg_Filter_Messages = {L"3590", L"3591", L"3592",
                                                                         L"3593", L"3594", L"3595"};
// The decimal places entries; list index = number of decimals.
inline constexpr std::array<std::wstring_view, 5> Decimal_Messages = {L"3585", L"3586", L"3587", L"3588",
                                                                      L"3589"};
// The unit systems of EnggUnitType.
inline constexpr std::array<std::wstring_view, 2> Unit_System_Messages = {L"3411", L"3412"};

inline constexpr int Voltage_Family = 14;
inline constexpr int Custom_Unit_Family = Param_Store::Custom_Unit_Family;
inline constexpr int Metric = 1;

// The units of one family in the English and the Metric system (message ids, list order), and
// whether the system choice is shown for it.
struct Unit_Family {
    std::span<const std::wstring_view> english;
    std::span<const std::wstring_view> metric;
    bool system_shown;
};

// Family 0-16; nothing for 17 (Custom Unit) and any other index.
std::optional<Unit_Family> Family_Units(int family);
// The units of a family in a system: the Metric column for system 1, else the English one.
std::span<const std::wstring_view> Units_Of(int family, int system);
// The three entries of a totalizer's family list take the lists of Length, Volume, Velocity.
inline constexpr std::array<int, 3> Totalizer_Families = Param_Store::Totalizer_Unit_Families;
inline constexpr int Volume_Family = 5;

// Hz, KHz, MHz (kept at index 2 but not shown), RPM, RPH.
struct Frequency_Unit {
    std::wstring_view message;
    double height;
};
inline constexpr std::array<Frequency_Unit, 5> Frequency_Units = {
    {{Param_Store::Frequency_Unit_Messages[0], 40.0},
     {Param_Store::Frequency_Unit_Messages[1], 40.0},
     {Param_Store::Frequency_Unit_Messages[2], 0.0},
     {Param_Store::Frequency_Unit_Messages[3], 40.0},
     {Param_Store::Frequency_Unit_Messages[4], 40.0}}};

// The channel the page is set up for.
struct Channel_Kind {
    int input_type = 0;   // 0 Temperature, 1 Strain Gauge, 2 Voltage, 3 Current, 4 Digital
    int sensor_type = 0;  // Digital: 0 Frequency, 1 Totalizer, 2 Resettable Counter
    int sub_type = 0;     // Digital Frequency: 0 Frequency, 1 Mass Flow Rate, 2 Volumetric Flow Rate
    bool physical = true;
};
bool Is_Frequency_Measurement(const Channel_Kind& kind);

// How many decimal places entries the unit at list index `unit` allows.
int Decimal_Count(const Channel_Kind& kind, int unit);

// The K-factor label's unit message for the unit at `unit` in `system`, for the volumetric flow
// and the totalizer; nothing for other inputs and for a unit past the end of the list (the label
// then keeps what it shows).
std::optional<std::wstring_view> K_Factor_Unit(const Channel_Kind& kind, int system, int unit);

// The decimal places entry selected after the list was rebuilt to `count` entries.
struct Decimal_Choice_Input {
    int previous = -1;          // the selection before the rebuild
    int count = 0;              // entries now in the list
    bool shows_stored = false;  // the edited or copied channel's settings are still shown
    int stored = 0;             // the edited or copied channel's decimals
};
// -1: no selection.
int Decimal_Choice(const Decimal_Choice_Input& in);

struct Range_Pair {
    float high = 1100.0F;
    float low = -200.0F;
};
struct Ranges {
    Range_Pair input;
    Range_Pair display;
};

// The ranges of a temperature sensor (in the unit of code `unit_code`: 0 °F, 1 °C, 2 K, 3 °R) or
// of the frequency measurement (0 RPM, 1 RPH, 2 Hz, 3 KHz, 4 MHz); nothing for the inputs whose
// ranges the operator types.
std::optional<Ranges> Fixed_Ranges(const Channel_Kind& kind, int unit_code);
// A math channel's ranges from its operator and the display ranges of its two sources: the wider
// source for + and -, 0 to 100 for * and /. Nothing for another operator.
std::optional<Ranges> Virtual_Ranges(int operator_index, Range_Pair a, Range_Pair b);
// A range value rounded half away from zero and written with that many decimals.
std::wstring Range_Text(float value, int decimals);

}  // namespace data_range
