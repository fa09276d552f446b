/*
 * Checks the scenario language from its text to its effect on the board. Parse_Scenario turns text
 * into a list of variant statements, or into an error message with an empty list, and
 * Apply_Statement carries one statement onto the front-end and gauge models at a given time in
 * milliseconds. Two tests read accepted text, one from a script written here and one from the
 * examples in Scenario_Help. Another pins the refusals word for word, and the last follows
 * statements into the models. The tests share no state.
 */
#include "sim/board/Scenario_Text.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "sim/board/Test_Physics.h"

namespace board {
namespace {

TEST(Scenario_Text, ParsesEveryStatementKind) {
    // Eighteen lines give sixteen statements, because the comment line and the blank line yield
    // none. The indices below count only the lines that hold a statement, so index 6 is "input 5
    // none" and index 8 the board temperature. A trailing comment and a line ending in \r\n are
    // mixed in on purpose: neither may end up in the last word of its statement.
    auto parsed = Parse_Scenario(
        "# bench set-up\n"
        "input 0 thermocouple K temperature sine 25 5 60\n"
        "input 1 voltage constant 1.5   # volts\n"
        "input 2 thermistor 10k ramp 20 80 600\n"
        "input 3 rtd pt1000 392 noise 100 0.5 42\r\n"
        "input 4 current step 0.004 0.02 10\n"
        "input 16 pulses frequency constant 250\n"
        "input 5 none\n"
        "\n"
        "cold-junction constant 23\n"
        "board-temperature constant 40\n"
        "battery-temperature sine 30 2 600\n"
        "adapter connected\n"
        "battery charge 35\n"
        "battery load 0.7\n"
        "battery disconnected\n"
        "fault frontend wrong-status 4\n"
        "fault gauge transfer\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    // Must stop the test on failure, since the indexing below relies on the count. A statement of
    // another kind at an index makes std::get throw.
    ASSERT_EQ(parsed.statements.size(), 16u);

    const auto& tc = std::get<Input_Statement>(parsed.statements[0]);
    EXPECT_EQ(tc.channel, 0);
    EXPECT_EQ(tc.sensor->kind, Sensor_Kind::Thermocouple);
    EXPECT_EQ(tc.sensor->thermocouple_type, 'K');
    EXPECT_EQ(tc.signal.Kind(), Signal::Shape::Sine);
    // 15 s is a quarter of the 60 s period, where the sine is 1: 25 + 5 * 1 = 30.
    EXPECT_NEAR(tc.signal.Value(15), 30, 1e-9);

    const auto& rtd = std::get<Input_Statement>(parsed.statements[3]);
    EXPECT_EQ(rtd.sensor->nominal_ohm, 1000);
    // The word 392 in the text stands for this coefficient; it is compared exactly, not within a
    // tolerance.
    EXPECT_EQ(rtd.sensor->alpha, 0.00392);
    EXPECT_EQ(rtd.signal.Kind(), Signal::Shape::Noise);

    EXPECT_FALSE(std::get<Input_Statement>(parsed.statements[6]).sensor);
    EXPECT_EQ(std::get<Board_Signal_Statement>(parsed.statements[8]).which,
              Board_Signal_Statement::Which::Board_Temperature);
    EXPECT_TRUE(std::get<Adapter_Statement>(parsed.statements[10]).connected);
    EXPECT_EQ(std::get<Battery_Statement>(parsed.statements[11]).value, 35);
    const auto& fault = std::get<Front_End_Fault_Statement>(parsed.statements[14]);
    EXPECT_EQ(fault.fault, Front_End_Fault::Wrong_Status);
    EXPECT_EQ(fault.status, 4);
    EXPECT_TRUE(std::get<Gauge_Fault_Statement>(parsed.statements[15]).transfer_fails);
}

// Every example of `devctl --help` is a statement the board takes, and together they show every
// kind of statement (a kind added to the grammar without an example fails here).
TEST(Scenario_Text, EveryHelpExampleParsesAndEveryKindHasOne) {
    std::istringstream help(Scenario_Help);
    std::set<std::size_t> kinds;
    bool nothing_wired = false;
    int examples = 0;
    for (std::string line; std::getline(help, line);) {
        // The search for quotes starts here, so a quote earlier in the line is not taken for the
        // start of a statement.
        const auto command = line.find("devctl scenario ");
        if (command == std::string::npos) continue;
        // The statements are the quoted arguments of the example's command line.
        for (auto open = line.find('\'', command); open != std::string::npos;
             open = line.find('\'', open + 1)) {
            const auto close = line.find('\'', open + 1);
            ASSERT_NE(close, std::string::npos) << line;
            const std::string statement = line.substr(open + 1, close - open - 1);
            auto parsed = Parse_Scenario(statement);
            ASSERT_TRUE(parsed.Ok()) << statement << ": " << parsed.error;
            ASSERT_EQ(parsed.statements.size(), 1u) << statement;
            // The index of the variant's alternative serves as the kind, so repeated examples of
            // one kind count once in the set.
            kinds.insert(parsed.statements[0].index());
            if (const auto* input = std::get_if<Input_Statement>(&parsed.statements[0])) {
                // "input N none" has the same variant index as a wired input, so the count of
                // kinds cannot show that it is missing. It needs this flag of its own.
                nothing_wired = nothing_wired || !input->sensor;
            }
            ++examples;
            // Moves on to the closing quote, so that the next search begins after it. Otherwise
            // that quote would be taken as the opening of another statement.
            open = close;
        }
    }
    // Guards the loop itself: if the help text changed so that no line matched, the checks inside
    // would not run at all.
    EXPECT_GE(examples, 9);
    EXPECT_EQ(kinds.size(), std::variant_size_v<Scenario_Statement>);
    EXPECT_TRUE(nothing_wired) << "no example of \"input N none\"";
}

// One refused text and the whole message expected for it, line number included.
struct Bad_Line {
    const char* text;
    const char* error;
};

TEST(Scenario_Text, BadLinesAreRefusedWithTheirLineAndReason) {
    // The blank first line of the second case shows that lines without a statement still count in
    // the reported number. Several cases sit just outside a limit, such as channel 20, status 0 or
    // a period of 0.
    const Bad_Line cases[] = {
        {"input 0 thermo K constant 1",
         "line 1: unknown 'thermo' (expected thermocouple, rtd, thermistor, voltage, "
         "current, bridge, pulses, resistance or none)"},
        {"\ninput 20 voltage constant 1", "line 2: channel number must be 0 to 19"},
        {"input 1.5 voltage constant 1", "line 1: channel number must be 0 to 19"},
        {"input 0 thermocouple Q constant 1", "line 1: unknown 'Q' (expected J, K, T, E, R, S, B, C or N)"},
        {"input 0 voltage temperature constant 1", "line 1: a voltage gives voltage, not temperature"},
        {"input 0 voltage sine 1 2", "line 1: missing sine period"},
        {"input 0 voltage sine 1 2 0", "line 1: sine period must be above 0"},
        {"input 0 voltage constant 1x", "line 1: value '1x' is not a number"},
        {"input 0 voltage constant nan", "line 1: value 'nan' is not a number"},
        {"input 0 voltage constant 1 2", "line 1: unexpected '2'"},
        {"input 0 pulses constant 10", "line 1: pulses need a counter input (channels 16-19)"},
        {"input 17 voltage constant 1", "line 1: channels 16-19 are counter inputs: only pulses"},
        {"input 2 rtd pt200 constant 1", "line 1: unknown 'pt200' (expected pt100, pt500 or pt1000)"},
        {"battery charge 120", "line 1: charge must be 0 to 100 %"},
        {"adapter maybe", "line 1: unknown 'maybe' (expected connected or disconnected)"},
        {"fault frontend wrong-status 0", "line 1: status must be 1 to 255"},
        {"launch rockets",
         "line 1: unknown 'launch' (expected input, cold-junction, board-temperature, "
         "battery-temperature, adapter, battery or fault)"},
        {"input", "line 1: missing channel number"},
    };
    // A refused text must leave no statements behind, so that a caller cannot apply part of it.
    for (const auto& c : cases) {
        auto parsed = Parse_Scenario(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_TRUE(parsed.statements.empty()) << c.text;
    }
}

TEST(Scenario_Text, StatementsChangeTheBoard) {
    testing::Test_Physics physics;
    Front_End_Model fe(physics);
    Battery_Gauge_Model gauge;
    auto parsed = Parse_Scenario(
        "input 1 voltage ramp 0 2 10\n"
        "cold-junction constant 30\n"
        "adapter connected\n"
        "battery charge 40\n"
        "fault frontend silent\n"
        "fault gauge transfer\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    // All statements take effect at 5000 ms on the board's clock, the origin from which the ramp
    // below is measured.
    for (const auto& s : parsed.statements) {
        Apply_Statement(s, fe, gauge, 5000);
    }
    // Signals start when they are set.
    EXPECT_NEAR(fe.Electrical(1, 10000).terminal_mV, 1000.0, 1e-9);
    EXPECT_EQ(fe.Electrical(1, 10000).cold_junction_c, 30.0);
    EXPECT_TRUE(gauge.Adapter_Connected());
    // The text gives the charge in percent and the gauge reports a fraction: 40 becomes 0.4.
    EXPECT_NEAR(gauge.State_Of_Charge(), 0.4, 1e-12);
    EXPECT_EQ(fe.Fault(), Front_End_Fault::Silent);
    EXPECT_TRUE(gauge.Transfer_Fault());

    // Using at() makes a failed parse throw here instead of reading past an empty list. The
    // statement removes the input that the script above had set on channel 1.
    Apply_Statement(Parse_Scenario("input 1 none").statements.at(0), fe, gauge, 6000);
    EXPECT_FALSE(fe.Input(1));
}

}  // namespace
}  // namespace board
