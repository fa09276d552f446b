/*
 * Checks that each sensor method reaches the intended reference curve, partly against the
 * reference functions themselves and partly against fixed values.
 */
#include "sim/devsim/Real_Physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"

namespace devsim {
namespace {

TEST(Real_Physics, UsesTheReferenceFunctionsByTypeAndElement) {
    Real_Physics physics;
    EXPECT_DOUBLE_EQ(physics.Thermocouple_EMF_mV('K', 100.0),
                     physics::Thermocouple_EMF(physics::Thermocouple_Type::K, 100.0));
    // The comparison above would also pass if the reference function were wrong; this fixed
    // voltage would not.
    EXPECT_NEAR(physics.Thermocouple_EMF_mV('K', 100.0), 4.096, 0.001);  // ITS-90 table value
    EXPECT_DOUBLE_EQ(physics.Thermocouple_EMF_mV('N', 300.0),
                     physics::Thermocouple_EMF(physics::Thermocouple_Type::N, 300.0));
    EXPECT_TRUE(std::isnan(physics.Thermocouple_EMF_mV('Q', 100.0)));

    EXPECT_NEAR(physics.RTD_Resistance(100.0, 0.00385, 100.0), 138.5055, 0.001);
    // At 0 degrees the resistance is the nominal one, so this checks the scaling by r0; the next
    // line shows that alpha changes the curve.
    EXPECT_NEAR(physics.RTD_Resistance(1000.0, 0.00392, 0.0), 1000.0, 1e-9);
    EXPECT_GT(physics.RTD_Resistance(100.0, 0.00392, 100.0), physics.RTD_Resistance(100.0, 0.00385, 100.0));

    EXPECT_NEAR(physics.Thermistor_Resistance(2252.0, 25.0), 2252.0, 2.0);
    EXPECT_NEAR(physics.Thermistor_Resistance(10000.0, 25.0), 10000.0, 10.0);
    EXPECT_NEAR(physics.Thermistor_Resistance(5000.0, 40.0), physics.Thermistor_Resistance(10000.0, 40.0) / 2,
                1e-9);
}

}  // namespace
}  // namespace devsim
