#pragma once

// Resistance of the temperature-dependent resistors that the front end measures: platinum
// resistance thermometers and NTC thermistors.

namespace physics {

// Platinum curves by temperature coefficient alpha = (R(100 °C) - R(0 °C)) / (100 R(0 °C)).
enum class RTD_Curve : int {
    Alpha_00385 = 0,  // IEC 60751 (the European/international curve)
    Alpha_00392 = 1,  // the older US laboratory curve
};

// Callendar-Van Dusen: R(t) = R0 [1 + A t + B t^2 + C (t - 100) t^3], the C term below 0 °C only.
// `r0_ohms` is the element's resistance at 0 °C (100 for Pt100, 500 for Pt500, 1000 for Pt1000).
[[nodiscard]] double RTD_Resistance(RTD_Curve curve, double r0_ohms, double celsius);

// The two interchangeable NTC elements the front end supports, named by their 25 °C resistance.
enum class Thermistor_Element : int {
    Ohms_2252 = 0,
    Ohms_10000 = 1,
};

// Steinhart-Hart: 1/T = a + b ln R + c (ln R)^3, T in kelvin.
[[nodiscard]] double Thermistor_Celsius(Thermistor_Element element, double ohms);
// The same relation solved for R.
[[nodiscard]] double Thermistor_Resistance(Thermistor_Element element, double celsius);

}  // namespace physics
