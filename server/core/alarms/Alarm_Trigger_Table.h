#pragma once

// The PC-facing copy of the alarms, the start and stop thresholds and the trigger record: one
// row per list position (a member per keyword), and the PC's identifiers of alarms and
// thresholds. Rows of positions beyond the current counts keep what they last held, so a new
// alarm or threshold starts from its position's last values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/core/Item_Readers.h"
#include "settings/channels/Alarm_Parameters.h"
#include "settings/channels/Threshold_Parameters.h"

namespace server {

inline constexpr std::size_t Alarm_Positions = Param_Store::Alarm_Parameter_List::Capacity;
inline constexpr std::size_t Threshold_Positions = Param_Store::Threshold_Parameter_List::Capacity;

// Trigger halves: [0] start, [1] stop.
inline constexpr std::size_t Start_Half = 0;
inline constexpr std::size_t Stop_Half = 1;

// One alarm's values, by the keyword that reaches each.
struct Alarm_Row {
    std::int32_t Type = 0;          // TFT
    float Lower_Limit = 0;          // TLOW
    float Upper_Limit = 0;          // TUPR
    float Hysteresis = 0;           // HYSTE
    std::int32_t Output = 0;        // AOUT
    std::int32_t Latch = 0;         // LATH
    std::int32_t Sensor_Check = 0;  // SOC
    std::int32_t Send_Mail = 0;     // AMAIL
    std::int32_t Screenshot = 0;    // ASCRS
    std::int32_t Buzzer = 0;        // ABUZR
    std::int32_t Enable = 0;        // AENABLE
};

struct Alarm_Columns {
    std::array<std::int32_t, Alarm_Positions> IDs{};  // PC identifier; 0 where none is assigned
    std::uint8_t Count = 0;
    std::array<Alarm_Row, Alarm_Positions> Rows{};
};

// One half of the trigger record.
struct Trigger_Half {
    std::int32_t Event = 0;    // TEVNT
    std::int32_t Day = 0;      // DAY
    std::int32_t Month = 0;    // MONTH
    std::int32_t Year = 0;     // YEAR
    std::int32_t Hour = 0;     // HOUR
    std::int32_t Minute = 0;   // MINUT
    std::int32_t Second = 0;   // SEC
    std::int32_t Weekday = 0;  // WDAYS
    std::int32_t Timer = 0;    // TIMER, also reached as AOUT
    std::int32_t AM_PM = 0;    // travels with the record; no keyword reaches it
    // Only in the table: answered and set, never stored by the trigger code.
    std::int32_t External = 0;           // EXTT
    std::int32_t Logical_Operation = 0;  // TTOPR, stored with the thresholds of its half
};

struct Trigger_Columns {
    std::array<Trigger_Half, 2> Halves{};
    bool Repeat = false;
};

// One threshold's values.
struct Threshold_Row {
    std::int32_t Condition = 0;  // TFT: the record's condition plus one
    float Lower_Level = 0;       // TLOW
    float Upper_Level = 0;       // TUPR
    std::wstring Channel_Name;   // links a threshold to its channel
};

struct Threshold_Columns {
    std::array<std::int32_t, Threshold_Positions> IDs{};
    std::uint8_t Count = 0;
    std::array<Threshold_Row, Threshold_Positions> Rows{};
};

struct Alarm_Trigger_Table {
    Alarm_Columns Alarms;
    Trigger_Columns Trigger;
    std::array<Threshold_Columns, 2> Thresholds;  // by trigger half

    std::array<Text_Value, 3> Alarm_Function_Names;
    std::array<std::int32_t, 3> Alarm_Output_Values{};
    std::array<Text_Value, 7> Trigger_Event_Names;
};

}  // namespace server
