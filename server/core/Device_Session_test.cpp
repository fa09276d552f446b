#include "server/core/Device_Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace server {
namespace {

using Log_In = Device_Session::PC_Log_In;

Log_In Of(const wchar_t* user) {
    Log_In log_in;
    log_in.user = user;
    return log_in;
}

TEST(Device_Session_Rules, TheCurrentUserIsTheScreensElseTheLivePcLogInsElseTheGuest) {
    struct Case {
        const wchar_t* screen;
        std::optional<Log_In> pc;
        const wchar_t* current;
    };
    const Case cases[] = {
        {.screen = L"", .pc = std::nullopt, .current = L"GUEST"},
        {.screen = L"", .pc = Of(L"kavri"), .current = L"kavri"},
        {.screen = L"anna", .pc = Of(L"kavri"), .current = L"anna"},
        {.screen = L"GUEST", .pc = Of(L"kavri"), .current = L"GUEST"},
        {.screen = L"anna", .pc = std::nullopt, .current = L"anna"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Device_Session::Current_User_Of(c.screen, c.pc), c.current) << "screen " << c.screen;
    }
}

// What a cable carried ends with it, and nothing of it reaches the next cable: its log-in, its
// rights, its stream and its remote link.
TEST(Device_Session_Rules, APulledCableEndsItsLogInStreamAndRemoteLinkAndTheNextCableHasNone) {
    Device_Session session;
    EXPECT_EQ(session.Live_Cable(), 0u);
    const std::uint32_t first = session.Cable_Plugged();
    const Session_Link cable = Session_Link::Cable(first);
    EXPECT_TRUE(session.Is_Live(cable));
    session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable, .screen_session = 7});
    session.Begin_Request(cable);
    session.Remote_Link_Opened();
    session.Stream_Started(cable);
    EXPECT_TRUE(session.Request_Rights(7));
    EXPECT_TRUE(session.Streams_To(first));
    // Another link (the network) has none of the cable's rights.
    session.Begin_Request(Session_Link::Network());
    EXPECT_FALSE(session.Request_Rights(7));
    EXPECT_TRUE(session.Live_PC_Log_In(7));

    const auto ended = session.Cable_Pulled();
    EXPECT_TRUE(ended.logged_in);
    EXPECT_TRUE(ended.streamed);
    EXPECT_TRUE(ended.remote_link);
    EXPECT_FALSE(session.Is_Live(cable));
    EXPECT_FALSE(session.Live_PC_Log_In(7));

    const std::uint32_t second = session.Cable_Plugged();
    EXPECT_NE(second, first);
    session.Begin_Request(Session_Link::Cable(second));
    EXPECT_FALSE(session.Request_Rights(7));
    EXPECT_FALSE(session.Streams_To(second));
    EXPECT_FALSE(session.Remote_Link_Open());
    // A stream asked for by a request of the pulled cable, handled late, goes nowhere.
    session.Stream_Started(cable);
    EXPECT_FALSE(session.Streaming());
}

// The engine's samples stop with what the pulled cable carried, never under a Modbus client that
// took the stream over from it.
TEST(Device_Session_Rules, APullStopsTheSamplesOfTheCablesStreamOrLinkButNotOfTheNetworkLinks) {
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

// The stream goes to the cable that asked for it while it is in, and to no other: not to a later
// cable, and not to a cable when another link asked.
TEST(Device_Session_Rules, OnlyTheCableThatAskedForTheStreamIsStreamedTo) {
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
TEST(Device_Session_Rules, AHeartbeatsLinkEndsWithItsCable) {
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

TEST(Device_Session_Rules, ASessionOpenedOnTheScreenEndsThePcsLogInForGood) {
    Device_Session session;
    const Session_Link cable = Session_Link::Cable(session.Cable_Plugged());
    session.PC_Logged_In({.user = L"kavri", .administrator = true, .link = cable, .screen_session = 3});
    EXPECT_TRUE(session.Live_PC_Log_In(3));
    EXPECT_FALSE(session.Live_PC_Log_In(4));
    // The screen's count going back (it never does) does not revive it either.
    EXPECT_FALSE(session.Live_PC_Log_In(3));
}

}  // namespace
}  // namespace server
