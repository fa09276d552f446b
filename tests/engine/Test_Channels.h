#pragma once

// The channel the end-to-end tests configure against the board's voltage scenarios, and the alarms
// they set on their channels.

#include <gtest/gtest.h>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace engine_test {

// 0-10 V on input 0 shown as 0-100 %: the scenario's 2.5 V reads 25.
inline Param_Store::Channel_Parameters Percent_Of_Ten_Volts() {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = 0;
    record.Input_Type = 2;
    record.Input_Range = 3;
    record.Input_Range_Low = 0.0f;
    record.Input_Range_High = 10.0f;
    record.Display_Range_Low = 0.0f;
    record.Display_Range_High = 100.0f;
    record.Decimal_Places = 2;
    record.Filter = 1;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"Level"));
    return record;
}

// An enabled High alarm on the channel of that number: raised above `limit`, cleared `hysteresis`
// below it, on the alarm output (1-4; 0 none).
inline Param_Store::Alarm_Parameters High_Alarm(std::int32_t channel_number, float limit, float hysteresis,
                                                std::int32_t output) {
    Param_Store::Alarm_Parameters alarm;
    alarm.Channel_Number = channel_number;
    alarm.Alarm_Type = 0;
    alarm.Upper_Limit = limit;
    alarm.Hysteresis = hysteresis;
    alarm.Alarm_Output = output;
    alarm.Enable = 1;
    return alarm;
}

}  // namespace engine_test
