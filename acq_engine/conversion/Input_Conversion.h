#pragma once

// Conversion by input type: the chains that turn a physical channel's averaged front-end readings
// into a calibrated value in the channel's engineering unit, with the sensor check that sets or
// clears the channel's open-sensor state.
//
// The chains are pure: the processing thread takes the readings from the front-end link, passes
// them through the input filters in the order each chain names, and hands the averages in here
// with the channel's settings and the front-end calibration store. A chain returns the value to
// publish and what to do with the open-sensor state; it never touches the link or the alarms.

#include <array>
#include <cstdint>
#include <span>

// Number of floats in the front-end calibration store.
inline constexpr int k_Calibration_Count = 178;
using Calibration_View = std::span<const float, k_Calibration_Count>;
// A copy of the whole store, as a conversion takes it from the link.
using Calibration_Values = std::array<float, k_Calibration_Count>;

// The fields of a channel record that the conversion reads (names as in the record).
struct Conversion_Settings {
    int Input_Type = 0;  // 0 temperature, 1 strain gauge, 2 voltage, 3 current, 4 digital
    int Sensor_Type = 0;
    int Sub_Type = 0;
    int Channel_Number = 0;
    float Input_Range_Low = 0.0f;
    float Input_Range_High = 0.0f;
    float Display_Range_Low = 0.0f;
    float Display_Range_High = 0.0f;
    int Decimal_Places = 0;
    int Input_Unit_Type = 0;
    int Unit_Type = 0;
    int Unit = 0;
    float Scale_Factor = 0.0f;
    int Input_Range = 0;
};

// What the sensor check asks of the channel's open-sensor state.
enum class Open_Sensor : std::uint8_t { Unchanged, On, Off };

struct Conversion_Result {
    bool has_value = false;  // false: the channel produces no value (unknown kind or input)
    double value = 0.0;
    Open_Sensor sensor = Open_Sensor::Unchanged;
};

// Which conversion a channel needs and so which readings the processing thread takes for it.
enum class Input_Kind : std::uint8_t {
    None,          // no value: input type 5, or an unknown type, sensor, sub-type or input
    Thermocouple,  // input n: cold-junction reading, then the thermocouple reading
    Thermistor,    // inputs 2n and 2n + 1, two readings each
    RTD_2_Wire,    // input n: reference, then sensor
    RTD_3_Wire,    // input 2n: reference, sensor; input 2n + 1: one unused reading, then sensor
    RTD_4_Wire,    // input 2n: reference; input 2n + 1: sensor
    Strain_Gauge,  // input 2n: excitation; input 2n + 1: bridge output
    Voltage,       // input n
    Current,       // input n
    Counter,       // counter input n (16-19): the count
};

// The kind of a channel, None where its codes name no conversion or its channel number names
// inputs the front end does not have (single-input kinds 0-15, two-input kinds 0-7, counters
// 16-19).
[[nodiscard]] Input_Kind e_Input_Kind(const Conversion_Settings& channel);

// Running totals of one counter input (channel numbers 16-19, index channel number - 16).
struct Counter_Accumulator {
    double totaliser_sum = 0.0;
    double totaliser_reset_limit = 0.0;
    double periodic_total = 0.0;
    int reset_countdown = -1;  // 40 ms ticks; -1 inactive
    int reset_period_ms = -1;
};

// ---------------------------------------------------------------------------------------------
// Steps shared by the chains

// Front-end reading (24-bit magnitude, 2.5 V full scale at 2^19) to millivolts.
[[nodiscard]] float f_Millivolts(float reading);
[[nodiscard]] float Apply_Calibration(float gain, float offset, float x);
// Half away from zero at `places` decimals (negative places round to tens, hundreds, ...).
[[nodiscard]] float Round_To_Decimals(float x, int places);
// Ohms from the two ratio readings of each input of a thermistor's pair; 700,000 ohm (reads as
// an open, cold sensor) when a reference reading is 0.
[[nodiscard]] float Compute_Thermistor_Resistance(float a, float b, float c, float d);
// Ohms of an RTD of the sub-type from its reference and sensor voltages (mV); 4000 ohm when the
// reference is 0. Unknown sub-type: 0.
[[nodiscard]] float Compute_RTD_Resistance(int sub_type, float reference_mv, float sensor_mv,
                                           float second_sensor_mv);
// Amperes through the 50 ohm shunt.
[[nodiscard]] float Shunt_Current(float millivolts);
// True when the store holds the front end's own high-gain calibration rather than the markers
// an uncalibrated front end reports.
[[nodiscard]] bool High_Gain_Calibration_Present(Calibration_View calibration);
// The sensor check of a value and its check figure k (see each chain for k's unit).
[[nodiscard]] Open_Sensor Check_Sensor_Fault(int input_type, int sensor_type, int limit_code, float value,
                                             float check);

// ---------------------------------------------------------------------------------------------
// The chains. `polarity` is the Reading_Polarity of the input the reading came from (0 negates).
// Averages are those of the input filters the comments name.

// first-reading average of input n; the cold-junction reading is not averaged and comes signed
// (negated when its own polarity is 0).
[[nodiscard]] Conversion_Result st_Convert_Thermocouple(const Conversion_Settings& channel,
                                                        Calibration_View calibration,
                                                        float cold_junction_reading, float averaged,
                                                        int polarity);

// a, b: first- and second-reading averages of input 2n; c, d: of input 2n + 1.
[[nodiscard]] Conversion_Result st_Convert_Thermistor(const Conversion_Settings& channel,
                                                      Calibration_View calibration, float a, float b, float c,
                                                      float d);

struct RTD_Readings {
    float reference = 0.0f;      // first-reading average of W (W = n for 2-wire, 2n otherwise)
    float sensor = 0.0f;         // 2-, 3-wire: second-reading average of W; 4-wire: first of W + 1
    float second_sensor = 0.0f;  // 3-wire: second-reading average of W + 1
};
[[nodiscard]] Conversion_Result st_Convert_RTD(const Conversion_Settings& channel,
                                               Calibration_View calibration, const RTD_Readings& readings);

// First-reading averages of input 2n (excitation) and 2n + 1 (bridge output).
[[nodiscard]] Conversion_Result st_Convert_Strain_Gauge(const Conversion_Settings& channel,
                                                        Calibration_View calibration, float excitation,
                                                        float bridge, int bridge_polarity);

// First-reading average of input n.
[[nodiscard]] Conversion_Result st_Convert_Voltage(const Conversion_Settings& channel,
                                                   Calibration_View calibration, float averaged,
                                                   int polarity);
[[nodiscard]] Conversion_Result st_Convert_Current(const Conversion_Settings& channel,
                                                   Calibration_View calibration, float averaged,
                                                   int polarity);

// The count taken from counter input n; `totals` is that input's accumulator.
[[nodiscard]] Conversion_Result st_Convert_Counter(const Conversion_Settings& channel,
                                                   Counter_Accumulator& totals, double count);
