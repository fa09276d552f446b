#pragma once

// The device's display as the rest of the program sees it: the frame last drawn by the
// renderer. A screen capture copies it (as the device copies its display into a bitmap), and
// the window shows it. Any thread may read it; the UI thread writes it after each redraw.

#include "platform/render/Geometry.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::render {

class Display {
public:
    // The display of this process: 800 x 480, black until the first frame.
    static Display& Instance();

    Display(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Takes the rectangles of a frame of the display's size (32-bit pixels, 0x00RRGGBB).
    void Publish(const std::uint32_t* pixels, int stride_bytes, const std::vector<Rect>& rects);
    // The whole display as 32-bit pixels, rows top down; returns the number of the frame.
    std::uint64_t Copy(std::vector<std::uint32_t>& out) const;
    std::uint64_t Frame_Number() const;
    // Waits until a frame newer than `seen` arrives or the time passes; the newest number.
    std::uint64_t Wait_For_Frame(std::uint64_t seen, std::chrono::milliseconds timeout) const;
    // Called after each new frame, on the thread that published it (the window wakes on it);
    // an empty function ends the calls.
    void Set_Frame_Listener(std::function<void()> listener);

private:
    int width_, height_;
    mutable std::mutex mutex_;
    mutable std::condition_variable new_frame_;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t frame_ = 0;
    std::function<void()> listener_;  // guarded by mutex_
};

// Bytes in a row of a device-independent bitmap: rows are padded to a multiple of 4 bytes.
constexpr int Dib_Stride(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

// The display copied into a 24-bit device-independent bitmap of its size: header size 40,
// positive height (rows stored bottom-up), 1 plane, no compression, 3 bytes a pixel in blue,
// green, red order, each row padded to Dib_Stride.
struct Display_Capture {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 24;
    int stride = 0;
    std::vector<std::uint8_t> bits;  // row 0 is the bottom row of the screen
    // The first stored row (the bottom row of the screen).
    const std::uint8_t* First_Row() const { return bits.data(); }
};

Display_Capture Capture_Display(const Display& display = Display::Instance());

}  // namespace platform::render

namespace platform::render {

// The display as it shows now written as a PNG file (any thread): what a screenshot command of
// the device's tools saves. False with a message when it cannot be written.
[[nodiscard]] bool Save_Display_Png(const std::filesystem::path& path, std::string& error,
                                    const Display& display = Display::Instance());

}  // namespace platform::render
