/*
 * Sends one mail over a connected stream, waiting for the server's reply before each next step.
 * Run_Smtp_Dialogue sets the order: greeting, EHLO, STARTTLS and a second EHLO where offered,
 * log-in when a user is set, envelope, message, QUIT. Dialogue does the sending and reading and
 * remembers the first failure; a failed step returns nothing or false, and the run ends there.
 * Addresses and message go out exactly as the request holds them, so they must already be checked
 * and the message must carry its end mark.
 */
#include "acq_engine/mail/Smtp_Dialogue.h"

#include <openssl/crypto.h>

#include <initializer_list>
#include <optional>

#include "acq_engine/mail/Mail_Text.h"
#include "acq_engine/mail/Smtp_Reply.h"

namespace mail {
namespace {

// A string whose bytes are wiped when it goes: the log-in lines carry the password.
struct Secret {
    std::string Text;
    ~Secret() {
        // A plain memset just before the memory is freed may be optimised away; OPENSSL_cleanse is
        // made not to be.
        if (!Text.empty()) OPENSSL_cleanse(Text.data(), Text.size());
    }
};

class Dialogue {
public:
    Dialogue(Mail_Stream& stream, std::chrono::milliseconds reply_timeout)
        : stream_(stream), reply_timeout_(reply_timeout) {}

    // Sends one command line (the line end is added) and reads the reply. `step` names it in the trace,
    // which never holds the command itself: it may carry credentials.
    std::optional<Smtp_Reply> Send_Line(std::string_view line, const char* step) {
        std::string bytes;
        // Reserving the full size keeps the appends from reallocating, which would leave an
        // unwiped copy of the line in freed memory.
        bytes.reserve(line.size() + 2);
        bytes.append(line).append("\r\n");
        const bool sent = stream_.Send(bytes);
        // Wiped before the result is looked at, so a failed send leaves no copy in this buffer
        // either.
        OPENSSL_cleanse(bytes.data(), bytes.size());
        if (!sent) return Fail(Smtp_Status::Connection_Lost, std::string(step) + ": send failed");
        return Reply(step);
    }

    std::optional<Smtp_Reply> Reply(const char* step) {
        // One deadline covers the whole reply, so a server that sends it in small pieces cannot
        // stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + reply_timeout_;
        Smtp_Reply reply;
        for (;;) {
            // The reader is asked before the stream, because an earlier Receive may already have
            // brought this reply.
            switch (reader_.Take(reply)) {
                case Smtp_Reply_Reader::Status::Complete: return reply;
                case Smtp_Reply_Reader::Status::Malformed:
                    return Fail(Smtp_Status::Bad_Reply, std::string(step) + ": not an SMTP reply");
                case Smtp_Reply_Reader::Status::Need_More: break;
            }
            std::string bytes;
            if (!stream_.Receive(bytes, deadline)) {
                return Fail(Smtp_Status::Connection_Lost, std::string(step) + ": no reply");
            }
            reader_.Feed(bytes);
        }
    }

    // The reply when its code is one of `expected`; otherwise the dialogue fails with `status`.
    std::optional<Smtp_Reply> Expect(std::optional<Smtp_Reply> reply, std::initializer_list<int> expected,
                                     const char* step, Smtp_Status status = Smtp_Status::Refused) {
        // An empty reply means that Send_Line or Reply has already recorded the failure.
        if (!reply) return std::nullopt;
        for (int code : expected) {
            if (reply->Code == code) return reply;
        }
        return Fail(status, std::string(step) + ": " + Reply_Summary(*reply));
    }

    std::nullopt_t Fail(Smtp_Status status, std::string detail) {
        // An empty Detail means that nothing has failed yet, so the first cause is kept and every
        // failure needs a text.
        if (outcome_.Detail.empty()) outcome_ = {status, std::move(detail)};
        return std::nullopt;
    }

    Smtp_Outcome Outcome() const { return outcome_; }

private:
    Mail_Stream& stream_;
    std::chrono::milliseconds reply_timeout_;
    Smtp_Reply_Reader reader_;
    Smtp_Outcome outcome_;
};

// EHLO, or HELO when the server does not know EHLO; the EHLO reply (empty after HELO: no
// extensions then).
std::optional<Smtp_Reply> Greet(Dialogue& d, const std::string& name) {
    auto ehlo = d.Send_Line("EHLO " + name, "EHLO");
    if (!ehlo) return std::nullopt;
    if (ehlo->Code == 250) return ehlo;
    // Only a 5xx reply leads on to HELO. Another code, such as 421, cannot match 250, so Expect
    // records it as a refusal.
    if (ehlo->Class() != 5) return d.Expect(ehlo, {250}, "EHLO");
    if (!d.Expect(d.Send_Line("HELO " + name, "HELO"), {250}, "HELO")) return std::nullopt;
    return Smtp_Reply{250, {}};
}

bool Log_In(Dialogue& d, const Smtp_Reply& ehlo, const Smtp_Request& request) {
    // PLAIN is tried first: it needs one exchange, LOGIN three.
    if (Offers_Auth_Mechanism(ehlo, "PLAIN")) {
        // The part before the first NUL, the identity to act as, is left empty; user and password
        // follow, each after a NUL.
        Secret token{std::string(1, '\0') + request.User + std::string(1, '\0') + request.Password};
        Secret line{"AUTH PLAIN " + Base64(token.Text)};
        return d.Expect(d.Send_Line(line.Text, "AUTH PLAIN"), {235}, "AUTH PLAIN", Smtp_Status::Login_Refused)
            .has_value();
    }
    if (Offers_Auth_Mechanism(ehlo, "LOGIN")) {
        // 334 asks for the next piece of the log-in; only 235 after the password means success.
        if (!d.Expect(d.Send_Line("AUTH LOGIN", "AUTH LOGIN"), {334}, "AUTH LOGIN",
                      Smtp_Status::Login_Refused)) {
            return false;
        }
        if (!d.Expect(d.Send_Line(Base64(request.User), "AUTH LOGIN user"), {334}, "AUTH LOGIN user",
                      Smtp_Status::Login_Refused)) {
            return false;
        }
        Secret password{Base64(request.Password)};
        return d
            .Expect(d.Send_Line(password.Text, "AUTH LOGIN password"), {235}, "AUTH LOGIN password",
                    Smtp_Status::Login_Refused)
            .has_value();
    }
    // No mechanism we speak: go on without; a server that needs the log-in refuses the envelope.
    return true;
}

}  // namespace

Smtp_Outcome Run_Smtp_Dialogue(Mail_Stream& stream, const Smtp_Request& request,
                               std::chrono::milliseconds reply_timeout) {
    Dialogue d(stream, reply_timeout);
    // Each path that returns false has recorded its failure in d first, since Outcome is what the
    // caller then gets.
    auto run = [&]() -> bool {
        if (!d.Expect(d.Reply("greeting"), {220}, "greeting")) return false;
        auto ehlo = Greet(d, request.Client_Name);
        if (!ehlo) return false;
        if (Has_Extension(*ehlo, "STARTTLS")) {
            if (!d.Expect(d.Send_Line("STARTTLS", "STARTTLS"), {220}, "STARTTLS", Smtp_Status::Tls_Failed))
                return false;
            std::string error;
            if (!stream.Start_Tls(error)) {
                d.Fail(Smtp_Status::Tls_Failed, "STARTTLS: " + error);
                return false;
            }
            // What the server offered before TLS no longer counts.
            ehlo = d.Expect(d.Send_Line("EHLO " + request.Client_Name, "EHLO"), {250}, "EHLO");
            if (!ehlo) return false;
        }
        if (!request.User.empty()) {
            // This check comes before Log_In, so on a plain connection no credentials are even
            // encoded. Without a user it is passed over and the mail may go in clear.
            if (!stream.Secure()) {
                d.Fail(Smtp_Status::Login_Not_Secure, "server offers no STARTTLS; log-in not sent in clear");
                return false;
            }
            if (!Log_In(d, *ehlo, request)) return false;
        }
        if (!d.Expect(d.Send_Line("MAIL FROM:<" + request.Sender + ">", "MAIL FROM"), {250}, "MAIL FROM"))
            return false;
        // With 251 the server takes the mail to forward it, so it counts as accepted.
        if (!d.Expect(d.Send_Line("RCPT TO:<" + request.Recipient + ">", "RCPT TO"), {250, 251}, "RCPT TO"))
            return false;
        if (!d.Expect(d.Send_Line("DATA", "DATA"), {354}, "DATA")) return false;
        // Sent directly and not through Send_Line, which would add a CR LF after the end mark that
        // the server would read as an empty command.
        if (!stream.Send(request.Data)) {
            d.Fail(Smtp_Status::Connection_Lost, "message: send failed");
            return false;
        }
        if (!d.Expect(d.Reply("message"), {250}, "message")) return false;
        // The message is accepted; how QUIT goes changes nothing.
        (void)d.Send_Line("QUIT", "QUIT");
        return true;
    };
    // Success does not look at the recorded outcome, so a QUIT that fails cannot turn an accepted
    // mail into a failure.
    if (run()) return {Smtp_Status::Sent, {}};
    return d.Outcome();
}

}  // namespace mail
