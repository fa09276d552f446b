/*
 * Rebuilds frames from a byte stream with a small state machine whose state outlives each call, so
 * a frame may start in one push and end in a later one.
 */
#include "sim/devsim/Reply_Frames.h"

#include "common/frontend/Front_End_Frame.h"

namespace devsim {

std::vector<std::vector<std::uint8_t>> Reply_Deframer::Push(std::span<const std::uint8_t> wire) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint8_t byte : wire) {
        if (byte == frontend::kStart_Byte) {
            if (in_frame_) ++dropped_;
            frame_.clear();
            in_frame_ = true;
            escape_ = false;
            continue;
        }
        if (!in_frame_) continue;
        if (byte == frontend::kEnd_Byte) {
            in_frame_ = false;
            // An escape still pending here has lost the byte it announced, so the frame is
            // incomplete.
            if (frame_.empty() || frame_.size() > frontend::kReceive_Frame_Size || escape_) {
                ++dropped_;
            } else {
                frames.push_back(frame_);
            }
            continue;
        }
        if (escape_) {
            escape_ = false;
            // A doubled escape stands for itself, since the XOR would give 0; with escape 0x7D,
            // the byte 0x83 becomes 0xFE.
            frame_.push_back(byte == frontend::kEscape_Byte
                                 ? byte
                                 : static_cast<std::uint8_t>(byte ^ frontend::kEscape_Byte));
        } else if (byte == frontend::kEscape_Byte) {
            escape_ = true;
            continue;
        } else {
            frame_.push_back(byte);
        }
        // One byte over the limit is kept so that the end byte still finds the frame too long,
        // while a missing end byte cannot grow the buffer.
        if (frame_.size() > frontend::kReceive_Frame_Size + 1)
            frame_.resize(frontend::kReceive_Frame_Size + 1);
    }
    return frames;
}

}  // namespace devsim
