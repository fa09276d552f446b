/*
 * Translates between typed values and whole unstuffed frames, with the length in byte 0, the id in
 * byte 2 and the payload from byte 3. Encoders append to a Front_End_Frame and report trouble only
 * by leaving it failed, so callers have to check it before sending. Decoders first go through
 * Frame_Of or Reply_Of, and the fixed offsets they read afterwards rely on the minimum length
 * proved there. Integers are big-endian in commands but little-endian in replies; floats are
 * little-endian in both.
 */
#include "common/frontend/Front_End_Payloads.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace frontend {

namespace {

// A decoded frame of the given id whose length byte covers at least `minimum` bytes.
bool Frame_Of(std::span<const std::uint8_t> frame, std::uint8_t id, std::size_t minimum) {
    // The size test comes first, so bytes 0 and 2 are not read from a shorter span. The length
    // byte must equal the span size, not merely fit in it.
    if (frame.size() < kHeader_Size || frame[0] != frame.size() || frame[2] != id) {
        return false;
    }
    return frame.size() >= minimum;
}

// Takes the minimum from kReply_Table and also caps the frame at 170 bytes. An id missing from
// that table needs only its header, so a caller that accepts arbitrary ids must check for payload
// itself.
bool Reply_Of(std::span<const std::uint8_t> frame, std::uint8_t id) {
    return frame.size() >= kHeader_Size && frame[0] == frame.size() && frame[2] == id &&
           Reply_Length_Valid(id, frame.size());
}

// Bytes 0x12 0x34 give 0x1234. There is no bounds check: the caller must have proved that at +
// bytes lies within the frame, and bytes may be at most 4.
std::uint32_t BE(std::span<const std::uint8_t> f, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | f[at + static_cast<std::size_t>(i)];
    }
    return v;
}

std::uint32_t LE(std::span<const std::uint8_t> f, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Runs from the last byte down, so the first byte ends up lowest: 0x34 0x12 gives 0x1234. The
    // same bounds rule holds as for BE.
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | f[at + static_cast<std::size_t>(i)];
    }
    return v;
}

float F32_At(std::span<const std::uint8_t> f, std::size_t at) {
    std::uint32_t bits = LE(f, at, 4);
    float value = 0;
    // Copying the bits avoids the aliasing and alignment trouble of a pointer cast, and building
    // them with LE makes the result independent of the host's byte order.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Keeps the low 8 bits without a range check: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low(std::int32_t v) { return static_cast<std::uint8_t>(v); }

// Payload shapes of the commands that carry a point, a value or both. The encoder and the decoder
// both switch on this, so a shape has to change in both, and its size plus 3 must equal the
// command's length in kCommand_Table; Sign16, for example, is 1 + 1 + 2 bytes, giving 7.
enum class Layout { Sign16, Minus_One, BE16, BE24, BE32, Byte, TC_Float, BE16_Extra, None };

Layout Calibration_Layout(std::uint8_t id) {
    switch (id) {
        case 18:
        case 19:
        case 20:
        case 21:
        case 54:
        case 55:
        case 56:
        case 57: return Layout::Sign16;
        case 22: return Layout::Minus_One;
        case 23:
        case 24: return Layout::BE16;
        case 25:
        case 26:
        case 27:
        case 28: return Layout::BE24;
        case 7: return Layout::BE32;
        case 13:
        case 29: return Layout::Byte;
        case 42:
        case 43: return Layout::TC_Float;
        case 51:
        case 52: return Layout::BE16_Extra;
        default: return Layout::None;
    }
}

}  // namespace

// Sends the bare header, which is complete only for commands whose table length is 3.
Front_End_Frame Encode_Command(Command id) { return Front_End_Frame(Id(id)); }

Front_End_Frame Encode_Write_Config(const Write_Config& config) {
    Front_End_Frame frame(Id(Command::WRITE_CONFIG));
    frame.BE24(config.period_ms);
    // The count travels in one byte; 256 entries would be announced as 0. Smaller lists can still
    // exceed the frame's capacity, in which case the appends below fail the frame.
    if (config.entries.size() > 255) {
        frame.Raw(std::vector<std::uint8_t>(kCommand_Frame_Capacity));  // marks the frame failed
        return frame;
    }
    frame.U8(static_cast<std::uint8_t>(config.entries.size()));
    for (const auto& e : config.entries) {
        frame.U8(e.input).U8(e.input_type).U8(e.sensor_type).U8(e.sub_type);
    }
    return frame;
}

std::optional<Write_Config> Decode_Write_Config(std::span<const std::uint8_t> frame) {
    if (!Frame_Of(frame, Id(Command::WRITE_CONFIG), 7)) {
        return std::nullopt;
    }
    std::size_t count = frame[6];
    // An exact match, so the loop below stays inside the frame and no trailing bytes are ignored:
    // 2 entries need 15 bytes.
    if (frame.size() != 7 + 4 * count) {
        return std::nullopt;
    }
    Write_Config config{BE(frame, 3, 3), {}};
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = 7 + 4 * i;
        config.entries.push_back({frame[at], frame[at + 1], frame[at + 2], frame[at + 3]});
    }
    return config;
}

bool Is_Calibration_Command(std::uint8_t id) { return Calibration_Layout(id) != Layout::None; }

// Ids without a layout yield a failed frame. Layouts that have no place for point or extra drop
// them silently.
Front_End_Frame Encode_Calibration_Command(Command id, std::int32_t point, std::int32_t value,
                                           std::int32_t extra) {
    Front_End_Frame frame(Id(id));
    auto v = static_cast<std::uint32_t>(value);
    switch (Calibration_Layout(Id(id))) {
        case Layout::Sign16:
            // Sign and magnitude, not two's complement: point 2 with value -1500 is sent as 02 00
            // 05 DC. Zero gets sign 1.
            frame.U8(Low(point)).U8(value >= 0 ? 1 : 0).BE16(static_cast<std::uint32_t>(std::abs(value)));
            break;
        // One-based here and zero-based on the wire; the decoder adds the 1 back.
        case Layout::Minus_One: frame.U8(Low(value - 1)); break;
        case Layout::BE16: frame.U8(Low(point)).BE16(v); break;
        case Layout::BE24: frame.U8(Low(point)).BE24(v); break;
        case Layout::BE32: frame.BE32(v); break;
        case Layout::Byte: frame.U8(Low(value)); break;
        // The point is zero-based on the wire, and value counts thousandths: point 1 with 25000 is
        // sent as 0 and 25.0.
        case Layout::TC_Float: frame.U8(Low(point - 1)).F32(static_cast<float>(value) / 1000.0f); break;
        case Layout::BE16_Extra: frame.U8(Low(point)).BE16(v).U8(Low(extra)); break;
        case Layout::None: frame.Raw(std::vector<std::uint8_t>(kCommand_Frame_Capacity)); break;
    }
    return frame;
}

std::optional<Calibration_Values> Decode_Calibration_Command(std::span<const std::uint8_t> frame) {
    if (frame.size() < kHeader_Size) {
        return std::nullopt;
    }
    std::uint8_t id = frame[2];
    auto info = Find_Command(id);
    Layout layout = Calibration_Layout(id);
    // The order matters: info is tested before it is dereferenced. Frame_Of alone would admit
    // longer frames, so the size must also equal the table length, which covers the offsets used
    // below.
    if (layout == Layout::None || !info || !Frame_Of(frame, id, info->length) ||
        frame.size() != info->length) {
        return std::nullopt;
    }
    Calibration_Values out{id, 0, 0, 0};
    switch (layout) {
        case Layout::Sign16: {
            out.point = frame[3];
            auto magnitude = static_cast<std::int32_t>(BE(frame, 5, 2));
            // Any nonzero sign byte counts as positive, though the encoder sends only 0 or 1.
            out.value = frame[4] ? magnitude : -magnitude;
            break;
        }
        case Layout::Minus_One: out.value = frame[3] + 1; break;
        case Layout::BE16:
            out.point = frame[3];
            out.value = static_cast<std::int32_t>(BE(frame, 4, 2));
            break;
        case Layout::BE24:
            out.point = frame[3];
            out.value = static_cast<std::int32_t>(BE(frame, 4, 3));
            break;
        case Layout::BE32: out.value = static_cast<std::int32_t>(BE(frame, 3, 4)); break;
        case Layout::Byte: out.value = frame[3]; break;
        case Layout::TC_Float:
            out.point = frame[3] + 1;
            // Rounds because the float may lie just below the decimal value: 700 travels as 0.7f,
            // about 0.69999999, and truncation would return 699.
            out.value =
                static_cast<std::int32_t>(std::lround(static_cast<double>(F32_At(frame, 4)) * 1000.0));
            break;
        case Layout::BE16_Extra:
            out.point = frame[3];
            out.value = static_cast<std::int32_t>(BE(frame, 4, 2));
            out.extra = frame[6];
            break;
        // Already refused above; listed so that the switch covers each layout.
        case Layout::None: return std::nullopt;
    }
    return out;
}

// The count goes out high byte first here, while the reply to the read command carries it low byte
// first: 0x1234 is 12 34 in this frame and 34 12 in the reply.
Front_End_Frame Encode_Write_Coulomb(std::int32_t count) {
    Front_End_Frame frame(Id(Command::WRITE_COULOMB_COUNT_COMMAND));
    frame.BE16(static_cast<std::uint32_t>(count));
    return frame;
}

std::optional<std::uint16_t> Decode_Write_Coulomb(std::span<const std::uint8_t> frame) {
    if (!Frame_Of(frame, Id(Command::WRITE_COULOMB_COUNT_COMMAND), 5)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(BE(frame, 3, 2));
}

Front_End_Frame Encode_Write_Hardware_Version(const std::array<std::int32_t, 6>& values) {
    Front_End_Frame frame(Id(Command::WRITE_HARDWARE_VERSION_COMMAND));
    // Each value is cut to one byte by Low; six of them after the header make the table length of
    // 9.
    for (std::int32_t v : values) {
        frame.U8(Low(v));
    }
    return frame;
}

std::optional<std::array<std::uint8_t, 6>> Decode_Write_Hardware_Version(
    std::span<const std::uint8_t> frame) {
    if (!Frame_Of(frame, Id(Command::WRITE_HARDWARE_VERSION_COMMAND), 9)) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 6> out{};
    // The minimum of 9 covers bytes 3 to 8. Further bytes are tolerated and ignored, unlike in the
    // calibration decoder.
    std::memcpy(out.data(), &frame[3], out.size());
    return out;
}

Front_End_Frame Encode_Write_Firmware_Version(const std::array<std::int32_t, 4>& values) {
    Front_End_Frame frame(Id(Command::WRITE_FIRMWARE_VERSION_COMMAND));
    for (std::int32_t v : values) {
        frame.U8(Low(v));
    }
    return frame;
}

std::optional<std::array<std::uint8_t, 4>> Decode_Write_Firmware_Version(
    std::span<const std::uint8_t> frame) {
    if (!Frame_Of(frame, Id(Command::WRITE_FIRMWARE_VERSION_COMMAND), 7)) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> out{};
    std::memcpy(out.data(), &frame[3], out.size());
    return out;
}

// SENSOR1 names its input before the float, 8 bytes in all, while SENSOR2 carries only the float,
// 7 bytes. Other ids give a failed frame.
Front_End_Frame Encode_Set_CJC_Offset(Command id, std::uint8_t input, float offset) {
    Front_End_Frame frame(Id(id));
    if (id == Command::SET_CJC_OFFSET_SENSOR1) {
        frame.U8(input).F32(offset);
    } else if (id == Command::SET_CJC_OFFSET_SENSOR2) {
        frame.F32(offset);
    } else {
        frame.Raw(std::vector<std::uint8_t>(kCommand_Frame_Capacity));
    }
    return frame;
}

std::optional<Cold_Junction_Offset> Decode_Set_CJC_Offset(std::span<const std::uint8_t> frame) {
    if (Frame_Of(frame, Id(Command::SET_CJC_OFFSET_SENSOR1), 8)) {
        return Cold_Junction_Offset{frame[3], F32_At(frame, 4)};
    }
    if (Frame_Of(frame, Id(Command::SET_CJC_OFFSET_SENSOR2), 7)) {
        // This form has no input byte, so 0 is filled in; the result alone does not tell it from a
        // SENSOR1 offset for input 0.
        return Cold_Junction_Offset{0, F32_At(frame, 3)};
    }
    return std::nullopt;
}

Front_End_Frame Encode_Status_Reply(std::uint8_t id, std::uint8_t status) {
    Front_End_Frame frame(id, kReceive_Frame_Size);
    frame.U8(status);
    return frame;
}

std::optional<std::uint8_t> Decode_Status_Reply(std::span<const std::uint8_t> frame) {
    // Comparing the id with itself accepts any reply id. The explicit 4 protects the read of
    // frame[2] and keeps a bare header of an unlisted id, or of one such as 113, from passing its
    // id byte off as a status.
    if (frame.size() < 4 || !Reply_Of(frame, frame[2])) {
        return std::nullopt;
    }
    return frame[frame.size() - 1];
}

Front_End_Frame Encode_Coulomb_Reply(std::uint16_t count) {
    Front_End_Frame frame(Id(Reply::READ_COULOMB_COUNT_COMMAND), kReceive_Frame_Size);
    frame.LE16(count);
    return frame;
}

std::optional<std::uint16_t> Decode_Coulomb_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_COULOMB_COUNT_COMMAND))) {
        return std::nullopt;
    }
    // Read from the front of the payload, so extra trailing bytes do not shift the count.
    return static_cast<std::uint16_t>(LE(frame, 3, 2));
}

Front_End_Frame Encode_Serial_Number_Reply(std::int32_t serial) {
    Front_End_Frame frame(Id(Reply::READ_BOARD_SERIAL_NUM_COMMAND), kReceive_Frame_Size);
    frame.LE32(static_cast<std::uint32_t>(serial));
    return frame;
}

std::optional<std::int32_t> Decode_Serial_Number_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_BOARD_SERIAL_NUM_COMMAND))) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(LE(frame, 3, 4));
}

Front_End_Frame Encode_Hardware_Version_Reply(std::int32_t version) {
    Front_End_Frame frame(Id(Reply::READ_HARDWARE_VERSION_COMMAND), kReceive_Frame_Size);
    frame.LE32(static_cast<std::uint32_t>(version));
    return frame;
}

std::optional<std::int32_t> Decode_Hardware_Version_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_HARDWARE_VERSION_COMMAND))) {
        return std::nullopt;
    }
    // Taken from the end of the frame. In a 7-byte reply that is byte 3, as for the serial number,
    // but in a longer reply extra bytes before the version are skipped.
    return static_cast<std::int32_t>(LE(frame, frame.size() - 4, 4));
}

Front_End_Frame Encode_Firmware_Version_Reply(const std::array<std::uint8_t, 4>& version) {
    Front_End_Frame frame(Id(Reply::READ_FIRMWARE_VERSION_COMMAND), kReceive_Frame_Size);
    frame.Raw(version);
    return frame;
}

std::optional<std::array<std::uint8_t, 4>> Decode_Firmware_Version_Reply(
    std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_FIRMWARE_VERSION_COMMAND))) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> out{};
    std::memcpy(out.data(), &frame[frame.size() - 4], out.size());
    return out;
}

Front_End_Frame Encode_Product_Model_Reply(std::uint8_t model) {
    Front_End_Frame frame(Id(Reply::READ_PRODUCT_MODEL_COMMAND), kReceive_Frame_Size);
    frame.U8(model);
    return frame;
}

std::optional<std::uint8_t> Decode_Product_Model_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_PRODUCT_MODEL_COMMAND))) {
        return std::nullopt;
    }
    return frame[frame.size() - 1];
}

Front_End_Frame Encode_Board_Temperature_Reply(std::int16_t raw) {
    Front_End_Frame frame(Id(Reply::READ_BOARD_TEMPERATURE_COMMAND), kReceive_Frame_Size);
    frame.LE16(static_cast<std::uint16_t>(raw));
    return frame;
}

std::optional<std::int16_t> Decode_Board_Temperature_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_BOARD_TEMPERATURE_COMMAND))) {
        return std::nullopt;
    }
    // Going through int16 restores the sign: 0xFFF6 becomes -10. The battery reply has the same
    // layout but stays unsigned.
    return static_cast<std::int16_t>(LE(frame, frame.size() - 2, 2));
}

Front_End_Frame Encode_Battery_Temperature_Reply(std::uint16_t ohms) {
    Front_End_Frame frame(Id(Reply::READ_BATTERY_TEMPERATURE_COMMAND), kReceive_Frame_Size);
    frame.LE16(ohms);
    return frame;
}

std::optional<std::uint16_t> Decode_Battery_Temperature_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::READ_BATTERY_TEMPERATURE_COMMAND))) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(LE(frame, frame.size() - 2, 2));
}

Front_End_Frame Encode_Cold_Junction_Reply(std::int32_t cold_junction_code, std::uint8_t input,
                                           std::int32_t thermocouple_code) {
    Front_End_Frame frame(Id(Reply::CALIB_COLD_JUNCTION_COMMAND), kReceive_Frame_Size);
    // A zero byte, a 3-byte reading, the input and a second 3-byte reading make 8, or 11 with the
    // header, the table minimum. The decoder does not look at the zero byte.
    frame.U8(0).Raw(Encode_Reading(cold_junction_code)).U8(input).Raw(Encode_Reading(thermocouple_code));
    return frame;
}

std::optional<Cold_Junction_Measurement> Decode_Cold_Junction_Reply(std::span<const std::uint8_t> frame) {
    if (!Reply_Of(frame, Id(Reply::CALIB_COLD_JUNCTION_COMMAND))) {
        return std::nullopt;
    }
    return Cold_Junction_Measurement{Decode_Reading(frame[4], frame[5], frame[6]), frame[7],
                                     Decode_Reading(frame[8], frame[9], frame[10])};
}

Front_End_Frame Encode_Calibration_Block(std::uint8_t reply_id, std::span<const float> store) {
    // Room for 255 bytes, the most a length byte can state, because reply 53 needs 3 + 192. Such a
    // frame can be built here, but Decode_Calibration_Block refuses it as longer than a receive
    // frame.
    Front_End_Frame frame(reply_id, 255);
    auto block = Find_Read_Back(reply_id);
    if (!block || store.size() < static_cast<std::size_t>(kCalibration_Store_Size)) {
        // 255 bytes cannot follow the header within the capacity, so the frame is left failed.
        frame.Raw(std::vector<std::uint8_t>(255));
        return frame;
    }
    for (std::size_t i = 0; i < block->bytes / 4u; ++i) {
        frame.F32(store[block->index + i]);
    }
    return frame;
}

// All checks come before the first write, so a refused frame leaves the store untouched. Only the
// floats of its own block change; the rest of the store keeps its values.
bool Decode_Calibration_Block(std::span<const std::uint8_t> frame, std::span<float> store) {
    if (frame.size() < kHeader_Size || store.size() < static_cast<std::size_t>(kCalibration_Store_Size)) {
        return false;
    }
    auto block = Find_Read_Back(frame[2]);
    if (!block || !Reply_Of(frame, frame[2])) {
        return false;
    }
    for (std::size_t i = 0; i < block->bytes / 4u; ++i) {
        // For reply 61, 96 bytes are 24 floats: frame bytes 3 to 98 go to store[120] through
        // store[143]. Reply_Of has already proved the 99 bytes this needs.
        store[block->index + i] = F32_At(frame, kHeader_Size + 4 * i);
    }
    return true;
}

}  // namespace frontend
