#pragma once

// The front end's MSP430 bootstrap loader as a peer on its serial line: bytes in, bytes out, and
// the levels of its RST and TEST inputs. Frames are checked (header, length, CRC) and answered as
// the published MSP430 UART loader does: an acknowledgement byte, then for an accepted frame a
// response frame of the same layout. Its memory is erased and programmed like flash (programming
// can only clear bits). No thread, port or clock inside: the board process (devsim) carries its
// bytes over COM3 and its lines over the GPIO driver.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace board {

// How the loader comes up.
enum class Bsl_Entry_Mode : std::uint8_t {
    Command_Or_Pins,  // on the engine's loader command (Enter_Loader) and on the pin sequence
    Pins_Only,        // the engine's command does not reach it: silent until the pin sequence
    Never,            // never answers (a front end without a working loader, or no cable)
};

// The first byte of every answer.
inline constexpr std::uint8_t kBsl_Ack = 0x00;
inline constexpr std::uint8_t kBsl_Header_Incorrect = 0x51;
inline constexpr std::uint8_t kBsl_Checksum_Incorrect = 0x52;
inline constexpr std::uint8_t kBsl_Packet_Size_Zero = 0x53;
inline constexpr std::uint8_t kBsl_Packet_Size_Too_Big = 0x54;

// Response payloads: 0x3B and a message byte, or 0x3A and data.
inline constexpr std::uint8_t kBsl_Response_Message = 0x3B;
inline constexpr std::uint8_t kBsl_Response_Data = 0x3A;
inline constexpr std::uint8_t kBsl_Msg_Success = 0x00;
inline constexpr std::uint8_t kBsl_Msg_Write_Check_Failed = 0x01;
inline constexpr std::uint8_t kBsl_Msg_Locked = 0x04;
inline constexpr std::uint8_t kBsl_Msg_Password_Error = 0x05;
inline constexpr std::uint8_t kBsl_Msg_Unknown_Command = 0x07;

inline constexpr std::uint32_t kBsl_Line_RST = 26;
inline constexpr std::uint32_t kBsl_Line_TEST = 27;

class Bsl_Model {
public:
    static constexpr std::uint32_t kMemory_Size = 0x20000;       // 128 KiB, addresses 0 to 0x1FFFF
    static constexpr std::uint32_t kMain_Memory_Start = 0x8000;  // what a mass erase clears
    static constexpr std::uint32_t kPassword_Address = 0xFFE0;   // the 32 bytes of the vector area
    static constexpr std::size_t kMax_Packet = 260;              // command, 3 address bytes, 256 data
    static constexpr std::array<std::uint8_t, 4> kVersion{0x00, 0x07, 0x04, 0x34};  // vendor TI

    explicit Bsl_Model(Bsl_Entry_Mode mode = Bsl_Entry_Mode::Command_Or_Pins);

    // Bytes the host sent (frames in any split); returns what the loader sends back. Outside the
    // loader the bytes reach the running firmware, which does not answer on this line.
    std::vector<std::uint8_t> Receive(std::span<const std::uint8_t> bytes);

    // The front end's own loader command (what the acquisition engine sends over I2C).
    void Enter_Loader();
    // A level on RST or TEST. RST rising ends a reset: into the loader when TEST rose twice while
    // RST was low and is high now (the published entry sequence), else into the firmware.
    void Set_Line(std::uint32_t line, bool high);

    // The entry mode can change while the front end runs (a bench switch); a loader already up
    // stays up until the next reset.
    void Set_Mode(Bsl_Entry_Mode mode) { mode_ = mode; }
    Bsl_Entry_Mode Mode() const { return mode_; }

    bool In_Loader() const { return in_loader_; }
    bool Locked() const { return locked_; }
    std::span<const std::uint8_t> Memory() const { return memory_; }
    // Puts bytes into memory as a programmer would (the firmware the front end left the factory with).
    void Load(std::uint32_t address, std::span<const std::uint8_t> bytes);

    int Mass_Erase_Count() const { return erase_count_; }
    int Resets_Into_Firmware() const { return firmware_starts_; }
    int Frames_Accepted() const { return frames_accepted_; }

private:
    void Start_Loader();
    void Answer_Frame(std::span<const std::uint8_t> body, std::vector<std::uint8_t>& out);
    void Mass_Erase();
    std::uint8_t Write_Block(std::uint32_t address, std::span<const std::uint8_t> data);

    Bsl_Entry_Mode mode_;
    std::vector<std::uint8_t> memory_;
    std::vector<std::uint8_t> pending_;  // bytes of a frame not complete yet
    bool in_loader_ = false;
    bool locked_ = true;
    bool rst_high_ = true;
    bool test_high_ = false;
    int test_rises_in_reset_ = 0;
    int erase_count_ = 0;
    int firmware_starts_ = 0;
    int frames_accepted_ = 0;
};

// The simulated front end's firmware names its own version at the start of main memory, where its
// image's program section begins: the bytes "KVFW", then the four version values (major, minor,
// fix, build). A front end that starts a firmware with this block reports that version; a
// firmware without it leaves the version as it was (the block is this simulation's convention,
// which images made for it follow).
inline constexpr std::uint32_t kFirmware_Version_Block = 0x8000;
inline constexpr std::array<std::uint8_t, 4> kFirmware_Version_Mark{'K', 'V', 'F', 'W'};
std::optional<std::array<std::uint8_t, 4>> Firmware_Version_In(std::span<const std::uint8_t> memory);

// CRC-16-CCITT (0x1021, start 0xFFFF, no reflection) as the loader checks it, bit by bit.
std::uint16_t Bsl_Crc16(std::span<const std::uint8_t> bytes);

}  // namespace board
