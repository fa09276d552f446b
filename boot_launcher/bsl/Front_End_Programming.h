#pragma once

// Programming the front end's MSP430 through its bootstrap loader: erase, unlock with the default
// password, version query, the image in data frames of 256 bytes from 0x8000, the vector section
// in one frame, then the reset pulse. Whether the erase was answered at all tells whether the
// loader was there; once it erased the program, the password and every frame of the image must be
// acknowledged as carried out, or the front end is left without a whole program.

#include <cstdint>
#include <span>

#include "boot_launcher/bsl/Bsl_Link.h"
#include "boot_launcher/bsl/Ti_Txt_Image.h"
#include "platform/fs/File_Stream.h"

namespace launcher {

inline constexpr std::size_t Image_Block_Size = 256;

struct Programming_Result {
    // The mass erase, or its retry after the pin entry sequence, got an answer: the loader was
    // there, so the front end now holds (an attempt at) the new image. The installation stores
    // the new front-end version only then.
    bool erase_answered = false;
    bool entered_by_pins = false;  // the first erase went unanswered and the pin sequence ran
    // The erase answered, and the password, every data frame and the vector frame acknowledged as
    // carried out: the front end holds the whole new program.
    bool program_written = false;
};

// The whole run over a checked image; it always ends with the reset pulse.
[[nodiscard]] Programming_Result Program_Front_End(Bsl_Host& host, const Front_End_Image& image);

struct Front_End_Run {
    Image_Status image_status = Image_Status::Bad_Layout;
    Programming_Result programming;
};

// The run as the installation starts it, on the image file it opened. The image is read and
// checked whole first: one outside the accepted layout or beyond its buffers ends the run before
// anything is sent, so the front end is neither erased nor reset (the installation then reports
// an unusable front-end image). The file is closed either way.
[[nodiscard]] Front_End_Run Program_Front_End(Bsl_Host& host, platform::fs::Stream image_file);

// The image in data frames of 256 bytes (the last one the rest), frame k at 0x8000 + 256 k,
// the progress event set before frames 0, 2, 4, ... Every frame is sent; true when the loader
// accepted each.
[[nodiscard]] bool Send_Image_Blocks(Bsl_Host& host, Serial_Port* port,
                                     std::span<const std::uint8_t> program);
// The vector section as one data frame at its own address; true when the loader accepted it.
[[nodiscard]] bool Send_Vector_Section(Serial_Port* port, const Front_End_Image& image);

}  // namespace launcher
