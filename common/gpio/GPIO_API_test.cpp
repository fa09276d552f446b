/*
 * Exercises the wrapper on a board whose line levels live in state shared by all handles, so a
 * level set through one handle is read through another. One test writes that state directly, and
 * the last one checks that failing requests are reported.
 */
#include "common/gpio/GPIO_API.h"

#include <gtest/gtest.h>

#include "platform/drivers/Board_State.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

class GPIO_API_Test : public ::testing::Test {
protected:
    // Runs after the test body's handles are gone and before root_ is destroyed, so the clean-up
    // still has the temporary root.
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }
    platform::testing::Temp_Device_Root root_;
};

TEST_F(GPIO_API_Test, DrivesAndReadsLinesThroughItsOwnHandle) {
    auto engine = GPIO_API::Open();
    auto monitor = GPIO_API::Open();
    ASSERT_TRUE(engine && monitor);
    EXPECT_NE(engine, monitor);  // every open is a handle of its own

    EXPECT_TRUE(GPIO_API::Set_Pin(engine, 9));
    EXPECT_EQ(GPIO_API::Read_Pin(monitor, 9), 1u);
    EXPECT_TRUE(GPIO_API::Clear_Pin(engine, 9));
    EXPECT_EQ(GPIO_API::Read_Pin(monitor, 9), 0u);
    EXPECT_EQ(GPIO_API::Read_Pin(monitor, 11), 1u);  // no adapter on a fresh board
}

// The driver answers a whole word; the level is its bit 0 alone, whatever the other bits hold.
TEST_F(GPIO_API_Test, OnlyBitZeroOfTheDriversWordIsTheLevel) {
    auto gpio = GPIO_API::Open();
    ASSERT_TRUE(gpio);
    auto board = platform::board_state::Board_State_Access::Open();
    constexpr std::uint32_t line = 9;
    const struct {
        std::uint8_t word;
        std::uint32_t level;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {0xFE, 0}, {0xFF, 1}};
    for (const auto& c : cases) {
        // The word goes straight into the board state under its lock, because Set_Pin offers no
        // way to choose the bits above bit 0.
        ASSERT_TRUE(
            board.With_Lock([&](platform::board_state::Board_State& s) { s.line_level[line] = c.word; }));
        EXPECT_EQ(GPIO_API::Read_Pin(gpio, line), c.level) << int(c.word);
    }
}

TEST_F(GPIO_API_Test, RequestsOnAnUnopenedHandleFailWithoutSideEffects) {
    platform::Device_Handle none;
    EXPECT_FALSE(GPIO_API::Set_Pin(none, 14));
    EXPECT_FALSE(GPIO_API::Clear_Pin(none, 14));
    EXPECT_EQ(GPIO_API::Read_Pin(none, 14), GPIO_API::Read_Failed);
    auto gpio = GPIO_API::Open();
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 14), 0u);
    // A refused line number must give Read_Failed and not 0, which would pass for a low level.
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 64), GPIO_API::Read_Failed);
    EXPECT_FALSE(GPIO_API::Set_Pin(gpio, 11));  // the adapter line is the world's
}

}  // namespace
