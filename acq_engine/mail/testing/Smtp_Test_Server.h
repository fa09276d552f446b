#pragma once

// The mail tests' SMTP peer: a real SMTP server (aiosmtpd, smtp_test_server.py) on loopback, run
// as a separate process, and what it reports. Every test that needs a mail server uses this one,
// so the server's options and its reports are read in one place.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/Child_Process.h"

namespace mail::testing {

// Makes a self-signed certificate "<name>.pem" and its key "<name>.key" in `folder` for the
// given subject alternative names ("DNS:localhost,IP:127.0.0.1"); a fatal test failure when
// `openssl` cannot.
void Make_Certificate(const std::filesystem::path& folder, const std::string& name, const std::string& names);

// A mail the server accepted, as it reported it.
struct Received_Mail {
    std::string from;
    std::vector<std::string> to;
    bool tls = false;                 // it came over a connection secured by STARTTLS
    std::optional<std::string> user;  // the user it logged in as; nothing without a log-in
    std::string data;                 // the message as received, the client's added dots removed
};

// A "MAIL {...}" report as the mail it stands for; nothing for any other report or one that
// cannot be read.
std::optional<Received_Mail> Mail_Of(std::string_view event);

class Smtp_Test_Server {
public:
    enum class Outcome { Listening, Address_In_Use, Not_Started };

    // Starts the server with the script's options ("--cert FILE --key FILE" offers STARTTLS,
    // "--user NAME --password PW" accepts that log-in, "--only-mechanism", "--auth-without-tls",
    // "--refuse-ehlo", "--host ADDRESS", "--port N"; without "--port", any free port) and waits
    // until it listens or has given up.
    explicit Smtp_Test_Server(const std::vector<std::string>& options = {});

    Outcome Start_Outcome() const { return outcome_; }
    // The port it listens on; 0 when it does not listen.
    int Port() const { return port_; }

    // The next report: "AUTH <mechanism>" when a client starts a log-in, "MAIL {...}" (see
    // Mail_Of) when a mail is accepted; empty when none comes within `timeout`.
    std::string Next_Event(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // The next accepted mail, passing over the reports of log-ins; nothing when none comes
    // within `timeout` of the last report.
    std::optional<Received_Mail> Next_Mail(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    std::unique_ptr<platform::testing::Child_Process> process_;
    Outcome outcome_ = Outcome::Not_Started;
    int port_ = 0;
};

}  // namespace mail::testing
