#include "platform/Device_Root.h"

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"

namespace {

TEST(Device_Root, FollowsTheEnvironmentAndKeysItsNamespace) {
    std::string first_space;
    {
        platform::testing::Temp_Device_Root root;
        EXPECT_EQ(platform::Device_Root(), root.Path());
        first_space = platform::Device_Namespace();
        EXPECT_EQ(first_space.size(), 16u);
        EXPECT_EQ(platform::Device_Namespace(), first_space);
    }
    platform::testing::Temp_Device_Root other;
    EXPECT_EQ(platform::Device_Root(), other.Path());
    EXPECT_NE(platform::Device_Namespace(), first_space);
}

}  // namespace
