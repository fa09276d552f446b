/*
 * Picks a reference curve from a thermocouple letter, an RTD alpha or a thermistor's nominal
 * resistance, and has the physics functions evaluate it at the given temperature. The methods keep
 * no state, so calls may come in any order.
 */
#include "sim/devsim/Real_Physics.h"

#include <cmath>
#include <limits>

#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"

namespace devsim {
namespace {

struct Type_Letter {
    char letter;
    physics::Thermocouple_Type type;
};

constexpr Type_Letter Type_Letters[] = {
    {'J', physics::Thermocouple_Type::J}, {'K', physics::Thermocouple_Type::K},
    {'T', physics::Thermocouple_Type::T}, {'E', physics::Thermocouple_Type::E},
    {'R', physics::Thermocouple_Type::R}, {'S', physics::Thermocouple_Type::S},
    {'B', physics::Thermocouple_Type::B}, {'C', physics::Thermocouple_Type::C},
    {'N', physics::Thermocouple_Type::N},
};

}  // namespace

double Real_Physics::Thermocouple_EMF_mV(char type, double celsius) const {
    // The match is case-sensitive: 'K' finds its row, 'k' falls through to NaN.
    for (const auto& entry : Type_Letters) {
        if (entry.letter == type) return physics::Thermocouple_EMF(entry.type, celsius);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double Real_Physics::RTD_Resistance(double r0_ohm, double alpha, double celsius) const {
    // An alpha of 0.00391 misses by 1e-5 and so takes the 0.00385 curve.
    auto curve =
        std::fabs(alpha - 0.00392) < 1e-6 ? physics::RTD_Curve::Alpha_00392 : physics::RTD_Curve::Alpha_00385;
    return physics::RTD_Resistance(curve, r0_ohm, celsius);
}

double Real_Physics::Thermistor_Resistance(double r25_ohm, double celsius) const {
    if (std::fabs(r25_ohm - 2252.0) < 0.5) {
        return physics::Thermistor_Resistance(physics::Thermistor_Element::Ohms_2252, celsius);
    }
    // A 5000 ohm element gets half the 10 kohm value at each temperature; 10000 itself scales by
    // one.
    double ten_k = physics::Thermistor_Resistance(physics::Thermistor_Element::Ohms_10000, celsius);
    return ten_k * r25_ohm / 10000.0;
}

}  // namespace devsim
