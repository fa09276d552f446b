#pragma once

// What the program that owns the screen lends the settings library so that Screen_Capture can
// save the display: the frame as last drawn and an encoder of it to JPEG. The library draws
// nothing itself; without a display lent, a capture fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Param_Store {

class Display_Capture {
public:
    struct Frame {
        std::uint32_t Width = 0;
        std::uint32_t Height = 0;
        // Width x Height pixels, top row first, 0x00RRGGBB each.
        std::vector<std::uint32_t> Pixels;
    };

    virtual ~Display_Capture() = default;
    // The display as last drawn (nothing pending is waited for).
    virtual Frame Current_Frame() = 0;
    // The frame as a JPEG file's bytes; empty when it cannot be encoded.
    virtual std::vector<std::uint8_t> Encode_Jpeg(const Frame& frame) = 0;
};

// The display of this process, set by the program that owns the screen; null takes it back. The
// library holds a reference until it is replaced.
void Set_Display_Capture(std::shared_ptr<Display_Capture> display);
std::shared_ptr<Display_Capture> Get_Display_Capture();

// The folder screenshots go to, with its trailing "/": the current user's folder beside its
// "Config" settings folder (the process's current path with its last "Config" taken off), on the
// internal flash. Every screenshot path is built here.
std::wstring Screen_Capture_Folder();

// Screen_Capture's answer when nothing was saved.
inline constexpr std::wstring_view Screen_Capture_Error = L"Error while writing into file";

}  // namespace Param_Store
