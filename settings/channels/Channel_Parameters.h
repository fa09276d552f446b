#pragma once

// The channel record and the channel list, the content of the shared area "ChannelMemory". The
// layout is shared by every program of the device: offsets and widths are fixed. A channel's two
// alarms and its start and stop thresholds live in it as texts ("X" when there is none).

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Channel_Parameters {
public:
    std::int32_t Channel_Type = 0;  // 1 physical input, 0 virtual channel
    std::int32_t Input_Type = 0;    // 0 temperature, 1 strain gauge, 2 voltage, 3 current, 4 digital
    std::int32_t Sensor_Type = 0;
    std::int32_t Sub_Type = 0;
    // 0-based input position (analog 0-15, digital 16-19): the key of the channel's alarms and
    // thresholds. Not the channel's position in the list.
    std::int32_t Channel_Number = 0;
    std::int32_t Color_Index = 0;
    char16_t Channel_Name[35] = u"X";
    char16_t Source_Channel_A[35] = u"X";  // virtual channel: name of the first source
    char16_t Source_Channel_B[36] = u"X";  // virtual channel: name of the second source
    std::int32_t Math_Operator = 0;        // 0 +, 1 -, 2 *, 3 /
    std::int32_t Reset_Time = 0;
    std::int32_t Reset_Time_Unit = 0;  // 0 ms, 1 sec, 2 min, 3 hr
    float Scale_A = 1.0f;
    float Scale_B = 1.0f;
    std::int32_t Virtual_Channel_Number = 0;
    float Input_Range_Low = 0.0f;
    float Input_Range_High = 0.0f;
    float Display_Range_Low = 0.0f;
    float Display_Range_High = 0.0f;
    float Graph_Range_Low = 0.0f;
    float Graph_Range_High = 0.0f;
    float Zero_Adjust = 0.0f;
    std::int32_t Decimal_Places = 0;
    std::int32_t Input_Unit_Type = 0;  // quantity of the engineering unit, 17 custom unit
    std::int32_t Unit_Type = 0;        // 0 imperial and US, 1 metric
    std::int32_t Unit = 0;
    std::int32_t Filter = 0;
    std::uint8_t Channel_Group[4] = {};  // member of display groups 1 to 4: 1 yes, 0 no
    float Scale_Factor = 0.0f;
    std::int32_t Input_Range = 0;
    char16_t Custom_Unit[20] = u"X";
    char16_t Alarm_Text_1[200] = u"X";
    char16_t Alarm_Text_2[200] = u"X";
    char16_t Start_Threshold_Text[100] = u"X";
    char16_t Stop_Threshold_Text[100] = u"X";
};
static_assert(sizeof(Channel_Parameters) == 1560);
static_assert(offsetof(Channel_Parameters, Channel_Number) == 16);
static_assert(offsetof(Channel_Parameters, Channel_Name) == 24);
static_assert(offsetof(Channel_Parameters, Source_Channel_A) == 94);
static_assert(offsetof(Channel_Parameters, Source_Channel_B) == 164);
static_assert(offsetof(Channel_Parameters, Math_Operator) == 236);
static_assert(offsetof(Channel_Parameters, Scale_A) == 248);
static_assert(offsetof(Channel_Parameters, Virtual_Channel_Number) == 256);
static_assert(offsetof(Channel_Parameters, Input_Range_Low) == 260);
static_assert(offsetof(Channel_Parameters, Decimal_Places) == 288);
static_assert(offsetof(Channel_Parameters, Channel_Group) == 308);
static_assert(offsetof(Channel_Parameters, Scale_Factor) == 312);
static_assert(offsetof(Channel_Parameters, Input_Range) == 316);
static_assert(offsetof(Channel_Parameters, Custom_Unit) == 320);
static_assert(offsetof(Channel_Parameters, Alarm_Text_1) == 360);
static_assert(offsetof(Channel_Parameters, Alarm_Text_2) == 760);
static_assert(offsetof(Channel_Parameters, Start_Threshold_Text) == 1160);
static_assert(offsetof(Channel_Parameters, Stop_Threshold_Text) == 1360);

// The content of "ChannelMemory": 39 slots, of which at most 36 are ever in use (20 physical
// inputs of the largest model and 16 virtual channels), then the count in use. A channel's index
// is its position here.
class Channel_Parameter_List {
public:
    static constexpr std::size_t Capacity = 39;
    static constexpr std::int32_t Max_Channels = 36;
    Channel_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Channel_Parameter_List) == 60844);
static_assert(offsetof(Channel_Parameter_List, Count) == 60840);

}  // namespace Param_Store
