/*
 * Feeds reply frames through b_Handle_Reply and checks its return value, the state it leaves and
 * the calls it makes on a recording effects object. Other tests call the helpers directly: finding
 * the frame in a received message, turning a sensor word into degrees and counting hot readings.
 * Each fixture test starts with new state, store and effects, but the frames within one test share
 * them. Results therefore build up until the test resets effects_ or the counter itself.
 */
#include "acq_engine/frontend/Front_End_Replies.h"

#include <gtest/gtest.h>

#include <cmath>

#include "acq_engine/conversion/Sensor_Linearisation.h"
#include "acq_engine/frontend/Recording_Effects.h"
#include "common/frontend/Front_End_Payloads.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const frontend::Front_End_Frame& frame) { return {frame.Bytes().begin(), frame.Bytes().end()}; }

// Builds a raw frame: the length of the whole frame, a zero byte, the id, then the payload. The
// length includes the three header bytes, so Reply(113, {}) gives {3, 0, 113}. Payloads must stay
// at or below 252 bytes, or the length byte would wrap.
Bytes Reply(std::uint8_t id, Bytes payload) {
    payload.insert(payload.begin(), {static_cast<std::uint8_t>(3 + payload.size()), 0, id});
    return payload;
}

class Replies : public ::testing::Test {
protected:
    bool Handle(const Bytes& frame) { return b_Handle_Reply(frame, state_, store_, effects_); }

    Reply_State state_;
    Front_End_Calibration store_;
    Recording_Effects effects_;
};

TEST_F(Replies, StatusRepliesSignalSuccessOrFailure) {
    struct Case {
        std::uint8_t id;
        std::uint8_t status;
        std::wstring event;
    } cases[] = {
        // clang-format off
        {7, 0, L"Calib_Command_Success_Ack"},
        {11, 4, L"Calib_Command_Fail_Ack"},
        {11, 0, L"Calib_Command_Success_Ack"},
        {13, 0, L"Calib_Command_Success_Ack"},
        {13, 2, L"Calib_Command_Fail_Ack"},
        {18, 0, L"Calib_Command_Success_Ack"},
        {28, 1, L"Calib_Command_Fail_Ack"},
        {37, 0, L"Calib_Command_Success_Ack"},
        {43, 0, L"Calib_Command_Success_Ack"},
        {52, 9, L"Calib_Command_Fail_Ack"},
        {57, 0, L"Calib_Command_Success_Ack"},
        {0, 0, L"AFE_DIAGNOSTICS_PASS"},
        {0, 7, L"AFE_DIAGNOSTICS_FAIL"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Without this reset the events of earlier cases would pile up. The comparison with a
        // one-element list also catches a reply that signals a second event.
        effects_ = {};
        EXPECT_TRUE(Handle(Of(frontend::Encode_Status_Reply(c.id, c.status)))) << int(c.id);
        EXPECT_EQ(effects_.events, std::vector<std::wstring>{c.event}) << int(c.id);
    }
    // effects_ was cleared at the start of the last pass, so the 7 comes from the final case, {0,
    // 7}, alone.
    EXPECT_EQ(effects_.diagnostic_status, Bytes{7});
}

TEST_F(Replies, ShortOrUnknownRepliesAreIgnored) {
    EXPECT_FALSE(Handle(Reply(13, {})));            // no status byte
    EXPECT_FALSE(Handle(Reply(12, {1, 2, 3})));     // one version byte missing
    EXPECT_FALSE(Handle(Reply(30, Bytes(55, 0))));  // block cut short
    EXPECT_FALSE(Handle(Reply(29, Bytes(7, 0))));
    EXPECT_FALSE(Handle(Reply(99, {1, 2, 3})));
    // Two bytes end before the id position, so there is nothing to choose a handler by.
    EXPECT_FALSE(Handle(Bytes{2, 0}));
    // A refused reply must leave no side effect behind; these checks cover all six calls above
    // together.
    EXPECT_TRUE(effects_.events.empty());
    EXPECT_TRUE(effects_.stored.empty());
    EXPECT_TRUE(effects_.commands.empty());
}

TEST_F(Replies, ProductModelSignalsKnownModelsOnly) {
    EXPECT_TRUE(Handle(Of(frontend::Encode_Product_Model_Reply(3))));
    EXPECT_TRUE(effects_.events.empty());
    EXPECT_EQ(effects_.models, Bytes{3});
    EXPECT_EQ(state_.i32_Model_Number, 3);
    // The model text is one character whose code is the model number, not the digit L'3'.
    EXPECT_EQ(state_.Device_Information_Copy.Model, std::wstring(1, wchar_t{3}));

    effects_ = {};
    EXPECT_TRUE(Handle(Of(frontend::Encode_Product_Model_Reply(7))));
    EXPECT_TRUE(effects_.events.empty());
    // Model 7 is still handled and kept in state_, but it is not passed on through
    // Write_Model_Number. The reset above matters, since the 3 of the first reply would otherwise
    // still be listed.
    EXPECT_TRUE(effects_.models.empty());
    EXPECT_EQ(state_.i32_Model_Number, 7);
}

TEST_F(Replies, IdentityRepliesBuildAndStoreTheDeviceInformation) {
    EXPECT_TRUE(Handle(Of(frontend::Encode_Hardware_Version_Reply(101))));
    EXPECT_TRUE(effects_.stored.empty());  // kept, not stored
    EXPECT_TRUE(Handle(Of(frontend::Encode_Serial_Number_Reply(21040017))));
    ASSERT_EQ(effects_.stored.size(), 1u);
    EXPECT_EQ(effects_.stored[0].Serial_Number, L"21040017");
    EXPECT_EQ(effects_.stored[0].Hardware_Version, L"101");
    // No firmware reply has arrived yet, so the serial number's store goes out with that field
    // empty.
    EXPECT_TRUE(effects_.stored[0].Firmware_Version.empty());

    // The firmware version is in the last four bytes, whatever comes before them.
    EXPECT_TRUE(Handle(Reply(12, {9, 9, 1, 2, 0, 5})));
    ASSERT_EQ(effects_.stored.size(), 2u);
    EXPECT_EQ(effects_.stored[1].Firmware_Version, L"1.2.0.5");
    // The second store repeats the earlier serial number because the replies fill in one copy held
    // in state_.
    EXPECT_EQ(effects_.stored[1].Serial_Number, L"21040017");
}

TEST_F(Replies, CoulombCountConfigRequestAndSensorTemperatures) {
    // 63248 lies above 32767, so a count taken as a signed 16-bit value would come out as -2288.
    EXPECT_TRUE(Handle(Of(frontend::Encode_Coulomb_Reply(63248))));
    EXPECT_EQ(effects_.coulomb_counts, std::vector<std::int32_t>{63248});
    // This reply has no payload; its id alone queues command 1.
    EXPECT_TRUE(Handle(Reply(113, {})));
    EXPECT_EQ(effects_.commands, std::vector<std::int32_t>{1});
    EXPECT_TRUE(Handle(Reply(15, {1, 2, 3, 4})));
    EXPECT_EQ(effects_.events.size(), 0u);
}

// The cases pin both limits: a length byte below the three header bytes is refused, and so is one
// larger than the message.
TEST(Received_Frames, LengthByteMustLieWithinTheMessage) {
    struct Case {
        Bytes message;
        std::optional<std::size_t> length;
    } cases[] = {
        {{}, std::nullopt},
        {{0, 0, 0}, std::nullopt},
        {{2, 0, 13}, std::nullopt},
        {{3, 0, 113}, 3},
        {{4, 0, 13, 0, 0, 0}, 4},       // zero padding after the frame
        {{5, 0, 14, 1}, std::nullopt},  // one byte short
        {{255, 0, 2, 1, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto frame = Received_Frame(c.message);
        ASSERT_EQ(frame.has_value(), c.length.has_value()) << c.message.size();
        if (frame) {
            EXPECT_EQ(frame->size(), *c.length);
            // Equal pointers show that the frame is a view into the message and not a copy, so the
            // message must outlive it.
            EXPECT_EQ(frame->data(), c.message.data());
        }
    }
    Bytes full(500, 0);
    full[0] = 255;
    // The length byte can reach no further than 255, so the other 245 bytes are left out of the
    // frame.
    EXPECT_EQ(Received_Frame(full)->size(), 255u);
}

TEST(Board_Temperature, SensorWordToDegrees) {
    struct Case {
        double celsius;
        float expected;
    } cases[] = {{25.0, 25.0f},   {0.25, 0.25f},     {0.0, 0.0f},       {-0.25, -0.25f}, {-10.0, -10.0f},
                 {-40.5, -40.5f}, {127.75, 127.75f}, {-128.0, -128.0f}, {55.0, 55.0f}};
    for (const auto& c : cases) {
        // The word counts quarter degrees in steps of 32: 25.0 becomes 100 and then 3200, while
        // -0.25 becomes -1 and then -32.
        auto raw = static_cast<std::int16_t>(static_cast<int>(std::lround(c.celsius * 4.0)) * 32);
        EXPECT_EQ(Convert_Sensor_Temperature_10(raw), c.expected) << c.celsius;
    }
    // The five low bits are not part of the reading.
    EXPECT_EQ(Convert_Sensor_Temperature_10(static_cast<std::int16_t>(25 * 4 * 32 + 31)), 25.0f);
}

// Readings of 55 and above count as hot, and a cooler one starts the count again. After 56, 57, 58
// and 54, the switch-off comes at 65, the seventh reading from 59 on. An eighth hot reading
// answers true as well, so the result is not a one-time signal.
TEST(Board_Temperature, SeventhConsecutiveHotReadingSwitchesOff) {
    struct Case {
        std::vector<float> readings;
        std::vector<bool> switch_off;
    } cases[] = {
        {{56, 57, 58, 59, 60, 61}, {false, false, false, false, false, false}},
        {{56, 57, 58, 59, 60, 61, 55}, {false, false, false, false, false, false, true}},
        {{55, 55, 55, 55, 55, 55, 55, 55}, {false, false, false, false, false, false, true, true}},
        {{56, 57, 58, 54, 59, 60, 61, 62, 63, 64, 65},
         {false, false, false, false, false, false, false, false, false, false, true}},
        {{54.9f, 54.9f, 54.9f, 54.9f, 54.9f, 54.9f, 54.9f},
         {false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // The caller keeps the count between readings, so each series needs its own, starting at
        // zero.
        std::int32_t count = 0;
        std::vector<bool> got;
        for (float t : c.readings) got.push_back(Check_Board_Temperature(t, count));
        EXPECT_EQ(got, c.switch_off);
    }
}

TEST_F(Replies, OverTemperatureSwitchesOffThroughTheirEvents) {
    auto board = [](double celsius) {
        return Of(frontend::Encode_Board_Temperature_Reply(
            static_cast<std::int16_t>(std::lround(celsius * 4.0) * 32)));
    };
    // Six hot replies stay just short of the limit; the seventh, at exactly 55.0, completes the
    // run.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Handle(board(56.0)));
    EXPECT_TRUE(effects_.switch_offs.empty());
    EXPECT_TRUE(Handle(board(55.0)));
    EXPECT_EQ(effects_.switch_offs, std::vector<std::wstring>{L"Send_Board_Turn_Off_To_UI"});
    // A cold board below freezing is no over-temperature (the word is two's complement).
    effects_ = {};
    // Resetting effects_ does not touch state_, so the count of the hot run has to be cleared
    // separately.
    state_.i32_Over_Temperature_Count = 0;
    // Eight replies are enough to pass the limit of seven. At -20.0 the word is -2560; read as
    // unsigned it would be 62976, or 492 degrees, and would switch off.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Handle(board(-20.0)));
    EXPECT_TRUE(effects_.switch_offs.empty());

    // Battery: the resistance of the 10 kohm thermistor.
    auto ohms_at = [](float celsius) {
        // Bisection keeps low on the hotter side and high on the cooler side of the wanted
        // temperature.
        float low = 1.0f, high = 65535.0f;  // resistance falls as temperature rises
        for (int i = 0; i < 60; ++i) {
            float mid = (low + high) / 2;
            (Thermistor_Temperature(mid, 1) > celsius ? low : high) = mid;
        }
        // Rounding the resistance down moves the temperature slightly up, so the result for 60.5
        // stays above the 60 degree limit.
        return static_cast<std::uint16_t>(std::floor(low));
    };
    effects_ = {};
    std::uint16_t hot = ohms_at(60.5f);
    // Confirms that the chosen resistance lies on the intended side of 60 before the reply is
    // tested with it.
    ASSERT_GE(Thermistor_Temperature(hot, 1), 60.0f);
    // A single hot battery reply switches off, unlike the board, which needs seven in a row.
    EXPECT_TRUE(Handle(Of(frontend::Encode_Battery_Temperature_Reply(hot))));
    EXPECT_EQ(effects_.switch_offs, std::vector<std::wstring>{L"Send_Batt_Turn_Off_To_UI"});
    effects_ = {};
    std::uint16_t warm = ohms_at(59.0f);
    ASSERT_LT(Thermistor_Temperature(warm, 1), 60.0f);
    EXPECT_TRUE(Handle(Of(frontend::Encode_Battery_Temperature_Reply(warm))));
    EXPECT_TRUE(effects_.switch_offs.empty());
    EXPECT_NEAR(state_.f_Battery_Temperature, 59.0f, 0.5f);
}

}  // namespace
