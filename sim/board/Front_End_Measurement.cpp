#include "sim/board/Front_End_Measurement.h"

#include <algorithm>
#include <cmath>

namespace board {

namespace {

using frontend::Input_Entry;

constexpr double kMillivolts_Per_Code = frontend::kMillivolts_Per_Code;
constexpr double kReference_Ohm = 4990.0;      // the front end's reference resistor
constexpr double kExcitation_Top_mV = 2000.0;  // resistive inputs are excited so that the larger
                                               // drop sits at 80 % of the ADC span
constexpr std::array<float, 7> kRange_Divider = {1, 1, 1, 5, 11, 21, 51};

// The front end's calibration memory as the board holds it: each measuring path of the board has
// the gain/offset pair its factory calibration found for it, at a fixed place. A reading is made
// through its path's error (the pair undone), so that it reads right only when the pair of that
// same path is applied to it. Pairs of a block follow one another, one per range or size.
struct Path_Pairs {
    int even_input;  // the path's first pair when the input is even
    int odd_input;   // ... when it is odd
};
// The input amplifier of each parity, one pair per voltage range 0-6.
constexpr Path_Pairs kVoltage_Ranges{0, 14};
// The high-gain blocks of each parity, one pair per gain step (x16, x32, x64, x128).
constexpr Path_Pairs kGain_Blocks{28, 36};
// A current input's shunt is measured by the amplifier of the other parity on its range 2.
constexpr Path_Pairs kCurrent_Shunt{kVoltage_Ranges.odd_input + 2 * 2, kVoltage_Ranges.even_input + 2 * 2};
constexpr int kRTD_2Wire = 44;
constexpr int kRTD_3Wire_Single = 50;
constexpr int kThermistor = 56;
constexpr int kRTD_3Wire_Channel = 96;
constexpr int kCold_Junction_Offset = 162;

struct Pair {
    double gain;
    double offset;
};

Pair Pair_At(const Calibration_Store& cal, int index) {
    return {cal[static_cast<std::size_t>(index)], cal[static_cast<std::size_t>(index) + 1]};
}

// The value x that the engine's gain * x + offset turns into y.
double Uncalibrate(Pair p, double y) { return p.gain != 0.0 ? (y - p.offset) / p.gain : 0.0; }

// A reading of `mV` at the ADC. The engine drops readings of magnitude 0, which would leave the
// second reading of a pair to be taken as the first; the ADC's offset floor of one step keeps
// every reading in place.
std::int32_t Code(double mV) {
    double steps = std::round(mV / kMillivolts_Per_Code);
    steps = std::clamp(steps, -static_cast<double>(frontend::kReading_Full_Scale),
                       static_cast<double>(frontend::kReading_Full_Scale));
    auto code = static_cast<std::int32_t>(steps);
    return code == 0 ? 1 : code;
}

bool Even(int input) { return input % 2 == 0; }

int Path_Pair(Path_Pairs path, int input, int step) {
    return (Even(input) ? path.even_input : path.odd_input) + 2 * step;
}
int Voltage_Pair(int range, int input) { return Path_Pair(kVoltage_Ranges, input, range); }
int Gain_Block_Pair(int j, int input) { return Path_Pair(kGain_Blocks, input, j); }

enum class Wiring { Two, Three, Four, Unknown };

Wiring RTD_Wiring(int sub_type) {
    if (sub_type < 0 || sub_type > 17) return Wiring::Unknown;
    switch ((sub_type % 9) / 3) {
        case 0: return Wiring::Two;
        case 1: return Wiring::Three;
        default: return Wiring::Four;
    }
}

double Cold_Junction_Reading(int input, const Input_Electrical& e, const Calibration_Store& cal) {
    // The stored offset is what the cold-junction calibration found the sensor to read short of
    // the true temperature, and the engine adds it: the board's sensor reads short by exactly that.
    return e.cold_junction_c -
           static_cast<double>(cal[static_cast<std::size_t>(kCold_Junction_Offset + input)]);
}

std::int32_t Cold_Junction_Code(double celsius) {
    double fahrenheit = celsius * 1.8 + 32.0;
    // The engine reads degrees Fahrenheit as code * 2.5 / 524288 * 100.
    return Code(fahrenheit / 100.0 * 1000.0);
}

std::vector<std::int32_t> Thermocouple(const Input_Entry& entry, const Input_Electrical& e,
                                       const Calibration_Store& cal) {
    int input = entry.input;
    int type = entry.sub_type;
    bool high_gain = High_Gain_Calibration_Present(cal);
    double gain_steps = 16.0;
    int pair = Voltage_Pair(0, input);
    if ((type == 4 || type == 5) && high_gain) {
        gain_steps = 32.0;
        pair = Gain_Block_Pair(1, input);
    } else if (type == 6 && high_gain) {
        pair = Gain_Block_Pair(0, input);
    }
    double at_adc = Uncalibrate(Pair_At(cal, pair), e.terminal_mV) * gain_steps;
    return {Cold_Junction_Code(Cold_Junction_Reading(input, e, cal)), Code(at_adc)};
}

std::vector<std::int32_t> Voltage(const Input_Entry& entry, const Input_Electrical& e,
                                  const Calibration_Store& cal) {
    int input = entry.input;
    int range = entry.sensor_type;  // the input range travels in the sensor-type byte
    double mV = e.terminal_mV;
    if (range <= 1) {
        return {Code(Uncalibrate(Pair_At(cal, Voltage_Pair(range, input)), mV) * (range == 0 ? 16.0 : 8.0))};
    }
    if (range <= 6) {
        return {Code(Uncalibrate(Pair_At(cal, Voltage_Pair(range, input)), mV))};
    }
    if (range <= 10) {
        int j = range - 7;
        return {
            Code(Uncalibrate(Pair_At(cal, Gain_Block_Pair(j, input)), mV) * static_cast<double>(16 << j))};
    }
    return {Code(mV)};
}

std::vector<std::int32_t> Current(const Input_Entry& entry, const Input_Electrical& e,
                                  const Calibration_Store& cal) {
    return {Code(Uncalibrate(Pair_At(cal, Path_Pair(kCurrent_Shunt, entry.input, 0)), e.terminal_mV))};
}

// Reference and sensor readings of a resistance excited in series with the reference resistor;
// `amplification` is the front end's gain on the sensor drop.
std::pair<std::int32_t, std::int32_t> Resistive_Codes(double ohm, double amplification) {
    ohm = std::max(ohm, 0.0);
    double denominator = std::max(kReference_Ohm, ohm * amplification);
    return {Code(kExcitation_Top_mV * kReference_Ohm / denominator),
            Code(kExcitation_Top_mV * ohm * amplification / denominator)};
}

std::vector<std::int32_t> Thermistor(const Input_Entry& entry, const Input_Electrical& e,
                                     const Calibration_Store& cal) {
    int sub_type = entry.sub_type;
    double ohm = e.resistance_ohm;
    if (sub_type == 0 || sub_type == 1) {
        ohm = Uncalibrate(Pair_At(cal, kThermistor + 2 * sub_type), ohm);
    }
    // Without lead resistance both halves measure the same; the engine's 2 R2 - R1 returns it.
    auto [reference, sensor] = Resistive_Codes(ohm, 1.0);
    return {reference, sensor};
}

bool Marked(Pair p, int size) {
    static constexpr double kMarker_Offset[] = {-100.0, -500.0, -1000.0};
    return p.gain == 10.0 || p.offset == kMarker_Offset[size];
}

std::vector<std::int32_t> RTD(const Input_Entry& entry, const Input_Electrical& e,
                              const Calibration_Store& cal) {
    int sub_type = entry.sub_type;
    Wiring wiring = RTD_Wiring(sub_type);
    if (wiring == Wiring::Unknown) {
        return {};
    }
    int size = sub_type % 3;
    static constexpr double kGain[] = {8.0, 2.0, 1.0};  // Pt100, Pt500, Pt1000
    int pair = kRTD_2Wire + 2 * size;
    if (wiring == Wiring::Three) {
        int channel = entry.input / 2;
        int own = kRTD_3Wire_Channel + 6 * channel + 2 * size;
        int single = kRTD_3Wire_Single + 2 * size;
        if (!Marked(Pair_At(cal, own), size)) {
            pair = own;
        } else if (!Marked(Pair_At(cal, single), size)) {
            pair = single;
        }
    }
    double ohm = Uncalibrate(Pair_At(cal, pair), e.resistance_ohm);
    auto [reference, sensor] = Resistive_Codes(ohm, kGain[size]);
    switch (wiring) {
        case Wiring::Two:
        case Wiring::Three: return {reference, sensor};
        case Wiring::Four:
            return Even(entry.input) ? std::vector<std::int32_t>{reference}
                                     : std::vector<std::int32_t>{sensor};
        case Wiring::Unknown: break;
    }
    return {};
}

std::vector<std::int32_t> Strain_Gauge(const Input_Entry& entry, const Input_Electrical& e,
                                       const Calibration_Store& cal) {
    int sensor_type = entry.sensor_type;
    int sub_type = entry.sub_type;
    double excitation_v = sub_type == 0 ? 5.0 : sub_type == 1 ? 10.0 : sub_type;
    bool half_reading = sensor_type == 0 || sensor_type == 1;
    Pair excitation_pair = Pair_At(cal, Voltage_Pair(3, 0));
    std::int32_t excitation_code =
        Code(Uncalibrate(excitation_pair, excitation_v * 1000.0) * (half_reading ? 2.0 : 1.0));
    if (Even(entry.input)) {
        return {excitation_code};
    }
    // The bridge reading is scaled against the excitation the engine will compute from the code
    // just sent, so the ratio comes out right whatever that code's rounding.
    double engine_excitation = static_cast<double>(std::abs(excitation_code)) *
                               static_cast<double>(2500.0f / 524288.0f) / (half_reading ? 2.0 : 1.0);
    engine_excitation = excitation_pair.gain * engine_excitation + excitation_pair.offset;
    double output = e.bridge_mV_per_V * engine_excitation / 1000.0;
    double calibrated = half_reading ? engine_excitation - output : output;
    return {Code(Uncalibrate(Pair_At(cal, Voltage_Pair(0, 0)), calibrated) * 16.0)};
}

}  // namespace

Calibration_Store Default_Board_Calibration() {
    Calibration_Store cal{};
    for (int k = 0; k < 7; ++k) {
        for (int base : {kVoltage_Ranges.even_input, kVoltage_Ranges.odd_input}) {
            cal[static_cast<std::size_t>(base + 2 * k)] = kRange_Divider[static_cast<std::size_t>(k)];
        }
    }
    auto identity = [&](int first, int pairs) {
        for (int p = 0; p < pairs; ++p) {
            cal[static_cast<std::size_t>(first + 2 * p)] = 1.0f;
        }
    };
    identity(kGain_Blocks.even_input, 8);  // both parities
    identity(kRTD_2Wire, 3);
    identity(kThermistor, 2);
    identity(64, 16);  // thermocouple block
    identity(kRTD_3Wire_Channel, 24);
    // No reply carries the single three-wire block: the engine keeps its own defaults there.
    const float single[] = {0.999523f, -0.010559f, 0.999557f, 0.245239f, 1.00027f, 0.892334f};
    std::copy(std::begin(single), std::end(single), cal.begin() + kRTD_3Wire_Single);
    cal[145] = 25.0f;
    std::fill(cal.begin() + 146, cal.begin() + 162, 49.5944f);
    return cal;
}

bool High_Gain_Calibration_Present(const Calibration_Store& cal) {
    return cal[28] != 10.0f && cal[1] != 100.0f && cal[30] != 10.0f && cal[3] != 100.0f;
}

bool Uses_Input_Pair(const Input_Entry& entry) {
    if (entry.input_type == kStrain_Gauge) return true;
    if (entry.input_type != kTemperature) return false;
    if (entry.sensor_type == 1) return true;
    return entry.sensor_type == 2 && RTD_Wiring(entry.sub_type) != Wiring::Two;
}

std::vector<std::int32_t> Analog_Codes(const Input_Entry& entry, const Input_Electrical& e,
                                       const Calibration_Store& cal) {
    if (entry.input >= frontend::kAnalog_Inputs) {
        return {};
    }
    switch (entry.input_type) {
        case kTemperature:
            switch (entry.sensor_type) {
                case 0: return Thermocouple(entry, e, cal);
                case 1: return Thermistor(entry, e, cal);
                case 2: return RTD(entry, e, cal);
                default: return {};
            }
        case kStrain_Gauge: return Strain_Gauge(entry, e, cal);
        case kVoltage: return Voltage(entry, e, cal);
        case kCurrent: return Current(entry, e, cal);
        default: return {};
    }
}

Cold_Junction_Codes Cold_Junction_Calibration_Codes(std::uint8_t input, const Input_Electrical& e,
                                                    const Calibration_Store& cal) {
    int index = std::min<int>(input, frontend::kAnalog_Inputs - 1);
    double at_adc = Uncalibrate(Pair_At(cal, Voltage_Pair(0, input)), e.terminal_mV) * 16.0;
    return {Cold_Junction_Code(Cold_Junction_Reading(index, e, cal)), Code(at_adc)};
}

std::int16_t Board_Temperature_Code(double celsius) {
    double quarters = std::clamp(std::round(celsius * 4.0), -512.0, 511.0);
    return static_cast<std::int16_t>(static_cast<int>(quarters) * 32);
}

}  // namespace board
