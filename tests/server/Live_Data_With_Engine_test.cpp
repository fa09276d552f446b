// The PC on the USB serial port streams what the board measures: the scenario's voltage goes
// through the acquisition engine's conversion and publication into the server's DATA frames.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "tests/server/Engine_And_Server_Support.h"

namespace server_wire {
namespace {

struct Sample {
    long channel = 0;
    double value = 0.0;
};

// The samples of one DATA frame ("... 00557 <length> DATA 1:25.000000,1:25.000000; "), with its
// length field checked against the payload; nothing when the frame is not a DATA frame.
std::optional<std::vector<Sample>> Data_Samples(const std::string& frame) {
    const std::string head = "0xA5 0x00 0x00 00557 ";
    if (!frame.starts_with(head)) return std::nullopt;
    char* end = nullptr;
    const long length = std::strtol(frame.c_str() + head.size(), &end, 10);
    const std::string rest(end);
    if (!rest.starts_with(" DATA ") || !rest.ends_with("; ")) return std::nullopt;
    const std::string items = rest.substr(6, rest.size() - 8);
    EXPECT_EQ(static_cast<std::size_t>(length), items.size() + 6) << frame;
    std::vector<Sample> samples;
    std::size_t begin = 0;
    while (begin <= items.size()) {
        std::size_t comma = items.find(',', begin);
        if (comma == std::string::npos) comma = items.size();
        const std::string item = items.substr(begin, comma - begin);
        Sample sample;
        char* after_number = nullptr;
        sample.channel = std::strtol(item.c_str(), &after_number, 10);
        EXPECT_EQ(*after_number, ':') << item;
        const std::string value = after_number + 1;
        const std::size_t point = value.find('.');
        EXPECT_TRUE(point != std::string::npos && value.size() - point - 1 == 6) << "six decimals: " << item;
        sample.value = std::strtod(value.c_str(), nullptr);
        samples.push_back(sample);
        begin = comma + 1;
    }
    return samples;
}

class Live_Data_With_Engine : public Engine_And_Server_Test {};

TEST_F(Live_Data_With_Engine, DataOneStreamsTheScenarioValuesAndDataZeroStopsThem) {
    ASSERT_NO_FATAL_FAILURE(Start_Board());
    Start_Engine();
    Start_Server();
    ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    Plug();

    // The PC program first reads the channels and the session, as the pump needs both.
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Reply_Frame(517, "CHL 1:1;")));
    EXPECT_EQ(Exchange("% 0 0 00527 SRATE ?;\r"), On_Wire(Reply_Frame(527, "SRATE 5;")));
    // Publication is off: the engine's values reach no frame.
    EXPECT_EQ(Receive(1, 500ms), "");

    const std::string accepted = Reply_Frame(557, "ERRID 15001;");
    Send("% 0 0 00557 DATA 1;\r");
    auto frames = Frames(Receive(11, 60s));
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(frames[0], accepted);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        auto samples = Data_Samples(frames[i]);
        ASSERT_TRUE(samples) << frames[i];
        ASSERT_FALSE(samples->empty()) << frames[i];
        for (const Sample& sample : *samples) {
            EXPECT_EQ(sample.channel, 1) << frames[i];
            EXPECT_NEAR(sample.value, Scenario_Value, Scenario_Tolerance) << frames[i];
        }
    }

    // Frames sent before the server read DATA 0 may still come ahead of its reply; none after it.
    Send("% 0 0 00557 DATA 0;\r");
    frames = Frames(
        Receive_Until([&](const std::string& text) { return text.find(accepted) != std::string::npos; }));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), accepted);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_TRUE(Data_Samples(frames[i])) << frames[i];
    EXPECT_EQ(Receive(1, 1s), "");

    // A second DATA 1 streams again: the engine took the stop and the start as often as they came.
    Send("% 0 0 00557 DATA 1;\r");
    frames = Frames(Receive(3, 60s));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], accepted);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        auto samples = Data_Samples(frames[i]);
        ASSERT_TRUE(samples) << frames[i];
        for (const Sample& sample : *samples) EXPECT_NEAR(sample.value, Scenario_Value, Scenario_Tolerance);
    }
}

// The engine publishes for a PC exactly while one streams, however late it takes the requests: a
// channel change keeps its listener busy while the PC asks for the stream and ends it (by DATA 0
// or by pulling the cable), or ends it and asks again. The live area the server copies out is
// what shows it: its counts end at 0 once the stream is nobody's, and fill while it is the PC's.
TEST_F(Live_Data_With_Engine, TheEngineEndsOnTheStreamAskedLastWhateverItWasBusyWith) {
    ASSERT_NO_FATAL_FAILURE(Start_Board());
    Start_Engine();
    Start_Server();
    ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    auto area =
        platform::Shared_Area::Create_Or_Open(named_objects::Channel_Data, sizeof(live_data::Live_Data_Area));
    auto mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Live_Data_Mutex);
    ASSERT_TRUE(area && mutex);
    const auto published = [&] {
        const platform::Named_Mutex_Lock hold(mutex, live_data::k_Mutex_Wait_Ms);
        if (!hold) return false;
        live_data::Live_Data_Area copy;
        std::memcpy(&copy, area.Data(), sizeof copy);
        return copy.count[0] != 0;
    };
    const std::string accepted = Reply_Frame(557, "ERRID 15001;");
    // Each request goes once, also right after a plug: the line keeps it until the server has the
    // plug, and a request the server never answers is a fault of its own.
    const auto asked = [&](const char* request) {
        Send(request);
        return Receive_Until([&](const std::string& text) {
                   return text.find(accepted) != std::string::npos;
               }).find(accepted) != std::string::npos;
    };

    enum class Step { Data_1, Data_0, Pull, Plug };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool streams;
    };
    const Case cases[] = {
        {"DATA 1, then DATA 0", {Step::Data_1, Step::Data_0}, false},
        {"DATA 1, then the cable pulled", {Step::Data_1, Step::Pull}, false},
        {"DATA 0, then DATA 1", {Step::Data_0, Step::Data_1}, true},
        {"the cable pulled, plugged again, DATA 1", {Step::Pull, Step::Plug, Step::Data_1}, true},
    };
    Plug();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t before = Last_Board_Command();
        // The engine takes the channel change, which ends with a START to the front end.
        ASSERT_EQ(settings_.Channel_Settings_Edit(0, Percent_Of_Ten_Volts()), 0);
        for (Step step : c.steps) {
            switch (step) {
                case Step::Data_1: ASSERT_TRUE(asked("% 0 0 00557 DATA 1;\r")); break;
                case Step::Data_0: ASSERT_TRUE(asked("% 0 0 00557 DATA 0;\r")); break;
                case Step::Pull: Unplug(); break;
                case Step::Plug: Plug(); break;
            }
        }
        ASSERT_TRUE(Board_Received("START_MSP_DATA_ACQ", before)) << "the channel change never ended";
        if (c.streams) {
            EXPECT_TRUE(Eventually(published)) << "the engine publishes nothing for the PC that streams";
        } else {
            // A tick the engine made before it read the change may still fill the area once; then
            // it stays empty.
            EXPECT_TRUE(Eventually([&] { return platform::testing::Nothing_Happens_Within(2s, published); }))
                << "the engine publishes for nobody";
        }
        // The next case begins with no stream and a cable in.
        Unplug();
        Plug();
        ASSERT_TRUE(asked("% 0 0 00557 DATA 0;\r"));
        ASSERT_TRUE(Eventually([&] { return platform::testing::Nothing_Happens_Within(200ms, published); }));
    }
}

}  // namespace
}  // namespace server_wire
