// The dialogue's answers to servers that misbehave in ways a real server cannot be made to:
// each case is a scripted server (its replies in order) and what the client must then do. The
// well-behaved paths run against a real server in Mail_Client_test.

#include "acq_engine/mail/Smtp_Dialogue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "acq_engine/mail/Mail_Text.h"

namespace mail {
namespace {

using namespace std::chrono_literals;

// Hands out the scripted replies one per read; a read past the end is a closed connection.
class Scripted_Server final : public Mail_Stream {
public:
    // The flag decides how a later Start_Tls ends. The replies are copied from the case table into
    // a queue, so each read can take the front one off.
    Scripted_Server(std::vector<std::string> replies, bool tls_works)
        : replies_(replies.begin(), replies.end()), tls_works_(tls_works) {}

    // Plain and TLS traffic land in the same string, so a case can prove that text was or was not
    // sent, but not whether it went out encrypted. Sending succeeds even when no replies are left,
    // so a lost connection shows up only on the next read.
    bool Send(std::string_view bytes) override {
        sent_.append(bytes);
        return true;
    }
    // The deadline is ignored: an empty script fails at once instead of waiting, which keeps the
    // silent-server case fast.
    bool Receive(std::string& bytes, Deadline) override {
        if (replies_.empty()) return false;
        bytes += replies_.front();
        replies_.pop_front();
        return true;
    }
    // This is the one place that changes secure_, so Secure() stays false until a handshake has
    // succeeded. The error text is written only on failure.
    bool Start_Tls(std::string& error) override {
        if (!tls_works_) error = "certificate not trusted";
        secure_ = tls_works_;
        return tls_works_;
    }
    bool Secure() const override { return secure_; }

    const std::string& Sent() const { return sent_; }

private:
    std::deque<std::string> replies_;
    bool tls_works_;
    bool secure_ = false;
    std::string sent_;
};

// The password is set even when the user is empty, so the user field alone separates the cases
// with a log-in from those without.
Smtp_Request Request(std::string user) {
    Smtp_Request request;
    request.Client_Name = "[127.0.0.1]";
    request.Sender = "daq@plant.example";
    request.Recipient = "op@plant.example";
    // The subject "M" and the addresses are what the cases search for: finding "Subject:" in the
    // sent bytes means the message itself was sent, not just the DATA command.
    request.Data = Compose_Mail_Data(request.Sender, request.Recipient, "M", "line");
    request.User = std::move(user);
    request.Password = "Secret-Pw1";
    return request;
}

TEST(Smtp_Dialogue_Test, AnswersEachServerBehaviour) {
    const std::string greeting = "220 mail.test ESMTP\r\n";
    // Offers no STARTTLS, so the dialogue stays in clear in cases without a user. After a
    // handshake the same reply stands for a server that asks for no log-in.
    const std::string ehlo_plain = "250-mail.test\r\n250 8BITMIME\r\n";
    const std::string ehlo_tls = "250-mail.test\r\n250 STARTTLS\r\n";
    const std::string ok = "250 OK\r\n";
    // clang-format off
    const struct {
        const char* name;
        std::vector<std::string> replies;
        bool tls_works;
        std::string user;
        Smtp_Status status;
        // Each entry is a substring that must occur somewhere in the sent bytes; neither order nor
        // repetition is checked.
        std::vector<std::string> must_send;
        // Substrings that must be absent, which shows where the dialogue stopped. "HELO" can be
        // forbidden after an EHLO because "EHLO" does not contain it.
        std::vector<std::string> must_not_send;
    } cases[] = {
        {"greeting refuses", {"554 no service\r\n"}, true, "", Smtp_Status::Refused, {}, {"EHLO"}},
        {"greeting is no SMTP", {"SSH-2.0-OpenSSH\r\n"}, true, "", Smtp_Status::Bad_Reply, {}, {"EHLO"}},
        {"silent server", {}, true, "", Smtp_Status::Connection_Lost, {}, {"EHLO"}},
        {"EHLO unknown, HELO works",
         {greeting, "502 unknown\r\n", ok, ok, ok, "354 go\r\n", ok, "221 bye\r\n"}, true, "", Smtp_Status::Sent,
         {"HELO [127.0.0.1]\r\n", "MAIL FROM:<daq@plant.example>\r\n", "RCPT TO:<op@plant.example>\r\n",
          "DATA\r\n", "\r\n.\r\n", "QUIT\r\n"},
         {"STARTTLS", "AUTH"}},
        {"EHLO busy", {greeting, "421 busy\r\n"}, true, "", Smtp_Status::Refused, {}, {"HELO", "MAIL"}},
        {"STARTTLS offered then refused", {greeting, ehlo_tls, "454 TLS not available\r\n"}, true, "daq",
         Smtp_Status::Tls_Failed, {"STARTTLS\r\n"}, {"AUTH", "MAIL"}},
        {"certificate not trusted", {greeting, ehlo_tls, "220 ready\r\n"}, false, "daq", Smtp_Status::Tls_Failed,
         {"STARTTLS\r\n"}, {"AUTH", "MAIL"}},
        {"credentials but no TLS offered", {greeting, "250-mail.test\r\n250 AUTH PLAIN LOGIN\r\n"}, true, "daq",
         Smtp_Status::Login_Not_Secure, {}, {"AUTH", "MAIL", "Secret"}},
        {"log-in refused",
         {greeting, ehlo_tls, "220 ready\r\n", "250-mail.test\r\n250 AUTH PLAIN\r\n", "535 5.7.8 invalid\r\n"}, true,
         "daq", Smtp_Status::Login_Refused, {"AUTH PLAIN "}, {"MAIL"}},
        {"TLS server asks no log-in",
         {greeting, ehlo_tls, "220 ready\r\n", ehlo_plain, ok, ok, "354 go\r\n", ok, "221 bye\r\n"}, true, "daq",
         Smtp_Status::Sent, {"MAIL FROM:"}, {"AUTH"}},
        {"connection drops after EHLO", {greeting, ehlo_plain}, true, "", Smtp_Status::Connection_Lost, {"MAIL"},
         {"DATA"}},
        {"recipient refused", {greeting, ehlo_plain, ok, "550 no such user\r\n"}, true, "", Smtp_Status::Refused,
         {"RCPT TO:"}, {"DATA"}},
        {"DATA refused", {greeting, ehlo_plain, ok, ok, "554 no\r\n"}, true, "", Smtp_Status::Refused, {"DATA\r\n"},
         {"Subject:"}},
        {"message refused", {greeting, ehlo_plain, ok, ok, "354 go\r\n", "552 too big\r\n"}, true, "",
         Smtp_Status::Refused, {"Subject: M"}, {"QUIT"}},
        {"QUIT unanswered after acceptance", {greeting, ehlo_plain, ok, ok, "354 go\r\n", ok}, true, "",
         Smtp_Status::Sent, {"QUIT\r\n"}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Names the case in a failure message. The checks below are EXPECTs, so one failing case
        // does not keep the later ones from running.
        SCOPED_TRACE(c.name);
        Scripted_Server server(c.replies, c.tls_works);
        const Smtp_Outcome outcome = Run_Smtp_Dialogue(server, Request(c.user), 1s);
        EXPECT_EQ(outcome.Status, c.status) << outcome.Detail;
        // Every outcome other than Sent must explain itself in the trace; what Detail holds after
        // a success is left open.
        if (c.status != Smtp_Status::Sent) {
            EXPECT_FALSE(outcome.Detail.empty());
        }
        for (const auto& text : c.must_send) EXPECT_NE(server.Sent().find(text), std::string::npos) << text;
        for (const auto& text : c.must_not_send)
            EXPECT_EQ(server.Sent().find(text), std::string::npos) << text;
        EXPECT_EQ(outcome.Detail.find("Secret-Pw1"), std::string::npos);
        // The password must not reach the trace in its AUTH PLAIN form either: Base64 of NUL,
        // user, NUL, password. The NULs are built as one-character strings because a literal
        // starting with "\0" would convert to an empty std::string.
        EXPECT_EQ(
            outcome.Detail.find(Base64(std::string(1, '\0') + "daq" + std::string(1, '\0') + "Secret-Pw1")),
            std::string::npos);
    }
}

}  // namespace
}  // namespace mail
