#pragma once

// The alarm history: the last alarms that occurred, oldest first, shared in "AlarmHistoryMemory".

#include <cstddef>
#include <cstdint>

#include "platform/clock/Clock.h"

namespace Param_Store {

class AlarmHistory_Parameters {
public:
    static constexpr std::size_t Alarm_Type_Units = 50;  // with the terminating zero

    std::int32_t Channel_Number = 0;             // as the engine reports it: 1 for the first channel
    char16_t Alarm_Type[Alarm_Type_Units] = {};  // "High", "Low", "Windows In", ...
    platform::System_Time Alarm_Time;            // local time
};
static_assert(sizeof(platform::System_Time) == 16);
static_assert(sizeof(AlarmHistory_Parameters) == 120);
static_assert(offsetof(AlarmHistory_Parameters, Alarm_Type) == 4);
static_assert(offsetof(AlarmHistory_Parameters, Alarm_Time) == 104);

// The content of "AlarmHistoryMemory": 50 entries and the count in use, 6,004 bytes.
class AlarmHistory_Parameter_List {
public:
    static constexpr std::size_t Capacity = 50;
    AlarmHistory_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(AlarmHistory_Parameter_List) == 6004);
static_assert(offsetof(AlarmHistory_Parameter_List, Count) == 6000);

}  // namespace Param_Store
