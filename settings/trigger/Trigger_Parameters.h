#pragma once

// The trigger record: what starts and what stops logging. Every pair holds the start in element 0
// and the stop in element 1. The content of the shared area "TriggerMemory".

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Trigger_Parameters {
public:
    // 0 none, 1 timer, 2 date and time, 3 weekday and time, 4 alarm output, 5 threshold,
    // 6 external input
    std::int32_t Event_Type[2] = {};
    // 0 before noon, 1 after noon on the 12-hour clock; any other value: the hour is on the
    // 24-hour clock already
    std::int32_t AM_PM[2] = {};
    std::int32_t Hour[2] = {};
    std::int32_t Minute[2] = {};
    std::int32_t Second[2] = {};
    std::int32_t Day[2] = {};      // day of the month minus 1
    std::int32_t Month[2] = {};    // month minus 1
    std::int32_t Year[2] = {};     // years after the current year
    std::int32_t Weekday[2] = {};  // 0 Sunday to 6 Saturday
    std::int32_t Alarm_Output[2] = {};
    bool Repeat = false;  // one value for both ends
    std::int32_t External_Edge[2] = {};
    std::int32_t Threshold_Logical_Operation[2] = {};  // how the start / stop thresholds combine
};
static_assert(sizeof(Trigger_Parameters) == 100);
static_assert(offsetof(Trigger_Parameters, Repeat) == 80);
static_assert(offsetof(Trigger_Parameters, External_Edge) == 84);
static_assert(offsetof(Trigger_Parameters, Threshold_Logical_Operation) == 92);

class Trigger_Parameter_List {
public:
    Trigger_Parameters Records[1];
    std::int32_t Count = 0;  // 0 or 1
};
static_assert(sizeof(Trigger_Parameter_List) == 104);

}  // namespace Param_Store
