#pragma once

// The start and stop threshold record and list. Thresholds have no area or file of their own: a
// channel's start and stop thresholds are texts of its record, and each Configuration_Manager
// object holds a start list and a stop list built from them.

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Threshold_Parameters {
public:
    std::int32_t Channel_Number = 0;  // the threshold's channel: the key into the channel records
    char16_t Channel_Name[36] = {};   // the channel's name, filled when a list is built
    std::int32_t Condition = 0;       // 0 at or above upper, 1 at or below lower, 2 between, 3 outside
    float Lower_Level = 0.0f;
    float Upper_Level = 0.0f;
    // How the thresholds of one trigger combine. Not kept in the channel text: lists built by the
    // library carry 0; the value in force lives in the trigger record.
    std::int32_t Logical_Operation = 0;
};
static_assert(sizeof(Threshold_Parameters) == 92);
static_assert(offsetof(Threshold_Parameters, Condition) == 76);
static_assert(offsetof(Threshold_Parameters, Logical_Operation) == 88);

// A list built from the channel records holds at most one threshold per channel, in channel order.
class Threshold_Parameter_List {
public:
    static constexpr std::size_t Capacity = 50;
    Threshold_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Threshold_Parameter_List) == 4604);

}  // namespace Param_Store
