#pragma once

// Sensor linearisation: resistance or thermoelectric voltage to degrees Celsius, and the
// cold-junction voltage a thermocouple chain adds before it linearises. Pure functions in single
// precision; the processing thread and the front-end receive thread call them alike.

#include <span>

// Thermocouple type codes (a thermocouple channel's sub-type): 0 J, 1 K, 2 T, 3 E, 4 R, 5 S,
// 6 B, 7 C, 8 N.
// RTD sub-type codes 0-17: size = code mod 3 (0 Pt100, 1 Pt500, 2 Pt1000); 0-8 on the
// alpha 0.00392 curve, 9-17 on the alpha 0.00385 curve (IEC 60751).
// Thermistor sub-type codes: 0 the 2252 ohm element, 1 the 10 kohm element.

// sum c_i x^i for i = 0 .. order: each power in double precision, each term rounded to single
// precision, the terms summed in single precision (the results the calibration station expects).
[[nodiscard]] float f_Evaluate_Polynomial(std::span<const float> coefficients, int order, float x);

// °C of an RTD element; 0 for an unknown sub-type. Clamped to the curve's ends (-200 °C, and
// 850 °C or 660 °C).
[[nodiscard]] float RTD_Temperature(int sub_type, float ohms);

// °C of a thermistor; 0 for an unknown sub-type. Clamped to -50 °C .. 150 °C.
[[nodiscard]] float Thermistor_Temperature(float ohms, int sub_type);

// °C for a thermocouple voltage in mV that already includes the cold-junction voltage; 0 for an
// unknown type. Outside the type's sub-ranges: the type's low or high result.
[[nodiscard]] float Thermocouple_Temperature(float millivolts, int type);

// mV a thermocouple of the type produces between a junction at `celsius` and 0 °C, for the range
// of temperatures a terminal block sees, outdoors in winter too; 0 for type B and for an unknown
// type.
[[nodiscard]] float Cold_Junction_Voltage(float celsius, int type);
