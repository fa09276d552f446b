#include "acq_engine/conversion/Input_Conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "acq_engine/conversion/Engine_Unit_Converter.h"
#include "acq_engine/conversion/Sensor_Linearisation.h"
#include "sim/physics/Resistance_Thermometers.h"
#include "sim/physics/Thermocouple_Reference.h"

namespace {

// The front-end reading (ADC counts, 2^19 at 2.5 V) for a voltage in mV at the converter.
float Reading_For(double adc_millivolts) { return static_cast<float>(adc_millivolts * 524288.0 / 2500.0); }

constexpr int k_Celsius = 0;  // Unit 0 with Unit_Type 1: unit code 32

// A channel whose ranges neither clamp nor rescale: input and display range alike and wide.
Conversion_Settings Channel(int input_type, int sensor_type, int sub_type, int channel) {
    Conversion_Settings c;
    c.Input_Type = input_type;
    c.Sensor_Type = sensor_type;
    c.Sub_Type = sub_type;
    c.Channel_Number = channel;
    c.Input_Range_Low = c.Display_Range_Low = -100000.0f;
    c.Input_Range_High = c.Display_Range_High = 100000.0f;
    c.Decimal_Places = 4;
    c.Unit = k_Celsius;
    c.Unit_Type = 1;
    return c;
}

// A calibration store whose every pair is gain 1, offset 0: readings pass unchanged, no block
// carries an uncalibrated marker.
class Conversion : public ::testing::Test {
protected:
    Conversion() {
        store.fill(0.0f);
        for (int p = 0; p < 60; p += 2) {
            store[static_cast<std::size_t>(p)] = 1.0f;
        }
        for (int p = 96; p < 144; p += 2) {
            store[static_cast<std::size_t>(p)] = 1.0f;
        }
    }
    void Set_Pair(int pair, float gain, float offset) {
        store[static_cast<std::size_t>(pair)] = gain;
        store[static_cast<std::size_t>(pair) + 1] = offset;
    }
    float& At(int index) { return store[static_cast<std::size_t>(index)]; }
    Calibration_View View() const { return Calibration_View(store); }

    std::array<float, k_Calibration_Count> store{};
};

// ---------------------------------------------------------------------------------------------
// Which conversion a channel gets

TEST(Input_Kind, Follows_Codes_And_Refuses_Inputs_The_Front_End_Lacks) {
    struct Case {
        int input_type, sensor_type, sub_type, channel;
        Input_Kind expected;
    };
    constexpr Case k_Cases[] = {
        // clang-format off
        {0, 0, 1, 15, Input_Kind::Thermocouple},
        {0, 0, 9, 0, Input_Kind::None},
        {0, 0, 1, 16, Input_Kind::None},
        {0, 0, -1, 0, Input_Kind::None},
        {0, 1, 1, 7, Input_Kind::Thermistor},
        {0, 1, 1, 8, Input_Kind::None},
        {0, 1, 2, 0, Input_Kind::None},
        {0, 2, 0, 15, Input_Kind::RTD_2_Wire},
        {0, 2, 11, 15, Input_Kind::RTD_2_Wire},
        {0, 2, 4, 7, Input_Kind::RTD_3_Wire},
        {0, 2, 13, 8, Input_Kind::None},
        {0, 2, 8, 3, Input_Kind::RTD_4_Wire},
        {0, 2, 17, 3, Input_Kind::RTD_4_Wire},
        {0, 2, 18, 0, Input_Kind::None},
        {0, 3, 0, 0, Input_Kind::None},
        {1, 3, 0, 7, Input_Kind::Strain_Gauge},
        {1, 4, 0, 0, Input_Kind::None},
        {1, 0, 0, 8, Input_Kind::None},
        {2, 0, 0, 15, Input_Kind::Voltage},
        {2, 0, 0, 16, Input_Kind::None},
        {3, 0, 0, 0, Input_Kind::Current},
        {3, 0, 0, -1, Input_Kind::None},
        {4, 0, 2, 19, Input_Kind::Counter},
        {4, 0, 3, 16, Input_Kind::None},
        {4, 1, 7, 16, Input_Kind::Counter},
        {4, 2, 0, 17, Input_Kind::Counter},
        {4, 3, 0, 16, Input_Kind::None},
        {4, 1, 0, 15, Input_Kind::None},
        {4, 1, 0, 20, Input_Kind::None},
        {5, 0, 0, 0, Input_Kind::None},
        // clang-format on
    };
    for (const Case& c : k_Cases) {
        EXPECT_EQ(e_Input_Kind(Channel(c.input_type, c.sensor_type, c.sub_type, c.channel)), c.expected)
            << c.input_type << "/" << c.sensor_type << "/" << c.sub_type << " on " << c.channel;
    }
}

TEST_F(Conversion, Chains_Give_No_Value_For_Channels_They_Cannot_Convert) {
    EXPECT_FALSE(st_Convert_Thermocouple(Channel(0, 0, 9, 0), View(), 0, 0, 1).has_value);
    // Channel 16 would read a cold-junction offset beyond the store.
    EXPECT_FALSE(st_Convert_Thermocouple(Channel(0, 0, 1, 16), View(), 0, 0, 1).has_value);
    // Channel 8 would read a three-wire pair beyond its block.
    EXPECT_FALSE(st_Convert_RTD(Channel(0, 2, 4, 8), View(), {}).has_value);
    EXPECT_FALSE(st_Convert_Thermistor(Channel(0, 1, 0, 8), View(), 1, 1, 1, 1).has_value);
    EXPECT_FALSE(st_Convert_Voltage(Channel(3, 0, 0, 0), View(), 1, 1).has_value);
    Counter_Accumulator totals;
    EXPECT_FALSE(st_Convert_Counter(Channel(4, 0, 3, 16), totals, 5.0).has_value);
}

// ---------------------------------------------------------------------------------------------
// Shared steps

TEST(Conversion_Steps, Round_To_Decimals_Half_Away_From_Zero) {
    struct Case {
        float x;
        int places;
        float expected;
    };
    const Case k_Cases[] = {
        {1.26f, 1, 1.3f},
        {-1.26f, 1, -1.3f},
        {1.004f, 2, 1.0f},
        {0.0f, 3, 0.0f},
        {2.5f, 0, 3.0f},
        {-2.5f, 0, -3.0f},
        {1234.0f, -2, 1200.0f},
        {1250.0f, -2, 1300.0f},
        {-1250.0f, -2, -1300.0f},
        // Place counts no float can use: unchanged, or rounded to nothing, never NaN.
        {1.5f, 400, 1.5f},
        {1.5f, -400, 0.0f},
        {3.0e38f, 38, 3.0e38f},
    };
    for (const Case& c : k_Cases) {
        EXPECT_FLOAT_EQ(Round_To_Decimals(c.x, c.places), c.expected) << c.x << " at " << c.places;
    }
}

TEST(Conversion_Steps, Resistances_Of_Open_Or_Unknown_Sensors) {
    EXPECT_EQ(Compute_Thermistor_Resistance(0.0f, 5.0f, 1.0f, 1.0f), 700000.0f);
    EXPECT_EQ(Compute_Thermistor_Resistance(1.0f, 5.0f, 0.0f, 1.0f), 700000.0f);
    for (const int sub_type : {0, 4, 8, 9, 13, 17}) {  // 2-, 3- and 4-wire
        EXPECT_EQ(Compute_RTD_Resistance(sub_type, 0.0f, 20.0f, 10.0f), 4000.0f) << sub_type;
    }
    EXPECT_EQ(Compute_RTD_Resistance(18, 998.0f, 20.0f, 10.0f), 0.0f);
    EXPECT_EQ(Compute_RTD_Resistance(-1, 998.0f, 20.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(f_Millivolts(524288.0f), 2500.0f);
    EXPECT_FLOAT_EQ(Shunt_Current(1000.0f), 0.02f);
}

TEST_F(Conversion, High_Gain_Calibration_Needs_All_Four_Markers_Absent) {
    EXPECT_TRUE(High_Gain_Calibration_Present(View()));
    for (const auto& [index, marker] :
         {std::pair{28, 10.0f}, std::pair{1, 100.0f}, std::pair{30, 10.0f}, std::pair{3, 100.0f}}) {
        const float kept = At(index);
        At(index) = marker;
        EXPECT_FALSE(High_Gain_Calibration_Present(View())) << index;
        At(index) = kept;
    }
}

TEST(Conversion_Steps, Sensor_Check_By_Kind) {
    struct Case {
        int input_type, sensor_type, limit_code;
        float value, check;
        Open_Sensor expected;
    };
    using enum Open_Sensor;
    constexpr Case k_Cases[] = {
        // Thermocouples: type range, or the amplifier saturated.
        {0, 0, 1, 1373.0f, 0.1f, On},
        {0, 0, 1, 1372.0f, 0.1f, Off},
        {0, 0, 1, -201.0f, 0.1f, On},
        {0, 0, 1, 500.0f, 1.7f, On},
        {0, 0, 1, 500.0f, 1.59f, Off},
        {0, 0, 0, -205.0f, 0.0f, Off},
        {0, 0, 0, -211.0f, 0.0f, On},
        {0, 0, 0, 1201.0f, 0.0f, On},
        {0, 0, 2, 401.0f, 0.0f, On},
        {0, 0, 3, 1001.0f, 0.0f, On},
        {0, 0, 4, -51.0f, 0.0f, On},
        {0, 0, 5, 1768.2f, 0.0f, On},
        {0, 0, 5, 1768.0f, 0.0f, Off},
        {0, 0, 6, 249.0f, 0.0f, On},
        {0, 0, 6, 251.0f, 0.0f, Off},
        {0, 0, 7, 5000.0f, 0.0f, Off},
        {0, 0, 7, 100.0f, 2.0f, On},
        {0, 0, 8, 1301.0f, 0.0f, On},
        {0, 0, 9, 5000.0f, 2.0f, Unchanged},
        // Thermistors and RTDs.
        {0, 1, 0, -51.0f, 0.0f, On},
        {0, 1, 1, 151.0f, 0.0f, On},
        {0, 1, 0, 25.0f, 0.0f, Off},
        {0, 2, 9, 100.0f, 1.0f, On},
        {0, 2, 9, 100.0f, 0.5f, Off},
        {0, 2, 9, 851.0f, 0.0f, On},
        {0, 2, 0, -201.0f, 0.0f, On},
        {0, 2, 0, 100.0f, 1.7f, On},
        {0, 3, 0, 9999.0f, 9.0f, Unchanged},
        // Strain gauges: the limit is the display range's high end.
        {1, 0, 100, 100.5f, 0.0f, On},
        {1, 2, 100, 100.0f, 0.0f, Off},
        {1, 3, 100, 50.0f, 1.7f, On},
        {1, 3, 100, -50.0f, -1.7f, On},
        {1, 3, 100, -50.0f, -1.5f, Off},
        // Voltage: the range's full scale in V, either way: -6 V is as far over a 5 V range as 6 V.
        {2, 0, 3, 6.0f, 6.0f, On},
        {2, 0, 3, -6.0f, -6.0f, On},
        {2, 0, 3, -4.9f, -4.9f, Off},
        {2, 0, 0, 0.06f, 0.06f, On},
        {2, 0, 0, 0.049f, 0.049f, Off},
        {2, 0, 6, 51.0f, 51.0f, On},
        {2, 0, 7, 99.0f, 99.0f, Unchanged},
        {2, 0, -1, 99.0f, 99.0f, Unchanged},
        // Current and counters have no sensor check.
        {3, 0, 0, 99.0f, 99.0f, Unchanged},
        {4, 0, 0, 99.0f, 99.0f, Unchanged},
    };
    for (const Case& c : k_Cases) {
        EXPECT_EQ(Check_Sensor_Fault(c.input_type, c.sensor_type, c.limit_code, c.value, c.check), c.expected)
            << c.input_type << "/" << c.sensor_type << "/" << c.limit_code << " value " << c.value << " k "
            << c.check;
    }
}

// ---------------------------------------------------------------------------------------------
// Thermocouples

// The cold-junction reading for a junction temperature: its sensor gives 10 mV per °F.
float Cold_Junction_Reading(double celsius) { return Reading_For((celsius * 1.8 + 32.0) * 10.0); }

TEST_F(Conversion, Thermocouple_Chain_Recovers_Hot_Junction_Temperature) {
    struct Case {
        int type;
        double hot;
    };
    constexpr Case k_Cases[] = {
        // clang-format off
        {0, -150},
        {0, 0},
        {0, 300},
        {0, 900},
        {1, -150},
        {1, 300},
        {1, 1200},
        {2, -150},
        {2, 150},
        {2, 350},
        {3, -150},
        {3, 600},
        {4, 300},
        {4, 1500},
        {5, 300},
        {5, 1500},
        {6, 800},
        {6, 1700},
        {7, 500},
        {7, 2000},
        {8, -50},
        {8, 500},
        {8, 1200},
        // clang-format on
    };
    constexpr double k_Cold_Junction = 25.0;
    for (const Case& c : k_Cases) {
        const auto type = static_cast<physics::Thermocouple_Type>(c.type);
        const double emf =
            physics::Thermocouple_EMF(type, c.hot) - physics::Thermocouple_EMF(type, k_Cold_Junction);
        // This store holds the high-gain calibration: R and S are read at gain 32, the rest at 16.
        const double gain = (c.type == 4 || c.type == 5) ? 32.0 : 16.0;
        const Conversion_Result r =
            st_Convert_Thermocouple(Channel(0, 0, c.type, 3), View(), Cold_Junction_Reading(k_Cold_Junction),
                                    Reading_For(std::abs(emf) * gain), emf < 0.0 ? 0 : 1);
        ASSERT_TRUE(r.has_value);
        // Linearisation (0.15 °C, type C 1.2 °C) and cold-junction polynomial (0.06 °C). Type B
        // takes its cold-junction voltage as 0; at 25 °C it is -2.5 microvolt, 0.35 °C at 800 °C.
        const double tolerance = c.type == 7 ? 1.3 : c.type == 6 ? 0.5 : 0.21;
        EXPECT_NEAR(r.value, c.hot, tolerance) << "type " << c.type;
        EXPECT_EQ(r.sensor, Open_Sensor::Off) << "type " << c.type;
    }
}

// Gain and calibration pair by type, high-gain calibration and parity. Each candidate pair has
// its own offset, so the temperature tells which pair (and which gain) was applied.
TEST_F(Conversion, Thermocouple_Chain_Chooses_Gain_And_Pair) {
    Set_Pair(0, 1.0f, 0.5f);    // voltage range 0, even
    Set_Pair(14, 1.0f, 0.25f);  // voltage range 0, odd
    Set_Pair(28, 1.0f, 1.5f);   // gain block pair 0, even
    Set_Pair(30, 1.0f, 1.0f);   // gain block pair 1, even
    Set_Pair(38, 1.0f, 2.0f);   // gain block pair 1, odd
    struct Case {
        int type;
        int channel;
        int marker_index;   // -1: none, else set to its uncalibrated marker
        float expected_mv;  // before the cold-junction voltage
    };
    // A reading of 32 mV at the converter: 1 mV at gain 32, 2 mV at gain 16.
    constexpr Case k_Cases[] = {
        // clang-format off
        {4, 0, -1, 1.0f + 1.0f},
        {5, 0, -1, 1.0f + 1.0f},
        {4, 1, -1, 1.0f + 2.0f},
        {4, 0, 28, 2.0f + 0.5f},
        {5, 1, 1, 2.0f + 0.25f},
        {4, 0, 30, 2.0f + 0.5f},
        {4, 0, 3, 2.0f + 0.5f},
        {6, 0, -1, 2.0f + 1.5f},
        {6, 0, 3, 2.0f + 0.5f},
        {1, 0, -1, 2.0f + 0.5f},
        {1, 1, -1, 2.0f + 0.25f},
        {7, 2, -1, 2.0f + 0.5f},
        // clang-format on
    };
    for (const Case& c : k_Cases) {
        const std::array<float, k_Calibration_Count> kept = store;
        if (c.marker_index >= 0) {
            At(c.marker_index) = (c.marker_index == 1 || c.marker_index == 3) ? 100.0f : 10.0f;
        }
        const float cold_junction_reading = Cold_Junction_Reading(0.0);
        const float cold_junction = Engine_Unit_Converter::Fahrenheit_To_Celsius(
            static_cast<float>(double{cold_junction_reading} * 2.5 / 524288.0 * 100.0));
        const float expected = Round_To_Decimals(
            Thermocouple_Temperature(c.expected_mv + Cold_Junction_Voltage(cold_junction, c.type), c.type),
            4);
        const Conversion_Result r = st_Convert_Thermocouple(Channel(0, 0, c.type, c.channel), View(),
                                                            cold_junction_reading, Reading_For(32.0), 1);
        EXPECT_NEAR(r.value, expected, 0.002)
            << "type " << c.type << " channel " << c.channel << " marker " << c.marker_index;
        store = kept;
    }
}

// The stored cold-junction offset is what the sensor reads short of the true temperature: it
// is added with its sign.
TEST_F(Conversion, Thermocouple_Cold_Junction_Offset_Applies_With_Its_Sign) {
    const auto convert = [&](float offset) {
        At(162 + 5) = offset;
        return st_Convert_Thermocouple(Channel(0, 0, 1, 5), View(), Cold_Junction_Reading(25.0),
                                       Reading_For(16.0 * 4.0), 1)
            .value;
    };
    const double none = convert(0.0f);
    EXPECT_NEAR(convert(2.0f), none + 2.0, 0.05);
    EXPECT_NEAR(convert(-2.0f), none - 2.0, 0.05);
}

// A logger outdoors: the terminal block below 0 °C, and below 0 °F where its sensor's reading
// turns negative. The hot junction at 100 °C reads as the NIST tables say whatever the block's
// temperature, also when the thermocouple voltage is then larger than the block's own.
TEST_F(Conversion, Thermocouple_At_100_Degrees_With_A_Cold_Or_Warm_Terminal_Block) {
    struct Case {
        int type;
        double cold_junction;
    };
    constexpr int Tc_J = 0, Tc_K = 1, Tc_T = 2;
    constexpr Case k_Cases[] = {
        // clang-format off
        {Tc_K, -20},
        {Tc_J, -20},
        {Tc_T, -20},
        {Tc_K, -10},
        {Tc_J, -10},
        {Tc_T, -10},
        {Tc_K, 0},
        {Tc_J, 0},
        {Tc_T, 0},
        {Tc_K, 45},
        {Tc_J, 45},
        {Tc_T, 45},
        // clang-format on
    };
    constexpr double k_Hot = 100.0;
    for (const Case& c : k_Cases) {
        const auto type = static_cast<physics::Thermocouple_Type>(c.type);
        const double emf =
            physics::Thermocouple_EMF(type, k_Hot) - physics::Thermocouple_EMF(type, c.cold_junction);
        const Conversion_Result r =
            st_Convert_Thermocouple(Channel(0, 0, c.type, 2), View(), Cold_Junction_Reading(c.cold_junction),
                                    Reading_For(emf * 16.0), 1);
        ASSERT_TRUE(r.has_value);
        EXPECT_NEAR(r.value, k_Hot, 0.5) << "type " << c.type << " cold junction " << c.cold_junction;
    }
}

TEST_F(Conversion, Thermocouple_Saturated_Input_Turns_Open_Sensor_On_And_Still_Publishes) {
    // 1.7 V at the converter: beyond the 1.6 V that a working thermocouple ever gives there.
    const Conversion_Result r = st_Convert_Thermocouple(Channel(0, 0, 1, 0), View(),
                                                        Cold_Junction_Reading(25.0), Reading_For(1700.0), 1);
    ASSERT_TRUE(r.has_value);
    EXPECT_EQ(r.sensor, Open_Sensor::On);
    EXPECT_EQ(r.value, 1370.0);
}

TEST_F(Conversion, Thermocouple_Result_In_Channel_Unit_Rounded) {
    Conversion_Settings channel = Channel(0, 0, 1, 0);
    channel.Unit = 0;
    channel.Unit_Type = 0;  // °F
    channel.Decimal_Places = 0;
    const double emf = physics::Thermocouple_EMF(physics::Thermocouple_Type::K, 100.0) -
                       physics::Thermocouple_EMF(physics::Thermocouple_Type::K, 25.0);
    const Conversion_Result r =
        st_Convert_Thermocouple(channel, View(), Cold_Junction_Reading(25.0), Reading_For(emf * 16.0), 1);
    EXPECT_EQ(r.value, 212.0);
}

// ---------------------------------------------------------------------------------------------
// Thermistors and RTDs

TEST_F(Conversion, Thermistor_Chain_Cancels_Leads_And_Recovers_Temperature) {
    constexpr double k_Lead_Ohms = 5.0;
    constexpr float k_Reference = 400000.0f;  // the reference resistor's reading; any scale
    for (const int sub_type : {0, 1}) {
        const auto element = static_cast<physics::Thermistor_Element>(sub_type);
        for (const double t : {-40.0, 0.0, 25.0, 80.0, 140.0}) {
            const double ohms = physics::Thermistor_Resistance(element, t);
            // Input 2n sees the element with both leads, input 2n + 1 with one.
            const auto b = static_cast<float>((ohms + 2.0 * k_Lead_Ohms) / 4990.0 * k_Reference);
            const auto d = static_cast<float>((ohms + k_Lead_Ohms) / 4990.0 * k_Reference);
            const Conversion_Result r =
                st_Convert_Thermistor(Channel(0, 1, sub_type, 7), View(), k_Reference, b, k_Reference, d);
            EXPECT_NEAR(r.value, t, 0.35) << "sub-type " << sub_type << " at " << t;
            EXPECT_EQ(r.sensor, Open_Sensor::Off);
        }
    }
}

TEST_F(Conversion, Thermistor_Chain_Uses_Its_Sub_Types_Pair) {
    Set_Pair(58, 1.0f, 100.0f);  // the 10 kohm element's pair
    const float r = 10000.0f / 4990.0f * 1000.0f;
    const Conversion_Result ten_k =
        st_Convert_Thermistor(Channel(0, 1, 1, 0), View(), 1000.0f, r, 1000.0f, r);
    EXPECT_NEAR(ten_k.value, Round_To_Decimals(Thermistor_Temperature(10100.0f, 1), 4), 0.01);
    const Conversion_Result open = st_Convert_Thermistor(Channel(0, 1, 0, 0), View(), 0.0f, r, 1000.0f, r);
    EXPECT_EQ(open.value, -50.0);
}

struct RTD_Signals {
    float reference;
    float sensor;
    float second_sensor;
};

// Readings of an RTD at `celsius` excited with 0.2 mA, leads of 2 ohm each.
RTD_Signals RTD_Readings_For(int sub_type, double celsius) {
    constexpr double k_Excitation_mA = 0.2;
    constexpr double k_Lead_Ohms = 2.0;
    constexpr double k_R0[3] = {100.0, 500.0, 1000.0};
    constexpr double k_Gain[3] = {8.0, 2.0, 1.0};
    const auto curve = sub_type >= 9 ? physics::RTD_Curve::Alpha_00385 : physics::RTD_Curve::Alpha_00392;
    const double ohms = physics::RTD_Resistance(curve, k_R0[sub_type % 3], celsius);
    const double gain = k_Gain[sub_type % 3];
    const int wiring = (sub_type % 9) / 3;
    RTD_Signals s{};
    s.reference = Reading_For(k_Excitation_mA * 4990.0);
    if (wiring == 1) {
        s.sensor = Reading_For(k_Excitation_mA * (ohms + 2.0 * k_Lead_Ohms) * gain);
        s.second_sensor = Reading_For(k_Excitation_mA * (ohms + k_Lead_Ohms) * gain);
    } else {
        s.sensor = Reading_For(k_Excitation_mA * ohms * gain);  // 2-wire: leads taken as calibrated out
    }
    return s;
}

TEST_F(Conversion, RTD_Chain_Recovers_Temperature_For_Every_Sub_Type) {
    for (int sub_type = 0; sub_type <= 17; ++sub_type) {
        for (const double t : {-150.0, 0.0, 250.0, 600.0}) {
            const RTD_Signals s = RTD_Readings_For(sub_type, t);
            const Conversion_Result r =
                st_Convert_RTD(Channel(0, 2, sub_type, 3), View(), {s.reference, s.sensor, s.second_sensor});
            ASSERT_TRUE(r.has_value);
            EXPECT_NEAR(r.value, t, sub_type >= 9 ? 0.06 : 0.12) << "sub-type " << sub_type << " at " << t;
            EXPECT_EQ(r.sensor, Open_Sensor::Off) << "sub-type " << sub_type << " at " << t;
        }
    }
}

TEST_F(Conversion, RTD_Chain_Falls_Back_From_Marked_Three_Wire_Pairs) {
    constexpr int k_Pt500_3_Wire = 13;
    constexpr int k_Channel = 2;
    constexpr int k_Own_Pair = 96 + 6 * k_Channel + 2;  // size Pt500
    const RTD_Signals s = RTD_Readings_For(k_Pt500_3_Wire, 100.0);
    const auto convert = [&] {
        return st_Convert_RTD(Channel(0, 2, k_Pt500_3_Wire, k_Channel), View(),
                              {s.reference, s.sensor, s.second_sensor})
            .value;
    };
    const double uncalibrated = convert();
    const auto with_offset = [&](float ohms) {
        const double r = physics::RTD_Resistance(physics::RTD_Curve::Alpha_00385, 500.0, 100.0);
        return RTD_Temperature(k_Pt500_3_Wire, static_cast<float>(r) + ohms);
    };
    Set_Pair(k_Own_Pair, 1.0f, 1.0f);
    Set_Pair(52, 1.0f, 3.0f);  // single three-wire pair, Pt500
    Set_Pair(46, 1.0f, 7.0f);  // two-wire pair, Pt500
    EXPECT_NEAR(convert(), with_offset(1.0f), 0.01);
    Set_Pair(k_Own_Pair, 1.0f, -500.0f);  // the uncalibrated marker of a Pt500 pair
    EXPECT_NEAR(convert(), with_offset(3.0f), 0.01);
    At(52) = 10.0f;  // the marker gain
    EXPECT_NEAR(convert(), with_offset(7.0f), 0.01);
    EXPECT_NE(convert(), uncalibrated);
}

TEST_F(Conversion, RTD_Chain_Detects_Saturation_And_Open_Reference) {
    // A Pt1000 whose sensor input sits at the converter's full scale (2.5 V > 1.6 V): open.
    for (const int sub_type : {2, 8}) {
        const Conversion_Result r = st_Convert_RTD(Channel(0, 2, sub_type, 1), View(),
                                                   {Reading_For(998.0), Reading_For(2499.0), 0.0f});
        EXPECT_EQ(r.sensor, Open_Sensor::On) << sub_type;
    }
    // No excitation: 4000 ohm, the same for every wiring.
    for (const int sub_type : {9, 12, 15}) {
        const Conversion_Result r =
            st_Convert_RTD(Channel(0, 2, sub_type, 1), View(), {0.0f, Reading_For(100.0), Reading_For(50.0)});
        EXPECT_NEAR(r.value, Round_To_Decimals(RTD_Temperature(sub_type, 4000.0f), 4), 0.001) << sub_type;
    }
}

// ---------------------------------------------------------------------------------------------
// Strain gauges

TEST_F(Conversion, Strain_Gauge_Normalises_Bridge_Output_To_Nominal_Excitation) {
    struct Case {
        int sensor_type;  // 0, 1 half bridge; 2, 3 full bridge
        int sub_type;     // 0: 5 V, 1: 10 V, otherwise the volts themselves
        double excitation_mv;
        double bridge_mv;  // at the converter (16 x the bridge output for a full bridge)
        double expected;
    };
    constexpr Case k_Cases[] = {
        // Full bridge: 2 mV of output on 1000 mV of measured excitation, normalised to 5 V.
        {2, 0, 1000.0, 32.0, 2.0 * 5000.0 / 1000.0},
        {3, 1, 1000.0, 32.0, 2.0 * 10000.0 / 1000.0},
        {2, 7, 1000.0, 32.0, 2.0 * 7000.0 / 1000.0},
        // Half bridge: the excitation input is halved and the output taken against it.
        {0, 0, 2000.0, 998.0 * 16.0, 2.0 * 5000.0 / 1000.0},
        {1, 1, 2000.0, 990.0 * 16.0, 10.0 * 10000.0 / 1000.0},
    };
    for (const Case& c : k_Cases) {
        const Conversion_Result r =
            st_Convert_Strain_Gauge(Channel(1, c.sensor_type, c.sub_type, 7), View(),
                                    Reading_For(c.excitation_mv), Reading_For(c.bridge_mv), 1);
        ASSERT_TRUE(r.has_value);
        EXPECT_NEAR(r.value, c.expected, 0.002) << c.sensor_type << "/" << c.sub_type;
        EXPECT_EQ(r.sensor, Open_Sensor::Off);
    }
}

TEST_F(Conversion, Strain_Gauge_Scales_Clamps_And_Checks_Against_Display_Range) {
    Conversion_Settings channel = Channel(1, 2, 0, 0);
    channel.Input_Range_Low = 0.0f;
    channel.Input_Range_High = 20.0f;
    channel.Display_Range_Low = 0.0f;
    channel.Display_Range_High = 200.0f;
    channel.Decimal_Places = 2;
    const auto convert = [&](double bridge_mv, int polarity) {
        return st_Convert_Strain_Gauge(channel, View(), Reading_For(1000.0), Reading_For(bridge_mv),
                                       polarity);
    };
    Conversion_Result r = convert(32.0, 1);  // 10 on the input range
    EXPECT_NEAR(r.value, 100.0, 0.01);
    EXPECT_EQ(r.sensor, Open_Sensor::Off);
    r = convert(32.0 * 30.0, 1);  // 300: beyond both the display range and the limit 200
    EXPECT_EQ(r.value, 200.0);
    EXPECT_EQ(r.sensor, Open_Sensor::On);
    r = convert(32.0, 0);  // negative output
    EXPECT_EQ(r.value, 0.0);
    // No excitation at all: the division gives infinity, which the display range clamps.
    r = st_Convert_Strain_Gauge(channel, View(), 0.0f, Reading_For(32.0), 1);
    EXPECT_EQ(r.value, 200.0);
    // A display end no int can hold still gives a limit code, not undefined behaviour.
    channel.Display_Range_High = 1.0e20f;
    EXPECT_EQ(convert(32.0, 1).sensor, Open_Sensor::Off);
}

// ---------------------------------------------------------------------------------------------
// Voltage

TEST_F(Conversion, Voltage_Chain_Scales_And_Calibrates_By_Range) {
    // Offsets tell the pairs apart: voltage range k even 0.1 (k + 1), odd 0.2 (k + 1) mV;
    // gain block j even 0.01 (j + 1), odd 0.02 (j + 1) mV.
    for (int k = 0; k < 7; ++k) {
        Set_Pair(2 * k, 1.0f, 0.1f * static_cast<float>(k + 1));
        Set_Pair(14 + 2 * k, 1.0f, 0.2f * static_cast<float>(k + 1));
    }
    for (int j = 0; j < 4; ++j) {
        Set_Pair(28 + 2 * j, 1.0f, 0.01f * static_cast<float>(j + 1));
        Set_Pair(36 + 2 * j, 1.0f, 0.02f * static_cast<float>(j + 1));
    }
    struct Case {
        int range;
        int channel;
        double adc_mv;
        double expected;  // mV for ranges 0, 1, 7-10 and unknown ones, V for 2-6
    };
    constexpr Case k_Cases[] = {
        {0, 0, 800.0, 50.0 + 0.1},
        {0, 1, 800.0, 50.0 + 0.2},
        {1, 2, 800.0, 100.0 + 0.2},
        {1, 3, 800.0, 100.0 + 0.4},
        {2, 0, 500.0, (500.0 + 0.3) / 1000},
        {3, 4, 2000.0, (2000.0 + 0.4) / 1000},
        {3, 5, 2000.0, (2000.0 + 0.8) / 1000},
        {6, 0, 2000.0, (2000.0 + 0.7) / 1000},
        {7, 0, 800.0, 50.0 + 0.01},
        {7, 1, 800.0, 50.0 + 0.02},
        {8, 0, 800.0, 25.0 + 0.02},
        {9, 0, 800.0, 12.5 + 0.03},
        {10, 6, 800.0, 6.25 + 0.04},
        {10, 7, 800.0, 6.25 + 0.08},
        {11, 0, 800.0, 800.0},
        {-1, 0, 800.0, 800.0},
    };
    for (const Case& c : k_Cases) {
        Conversion_Settings channel = Channel(2, 0, 99, c.channel);
        channel.Input_Range = c.range;
        const Conversion_Result r = st_Convert_Voltage(channel, View(), Reading_For(c.adc_mv), 1);
        ASSERT_TRUE(r.has_value);
        EXPECT_NEAR(r.value, c.expected, 0.0002) << "range " << c.range << " on " << c.channel;
    }
}

TEST_F(Conversion, Voltage_Chain_Clamps_Checks_Converts_And_Scales) {
    Conversion_Settings channel = Channel(2, 0, 3, 0);  // limit code 3: 5 V
    channel.Input_Range = 3;
    channel.Input_Range_Low = -5.0f;
    channel.Input_Range_High = 5.0f;
    channel.Display_Range_Low = -5.0f;
    channel.Display_Range_High = 5.0f;
    // 6 V: clamped to the range, and over the range's full scale.
    Conversion_Result r = st_Convert_Voltage(channel, View(), Reading_For(6000.0), 1);
    EXPECT_EQ(r.value, 5.0);
    EXPECT_EQ(r.sensor, Open_Sensor::On);
    r = st_Convert_Voltage(channel, View(), Reading_For(6000.0), 0);  // -6 V
    EXPECT_EQ(r.value, -5.0);
    EXPECT_EQ(r.sensor, Open_Sensor::On);

    // Scaled from the input range onto the display range.
    channel = Channel(2, 0, 0, 0);
    channel.Input_Range = 3;
    channel.Input_Range_Low = 0.0f;
    channel.Input_Range_High = 10.0f;
    channel.Display_Range_Low = 0.0f;
    channel.Display_Range_High = 100.0f;
    EXPECT_NEAR(st_Convert_Voltage(channel, View(), Reading_For(2000.0), 1).value, 20.0, 1e-4);
}

// A voltage or current channel of its own quantity: the value in the channel's unit, put on a
// display range in that unit from the input range in the input's own unit (mV on the ±50 mV and
// ±100 mV ranges, V on the others, mA for a current), as the wizard and a PC store them.
TEST_F(Conversion, Voltage_And_Current_Read_In_The_Channels_Unit_On_Ranges_In_It) {
    constexpr int mV = 0, V = 1, kV = 2, mA = 0, A = 1, kA = 2;
    struct Case {
        const char* what;
        int input_type;  // 2 voltage, 3 current
        int range;       // voltage range
        int unit;        // place in the quantity's list
        int unit_type;   // the list is the same in both systems
        float input_low, input_high, display_low, display_high;
        double input;  // mV on the millivolt ranges, V on the others, mA for a current
        double expected;
    };
    // clang-format off
    const Case k_Cases[] = {
        {"±50 mV in mV",                 2, 0, mV, 1, -50, 50, -50, 50,          30, 30},
        {"±50 mV in V",                  2, 0, V,  1, -50, 50, -0.05f, 0.05f,    30, 0.03},
        {"±100 mV in mV",                2, 1, mV, 1, -100, 100, -100, 100,      70, 70},
        {"±1 V in V",                    2, 2, V,  1, -1, 1, -1, 1,              0.5, 0.5},
        {"±1 V in mV",                   2, 2, mV, 1, -1, 1, -1000, 1000,        0.5, 500},
        {"±5 V in mV",                   2, 3, mV, 1, -5, 5, -5000, 5000,        2.5, 2500},
        {"±5 V in V",                    2, 3, V,  1, -5, 5, -5, 5,              -4.99999, -4.99999},
        {"±5 V in kV",                   2, 3, kV, 1, -5, 5, -0.005f, 0.005f,    2.5, 0.0025},
        {"±5 V in mV, display -5..5 mV", 2, 3, mV, 1, -5, 5, -5, 5,              2.5, 2.5},
        {"±5 V in mV of the English list", 2, 3, mV, 0, -5, 5, -5000, 5000,      2.5, 2500},
        {"±10 V in V",                   2, 4, V,  1, -10, 10, -10, 10,          7.5, 7.5},
        {"±20 V in mV",                  2, 5, mV, 1, -20, 20, -20000, 20000,    12, 12000},
        {"±50 V in kV",                  2, 6, kV, 1, -50, 50, -0.05f, 0.05f,    40, 0.04},
        {"0-5 V scaled onto 0-5000 mV",  2, 3, mV, 1, 0, 5, 0, 5000,             2.5, 2500},
        {"4-20 mA in mA",                3, -1, mA, 1, 4, 20, 4, 20,             12, 12},
        {"0-20 mA in A",                 3, -1, A,  1, 0, 20, 0, 0.02f,          12, 0.012},
        {"0-20 mA in A of the English list", 3, -1, A, 0, 0, 20, 0, 0.02f,       12, 0.012},
        {"0-20 mA in kA",                3, -1, kA, 1, 0, 20, 0, 0.00002f,       12, 0.000012},
        {"0-20 mA in A, display 0..20 A", 3, -1, A, 1, 0, 20, 0, 20,             12, 12},
    };
    // clang-format on
    for (const Case& c : k_Cases) {
        Conversion_Settings channel = Channel(c.input_type, 0, 0, 0);
        channel.Input_Range = c.range;
        channel.Input_Unit_Type = c.input_type == 2 ? k_Quantity_Voltage : k_Quantity_Current;
        channel.Unit = c.unit;
        channel.Unit_Type = c.unit_type;
        channel.Input_Range_Low = c.input_low;
        channel.Input_Range_High = c.input_high;
        channel.Display_Range_Low = c.display_low;
        channel.Display_Range_High = c.display_high;
        channel.Decimal_Places = 8;
        Conversion_Result r;
        if (c.input_type == 2) {
            const double prescale = c.range == 0 ? 16.0 : c.range == 1 ? 8.0 : 1000.0;
            r = st_Convert_Voltage(channel, View(), Reading_For(std::abs(c.input) * prescale),
                                   c.input < 0 ? 0 : 1);
        } else {
            r = st_Convert_Current(channel, View(), Reading_For(c.input * 50.0), 1);  // 50 mV per mA
        }
        ASSERT_TRUE(r.has_value) << c.what;
        EXPECT_NEAR(r.value, c.expected, std::abs(c.expected) * 2e-6 + 1e-9) << c.what;
        // Whatever the unit, the value stands within the display range it is put on.
        EXPECT_GE(r.value, c.display_low - 1e-6) << c.what;
        EXPECT_LE(r.value, c.display_high + 1e-6) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Current

TEST_F(Conversion, Current_Chain_Clamps_To_25_mA_And_Converts) {
    // The shunt gives 50 mV per mA.
    const auto convert = [&](const Conversion_Settings& channel, double milliamperes) {
        return st_Convert_Current(channel, View(), Reading_For(std::abs(milliamperes) * 50.0),
                                  milliamperes < 0.0 ? 0 : 1);
    };
    Conversion_Settings channel = Channel(3, 0, 0, 0);
    EXPECT_NEAR(convert(channel, 20.0).value, 20.0, 1e-4);
    EXPECT_NEAR(convert(channel, 30.0).value, 25.0, 1e-4);
    EXPECT_NEAR(convert(channel, -30.0).value, -25.0, 1e-4);
    EXPECT_EQ(convert(channel, 30.0).sensor, Open_Sensor::Unchanged);

    channel = Channel(3, 0, 0, 0);
    channel.Input_Range_Low = 4.0f;
    channel.Input_Range_High = 20.0f;
    channel.Display_Range_Low = 0.0f;
    channel.Display_Range_High = 100.0f;
    EXPECT_NEAR(convert(channel, 12.0).value, 50.0, 1e-3);
}

TEST_F(Conversion, Current_Chain_Uses_Range_2_Of_The_Other_Parity) {
    Set_Pair(4, 1.0f, 100.0f);                  // voltage range 2, even
    Set_Pair(18, 1.0f, 50.0f);                  // voltage range 2, odd
    const float reading = Reading_For(1000.0);  // 20 mA
    EXPECT_NEAR(st_Convert_Current(Channel(3, 0, 0, 0), View(), reading, 1).value, 21.0, 1e-4);
    EXPECT_NEAR(st_Convert_Current(Channel(3, 0, 0, 1), View(), reading, 1).value, 22.0, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Counter inputs

TEST(Counter_Conversion, Frequency_And_Flow_Rate) {
    Counter_Accumulator totals;
    Conversion_Settings channel = Channel(4, 0, 0, 16);
    channel.Unit = 0x101;  // low byte 1: kHz
    EXPECT_NEAR(st_Convert_Counter(channel, totals, 1500.0).value, 1.5, 1e-9);
    channel.Input_Range_High = 1.0f;  // frequency clamps to the input range
    EXPECT_EQ(st_Convert_Counter(channel, totals, 1500.0).value, 1.0);

    channel = Channel(4, 0, 1, 17);
    channel.Scale_Factor = 2.0f;
    channel.Unit = 1;
    channel.Unit_Type = 1;  // code 33: per minute
    EXPECT_NEAR(st_Convert_Counter(channel, totals, 10.0).value, 300.0, 1e-9);
    channel.Display_Range_High = 100.0f;  // flow clamps to the display range
    EXPECT_EQ(st_Convert_Counter(channel, totals, 10.0).value, 100.0);
    channel.Scale_Factor = 0.0f;
    EXPECT_EQ(st_Convert_Counter(channel, totals, 10.0).value, 0.0);
}

TEST(Counter_Conversion, Totaliser_Resets_Past_Its_Limit) {
    Counter_Accumulator totals;
    totals.totaliser_reset_limit = 100.0;
    Conversion_Settings channel = Channel(4, 1, 0, 18);
    channel.Scale_Factor = 1.0f;
    channel.Decimal_Places = 1;
    EXPECT_EQ(st_Convert_Counter(channel, totals, 60.0).value, 60.0);
    EXPECT_EQ(st_Convert_Counter(channel, totals, 40.0).value, 100.0);  // at the limit: kept
    EXPECT_EQ(st_Convert_Counter(channel, totals, 0.5).value, 0.0);     // past it: restart
    EXPECT_EQ(totals.totaliser_sum, 0.0);
    EXPECT_NEAR(st_Convert_Counter(channel, totals, 3.26).value, 3.3, 1e-6);
    channel.Scale_Factor = 0.0f;
    EXPECT_NEAR(st_Convert_Counter(channel, totals, 50.0).value, 3.3, 1e-6);
}

TEST(Counter_Conversion, Resettable_Counter_Adds_Single_Precision_Increments) {
    Counter_Accumulator totals;
    const Conversion_Settings channel = Channel(4, 2, 0, 19);
    EXPECT_EQ(st_Convert_Counter(channel, totals, 0.1).value, double{0.1f});
    EXPECT_EQ(st_Convert_Counter(channel, totals, 0.1).value, double{0.1f} + double{0.1f});
    EXPECT_EQ(totals.totaliser_sum, 0.0);
}

}  // namespace
