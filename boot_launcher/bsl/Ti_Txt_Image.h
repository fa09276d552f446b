#pragma once

// The front end's firmware image in TI-TXT form, as the package carries it:
//   "@hhhh"                      the first section's address (read over: it is always 0x8000)
//   data lines                   pairs of hex digits, each followed by one space, then a line feed
//   "@hhhh"                      the interrupt-vector section's address
//   data lines
//   "q"                          then a line feed or the end of the text
// The whole image is read and checked before anything is sent to the front end, so an image
// outside this layout never gets as far as erasing it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace launcher {

inline constexpr std::uint16_t Program_Start_Address = 0x8000;
inline constexpr std::size_t Image_Buffer_Size = 30000;       // 0x8000 to 0xF52F
inline constexpr std::size_t Vector_Frame_Buffer_Size = 500;  // one frame: 7 bytes ahead, 2 after
inline constexpr std::size_t Max_Vector_Bytes = Vector_Frame_Buffer_Size - 9;

// The first section's bytes in file order, at most Image_Buffer_Size.
using Image_Buffer = std::vector<std::uint8_t>;

struct Front_End_Image {
    Image_Buffer program;  // programmed from Program_Start_Address on
    std::uint16_t vector_address = 0;
    std::vector<std::uint8_t> vectors;
};

enum class Image_Status : std::uint8_t {
    OK,
    Read_Error,         // the file could not be read
    Bad_Layout,         // not the layout above (a missing section, a stray character, no "q")
    Program_Too_Large,  // more than Image_Buffer_Size bytes in the first section
    Vectors_Too_Large,  // more than Max_Vector_Bytes bytes in the vector section
};

struct Image_Read_Result {
    Image_Status status = Image_Status::Bad_Layout;
    Front_End_Image image;
    std::size_t line = 0;  // 1-based line where the layout broke (Bad_Layout and the size limits)
};

// "0" to "9", "a" to "f", "A" to "F" give 0 to 15; any other character gives its own code.
constexpr int Hex_Digit_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return static_cast<signed char>(c);
}

// Reads the image from its text (line ends "\n", or "\r\n" as a file read in binary delivers them).
[[nodiscard]] Image_Read_Result Read_TI_Txt_Image(std::string_view text);
// Reads the rest of an open image file, then the text as above. The file stays the caller's.
[[nodiscard]] Image_Read_Result Read_TI_Txt_Image(std::FILE* file);

}  // namespace launcher
