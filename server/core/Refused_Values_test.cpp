// Names and values the device cannot hold are refused with 15234 and nothing is stored: a user
// name that names no folder of its own, or that looks like another user's on the screen; a
// setting outside what its record holds. A table of each, with the state of the device before
// and after.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"

namespace server {
namespace {

using testing::Accepted;
using testing::Frame;
using testing::Refused;

class Refused_Values : public testing::Server_Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
        ASSERT_EQ(Ask("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Frame(503, Accepted));
    }

    // What the device holds: the accounts, the profile folders' names and every settings file.
    std::string Device_State() {
        std::string held = Ask("% 0 0 00505 USER ?;") + "\n";
        std::vector<std::string> entries;
        for (auto it = std::filesystem::recursive_directory_iterator(root.Path() / "NANDFlash");
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            std::string line = it->path().lexically_relative(root.Path()).string();
            if (it->is_regular_file()) {
                std::ifstream in(it->path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                // The mail password is sealed afresh at every write; no test here writes it.
                line += " = " + text.str();
            }
            entries.push_back(line);
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) held += entry + "\n";
        return held;
    }
};

TEST_F(Refused_Values, UserNamesThatNameNoFolderOfTheirOwn) {
    const char* names[] = {
        "UserConf.txt",
        "USERCONF.TXT",
        "Lang_Default.txt",
        "ChannelConf.txt",
        "EmailSettingConf.txt",
        "Messages.txt",
        "NUL",
        "nul",
        "NUL.txt",
        "CON",
        "prn",
        "aux.log",
        "COM1",
        "com9.x",
        "LPT1",
        "lpt9",
        "CONIN$",
        "GUEST.",
        "kavri.",
        "anna..",
        "a*b",
        "a?b",
        "a|b",
        "a<b",
        "a>b",
        "a\"b",
        "k\xD0\xB0vri",
        "\xD0\xB0nna",
        "ANN\xD0\x90",
        "\xEF\xBD\x8B\xEF\xBD\x81vri",
        "ka\xE2\x80\x8Bvri",
        "gu\xD0\xB5st",
        "KAVRI",
        "Anna",
    };
    const std::string before = Device_State();
    for (const char* name : names) {
        EXPECT_EQ(Ask(std::string("% 0 0 00503 NAME ") + name + "; PSW secret12; ROLE 2;"),
                  Frame(503, Refused))
            << name;
    }
    EXPECT_EQ(Device_State(), before);
    // Names beside them that are folders of their own are taken.
    for (const char* name : {"UserConf", "nullable", "COM10", "console", "kavri.b", "bobby"}) {
        EXPECT_EQ(Ask(std::string("% 0 0 00503 NAME ") + name + "; PSW secret12; ROLE 2;"),
                  Frame(503, Accepted))
            << name;
        ASSERT_EQ(Ask(std::string("% 0 0 00507 NAME ") + name + ";"), Frame(507, Accepted)) << name;
    }
}

// Names from the PC that the device cannot hold, or that the screen would not let be typed: a
// new user's name outside the Add User page's 4 to 10 characters or with a character the screen's
// name box removes; a log's own name that names no file of its own; a channel's name with a
// character that shows nothing, turns the text around or that the screen's name box removes.
// Each is refused with 15234 and nothing of its request is stored.
TEST_F(Refused_Values, NamesTheScreenCouldNotHoldAreRefusedFromThePc) {
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
        Frame(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00526 FNAMG 1; FNAME Boiler;"), Frame(526, Accepted));
    const char* zero_width_space = "\xE2\x80\x8B";
    const char* right_to_left_override = "\xE2\x80\xAE";
    const std::string nul(1, '\0');
    const std::string requests[] = {
        // New users: what the Add User page refuses.
        "% 0 0 00503 NAME abc; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME abcdefghijk; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME " + std::string(32, 'u') + "; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME ab~cd; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME ab`cd; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME ab" + std::string(right_to_left_override) + "cd; PSW secret12; ROLE 2;",
        "% 0 0 00503 NAME ab" + std::string(zero_width_space) + "cd; PSW secret12; ROLE 2;",
        // A log's own name.
        "% 0 0 00526 FNAME NUL;",
        "% 0 0 00526 FNAME CON;",
        "% 0 0 00526 FNAME com1;",
        "% 0 0 00526 FNAME ..;",
        "% 0 0 00526 FNAME run..1;",
        "% 0 0 00526 FNAME run.;",
        "% 0 0 00526 FNAME a*b;",
        "% 0 0 00526 FNAME run" + std::string(right_to_left_override) + "gol;",
        "% 0 0 00526 FNAME run" + std::string(zero_width_space) + "1;",
        "% 0 0 00526 FNAMG 0; FNAME NUL;",
        // A channel's name.
        "% 0 0 00516 CHID 1; NAME a/b;",
        "% 0 0 00516 CHID 1; NAME ..\\x;",
        "% 0 0 00516 CHID 1; NAME a~b;",
        "% 0 0 00516 CHID 1; NAME Ov" + std::string(zero_width_space) + "en;",
        "% 0 0 00516 CHID 1; NAME Ov" + std::string(right_to_left_override) + "en;",
        "% 0 0 00516 CHID 1; DECP 2; NAME a/b;",
        "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 1; NAME Kiln" +
            std::string(zero_width_space) + "; DECP 1;",
        // A zero byte is a control character like any other, never the end of the name.
        "% 0 0 00503 NAME Ab" + nul + "cdef; PSW secret12; ROLE 2;",
        "% 0 0 00526 FNAME Ab" + nul + "cd;",
        "% 0 0 00516 CHID 1; NAME Ab" + nul + "cd;",
        "% 0 0 00516 CHID 1; CUNIT k" + nul + "Pa;",
        "% 0 0 00567 MD NANDFlash/Nu" + nul + "ll;",
        "% 0 0 00567 MD NANDFlash/0409/Profiles/anna/Nu" + nul + "ll;",
    };
    const std::string before = Device_State();
    for (const std::string& request : requests) {
        const std::string code = request.substr(6, 5);
        EXPECT_EQ(Ask(request), Frame(static_cast<std::uint16_t>(std::stoi(code)), Refused)) << request;
    }
    EXPECT_EQ(Device_State(), before);
    // Names beside them that the device holds are taken.
    EXPECT_EQ(Ask("% 0 0 00526 FNAME Line 3 oven;"), Frame(526, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; NAME Oven (top);"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00503 NAME abcd; PSW secret12; ROLE 2;"), Frame(503, Accepted));
    EXPECT_EQ(Ask("% 0 0 00503 NAME abcdefghij; PSW secret12; ROLE 2;"), Frame(503, Accepted));
}

// A request loses its last character, which is meant to be its closing ";". Sent without it, the
// lost character is a part of the last item: that item's key has lost its value (or the value its
// end), so the request is refused whole, as a key without its value is in every group, and nothing
// of it is stored, also what came before.
TEST_F(Refused_Values, ARequestWithoutItsClosingSemicolonStoresNothing) {
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 3; IMIN -5; IMAX 5; "
            "DMIN -5; DMAX 5; NAME Supply; DECP 1;"),
        Frame(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 3; HYSTE 0.2; AOUT 1; AENABLE 0;"),
              Frame(531, Accepted));
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 3;"), Frame(535, Accepted));
    struct Case {
        const char* request;  // no closing ";"
        const char* answer;
        const char* question;
        const char* unchanged;
    };
    const Case cases[] = {
        {"% 0 0 00516 CHID 1; NAME Evil; DECP", "ERRID 0;", "% 0 0 00516 CHID 1 NAME ?;", "NAME Supply;"},
        {"% 0 0 00516 CHID 1; NAME Evil; DECP 2", "ERRID 0;", "% 0 0 00516 CHID 1 DECP ?;", "DECP 1;"},
        {"% 0 0 00527 LMODE 1; E24VE", "ERRID 15234;", "% 0 0 00527 LMODE ?;", "LMODE 0;"},
        {"% 0 0 00531 ALMID 1 CHID 1 TUPR 4; HYSTE", "ERRID 15234;", "% 0 0 00531 ALMID 1 CHID ?; TUPR ?;",
         "CHID 1;TUPR 3.000000;"},
        {"% 0 0 00535 TTHID 1 CHID 1 TUPR 4; TLOW", "ERRID 15234;", "% 0 0 00535 TTHID 1 CHID ?; TUPR ?;",
         "CHID 1;TUPR 3.000000;"},
        {"% 0 0 00592 STIMO 1; SBRI", "ERRID 15234;", "% 0 0 00592 STIMO ?;", "STIMO 0;"},
        {"% 0 0 00561 BLOWL 20", "ERRID 15234;", "% 0 0 00561 BLOWL ?;", "BLOWL 10;"},
        {"% 0 0 00100 VENDR Evil", "ERRID 15234;", "% 0 0 00100 VENDR ?;", "VENDR Kavri;"},
    };
    const std::string before = Device_State();
    for (const Case& c : cases) {
        const auto code = static_cast<std::uint16_t>(std::stoi(std::string(c.request).substr(6, 5)));
        EXPECT_EQ(Ask(c.request), Frame(code, c.answer)) << c.request;
        EXPECT_EQ(Ask(c.question), Frame(code, c.unchanged)) << c.request;
    }
    EXPECT_EQ(Device_State(), before);
    // With its closing ";" the same write is taken; a request that ends at its code loses a digit
    // of the code, as it always did.
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL 20;"), Frame(561, Accepted));
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;"), Frame(561, "BLOWL 20;"));
    EXPECT_EQ(Ask("% 0 0 00567"), "Invalid CommandCode");
    EXPECT_EQ(Ask("% 0 0 00567 "), "");
}

TEST_F(Refused_Values, SettingsOutsideWhatTheirRecordHolds) {
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    ASSERT_EQ(Ask("% 0 0 00592 STIMO 2; SBRI 80;"), Frame(592, Accepted));
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
        Frame(516, Accepted));
    const char* requests[] = {
        "% 0 0 00591 LANG 99;",
        "% 0 0 00591 LANG 3;",
        "% 0 0 00591 CLK24 1; LANG 99;",
        "% 0 0 00592 STIMO 6;",
        "% 0 0 00592 BGC 3;",
        "% 0 0 00592 GCLOR 5;",
        "% 0 0 00592 KEYSO 5;",
        "% 0 0 00592 SSDLY 5;",
        "% 0 0 00592 SBRI 101;",
        "% 0 0 00592 SCON 200;",
        "% 0 0 00592 SBRI 10; STIMO 9;",
        "% 0 0 00592 STIMO 70000;",
        "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 999; NAME Kiln; DECP 1;",
        "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 2; NAME Kiln; DECP 99;",
        "% 0 0 00516 CHID 1; DECP 5;",
        "% 0 0 00516 CHID 1; NAME Other; CPINO 20;",
        "% 0 0 00516 CHID 1; CPINO -2;",
        "% 0 0 00516 CHID 1; ITYPE 5;",
        "% 0 0 00516 CHID 1; CTYPE 2;",
        "% 0 0 00516 CHID 1; SSTYP 18;",
        "% 0 0 00516 CHID 1; SSTYP -2;",
        "% 0 0 00516 CHID 1; FILT 6;",
        "% 0 0 00516 CHID 1; LCLOR 20;",
        "% 0 0 00516 CHID 1; IUTYP 18;",
        "% 0 0 00516 CHID 1; UTYPE 2;",
        "% 0 0 00516 CHID 1; AROPR 4;",
        "% 0 0 00516 CHID 1; RCTU 4;",
        "% 0 0 00516 CHID 1; VCHNUM 16;",
    };
    const std::string before = Device_State();
    for (const char* request : requests) {
        const std::string reply = Ask(request);
        EXPECT_NE(reply.find("ERRID 15234;"), std::string::npos) << request << " -> " << reply;
    }
    EXPECT_EQ(Device_State(), before);
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?; SBRI ?;"), Frame(592, "STIMO 2;SBRI 80;"));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; CPINO ?; DECP ?;"), Frame(516, "CPINO 1;DECP 1;"));

    // The ends of each range are taken.
    for (const char* request :
         {"% 0 0 00591 LANG 2;", "% 0 0 00592 STIMO 5; SSDLY 4; KEYSO 3; SBRI 100; SCON 0;",
          "% 0 0 00516 CHID 1; CPINO 15; DECP 4; LCLOR 19; FILT 5;"}) {
        EXPECT_EQ(Ask(request), Frame(std::stoi(std::string(request).substr(6, 5)), Accepted)) << request;
    }
}

}  // namespace
}  // namespace server
