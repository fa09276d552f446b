/*
 * Runs a Python SMTP server as a child process and turns the lines it prints into mails for the
 * tests. The constructor waits for a first line that tells whether the server listens; the lines
 * after it are events, taken in order by Next_Event. Next_Mail draws on the same lines, passes
 * over those that are not mails and gives the rest to Mail_Of, which parses them with Json_Reader.
 * A report once taken by Next_Event is therefore gone for a later Next_Mail.
 */
#include "acq_engine/mail/testing/Smtp_Test_Server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>

#include "platform/fs/Wide_Text.h"

namespace mail::testing {

namespace {

using platform::testing::Child_Process;
using namespace std::chrono_literals;

// The server's report lines are JSON as Python's json.dumps writes it: an object of strings,
// lists of strings, true, false and null. A small reader of just that keeps the tests free of a
// JSON library.
class Json_Reader {
public:
    explicit Json_Reader(std::string_view text) : text_(text) {}

    // Moves past the character only on a match; a miss skips blanks and nothing else. So a caller
    // can probe for one token and then try another, as Mail_Of does with ']' before ','.
    bool Take(char c) {
        Skip_Blanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Take_Word(std::string_view word) {
        Skip_Blanks();
        // at_ may equal the text's length but does not pass it, so substr does not throw; near the
        // end it gives a shorter text, which fails to match.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool At_End() {
        Skip_Blanks();
        return at_ == text_.size();
    }

    // A string; `as_bytes`: each "\u00XX" is the byte XX, as the server writes a message that it
    // decoded as Latin-1 (so that every byte comes back as it was); otherwise code points are
    // written as UTF-8.
    std::optional<std::string> String(bool as_bytes = false) {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char e = text_[at_++];
            // The two texts pair up by index: 'n' is at 5 in Escaped, and Meant[5] is the line
            // feed.
            constexpr std::string_view Escaped = "\"\\/bfnrt", Meant = "\"\\/\b\f\n\r\t";
            if (const auto at = Escaped.find(e); at != std::string_view::npos) {
                out += Meant[at];
            } else if (e == 'u') {
                auto code = Hex4();
                if (!code) return std::nullopt;
                if (*code >= 0xD800 && *code < 0xDC00) {
                    if (text_.substr(at_, 2) != "\\u") return std::nullopt;
                    at_ += 2;
                    const auto low = Hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                if (as_bytes && *code <= 0xFF) {
                    out += static_cast<char>(*code);
                } else {
                    out += platform::To_Utf8(std::wstring(1, static_cast<wchar_t>(*code)));
                }
            } else {
                return std::nullopt;
            }
        }
        // The text ended before the closing quote, as in a report that was cut short.
        return std::nullopt;
    }

private:
    void Skip_Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    std::optional<unsigned> Hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        unsigned value = 0;
        const char* begin = text_.data() + at_;
        // from_chars stops at the first character that is no hex digit, so comparing the end
        // pointer demands all four: "00zz" stops after two and fails.
        if (std::from_chars(begin, begin + 4, value, 16).ptr != begin + 4) return std::nullopt;
        at_ += 4;
        return value;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// The ASSERT leaves only this function, so a caller carries on after a failure unless it checks
// for one. "-nodes" leaves the key without a passphrase, so it can be loaded unattended.
void Make_Certificate(const std::filesystem::path& folder, const std::string& name,
                      const std::string& names) {
    Child_Process openssl(
        "/usr/bin/openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
         "-subj", "/CN=mail test", "-addext", "subjectAltName=" + names, "-keyout",
         (folder / (name + ".key")).string(), "-out", (folder / (name + ".pem")).string()});
    ASSERT_EQ(openssl.Wait(60s), 0) << "openssl could not make the test certificate";
}

// Keys may come in any order. An unknown key must have a string value, which is dropped; a missing
// key leaves its field at the default.
std::optional<Received_Mail> Mail_Of(std::string_view event) {
    constexpr std::string_view Prefix = "MAIL ";
    if (!event.starts_with(Prefix)) return std::nullopt;
    Json_Reader json(event.substr(Prefix.size()));
    Received_Mail mail;
    if (!json.Take('{')) return std::nullopt;
    bool first = true;
    while (!json.Take('}')) {
        // A comma must stand before each key but the first. A trailing comma fails too, because a
        // key has to follow it.
        if (!first && !json.Take(',')) return std::nullopt;
        first = false;
        const auto key = json.String();
        if (!key || !json.Take(':')) return std::nullopt;
        if (*key == "to") {
            if (!json.Take('[')) return std::nullopt;
            while (!json.Take(']')) {
                if (!mail.to.empty() && !json.Take(',')) return std::nullopt;
                auto address = json.String();
                if (!address) return std::nullopt;
                mail.to.push_back(std::move(*address));
            }
        } else if (*key == "tls") {
            if (json.Take_Word("true"))
                mail.tls = true;
            else if (json.Take_Word("false"))
                mail.tls = false;
            else
                return std::nullopt;
        } else if (*key == "user" && json.Take_Word("null")) {
            mail.user.reset();
        } else {
            auto value = json.String(*key == "data");
            if (!value) return std::nullopt;
            if (*key == "from")
                mail.from = std::move(*value);
            else if (*key == "user")
                mail.user = std::move(*value);
            else if (*key == "data")
                mail.data = std::move(*value);
        }
    }
    if (!json.At_End()) return std::nullopt;
    return mail;
}

Smtp_Test_Server::Smtp_Test_Server(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    // The script goes in front of its options, because python3 runs the first argument that is not
    // an option of its own.
    args.emplace(args.begin(), MAIL_TEST_SERVER);
    process_ = std::make_unique<Child_Process>("/usr/bin/python3", args);
    const std::string line = process_->Read_Line(60s).value_or("");
    if (line.starts_with("PORT ")) {
        port_ = std::stoi(line.substr(5));
        outcome_ = Outcome::Listening;
        return;
    }
    // It ends by itself when it cannot listen.
    (void)process_->Wait(30s);
    // The refusal carries the errno value. Keeping an address in use apart from other failures
    // lets Submission_Server go on to another address instead of giving up.
    outcome_ =
        line == "REFUSED " + std::to_string(EADDRINUSE) ? Outcome::Address_In_Use : Outcome::Not_Started;
}

std::string Smtp_Test_Server::Next_Event(std::chrono::milliseconds timeout) {
    return process_->Read_Line(timeout).value_or("");
}

std::optional<Received_Mail> Smtp_Test_Server::Next_Mail(std::chrono::milliseconds timeout) {
    // Each event gets the full timeout anew: three log-ins before a mail can stretch the wait to
    // nearly four timeouts.
    for (std::string event = Next_Event(timeout); !event.empty(); event = Next_Event(timeout)) {
        if (!event.starts_with("MAIL ")) continue;
        if (auto mail = Mail_Of(event)) return mail;
        // A mail that arrived must not pass for none.
        ADD_FAILURE() << "the SMTP server's report cannot be read: " << event;
        Received_Mail unreadable;
        unreadable.data = event;
        return unreadable;
    }
    return std::nullopt;
}

}  // namespace mail::testing
