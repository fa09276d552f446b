#pragma once

// The device's stream drivers, opened by name as the device opens them:
//   "I2C1:"  the front-end bus (the measurement front end; its replies arrive in "I2C_Queue")
//   "I2C2:"  the battery-gauge bus
//   "GPT1:"  the general-purpose timer that paces the acquisition engine
//   "PWM1:"  buzzer, backlight and key click
//   "IOT1:"  the GPIO lines
//   "COM8:"  the USB serial port; "COM3:" the front end's bootstrap-loader line
//   "NDS0:"  the network stack: rebinds an adapter (platform/wlan/Wlan.h)
// Control codes and payloads are those of Driver_Codes.h. Line levels, PWM outputs and bus
// set-up are board-wide: every program sees the same. Handles may be used from several threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/drivers/Driver_Codes.h"

namespace platform {

class Stream_Device;

// A driver handle; an empty handle is the invalid handle. Copies share the open device.
using Device_Handle = std::shared_ptr<Stream_Device>;

// Opens a driver by its device name (letter case aside). An empty handle when no such driver
// exists, or, for a serial port, when the board that carries it is not running.
[[nodiscard]] Device_Handle Open_Device(std::wstring_view name);

// One control request. `bytes_returned` (when given) receives the number of output bytes
// written. False for an empty or closed handle, an unknown code, input or output too short for
// the code, or a request the driver refuses (see Driver_Codes.h).
[[nodiscard]] bool Device_Io_Control(const Device_Handle& device, std::uint32_t code, const void* in,
                                     std::size_t in_size, void* out, std::size_t out_size,
                                     std::uint32_t* bytes_returned = nullptr);

// Closes the device for every copy of the handle and empties this one. False for an empty handle.
bool Close_Device(Device_Handle& device);

// --- Serial ports ("COM8:", "COM3:") ------------------------------------------------------------

// Line settings as a program sets them. The port is a pseudo-terminal in raw mode: the settings
// are kept and reported back, and change nothing on the line.
struct Port_State {
    std::uint32_t baud_rate = 9600;
    std::uint8_t byte_size = 8;
    std::uint8_t parity = Parity_None;
    std::uint8_t stop_bits = One_Stop_Bit;
    std::uint8_t dtr_control = Dtr_Control_Enable;
    std::uint8_t rts_control = Rts_Control_Enable;
    bool parity_check = false;
    bool out_x = false;  // software flow control, both directions
    bool in_x = false;
};

// Time-outs in milliseconds, with the meaning the device gives them:
// - reads: `read_interval` is the longest gap between two bytes once one has arrived;
//   `read_total_multiplier` x bytes asked + `read_total_constant` bounds the whole read
//   (both 0: no bound). Interval Maximum_Timeout with both totals 0 returns at once with what
//   has arrived. All three 0: the read waits until every byte asked for has arrived.
// - writes: `write_total_multiplier` x bytes + `write_total_constant` bounds a write (both 0:
//   no bound).
struct Port_Timeouts {
    std::uint32_t read_interval = 50;
    std::uint32_t read_total_multiplier = 0;
    std::uint32_t read_total_constant = 1000;
    std::uint32_t write_total_multiplier = 0;
    std::uint32_t write_total_constant = 1000;
};
inline constexpr std::uint32_t Maximum_Timeout = 0xFFFFFFFFu;

// False for an empty or closed handle, or a handle that is no serial port.
[[nodiscard]] bool Get_Port_State(const Device_Handle& port, Port_State& state);
[[nodiscard]] bool Set_Port_State(const Device_Handle& port, const Port_State& state);
[[nodiscard]] bool Get_Port_Timeouts(const Device_Handle& port, Port_Timeouts& timeouts);
[[nodiscard]] bool Set_Port_Timeouts(const Device_Handle& port, const Port_Timeouts& timeouts);

// Reads up to `size` bytes within the time-outs. True when the read ended normally, also with
// fewer bytes or none (a time-out); `bytes_read` says how many. While nobody holds the far end
// of the line the read sees no byte. False for a handle that is no open serial port.
[[nodiscard]] bool Read_Port(const Device_Handle& port, void* buffer, std::size_t size,
                             std::uint32_t* bytes_read);
// Writes within the write time-out. True when every byte was written; `bytes_written` says how
// many went out. False when the line is gone or the time-out passed first.
[[nodiscard]] bool Write_Port(const Device_Handle& port, const void* data, std::size_t size,
                              std::uint32_t* bytes_written);
// Discards bytes waiting in the given directions (Purge_* flags).
[[nodiscard]] bool Purge_Port(const Device_Handle& port, std::uint32_t flags);
// Whether someone holds the far end of the line (the PC side of the USB serial port: the cable
// is plugged). False for a handle that is no open serial port.
[[nodiscard]] bool Port_Far_End_Open(const Device_Handle& port);

}  // namespace platform
