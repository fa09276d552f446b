#pragma once

// The alarm record and list. Alarms have no area or file of their own: they are kept as the two
// alarm texts of their channel's record, and each Configuration_Manager object holds a list built
// from those texts.

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Alarm_Parameters {
public:
    std::int32_t Alarm_Output = 0;
    std::uint8_t Screenshot = 0;
    std::uint8_t Send_Mail = 0;
    std::uint8_t Buzzer = 0;
    std::int32_t Channel_Index = 0;   // position of the channel record; set when the list is built
    std::int32_t Channel_Number = 0;  // the alarm's channel: the key into the channel records
    std::int32_t Alarm_Type = 0;      // 0 high, 1 low, 2 window in, 3 window out, 4 open sensor
    std::uint8_t Latch = 0;
    std::uint8_t Unused_Flag = 0;
    std::uint8_t Enable = 0;
    std::uint8_t Sensor_Check = 0;
    float Hysteresis = 0.0f;
    float Upper_Limit = 0.0f;
    float Lower_Limit = 0.0f;
    std::int32_t Alarm_Slot = 0;  // 0 first alarm text of the channel, 1 second; set by the library
};
static_assert(sizeof(Alarm_Parameters) == 40);
static_assert(offsetof(Alarm_Parameters, Channel_Index) == 8);
static_assert(offsetof(Alarm_Parameters, Latch) == 20);
static_assert(offsetof(Alarm_Parameters, Hysteresis) == 24);
static_assert(offsetof(Alarm_Parameters, Alarm_Slot) == 36);

// In the order of the channel records, and within a channel first text before second; an alarm's
// position here is the index the edit and delete operations take.
class Alarm_Parameter_List {
public:
    static constexpr std::size_t Capacity = 50;
    Alarm_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Alarm_Parameter_List) == 2004);

}  // namespace Param_Store
