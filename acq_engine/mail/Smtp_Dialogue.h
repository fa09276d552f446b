#pragma once

// The SMTP dialogue of one alarm mail over a connected stream: greeting, EHLO (HELO when EHLO is
// refused), STARTTLS whenever the server offers it, the log-in only over TLS, then the envelope,
// the message and QUIT. Every reply is checked; the first unexpected one ends the dialogue.

#include <chrono>
#include <string>

#include "acq_engine/mail/Mail_Stream.h"

namespace mail {

struct Smtp_Request {
    std::string Client_Name;  // EHLO/HELO argument
    std::string Sender;
    std::string Recipient;
    std::string Data;      // headers and body as Compose_Mail_Data makes them
    std::string User;      // empty: no log-in
    std::string Password;  // never traced
};

enum class Smtp_Status {
    Sent,              // the server accepted the message
    Unreachable,       // no address for the server, or no connection to it
    Connection_Lost,   // closed, failed or silent past the reply time-out
    Bad_Reply,         // not an SMTP reply
    Refused,           // a reply code other than the one the step needs
    Tls_Failed,        // STARTTLS refused, handshake failed or certificate not trusted
    Login_Not_Secure,  // credentials are set but the server offers no TLS: they are never sent in clear
    Login_Refused,
};

struct Smtp_Outcome {
    Smtp_Status Status = Smtp_Status::Connection_Lost;
    std::string Detail;  // the step and the server's reply, for the trace
};

[[nodiscard]] Smtp_Outcome Run_Smtp_Dialogue(Mail_Stream& stream, const Smtp_Request& request,
                                             std::chrono::milliseconds reply_timeout);

}  // namespace mail
