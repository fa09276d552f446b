/*
 * Checks the CRC and the frame builders against known bytes. The CRC is tested first, on single
 * table entries and whole inputs; the builders are then compared with the fixed frames and with a
 * data frame written out by hand.
 */
#include "boot_launcher/bsl/Bsl_Frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace launcher {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Crc16, Table_Entries_Are_The_Crc_Of_One_Byte_From_Zero) {
    EXPECT_EQ(Crc16_Table[0], 0x0000);
    // With only the lowest bit set, the polynomial is applied once, at the last shift, and is left
    // as it is.
    EXPECT_EQ(Crc16_Table[1], 0x1021);
    EXPECT_EQ(Crc16_Table[255], 0x1EF0);
}

TEST(Crc16, Frame_Crcs_Of_The_Known_Commands) {
    struct Case {
        Bytes bytes;
        std::uint16_t crc;
    };
    // The empty input returns the start value untouched.
    const Case cases[] = {
        {{0x15}, 0xA364},
        {{0x19}, 0x62E8},
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x29B1},  // the CRC-16/CCITT-FALSE check value
        {{}, 0xFFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(Crc16(c.bytes), c.crc);
    // Only the low 8 bits of the byte argument take part.
    EXPECT_EQ(Crc16_Update(0xFFFF, static_cast<std::uint8_t>(0x115)), Crc16_Update(0xFFFF, 0x15));
}

TEST(BSL_Frame, Fixed_Frames_Are_What_The_Builder_Makes) {
    EXPECT_EQ(Build_BSL_Frame(BSL_Cmd_Mass_Erase, {}),
              Bytes(Mass_Erase_Frame.begin(), Mass_Erase_Frame.end()));
    EXPECT_EQ(Build_BSL_Frame(BSL_Cmd_TX_BSL_Version, {}),
              Bytes(TX_BSL_Version_Frame.begin(), TX_BSL_Version_Frame.end()));
    // 32 password bytes and the command make 33, the 0x21 in the fixed frame's length.
    const Bytes password(32, 0xFF);
    EXPECT_EQ(Build_BSL_Frame(BSL_Cmd_RX_Password, password),
              Bytes(RX_Password_Frame.begin(), RX_Password_Frame.end()));
    EXPECT_EQ(RX_Password_Frame[36], 0x9E);
    EXPECT_EQ(RX_Password_Frame[37], 0xE6);
}

TEST(BSL_Frame, Data_Frame_Layout) {
    const Bytes data{0xAA, 0xBB, 0xCC};
    Bytes frame = Build_Data_Frame(0xFFE0, data);
    ASSERT_EQ(frame.size(), data.size() + 9);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 10),
              (Bytes{0x80, 0x07, 0x00, 0x10, 0xE0, 0xFF, 0x00, 0xAA, 0xBB, 0xCC}));
    // The seven counted bytes are the command, three address bytes and three data bytes; the CRC
    // follows at 10 and 11.
    const std::uint16_t crc = Crc16(std::span(frame).subspan(3, 7));
    EXPECT_EQ(frame[10], crc & 0xFF);
    EXPECT_EQ(frame[11], crc >> 8);

    // The length field has 16 bits: a full block carries 0x0104.
    Bytes full = Build_Data_Frame(0x8000, Bytes(256, 0x00));
    // 256 data bytes, three address bytes and the command make 260, sent low byte first.
    EXPECT_EQ(full[1], 0x04);
    EXPECT_EQ(full[2], 0x01);
}

}  // namespace
}  // namespace launcher
