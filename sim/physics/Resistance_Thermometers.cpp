#include "sim/physics/Resistance_Thermometers.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace physics {
namespace {

struct Callendar_Van_Dusen {
    double a;
    double b;
    double c;
};

// IEC 60751 gives the alpha 0.00385 coefficients. The alpha 0.00392 curve has no international
// standard; its coefficients are a least-squares fit to that curve's published resistance table
// (every 20 °C from -200 °C to 660 °C), which they reproduce to within 0.025 ohm.
constexpr std::array<Callendar_Van_Dusen, 2> k_RTD = {{
    {3.9083e-3, -5.775e-7, -4.183e-12},
    {3.978608e-3, -5.862492e-7, -2.714201e-12},
}};

struct Steinhart_Hart {
    double a;
    double b;
    double c;
};

// Fitted to the elements' resistance tables (every 5 °C from -50 °C to 150 °C), which they
// reproduce to within 0.1 °C: 2252 ohm and 10 kohm at 25 °C.
constexpr std::array<Steinhart_Hart, 2> k_Thermistor = {{
    {1.468941e-3, 2.381394e-4, 1.018140e-7},
    {1.031078e-3, 2.388349e-4, 1.575975e-7},
}};

constexpr double k_Kelvin_Offset = 273.15;

template <typename Table, typename Key>
const typename Table::value_type* Find(const Table& table, Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < table.size() ? &table[index] : nullptr;
}

}  // namespace

double RTD_Resistance(RTD_Curve curve, double r0_ohms, double celsius) {
    const Callendar_Van_Dusen* k = Find(k_RTD, curve);
    if (k == nullptr) {
        return std::nan("");
    }
    const double t = celsius;
    double ratio = 1.0 + k->a * t + k->b * t * t;
    if (t < 0.0) {
        ratio += k->c * (t - 100.0) * t * t * t;
    }
    return r0_ohms * ratio;
}

double Thermistor_Celsius(Thermistor_Element element, double ohms) {
    const Steinhart_Hart* k = Find(k_Thermistor, element);
    if (k == nullptr || !(ohms > 0.0)) {
        return std::nan("");
    }
    const double x = std::log(ohms);
    return 1.0 / (k->a + k->b * x + k->c * x * x * x) - k_Kelvin_Offset;
}

double Thermistor_Resistance(Thermistor_Element element, double celsius) {
    const Steinhart_Hart* k = Find(k_Thermistor, element);
    const double kelvin = celsius + k_Kelvin_Offset;
    if (k == nullptr || !(kelvin > 0.0)) {
        return std::nan("");
    }
    // ln R solves x^3 + p x + q = 0; p > 0, so the cubic has one real root (Cardano).
    const double p = k->b / k->c;
    const double q = (k->a - 1.0 / kelvin) / k->c;
    const double root = std::sqrt(q * q / 4.0 + p * p * p / 27.0);
    const double x = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
    return std::exp(x);
}

}  // namespace physics
