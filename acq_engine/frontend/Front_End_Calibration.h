#pragma once

// The engine's copy of the front end's calibration: 178 float32 values in one contiguous array
// (the read-back messages for the remote-control server copy consecutive values across block
// borders, so order and contiguity are part of their format). Pure functions over the store and
// reply bytes; the link's receive thread carries out what they return.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/frontend/Front_End_Ids.h"

struct Front_End_Calibration {
    std::array<float, frontend::kCalibration_Store_Size> f_Values{};
};

// Indexes of the store's blocks.
inline constexpr std::size_t k_Cal_Voltage_Even = 0;  // 7 (gain, offset) pairs, pair k = range k
inline constexpr std::size_t k_Cal_Voltage_Odd = 14;
inline constexpr std::size_t k_Cal_Volt_Gain_1 = 28;
inline constexpr std::size_t k_Cal_Volt_Gain_2 = 36;
inline constexpr std::size_t k_Cal_RTD_2_Wire = 44;  // 3 pairs
inline constexpr std::size_t k_Cal_RTD_3_Wire = 50;  // 3 pairs, defaults only
inline constexpr std::size_t k_Cal_Thermistor = 56;
inline constexpr std::size_t k_Cal_Thermocouple = 64;       // 16 pairs
inline constexpr std::size_t k_Cal_RTD_3_Wire_Inputs = 96;  // 8 blocks of 6
inline constexpr std::size_t k_Cal_CJC_Scratch = 144;       // offset being sent by command 37/38
inline constexpr std::size_t k_Cal_PhotoMOS_Reference = 145;
inline constexpr std::size_t k_Cal_PhotoMOS = 146;     // 16 values
inline constexpr std::size_t k_Cal_CJC_Offsets = 162;  // 16 values

// Factory defaults; blocks without defaults are zero.
void Load_Default_Calibration(Front_End_Calibration& store);

// One message for "ServerVoltageCalib": `u32_Floats` consecutive values from `u32_Start`
// (14 values: `Calibration_Result_Message`, 56 bytes; 16: `Cold_Junction_Offset_Message`, 64).
struct Calibration_Message {
    std::uint32_t u32_Start;
    std::uint32_t u32_Floats;
    bool operator==(const Calibration_Message&) const = default;
};

// What a read-back reply asks of the link after its block went into the store.
struct Read_Back_Result {
    std::vector<Calibration_Message> messages;  // forwarded only once the start-up schedule is done
    std::wstring_view event;                    // set after the forwarding (empty: none)
    bool b_Event_After_Any_Write = false;  // reply 61: the event follows the writes whatever their results
    bool b_Queue_Second_Half = false;      // reply 60: queue command 61
};

// Copies the reply's block (raw float32 LE from byte 3) into the store. Nothing, and the store
// untouched, for an id that names no block or a frame shorter than its block. `frame` is the
// reply's L bytes.
std::optional<Read_Back_Result> Apply_Read_Back(std::span<const std::uint8_t> frame,
                                                Front_End_Calibration& store);

// The bytes of a message: the values little-endian, as they lie in memory on the device.
std::vector<std::uint8_t> Calibration_Message_Bytes(const Front_End_Calibration& store,
                                                    const Calibration_Message& message);

// The cold-junction calibration of reply 29: the offset to send with command 37 and its input.
struct Cold_Junction_Offset_Result {
    std::uint8_t u8_Input;
    float f_Offset;
    float f_Cold_Junction_C;  // the terminal block's temperature as the reply gives it
    float f_Thermocouple_C;
};
std::optional<Cold_Junction_Offset_Result> Cold_Junction_Calibration(std::span<const std::uint8_t> frame,
                                                                     const Front_End_Calibration& store);
