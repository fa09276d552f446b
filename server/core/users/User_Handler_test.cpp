/*
 * Drives the user commands 501 to 515 as request texts through the test server and compares whole
 * reply texts. Each test gets its own freshly prepared device and sends its requests one after
 * another, so a log-in, an added account or a changed password stands for the lines that follow.
 * The log-in is the shared state to watch: it decides the rights of later requests, a new one
 * replaces it, and a session opened on the screen ends it. Refusals are usually followed by a
 * listing or a log-in which shows that nothing was stored.
 */
#include "server/core/users/User_Handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

using testing::Frame;

// The reply that carries a result number only. In these tests 15001 is success, 15031 a wrong
// credential or missing rights, 15021 a log-in lacking a text, and 15234 the other refusals, such
// as a missing key, an unknown account or a name already used.
std::string Result(std::uint16_t code, int errid) {
    return Frame(code, "ERRID " + std::to_string(errid) + ";");
}

// A device on its first start: the built-in administrator "kavri" with password "brisk".
class User_Commands : public testing::Server_Test {
protected:
    // Runs anew for each test, so no account passes from one test to the next. The registry and
    // the folder are made first because initializing the group is what maps the accounts. The
    // check is an EXPECT since an ASSERT returns and cannot stand in a constructor.
    User_Commands() {
        EXPECT_TRUE(platform::registry::Provision());
        std::filesystem::create_directories(root.Path() / "NANDFlash");
        commands.Find_Group<User_Handler>()->Initialize();
    }

    // Replaces whoever was logged in on the link, so tests call it again to take the rights back.
    // A failed ASSERT leaves this helper only; the calling test goes on.
    void Log_In_Administrator() { ASSERT_EQ(Ask("% 0 0 00501 NAME kavri PSW brisk;"), Result(501, 15001)); }
};

TEST_F(User_Commands, LogInAnswersByTheAccountAndTheGivenTexts) {
    // A wrong password, an unknown name and a name with a path in it give the same number, so the
    // reply does not tell which text was wrong.
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri PSW wrong;"), Result(501, 15031));
    EXPECT_EQ(Ask("% 0 0 00501 NAME nobody PSW brisk;"), Result(501, 15031));
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri;"), Result(501, 15021));
    // XYZ is no key of the command and ends the reading: the PSW behind it is not seen, and the
    // answer is that of a missing password.
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri XYZ 1 PSW brisk;"), Result(501, 15021));
    EXPECT_EQ(Ask("% 0 0 00501 NAME ../kavri PSW brisk;"), Result(501, 15031));
    // With no key at all the answer is 15234, not the 15021 of a missing text. The reply is
    // spelled out to its last space.
    EXPECT_EQ(Ask("% 0 0 00501;"), "0xA5 0x00 0x00 00501 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00501 psw brisk name kavri;"), Result(501, 15001));
    EXPECT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, 15001));
    EXPECT_EQ(Ask("% 0 0 00502 USER kavri;"), Result(502, 15234));
}

TEST_F(User_Commands, AnAdministratorAddsAccountsThatAreListedWithTheirRoles) {
    // The list needs no log-in. The number after the colon is the stored role plus one, so 1 is
    // the administrator.
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1;"));
    // Nobody logged in on the link: refused.
    EXPECT_EQ(Ask("% 0 0 00503 NAME bobby PSW pw1 ROLE 2;"), Result(503, 15031));
    Log_In_Administrator();
    EXPECT_EQ(Ask("% 0 0 00503 ROLE 2 NAME bobby PSW pw1;"), Result(503, 15001));
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,bobby:2;"));
    EXPECT_EQ(Ask("% 0 0 00503 NAME bobby PSW other ROLE 2;"), Result(503, 15234));  // the name exists
    // The guest's folder is the one a PC without a log-in writes: no account may share it.
    for (const char* guest : {"guest", "Guest", "GUEST"}) {
        EXPECT_EQ(Ask(std::string("% 0 0 00503 NAME ") + guest + " PSW pw12 ROLE 2;"), Result(503, 15234))
            << guest;
    }
    // Only roles 1 and 2 exist in this numbering; a role of 3 and a missing role are refused
    // alike.
    EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn PSW pw ROLE 3;"), Result(503, 15234));
    EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn PSW pw;"), Result(503, 15234));
    EXPECT_EQ(Ask("% 0 0 00503 NAME a/b PSW pw ROLE 2;"), Result(503, 15234));
    // The lengths the screen's Add User page takes: 4 to 10 characters.
    EXPECT_EQ(Ask("% 0 0 00503 NAME abc PSW pw ROLE 2;"), Result(503, 15234));
    EXPECT_EQ(Ask("% 0 0 00503 NAME abcdefghijk PSW pw ROLE 2;"), Result(503, 15234));
    // kavri and bobby hold two places and these eight names fill up to ten, well below the table's
    // 20 positions, so the limit met next is not the table's size.
    for (int i = 3; i <= 10; ++i) {
        EXPECT_EQ(Ask("% 0 0 00503 NAME user" + std::to_string(i) + " PSW pw ROLE 2;"), Result(503, 15001))
            << i;
    }
    // An eleventh account is refused and not listed.
    EXPECT_EQ(Ask("% 0 0 00503 NAME user11 PSW pw ROLE 2;"), Result(503, 15234));
    std::string listing = Ask("% 0 0 00505 USER ?;");
    // The semicolon in the searched text makes user10 the last entry, so nothing may follow it in
    // the list.
    EXPECT_NE(listing.find(",user10:2;"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("user11"), std::string::npos) << listing;
}

TEST_F(User_Commands, PasswordsAreNeverAnswered) {
    Log_In_Administrator();
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby PSW pw1 ROLE 2;"), Result(503, 15001));
    // The account is found whatever the case of its name. Answers come in the order of the
    // questions, and a password question gets its key with an empty value.
    EXPECT_EQ(Ask("% 0 0 00504 NAME BOBBY PSW ?;ROLE ?;"), Frame(504, "PSW ;ROLE 2;"));
    EXPECT_EQ(Ask("% 0 0 00504 NAME kavri ROLE ?;PSW ?;"), Frame(504, "ROLE 1;PSW ;"));
    // A value instead of a question ends the answers and stores nothing.
    EXPECT_EQ(Ask("% 0 0 00504 NAME bobby PSW new;ROLE ?;"), Frame(504, ""));
    // The answer given before the value stays in the reply; only what follows the value is
    // dropped.
    EXPECT_EQ(Ask("% 0 0 00504 NAME bobby ROLE ?;ROLE 1;"), Frame(504, "ROLE 2;"));
    // The old password still logs in, which proves that the "PSW new" above was not stored.
    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby PSW pw1;"), Result(501, 15001));
    // An unknown account answers role 0, which no account can have since listed roles start at 1.
    EXPECT_EQ(Ask("% 0 0 00504 NAME nobody ROLE ?;"), Frame(504, "ROLE 0;"));
    EXPECT_EQ(Ask("% 0 0 00504 NAME;"), Result(504, 15234));
    EXPECT_EQ(Ask("% 0 0 00504 ROLE ?;"), Frame(504, ""));
}

TEST_F(User_Commands, PasswordChangesCheckTheOldPasswordOrAnAdministrator) {
    Log_In_Administrator();
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby PSW pw1 ROLE 2;"), Result(503, 15001));
    ASSERT_EQ(Ask("% 0 0 00503 NAME amelia PSW pw2 ROLE 2;"), Result(503, 15001));
    // From here the link has bobby's rights and no longer the administrator's.
    ASSERT_EQ(Ask("% 0 0 00501 NAME bobby PSW pw1;"), Result(501, 15001));
    // Bob changes his own password with the old one only.
    EXPECT_EQ(Ask("% 0 0 00506 NAME bobby PSW wrong NPSW pw3;"), Result(506, 15031));
    EXPECT_EQ(Ask("% 0 0 00506 NPSW pw3 PSW pw1 NAME bobby;"), Result(506, 15001));
    // ...and not another user's, even knowing it.
    EXPECT_EQ(Ask("% 0 0 00506 NAME amelia PSW pw2 NPSW mine;"), Result(506, 15031));
    EXPECT_EQ(Ask("% 0 0 00506 NAME amelia PSW pw2;"), Result(506, 15234));
    // The password amelia was given at the start still works, so neither refused change touched
    // it.
    EXPECT_EQ(Ask("% 0 0 00501 NAME amelia PSW pw2;"), Result(501, 15001));

    // An administrator resets another user's password.
    Log_In_Administrator();
    // The old password must be present but is not compared for an administrator: "x" is not
    // bobby's, which is pw3 by now.
    EXPECT_EQ(Ask("% 0 0 00506 NAME bobby PSW x NPSW reset;"), Result(506, 15001));
    EXPECT_EQ(Ask("% 0 0 00506 NAME nobody PSW x NPSW reset;"), Result(506, 15234));
    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby PSW pw3;"), Result(501, 15031));
    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby PSW reset;"), Result(501, 15001));
}

TEST_F(User_Commands, OnlyAnAdministratorOnTheLinkDeletesAccounts) {
    Log_In_Administrator();
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby PSW pw1 ROLE 2;"), Result(503, 15001));
    ASSERT_EQ(Ask("% 0 0 00503 NAME amelia PSW pw2 ROLE 2;"), Result(503, 15001));
    ASSERT_EQ(Ask("% 0 0 00501 NAME bobby PSW pw1;"), Result(501, 15001));
    // Rights are looked at here, not the name: amelia exists, and the answer is 15031 instead of
    // 15234.
    EXPECT_EQ(Ask("% 0 0 00507 NAME amelia;"), Result(507, 15031));

    Log_In_Administrator();
    EXPECT_EQ(Ask("% 0 0 00507 NAME AMELIA;"), Result(507, 15001));
    EXPECT_EQ(Ask("% 0 0 00507 NAME amelia;"), Result(507, 15234));
    EXPECT_EQ(Ask("% 0 0 00507 ROLE 1;"), Result(507, 15234));
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,bobby:2;"));

    // A session opened on the screen (here a guest session): the link's rights end.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"GUEST"));
    EXPECT_EQ(Ask("% 0 0 00507 NAME bobby;"), Result(507, 15031));
    EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn PSW pw ROLE 2;"), Result(503, 15031));
}

// An account's name is one the list can show and a delete can name again: what the rule does
// not take is refused with nothing stored, what it takes is listed and deleted with its own bytes.
TEST_F(User_Commands, AccountNamesAreOnesTheListShowsAndADeleteNames) {
    Log_In_Administrator();
    ASSERT_EQ(Ask("% 0 0 00503 NAME alice PSW pw1 ROLE 2;"), Result(503, 15001));
    std::string emoji;
    // Ten code points of four bytes each, 40 bytes or 20 UTF-16 units: ten by one count, yet
    // refused.
    for (int i = 0; i < 10; ++i) emoji += "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::string name;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: without the
    // break, the "c" of "cd" would join \xA0. The Kelvin sign is here because case folding turns
    // it into a plain k, which would make a second kavri.
    const Case refused[] = {
        {"ten emoji", emoji},
        {"a list separator", "ab,cd"},
        {"a no-break space",
         "ab\xC2\xA0"
         "cd"},
        {"an ideographic space",
         "ab\xE3\x80\x80"
         "cd"},
        {"a trailing no-break space", "abcd\xC2\xA0"},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "abcd"},
        {"bytes that are no UTF-8", "abc\xFF"},
        {"ISO 8859-1", "J\xFCrgen"},
        {"the Kelvin sign beside kavri",
         "\xE2\x84\xAA"
         "avri"},
        {"full-width beside kavri",
         "\xEF\xBD\x8B"
         "avri"},
        {"capitals beside alice", "ALICE"},
        {"a reserved device name", "CLOCK$"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(Ask("% 0 0 00503 NAME " + c.name + " PSW pw ROLE 2;"), Result(503, 15234)) << c.what;
    }
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,alice:2;"));

    // Names of 6, 4 and 10 characters but 7, 12 and 30 bytes: the limit of 4 to 10 does not count
    // bytes. Each is deleted again, so every round starts from the same two accounts.
    for (std::string name :
         {std::string("J\xC3\xBCrgen"), std::string("\xE5\xB1\xB1\xE5\xB7\x9D\xE8\x8A\xB1\xE5\xAD\x90"),
          std::string("\xE5\xB1\xB1\xE5\xB7\x9D\xE8\x8A\xB1\xE5\xAD\x90\xE5\xB1\xB1\xE5\xB7\x9D"
                      "\xE8\x8A\xB1\xE5\xAD\x90\xE5\xB1\xB1\xE5\xB7\x9D")}) {
        EXPECT_EQ(Ask("% 0 0 00503 NAME " + name + " PSW pw ROLE 2;"), Result(503, 15001)) << name;
        EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,alice:2," + name + ":2;")) << name;
        EXPECT_EQ(Ask("% 0 0 00507 NAME " + name + ";"), Result(507, 15001)) << name;
        EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,alice:2;")) << name;
    }
}

// A delete names the account without regard to its letters' case, in any script the names take;
// a name that only looks alike, or differs by an accent, names no account.
TEST_F(User_Commands, ADeleteFindsTheAccountWhateverTheCaseOfItsLetters) {
    Log_In_Administrator();
    struct Case {
        std::string added;
        std::string named;
        int result;
    };
    // The sharp s folds to "ss", so six letters find the account that seven name. In the last row
    // the first letter is a Cyrillic one that looks like a Latin a.
    const Case cases[] = {
        {"M\xC3\xBCller", "M\xC3\x9CLLER", 15001},
        {"m\xC3\xBCller", "M\xC3\x9CLLER", 15001},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", 15001},
        {"\xD0\x91\xD0\xBE\xD1\x80\xD0\xB8\xD1\x81", "\xD0\x91\xD0\x9E\xD0\xA0\xD0\x98\xD0\xA1", 15001},
        {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xB7", "\xCE\xBD\xCE\xAF\xCE\xBA\xCE\xB7", 15001},
        {"J\xC3\xBCrgen", "JURGEN", 15234},
        {"anton", "\xD0\xB0nton", 15234},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Ask("% 0 0 00503 NAME " + c.added + " PSW pw1 ROLE 2;"), Result(503, 15001)) << c.added;
        EXPECT_EQ(Ask("% 0 0 00507 NAME " + c.named + ";"), Result(507, c.result)) << c.added;
        const std::string left = c.result == 15001 ? "" : "," + c.added + ":2";
        EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1" + left + ";")) << c.added;
        // An account the other spelling missed is removed by its own name, so the next round
        // starts with kavri alone.
        if (c.result != 15001) {
            ASSERT_EQ(Ask("% 0 0 00507 NAME " + c.added + ";"), Result(507, 15001));
        }
    }
}

// The user logged in on the screen works on that account's settings: the PC cannot delete it
// meanwhile, though it can once the screen's user is another.
TEST_F(User_Commands, TheScreensUserIsNotDeletedWhileLoggedIn) {
    Log_In_Administrator();
    ASSERT_EQ(Ask("% 0 0 00503 NAME alice PSW pw1 ROLE 2;"), Result(503, 15001));
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"alice"));
    // Opening the screen session ended the link's rights. Without this new log-in the deletes
    // would be refused with 15031 and would not show the rule for the screen's user.
    Log_In_Administrator();
    EXPECT_EQ(Ask("% 0 0 00507 NAME alice;"), Result(507, 15234));
    EXPECT_EQ(Ask("% 0 0 00507 NAME ALICE;"), Result(507, 15234));
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1,alice:2;"));

    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"GUEST"));
    Log_In_Administrator();
    EXPECT_EQ(Ask("% 0 0 00507 NAME alice;"), Result(507, 15001));
    EXPECT_EQ(Ask("% 0 0 00505 USER ?;"), Frame(505, "USER kavri:1;"));
}

TEST_F(User_Commands, RoleNamesLastOneRequestAndPrivilegesAreFixed) {
    EXPECT_EQ(Ask("% 0 0 00508 ROLE ?;"), Frame(508, "ROLE User,Admin;"));
    EXPECT_EQ(Ask("% 0 0 00508 ROLE ?;ROLE x;"), Frame(508, "ROLE User,Admin;;"));
    // Both names are accepted, yet the next list lacks them, because the table is rebuilt at the
    // start of every request.
    EXPECT_EQ(Ask("% 0 0 00509 ROLE Guest;ROLE Viewer;"), Result(509, 15001));
    EXPECT_EQ(Ask("% 0 0 00508 ROLE ?;"), Frame(508, "ROLE User,Admin;"));
    EXPECT_EQ(Ask("% 0 0 00509 ROLE;"), Result(509, 15234));
    EXPECT_EQ(Ask("% 0 0 00509 NAME x;"), Result(509, 15234));
    EXPECT_EQ(Ask("% 0 0 00510 ROLE User;"), Result(510, 15001));
    // Within one request a removal does count: the first ROLE takes User off, so the second finds
    // no such name.
    EXPECT_EQ(Ask("% 0 0 00510 ROLE User;ROLE User;"), Result(510, 15234));
    EXPECT_EQ(Ask("% 0 0 00510 ROLE Nobody;"), Result(510, 15234));

    // The privilege replies carry the request's code plus 30, 541 for 511 and 542 for 512, so they
    // are written out; refusals keep the request's own code.
    EXPECT_EQ(Ask("% 0 0 00511 PRIV 1;"), "0xA5 0x00 0x00 00541 12 PRIV {0,1,1,0};");
    EXPECT_EQ(Ask("% 0 0 00511 PRIV ?;"), Result(511, 15234));
    EXPECT_EQ(Ask("% 0 0 00511 ROLE 1;"), Result(511, 15234));
    EXPECT_EQ(Ask("% 0 0 00512 ROLE User PRIV 1;"), "0xA5 0x00 0x00 00542 12 PRIV {0,1,1,0};");
    // Without a ROLE in front there is no reply text at all, not even a result number.
    EXPECT_EQ(Ask("% 0 0 00512 PRIV 1;"), "");
    EXPECT_EQ(Ask("% 0 0 00512 ROLE User NAME x;"), Result(512, 15234));
    // An unknown key after the answered privileges refuses the request as well.
    EXPECT_EQ(Ask("% 0 0 00512 ROLE User PRIV 1; FOO 1;"), Result(512, 15234));
    for (int code : {513, 514, 515}) {
        EXPECT_EQ(Ask("% 0 0 00" + std::to_string(code) + " ROLE ?;"),
                  Result(static_cast<std::uint16_t>(code), 15234));
    }
}

}  // namespace
}  // namespace server
