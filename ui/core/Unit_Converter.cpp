/*
 * Converts a value between units of one physical quantity by a factor from that quantity's table.
 * The table methods hand Convert their table and the index of the unit its factors start from;
 * Convert finds the row of the target unit, and Apply does the arithmetic in the precision the row
 * asks for. Temperature has no table, since its scales also differ by an offset. A conversion
 * without a row passes the input through unchanged, and the return value is 0 either way.
 */
#include "ui/core/Unit_Converter.h"

#include <span>

namespace {

// Division is kept apart because multiplying by a reciprocal can round differently: 1/1000 has no
// exact binary value.
enum class Op : unsigned char { Multiply, Divide };
// Single: the arithmetic in single precision with a single-precision constant. Double: the
// input widened, combined with the double constant, the result narrowed on the store.
enum class Precision : unsigned char { Single, Double };

struct Conversion {
    int to;
    Op op;
    double factor;
    Precision precision;
    int steps = 1;  // the factor applied this many times ("× 1000, then × 1000")
};

constexpr Op Mul = Op::Multiply;
constexpr Op Div = Op::Divide;
// The constants marked S are whole numbers that a float holds exactly, so narrowing them loses
// nothing; those with a fraction are marked D.
constexpr Precision S = Precision::Single;
constexpr Precision D = Precision::Double;

// No row leads to the base index itself, here 2, so kPa to kPa finds nothing and keeps the value.
constexpr Conversion Pressure[] = {
    // from "kPa"
    {0, Mul, 7.5, D},    {1, Mul, 1000, S},  {3, Mul, 7.5, D},     {4, Div, 100, S},
    {5, Div, 6.8948, D}, {6, Div, 3.386, D}, {7, Div, 101.325, D},
};
constexpr Conversion Force[] = {
    // from "lb"
    {0, Mul, 4.448222, D},
};
constexpr Conversion Length[] = {
    // from "m"
    {0, Mul, 1000, S},   {1, Mul, 100, S},    {3, Div, 1000, S}, {4, Div, 0.0254, D},
    {5, Div, 0.3048, D}, {6, Div, 0.9144, D}, {7, Div, 1609, S},
};
constexpr Conversion Area[] = {
    // from "m^2"
    {0, Mul, 1000000, S},
    {1, Mul, 10000, S},
    {3, Div, 1000000, S},
    {4, Div, 0.00064516, D},
    {5, Div, 0.09290303999999999, D},
    {6, Div, 0.83612736, D},
    {7, Div, 2589988.110336, D},
};
constexpr Conversion Volume[] = {
    // from "m^3"
    {0, Mul, 1000000000, S}, {1, Mul, 1000000, S},    {3, Mul, 1000000, S},    {4, Mul, 1000, S},
    {5, Mul, 10, S},         {6, Mul, 61023.7441, D}, {7, Mul, 35.3146, D},    {8, Mul, 1.308, D},
    {9, Mul, 33814, S},      {10, Mul, 2113.3764, D}, {11, Mul, 1056.6882, D}, {12, Mul, 264.172, D},
    {13, Mul, 219.9692, D},  // no unit name maps to 13
};
constexpr Conversion Mass[] = {
    // from "Kg"
    {0, Mul, 1000000, S}, {1, Mul, 1000, S},   {3, Div, 1000, S},
    {4, Mul, 35.274, D},  {5, Mul, 2.2046, D}, {6, Div, 907.1847, D},
};
constexpr Conversion Energy[] = {
    // from "kcal"
    {0, Mul, 4186.8, D},
    {1, Mul, 1000, S},
    {3, Mul, 3.9683, D},
};
// The row for 3 multiplies by 1000 twice: 1.5 becomes 1500, then 1500000.
constexpr Conversion Power[] = {
    // from "kW"
    {0, Mul, 1.341, D},
    {1, Mul, 1000, S},
    {3, Mul, 1000, S, 2},
    {4, Div, 1000, S},
};
constexpr Conversion Rate[] = {
    // from "Hz"
    {0, Mul, 60, S},
    {1, Mul, 60, S, 2},
    {3, Div, 1000, S},
    {4, Div, 1000000, S},
};
constexpr Conversion Current[] = {
    // from "A"
    {0, Mul, 1000, S},
    {1, Div, 1000, S},
};
constexpr Conversion Voltage[] = {
    // from "V"
    {0, Mul, 1000, S},
    {1, Div, 1000, S},
};

float Apply(const Conversion& c, float input) {
    if (c.precision == Precision::Single) {
        const float factor = static_cast<float>(c.factor);
        float value = input;
        for (int i = 0; i < c.steps; ++i) value = c.op == Op::Multiply ? value * factor : value / factor;
        return value;
    }
    // The steps stay in double and only the return narrows, so the result is rounded to a float
    // once.
    double value = input;
    for (int i = 0; i < c.steps; ++i) value = c.op == Op::Multiply ? value * c.factor : value / c.factor;
    return static_cast<float>(value);
}

// Unit indexes are 0-15 (a key holds each in four bits); the table's keys all start from the
// family's base unit.
int Convert(std::span<const Conversion> table, int base, int from, int to, const float* input,
            float* output) {
    const float value = *input;
    float result = value;
    // Only conversions out of the base unit are made: with the length table, 2 to 0 turns 1.5 into
    // 1500, while 0 to 2 leaves the value as it is.
    if (from == base && to >= 0 && to <= 15) {
        for (const Conversion& c : table) {
            if (c.to == to) {
                result = Apply(c, value);
                break;
            }
        }
    }
    *output = result;
    return 0;
}

}  // namespace

// The formulas take the input as degrees Fahrenheit: 212 gives 100 for target 1 (180 / 1.8),
// 373.15 for 2 and 671.67 for 3. Any other target, 0 included, keeps the input.
int Unit_Converter::convertTemperatureUnits(int to, const float* input, float* output) const {
    const float value = *input;
    const float above_freezing = value - 32.0f;  // single precision, as the device subtracts
    float result = value;
    switch (to) {
        case 1: result = static_cast<float>(above_freezing / 1.8); break;
        case 2: result = static_cast<float>(above_freezing / 1.8 + 273.15); break;
        case 3: result = static_cast<float>(value + 459.67); break;
        default: break;
    }
    *output = result;
    return 0;
}

int Unit_Converter::convertPressureUnits(int from, int to, const float* input, float* output) const {
    return Convert(Pressure, 2, from, to, input, output);
}
// The base index is 1 here and 2 in the other table methods. It must match the unit the table's
// factors start from, or Convert would scale values of the wrong unit.
int Unit_Converter::convertForceUnits(int from, int to, const float* input, float* output) const {
    return Convert(Force, 1, from, to, input, output);
}
int Unit_Converter::convertLengthUnits(int from, int to, const float* input, float* output) const {
    return Convert(Length, 2, from, to, input, output);
}
int Unit_Converter::convertAreaUnits(int from, int to, const float* input, float* output) const {
    return Convert(Area, 2, from, to, input, output);
}
int Unit_Converter::convertVolumeUnits(int from, int to, const float* input, float* output) const {
    return Convert(Volume, 2, from, to, input, output);
}
int Unit_Converter::convertMassUnits(int from, int to, const float* input, float* output) const {
    return Convert(Mass, 2, from, to, input, output);
}
int Unit_Converter::convertEnergyUnits(int from, int to, const float* input, float* output) const {
    return Convert(Energy, 2, from, to, input, output);
}
int Unit_Converter::convertPowerUnits(int from, int to, const float* input, float* output) const {
    return Convert(Power, 2, from, to, input, output);
}
int Unit_Converter::convertCurrentUnits(int from, int to, const float* input, float* output) const {
    return Convert(Current, 2, from, to, input, output);
}
int Unit_Converter::convertVoltageUnits(int from, int to, const float* input, float* output) const {
    return Convert(Voltage, 2, from, to, input, output);
}
int Unit_Converter::convertRateUnits(int from, int to, const float* input, float* output) const {
    return Convert(Rate, 2, from, to, input, output);
}
