/*
 * Checks the unit conversions against figures worked out by hand, with codes at and just past the
 * edges of each accepted block. The functions are static or free and hold no state, so the tests
 * need no fixture and can run in any order. Tolerances replace exact comparison where decimal
 * constants or float inputs cannot be represented exactly.
 */
#include "acq_engine/conversion/Engine_Unit_Converter.h"

#include <gtest/gtest.h>

namespace {

using U = Engine_Unit_Converter;

TEST(Engine_Unit_Converter, Converts_Temperature_By_Unit_Code) {
    EXPECT_DOUBLE_EQ(U::Convert_Temperature(0, 25.0f), 77.0);
    EXPECT_NEAR(U::Convert_Temperature(1, 25.0f), 536.67, 1e-9);
    EXPECT_DOUBLE_EQ(U::Convert_Temperature(32, 25.0f), 25.0);
    EXPECT_NEAR(U::Convert_Temperature(33, 25.0f), 298.15, 1e-9);
    // The two scales meet at -40, so a wrong factor or offset would show here, and the negative
    // input is covered too.
    EXPECT_NEAR(U::Convert_Temperature(0, -40.0f), -40.0, 1e-9);
    // An unknown code shows the value in °C rather than leaving it undefined.
    for (const int code : {2, 31, 34, 255, -1}) {
        EXPECT_DOUBLE_EQ(U::Convert_Temperature(code, 25.0f), 25.0) << code;
    }
    EXPECT_NEAR(U::Fahrenheit_To_Celsius(77.0f), 25.0f, 1e-5f);
    EXPECT_NEAR(U::Fahrenheit_To_Celsius(-40.0f), -40.0f, 1e-5f);
}

TEST(Engine_Unit_Converter, Scales_Input_Range_Onto_Display_Range) {
    EXPECT_DOUBLE_EQ(U::Scale_Range(12.0, 100.0f, 0.0f, 20.0f, 4.0f), 50.0);
    EXPECT_DOUBLE_EQ(U::Scale_Range(4.0, 100.0f, 0.0f, 20.0f, 4.0f), 0.0);
    // Not clamped: the chains clamp where they need to.
    EXPECT_DOUBLE_EQ(U::Scale_Range(24.0, 100.0f, 0.0f, 20.0f, 4.0f), 125.0);
    // A reversed display range: the slope is (-10 - 10) / 1 = -20, so 0.5 gives 10 - 10 = 0.
    EXPECT_DOUBLE_EQ(U::Scale_Range(0.5, -10.0f, 10.0f, 1.0f, 0.0f), 0.0);
    // Equal input ends name no mapping: the value passes unchanged instead of dividing by zero.
    EXPECT_DOUBLE_EQ(U::Scale_Range(7.25, 100.0f, 0.0f, 5.0f, 5.0f), 7.25);
    EXPECT_DOUBLE_EQ(U::Scale_Range(-3.0, 0.0f, 0.0f, 0.0f, 0.0f), -3.0);
}

TEST(Engine_Unit_Converter, Converts_Frequency_By_Unit) {
    struct Case {
        int unit;
        double expected;
    };
    constexpr Case k_Cases[] = {{0, 1500.0},    {1, 1.5},    {2, 0.0015}, {3, 90000.0},
                                {4, 5400000.0}, {5, 1500.0}, {-1, 1500.0}};
    for (const Case& c : k_Cases) {
        EXPECT_NEAR(U::Convert_Frequency(c.unit, 1500.0f), c.expected, 1e-9) << c.unit;
    }
}

TEST(Engine_Unit_Converter, Converts_Count_Rate_In_Groups_Of_Three) {
    struct Case {
        int code;
        double expected;  // for 2 counts per second
    };
    // The values around 17/18, 31/32 and 52/53 pin the block edges; 18 and 31 lie in the gap
    // between the blocks and keep the rate as it is.
    constexpr Case k_Cases[] = {
        // clang-format off
        {0, 2.0},
        {1, 120.0},
        {2, 7200.0},
        {15, 2.0},
        {16, 120.0},
        {17, 7200.0},
        {18, 2.0},
        {31, 2.0},
        {32, 2.0},
        {33, 120.0},
        {34, 7200.0},
        {35, 2.0},
        {36, 120.0},
        {37, 7200.0},
        {50, 2.0},
        {51, 120.0},
        {52, 7200.0},
        {53, 2.0},
        {255, 2.0},
        {-3, 2.0},
        // clang-format on
    };
    for (const Case& c : k_Cases) {
        EXPECT_DOUBLE_EQ(U::Convert_Count_Rate(c.code, 2.0), c.expected) << c.code;
    }
}

TEST(Engine_Unit_Converter, Converts_Voltage_And_Current_By_Quantity) {
    EXPECT_NEAR(Convert_Quantity(32, k_Quantity_Voltage, 1.5f), 1500.0, 1e-9);
    EXPECT_NEAR(Convert_Quantity(34, k_Quantity_Voltage, 1.5f), 0.0015, 1e-12);
    EXPECT_NEAR(Convert_Quantity(33, k_Quantity_Voltage, 1.5f), 1.5, 1e-12);
    // 0.02f differs from 0.02 by about 4.5e-10, and the conversion scales that error with the
    // value: about 4.5e-7 after the factor 1000, about 4.5e-13 after the division. The tolerances
    // differ for that reason.
    EXPECT_NEAR(Convert_Quantity(32, k_Quantity_Current, 0.02f), 20.0, 1e-6);
    EXPECT_NEAR(Convert_Quantity(34, k_Quantity_Current, 0.02f), 0.00002, 1e-12);
    EXPECT_NEAR(Convert_Quantity(0, k_Quantity_Current, 0.02f), 0.02, 1e-9);
    // Other quantities are the engine's to leave alone.
    EXPECT_NEAR(Convert_Quantity(32, 1, 1.5f), 1.5, 1e-12);
}

TEST(Engine_Unit_Converter, Unit_Code_Keeps_The_Low_Byte) {
    EXPECT_EQ(i_Unit_Code(0, 0), 0);
    EXPECT_EQ(i_Unit_Code(1, 1), 33);
    EXPECT_EQ(i_Unit_Code(5, 1), 37);
    // Type 8 adds 8 x 32 = 256, which the low byte drops, so it yields the same code as type 0.
    EXPECT_EQ(i_Unit_Code(0, 8), 0);  // 256
    EXPECT_EQ(i_Unit_Code(-1, 0), 255);
}

}  // namespace
