/*
 * Checks the range-value conversions against expected values worked out in the test itself. Two
 * small helpers make the calls, because the temperature operation takes no from index while the
 * others share one signature. A table of factors covers the families whose base unit has index 2,
 * comparing results exactly, so that a changed constant, precision or order of rounding fails.
 * Force, whose base unit has index 1, has its own checks outside that table. The last test covers
 * the keys for which the input must come back unchanged.
 */
#include "ui/core/Unit_Converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Operation = int (Unit_Converter::*)(int, int, const float*, float*) const;

// Taking the operation as a member pointer lets one helper serve the eleven families that share
// this signature, so tests can keep operations in arrays and tables.
float Convert(Operation operation, int from, int to, float input) {
    Unit_Converter converter;
    // A start value that no expectation uses: an operation that returned 0 without storing a
    // result would leave it here and fail the comparison.
    float output = -12345.0f;
    EXPECT_EQ((converter.*operation)(from, to, &input, &output), 0);
    return output;
}

float Temperature(int to, float input) {
    Unit_Converter converter;
    float output = -12345.0f;
    EXPECT_EQ(converter.convertTemperatureUnits(to, &input, &output), 0);
    return output;
}

TEST(Unit_Converter, TemperatureFromFahrenheit) {
    // (2012 - 32) / 1.8 = 1100 and (-328 - 32) / 1.8 = -200; the comparison allows a few units in
    // the last place.
    EXPECT_FLOAT_EQ(Temperature(1, 2012.0f), 1100.0f);
    EXPECT_FLOAT_EQ(Temperature(1, -328.0f), -200.0f);
    // The freezing point makes the scaled term 0, so only the offset 273.15, narrowed to single
    // precision, is left.
    EXPECT_EQ(Temperature(2, 32.0f), static_cast<float>(0.0 / 1.8 + 273.15));
    EXPECT_EQ(Temperature(3, 0.0f), static_cast<float>(459.67));
    // Index 0 is Fahrenheit itself and 7 names no temperature unit, so both give the input back.
    EXPECT_EQ(Temperature(0, 98.6f), 98.6f);
    EXPECT_EQ(Temperature(7, 98.6f), 98.6f);
    // The subtraction in single precision, the rest in double, narrowed once.
    const float x = 100.3f;
    // About 311.09 K. The quotient must stay in double until the offset is added, because
    // narrowing it earlier could change the last bit and this comparison has no tolerance.
    EXPECT_EQ(Temperature(2, x), static_cast<float>(static_cast<double>(x - 32.0f) / 1.8 + 273.15));
}

TEST(Unit_Converter, ThePartsExamples) {
    EXPECT_EQ(Convert(&Unit_Converter::convertPressureUnits, 2, 1, 1000), 1000000.0f);
    EXPECT_EQ(Convert(&Unit_Converter::convertPressureUnits, 2, 0, 1000), 7500.0f);
    EXPECT_EQ(Convert(&Unit_Converter::convertPressureUnits, 2, 4, 1000), 10.0f);
    // 1000 / 6.8948 and 1000 / 101.325 have no short decimal form, so these two are checked only
    // to the digits written; the table test below pins the same factors exactly.
    EXPECT_NEAR(Convert(&Unit_Converter::convertPressureUnits, 2, 5, 1000), 145.04, 0.01);
    EXPECT_NEAR(Convert(&Unit_Converter::convertPressureUnits, 2, 7, 1000), 9.8692, 0.0001);
    EXPECT_FLOAT_EQ(Convert(&Unit_Converter::convertForceUnits, 1, 0, 100), 444.8222f);
    // Only the base unit is converted, so newtons to pounds returns 100 untouched. The next line
    // uses index 5, which is what Get_Unit_Index gives for "lb", since the later mass entry
    // replaces the force one.
    EXPECT_EQ(Convert(&Unit_Converter::convertForceUnits, 0, 1, 100), 100.0f);
    EXPECT_EQ(Convert(&Unit_Converter::convertForceUnits, 0, 5, 100), 100.0f);
    // The mile here is 1609 m, giving about 0.00062150 for one metre, where 1609.344 would give
    // about 0.00062137. The second check keeps anyone from putting in the more exact figure
    // unnoticed.
    EXPECT_EQ(Convert(&Unit_Converter::convertLengthUnits, 2, 7, 1), 1.0f / 1609.0f);
    EXPECT_NE(Convert(&Unit_Converter::convertLengthUnits, 2, 7, 1), static_cast<float>(1.0 / 1609.344));
    // Index 13 is one past "gal", the last volume name in the unit table, yet the converter has a
    // factor for it.
    EXPECT_EQ(Convert(&Unit_Converter::convertVolumeUnits, 2, 13, 1), static_cast<float>(219.9692));
    EXPECT_EQ(Convert(&Unit_Converter::convertPowerUnits, 2, 3, 1), 1000000.0f);
    // Single precision overflows as it does on the device.
    EXPECT_TRUE(std::isinf(Convert(&Unit_Converter::convertVolumeUnits, 2, 0, 1e30f)));
}

// Every row: its factor and its precision (single: float arithmetic with a float constant;
// double: widened, combined, narrowed on the store). The input is one where the two differ.
struct Row {
    // Printed when a comparison fails, together with the input, since the row loop would otherwise
    // not show which conversion broke.
    const char* what;
    Operation operation;
    // Only the target index is kept: the loop passes 2 as the from index for the whole table, so a
    // family with another base unit cannot be given a row here.
    int to;
    std::function<float(float)> expected;
};

// The constant is narrowed before the arithmetic. 6.8948, for one, has no exact single-precision
// form, so narrowing it first can give a different last bit from the double versions below.
float S_Mul(float x, double k) { return x * static_cast<float>(k); }
float S_Div(float x, double k) { return x / static_cast<float>(k); }
// The input is widened and the constant keeps its double value, so the result is rounded to single
// precision once, at the end.
float D_Mul(float x, double k) { return static_cast<float>(static_cast<double>(x) * k); }
float D_Div(float x, double k) { return static_cast<float>(static_cast<double>(x) / k); }

TEST(Unit_Converter, EveryRowsFactorAndPrecision) {
    using U = Unit_Converter;
    // A row must repeat the converter's steps, not just its total factor. Kilowatts to milliwatts
    // is two multiplications by 1000, and hertz to RPH two by 60, each rounded to single
    // precision; one multiplication by the product could end in a different last bit.
    const Row rows[] = {
        {"kPa->torr", &U::convertPressureUnits, 0, [](float x) { return D_Mul(x, 7.5); }},
        {"kPa->Pa", &U::convertPressureUnits, 1, [](float x) { return S_Mul(x, 1000); }},
        {"kPa->mm Hg", &U::convertPressureUnits, 3, [](float x) { return D_Mul(x, 7.5); }},
        {"kPa->bar", &U::convertPressureUnits, 4, [](float x) { return S_Div(x, 100); }},
        {"kPa->psi", &U::convertPressureUnits, 5, [](float x) { return D_Div(x, 6.8948); }},
        {"kPa->in Hg", &U::convertPressureUnits, 6, [](float x) { return D_Div(x, 3.386); }},
        {"kPa->atm", &U::convertPressureUnits, 7, [](float x) { return D_Div(x, 101.325); }},
        {"m->mm", &U::convertLengthUnits, 0, [](float x) { return S_Mul(x, 1000); }},
        {"m->cm", &U::convertLengthUnits, 1, [](float x) { return S_Mul(x, 100); }},
        {"m->km", &U::convertLengthUnits, 3, [](float x) { return S_Div(x, 1000); }},
        {"m->in", &U::convertLengthUnits, 4, [](float x) { return D_Div(x, 0.0254); }},
        {"m->ft", &U::convertLengthUnits, 5, [](float x) { return D_Div(x, 0.3048); }},
        {"m->yd", &U::convertLengthUnits, 6, [](float x) { return D_Div(x, 0.9144); }},
        {"m->mile", &U::convertLengthUnits, 7, [](float x) { return S_Div(x, 1609); }},
        {"m2->mm2", &U::convertAreaUnits, 0, [](float x) { return S_Mul(x, 1000000); }},
        {"m2->cm2", &U::convertAreaUnits, 1, [](float x) { return S_Mul(x, 10000); }},
        {"m2->km2", &U::convertAreaUnits, 3, [](float x) { return S_Div(x, 1000000); }},
        {"m2->in2", &U::convertAreaUnits, 4, [](float x) { return D_Div(x, 0.00064516); }},
        {"m2->ft2", &U::convertAreaUnits, 5, [](float x) { return D_Div(x, 0.09290303999999999); }},
        {"m2->yd2", &U::convertAreaUnits, 6, [](float x) { return D_Div(x, 0.83612736); }},
        {"m2->mile2", &U::convertAreaUnits, 7, [](float x) { return D_Div(x, 2589988.110336); }},
        {"m3->mm3", &U::convertVolumeUnits, 0, [](float x) { return S_Mul(x, 1000000000); }},
        {"m3->cm3", &U::convertVolumeUnits, 1, [](float x) { return S_Mul(x, 1000000); }},
        {"m3->ml", &U::convertVolumeUnits, 3, [](float x) { return S_Mul(x, 1000000); }},
        {"m3->l", &U::convertVolumeUnits, 4, [](float x) { return S_Mul(x, 1000); }},
        {"m3->Hl", &U::convertVolumeUnits, 5, [](float x) { return S_Mul(x, 10); }},
        {"m3->in3", &U::convertVolumeUnits, 6, [](float x) { return D_Mul(x, 61023.7441); }},
        {"m3->ft3", &U::convertVolumeUnits, 7, [](float x) { return D_Mul(x, 35.3146); }},
        {"m3->yd3", &U::convertVolumeUnits, 8, [](float x) { return D_Mul(x, 1.308); }},
        {"m3->fl oz", &U::convertVolumeUnits, 9, [](float x) { return S_Mul(x, 33814); }},
        {"m3->pt", &U::convertVolumeUnits, 10, [](float x) { return D_Mul(x, 2113.3764); }},
        {"m3->quart", &U::convertVolumeUnits, 11, [](float x) { return D_Mul(x, 1056.6882); }},
        {"m3->gal", &U::convertVolumeUnits, 12, [](float x) { return D_Mul(x, 264.172); }},
        {"m3->13", &U::convertVolumeUnits, 13, [](float x) { return D_Mul(x, 219.9692); }},
        {"Kg->mg", &U::convertMassUnits, 0, [](float x) { return S_Mul(x, 1000000); }},
        {"Kg->g", &U::convertMassUnits, 1, [](float x) { return S_Mul(x, 1000); }},
        {"Kg->t", &U::convertMassUnits, 3, [](float x) { return S_Div(x, 1000); }},
        {"Kg->oz", &U::convertMassUnits, 4, [](float x) { return D_Mul(x, 35.274); }},
        {"Kg->lb", &U::convertMassUnits, 5, [](float x) { return D_Mul(x, 2.2046); }},
        {"Kg->ton", &U::convertMassUnits, 6, [](float x) { return D_Div(x, 907.1847); }},
        {"kcal->J", &U::convertEnergyUnits, 0, [](float x) { return D_Mul(x, 4186.8); }},
        {"kcal->cal", &U::convertEnergyUnits, 1, [](float x) { return S_Mul(x, 1000); }},
        {"kcal->Btu", &U::convertEnergyUnits, 3, [](float x) { return D_Mul(x, 3.9683); }},
        {"kW->HP", &U::convertPowerUnits, 0, [](float x) { return D_Mul(x, 1.341); }},
        {"kW->W", &U::convertPowerUnits, 1, [](float x) { return S_Mul(x, 1000); }},
        {"kW->mW", &U::convertPowerUnits, 3, [](float x) { return S_Mul(S_Mul(x, 1000), 1000); }},
        {"kW->MW", &U::convertPowerUnits, 4, [](float x) { return S_Div(x, 1000); }},
        {"Hz->RPM", &U::convertRateUnits, 0, [](float x) { return S_Mul(x, 60); }},
        {"Hz->RPH", &U::convertRateUnits, 1, [](float x) { return S_Mul(S_Mul(x, 60), 60); }},
        {"Hz->KHz", &U::convertRateUnits, 3, [](float x) { return S_Div(x, 1000); }},
        {"Hz->MHz", &U::convertRateUnits, 4, [](float x) { return S_Div(x, 1000000); }},
        {"A->mA", &U::convertCurrentUnits, 0, [](float x) { return S_Mul(x, 1000); }},
        {"A->kA", &U::convertCurrentUnits, 1, [](float x) { return S_Div(x, 1000); }},
        {"V->mV", &U::convertVoltageUnits, 0, [](float x) { return S_Mul(x, 1000); }},
        {"V->kV", &U::convertVoltageUnits, 1, [](float x) { return S_Div(x, 1000); }},
    };
    for (const Row& row : rows) {
        // One, a fraction, a negative value and a larger one with decimals, so that sign and
        // rounding are tried as well as the bare factor.
        for (float x : {1.0f, 3.3f, -0.7f, 12345.678f}) {
            EXPECT_EQ(Convert(row.operation, 2, row.to, x), row.expected(x)) << row.what << " of " << x;
        }
    }
}

TEST(Unit_Converter, KeysFromAnotherUnitThanTheBaseCopy) {
    using U = Unit_Converter;
    const Operation operations[] = {&U::convertPressureUnits, &U::convertForceUnits,  &U::convertLengthUnits,
                                    &U::convertAreaUnits,     &U::convertVolumeUnits, &U::convertMassUnits,
                                    &U::convertEnergyUnits,   &U::convertPowerUnits,  &U::convertCurrentUnits,
                                    &U::convertVoltageUnits,  &U::convertRateUnits};
    for (Operation operation : operations) {
        // From index 0 is no family's base unit here (force has 1, the others 2), so 3.3 must come
        // back for each target, including targets that would convert from the base.
        for (int to = 0; to < 16; ++to) EXPECT_EQ(Convert(operation, 0, to, 3.3f), 3.3f) << "to " << to;
        // The base unit to itself, and indexes beyond four bits, copy too.
        EXPECT_EQ(Convert(operation, 2, 2, 3.3f), 3.3f);
        // 17 has the same low four bits as 1. If indexes were cut to four bits, pressure would
        // treat this as kPa to Pa and return about 3300 instead of 3.3.
        EXPECT_EQ(Convert(operation, 2, 16 + 1, 3.3f), 3.3f);
    }
    // The loop's 2 to 2 is not base to base for force, so its own base, 1, is checked separately.
    EXPECT_EQ(Convert(&U::convertForceUnits, 1, 1, 3.3f), 3.3f);
    EXPECT_EQ(Convert(&U::convertCurrentUnits, 2, 5, 3.3f), 3.3f);  // no such unit of current
}

}  // namespace
