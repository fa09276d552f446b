#include "server/link/Network_Link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "common/User_Credential_Message.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "settings/Configuration_Manager.h"

namespace server {
namespace {

// The dispatcher as the link and the bridge see it: records every request and answers the ones
// the link reads from with what the real groups would say.
class Recording_Runner final : public Text_Command_Runner {
public:
    std::string Run_Internal_Request(std::string_view request) override {
        requests.emplace_back(request);
        if (request == "% 0 0 00517 CHL ?;") return channel_list;
        if (request.starts_with("% 0 0 00516 CHID ")) return "0xA5 0x00 0x00 00516 16 ITYPE 2;STYPE 0; ";
        if (request == "% 0 0 00527 SRATE ?;") return "0xA5 0x00 0x00 00527 9 SRATE 2; ";
        if (request == "% 0 0 00527 SRATE ?; LRATE ?;" && !rates.empty()) {
            std::string reply = "0xA5 0x00 0x00 00527 16 " + rates.front() + " ";
            rates.pop_front();
            return reply;
        }
        return "0xA5 0x00 0x00 00000 12 ERRID 15001; ";
    }
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    std::string channel_list = "0xA5 0x00 0x00 00517 13 CHL 1:1,5:2; ";
    std::vector<std::string> requests;
    // The rates the next rates queries read ("SRATE n;LRATE n;"); none: the query is refused.
    std::deque<std::string> rates;
};

// The link logs in as nobody: it works on the device's current user.
std::vector<std::string> Link_Opening() {
    return {"% 0 0 00527 SRATE ?;",
            "% 0 0 00517 CHL ?;",
            "% 0 0 00516 CHID 1; ITYPE ?; STYPE ?;",
            "% 0 0 00516 CHID 5; ITYPE ?; STYPE ?;",
            "% 0 0 00527 SRATE ?;",
            "% 0 0 00527 SRATE 3;",
            "% 0 0 00557 DATA 1;"};
}
std::vector<std::string> Link_Closing() { return {"% 0 0 00557 DATA 0;"}; }

class Link : public ::testing::Test {
protected:
    Link() { Size_Server_Holding_Registers(map); }

    void Send_Credential(std::u16string_view text) {
        User_Credential_Message message{};
        std::memcpy(message.text, text.data(), text.size() * sizeof(char16_t));
        ASSERT_TRUE(
            Message_Queue_Manager::get_Instance()->Write_Buffer(credentials, &message, sizeof message, 0));
    }
    // True when the event was set since the last look (each look consumes it).
    static bool Was_Set(platform::Named_Event& event) {
        return event.Wait(0) == platform::Wait_Result::Signalled;
    }

    // The link's state when it was written since the last look (each look consumes the event);
    // none when it was not.
    std::optional<std::uint32_t> Told() {
        if (!Was_Set(remote_link.Changed())) return std::nullopt;
        const auto record = remote_link.Read();
        if (!record) return std::nullopt;
        return record->value;
    }
    static constexpr std::optional<std::uint32_t> Open = shared_state::Remote_Link_Open;
    static constexpr std::optional<std::uint32_t> Closed = shared_state::Remote_Link_Closed;
    static constexpr std::optional<std::uint32_t> Nothing = std::nullopt;

    std::uint16_t Register(std::uint16_t address) { return map.Holding_Registers().Get(address); }

    platform::testing::Temp_Device_Root root;
    // The touch-screen program's side of the link's state.
    shared_state::Shared_State remote_link = shared_state::Shared_State::Open(shared_state::Remote_Link);
    Queue_Handle credentials =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::MSGQ_USERCRED);
    Queue_Handle wifi_state =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::MSGQ_WIFISTAT);

    Recording_Runner runner;
    Modbus_Register_Map map{false};
    Modbus_Command_Bridge bridge{runner};
    std::deque<std::string> samples;  // what the pump hands out, one batch a call
    int pump_calls = 0;
    Network_Link link{runner, bridge, map, [this](std::span<char> items) {
                          ++pump_calls;
                          if (samples.empty()) return;
                          std::strncpy(items.data(), samples.front().c_str(), items.size() - 1);
                          samples.pop_front();
                      }};
};

TEST_F(Link, AClientOpensOneLinkAndItsLeavingClosesIt) {
    EXPECT_FALSE(link.Link_Turn(3));  // no client: the loop serves the USB port
    EXPECT_TRUE(runner.Take().empty());

    link.Client_Connected();
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(runner.Take(), Link_Opening());
    EXPECT_EQ(Told(), Open);
    EXPECT_EQ(pump_calls, 2);  // what was published before the link, taken out; then its first

    for (int turn = 0; turn < 3; ++turn) EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_TRUE(runner.Take().empty());
    EXPECT_EQ(Told(), Nothing);
    EXPECT_EQ(pump_calls, 5);

    link.Client_Disconnected();
    EXPECT_TRUE(link.Link_Turn(3));  // the closing turn is served too
    EXPECT_EQ(runner.Take(), Link_Closing());
    EXPECT_EQ(Told(), Closed);
    EXPECT_FALSE(link.Link_Turn(3));
    EXPECT_EQ(Told(), Nothing);
}

TEST_F(Link, NoLinkBeforeTheModelIsKnownNorForTheSmallModels) {
    for (std::uint16_t model : {0, 1, 2}) {
        SCOPED_TRACE(model);
        link.Client_Connected();
        for (int turn = 0; turn < 3; ++turn) EXPECT_FALSE(link.Link_Turn(model));
        link.Client_Disconnected();
        EXPECT_FALSE(link.Link_Turn(model));
        EXPECT_TRUE(runner.Take().empty());
        EXPECT_EQ(Told(), Nothing);
    }
    // A client already there when the model becomes known gets its link then.
    link.Client_Connected();
    EXPECT_FALSE(link.Link_Turn(0));
    EXPECT_TRUE(link.Link_Turn(4));
    EXPECT_EQ(Told(), Open);
    EXPECT_EQ(runner.Take(), Link_Opening());
}

TEST_F(Link, AClientThatCameAndWentBetweenTwoTurnsGetsExactlyOneOpeningAndClosing) {
    link.Client_Connected();
    link.Client_Disconnected();
    link.Client_Connected();  // a second client is already waiting
    // The first client's link opened and closed before the screen looked: it reads the last.
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Told(), Closed);
    // The second client's own link.
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Told(), Open);
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Told(), Nothing);
    link.Client_Disconnected();
    EXPECT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Told(), Closed);
    EXPECT_FALSE(link.Link_Turn(3));
    const auto requests = runner.Take();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string("% 0 0 00557 DATA 1;")), 2);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string("% 0 0 00557 DATA 0;")), 2);
}

// The touch-screen program still hands over its user's credentials; the link takes them off the
// queue and never logs in with them, whatever they hold: a log-in of the link would make that
// account the device's current user while nobody is on the screen, and outlive the session that
// handed it over.
TEST_F(Link, HandedOverCredentialsNeverLogTheLinkIn) {
    const std::u16string handed_over[] = {
        u"alice",        u"s3cret pass",      // a user's
        u"eve; PSW x",   u"y",                // a ";" would end the name and add an item
        u"eve",          u"x;\r% 0 0 00502",  // nor may the password carry one, or a line end
        u"\u5c71\u5ddd", u"pw",               // no 8-bit form
    };
    for (const auto& text : handed_over) {
        Send_Credential(text);
        link.Queue_Step();
    }
    for (int client = 0; client < 2; ++client) {
        link.Client_Connected();
        ASSERT_TRUE(link.Link_Turn(3));
        EXPECT_EQ(runner.Take(), Link_Opening());
        link.Client_Disconnected();
        ASSERT_TRUE(link.Link_Turn(3));
        EXPECT_EQ(runner.Take(), Link_Closing());
    }
}

TEST_F(Link, TheWifiStateLandsInRegister799) {
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(wifi_state, 3, 0));
    link.Queue_Step();
    EXPECT_EQ(Register(Modbus_Layout::Wifi_Register), 3);
    link.Queue_Step();  // nothing new: the value stays
    EXPECT_EQ(Register(Modbus_Layout::Wifi_Register), 3);
}

TEST_F(Link, LiveValuesGoIntoTheSlotsOfTheListedChannels) {
    // Channel 1 at position 1 (slot 1, 530/531), channel 5 at position 2 (slot 2, 532/533). The
    // first batch was published before the link opened: none of it lands.
    samples = {"1:7.000000,5:7.000000", "1:1.000000,5:12.500000", "", "1:-2.250000"};
    link.Client_Connected();
    ASSERT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Register(532), 0x4148);
    EXPECT_EQ(Register(533), 0x0000);
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    EXPECT_EQ(Register(530), one >> 16);
    EXPECT_EQ(Register(531), one & 0xFFFF);
    ASSERT_TRUE(link.Link_Turn(3));  // no new samples: the values stay
    EXPECT_EQ(Register(530), one >> 16);
    ASSERT_TRUE(link.Link_Turn(3));
    const std::uint32_t minus = std::bit_cast<std::uint32_t>(-2.25f);
    EXPECT_EQ(Register(530), minus >> 16);
    EXPECT_EQ(Register(531), minus & 0xFFFF);
    EXPECT_EQ(Register(532), 0x4148);
}

// While the link is open the places follow the channel list, whatever changed it (here the
// settings library, as a screen's edit or another user's list loaded does): the list is read
// again, a place no channel holds any more reads 0, and the channel's values go to its new place.
// An announcement that leaves the list's places as they were reads nothing.
TEST_F(Link, ThePlacesFollowEveryChangeOfTheChannelList) {
    samples = {"", "1:1.000000,5:12.500000"};
    link.Client_Connected();
    ASSERT_TRUE(link.Link_Turn(3));
    ASSERT_EQ(Register(532), 0x4148);
    (void)runner.Take();

    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Param_Store::Channel_Parameters record;
    record.Channel_Number = 2;
    record.Input_Type = 2;
    runner.channel_list = "0xA5 0x00 0x00 00517 8 CHL 1:3; ";
    samples = {"1:4.000000"};
    ASSERT_EQ(settings.Channel_Settings_Set(record), 0);
    ASSERT_TRUE(link.Link_Turn(3));
    const auto requests = runner.Take();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string("% 0 0 00517 CHL ?;")), 1);
    EXPECT_EQ(link.Is_Open(), true);
    for (std::uint16_t address : {530, 531, 532, 533}) EXPECT_EQ(Register(address), 0) << address;
    EXPECT_EQ(Register(534), std::bit_cast<std::uint32_t>(4.0f) >> 16);

    ASSERT_TRUE(Param_Store::Configuration_Manager::Notify(Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL));
    ASSERT_TRUE(link.Link_Turn(3));
    EXPECT_TRUE(runner.Take().empty());
}

// Traced, as every error is; a pump that fails at every turn leaves a line a second at most.
TEST_F(Link, APumpThatThrowsLosesItsSamplesOnly) {
    Network_Link throwing{runner, bridge, map,
                          [](std::span<char>) -> void { throw std::runtime_error("area gone"); }};
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    throwing.Client_Connected();
    for (int turn = 0; turn < 20; ++turn) EXPECT_TRUE(throwing.Link_Turn(3));
    EXPECT_TRUE(throwing.Is_Open());
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const std::string traced = ::testing::internal::GetCapturedStderr();
    int lines = 0;
    for (std::size_t at = traced.find("live values not refreshed: area gone"); at != std::string::npos;
         at = traced.find("live values not refreshed: area gone", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1) << traced;
    EXPECT_LE(lines, 1 + static_cast<int>(seconds.count()) + 1) << traced;
}

// A second client never reads the first one's values: from its accept (before its first
// request) until its own first sample the live registers read 0, whatever stood there.
TEST_F(Link, ANewClientReadsNoValueOfTheLinkBeforeIt) {
    samples = {"", "1:1.234500,5:12.500000"};
    link.Client_Connected();
    ASSERT_TRUE(link.Link_Turn(3));
    ASSERT_TRUE(link.Link_Turn(3));
    ASSERT_NE(Register(530), 0);
    link.Client_Disconnected();
    ASSERT_TRUE(link.Link_Turn(3));

    samples = {"1:1.234500,5:12.500000", "", "5:3.750000"};  // the first was the last link's
    link.Client_Connected();
    for (std::uint16_t address = Modbus_Layout::Live_Value_First; address < 570; ++address)
        EXPECT_EQ(Register(address), 0) << address;
    ASSERT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Register(530), 0);
    EXPECT_EQ(Register(532), 0);
    ASSERT_TRUE(link.Link_Turn(3));
    EXPECT_EQ(Register(532), std::bit_cast<std::uint32_t>(3.75f) >> 16);
    EXPECT_EQ(Register(530), 0);
}

// The rates a link stored (the floor raised at its start, or a client's writes to 632 and 633)
// are stored as any rate command's and stand after it: its end neither reads nor writes a rate,
// whatever the rates were before and at its end.
TEST_F(Link, TheRatesALinkStoredStandWhenItEnds) {
    struct Case {
        const char* before;
        const char* at_the_end;
    };
    const Case cases[] = {
        {"SRATE 2;LRATE 2;", "SRATE 3;LRATE 3;"},
        {"SRATE 4;LRATE 7;", "SRATE 4;LRATE 9;"},
        {"SRATE 5;LRATE 5;", "SRATE 5;LRATE 5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        runner.rates = {c.before, c.at_the_end};
        link.Client_Connected();
        ASSERT_TRUE(link.Link_Turn(3));
        (void)runner.Take();
        link.Client_Disconnected();
        ASSERT_TRUE(link.Link_Turn(3));
        EXPECT_EQ(runner.Take(), Link_Closing());
    }
}

// A client's requests wait for its link: the Modbus thread serves a new client once the loop
// has read the rates and the channel list, not while the last link's tables
// still stand. The small models never open one, and their clients are served at once. A client
// that came while the model was not known yet waits until it is, and its link is open.
TEST_F(Link, ANewClientIsServedOnceItsLinkIsOpen) {
    struct Case {
        std::uint16_t model;
        bool waits;
        std::uint16_t known_then = 0;  // the model a turn learns before the client is served
    };
    // clang-format off
    const Case cases[] = {
        {.model = 3, .waits = true},
        {.model = 2, .waits = false},
        {.model = 0, .waits = true, .known_then = 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        link.Client_Connected();
        std::atomic<bool> served{false};
        std::thread modbus([&] {
            link.Await_Client_Served();
            served = true;
        });
        if (c.waits) {
            EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(200),
                                                                  [&] { return served.load(); }));
        }
        (void)link.Link_Turn(c.model);
        if (c.known_then != 0) {
            EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(200),
                                                                  [&] { return served.load(); }));
            EXPECT_TRUE(link.Link_Turn(c.known_then));
        }
        EXPECT_TRUE(platform::testing::Eventually([&] { return served.load(); }));
        modbus.join();
        link.Client_Disconnected();
        (void)link.Link_Turn(c.known_then != 0 ? c.known_then : c.model);
    }
}

}  // namespace
}  // namespace server
