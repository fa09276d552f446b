#pragma once

// Control codes, request records and constants of the device's stream drivers, with the device's
// numbers. Pointers in the request records are the caller's own memory (the driver runs in the
// calling process).

#include <cstdint>

namespace platform {

// --- I2C ("I2C1:", "I2C2:") ---------------------------------------------------------------------
// Codes of device type 0x2A, buffered, any access: function numbers 3001, 3006, 3009.
inline constexpr std::uint32_t I2C_IOCTL_SET_MASTER_MODE = 0x2A2EE4;  // no input
inline constexpr std::uint32_t I2C_IOCTL_SET_FREQUENCY = 0x2A2EF8;    // input: uint32 Hz
inline constexpr std::uint32_t I2C_IOCTL_TRANSFER = 0x2A2F04;         // input: I2C_Transfer_Block

// Packet directions.
inline constexpr std::uint8_t I2C_Write = 1;
inline constexpr std::uint8_t I2C_Read = 2;

// Packet results.
inline constexpr std::int32_t I2C_Result_Ok = 0;
inline constexpr std::int32_t I2C_Result_No_Ack = -1;      // nobody answered at the address
inline constexpr std::int32_t I2C_Result_Bad_Packet = -3;  // no data, no length, unknown direction
inline constexpr std::int32_t I2C_Result_Not_Run = -4;     // an earlier packet of the block failed

// At most this many packets in one transfer and bytes in one packet.
inline constexpr std::int32_t I2C_Max_Packets = 16;
inline constexpr std::uint16_t I2C_Max_Packet_Bytes = 4096;

// One packet of a transfer. The front-end bus takes write packets only (its replies come back
// through "I2C_Queue"); the address is not looked at there. On the gauge bus the 7-bit address
// selects the chip (the battery gauge answers at 0x64). `result` (when not null) receives the
// packet's result.
struct I2C_Packet {
    std::uint8_t address;
    std::uint8_t direction;  // I2C_Write or I2C_Read
    std::uint8_t* data;
    std::uint16_t length;
    std::int32_t* result;
};

// The transfer: `count` packets from `packets`, run in order as one bus transaction; a packet
// that fails ends the transfer (later packets get I2C_Result_Not_Run) and the request fails.
struct I2C_Transfer_Block {
    I2C_Packet* packets;
    std::int32_t count;
};

// --- General-purpose timer ("GPT1:") ------------------------------------------------------------
// Code 1: input the name of a named event as UTF-16 text without terminator (2 bytes a
// character); the timer sets that event. Code 3: input a GPT_Timer_Config; starts the timer,
// which then sets the event once per period until the handle is closed (a start while running
// restarts it with the new period).
inline constexpr std::uint32_t GPT_IOCTL_REGISTER_EVENT = 1;
inline constexpr std::uint32_t GPT_IOCTL_START = 3;

struct GPT_Timer_Config {
    std::uint32_t reserved_0;  // the programs send 0
    std::uint32_t period_us;   // period in microseconds; at least 1000
    std::uint32_t reserved_2;  // the programs send 2
};
static_assert(sizeof(GPT_Timer_Config) == 12);

// --- PWM ("PWM1:") ------------------------------------------------------------------------------
// Every code takes one uint32 as input.
inline constexpr std::uint32_t PWM_IOCTL_BUZZER_ON = 1;   // input: tone parameter
inline constexpr std::uint32_t PWM_IOCTL_BUZZER_OFF = 2;  // input: tone parameter
inline constexpr std::uint32_t PWM_IOCTL_BACKLIGHT = 3;   // input: backlight level
inline constexpr std::uint32_t PWM_IOCTL_KEY_CLICK = 4;   // input: key-click value (0 off, 1-4)

// --- GPIO ("IOT1:") -----------------------------------------------------------------------------
// Every code takes the line number as a uint32 input; lines 0-63. Set and clear fail for lines
// that the world drives (adapter detection 11, charger status 28).
inline constexpr std::uint32_t GPIO_IOCTL_SET = 1;
inline constexpr std::uint32_t GPIO_IOCTL_CLEAR = 2;
inline constexpr std::uint32_t GPIO_IOCTL_READ = 3;  // output: uint32, bit 0 the level

// --- Serial ports -------------------------------------------------------------------------------
inline constexpr std::uint8_t Parity_None = 0;
inline constexpr std::uint8_t Parity_Odd = 1;
inline constexpr std::uint8_t Parity_Even = 2;
inline constexpr std::uint8_t Parity_Mark = 3;
inline constexpr std::uint8_t Parity_Space = 4;
inline constexpr std::uint8_t One_Stop_Bit = 0;
inline constexpr std::uint8_t One_5_Stop_Bits = 1;
inline constexpr std::uint8_t Two_Stop_Bits = 2;
inline constexpr std::uint8_t Dtr_Control_Disable = 0;
inline constexpr std::uint8_t Dtr_Control_Enable = 1;
inline constexpr std::uint8_t Dtr_Control_Handshake = 2;
inline constexpr std::uint8_t Rts_Control_Disable = 0;
inline constexpr std::uint8_t Rts_Control_Enable = 1;
inline constexpr std::uint8_t Rts_Control_Handshake = 2;
inline constexpr std::uint8_t Rts_Control_Toggle = 3;

inline constexpr std::uint32_t Purge_Tx_Abort = 0x0001;
inline constexpr std::uint32_t Purge_Rx_Abort = 0x0002;
inline constexpr std::uint32_t Purge_Tx_Clear = 0x0004;
inline constexpr std::uint32_t Purge_Rx_Clear = 0x0008;

}  // namespace platform
