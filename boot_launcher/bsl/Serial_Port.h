#pragma once

// The serial port as the front-end programming uses it. The platform's serial driver ("COM3:")
// implements it; tests use a recording port or a port wired to the simulated loader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace launcher {

enum class Parity : std::uint8_t { None, Odd, Even };
enum class Stop_Bits : std::uint8_t { One, Two };

// The line settings a port is opened with; the driver applies them and leaves every other
// setting (flow control, RTS, buffer sizes) as it stands.
struct Serial_Line_Settings {
    std::uint32_t baud_rate = 9600;
    std::uint8_t data_bits = 8;
    Parity parity = Parity::None;
    Stop_Bits stop_bits = Stop_Bits::One;
    bool dtr_enabled = false;
    bool raw = true;  // bytes pass unchanged: no echo, no line editing, no character translation

    friend bool operator==(const Serial_Line_Settings&, const Serial_Line_Settings&) = default;
};

// How long a read waits. It returns when the buffer is full, when `inter_byte_gap_ms` passed
// after the last byte that arrived, or, with nothing arrived, after `first_byte_ms`.
struct Serial_Read_Timeouts {
    std::uint32_t first_byte_ms = 0;
    std::uint32_t inter_byte_gap_ms = 0;
};

class Serial_Port {
public:
    virtual ~Serial_Port() = default;

    // Writes every byte; false when the port refused them.
    [[nodiscard]] virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Reads up to buffer.size() bytes within `timeouts`: the count (0 when nothing came), or -1
    // when the port failed.
    [[nodiscard]] virtual std::ptrdiff_t Read(std::span<std::uint8_t> buffer,
                                              const Serial_Read_Timeouts& timeouts) = 0;
    // Drops whatever waits in the port's input and output buffers.
    virtual void Purge() = 0;
};

}  // namespace launcher
