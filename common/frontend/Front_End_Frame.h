#pragma once

// Frames of the front-end link, in both directions, and their wire encoding. Pure functions over
// bytes: the engine's transmit and receive threads, the platform's I2C side and the simulated
// board call them; nothing here touches a bus, a queue or a clock.
//
// A frame is: byte 0 the length L (bytes of the frame, this one included), byte 1 (1 in
// commands, not examined in replies), byte 2 the command or reply id, bytes 3 .. L-1 the payload.
// On the wire: 0xFE, the frame bytes with 0x7D, 0xFE and 0xFC stuffed, 0xFC. No checksum.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace frontend {

inline constexpr std::uint8_t kStart_Byte = 0xFE;
inline constexpr std::uint8_t kEnd_Byte = 0xFC;
inline constexpr std::uint8_t kEscape_Byte = 0x7D;

// The engine builds every command in a 100-byte buffer; its transmit buffer holds the worst
// case of that encoded (start, every byte stuffed, end).
inline constexpr std::size_t kCommand_Frame_Capacity = 100;
inline constexpr std::size_t kMax_Encoded_Command = 2 + 2 * kCommand_Frame_Capacity;
// One message of "I2C_Queue": a decoded reply frame, zero-padded.
inline constexpr std::size_t kReceive_Frame_Size = 170;
inline constexpr std::size_t kHeader_Size = 3;

// Builds one frame: the header, then payload fields appended in order. A field that would not fit
// the capacity is dropped and marks the frame failed; `Bytes` always carries the current length
// in byte 0.
class Front_End_Frame {
public:
    explicit Front_End_Frame(std::uint8_t id, std::size_t capacity = kCommand_Frame_Capacity);

    Front_End_Frame& U8(std::uint8_t value);
    Front_End_Frame& BE16(std::uint32_t value);  // low 16 bits, most significant byte first
    Front_End_Frame& BE24(std::uint32_t value);
    Front_End_Frame& BE32(std::uint32_t value);
    Front_End_Frame& LE16(std::uint32_t value);  // least significant byte first
    Front_End_Frame& LE24(std::uint32_t value);
    Front_End_Frame& LE32(std::uint32_t value);
    Front_End_Frame& F32(float value);  // IEEE 754, little-endian (the MSP430's memory order)
    Front_End_Frame& Raw(std::span<const std::uint8_t> bytes);

    [[nodiscard]] bool Ok() const { return ok_; }
    std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), bytes_.size()}; }
    std::uint8_t Id() const { return bytes_[2]; }

private:
    bool Room(std::size_t count);

    std::vector<std::uint8_t> bytes_;
    std::size_t capacity_;
    bool ok_ = true;
};

// Wire form of a frame: 0xFE, stuffed bytes, 0xFC.
std::vector<std::uint8_t> Encode_Frame(std::span<const std::uint8_t> frame);
// The same into a fixed buffer (the engine's transmit buffer); returns the encoded length, or 0
// when it does not fit.
[[nodiscard]] std::size_t Encode_Frame(std::span<const std::uint8_t> frame, std::span<std::uint8_t> out);

enum class Frame_Error : std::uint8_t {
    None,
    Too_Long,         // more bytes than the decoder's bound before the end byte
    Too_Short,        // fewer than the three header bytes
    Length_Mismatch,  // byte 0 differs from the number of bytes received
    Bad_Escape,       // 0x7D followed by a start or end byte
    Unterminated,     // a start byte arrived inside a frame: the partial frame is dropped
};

const char* Frame_Error_Name(Frame_Error error);

// Incremental decoder of the wire form. Bytes outside a frame are skipped; a malformed frame is
// reported once and dropped, and decoding resumes at the next start byte.
class Frame_Decoder {
public:
    enum class Status : std::uint8_t { Need_More, Frame_Ready, Error };

    explicit Frame_Decoder(std::size_t max_frame_bytes = kReceive_Frame_Size);

    // One byte. After Frame_Ready, `Frame` holds the frame until the next call; after Error,
    // `Last_Error` says why.
    Status Push(std::uint8_t byte);
    std::span<const std::uint8_t> Frame() const { return {frame_.data(), frame_.size()}; }
    Frame_Error Last_Error() const { return error_; }
    std::size_t Skipped_Bytes() const { return skipped_; }
    void Reset();

private:
    enum class State : std::uint8_t { Idle, In_Frame, Escape, Discard };

    Status Fail(Frame_Error error, State next);

    std::vector<std::uint8_t> frame_;
    std::size_t max_;
    State state_ = State::Idle;
    Frame_Error error_ = Frame_Error::None;
    std::size_t skipped_ = 0;
};

// Everything a buffer yields, in order.
struct Decoded_Bytes {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<Frame_Error> errors;
};
Decoded_Bytes Decode_All(Frame_Decoder& decoder, std::span<const std::uint8_t> bytes);

// One message of "I2C_Queue", as the platform's I2C side writes it: the decoded reply frame
// (length byte first), zero-padded to 170 bytes.
struct I2C_Receive_Frame {
    std::uint8_t bytes[kReceive_Frame_Size];

    std::uint8_t Length() const { return bytes[0]; }
    std::uint8_t Reply_Id() const { return bytes[2]; }
    std::span<const std::uint8_t> Frame() const { return {bytes, Length()}; }
};
static_assert(sizeof(I2C_Receive_Frame) == 170);
static_assert(alignof(I2C_Receive_Frame) == 1);

inline constexpr const char* kI2C_Queue_Name = "I2C_Queue";

// Wraps a decoded reply frame into a queue message; false when the frame is shorter than its
// header, longer than a message or its length byte disagrees with its size.
[[nodiscard]] bool Make_Receive_Frame(std::span<const std::uint8_t> frame, I2C_Receive_Frame& out);

// The bytes of a message past its frame are the I2C side's. Its last four carry, little-endian,
// the tick count (platform::Get_Tick_Count) at which the frame came off the bus, which for a data
// frame is when the front end measured its readings: the front end sends a frame as soon as its
// conversions end, so its time is the samples' own and not the time the engine got round to
// reading the queue. 0, and every frame too long to leave the room, carries no stamp.
inline constexpr std::size_t kReceive_Stamp_Offset = kReceive_Frame_Size - 4;
// False, nothing written, when the frame reaches into the stamp's bytes.
bool Stamp_Receive_Frame(I2C_Receive_Frame& message, std::uint32_t tick_ms);
// The stamp of a whole queue message; 0 when it carries none (a shorter message, or a frame that
// reaches into the stamp's bytes).
[[nodiscard]] std::uint32_t Receive_Frame_Stamp(std::span<const std::uint8_t> message);

// --- Readings of the analogue inputs ------------------------------------------------------------
// A reading is a 20-bit offset-binary code, sent as 3 bytes little-endian: bit 19 set means
// positive (polarity 1), the magnitude is the code's distance from 0x80000. Signed values are
// clamped to the ADC's span of +/-0x7FFFF.
inline constexpr std::int32_t kReading_Full_Scale = 0x7FFFF;
inline constexpr std::uint32_t kReading_Zero = 0x80000;
// Millivolts per code step: 2.5 V reference over 2^19.
inline constexpr double kMillivolts_Per_Code = 2500.0 / 524288.0;

struct Reading {
    std::uint8_t polarity;  // 1 positive, 0 negative
    std::uint32_t magnitude;
};

std::array<std::uint8_t, 3> Encode_Reading(std::int32_t signed_code);
Reading Decode_Reading(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2);

// --- Channel data (reply 2) --------------------------------------------------------------------
inline constexpr int kAnalog_Inputs = 16;
inline constexpr int kInputs = 20;  // 16 analogue, then 4 counter inputs

struct Channel_Entry {
    std::uint8_t input;
    Reading reading;     // inputs 0-15
    std::int32_t count;  // inputs 16-19
};

// Entries of a channel-data frame as the engine reads them: an input that `enabled` does not
// mark takes one byte; an entry cut short by the length byte ends the frame.
std::vector<Channel_Entry> Parse_Channel_Data(std::span<const std::uint8_t> frame,
                                              const std::array<bool, kInputs>& enabled);

// Appending entries to a channel-data frame.
void Append_Analog_Entry(Front_End_Frame& frame, std::uint8_t input, std::int32_t signed_code);
void Append_Counter_Entry(Front_End_Frame& frame, std::uint8_t input, std::int32_t count);

}  // namespace frontend
