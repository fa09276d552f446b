#include "server/core/Device_Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/stream/Data_Acq_Stream.h"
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
