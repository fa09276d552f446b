#include "common/gpio/GPIO_API.h"

#include <gtest/gtest.h>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

class GPIO_API_Test : public ::testing::Test {
protected:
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

TEST_F(GPIO_API_Test, RequestsOnAnUnopenedHandleFailWithoutSideEffects) {
    platform::Device_Handle none;
    EXPECT_FALSE(GPIO_API::Set_Pin(none, 14));
    EXPECT_FALSE(GPIO_API::Clear_Pin(none, 14));
    EXPECT_EQ(GPIO_API::Read_Pin(none, 14), GPIO_API::Read_Failed);
    auto gpio = GPIO_API::Open();
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 14), 0u);
    EXPECT_EQ(GPIO_API::Read_Pin(gpio, 64), GPIO_API::Read_Failed);
    EXPECT_FALSE(GPIO_API::Set_Pin(gpio, 11));  // the adapter line is the world's
}

}  // namespace
