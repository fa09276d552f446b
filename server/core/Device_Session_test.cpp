#include "server/core/Device_Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

// Each case on a device of its own: the session is the device's.
class Device_Session_Rules : public ::testing::Test {
protected:
    Device_Session_Rules() { EXPECT_TRUE(platform::registry::Provision()); }
    platform::testing::Temp_Device_Root root_;
};

// The settle gives the user the rule makes current, from what the screen and a live cable's PC
// log-in are.
TEST_F(Device_Session_Rules, TheCurrentUserIsTheScreensElseTheLivePcLogInsElseTheGuest) {
    struct Case {
        const wchar_t* screen;  // a session opened on the screen; empty for none
        bool pc_logs_in;        // as kavri, over the cable, once the screen's session is open
        bool pull;              // the cable is pulled then
        const wchar_t* current;
    };
    const Case cases[] = {
        {.screen = L"", .pc_logs_in = false, .pull = false, .current = L"GUEST"},
        {.screen = L"", .pc_logs_in = true, .pull = false, .current = L"kavri"},
        {.screen = L"", .pc_logs_in = true, .pull = true, .current = L"GUEST"},
        {.screen = L"anna", .pc_logs_in = true, .pull = false, .current = L"anna"},
        {.screen = L"GUEST", .pc_logs_in = true, .pull = false, .current = L"GUEST"},
        {.screen = L"anna", .pc_logs_in = false, .pull = false, .current = L"anna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.screen));
        platform::testing::Temp_Device_Root root;
        ASSERT_TRUE(platform::registry::Provision());
        Device_Session session;
        Param_Store::Configuration_Manager settings;
        session.Server_Started();
        const Session_Link cable = Session_Link::Cable(session.Cable_Plugged());
        if (*c.screen != L'\0') {
            ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(c.screen));
        }
        if (c.pc_logs_in) {
            const auto opened = Param_Store::Session_Record::Read().sessions_opened;
            EXPECT_TRUE(
                session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable}, opened));
        }
        if (c.pull) (void)session.Cable_Pulled();
        EXPECT_EQ(session.Settle(settings), c.current);
        std::wstring stored;
        EXPECT_EQ(settings.Get_Current_User_Path(stored), c.current);
    }
}

// What a cable carried ends with it, and nothing of it reaches the next cable: its log-in, its
// rights, its stream and its remote link.
TEST_F(Device_Session_Rules, APulledCableEndsItsLogInStreamAndRemoteLinkAndTheNextCableHasNone) {
    Device_Session session;
    EXPECT_EQ(session.Live_Cable(), 0u);
    const std::uint32_t first = session.Cable_Plugged();
    const Session_Link cable = Session_Link::Cable(first);
    EXPECT_TRUE(session.Is_Live(cable));
    EXPECT_TRUE(session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable}, 0));
    session.Begin_Request(cable);
    session.Remote_Link_Opened();
    session.Stream_Started(cable);
    EXPECT_TRUE(session.Request_Rights());
    EXPECT_TRUE(session.Streams_To(first));
    // Another link (the network) has none of the cable's rights.
    session.Begin_Request(Session_Link::Network());
    EXPECT_FALSE(session.Request_Rights());
    EXPECT_TRUE(session.Live_PC_Log_In());

    const auto ended = session.Cable_Pulled();
    EXPECT_TRUE(ended.logged_in);
    EXPECT_TRUE(ended.streamed);
    EXPECT_TRUE(ended.remote_link);
    EXPECT_FALSE(session.Is_Live(cable));
    EXPECT_FALSE(session.Live_PC_Log_In());

    const std::uint32_t second = session.Cable_Plugged();
    EXPECT_NE(second, first);
    session.Begin_Request(Session_Link::Cable(second));
    EXPECT_FALSE(session.Request_Rights());
    EXPECT_FALSE(session.Streams_To(second));
    EXPECT_FALSE(session.Remote_Link_Open());
    // A stream asked for by a request of the pulled cable, handled late, goes nowhere.
    session.Stream_Started(cable);
    EXPECT_FALSE(session.Streaming());
}

// The engine's samples stop with what the pulled cable carried, never under a Modbus client that
// took the stream over from it.
TEST_F(Device_Session_Rules, APullStopsTheSamplesOfTheCablesStreamOrLinkButNotOfTheNetworkLinks) {
    enum class Streamer { None, Cable, Network };
    struct Case {
        bool remote_link;
        Streamer streamer;
        bool stops;
    };
    const Case cases[] = {
        {.remote_link = false, .streamer = Streamer::None, .stops = false},
        {.remote_link = true, .streamer = Streamer::None, .stops = true},
        {.remote_link = false, .streamer = Streamer::Cable, .stops = true},
        {.remote_link = true, .streamer = Streamer::Cable, .stops = true},
        {.remote_link = true, .streamer = Streamer::Network, .stops = false},
        {.remote_link = false, .streamer = Streamer::Network, .stops = false},
    };
    for (const auto& c : cases) {
        Device_Session session;
        const Session_Link cable = Session_Link::Cable(session.Cable_Plugged());
        session.Begin_Request(cable);
        if (c.remote_link) session.Remote_Link_Opened();
        // The cable asks first; a Modbus client's link then takes the stream from it.
        if (c.streamer != Streamer::None) session.Stream_Started(cable);
        if (c.streamer == Streamer::Network) session.Stream_Started(Session_Link::Network());
        const auto ended = session.Cable_Pulled();
        EXPECT_EQ(ended.Stops_Samples(), c.stops)
            << "remote link " << c.remote_link << ", streamer " << static_cast<int>(c.streamer);
        EXPECT_EQ(session.Streaming(), c.streamer == Streamer::Network);
    }
}

// The engine's record of the stream follows the session, in the order the session changes: the
// last change wins, also a request of a cable pulled meanwhile that the main loop binds late.
TEST_F(Device_Session_Rules, TheEnginesStreamRecordFollowsTheStreamInTheOrderItChanges) {
    enum class Step { Cable_Streams, Network_Streams, Stream_Stopped, Pull, Plug };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::uint32_t wanted;
    };
    const Case cases[] = {
        {"the cable streams", {Step::Cable_Streams}, 1},
        {"the cable streams, then DATA 0", {Step::Cable_Streams, Step::Stream_Stopped}, 0},
        {"the cable streams, then it is pulled", {Step::Cable_Streams, Step::Pull}, 0},
        {"pulled before its DATA 1 is bound", {Step::Pull, Step::Cable_Streams}, 0},
        {"the next cable streams", {Step::Pull, Step::Plug, Step::Cable_Streams}, 1},
        {"the network link's stream outlives the pull",
         {Step::Cable_Streams, Step::Network_Streams, Step::Pull},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::Temp_Device_Root root;
        shared_state::Shared_State engine = shared_state::Shared_State::Open(shared_state::Data_Acq);
        ASSERT_TRUE(engine);
        {
            Device_Session session;
            Session_Link cable = Session_Link::Cable(session.Cable_Plugged());
            for (Step step : c.steps) {
                switch (step) {
                    case Step::Cable_Streams: session.Stream_Started(cable); break;
                    case Step::Network_Streams: session.Stream_Started(Session_Link::Network()); break;
                    case Step::Stream_Stopped: session.Stream_Stopped(); break;
                    case Step::Pull: (void)session.Cable_Pulled(); break;
                    case Step::Plug: cable = Session_Link::Cable(session.Cable_Plugged()); break;
                }
            }
            const auto record = engine.Read();
            ASSERT_TRUE(record);
            EXPECT_EQ(record->value, c.wanted);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }
}

// The stream goes to the cable that asked for it while it is in, and to no other: not to a later
// cable, and not to a cable when another link asked.
TEST_F(Device_Session_Rules, OnlyTheCableThatAskedForTheStreamIsStreamedTo) {
    struct Case {
        const char* name;
        Session_Link asked;  // the plug number of a cable is filled in below
        bool pulled_since;
        bool streams;
    };
    const Case cases[] = {
        {.name = "this cable", .asked = Session_Link::Cable(0), .pulled_since = false, .streams = true},
        {.name = "a cable since pulled",
         .asked = Session_Link::Cable(0),
         .pulled_since = true,
         .streams = false},
        {.name = "the server itself",
         .asked = Session_Link::Local(),
         .pulled_since = false,
         .streams = false},
        {.name = "the network link",
         .asked = Session_Link::Network(),
         .pulled_since = false,
         .streams = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device_Session session;
        std::uint32_t cable = session.Cable_Plugged();
        Session_Link asked = c.asked;
        if (asked.kind == Session_Link::Kind::Cable) asked.cable = cable;
        session.Stream_Started(asked);
        if (c.pulled_since) {
            (void)session.Cable_Pulled();
            cable = session.Cable_Plugged();
        }
        EXPECT_EQ(session.Streams_To(cable), c.streams);
    }
}

// A link the screen shows because of a cable's heartbeat is that cable's: it ends with the pull,
// or with CONN 2; a heartbeat of another link, or of a cable already pulled, opens none.
TEST_F(Device_Session_Rules, AHeartbeatsLinkEndsWithItsCable) {
    enum class From { Cable, Pulled_Cable, Network };
    struct Case {
        const char* name;
        From from;
        bool closed_by_conn_2;
        bool ends_with_pull;
    };
    const Case cases[] = {
        {.name = "the cable's heartbeat",
         .from = From::Cable,
         .closed_by_conn_2 = false,
         .ends_with_pull = true},
        {.name = "then CONN 2", .from = From::Cable, .closed_by_conn_2 = true, .ends_with_pull = false},
        {.name = "a pulled cable's",
         .from = From::Pulled_Cable,
         .closed_by_conn_2 = false,
         .ends_with_pull = false},
        {.name = "the network link's",
         .from = From::Network,
         .closed_by_conn_2 = false,
         .ends_with_pull = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device_Session session;
        const std::uint32_t first = session.Cable_Plugged();
        if (c.from == From::Pulled_Cable) {
            (void)session.Cable_Pulled();
            (void)session.Cable_Plugged();
        }
        session.Begin_Request(c.from == From::Network ? Session_Link::Network() : Session_Link::Cable(first));
        session.Heartbeat_Link_Opened();
        if (c.closed_by_conn_2) session.Remote_Link_Closed();
        session.End_Request();
        const auto ended = session.Cable_Pulled();
        EXPECT_EQ(ended.heartbeat_link, c.ends_with_pull);
        EXPECT_FALSE(ended.remote_link);
        (void)session.Cable_Plugged();
        EXPECT_FALSE(session.Cable_Pulled().heartbeat_link) << "the next cable inherited the link";
    }
}

TEST_F(Device_Session_Rules, ASessionOpenedOnTheScreenEndsThePcsLogInForGood) {
    Device_Session session;
    const Session_Link cable = Session_Link::Cable(session.Cable_Plugged());
    EXPECT_TRUE(session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable}, 0));
    EXPECT_TRUE(session.Live_PC_Log_In());
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_FALSE(session.Live_PC_Log_In());
    // The session's end does not revive it either, though its user was the PC's.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_FALSE(session.Live_PC_Log_In());
    // Nor is a log-in kept whose credentials were checked before that session opened.
    EXPECT_FALSE(session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable}, 0));
    EXPECT_FALSE(session.Live_PC_Log_In());
}

}  // namespace
}  // namespace server
