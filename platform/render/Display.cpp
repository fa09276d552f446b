/*
 * Holds the last drawn frame behind one mutex and hands out copies of it, so readers on other
 * threads do not see pixels half written. Publish copies the changed rectangles in and raises the
 * frame number under the lock, then wakes waiters and calls the listener after releasing it. Copy
 * returns the pixels with the number of their frame, which a reader can pass to Wait_For_Frame to
 * learn of a newer one. The capture and PNG functions work from such a copy and repack it as blue,
 * green, red bytes.
 */
#include "platform/render/Display.h"

#include "platform/fs/File_Replace.h"
#include "platform/render/Image_Codec.h"

#include <algorithm>
#include <cstring>

namespace platform::render {

Display& Display::Instance() {
    // Never destroyed: the capture thread and the window may still use it while an exit() runs
    // the static destructors.
    static auto* const display = new Display(800, 480);
    return *display;
}

Display::Display(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

// The pixels pointer is the start of the whole frame, not of a rectangle, so rows are found by
// display coordinates. The frame number rises and the listener runs even when the list of
// rectangles is empty.
void Display::Publish(const std::uint32_t* pixels, int stride_bytes, const std::vector<Rect>& rects) {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        const Rect screen{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
        for (const Rect& r : rects) {
            // Widened to whole pixels, then cut to the screen, which keeps the copy below inside
            // both buffers: a span from -2.5 to 3.2 becomes 0 to 4.
            const Rect c = r.Pixel_Cover().Intersect(screen);
            if (c.Empty()) continue;
            const int x = static_cast<int>(c.x), y0 = static_cast<int>(c.y);
            const int w = static_cast<int>(c.width), h = static_cast<int>(c.height);
            for (int y = y0; y < y0 + h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    reinterpret_cast<const std::uint8_t*>(pixels) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_bytes));
                std::memcpy(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                     static_cast<std::size_t>(x)],
                            row + x, static_cast<std::size_t>(w) * 4);
            }
        }
        ++frame_;
        // Copied under the lock but called outside it: the mutex is not recursive, so a listener
        // that calls Copy while it was held would deadlock.
        listener = listener_;
    }
    new_frame_.notify_all();
    if (listener) listener();
}

void Display::Set_Frame_Listener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::uint64_t Display::Copy(std::vector<std::uint32_t>& out) const {
    std::lock_guard lock(mutex_);
    out = pixels_;
    return frame_;
}

std::uint64_t Display::Frame_Number() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

std::uint64_t Display::Wait_For_Frame(std::uint64_t seen, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Returns at once if the number already differs from the one seen, so a frame published before
    // the wait is not missed. After a timeout the result still equals the number seen.
    new_frame_.wait_for(lock, timeout, [&] { return frame_ != seen; });
    return frame_;
}

Display_Capture Capture_Display(const Display& display) {
    Display_Capture capture;
    capture.width = display.Width();
    capture.height = display.Height();
    // For 800 pixels: (19200 + 31) / 32 = 600, times 4 is 2400 bytes, with no padding needed.
    capture.stride = Dib_Stride(capture.width, 24);
    capture.bits.assign(static_cast<std::size_t>(capture.stride) * static_cast<std::size_t>(capture.height),
                        0);
    std::vector<std::uint32_t> pixels;
    (void)display.Copy(pixels);
    for (int y = 0; y < capture.height; ++y) {
        // Positive height: the first stored row is the bottom row of the screen.
        std::uint8_t* row = capture.bits.data() + static_cast<std::size_t>(capture.height - 1 - y) *
                                                      static_cast<std::size_t>(capture.stride);
        const std::uint32_t* source =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width);
        for (int x = 0; x < capture.width; ++x) {
            const std::uint32_t p = source[x];
            // The low byte of 0x00RRGGBB is blue, so the shifts yield blue, green, red in turn.
            row[3 * x] = static_cast<std::uint8_t>(p);
            row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return capture;
}

}  // namespace platform::render

namespace platform::render {

bool Save_Display_Png(const std::filesystem::path& path, std::string& error, const Display& display) {
    std::vector<std::uint32_t> pixels;
    (void)display.Copy(pixels);
    const int w = display.Width(), h = display.Height();
    // Packed without row padding, matching the stride of w * 3 passed to the encoder.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bgr[3 * i] = static_cast<std::uint8_t>(pixels[i]);
        bgr[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        bgr[3 * i + 2] = static_cast<std::uint8_t>(pixels[i] >> 16);
    }
    std::vector<std::uint8_t> file;
    if (!Encode_Png(Bgr_View{bgr.data(), w, h, w * 3}, file, error)) return false;
    // Replaced whole: a reader never sees half a picture.
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    // A non-zero result is taken as an errno value for the message.
    if (const int failed = platform::fs::Replace_Host_File(path, bytes); failed != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace platform::render
