#pragma once

// The alarm mail: one e-mail per raised alarm whose mail flag is set, sent from the alarm thread
// right after the alarm's history line was written. Each mail is a new connection with the
// settings read afresh; nothing is retried.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "acq_engine/mail/Smtp_Dialogue.h"
#include "settings/device_information/About_Parameters.h"
#include "settings/email/Email_Setting_Parameters.h"

namespace mail {

// What one alarm mail needs, as UTF-8, taken from the e-mail settings and the device information.
struct Alarm_Mail {
    // The body buffer of the device held 100 bytes with its terminator.
    static constexpr std::size_t Max_Body_Bytes = 99;

    std::string Server;  // name or dotted address
    int Port = 0;
    std::string Sender;
    std::string Recipient;  // the first of the list
    std::string Subject;    // the device's model text
    std::string Body;       // the alarm line, then the body setting
    std::string User;       // empty: no log-in
    std::string Password;   // never traced

    Alarm_Mail() = default;
    Alarm_Mail(const Alarm_Mail&) = default;
    Alarm_Mail(Alarm_Mail&&) = default;
    Alarm_Mail& operator=(const Alarm_Mail&) = default;
    Alarm_Mail& operator=(Alarm_Mail&&) = default;
    ~Alarm_Mail();  // wipes the password
};

// The mail for an alarm line; nothing, with the reason in `error`, when the settings cannot make
// a safe one (a text missing, a port that is no port, a line break or bracket in an address, a
// line break in the subject). An empty port setting means the mail submission port (587).
std::optional<Alarm_Mail> Prepare_Alarm_Mail(const Param_Store::Email_Setting_Parameters& email,
                                             const Param_Store::About_Parameters& about,
                                             std::wstring_view alarm_line, std::string& error);

struct Time_Outs {
    std::chrono::milliseconds Connect{10000};
    std::chrono::milliseconds Reply{30000};  // per server reply, and per read or write
};

// Looks the server up, connects and runs the dialogue.
[[nodiscard]] Smtp_Outcome Send_Mail(const Alarm_Mail& mail, Time_Outs time_outs);

}  // namespace mail

class Mail_Client {
public:
    using Time_Outs = mail::Time_Outs;

    Mail_Client() = default;
    explicit Mail_Client(Time_Outs time_outs) : time_outs_(time_outs) {}

    // Reads the settings through the engine's settings mapper and mails the alarm line. True
    // when the server accepted the message; false, with the reason traced, otherwise.
    bool Send_Alarm_Mail(std::wstring_view alarm_line);

private:
    Time_Outs time_outs_;
};
