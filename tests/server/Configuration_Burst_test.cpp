// A PC configuration tool writes a channel and, right after its reply, the sampling rate, then
// starts streaming: the front end must end up measuring at the new rate. The channel change (its
// first write stops and configures the front end, the same channel written again does not) ends
// with the front end's start; the rate change configures it again close behind, so the engine's
// transmit thread may meet the start and the second configuration in one wake.
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/Waiting.h"
#include "tests/server/Engine_And_Server_Support.h"

namespace server_wire {
namespace {

// Every sampling code the device accepts, with the period the front end is then configured with
// (the shortest it takes is 8 ms).
struct Rate_Case {
    int code;
    int period_ms;
};
constexpr Rate_Case k_Rates[] = {
    // clang-format off
    {2, 8},
    {3, 20},
    {4, 40},
    {5, 100},
    {6, 200},
    {7, 1000},
    {8, 5000},
    {9, 10000},
    {10, 30000},
    {11, 60000},
    {12, 300000},
    {13, 600000},
    {14, 1800000},
    {15, 3600000},
    // clang-format on
};
// Rates whose first sample the test waits for on the stream.
constexpr int k_Longest_Period_Awaited_Ms = 1000;

struct Board_Front_End {
    bool running = false;
    long period_ms = -1;
};

Board_Front_End Front_End_State() {
    Board_Front_End state;
    auto reply = platform::board_link::Request("state");
    if (!reply || !reply->ok) return state;
    for (const auto& line : reply->lines) {
        if (!line.starts_with("frontend ")) continue;
        state.running = line.starts_with("frontend running");
        const auto at = line.find(" period ");
        if (at != std::string::npos) state.period_ms = std::stol(line.substr(at + 8));
    }
    return state;
}

class Configuration_Burst : public Engine_And_Server_Test {
protected:
    static std::string Commands_After(std::uint32_t after) {
        std::string names;
        for (const auto& [sequence, name] : Board_Commands()) {
            if (sequence > after) names += " " + name;
        }
        return names;
    }
    // True when the burst's channel change ended with its start: a START since `after`, after the
    // last STOP (a change of inputs stops the front end first; the same channel written again
    // does not). When the start and the rate's configuration met in one wake of the engine's
    // transmit thread, that start is the one sent right after the configuration; otherwise the
    // configuration reaches the front end while it runs, which keeps it sampling at the new period.
    static bool Started_After_Last_Stop(std::uint32_t after) {
        std::uint32_t last_stop = 0;
        std::uint32_t last_start = 0;
        for (const auto& [sequence, name] : Board_Commands()) {
            if (sequence <= after) continue;
            if (name == "STOP_MSP_DATA_ACQ") last_stop = std::max(last_stop, sequence);
            if (name == "START_MSP_DATA_ACQ") last_start = std::max(last_start, sequence);
        }
        return last_start != 0 && last_start > last_stop;
    }
};

TEST_F(Configuration_Burst, AChannelAndARateWrittenBackToBackLeaveTheDeviceStreamingAtEveryRate) {
    ASSERT_NO_FATAL_FAILURE(Start_Board());
    auto scenario = platform::board_link::Request("scenario input 0 thermocouple K temperature constant 100");
    ASSERT_TRUE(scenario && scenario->ok);
    Start_Engine();
    Start_Server();
    ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    Plug();

    const std::string accepted_channel = On_Wire(Reply_Frame(516, "ERRID 15001;"));
    const std::string accepted_rate = On_Wire(Reply_Frame(527, "ERRID 15001;"));
    const std::string stream_reply = Reply_Frame(557, "ERRID 15001;");
    for (const Rate_Case& rate : k_Rates) {
        SCOPED_TRACE("SRATE " + std::to_string(rate.code));
        const std::uint32_t before = Last_Board_Command();
        // The burst as the PC tool sends it, each request right after the previous reply.
        ASSERT_EQ(
            Exchange(
                "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; UTYPE 1; DECP 3;\r"),
            accepted_channel);
        // The logging rate goes with it: never faster than the sampling rate.
        ASSERT_EQ(Exchange("% 0 0 00527 SRATE " + std::to_string(rate.code) + "; LRATE " +
                           std::to_string(rate.code) + ";\r"),
                  accepted_rate);
        ASSERT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire(stream_reply));

        const bool streaming = Eventually([&] {
            const Board_Front_End front_end = Front_End_State();
            return Started_After_Last_Stop(before) && front_end.running &&
                   front_end.period_ms == rate.period_ms;
        });
        EXPECT_TRUE(streaming) << "front end " << (Front_End_State().running ? "running" : "stopped")
                               << " at " << Front_End_State().period_ms << " ms after"
                               << Commands_After(before);
        if (rate.period_ms <= k_Longest_Period_Awaited_Ms) {
            const auto frames = Frames(Receive_Until([](const std::string& text) {
                return text.find(" DATA 1:") != std::string::npos && text.back() == '\r';
            }));
            ASSERT_FALSE(frames.empty());
            for (const auto& frame : frames) {
                EXPECT_TRUE(frame.starts_with("0xA5 0x00 0x00 00557 ") &&
                            frame.find(" DATA 1:") != std::string::npos)
                    << frame;
            }
        }

        // Streaming off again; frames sent before the server read DATA 0 may still come first.
        Send("% 0 0 00557 DATA 0;\r");
        const auto stopped = Frames(Receive_Until(
            [&](const std::string& text) { return text.find(stream_reply) != std::string::npos; }));
        ASSERT_FALSE(stopped.empty());
        ASSERT_EQ(stopped.back(), stream_reply);
    }

    // Values the wizard never stores for a type K channel are refused, and the channel streams on.
    for (const char* item :
         {"SSTYP -1;", "SSTYP 9;", "CPINO -1;", "UNIT -1;", "LCLOR -1;", "DMAX 4294967296;"}) {
        EXPECT_EQ(Exchange(std::string("% 0 0 00516 CHID 1; ") + item + "\r"),
                  On_Wire(Reply_Frame(516, "ERRID 15234;")))
            << item;
    }
    ASSERT_EQ(Exchange("% 0 0 00527 SRATE 2; LRATE 2;\r"), accepted_rate);
    ASSERT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire(stream_reply));
    const auto frames = Frames(Receive_Until(
        [](const std::string& text) {
            return text.find(" DATA 1:") != std::string::npos && text.back() == '\r';
        },
        30s));
    ASSERT_FALSE(frames.empty()) << "channel 1 no longer streams";
    Send("% 0 0 00557 DATA 0;\r");
    const auto stopped = Frames(
        Receive_Until([&](const std::string& text) { return text.find(stream_reply) != std::string::npos; }));
    ASSERT_FALSE(stopped.empty());
}

// What a PC developer reads off the device: the sampling-rate list (528) gives the period of each
// code, the first entry being code 2. Every code of the list sets the front end to the period the
// list gives for it; the codes of the list's ends beyond it (1: 1 ms, 16 and 17) are refused.
TEST_F(Configuration_Burst, TheRateListGivesThePeriodTheFrontEndIsSetToForEachCode) {
    ASSERT_NO_FATAL_FAILURE(Start_Board());
    Start_Engine();
    Start_Server();
    ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    Plug();

    const std::string listed = Frames(Exchange("% 0 0 00528 SRATE ?;\r")).at(0);
    const std::string head = "0xA5 0x00 0x00 00528 ";
    ASSERT_TRUE(listed.starts_with(head)) << listed;
    const auto items = listed.find("SRATE ");
    ASSERT_NE(items, std::string::npos) << listed;
    std::vector<long> periods;
    std::istringstream list(listed.substr(items + 6));
    for (std::string entry; std::getline(list, entry, ',');) periods.push_back(std::stol(entry));
    std::vector<long> table;
    for (const Rate_Case& rate : k_Rates) table.push_back(rate.period_ms);
    ASSERT_EQ(periods, table) << listed;

    const std::string accepted = On_Wire(Reply_Frame(527, "ERRID 15001;"));
    // From the slowest down: each change is one the front end must follow.
    for (std::size_t position = periods.size(); position-- > 0;) {
        const int code = static_cast<int>(position) + 2;  // the list's first entry is code 2
        SCOPED_TRACE("SRATE " + std::to_string(code));
        ASSERT_EQ(
            Exchange("% 0 0 00527 SRATE " + std::to_string(code) + "; LRATE " + std::to_string(code) + ";\r"),
            accepted);
        EXPECT_TRUE(Eventually([&] { return Front_End_State().period_ms == periods[position]; }))
            << "the front end runs at " << Front_End_State().period_ms << " ms, the list says "
            << periods[position];
        EXPECT_EQ(Exchange("% 0 0 00527 SRATE ?;\r"),
                  On_Wire(Reply_Frame(527, "SRATE " + std::to_string(code) + ";")));
    }
    for (int code : {1, 16, 17}) {
        EXPECT_EQ(Exchange("% 0 0 00527 SRATE " + std::to_string(code) + ";\r"),
                  On_Wire(Reply_Frame(527, "ERRID 15234;")))
            << code;
    }
    EXPECT_EQ(Front_End_State().period_ms, periods.front()) << "a refused code changed the rate";
}

}  // namespace
}  // namespace server_wire
