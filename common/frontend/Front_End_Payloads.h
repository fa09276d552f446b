#pragma once

// Payload layouts of the front-end commands and replies: one encoder for the side that sends,
// one decoder for the side that receives. Decoders take a whole frame (length byte first) and
// return nothing when the frame is not of the expected id or is too short for its payload.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Ids.h"

namespace frontend {

// A command without payload (L = 3).
Front_End_Frame Encode_Command(Command id);

// --- WRITE_CONFIG -------------------------------------------------------------------------------
// One input of the configuration: for voltage inputs the third field is the input range, for
// every other kind the sensor type.
struct Input_Entry {
    std::uint8_t input;
    std::uint8_t input_type;
    std::uint8_t sensor_type;
    std::uint8_t sub_type;
    bool operator==(const Input_Entry&) const = default;
};

struct Write_Config {
    std::uint32_t period_ms;  // sample period, sent as 24 bits
    std::vector<Input_Entry> entries;
    bool operator==(const Write_Config&) const = default;
};

// Fails (Ok() false) when the entries do not fit the 100-byte command frame.
Front_End_Frame Encode_Write_Config(const Write_Config& config);
// Rejects a frame whose entry count disagrees with its length.
std::optional<Write_Config> Decode_Write_Config(std::span<const std::uint8_t> frame);

// --- Calibration and identity values ------------------------------------------------------------
// Ids 7, 13, 18-29, 42, 43, 51, 52 and 54-57 carry the engine's calibration point, value and
// extra in the layout of their id:
//   18-21, 54-57  point, sign (1 for value >= 0), |value| as 16-bit BE
//   22            value - 1
//   23, 24        point, value as 16-bit BE
//   25-28         point, value as 24-bit BE
//   7             value as 32-bit BE
//   13, 29        low byte of value
//   42, 43        point - 1, value / 1000 as float32 LE
//   51, 52        point, value as 16-bit BE, low byte of extra
struct Calibration_Values {
    std::uint8_t id;
    std::int32_t point;
    std::int32_t value;
    std::int32_t extra;
    bool operator==(const Calibration_Values&) const = default;
};

[[nodiscard]] bool Is_Calibration_Command(std::uint8_t id);
// Fails (Ok() false) for an id outside the list above.
Front_End_Frame Encode_Calibration_Command(Command id, std::int32_t point, std::int32_t value,
                                           std::int32_t extra = 0);
// The values as the receiver sees them: fields the layout does not carry are 0, a value sent as a
// magnitude with a sign byte comes back signed, a byte-sized value comes back as its low byte.
std::optional<Calibration_Values> Decode_Calibration_Command(std::span<const std::uint8_t> frame);

// WRITE_COULOMB_COUNT_COMMAND: bits 15-8, then bits 7-0 of the count.
Front_End_Frame Encode_Write_Coulomb(std::int32_t count);
std::optional<std::uint16_t> Decode_Write_Coulomb(std::span<const std::uint8_t> frame);

// WRITE_HARDWARE_VERSION_COMMAND: the low byte of digital major, digital minor, analog major,
// analog minor, terminal major, terminal minor.
Front_End_Frame Encode_Write_Hardware_Version(const std::array<std::int32_t, 6>& values);
std::optional<std::array<std::uint8_t, 6>> Decode_Write_Hardware_Version(std::span<const std::uint8_t> frame);

// WRITE_FIRMWARE_VERSION_COMMAND: the low byte of major, minor, fix, build.
Front_End_Frame Encode_Write_Firmware_Version(const std::array<std::int32_t, 4>& values);
std::optional<std::array<std::uint8_t, 4>> Decode_Write_Firmware_Version(std::span<const std::uint8_t> frame);

// SET_CJC_OFFSET_SENSOR1 (input byte, float32 LE) and SET_CJC_OFFSET_SENSOR2 (float32 LE only;
// input comes back as 0).
struct Cold_Junction_Offset {
    std::uint8_t input;
    float offset;
};
Front_End_Frame Encode_Set_CJC_Offset(Command id, std::uint8_t input, float offset);
std::optional<Cold_Junction_Offset> Decode_Set_CJC_Offset(std::span<const std::uint8_t> frame);

// --- Replies ------------------------------------------------------------------------------------
// Replies that carry one status byte (0 success) in byte L-1: 0, 13, 18-28, 37, 38, 42, 43, 51,
// 52, 54-57.
Front_End_Frame Encode_Status_Reply(std::uint8_t id, std::uint8_t status);
std::optional<std::uint8_t> Decode_Status_Reply(std::span<const std::uint8_t> frame);

// Reply 5: bytes 3-4, LE uint16.
Front_End_Frame Encode_Coulomb_Reply(std::uint16_t count);
std::optional<std::uint16_t> Decode_Coulomb_Reply(std::span<const std::uint8_t> frame);

// Reply 8: bytes 3-6, LE int32.
Front_End_Frame Encode_Serial_Number_Reply(std::int32_t serial);
std::optional<std::int32_t> Decode_Serial_Number_Reply(std::span<const std::uint8_t> frame);

// Reply 10: LE int32 in bytes L-4 .. L-1.
Front_End_Frame Encode_Hardware_Version_Reply(std::int32_t version);
std::optional<std::int32_t> Decode_Hardware_Version_Reply(std::span<const std::uint8_t> frame);

// Reply 12: major, minor, fix, build in bytes L-4 .. L-1.
Front_End_Frame Encode_Firmware_Version_Reply(const std::array<std::uint8_t, 4>& version);
std::optional<std::array<std::uint8_t, 4>> Decode_Firmware_Version_Reply(std::span<const std::uint8_t> frame);

// Reply 14: the model number in byte L-1.
Front_End_Frame Encode_Product_Model_Reply(std::uint8_t model);
std::optional<std::uint8_t> Decode_Product_Model_Reply(std::span<const std::uint8_t> frame);

// Reply 16: the board sensor's LE int16 in bytes L-2 .. L-1 (0.25 degC steps in bits 15-5).
Front_End_Frame Encode_Board_Temperature_Reply(std::int16_t raw);
std::optional<std::int16_t> Decode_Board_Temperature_Reply(std::span<const std::uint8_t> frame);

// Reply 17: the battery thermistor's resistance in ohms, LE uint16 in bytes L-2 .. L-1.
Front_End_Frame Encode_Battery_Temperature_Reply(std::uint16_t ohms);
std::optional<std::uint16_t> Decode_Battery_Temperature_Reply(std::span<const std::uint8_t> frame);

// Reply 29: byte 3 unused, bytes 4-6 the cold-junction sensor code, byte 7 the input, bytes 8-10
// the thermocouple code (readings as in channel data).
struct Cold_Junction_Measurement {
    Reading cold_junction;
    std::uint8_t input;
    Reading thermocouple;
};
Front_End_Frame Encode_Cold_Junction_Reply(std::int32_t cold_junction_code, std::uint8_t input,
                                           std::int32_t thermocouple_code);
std::optional<Cold_Junction_Measurement> Decode_Cold_Junction_Reply(std::span<const std::uint8_t> frame);

// Calibration read-backs (30, 31, 32, 33, 34, 36, 44, 53, 58, 59, 60, 61): the block of the
// store that the id names, as raw float32 LE from byte 3. Encoding fails (Ok() false) for an id
// that names no block or a store smaller than 178 values. Reply 53 is encoded whole although it
// is longer than a receive frame, so that a receiver shows what it does with it.
Front_End_Frame Encode_Calibration_Block(std::uint8_t reply_id, std::span<const float> store);
// Copies the block into the store; false when the id names no block, the store is too small or
// the frame is too short (or longer than a receive frame).
[[nodiscard]] bool Decode_Calibration_Block(std::span<const std::uint8_t> frame, std::span<float> store);

}  // namespace frontend
