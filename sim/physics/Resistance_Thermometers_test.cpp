/*
 * Holds the resistance conversions to tabulated points and to each other. Both platinum curves are
 * computed for a 100 ohm element and compared with their tables, the thermistor tables are read
 * from ohms to temperature, and a sweep turns temperatures into ohms and back. The remaining cases
 * pass curves, elements, resistances and temperatures that have no answer and expect NaN.
 */
#include "sim/physics/Resistance_Thermometers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace physics {
namespace {

struct Resistance_Point {
    double celsius;
    double ohms;
};

// IEC 60751 Pt100 table (alpha 0.00385), given to 0.01 ohm.
constexpr Resistance_Point k_IEC_60751_Pt100[] = {
    // clang-format off
    {-200, 18.52},
    {-100, 60.26},
    {-50, 80.31},
    {0, 100.00},
    {50, 119.40},
    {100, 138.51},
    {150, 157.33},
    {200, 175.86},
    {250, 194.10},
    {300, 212.05},
    {400, 247.09},
    {500, 280.98},
    {600, 313.71},
    {700, 345.28},
    {800, 375.70},
    {850, 390.48},
    // clang-format on
};

TEST(RTD_Resistance, Matches_IEC_60751_Table) {
    for (const Resistance_Point& p : k_IEC_60751_Pt100) {
        // The tolerance is half of the table's last digit: at 100 °C the formula gives 138.5055
        // against the listed 138.51, 0.0045 apart.
        EXPECT_NEAR(RTD_Resistance(RTD_Curve::Alpha_00385, 100.0, p.celsius), p.ohms, 0.005)
            << p.celsius << " °C";
        // A Pt1000 is ten Pt100 elements' worth of platinum on the same curve.
        EXPECT_NEAR(RTD_Resistance(RTD_Curve::Alpha_00385, 1000.0, p.celsius), 10.0 * p.ohms, 0.05);
    }
    // From 0 °C up the c term drops out, so this is 1000 * (1 + 0.39083 - 0.005775), held tighter
    // than a rounded table allows.
    EXPECT_NEAR(RTD_Resistance(RTD_Curve::Alpha_00385, 1000.0, 100.0), 1385.055, 0.0005);
}

// The alpha 0.00392 curve's table, every 20 °C, given to 0.01 ohm.
constexpr Resistance_Point k_Alpha_00392_Pt100[] = {
    // clang-format off
    {-200, 17.41},
    {-100, 59.59},
    {-20, 92.02},
    {0, 100.00},
    {100, 139.20},
    {200, 177.23},
    {300, 214.08},
    {400, 249.76},
    {500, 284.27},
    {660, 337.05},
    // clang-format on
};

TEST(RTD_Resistance, Matches_Alpha_00392_Table) {
    for (const Resistance_Point& p : k_Alpha_00392_Pt100) {
        // Wider than rounding alone needs, because this curve's coefficients are a fit.
        EXPECT_NEAR(RTD_Resistance(RTD_Curve::Alpha_00392, 100.0, p.celsius), p.ohms, 0.025)
            << p.celsius << " °C";
    }
    const double r0 = RTD_Resistance(RTD_Curve::Alpha_00392, 100.0, 0.0);
    const double r100 = RTD_Resistance(RTD_Curve::Alpha_00392, 100.0, 100.0);
    // (139.19983 - 100) / 10000 gives 0.00391998; the bound is half a unit of the fifth decimal.
    EXPECT_NEAR((r100 - r0) / (100.0 * r0), 0.00392, 0.000005);
}

TEST(RTD_Resistance, Refuses_Unknown_Curve) {
    // 2 is the first index past the two-curve table; adding a third curve would make it valid.
    EXPECT_TRUE(std::isnan(RTD_Resistance(static_cast<RTD_Curve>(2), 100.0, 0.0)));
}

// Points of the elements' resistance tables, given to four significant figures.
struct Thermistor_Point {
    Thermistor_Element element;
    double celsius;
    double ohms;
};
constexpr Thermistor_Point k_Thermistor_Tables[] = {
    // clang-format off
    {Thermistor_Element::Ohms_2252, -50, 151000},
    {Thermistor_Element::Ohms_2252, 0, 7355},
    {Thermistor_Element::Ohms_2252, 25, 2252},
    {Thermistor_Element::Ohms_2252, 50, 811.3},
    {Thermistor_Element::Ohms_2252, 100, 152.8},
    {Thermistor_Element::Ohms_2252, 150, 41.9},
    {Thermistor_Element::Ohms_10000, -50, 441300},
    {Thermistor_Element::Ohms_10000, 0, 29490},
    {Thermistor_Element::Ohms_10000, 25, 10000},
    {Thermistor_Element::Ohms_10000, 50, 3893},
    {Thermistor_Element::Ohms_10000, 100, 816.8},
    {Thermistor_Element::Ohms_10000, 150, 237},
    // clang-format on
};

TEST(Thermistor, Matches_Element_Tables) {
    for (const Thermistor_Point& p : k_Thermistor_Tables) {
        // Compared as temperature because the ohms run from 41.9 to 441300, where no single ohm
        // tolerance would suit both ends.
        EXPECT_NEAR(Thermistor_Celsius(p.element, p.ohms), p.celsius, 0.1)
            << static_cast<int>(p.element) << " at " << p.ohms << " ohm";
    }
    EXPECT_NEAR(Thermistor_Resistance(Thermistor_Element::Ohms_2252, 25.0), 2252.0, 2.0);
    EXPECT_NEAR(Thermistor_Resistance(Thermistor_Element::Ohms_10000, 25.0), 10000.0, 10.0);
}

TEST(Thermistor, Resistance_Inverts_Temperature) {
    for (const auto element : {Thermistor_Element::Ohms_2252, Thermistor_Element::Ohms_10000}) {
        for (double c = -60.0; c <= 160.0; c += 0.5) {
            // Both directions share the same coefficients, so the fit's error cancels and 1e-9
            // tests only the solution of the cubic.
            EXPECT_NEAR(Thermistor_Celsius(element, Thermistor_Resistance(element, c)), c, 1e-9);
        }
    }
}

TEST(Thermistor, Refuses_What_Has_No_Temperature) {
    // Without the guard log(0) is minus infinity and the formula would end at -273.15, a
    // believable number.
    EXPECT_TRUE(std::isnan(Thermistor_Celsius(Thermistor_Element::Ohms_2252, 0.0)));
    EXPECT_TRUE(std::isnan(Thermistor_Celsius(Thermistor_Element::Ohms_2252, -5.0)));
    // -300 °C is -26.85 K, below absolute zero.
    EXPECT_TRUE(std::isnan(Thermistor_Resistance(Thermistor_Element::Ohms_2252, -300.0)));
    EXPECT_TRUE(std::isnan(Thermistor_Resistance(static_cast<Thermistor_Element>(2), 25.0)));
}

}  // namespace
}  // namespace physics
