#pragma once

// For tests: a frame held against its reference picture, one comparison for every test that has
// one (the pages' looks, the renderer's page of every element, the booted device's window).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Image_Codec.h"
#include "platform/render/Renderer.h"

namespace platform::render::testing {

inline std::vector<std::uint8_t> Picture_File_Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How closely a frame must match its reference picture. A pixel differs when one of its
// channels is off by more than the threshold: the anti-aliased edges of text and curves move by
// less than that between builds of the font libraries, while ink against a background is off by
// far more. A frame must match in every pixel by that measure: the smallest thing a page shows,
// one character of a caption, is a few dozen differing pixels, so any allowance in pixels would
// let a changed number or a missing icon's outline pass.
inline constexpr int Picture_Channel_Threshold = 48;
inline constexpr std::size_t Picture_Pixels_Allowed = 0;

// Empty when the frame (32-bit pixels, `stride` bytes a row) matches the reference picture of the
// same size from row `first_row` down; else what differs: how many pixels and the box that holds
// them all, for a person to look at.
inline std::string Reference_Mismatch(const std::uint32_t* frame, int stride, int width, int height,
                                      const Decoded_Image& reference, int first_row = 0) {
    if (reference.width != width || reference.height != height) {
        return "the reference is " + std::to_string(reference.width) + " x " +
               std::to_string(reference.height) + ", the frame " + std::to_string(width) + " x " +
               std::to_string(height);
    }
    std::size_t differing = 0;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = first_row; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(frame) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        const std::uint32_t* expected =
            reference.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            int worst = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((row[x] >> shift) & 0xFF) -
                                                 static_cast<int>((expected[x] >> shift) & 0xFF)));
            }
            if (worst <= Picture_Channel_Threshold) continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing <= Picture_Pixels_Allowed) return {};
    return std::to_string(differing) + " pixels differ, within x " + std::to_string(left) + ".." +
           std::to_string(right) + ", y " + std::to_string(top) + ".." + std::to_string(bottom);
}

// The renderer's last frame against the picture in the file (see above).
inline std::string Reference_Mismatch(const Renderer& renderer, const std::filesystem::path& reference_file) {
    Decoded_Image expected;
    std::string error;
    if (!Decode_Image(Picture_File_Bytes(reference_file), expected, error))
        return error + " (" + reference_file.string() + ")";
    return Reference_Mismatch(renderer.Pixels(), renderer.Stride(), renderer.Width(), renderer.Height(),
                              expected);
}

}  // namespace platform::render::testing
