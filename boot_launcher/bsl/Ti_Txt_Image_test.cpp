/*
 * Checks the TI-TXT reader through both of its entry points, from text in memory and from an open
 * file. Layout cases are short texts written out in full, while the size limit and file cases
 * build theirs with Image_Text, which frames two runs of Data_Lines with section lines and the
 * closing "q". A refused text must give the expected status and line and leave no program bytes
 * behind. An accepted one must give its sections back byte for byte or at the expected length.
 */
#include "boot_launcher/bsl/Ti_Txt_Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace launcher {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data lines of `count` bytes counting up from `first`, 16 a line, in the accepted layout.
std::string Data_Lines(std::size_t count, std::uint8_t first = 0) {
    std::string text;
    // Holds two hex digits, the space and the terminating null.
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the low eight bits, so a pair never grows past two digits: from first =
        // 0, byte 256 prints as "00 " again.
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<std::uint8_t>(first + i));
        text += pair;
        // One condition covers both a full line and the last byte, so a count of 32 ends in a
        // single line feed. A second one would make an empty line, which the reader refuses.
        if (i % 16 == 15 || i + 1 == count) text += '\n';
    }
    return text;
}

// The address goes in without its "@" and must be four hex digits. Vector bytes count up from
// 0x40, unlike the program bytes, which start at 0.
std::string Image_Text(std::size_t program, std::size_t vectors, const std::string& vector_address = "FFE0") {
    return "@8000\n" + Data_Lines(program) + "@" + vector_address + "\n" + Data_Lines(vectors, 0x40) + "q\n";
}

TEST(TI_Txt_Image, Reads_Both_Sections) {
    // The program section spans two lines of different length, four bytes and two, which must join
    // into one run of six.
    Image_Read_Result read = Read_TI_Txt_Image("@8000\n31 40 00 24 \nb2 40 \n@FFFE\n00 80 \nq\n");
    ASSERT_EQ(read.status, Image_Status::OK);
    EXPECT_EQ(read.image.program, (Bytes{0x31, 0x40, 0x00, 0x24, 0xB2, 0x40}));
    EXPECT_EQ(read.image.vector_address, 0xFFFE);
    EXPECT_EQ(read.image.vectors, (Bytes{0x00, 0x80}));
}

TEST(TI_Txt_Image, Accepted_Variants_Give_The_Same_Bytes) {
    const Bytes program{0xFF, 0xAB};
    const char* texts[] = {
        "@8000\nff ab \n@FFE0\n01 \nq\n",            // lower-case pairs
        "@8000\nFF AB \n@ffe0\n01 \nq",              // no line feed after "q"
        "@c000\nFF \nAB \n@FFE0\n01 \nq\n",          // the first address is not used
        "@8000\r\nFF AB \r\n@FFE0\r\n01 \r\nq\r\n",  // line ends as a binary read delivers them
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Image_Read_Result read = Read_TI_Txt_Image(text);
        ASSERT_EQ(read.status, Image_Status::OK);
        EXPECT_EQ(read.image.program, program);
        EXPECT_EQ(read.image.vector_address, 0xFFE0);
        EXPECT_EQ(read.image.vectors, Bytes{0x01});
    }
}

TEST(TI_Txt_Image, Refuses_Images_Outside_The_Layout) {
    struct Case {
        const char* text;
        Image_Status status;
        std::size_t line;
    };
    const Case cases[] = {
        {"", Image_Status::Bad_Layout, 1},
        {"@8000\nFF \nq\n", Image_Status::Bad_Layout, 3},                          // no vector section
        {"@8000\nFF\n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 2},               // no closing space
        {"@8000\nFF  AB \n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 2},          // two spaces
        {"@8000\nFG \n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 2},              // not a hex digit
        {"@8000\nF \n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 2},               // half a pair
        {"@800\nFF \n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 1},               // three address digits
        {"@8000\n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 2},                   // empty first section
        {"@8000\nFF \n@FFE0\nq\n", Image_Status::Bad_Layout, 4},                   // empty vector section
        {"@8000\nFF \n@FFE0\n01 \n", Image_Status::Bad_Layout, 5},                 // no "q"
        {"@8000\nFF \n@FFE0\n01 \n@FF80\n02 \nq\n", Image_Status::Bad_Layout, 5},  // a third section
        {"@8000\nFF \n@FFE0\n01 \nq\nFF \n", Image_Status::Bad_Layout, 6},         // text after "q"
        {"8000\nFF \n@FFE0\n01 \nq\n", Image_Status::Bad_Layout, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Image_Read_Result read = Read_TI_Txt_Image(c.text);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.line, c.line);
        // Holds even where the first section was read whole before the failure, because the reader
        // empties the image on every refusal.
        EXPECT_TRUE(read.image.program.empty());
    }
}

TEST(TI_Txt_Image, Buffer_Sizes_Bound_The_Sections) {
    struct Case {
        std::size_t program;
        std::size_t vectors;
        Image_Status status;
    };
    // Each limit is tried at its last accepted count and one above. The vector limit is the
    // 500-byte frame less 9, so 491 fits and 492 does not.
    const Case cases[] = {
        {30000, 32, Image_Status::OK},
        {30001, 32, Image_Status::Program_Too_Large},
        {256, 491, Image_Status::OK},
        {256, 492, Image_Status::Vectors_Too_Large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Image_Read_Result read = Read_TI_Txt_Image(Image_Text(c.program, c.vectors));
        EXPECT_EQ(read.status, c.status);
        if (c.status == Image_Status::OK) {
            EXPECT_EQ(read.image.program.size(), c.program);
            EXPECT_EQ(read.image.vectors.size(), c.vectors);
        }
    }
}

TEST(TI_Txt_Image, Reads_From_An_Open_File) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string text = Image_Text(300, 32);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    // The reader starts at the current position, which stands at the end after the write. C also
    // requires repositioning between writing and reading the same stream.
    std::rewind(file);
    Image_Read_Result read = Read_TI_Txt_Image(file);
    // The reader leaves the file open. It is closed before the assertions because a failed
    // ASSERT_EQ returns from the test at once.
    std::fclose(file);
    ASSERT_EQ(read.status, Image_Status::OK);
    EXPECT_EQ(read.image.program.size(), 300u);
    // 299 wraps to 43, the low byte that Data_Lines wrote.
    EXPECT_EQ(read.image.program[299], static_cast<std::uint8_t>(299));
    EXPECT_EQ(read.image.vectors.size(), 32u);

    // The null check comes before any reading, so the result is Read_Error and not the Bad_Layout
    // that empty text gives.
    EXPECT_EQ(Read_TI_Txt_Image(static_cast<std::FILE*>(nullptr)).status, Image_Status::Read_Error);
}

TEST(TI_Txt_Image, Hex_Digit_Value) {
    EXPECT_EQ(Hex_Digit_Value('0'), 0);
    EXPECT_EQ(Hex_Digit_Value('9'), 9);
    EXPECT_EQ(Hex_Digit_Value('a'), 10);
    EXPECT_EQ(Hex_Digit_Value('F'), 15);
    // The result alone does not tell a digit from another character: a line feed gives its code
    // 10, the same as 'a'. Callers test for a digit first.
    EXPECT_EQ(Hex_Digit_Value('q'), 'q');
}

}  // namespace
}  // namespace launcher
