#include "acq_engine/conversion/Sensor_Linearisation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "acq_engine/conversion/Sensor_Tables.h"
#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"

namespace {

using physics::Thermocouple_Type;

// Codes of the thermocouple sub-type.
constexpr int J = 0, K = 1, T = 2, E = 3, R = 4, S = 5, B = 6, C = 7, N = 8;

// ---------------------------------------------------------------------------------------------
// Polynomial evaluation

TEST(Polynomial, Evaluates_Terms_Up_To_The_Order) {
    const std::array<float, 4> c = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_FLOAT_EQ(f_Evaluate_Polynomial(c, 2, 2.0f), 1.0f + 4.0f + 12.0f);
    EXPECT_FLOAT_EQ(f_Evaluate_Polynomial(c, 3, -1.0f), 1.0f - 2.0f + 3.0f - 4.0f);
    EXPECT_FLOAT_EQ(f_Evaluate_Polynomial(c, 0, 7.0f), 1.0f);
    // An order beyond the table reads no further than the table; a negative order has no terms.
    EXPECT_FLOAT_EQ(f_Evaluate_Polynomial(c, 9, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(f_Evaluate_Polynomial(c, -1, 1.0f), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Documented values and edge cases

struct Linearisation_Case {
    const char* what;
    float result;
    float expected;
    float tolerance;
};

TEST(Sensor_Linearisation, Gives_Documented_Values) {
    const Linearisation_Case cases[] = {
        {"Pt1000 alpha 0.00385 at 1385.1 ohm", RTD_Temperature(11, 1385.1f), 100.0f, 0.001f},
        {"Pt100 alpha 0.00385 at 100 ohm", RTD_Temperature(9, 100.0f), 0.0f, 0.001f},
        {"Pt500 alpha 0.00392 at 500 ohm", RTD_Temperature(1, 500.0f), 0.0f, 0.001f},
        {"Pt100 alpha 0.00392 above 337.05 ohm", RTD_Temperature(0, 337.06f), 660.0f, 0.0f},
        {"Pt100 alpha 0.00392 far above the curve", RTD_Temperature(0, 500.0f), 660.0f, 0.0f},
        {"Pt100 alpha 0.00392 below 17.41 ohm", RTD_Temperature(3, 17.0f), -200.0f, 0.0f},
        {"Pt100 alpha 0.00385 above 390.48 ohm", RTD_Temperature(9, 391.0f), 850.0f, 0.0f},
        {"Pt1000 alpha 0.00385 below 185.2 ohm", RTD_Temperature(17, 100.0f), -200.0f, 0.0f},
        {"2252 thermistor at 2252 ohm", Thermistor_Temperature(2252.0f, 0), 25.0f, 0.001f},
        {"2252 thermistor at 200 kohm", Thermistor_Temperature(200000.0f, 0), -50.0f, 0.0f},
        {"2252 thermistor at 30 ohm", Thermistor_Temperature(30.0f, 0), 150.0f, 0.0f},
        {"10k thermistor at 10 kohm", Thermistor_Temperature(10000.0f, 1), 25.0f, 0.001f},
        {"10k thermistor at 1 Mohm", Thermistor_Temperature(1.0e6f, 1), -50.0f, 0.0f},
        {"J at 65 mV, beyond every sub-range", Thermocouple_Temperature(65.0f, J), 1100.0f, 0.0f},
        {"J at -8 mV", Thermocouple_Temperature(-8.0f, J), -200.0f, 0.0f},
        {"K at the cold-junction voltage of 25 °C", Thermocouple_Temperature(1.0002f, K), 25.0f, 0.05f},
        {"K above 54.819 mV", Thermocouple_Temperature(54.9f, K), 1370.0f, 0.0f},
        {"T above 20.872 mV", Thermocouple_Temperature(21.0f, T), 400.0f, 0.0f},
        {"E below -8.825 mV", Thermocouple_Temperature(-9.0f, E), -200.0f, 0.0f},
        {"R below 0 mV", Thermocouple_Temperature(-0.1f, R), 0.0f, 0.0f},
        {"R above 21.003 mV", Thermocouple_Temperature(21.05f, R), 1760.0f, 0.0f},
        {"S below 0 mV", Thermocouple_Temperature(-0.2f, S), 0.0f, 0.0f},
        {"B below 1.242 mV", Thermocouple_Temperature(0.5f, B), 500.0f, 0.0f},
        {"B above 13.82 mV", Thermocouple_Temperature(14.0f, B), 1820.0f, 0.0f},
        {"C below 0 mV", Thermocouple_Temperature(-0.5f, C), 0.0f, 0.0f},
        {"C above 37.061 mV", Thermocouple_Temperature(37.07f, C), 2315.0f, 0.0f},
        {"N below -2.407 mV", Thermocouple_Temperature(-3.0f, N), -100.0f, 0.0f},
        {"N above 47.513 mV", Thermocouple_Temperature(48.0f, N), 1300.0f, 0.0f},
        {"K cold junction at 25 °C", Cold_Junction_Voltage(25.0f, K), 1.0002f, 0.0001f},
        {"B has no cold-junction voltage", Cold_Junction_Voltage(25.0f, B), 0.0f, 0.0f},
    };
    for (const Linearisation_Case& c : cases) {
        EXPECT_NEAR(c.result, c.expected, c.tolerance) << c.what;
    }
}

TEST(Sensor_Linearisation, Unknown_Codes_Give_Zero) {
    for (const int code : {-1, 18, 1000}) {
        EXPECT_EQ(RTD_Temperature(code, 100.0f), 0.0f) << code;
    }
    for (const int code : {-1, 2}) {
        EXPECT_EQ(Thermistor_Temperature(2252.0f, code), 0.0f) << code;
    }
    for (const int code : {-1, 9}) {
        EXPECT_EQ(Thermocouple_Temperature(4.0f, code), 0.0f) << code;
        EXPECT_EQ(Cold_Junction_Voltage(25.0f, code), 0.0f) << code;
    }
}

// ---------------------------------------------------------------------------------------------
// The segment lines

// Stored lines quoted for some segments; ours are drawn exactly through the breakpoints, and
// both must agree at the segment's ends to within the 0.15 °C that any stored line promises.
TEST(Sensor_Tables, Segment_Lines_Agree_With_Quoted_Rows) {
    struct Quoted {
        int curve;  // 0 alpha 0.00385, 1 alpha 0.00392, 2 thermistor 2252, 3 thermistor 10k
        int segment;
        double a;
        double b;
    };
    constexpr Quoted k_Quoted[] = {
        // clang-format off
        {0, 0, 104.29, 0.4288},
        {0, 10, 100.0, 0.3898},
        {0, 52, 140.66, 0.2939},
        {1, 0, 103.78, 0.4318},
        {1, 10, 100.01, 0.3966},
        {2, 0, 296624, -8928.6},
        {2, 15, -4429, -87.371},
        {3, 0, 736552, -23503},
        {3, 15, -18998, -361.03},
        // clang-format on
    };
    using namespace sensor_tables;
    for (const Quoted& q : k_Quoted) {
        const auto check = [&](const auto& curve, bool thermistor) {
            const auto i = static_cast<std::size_t>(q.segment);
            for (const std::size_t end : {i, i + 1}) {
                const double r = curve.ohms[end];
                const Segment ours = curve.segments[i];
                const double quoted_t = thermistor ? (r + q.a) / q.b : (r - q.a) / q.b;
                const double our_t = thermistor ? (r + ours.a) / ours.b : (r - ours.a) / ours.b;
                EXPECT_NEAR(our_t, curve.celsius[end], 0.001) << "curve " << q.curve;
                EXPECT_NEAR(quoted_t, our_t, 0.15) << "curve " << q.curve << " segment " << q.segment;
            }
        };
        switch (q.curve) {
            case 0: check(k_RTD_Alpha_00385, false); break;
            case 1: check(k_RTD_Alpha_00392, false); break;
            case 2: check(k_Thermistor_2252, true); break;
            default: check(k_Thermistor_10k, true); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Thermocouples against the international temperature scale

// Inverse polynomials (NIST: within 0.05 °C, some sub-ranges 0.07 °C) plus the engine's
// corrections of up to 0.06 °C, evaluated in single precision.
constexpr double k_Thermocouple_Accuracy = 0.15;
// Type C's inverse is the engine's own fit and departs from the IEC 60584-1:2013 reference
// function by up to 1 °C near the top of its range.
constexpr double k_Type_C_Accuracy = 1.2;

struct Table_Point {
    int type;
    double celsius;
    double millivolts;
};

// Values of the ITS-90 reference tables, NIST Monograph 175 (identical in IEC 60584-1), given
// there to 1 microvolt.
constexpr Table_Point k_ITS_90_Tables[] = {
    // clang-format off
    {J, -200, -7.890},
    {J, -100, -4.633},
    {J, 100, 5.269},
    {J, 500, 27.393},
    {J, 760, 42.919},
    {J, 1000, 57.953},
    {J, 1100, 63.792},
    {K, -200, -5.891},
    {K, -100, -3.554},
    {K, 100, 4.096},
    {K, 500, 20.644},
    {K, 1000, 41.276},
    {K, 1300, 52.410},
    {T, -200, -5.603},
    {T, -100, -3.379},
    {T, 100, 4.279},
    {T, 200, 9.288},
    {T, 300, 14.862},
    {T, 400, 20.872},
    {E, -200, -8.825},
    {E, -100, -5.237},
    {E, 100, 6.319},
    {E, 500, 37.005},
    {E, 800, 61.017},
    {E, 1000, 76.373},
    {R, 100, 0.647},
    {R, 500, 4.471},
    {R, 1000, 10.506},
    {R, 1200, 13.228},
    {R, 1600, 18.849},
    {R, 1700, 20.222},
    {S, 100, 0.646},
    {S, 500, 4.233},
    {S, 1000, 9.587},
    {S, 1200, 11.951},
    {S, 1600, 16.777},
    {S, 1700, 17.947},
    {B, 500, 1.242},
    {B, 700, 2.431},
    {B, 1000, 4.834},
    {B, 1500, 10.099},
    {B, 1800, 13.591},
    {N, -100, -2.407},
    {N, 100, 2.774},
    {N, 600, 20.613},
    {N, 1000, 36.256},
    {N, 1300, 47.513},
    // clang-format on
};

TEST(Thermocouple_Temperature, Matches_ITS_90_Tables) {
    for (const Table_Point& p : k_ITS_90_Tables) {
        // The tables round to whole microvolts: allow that half microvolt at the local sensitivity.
        const auto type = static_cast<Thermocouple_Type>(p.type);
        const double mv_per_degree = physics::Thermocouple_EMF(type, p.celsius + 0.5) -
                                     physics::Thermocouple_EMF(type, p.celsius - 0.5);
        const double tolerance = k_Thermocouple_Accuracy + 0.0005 / mv_per_degree;
        EXPECT_NEAR(Thermocouple_Temperature(static_cast<float>(p.millivolts), p.type), p.celsius, tolerance)
            << "type " << p.type << " at " << p.millivolts << " mV";
    }
}

// Every half degree over each type's range, from the reference functions themselves.
TEST(Thermocouple_Temperature, Inverts_The_Reference_Functions) {
    constexpr std::array<std::array<double, 2>, 9> k_Range = {{
        {-200, 1100},
        {-200, 1370},
        {-200, 400},
        {-200, 1000},
        {0, 1760},
        {0, 1760},
        {500, 1820},
        {0, 2315},
        {-100, 1300},
    }};
    for (int type = 0; type < 9; ++type) {
        const double accuracy = type == C ? k_Type_C_Accuracy : k_Thermocouple_Accuracy;
        double worst = 0.0;
        double worst_at = 0.0;
        for (double t = k_Range[type][0]; t <= k_Range[type][1]; t += 0.5) {
            const double emf = physics::Thermocouple_EMF(static_cast<Thermocouple_Type>(type), t);
            const double error = Thermocouple_Temperature(static_cast<float>(emf), type) - t;
            if (std::abs(error) > std::abs(worst)) {
                worst = error;
                worst_at = t;
            }
        }
        EXPECT_LE(std::abs(worst), accuracy) << "type " << type << " at " << worst_at << " °C";
    }
}

// The cold-junction voltage against the reference functions over the temperatures a terminal
// block sees, from a winter's day outdoors (-40 °C) to a warm room (50 °C), expressed as the
// temperature error it causes. Type C has no reference function below 0 °C to follow there.
TEST(Cold_Junction_Voltage, Follows_The_Reference_Functions) {
    for (int type = 0; type < 9; ++type) {
        if (type == B) {
            continue;
        }
        const auto ref = static_cast<Thermocouple_Type>(type);
        for (double t = type == C ? 0.0 : -40.0; t <= 50.0; t += 0.5) {
            const double mv_per_degree =
                physics::Thermocouple_EMF(ref, t + 0.5) - physics::Thermocouple_EMF(ref, t - 0.5);
            const double error_mv =
                Cold_Junction_Voltage(static_cast<float>(t), type) - physics::Thermocouple_EMF(ref, t);
            EXPECT_LE(std::abs(error_mv / mv_per_degree), 0.1) << "type " << type << " at " << t << " °C";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// RTDs against IEC 60751

struct Resistance_Point {
    double celsius;
    double pt100_ohms;
};

// IEC 60751 Pt100 table, given to 0.01 ohm, including temperatures between the breakpoints.
constexpr Resistance_Point k_IEC_60751[] = {
    // clang-format off
    {-200, 18.52},
    {-100, 60.26},
    {-50, 80.31},
    {0, 100.00},
    {50, 119.40},
    {100, 138.51},
    {150, 157.33},
    {250, 194.10},
    {400, 247.09},
    {600, 313.71},
    {800, 375.70},
    {850, 390.48},
    // clang-format on
};

TEST(RTD_Temperature, Matches_IEC_60751_Table_For_Every_Size_And_Wiring) {
    constexpr double k_Size_Factor[3] = {1.0, 5.0, 10.0};
    for (int sub_type = 9; sub_type <= 17; ++sub_type) {
        for (const Resistance_Point& p : k_IEC_60751) {
            const double ohms = p.pt100_ohms * k_Size_Factor[sub_type % 3];
            // The chord between 20 °C breakpoints (0.006 ohm) and the rounding of the breakpoints and
            // of the table value (0.005 ohm each): under 0.05 °C.
            EXPECT_NEAR(RTD_Temperature(sub_type, static_cast<float>(ohms)), p.celsius, 0.05)
                << "sub-type " << sub_type << " at " << ohms << " ohm";
        }
    }
}

TEST(RTD_Temperature, Follows_Callendar_Van_Dusen_Between_Breakpoints) {
    struct Curve {
        int sub_type;
        physics::RTD_Curve curve;
        double r0;
        double high;
        double tolerance;  // 0.00392: the model is a fit to the curve's table, itself within 0.025 ohm
    };
    constexpr Curve k_Curves[] = {
        {9, physics::RTD_Curve::Alpha_00385, 100.0, 850.0, 0.05},
        {11, physics::RTD_Curve::Alpha_00385, 1000.0, 850.0, 0.05},
        {0, physics::RTD_Curve::Alpha_00392, 100.0, 660.0, 0.1},
        {7, physics::RTD_Curve::Alpha_00392, 500.0, 660.0, 0.1},
    };
    for (const Curve& c : k_Curves) {
        for (double t = -200.0; t <= c.high; t += 0.25) {
            const double ohms = physics::RTD_Resistance(c.curve, c.r0, t);
            EXPECT_NEAR(RTD_Temperature(c.sub_type, static_cast<float>(ohms)), t, c.tolerance)
                << "sub-type " << c.sub_type << " at " << t << " °C";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Thermistors

TEST(Thermistor_Temperature, Gives_The_Table_Temperature_At_Each_Breakpoint) {
    for (int i = 0; i < 41; ++i) {
        const float celsius = -50.0f + 5.0f * static_cast<float>(i);
        const auto index = static_cast<std::size_t>(i);
        EXPECT_NEAR(Thermistor_Temperature(sensor_tables::k_Thermistor_2252_Ohms[index], 0), celsius, 0.01);
        EXPECT_NEAR(Thermistor_Temperature(sensor_tables::k_Thermistor_10k_Ohms[index], 1), celsius, 0.01);
    }
}

// Between breakpoints the straight chord of a curve that falls by up to 30 % per 5 °C reads up
// to 0.25 °C off; the Steinhart-Hart model adds its own 0.1 °C.
TEST(Thermistor_Temperature, Follows_Steinhart_Hart_Between_Breakpoints) {
    for (const auto element :
         {physics::Thermistor_Element::Ohms_2252, physics::Thermistor_Element::Ohms_10000}) {
        for (double t = -50.0; t <= 150.0; t += 0.25) {
            const double ohms = physics::Thermistor_Resistance(element, t);
            EXPECT_NEAR(Thermistor_Temperature(static_cast<float>(ohms), static_cast<int>(element)), t, 0.35)
                << "element " << static_cast<int>(element) << " at " << t << " °C";
        }
    }
}

}  // namespace
