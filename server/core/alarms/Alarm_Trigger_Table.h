#pragma once

// The PC-facing copy of the alarms, the start and stop thresholds and the trigger record: one
// column per keyword, one entry per list position, and the PC's identifiers of alarms and
// thresholds. Columns of positions beyond the current counts keep what they last held, so a new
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

struct Alarm_Columns {
    std::array<std::int32_t, Alarm_Positions> IDs{};  // PC identifier; 0 where none is assigned
    std::uint8_t Count = 0;
    std::array<std::int32_t, Alarm_Positions> Type{};          // TFT
    std::array<float, Alarm_Positions> Lower_Limit{};          // TLOW
    std::array<float, Alarm_Positions> Upper_Limit{};          // TUPR
    std::array<float, Alarm_Positions> Hysteresis{};           // HYSTE
    std::array<std::int32_t, Alarm_Positions> Output{};        // AOUT
    std::array<std::int32_t, Alarm_Positions> Latch{};         // LATH
    std::array<std::int32_t, Alarm_Positions> Sensor_Check{};  // SOC
    std::array<std::int32_t, Alarm_Positions> Send_Mail{};     // AMAIL
    std::array<std::int32_t, Alarm_Positions> Screenshot{};    // ASCRS
    std::array<std::int32_t, Alarm_Positions> Buzzer{};        // ABUZR
    std::array<std::int32_t, Alarm_Positions> Enable{};        // AENABLE
};

struct Trigger_Columns {
    using Pair = std::array<std::int32_t, 2>;
    Pair Event{};    // TEVNT
    Pair Day{};      // DAY
    Pair Month{};    // MONTH
    Pair Year{};     // YEAR
    Pair Hour{};     // HOUR
    Pair Minute{};   // MINUT
    Pair Second{};   // SEC
    Pair Weekday{};  // WDAYS
    Pair Timer{};    // TIMER, also reached as AOUT
    Pair AM_PM{};    // travels with the record; no keyword reaches it
    bool Repeat = false;
    // Only in the table: answered and set, never stored by the trigger code.
    Pair External{};           // EXTT
    Pair Logical_Operation{};  // TTOPR, stored with the thresholds of its half
};

struct Threshold_Columns {
    std::array<std::int32_t, Threshold_Positions> IDs{};
    std::uint8_t Count = 0;
    std::array<std::int32_t, Threshold_Positions> Condition{};     // TFT: the record's condition plus one
    std::array<float, Threshold_Positions> Lower_Level{};          // TLOW
    std::array<float, Threshold_Positions> Upper_Level{};          // TUPR
    std::array<std::wstring, Threshold_Positions> Channel_Name{};  // links a threshold to its channel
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
