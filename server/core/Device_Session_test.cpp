#include "server/core/Device_Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/stream/Data_Acq_Stream.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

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

// The engine's record of the stream follows the session, in the order the session changes: the
// last change wins, also a request of a cable pulled meanwhile that the main loop binds late.
TEST(Device_Session_Rules, TheEnginesStreamRecordFollowsTheStreamInTheOrderItChanges) {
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
        data_acq::Stream engine = data_acq::Stream::Open();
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
            EXPECT_EQ(record->wanted, c.wanted);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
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
