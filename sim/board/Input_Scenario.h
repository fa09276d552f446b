#pragma once

// What is attached to an input of the simulated board, and how its physical quantity moves.

#include <cstdint>
#include <string>

#include "sim/board/Signal.h"

namespace board {

enum class Sensor_Kind : std::uint8_t {
    Thermocouple,  // quantity: temperature of the measuring junction, degC
    RTD,           // temperature, degC
    Thermistor,    // temperature, degC
    Voltage,       // volts
    Current,       // amperes
    Bridge,        // bridge output, mV per V of excitation
    Pulses,        // pulse rate, Hz (counter and frequency inputs)
    Resistance,    // ohms
};

struct Sensor {
    Sensor_Kind kind = Sensor_Kind::Voltage;
    char thermocouple_type = 'K';  // J K T E R S B C N
    double nominal_ohm = 100.0;    // RTD at 0 degC (100, 500, 1000); thermistor at 25 degC (2252, 10000)
    double alpha = 0.00385;        // RTD curve: 0.00385 or 0.00392
};

struct Input_Scenario {
    Sensor sensor;
    Signal signal = Signal::Constant(0.0);
    std::int64_t start_ms = 0;  // board time at which the signal's clock starts

    double Quantity(std::int64_t now_ms) const {
        return signal.Value(static_cast<double>(now_ms - start_ms) / 1000.0);
    }
};

// The unit of a sensor's quantity, as the scenario text names it ("temperature", "voltage", ...).
const char* Quantity_Name(Sensor_Kind kind);

}  // namespace board
