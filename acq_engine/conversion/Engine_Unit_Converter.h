#pragma once

// The engine's unit conversions of live values. The conversion chains compute in base units
// (°C, V, A, Hz, counts per second) and finally express the value in the channel's unit, or map
// it linearly from the channel's input range onto its display range.
//
// Unit code: the channel's Unit + 32 x Unit_Type, low 8 bits (i_Unit_Code). Codes 0-31 are the
// imperial and US units, 32-63 the metric units.

// Quantity codes of a channel's engineering unit that the engine converts itself.
inline constexpr int k_Quantity_Current = 13;
inline constexpr int k_Quantity_Voltage = 14;

[[nodiscard]] int i_Unit_Code(int unit, int unit_type);

// Stateless; the engine owns one and calls it from the processing thread.
class Engine_Unit_Converter {
public:
    // 0 °F, 1 °R, 32 °C, 33 K; any other code leaves the value in °C.
    [[nodiscard]] static double Convert_Temperature(int unit_code, float celsius);
    [[nodiscard]] static float Fahrenheit_To_Celsius(float fahrenheit);
    // Maps `value` linearly from [input_low, input_high] onto [display_low, display_high]; not
    // clamped. Equal input ends describe no mapping: the value is returned unchanged.
    [[nodiscard]] static double Scale_Range(double value, float display_high, float display_low,
                                            float input_high, float input_low);
    // `unit` is the low byte of the channel's Unit (not the unit code): 1 kHz, 2 MHz,
    // 3 per minute, 4 per hour, any other Hz.
    [[nodiscard]] static double Convert_Frequency(int unit, float hertz);
    // Codes 0-17 and 32-52 in groups of three: per second, per minute, per hour.
    [[nodiscard]] static double Convert_Count_Rate(int unit_code, double per_second);
    // 32 milli, 34 kilo, any other the base unit.
    [[nodiscard]] static double Convert_Voltage(int unit_code, float volts);
    [[nodiscard]] static double Convert_Current(int unit_code, float amperes);
};

// Voltage (quantity 14) and current (13) into the channel's unit; other quantities unchanged.
[[nodiscard]] double Convert_Quantity(int unit_code, int quantity_code, float value);
