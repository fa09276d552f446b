/*
 * Drives a simulated measurement front end from the engine's side of the link and checks that the
 * sensor values put into its scenarios come back out. The fixture frames a command, feeds it to
 * the model at a given time, and decodes the answer with its own decoder, so commands, replies and
 * sample frames pass through the wire format. A typical test sets inputs, reads the calibration
 * back into the engine's copy, configures, starts, advances the clock and converts readings with
 * that copy. The read-back has to follow a change of the model's calibration, since both sides
 * must use the same pairs.
 */
#include "sim/board/Front_End_Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sim/board/Test_Physics.h"

namespace board {
namespace {

using frontend::Command;
using frontend::Front_End_Frame;
using Bytes = std::vector<std::uint8_t>;

// One code step of a reading in millivolts, about 0.00477: 524288 (2^19) steps cover 2500 mV.
// Tolerances below are mostly expressed in this step, divided by the prescale of the range.
constexpr double kStep_mV = 2500.0 / 524288.0;

// The engine's side of the link, as far as these tests need it: it frames commands, decodes the
// front end's bytes with the 170-byte bound, keeps a calibration store filled by the read-backs
// and converts readings with the engine's own scales.
class Engine_Side : public ::testing::Test {
protected:
    Engine_Side() {
        // Blocks that no read-back fills keep the engine's factory values.
        const float single[] = {0.999523f, -0.010559f, 0.999557f, 0.245239f, 1.00027f, 0.892334f};
        // Fills indices 50 to 55 with three gain and offset pairs, one per nominal RTD size. The
        // three-wire fallback test depends on the first of them, at index 50.
        std::copy(std::begin(single), std::end(single), store.begin() + 50);
    }

    // The decoder lives in the fixture, so an incomplete frame can be carried from one call to the
    // next. Wire errors pile up in `errors` over the whole test, which is why tests compare that
    // list as a total and not per call.
    std::vector<Bytes> Decode(const Bytes& wire) {
        auto decoded = frontend::Decode_All(decoder, wire);
        errors.insert(errors.end(), decoded.errors.begin(), decoded.errors.end());
        return decoded.frames;
    }

    // Goes through the framed wire path and not through `Handle_Command`, so the model's own
    // decoder takes part. The default time of 0 matters for start and configuration commands,
    // because sampling is scheduled from the time they carry.
    std::vector<Bytes> Send(const Front_End_Frame& command, std::int64_t now_ms = 0) {
        EXPECT_TRUE(command.Ok());
        return Decode(fe.Receive(frontend::Encode_Frame(command.Bytes()), now_ms));
    }

    std::vector<Bytes> Send(Command id, std::int64_t now_ms = 0) {
        return Send(frontend::Encode_Command(id), now_ms);
    }

    // Copies the model's current calibration into `store` by commands alone. It must run again
    // after a change to `fe.Calibration()`, or the engine's side converts with old pairs. Until
    // the first call, the entries outside 50 to 55 are zero and conversions with them give 0.
    void Read_Back_Calibration() {
        for (Command id :
             {Command::READ_CALIB_VOLT_CHANNEL1_COMMAND, Command::READ_CALIB_VOLT_CHANNEL2_COMMAND,
              Command::READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND, Command::READ_CALIB_THERMISTOR_4WIRE_COMMAND,
              Command::READ_CJC_OFFSETS_COM, Command::READ_VOLT_GAIN1_COMMAND,
              Command::READ_VOLT_GAIN2_COMMAND, Command::READ_CALIB_RTD_3WIRE__ALLCH_COMMAND,
              Command::READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF}) {
            auto replies = Send(id);
            // A failed ASSERT here leaves only this helper; the calling test goes on with a partly
            // filled store.
            ASSERT_EQ(replies.size(), 1u) << int(frontend::Id(id));
            ASSERT_TRUE(frontend::Decode_Calibration_Block(replies[0], store)) << int(frontend::Id(id));
        }
    }

    // The configuration write has no reply, so an empty answer is the expected success.
    void Configure(const frontend::Write_Config& config, std::int64_t now_ms = 0) {
        EXPECT_TRUE(Send(frontend::Encode_Write_Config(config), now_ms).empty());
        for (const auto& e : config.entries) {
            // Marks are only added, never removed. A test that configures several times in a loop
            // clears `enabled` first when the earlier inputs must not count.
            enabled[e.input] = true;
        }
    }

    // Advances the model's clock to `now_ms` and returns one list of entries per sample frame. The
    // samples are consumed by this: asking again for the same time yields nothing new.
    std::vector<std::vector<frontend::Channel_Entry>> Samples(std::int64_t now_ms) {
        std::vector<std::vector<frontend::Channel_Entry>> out;
        for (const auto& frame : Decode(fe.Advance(now_ms))) {
            // Byte 0 is the length, which counts itself, and byte 2 is the command or reply id.
            EXPECT_EQ(frame[2], frontend::Id(frontend::Reply::CHANNEL_DATA));
            out.push_back(frontend::Parse_Channel_Data(frame, enabled));
        }
        return out;
    }

    // The engine's calibration: gain * x + offset from the pair at `index`.
    double Calibrate(int index, double x) const {
        // A pair is two neighbouring floats, gain first. With gain 0.9 at index 0 and offset 0.75
        // at index 1, `Calibrate(0, 100)` gives 90.75.
        return static_cast<double>(store[static_cast<std::size_t>(index)]) * x +
               store[static_cast<std::size_t>(index) + 1];
    }
    // A reading travels as magnitude and polarity; true means positive.
    static double Signed(const frontend::Reading& r) {
        return r.polarity ? double(r.magnitude) : -double(r.magnitude);
    }
    // Ignores the polarity, so it suits only readings that are positive by nature, such as the
    // reference and RTD voltages. The cast rounds the result to single precision before it is used
    // further.
    static double Millivolts(const frontend::Reading& r) {
        return static_cast<float>(r.magnitude * 2.5 / 524288 * 1000);
    }

    // The signal starts at time 0. Where it has to start with the acquisition, as the ramp of the
    // first test does, `Set_Input` is called directly with a start time.
    void Set(int channel, Sensor sensor, Signal signal) { fe.Set_Input(channel, {sensor, signal, 0}); }

    testing::Test_Physics physics;
    // Declared after `physics` because the model keeps a reference to it: members are built in
    // order and destroyed in reverse, so the physics outlives the model.
    Front_End_Model fe{physics};
    frontend::Frame_Decoder decoder;
    std::vector<frontend::Frame_Error> errors;
    std::array<float, frontend::kCalibration_Store_Size> store{};
    std::array<bool, frontend::kInputs> enabled{};
};

Sensor Thermocouple(char type) { return {Sensor_Kind::Thermocouple, type, 0, 0}; }
// The 'K' is only a filler for kinds that have no thermocouple type, and a nominal of 0 is for
// kinds without a nominal resistance.
Sensor Of_Kind(Sensor_Kind kind, double nominal = 0, double alpha = 0.00385) {
    return {kind, 'K', nominal, alpha};
}

TEST_F(Engine_Side, ThreeChannelExampleGivesBackTheScenarioThroughTheEngineScales) {
    // Channel 0 type K thermocouple, channel 1 voltage on range 3, channel 2 10 kOhm thermistor.
    Set(0, Thermocouple('K'), Signal::Sine(200, 50, 0.05));
    // The ramp starts at 1000 ms together with the acquisition and climbs 9 V in 100 ms, so the
    // last sample, at 1080 ms, expects 2.7 V.
    fe.Set_Input(1, {Of_Kind(Sensor_Kind::Voltage), Signal::Ramp(-4.5, 4.5, 0.1), 1000});
    Set(4, Of_Kind(Sensor_Kind::Thermistor, 10000), Signal::Constant(40));  // across inputs 4 and 5
    fe.Set_Cold_Junction(Signal::Constant(23.5), 0);
    Read_Back_Calibration();

    // An entry is input, input type, range and sub-type. The thermistor needs both of its inputs,
    // 4 and 5, in the list although its scenario sits on input 4 alone.
    frontend::Write_Config config{8, {{0, 0, 0, 1}, {1, 2, 3, 0}, {4, 0, 1, 1}, {5, 0, 1, 1}}};
    ASSERT_EQ(frontend::Encode_Write_Config(config).Bytes()[0], 23);
    Configure(config, 1000);
    EXPECT_TRUE(Send(Command::START_MSP_DATA_ACQ, 1000).empty());

    auto samples = Samples(1000 + 8 * 10);
    ASSERT_EQ(samples.size(), 10u);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // The first sample comes one full period after the start, so k = 0 is measured at 1008 ms
        // and k = 9 at 1080 ms.
        std::int64_t at = 1000 + 8 * static_cast<std::int64_t>(k + 1);
        const auto& s = samples[k];
        ASSERT_EQ(s.size(), 7u);
        std::vector<int> inputs;
        for (const auto& e : s) inputs.push_back(e.input);
        // The thermocouple sends two entries, the voltage one, and the thermistor two on each of
        // its inputs: 2 + 1 + 2 + 2 = 7.
        EXPECT_EQ(inputs, (std::vector<int>{0, 0, 1, 4, 4, 5, 5}));

        // Thermocouple: cold junction first, then the thermocouple voltage on range 0 (input 0 even).
        double fahrenheit = s[0].reading.magnitude * 2.5 / 524288 * 100;
        // The cold junction is coded as 10 mV per degree Fahrenheit: 23.5 degC is 74.3 degF, hence
        // 0.743 V. One code step is about 0.00027 degC, well inside the tolerance.
        EXPECT_NEAR((fahrenheit - 32) / 1.8, 23.5, 1e-3);
        double tc = Calibrate(0, Signed(s[1].reading) * kStep_mV / 16);
        // The sine was set with start time 0, so its phase follows the absolute time and not the
        // time since the start command.
        double t = 200 + 50 * std::sin(2 * std::numbers::pi * static_cast<double>(at) / 1000 / 0.05);
        EXPECT_NEAR(tc, physics.Thermocouple_EMF_mV('K', t) - physics.Thermocouple_EMF_mV('K', 23.5),
                    kStep_mV / 16);

        // Voltage, range 3 on the odd input: millivolts, calibrated with pair 14 + 6, then volts.
        double volts =
            Calibrate(14 + 6, static_cast<float>(Signed(s[2].reading) * 2500.0f / 524288.0f)) / 1000;
        double expected = std::min(4.5, -4.5 + 9.0 * static_cast<double>(at - 1000) / 100);
        // One code step scaled by the gain of pair 20, because that gain also turns the small
        // voltage at the converter into the voltage at the terminals.
        EXPECT_NEAR(volts, expected, store[20] * kStep_mV / 1000);

        // Thermistor: R = R2 - (R1 - R2) from the two inputs' ratios, calibrated with pair 56 + 2.
        double r1 = double(s[4].reading.magnitude) / s[3].reading.magnitude * 4990;
        // On each input the first entry is the voltage over the 4990 ohm reference and the second
        // the one over the sensor, so their ratio times 4990 is a resistance.
        double r2 = double(s[6].reading.magnitude) / s[5].reading.magnitude * 4990;
        // The expression equals 2 * r2 - r1, so an error twice as large in r1 as in r2 cancels:
        // 5345 and 5335 ohm give 5325.
        EXPECT_NEAR(Calibrate(58, r2 - (r1 - r2)), physics.Thermistor_Resistance(10000, 40), 5.0);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(Engine_Side, SamplesComeEveryPeriodOnlyWhileRunning) {
    Set(3, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(0.5));
    Configure({20, {{3, 2, 2, 0}}});
    EXPECT_TRUE(Samples(1000).empty());  // configured, not started
    Send(Command::START_MSP_DATA_ACQ, 1000);
    EXPECT_EQ(Samples(1019).size(), 0u);
    EXPECT_EQ(Samples(1020).size(), 1u);
    // 1040, 1060, 1080 and 1100: a sample due exactly at the given time is included.
    EXPECT_EQ(Samples(1100).size(), 4u);
    Send(Command::STOP_MSP_DATA_ACQ, 1100);
    EXPECT_TRUE(Samples(2000).empty());
    Send(Command::START_MSP_DATA_ACQ, 5000);
    // A restart sets a new schedule from its own time, giving 5020 and 5040; the pause since 1100
    // leaves no backlog.
    EXPECT_EQ(Samples(5040).size(), 2u);
}

// A configuration never moves the sampling schedule: the same one again changes nothing, other
// inputs are measured from the sample already due, and a new period starts at the last sample
// taken. Each frame is measured at its own time.
TEST_F(Engine_Side, AConfigurationWhileRunningKeepsTheScheduleAndANewPeriodStartsAtTheLastSample) {
    Set(3, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(0.5));
    Configure({20, {{3, 2, 2, 0}}});
    Send(Command::START_MSP_DATA_ACQ, 1000);
    std::vector<std::int64_t> measured;
    auto advance = [&](std::int64_t now_ms) {
        // Emptied before each call so that the comparisons see the times of this call alone.
        measured.clear();
        return Decode(fe.Advance(now_ms, &measured)).size();
    };
    EXPECT_EQ(advance(1050), 2u);  // 1020, 1040
    EXPECT_EQ(measured, (std::vector<std::int64_t>{1020, 1040}));
    Configure({20, {{3, 2, 2, 0}}}, 1055);
    // 1060 is still the next sample. Had the repeated configuration restarted the schedule at
    // 1055, nothing would be due before 1075.
    EXPECT_EQ(advance(1060), 1u);
    EXPECT_EQ(measured, (std::vector<std::int64_t>{1060}));
    Configure({20, {{3, 2, 2, 0}, {4, 2, 2, 0}}}, 1070);
    EXPECT_EQ(advance(1080), 1u);
    EXPECT_EQ(measured, (std::vector<std::int64_t>{1080}));
    // 40 ms from the sample at 1080; at 1130 the step at 1120 is past, the next one ahead.
    Configure({40, {{3, 2, 2, 0}}}, 1130);
    // 1200 is not reached yet at 1199, so only 1160 comes out; the step at 1120 lay before the
    // configuration arrived and is not made up.
    EXPECT_EQ(advance(1199), 1u);
    EXPECT_EQ(measured, (std::vector<std::int64_t>{1160}));
    EXPECT_EQ(advance(1240), 2u);
    EXPECT_EQ(measured, (std::vector<std::int64_t>{1200, 1240}));
}

TEST_F(Engine_Side, StartWithoutConfigurationRequestsOne) {
    auto replies = Send(Command::START_MSP_DATA_ACQ, 0);
    ASSERT_EQ(replies.size(), 1u);
    // Three bytes, id 113 and no payload: the front end asks for a configuration in place of a
    // status.
    EXPECT_EQ(replies[0], (Bytes{3, 1, 113}));
    EXPECT_TRUE(Samples(100).empty());
    Configure({10, {{0, 2, 2, 0}}}, 100);
    // The configuration alone sets sampling going, without a second start command; its time, 100,
    // is the origin, so the samples are 110, 120 and 130.
    EXPECT_EQ(Samples(130).size(), 3u);
}

TEST_F(Engine_Side, OnlyTheConfiguredInputsAreSent) {
    Set(0, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(0.2));
    Set(7, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(0.3));
    Configure({8, {{7, 2, 2, 0}}});
    Send(Command::START_MSP_DATA_ACQ);
    auto samples = Samples(8);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(samples[0].size(), 1u);
    EXPECT_EQ(samples[0][0].input, 7);
    // A new configuration replaces the old one.
    Configure({8, {{0, 2, 2, 0}}}, 8);
    // Input 7 stays marked on the engine's side, so the absence of an entry for it has to come
    // from the front end.
    enabled[7] = true;
    samples = Samples(16);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(samples[0].size(), 1u);
    EXPECT_EQ(samples[0][0].input, 0);
}

// Pairs follow range and parity. Ranges 0 to 6 use 2 * range on even inputs and 14 + 2 * range on
// odd ones; ranges 7 to 10 start at 28 for even and 36 for odd. Range 8 on input 9 is therefore 36
// + 2 = 38.
struct Voltage_Case {
    int range;
    int input;
    double value_mV;
    int pair;         // calibration pair the engine uses
    double prescale;  // the engine multiplies the millivolts by 1 / prescale before calibrating
};

TEST_F(Engine_Side, EveryVoltageRangeAndTheCurrentInputInvertTheEngineScales) {
    Read_Back_Calibration();
    const Voltage_Case cases[] = {
        // clang-format off
        {0, 0, 42.0, 0, 16},
        {0, 1, -37.5, 14, 16},
        {1, 2, 95.0, 2, 8},
        {2, 3, -0.8e3, 18, 1},
        {3, 4, 4.9e3, 6, 1},
        {4, 5, -9.7e3, 22, 1},
        {5, 6, 19.5e3, 10, 1},
        {6, 7, -48e3, 26, 1},
        {7, 8, 60.0, 28, 16},
        {8, 9, -30.0, 38, 32},
        {9, 10, 15.0, 32, 64},
        {10, 11, -7.5, 42, 128},
        // clang-format on
    };
    for (const auto& c : cases) {
        // The table is in millivolts, the scenario in volts.
        Set(c.input, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(c.value_mV / 1000));
        // Asks for the codes directly, without configuration or sampling, so a failure points to
        // the conversion and not to the schedule.
        auto codes =
            Analog_Codes({static_cast<std::uint8_t>(c.input), 2, static_cast<std::uint8_t>(c.range), 0},
                         fe.Electrical(c.input, 0), fe.Calibration());
        ASSERT_EQ(codes.size(), 1u);
        // Passes the code through its three wire bytes and back, so sign and magnitude are checked
        // in the form the engine receives.
        auto reading = frontend::Decode_Reading(frontend::Encode_Reading(codes[0])[0],
                                                frontend::Encode_Reading(codes[0])[1],
                                                frontend::Encode_Reading(codes[0])[2]);
        double mV = Calibrate(c.pair, Signed(reading) * kStep_mV / c.prescale);
        EXPECT_NEAR(mV, c.value_mV, store[static_cast<std::size_t>(c.pair)] * kStep_mV / c.prescale)
            << "range " << c.range;
    }
    // Current: 12 mA through the 50 ohm shunt, range-2 pair of the opposite parity.
    for (int input : {4, 5}) {
        Set(input, Of_Kind(Sensor_Kind::Current), Signal::Constant(0.012));
        auto codes = Analog_Codes({static_cast<std::uint8_t>(input), 3, 0, 0}, fe.Electrical(input, 0),
                                  fe.Calibration());
        ASSERT_EQ(codes.size(), 1u);
        // 12 mA over 50 ohm is 600 mV. Input 4 is even but uses pair 18, the odd range-2 pair, and
        // input 5 uses pair 4.
        double mV = Calibrate(input % 2 == 0 ? 18 : 4, codes[0] * kStep_mV);
        EXPECT_NEAR(mV / 50 / 1000, 0.012, 1e-7);
    }
}

// A board whose two amplifiers were calibrated apart: every voltage pair has a gain other than 1
// and an offset, each parity its own. A reading undone with another path's pair than the one the
// engine applies (the same range of the other parity, or the current's own parity) is off by far
// more than a step.
struct Parity_Case {
    const char* what;
    int input;
    int input_type;  // 2 voltage, 3 current
    int range;
    double volts;     // at the terminals
    int pair;         // the pair the engine applies
    double prescale;  // as in Voltage_Case
    double expected_mV;
};

TEST_F(Engine_Side, EachReadingIsMadeThroughThePairOfItsOwnPath) {
    // Covers ranges 0 to 6, the 28 floats from index 0 to 27. The pairs of ranges 7 to 10 keep
    // their defaults and are not used here.
    for (int range = 0; range < 7; ++range) {
        fe.Calibration()[static_cast<std::size_t>(2 * range)] = 0.9f;            // even inputs' gain
        fe.Calibration()[static_cast<std::size_t>(2 * range + 1)] = 0.75f;       // ... and offset
        fe.Calibration()[static_cast<std::size_t>(14 + 2 * range)] = 1.2f;       // odd inputs' gain
        fe.Calibration()[static_cast<std::size_t>(14 + 2 * range + 1)] = -1.5f;  // ... and offset
    }
    // Has to come after the loop above, so that the engine's copy holds the new gains.
    Read_Back_Calibration();
    const Parity_Case cases[] = {
        // 12 mA through the 50 ohm shunt: the range-2 pair of the other parity.
        {"current, even input", 4, 3, 0, 0.6, 14 + 4, 1, 600.0},
        {"current, odd input", 5, 3, 0, 0.6, 4, 1, 600.0},
        {"voltage range 2, even input", 6, 2, 2, -0.8, 4, 1, -800.0},
        {"voltage range 2, odd input", 7, 2, 2, -0.8, 14 + 4, 1, -800.0},
        {"voltage range 0, odd input", 1, 2, 0, 0.042, 14, 16, 42.0},
    };
    for (const Parity_Case& c : cases) {
        const Sensor sensor = Of_Kind(c.input_type == 3 ? Sensor_Kind::Current : Sensor_Kind::Voltage);
        // A current scenario is given in amperes: 0.6 V over the 50 ohm shunt is 0.012.
        Set(c.input, sensor, Signal::Constant(c.input_type == 3 ? c.volts / 50 : c.volts));
        auto codes =
            Analog_Codes({static_cast<std::uint8_t>(c.input), static_cast<std::uint8_t>(c.input_type),
                          static_cast<std::uint8_t>(c.range), 0},
                         fe.Electrical(c.input, 0), fe.Calibration());
        ASSERT_EQ(codes.size(), 1u) << c.what;
        const double mV = Calibrate(c.pair, codes[0] * kStep_mV / c.prescale);
        // If the even current input were made through pair 4, its raw value would be (600 - 0.75)
        // / 0.9 = 665.83 mV, and pair 18 would turn that into 797.5 mV, far outside two steps.
        EXPECT_NEAR(mV, c.expected_mV, 2 * kStep_mV) << c.what;
    }
}

// The sub-type carries both wiring and size; its remainder by 3 gives the size: 0 for Pt100, 1 for
// Pt500, 2 for Pt1000. So 13 is a Pt500 in three-wire form.
struct RTD_Case {
    int sub_type;
    double nominal;
    double alpha;
    std::vector<int> inputs;  // the entries of one sample, in order
};

TEST_F(Engine_Side, RTDWiringsSendTheReadingsTheEngineTakesAndGiveBackTheResistance) {
    const RTD_Case cases[] = {
        {9, 100, 0.00385, {3, 3}},         // 2-wire Pt100 on channel 3: input 3
        {13, 500, 0.00385, {6, 6, 7, 7}},  // 3-wire Pt500 on channel 3: inputs 6, 7
        {8, 1000, 0.00392, {6, 7}},        // 4-wire Pt1000
    };
    Read_Back_Calibration();
    for (const auto& c : cases) {
        // Described on the pair's second input (or the single one); the first carries nothing.
        fe.Clear_Input(c.inputs.front());
        // Must follow the clearing: for the two-wire case first and last are both input 3, and the
        // reverse order would erase the sensor.
        Set(c.inputs.back(), Of_Kind(Sensor_Kind::RTD, c.nominal, c.alpha), Signal::Constant(150));
        enabled = {};
        frontend::Write_Config config{8, {}};
        for (int input : {c.inputs.front(), c.inputs.back()}) {
            // Keeps a two-wire sensor to a single entry, since the loop visits input 3 twice.
            if (config.entries.empty() || config.entries.back().input != input) {
                config.entries.push_back(
                    {static_cast<std::uint8_t>(input), 0, 2, static_cast<std::uint8_t>(c.sub_type)});
            }
        }
        Configure(config);
        // Stop and start put the schedule back to time 0. Without them the second case would find
        // the sample at 8 ms already taken.
        Send(Command::STOP_MSP_DATA_ACQ);
        Send(Command::START_MSP_DATA_ACQ);
        auto samples = Samples(8);
        ASSERT_EQ(samples.size(), 1u);
        const auto& s = samples[0];
        std::vector<int> inputs;
        for (const auto& e : s) inputs.push_back(e.input);
        ASSERT_EQ(inputs, c.inputs) << "sub-type " << c.sub_type;

        int size = c.sub_type % 3;
        // The amplification by size: small resistances give small voltages, so a Pt100 is read
        // with gain 8 and a Pt1000 with gain 1.
        double gain = size == 0 ? 8 : size == 1 ? 2 : 1;
        double vref = Millivolts(s[0].reading);
        double ohm = 0;
        if (s.size() == 2 && s[0].input == s[1].input) {
            // vref in millivolts over 4990 ohm is the excitation current in milliamperes, and
            // millivolts over milliamperes give ohms. A vref of 499 mV means 0.1 mA.
            ohm = Calibrate(44 + 2 * size, Millivolts(s[1].reading) / gain / (vref / 4990));
        } else if (s.size() == 4) {
            double v1 = Millivolts(s[1].reading) / gain;
            double v2 = Millivolts(s[3].reading) / gain;
            // Each channel owns six floats, one pair per size. Channel 3 (inputs 6 and 7) with a
            // Pt500 uses 96 + 18 + 2 = 116.
            ohm = Calibrate(96 + 6 * 3 + 2 * size, (v2 - (v1 - v2)) / vref * 4990);
        } else {
            // In the four-wire form the reference comes from the first input and the sensor
            // voltage from the second, one entry each.
            ohm = Calibrate(44 + 2 * size, Millivolts(s[1].reading) / gain / (vref / 4990));
        }
        double expected = physics.RTD_Resistance(c.nominal, c.alpha, 150);
        EXPECT_NEAR(ohm, expected, expected * 2e-4) << "sub-type " << c.sub_type;
    }
}

// A sensor across two inputs is described on the terminals it is wired to: channel 1 of a pair
// kind is inputs 2 and 3, and input 1 belongs to the single channel 1 beside it.
TEST_F(Engine_Side, APairChannelReadsTheSensorOnItsOwnInputsNotTheSingleInputOfItsNumber) {
    Read_Back_Calibration();
    Set(1, Of_Kind(Sensor_Kind::Voltage), Signal::Constant(0.5));
    struct Case {
        int described_on;  // 2 or 3: either input of the pair
        double celsius;
    };
    // Both inputs are cleared before each case because the first one wins when both carry a
    // scenario: otherwise the 50 degC on input 2 would hide the 120 degC on input 3.
    for (const Case c : {Case{2, 50.0}, Case{3, 120.0}}) {
        fe.Clear_Input(2);
        fe.Clear_Input(3);
        Set(c.described_on, Of_Kind(Sensor_Kind::RTD, 100), Signal::Constant(c.celsius));
        enabled = {};
        Configure({8, {{1, 2, 2, 0}, {2, 0, 2, 15}, {3, 0, 2, 15}}});  // voltage on 1, 4-wire Pt100 on 2-3
        Send(Command::STOP_MSP_DATA_ACQ);
        Send(Command::START_MSP_DATA_ACQ);
        auto s = Samples(8).at(0);
        ASSERT_EQ(s.size(), 3u);
        ASSERT_EQ(s[0].input, 1);
        EXPECT_NEAR(Calibrate(18, Signed(s[0].reading) * kStep_mV), 500.0, 0.01)
            << "the single channel keeps its own";
        double vref = Millivolts(s[1].reading);
        double ohm = Calibrate(44, Millivolts(s[2].reading) / 8 / (vref / 4990));
        EXPECT_NEAR(ohm, physics.RTD_Resistance(100, 0.00385, c.celsius), 0.02)
            << "described on input " << c.described_on;
    }
}

TEST_F(Engine_Side, ThreeWireRTDFollowsTheEngineToTheSinglePairWhenItsOwnPairIsMarked) {
    fe.Calibration()[96 + 6 * 2 + 0] = 10.0f;  // channel 2, Pt100: gain 10 marks it uncalibrated
    Read_Back_Calibration();
    // Confirms that the mark reached the engine's copy, since both sides choose the pair by it.
    ASSERT_EQ(store[108], 10.0f);
    Set(4, Of_Kind(Sensor_Kind::RTD, 100), Signal::Constant(-50));
    Configure({8, {{4, 0, 2, 12}, {5, 0, 2, 12}}});
    Send(Command::START_MSP_DATA_ACQ);
    auto s = Samples(8).at(0);
    ASSERT_EQ(s.size(), 4u);
    double vref = Millivolts(s[0].reading);
    double v1 = Millivolts(s[1].reading) / 8;
    double v2 = Millivolts(s[3].reading) / 8;
    // The front end must have chosen the same fallback; pair 50 comes from the fixture's
    // constructor.
    double ohm = Calibrate(50, (v2 - (v1 - v2)) / vref * 4990);  // the single three-wire pair
    EXPECT_NEAR(ohm, physics.RTD_Resistance(100, 0.00385, -50), 0.02);
}

TEST_F(Engine_Side, StrainGaugeRatioComesBackAtTheExcitation) {
    Read_Back_Calibration();
    Set(2, Of_Kind(Sensor_Kind::Bridge), Signal::Constant(2.0));  // 2 mV/V across inputs 2 and 3
    // Sensor types 0 and 1 subtract the bridge reading from the excitation, a reading the range-0
    // path cannot carry; the full-bridge types are measured directly.
    for (int sensor_type : {2, 3}) {
        enabled = {};
        Configure({8,
                   {{2, 1, static_cast<std::uint8_t>(sensor_type), 0},
                    {3, 1, static_cast<std::uint8_t>(sensor_type), 0}}});
        Send(Command::STOP_MSP_DATA_ACQ);
        Send(Command::START_MSP_DATA_ACQ);
        auto s = Samples(8).at(0);
        ASSERT_EQ(s.size(), 2u);
        // The first entry is the excitation, read through pair 6 (range 3, even), the second the
        // bridge voltage, through pair 0 with a prescale of 16.
        float e = static_cast<float>(s[0].reading.magnitude) * 2500.0f / 524288.0f;
        if (sensor_type < 2) e /= 2;
        double excitation = Calibrate(6, e);
        double bridge = Calibrate(0, static_cast<float>(Signed(s[1].reading) * 2500.0f / 524288.0f / 16.0f));
        if (sensor_type < 2) bridge = excitation - bridge;
        // 2 mV/V is a ratio of 0.002, which scaled to 5000 mV of excitation gives 10 mV. The
        // measured excitation cancels out of the result.
        EXPECT_NEAR(bridge * (5 * 1000) / excitation, 10.0, 1e-3) << "sensor type " << sensor_type;
    }
}

TEST_F(Engine_Side, CounterInputsSendRatesOrPulsesOfThePeriod) {
    Set(16, Of_Kind(Sensor_Kind::Pulses), Signal::Constant(250));
    Set(17, Of_Kind(Sensor_Kind::Pulses), Signal::Constant(1234.4));
    Set(18, Of_Kind(Sensor_Kind::Pulses), Signal::Ramp(0, 100, 1));
    // On counter inputs the range field selects the mode: 0 sends the rate, 1 and 2 the pulses
    // since the last sample.
    Configure({20, {{16, 4, 1, 0}, {17, 4, 0, 0}, {18, 4, 2, 0}}});
    Send(Command::START_MSP_DATA_ACQ, 0);
    auto samples = Samples(1000);
    ASSERT_EQ(samples.size(), 50u);
    std::int64_t totaliser = 0, counter = 0;
    for (const auto& s : samples) {
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0].count, 5);  // 250 Hz over 20 ms
        EXPECT_EQ(s[1].count, 1234);
        totaliser += s[0].count;
        counter += s[2].count;
    }
    EXPECT_EQ(totaliser, 250);
    // In the first 20 ms the ramp yields only 0.02 of a pulse, so fractions have to be carried
    // from sample to sample; rounding each period alone would drift from the true total of 50.
    EXPECT_NEAR(static_cast<double>(counter), 50.0, 1.0);  // the integral of the ramp over its second
}

TEST_F(Engine_Side, IdentityAndCoulombCountAreKeptAndReported) {
    EXPECT_EQ(frontend::Decode_Serial_Number_Reply(Send(Command::READ_BOARD_SERIAL_NUM_COMMAND).at(0)),
              fe.Identity().serial_number);
    // Each identity write is acknowledged with a status of its own id.
    EXPECT_EQ(Send(frontend::Encode_Calibration_Command(Command::WRITE_BOARD_SERIAL_NUM_COMMAND, 0, 555)),
              std::vector<Bytes>{(Bytes{4, 1, 7, 0})});
    EXPECT_EQ(frontend::Decode_Serial_Number_Reply(Send(Command::READ_BOARD_SERIAL_NUM_COMMAND).at(0)), 555);

    EXPECT_EQ(Send(frontend::Encode_Write_Firmware_Version({1, 2, 0, 5})),
              std::vector<Bytes>{(Bytes{4, 1, 11, 0})});
    EXPECT_EQ(Send(Command::READ_FIRMWARE_VERSION_COMMAND).at(0), (Bytes{7, 1, 12, 1, 2, 0, 5}));

    auto ack = Send(frontend::Encode_Calibration_Command(Command::WRITE_PRODUCT_MODEL_COMMAND, 0, 3));
    EXPECT_EQ(ack.at(0), (Bytes{4, 1, 13, 0}));
    EXPECT_EQ(frontend::Decode_Product_Model_Reply(Send(Command::READ_PRODUCT_MODEL_COMMAND).at(0)), 3);

    // Unlike the identity writes, this one is not acknowledged. 60000 is above 32767, so the count
    // must be treated as unsigned.
    EXPECT_TRUE(Send(frontend::Encode_Write_Coulomb(60000)).empty());
    EXPECT_EQ(frontend::Decode_Coulomb_Reply(Send(Command::READ_COULOMB_COUNT_COMMAND).at(0)), 60000);

    fe.Identity().hardware_version = 203;
    EXPECT_EQ(frontend::Decode_Hardware_Version_Reply(Send(Command::READ_HARDWARE_VERSION_COMMAND).at(0)),
              203);
}

TEST_F(Engine_Side, CalibrationCommandsAreAcknowledgedAndFaultsShowOnTheWire) {
    for (Command id :
         {Command::CALIB_LOW_VOLT_CHANNEL1_COMMAND, Command::CALIB_HIGH_THERMISTOR_CHANNEL2_COMMAND,
          Command::CALIB_LOW_TC_COMMAND, Command::CALIB_HIGH_RTD3W_COMMAND,
          Command::CALIB_LOW_VOLT_GAIN_CHANNEL2_COMMAND, Command::CALIB_MEASURE_PHOTOMOS_COMMAND}) {
        auto replies = Send(frontend::Encode_Calibration_Command(id, 1, 100, 2));
        ASSERT_EQ(replies.size(), 1u);
        // The acknowledgement repeats the id of the command it answers, which lets a reply be
        // matched to its request.
        EXPECT_EQ(replies[0][2], frontend::Id(id));
        EXPECT_EQ(frontend::Decode_Status_Reply(replies[0]), 0);
    }
    EXPECT_EQ(Send(Command::DIAGNOSTICS).at(0), (Bytes{4, 1, 0, 0}));

    fe.Set_Fault(Front_End_Fault::Wrong_Status, 9);
    EXPECT_EQ(Send(Command::DIAGNOSTICS).at(0), (Bytes{4, 1, 0, 9}));
    EXPECT_EQ(frontend::Decode_Status_Reply(
                  Send(frontend::Encode_Calibration_Command(Command::CALIB_LOW_TC_COMMAND, 1, 5)).at(0)),
              9);

    fe.Set_Fault(Front_End_Fault::Silent);
    EXPECT_TRUE(Send(Command::DIAGNOSTICS).empty());
    // A silent front end puts no bytes on the wire at all, so the decoder has nothing to complain
    // about.
    EXPECT_TRUE(errors.empty());

    fe.Set_Fault(Front_End_Fault::Malformed_Frame);
    EXPECT_TRUE(Send(Command::READ_PRODUCT_MODEL_COMMAND).empty());
    // The frame with the wrong length byte is dropped and reported once; the list is cumulative,
    // so this also shows the earlier steps raised no error.
    EXPECT_EQ(errors, std::vector<frontend::Frame_Error>{frontend::Frame_Error::Length_Mismatch});

    fe.Set_Fault(Front_End_Fault::None);
    EXPECT_EQ(Send(Command::READ_PRODUCT_MODEL_COMMAND).size(), 1u);
}

// The engine adds the stored offset to the sensor's reading (signed, like every reading).
TEST_F(Engine_Side, ColdJunctionOffsetIsStoredReadBackAndKeepsTheEngineCold_JunctionRight) {
    fe.Set_Cold_Junction(Signal::Constant(21.0), 0);
    Set(2, Thermocouple('K'), Signal::Constant(300));
    Configure({8, {{2, 0, 0, 1}}});
    Send(Command::START_MSP_DATA_ACQ);
    std::int64_t now_ms = 0;
    for (float offset : {-0.5f, 0.75f}) {
        auto ack = Send(frontend::Encode_Set_CJC_Offset(Command::SET_CJC_OFFSET_SENSOR1, 2, offset));
        EXPECT_EQ(ack.at(0), (Bytes{4, 1, 37, 0}));
        Read_Back_Calibration();
        EXPECT_EQ(store[164], offset);
        // Acquisition keeps running between the two passes, so each takes the next sample, at 8
        // and then 16 ms.
        now_ms += 8;
        auto s = Samples(now_ms).at(0);
        double reading = Signed(s[0].reading);
        double cj = (reading * 2.5 / 524288 * 100 - 32) / 1.8;
        // The front end sends the temperature less the offset: 21.5 for -0.5 and 20.25 for 0.75.
        // The second offset replaces the first, it does not add to it.
        EXPECT_NEAR(cj + store[164], 21.0, 1e-3) << offset;
    }
}

TEST_F(Engine_Side, ColdJunctionCalibrationReplyCarriesBothCodes) {
    fe.Set_Cold_Junction(Signal::Constant(26.67), 0);
    Set(3, Thermocouple('K'), Signal::Constant(100));
    Read_Back_Calibration();
    // Answered at once, with neither a configuration nor a running acquisition.
    auto replies = Send(frontend::Encode_Calibration_Command(Command::CALIB_COLD_JUNCTION_COMMAND, 0, 3));
    ASSERT_EQ(replies.size(), 1u);
    auto m = frontend::Decode_Cold_Junction_Reply(replies[0]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->input, 3);
    double f = m->cold_junction.magnitude * 2.5 / 524288 * 100;
    EXPECT_NEAR((f - 32) / 1.8, 26.67, 1e-3);
    // Input 3 is odd, so its range-0 reading goes through pair 14 with the prescale of 16.
    double mV = Calibrate(14, Signed(m->thermocouple) * 2.5 / 524288 * 1000 / 16);
    EXPECT_NEAR(mV, physics.Thermocouple_EMF_mV('K', 100) - physics.Thermocouple_EMF_mV('K', 26.67),
                kStep_mV / 16);
}

TEST_F(Engine_Side, TemperatureRequestsAnswerInTheSensorsOwnUnits) {
    fe.Set_Board_Temperature(Signal::Constant(36.25), 0);
    auto raw = frontend::Decode_Board_Temperature_Reply(Send(Command::READ_BOARD_TEMPERATURE_COMMAND).at(0));
    ASSERT_TRUE(raw);
    // The upper bits hold quarter degrees: 36.25 degC is 145, sent as 145 * 32 = 4640.
    auto v = static_cast<std::int16_t>(*raw >> 5);
    EXPECT_EQ(v / 4.0, 36.25);

    fe.Set_Battery_Temperature(Signal::Constant(45), 0);
    auto ohm =
        frontend::Decode_Battery_Temperature_Reply(Send(Command::READ_BATTERY_TEMPERATURE_COMMAND).at(0));
    ASSERT_TRUE(ohm);
    // The battery reply carries the resistance of a 10 kOhm thermistor in ohms, not a temperature.
    EXPECT_NEAR(*ohm, physics.Thermistor_Resistance(10000, 45), 0.5);
}

TEST_F(Engine_Side, TheWholeThreeWireBlockCannotArriveInOneReceiveFrame) {
    auto replies = Send(Command::READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND);
    EXPECT_TRUE(replies.empty());
    // The reply exceeds the receive bound, so the decoder discards it with a single error and is
    // ready for the two halves that follow.
    EXPECT_EQ(errors, std::vector<frontend::Frame_Error>{frontend::Frame_Error::Too_Long});
    // The same values come whole through the two halves.
    EXPECT_EQ(Send(Command::READ_CALIB_RTD_3WIRE__ALLCH_COMMAND).size(), 1u);
    EXPECT_EQ(Send(Command::READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF).size(), 1u);
}

TEST_F(Engine_Side, BootstrapLoaderAndPowerOffSilenceTheLinkUntilReset) {
    Configure({8, {{0, 2, 2, 0}}});
    Send(Command::START_MSP_DATA_ACQ);
    for (Command id : {Command::BSL_ENTRY_COMMAND, Command::POWER_OFF_COMMAND}) {
        Send(id, 8);
        EXPECT_FALSE(fe.Running());
        EXPECT_TRUE(Samples(100).empty());
        EXPECT_TRUE(Send(Command::DIAGNOSTICS).empty());
        // Needed before the next command can be heard, since neither state answers even a
        // diagnostics request.
        fe.Reset();
        EXPECT_FALSE(fe.Configuration());
        EXPECT_EQ(Send(Command::DIAGNOSTICS).size(), 1u);
    }
    EXPECT_TRUE(fe.In_Bootstrap_Loader() == false && fe.Powered_Off() == false);
}

TEST_F(Engine_Side, FactoryDefaultsRestoreTheCalibration) {
    fe.Calibration()[0] = 3.0f;
    Send(Command::LOAD_FACTORY_DEFAULT_COMMAND);
    // Compares the whole store, not just the changed gain.
    EXPECT_EQ(fe.Calibration(), Default_Board_Calibration());
}

TEST_F(Engine_Side, MalformedAndUnknownCommandsAreRejectedAndTheNextOneIsHeard) {
    // A sound frame is FE, length, 01, id, payload, FC, and the length counts itself: three for a
    // command without payload. The first frame claims 4 and the third 5 for three bytes.
    Bytes wire = {0xFE, 0x04, 0x01, 0x03, 0xFC,  // START with a wrong length
                  0xFE, 0x03, 0x01, 0x63, 0xFC,  // unknown id 99
                  0xFE, 0x05, 0x01, 0x00, 0xFC,  // length byte disagrees
                  0xFE, 0x03, 0x01};             // the diagnostics request, split ...
    EXPECT_TRUE(Decode(fe.Receive(wire, 0)).empty());
    // The model's decoder holds the half frame across the two calls, so these two bytes complete
    // it.
    auto replies = Decode(fe.Receive(Bytes{0x00, 0xFC}, 0));  // ... and finished
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (Bytes{4, 1, 0, 0}));
    // Wire errors and an unknown id share one counter, and none of them is answered.
    EXPECT_EQ(fe.Rejected_Commands(), 3);
    EXPECT_FALSE(fe.Running());
}

TEST_F(Engine_Side, AReaderFarBehindGetsABoundedBurstThenRegularSamples) {
    Configure({8, {{0, 2, 2, 0}}});
    Send(Command::START_MSP_DATA_ACQ, 0);
    // An hour at 8 ms makes 450000 samples due, of which 1000 come out.
    EXPECT_EQ(Samples(3600 * 1000).size(),
              static_cast<std::size_t>(Front_End_Model::kMax_Frames_Per_Advance));
    // The rest is dropped, not queued: 16 ms later exactly the two new samples arrive.
    EXPECT_EQ(Samples(3600 * 1000 + 16).size(), 2u);
}

TEST_F(Engine_Side, AReadingOfZeroStillReachesTheEngine) {
    // A thermocouple at the terminal temperature has no voltage; the engine drops readings of
    // magnitude 0, which would pair the next cold-junction reading with this one.
    fe.Set_Cold_Junction(Signal::Constant(25), 0);
    Set(0, Thermocouple('K'), Signal::Constant(25));
    Configure({8, {{0, 0, 0, 1}}});
    Send(Command::START_MSP_DATA_ACQ);
    auto s = Samples(8).at(0);
    ASSERT_EQ(s.size(), 2u);
    // Together the two checks demand a magnitude of exactly 1, the smallest reading that is not
    // dropped, about 0.0003 mV on this range.
    EXPECT_GT(s[1].reading.magnitude, 0u);
    EXPECT_LE(s[1].reading.magnitude, 1u);
}

}  // namespace
}  // namespace board
