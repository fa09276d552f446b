// Conversions per second of each conversion chain. A pass over the channel list must keep up
// with the front end's sample period (down to 8 ms for up to 36 channels); the goal is at least
// ten million conversions per second per chain on one core, far above that need, so that the
// chains never dominate the processing thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "acq_engine/conversion/Input_Conversion.h"
#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"

namespace {

// Sweep fills this many readings and Run wraps its index at the same number, so the two must stay
// in step. Sweep divides by one less, so it has to be at least 2.
constexpr std::size_t k_Samples = 1024;  // varied readings, so branches and ranges vary as live

// Scales millivolts so that 2500 mV gives 524288 counts: 1000 mV becomes 209715.2. The fraction is
// kept, not rounded to a whole count.
float Reading_For(double adc_millivolts) { return static_cast<float>(adc_millivolts * 524288.0 / 2500.0); }

// Entries 0-59 and 96-143 hold pairs of 1 and 0, and the rest stay zero. The highest index written
// is 142, so k_Calibration_Count must be larger than that.
std::array<float, k_Calibration_Count> Factory_Store() {
    std::array<float, k_Calibration_Count> store{};
    for (std::size_t p = 0; p < 60; p += 2) {
        store[p] = 1.0f;
    }
    for (std::size_t p = 96; p < 144; p += 2) {
        store[p] = 1.0f;
    }
    // Has to follow the loops, as the first of them sets entry 0 to 1.
    store[0] = 0.997942f;
    store[1] = -0.028522f;
    return store;
}

// Built once during static initialisation, so no timed loop pays for it.
const std::array<float, k_Calibration_Count> k_Store = Factory_Store();

// Fills what the chains have in common. Input_Range, Input_Unit_Type, Scale_Factor and Unit are
// not set here: a benchmark that needs them, or other input limits, changes the returned copy
// before it calls Run.
Conversion_Settings Channel(int input_type, int sensor_type, int sub_type, int channel) {
    Conversion_Settings c;
    c.Input_Type = input_type;
    c.Sensor_Type = sensor_type;
    c.Sub_Type = sub_type;
    c.Channel_Number = channel;
    c.Input_Range_Low = -10.0f;
    c.Input_Range_High = 10.0f;
    c.Display_Range_Low = -100.0f;
    c.Display_Range_High = 100.0f;
    c.Decimal_Places = 2;
    c.Unit_Type = 1;
    return c;
}

// k_Samples readings of quantities spread evenly over [low, high].
template <typename F>
std::array<float, k_Samples> Sweep(double low, double high, F reading) {
    std::array<float, k_Samples> r{};
    for (std::size_t i = 0; i < k_Samples; ++i) {
        // Dividing by k_Samples - 1 puts both ends in the sweep: i = 0 gives low and i = 1023
        // gives high.
        r[i] = reading(low + (high - low) * static_cast<double>(i) / (k_Samples - 1));
    }
    return r;
}

// Times one conversion per iteration. The readings are computed by the caller beforehand, so the
// physics models stay out of the figure.
template <typename Convert>
void Run(benchmark::State& state, Convert convert) {
    std::size_t i = 0;
    for (auto _ : state) {
        Conversion_Result r = convert(i);
        // Without this the compiler could drop a conversion whose result nobody reads.
        benchmark::DoNotOptimize(r);
        i = (i + 1) % k_Samples;
    }
    // One item per iteration makes the reported items per second the conversions per second of the
    // goal.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_Thermocouple(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    // The same number picks the reference curve here and the channel's Sub_Type below, so both
    // numberings must agree.
    const auto ref = static_cast<physics::Thermocouple_Type>(type);
    const physics::Temperature_Range range = physics::Thermocouple_Range(ref);
    const double gain = (type == 4 || type == 5) ? 32.0 : 16.0;
    // Voltages are taken relative to a 25 °C cold junction, so a hot junction at 25 °C reads zero;
    // std::abs passes on the magnitude only. Curves that reach below -200 °C are cut there.
    const auto readings = Sweep(std::max(range.low_celsius, -200.0), range.high_celsius, [&](double t) {
        return Reading_For(
            std::abs(physics::Thermocouple_EMF(ref, t) - physics::Thermocouple_EMF(ref, 25.0)) * gain);
    });
    const Conversion_Settings channel = Channel(0, 0, type, 3);
    // The same 25 °C as in the sweep, as tenths of a degree Fahrenheit in millivolts: 77 °F gives
    // 770 mV. Change both together.
    const float cold_junction = Reading_For((25.0 * 1.8 + 32.0) * 10.0);
    Run(state, [&](std::size_t i) {
        return st_Convert_Thermocouple(channel, k_Store, cold_junction, readings[i], 1);
    });
}
BENCHMARK(BM_Thermocouple)->DenseRange(0, 8)->ArgName("type");

void BM_Thermistor(benchmark::State& state) {
    const int sub_type = static_cast<int>(state.range(0));
    const auto element = static_cast<physics::Thermistor_Element>(sub_type);
    // Readings are ratios to 4990 ohms, scaled by the 400000 passed as reference below: an element
    // of 4980 ohms plus the 10 added here reads exactly 400000. The second sweep adds only 5 ohms.
    const auto b = Sweep(-50.0, 150.0, [&](double t) {
        return static_cast<float>((physics::Thermistor_Resistance(element, t) + 10.0) / 4990.0 * 400000.0);
    });
    const auto d = Sweep(-50.0, 150.0, [&](double t) {
        return static_cast<float>((physics::Thermistor_Resistance(element, t) + 5.0) / 4990.0 * 400000.0);
    });
    const Conversion_Settings channel = Channel(0, 1, sub_type, 2);
    Run(state, [&](std::size_t i) {
        return st_Convert_Thermistor(channel, k_Store, 400000.0f, b[i], 400000.0f, d[i]);
    });
}
BENCHMARK(BM_Thermistor)->DenseRange(0, 1)->ArgName("sub_type");

void BM_RTD(benchmark::State& state) {
    const int sub_type = static_cast<int>(state.range(0));
    constexpr double k_R0[3] = {100.0, 500.0, 1000.0};
    constexpr double k_Gain[3] = {8.0, 2.0, 1.0};
    const auto curve = sub_type >= 9 ? physics::RTD_Curve::Alpha_00385 : physics::RTD_Curve::Alpha_00392;
    // The remainder by 3 picks resistance and gain, and 9 or more picks the other curve: sub_type
    // 11 is 1000 ohms at gain 1 on Alpha_00385.
    const auto ohms = [&](double t) { return physics::RTD_Resistance(curve, k_R0[sub_type % 3], t); };
    const double gain = k_Gain[sub_type % 3];
    // A 100 ohm element at 0 °C gives 0.2 * 104 * 8 = 166.4 mV here and 163.2 mV in the second
    // sweep.
    const auto v1 = Sweep(-200.0, 650.0, [&](double t) { return Reading_For(0.2 * (ohms(t) + 4.0) * gain); });
    const auto v2 = Sweep(-200.0, 650.0, [&](double t) { return Reading_For(0.2 * (ohms(t) + 2.0) * gain); });
    const Conversion_Settings channel = Channel(0, 2, sub_type, 3);
    // Uses the same 0.2 mV per ohm as the sweeps but no gain: 998 mV.
    const float reference = Reading_For(0.2 * 4990.0);
    Run(state, [&](std::size_t i) { return st_Convert_RTD(channel, k_Store, {reference, v1[i], v2[i]}); });
}
// 2-, 3- and 4-wire Pt100 on both curves, and Pt1000 2-wire.
BENCHMARK(BM_RTD)->Arg(0)->Arg(3)->Arg(6)->Arg(9)->Arg(12)->Arg(15)->Arg(11)->ArgName("sub_type");

void BM_Strain_Gauge(benchmark::State& state) {
    // The magnitude falls from 48 mV to near zero and rises again. The flag passed with it
    // alternates by index and does not follow the sign of mv.
    const auto bridge = Sweep(-3.0, 3.0, [](double mv) { return Reading_For(std::abs(mv) * 16.0); });
    const Conversion_Settings channel = Channel(1, static_cast<int>(state.range(0)), 0, 1);
    const float excitation = Reading_For(2000.0);
    Run(state, [&](std::size_t i) {
        return st_Convert_Strain_Gauge(channel, k_Store, excitation, bridge[i], static_cast<int>(i & 1));
    });
}
BENCHMARK(BM_Strain_Gauge)->Arg(0)->Arg(2)->ArgName("sensor_type");

void BM_Voltage(benchmark::State& state) {
    // Every range gets the same sweep; its top, 2400 mV, stays below the 2500 mV that give 524288
    // counts.
    const auto readings = Sweep(0.0, 2400.0, [](double mv) { return Reading_For(mv); });
    Conversion_Settings channel = Channel(2, 0, 3, 4);
    channel.Input_Range = static_cast<int>(state.range(0));
    channel.Input_Unit_Type = 14;
    Run(state, [&](std::size_t i) {
        return st_Convert_Voltage(channel, k_Store, readings[i], static_cast<int>(i & 1));
    });
}
BENCHMARK(BM_Voltage)->Arg(0)->Arg(3)->Arg(8)->ArgName("range");

void BM_Current(benchmark::State& state) {
    const auto readings = Sweep(0.0, 1500.0, [](double mv) { return Reading_For(mv); });
    Conversion_Settings channel = Channel(3, 0, 0, 5);
    // Replaces the -10 to 10 limits that Channel sets.
    channel.Input_Range_Low = 4.0f;
    channel.Input_Range_High = 20.0f;
    Run(state, [&](std::size_t i) { return st_Convert_Current(channel, k_Store, readings[i], 1); });
}
BENCHMARK(BM_Current);

void BM_Counter(benchmark::State& state) {
    const int sensor_type = static_cast<int>(state.range(0));
    Conversion_Settings channel = Channel(4, sensor_type, sensor_type == 0 ? 1 : 0, 16);
    channel.Scale_Factor = 2.5f;
    channel.Unit = 1;
    // Lives outside the timed loop, so whatever a conversion stores in it carries over to the
    // next, and each run starts afresh.
    Counter_Accumulator totals;
    // The counts passed average about 47, or 117 once multiplied by 2.5, so their sum needs over
    // eight billion conversions to reach this limit.
    totals.totaliser_reset_limit = 1.0e12;
    Run(state,
        [&](std::size_t i) { return st_Convert_Counter(channel, totals, static_cast<double>(i % 97)); });
}
BENCHMARK(BM_Counter)->DenseRange(0, 2)->ArgName("sensor_type");

}  // namespace
