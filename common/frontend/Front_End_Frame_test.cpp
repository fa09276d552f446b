/*
 * Pins down the front-end link format by example: byte stuffing, frame building, incremental
 * decoding, wrapping into receive messages, signed readings, channel data and the id tables. The
 * two table-driven suites run wire bytes through a fresh Frame_Decoder and compare frames and
 * errors with literals, so a change to the format shows up as a differing byte. Later tests reuse
 * one decoder over several inputs to show that it recovers after an error. Byte 0 of a frame is
 * its length, header included, and byte 2 its id.
 */
#include "common/frontend/Front_End_Frame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/frontend/Front_End_Ids.h"

namespace frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns a case description into a name GoogleTest accepts, so "plain command" becomes
// "plain_command". Names within a suite must be unique, so two descriptions must not differ only
// in punctuation.
std::string Test_Name(std::string name) {
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// One frame and its exact wire form, checked in both directions.
struct Stuffing_Case {
    const char* what;
    Bytes frame;
    Bytes wire;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the description instead of a raw dump.
void PrintTo(const Stuffing_Case& c, std::ostream* os) { *os << c.what; }

class Stuffing : public ::testing::TestWithParam<Stuffing_Case> {};

TEST_P(Stuffing, EncodesAndDecodesBack) {
    const auto& c = GetParam();
    EXPECT_EQ(Encode_Frame(c.frame), c.wire);

    Frame_Decoder decoder;
    auto decoded = Decode_All(decoder, c.wire);
    // ASSERT rather than EXPECT, since frames[0] is read below and must exist.
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_TRUE(decoded.errors.empty());
    EXPECT_EQ(decoded.frames[0], c.frame);
}

// 0xFE starts a frame, 0xFC ends it and 0x7D escapes. An escaped marker is sent as 0x7D and its
// XOR with 0x7D: 0xFE gives 0x83, 0xFC gives 0x81. The escape byte is the exception: it is
// doubled, not sent as 0x7D 0x00.
const Stuffing_Case Stuffing_Cases[] = {
    // clang-format off
    {"plain command", {0x03, 0x01, 0x04}, {0xFE, 0x03, 0x01, 0x04, 0xFC}},
    {"escape byte", {0x04, 0x01, 0x13, 0x7D}, {0xFE, 0x04, 0x01, 0x13, 0x7D, 0x7D, 0xFC}},
    {"start byte", {0x04, 0x01, 0x13, 0xFE}, {0xFE, 0x04, 0x01, 0x13, 0x7D, 0x83, 0xFC}},
    {"end byte", {0x04, 0x01, 0x13, 0xFC}, {0xFE, 0x04, 0x01, 0x13, 0x7D, 0x81, 0xFC}},
    {"all three in a row", {0x06, 0x01, 0x13, 0xFC, 0xFE, 0x7D},
     {0xFE, 0x06, 0x01, 0x13, 0x7D, 0x81, 0x7D, 0x83, 0x7D, 0x7D, 0xFC}},
    {"neighbours unchanged", {0x06, 0x01, 0x13, 0x7C, 0x7E, 0xFD}, {0xFE, 0x06, 0x01, 0x13, 0x7C, 0x7E, 0xFD, 0xFC}},
    // clang-format on
};

INSTANTIATE_TEST_SUITE_P(Table, Stuffing, ::testing::ValuesIn(Stuffing_Cases),
                         [](const auto& test_info) { return Test_Name(test_info.param.what); });

TEST(Encode, FixedBufferTakesTheWorstCaseCommandAndRefusesWhatDoesNotFit) {
    Bytes frame(kCommand_Frame_Capacity, 0x7D);
    frame[0] = 100;
    std::array<std::uint8_t, kMax_Encoded_Command> buffer{};
    // Two markers, the length byte 100, which needs no escape, and 99 escape bytes doubled to 198
    // make 201. A result of 0 below means the output did not fit.
    EXPECT_EQ(Encode_Frame(frame, buffer), 2u + 1u + 2u * 99u);
    std::array<std::uint8_t, 10> small{};
    EXPECT_EQ(Encode_Frame(frame, small), 0u);
}

TEST(Front_End_Frame, KeepsLengthByteAndRefusesOverflow) {
    Front_End_Frame frame(5, 6);
    frame.U8(1).BE16(0x1234);
    EXPECT_TRUE(frame.Ok());
    EXPECT_EQ(Bytes(frame.Bytes().begin(), frame.Bytes().end()), (Bytes{6, 1, 5, 1, 0x12, 0x34}));
    // The frame is already at its capacity of 6, so this append must fail without changing the
    // stored bytes or the length byte. The failure is seen only through Ok().
    frame.U8(9);
    EXPECT_FALSE(frame.Ok());
    EXPECT_EQ(frame.Bytes().size(), 6u);
    EXPECT_EQ(frame.Bytes()[0], 6);
}

// Damaged wire bytes with the errors expected, in order, and the frames that still come through.
struct Malformed_Case {
    const char* what;
    Bytes wire;
    std::vector<Frame_Error> errors;
    std::vector<Bytes> frames;  // what survives
};

void PrintTo(const Malformed_Case& c, std::ostream* os) { *os << c.what; }

class Malformed : public ::testing::TestWithParam<Malformed_Case> {};

TEST_P(Malformed, IsRejectedAndDecodingResynchronises) {
    const auto& c = GetParam();
    Frame_Decoder decoder;
    auto decoded = Decode_All(decoder, c.wire);
    EXPECT_EQ(decoded.errors, c.errors);
    EXPECT_EQ(decoded.frames, c.frames);
}

const Bytes kGood = {0xFE, 0x03, 0x01, 0x71, 0xFC};
const Bytes kGood_Frame = {0x03, 0x01, 0x71};

// Appends a good frame, so that each case also proves the decoder finds the next start byte after
// the damage.
Bytes Then_Good(Bytes wire) {
    wire.insert(wire.end(), kGood.begin(), kGood.end());
    return wire;
}

// Bytes outside a frame, even a stray end or escape byte, raise no error. A start byte inside a
// frame reports the broken one and opens the next at once, which is why kGood survives a missing
// end byte. When an escape comes before a marker, only Bad_Escape is reported and the marker keeps
// its meaning.
const Malformed_Case Malformed_Cases[] = {
    // clang-format off
    {"noise before a frame", Then_Good({0x00, 0x55, 0xFC, 0x7D}), {}, {kGood_Frame}},
    {"length byte too large", Then_Good({0xFE, 0x05, 0x01, 0x02, 0xFC}), {Frame_Error::Length_Mismatch}, {kGood_Frame}},
    {"length byte too small", Then_Good({0xFE, 0x03, 0x01, 0x02, 0x09, 0xFC}),
     {Frame_Error::Length_Mismatch}, {kGood_Frame}},
    {"shorter than a header", Then_Good({0xFE, 0x02, 0x01, 0xFC}), {Frame_Error::Too_Short}, {kGood_Frame}},
    {"empty frame", Then_Good({0xFE, 0xFC}), {Frame_Error::Too_Short}, {kGood_Frame}},
    {"missing end byte", Then_Good({0xFE, 0x04, 0x01, 0x02}), {Frame_Error::Unterminated}, {kGood_Frame}},
    {"escape before end", Then_Good({0xFE, 0x04, 0x01, 0x02, 0x7D, 0xFC}), {Frame_Error::Bad_Escape}, {kGood_Frame}},
    {"escape before start", Then_Good({0xFE, 0x04, 0x01, 0x02, 0x7D}), {Frame_Error::Bad_Escape}, {kGood_Frame}},
    {"two good frames back to back", Then_Good(kGood), {}, {kGood_Frame, kGood_Frame}},
    // clang-format on
};

INSTANTIATE_TEST_SUITE_P(Table, Malformed, ::testing::ValuesIn(Malformed_Cases),
                         [](const auto& test_info) { return Test_Name(test_info.param.what); });

// Builds a well-formed frame of 3 to 255 bytes; less has no room for the header written here, and
// more does not fit the length byte. The filler 0x11 needs no escaping.
Bytes Frame_Of_Length(std::size_t length) {
    Bytes frame(length, 0x11);
    frame[0] = static_cast<std::uint8_t>(length);
    frame[1] = 1;
    frame[2] = 2;
    return frame;
}

TEST(Decoder, AcceptsAFrameOfExactlyTheBoundAndRejectsOneByteMore) {
    Frame_Decoder decoder;  // the 170-byte receive frame
    auto at_bound = Decode_All(decoder, Encode_Frame(Frame_Of_Length(170)));
    ASSERT_EQ(at_bound.frames.size(), 1u);
    EXPECT_EQ(at_bound.frames[0].size(), 170u);

    Bytes wire = Encode_Frame(Frame_Of_Length(171));
    wire.insert(wire.end(), kGood.begin(), kGood.end());
    auto over = Decode_All(decoder, wire);
    // Exactly one error is expected: the rest of the overlong frame must be dropped quietly,
    // without a second report for its length or end byte.
    EXPECT_EQ(over.errors, std::vector<Frame_Error>{Frame_Error::Too_Long});
    EXPECT_EQ(over.frames, std::vector<Bytes>{kGood_Frame});
}

TEST(Decoder, BoundCountsDecodedBytesNotStuffedOnes) {
    Bytes frame = Frame_Of_Length(170);
    // The 3 header bytes stay single and 167 escape bytes double to 334, giving 337 between the
    // markers for a frame that is still 170 bytes once decoded.
    std::fill(frame.begin() + 3, frame.end(), 0x7D);  // 337 bytes on the wire
    Frame_Decoder decoder;
    auto decoded = Decode_All(decoder, Encode_Frame(frame));
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0], frame);
}

TEST(Decoder, ByteByByteGivesTheSameFramesAsABuffer) {
    Bytes wire = {0x00};
    for (Bytes frame : {Bytes{4, 1, 2, 0xFE}, Bytes{3, 1, 113}, Bytes{5, 1, 5, 0x7D, 0xFC}}) {
        Bytes enc = Encode_Frame(frame);
        wire.insert(wire.end(), enc.begin(), enc.end());
    }
    Frame_Decoder decoder;
    std::vector<Bytes> frames;
    for (std::uint8_t b : wire) {
        // The frame is copied out as soon as it is ready, before the next Push.
        if (decoder.Push(b) == Frame_Decoder::Status::Frame_Ready) {
            frames.emplace_back(decoder.Frame().begin(), decoder.Frame().end());
        }
    }
    EXPECT_EQ(frames, (std::vector<Bytes>{{4, 1, 2, 0xFE}, {3, 1, 113}, {5, 1, 5, 0x7D, 0xFC}}));
    // Only the leading 0x00 counts as skipped; markers and escape bytes belong to frames.
    EXPECT_EQ(decoder.Skipped_Bytes(), 1u);
}

TEST(Decoder, AcceptsTheGeneralEscapeFormOfTheFrontEnd) {
    // The front end may escape any byte x as 0x7D, x XOR 0x7D.
    Frame_Decoder decoder;
    // 0x7C XOR 0x7D is 0x01, a byte that Encode_Frame would send plain. Decoding therefore accepts
    // more forms than encoding produces.
    auto decoded = Decode_All(decoder, Bytes{0xFE, 0x04, 0x01, 0x02, 0x7D, 0x7C, 0xFC});
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_EQ(decoded.frames[0], (Bytes{4, 1, 2, 0x01}));
}

TEST(Receive_Frame, WrapsOnlyWellFormedFramesAndPadsWithZeros) {
    I2C_Receive_Frame message{};
    // Filled with a nonzero pattern first, so the zeros checked below must come from
    // Make_Receive_Frame.
    std::fill(std::begin(message.bytes), std::end(message.bytes), 0xAA);
    ASSERT_TRUE(Make_Receive_Frame(Bytes{4, 1, 13, 0}, message));
    EXPECT_EQ(message.Length(), 4);
    EXPECT_EQ(message.Reply_Id(), 13);
    EXPECT_EQ(message.bytes[4], 0);
    EXPECT_EQ(message.bytes[169], 0);

    // Refused in turn: a length byte of 5 on 4 bytes, a frame shorter than its header, and one
    // byte more than the message holds.
    EXPECT_FALSE(Make_Receive_Frame(Bytes{5, 1, 13, 0}, message));
    EXPECT_FALSE(Make_Receive_Frame(Bytes{2, 1}, message));
    Bytes too_long = Frame_Of_Length(171);
    EXPECT_FALSE(Make_Receive_Frame(too_long, message));
}

TEST(Receive_Frame, CarriesTheTickOfItsMeasurementPastItsFrameWhenThereIsRoom) {
    I2C_Receive_Frame message{};
    ASSERT_TRUE(Make_Receive_Frame(Bytes{4, 1, 2, 0}, message));
    auto whole = [&] { return std::span<const std::uint8_t>(message.bytes, sizeof message.bytes); };
    // 0 stands for "no stamp", so a tick of 0 cannot be told from a missing one.
    EXPECT_EQ(Receive_Frame_Stamp(whole()), 0u);
    ASSERT_TRUE(Stamp_Receive_Frame(message, 0xFEDCBA98u));
    EXPECT_EQ(Receive_Frame_Stamp(whole()), 0xFEDCBA98u);
    EXPECT_EQ(Receive_Frame_Stamp(whole().first(169)), 0u) << "a message cut short carries no stamp";

    // A frame that reaches into the stamp's bytes keeps them: its own bytes are never read as a time.
    ASSERT_TRUE(Make_Receive_Frame(Frame_Of_Length(167), message));
    EXPECT_FALSE(Stamp_Receive_Frame(message, 7));
    EXPECT_EQ(Receive_Frame_Stamp(whole()), 0u);
    // 166 is the longest frame that can be stamped: its bytes and the 4 of the stamp fill the 170
    // of the message.
    ASSERT_TRUE(Make_Receive_Frame(Frame_Of_Length(166), message));
    EXPECT_TRUE(Stamp_Receive_Frame(message, 7));
    EXPECT_EQ(Receive_Frame_Stamp(whole()), 7u);
}

struct Reading_Case {
    std::array<std::uint8_t, 3> bytes;
    std::uint8_t polarity;
    std::uint32_t magnitude;
};

TEST(Reading, DecodesTheLinkExamplesAndEncodesSignedValuesBack) {
    // The three bytes are a little-endian code with zero at 0x80000. 0x080010 lies 16 above it, so
    // polarity 1 and magnitude 16; 0x07FFF0 lies 16 below, so polarity 0. Zero itself counts as
    // positive.
    const Reading_Case cases[] = {
        // clang-format off
        {{0x10, 0x00, 0x08}, 1, 16},
        {{0xF0, 0xFF, 0x07}, 0, 16},
        {{0x00, 0x00, 0x08}, 1, 0},
        {{0xFF, 0xFF, 0x0F}, 1, 0x7FFFF},
        {{0x01, 0x00, 0x00}, 0, 0x7FFFF},
        // clang-format on
    };
    for (const auto& c : cases) {
        Reading r = Decode_Reading(c.bytes[0], c.bytes[1], c.bytes[2]);
        EXPECT_EQ(r.polarity, c.polarity);
        EXPECT_EQ(r.magnitude, c.magnitude);
        auto signed_value = static_cast<std::int32_t>(c.magnitude) * (c.polarity ? 1 : -1);
        EXPECT_EQ(Encode_Reading(signed_value), c.bytes);
    }
    // Beyond the ADC's span the code saturates instead of wrapping into the other sign.
    EXPECT_EQ(Encode_Reading(600000), (std::array<std::uint8_t, 3>{0xFF, 0xFF, 0x0F}));
    // The lower limit is code 1, or -0x7FFFF, not code 0, which keeps the span symmetric.
    EXPECT_EQ(Encode_Reading(-600000), (std::array<std::uint8_t, 3>{0x01, 0x00, 0x00}));
}

TEST(Channel_Data, ParsesAnalogAndCounterEntriesOfEnabledInputs) {
    Front_End_Frame frame(Id(Reply::CHANNEL_DATA), kReceive_Frame_Size);
    // Two entries for input 3 must both come back, in frame order; a later one does not replace
    // the earlier.
    Append_Analog_Entry(frame, 3, 16);
    Append_Analog_Entry(frame, 3, -16);
    Append_Counter_Entry(frame, 16, -1);
    std::array<bool, kInputs> enabled{};
    enabled[3] = enabled[16] = true;
    auto entries = Parse_Channel_Data(frame.Bytes(), enabled);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].input, 3);
    EXPECT_EQ(entries[0].reading.polarity, 1);
    EXPECT_EQ(entries[0].reading.magnitude, 16u);
    EXPECT_EQ(entries[1].reading.polarity, 0);
    EXPECT_EQ(entries[2].input, 16);
    EXPECT_EQ(entries[2].count, -1);
}

TEST(Channel_Data, SkipsADisabledInputOneByteAtATime) {
    // Input 5 is not enabled: its data bytes 0x03 0x10 0x08 are read as input numbers, and 0x03
    // is an enabled input whose entry then consumes the following bytes.
    std::array<bool, kInputs> enabled{};
    enabled[3] = true;
    Bytes frame = {11, 1, 2, 5, 0x03, 0x10, 0x00, 0x08, 0x30, 0x31, 0x32};
    auto entries = Parse_Channel_Data(frame, enabled);
    ASSERT_EQ(entries.size(), 1u);
    // After input 3 takes 0x10 0x00 0x08 as its reading of 16, the trailing 0x30 to 0x32 yield no
    // entry.
    EXPECT_EQ(entries[0].input, 3);
    EXPECT_EQ(entries[0].reading.magnitude, 16u);
}

TEST(Channel_Data, StopsAtAnEntryCutShortByTheLengthByte) {
    std::array<bool, kInputs> enabled{};
    enabled[1] = enabled[17] = true;
    // The vector holds the third data byte, but the length byte of 6 ends the frame before it.
    // Parsing must stop at the length byte, not at the end of the span.
    Bytes cut_analog = {6, 1, 2, 1, 0x10, 0x00, /* beyond L: */ 0x08};
    EXPECT_TRUE(Parse_Channel_Data(cut_analog, enabled).empty());
    Bytes cut_counter = {7, 1, 2, 17, 1, 2, 3};
    EXPECT_TRUE(Parse_Channel_Data(cut_counter, enabled).empty());
}

TEST(Reply_Length, RejectsRepliesTooShortForTheirIdAndLongerThanAReceiveFrame) {
    EXPECT_TRUE(Reply_Length_Valid(113, 3));
    // Id 0 needs a status byte after the header, hence 4. Id 99 is not in the table, so only the
    // header size and the 170-byte limit apply to it.
    EXPECT_FALSE(Reply_Length_Valid(0, 3));
    EXPECT_TRUE(Reply_Length_Valid(0, 4));
    EXPECT_FALSE(Reply_Length_Valid(30, 58));
    EXPECT_TRUE(Reply_Length_Valid(30, 59));
    EXPECT_FALSE(Reply_Length_Valid(53, 170));  // its block cannot fit a receive frame
    EXPECT_FALSE(Reply_Length_Valid(99, 171));
    EXPECT_TRUE(Reply_Length_Valid(99, 3));
}

TEST(Tables, IdsAreUniqueAndCommandLengthsMatchThePayloads) {
    // The look-ups return the first match, so a duplicate id would hide the later entry.
    for (std::size_t i = 0; i < kCommand_Table.size(); ++i) {
        for (std::size_t j = i + 1; j < kCommand_Table.size(); ++j) {
            EXPECT_NE(kCommand_Table[i].id, kCommand_Table[j].id);
        }
    }
    for (std::size_t i = 0; i < kReply_Table.size(); ++i) {
        for (std::size_t j = i + 1; j < kReply_Table.size(); ++j) {
            EXPECT_NE(kReply_Table[i].id, kReply_Table[j].id);
        }
    }
    for (const auto& block : kCalibration_Read_Backs) {
        // Keeps block copies inside the store. Reply 36 reaches the limit exactly: 162 + 64 / 4 =
        // 178.
        EXPECT_LE(block.index + block.bytes / 4, kCalibration_Store_Size) << int(block.reply_id);
        auto reply = Find_Reply(block.reply_id);
        // Stops here on a missing entry, before the empty optional is dereferenced.
        ASSERT_TRUE(reply) << int(block.reply_id);
        EXPECT_EQ(reply->minimum_length, 3 + block.bytes);
    }
}

}  // namespace
}  // namespace frontend
