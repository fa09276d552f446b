/*
 * Pins the bytes of command frames and the entries, flags and send decision of a configuration.
 * The command tests fill the kept values, build a frame by id and compare what follows the three
 * header bytes. The configuration tests plan from channel records, and some go on to encode the
 * plan to check its length and entry count. Expected integers are written as literal bytes, so a
 * change of byte order or truncation shows up here.
 */
#include "acq_engine/frontend/Front_End_Commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Skips the 3 header bytes; the frame must hold at least these, or the range would run backwards.
std::vector<std::uint8_t> Payload(const frontend::Front_End_Frame& frame) {
    auto bytes = frame.Bytes();
    return {bytes.begin() + 3, bytes.end()};
}

// Gives the bytes as they lie in memory, so float payloads are expected in the byte order of the
// machine running the tests.
std::vector<std::uint8_t> Float_Bytes(float value) {
    std::vector<std::uint8_t> out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Calibration_Case {
    std::uint8_t id;
    std::int32_t point, value, extra;
    std::vector<std::uint8_t> payload;
};

TEST(Command_Frames, CalibrationAndIdentityPayloads) {
    // Integers go out high byte first: -300 for id 18 is point 2, sign 0, then 0x012C, while 300
    // and 0 carry sign 1. Id 22 sends 3 as 2, and id 42 sends point 3 as 2 and 1500 as the float
    // 1.5. Ids 13 and 52 show truncation to a byte: 0x103 to 3 and 0x1FF to 0xFF.
    const Calibration_Case cases[] = {
        {18, 2, -300, 0, {0x02, 0x00, 0x01, 0x2C}},
        {19, 1, 300, 0, {0x01, 0x01, 0x01, 0x2C}},
        {57, 0, 0, 0, {0x00, 0x01, 0x00, 0x00}},
        {22, 0, 3, 0, {0x02}},
        {23, 4, 0x1234, 0, {0x04, 0x12, 0x34}},
        {27, 1, 0x123456, 0, {0x01, 0x12, 0x34, 0x56}},
        {7, 0, 21040017, 0, {0x01, 0x41, 0x0B, 0x91}},
        {13, 0, 0x103, 0, {0x03}},
        {29, 0, 5, 0, {0x05}},
        {42, 3, 1500, 0, Concat({0x02}, Float_Bytes(1.5f))},
        {52, 2, 0x0102, 0x1FF, {0x02, 0x01, 0x02, 0xFF}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, since building id 18 rewrites the value it was given.
        Outgoing_Values values;
        values.i32_Calibration_Point = c.point;
        values.i32_Calibration_Value = c.value;
        values.i32_Calibration_Extra = c.extra;
        Front_End_Calibration store;
        auto frame = Build_Command_Frame(c.id, values, store);
        ASSERT_TRUE(frame.Ok()) << int(c.id);
        // The length byte counts itself and the rest of the header: four payload bytes give 7.
        EXPECT_EQ(frame.Bytes()[0], 3 + c.payload.size()) << int(c.id);
        EXPECT_EQ(frame.Bytes()[1], 1);
        EXPECT_EQ(frame.Bytes()[2], c.id);
        EXPECT_EQ(Payload(frame), c.payload) << int(c.id);
    }
}

TEST(Command_Frames, SignedCalibrationValueIsKeptAsItsMagnitude) {
    Outgoing_Values values;
    values.i32_Calibration_Point = 2;
    values.i32_Calibration_Value = -300;
    Front_End_Calibration store;
    (void)Build_Command_Frame(18, values, store);
    EXPECT_EQ(values.i32_Calibration_Value, 300);
    values.i32_Calibration_Value = -40;
    (void)Build_Command_Frame(23, values, store);  // no sign byte: the value stays
    EXPECT_EQ(values.i32_Calibration_Value, -40);
}

TEST(Command_Frames, OtherPayloadsAndCommandsWithoutOne) {
    Outgoing_Values values;
    // Two bytes are sent, so 0x12345 loses its top digit and becomes 0x23, 0x45.
    values.i32_Coulomb_Value = 0x12345;
    values.i32_Firmware_Version = {1, 4, 0, 0x102};
    values.i32_Hardware_Version = {1, 0, 2, 0, 3, 1};
    values.i32_CJC_Input = 3;
    values.f_CJC_Offset = -1.25f;
    Front_End_Calibration store;
    EXPECT_EQ(Payload(Build_Command_Frame(6, values, store)), (std::vector<std::uint8_t>{0x23, 0x45}));
    EXPECT_EQ(Payload(Build_Command_Frame(11, values, store)), (std::vector<std::uint8_t>{1, 4, 0, 2}));
    EXPECT_EQ(Payload(Build_Command_Frame(9, values, store)), (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 1}));
    EXPECT_EQ(Payload(Build_Command_Frame(37, values, store)), Concat({3}, Float_Bytes(-1.25f)));
    EXPECT_EQ(store.f_Values[k_Cal_CJC_Scratch], -1.25f);
    // Id 38 carries the offset alone, without the input byte that id 37 puts in front.
    EXPECT_EQ(Payload(Build_Command_Frame(38, values, store)), Float_Bytes(-1.25f));
    // Each of these must come out as the bare header of length 3, even though kept values are
    // filled in.
    for (std::uint8_t id : {0, 3, 4, 5, 8, 12, 14, 16, 17, 30, 39, 40, 41, 60, 61, 200}) {
        auto frame = Build_Command_Frame(id, values, store);
        EXPECT_EQ(std::vector<std::uint8_t>(frame.Bytes().begin(), frame.Bytes().end()),
                  (std::vector<std::uint8_t>{3, 1, id}));
    }
}

TEST(Write_Config, SamplePeriodFromTheDataSession) {
    // Index -1 reaches 4 ms in the map and is raised to 8. Index 13 gives key 15, the last in the
    // map; 14 gives key 16, one past the end, and falls back to 8.
    struct Case {
        bool has_record;
        std::int32_t index;
        std::uint32_t period;
    } cases[] = {
        // clang-format off
        {false, 5, 8},
        {true, 0, 8},
        {true, 1, 20},
        {true, 2, 40},
        {true, 5, 1000},
        {true, 13, 3600000},
        {true, -2, 8},
        {true, -1, 8},
        {true, 14, 8},
        {true, 100, 8},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u32_Sample_Period_Ms(c.has_record, c.index), c.period) << c.has_record << " " << c.index;
    }
}

// The range and the channel type come last so that a call can leave them at 0 and 1.
Config_Channel Front_End_Channel(std::int32_t number, std::int32_t input_type, std::int32_t sensor,
                                 std::int32_t sub, std::int32_t range = 0, std::int32_t kind = 1) {
    return {kind, input_type, sensor, sub, number, range};
}

TEST(Write_Config, EntriesOfEachKindOfChannel) {
    // Thermocouple K on channel 0, voltage range 3 on channel 1, a thermistor on channel 2.
    std::vector<Config_Channel> example = {Front_End_Channel(0, 0, 0, 1), Front_End_Channel(1, 2, 7, 0, 3),
                                           Front_End_Channel(2, 0, 1, 1)};
    // 100 ms is longer than the strictest period limit, 40 ms, so the channel count cannot block
    // this plan.
    auto plan = Plan_Write_Config(example, 100);
    ASSERT_TRUE(plan.b_Send);
    auto frame = frontend::Encode_Write_Config(plan.config);
    ASSERT_TRUE(frame.Ok());
    // 7 header and period bytes plus 4 entries of 4 bytes make 23; byte 6 holds the entry count.
    EXPECT_EQ(frame.Bytes()[0], 23);
    EXPECT_EQ(frame.Bytes()[6], 4);
    EXPECT_EQ(plan.config.entries,
              (std::vector<frontend::Input_Entry>{{0, 0, 0, 1}, {1, 2, 3, 0}, {4, 0, 1, 1}, {5, 0, 1, 1}}));
    std::array<bool, frontend::kInputs> enabled{};
    // Inputs 2 and 3 stay off: the thermistor on channel 2 takes 4 and 5.
    for (int input : {0, 1, 4, 5}) enabled[static_cast<std::size_t>(input)] = true;
    EXPECT_EQ(plan.b_Enabled, enabled);

    // Sub-type 12 lies just past the two-wire range 9-11 and so gives a pair; number 300 and range
    // 0x105 shrink to 44 and 5.
    struct Case {
        Config_Channel channel;
        std::vector<frontend::Input_Entry> entries;
    } cases[] = {
        {Front_End_Channel(3, 1, 2, 4), {{6, 1, 2, 4}, {7, 1, 2, 4}}},  // strain gauge: a pair
        {Front_End_Channel(3, 0, 2, 1), {{3, 0, 2, 1}}},                // 2-wire RTD sub-types 0-2
        {Front_End_Channel(3, 0, 2, 10), {{3, 0, 2, 10}}},              // and 9-11
        {Front_End_Channel(3, 0, 2, 4), {{6, 0, 2, 4}, {7, 0, 2, 4}}},  // 3- and 4-wire RTDs: a pair
        {Front_End_Channel(3, 0, 2, 12), {{6, 0, 2, 12}, {7, 0, 2, 12}}},
        {Front_End_Channel(3, 3, 0, 1), {{3, 3, 0, 1}}},            // current
        {Front_End_Channel(17, 4, 2, 1), {{17, 4, 2, 1}}},          // counter
        {Front_End_Channel(3, 0, 0, 0, 0, 0), {}},                  // computed channel: none
        {Front_End_Channel(300, 2, 0, 0, 0x105), {{44, 2, 5, 0}}},  // each field as its low byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plan_Write_Config(std::span(&c.channel, 1), 100).config.entries, c.entries);
    }
}

TEST(Write_Config, AComputedChannelLowersTheCount) {
    std::vector<Config_Channel> channels = {
        Front_End_Channel(0, 0, 0, 1), Front_End_Channel(0, 0, 0, 0, 0, 0), Front_End_Channel(1, 2, 0, 0)};
    auto frame = frontend::Encode_Write_Config(Plan_Write_Config(channels, 100).config);
    // Three records but two entries, hence a length of 7 + 2 * 4 = 15.
    EXPECT_EQ(frame.Bytes()[6], 2);
    EXPECT_EQ(frame.Bytes()[0], 15);
}

TEST(Write_Config, TooManyChannelsForTheSamplePeriodAreNotSent) {
    // Limits match an exact count: 9 channels at 20 ms are held back, 10 at 8 ms are sent. A
    // period equal to the limit, such as 5 channels at 20 ms, is sent.
    struct Case {
        int physical;
        int computed;
        std::uint32_t period;
        bool sent;
    } cases[] = {
        {5, 0, 8, false},
        {5, 0, 20, true},
        {9, 0, 20, false},
        {9, 0, 40, true},
        {2, 0, 8, true},
        {3, 0, 8, true},
        {4, 0, 8, true},
        {6, 0, 8, true},
        {2, 0, 2, false},
        {3, 0, 4, false},
        {1, 0, 2, true},
        {10, 0, 8, true},
        // Computed channels do not count.
        {4, 3, 8, true},
        {5, 2, 8, false},
    };
    for (const auto& c : cases) {
        std::vector<Config_Channel> channels;
        // Voltage inputs take one entry each, so even ten of them stay well below the 23 entries a
        // frame holds.
        for (int i = 0; i < c.physical; ++i) channels.push_back(Front_End_Channel(i, 2, 0, 0));
        for (int i = 0; i < c.computed; ++i) channels.push_back(Front_End_Channel(0, 0, 0, 0, 0, 0));
        EXPECT_EQ(Plan_Write_Config(channels, c.period).b_Send, c.sent) << c.physical << " at " << c.period;
    }
}

TEST(Write_Config, OnlyWholeChannelsThatFitTheFrameAreConfigured) {
    // Twelve thermistors want 24 entries; a frame holds 23: the last thermistor is left out, and a
    // voltage input after it still fits.
    std::vector<Config_Channel> channels;
    for (int i = 0; i < 12; ++i) channels.push_back(Front_End_Channel(i, 0, 1, 1));
    channels.push_back(Front_End_Channel(15, 2, 0, 0, 2));
    auto plan = Plan_Write_Config(channels, 100);
    EXPECT_EQ(plan.u32_Channels_Left_Out, 1u);
    ASSERT_EQ(plan.config.entries.size(), k_Max_Config_Entries);
    EXPECT_EQ(plan.config.entries.back(), (frontend::Input_Entry{15, 2, 2, 0}));
    auto frame = frontend::Encode_Write_Config(plan.config);
    ASSERT_TRUE(frame.Ok());
    // 7 + 23 * 4 = 99, one byte short of the 100-byte capacity, so a 24th entry cannot fit.
    EXPECT_EQ(frame.Bytes()[0], 99);
    EXPECT_EQ(frame.Bytes()[6], 23);
}

}  // namespace
