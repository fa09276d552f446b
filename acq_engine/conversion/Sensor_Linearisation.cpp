/*
 * Turns sensor readings into degrees Celsius by table lookup, and a terminal temperature into
 * millivolts for a thermocouple chain. RTDs and thermistors share one scheme: clamp to the curve's
 * ends, find the segment, invert its straight line. Thermocouples pick a voltage sub-range and
 * evaluate its polynomial, and the cold-junction direction uses the same evaluator. The caller
 * adds the cold-junction voltage before asking for a thermocouple temperature. No state is kept
 * between calls.
 */
#include "acq_engine/conversion/Sensor_Linearisation.h"

#include <algorithm>
#include <cstddef>

#include "acq_engine/conversion/Sensor_Tables.h"

namespace {

using sensor_tables::Breakpoint_Curve;

constexpr int k_RTD_Sub_Types = 18;

// First segment i with ohms[i] <= R <= ohms[i + 1] of an ascending curve, R known to lie within
// the curve. Both segments meeting at a breakpoint contain it; the lower one is the first.
template <std::size_t N>
std::size_t i_Rising_Segment(const Breakpoint_Curve<N>& curve, float ohms) {
    // Searching from the second breakpoint makes the offset the segment number itself: R equal to
    // ohms[2] stops there and gives segment 1, and R equal to ohms[0] gives 0.
    const auto it = std::lower_bound(curve.ohms.begin() + 1, curve.ohms.end(), ohms);
    const auto index = static_cast<std::size_t>(it - (curve.ohms.begin() + 1));
    return std::min(index, N - 2);  // a NaN finds no place; keep the index inside the table
}

// Counterpart for a descending curve, where ohms[i] >= R >= ohms[i + 1]; the search needs the
// reversed comparison to match that order.
template <std::size_t N>
std::size_t i_Falling_Segment(const Breakpoint_Curve<N>& curve, float ohms) {
    const auto it = std::lower_bound(curve.ohms.begin() + 1, curve.ohms.end(), ohms,
                                     [](float breakpoint, float r) { return breakpoint > r; });
    const auto index = static_cast<std::size_t>(it - (curve.ohms.begin() + 1));
    return std::min(index, N - 2);
}

template <std::size_t N>
float f_RTD_On_Curve(const Breakpoint_Curve<N>& curve, float ohms) {
    if (ohms < curve.ohms.front()) {
        return curve.celsius.front();
    }
    if (ohms > curve.ohms.back()) {
        return curve.celsius.back();
    }
    const sensor_tables::Segment s = curve.segments[i_Rising_Segment(curve, ohms)];
    // The line is R = a + b * t, so a = 100 and b = 0.3898 turn 103.898 ohm into 10 °C.
    return (ohms - s.a) / s.b;
}

template <std::size_t N>
float f_Thermistor_On_Curve(const Breakpoint_Curve<N>& curve, float ohms) {
    // Resistance falls with temperature, so the front of the curve is its cold end.
    if (ohms > curve.ohms.front()) {
        return curve.celsius.front();
    }
    if (ohms < curve.ohms.back()) {
        return curve.celsius.back();
    }
    const sensor_tables::Segment s = curve.segments[i_Falling_Segment(curve, ohms)];
    // Here a has the opposite sign to the RTD lines: R = b * t - a, with b negative.
    return (ohms + s.a) / s.b;
}

}  // namespace

float f_Evaluate_Polynomial(std::span<const float> coefficients, int order, float x) {
    // The clamp to 0 comes before the unsigned cast, which would turn a negative count into a huge
    // one.
    const auto terms = std::min(coefficients.size(), static_cast<std::size_t>(std::max(order + 1, 0)));
    const double xd = x;
    double power = 1.0;
    float sum = 0.0f;
    for (std::size_t i = 0; i < terms; ++i) {
        sum += static_cast<float>(static_cast<double>(coefficients[i]) * power);
        power *= xd;
    }
    return sum;
}

float RTD_Temperature(int sub_type, float ohms) {
    // A negative code is as unknown as one above 17; the size below must not index with it.
    if (sub_type < 0 || sub_type >= k_RTD_Sub_Types) {
        return 0.0f;
    }
    constexpr float k_To_Pt100[3] = {1.0f, 5.0f, 10.0f};
    // One Pt100 curve per alpha serves all three sizes: code 11 has remainder 2, so 1385.1 ohm
    // becomes 138.51.
    const float normalised = ohms / k_To_Pt100[sub_type % 3];
    return sub_type >= 9 ? f_RTD_On_Curve(sensor_tables::k_RTD_Alpha_00385, normalised)
                         : f_RTD_On_Curve(sensor_tables::k_RTD_Alpha_00392, normalised);
}

float Thermistor_Temperature(float ohms, int sub_type) {
    switch (sub_type) {
        case 0: return f_Thermistor_On_Curve(sensor_tables::k_Thermistor_2252, ohms);
        case 1: return f_Thermistor_On_Curve(sensor_tables::k_Thermistor_10k, ohms);
        default: return 0.0f;
    }
}

float Thermocouple_Temperature(float millivolts, int type) {
    if (type < 0 || type >= sensor_tables::k_Thermocouple_Types) {
        return 0.0f;
    }
    const sensor_tables::Inverse_Polynomials& p = sensor_tables::k_Inverse[static_cast<std::size_t>(type)];
    for (int i = 0; i < p.range_count; ++i) {
        const sensor_tables::Inverse_Range& r = p.ranges[static_cast<std::size_t>(i)];
        // Both bounds are inclusive and the first match wins, so a voltage shared by two
        // sub-ranges uses the earlier one.
        if (millivolts >= r.low_mv && millivolts <= r.high_mv) {
            return f_Evaluate_Polynomial(r.c, r.order, millivolts) + r.correction;
        }
    }
    // Only the first sub-range's lower bound is tested, so it must be the lowest of the type.
    return millivolts < p.ranges[0].low_mv ? p.low_result : p.high_result;
}

float Cold_Junction_Voltage(float celsius, int type) {
    if (type < 0 || type >= sensor_tables::k_Thermocouple_Types) {
        return 0.0f;
    }
    const auto index = static_cast<std::size_t>(type);
    const sensor_tables::Cold_Junction_Reference& reference =
        sensor_tables::k_Cold_Junction_Below_Zero[index];
    // A negative order marks a type without a separate polynomial below zero; it falls through to
    // the general one.
    if (celsius < 0.0f && reference.order >= 0) {
        return f_Evaluate_Polynomial(reference.c, reference.order, celsius);
    }
    const sensor_tables::Cold_Junction_Polynomial& p = sensor_tables::k_Cold_Junction[index];
    return p.order < 0 ? 0.0f : f_Evaluate_Polynomial(p.c, p.order, celsius);
}
