#pragma once

// The vocabulary of the link between the acquisition engine and the measurement front end (the
// MSP430 on I2C bus 1): command ids, reply ids and the calibration read-back blocks. Both the
// engine and the simulated board use these tables, so they can never disagree.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace frontend {

// Command ids (byte 2 of a command frame).
enum class Command : std::uint8_t {
    DIAGNOSTICS = 0,
    WRITE_CONFIG = 1,
    START_MSP_DATA_ACQ = 3,
    STOP_MSP_DATA_ACQ = 4,
    READ_COULOMB_COUNT_COMMAND = 5,
    WRITE_COULOMB_COUNT_COMMAND = 6,
    WRITE_BOARD_SERIAL_NUM_COMMAND = 7,
    READ_BOARD_SERIAL_NUM_COMMAND = 8,
    WRITE_HARDWARE_VERSION_COMMAND = 9,
    READ_HARDWARE_VERSION_COMMAND = 10,
    WRITE_FIRMWARE_VERSION_COMMAND = 11,
    READ_FIRMWARE_VERSION_COMMAND = 12,
    WRITE_PRODUCT_MODEL_COMMAND = 13,
    READ_PRODUCT_MODEL_COMMAND = 14,
    READ_BOARD_TEMPERATURE_COMMAND = 16,
    READ_BATTERY_TEMPERATURE_COMMAND = 17,
    CALIB_LOW_VOLT_CHANNEL1_COMMAND = 18,
    CALIB_HIGH_VOLT_CHANNEL1_COMMAND = 19,
    CALIB_LOW_VOLT_CHANNEL2_COMMAND = 20,
    CALIB_HIGH_VOLT_CHANNEL2_COMMAND = 21,
    CALIB_MEASURE_PHOTOMOS_COMMAND = 22,
    CALIB_LOW_RTD_2WIRE_CHANNEL1_COMMAND = 23,
    CALIB_HIGH_RTD_2WIRE_CHANNEL1_COMMAND = 24,
    CALIB_LOW_THERMISTOR_CHANNEL1_COMMAND = 25,
    CALIB_HIGH_THERMISTOR_CHANNEL1_COMMAND = 26,
    CALIB_LOW_THERMISTOR_CHANNEL2_COMMAND = 27,
    CALIB_HIGH_THERMISTOR_CHANNEL2_COMMAND = 28,
    CALIB_COLD_JUNCTION_COMMAND = 29,
    READ_CALIB_VOLT_CHANNEL1_COMMAND = 30,
    READ_CALIB_VOLT_CHANNEL2_COMMAND = 31,
    READ_CALIB_PHOTOMOS_ALLCHANNELS_COMMAND = 32,
    READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND = 33,
    READ_CALIB_THERMISTOR_4WIRE_COMMAND = 34,
    READ_CJC_OFFSETS_COM = 36,
    SET_CJC_OFFSET_SENSOR1 = 37,
    SET_CJC_OFFSET_SENSOR2 = 38,
    BSL_ENTRY_COMMAND = 39,
    POWER_OFF_COMMAND = 40,
    LOAD_FACTORY_DEFAULT_COMMAND = 41,
    CALIB_LOW_TC_COMMAND = 42,
    CALIB_HIGH_TC_COMMAND = 43,
    READ_CALIB_TC_COMMAND = 44,
    CALIB_LOW_RTD3W_COMMAND = 51,
    CALIB_HIGH_RTD3W_COMMAND = 52,
    READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND = 53,
    CALIB_LOW_VOLT_GAIN_CHANNEL1_COMMAND = 54,
    CALIB_HIGH_VOLT_GAIN_CHANNEL1_COMMAND = 55,
    CALIB_LOW_VOLT_GAIN_CHANNEL2_COMMAND = 56,
    CALIB_HIGH_VOLT_GAIN_CHANNEL2_COMMAND = 57,
    READ_VOLT_GAIN1_COMMAND = 58,
    READ_VOLT_GAIN2_COMMAND = 59,
    READ_CALIB_RTD_3WIRE__ALLCH_COMMAND = 60,
    // Second half of the all-channel three-wire read-back; the engine queues it on reply 60.
    READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF = 61,
};

// Reply ids (byte 2 of an `I2C_Receive_Frame`). A reply to a command carries the command's id.
enum class Reply : std::uint8_t {
    DIAGNOSTICS = 0,
    CHANNEL_DATA = 2,
    READ_COULOMB_COUNT_COMMAND = 5,
    READ_BOARD_SERIAL_NUM_COMMAND = 8,
    READ_HARDWARE_VERSION_COMMAND = 10,
    READ_FIRMWARE_VERSION_COMMAND = 12,
    WRITE_PRODUCT_MODEL_COMMAND = 13,
    READ_PRODUCT_MODEL_COMMAND = 14,
    SENSOR_TEMPERATURES = 15,
    READ_BOARD_TEMPERATURE_COMMAND = 16,
    READ_BATTERY_TEMPERATURE_COMMAND = 17,
    CALIB_COLD_JUNCTION_COMMAND = 29,
    CONFIG_REQUEST = 113,
};

// Length of a command frame by id (L, byte 0 of the frame, including the three header bytes).
// A length of 0 marks the one variable-length command, `WRITE_CONFIG` (7 + 4 per entry).
struct Command_Info {
    std::uint8_t id;
    std::string_view name;
    std::uint8_t length;
};

inline constexpr std::array kCommand_Table = {
    Command_Info{0, "DIAGNOSTICS", 3},
    Command_Info{1, "WRITE_CONFIG", 0},
    Command_Info{3, "START_MSP_DATA_ACQ", 3},
    Command_Info{4, "STOP_MSP_DATA_ACQ", 3},
    Command_Info{5, "READ_COULOMB_COUNT_COMMAND", 3},
    Command_Info{6, "WRITE_COULOMB_COUNT_COMMAND", 5},
    Command_Info{7, "WRITE_BOARD_SERIAL_NUM_COMMAND", 7},
    Command_Info{8, "READ_BOARD_SERIAL_NUM_COMMAND", 3},
    Command_Info{9, "WRITE_HARDWARE_VERSION_COMMAND", 9},
    Command_Info{10, "READ_HARDWARE_VERSION_COMMAND", 3},
    Command_Info{11, "WRITE_FIRMWARE_VERSION_COMMAND", 7},
    Command_Info{12, "READ_FIRMWARE_VERSION_COMMAND", 3},
    Command_Info{13, "WRITE_PRODUCT_MODEL_COMMAND", 4},
    Command_Info{14, "READ_PRODUCT_MODEL_COMMAND", 3},
    Command_Info{16, "READ_BOARD_TEMPERATURE_COMMAND", 3},
    Command_Info{17, "READ_BATTERY_TEMPERATURE_COMMAND", 3},
    Command_Info{18, "CALIB_LOW_VOLT_CHANNEL1_COMMAND", 7},
    Command_Info{19, "CALIB_HIGH_VOLT_CHANNEL1_COMMAND", 7},
    Command_Info{20, "CALIB_LOW_VOLT_CHANNEL2_COMMAND", 7},
    Command_Info{21, "CALIB_HIGH_VOLT_CHANNEL2_COMMAND", 7},
    Command_Info{22, "CALIB_MEASURE_PHOTOMOS_COMMAND", 4},
    Command_Info{23, "CALIB_LOW_RTD_2WIRE_CHANNEL1_COMMAND", 6},
    Command_Info{24, "CALIB_HIGH_RTD_2WIRE_CHANNEL1_COMMAND", 6},
    Command_Info{25, "CALIB_LOW_THERMISTOR_CHANNEL1_COMMAND", 7},
    Command_Info{26, "CALIB_HIGH_THERMISTOR_CHANNEL1_COMMAND", 7},
    Command_Info{27, "CALIB_LOW_THERMISTOR_CHANNEL2_COMMAND", 7},
    Command_Info{28, "CALIB_HIGH_THERMISTOR_CHANNEL2_COMMAND", 7},
    Command_Info{29, "CALIB_COLD_JUNCTION_COMMAND", 4},
    Command_Info{30, "READ_CALIB_VOLT_CHANNEL1_COMMAND", 3},
    Command_Info{31, "READ_CALIB_VOLT_CHANNEL2_COMMAND", 3},
    Command_Info{32, "READ_CALIB_PHOTOMOS_ALLCHANNELS_COMMAND", 3},
    Command_Info{33, "READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND", 3},
    Command_Info{34, "READ_CALIB_THERMISTOR_4WIRE_COMMAND", 3},
    Command_Info{36, "READ_CJC_OFFSETS_COM", 3},
    Command_Info{37, "SET_CJC_OFFSET_SENSOR1", 8},
    Command_Info{38, "SET_CJC_OFFSET_SENSOR2", 7},
    Command_Info{39, "BSL_ENTRY_COMMAND", 3},
    Command_Info{40, "POWER_OFF_COMMAND", 3},
    Command_Info{41, "LOAD_FACTORY_DEFAULT_COMMAND", 3},
    Command_Info{42, "CALIB_LOW_TC_COMMAND", 8},
    Command_Info{43, "CALIB_HIGH_TC_COMMAND", 8},
    Command_Info{44, "READ_CALIB_TC_COMMAND", 3},
    Command_Info{51, "CALIB_LOW_RTD3W_COMMAND", 7},
    Command_Info{52, "CALIB_HIGH_RTD3W_COMMAND", 7},
    Command_Info{53, "READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND", 3},
    Command_Info{54, "CALIB_LOW_VOLT_GAIN_CHANNEL1_COMMAND", 7},
    Command_Info{55, "CALIB_HIGH_VOLT_GAIN_CHANNEL1_COMMAND", 7},
    Command_Info{56, "CALIB_LOW_VOLT_GAIN_CHANNEL2_COMMAND", 7},
    Command_Info{57, "CALIB_HIGH_VOLT_GAIN_CHANNEL2_COMMAND", 7},
    Command_Info{58, "READ_VOLT_GAIN1_COMMAND", 3},
    Command_Info{59, "READ_VOLT_GAIN2_COMMAND", 3},
    Command_Info{60, "READ_CALIB_RTD_3WIRE__ALLCH_COMMAND", 3},
    Command_Info{61, "READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF", 3},
};

// The smallest L with which a reply of an id carries its whole payload; a shorter reply is
// rejected before any byte of it is used. Replies of ids not listed are ignored by the engine.
struct Reply_Info {
    std::uint8_t id;
    std::string_view name;
    std::uint8_t minimum_length;
};

inline constexpr std::array kReply_Table = {
    Reply_Info{0, "DIAGNOSTICS", 4},
    Reply_Info{2, "CHANNEL_DATA", 3},
    Reply_Info{5, "READ_COULOMB_COUNT_COMMAND", 5},
    Reply_Info{7, "WRITE_BOARD_SERIAL_NUM_COMMAND", 4},
    Reply_Info{8, "READ_BOARD_SERIAL_NUM_COMMAND", 7},
    Reply_Info{10, "READ_HARDWARE_VERSION_COMMAND", 7},
    Reply_Info{11, "WRITE_FIRMWARE_VERSION_COMMAND", 4},
    Reply_Info{12, "READ_FIRMWARE_VERSION_COMMAND", 7},
    Reply_Info{13, "WRITE_PRODUCT_MODEL_COMMAND", 4},
    Reply_Info{14, "READ_PRODUCT_MODEL_COMMAND", 4},
    Reply_Info{15, "SENSOR_TEMPERATURES", 3},
    Reply_Info{16, "READ_BOARD_TEMPERATURE_COMMAND", 5},
    Reply_Info{17, "READ_BATTERY_TEMPERATURE_COMMAND", 5},
    Reply_Info{18, "CALIB_LOW_VOLT_CHANNEL1_COMMAND", 4},
    Reply_Info{19, "CALIB_HIGH_VOLT_CHANNEL1_COMMAND", 4},
    Reply_Info{20, "CALIB_LOW_VOLT_CHANNEL2_COMMAND", 4},
    Reply_Info{21, "CALIB_HIGH_VOLT_CHANNEL2_COMMAND", 4},
    Reply_Info{22, "CALIB_MEASURE_PHOTOMOS_COMMAND", 4},
    Reply_Info{23, "CALIB_LOW_RTD_2WIRE_CHANNEL1_COMMAND", 4},
    Reply_Info{24, "CALIB_HIGH_RTD_2WIRE_CHANNEL1_COMMAND", 4},
    Reply_Info{25, "CALIB_LOW_THERMISTOR_CHANNEL1_COMMAND", 4},
    Reply_Info{26, "CALIB_HIGH_THERMISTOR_CHANNEL1_COMMAND", 4},
    Reply_Info{27, "CALIB_LOW_THERMISTOR_CHANNEL2_COMMAND", 4},
    Reply_Info{28, "CALIB_HIGH_THERMISTOR_CHANNEL2_COMMAND", 4},
    Reply_Info{29, "CALIB_COLD_JUNCTION_COMMAND", 11},
    Reply_Info{30, "READ_CALIB_VOLT_CHANNEL1_COMMAND", 3 + 56},
    Reply_Info{31, "READ_CALIB_VOLT_CHANNEL2_COMMAND", 3 + 56},
    Reply_Info{32, "READ_CALIB_PHOTOMOS_ALLCHANNELS_COMMAND", 3 + 68},
    Reply_Info{33, "READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND", 3 + 24},
    Reply_Info{34, "READ_CALIB_THERMISTOR_4WIRE_COMMAND", 3 + 16},
    Reply_Info{36, "READ_CJC_OFFSETS_COM", 3 + 64},
    Reply_Info{37, "SET_CJC_OFFSET_SENSOR1", 4},
    Reply_Info{38, "SET_CJC_OFFSET_SENSOR2", 4},
    Reply_Info{42, "CALIB_LOW_TC_COMMAND", 4},
    Reply_Info{43, "CALIB_HIGH_TC_COMMAND", 4},
    Reply_Info{44, "READ_CALIB_TC_COMMAND", 3 + 128},
    Reply_Info{51, "CALIB_LOW_RTD3W_COMMAND", 4},
    Reply_Info{52, "CALIB_HIGH_RTD3W_COMMAND", 4},
    // 3 + 192 bytes: more than one 170-byte receive frame holds, so this reply can never be
    // accepted whole; the same values arrive through replies 60 and 61.
    Reply_Info{53, "READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND", 3 + 192},
    Reply_Info{54, "CALIB_LOW_VOLT_GAIN_CHANNEL1_COMMAND", 4},
    Reply_Info{55, "CALIB_HIGH_VOLT_GAIN_CHANNEL1_COMMAND", 4},
    Reply_Info{56, "CALIB_LOW_VOLT_GAIN_CHANNEL2_COMMAND", 4},
    Reply_Info{57, "CALIB_HIGH_VOLT_GAIN_CHANNEL2_COMMAND", 4},
    Reply_Info{58, "READ_VOLT_GAIN1_COMMAND", 3 + 32},
    Reply_Info{59, "READ_VOLT_GAIN2_COMMAND", 3 + 32},
    Reply_Info{60, "READ_CALIB_RTD_3WIRE__ALLCH_COMMAND", 3 + 96},
    Reply_Info{61, "READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF", 3 + 96},
    Reply_Info{113, "CONFIG_REQUEST", 3},
};

// The engine's copy of the front end's calibration is 178 consecutive float32 values; each
// read-back reply carries one block of it as raw little-endian floats from byte 3.
inline constexpr int kCalibration_Store_Size = 178;

struct Calibration_Read_Back {
    std::uint8_t reply_id;
    std::uint16_t bytes;
    std::uint16_t index;  // first float of the block in the store
};

inline constexpr std::array kCalibration_Read_Backs = {
    Calibration_Read_Back{30, 56, 0},   Calibration_Read_Back{31, 56, 14},
    Calibration_Read_Back{33, 24, 44},  Calibration_Read_Back{34, 16, 56},
    Calibration_Read_Back{36, 64, 162}, Calibration_Read_Back{53, 192, 96},
    Calibration_Read_Back{58, 32, 28},  Calibration_Read_Back{59, 32, 36},
    Calibration_Read_Back{60, 96, 96},  Calibration_Read_Back{61, 96, 120},
    Calibration_Read_Back{32, 68, 145}, Calibration_Read_Back{44, 128, 64},
};

// Table look-ups; empty when the id is not in the table.
std::optional<Command_Info> Find_Command(std::uint8_t id);
std::optional<Reply_Info> Find_Reply(std::uint8_t id);
std::optional<Calibration_Read_Back> Find_Read_Back(std::uint8_t reply_id);

// True when a reply frame (length byte first) is long enough for its id's payload and not longer
// than a receive frame. Unknown ids pass when they hold at least the three header bytes.
[[nodiscard]] bool Reply_Length_Valid(std::uint8_t id, std::size_t length);

constexpr std::uint8_t Id(Command c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t Id(Reply r) { return static_cast<std::uint8_t>(r); }

}  // namespace frontend
