#pragma once

// The alarm record of "Alarm_Details": written by the acquisition engine at every raise and clear
// of an alarm, read by the touch-screen program's home screen. Each record is followed on the
// queue by a second, 4-byte message: the alarm's position in the alarm list (int32).
// Little-endian, 60 bytes.

#include <cstddef>
#include <cstdint>

#include "platform/clock/Clock.h"

namespace alarm_details {

struct Alarm_Details_Message {
    std::int32_t Alarm_Output = 0;  // alarm output number (0 none, 1-4)
    std::uint8_t Alarm_Set = 0;     // 1 the alarm was raised, 0 it cleared
    std::uint8_t padding_1[3] = {};
    std::int32_t Alarm_Type = 0;  // 0 High, 1 Low, 2 Windows In, 3 Windows Out, 4 Open Sensor
    std::uint8_t Latch = 0;
    std::uint8_t padding_2[3] = {};
    float Lower_Limit = 0.0f;
    float Upper_Limit = 0.0f;
    float Hysteresis = 0.0f;
    std::uint8_t Sensor_Check = 0;
    std::uint8_t Screenshot = 0;
    std::uint8_t Send_Mail = 0;
    std::uint8_t Buzzer = 0;
    std::int32_t Channel_Index = 0;
    std::int32_t Channel_Number = 0;
    std::uint8_t Reserved = 0;  // always 0
    std::uint8_t padding_3 = 0;
    platform::System_Time Alarm_Time;  // local time of the raise; a clear keeps it
    std::uint8_t padding_4[2] = {};
};
static_assert(sizeof(Alarm_Details_Message) == 60);
static_assert(offsetof(Alarm_Details_Message, Alarm_Set) == 4);
static_assert(offsetof(Alarm_Details_Message, Alarm_Type) == 8);
static_assert(offsetof(Alarm_Details_Message, Latch) == 12);
static_assert(offsetof(Alarm_Details_Message, Lower_Limit) == 16);
static_assert(offsetof(Alarm_Details_Message, Upper_Limit) == 20);
static_assert(offsetof(Alarm_Details_Message, Hysteresis) == 24);
static_assert(offsetof(Alarm_Details_Message, Sensor_Check) == 28);
static_assert(offsetof(Alarm_Details_Message, Buzzer) == 31);
static_assert(offsetof(Alarm_Details_Message, Channel_Index) == 32);
static_assert(offsetof(Alarm_Details_Message, Channel_Number) == 36);
static_assert(offsetof(Alarm_Details_Message, Reserved) == 40);
static_assert(offsetof(Alarm_Details_Message, Alarm_Time) == 42);

}  // namespace alarm_details
