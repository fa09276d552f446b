// Thermocouples end to end: the board's terminal block (the cold junction) moves from a winter's
// day outdoors to a warm room while three thermocouples sit at 100 °C; what the touch-screen
// program receives stays within the accuracy a user expects of the NIST ITS-90 tables. A PT100
// beside a thermocouple reads the board in every frame.

#include <signal.h>

#include <algorithm>
#include <cmath>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace engine_test {
namespace {

struct Thermocouple_Channel {
    const wchar_t* name;
    const char* scenario_type;
    std::int32_t sub_type;  // 0 J, 1 K, 2 T
};
// List position = input = channel number.
constexpr Thermocouple_Channel k_Channels[] = {{L"K", "K", 1}, {L"J", "J", 0}, {L"T", "T", 2}};
constexpr double k_Hot_Junction = 100.0;
constexpr double k_Accuracy = 0.5;

Param_Store::Channel_Parameters Thermocouple(const Thermocouple_Channel& channel, std::int32_t number) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = number;
    record.Input_Type = 0;
    record.Sensor_Type = 0;
    record.Sub_Type = channel.sub_type;
    record.Unit_Type = 1;  // metric: unit 0 is °C
    record.Unit = 0;
    record.Decimal_Places = 2;
    record.Filter = 0;  // each value its own reading: a change of the block shows at once
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, channel.name));
    return record;
}

class Thermocouple_Test : public Engine_Test {
protected:
    // The next `count` values of each of the first `channels` channels, received after the call.
    std::vector<std::vector<double>> Next_Values(std::size_t count,
                                                 std::size_t channels = std::size(k_Channels)) {
        auto* display = &Display();
        std::vector<std::vector<double>> received(channels);
        double values[k_Max_Values_Per_Take];
        int taken = 0;
        for (std::size_t position = 0; position < received.size(); ++position) {
            (void)display->Get_Channel_Values(static_cast<int>(position), taken, values);  // older ones
        }
        EXPECT_TRUE(Eventually([&] {
            bool all = true;
            for (std::size_t position = 0; position < received.size(); ++position) {
                if (display->Get_Channel_Values(static_cast<int>(position), taken, values) == 1) {
                    received[position].insert(received[position].end(), values, values + taken);
                }
                all = all && received[position].size() >= count;
            }
            return all;
        }));
        return received;
    }
};

TEST_F(Thermocouple_Test, KJAndTAt100DegreesReadRightWithTheTerminalBlockFromMinus20To45Degrees) {
    auto* display = &Display();
    ASSERT_EQ(display->StartThread(), 1);
    for (std::size_t n = 0; n < std::size(k_Channels); ++n) {
        Ask("scenario input " + std::to_string(n) + " thermocouple " + k_Channels[n].scenario_type +
            " temperature constant 100");
    }
    Ask("scenario cold-junction constant 25");
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    for (std::size_t n = 0; n < std::size(k_Channels); ++n) {
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings.Channel_Settings_Set(Thermocouple(k_Channels[n], static_cast<std::int32_t>(n))),
                  0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    }

    // -20 °C is below 0 °F, where the block's sensor reads negative.
    for (const double cold_junction : {-20.0, -10.0, 0.0, 45.0}) {
        Ask("scenario cold-junction constant " + std::to_string(cold_junction));
        // Values of frames sampled before the change may still be on their way: the later half
        // of what comes next is measured with the new block temperature.
        const auto received = Next_Values(40);
        for (std::size_t position = 0; position < received.size(); ++position) {
            const auto& values = received[position];
            ASSERT_GE(values.size(), 40u);
            for (std::size_t i = values.size() - 20; i < values.size(); ++i) {
                EXPECT_NEAR(values[i], k_Hot_Junction, k_Accuracy)
                    << "type " << k_Channels[position].scenario_type << " with the block at " << cold_junction
                    << " °C, value " << i;
            }
        }
    }
    EXPECT_TRUE(Engine_Running());
}

// The engine's transmit thread held up through the whole start-up schedule (the board stopped,
// as a busy front end or a loaded machine stalls it): every calibration read-back the schedule
// queued meanwhile still reaches the board, and the engine converts both parities of input with
// the board's own calibration, not with its factory values (a type K input once read 99.2 °C at
// 100 °C for as long as the engine ran). The board is stopped before the engine starts, so the
// schedule always runs against a held link.
using Held_Board_Test = Thermocouple_Test;

TEST_F(Held_Board_Test, EveryCalibrationReadBackAndIdentityReadQueuedWhileTheBoardWasHeldReachesItAndIsUsed) {
    auto* display = &Display();
    ASSERT_EQ(display->StartThread(), 1);
    // Type K on an even and an odd input: each parity has its own voltage block.
    for (int input : {0, 1})
        Ask("scenario input " + std::to_string(input) + " thermocouple K temperature constant 100");
    Ask("scenario cold-junction constant 25");
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Poll_Commands();
    const std::uint32_t before_start = log_.empty() ? 0 : log_.rbegin()->first;
    {
        ASSERT_EQ(::kill(board_->Pid(), SIGSTOP), 0);
        struct Release {
            pid_t pid;
            ~Release() { (void)::kill(pid, SIGCONT); }
        } release{board_->Pid()};
        Start_Engine();
        // The schedule has queued all it asks for once the engine says it is done.
        ASSERT_TRUE(Wait_For_Start_Up());
    }
    std::vector<std::string> missing;
    EXPECT_TRUE(Eventually(
        [&] {
            Poll_Commands();
            missing.clear();
            const auto sent = Names(Log_After(before_start));
            for (const std::string& name : k_Start_Up_Commands)
                if (std::find(sent.begin(), sent.end(), name) == sent.end()) missing.push_back(name);
            return missing.empty();
        },
        platform::testing::Fault_Limit, 100ms))
        << "never reached the board: " << ::testing::PrintToString(missing);

    const Thermocouple_Channel even_and_odd[] = {{L"K even", "K", 1}, {L"K odd", "K", 1}};
    for (std::int32_t n : {0, 1}) {
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings.Channel_Settings_Set(Thermocouple(even_and_odd[n], n)), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    }
    // The later half of what comes is measured with both channels configured.
    const auto received = Next_Values(40, 2);
    for (std::size_t input = 0; input < received.size(); ++input) {
        const auto& values = received[input];
        ASSERT_GE(values.size(), 40u);
        for (std::size_t i = values.size() - 20; i < values.size(); ++i)
            EXPECT_NEAR(values[i], k_Hot_Junction, 0.1) << "input " << input << ", value " << i;
    }
    EXPECT_TRUE(Engine_Running());
}

struct Mixed_Channel {
    const char* name;
    double value;
};
// List position = position in the touch-screen program's queue.
constexpr Mixed_Channel k_Mixed_Channels[] = {{"Ofen", 100.0}, {"Bad", 50.0}};
constexpr std::size_t k_Mixed_Values = 400;  // about 3 s of frames at the fastest sampling

Param_Store::Channel_Parameters Temperature_Channel(const wchar_t* name, std::int32_t number,
                                                    std::int32_t sensor_type, std::int32_t sub_type) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = number;
    record.Input_Type = 0;
    record.Sensor_Type = sensor_type;
    record.Sub_Type = sub_type;
    record.Unit_Type = 1;  // metric: unit 0 is °C
    record.Unit = 0;
    record.Decimal_Places = 2;
    record.Filter = 0;  // each value its own frame's readings
    record.Display_Range_Low = -200.0f;
    record.Display_Range_High = 1370.0f;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    return record;
}

// A three-wire PT100 across inputs 3 and 4 beside a type K thermocouple at the front end's
// fastest sampling. Each takes two readings of an input per frame; a conversion pass that paired a
// reading with one of the next frame (it once met a frame the link was still storing) read the
// PT100 at 660 °C for as long as it ran, so the test watches many frames, not one. (The
// touch-screen program's queue of this process serves one test, as in the test above.)
using Pt100_Beside_Thermocouple_Test = Engine_Test;

TEST_F(Pt100_Beside_Thermocouple_Test, BothReadTheBoardInEveryFrame) {
    auto* display = &Display();
    ASSERT_EQ(display->StartThread(), 1);
    Ask("scenario input 0 thermocouple K temperature constant 100");
    Ask("scenario input 2 rtd pt100 392 temperature constant 50");
    Ask("scenario cold-junction constant 25");
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    // Type K on input 1; PT100 (alpha 0.00392, three wires) on the pair of inputs 3 and 4.
    for (const auto& record : {Temperature_Channel(L"Ofen", 0, 0, 1), Temperature_Channel(L"Bad", 1, 2, 3)}) {
        const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
        ASSERT_EQ(settings.Channel_Settings_Set(record), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    }

    // A channel's values start with its first frame of the new configuration; from then on each
    // one reads the board.
    std::vector<std::vector<double>> received(std::size(k_Mixed_Channels));
    double values[k_Max_Values_Per_Take];
    int taken = 0;
    std::vector<double> last(std::size(k_Mixed_Channels), std::nan(""));
    EXPECT_TRUE(Eventually([&] {
        bool all = true;
        for (std::size_t position = 0; position < received.size(); ++position) {
            if (display->Get_Channel_Values(static_cast<int>(position), taken, values) == 1) {
                auto& own = received[position];
                if (taken > 0) last[position] = values[taken - 1];
                for (int k = 0; k < taken; ++k) {
                    const bool reads = std::abs(values[k] - k_Mixed_Channels[position].value) <= k_Accuracy;
                    if (!own.empty() || reads) own.push_back(values[k]);
                }
            }
            all = all && received[position].size() >= k_Mixed_Values;
        }
        return all;
    })) << "values of a channel never read the board: the last of Ofen "
        << last[0] << ", of Bad " << last[1];
    for (std::size_t position = 0; position < received.size(); ++position) {
        const auto& own = received[position];
        const auto wrong = std::count_if(own.begin(), own.end(), [&](double v) {
            return std::abs(v - k_Mixed_Channels[position].value) > k_Accuracy;
        });
        EXPECT_EQ(wrong, 0) << "of " << own.size() << " values of " << k_Mixed_Channels[position].name
                            << ", the last " << (own.empty() ? 0.0 : own.back());
    }
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
