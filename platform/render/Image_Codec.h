#pragma once

// Image files as bytes: the encoders of screen captures (JPEG, PNG, BMP from 24-bit
// blue-green-red rows) and the decoder of the pictures that Image elements show. Functions over
// bytes only; files are read and written by their callers.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::render {

// 24-bit pixels, 3 bytes each in blue, green, red order; `stride` bytes from the start of one
// row to the next; row 0 is the top row.
struct Bgr_View {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

[[nodiscard]] bool Encode_Jpeg(const Bgr_View& image, int quality, std::vector<std::uint8_t>& out,
                               std::string& error);
[[nodiscard]] bool Encode_Png(const Bgr_View& image, std::vector<std::uint8_t>& out, std::string& error);
// A Windows bitmap file: 14-byte file header, 40-byte bitmap header, 24-bit rows bottom row
// first, each padded with zero bytes to a multiple of 4.
[[nodiscard]] bool Encode_Bmp(const Bgr_View& image, std::vector<std::uint8_t>& out, std::string& error);

// A decoded picture: 32-bit pixels with premultiplied alpha in the frame's byte order
// (blue, green, red, alpha in memory), rows top down, 4 x width bytes each.
struct Decoded_Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// PNG, JPEG or BMP (24 or 32 bits, uncompressed) by the file's leading bytes.
[[nodiscard]] bool Decode_Image(std::span<const std::uint8_t> file, Decoded_Image& out, std::string& error);

}  // namespace platform::render
