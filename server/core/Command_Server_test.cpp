/*
 * Drives the dispatcher as its two kinds of caller do: `Send` yields the bytes written to the
 * port, while `Ask` yields the bare reply text of an internal call. `On_Wire` turns an expected
 * reply text into its port form, with checksum byte and carriage return. A normal reply carries
 * the code, the payload's length and the payload; inside it ERRID 15001 reports an accepted write
 * and 15234 a refused request. Many expected texts hold the fixture's start values, such as BAVAL
 * 100, BLOWL 10 and VENDR Kavri, so a changed default shows up here as a failure.
 */
#include "server/core/Command_Server.h"

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "server/core/testing/Server_Test_Support.h"

namespace server {
namespace {

using testing::On_Wire;
using Dispatcher = testing::Server_Test;

// Puts the charge as one byte on the named battery queue, from which the BAVAL answer is taken.
// Tests that skip this step expect BAVAL 100.
void Report_Battery(std::uint8_t percent) {
    Queue_Handle battery =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Battery_Info);
    // A failed ASSERT leaves only this helper; the calling test runs on and then fails at its
    // BAVAL expectation too.
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(battery, percent));
}

// The stored data session has sampling-rate index 0 and logging-rate index 1.
void Store_Session_Rates() {
    // A separate facade from the dispatcher's, so the SRATE and LRATE answers also show that the
    // server sees what another facade stored.
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Data_Session(false);
    Param_Store::Data_Session_Parameters record;
    // The protocol's rate is the index plus 2: index 0 is answered as SRATE 2, and index 1 below
    // as LRATE 3.
    record.Sampling_Rate_Index = 0;
    record.Logging_Rate_Index = 1;
    ASSERT_EQ(settings.Data_Session_Set(record), 0);
}

TEST_F(Dispatcher, TheFourWireExamplesByteForByte) {
    Report_Battery(87);
    Store_Session_Rates();
    struct Case {
        std::string_view request;
        std::string_view reply_text;
        // Written out as a number instead of being computed by `On_Wire`, which pins the checksum
        // rule itself. The byte follows the reply text's closing blank.
        char checksum;
    };
    const Case cases[] = {
        {"% 0 0 00561 BAVAL ?;\r", "0xA5 0x00 0x00 00561 9 BAVAL 87; ", 83},
        {"% 0 0 00527 SRATE ?; LRATE ?;\r", "0xA5 0x00 0x00 00527 16 SRATE 2;LRATE 3; ", 101},
        {"% 0 0 00557 DATA 1;\r", "0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26},
        {"% 0 0 00200 X ?;\r", "Invalid CommandCode", 33},
    };
    // Each request runs twice, first through the port and then internally, so a reading such as
    // BAVAL 87 must outlast its first answer.
    for (const auto& c : cases) {
        std::string expected(c.reply_text);
        expected += c.checksum;
        expected += '\r';
        EXPECT_EQ(Send(c.request), expected) << c.request;
        EXPECT_EQ(Ask(c.request), c.reply_text) << c.request;
    }
}

TEST_F(Dispatcher, RequestEdgeCases) {
    struct Case {
        const char* what;
        // A std::string because two requests contain a zero byte, at which a plain C string would
        // end. Those two are built with explicit lengths: 21 characters, the zero byte and 21 more
        // make 43.
        std::string request;
        // Empty when nothing may be written at all, not even a checksum byte.
        std::string wire;
    };
    // The number before the payload counts its characters without the closing blank: "MODEL 0;" is
    // 8.
    const std::string model = "0xA5 0x00 0x00 00100 8 MODEL 0; ";
    // The last character before the carriage return is dropped unseen. Without a closing ; that is
    // the ?, which leaves MODEL as a key without a value.
    const std::string refused_100 = "0xA5 0x00 0x00 00100 12 ERRID 15234; ";
    const std::string bmode = "0xA5 0x00 0x00 00561 8 BMODE 1; ";
    const std::string baval = "0xA5 0x00 0x00 00561 10 BAVAL 100; ";
    // Codes are held in 16 bits, so 65636 - 65536 = 100 reaches the MODEL group.
    const Case cases[] = {
        {"closing ; dropped", "% 0 0 00100 MODEL ?;\r", On_Wire(model)},
        {"no closing ;: the ? is lost", "% 0 0 00100 MODEL ?\r", On_Wire(refused_100)},
        {"six characters or fewer", "% 0 0\r", ""},
        {"six characters without CR", "%0 0 1", ""},
        {"two requests split by CR", "% 0 0 00561 BMODE ?;\r% 0 0 00561 BAVAL ?;\r",
         On_Wire(bmode) + On_Wire(baval)},
        {"CR LF: both answered", "% 0 0 00561 BMODE ?;\r\n% 0 0 00561 BAVAL ?;\r\n",
         On_Wire(bmode) + On_Wire(baval)},
        {"LF alone between requests", "% 0 0 00561 BMODE ?;\r\n\n% 0 0 00561 BAVAL ?;\r",
         On_Wire(bmode) + On_Wire(baval)},
        {"code 65636 is code 100", "% 0 0 65636 MODEL ?;\r", On_Wire(model)},
        {"source address 1", "% 1 0 00100 MODEL ?;\r", ""},
        {"destination address 00", "% 0 00 00100 MODEL ?;\r", ""},
        {"no code", "% 0 0;\r", ""},
        {"unknown key", "% 0 0 00561 BAVAL ?;BOGUS ?;\r", On_Wire("0xA5 0x00 0x00 00561 12 ERRID 15234; ")},
        {"key without value", "% 0 0 00561 BLOWL;\r", On_Wire("0xA5 0x00 0x00 00561 12 ERRID 15234; ")},
        {"keys without regard to case", "% 0 0 00561 bmode ?;\r",
         On_Wire("0xA5 0x00 0x00 00561 8 bmode 1; ")},
        {"a second header in the same piece", "% 0 0 00561 BMODE ? % 0 0 00561 BMODE ?;\r",
         On_Wire("0xA5 0x00 0x00 00561 12 ERRID 15234; ") + On_Wire(bmode)},
        {"code 546 is not routed", "% 0 0 00546 DIAG 1;\r", On_Wire("Invalid CommandCode")},
        {"code 574 is not routed", "% 0 0 00574 X ?;\r", On_Wire("Invalid CommandCode")},
        {"a zero byte is no separator: the piece it begins is no request",
         std::string("% 0 0 00561 BMODE ?;\r\0% 0 0 00561 BAVAL ?;\r", 43), On_Wire(bmode)},
        {"a zero byte does not end the request", std::string("% 0 0 00561 BMODE ?;\0BAVAL ?;\r", 30),
         On_Wire("0xA5 0x00 0x00 00561 12 ERRID 15234; ")},
    };
    for (const auto& c : cases) EXPECT_EQ(Send(c.request), c.wire) << c.what;
    // The self-test's objects exist with the server though no code reaches them.
    EXPECT_TRUE(commands.Diagnostics().Has_Objects());
}

// The reserved code answers 15234 whatever it is given. A listing (532, 536, 539) skips every
// token but its key and a delete (533, 537, 540) needs its identifier first: without them the
// reply is an empty payload.
TEST_F(Dispatcher, RequestsWithoutTheirKey) {
    // The fixed "00" gives the five-digit code only for three-digit numbers: 566 becomes 00566.
    auto refused = [](int code) {
        return On_Wire("0xA5 0x00 0x00 00" + std::to_string(code) + " 12 ERRID 15234; ");
    };
    // Length 0, then the blank before the payload and the one after it. This is still a full
    // frame, unlike the entirely empty reply that `DATA 2` gets.
    auto empty = [](int code) { return On_Wire("0xA5 0x00 0x00 00" + std::to_string(code) + " 0  "); };
    const struct {
        const char* request;
        int code;
        bool refused;
    } cases[] = {
        {"% 0 0 00566;\r", 566, true},
        {"% 0 0 00566 MD SDMemory/x;\r", 566, true},
        {"% 0 0 00566 THID 1; VALUE nan;\r", 566, true},
        {"% 0 0 00536 THID 1; VALUE nan;\r", 536, false},
        {"% 0 0 00536 VALUE nan;\r", 536, false},
        {"% 0 0 00532 ALMID 1;\r", 532, false},
        {"% 0 0 00539 X ?;\r", 539, false},
        {"% 0 0 00533 CHID 1;\r", 533, false},
        {"% 0 0 00533 ALMID;\r", 533, false},
        {"% 0 0 00537 THID 1;\r", 537, false},
        {"% 0 0 00540 TTHID x;\r", 540, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Send(c.request), c.refused ? refused(c.code) : empty(c.code)) << c.request;
}

TEST_F(Dispatcher, QueriesInRequestOrderAndOneWriteAnywhereAccepts) {
    // The length covers all three items together: 10 + 8 + 9 = 27.
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BMODE ?;BLOWL ?;"),
              "0xA5 0x00 0x00 00561 27 BAVAL 100;BMODE 1;BLOWL 10; ");
    // One write among the queries replaces their answers with the single acceptance; the next
    // query shows that 20 was stored.
    EXPECT_EQ(Ask("% 0 0 00561 BAVAL ?;BLOWL 20;BMODE ?;"), "0xA5 0x00 0x00 00561 12 ERRID 15001; ");
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;"), "0xA5 0x00 0x00 00561 9 BLOWL 20; ");
    // A malformed item before the write refuses the request.
    EXPECT_EQ(Ask("% 0 0 00561 BLOWL x;BLOWL 30;"), "0xA5 0x00 0x00 00561 12 ERRID 15234; ");
}

TEST_F(Dispatcher, ShortTextGivesTheUsageOnlyToAnInternalCaller) {
    // `Usage_Text` goes out only as an internal reply; on the port the same six characters stay
    // unanswered.
    EXPECT_EQ(Ask("abcde;"), Usage_Text);
    EXPECT_EQ(Send("abcde;"), "");
}

TEST_F(Dispatcher, TextTooLongForTheWorkBufferIsRefused) {
    // 18 characters of header and key, 600 of value and 2 of ending make 620. The refusal still
    // names code 100, read from the beginning, whereas the 512 x's below have no header and get
    // code 00000.
    std::string request = "% 0 0 00100 VENDR " + std::string(600, 'v') + ";\r";
    EXPECT_EQ(Send(request), On_Wire("0xA5 0x00 0x00 00100 12 ERRID 15234; "));
    EXPECT_EQ(Ask(std::string(512, 'x')), "0xA5 0x00 0x00 00000 12 ERRID 15234; ");
    // Nothing of it was stored.
    EXPECT_EQ(Ask("% 0 0 00100 VENDR ?;"), "0xA5 0x00 0x00 00100 12 VENDR Kavri; ");
}

TEST_F(Dispatcher, InternalReplyIsCutToTheCallersBuffer) {
    std::array<char, 8> small{};
    (void)commands.Process_Request(nullptr, "% 0 0 00561 BAVAL ?;", small, true);
    // Eight bytes hold seven characters and the terminator.
    EXPECT_EQ(std::string(small.data()), "0xA5 0x");
    // Filled with 'x' beforehand, so the check proves that the terminator is written even when no
    // character fits.
    std::array<char, 1> tiny{'x'};
    (void)commands.Process_Request(nullptr, "% 0 0 00561 BAVAL ?;", tiny, true);
    EXPECT_EQ(tiny[0], '\0');
}

TEST_F(Dispatcher, ResultIsTheLastLiveDataRequests) {
    int result = 0;

    EXPECT_EQ(Send("% 0 0 00557 DATA 1;\r", &result), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; "));
    EXPECT_EQ(result, 1);

    EXPECT_EQ(Send("% 0 0 00556 DATA 0;\r", &result), On_Wire("0xA5 0x00 0x00 00556 12 ERRID 15001; "));
    EXPECT_EQ(result, 0);

    // Any other value: an empty reply, which reaches the port as the checksum 6 and CR.
    EXPECT_EQ(Send("% 0 0 00557 DATA 2;\r", &result), std::string("\x06\r"));
    // A live-data request that neither starts nor stops the stream yields -1, the same as no
    // live-data request at all.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Send("% 0 0 00558 DATA 1;\r", &result), On_Wire("0xA5 0x00 0x00 00558 12 ERRID 15234; "));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Send("% 0 0 00557 DAT 1;\r", &result), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15234; "));
    EXPECT_EQ(result, -1);

    (void)Send("% 0 0 00557 DATA 1;\r% 0 0 00561 BAVAL ?;\r", &result);
    // The BAVAL request after it in the same call leaves the live-data result standing.
    EXPECT_EQ(result, 1);
    (void)Send("% 0 0 00557 DATA 1;\r% 0 0 00557 DATA 0;\r", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Send("% 0 0 00561 BAVAL ?;\r", &result).empty(), false);
    // Nothing carries over from the previous call: without a live-data request the result is -1
    // again.
    EXPECT_EQ(result, -1);
}

TEST_F(Dispatcher, RequestMediumIsUsbAndTheRequestsLinkLastsOnlyWhileItIsHandled) {
    (void)Send("% 0 0 00102 HBEAT;\r");
    EXPECT_EQ(state.Medium_Mask, 2);  // HBEAT took the medium of the request
    // Back to the default once the call returns, so work outside a request is not taken as coming
    // over the cable.
    EXPECT_EQ(state.Session.Request_Link(), Session_Link::Local());
}

TEST_F(Dispatcher, ARequestFromAnotherThreadWaitsForTheCurrentOne) {
    // Two threads hammer the dispatcher (the main thread and the Modbus thread do); every reply
    // must be whole and belong to its own request.
    std::atomic<bool> wrong{false};
    auto worker = [&](std::string_view request, std::string_view reply) {
        for (int i = 0; i < 300; ++i) {
            // Each call has its own zeroed buffer, longer than either reply, so a mismatch cannot
            // come from cutting. What the threads share is the dispatcher's one reply text,
            // guarded by its lock.
            std::array<char, 200> buffer{};
            (void)commands.Process_Request(nullptr, request, buffer, true);
            if (std::string_view(buffer.data()) != reply) wrong = true;
        }
    };
    std::thread a(worker, "% 0 0 00561 BMODE ?;", "0xA5 0x00 0x00 00561 8 BMODE 1; ");
    std::thread b(worker, "% 0 0 00100 VENDR ?;", "0xA5 0x00 0x00 00100 12 VENDR Kavri; ");
    // Both threads must end before `wrong` is read and goes out of scope, since they hold a
    // reference to it; destroying an unjoined std::thread would also terminate the program.
    a.join();
    b.join();
    EXPECT_FALSE(wrong);
}

}  // namespace
}  // namespace server
