#pragma once

// The board's sensor physics from the reference functions: ITS-90 thermocouple voltages,
// Callendar-Van Dusen platinum resistance and the Steinhart-Hart thermistor curves.

#include "sim/board/Sensor_Physics.h"

namespace devsim {

class Real_Physics final : public board::Sensor_Physics {
public:
    // NaN for a thermocouple type the reference functions do not know.
    double Thermocouple_EMF_mV(char type, double celsius) const override;
    // Alpha 0.00392 selects the US curve, any other the IEC 60751 curve.
    double RTD_Resistance(double r0_ohm, double alpha, double celsius) const override;
    // 2252 and 10000 ohm elements by their own curves; any other nominal value follows the
    // 10 kohm curve scaled to it.
    double Thermistor_Resistance(double r25_ohm, double celsius) const override;
};

}  // namespace devsim
