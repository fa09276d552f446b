#pragma once

// Factory calibration and identity requests that the remote-control server relays to the
// acquisition engine, and the engine's answers. The two programs agree on every row here: the
// server writes a request's values as consecutive 4-byte messages on "Calib_Msg_Queue" and then
// sets the request's event; the engine, woken by that event, reads exactly `Value_Count` values
// and relays them to the front end with `Engine_Command`. A count that differs between the two
// sides would leave values in the queue that the next request reads as its own, so both take it
// from this table only.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calibration {

// Written by the server, read by the engine: at most 6 messages of at most 6 bytes, no flags
// (Message_Queue_Manager::Create_Queue_6x6). Each message is one signed 32-bit value.
inline constexpr std::wstring_view Calib_Msg_Queue = L"Calib_Msg_Queue";
inline constexpr std::size_t Calib_Msg_Queue_Max_Messages = 6;
using Calibration_Value_Message = std::int32_t;
static_assert(sizeof(Calibration_Value_Message) == 4);

// How the server takes a request's values from the tokens after its code.
enum class Value_Form : std::uint8_t {
    None,             // no values
    Value,            // the first token
    Value_Minus_One,  // the first token minus one (the PC counts inputs from 1)
    Range_And_Value,  // the first token is the range, the second the value (one token: both)
    In_Order,         // up to `Value_Count` tokens in order
};

struct Calibration_Request {
    std::uint16_t Remote_Code;  // the text protocol's request code
    std::wstring_view Event;    // set by the server after the values; empty: none
    std::uint8_t Value_Count;   // 4-byte messages written before the event
    Value_Form Form;
    std::uint8_t Engine_Command;  // the front-end command the engine relays with; 0: none
};

// Remote codes 10000-10027, in code order. "Load_Factory_Defaults" carries no values: the engine
// sends the front end's factory-defaults command itself.
inline constexpr Calibration_Request Calibration_Event_Table[] = {
    {10000, L"", 0, Value_Form::None, 0},
    {10001, L"", 0, Value_Form::None, 0},
    {10002, L"Load_Factory_Defaults", 0, Value_Form::None, 0},
    {10003, L"Calib_Low_Volt_Channel1", 2, Value_Form::Range_And_Value, 18},
    {10004, L"Calib_High_Volt_Channel1", 2, Value_Form::Range_And_Value, 19},
    {10005, L"Calib_Low_Volt_Channel2", 2, Value_Form::Range_And_Value, 20},
    {10006, L"Calib_High_Volt_Channel2", 2, Value_Form::Range_And_Value, 21},
    {10007, L"Read_Cal_Volt_Parameters", 1, Value_Form::Value, 30},
    {10008, L"Calib_Low_TC", 2, Value_Form::Range_And_Value, 42},
    {10009, L"Calib_High_TC", 2, Value_Form::Range_And_Value, 43},
    {10010, L"Calib_Cold_Junction", 1, Value_Form::Value_Minus_One, 29},
    {10011, L"Calib_Measure_photoMOS", 1, Value_Form::Value, 22},
    {10012, L"Calib_Low_RTD_2Wire_Channel1", 2, Value_Form::Range_And_Value, 23},
    {10013, L"Calib_High_RTD_2Wire_Channel1", 2, Value_Form::Range_And_Value, 24},
    {10014, L"Calib_Low_Thermistor_Channel1", 2, Value_Form::Range_And_Value, 25},
    {10015, L"Calib_High_Thermistor_Channel1", 2, Value_Form::Range_And_Value, 26},
    {10016, L"Calib_Low_Thermistor_Channel2", 2, Value_Form::Range_And_Value, 27},
    {10017, L"Calib_High_Thermistor_Channel2", 2, Value_Form::Range_And_Value, 28},
    {10018, L"Device_Serial_Number", 1, Value_Form::Value, 7},
    {10019, L"Device_Model_Number", 1, Value_Form::Value, 13},
    {10020, L"Device_Firmware_Version", 4, Value_Form::In_Order, 11},  // major, minor, fix, build
    {10021, L"Device_Hardware_Version", 6, Value_Form::In_Order, 9},
    {10022, L"Calib_Low_RTD_3Wire_Channel1", 3, Value_Form::In_Order, 51},
    {10023, L"Calib_High_RTD_3Wire_Channel1", 3, Value_Form::In_Order, 52},
    {10024, L"Calib_Low_Volt_Gain_Channel1", 2, Value_Form::Range_And_Value, 54},
    {10025, L"Calib_High_Volt_Gain_Channel1", 2, Value_Form::Range_And_Value, 55},
    {10026, L"Calib_Low_Volt_Gain_Channel2", 2, Value_Form::Range_And_Value, 56},
    {10027, L"Calib_High_Volt_Gain_Channel2", 2, Value_Form::Range_And_Value, 57},
};

inline constexpr std::uint16_t First_Calibration_Code = 10000;
inline constexpr std::uint16_t Last_Calibration_Code = 10027;

// The row of a remote code, or nothing.
constexpr const Calibration_Request* Find_Calibration_Request(std::uint16_t code) {
    for (const auto& row : Calibration_Event_Table)
        if (row.Remote_Code == code) return &row;
    return nullptr;
}

// The row whose event woke the engine, or nothing.
constexpr const Calibration_Request* Find_Calibration_Request(std::wstring_view event) {
    if (event.empty()) return nullptr;
    for (const auto& row : Calibration_Event_Table)
        if (row.Event == event) return &row;
    return nullptr;
}

// A request never carries more values than the queue holds, so a whole request fits at once.
constexpr bool Counts_Fit_The_Queue() {
    for (const auto& row : Calibration_Event_Table) {
        if (row.Value_Count > Calib_Msg_Queue_Max_Messages) return false;
        if ((row.Form == Value_Form::None) != (row.Value_Count == 0)) return false;
        if (row.Form == Value_Form::Range_And_Value && row.Value_Count != 2) return false;
        if ((row.Form == Value_Form::Value || row.Form == Value_Form::Value_Minus_One) &&
            row.Value_Count != 1)
            return false;
    }
    return true;
}
static_assert(Counts_Fit_The_Queue());
static_assert(std::size(Calibration_Event_Table) == Last_Calibration_Code - First_Calibration_Code + 1);

// The engine's answers, set after a relayed command or a read-back, in the order the server
// waits for them (the lowest signalled index wins).
inline constexpr std::wstring_view Calibration_Result_Events[] = {
    L"Calib_Command_Success_Ack",  // 0: the front end took the command
    L"Calib_Command_Fail_Ack",     // 1: it refused it
    L"Read_Ch1_Voltage_Cal",       // 2: read-backs on "ServerVoltageCalib", then the event
    L"Read_Ch2_Voltage_Cal",      L"Read_4Wire_RTD_Cal",  L"Read_Thermistor_Cal", L"Read_CJC_Offset",
    L"Read_3Wire_Offset",         L"Read_Gain_Volt1_Cal", L"Read_Gain_Volt2_Cal", L"Read_Allch3W_Offset",
};

// Read-backs, written by the engine (at most 4096 messages of at most 500 bytes, broken writes
// allowed) and read by the server after the event.
inline constexpr std::wstring_view Server_Voltage_Calib = L"ServerVoltageCalib";

// Seven (gain, offset) pairs of float32; pair r at byte 8r.
struct Calibration_Result_Message {
    float Values[14];
};
static_assert(sizeof(Calibration_Result_Message) == 56);

// Sixteen float32 values (the cold-junction offsets).
struct Calibration_Gain_Result_Message {
    float Values[16];
};
static_assert(sizeof(Calibration_Gain_Result_Message) == 64);

}  // namespace calibration
