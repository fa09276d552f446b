// An alarm mail as a user sets it up from a PC: the e-mail settings and a High alarm with its mail
// flag written over the USB serial port, the board's level ramping through the limit, and a real
// SMTP server (aiosmtpd) that offers STARTTLS on the mail submission port of a loopback address
// of the test's own. The PC cannot set the port, so the mail must find the server there.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/Engine_And_Server_Support.h"

namespace server_wire {
namespace {

using platform::testing::Child_Process;

constexpr int k_Submission_Port = 587;
constexpr int k_Address_In_Use = 98;  // EADDRINUSE: another test holds that address

// A self-signed certificate and its key for one IP address.
void Make_Certificate(const std::filesystem::path& folder, const std::string& address) {
    Child_Process openssl("/usr/bin/openssl",
                          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-days", "2", "-subj", "/CN=mail test", "-addext", "subjectAltName=IP:" + address,
                           "-keyout", (folder / "server.key").string(), "-out", (folder / "server.pem").string()});
    ASSERT_EQ(openssl.Wait(60s), 0) << "openssl could not make the test certificate";
}

// The SMTP server, with log-in over TLS only, and the events it reports ("AUTH ...", "MAIL {...}").
class Smtp_Server {
public:
    // Listens on the submission port of a loopback address of this test's own. Where the test may
    // not listen on a port below 1024 it takes any free port of 127.0.0.1 instead, which the test
    // then writes into the e-mail settings itself (`Own_Port`).
    void Start(const std::filesystem::path& folder) {
        const auto pid = static_cast<unsigned>(::getpid());
        for (unsigned attempt = 0; attempt < 8; ++attempt) {
            address_ = "127.29." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(1 + (pid + attempt) % 250);
            const auto outcome = Listen(folder, k_Submission_Port);
            if (outcome == Outcome::Listening) return;
            if (outcome == Outcome::Other) break;
        }
        address_ = "127.0.0.1";
        own_port_ = true;
        ASSERT_EQ(Listen(folder, 0), Outcome::Listening) << "no SMTP server";
    }
    const std::string& Address() const { return address_; }
    int Port() const { return port_; }
    bool Own_Port() const { return own_port_; }
    std::string Next_Event(std::chrono::milliseconds timeout) { return process_->Read_Line(timeout).value_or(""); }

private:
    enum class Outcome { Listening, Address_In_Use, Other };

    Outcome Listen(const std::filesystem::path& folder, int port) {
        Make_Certificate(folder, address_);
        process_ = std::make_unique<Child_Process>(
            "/usr/bin/python3",
            std::vector<std::string>{MAIL_TEST_SERVER, "--cert", (folder / "server.pem").string(), "--key",
                                     (folder / "server.key").string(), "--user", "daq", "--password", "Right-Pw1",
                                     "--host", address_, "--port", std::to_string(port)});
        const auto line = process_->Read_Line(60s).value_or("");
        if (line.starts_with("PORT ")) {
            port_ = std::stoi(line.substr(5));
            return Outcome::Listening;
        }
        (void)process_->Wait(30s);
        return line == "REFUSED " + std::to_string(k_Address_In_Use) ? Outcome::Address_In_Use : Outcome::Other;
    }

    std::unique_ptr<Child_Process> process_;
    std::string address_;
    int port_ = 0;
    bool own_port_ = false;
};

// The value of a JSON string field as the SMTP server writes it ("data": "...").
std::string Json_Field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": \"";
    const auto begin = json.find(key);
    if (begin == std::string::npos) return {};
    std::string value;
    for (auto i = begin + key.size(); i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) {
            ++i;
            value += json[i] == 'r' ? '\r' : json[i] == 'n' ? '\n' : json[i] == 'u' ? '?' : json[i];
            continue;
        }
        value += json[i];
    }
    return value;
}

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
    Smtp_Server mail_server;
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

    // What a PC's setup tool writes: the mail settings (no port: the PC cannot set one), then a
    // High alarm at 50 % on the listed channel with its mail flag.
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), On_Wire(Reply_Frame(517, "CHL 1:1;")));
    EXPECT_EQ(Exchange("% 0 0 00597 SMTP " + mail_server.Address() +
                       ";FROM daq@plant.example;TO op@plant.example;USER daq;PSW Right-Pw1;BODY Tank-high;\r"),
              On_Wire(Reply_Frame(597, "ERRID 15001;")));
    if (mail_server.Own_Port()) {
        Param_Store::Email_Setting_Parameter_List mail;
        ASSERT_EQ(settings_.Email_Settings_Get(mail), 0);
        Param_Store::Put_Record_Text_Cut(mail.Records[0].Port, std::to_wstring(mail_server.Port()));
        ASSERT_EQ(settings_.Email_Settings_Set(mail.Records[0]), 0);
    } else {
        Param_Store::Email_Setting_Parameter_List mail;
        ASSERT_EQ(settings_.Email_Settings_Get(mail), 0);
        EXPECT_EQ(Param_Store::Record_Text(mail.Records[0].Port), L"") << "the PC stored a port";
    }
    EXPECT_EQ(Exchange("% 0 0 00532 ACHL ?;\r"), On_Wire(Reply_Frame(532, "ACHL ;")));
    EXPECT_EQ(Exchange("% 0 0 00531 ALMID 1 CHID 1;TFT 0;TUPR 50;HYSTE 5;AOUT 2;AMAIL 1;AENABLE 1;\r"),
              On_Wire(Reply_Frame(531, "ERRID 15001;")));

    // The level climbs from 10 % to 90 % through the limit and stays there.
    level = platform::board_link::Request("scenario input 0 voltage ramp 1 9 3");
    ASSERT_TRUE(level && level->ok);
    std::string mail;
    for (std::string event = mail_server.Next_Event(90s); !event.empty(); event = mail_server.Next_Event(90s)) {
        if (event.starts_with("MAIL ")) {
            mail = event;
            break;
        }
    }
    ASSERT_TRUE(mail.starts_with("MAIL ")) << "no mail arrived";
    EXPECT_NE(mail.find(R"("tls": true)"), std::string::npos) << mail;
    EXPECT_NE(mail.find(R"("user": "daq")"), std::string::npos) << mail;
    EXPECT_NE(mail.find(R"("to": ["op@plant.example"])"), std::string::npos) << mail;
    const std::string data = Json_Field(mail, "data");
    // The board reports model 1: the subject shows it as the digit, not as the character of code 1.
    EXPECT_NE(data.find("\r\nSubject: 1\r\n"), std::string::npos) << mail;
    EXPECT_NE(data.find(";ALARM_TYPE:High;\r\nTank-high"), std::string::npos) << mail;

    // One alarm, one mail: the level stays above the limit and raises nothing more.
    for (std::string event = mail_server.Next_Event(5s); !event.empty(); event = mail_server.Next_Event(5s)) {
        EXPECT_FALSE(event.starts_with("MAIL ")) << event;
    }
}

}  // namespace
}  // namespace server_wire
