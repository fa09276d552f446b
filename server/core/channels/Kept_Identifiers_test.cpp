#include "server/core/channels/Kept_Identifiers.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/drivers/Board_State.h"
#include "server/core/channels/testing/Channel_Test_Support.h"

namespace server::testing {
namespace {

using channels::Decode_Kept_Identifiers;
using channels::Encode_Kept_Identifiers;
using channels::Kept_Identifiers;

TEST(Kept_Identifiers, ARecordComesBackWholeAndNothingElseIsTakenForOne) {
    Kept_Identifiers kept;
    kept.Line = "4242/98765";
    kept.IDs[0] = 1;
    kept.IDs[1] = 3;
    kept.IDs[2] = 65535;
    kept.Delete_Count = 2;
    kept.Folder = L"/NANDFlash/0409/Profiles/J\u00fcrgen/Config";
    kept.Plug = 12;
    const std::string text = Encode_Kept_Identifiers(kept);
    EXPECT_EQ(Decode_Kept_Identifiers(text), kept);

    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"empty", ""},
        {"cut short", text.substr(0, text.size() - 1)},
        {"cut in the identifiers", text.substr(0, text.find("ids") + 10)},
        {"something after it", text + "more\n"},
        {"one identifier too few",
         [&] {
             std::string t = text;
             t.erase(t.find(" 0\nfolder"), 2);
             return t;
         }()},
        {"a negative identifier",
         [&] {
             std::string t = text;
             t.replace(t.find("ids 1"), 5, "ids -1");
             return t;
         }()},
        {"no plug",
         [&] {
             std::string t = text;
             t.erase(t.find("plug 12\n"), 8);
             return t;
         }()},
        {"a count that is no number",
         [&] {
             std::string t = text;
             t.replace(t.find("deletes 2"), 9, "deletes x");
             return t;
         }()},
    };
    for (const auto& c : refused) EXPECT_FALSE(Decode_Kept_Identifiers(c.text)) << c.name;

    channels::Kept_Alarm_Identifiers alarms;
    alarms.Line = kept.Line;
    alarms.Alarms = {2, 1, 0};
    alarms.Start_Thresholds = {1};
    alarms.Delete_Counts = {1, 0, 3};
    const std::string alarm_text = channels::Encode_Kept_Alarm_Identifiers(alarms);
    EXPECT_EQ(channels::Decode_Kept_Alarm_Identifiers(alarm_text), alarms);
    EXPECT_FALSE(channels::Decode_Kept_Alarm_Identifiers(alarm_text.substr(0, alarm_text.size() - 3)));
    EXPECT_FALSE(channels::Decode_Kept_Alarm_Identifiers(alarm_text + "\n"));
}

// A restart of the programs in one process: the board (this process stands in for it) keeps the
// line, a second server on the same root starts where the first one ended.
class Kept_Channel_Identifiers : public Channel_Test {
protected:
    // The board's state names its process, which holds the state as long as it runs.
    void Board_Runs_As(pid_t pid) {
        board_ = platform::board_state::Board_State_Access::Open();
        ASSERT_TRUE(board_.With_Lock(
            [&](platform::board_state::Board_State& s) { s.devsim_pid = static_cast<std::uint32_t>(pid); }));
    }
    platform::board_state::Board_State_Access board_;

    // A request of `server` from the cable `plug`, as the USB side hands it over.
    static std::string Ask_Over(Command_Server& server, std::uint32_t plug, std::string_view text) {
        return Ask_On(server, Session_Link::Cable(plug), text);
    }
    static std::string Ask_On(Command_Server& server, Session_Link link, std::string_view text) {
        std::array<char, 1000> reply{};
        (void)server.Process_Request(nullptr, text, reply, true, link);
        return std::string(reply.data(), ::strnlen(reply.data(), reply.size()));
    }

    // The board's number of the PC's plug, which the restart keeps.
    static constexpr std::uint32_t PC_Plug = 7;

    // Four channels listed by the PC on its plug, the second deleted: identifiers 1, 3 and 4
    // name T1, T3 and T4.
    void Four_Listed_One_Deleted() {
        Board_Runs_As(::getpid());
        commands.Initialize_Handlers();
        const std::uint32_t cable = state.Session.Cable_Plugged(PC_Plug);
        Store_Channels(4);
        ASSERT_EQ(Ask_Over(commands, cable, "% 0 0 00517 CHL ?;"), Frame(517, "CHL 1:1,2:2,3:3,4:4;"));
        ASSERT_EQ(Ask_Over(commands, cable, "% 0 0 00518 CHID 2;"), Frame(518, Accepted));
        ASSERT_EQ(Ask_Over(commands, cable, "% 0 0 00516 CHID 4 NAME ?;"), Frame(516, "NAME T4;"));
    }

    // An alarm on T1 the PC calls 5.
    void Alarm_Made() {
        ASSERT_EQ(
            Ask_Over(commands, 1, "% 0 0 00531 ALMID 5 CHID 1 TFT 0; TUPR 1; HYSTE 0; AOUT 1; AENABLE 0;"),
            Frame(531, Accepted));
    }
};

TEST_F(Kept_Channel_Identifiers, ARestartedServerNamesTheChannelsThePCNamedBefore) {
    ASSERT_NO_FATAL_FAILURE(Four_Listed_One_Deleted());
    ASSERT_NO_FATAL_FAILURE(Alarm_Made());

    Server_State state_after;
    Command_Server after(state_after);
    after.Initialize_Handlers();
    const std::uint32_t plug = state_after.Session.Cable_Plugged(PC_Plug);
    EXPECT_EQ(Ask_Over(after, plug, "% 0 0 00516 CHID 4 NAME ?;"), Frame(516, "NAME T4;"));
    EXPECT_EQ(Ask_Over(after, plug, "% 0 0 00516 CHID 3; LCLOR 3;"), Frame(516, Accepted));
    EXPECT_EQ(Stored(1).Color_Index, 3);
    // The whole channel written again, as a PC sets one up: channel 4 changes, none is added.
    EXPECT_EQ(Ask_Over(after, plug,
                       "% 0 0 00516 CHID 4; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 6; IRANG 3; IMIN -5; "
                       "IMAX 5; DMIN -5; DMAX 5; NAME Four; DECP 1;"),
              Frame(516, Accepted));
    EXPECT_EQ(Param_Store::Record_Text(Stored(2).Channel_Name), L"Four");
    EXPECT_EQ(Stored_Count(), 3);
    EXPECT_EQ(state_after.Channel_ID_Table[2], 4);
    // The alarm made before the restart keeps its identifier: a write to it changes it.
    EXPECT_EQ(Ask_Over(after, plug, "% 0 0 00531 ALMID 5 CHID ?; TUPR ?;"),
              Frame(531, "CHID 1;TUPR 1.000000;"));
    EXPECT_EQ(Ask_Over(after, plug, "% 0 0 00531 ALMID 5 CHID 1 TFT 0; TUPR 2; HYSTE 0; AOUT 1; AENABLE 0;"),
              Frame(531, Accepted));
    EXPECT_EQ(Ask_Over(after, plug, "% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1;"));

    // A new board is a new line: its PC plugged again, and the identifiers start as a fresh
    // server's (1 and 2 only).
    Board_Runs_As(::getppid());
    Server_State state_new_board;
    Command_Server new_board(state_new_board);
    new_board.Initialize_Handlers();
    EXPECT_EQ(state_new_board.Channel_ID_Table[2], 0);
    EXPECT_EQ(
        Ask_Over(new_board, new_board.State().Session.Cable_Plugged(PC_Plug), "% 0 0 00516 CHID 4 NAME ?;"),
        Frame(516, "NAME ;"));
}

TEST_F(Kept_Channel_Identifiers, APCWhoseUserEndedWithTheRestartIsRefusedUntilItListsAgain) {
    ASSERT_NO_FATAL_FAILURE(Four_Listed_One_Deleted());

    // The screen's session ends with the programs: the guest is current after them.
    Param_Store::Session_Record::Screen_Program_Started();
    Server_State state_after;
    Command_Server after(state_after);
    after.Initialize_Handlers();
    // A program that opened the port while the programs restarted is a plug of its own, on the
    // current user: it names the current list.
    const std::uint32_t new_plug = state_after.Session.Cable_Plugged(PC_Plug + 1);
    EXPECT_NE(Ask_Over(after, new_plug, "% 0 0 00516 CHID 1 NAME ?;"), Frame(516, Refused));
    // The PC that held the port across the restart.
    const std::uint32_t plug = state_after.Session.Cable_Plugged(PC_Plug);
    for (const char* request :
         {"% 0 0 00516 CHID 4; LCLOR 3;", "% 0 0 00516 CHID 4 NAME ?;",
          "% 0 0 00516 CHID 9; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 6; IRANG 3; NAME New;",
          "% 0 0 00518 CHID 3;", "% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 1; HYSTE 0; AOUT 1; AENABLE 0;",
          "% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 1;"}) {
        const int code = std::stoi(std::string(request).substr(6, 5));
        EXPECT_EQ(Ask_Over(after, plug, request), Frame(code, Refused)) << request;
    }
    // Another link's requests are its own: the network link names the current list.
    EXPECT_NE(Ask_On(after, Session_Link::Network(), "% 0 0 00516 CHID 1 NAME ?;"), Frame(516, Refused));
    // Nothing was made or deleted, and once the PC listed the current channels it names them.
    EXPECT_EQ(Stored_Count(), 3);
    EXPECT_NE(Ask_Over(after, plug, "% 0 0 00517 CHL ?;"), Frame(517, Refused));
    EXPECT_NE(Ask_Over(after, plug, "% 0 0 00516 CHID 1 NAME ?;"), Frame(516, Refused));
}

}  // namespace
}  // namespace server::testing
