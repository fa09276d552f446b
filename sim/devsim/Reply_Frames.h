#pragma once

// The I2C driver side of the front-end link: what the front end puts on the bus, cut into
// frames with the start byte, end byte and stuffing removed, ready to go into "I2C_Queue".
// The length byte is content here: a frame whose length byte disagrees with its size passes
// unchanged, so that the engine meets it as the front end sent it.

#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class Reply_Deframer {
public:
    // Frames completed by `wire`, in order. Bytes outside a frame are skipped; a frame cut by a
    // new start byte, or longer than a queue message, is dropped and counted.
    std::vector<std::vector<std::uint8_t>> Push(std::span<const std::uint8_t> wire);
    int Dropped() const { return dropped_; }

private:
    std::vector<std::uint8_t> frame_;
    bool in_frame_ = false;
    bool escape_ = false;
    int dropped_ = 0;
};

}  // namespace devsim
