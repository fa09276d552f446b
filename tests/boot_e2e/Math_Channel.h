#pragma once

// A math channel of two sources stored into the current user's channels as the channel wizard's
// save stores one (a PC cannot give a math channel its sources), for the boot tests that need one.

#include <cstdint>

#include <gtest/gtest.h>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace boot_e2e {

// `slot`: the math channel's own number among the math channels; `decimals`: its decimal places;
// `math_operator`: 0 for a + b, 2 for a × b; `range`: its display and graph ranges, -range to range.
inline void Store_Math_Channel(const wchar_t* name, const wchar_t* a, const wchar_t* b, std::int32_t slot,
                               std::int32_t decimals, std::int32_t math_operator = 0, float range = 1000.0f) {
    Param_Store::Configuration_Manager settings;
    (void)settings.Set_Current_User_Config_Path();
    ASSERT_TRUE(settings.Initialize_Channel(false));
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 0;
    record.Channel_Number = -1;
    record.Input_Type = 2;
    record.Math_Operator = math_operator;
    record.Virtual_Channel_Number = slot;
    record.Display_Range_Low = -range;
    record.Display_Range_High = range;
    record.Graph_Range_Low = -range;
    record.Graph_Range_High = range;
    record.Decimal_Places = decimals;
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_A, a));
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_B, b));
    ASSERT_EQ(settings.Channel_Settings_Set(record), 0);
}

}  // namespace boot_e2e
