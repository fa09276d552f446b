#include "acq_engine/conversion/Input_Conversion.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "acq_engine/conversion/Engine_Unit_Converter.h"
#include "acq_engine/conversion/Sensor_Linearisation.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Places in the calibration store. A pair is (gain, offset) at (p, p + 1); the voltage and gain
// blocks hold one set for the even inputs and one for the odd inputs of the front end.

constexpr int i_Voltage_Range_Pair(int range, bool even) { return even ? 2 * range : 14 + 2 * range; }
constexpr int i_Gain_Block_Pair(int block, bool even) { return even ? 28 + 2 * block : 36 + 2 * block; }
constexpr int i_RTD_2_Wire_Pair(int size) { return 44 + 2 * size; }
constexpr int i_RTD_3_Wire_Single_Pair(int size) { return 50 + 2 * size; }
constexpr int i_Thermistor_Pair(int sub_type) { return 56 + 2 * sub_type; }
constexpr int i_RTD_3_Wire_Channel_Pair(int channel, int size) { return 96 + 6 * channel + 2 * size; }
constexpr int i_Cold_Junction_Offset(int channel) { return 162 + channel; }

// Only channels 0-7 have per-channel three-wire pairs (the block is 96-143); e_Input_Kind keeps
// three-wire channels to 0-7.
static_assert(i_RTD_3_Wire_Channel_Pair(7, 2) + 1 == 143);
static_assert(i_Cold_Junction_Offset(15) < k_Calibration_Count);

float f_Calibrate(Calibration_View calibration, int pair, float x) {
    return Apply_Calibration(calibration[static_cast<std::size_t>(pair)],
                             calibration[static_cast<std::size_t>(pair) + 1], x);
}

// ---------------------------------------------------------------------------------------------
// Channel geometry

constexpr int k_Analogue_Inputs = 16;
constexpr int k_First_Counter = 16;
constexpr int k_Counter_Inputs = 4;

bool b_Single_Input(int channel) { return channel >= 0 && channel < k_Analogue_Inputs; }
// Kinds that read inputs 2n and 2n + 1.
bool b_Input_Pair(int channel) { return channel >= 0 && channel < k_Analogue_Inputs / 2; }

enum class Wiring { Two, Three, Four };

// Sub-types 0-8 and 9-17 differ only in the curve: 2-wire, 3-wire, 4-wire in groups of three.
Wiring e_RTD_Wiring(int sub_type) { return static_cast<Wiring>((sub_type % 9) / 3); }
// 0 Pt100, 1 Pt500, 2 Pt1000
int i_RTD_Size(int sub_type) { return sub_type % 3; }

// The front end amplifies the smaller elements' voltage more.
constexpr std::array<float, 3> k_RTD_Gain_Divisor = {8.0f, 2.0f, 1.0f};
// Offsets an uncalibrated three-wire pair reports, by size.
constexpr std::array<float, 3> k_RTD_Uncalibrated_Offset = {-100.0f, -500.0f, -1000.0f};
constexpr float k_Uncalibrated_Gain = 10.0f;

constexpr float k_Reference_Ohms = 4990.0f;  // the RTD and thermistor reference resistor
constexpr float k_Open_RTD_Ohms = 4000.0f;
constexpr float k_Open_Thermistor_Ohms = 700000.0f;

// Display_Range_High truncated toward zero as a limit code, defined for any float the settings
// may hold.
int i_Truncate(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483648.0f) {
        return INT_MAX;
    }
    if (x <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(x);
}

// Clamps as the chains do: above the high end gives the high end, otherwise below the low end
// gives the low end.
double d_Clamp(double value, float low, float high) {
    if (value > high) {
        return high;
    }
    if (value < low) {
        return low;
    }
    return value;
}

int i_Channel_Unit_Code(const Conversion_Settings& channel) {
    return i_Unit_Code(channel.Unit, channel.Unit_Type);
}

Conversion_Result st_Temperature_Result(const Conversion_Settings& channel, float celsius,
                                        Open_Sensor sensor) {
    const double in_unit = Engine_Unit_Converter::Convert_Temperature(i_Channel_Unit_Code(channel), celsius);
    return {true, Round_To_Decimals(static_cast<float>(in_unit), channel.Decimal_Places), sensor};
}

// `unit_factor` takes the reading from the input's own unit (the one its input range is stored
// in) into the channel's unit, in which the value and the display range are: both ends of the
// input range take it with the value, so a value is never put on its display range from a range
// in another unit (a ±5 V input in mV would read 1000 times its display range).
Conversion_Result st_Ranged_Result(const Conversion_Settings& channel, double value, Open_Sensor sensor,
                                   double unit_factor = 1.0) {
    const double scaled =
        Engine_Unit_Converter::Scale_Range(value, channel.Display_Range_High, channel.Display_Range_Low,
                                           static_cast<float>(channel.Input_Range_High * unit_factor),
                                           static_cast<float>(channel.Input_Range_Low * unit_factor));
    return {true, Round_To_Decimals(static_cast<float>(scaled), channel.Decimal_Places), sensor};
}

// A voltage's and a current's unit lists are the same in both unit systems (mV, V, kV; mA, A,
// kA), so the unit is its place in the list whatever the system: the engine converts by the
// Metric codes, which the wizard stores.
int i_Listed_Unit_Code(const Conversion_Settings& channel) { return i_Unit_Code(channel.Unit, 1); }

// ---------------------------------------------------------------------------------------------
// Sensor check limits

constexpr double k_Saturated_Check = 1.6;  // a check figure above it means an open or saturated input

struct Thermocouple_Limits {
    bool checks_value;
    double low;
    double high;
};

// By thermocouple type J K T E R S B C N.
constexpr std::array<Thermocouple_Limits, 9> k_Thermocouple_Limits = {{
    {true, -210.0, 1200.0},
    {true, -200.0, 1372.0},
    {true, -200.0, 400.0},
    {true, -200.0, 1000.0},
    {true, -50.0, 1768.1},
    {true, -50.0, 1768.1},
    {true, 250.0, 1820.0},
    {false, 0.0, 0.0},
    {true, -200.0, 1300.0},
}};

// Volts at which a voltage input is over its range, by limit code 0-6.
constexpr std::array<double, 7> k_Voltage_Limits = {0.05, 0.1, 1.0, 5.0, 10.0, 20.0, 50.0};

Open_Sensor e_State(bool fault) { return fault ? Open_Sensor::On : Open_Sensor::Off; }

Open_Sensor e_Check_Temperature(int sensor_type, int limit_code, double value, double k) {
    const bool saturated = k > k_Saturated_Check;
    switch (sensor_type) {
        case 0: {
            if (limit_code < 0 || limit_code >= static_cast<int>(k_Thermocouple_Limits.size())) {
                return Open_Sensor::Unchanged;
            }
            const Thermocouple_Limits& l = k_Thermocouple_Limits[static_cast<std::size_t>(limit_code)];
            return e_State(saturated || (l.checks_value && (value < l.low || value > l.high)));
        }
        case 1: return e_State(saturated || value < -50.0 || value > 150.0);
        case 2: return e_State(saturated || k == 1.0 || value < -200.0 || value > 850.0);
        default: return Open_Sensor::Unchanged;
    }
}

// ---------------------------------------------------------------------------------------------
// RTD calibration pair

bool b_Uncalibrated_3_Wire_Pair(Calibration_View calibration, int pair, int size) {
    const float gain = calibration[static_cast<std::size_t>(pair)];
    const float offset = calibration[static_cast<std::size_t>(pair) + 1];
    return gain == k_Uncalibrated_Gain || offset == k_RTD_Uncalibrated_Offset[static_cast<std::size_t>(size)];
}

// The channel's own three-wire pair, else the front end's single three-wire pair, else the
// two-wire pair, which is always usable.
int i_RTD_3_Wire_Pair(Calibration_View calibration, int channel, int size) {
    const int own = i_RTD_3_Wire_Channel_Pair(channel, size);
    if (!b_Uncalibrated_3_Wire_Pair(calibration, own, size)) {
        return own;
    }
    const int single = i_RTD_3_Wire_Single_Pair(size);
    if (!b_Uncalibrated_3_Wire_Pair(calibration, single, size)) {
        return single;
    }
    return i_RTD_2_Wire_Pair(size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Input_Kind e_Input_Kind(const Conversion_Settings& channel) {
    const int n = channel.Channel_Number;
    const int sub = channel.Sub_Type;
    switch (channel.Input_Type) {
        case 0:
            switch (channel.Sensor_Type) {
                case 0:
                    return sub >= 0 && sub <= 8 && b_Single_Input(n) ? Input_Kind::Thermocouple
                                                                     : Input_Kind::None;
                case 1:
                    return (sub == 0 || sub == 1) && b_Input_Pair(n) ? Input_Kind::Thermistor
                                                                     : Input_Kind::None;
                case 2:
                    if (sub < 0 || sub > 17) {
                        return Input_Kind::None;
                    }
                    switch (e_RTD_Wiring(sub)) {
                        case Wiring::Two:
                            return b_Single_Input(n) ? Input_Kind::RTD_2_Wire : Input_Kind::None;
                        case Wiring::Three:
                            return b_Input_Pair(n) ? Input_Kind::RTD_3_Wire : Input_Kind::None;
                        case Wiring::Four: return b_Input_Pair(n) ? Input_Kind::RTD_4_Wire : Input_Kind::None;
                    }
                    return Input_Kind::None;
                default: return Input_Kind::None;
            }
        case 1:
            return channel.Sensor_Type >= 0 && channel.Sensor_Type <= 3 && b_Input_Pair(n)
                       ? Input_Kind::Strain_Gauge
                       : Input_Kind::None;
        case 2: return b_Single_Input(n) ? Input_Kind::Voltage : Input_Kind::None;
        case 3: return b_Single_Input(n) ? Input_Kind::Current : Input_Kind::None;
        case 4: {
            const bool counter_input = n >= k_First_Counter && n < k_First_Counter + k_Counter_Inputs;
            const bool known = (channel.Sensor_Type == 0 && sub >= 0 && sub <= 2) ||
                               channel.Sensor_Type == 1 || channel.Sensor_Type == 2;
            return counter_input && known ? Input_Kind::Counter : Input_Kind::None;
        }
        default: return Input_Kind::None;
    }
}

float f_Millivolts(float reading) { return static_cast<float>(double{reading} * 2.5 / 524288.0 * 1000.0); }

float Apply_Calibration(float gain, float offset, float x) { return gain * x + offset; }

float Round_To_Decimals(float x, int places) {
    // 10^38 already moves every float past its last digit (or below its first); beyond that the
    // scale would overflow to infinity or vanish to zero and the result would be NaN.
    constexpr int k_Max_Places = 38;
    static constexpr auto k_Powers = [] {
        std::array<double, k_Max_Places + 1> p{};
        double v = 1.0;
        for (double& e : p) {
            e = v;
            v *= 10.0;
        }
        return p;
    }();
    if (x == 0.0f) {
        return 0.0f;
    }
    const int clamped = std::clamp(places, -k_Max_Places, k_Max_Places);
    const double power = k_Powers[static_cast<std::size_t>(std::abs(clamped))];
    const double xd = x;
    const double scaled = clamped >= 0 ? xd * power : xd / power;
    const double rounded = xd > 0.0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
    return static_cast<float>(clamped >= 0 ? rounded / power : rounded * power);
}

float Compute_Thermistor_Resistance(float a, float b, float c, float d) {
    if (a == 0.0f || c == 0.0f) {
        return k_Open_Thermistor_Ohms;
    }
    const float r1 = b / a * k_Reference_Ohms;
    const float r2 = d / c * k_Reference_Ohms;
    // r1 carries two lead resistances, r2 one: 2 r2 - r1 is the element alone.
    return r2 - (r1 - r2);
}

float Compute_RTD_Resistance(int sub_type, float reference_mv, float sensor_mv, float second_sensor_mv) {
    if (sub_type < 0 || sub_type > 17) {
        return 0.0f;
    }
    if (e_RTD_Wiring(sub_type) == Wiring::Three) {
        if (reference_mv == 0.0f) {
            return k_Open_RTD_Ohms;
        }
        // sensor_mv spans element and two leads, second_sensor_mv element and one lead.
        return (second_sensor_mv - (sensor_mv - second_sensor_mv)) / reference_mv * k_Reference_Ohms;
    }
    // Two- and four-wire alike: no excitation current reads as an open element.
    const float current = reference_mv / k_Reference_Ohms;
    return current == 0.0f ? k_Open_RTD_Ohms : sensor_mv / current;
}

float Shunt_Current(float millivolts) { return millivolts / 50.0f / 1000.0f; }

bool High_Gain_Calibration_Present(Calibration_View calibration) {
    return calibration[28] != 10.0f && calibration[1] != 100.0f && calibration[30] != 10.0f &&
           calibration[3] != 100.0f;
}

Open_Sensor Check_Sensor_Fault(int input_type, int sensor_type, int limit_code, float value, float check) {
    const double v = value;
    const double k = check;
    switch (input_type) {
        case 0: return e_Check_Temperature(sensor_type, limit_code, v, k);
        case 1:
            // A bridge swings both ways (tension and compression): its amplifier saturates either way.
            return e_State(v > static_cast<double>(static_cast<float>(limit_code)) ||
                           std::abs(k) > k_Saturated_Check);
        case 2:
            if (limit_code < 0 || limit_code >= static_cast<int>(k_Voltage_Limits.size())) {
                return Open_Sensor::Unchanged;
            }
            // An input driven past its range is so in either direction.
            return e_State(std::abs(k) > k_Voltage_Limits[static_cast<std::size_t>(limit_code)]);
        default: return Open_Sensor::Unchanged;
    }
}

// ---------------------------------------------------------------------------------------------

Conversion_Result st_Convert_Thermocouple(const Conversion_Settings& channel, Calibration_View calibration,
                                          float cold_junction_reading, float averaged, int polarity) {
    if (e_Input_Kind(channel) != Input_Kind::Thermocouple) {
        return {};
    }
    const int n = channel.Channel_Number;
    const int type = channel.Sub_Type;
    const bool even = n % 2 == 0;

    // The cold-junction sensor gives 10 mV per °F, with its sign: a terminal block below 0 °F
    // (-17.8 °C) gives a negative reading.
    const auto fahrenheit = static_cast<float>(double{cold_junction_reading} * 2.5 / 524288.0 * 100.0);
    float cold_junction = Engine_Unit_Converter::Fahrenheit_To_Celsius(fahrenheit);
    // The cold-junction calibration stores what the sensor reads short of the true temperature
    // (true minus read), so the offset is added with its sign.
    cold_junction += calibration[static_cast<std::size_t>(i_Cold_Junction_Offset(n))];
    const float cold_junction_mv = Cold_Junction_Voltage(cold_junction, type);

    // A front end with its high-gain calibration measures R and S at twice the gain.
    const bool high_gain = High_Gain_Calibration_Present(calibration);
    const bool noble = type == 4 || type == 5;
    float v = f_Millivolts(averaged) * (noble && high_gain ? 1.0f / 32.0f : 1.0f / 16.0f);
    const float k = v / 1000.0f * 16.0f;  // V at the amplifier input, before the sign
    if (polarity == 0) {
        v = -v;
    }
    int pair = i_Voltage_Range_Pair(0, even);
    if (high_gain && noble) {
        pair = i_Gain_Block_Pair(1, even);
    } else if (high_gain && type == 6) {
        pair = i_Gain_Block_Pair(0, even);
    }
    v = f_Calibrate(calibration, pair, v) + cold_junction_mv;

    const float celsius = Thermocouple_Temperature(v, type);
    return st_Temperature_Result(channel, celsius, Check_Sensor_Fault(0, 0, type, celsius, k));
}

Conversion_Result st_Convert_Thermistor(const Conversion_Settings& channel, Calibration_View calibration,
                                        float a, float b, float c, float d) {
    if (e_Input_Kind(channel) != Input_Kind::Thermistor) {
        return {};
    }
    const int sub_type = channel.Sub_Type;
    float ohms = Compute_Thermistor_Resistance(a, b, c, d);
    ohms = f_Calibrate(calibration, i_Thermistor_Pair(sub_type), ohms);
    const float celsius = Thermistor_Temperature(ohms, sub_type);
    // The ratio readings carry no voltage to judge saturation by: only the range counts.
    constexpr float k_No_Check_Figure = 0.0f;
    return st_Temperature_Result(channel, celsius,
                                 Check_Sensor_Fault(0, 1, sub_type, celsius, k_No_Check_Figure));
}

Conversion_Result st_Convert_RTD(const Conversion_Settings& channel, Calibration_View calibration,
                                 const RTD_Readings& readings) {
    const Input_Kind kind = e_Input_Kind(channel);
    if (kind != Input_Kind::RTD_2_Wire && kind != Input_Kind::RTD_3_Wire && kind != Input_Kind::RTD_4_Wire) {
        return {};
    }
    const int sub_type = channel.Sub_Type;
    const int size = i_RTD_Size(sub_type);
    const float divisor = k_RTD_Gain_Divisor[static_cast<std::size_t>(size)];
    const float reference = f_Millivolts(readings.reference);

    float ohms = 0.0f;
    float k = 0.0f;
    if (kind == Input_Kind::RTD_3_Wire) {
        const float v1 = f_Millivolts(readings.sensor) / divisor;
        const float v2 = f_Millivolts(readings.second_sensor) / divisor;
        k = v1 - v2;  // mV across the lead pair
        ohms = Compute_RTD_Resistance(sub_type, reference, v1, v2);
        ohms = f_Calibrate(calibration, i_RTD_3_Wire_Pair(calibration, channel.Channel_Number, size), ohms);
    } else {
        const float v = f_Millivolts(readings.sensor) / divisor;
        // In volts for both wirings: the element's own voltage in mV (tens of mV at any usable
        // excitation) would always exceed the 1.6 saturation limit and flag every 2-wire RTD open.
        k = v / 1000.0f;
        ohms = Compute_RTD_Resistance(sub_type, reference, v, 0.0f);
        ohms = f_Calibrate(calibration, i_RTD_2_Wire_Pair(size), ohms);
    }
    const float celsius = RTD_Temperature(sub_type, ohms);
    return st_Temperature_Result(channel, celsius, Check_Sensor_Fault(0, 2, sub_type, celsius, k));
}

Conversion_Result st_Convert_Strain_Gauge(const Conversion_Settings& channel, Calibration_View calibration,
                                          float excitation, float bridge, int bridge_polarity) {
    if (e_Input_Kind(channel) != Input_Kind::Strain_Gauge) {
        return {};
    }
    const bool half_bridge = channel.Sensor_Type == 0 || channel.Sensor_Type == 1;
    float e = excitation * 2500.0f / 524288.0f;
    if (half_bridge) {
        e = e / 2.0f;
    }
    e = f_Calibrate(calibration, i_Voltage_Range_Pair(3, true), e);

    float b = bridge * 2500.0f / 524288.0f / 16.0f;
    if (bridge_polarity == 0) {
        b = -b;
    }
    b = f_Calibrate(calibration, i_Voltage_Range_Pair(0, true), b);
    if (half_bridge) {
        b = e - b;
    }
    const float k = b / 1000.0f * 16.0f;

    const float nominal_excitation = channel.Sub_Type == 0   ? 5.0f
                                     : channel.Sub_Type == 1 ? 10.0f
                                                             : static_cast<float>(channel.Sub_Type);
    // Bridge output normalised to the nominal excitation; a zero excitation reading follows float
    // arithmetic and is then clamped to the display range below.
    const float value = b * (nominal_excitation * 1000.0f) / e;
    const Open_Sensor sensor =
        Check_Sensor_Fault(1, channel.Sensor_Type, i_Truncate(channel.Display_Range_High), value, k);

    Conversion_Result result = st_Ranged_Result(channel, value, sensor);
    result.value = d_Clamp(result.value, channel.Display_Range_Low, channel.Display_Range_High);
    return result;
}

Conversion_Result st_Convert_Voltage(const Conversion_Settings& channel, Calibration_View calibration,
                                     float averaged, int polarity) {
    if (e_Input_Kind(channel) != Input_Kind::Voltage) {
        return {};
    }
    const bool even = channel.Channel_Number % 2 == 0;
    const int range = channel.Input_Range;
    float v = averaged * 2500.0f / 524288.0f;  // mV
    if (polarity == 0) {
        v = -v;
    }
    float k = 0.0f;  // V
    bool in_millivolts = true;
    if (range >= 0 && range <= 10) {
        if (range <= 1) {
            v = f_Calibrate(calibration, i_Voltage_Range_Pair(range, even), v / (range == 0 ? 16.0f : 8.0f));
            k = v / 1000.0f;
        } else if (range <= 6) {
            v = f_Calibrate(calibration, i_Voltage_Range_Pair(range, even), v) / 1000.0f;
            k = v;
            in_millivolts = false;
        } else {
            constexpr std::array<float, 4> k_Gain_Block_Scale = {1.0f / 16.0f, 1.0f / 32.0f, 1.0f / 64.0f,
                                                                 1.0f / 128.0f};
            const int block = range - 7;
            v = f_Calibrate(calibration, i_Gain_Block_Pair(block, even),
                            v * k_Gain_Block_Scale[static_cast<std::size_t>(block)]);
            k = v / 1000.0f;
        }
        if (v >= channel.Input_Range_High) {
            v = channel.Input_Range_High;
        }
        if (v <= channel.Input_Range_Low) {
            v = channel.Input_Range_Low;
        }
    } else {
        k = v / 1000.0f;  // unknown range: uncalibrated millivolts, unclamped
    }
    const Open_Sensor sensor = Check_Sensor_Fault(2, channel.Sensor_Type, channel.Sub_Type, k, k);

    if (channel.Input_Unit_Type != k_Quantity_Voltage) {
        return st_Ranged_Result(channel, v, sensor);
    }
    // One factor from the input's own unit (mV or V by range) into the channel's, applied alike
    // to the reading and to the input range it is put on.
    const bool from_millivolts = range >= 0 && range <= 10 && in_millivolts;
    const double factor = Convert_Quantity(i_Listed_Unit_Code(channel), k_Quantity_Voltage, 1.0f) /
                          (from_millivolts ? 1000.0 : 1.0);
    return st_Ranged_Result(channel, double{v} * factor, sensor, factor);
}

Conversion_Result st_Convert_Current(const Conversion_Settings& channel, Calibration_View calibration,
                                     float averaged, int polarity) {
    if (e_Input_Kind(channel) != Input_Kind::Current) {
        return {};
    }
    const bool even = channel.Channel_Number % 2 == 0;
    float v = f_Millivolts(averaged);
    if (polarity == 0) {
        v = -v;
    }
    // Voltage range 2 of the other parity: an even input takes the odd pair and vice versa.
    v = f_Calibrate(calibration, i_Voltage_Range_Pair(2, !even), v);
    constexpr float k_Full_Scale_Amperes = 0.025f;
    float amperes = Shunt_Current(v);
    if (amperes > k_Full_Scale_Amperes) {
        amperes = k_Full_Scale_Amperes;
    } else if (amperes < -k_Full_Scale_Amperes) {
        amperes = -k_Full_Scale_Amperes;
    }
    // The input range is in mA, the input's own unit; a channel of the current quantity takes the
    // reading and that range into its own unit with one factor.
    if (channel.Input_Unit_Type != k_Quantity_Current) {
        return st_Ranged_Result(channel, double{amperes * 1000.0f}, Open_Sensor::Unchanged);
    }
    const double factor = Convert_Quantity(i_Listed_Unit_Code(channel), k_Quantity_Current, 1.0f) / 1000.0;
    return st_Ranged_Result(channel, double{amperes} * 1000.0 * factor, Open_Sensor::Unchanged, factor);
}

Conversion_Result st_Convert_Counter(const Conversion_Settings& channel, Counter_Accumulator& totals,
                                     double count) {
    if (e_Input_Kind(channel) != Input_Kind::Counter) {
        return {};
    }
    const double scaled = channel.Scale_Factor == 0.0f ? 0.0 : count / channel.Scale_Factor;
    Conversion_Result result{true, 0.0, Open_Sensor::Unchanged};
    switch (channel.Sensor_Type) {
        case 0:
            if (channel.Sub_Type == 0) {
                const double hertz =
                    Engine_Unit_Converter::Convert_Frequency(channel.Unit & 0xFF, static_cast<float>(count));
                result.value = d_Clamp(hertz, channel.Input_Range_Low, channel.Input_Range_High);
            } else {  // mass or volumetric flow from the pulse rate
                const double rate =
                    Engine_Unit_Converter::Convert_Count_Rate(i_Channel_Unit_Code(channel), scaled);
                result.value = d_Clamp(rate, channel.Display_Range_Low, channel.Display_Range_High);
            }
            break;
        case 1:
            totals.totaliser_sum += scaled;
            if (totals.totaliser_sum > totals.totaliser_reset_limit) {
                totals.totaliser_sum = 0.0;
                result.value = 0.0;
            } else {
                result.value =
                    Round_To_Decimals(static_cast<float>(totals.totaliser_sum), channel.Decimal_Places);
            }
            break;
        default:  // 2: resettable counter, cleared by the live-data callback at the end of its period
            totals.periodic_total += static_cast<float>(count);
            result.value = totals.periodic_total;
            break;
    }
    return result;
}
