#pragma once

// What the simulated board needs to know of sensor physics: the thermoelectric voltage of a
// thermocouple and the resistance of an RTD or thermistor at a temperature. The board model is
// written against this interface; the reference functions (ITS-90 thermocouple tables,
// Callendar-Van Dusen, thermistor tables) live in their own library and are plugged in by whoever
// builds the board.

namespace board {

class Sensor_Physics {
public:
    virtual ~Sensor_Physics() = default;

    // Electromotive force in millivolts of a thermocouple of `type` ('J', 'K', 'T', 'E', 'R', 'S',
    // 'B', 'C' or 'N') whose measuring junction is at `celsius` and reference junction at 0 degC.
    virtual double Thermocouple_EMF_mV(char type, double celsius) const = 0;

    // Resistance in ohms of a platinum RTD of nominal resistance `r0_ohm` at 0 degC and
    // temperature coefficient `alpha` (0.00385 or 0.00392) at `celsius`.
    virtual double RTD_Resistance(double r0_ohm, double alpha, double celsius) const = 0;

    // Resistance in ohms of an NTC thermistor of nominal resistance `r25_ohm` at 25 degC (2252 or
    // 10000) at `celsius`.
    virtual double Thermistor_Resistance(double r25_ohm, double celsius) const = 0;
};

}  // namespace board
