/*
 * Plays the loader's side of a serial protocol over a simulated flash memory. Set_Line and
 * Enter_Loader decide whether the loader runs; while it does, Receive collects bytes, cuts them
 * into frames, checks them and hands each good body to Answer_Frame. That runs the command against
 * the memory and appends a response frame behind the acknowledgement. A host has to send the right
 * password after each start of the loader before it can write blocks or read the version, while a
 * mass erase is open to it at once.
 */
#include "sim/bsl/Bsl_Model.h"

#include <algorithm>

namespace board {

// The high bit leaves first, so each byte enters at the top of the register. Empty input returns
// the start value 0xFFFF.
std::uint16_t Bsl_Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

namespace {

// Header, length with the low byte first, payload, then the CRC, also low byte first. The CRC
// covers the payload alone, so a two-byte message makes a frame of seven bytes.
void Append_Response(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> payload) {
    out.push_back(0x80);
    out.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
    std::uint16_t crc = Bsl_Crc16(payload);
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
}

void Append_Message(std::vector<std::uint8_t>& out, std::uint8_t message) {
    const std::uint8_t payload[] = {kBsl_Response_Message, message};
    Append_Response(out, payload);
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> Firmware_Version_In(std::span<const std::uint8_t> memory) {
    constexpr std::size_t Block_Size = kFirmware_Version_Mark.size() + 4;
    // The size is checked first because subspan must not reach past the end: at least 0x8008 bytes
    // are needed.
    if (memory.size() < kFirmware_Version_Block + Block_Size) return std::nullopt;
    const auto block = memory.subspan(kFirmware_Version_Block, Block_Size);
    if (!std::equal(kFirmware_Version_Mark.begin(), kFirmware_Version_Mark.end(), block.begin()))
        return std::nullopt;
    std::array<std::uint8_t, 4> version{};
    std::copy(block.begin() + kFirmware_Version_Mark.size(), block.end(), version.begin());
    return version;
}

// 0xFF is the erased state. Write_Block can only clear bits, so a fresh device has to start with
// all of them set.
Bsl_Model::Bsl_Model(Bsl_Entry_Mode mode) : mode_(mode), memory_(kMemory_Size, 0xFF) {}

// Overwrites cells outright, unlike Write_Block, and silently drops bytes that fall beyond the end
// of memory.
void Bsl_Model::Load(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && address + i < memory_.size(); ++i)
        memory_[address + i] = bytes[i];
}

// Each start locks the loader again and forgets a half-received frame, so nothing carries over
// from an earlier session.
void Bsl_Model::Start_Loader() {
    in_loader_ = true;
    locked_ = true;
    pending_.clear();
}

void Bsl_Model::Enter_Loader() {
    if (mode_ == Bsl_Entry_Mode::Command_Or_Pins) Start_Loader();
}

void Bsl_Model::Set_Line(std::uint32_t line, bool high) {
    if (line == kBsl_Line_TEST) {
        // Only a change from low to high while RST is low counts. RST low, TEST high, low, high,
        // then RST high makes two rises with TEST still high, which enters the loader.
        if (high && !test_high_ && !rst_high_) ++test_rises_in_reset_;
        test_high_ = high;
        return;
    }
    // Repeating the present level is no edge; without this test a second "high" would count as
    // another firmware start.
    if (line != kBsl_Line_RST || high == rst_high_) return;
    rst_high_ = high;
    if (!high) {
        // Held in reset: whatever ran stops.
        in_loader_ = false;
        pending_.clear();
        // Counting begins anew with each reset, so rises from an earlier one cannot add up to an
        // entry.
        test_rises_in_reset_ = 0;
        return;
    }
    if (test_high_ && test_rises_in_reset_ >= 2 && mode_ != Bsl_Entry_Mode::Never) {
        Start_Loader();
    } else {
        // A reset ends the loader also when RST was already low before the loader started (the
        // engine's command reached a front end whose RST line nobody had released).
        in_loader_ = false;
        pending_.clear();
        ++firmware_starts_;
    }
}

std::vector<std::uint8_t> Bsl_Model::Receive(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    if (!in_loader_) return out;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        // Each stray byte is refused on its own and the search moves on by one, so the loader
        // finds the next header without a timeout.
        if (pending_[pos] != 0x80) {
            out.push_back(kBsl_Header_Incorrect);
            ++pos;
            continue;
        }
        // The length is not known until three bytes are there; the rest waits in pending_ for the
        // next call.
        if (pending_.size() - pos < 3) break;
        // Low byte first: 04 01 means 0x0104 = 260, the longest packet accepted.
        const std::size_t length = pending_[pos + 1] | (pending_[pos + 2] << 8);
        if (length == 0) {
            out.push_back(kBsl_Packet_Size_Zero);
            pos += 3;
            continue;
        }
        if (length > kMax_Packet) {
            // The loader drops what it cannot hold; the rest of the frame then shows up as stray
            // bytes, each refused as a header, as on the device.
            out.push_back(kBsl_Packet_Size_Too_Big);
            pos += 3;
            continue;
        }
        // The 5 covers the header, two length bytes and two CRC bytes. An incomplete frame stays
        // unanswered until the rest arrives.
        if (pending_.size() - pos < length + 5) break;
        std::span<const std::uint8_t> body(pending_.data() + pos + 3, length);
        const std::uint16_t crc = pending_[pos + 3 + length] | (pending_[pos + 4 + length] << 8);
        // A frame with a wrong CRC gets the one error byte and no response frame, and is skipped
        // whole.
        if (Bsl_Crc16(body) != crc) {
            out.push_back(kBsl_Checksum_Incorrect);
        } else {
            out.push_back(kBsl_Ack);
            ++frames_accepted_;
            // body points into pending_, so answering a frame must not change that vector; the
            // bytes used are erased only after the loop.
            Answer_Frame(body, out);
        }
        pos += length + 5;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
    return out;
}

// body holds at least the command byte, because Receive refuses a length of 0.
void Bsl_Model::Answer_Frame(std::span<const std::uint8_t> body, std::vector<std::uint8_t>& out) {
    const std::uint8_t command = body[0];
    std::span<const std::uint8_t> parameters = body.subspan(1);
    switch (command) {
        case 0x15:  // Mass Erase: allowed while locked; it leaves the default password behind
            // The lock stays as it was. An erase sets the password area to 0xFF, so 32 bytes of
            // 0xFF unlock the loader afterwards.
            Mass_Erase();
            Append_Message(out, kBsl_Msg_Success);
            return;
        case 0x11:  // RX Password: the 32 bytes of the vector area
            // The length is tested first, since the comparison reads as many memory cells as there
            // are parameters.
            if (parameters.size() == 32 &&
                std::equal(parameters.begin(), parameters.end(), memory_.begin() + kPassword_Address)) {
                locked_ = false;
                Append_Message(out, kBsl_Msg_Success);
            } else {
                // The published loader answers a wrong password by erasing the device.
                Mass_Erase();
                Append_Message(out, kBsl_Msg_Password_Error);
            }
            return;
        case 0x19: {  // TX BSL Version
            if (locked_) {
                Append_Message(out, kBsl_Msg_Locked);
                return;
            }
            std::uint8_t payload[1 + kVersion.size()] = {kBsl_Response_Data};
            std::copy(kVersion.begin(), kVersion.end(), payload + 1);
            Append_Response(out, payload);
            return;
        }
        case 0x10: {  // RX Data Block: 24-bit address, then the data
            if (locked_) {
                Append_Message(out, kBsl_Msg_Locked);
                return;
            }
            if (parameters.size() < 3) {
                Append_Message(out, kBsl_Msg_Unknown_Command);
                return;
            }
            // Low byte first: 00 80 00 is address 0x8000.
            const std::uint32_t address = parameters[0] | (parameters[1] << 8) | (parameters[2] << 16);
            Append_Message(out, Write_Block(address, parameters.subspan(3)));
            return;
        }
        default: Append_Message(out, kBsl_Msg_Unknown_Command); return;
    }
}

void Bsl_Model::Mass_Erase() {
    // Memory below kMain_Memory_Start survives; the firmware version block and the password area
    // are both above it and are cleared.
    std::fill(memory_.begin() + kMain_Memory_Start, memory_.end(), 0xFF);
    ++erase_count_;
}

std::uint8_t Bsl_Model::Write_Block(std::uint32_t address, std::span<const std::uint8_t> data) {
    // A block that would pass the end of memory is refused before any cell changes.
    if (address + data.size() > memory_.size()) return kBsl_Msg_Write_Check_Failed;
    bool verified = true;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Flash programming only clears bits: a cell that was not erased keeps its zeros.
        memory_[address + i] &= data[i];
        // Compares what the cell now holds with what was asked for. Writing 0xF0 over 0xFF gives
        // 0xF0 and passes; over 0x0F it gives 0x00 and fails. A mismatch does not stop the loop,
        // so the remaining cells are still programmed.
        verified = verified && memory_[address + i] == data[i];
    }
    return verified ? kBsl_Msg_Success : kBsl_Msg_Write_Check_Failed;
}

}  // namespace board
