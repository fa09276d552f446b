/*
 * Puts loader commands into wire frames: the data builder lays out address and data as parameters
 * and leaves header, length and CRC to the general builder.
 */
#include "boot_launcher/bsl/Bsl_Frame.h"

namespace launcher {

BSL_Frame Build_BSL_Frame(std::uint8_t command, std::span<const std::uint8_t> parameters) {
    // The command byte counts too. The field has 16 bits, so parameters may hold at most 65,534
    // bytes.
    const std::size_t length = parameters.size() + 1;
    BSL_Frame frame;
    frame.reserve(length + BSL_Frame_Overhead);
    frame.push_back(BSL_Header);
    frame.push_back(static_cast<std::uint8_t>(length & 0xFF));
    frame.push_back(static_cast<std::uint8_t>((length >> 8) & 0xFF));
    frame.push_back(command);
    frame.insert(frame.end(), parameters.begin(), parameters.end());
    // Skips the header and the two length bytes, and must run before the CRC bytes are appended.
    const std::uint16_t crc = Crc16(std::span(frame).subspan(3));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

BSL_Frame Build_Data_Frame(std::uint16_t address, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> parameters;
    parameters.reserve(data.size() + 3);
    parameters.push_back(static_cast<std::uint8_t>(address & 0xFF));
    parameters.push_back(static_cast<std::uint8_t>(address >> 8));
    parameters.push_back(0x00);
    parameters.insert(parameters.end(), data.begin(), data.end());
    return Build_BSL_Frame(BSL_Cmd_RX_Data_Block, parameters);
}

}  // namespace launcher
