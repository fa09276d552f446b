#include "platform/power/Power.h"

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"

namespace power_test {

using namespace platform::power;

TEST(Power, IdleAndOnAreRecordedWithoutARequest) {
    platform::testing::Temp_Device_Root root;
    EXPECT_EQ(Current_Power_State(), Power_State_On);
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_User_Idle, Power_Force));
    EXPECT_EQ(Current_Power_State(), Power_State_User_Idle);
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_On, Power_Force));
    EXPECT_EQ(Current_Power_State(), Power_State_On);
    EXPECT_FALSE(Read_Power_Request());
    auto history = Power_History();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], Power_State_User_Idle);
    EXPECT_EQ(history.back(), Power_State_On);
}

TEST(Power, ResetAndOffAreHandedToTheBootProgramOnce) {
    platform::testing::Temp_Device_Root root;
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_Reset, 0));
    EXPECT_EQ(Read_Power_Request(), Power_Request::Reset);
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "run" / "power_request"));
    EXPECT_EQ(Take_Power_Request(), Power_Request::Reset);
    EXPECT_FALSE(Take_Power_Request());
    EXPECT_FALSE(Read_Power_Request());

    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_Off, 0));
    EXPECT_EQ(Take_Power_Request(), Power_Request::Off);
}

TEST(Power, RefusesUnknownStates) {
    platform::testing::Temp_Device_Root root;
    EXPECT_FALSE(Set_System_Power_State(L"", 0x12345678, 0));
    EXPECT_FALSE(Set_System_Power_State(L"suspend", Power_State_On, 0));
    EXPECT_EQ(Current_Power_State(), Power_State_On);
}

}  // namespace power_test
