// The mail client against a real SMTP server (aiosmtpd, started by each test on a free loopback
// port) with STARTTLS and AUTH, its certificate made for the test by the `openssl` command.

#include "acq_engine/mail/Mail_Client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acq_engine/mail/testing/Smtp_Test_Server.h"
#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/email/Email_Setting_Memory_Map_Manager.h"
#include "settings/testing/Settings_Test_Support.h"

namespace mail {
namespace {

using namespace std::chrono_literals;
using testing::Make_Certificate;
using Smtp_Server = testing::Smtp_Test_Server;

// How long a test watches for something that must not happen.
constexpr auto Quiet_Period = 500ms;

class Mail_Client_Test : public Param_Store::testing::Settings_Test {
protected:
    void SetUp() override {
        folder_ = root_.Path() / "certificates";
        std::filesystem::create_directories(folder_);
        Make_Certificate(folder_, "server", "DNS:localhost,IP:127.0.0.1");
        Trust("server");
    }
    void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

    // The client's trust store holds this certificate only.
    void Trust(const std::string& name) { ::setenv("SSL_CERT_FILE", (folder_ / (name + ".pem")).c_str(), 1); }

    std::vector<std::string> Tls_Options(const std::string& name = "server") const {
        return {"--cert", (folder_ / (name + ".pem")).string(), "--key",
                (folder_ / (name + ".key")).string()};
    }

    static Alarm_Mail Mail(int port, std::string user = "daq", std::string password = "Right-Pw1") {
        Alarm_Mail mail;
        mail.Server = "localhost";
        mail.Port = port;
        mail.Sender = "daq@plant.example";
        mail.Recipient = "op@plant.example";
        mail.Subject = "KAVRI-16";
        mail.Body = "AlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\n.dotted line\r\nend";
        mail.User = std::move(user);
        mail.Password = std::move(password);
        return mail;
    }

    static Smtp_Outcome Send(const Alarm_Mail& mail) { return Send_Mail(mail, Time_Outs{}); }

    std::filesystem::path folder_;
};

std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

TEST_F(Mail_Client_Test, MailArrivesOverTlsAfterLogInWithEachMechanism) {
    const struct {
        const char* mechanism;
        const char* server_text;  // verified against the certificate as a name or as an address
    } cases[] = {{"PLAIN", "localhost"}, {"LOGIN", "127.0.0.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mechanism);
        Smtp_Server server(With(
            Tls_Options(), {"--user", "daq", "--password", "Right-Pw1", "--only-mechanism", c.mechanism}));
        ASSERT_NE(server.Port(), 0);
        Alarm_Mail mail = Mail(server.Port());
        mail.Server = c.server_text;
        const Smtp_Outcome outcome = Send(mail);
        ASSERT_EQ(outcome.Status, Smtp_Status::Sent) << outcome.Detail;

        EXPECT_EQ(server.Next_Event(), std::string("AUTH ") + c.mechanism);
        const std::string event = server.Next_Event();
        const auto received = testing::Mail_Of(event);
        ASSERT_TRUE(received) << event;
        EXPECT_EQ(received->from, "daq@plant.example");
        EXPECT_EQ(received->to, std::vector<std::string>{"op@plant.example"});
        EXPECT_TRUE(received->tls);
        EXPECT_EQ(received->user, "daq");
        // The server removes the dot the client added, so the body arrives as it was written.
        EXPECT_EQ(received->data,
                  "From: daq@plant.example\r\nTo: op@plant.example\r\nSubject: KAVRI-16\r\n\r\n"
                  "AlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\n.dotted line\r\nend\r\n");
    }
}

TEST_F(Mail_Client_Test, CredentialsNeverGoToAServerWithoutTls) {
    // The server offers AUTH on the plain connection; the client must not take it.
    Smtp_Server server({"--user", "daq", "--password", "Right-Pw1", "--auth-without-tls"});
    ASSERT_NE(server.Port(), 0);
    const Smtp_Outcome refused = Send(Mail(server.Port()));
    EXPECT_EQ(refused.Status, Smtp_Status::Login_Not_Secure) << refused.Detail;

    // Without credentials the mail goes in the clear; it is the first thing the server reports,
    // so nothing of the first attempt (no AUTH, no mail) reached it.
    const Smtp_Outcome sent = Send(Mail(server.Port(), ""));
    ASSERT_EQ(sent.Status, Smtp_Status::Sent) << sent.Detail;
    const std::string event = server.Next_Event();
    const auto received = testing::Mail_Of(event);
    ASSERT_TRUE(received) << event;
    EXPECT_FALSE(received->tls);
    EXPECT_EQ(received->user, std::nullopt);
}

TEST_F(Mail_Client_Test, HeloWhenTheServerRefusesEhlo) {
    Smtp_Server server({"--refuse-ehlo"});
    ASSERT_NE(server.Port(), 0);
    const Smtp_Outcome outcome = Send(Mail(server.Port(), ""));
    ASSERT_EQ(outcome.Status, Smtp_Status::Sent) << outcome.Detail;
    EXPECT_EQ(server.Next_Event().rfind("MAIL ", 0), 0u);
}

TEST_F(Mail_Client_Test, WrongPasswordIsAFailure) {
    Smtp_Server server(With(Tls_Options(), {"--user", "daq", "--password", "Right-Pw1"}));
    ASSERT_NE(server.Port(), 0);
    const Smtp_Outcome outcome = Send(Mail(server.Port(), "daq", "Wrong-Pw2"));
    EXPECT_EQ(outcome.Status, Smtp_Status::Login_Refused) << outcome.Detail;
    EXPECT_EQ(outcome.Detail.find("Wrong-Pw2"), std::string::npos);
    EXPECT_EQ(server.Next_Event().rfind("AUTH ", 0), 0u);
    EXPECT_EQ(server.Next_Event(Quiet_Period), "") << "a mail was accepted after a refused log-in";
}

TEST_F(Mail_Client_Test, ServerThatCannotProveItsIdentityGetsNothing) {
    Make_Certificate(folder_, "other", "DNS:localhost,IP:127.0.0.1");
    Make_Certificate(folder_, "elsewhere", "DNS:mail.elsewhere.example");
    const struct {
        const char* name;
        const char* server_certificate;
        const char* trusted;
    } cases[] = {
        {"certificate not in the trust store", "server", "other"},
        {"trusted certificate for another name", "elsewhere", "elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trust(c.trusted);
        Smtp_Server server(
            With(Tls_Options(c.server_certificate), {"--user", "daq", "--password", "Right-Pw1"}));
        ASSERT_NE(server.Port(), 0);
        const Smtp_Outcome outcome = Send(Mail(server.Port()));
        EXPECT_EQ(outcome.Status, Smtp_Status::Tls_Failed) << outcome.Detail;
        EXPECT_EQ(server.Next_Event(Quiet_Period), "") << "the server got a log-in or a mail";
    }
}

TEST_F(Mail_Client_Test, UnreachableServerFailsAtOnce) {
    // A port that was just free: nothing listens there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);

    Alarm_Mail mail = Mail(ntohs(address.sin_port));
    EXPECT_EQ(Send(mail).Status, Smtp_Status::Unreachable);
    mail.Server = "no-such-host.invalid";
    EXPECT_EQ(Send(mail).Status, Smtp_Status::Unreachable);
    mail.Server = "300.1.2.3";
    EXPECT_EQ(Send(mail).Status, Smtp_Status::Unreachable);
    // A mail without a server or without a recipient names what it lacks.
    for (const auto& lacking : {&Alarm_Mail::Server, &Alarm_Mail::Recipient}) {
        Alarm_Mail unaddressed = Mail(ntohs(address.sin_port));
        unaddressed.*lacking = "";
        const Smtp_Outcome outcome = Send(unaddressed);
        EXPECT_EQ(outcome.Status, Smtp_Status::Unreachable);
        EXPECT_NE(outcome.Detail.find("server, sender or recipient not set"), std::string::npos)
            << outcome.Detail;
    }
}

// The whole path the alarm engine takes: settings from the shared areas through the engine's
// settings mapper, the mail, and the trace of a failure.
TEST_F(Mail_Client_Test, AlarmMailFromTheDeviceSettings) {
    Smtp_Server server(With(Tls_Options(), {"--user", "daq", "--password", "Right-Pw1"}));
    ASSERT_NE(server.Port(), 0);

    Param_Store::Configuration_Manager settings;
    Param_Store::About_Parameters about;
    Param_Store::Put_Record_Text_Cut(about.Model, L"KAVRI-16");
    ASSERT_EQ(settings.Device_About_Set(about), 0);
    Param_Store::Email_Setting_Parameters email;
    auto store = [&](std::wstring_view recipients, std::wstring_view password) {
        Param_Store::Put_Record_Text_Cut(email.SMTP_Server, L"localhost");
        Param_Store::Put_Record_Text_Cut(email.Port, std::to_wstring(server.Port()));
        Param_Store::Put_Record_Text_Cut(email.Sender, L"daq@plant.example");
        Param_Store::Put_Record_Text_Cut(email.Recipients, recipients);
        Param_Store::Put_Record_Text_Cut(email.Login_User, L"daq");
        Param_Store::Put_Record_Text_Cut(email.Login_Password, password);
        Param_Store::Put_Record_Text_Cut(email.Body, L"Check the cold store.");
        ASSERT_EQ(settings.Email_Settings_Set(email), 0);
    };
    const std::wstring line = L"AlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\n";

    Mail_Client client;
    store(L"op@plant.example, boss@plant.example", L"Right-Pw1");
    ASSERT_TRUE(client.Send_Alarm_Mail(line));
    EXPECT_EQ(server.Next_Event(), "AUTH PLAIN");
    const std::string event = server.Next_Event();
    const auto received = testing::Mail_Of(event);
    ASSERT_TRUE(received) << event;
    EXPECT_EQ(received->to, std::vector<std::string>{"op@plant.example"});
    EXPECT_NE(received->data.find("Subject: KAVRI-16\r\n\r\nAlarmTime:1-2;CHANNEL_NUM:3;ALARM_TYPE:High;\r\n"
                                  "Check the cold store.\r\n"),
              std::string::npos)
        << event;

    // A line break in the address would start a command of its own: refused before connecting.
    // The library refuses to store one, so it is written into the area as another program could.
    {
        Param_Store::Email_Setting_Memory_Map_Manager area{std::wstring(named_objects::Email_Memory)};
        ASSERT_EQ(area.Initialize(), 0);
        Param_Store::Email_Setting_Parameter_List list;
        area.Get_Memory_Map(list);
        Param_Store::Put_Record_Text_Cut(list.Records[0].Recipients,
                                         L"op@plant.example\r\nRCPT TO:<thief@evil.example>");
        ASSERT_EQ(area.Set_Memory_Map(list), 0);
    }
    EXPECT_FALSE(client.Send_Alarm_Mail(line));
    EXPECT_EQ(server.Next_Event(Quiet_Period), "");

    // A refused log-in is traced with the server's reason, never with the password.
    store(L"op@plant.example", L"Wrong-Pw2");
    platform::trace::Set_Entry_Exit_Enabled(true);
    ::testing::internal::CaptureStderr();
    const bool sent = client.Send_Alarm_Mail(line);
    const std::string trace = ::testing::internal::GetCapturedStderr();
    platform::trace::Set_Entry_Exit_Enabled(false);
    EXPECT_FALSE(sent);
    EXPECT_NE(trace.find("535"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Wrong-Pw2"), std::string::npos) << trace;
}

}  // namespace
}  // namespace mail
