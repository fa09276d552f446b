// An alarm mail as a user sets it up from a PC: the e-mail settings and a High alarm with its mail
// flag written over the USB serial port, the board's level ramping through the limit, and a real
// SMTP server (aiosmtpd) that offers STARTTLS on the mail submission port of a loopback address
// of the test's own; the PC sets that port as the mail port.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "acq_engine/mail/testing/Submission_Server.h"
#include "tests/server/Engine_And_Server_Support.h"

namespace server_wire {
namespace {

class Alarm_Mail_Wire : public Engine_And_Server_Test {
protected:
    void TearDown() override {
        ::unsetenv("SSL_CERT_FILE");
        Engine_And_Server_Test::TearDown();
    }
};

TEST_F(Alarm_Mail_Wire, ARampThroughAHighAlarmSetUpFromThePcMailsOnceWithTheModelAsTheSubject) {
    const auto certificates = root_.Path() / "certificates";
    std::filesystem::create_directories(certificates);
    mail::testing::Submission_Server mail_server(29);
    ASSERT_NO_FATAL_FAILURE(mail_server.Start(certificates));
    // The engine trusts this server's certificate only.
    ::setenv("SSL_CERT_FILE", (certificates / "server.pem").c_str(), 1);
    std::filesystem::create_directories(root_.Path() / "SDMemory");

    ASSERT_NO_FATAL_FAILURE(Start_Board());
    auto level = platform::board_link::Request("scenario input 0 voltage constant 1");  // 10 %
    ASSERT_TRUE(level && level->ok);
    Start_Engine();
    Start_Server();
    ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    Plug();

    // What a PC's setup tool writes: the mail settings with the server's port, then a High alarm
    // at 50 % on the listed channel with its mail flag.
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Reply_Frame(517, "CHL 1:1;")));
    EXPECT_EQ(
        Exchange("% 0 0 00597 SMTP " + mail_server.Address() + ";PORT " + std::to_string(mail_server.Port()) +
                 ";FROM daq@plant.example;TO op@plant.example;USER daq;PSW Right-Pw1;BODY Tank-high;\r"),
        On_Wire(Reply_Frame(597, "ERRID 15001;")));
    Param_Store::Email_Setting_Parameter_List stored;
    ASSERT_EQ(settings_.Email_Settings_Get(stored), 0);
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[0].Port), std::to_wstring(mail_server.Port()));
    EXPECT_EQ(Exchange("% 0 0 00532 ACHL ?;\r"), On_Wire(Reply_Frame(532, "ACHL ;")));
    EXPECT_EQ(Exchange("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR 50;HYSTE 5;AOUT 2;AMAIL 1;AENABLE 1;\r"),
              On_Wire(Reply_Frame(531, "ERRID 15001;")));

    // The level climbs from 10 % to 90 % through the limit and stays there.
    level = platform::board_link::Request("scenario input 0 voltage ramp 1 9 3");
    ASSERT_TRUE(level && level->ok);
    const auto mail = mail_server.Next_Mail(90s);
    ASSERT_TRUE(mail) << "no mail arrived";
    EXPECT_TRUE(mail->tls);
    EXPECT_EQ(mail->user, "daq");
    EXPECT_EQ(mail->to, std::vector<std::string>{"op@plant.example"});
    // The board reports model 1: the subject shows it as the digit, not as the character of code 1.
    EXPECT_NE(mail->data.find("\r\nSubject: 1\r\n"), std::string::npos) << mail->data;
    EXPECT_NE(mail->data.find(";ALARM_TYPE:High;\r\nTank-high"), std::string::npos) << mail->data;

    // One alarm, one mail: the level stays above the limit and raises nothing more.
    const auto another = mail_server.Next_Mail(5s);
    EXPECT_FALSE(another) << another->data;
}

}  // namespace
}  // namespace server_wire
