#pragma once

// Thermoelectric voltage of the standard thermocouple types against a reference junction at 0 °C:
// the reference functions of the International Temperature Scale of 1990 as published in NIST
// Monograph 175 and IEC 60584-1 (type C: IEC 60584-1:2013).

namespace physics {

// Numbered as the channel record's thermocouple sub-type codes, so a channel's code can be cast.
enum class Thermocouple_Type : int { J = 0, K = 1, T = 2, E = 3, R = 4, S = 5, B = 6, C = 7, N = 8 };

inline constexpr int k_Thermocouple_Type_Count = 9;

struct Temperature_Range {
    double low_celsius;
    double high_celsius;
};

// The temperatures over which the type's reference function is defined.
[[nodiscard]] Temperature_Range Thermocouple_Range(Thermocouple_Type type);

// EMF in millivolts of a thermocouple whose measuring junction is at `celsius` and whose reference
// junction is at 0 °C; NaN for a type outside the enumeration. Outside the defined range the
// nearest sub-range's function is continued, so a simulated over-range sensor still gives a
// voltage that keeps rising.
[[nodiscard]] double Thermocouple_EMF(Thermocouple_Type type, double celsius);

}  // namespace physics
