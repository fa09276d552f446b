/*
 * Checks the mail's text functions with tables of inputs and expected results, then the step that
 * builds a whole mail from the settings records. In the second part, Records supplies a complete
 * set of settings, a test changes the fields it is about, and Prepare_Alarm_Mail either returns
 * the mail or returns nothing and puts the reason in its error argument. Nothing here opens a
 * connection; the results are compared as plain text.
 */
#include "acq_engine/mail/Mail_Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "acq_engine/mail/Mail_Client.h"
#include "settings/Record_Text.h"

namespace mail {
namespace {

// The three kinds of line end all come out as CR LF. A line that already starts with two dots
// still gets a third, since the receiver removes exactly one, and an empty body gains no line end.
TEST(Mail_Text_Test, BodyLinesEndInCrLfAndLeadingDotsAreDoubled) {
    const struct {
        std::string_view body;
        std::string_view sent;
    } cases[] = {
        {"one\r\ntwo", "one\r\ntwo\r\n"},
        {"lf only\nand cr only\rend\r\n", "lf only\r\nand cr only\r\nend\r\n"},
        {".\r\n", "..\r\n"},
        {"a\r\n.\r\nb", "a\r\n..\r\nb\r\n"},
        {"..two dots\n.x", "...two dots\r\n..x\r\n"},
        {"not. at start.", "not. at start.\r\n"},
        {"blank\r\n\r\nline", "blank\r\n\r\nline\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body));
        EXPECT_EQ(Dot_Stuffed_Body(c.body), c.sent);
    }
}

// The dot of ".end" is doubled while the final "." stays single, which is how a server tells body
// text from the end mark.
TEST(Mail_Text_Test, MessageIsHeadersBlankLineBodyAndEndMark) {
    EXPECT_EQ(Compose_Mail_Data("a@x", "b@y", "Logger", "line\r\n.end"),
              "From: a@x\r\nTo: b@y\r\nSubject: Logger\r\n\r\nline\r\n..end\r\n.\r\n");
}

// The two checks differ on purpose: brackets and a tab are refused in an address but allowed in a
// header, and an empty text is refused only as an address. The row with a non-ASCII letter has to
// pass both.
TEST(Mail_Text_Test, AddressesAndHeadersCannotCarryCommands) {
    const struct {
        std::string_view text;
        bool address;
        bool header;
    } cases[] = {
        {"op@plant.example", true, true},
        {"op@plant.example\r\nRCPT TO:<x@evil>", false, false},
        {"op@plant.example\n", false, false},
        {"op@plant.example\r", false, false},
        {"op@plant.example> SIZE=1", false, true},
        {"<op@plant.example", false, true},
        {"tab\there", false, true},
        {"", false, true},
        {"Logger Ü", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Is_Safe_Address(c.text), c.address);
        EXPECT_EQ(Is_Safe_Header_Text(c.text), c.header);
    }
    // The length is given because the view would otherwise stop at the NUL: 3 bytes, the NUL and 6
    // more make 10.
    EXPECT_FALSE(Is_Safe_Header_Text(std::string_view("nul\0inside", 10)));
}

TEST(Mail_Text_Test, FirstRecipientOfTheList) {
    EXPECT_EQ(First_Recipient("a@x.example,b@y.example"), "a@x.example");
    EXPECT_EQ(First_Recipient(" a@x.example , b@y.example"), "a@x.example");
    EXPECT_EQ(First_Recipient("only@x.example"), "only@x.example");
    // An empty first entry gives an empty result; the second address does not take its place.
    EXPECT_EQ(First_Recipient(",b@y.example"), "");
    EXPECT_EQ(First_Recipient(""), "");
}

// The limit counts bytes, so a character that does not fit whole is dropped whole, down to an
// empty result for a two-byte character with a limit of 1. The literal before "b" is split because
// b is a hex digit and would be read as part of the escape.
TEST(Mail_Text_Test, CutNeverSplitsACharacter) {
    const struct {
        std::string_view text;
        std::size_t max;
        std::string_view cut;
    } cases[] = {
        // clang-format off
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"ab\xC3\xA9", 3, "ab"},  // é needs bytes 3 and 4
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xE2\x82\xAC" "b", 3, "a"},  // €
        {"a\xF0\x9F\x94\x94", 4, "a"},  // a four-byte bell
        {"a\xF0\x9F\x94\x94", 5, "a\xF0\x9F\x94\x94"},
        {"\xC3\xA9", 1, ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.max));
        EXPECT_EQ(Cut_Utf8(c.text, c.max), c.cut);
    }
}

// Reading stops at the first character that is not a digit, so "25x" gives 25 but "-25" gives
// nothing. The twenty nines are given up at the fifth digit, when 99999 passes the highest port.
TEST(Mail_Text_Test, PortTextAsTheSettingsHoldIt) {
    const struct {
        std::wstring_view text;
        std::optional<int> port;
    } cases[] = {
        {L"25", 25},
        {L"999", 999},
        {L"587", 587},
        {L" 465", 465},
        {L"25x", 25},
        {L"65535", 65535},
        {L"65536", std::nullopt},
        {L"0", std::nullopt},
        {L"", std::nullopt},
        {L"smtp", std::nullopt},
        {L"-25", std::nullopt},
        {L"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        // Copying wide characters into a narrow string one by one works here because the rows hold
        // only ASCII.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(Port_Number(c.text), c.port);
    }
}

// A model number is held as one character with that code, so 0x9B has to read as "155". In
// "\x02-LOG" only the first character is converted. A typed "7" is the character 0x37 and stays
// "7".
TEST(Mail_Text_Test, ModelNumberKeptAsACharacterReadsAsDigits) {
    const struct {
        std::wstring_view model;
        std::wstring_view readable;
    } cases[] = {
        {std::wstring_view(L"\x01", 1), L"1"},
        {std::wstring_view(L"\x04", 1), L"4"},
        // Models 10 and 13 would otherwise end the subject's header line.
        {std::wstring_view(L"\x0A", 1), L"10"},
        {std::wstring_view(L"\x0D", 1), L"13"},
        {std::wstring_view(L"\x7F", 1), L"127"},
        {std::wstring_view(L"\x9B", 1), L"155"},
        {std::wstring_view(L"\x02-LOG", 5), L"2-LOG"},
        // A model text typed by a user stays as typed.
        {L"KAVRI-16", L"KAVRI-16"},
        {L"7", L"7"},
        {L"\u00C9X", L"\u00C9X"},
        {L"", L""},
    };
    // A failure prints the first character's code, since a control character would not be visible;
    // the empty row has no first character to index.
    for (const auto& c : cases) {
        EXPECT_EQ(Readable_Model_Text(c.model), c.readable)
            << static_cast<int>(c.model.empty() ? 0 : c.model[0]);
    }
}

// Inputs of one, two and three bytes cover both paddings and none. The row with NULs has the form
// AUTH PLAIN sends, and 0xFF 0xFE shows that high bytes are not sign-extended.
TEST(Mail_Text_Test, Base64AsTheLogInSendsIt) {
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string_view("\0user\0pass", 10), "AHVzZXIAcGFzcw=="},
        {"\xFF\xFE", "//4="},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64(c.in), c.out);
}

// ---- the mail made from the settings records ----

struct Records {
    Param_Store::Email_Setting_Parameters email;
    Param_Store::About_Parameters about;

    // These values make a mail as they stand, so when a test spoils one field, a refusal can only
    // come from that field.
    Records() {
        Param_Store::Put_Record_Text_Cut(email.SMTP_Server, L"mail.plant.example");
        Param_Store::Put_Record_Text_Cut(email.Sender, L"daq@plant.example");
        Param_Store::Put_Record_Text_Cut(email.Recipients, L"a@plant.example,b@plant.example");
        Param_Store::Put_Record_Text_Cut(email.Login_User, L"daq");
        Param_Store::Put_Record_Text_Cut(email.Login_Password, L"pw");
        Param_Store::Put_Record_Text_Cut(email.Body, L"Check the cold store.");
        Param_Store::Put_Record_Text_Cut(email.Port, L"587");
        Param_Store::Put_Record_Text_Cut(about.Model, L"KAVRI-16");
    }
};

// The line ends with CR LF, so the body text from the settings starts on a line of its own.
const std::wstring Alarm_Line = L"AlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\n";

TEST(Prepare_Alarm_Mail_Test, TakesTheTextsOfTheSettings) {
    Records r;
    std::string error;
    const auto made = Prepare_Alarm_Mail(r.email, r.about, Alarm_Line, error);
    // An ASSERT rather than an EXPECT: the test has to stop here, because the lines below
    // dereference the result.
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->Server, "mail.plant.example");
    EXPECT_EQ(made->Port, 587);
    EXPECT_EQ(made->Sender, "daq@plant.example");
    // The setting lists two addresses, and only the first gets the mail.
    EXPECT_EQ(made->Recipient, "a@plant.example");
    EXPECT_EQ(made->Subject, "KAVRI-16");
    // The body is not yet in its sent form: it has no closing CR LF, which Dot_Stuffed_Body adds
    // later.
    EXPECT_EQ(made->Body, "AlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\nCheck the cold store.");
    EXPECT_EQ(made->User, "daq");
    EXPECT_EQ(made->Password, "pw");
}

// The settings as the device leaves them: no port (nothing sets it), the model as the front end
// reported it.
TEST(Prepare_Alarm_Mail_Test, AnEmptyPortIsTheSubmissionPortAndTheModelNumberReadsAsDigits) {
    // Port_Number gives nothing both for blank text and for "smtp", yet blank text has to become
    // 587 here while "smtp" is refused, so the caller must tell the two apart.
    const struct {
        std::wstring_view port;
        int expected;
    } cases[] = {{L"", 587}, {L"  ", 587}, {L"25", 25}, {L"999", 999}, {L"2525", 2525}};
    for (const auto& c : cases) {
        Records r;
        Param_Store::Put_Record_Text_Cut(r.email.Port, std::wstring(c.port));
        Param_Store::Put_Record_Text_Cut(r.about.Model, std::wstring(1, L'\x01'));
        std::string error;
        const auto made = Prepare_Alarm_Mail(r.email, r.about, Alarm_Line, error);
        ASSERT_TRUE(made) << error;
        EXPECT_EQ(made->Port, c.expected) << "port text of " << c.port.size() << " characters";
        EXPECT_EQ(made->Subject, "1");
    }
}

TEST(Prepare_Alarm_Mail_Test, BodyIsCutToTheDeviceBufferOnACharacterBoundary) {
    Records r;
    // 46 bytes of line, then a body setting of 2-byte characters that crosses the limit.
    Param_Store::Put_Record_Text_Cut(r.email.Body, std::wstring(60, L'\u00E9'));
    std::string error;
    const auto made = Prepare_Alarm_Mail(r.email, r.about, Alarm_Line, error);
    ASSERT_TRUE(made) << error;
    EXPECT_LE(made->Body.size(), Alarm_Mail::Max_Body_Bytes);
    // The character that crosses the limit has two bytes, so dropping it leaves the body at most
    // one byte short.
    EXPECT_GE(made->Body.size(), Alarm_Mail::Max_Body_Bytes - 1);
    EXPECT_EQ(made->Body, Cut_Utf8(made->Body + "\xC3\xA9", made->Body.size())) << "ends inside a character";
    // The cut takes from the end, so the alarm line at the front survives it.
    EXPECT_EQ(made->Body.rfind("AlarmTime:", 0), 0u);
}

// Each row spoils one field of fresh records through a lambda without captures, which converts to
// the plain function pointer. The bracket row would otherwise close the address in MAIL FROM early
// and add a parameter of its own, and the CR in the model could start another header.
TEST(Prepare_Alarm_Mail_Test, RefusesSettingsThatMakeNoSafeMail) {
    const struct {
        const char* name;
        void (*spoil)(Records&);
    } cases[] = {
        {"no server", [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.SMTP_Server, L""); }},
        {"no sender", [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Sender, L""); }},
        {"no recipient", [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Recipients, L""); }},
        {"empty first recipient",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Recipients, L",b@x"); }},
        {"no model for the subject",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.about.Model, L""); }},
        {"port not a number", [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Port, L"smtp"); }},
        {"port zero", [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Port, L"0"); }},
        {"CR LF in the recipient",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Recipients, L"a@x\r\nDATA"); }},
        {"LF in the sender",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Sender, L"a@x\nRSET"); }},
        {"bracket in the sender",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.email.Sender, L"a@x> X=1"); }},
        {"CR in the subject",
         [](Records& r) { Param_Store::Put_Record_Text_Cut(r.about.Model, L"M\rBcc: x@y"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Records r;
        c.spoil(r);
        std::string error;
        EXPECT_FALSE(Prepare_Alarm_Mail(r.email, r.about, Alarm_Line, error));
        EXPECT_FALSE(error.empty());
        // "pw" is the password in Records; the reason for a refusal must not repeat it.
        EXPECT_EQ(error.find("pw"), std::string::npos);
    }
}

}  // namespace
}  // namespace mail
