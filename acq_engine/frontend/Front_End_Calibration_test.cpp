/*
 * Feeds byte frames built in the test through the reply handler and checks what reaches the
 * calibration store and the recorded effects: forwarded messages, events, queued commands and
 * cold-junction offsets. Read-back frames carry a rising ramp of floats, so a value's position in
 * the store shows which byte of the block it came from. The fixture keeps one reply state, store
 * and recorder for a whole test, so effects add up across replies unless a test resets them. The
 * cold-junction tests call the calculation directly as well, and work the expected temperatures
 * out from the raw codes.
 */
#include "acq_engine/frontend/Front_End_Calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "acq_engine/conversion/Sensor_Linearisation.h"
#include "acq_engine/frontend/Front_End_Replies.h"
#include "acq_engine/frontend/Recording_Effects.h"
#include "common/frontend/Front_End_Payloads.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A read-back reply whose block holds base, base + 1, ...
Bytes Read_Back(std::uint8_t id, float base) {
    // Dereferenced below without a check, so the id must name a read-back block.
    auto block = frontend::Find_Read_Back(id);
    // The first byte is the whole frame's length: 14 floats give 3 + 56 = 59. The largest block
    // used here, 48 floats, gives 195 and still fits in the byte.
    Bytes frame{static_cast<std::uint8_t>(3 + block->bytes), 0, id};
    for (std::size_t i = 0; i < block->bytes / 4u; ++i) {
        float v = base + static_cast<float>(i);
        std::uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        frame.insert(frame.end(), raw, raw + 4);
    }
    return frame;
}

std::vector<float> Floats(const Bytes& bytes) {
    // The integer division drops a trailing partial float.
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST(Calibration_Store, FactoryDefaults) {
    Front_End_Calibration store;
    // A non-zero fill makes the zero checks below prove that loading clears the blocks without
    // defaults, rather than leaving what was there.
    store.f_Values.fill(7.0f);
    Load_Default_Calibration(store);
    const auto& v = store.f_Values;
    EXPECT_EQ(v[0], 0.997942f);
    EXPECT_EQ(v[1], -0.028522f);
    // Range 6 of the even block: the gain is at 2 * 6 = 12 and its offset at 13. The odd block
    // starts at 14, so its last offset is at 27.
    EXPECT_EQ(v[12], 50.727955f);
    EXPECT_EQ(v[13], 15.566406f);
    EXPECT_EQ(v[14], 0.9973f);
    EXPECT_EQ(v[27], 12.7031f);
    for (std::size_t block : {k_Cal_RTD_2_Wire, k_Cal_RTD_3_Wire}) {
        EXPECT_EQ(v[block], 0.999523f);
        EXPECT_EQ(v[block + 3], 0.245239f);
        EXPECT_EQ(v[block + 5], 0.892334f);
    }
    EXPECT_EQ(v[k_Cal_PhotoMOS_Reference], 25.0f);
    EXPECT_EQ(v[k_Cal_PhotoMOS], 49.5944f);
    EXPECT_EQ(v[k_Cal_PhotoMOS + 15], 49.5944f);
    EXPECT_EQ(v[k_Cal_Volt_Gain_1], 0.0f);
    EXPECT_EQ(v[k_Cal_Thermocouple + 31], 0.0f);
    // Index 177, the last value of the store.
    EXPECT_EQ(v[k_Cal_CJC_Offsets + 15], 0.0f);
}

class Read_Backs : public ::testing::Test {
protected:
    void SetUp() override { Load_Default_Calibration(store_); }
    bool Handle(const Bytes& frame) { return b_Handle_Reply(frame, state_, store_, effects_); }

    Reply_State state_;
    Front_End_Calibration store_;
    Recording_Effects effects_;
};

TEST_F(Read_Backs, EachBlockLandsInPlaceAndIsForwardedWithItsEvent) {
    struct Case {
        std::uint8_t id;
        std::size_t index;  // first value of the block
        std::size_t count;
        std::size_t message_start;  // first value of the forwarded message
        std::size_t message_floats;
        std::wstring event;
    } cases[] = {
        // clang-format off
        {30, 0, 14, 0, 14, L"Read_Ch1_Voltage_Cal"},
        {31, 14, 14, 14, 14, L"Read_Ch2_Voltage_Cal"},
        {33, 44, 6, 44, 14, L"Read_4Wire_RTD_Cal"},
        {34, 56, 4, 56, 14, L"Read_Thermistor_Cal"},
        {36, 162, 16, 162, 16, L"Read_CJC_Offset"},
        {53, 96, 48, 50, 14, L"Read_3Wire_Offset"},
        {58, 28, 8, 28, 14, L"Read_Gain_Volt1_Cal"},
        {59, 36, 8, 36, 14, L"Read_Gain_Volt2_Cal"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so that the single forwarded message and event counted
        // below belong to this reply.
        effects_ = {};
        // Messages reach past their own block, so the neighbouring values must be the defaults and
        // not an earlier case's ramp.
        Load_Default_Calibration(store_);
        EXPECT_TRUE(Handle(Read_Back(c.id, 1000.0f))) << int(c.id);
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(store_.f_Values[c.index + i], 1000.0f + i) << int(c.id);
        // Reply 36 fills 162 to 177, the end of the store, and has no following value to check.
        if (c.index + c.count < store_.f_Values.size()) {
            // The ramp must stop at the block's end: after reply 30, index 14 still holds the odd
            // default and not 1014.
            EXPECT_NE(store_.f_Values[c.index + c.count], 1000.0f + c.count) << int(c.id);
        }
        ASSERT_EQ(effects_.forwarded.size(), 1u) << int(c.id);
        // Taken from the store after the reply, since a message is not just the block received.
        // For reply 33 it is the 6 new values, the 6 three-wire defaults and 2 thermistor values;
        // for reply 53 it is 50 to 63, none of which that reply wrote.
        std::vector<float> expected(store_.f_Values.begin() + c.message_start,
                                    store_.f_Values.begin() + c.message_start + c.message_floats);
        EXPECT_EQ(Floats(effects_.forwarded[0]), expected) << int(c.id);
        EXPECT_EQ(effects_.events, std::vector<std::wstring>{c.event}) << int(c.id);
    }
}

TEST_F(Read_Backs, BeforeTheStartUpScheduleEndsOnlyTheStoreChanges) {
    effects_.start_up_done = false;
    EXPECT_TRUE(Handle(Read_Back(30, 2.0f)));
    EXPECT_EQ(store_.f_Values[0], 2.0f);
    EXPECT_TRUE(effects_.forwarded.empty());
    EXPECT_TRUE(effects_.events.empty());
}

TEST_F(Read_Backs, AFailedWriteSuppressesTheEvent) {
    effects_.forward_succeeds = false;
    EXPECT_TRUE(Handle(Read_Back(31, 2.0f)));
    // The write was tried once; only its result holds the event back.
    EXPECT_EQ(effects_.forwarded.size(), 1u);
    EXPECT_TRUE(effects_.events.empty());
}

TEST_F(Read_Backs, AllChannelThreeWireReadBackComesInTwoHalves) {
    EXPECT_TRUE(Handle(Read_Back(60, 500.0f)));
    // Reply 60 fills 96 to 119 and asks for the other 24 values with command 61.
    EXPECT_EQ(effects_.commands, std::vector<std::int32_t>{61});
    EXPECT_TRUE(effects_.forwarded.empty());
    EXPECT_EQ(store_.f_Values[96], 500.0f);
    EXPECT_EQ(store_.f_Values[119], 523.0f);

    // The second half sends eight messages six values apart; the last starts at 138 and so carries
    // the scratch value, the photoMOS reference and the first six photoMOS values. The event
    // follows whatever the writes gave.
    effects_.forward_succeeds = false;
    // The default here is zero; a distinct value shows that element 6 of the last message is index
    // 138 + 6 = 144.
    store_.f_Values[k_Cal_CJC_Scratch] = -3.5f;
    EXPECT_TRUE(Handle(Read_Back(61, 600.0f)));
    EXPECT_EQ(store_.f_Values[120], 600.0f);
    EXPECT_EQ(store_.f_Values[143], 623.0f);
    ASSERT_EQ(effects_.forwarded.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        // Messages 0 to 3 start in the half stored by reply 60 and the rest in the half from reply
        // 61, so message 3 begins with 518 and message 4 with 600.
        EXPECT_EQ(Floats(effects_.forwarded[k]).front(), store_.f_Values[96 + 6 * k]);
    }
    auto last = Floats(effects_.forwarded[7]);
    ASSERT_EQ(last.size(), 14u);
    EXPECT_EQ(last[6], -3.5f);
    EXPECT_EQ(last[7], 25.0f);
    EXPECT_EQ(last[8], 49.5944f);
    // The recorder was not reset between the halves, so a single event also shows that reply 60
    // set none.
    EXPECT_EQ(effects_.events, std::vector<std::wstring>{L"Read_Allch3W_Offset"});
}

TEST_F(Read_Backs, PhotoMOSAndThermocoupleBlocksAreStoredOnly) {
    EXPECT_TRUE(Handle(Read_Back(32, 10.0f)));
    EXPECT_EQ(store_.f_Values[145], 10.0f);
    // 17 values, the reference and the 16 after it: 10 + 16 = 26.
    EXPECT_EQ(store_.f_Values[161], 26.0f);
    EXPECT_TRUE(Handle(Read_Back(44, 20.0f)));
    EXPECT_EQ(store_.f_Values[64], 20.0f);
    EXPECT_EQ(store_.f_Values[95], 51.0f);
    EXPECT_TRUE(effects_.forwarded.empty());
    EXPECT_TRUE(effects_.events.empty());
}

TEST_F(Read_Backs, ColdJunctionCalibrationQueuesTheOffset) {
    // c1 magnitude 167772: about 80.0 degF, 26.67 degC at the terminals.
    auto frame = frontend::Encode_Cold_Junction_Reply(167772, 4, 0);
    // Computed before the handler runs, to compare with the offset it passes on.
    auto result = Cold_Junction_Calibration(frame.Bytes(), store_);
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->f_Cold_Junction_C, 26.67f, 0.01f);
    EXPECT_EQ(result->u8_Input, 4);

    Bytes bytes(frame.Bytes().begin(), frame.Bytes().end());
    EXPECT_TRUE(Handle(bytes));
    EXPECT_EQ(effects_.commands, std::vector<std::int32_t>{37});
    ASSERT_EQ(effects_.cold_junction_offsets.size(), 1u);
    EXPECT_EQ(effects_.cold_junction_offsets[0].first, 4);
    EXPECT_FLOAT_EQ(effects_.cold_junction_offsets[0].second, result->f_Offset);
    // Input 4 is even: pair 0 of the even block calibrates the zero reading to its offset.
    float v = 0.997942f * 0.0f + -0.028522f;
    EXPECT_NEAR(result->f_Thermocouple_C, Thermocouple_Temperature(v, 1), 1e-4f);
}

// The cold-junction sensor reads 10 mV per degF: a terminal block below 0 degF gives a negative
// reading, whose sign must survive into the junction temperature the offset is taken against.
TEST(Cold_Junction, TheJunctionTemperatureKeepsItsSign) {
    Front_End_Calibration store;
    Load_Default_Calibration(store);
    // Only -20 and -30 degC lie below 0 degF (-4 and -22) and give a negative code; -10 degC is
    // still +14 degF.
    const double k_Cases[] = {26.67, 0.0, -10.0, -20.0, -30.0};
    for (double celsius : k_Cases) {
        const double fahrenheit = celsius * 1.8 + 32.0;
        // The inverse of the conversion under test: 0 degC is 32 degF, 0.32 V, code 67109.
        const auto code = static_cast<std::int32_t>(std::lround(fahrenheit / 100.0 / 2.5 * 524288.0));
        auto result =
            Cold_Junction_Calibration(frontend::Encode_Cold_Junction_Reply(code, 2, 0).Bytes(), store);
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->f_Cold_Junction_C, celsius, 0.01) << celsius;
        EXPECT_NEAR(result->f_Offset, result->f_Thermocouple_C - result->f_Cold_Junction_C, 1e-4) << celsius;
    }
}

TEST(Cold_Junction, SignOfTheThermocoupleVoltageIsKept) {
    Front_End_Calibration store;
    Load_Default_Calibration(store);
    // About +-4 mV at the terminals of input 3 (odd pair 0): 16 x 4 mV on the ADC.
    std::int32_t code = static_cast<std::int32_t>(4.0 * 16.0 / 1000.0 / 2.5 * 524288.0);
    auto hot =
        Cold_Junction_Calibration(frontend::Encode_Cold_Junction_Reply(167772, 3, code).Bytes(), store);
    auto cold =
        Cold_Junction_Calibration(frontend::Encode_Cold_Junction_Reply(167772, 3, -code).Bytes(), store);
    ASSERT_TRUE(hot && cold);
    float mv = static_cast<float>(code) * 2.5f / 524288.0f * 1000.0f / 16.0f;
    EXPECT_NEAR(hot->f_Thermocouple_C, Thermocouple_Temperature(0.9973f * mv + 0.0169f, 1), 1e-3f);
    // Only the reading changes sign, not the offset: about 4.006 mV hot but -3.972 mV cold.
    EXPECT_NEAR(cold->f_Thermocouple_C, Thermocouple_Temperature(0.9973f * -mv + 0.0169f, 1), 1e-3f);
    EXPECT_GT(hot->f_Thermocouple_C, 90.0f);
    EXPECT_LT(cold->f_Thermocouple_C, -90.0f);
}

}  // namespace
