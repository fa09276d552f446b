/*
 * Pins the payload layouts in two ways. Literal byte lists fix what goes on the wire, and round
 * trips check that encoder and decoder agree; a round trip alone would miss a mistake made alike
 * on both sides. Further cases feed hand-built frames to the decoders to show that a wrong id, a
 * wrong count or a missing byte yields nothing. The calibration blocks are checked against a store
 * whose values are all different, so that a shifted copy shows.
 */
#include "common/frontend/Front_End_Payloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const Front_End_Frame& frame) { return {frame.Bytes().begin(), frame.Bytes().end()}; }
// Skips the three bytes before the payload, of which the first is the length and the third the id.
// The frame must hold at least three bytes, or the range would start past its end.
Bytes Payload(const Front_End_Frame& frame) { return {frame.Bytes().begin() + 3, frame.Bytes().end()}; }

// Copies the host's own byte order, so the result matches the little-endian layout only on a
// little-endian host.
Bytes Float_Bytes(float f) {
    Bytes out(4);
    std::memcpy(out.data(), &f, 4);
    return out;
}

TEST(Write_Config, EncodesTheThreeChannelExample) {
    // Channel 0 thermocouple (K), channel 1 voltage range 3, channel 2 thermistor (10 kOhm).
    Write_Config config{8, {{0, 0, 0, 1}, {1, 2, 3, 0}, {4, 0, 1, 1}, {5, 0, 1, 1}}};
    auto frame = Encode_Write_Config(config);
    ASSERT_TRUE(frame.Ok());
    // Length 23 is 3 leading bytes, 3 period bytes, 1 count byte and 4 entries of 4 bytes. The
    // period is 0, 0, 8 and the 4 after it is the count.
    EXPECT_EQ(Of(frame), (Bytes{23, 1, 1, 0, 0, 8, 4, 0, 0, 0, 1, 1, 2, 3, 0, 4, 0, 1, 1, 5, 0, 1, 1}));
    EXPECT_EQ(Decode_Write_Config(frame.Bytes()), config);
}

TEST(Write_Config, PeriodTravelsAs24BitsBigEndian) {
    auto frame = Encode_Write_Config({3600000, {}});
    // 3600000 is 0x36EE80, sent high byte first; the last 0 is the count of an empty entry list.
    EXPECT_EQ(Payload(frame), (Bytes{0x36, 0xEE, 0x80, 0}));
    EXPECT_EQ(Decode_Write_Config(frame.Bytes())->period_ms, 3600000u);
}

TEST(Write_Config, RejectsACountThatDisagreesWithTheLength) {
    // A count of 2 would need 7 + 2 * 4 = 15 bytes, while this frame of 11 holds one entry.
    Bytes frame = {11, 1, 1, 0, 0, 8, 2, 0, 0, 0, 1};
    EXPECT_FALSE(Decode_Write_Config(frame));
    // Length 7 and count 0 agree here, so the id 3 is the sole reason to refuse the frame.
    Bytes wrong_id = {7, 1, 3, 0, 0, 8, 0};
    EXPECT_FALSE(Decode_Write_Config(wrong_id));
}

TEST(Write_Config, MoreEntriesThanTheCommandBufferHoldsFail) {
    Write_Config config{8, std::vector<Input_Entry>(24, Input_Entry{0, 2, 0, 0})};
    EXPECT_FALSE(Encode_Write_Config(config).Ok());  // 7 + 96 bytes
    // The frame grows in steps of 4 bytes, so 23 is the largest count that fits and a frame of
    // exactly 100 bytes cannot occur.
    config.entries.resize(23);
    EXPECT_TRUE(Encode_Write_Config(config).Ok());  // 99 bytes
}

// One row of the layout table: the arguments, the payload expected from them, and what the
// receiver gets back, which differs from the arguments where the layout drops information.
struct Calibration_Case {
    Command id;
    std::int32_t point, value, extra;
    Bytes payload;
    Calibration_Values decoded;
};

TEST(Calibration_Command, LayoutsByIdAndTheirDecoding) {
    // In the first row -300 becomes sign 0 and magnitude 0x012C, and decodes to -300 again. Id 22
    // sends 5 as 4 and adds the 1 back. Id 29 keeps the low byte alone, so 0x105 comes back as 5.
    const Calibration_Case cases[] = {
        // clang-format off
        {Command::CALIB_LOW_VOLT_CHANNEL1_COMMAND, 2, -300, 0, {0x02, 0x00, 0x01, 0x2C}, {18, 2, -300, 0}},
        {Command::CALIB_HIGH_VOLT_GAIN_CHANNEL2_COMMAND, 1, 4000, 0, {1, 1, 0x0F, 0xA0}, {57, 1, 4000, 0}},
        {Command::CALIB_MEASURE_PHOTOMOS_COMMAND, 0, 5, 0, {4}, {22, 0, 5, 0}},
        {Command::CALIB_LOW_RTD_2WIRE_CHANNEL1_COMMAND, 1, 10000, 0, {1, 0x27, 0x10}, {23, 1, 10000, 0}},
        {Command::CALIB_HIGH_THERMISTOR_CHANNEL2_COMMAND, 2, 0x012345, 0, {2, 0x01, 0x23, 0x45}, {28, 2, 0x012345, 0}},
        {Command::WRITE_BOARD_SERIAL_NUM_COMMAND, 0, 12345678, 0, {0x00, 0xBC, 0x61, 0x4E}, {7, 0, 12345678, 0}},
        {Command::WRITE_PRODUCT_MODEL_COMMAND, 0, 3, 0, {3}, {13, 0, 3, 0}},
        {Command::CALIB_COLD_JUNCTION_COMMAND, 0, 0x105, 0, {0x05}, {29, 0, 5, 0}},
        {Command::CALIB_HIGH_RTD3W_COMMAND, 2, 300, 7, {2, 0x01, 0x2C, 7}, {52, 2, 300, 7}},
        // clang-format on
    };
    for (const auto& c : cases) {
        auto frame = Encode_Calibration_Command(c.id, c.point, c.value, c.extra);
        ASSERT_TRUE(frame.Ok()) << int(Id(c.id));
        EXPECT_EQ(Payload(frame), c.payload) << int(Id(c.id));
        // Ties the encoder to the command table, so that neither length can change without the
        // other. The lookup is dereferenced unchecked, so each id in the rows must be in that
        // table.
        EXPECT_EQ(frame.Bytes()[0], Find_Command(Id(c.id))->length) << int(Id(c.id));
        EXPECT_EQ(Decode_Calibration_Command(frame.Bytes()), c.decoded) << int(Id(c.id));
    }
}

TEST(Calibration_Command, ThermocouplePointIsSentMinusOneAndValueAsFloatThousandths) {
    // Point 3 goes out as 2 and 1500 / 1000 as 1.5, which a float holds exactly, so decoding gives
    // 3 and 1500 without rounding.
    auto frame = Encode_Calibration_Command(Command::CALIB_LOW_TC_COMMAND, 3, 1500);
    Bytes expected = {0x02};
    Bytes f = Float_Bytes(1.5f);
    expected.insert(expected.end(), f.begin(), f.end());
    EXPECT_EQ(Payload(frame), expected);
    EXPECT_EQ(Decode_Calibration_Command(frame.Bytes()), (Calibration_Values{42, 3, 1500, 0}));
}

TEST(Calibration_Command, OtherIdsAreNotCalibrationCommands) {
    EXPECT_FALSE(Encode_Calibration_Command(Command::WRITE_CONFIG, 0, 0).Ok());
    EXPECT_FALSE(Is_Calibration_Command(30));
    // Id 18 needs 3 + 4 = 7 bytes. The length byte agrees with the 6 bytes present, so it is the
    // missing low byte of the value that gets the frame refused.
    Bytes truncated = {6, 1, 18, 2, 0, 1};
    EXPECT_FALSE(Decode_Calibration_Command(truncated));
}

TEST(Identity_Commands, CarryLowBytesInOrder) {
    // Bit 16 and above are lost: 0x1F790 leaves as 0xF790. The next count, 63248, fits 16 bits and
    // returns whole.
    EXPECT_EQ(Payload(Encode_Write_Coulomb(0x1F790)), (Bytes{0xF7, 0x90}));
    EXPECT_EQ(Decode_Write_Coulomb(Encode_Write_Coulomb(63248).Bytes()), 63248);
    auto hw = Encode_Write_Hardware_Version({1, 2, 0x103, 4, 5, 6});
    EXPECT_EQ(hw.Bytes()[0], 9);
    EXPECT_EQ(Decode_Write_Hardware_Version(hw.Bytes()), (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    auto fw = Encode_Write_Firmware_Version({1, 2, 0, 5});
    EXPECT_EQ(fw.Bytes()[0], 7);
    EXPECT_EQ(Decode_Write_Firmware_Version(fw.Bytes()), (std::array<std::uint8_t, 4>{1, 2, 0, 5}));
}

TEST(Identity_Commands, ColdJunctionOffsetsOfBothSensors) {
    auto one = Encode_Set_CJC_Offset(Command::SET_CJC_OFFSET_SENSOR1, 4, -0.75f);
    EXPECT_EQ(one.Bytes()[0], 8);
    auto decoded = Decode_Set_CJC_Offset(one.Bytes());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->input, 4);
    EXPECT_EQ(decoded->offset, -0.75f);
    // The input 4 is not sent for this sensor, which makes the frame one byte shorter: 3 + 4
    // instead of 3 + 1 + 4.
    auto two = Encode_Set_CJC_Offset(Command::SET_CJC_OFFSET_SENSOR2, 4, 1.25f);
    EXPECT_EQ(two.Bytes()[0], 7);
    EXPECT_EQ(Decode_Set_CJC_Offset(two.Bytes())->offset, 1.25f);
}

TEST(Replies, RoundTripThroughTheirLayouts) {
    EXPECT_EQ(Of(Encode_Status_Reply(13, 0)), (Bytes{4, 1, 13, 0}));
    EXPECT_EQ(Decode_Status_Reply(Encode_Status_Reply(0, 7).Bytes()), 7);
    // The reply has its low byte first, whereas the command that writes the count has its high
    // byte first.
    EXPECT_EQ(Of(Encode_Coulomb_Reply(0x1234)), (Bytes{5, 1, 5, 0x34, 0x12}));
    EXPECT_EQ(Decode_Coulomb_Reply(Encode_Coulomb_Reply(63248).Bytes()), 63248);
    EXPECT_EQ(Decode_Serial_Number_Reply(Encode_Serial_Number_Reply(-5).Bytes()), -5);
    EXPECT_EQ(Decode_Hardware_Version_Reply(Encode_Hardware_Version_Reply(201).Bytes()), 201);
    EXPECT_EQ(Of(Encode_Firmware_Version_Reply({1, 2, 0, 5})), (Bytes{7, 1, 12, 1, 2, 0, 5}));
    EXPECT_EQ(Decode_Product_Model_Reply(Encode_Product_Model_Reply(3).Bytes()), 3);
    EXPECT_EQ(Decode_Board_Temperature_Reply(Encode_Board_Temperature_Reply(-32).Bytes()), -32);
    EXPECT_EQ(Decode_Battery_Temperature_Reply(Encode_Battery_Temperature_Reply(10000).Bytes()), 10000);

    // Both codes travel as three bytes and come back as magnitude and polarity: -1000 gives 1000
    // with polarity 0, and a positive code gives polarity 1.
    auto cj = Decode_Cold_Junction_Reply(Encode_Cold_Junction_Reply(167772, 6, -1000).Bytes());
    ASSERT_TRUE(cj);
    EXPECT_EQ(cj->cold_junction.magnitude, 167772u);
    EXPECT_EQ(cj->cold_junction.polarity, 1);
    EXPECT_EQ(cj->input, 6);
    EXPECT_EQ(cj->thermocouple.magnitude, 1000u);
    EXPECT_EQ(cj->thermocouple.polarity, 0);
}

TEST(Replies, TooShortForTheirPayloadAreRejected) {
    // This frame and the next three are each one byte short, with a length byte that matches their
    // real size, so the refusal comes from the payload check.
    EXPECT_FALSE(Decode_Coulomb_Reply(Bytes{4, 1, 5, 0x34}));
    EXPECT_FALSE(Decode_Status_Reply(Bytes{3, 1, 13}));
    EXPECT_FALSE(Decode_Cold_Junction_Reply(Bytes{10, 1, 29, 0, 0, 0, 8, 1, 0, 0}));
    EXPECT_FALSE(Decode_Firmware_Version_Reply(Bytes{6, 1, 12, 1, 2, 3}));
    EXPECT_FALSE(Decode_Coulomb_Reply(Bytes{5, 1, 8, 0, 0}));  // another id
}

TEST(Calibration_Block, CopiesTheNamedBlockOfTheStore) {
    std::vector<float> store(kCalibration_Store_Size);
    for (int i = 0; i < kCalibration_Store_Size; ++i) {
        store[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    }
    for (const auto& block : kCalibration_Read_Backs) {
        auto frame = Encode_Calibration_Block(block.reply_id, store);
        ASSERT_TRUE(frame.Ok()) << int(block.reply_id);
        EXPECT_EQ(frame.Bytes().size(), 3u + block.bytes);
        std::vector<float> copy(kCalibration_Store_Size, -1.0f);
        // Reply 53 is the block that encodes but exceeds a receive frame, so for it the decoder
        // must return false.
        bool fits = 3u + block.bytes <= kReceive_Frame_Size;
        EXPECT_EQ(Decode_Calibration_Block(frame.Bytes(), copy), fits) << int(block.reply_id);
        if (fits) {
            for (int i = 0; i < kCalibration_Store_Size; ++i) {
                // Index counts floats and bytes counts bytes, hence the division by 4. Slots
                // outside the block must keep -1, a value the store does not contain.
                bool inside = i >= block.index && i < block.index + block.bytes / 4;
                EXPECT_EQ(copy[static_cast<std::size_t>(i)],
                          inside ? store[static_cast<std::size_t>(i)] : -1.0f);
            }
        }
    }
}

TEST(Calibration_Block, ShortReplyLeavesTheStoreUntouched) {
    std::vector<float> store(kCalibration_Store_Size, 2.0f);
    auto frame = Encode_Calibration_Block(30, store);
    Bytes cut(frame.Bytes().begin(), frame.Bytes().end() - 4);
    // The length byte is corrected after the last float is cut off, so that the frame is
    // consistent and fails for its missing value alone.
    cut[0] = static_cast<std::uint8_t>(cut.size());
    std::vector<float> copy(kCalibration_Store_Size, 0.0f);
    EXPECT_FALSE(Decode_Calibration_Block(cut, copy));
    EXPECT_EQ(copy[0], 0.0f);
}

}  // namespace
}  // namespace frontend
