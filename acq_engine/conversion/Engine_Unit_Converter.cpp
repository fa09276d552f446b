/*
 * Takes values in base units and expresses them in the unit that a code selects, or maps them
 * linearly from one range onto another. No state is kept between calls, so their order does not
 * matter. Float inputs are widened to double before the unit arithmetic, and a code that matches
 * no case returns the value unconverted.
 */
#include "acq_engine/conversion/Engine_Unit_Converter.h"

int i_Unit_Code(int unit, int unit_type) {
    // Wrapping arithmetic: the settings may hold any int, only the low byte counts.
    const unsigned code = static_cast<unsigned>(unit) + 32u * static_cast<unsigned>(unit_type);
    // The mask keeps the result within 0-255 even for negative settings: unit -1 with type 0 wraps
    // to 0xFFFFFFFF and gives 255.
    return static_cast<int>(code & 0xFFu);
}

double Engine_Unit_Converter::Convert_Temperature(int unit_code, float celsius) {
    const double c = celsius;
    switch (unit_code) {
        case 0: return c * 1.8 + 32.0;
        case 1: return c * 1.8 + 32.0 + 459.67;
        case 33: return c + 273.15;
        default:  // 32 is °C; an unknown code shows the value as measured rather than nothing
            return c;
    }
}

float Engine_Unit_Converter::Fahrenheit_To_Celsius(float fahrenheit) { return (fahrenheit - 32.0f) / 1.8f; }

double Engine_Unit_Converter::Scale_Range(double value, float display_high, float display_low,
                                          float input_high, float input_low) {
    if (input_high == input_low) {
        return value;
    }
    // Input 4 to 20 onto display 0 to 100 gives slope 6.25, so 12 becomes 0 - 25 + 75 = 50. A
    // reversed range only makes the slope negative.
    const float slope = (display_high - display_low) / (input_high - input_low);
    return double{display_low} - double{slope} * double{input_low} + double{slope} * value;
}

double Engine_Unit_Converter::Convert_Frequency(int unit, float hertz) {
    const double hz = hertz;
    switch (unit) {
        case 1: return hz / 1000.0;
        case 2: return hz / 1000000.0;
        case 3: return hz * 60.0;
        case 4: return hz * 3600.0;
        default: return hz;
    }
}

double Engine_Unit_Converter::Convert_Count_Rate(int unit_code, double per_second) {
    int group_position;
    if (unit_code >= 0 && unit_code <= 17) {
        group_position = unit_code % 3;
    } else if (unit_code >= 32 && unit_code <= 52) {
        // The block's start must come off first: 32 % 3 is 2, which would turn the per-second code
        // 32 into per hour.
        group_position = (unit_code - 32) % 3;
    } else {
        return per_second;
    }
    constexpr double k_Factor[3] = {1.0, 60.0, 3600.0};
    return per_second * k_Factor[group_position];
}

double Engine_Unit_Converter::Convert_Voltage(int unit_code, float volts) {
    const double v = volts;
    switch (unit_code) {
        case 32: return v * 1000.0;
        case 34: return v / 1000.0;
        default: return v;
    }
}

double Engine_Unit_Converter::Convert_Current(int unit_code, float amperes) {
    const double a = amperes;
    switch (unit_code) {
        case 32: return a * 1000.0;
        case 34: return a / 1000.0;
        default: return a;
    }
}

double Convert_Quantity(int unit_code, int quantity_code, float value) {
    switch (quantity_code) {
        case k_Quantity_Voltage: return Engine_Unit_Converter::Convert_Voltage(unit_code, value);
        case k_Quantity_Current: return Engine_Unit_Converter::Convert_Current(unit_code, value);
        default: return value;
    }
}
