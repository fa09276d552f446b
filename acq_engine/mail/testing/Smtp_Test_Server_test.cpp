// The mail tests compare a mail's text with what was sent, so the peer's reading of the server's
// reports must give back every byte as received, and must not take a broken report for a mail.

#include "acq_engine/mail/testing/Smtp_Test_Server.h"

#include <gtest/gtest.h>

namespace mail::testing {
namespace {

TEST(Smtp_Test_Server_Report, AMailReportGivesItsFieldsAsReceived) {
    const auto mail =
        Mail_Of(R"(MAIL {"from": "d\ud83d\ude00q@plant.example", )"
                R"("to": ["op@plant.example", "b\u00f6ss@plant.example"], "tls": true, )"
                R"("user": "daq", "data": "Subject: \"1\"\r\n\r\nT\u00e9st\\a\tb\u0000c\r\n"})");
    ASSERT_TRUE(mail);
    // Addresses are text: a letter beyond ASCII comes as UTF-8.
    EXPECT_EQ(mail->from, "d\xF0\x9F\x98\x80q@plant.example");
    EXPECT_EQ(mail->to, (std::vector<std::string>{"op@plant.example", "b\xC3\xB6ss@plant.example"}));
    EXPECT_TRUE(mail->tls);
    EXPECT_EQ(mail->user, "daq");
    // The message is bytes: the server writes each as the character of that code.
    EXPECT_EQ(mail->data, std::string("Subject: \"1\"\r\n\r\nT\xE9st\\a\tb\0c\r\n", 28));
}

TEST(Smtp_Test_Server_Report, OnlyAWholeMailReportIsAMail) {
    const struct {
        const char* name;
        const char* report;
        bool mail;
    } cases[] = {
        {"no log-in, no TLS", R"(MAIL {"from": "a@b", "to": [], "tls": false, "user": null, "data": ""})",
         true},
        {"a log-in report", "AUTH PLAIN", false},
        {"nothing", "", false},
        {"cut short", R"(MAIL {"from": "a@b", "to": ["c@d"], "tls": false, "user": null, "data": "x)", false},
        {"an unknown escape", R"(MAIL {"from": "a\qb", "to": [], "tls": false, "user": null, "data": ""})",
         false},
        {"a broken \\u", R"(MAIL {"from": "a\u00zz", "to": [], "tls": false, "user": null, "data": ""})",
         false},
        {"text after the object",
         R"(MAIL {"from": "a@b", "to": [], "tls": false, "user": null, "data": ""} x)", false},
        {"tls not a truth value", R"(MAIL {"from": "a@b", "to": [], "tls": 1, "user": null, "data": ""})",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mail_Of(c.report).has_value(), c.mail) << c.name;
    }
    const auto mail = Mail_Of(cases[0].report);
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->tls);
    EXPECT_EQ(mail->user, std::nullopt);
    EXPECT_TRUE(mail->to.empty());
}

}  // namespace
}  // namespace mail::testing
