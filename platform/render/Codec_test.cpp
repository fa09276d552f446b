// The image codecs and the path language, as functions over bytes and text.

#include "platform/render/Image_Codec.h"
#include "platform/render/Path_Data.h"
#include "platform/xaml/Xaml_Types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform::render {
namespace {

// Reads four little-endian bytes, so 78, 0, 0, 0 gives 78. The top byte is widened to unsigned
// first, because a promoted int shifted by 24 could reach the sign bit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

TEST(Image_Codec, Bitmap_File_Has_The_Device_Layout) {
    // 3 x 2 pixels: a row of 9 bytes padded to 12.
    const std::uint8_t pixels[] = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,   // top row
        11, 12, 13, 14, 15, 16, 17, 18, 19,  // bottom row
    };
    std::vector<std::uint8_t> file;
    std::string error;
    ASSERT_TRUE(Encode_Bmp({pixels, 3, 2, 9}, file, error));
    // Headers of 54 bytes, then two rows of 12.
    ASSERT_EQ(file.size(), 54u + 24u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), 78u);
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 3u);
    EXPECT_EQ(U32(file, 22), 2u);
    EXPECT_EQ(file[26], 1);
    EXPECT_EQ(file[28], 24);
    // Compression, image size, resolution and colour counts stay zero, which an uncompressed
    // bitmap permits.
    for (std::size_t i = 30; i < 54; ++i) EXPECT_EQ(file[i], 0) << i;
    // Bottom row first, zero padding.
    const std::uint8_t expected[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0,
                                     1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0};
    EXPECT_EQ(std::memcmp(file.data() + 54, expected, sizeof expected), 0);

    Decoded_Image back;
    ASSERT_TRUE(Decode_Image(file, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    // Blue is the lowest byte, so stored 1, 2, 3 become 0xFF030201. Index 3 starts the second row,
    // whose 11, 12, 13 are 0x0B, 0x0C, 0x0D: decoding has turned the rows top down again.
    EXPECT_EQ(back.pixels[0], 0xFF030201u);
    EXPECT_EQ(back.pixels[3], 0xFF0D0C0Bu);
}

TEST(Image_Codec, Png_And_Jpeg_Read_Back_What_Was_Written) {
    std::vector<std::uint8_t> bgr(16 * 8 * 3);
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = 0x20;
        bgr[i + 1] = 0x80;
        bgr[i + 2] = 0xC0;
    }
    std::vector<std::uint8_t> file;
    std::string error;
    Decoded_Image back;
    ASSERT_TRUE(Encode_Png({bgr.data(), 16, 8, 48}, file, error)) << error;
    ASSERT_TRUE(Decode_Image(file, back, error)) << error;
    EXPECT_EQ(back.width, 16);
    // PNG is lossless, so the colour must match exactly; JPEG is lossy, so its red channel below
    // gets a tolerance of 4.
    EXPECT_EQ(back.pixels[5], 0xFFC08020u);
    ASSERT_TRUE(Encode_Jpeg({bgr.data(), 16, 8, 48}, 95, file, error)) << error;
    ASSERT_TRUE(Decode_Image(file, back, error)) << error;
    EXPECT_EQ(back.height, 8);
    EXPECT_NEAR(static_cast<int>((back.pixels[5] >> 16) & 0xFF), 0xC0, 4);
}

TEST(Image_Codec, Damaged_Or_Foreign_Files_Are_Refused_With_A_Reason) {
    // The first two inputs match no signature. The other three do, so their refusal has to come
    // from the decoder chosen by it.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"JPEG start only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
        {"bitmap header only", {'B', 'M', 0, 0}},
    };
    for (const auto& c : cases) {
        Decoded_Image out;
        std::string error;
        EXPECT_FALSE(Decode_Image(c.bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
    std::vector<std::uint8_t> file;
    std::string error;
    EXPECT_FALSE(Encode_Png({nullptr, 10, 10, 30}, file, error));
}

TEST(Path_Data, Commands_Absolute_And_Relative) {
    // A repeated argument pair counts as its own piece: "l 5,5 5,-5" gives two lines. Bounds cover
    // control points, not only the curve: the C row rises to 7.5, yet its box reaches 10. The Q
    // row is measured in cubic form: control y 10 becomes 20/3, and the reflected control of T
    // becomes -20/3, so the height is 40/3. The half circle of radius 5 is expected as two pieces
    // after its M.
    const struct {
        const wchar_t* data;
        std::size_t pieces;
        Rect bounds;
        bool ok;
    } cases[] = {
        {L"M 0,0 L 10,10 Z", 3, {0, 0, 10, 10}, true},
        {L"M0 0 H 20 V 5 h -20 z", 5, {0, 0, 20, 5}, true},
        {L"M 10,10 l 5,5 5,-5", 3, {10, 10, 10, 5}, true},
        {L"F1 M 0,0 C 0,10 10,10 10,0", 2, {0, 0, 10, 10}, true},
        {L"M 0,0 Q 5,10 10,0 T 20,0", 3, {0, -20.0 / 3, 20, 40.0 / 3}, true},
        {L"M 0,5 A 5,5 0 1 1 10,5", 3, {0, 0, 10, 5}, true},
        {L"M0,0L1e1,2.5", 2, {0, 0, 10, 2.5}, true},
        {L"10,10", 0, {}, false},
        {L"M 0,0 L 5", 1, {0, 0, 0, 0}, false},
        {L"M 0,0 Z 4", 2, {0, 0, 0, 0}, false},
        {L"M 0,0 X 1,1", 1, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Path_Geometry g;
        std::string error;
        EXPECT_EQ(Parse_Path_Data(c.data, g, error), c.ok) << xaml::Narrow(c.data);
        // Compared for refused text too: pieces read before the fault stay, such as the M and Z of
        // "M 0,0 Z 4".
        EXPECT_EQ(g.pieces.size(), c.pieces) << xaml::Narrow(c.data);
        EXPECT_NEAR(g.bounds.x, c.bounds.x, 0.6) << xaml::Narrow(c.data);
        // A tolerance of 0.6 still tells the control box from the curve: -20/3 against -5 in the Q
        // row.
        EXPECT_NEAR(g.bounds.y, c.bounds.y, 0.6) << xaml::Narrow(c.data);
        EXPECT_NEAR(g.bounds.width, c.bounds.width, 0.6) << xaml::Narrow(c.data);
        EXPECT_NEAR(g.bounds.height, c.bounds.height, 0.6) << xaml::Narrow(c.data);
    }
}

}  // namespace
}  // namespace platform::render
