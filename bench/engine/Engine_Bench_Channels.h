#pragma once

// The channel list both engine benchmarks load: every input of the largest model in use, one
// channel each (inputs 0-15 analogue, 16-19 counter), with a mix of the conversion chains, and
// the board scenario that drives each input. Single-input kinds only, so that the 16 analogue
// inputs are 16 channels.

#include <array>
#include <string>
#include <string_view>

#include "settings/Record_Text.h"
#include "settings/channels/Channel_Parameters.h"

namespace engine_bench {

inline constexpr int k_Bench_Channels = 20;
// Data-session rate index 0: period key 2, 8 ms, 125 samples a second per channel.
inline constexpr int k_Fastest_Rate_Index = 0;
inline constexpr int k_Fastest_Period_Ms = 8;

enum class Bench_Kind {
    Thermocouple_K,
    RTD_Pt100_2_Wire,
    Voltage_0_10,
    Current_4_20,
    Frequency,
    Flow,
    Totaliser,
    Periodic_Counter
};

struct Bench_Channel {
    int input;
    Bench_Kind kind;
    std::string_view scenario;  // the board's statement for the input
};

inline constexpr std::array<Bench_Channel, k_Bench_Channels> k_Bench_List = {{
    {0, Bench_Kind::Thermocouple_K, "input 0 thermocouple K sine 25 5 60"},
    {1, Bench_Kind::Thermocouple_K, "input 1 thermocouple K sine 120 30 40"},
    {2, Bench_Kind::Thermocouple_K, "input 2 thermocouple K constant 300"},
    {3, Bench_Kind::Thermocouple_K, "input 3 thermocouple K ramp 20 400 60"},
    {4, Bench_Kind::Thermocouple_K, "input 4 thermocouple K noise 80 0.5 4"},
    {5, Bench_Kind::Thermocouple_K, "input 5 thermocouple K sine 600 50 90"},
    {6, Bench_Kind::RTD_Pt100_2_Wire, "input 6 rtd pt100 sine 50 10 30"},
    {7, Bench_Kind::RTD_Pt100_2_Wire, "input 7 rtd pt100 constant 150"},
    {8, Bench_Kind::Voltage_0_10, "input 8 voltage sine 5 2 10"},
    {9, Bench_Kind::Voltage_0_10, "input 9 voltage constant 2.5"},
    {10, Bench_Kind::Voltage_0_10, "input 10 voltage ramp 1 9 30"},
    {11, Bench_Kind::Voltage_0_10, "input 11 voltage noise 4 0.05 7"},
    {12, Bench_Kind::Voltage_0_10, "input 12 voltage sine 3 1 5"},
    {13, Bench_Kind::Voltage_0_10, "input 13 voltage constant 7.5"},
    {14, Bench_Kind::Current_4_20, "input 14 current sine 0.012 0.004 20"},
    {15, Bench_Kind::Current_4_20, "input 15 current constant 0.016"},
    {16, Bench_Kind::Frequency, "input 16 pulses constant 250"},
    {17, Bench_Kind::Flow, "input 17 pulses sine 100 20 30"},
    {18, Bench_Kind::Totaliser, "input 18 pulses constant 40"},
    {19, Bench_Kind::Periodic_Counter, "input 19 pulses constant 10"},
}};

// The channel record of one row; `filter` is the averaging code (0-5) of analogue channels.
inline Param_Store::Channel_Parameters Bench_Record(const Bench_Channel& row, int filter) {
    Param_Store::Channel_Parameters r;
    r.Channel_Type = 1;
    r.Channel_Number = row.input;
    r.Filter = filter;
    r.Decimal_Places = 2;
    r.Unit_Type = 1;
    switch (row.kind) {
        case Bench_Kind::Thermocouple_K:
            r.Input_Type = 0;
            r.Sensor_Type = 0;
            r.Sub_Type = 1;  // J K T E R S B C N
            r.Display_Range_Low = -200.0f;
            r.Display_Range_High = 1370.0f;
            break;
        case Bench_Kind::RTD_Pt100_2_Wire:
            r.Input_Type = 0;
            r.Sensor_Type = 2;
            r.Sub_Type = 0;
            r.Display_Range_Low = -200.0f;
            r.Display_Range_High = 850.0f;
            break;
        case Bench_Kind::Voltage_0_10:
            r.Input_Type = 2;
            r.Input_Range = 3;
            r.Input_Range_Low = 0.0f;
            r.Input_Range_High = 10.0f;
            r.Display_Range_Low = 0.0f;
            r.Display_Range_High = 100.0f;
            break;
        case Bench_Kind::Current_4_20:
            r.Input_Type = 3;
            r.Input_Range_Low = 4.0f;
            r.Input_Range_High = 20.0f;
            r.Display_Range_Low = 0.0f;
            r.Display_Range_High = 100.0f;
            break;
        case Bench_Kind::Frequency:
            r.Input_Type = 4;
            r.Sensor_Type = 0;
            r.Sub_Type = 0;
            r.Scale_Factor = 1.0f;
            r.Input_Range_Low = 0.0f;
            r.Input_Range_High = 10000.0f;
            break;
        case Bench_Kind::Flow:
            r.Input_Type = 4;
            r.Sensor_Type = 0;
            r.Sub_Type = 1;
            r.Scale_Factor = 10.0f;
            r.Display_Range_Low = 0.0f;
            r.Display_Range_High = 1000.0f;
            break;
        case Bench_Kind::Totaliser:
            r.Input_Type = 4;
            r.Sensor_Type = 1;
            r.Scale_Factor = 1.0f;
            r.Reset_Time = 1000000;
            break;
        case Bench_Kind::Periodic_Counter:
            r.Input_Type = 4;
            r.Sensor_Type = 2;
            r.Sub_Type = 1;  // seconds
            r.Reset_Time = 10;
            break;
    }
    (void)Param_Store::Set_Record_Text(r.Channel_Name, L"Input " + std::to_wstring(row.input + 1));
    return r;
}

}  // namespace engine_bench
