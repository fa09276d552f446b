/*
 * Runs the remote protocol's text routines on fixed inputs and compares the exact results:
 * checksums, reply frames, parsed codes and values, tokens, keys, and requests cut out of a byte
 * stream. The functions without state are checked call by call or from tables, with the failing
 * input as the message where a table needs one. Request_Cursor and Request_Assembler keep a
 * position or leftover bytes between calls, so the order of calls in their tests is part of what
 * is checked. The assembler is driven through Feed, which copies bytes in, commits them and takes
 * out finished pieces in the order the server's USB loop uses.
 */
#include "server/core/Remote_Protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace server {
namespace {

TEST(Checksum, SumOfBytesWithTheThreeSubstitutions) {
    struct Case {
        std::string text;
        int checksum;
    };
    // The checksum is the byte sum modulo 256, with 6 added when the result is 0, 10 or 13. For
    // "abc", 97 + 98 + 99 = 294, which wraps to 38. The substitution comes after the wrap, as the
    // sums 256, 266 and 269 show.
    const Case cases[] = {
        {"abc", 38},
        {"", 6},                        // sum 0
        {std::string(1, '\x0A'), 16},   // sum 10
        {std::string(1, '\x0D'), 19},   // sum 13
        {std::string("\xFF\x01"), 6},   // 256 wraps to 0
        {std::string("\xFF\x0B"), 16},  // 266 wraps to 10
        {std::string("\xFF\x0E"), 19},  // 269 wraps to 13
        {std::string(1, '\x0B'), 11},   // neighbours stay
        {"0xA5 0x00 0x00 00561 9 BAVAL 87; ", 83},
        {"0xA5 0x00 0x00 00527 16 SRATE 2;LRATE 3; ", 101},
        {"0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26},
        {"Invalid CommandCode", 33},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Calculate_Checksum(c.text), c.checksum) << ::testing::PrintToString(c.text);
    }
}

TEST(Frames, NormalFrameCountsThePayloadAndEndsWithABlank) {
    Reply_Text reply;
    ASSERT_TRUE(Format_Frame(reply, 561, "BAVAL 87;"));
    // The length 9 counts "BAVAL 87;" with its semicolon but not the blank that ends the frame.
    // With an empty payload the blank after the length and the closing blank stand side by side,
    // hence the two blanks after the 0 below.
    EXPECT_EQ(reply.View(), "0xA5 0x00 0x00 00561 9 BAVAL 87; ");
    ASSERT_TRUE(Format_Frame(reply, 100, ""));
    EXPECT_EQ(reply.View(), "0xA5 0x00 0x00 00100 0  ");
    ASSERT_TRUE(Format_Frame(reply, 65535, "X 1;"));
    EXPECT_EQ(reply.View(), "0xA5 0x00 0x00 65535 4 X 1; ");
}

TEST(Frames, AResultFrameIsTheResultItemAloneInAFrame) {
    struct Case {
        std::uint16_t code;
        int errid;
        std::string_view frame;
    };
    const Case cases[] = {
        {557, ERRID_Accepted, "0xA5 0x00 0x00 00557 12 ERRID 15001; "},
        {527, ERRID_Refused, "0xA5 0x00 0x00 00527 12 ERRID 15234; "},
        {516, ERRID_No_Channel, "0xA5 0x00 0x00 00516 12 ERRID 15344; "},
        // The channel group's item without its value: the length is the item's own.
        {520, 0, "0xA5 0x00 0x00 00520 8 ERRID 0; "},
    };
    for (const auto& c : cases) {
        Reply_Text reply;
        (void)reply.Assign("old");
        // The reply already holds "old", so the comparison also shows that formatting replaces
        // earlier text instead of appending to it.
        Format_Result_Frame(reply, c.code, c.errid);
        EXPECT_EQ(reply.View(), c.frame);
    }
}

TEST(Frames, AReplyThatCannotHoldItsPayloadRefusesTheRequest) {
    Reply_Text reply;
    Format_Reply(reply, 100, "X 1;");
    EXPECT_EQ(reply.View(), "0xA5 0x00 0x00 00100 4 X 1; ");
    // A payload as long as the whole reply leaves no room for the frame's head. Format_Reply then
    // answers under the same code with the ERRID_Refused item, so the PC still gets a well-formed
    // frame.
    Format_Reply(reply, 100, std::string(Reply_Text_Size, 'x'));
    EXPECT_EQ(reply.View(), "0xA5 0x00 0x00 00100 12 ERRID 15234; ");
}

TEST(Frames, APayloadTooLongForTheReplyLeavesItEmpty) {
    Reply_Text reply;
    (void)reply.Assign("old");
    // Unlike Format_Reply, Format_Frame puts nothing in the payload's place: it returns false and
    // clears even the old text, so a caller that needs an answer must supply one itself.
    EXPECT_FALSE(Format_Frame(reply, 100, std::string(Reply_Text_Size, 'x')));
    EXPECT_EQ(reply.View(), "");
}

TEST(Command_Code, DecimalWithLeadingZerosTakenAsSixteenBits) {
    struct Case {
        std::string_view token;
        std::uint16_t code;
    };
    // The result is the number modulo 65536, also for negative and very long input: -65436 + 65536
    // = 100, and 4294967396 is 2^32 + 100. Clamping to the largest int first would turn
    // 99999999999999 into 65535 instead of 16383. Text without a leading number gives 0, the same
    // as a real code 0.
    const Case cases[] = {
        {"00100", 100},
        {"100", 100},
        {"65636", 100},  // 65536 + 100 wraps to 100
        {"200", 200},
        {"abc", 0},
        {"12abc", 12},  // "%d" reads the leading digits
        {"-1", 65535},
        {"99999999999999", 16383},  // modulo 65536 at any length
        {"4294967396", 100},
        {"-65436", 100},
        {"+100", 100},
        {"+7", 7},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse_Command_Code(c.token), c.code) << c.token;
}

TEST(Values, DecimalMustBeWholeAndWithinTheField) {
    EXPECT_EQ(Parse_Decimal("42", 0, 100), 42);
    EXPECT_EQ(Parse_Decimal("-5", -10, 10), -5);
    EXPECT_EQ(Parse_Decimal("+5", -10, 10), 5);
    // Both bounds are inclusive, and leading zeros neither change the base nor count against the
    // range.
    EXPECT_EQ(Parse_Decimal("0065535", 0, 65535), 65535);
    EXPECT_FALSE(Parse_Decimal("65536", 0, 65535));
    // Values are stricter than command codes: Parse_Command_Code takes 12 from this same text,
    // while here a trailing letter makes the whole value invalid.
    EXPECT_FALSE(Parse_Decimal("12abc", 0, 100));
    EXPECT_FALSE(Parse_Decimal("", 0, 100));
    EXPECT_FALSE(Parse_Decimal("-", 0, 100));
    // A number too long for the integer types must fail, not wrap round to something that happens
    // to lie within 0 to 100.
    EXPECT_FALSE(Parse_Decimal("99999999999999999999999999", 0, 100));
}

TEST(Values, FloatMustBeWholeFiniteAndFitAFloat) {
    // 1.5, 2 and -300 are exactly representable as float, so comparing for equality is sound here.
    EXPECT_EQ(Parse_Float("1.5"), 1.5f);
    EXPECT_EQ(Parse_Float("+2"), 2.0f);
    EXPECT_EQ(Parse_Float("-3e2"), -300.0f);
    EXPECT_FALSE(Parse_Float("1.5x"));
    EXPECT_FALSE(Parse_Float("nan"));
    EXPECT_FALSE(Parse_Float("inf"));
    // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it is refused
    // rather than turned into infinity.
    EXPECT_FALSE(Parse_Float("1e39"));
    EXPECT_FALSE(Parse_Float(""));
}

TEST(Tokenizer, BlanksAndSemicolonsSeparateAndRunsCountAsOne) {
    Request_Cursor cursor("% 0 0 00527 SRATE ?; LRATE ?;;  X");
    std::vector<std::string_view> tokens;
    while (auto token = cursor.Next_Token()) tokens.push_back(*token);
    // The run ";;  " before X yields no empty token. The parentheses around the expected vector
    // keep the commas in its braces from being taken as further macro arguments.
    EXPECT_EQ(tokens,
              (std::vector<std::string_view>{"%", "0", "0", "00527", "SRATE", "?", "LRATE", "?", "X"}));
}

// A text value runs from after its key's blank to the next ";" with its blanks; a ";" right
// after the key is an empty value, never the next item read as the value.
TEST(Tokenizer, TextValueRunsToTheNextSemicolonWithItsBlanks) {
    struct Case {
        std::string_view text;
        // No value and an empty value are different results, so an empty string cannot stand in
        // for std::nullopt here.
        std::optional<std::string_view> value;
        std::optional<std::string_view> next;  // the token after the value
    };
    const Case cases[] = {
        {.text = "VENDR Acme Data Systems;SNO ?", .value = "Acme Data Systems", .next = "SNO"},
        {.text = "MD SDMemory/X Y", .value = "SDMemory/X Y", .next = std::nullopt},
        {.text = "NAME ;UNIT 1", .value = "", .next = "UNIT"},
        {.text = "NAME ; UNIT 1", .value = "", .next = "UNIT"},
        // The key's blank and the request's end (its ";" lost): an empty value; the key alone
        // has none.
        {.text = "NAME ", .value = "", .next = std::nullopt},
        {.text = "NAME", .value = std::nullopt, .next = std::nullopt},
        {.text = "NAME  Oven;", .value = " Oven", .next = std::nullopt},
    };
    for (const auto& c : cases) {
        Request_Cursor cursor(c.text);
        ASSERT_TRUE(cursor.Next_Token()) << c.text;
        // The key must be taken first, because the value starts from where the cursor then stands.
        // Just one blank after the key is dropped, so "NAME  Oven;" keeps its second one. The
        // value's semicolon is used up too, which lets the following Next_Token return the next
        // key.
        EXPECT_EQ(cursor.Next_Text_Value(), c.value) << c.text;
        EXPECT_EQ(cursor.Next_Token(), c.next) << c.text;
    }
}

TEST(Tokenizer, LineFeedIsAnOrdinaryCharacter) {
    Request_Cursor cursor("\n% 0");
    EXPECT_EQ(cursor.Next_Token(), "\n%");
}

TEST(Keys, ComparedWithoutRegardToCase) {
    EXPECT_TRUE(Same_Key("baval", "BAVAL"));
    EXPECT_TRUE(Same_Key("BaVaL", "BAVAL"));
    EXPECT_FALSE(Same_Key("BAVA", "BAVAL"));
    // Lengths must match as well, so a key has to come without its separator, as Next_Token
    // delivers it.
    EXPECT_FALSE(Same_Key("BAVAL ", "BAVAL"));
}

TEST(Reply_Integer, ValueAfterTheHeadTheLengthAndTheKey) {
    EXPECT_EQ(Reply_Integer("0xA5 0x00 0x00 00100 9 MODEL 3; "), 3);
    EXPECT_EQ(Reply_Integer("0xA5 0x00 0x00 00100 9 MODEL 0; "), 0);
    // An empty payload, a reply that is no frame and a real value of 0 all give 0, so callers
    // cannot tell them apart. The main loop relies on this: while the model number is 0 it asks
    // again on its next turn.
    EXPECT_EQ(Reply_Integer("0xA5 0x00 0x00 00100 0  "), 0);
    EXPECT_EQ(Reply_Integer("Invalid CommandCode"), 0);
    EXPECT_EQ(Reply_Integer(""), 0);
}

// ---- assembling requests from serial reads

struct Assembled {
    std::vector<std::string> requests;
    // What the assembler still held of a request that was too long; its start is there, so the
    // command code can be read from it.
    std::vector<std::string> refused;
};

// Plays the serial line: each round copies no more than the free space, commits it, then calls
// Next until nothing is left. That draining has to come before the next Free_Space, since with no
// space n would be 0 and the loop would never end.
Assembled Feed(Request_Assembler& assembler, std::string_view bytes) {
    Assembled out;
    while (!bytes.empty()) {
        auto space = assembler.Free_Space();
        std::size_t n = std::min(space.size(), bytes.size());
        std::copy_n(bytes.begin(), n, space.begin());
        assembler.Commit(n);
        bytes.remove_prefix(n);
        while (auto piece = assembler.Next()) {
            (piece->kind == Request_Assembler::Kind::Request ? out.requests : out.refused)
                .emplace_back(piece->text);
        }
    }
    return out;
}

TEST(Request_Assembler, BytesAfterTheLastCarriageReturnWaitForTheNextRead) {
    Request_Assembler assembler;
    auto first = Feed(assembler, "% 0 0 00561 BAVAL ?;\r% 0 0 005");
    EXPECT_EQ(first.requests, (std::vector<std::string>{"% 0 0 00561 BAVAL ?;\r"}));
    // "% 0 0 005" is nine bytes; the next read's "61" completes the code to 00561.
    EXPECT_EQ(assembler.Pending(), 9u);
    auto second = Feed(assembler, "61 BMODE ?;\r");
    EXPECT_EQ(second.requests, (std::vector<std::string>{"% 0 0 00561 BMODE ?;\r"}));
    EXPECT_EQ(assembler.Pending(), 0u);
}

TEST(Request_Assembler, TwoRequestsInOneReadComeOutInOrder) {
    Request_Assembler assembler;
    auto out = Feed(assembler, "A;\rB;\r");
    EXPECT_EQ(out.requests, (std::vector<std::string>{"A;\r", "B;\r"}));
}

// A terminal's CR LF: the one LF right after a carriage return is passed over, also when it comes
// with the next read; any other LF stays a byte of its request, which then goes unrecognised.
TEST(Request_Assembler, OnlyTheLineFeedRightAfterACarriageReturnIsPassedOver) {
    const struct {
        const char* what;
        std::vector<std::string> reads;
        std::vector<std::string> requests;
    } cases[] = {
        {"CR LF in one read", {"A;\r\nB;\r\n"}, {"A;\r", "B;\r"}},
        {"the LF in the next read", {"A;\r", "\nB;\r"}, {"A;\r", "B;\r"}},
        {"the LF alone in a read", {"A;\r", "\n", "B;\r"}, {"A;\r", "B;\r"}},
        {"a second LF", {"A;\r\n\nB;\r"}, {"A;\r", "\nB;\r"}},
        {"a LF first of all", {"\nA;\r"}, {"\nA;\r"}},
        {"a LF inside a request", {"A\n;\r"}, {"A\n;\r"}},
    };
    for (const auto& c : cases) {
        // A new assembler for each case, but the same one for all reads of a case, because whether
        // a line feed is skipped depends on the last byte of the read before.
        Request_Assembler assembler;
        std::vector<std::string> requests;
        for (const std::string& read : c.reads) {
            const Assembled out = Feed(assembler, read);
            requests.insert(requests.end(), out.requests.begin(), out.requests.end());
        }
        EXPECT_EQ(requests, c.requests) << c.what;
    }
}

TEST(Request_Assembler, ARefusedRequestsLineFeedAndAResetAreSeenToo) {
    Request_Assembler assembler;
    const std::string too_long = "% 0 0 00100 VENDR " + std::string(600, 'x') + ";\r";
    // The carriage return that ends a refused request counts like any other, so the line feed
    // after it is skipped and B comes out clean.
    auto out = Feed(assembler, too_long + "\nB;\r");
    EXPECT_EQ(out.refused.size(), 1u);
    EXPECT_EQ(out.requests, (std::vector<std::string>{"B;\r"}));
    // A new cable's first LF follows nothing of this cable.
    (void)Feed(assembler, "A;\r");
    assembler.Reset();
    out = Feed(assembler, "\nC;\r");
    EXPECT_EQ(out.requests, (std::vector<std::string>{"\nC;\r"}));
}

TEST(Request_Assembler, ARequestThatFillsTheBufferIsRefusedAndDroppedToItsEnd) {
    Request_Assembler assembler;
    std::string too_long = "% 0 0 00100 VENDR " + std::string(600, 'x') + ";\r";
    auto out = Feed(assembler, too_long + "% 0 0 00100 SNO ?;\r");
    // The 620 bytes go in over several commits, yet they must yield one refusal; the rest up to
    // the carriage return is dropped without a second one.
    ASSERT_EQ(out.refused.size(), 1u);
    EXPECT_EQ(out.refused[0].substr(0, 11), "% 0 0 00100");
    EXPECT_EQ(out.requests, (std::vector<std::string>{"% 0 0 00100 SNO ?;\r"}));
}

TEST(Request_Assembler, LongestRequestThatFitsIsKept) {
    Request_Assembler assembler;
    // Capacity includes the carriage return: Capacity - 1 letters and the return just fit, while
    // one letter more fills the buffer before the return arrives.
    std::string fits = std::string(Request_Assembler::Capacity - 1, 'a') + "\r";
    auto out = Feed(assembler, fits);
    EXPECT_EQ(out.requests, (std::vector<std::string>{fits}));
    EXPECT_TRUE(out.refused.empty());
    std::string one_more = std::string(Request_Assembler::Capacity, 'a') + "\r";
    out = Feed(assembler, one_more);
    EXPECT_TRUE(out.requests.empty());
    EXPECT_EQ(out.refused.size(), 1u);
}

TEST(Request_Assembler, ResetDropsAHalfRequest) {
    Request_Assembler assembler;
    (void)Feed(assembler, "% 0 0 00");
    // Without the reset the leftover would join the next bytes into "% 0 0 00% 0 0 00561 BAVAL
    // ?;". The main loop resets for this reason when the bytes come from another cable.
    assembler.Reset();
    auto out = Feed(assembler, "% 0 0 00561 BAVAL ?;\r");
    EXPECT_EQ(out.requests, (std::vector<std::string>{"% 0 0 00561 BAVAL ?;\r"}));
}

}  // namespace
}  // namespace server
