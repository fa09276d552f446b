/*
 * Drives the device-settings request codes the way a PC does: a test sends request text with Ask,
 * compares the reply with the text Frame builds, and checks the clock or the stored records behind
 * it. The records are read back through the fixture's own Configuration_Manager, so a reply that
 * merely claims success does not pass. Clock requests are checked against platform::Get_Local_Time
 * while the fixture holds the time still. Requests inside one test build on each other, so their
 * order matters: a value set early may be the one expected several lines later.
 */
#include "server/core/device_settings/Device_Settings_Command.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/clock/Test_Clock.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

using Param_Store::Record_Text;

using testing::Accepted;
using testing::Frame;
using testing::Refused;

// Settings of a logged-in user; the device clock frozen at 2024-03-05 10:20:30 UTC.
class Device_Settings : public testing::Server_Test {
protected:
    // Both members are built before this body runs, so time already stands still while the
    // registry and the profile folder are set up. The ull suffix keeps the tick product in 64
    // bits; the seconds alone nearly fill a signed 32-bit number.
    Device_Settings()
        : clock(platform::File_Time_Of_Unix_Epoch + 1709634030ull * platform::File_Time_Per_Second) {
        EXPECT_TRUE(platform::registry::Provision());
        std::filesystem::create_directories(root.Path() / "NANDFlash/0409/Profiles/kavri/Config");
        // This is the device's form of the path; the same folder was made just above below the
        // test's root directory.
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
        // The device's current user, on the screen, whose settings the server follows.
        EXPECT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    }

    // Each of these readers loads its record anew and returns a copy, so a snapshot held by a test
    // does not follow later writes. The status is dropped, so a failed load shows only through the
    // field values.
    Param_Store::Screen_Option_Parameters Screen() {
        Param_Store::Screen_Option_Parameter_List list;
        (void)facade.Initialize_ScreenOption(list);
        return list.Records[0];
    }
    // In this record's arrays element 0 is what code 595 reaches and element 1 what code 596
    // reaches.
    Param_Store::Communication_Parameters Network() {
        Param_Store::Communication_Parameter_List list;
        (void)facade.Initialize_Communication(list);
        return list.Records[0];
    }
    Param_Store::Email_Setting_Parameters Mail() {
        Param_Store::Email_Setting_Parameter_List list;
        (void)facade.Initialize_EmailSetting(list, true);
        return list.Records[0];
    }
    Param_Store::About_Parameters About() {
        Param_Store::About_Parameter_List list;
        (void)facade.Device_About_Get(list);
        return list.Records[0];
    }

    // Declared before the facade, so the time is frozen before the facade is built and until after
    // it is destroyed.
    platform::testing::Test_Clock clock;
    Param_Store::Configuration_Manager facade;
};

TEST_F(Device_Settings, TheClockIsAnsweredAndSetFieldByField) {
    // The expected values come from the local time rather than from the fixture's UTC constant, so
    // the test holds in any time zone.
    const platform::System_Time before = platform::Get_Local_Time();
    EXPECT_EQ(
        Ask("% 0 0 00591 YEAR ?;HOUR ?;"),
        Frame(591, "YEAR " + std::to_string(before.wYear) + ";HOUR " + std::to_string(before.wHour) + ";"));
    // Only the hour is given; the other five fields must be filled from the running clock. As that
    // clock is frozen, minute and second can be compared exactly.
    EXPECT_EQ(Ask("% 0 0 00591 HOUR 14;"), Frame(591, Accepted));
    platform::System_Time after = platform::Get_Local_Time();
    EXPECT_EQ(after.wHour, 14);
    EXPECT_EQ(after.wYear, before.wYear);
    EXPECT_EQ(after.wMonth, before.wMonth);
    EXPECT_EQ(after.wDay, before.wDay);
    EXPECT_EQ(after.wMinute, before.wMinute);
    EXPECT_EQ(after.wSecond, before.wSecond);
    // HOUR is left out here, so the 14 set by the earlier request must survive into the expected
    // time below.
    EXPECT_EQ(Ask("% 0 0 00591 DAY 1;MONTH 12;YEAR 2030;MINUT 7;SEC 9;"), Frame(591, Accepted));
    after = platform::Get_Local_Time();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{after.wYear, after.wMonth, after.wDay, after.wHour, after.wMinute, after.wSecond}),
              (std::array<std::uint16_t, 6>{2030, 12, 1, 14, 7, 9}));
}

TEST_F(Device_Settings, ADateOrTimeThatDoesNotExistIsRefusedAndTheClockStays) {
    const platform::System_Time before = platform::Get_Local_Time();
    // The cases differ in kind: 24 and 60 are one past the last value, February 30 has a valid
    // month and a valid day that make no date even in the leap year 2024, and 70000 does not fit a
    // 16-bit slot.
    for (std::string request : {"% 0 0 00591 HOUR 24;", "% 0 0 00591 MINUT 60;",
                                "% 0 0 00591 MONTH 2;DAY 30;", "% 0 0 00591 MONTH 13;", "% 0 0 00591 DAY 0;",
                                "% 0 0 00591 HOUR 70000;", "% 0 0 00591 CLK24 1;HOUR 25;",
                                // so is a time beside a key the code does not have
                                "% 0 0 00591 HOUR 5;FOO 1;", "% 0 0 00591 CLK24 1;DAY 2;BOGUS ?;"}) {
        EXPECT_EQ(Ask(request), Frame(591, Refused)) << request;
        // The snapshot was taken before the loop, so a change leaking from one refused request
        // also fails the requests after it.
        EXPECT_EQ(platform::Get_Local_Time(), before) << request;
    }
    // Two of the refused requests also carried a valid CLK24 1. The flag must still be off, since
    // a request is stored whole or not at all.
    Param_Store::Language_Parameter_List language;
    (void)facade.Initialize_Language(language);
    EXPECT_FALSE(language.Records[0].Clock_24_Hour);
}

TEST_F(Device_Settings, ASettingChangesOnlyItsFieldOfTheStoredRecords) {
    // Puts a known value beside the one changed next: the 3 has to outlive the SBRI write and is
    // asked for again below.
    ASSERT_EQ(Ask("% 0 0 00592 STIMO 3;"), Frame(592, Accepted));
    const auto screen = Screen();
    const auto network = Network();
    const auto mail = Mail();
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 80;"), Frame(592, Accepted));
    auto expected = screen;
    expected.Brightness = 80;
    const auto now = Screen();
    // Compares the whole record byte for byte, so a change to any other field fails without the
    // test naming that field.
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof expected), 0);
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), Record_Text(network.IP_Address[0]));
    EXPECT_EQ(Record_Text(Mail().SMTP_Server), Record_Text(mail.SMTP_Server));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI ?;STIMO ?;GCLOR ?;"), Frame(592, "SBRI 80;STIMO 3;GCLOR 0;"));

    EXPECT_EQ(Ask("% 0 0 00595 IP 10.0.0.7;DHCP 1;"), Frame(595, Accepted));
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), L"10.0.0.7");
    EXPECT_TRUE(Network().DHCP[0]);
    EXPECT_EQ(Ask("% 0 0 00595 IP ?;DHCP ?;"), Frame(595, "IP 10.0.0.7;DHCP 1;"));
    // The same keywords under 596 reach the other array element: the gateway lands in element 1,
    // while the address that 595 wrote to element 0 stays.
    EXPECT_EQ(Ask("% 0 0 00596 GWAY 192.168.1.1;"), Frame(596, Accepted));
    EXPECT_EQ(Record_Text(Network().Gateway[1]), L"192.168.1.1");
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), L"10.0.0.7");
}

TEST_F(Device_Settings, FixedTextsPortAndOptionLists) {
    EXPECT_EQ(Ask("% 0 0 00593 VENDR ?;NAME ?;"), Frame(593, "VENDR Kavri;NAME RU RIVO;"));
    // A value for a fixed text is taken for this request only.
    EXPECT_EQ(Ask("% 0 0 00593 VENDR Other;"), Frame(593, Accepted));
    EXPECT_EQ(Ask("% 0 0 00593 VENDR ?;EMAIL ?;"),
              Frame(593, "VENDR Kavri;EMAIL " + std::string(Device_Settings_Command::Contact_Email) + ";"));

    // The port is the e-mail record's: a record that names none answers the port the mail client
    // then takes, the submission port; a port given is what the mail client uses.
    EXPECT_EQ(Record_Text(Mail().Port), L"");
    EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, "PORT 587;"));
    EXPECT_EQ(Ask("% 0 0 00597 PORT 2525;"), Frame(597, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, "PORT 2525;"));
    // The record keeps the port as text, so the check is for the digits and not for a number.
    EXPECT_EQ(Record_Text(Mail().Port), L"2525");

    EXPECT_EQ(Ask("% 0 0 00600 LANG ?;"), Frame(600, "LANG ENGLISH,FRENCH,GERMAN;"));
    EXPECT_EQ(Ask("% 0 0 00601 BGC ?;"), Frame(601, "BGC BLUE,BLACK,WHITE;"));
    EXPECT_EQ(Ask("% 0 0 00602 GCLOR ?;"), Frame(602, "GCLOR BLUE,GREEN,RED;"));
    EXPECT_EQ(Ask("% 0 0 00603 KEYSO ?;"), Frame(603, "KEYSO 0,1,2,3;"));
    // The option lists can only be asked for, and each under its own code: a value for LANG is
    // refused, and so is LANG under 601.
    EXPECT_EQ(Ask("% 0 0 00600 LANG 1;"), Frame(600, Refused));
    EXPECT_EQ(Ask("% 0 0 00601 LANG ?;"), Frame(601, Refused));

    // 610 lies within the group's range of 591 to 640 but has no keys, so being in range is not
    // enough for a code to be answered.
    EXPECT_EQ(Ask("% 0 0 00610 X ?;"), Frame(610, Refused));
    // A request without any item gets an error reply, spelled out here in full instead of being
    // built by Frame, which also pins the frame's layout.
    EXPECT_EQ(Ask("% 0 0 00592;"), "0xA5 0x00 0x00 00592 12 ERRID 15234; ");
    // One key that the code does not have refuses the whole request; SBRI, although valid, is not
    // answered on its own.
    EXPECT_EQ(Ask("% 0 0 00592 SBRI ?;LANG ?;"), Frame(592, Refused));
    // A key needs either a value or a question mark; alone it is neither a write nor a question.
    EXPECT_EQ(Ask("% 0 0 00592 SBRI;"), Frame(592, Refused));
    EXPECT_EQ(Ask("% 0 0 00598 RFDS 1;"), Frame(598, Accepted));
    EXPECT_EQ(Ask("% 0 0 00598 RFDS;"), Frame(598, Refused));
    EXPECT_EQ(Ask("% 0 0 00599 FWUPG x;"), Frame(599, Refused));
    // RFDS is a key of 598 only, so the request accepted there is refused under 599.
    EXPECT_EQ(Ask("% 0 0 00599 RFDS 1;"), Frame(599, Refused));
}

// Every keyword of the screen, about, USB, Ethernet, WLAN and e-mail groups, asked and set: a set
// reaches its own field of the stored records and no other, and the question answers it. The
// keywords share one table of slots, so a keyword bound to a neighbour's slot shows here.
TEST_F(Device_Settings, EveryKeywordOfEachGroupAnswersAndSetsItsOwnField) {
    // The stored fields the keywords reach, by "code keyword".
    const auto stored = [this] {
        // Reads all four records again on every call, so two calls around a request give a true
        // before and after.
        const auto s = Screen();
        const auto n = Network();
        const auto m = Mail();
        const auto a = About();
        // The cast lets one helper turn numbers of different types and the DHCP flags into text; a
        // set flag becomes "1", the same text the request carries.
        const auto number = [](auto v) { return std::to_wstring(static_cast<long long>(v)); };
        // Keywords without a record field, such as VENDR or USBID, have no entry. The loop below
        // may therefore look up a name only for cases marked Stored or kept, because at() throws
        // on a missing one.
        return std::map<std::string, std::wstring>{
            {"592 GCLOR", number(s.Grid_Colour)},
            {"592 BGC", number(s.Background_Colour)},
            {"592 STIMO", number(s.Screen_Timeout)},
            {"592 KEYSO", number(s.Key_Sound)},
            {"592 SSDLY", number(s.Slide_Show_Time)},
            {"592 SBRI", number(s.Brightness)},
            {"592 SCON", number(s.Contrast)},
            {"593 SNO", Record_Text(a.Serial_Number)},
            {"593 MODEL", Record_Text(a.Model)},
            {"593 FWVER", Record_Text(a.Firmware_Version)},
            {"593 CNTNO", Record_Text(a.Contact_Number)},
            {"593 ADRES", Record_Text(a.Address)},
            {"595 IP", Record_Text(n.IP_Address[0])},
            {"595 SMASK", Record_Text(n.Subnet_Mask[0])},
            {"595 DHCP", number(n.DHCP[0])},
            {"595 GWAY", Record_Text(n.Gateway[0])},
            {"596 IP", Record_Text(n.IP_Address[1])},
            {"596 PSW", Record_Text(n.WiFi_Key)},
            {"596 SMASK", Record_Text(n.Subnet_Mask[1])},
            {"596 DHCP", number(n.DHCP[1])},
            {"596 GWAY", Record_Text(n.Gateway[1])},
            {"597 SMTP", Record_Text(m.SMTP_Server)},
            {"597 USER", Record_Text(m.Login_User)},
            {"597 PSW", Record_Text(m.Login_Password)},
            {"597 FROM", Record_Text(m.Sender)},
            {"597 TO", Record_Text(m.Recipients)},
            {"597 BODY", Record_Text(m.Body)},
            {"597 PORT", Record_Text(m.Port)},
        };
    };
    // Stored cases are also asked before the write. PORT is kept yet marked Fixed, because its
    // empty record field is answered as 587 and would not match that first question.
    enum class Answer { Stored, Empty, Fixed };
    struct Case {
        int code;
        const char* key;
        const char* value;
        bool kept;      // the value is stored in the key's field
        Answer answer;  // what a question answers: the stored field, an empty value, `fixed`
        const char* fixed = "";
    };
    const Case cases[] = {
        {592, "GCLOR", "2", true, Answer::Stored, ""},
        {592, "BGC", "1", true, Answer::Stored, ""},
        {592, "STIMO", "4", true, Answer::Stored, ""},
        {592, "KEYSO", "1", true, Answer::Stored, ""},
        {592, "SSDLY", "3", true, Answer::Stored, ""},
        {592, "SBRI", "60", true, Answer::Stored, ""},
        {592, "SCON", "40", true, Answer::Stored, ""},
        {593, "VENDR", "Other", false, Answer::Fixed, "Kavri"},
        // The serial number the front end reported.
        {593, "SNO", "1234", false, Answer::Fixed, "21040017"},
        {593, "NAME", "Mine", false, Answer::Fixed, "RU RIVO"},
        {593, "MODEL", "KV-9", true, Answer::Stored, ""},
        {593, "FWVER", "2.1.7", true, Answer::Stored, ""},
        {593, "CNTNO", "5550100", true, Answer::Stored, ""},
        {593, "EMAIL", "me@example.org", false, Answer::Fixed, Device_Settings_Command::Contact_Email.data()},
        {593, "ADRES", "1 Example Road", true, Answer::Stored, ""},
        {594, "USBID", "ABC123", false, Answer::Empty, ""},
        {595, "IP", "10.0.0.7", true, Answer::Stored, ""},
        {595, "SMASK", "255.255.0.0", true, Answer::Stored, ""},
        {595, "DHCP", "1", true, Answer::Stored, ""},
        {595, "GWAY", "10.0.0.1", true, Answer::Stored, ""},
        {596, "IP", "10.1.1.9", true, Answer::Stored, ""},
        {596, "AWNW", "Lab", false, Answer::Empty, ""},
        {596, "PSW", "s3cretKey", true, Answer::Empty, ""},
        {596, "SMASK", "255.255.255.0", true, Answer::Stored, ""},
        {596, "DHCP", "1", true, Answer::Stored, ""},
        {596, "GWAY", "10.1.1.1", true, Answer::Stored, ""},
        {597, "SMTP", "mail.example.org", true, Answer::Stored, ""},
        {597, "USER", "logger", true, Answer::Stored, ""},
        {597, "PSW", "m4ilpass", true, Answer::Empty, ""},
        {597, "FROM", "dev@example.org", true, Answer::Stored, ""},
        {597, "PORT", "465", true, Answer::Fixed, "465"},
        {597, "TO", "ops@example.org", true, Answer::Stored, ""},
        {597, "SUBJT", "Alarm", false, Answer::Empty, ""},
        {597, "BODY", "Oven too hot", true, Answer::Stored, ""},
        {597, "SIGN", "Lab 3", false, Answer::Empty, ""},
    };
    // Starts from the stored record so that only the serial number changes. The SNO case then
    // sends 1234, which is accepted but must leave this number in place.
    auto about = About();
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Serial_Number, L"21040017"));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    for (const Case& c : cases) {
        // Serves both as the key into the map and, after the two zeros, as the start of the
        // request: "592 SBRI" becomes "% 0 0 00592 SBRI ".
        const std::string name = std::to_string(c.code) + " " + c.key;
        SCOPED_TRACE(name);
        const std::string head = "% 0 0 00" + name + " ";
        const auto before = stored();
        if (c.answer == Answer::Stored) {
            EXPECT_EQ(Ask(head + "?;"),
                      Frame(c.code, std::string(c.key) + " " + platform::To_Utf8(before.at(name)) + ";"));
        }
        EXPECT_EQ(Ask(head + c.value + ";"), Frame(c.code, Accepted));
        // At most one entry may differ after the write. A keyword bound to a neighbour's field
        // would fail twice over, with its own entry unchanged and the neighbour's altered.
        auto expected = before;
        if (c.kept) expected.at(name) = platform::From_Utf8(c.value);
        EXPECT_EQ(stored(), expected);
        // A Stored value must come back exactly as sent, so the numbers in the cases are written
        // plainly, without leading zeros.
        const std::string answer = c.answer == Answer::Stored  ? std::string(c.value)
                                   : c.answer == Answer::Fixed ? std::string(c.fixed)
                                                               : std::string();
        EXPECT_EQ(Ask(head + "?;"), Frame(c.code, std::string(c.key) + " " + answer + ";"));
    }
}

TEST_F(Device_Settings, TheWifiKeyAndTheMailPasswordCanBeSetButNeverRead) {
    EXPECT_EQ(Ask("% 0 0 00596 PSW s3cretKey;"), Frame(596, Accepted));
    EXPECT_EQ(Record_Text(Network().WiFi_Key), L"s3cretKey");
    EXPECT_EQ(Ask("% 0 0 00597 PSW m4ilpass;"), Frame(597, Accepted));
    EXPECT_EQ(Record_Text(Mail().Login_Password), L"m4ilpass");

    // A secret is answered as an empty value instead of a refusal, so the other keys of the same
    // request still get their answers.
    EXPECT_EQ(Ask("% 0 0 00596 PSW ?;IP ?;"), Frame(596, "PSW ;IP 000.000.000.000;"));
    EXPECT_EQ(Ask("% 0 0 00597 PSW ?;"), Frame(597, "PSW ;"));
    // Other writes keep them.
    EXPECT_EQ(Ask("% 0 0 00596 IP 10.1.1.1;"), Frame(596, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 SMTP mail.example.org;"), Frame(597, Accepted));
    // The blank that a question shows must not find its way back into storage when a neighbouring
    // field of the same record is written.
    EXPECT_EQ(Record_Text(Network().WiFi_Key), L"s3cretKey");
    EXPECT_EQ(Record_Text(Mail().Login_Password), L"m4ilpass");
    EXPECT_EQ(Record_Text(Mail().SMTP_Server), L"mail.example.org");
}

TEST_F(Device_Settings, TextsLongerThanTheirFieldAreRefusedNotCut) {
    const std::wstring sender = Param_Store::Record_Text(Mail().Sender);
    // The sender takes at most 19 characters: 20 are refused and the old sender stays, then 19 are
    // stored whole.
    EXPECT_EQ(Ask("% 0 0 00597 FROM " + std::string(20, 'f') + ";"), Frame(597, Refused));
    EXPECT_EQ(Record_Text(Mail().Sender), sender);
    EXPECT_EQ(Ask("% 0 0 00597 FROM " + std::string(19, 'f') + ";"), Frame(597, Accepted));
    EXPECT_EQ(Record_Text(Mail().Sender), std::wstring(19, L'f'));
    EXPECT_EQ(Ask("% 0 0 00595 IP " + std::string(25, '1') + ";"), Frame(595, Refused));
    EXPECT_EQ(Ask("% 0 0 00593 CNTNO " + std::string(15, '5') + ";"), Frame(593, Refused));

    // The lengths are characters, as the fields and the screen's boxes count them: a text of the
    // longest length with letters of two or three bytes is taken whole, one more is refused.
    struct Case {
        int code;
        const char* key;
        std::wstring text;
        bool taken;
    };
    // The first model text has 19 characters but 22 bytes in UTF-8, and the user name has 19
    // characters in 38 bytes; a limit counted in bytes would refuse both. One more digit makes the
    // model text 20 characters long, which is too many.
    const Case lengths[] = {
        {593, "MODEL", L"Pr\u00FCfger\u00E4t S\u00FCd 12345", true},
        {593, "MODEL", L"Pr\u00FCfger\u00E4t S\u00FCd 123456", false},
        {593, "FWVER", L"\u00DCbersicht \u20AC 1.2.3.4", true},
        {593, "CNTNO", L"+49 \u00D6\u00D6\u00D6 123456", true},
        {593, "CNTNO", L"+49 \u00D6\u00D6\u00D6 1234567", false},
        {597, "FROM", L"j\u00FCrgen@m\u00FChle.de", true},
        {597, "USER",
         L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00C4\u00D6\u00DC\u00E4\u00F6",
         true},
    };
    for (const Case& c : lengths) {
        const std::string bytes = platform::To_Utf8(c.text);
        const std::string head = "% 0 0 00" + std::to_string(c.code) + " " + c.key + " ";
        // Holds the answer from before the write, which a refused text must leave as it was. For
        // the second MODEL case that is the text the first one stored.
        const std::string before = Ask(head + "?;");
        EXPECT_EQ(Ask(head + bytes + ";"), Frame(c.code, c.taken ? Accepted : Refused)) << bytes;
        EXPECT_EQ(Ask(head + "?;"), c.taken ? Frame(c.code, std::string(c.key) + " " + bytes + ";") : before)
            << bytes;
    }
    EXPECT_EQ(Record_Text(About().Model), L"Pr\u00FCfger\u00E4t S\u00FCd 12345");

    // An address the touch screen stored longer than the table holds is neither answered cut nor
    // lost when another field is written.
    Param_Store::About_Parameters about;
    // Sixty letters fit the record's field but not the slot the answer is made from, and the two
    // requests below depend on that difference.
    const std::wstring address(60, L'a');
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Address, address));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    EXPECT_EQ(Ask("% 0 0 00593 ADRES ?;"), Frame(593, Refused));
    // The write has to start from the stored record and not from the table, where the long address
    // has no place; otherwise the address would be lost here.
    EXPECT_EQ(Ask("% 0 0 00593 MODEL KVLOG 4;"), Frame(593, Accepted));
    EXPECT_EQ(Record_Text(About().Address), address);
    EXPECT_EQ(Ask("% 0 0 00593 MODEL ?;"), Frame(593, "MODEL KVLOG 4;"));
}

// A key followed by blanks and "?" asks, a text key as a number key; a text key's blank with
// nothing after it up to the request's end writes the empty text, the value a fresh device holds.
TEST_F(Device_Settings, BlanksBeforeTheQuestionMarkAskAndAnEmptyTextRestoresTheFreshValue) {
    // If only a single blank were skipped, a text key would take the rest, " ?", as its new value
    // and the question would turn into a write.
    EXPECT_EQ(Ask("% 0 0 00593 VENDR  ?;"), Frame(593, "VENDR Kavri;"));
    EXPECT_EQ(Ask("% 0 0 00593 ADRES  ? ; CNTNO   ?;"), Frame(593, "ADRES ;CNTNO ;"));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI   ?;"), Frame(592, "SBRI 100;"));
    // Confirms that the questions just asked wrote nothing into the address.
    EXPECT_EQ(Record_Text(About().Address), L"");
    // Blanks inside the address belong to the value, while the one after the semicolon only
    // separates it from the next key.
    EXPECT_EQ(Ask("% 0 0 00593 ADRES 1 Example Road; CNTNO 5550100;"), Frame(593, Accepted));
    EXPECT_EQ(Ask("% 0 0 00593 ADRES  ?;"), Frame(593, "ADRES 1 Example Road;"));
    // The blank after the key makes this a write of the empty text; the contact number from the
    // earlier request must stay.
    EXPECT_EQ(Ask("% 0 0 00593 ADRES ;"), Frame(593, Accepted));
    EXPECT_EQ(Ask("% 0 0 00593 ADRES ?;CNTNO ?;"), Frame(593, "ADRES ;CNTNO 5550100;"));
    EXPECT_EQ(Ask("% 0 0 00593 CNTNO ;"), Frame(593, Accepted));
    EXPECT_EQ(Record_Text(About().Address), L"");
    EXPECT_EQ(Record_Text(About().Contact_Number), L"");
    // The key with no blank after it has no value.
    EXPECT_EQ(Ask("% 0 0 00593 ADRES;"), Frame(593, Refused));
    // A read-only key asked with blanks is asked, not written.
    EXPECT_EQ(Ask("% 0 0 00100 SNO  ?;"), Ask("% 0 0 00100 SNO ?;"));
}

TEST_F(Device_Settings, TheModelTheEngineKeepsAsACharacterIsAnsweredAsItsNumber) {
    // The engine stores the front end's model number 3 as the character of code 3.
    Param_Store::About_Parameters about;
    // The character with code 3 is a control character and not the digit "3", so sending the
    // stored text unchanged would not give the expected answer.
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Model, std::wstring(1, L'\x03')));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    EXPECT_EQ(Ask("% 0 0 00593 MODEL ?;"), Frame(593, "MODEL 3;"));
    // Nothing is stored by the answer: the record keeps what the engine wrote.
    EXPECT_EQ(Record_Text(About().Model), std::wstring(1, L'\x03'));
}

}  // namespace
}  // namespace server
