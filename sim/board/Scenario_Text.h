#pragma once

// The small text form in which a person or a test describes the world of the simulated board,
// one statement a line ("#" starts a comment):
//
//   input N SENSOR [QUANTITY] SHAPE ARGS     what is attached to input N (0-19) and how its
//                                            quantity moves; inputs 16-19 take only pulses; a
//                                            sensor across two inputs (thermistor, 3- and
//                                            4-wire RTD, bridge) on either input of its pair
//   input N none                             nothing attached
//   cold-junction SHAPE ARGS                 terminal-block temperature, degC
//   board-temperature SHAPE ARGS             board sensor temperature, degC
//   battery-temperature SHAPE ARGS           battery thermistor temperature, degC
//   adapter connected | disconnected
//   battery connected | disconnected | charge PERCENT | load AMPERES
//   fault frontend none | silent | wrong-status [STATUS] | malformed
//   fault gauge none | transfer
//
// SENSOR: thermocouple J|K|T|E|R|S|B|C|N, rtd pt100|pt500|pt1000 [385|392], thermistor 2252|10k,
// voltage (V), current (A), bridge (mV/V), pulses (Hz), resistance (ohm).
// QUANTITY, optional, names the sensor's quantity: temperature, voltage, current, ratio,
// frequency, resistance.
// SHAPE: constant VALUE | ramp FROM TO SECONDS | sine OFFSET AMPLITUDE PERIOD_SECONDS |
//        noise MEAN STDDEV [SEED] | step BEFORE AFTER AT_SECONDS
//
// Example: "input 0 thermocouple K temperature sine 25 5 60".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/board/Battery_Gauge_Model.h"
#include "sim/board/Front_End_Model.h"
#include "sim/board/Input_Scenario.h"
#include "sim/board/Signal.h"

namespace board {

// What `devctl --help` tells of this text form: the statements and an example of each kind, as
// `devctl scenario` takes them (one statement an argument, quoted on a shell's command line).
// Every example must parse as it stands, so that the help never drifts from the grammar.
inline constexpr const char* Scenario_Help =
    "\n"
    "Scenario statements (`scenario` takes each statement as one argument, so quote it; `scenario -`\n"
    "and `scenario-file` read one a line, \"#\" starts a comment):\n"
    "  input N SENSOR [QUANTITY] SHAPE ARGS   what is wired to input N (0-19; 16-19 pulses only)\n"
    "  input N none                           nothing wired to input N\n"
    "  cold-junction SHAPE ARGS               terminal-block temperature, degC\n"
    "  board-temperature SHAPE ARGS           board sensor temperature, degC\n"
    "  battery-temperature SHAPE ARGS         battery thermistor temperature, degC\n"
    "  adapter connected|disconnected\n"
    "  battery connected|disconnected|charge PERCENT|load AMPERES\n"
    "  fault frontend none|silent|wrong-status [STATUS]|malformed\n"
    "  fault gauge none|transfer\n"
    "SENSOR: thermocouple J|K|T|E|R|S|B|C|N, rtd pt100|pt500|pt1000 [385|392], thermistor 2252|10k,\n"
    "  voltage (V), current (A), bridge (mV/V), pulses (Hz), resistance (ohm)\n"
    "QUANTITY (optional): temperature, voltage, current, ratio, frequency, resistance\n"
    "SHAPE: constant VALUE | ramp FROM TO SECONDS | sine OFFSET AMPLITUDE PERIOD_SECONDS |\n"
    "  noise MEAN STDDEV [SEED] | step BEFORE AFTER AT_SECONDS\n"
    "Examples, one per statement kind:\n"
    "  devctl scenario 'input 0 thermocouple K temperature constant 123.4'\n"
    "  devctl scenario 'input 2 voltage sine 2.5 0.5 60'\n"
    "  devctl scenario 'input 4 rtd pt100 385 ramp 20 80 120'\n"
    "  devctl scenario 'input 16 pulses noise 50 2 7'\n"
    "  devctl scenario 'input 3 none'\n"
    "  devctl scenario 'cold-junction constant 23'\n"
    "  devctl scenario 'board-temperature step 30 75 60'\n"
    "  devctl scenario 'battery-temperature constant 25'\n"
    "  devctl scenario 'adapter disconnected'\n"
    "  devctl scenario 'battery charge 40' 'battery load 0.8'\n"
    "  devctl scenario 'fault frontend wrong-status 3'\n"
    "  devctl scenario 'fault gauge transfer'\n";

struct Input_Statement {
    int channel;
    std::optional<Sensor> sensor;  // empty: nothing attached
    Signal signal = Signal::Constant(0.0);
};

struct Board_Signal_Statement {
    enum class Which : std::uint8_t { Cold_Junction, Board_Temperature, Battery_Temperature };
    Which which = Which::Cold_Junction;
    Signal signal = Signal::Constant(0.0);
};

struct Adapter_Statement {
    bool connected;
};

struct Battery_Statement {
    enum class What : std::uint8_t { Connected, Charge_Percent, Load_Amperes };
    What what;
    double value;  // 1 or 0 for Connected
};

struct Front_End_Fault_Statement {
    Front_End_Fault fault;
    std::uint8_t status;
};

struct Gauge_Fault_Statement {
    bool transfer_fails;
};

using Scenario_Statement = std::variant<Input_Statement, Board_Signal_Statement, Adapter_Statement,
                                        Battery_Statement, Front_End_Fault_Statement, Gauge_Fault_Statement>;

struct Scenario_Parse {
    std::vector<Scenario_Statement> statements;
    std::string error;  // "line 3: ..." for the first bad line; then no statement is returned
    bool Ok() const { return error.empty(); }
};

Scenario_Parse Parse_Scenario(std::string_view text);

// Carries one statement out on the board; signals start their clock at `now_ms`.
void Apply_Statement(const Scenario_Statement& statement, Front_End_Model& front_end,
                     Battery_Gauge_Model& gauge, std::int64_t now_ms);

}  // namespace board
