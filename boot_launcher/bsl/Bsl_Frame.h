#pragma once

// Frames of the MSP430 UART bootstrap loader as the launcher sends them. Pure functions over
// bytes: no port, pin or clock here.
//
// A frame: 0x80, a 16-bit length (low byte first) counting the command byte and its parameters,
// the command, the parameters, and a CRC-16-CCITT (polynomial 0x1021, start 0xFFFF, no reflection,
// no final xor) over exactly the bytes the length counts, low byte first. A frame has length + 5
// bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace launcher {

// One whole frame in the layout above, as it goes on the wire.
using BSL_Frame = std::vector<std::uint8_t>;

inline constexpr std::uint8_t BSL_Header = 0x80;
inline constexpr std::size_t BSL_Frame_Overhead = 5;    // header, length, CRC
inline constexpr std::size_t BSL_Data_Header_Size = 7;  // header, length, command, 3 address bytes

// The loader commands the launcher uses.
inline constexpr std::uint8_t BSL_Cmd_RX_Data_Block = 0x10;
inline constexpr std::uint8_t BSL_Cmd_RX_Password = 0x11;
inline constexpr std::uint8_t BSL_Cmd_Mass_Erase = 0x15;
inline constexpr std::uint8_t BSL_Cmd_TX_BSL_Version = 0x19;

// Entry i is the CRC of the single byte i from the start value 0; built at compile time, so it
// exists before the first frame of the process and is never rebuilt.
constexpr std::array<std::uint16_t, 256> Crc16_Build_Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            r = (((r ^ c) & 0x8000u) != 0 ? (r << 1) ^ 0x1021u : r << 1) & 0xFFFFu;
            c = (c << 1) & 0xFFFFu;
        }
        table[i] = static_cast<std::uint16_t>(r);
    }
    return table;
}
inline constexpr std::array<std::uint16_t, 256> Crc16_Table = Crc16_Build_Table();

// One table step; only the low 8 bits of `byte` take part.
constexpr std::uint16_t Crc16_Update(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>(Crc16_Table[((crc >> 8) ^ byte) & 0xFFu] ^ ((crc << 8) & 0xFFFFu));
}

// The CRC of a frame's counted bytes (command and parameters), from 0xFFFF.
constexpr std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) crc = Crc16_Update(crc, b);
    return crc;
}

// The three fixed frames, with their CRCs as constants.
inline constexpr std::array<std::uint8_t, 6> Mass_Erase_Frame{0x80, 0x01, 0x00, 0x15, 0x64, 0xA3};
inline constexpr std::array<std::uint8_t, 38> RX_Password_Frame = [] {
    std::array<std::uint8_t, 38> frame{};
    frame[0] = 0x80;
    frame[1] = 0x21;
    frame[2] = 0x00;
    frame[3] = 0x11;
    // The loader's published default password: 32 bytes 0xFF, what an erased vector area holds.
    for (std::size_t i = 4; i < 36; ++i) frame[i] = 0xFF;
    frame[36] = 0x9E;
    frame[37] = 0xE6;
    return frame;
}();
inline constexpr std::array<std::uint8_t, 6> TX_BSL_Version_Frame{0x80, 0x01, 0x00, 0x19, 0xE8, 0x62};

// A frame of `command` with `parameters`; its CRC computed.
BSL_Frame Build_BSL_Frame(std::uint8_t command, std::span<const std::uint8_t> parameters);

// An RX Data Block frame: `data` to be written at `address` (bits 0-15; the third address byte is
// always 0x00 for this front end). data.size() + 9 bytes.
BSL_Frame Build_Data_Frame(std::uint16_t address, std::span<const std::uint8_t> data);

}  // namespace launcher
