/*
 * Drives a Bsl_Model with framed command bytes and line levels, and checks its answers, memory and
 * counters. Frame wraps a command body, other helpers build bodies and expected answers, and the
 * tests pass the result to Receive. The model answers only once Enter_Loader or the pin sequence
 * has brought the loader up, and the version and data commands also need an accepted password.
 * Tests share no model, so none depends on what another left behind. The last test needs no
 * loader: it looks for a version block in a plain byte vector.
 */
#include "sim/bsl/Bsl_Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace board {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The length and the CRC cover the body only and go out low byte first. With the CRC 0xA364, the
// body 15 becomes 80 01 00 15 64 A3.
Bytes Frame(Bytes body) {
    Bytes frame{0x80, static_cast<std::uint8_t>(body.size() & 0xFF),
                static_cast<std::uint8_t>(body.size() >> 8)};
    frame.insert(frame.end(), body.begin(), body.end());
    std::uint16_t crc = Bsl_Crc16(body);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// The acknowledge byte stands before the frame, outside its length and CRC, so a message answer is
// 8 bytes: 1 + 3 + 2 + 2.
Bytes Message_Answer(std::uint8_t message) {
    Bytes answer{kBsl_Ack};
    Bytes response = Frame({kBsl_Response_Message, message});
    answer.insert(answer.end(), response.begin(), response.end());
    return answer;
}

// Command byte 0x11 and 32 password bytes. The default fill equals erased memory, so it opens a
// device whose password area was never programmed.
Bytes Password(std::uint8_t fill = 0xFF) {
    Bytes body(33, fill);
    body[0] = 0x11;
    return body;
}

// The address goes out as three bytes, lowest first: 0x10000 becomes 00 00 01. Bits above the 24th
// are dropped by the casts.
Bytes Data_Block(std::uint32_t address, const Bytes& data) {
    Bytes body{0x10, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
               static_cast<std::uint8_t>(address >> 16)};
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// The loader needs two rising edges of TEST while RST is low, then RST released with TEST high.
// TEST is set low first so that the next high is a real edge whatever its level was before.
void Enter_By_Pins(Bsl_Model& model) {
    model.Set_Line(kBsl_Line_TEST, false);
    model.Set_Line(kBsl_Line_RST, false);
    model.Set_Line(kBsl_Line_TEST, true);
    model.Set_Line(kBsl_Line_TEST, false);
    model.Set_Line(kBsl_Line_TEST, true);
    model.Set_Line(kBsl_Line_RST, true);
    model.Set_Line(kBsl_Line_TEST, false);
}

class Bsl_Model_Unlocked : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a loader
    // that is still locked.
    void SetUp() override {
        model.Enter_Loader();
        ASSERT_EQ(model.Receive(Frame({0x15})), Message_Answer(kBsl_Msg_Success));
        ASSERT_EQ(model.Receive(Frame(Password())), Message_Answer(kBsl_Msg_Success));
    }
    Bsl_Model model;
};

// Frame calls the same Bsl_Crc16 as these tests, so a wrong CRC could go unnoticed in the framed
// tests. The fixed values here pin it independently.
TEST(Bsl_Model_Crc, Matches_The_Published_Check_Values) {
    EXPECT_EQ(Bsl_Crc16(std::array<std::uint8_t, 1>{0x15}), 0xA364);
    EXPECT_EQ(Bsl_Crc16(std::array<std::uint8_t, 1>{0x19}), 0x62E8);
    // The catalogue's check value of CRC-16/CCITT-FALSE over "123456789".
    const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Bsl_Crc16(text), 0x29B1);
}

TEST(Bsl_Model_Frames, Refuses_Broken_Frames_With_The_Loader_Error_Bytes) {
    Bsl_Model model;
    model.Enter_Loader();
    Bytes bad_crc = Frame({0x15});
    // Flips one bit in the high CRC byte, A3 to A2; the rest of the frame stays valid, so only the
    // checksum can be the reason for the refusal.
    bad_crc.back() ^= 0x01;
    EXPECT_EQ(model.Receive(bad_crc), Bytes{kBsl_Checksum_Incorrect});
    EXPECT_EQ(model.Receive(Bytes{0x55}), Bytes{kBsl_Header_Incorrect});
    // A bad length is answered as soon as the three header bytes are in, without waiting for a
    // body or CRC. The next one announces 0x0105 = 261 bytes.
    EXPECT_EQ(model.Receive(Bytes{0x80, 0x00, 0x00}), Bytes{kBsl_Packet_Size_Zero});
    EXPECT_EQ(model.Receive(Bytes{0x80, 0x05, 0x01}), Bytes{kBsl_Packet_Size_Too_Big});
    // The frame with the bad CRC carried a real command, so the zero counts show that a refused
    // frame is neither counted nor carried out.
    EXPECT_EQ(model.Mass_Erase_Count(), 0);
    EXPECT_EQ(model.Frames_Accepted(), 0);
    // After all that the loader still takes a good frame.
    EXPECT_EQ(model.Receive(Frame({0x15})), Message_Answer(kBsl_Msg_Success));
}

TEST(Bsl_Model_Frames, A_Frame_Split_Into_Single_Bytes_Is_Answered_Once_Complete) {
    Bsl_Model model;
    model.Enter_Loader();
    Bytes frame = Frame({0x15});
    Bytes answered;
    // The model has to keep the partial frame between calls: the first five of the six bytes give
    // nothing. Collecting the output of each call also exposes an answer sent twice.
    for (std::size_t i = 0; i < frame.size(); ++i) {
        Bytes out = model.Receive(std::span(&frame[i], 1));
        if (i + 1 < frame.size()) {
            EXPECT_TRUE(out.empty()) << "after byte " << i;
        }
        answered.insert(answered.end(), out.begin(), out.end());
    }
    EXPECT_EQ(answered, Message_Answer(kBsl_Msg_Success));
}

TEST(Bsl_Model_Frames, Two_Frames_In_One_Write_Get_Two_Answers) {
    Bsl_Model model;
    model.Enter_Loader();
    Bytes both = Frame({0x15});
    Bytes password = Frame(Password());
    both.insert(both.end(), password.begin(), password.end());
    // Kept apart from expected because a vector must not be given its own iterators as the range
    // to insert.
    const Bytes one = Message_Answer(kBsl_Msg_Success);
    Bytes expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(model.Receive(both), expected);
    // The second answer alone could come from either command; the open lock proves that the
    // password frame behind the first one was carried out.
    EXPECT_FALSE(model.Locked());
}

TEST(Bsl_Model_Commands, Locked_Loader_Refuses_Version_And_Data) {
    Bsl_Model model;
    const Bytes firmware{0x12, 0x34};
    // Load puts bytes into memory without the loader or a password, so the test can plant firmware
    // before entry. The zeros sent later differ from both bytes, so a write that got through would
    // show.
    model.Load(0x8000, firmware);
    model.Enter_Loader();
    EXPECT_EQ(model.Receive(Frame({0x19})), Message_Answer(kBsl_Msg_Locked));
    EXPECT_EQ(model.Receive(Frame(Data_Block(0x8000, {0x00, 0x00}))), Message_Answer(kBsl_Msg_Locked));
    EXPECT_EQ(model.Memory()[0x8000], 0x12);
    EXPECT_EQ(model.Memory()[0x8001], 0x34);
}

TEST(Bsl_Model_Commands, Wrong_Password_Erases_The_Device) {
    Bsl_Model model;
    Bytes vectors(32, 0x5A);  // a programmed vector area: the password is no longer all 0xFF
    model.Load(Bsl_Model::kPassword_Address, vectors);
    // A marker outside the password area: it turns from 0x00 to 0xFF only if the erase reaches the
    // rest of memory.
    model.Load(0x8000, Bytes{0x00});
    model.Enter_Loader();
    EXPECT_EQ(model.Receive(Frame(Password(0xFF))), Message_Answer(kBsl_Msg_Password_Error));
    EXPECT_TRUE(model.Locked());
    EXPECT_EQ(model.Memory()[0x8000], 0xFF);
    EXPECT_EQ(model.Mass_Erase_Count(), 1);
    // Now the default password opens it.
    EXPECT_EQ(model.Receive(Frame(Password(0xFF))), Message_Answer(kBsl_Msg_Success));
}

// Eleven is 1 acknowledge byte, 3 header bytes, 5 body bytes and 2 CRC bytes.
TEST_F(Bsl_Model_Unlocked, Version_Answer_Is_Eleven_Bytes) {
    Bytes expected{kBsl_Ack};
    Bytes response = Frame({kBsl_Response_Data, 0x00, 0x07, 0x04, 0x34});
    expected.insert(expected.end(), response.begin(), response.end());
    Bytes answer = model.Receive(Frame({0x19}));
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(answer.size(), 11u);
}

TEST_F(Bsl_Model_Unlocked, Data_Blocks_Program_Erased_Memory_Only) {
    Bytes data{0x31, 0x40, 0x00, 0x24};
    EXPECT_EQ(model.Receive(Frame(Data_Block(0xFF00, data))), Message_Answer(kBsl_Msg_Success));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), model.Memory().begin() + 0xFF00));
    // Above 64 KiB too: the address has 24 bits.
    EXPECT_EQ(model.Receive(Frame(Data_Block(0x10000, data))), Message_Answer(kBsl_Msg_Success));
    // The last byte of the block lands at 0x10000 + 3. An address cut to 16 bits would have put it
    // at 0x0003 instead.
    EXPECT_EQ(model.Memory()[0x10003], 0x24);
    // A cell already programmed cannot be set back without an erase.
    EXPECT_EQ(model.Receive(Frame(Data_Block(0xFF00, {0xFF}))), Message_Answer(kBsl_Msg_Write_Check_Failed));
    EXPECT_EQ(model.Memory()[0xFF00], 0x31);
    // Outside the memory.
    EXPECT_EQ(model.Receive(Frame(Data_Block(0x1FFFF, {0x00, 0x00}))),
              Message_Answer(kBsl_Msg_Write_Check_Failed));
    // The frame itself is sound, so an unknown command gets an acknowledge and a framed message,
    // not one of the single error bytes.
    EXPECT_EQ(model.Receive(Frame({0x42})), Message_Answer(kBsl_Msg_Unknown_Command));
}

TEST(Bsl_Model_Entry, Modes_Decide_Which_Entry_Brings_The_Loader_Up) {
    // Expected result for a mode: whether the loader is up after Enter_Loader, and whether it is
    // up after the pin sequence.
    struct Case {
        Bsl_Entry_Mode mode;
        bool after_command;
        bool after_pins;
    };
    const Case cases[] = {
        {Bsl_Entry_Mode::Command_Or_Pins, true, true},
        {Bsl_Entry_Mode::Pins_Only, false, true},
        {Bsl_Entry_Mode::Never, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Bsl_Model by_command(c.mode);
        EXPECT_TRUE(by_command.Receive(Frame({0x15})).empty()) << "the firmware runs, not the loader";
        by_command.Enter_Loader();
        EXPECT_EQ(by_command.In_Loader(), c.after_command);
        EXPECT_EQ(!by_command.Receive(Frame({0x15})).empty(), c.after_command);

        // A second, fresh model, so that the command entry tried above cannot influence the result
        // of the pin entry.
        Bsl_Model by_pins(c.mode);
        Enter_By_Pins(by_pins);
        EXPECT_EQ(by_pins.In_Loader(), c.after_pins);
        EXPECT_EQ(!by_pins.Receive(Frame({0x15})).empty(), c.after_pins);
    }
}

TEST(Bsl_Model_Entry, Reset_Pulse_Leaves_The_Loader_And_Starts_The_Firmware) {
    Bsl_Model model;
    model.Enter_Loader();
    // The falling edge already ends the loader; the firmware start is counted once RST is high
    // again.
    model.Set_Line(kBsl_Line_RST, false);
    EXPECT_FALSE(model.In_Loader());
    model.Set_Line(kBsl_Line_RST, true);
    EXPECT_FALSE(model.In_Loader());
    EXPECT_EQ(model.Resets_Into_Firmware(), 1);
    EXPECT_TRUE(model.Receive(Frame({0x15})).empty());
}

// RST may already be low when the engine's command starts the loader (the board leaves the
// line as nobody drove it): releasing RST then still ends the loader.
TEST(Bsl_Model_Entry, Releasing_A_Reset_Held_Before_The_Command_Starts_The_Firmware) {
    Bsl_Model model;
    model.Set_Line(kBsl_Line_RST, false);
    model.Enter_Loader();
    ASSERT_TRUE(model.In_Loader());
    model.Set_Line(kBsl_Line_RST, true);
    EXPECT_FALSE(model.In_Loader());
    EXPECT_EQ(model.Resets_Into_Firmware(), 1);
}

TEST(Bsl_Model_Entry, A_Mode_Switch_Applies_To_The_Next_Entry) {
    Bsl_Model model;
    model.Set_Mode(Bsl_Entry_Mode::Never);
    EXPECT_EQ(model.Mode(), Bsl_Entry_Mode::Never);
    // Under Never both entries are tried and must fail. Under Pins_Only the command still fails
    // and only the pin sequence works.
    model.Enter_Loader();
    Enter_By_Pins(model);
    EXPECT_FALSE(model.In_Loader());
    model.Set_Mode(Bsl_Entry_Mode::Pins_Only);
    model.Enter_Loader();
    EXPECT_FALSE(model.In_Loader());
    Enter_By_Pins(model);
    EXPECT_TRUE(model.In_Loader());
}

// Differs from Enter_By_Pins in having a single rising edge of TEST before RST is released.
// Pins_Only accepts the full sequence, so the mode is not what keeps the loader down.
TEST(Bsl_Model_Entry, One_Test_Pulse_Is_Not_The_Entry_Sequence) {
    Bsl_Model model(Bsl_Entry_Mode::Pins_Only);
    model.Set_Line(kBsl_Line_RST, false);
    model.Set_Line(kBsl_Line_TEST, true);
    model.Set_Line(kBsl_Line_RST, true);
    EXPECT_FALSE(model.In_Loader());
}

TEST(Bsl_Model_Entry, Entering_Drops_A_Half_Received_Frame_And_Locks) {
    Bsl_Model model;
    model.Enter_Loader();
    ASSERT_TRUE(model.Receive(Frame(Password())).size() > 0);
    ASSERT_FALSE(model.Locked());
    Bytes half = Frame({0x15});
    // Leaves just the header 80 01 00. If it survived the new entry, the next frame's 80 would be
    // read as the body and its 01 00 as the CRC, and the final check would fail.
    half.resize(3);
    EXPECT_TRUE(model.Receive(half).empty());
    Enter_By_Pins(model);
    EXPECT_TRUE(model.Locked());
    EXPECT_EQ(model.Receive(Frame({0x15})), Message_Answer(kBsl_Msg_Success));
}

// The version block of a firmware image: found only with its mark, at its address, whole.
TEST(Bsl_Firmware_Version, The_Block_Names_The_Version_Only_With_Its_Mark) {
    // One memory image and the version expected from it; nullopt means that no version may be
    // reported.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;  // written at the block's address of an erased memory
        std::size_t memory_size;
        std::optional<std::array<std::uint8_t, 4>> version;
    };
    const std::size_t Full = Bsl_Model::kMemory_Size;
    const Case cases[] = {
        // clang-format off
        {"mark and version", {'K', 'V', 'F', 'W', 1, 12, 0, 3}, Full, std::array<std::uint8_t, 4>{1, 12, 0, 3}},
        {"erased memory", {}, Full, std::nullopt},
        {"wrong mark", {'K', 'V', 'F', 'X', 1, 12, 0, 3}, Full, std::nullopt},
        {"mark one byte late", {0xFF, 'K', 'V', 'F', 'W', 1, 12, 0}, Full, std::nullopt},
        {"memory ends inside the block", {'K', 'V', 'F', 'W', 1, 12, 0, 3}, kFirmware_Version_Block + 7, std::nullopt},
        // clang-format on
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> memory(Full, 0xFF);
        // The block is copied before the memory is cut, since the copy needs room for its full
        // length. The last case then keeps 7 of the 8 block bytes and loses the final version
        // byte.
        std::copy(c.block.begin(), c.block.end(), memory.begin() + kFirmware_Version_Block);
        memory.resize(c.memory_size);
        EXPECT_EQ(Firmware_Version_In(memory), c.version) << c.what;
    }
}

}  // namespace
}  // namespace board
