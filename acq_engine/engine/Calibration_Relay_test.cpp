// The engine's half of the server's calibration requests: value counts from the shared table, the
// store each command's values go to and the command that then goes out.

#include "acq_engine/engine/Calibration_Relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each call down as one line of text, in the order received, so a single vector comparison
// checks the stores, their arguments and their order together.
class Recording_Sink final : public Calibration_Sink {
public:
    std::vector<std::string> calls;
    void Set_Calibration_Value(std::int32_t p, std::int32_t v) override {
        calls.push_back("value " + std::to_string(p) + " " + std::to_string(v));
    }
    void Set_Calibration_Extra(std::int32_t e) override { calls.push_back("extra " + std::to_string(e)); }
    // Only the first and last elements are written down: {1, 2, 3, 4} becomes "firmware 1.4", so
    // the middle ones are not compared.
    void Set_Firmware_Version_Bytes(const std::array<std::int32_t, 4>& b) override {
        calls.push_back("firmware " + std::to_string(b[0]) + "." + std::to_string(b[3]));
    }
    void Set_Hardware_Version_Bytes(const std::array<std::int32_t, 6>& b) override {
        calls.push_back("hardware " + std::to_string(b[0]) + "." + std::to_string(b[5]));
    }
    void Queue_Command(std::int32_t id) override { calls.push_back("command " + std::to_string(id)); }
    void Answer_Not_Taken() override { calls.push_back("not taken"); }
};

// The cases cover each value count the relay handles (1, 2, 3, 4 and 6). For command 30 they take
// both ends of the selector range, 1 and 9, and the values just outside it, 0 and 10, where the
// selector is still stored but no command follows.
TEST(Calibration_Relay_Test, EachCommandStoresItsValuesThenQueuesItsCommand) {
    struct Case {
        std::int32_t command;
        std::vector<std::int32_t> values;
        std::vector<std::string> calls;
    } cases[] = {
        {18, {3, 1234}, {"value 3 1234", "command 18"}},
        {57, {1, -5}, {"value 1 -5", "command 57"}},
        {42, {0, 77}, {"value 0 77", "command 42"}},
        {51, {2, 100, 9}, {"value 2 100", "extra 9", "command 51"}},
        {7, {424242}, {"value 0 424242", "command 7"}},
        {29, {4}, {"value 0 4", "command 29"}},
        {11, {1, 2, 3, 4}, {"firmware 1.4", "command 11"}},
        {9, {1, 2, 3, 4, 5, 6}, {"hardware 1.6", "not taken"}},  // six values, nothing sent
        {30, {6}, {"value 0 6", "command 53"}},
        {30, {1}, {"value 0 1", "command 30"}},
        {30, {9}, {"value 0 9", "command 60"}},
        {30, {10}, {"value 0 10", "not taken"}},  // stored, nothing asked
        {30, {0}, {"value 0 0", "not taken"}},
    };
    for (const auto& c : cases) {
        // A new sink for each case, so that calls from an earlier case cannot count towards this
        // one.
        Recording_Sink sink;
        EXPECT_TRUE(Relay_Calibration(c.command, c.values, sink)) << c.command;
        EXPECT_EQ(sink.calls, c.calls) << c.command;
    }
}

// Command 18 takes two values and is tried with one too few and one too many. Command 9 gets four,
// a length the relay does store for command 11, which shows that the command's own count decides.
TEST(Calibration_Relay_Test, CommandsThatAreNotRelayedOrWrongCountsDoNothing) {
    struct Case {
        std::int32_t command;
        std::vector<std::int32_t> values;
    } cases[] = {{0, {}}, {41, {}}, {3, {1}}, {99, {1, 2}}, {18, {1}}, {18, {1, 2, 3}}, {9, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        Recording_Sink sink;
        EXPECT_FALSE(Relay_Calibration(c.command, c.values, sink)) << c.command;
        // The false result alone would not show that a refused request left the sink untouched.
        EXPECT_TRUE(sink.calls.empty()) << c.command;
    }
    EXPECT_EQ(Relay_Value_Count(41), std::nullopt);
    EXPECT_EQ(Relay_Value_Count(52), 3u);
}

}  // namespace
