#pragma once

// How the simulated front end turns what is at an input's terminals into the raw readings of a
// channel-data frame. Each chain is the exact inverse of the engine's conversion for that input
// kind, using the calibration the front end itself reports in its read-backs, so that the engine
// recovers the physical value up to the ADC's resolution.

#include <array>
#include <cstdint>
#include <vector>

#include "common/frontend/Front_End_Ids.h"
#include "common/frontend/Front_End_Payloads.h"

namespace board {

using Calibration_Store = std::array<float, frontend::kCalibration_Store_Size>;

// The calibration the simulated front end holds from the factory: identity (gain 1, offset 0)
// pairs in every block it reads back, except the voltage ranges 3-6, whose pairs carry the
// nominal divider of the input attenuator (5, 11, 21, 51) that keeps those ranges inside the
// ADC's 2.5 V span. Blocks the engine never reads back hold the engine's own defaults.
Calibration_Store Default_Board_Calibration();

// The engine uses its high-gain thermocouple path when none of the four marker values is set.
bool High_Gain_Calibration_Present(const Calibration_Store& cal);

// Input kinds of a configuration entry (the input type byte).
enum Input_Type : std::uint8_t {
    kTemperature = 0,  // sensor type 0 thermocouple, 1 thermistor, 2 RTD
    kStrain_Gauge = 1,
    kVoltage = 2,  // third byte: input range
    kCurrent = 3,
    kCounter = 4,  // inputs 16-19; sensor type 0 frequency, 1 totaliser, 2 resettable counter
    kNo_Input = 5,
};

// True for kinds that use inputs 2n and 2n + 1 of channel n (thermistors, three- and four-wire
// RTDs, strain gauges); the other kinds use input n.
bool Uses_Input_Pair(const frontend::Input_Entry& entry);

// What the attached sensor presents at the terminals at one instant.
struct Input_Electrical {
    double terminal_mV = 0.0;       // voltage between the terminals (for a current source: its
                                    // drop over the 50 ohm shunt)
    double resistance_ohm = 1e12;   // resistance between the terminals (open when nothing is there)
    double bridge_mV_per_V = 0.0;   // output of a bridge sensor per volt of excitation
    double cold_junction_c = 25.0;  // temperature of the terminal block
};

// The signed reading codes an analogue input (0-15) sends in one sample, in the order the
// engine takes them; empty for kinds the front end does not measure.
std::vector<std::int32_t> Analog_Codes(const frontend::Input_Entry& entry, const Input_Electrical& e,
                                       const Calibration_Store& cal);

// The two codes of the cold-junction calibration reply: the cold-junction sensor and the
// thermocouple of `input` measured on the plain thermocouple path.
struct Cold_Junction_Codes {
    std::int32_t cold_junction;
    std::int32_t thermocouple;
};
Cold_Junction_Codes Cold_Junction_Calibration_Codes(std::uint8_t input, const Input_Electrical& e,
                                                    const Calibration_Store& cal);

// The board temperature sensor's word: 0.25 degC steps in bits 15-5, two's complement.
std::int16_t Board_Temperature_Code(double celsius);

}  // namespace board
