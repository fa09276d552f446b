/*
 * Builds, encodes, decodes and interprets the byte frames of the front-end link. Outgoing data
 * goes through Front_End_Frame, whose appenders keep the length byte current, and then through
 * Encode_Frame, which adds the delimiters and stuffing. Incoming bytes go one at a time through
 * Frame_Decoder::Push, which undoes the stuffing and checks the length. A decoded frame can be
 * wrapped into a fixed-size queue message, given a tick stamp, and parsed into channel entries.
 * Both directions share the escape rule in Stuffed, so a change there alters encoder and decoder
 * together.
 */
#include "common/frontend/Front_End_Frame.h"

#include <algorithm>
#include <cstring>

namespace frontend {

Front_End_Frame::Front_End_Frame(std::uint8_t id, std::size_t capacity)
    : bytes_{kHeader_Size, 1, id}, capacity_(std::max(capacity, kHeader_Size)) {
    // Room keeps the size within capacity_, so appending never reallocates after this.
    bytes_.reserve(capacity_);
}

// Failure is sticky: after one refused field, later ones are refused too, even if they would fit.
// The payload therefore never continues past a gap.
bool Front_End_Frame::Room(std::size_t count) {
    // The length byte limits a frame to 255 bytes whatever the buffer.
    if (!ok_ || bytes_.size() + count > capacity_ || bytes_.size() + count > 255) {
        ok_ = false;
        return false;
    }
    return true;
}

Front_End_Frame& Front_End_Frame::U8(std::uint8_t value) {
    if (Room(1)) {
        bytes_.push_back(value);
        bytes_[0] = static_cast<std::uint8_t>(bytes_.size());
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::BE16(std::uint32_t value) {
    // Room for the whole field is claimed first, so the nested calls cannot fail halfway and leave
    // part of a number in the frame.
    if (Room(2)) {
        U8(static_cast<std::uint8_t>(value >> 8)).U8(static_cast<std::uint8_t>(value));
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::BE24(std::uint32_t value) {
    if (Room(3)) {
        // BE16 drops the bits above 15, so value needs no mask: 0x123456 gives 12, then 34 56.
        U8(static_cast<std::uint8_t>(value >> 16)).BE16(value);
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::BE32(std::uint32_t value) {
    if (Room(4)) {
        BE16(value >> 16).BE16(value);
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::LE16(std::uint32_t value) {
    if (Room(2)) {
        U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::LE24(std::uint32_t value) {
    if (Room(3)) {
        LE16(value).U8(static_cast<std::uint8_t>(value >> 16));
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::LE32(std::uint32_t value) {
    if (Room(4)) {
        LE16(value).LE16(value >> 16);
    }
    return *this;
}

Front_End_Frame& Front_End_Frame::F32(float value) {
    std::uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return LE32(bits);
}

Front_End_Frame& Front_End_Frame::Raw(std::span<const std::uint8_t> bytes) {
    if (Room(bytes.size())) {
        for (std::uint8_t b : bytes) {
            U8(b);
        }
    }
    return *this;
}

namespace {

bool Needs_Stuffing(std::uint8_t b) { return b == kEscape_Byte || b == kStart_Byte || b == kEnd_Byte; }

// 0x7D travels as 0x7D 0x7D; the start and end bytes as 0x7D followed by the byte XOR 0x7D.
std::uint8_t Stuffed(std::uint8_t b) {
    // The mapping is its own inverse, which lets Push use it for unstuffing: 0xFE becomes 0x83 and
    // 0x83 becomes 0xFE. Neither 0x83 nor 0x81 (from 0xFC) is a delimiter, so a raw start or end
    // byte never occurs inside an encoded frame.
    return b == kEscape_Byte ? kEscape_Byte : static_cast<std::uint8_t>(b ^ kEscape_Byte);
}

}  // namespace

std::vector<std::uint8_t> Encode_Frame(std::span<const std::uint8_t> frame) {
    std::vector<std::uint8_t> out;
    out.reserve(2 + 2 * frame.size());
    out.push_back(kStart_Byte);
    for (std::uint8_t b : frame) {
        if (Needs_Stuffing(b)) {
            out.push_back(kEscape_Byte);
            out.push_back(Stuffed(b));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(kEnd_Byte);
    return out;
}

std::size_t Encode_Frame(std::span<const std::uint8_t> frame, std::span<std::uint8_t> out) {
    std::vector<std::uint8_t> encoded = Encode_Frame(frame);
    // 0 cannot be mistaken for a length, since even an empty frame encodes to two bytes. out is
    // untouched in that case.
    if (encoded.size() > out.size()) {
        return 0;
    }
    std::copy(encoded.begin(), encoded.end(), out.begin());
    return encoded.size();
}

const char* Frame_Error_Name(Frame_Error error) {
    switch (error) {
        case Frame_Error::None: return "none";
        case Frame_Error::Too_Long: return "too long";
        case Frame_Error::Too_Short: return "too short";
        case Frame_Error::Length_Mismatch: return "length mismatch";
        case Frame_Error::Bad_Escape: return "bad escape";
        case Frame_Error::Unterminated: return "unterminated";
    }
    return "unknown";
}

Frame_Decoder::Frame_Decoder(std::size_t max_frame_bytes) : max_(max_frame_bytes) { frame_.reserve(max_); }

// The count of skipped bytes survives a reset.
void Frame_Decoder::Reset() {
    frame_.clear();
    state_ = State::Idle;
    error_ = Frame_Error::None;
}

Frame_Decoder::Status Frame_Decoder::Fail(Frame_Error error, State next) {
    error_ = error;
    frame_.clear();
    state_ = next;
    return Status::Error;
}

Frame_Decoder::Status Frame_Decoder::Push(std::uint8_t byte) {
    // In Discard the rest of an over-long frame is dropped without being counted as noise. A start
    // byte ends the discarding as well, so a lost end byte does not cost the next frame.
    if (state_ == State::Idle || state_ == State::Discard) {
        if (byte == kStart_Byte) {
            frame_.clear();
            error_ = Frame_Error::None;
            state_ = State::In_Frame;
        } else if (state_ == State::Idle) {
            ++skipped_;  // noise between frames
        } else if (byte == kEnd_Byte) {
            state_ = State::Idle;  // the end of the over-long frame
        }
        return Status::Need_More;
    }

    if (byte == kStart_Byte) {
        // A start inside a frame (also right after an escape) begins the next frame: the broken one
        // is dropped, the new one is kept.
        Frame_Error why = state_ == State::Escape ? Frame_Error::Bad_Escape : Frame_Error::Unterminated;
        return Fail(why, State::In_Frame);
    }
    if (byte == kEnd_Byte) {
        if (state_ == State::Escape) {
            return Fail(Frame_Error::Bad_Escape, State::Idle);
        }
        // Must come before the length comparison: FE FC leaves frame_ empty, and frame_[0] would
        // not exist.
        if (frame_.size() < kHeader_Size) {
            return Fail(Frame_Error::Too_Short, State::Idle);
        }
        if (frame_[0] != frame_.size()) {
            return Fail(Frame_Error::Length_Mismatch, State::Idle);
        }
        state_ = State::Idle;
        error_ = Frame_Error::None;
        return Status::Frame_Ready;
    }

    std::uint8_t value = byte;
    if (state_ == State::Escape) {
        value = Stuffed(byte);
        state_ = State::In_Frame;
    } else if (byte == kEscape_Byte) {
        state_ = State::Escape;
        return Status::Need_More;
    }
    // Tested after unstuffing, so an escape pair counts as one byte against the bound. Exactly
    // max_ bytes are accepted; the next one fails.
    if (frame_.size() >= max_) {
        return Fail(Frame_Error::Too_Long, State::Discard);
    }
    frame_.push_back(value);
    return Status::Need_More;
}

// The decoder keeps its state between calls, so a frame split over two buffers is completed by the
// second call.
Decoded_Bytes Decode_All(Frame_Decoder& decoder, std::span<const std::uint8_t> bytes) {
    Decoded_Bytes result;
    for (std::uint8_t b : bytes) {
        switch (decoder.Push(b)) {
            case Frame_Decoder::Status::Frame_Ready: {
                auto frame = decoder.Frame();
                // Copied because the decoder reuses its buffer for the next frame.
                result.frames.emplace_back(frame.begin(), frame.end());
                break;
            }
            case Frame_Decoder::Status::Error: result.errors.push_back(decoder.Last_Error()); break;
            case Frame_Decoder::Status::Need_More: break;
        }
    }
    return result;
}

bool Make_Receive_Frame(std::span<const std::uint8_t> frame, I2C_Receive_Frame& out) {
    if (frame.size() < kHeader_Size || frame.size() > kReceive_Frame_Size || frame[0] != frame.size()) {
        return false;
    }
    // Clears the stamp bytes too, so an unstamped message reads back as stamp 0 and not as
    // leftovers of an earlier one.
    std::memset(out.bytes, 0, sizeof out.bytes);
    std::copy(frame.begin(), frame.end(), out.bytes);
    return true;
}

bool Stamp_Receive_Frame(I2C_Receive_Frame& message, std::uint32_t tick_ms) {
    // The offset is 166: a 166-byte frame fills bytes 0 to 165 and can still be stamped, a
    // 167-byte one cannot.
    if (message.Length() > kReceive_Stamp_Offset) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        message.bytes[kReceive_Stamp_Offset + i] = static_cast<std::uint8_t>(tick_ms >> (8 * i));
    }
    return true;
}

std::uint32_t Receive_Frame_Stamp(std::span<const std::uint8_t> message) {
    if (message.size() < kReceive_Frame_Size || message[0] > kReceive_Stamp_Offset) return 0;
    std::uint32_t tick = 0;
    for (std::size_t i = 0; i < 4; ++i) tick |= std::uint32_t{message[kReceive_Stamp_Offset + i]} << (8 * i);
    return tick;
}

std::array<std::uint8_t, 3> Encode_Reading(std::int32_t signed_code) {
    // Clamping keeps the code between 1 and 0xFFFFF, within 20 bits. For example, -1 becomes
    // 0x7FFFF and is sent as FF FF 07.
    std::int32_t value = std::clamp(signed_code, -kReading_Full_Scale, kReading_Full_Scale);
    auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(kReading_Zero) + value);
    return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code >> 16)};
}

Reading Decode_Reading(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2) {
    std::uint32_t code = d0 | (std::uint32_t{d1} << 8) | (std::uint32_t{d2} << 16);
    if (code & kReading_Zero) {
        return {1, code & static_cast<std::uint32_t>(kReading_Full_Scale)};
    }
    // Negating modulo 2^32 and keeping 19 bits gives the distance below zero: 0x7FFFF yields 1.
    // Bits 20 to 23 of the received code have no influence.
    return {0, (0u - code) & static_cast<std::uint32_t>(kReading_Full_Scale)};
}

// The enabled table has to agree with the inputs the sender gave values for. If an unmarked input
// is followed by a value, those bytes are taken as input numbers and the rest of the frame is
// misread.
std::vector<Channel_Entry> Parse_Channel_Data(std::span<const std::uint8_t> frame,
                                              const std::array<bool, kInputs>& enabled) {
    std::vector<Channel_Entry> entries;
    if (frame.empty()) {
        return entries;
    }
    // The smaller of the two bounds keeps reads inside the span even when the length byte claims
    // more.
    std::size_t end = std::min<std::size_t>(frame[0], frame.size());
    std::size_t i = kHeader_Size;
    while (i < end) {
        std::uint8_t input = frame[i];
        // The range test comes first and guards the array index against input bytes of 20 and
        // above.
        bool on = input < kInputs && enabled[input];
        if (!on) {
            ++i;
            continue;
        }
        if (input < kAnalog_Inputs) {
            if (i + 4 > end) {
                break;
            }
            entries.push_back({input, Decode_Reading(frame[i + 1], frame[i + 2], frame[i + 3]), 0});
            i += 4;
        } else {
            if (i + 5 > end) {
                break;
            }
            std::uint32_t raw = frame[i + 1] | (std::uint32_t{frame[i + 2]} << 8) |
                                (std::uint32_t{frame[i + 3]} << 16) | (std::uint32_t{frame[i + 4]} << 24);
            // Counter entries carry a fixed reading of {1, 0}; only count is meaningful. The cast
            // makes FF FF FF FF a count of -1.
            entries.push_back({input, {1, 0}, static_cast<std::int32_t>(raw)});
            i += 5;
        }
    }
    return entries;
}

// Writes the four-byte layout that Parse_Channel_Data reads: the input number, then the code, low
// byte first.
void Append_Analog_Entry(Front_End_Frame& frame, std::uint8_t input, std::int32_t signed_code) {
    auto code = Encode_Reading(signed_code);
    frame.U8(input).Raw(code);
}

void Append_Counter_Entry(Front_End_Frame& frame, std::uint8_t input, std::int32_t count) {
    frame.U8(input).LE32(static_cast<std::uint32_t>(count));
}

}  // namespace frontend
