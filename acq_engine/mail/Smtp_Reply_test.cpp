/*
 * Checks reply handling on fixed strings, from the single line up to the trace summary. The line
 * parser is tested by a table, the reader by streams cut into pieces and by input it must refuse
 * or wait on, and the EHLO look-ups and the summary by replies built directly. No case needs a
 * connection.
 */
#include "acq_engine/mail/Smtp_Reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mail {
namespace {

// The rows sit on both sides of each limit: 559 is the highest code accepted, 199 and 600 lie just
// outside the classes, and 260 fails on its second digit alone. "2500" fails because its fourth
// character is not a separator.
TEST(Smtp_Reply_Line_Test, ParsesCodeSeparatorAndText) {
    const struct {
        std::string_view line;
        bool valid;
        int code;
        bool more;
        std::string_view text;
    } cases[] = {
        {"220 mail.test ESMTP", true, 220, false, "mail.test ESMTP"},
        {"250-SIZE 1000", true, 250, true, "SIZE 1000"},
        {"250", true, 250, false, ""},
        {"354 ", true, 354, false, ""},
        {"535 5.7.8 bad", true, 535, false, "5.7.8 bad"},
        {"559 top of the range", true, 559, false, "top of the range"},
        {"199 below the reply classes", false, 0, false, ""},
        {"600 above the reply classes", false, 0, false, ""},
        {"260 second digit out of range", false, 0, false, ""},
        {"25 short code", false, 0, false, ""},
        {"2500 four digits", false, 0, false, ""},
        {"250_wrong separator", false, 0, false, ""},
        {"abc text", false, 0, false, ""},
        {"", false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        const auto parsed = Parse_Reply_Line(c.line);
        // An ASSERT, since reading the value of an empty optional below would be undefined; a
        // mismatch ends the whole test, not just this row.
        ASSERT_EQ(parsed.has_value(), c.valid);
        // Refused rows carry only filler in their remaining columns.
        if (!c.valid) continue;
        EXPECT_EQ(parsed->Code, c.code);
        EXPECT_EQ(parsed->More, c.more);
        EXPECT_EQ(parsed->Text, c.text);
    }
}

// Replies arrive in pieces of any size; the reader hands out one whole reply at a time.
TEST(Smtp_Reply_Reader_Test, CollectsWholeRepliesFromPieces) {
    // Holds 62 bytes and three replies: one of three lines, one ending in a bare line feed, and
    // one ordinary line.
    const std::string stream = "250-mail.test\r\n250-STARTTLS\r\n250 HELP\r\n220 go ahead\n354 data\r\n";
    // Pieces of one byte part codes, separators and line ends from each other, while 64 delivers
    // the whole stream in a single Feed.
    for (std::size_t piece : {1u, 3u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        Smtp_Reply_Reader reader;
        std::vector<Smtp_Reply> replies;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(std::string_view(stream).substr(at, piece));
            // Take is repeated until it has nothing complete, because one piece can finish several
            // replies: with 64 bytes all three come out of the first round.
            Smtp_Reply reply;
            while (reader.Take(reply) == Smtp_Reply_Reader::Status::Complete) replies.push_back(reply);
        }
        ASSERT_EQ(replies.size(), 3u);
        EXPECT_EQ(replies[0].Code, 250);
        EXPECT_EQ(replies[0].Lines, (std::vector<std::string>{"mail.test", "STARTTLS", "HELP"}));
        EXPECT_EQ(replies[1].Code, 220);
        EXPECT_EQ(replies[1].Lines, (std::vector<std::string>{"go ahead"}));
        EXPECT_EQ(replies[2].Class(), 3);
    }
}

// The two long rows reach different checks. 4097 bytes without a line feed are judged as an
// unfinished line, while "250 " plus 4096 characters is a whole line of 4100 and fails once its
// end has been found.
TEST(Smtp_Reply_Reader_Test, RefusesWhatIsNoReply) {
    const struct {
        const char* name;
        std::string bytes;
        Smtp_Reply_Reader::Status status;
    } cases[] = {
        {"unfinished last line", "250-a\r\n250 b", Smtp_Reply_Reader::Status::Need_More},
        {"continuation still open", "250-a\r\n250-b\r\n", Smtp_Reply_Reader::Status::Need_More},
        {"code changes inside a reply", "250-a\r\n550 b\r\n", Smtp_Reply_Reader::Status::Malformed},
        {"text instead of a reply", "HTTP/1.1 400 Bad Request\r\n", Smtp_Reply_Reader::Status::Malformed},
        {"endless line", std::string(Smtp_Reply_Reader::Max_Line + 1, 'x'),
         Smtp_Reply_Reader::Status::Malformed},
        {"overlong whole line", "250 " + std::string(Smtp_Reply_Reader::Max_Line, 'x') + "\r\n",
         Smtp_Reply_Reader::Status::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each row, because bytes that did not form a complete reply stay in its
        // buffer.
        Smtp_Reply_Reader reader;
        reader.Feed(c.bytes);
        Smtp_Reply reply;
        EXPECT_EQ(reader.Take(reply), c.status);
    }

    std::string endless;
    // 101 lines that all announce another one; the reader gives up at the hundredth.
    for (std::size_t i = 0; i < Smtp_Reply_Reader::Max_Lines + 1; ++i) endless += "250-more\r\n";
    Smtp_Reply_Reader reader;
    reader.Feed(endless);
    Smtp_Reply reply;
    EXPECT_EQ(reader.Take(reply), Smtp_Reply_Reader::Status::Malformed);
}

TEST(Smtp_Reply_Ehlo_Test, FindsExtensionsAndMechanisms) {
    // The first line begins with "starttls.example" to resemble a keyword, the real extension is
    // in lower case, and the mechanisms are split between the "AUTH " and "AUTH=" forms, so both
    // must be read.
    const Smtp_Reply ehlo{250,
                          {"starttls.example greets [127.0.0.1]", "SIZE 1000", "starttls",
                           "AUTH LOGIN CRAM-MD5", "AUTH=PLAIN", "8BITMIME"}};
    EXPECT_TRUE(Has_Extension(ehlo, "STARTTLS"));
    EXPECT_TRUE(Has_Extension(ehlo, "size"));
    EXPECT_FALSE(Has_Extension(ehlo, "SMTPUTF8"));
    EXPECT_TRUE(Offers_Auth_Mechanism(ehlo, "LOGIN"));
    EXPECT_TRUE(Offers_Auth_Mechanism(ehlo, "plain"));
    EXPECT_FALSE(Offers_Auth_Mechanism(ehlo, "XOAUTH2"));

    // The greeting line names the server, not an extension.
    const Smtp_Reply greeting_only{250, {"STARTTLS"}};
    EXPECT_FALSE(Has_Extension(greeting_only, "STARTTLS"));
    // "AUTHX" only begins like the keyword; the whole first word has to match.
    const Smtp_Reply no_auth{250, {"host", "AUTHX PLAIN"}};
    EXPECT_FALSE(Offers_Auth_Mechanism(no_auth, "PLAIN"));
}

TEST(Smtp_Reply_Summary_Test, KeepsTraceLinesShortAndPlain) {
    // The tab turns into a blank and the second line is left out.
    EXPECT_EQ(Reply_Summary({535, {"5.7.8 bad\tcredentials", "more"}}), "535 5.7.8 bad credentials");
    EXPECT_EQ(Reply_Summary({421, {}}), "421");
    // The code, a blank and at most 120 characters of text make 124, within the bound.
    EXPECT_LE(Reply_Summary({550, {std::string(1000, 'x')}}).size(), 130u);
}

}  // namespace
}  // namespace mail
