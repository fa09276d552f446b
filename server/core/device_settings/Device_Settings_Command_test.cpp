#include "server/core/device_settings/Device_Settings_Command.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/clock/Test_Clock.h"
#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Record_Text.h"

namespace server {
namespace {

using Param_Store::Record_Text;

using testing::Accepted;
using testing::Frame;
using testing::Refused;

// Settings of a logged-in user; the device clock frozen at 2024-03-05 10:20:30 UTC.
class Device_Settings : public testing::Server_Test {
  protected:
    Device_Settings()
        : clock(platform::File_Time_Of_Unix_Epoch + 1709634030ull * platform::File_Time_Per_Second) {
        EXPECT_TRUE(platform::registry::Provision());
        std::filesystem::create_directories(root.Path() / "NANDFlash/0409/Profiles/kavri/Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
        // The device's current user, whose settings the server follows.
        EXPECT_EQ(Param_Store::Configuration_Manager::Set_Current_User_Path(L"kavri"), 0);
    }

    Param_Store::Screen_Option_Parameters Screen() {
        Param_Store::Screen_Option_Parameter_List list;
        (void)facade.Initialize_ScreenOption(list);
        return list.Records[0];
    }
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

    platform::testing::Test_Clock clock;
    Param_Store::Configuration_Manager facade;
};

TEST_F(Device_Settings, TheClockIsAnsweredAndSetFieldByField) {
    const platform::System_Time before = platform::Get_Local_Time();
    EXPECT_EQ(Ask("% 0 0 00591 YEAR ?;HOUR ?;"), Frame(591, "YEAR " + std::to_string(before.wYear) + ";HOUR " +
                                                              std::to_string(before.wHour) + ";"));
    EXPECT_EQ(Ask("% 0 0 00591 HOUR 14;"), Frame(591, Accepted));
    platform::System_Time after = platform::Get_Local_Time();
    EXPECT_EQ(after.wHour, 14);
    EXPECT_EQ(after.wYear, before.wYear);
    EXPECT_EQ(after.wMonth, before.wMonth);
    EXPECT_EQ(after.wDay, before.wDay);
    EXPECT_EQ(after.wMinute, before.wMinute);
    EXPECT_EQ(after.wSecond, before.wSecond);
    EXPECT_EQ(Ask("% 0 0 00591 DAY 1;MONTH 12;YEAR 2030;MINUT 7;SEC 9;"), Frame(591, Accepted));
    after = platform::Get_Local_Time();
    EXPECT_EQ((std::array{after.wYear, after.wMonth, after.wDay, after.wHour, after.wMinute, after.wSecond}),
              (std::array<std::uint16_t, 6>{2030, 12, 1, 14, 7, 9}));
}

TEST_F(Device_Settings, ADateOrTimeThatDoesNotExistIsRefusedAndTheClockStays) {
    const platform::System_Time before = platform::Get_Local_Time();
    for (std::string request : {"% 0 0 00591 HOUR 24;", "% 0 0 00591 MINUT 60;", "% 0 0 00591 MONTH 2;DAY 30;",
                                "% 0 0 00591 MONTH 13;", "% 0 0 00591 DAY 0;", "% 0 0 00591 HOUR 70000;",
                                "% 0 0 00591 CLK24 1;HOUR 25;"}) {
        EXPECT_EQ(Ask(request), Frame(591, Refused)) << request;
        EXPECT_EQ(platform::Get_Local_Time(), before) << request;
    }
    Param_Store::Language_Parameter_List language;
    (void)facade.Initialize_Language(language);
    EXPECT_FALSE(language.Records[0].Clock_24_Hour);
}

TEST_F(Device_Settings, ASettingChangesOnlyItsFieldOfTheStoredRecords) {
    ASSERT_EQ(Ask("% 0 0 00592 STIMO 3;"), Frame(592, Accepted));
    const auto screen = Screen();
    const auto network = Network();
    const auto mail = Mail();
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 80;"), Frame(592, Accepted));
    auto expected = screen;
    expected.Brightness = 80;
    const auto now = Screen();
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof expected), 0);
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), Record_Text(network.IP_Address[0]));
    EXPECT_EQ(Record_Text(Mail().SMTP_Server), Record_Text(mail.SMTP_Server));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI ?;STIMO ?;GCLOR ?;"), Frame(592, "SBRI 80;STIMO 3;GCLOR 0;"));

    EXPECT_EQ(Ask("% 0 0 00595 IP 10.0.0.7;DHCP 5;"), Frame(595, Accepted));
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), L"10.0.0.7");
    EXPECT_TRUE(Network().DHCP[0]);
    EXPECT_EQ(Ask("% 0 0 00595 IP ?;DHCP ?;"), Frame(595, "IP 10.0.0.7;DHCP 1;"));
    EXPECT_EQ(Ask("% 0 0 00596 GWAY 192.168.1.1;"), Frame(596, Accepted));
    EXPECT_EQ(Record_Text(Network().Gateway[1]), L"192.168.1.1");
    EXPECT_EQ(Record_Text(Network().IP_Address[0]), L"10.0.0.7");
}

TEST_F(Device_Settings, FixedTextsPortAndOptionLists) {
    EXPECT_EQ(Ask("% 0 0 00593 VENDR ?;SNO ?;NAME ?;"), Frame(593, "VENDR Kavri;SNO XXXX;NAME RU RIVO;"));
    // A value for a fixed text is taken for this request only.
    EXPECT_EQ(Ask("% 0 0 00593 VENDR Other;"), Frame(593, Accepted));
    EXPECT_EQ(Ask("% 0 0 00593 VENDR ?;EMAIL ?;"),
              Frame(593, "VENDR Kavri;EMAIL " + std::string(Device_Settings_Command::Contact_Email) + ";"));

    const std::wstring stored_port = Record_Text(Mail().Port);
    EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, "PORT 7770;"));
    EXPECT_EQ(Ask("% 0 0 00597 PORT 25;"), Frame(597, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 PORT ?;"), Frame(597, "PORT 25;"));
    EXPECT_EQ(Record_Text(Mail().Port), stored_port);

    EXPECT_EQ(Ask("% 0 0 00600 LANG ?;"), Frame(600, "LANG ENGLISH,FRENCH,GERMAN;"));
    EXPECT_EQ(Ask("% 0 0 00601 BGC ?;"), Frame(601, "BGC BLUE,BLACK,WHITE;"));
    EXPECT_EQ(Ask("% 0 0 00602 GCLOR ?;"), Frame(602, "GCLOR BLUE,GREEN,RED;"));
    EXPECT_EQ(Ask("% 0 0 00603 KEYSO ?;"), Frame(603, "KEYSO 0,1,2,3;"));
    EXPECT_EQ(Ask("% 0 0 00600 LANG 1;"), Frame(600, Refused));
    EXPECT_EQ(Ask("% 0 0 00601 LANG ?;"), Frame(601, Refused));

    EXPECT_EQ(Ask("% 0 0 00610 X ?;"), Frame(610, Refused));
    EXPECT_EQ(Ask("% 0 0 00592;"), "0xA5 0x00 0x00 00592 12 ERRID 15234; ");
    EXPECT_EQ(Ask("% 0 0 00592 SBRI ?;LANG ?;"), Frame(592, Refused));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI;"), Frame(592, Refused));
    EXPECT_EQ(Ask("% 0 0 00598 RFDS 1;"), Frame(598, Accepted));
    EXPECT_EQ(Ask("% 0 0 00598 RFDS;"), Frame(598, Refused));
    EXPECT_EQ(Ask("% 0 0 00599 FWUPG x;"), Frame(599, Refused));
    EXPECT_EQ(Ask("% 0 0 00599 RFDS 1;"), Frame(599, Refused));
}

TEST_F(Device_Settings, TheWifiKeyAndTheMailPasswordCanBeSetButNeverRead) {
    EXPECT_EQ(Ask("% 0 0 00596 PSW s3cretKey;"), Frame(596, Accepted));
    EXPECT_EQ(Record_Text(Network().WiFi_Key), L"s3cretKey");
    EXPECT_EQ(Ask("% 0 0 00597 PSW m4ilpass;"), Frame(597, Accepted));
    EXPECT_EQ(Record_Text(Mail().Login_Password), L"m4ilpass");

    EXPECT_EQ(Ask("% 0 0 00596 PSW ?;IP ?;"), Frame(596, "PSW ;IP 000.000.000.000;"));
    EXPECT_EQ(Ask("% 0 0 00597 PSW ?;"), Frame(597, "PSW ;"));
    // Other writes keep them.
    EXPECT_EQ(Ask("% 0 0 00596 IP 10.1.1.1;"), Frame(596, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 SMTP mail.example.org;"), Frame(597, Accepted));
    EXPECT_EQ(Record_Text(Network().WiFi_Key), L"s3cretKey");
    EXPECT_EQ(Record_Text(Mail().Login_Password), L"m4ilpass");
    EXPECT_EQ(Record_Text(Mail().SMTP_Server), L"mail.example.org");
}

TEST_F(Device_Settings, TextsLongerThanTheirFieldAreRefusedNotCut) {
    const std::wstring sender = Param_Store::Record_Text(Mail().Sender);
    EXPECT_EQ(Ask("% 0 0 00597 FROM " + std::string(20, 'f') + ";"), Frame(597, Refused));
    EXPECT_EQ(Record_Text(Mail().Sender), sender);
    EXPECT_EQ(Ask("% 0 0 00597 FROM " + std::string(19, 'f') + ";"), Frame(597, Accepted));
    EXPECT_EQ(Record_Text(Mail().Sender), std::wstring(19, L'f'));
    EXPECT_EQ(Ask("% 0 0 00595 IP " + std::string(25, '1') + ";"), Frame(595, Refused));
    EXPECT_EQ(Ask("% 0 0 00593 CNTNO " + std::string(15, '5') + ";"), Frame(593, Refused));

    // An address the touch screen stored longer than the table holds is neither answered cut nor
    // lost when another field is written.
    Param_Store::About_Parameters about;
    const std::wstring address(60, L'a');
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Address, address));
    ASSERT_EQ(facade.Device_About_Set(about), 0);
    EXPECT_EQ(Ask("% 0 0 00593 ADRES ?;"), Frame(593, Refused));
    EXPECT_EQ(Ask("% 0 0 00593 MODEL KVLOG 4;"), Frame(593, Accepted));
    EXPECT_EQ(Record_Text(About().Address), address);
    EXPECT_EQ(Ask("% 0 0 00593 MODEL ?;"), Frame(593, "MODEL KVLOG 4;"));
}

}  // namespace
}  // namespace server
