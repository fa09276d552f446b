/*
 * Checks the arithmetic of the register map: which ranges a table accepts, how it grows, how a
 * value is narrowed to a bit element, and how the offset and numbered views reach the same
 * storage. Each test builds its own map, so no state passes from one to the next. Tables start
 * with no elements, so a test has to size one before it calls Get or Set on it, as both index the
 * vector directly.
 */
#include "server/modbus/Modbus_Register_Map.h"

#include <gtest/gtest.h>

#include "server/modbus/Modbus_Register_Layout.h"

namespace server {
namespace {

TEST(Modbus_Register_Map_Test, EveryTableStartsEmptyAndRefusesAnyRange) {
    Modbus_Register_Map map(false);
    // The counts start at 1 because a count of 0 at address 0 passes even on an empty table: 0 + 0
    // <= 0.
    for (std::uint32_t count : {1u, 2u, 125u, 2000u}) {
        EXPECT_FALSE(map.Coils().b_Check_Range(0, count));
        EXPECT_FALSE(map.Discrete_Inputs().b_Check_Range(0, count));
        EXPECT_FALSE(map.Holding_Registers().b_Check_Range(0, count));
        EXPECT_FALSE(map.Input_Registers().b_Check_Range(0, count));
    }
    // In 16 bits 65535 + 1 would wrap to 0 and pass; the sum is taken in 64 bits, so 65536 is
    // compared with size 0.
    EXPECT_FALSE(map.Holding_Registers().b_Check_Range(65535, 1));
}

TEST(Modbus_Register_Map_Test, ServerHoldingTableHoldsAddressesZeroTo799) {
    Modbus_Register_Map map(false);
    Size_Server_Holding_Registers(map);
    Modbus_Word_Interface& holding = map.Holding_Registers();
    EXPECT_TRUE(holding.b_Check_Range(0, 800));
    // The end is exclusive: 798 + 2 = 800 still fits, while 799 + 2 = 801 does not.
    EXPECT_TRUE(holding.b_Check_Range(798, 2));
    EXPECT_FALSE(holding.b_Check_Range(799, 2));
    EXPECT_FALSE(holding.b_Check_Range(800, 1));
    EXPECT_FALSE(holding.b_Check_Range(65535, 65535));
    // For 766 to 797, the write-only key registers, Get gives 0 whatever is stored, so the loop
    // shows the initial zero only for the other addresses.
    for (std::uint16_t address = 0; address < 800; ++address) ASSERT_EQ(holding.Get(address), 0) << address;
    // The other tables are never sized on this server.
    EXPECT_FALSE(map.Coils().b_Check_Range(0, 1));
    EXPECT_FALSE(map.Input_Registers().b_Check_Range(0, 1));

    // With the flag clear both views address a table alike.
    holding.Set(799, 0xBEEF);
    EXPECT_EQ(map.Numbered().Holding_Registers().Get(799), 0xBEEF);
    map.Numbered().Holding_Registers().Set(580, 7);
    EXPECT_EQ(holding.Get(580), 7);
}

TEST(Modbus_Register_Map_Test, ResizeOnlyGrowsAndKeepsValues) {
    Modbus_Register_Map map(false);
    Modbus_Word_Interface& holding = map.Holding_Registers();
    holding.Resize(10, 10);
    EXPECT_TRUE(holding.b_Check_Range(0, 20));
    holding.Set(19, 42);
    // Asks for 0 + 5 = 5 elements, fewer than the 20 present, so the table stays as it is.
    holding.Resize(0, 5);
    EXPECT_TRUE(holding.b_Check_Range(0, 20));
    EXPECT_FALSE(holding.b_Check_Range(0, 21));
    EXPECT_EQ(holding.Get(19), 42);
    // Asks for 19 + 3 = 22 elements: 20 and 21 are added as 0, and 19 keeps its 42.
    holding.Resize(19, 3);
    EXPECT_TRUE(holding.b_Check_Range(0, 22));
    EXPECT_EQ(holding.Get(19), 42);
    EXPECT_EQ(holding.Get(21), 0);
}

TEST(Modbus_Register_Map_Test, BitTableKeepsTheLowByte) {
    Modbus_Register_Map map(false);
    map.Coils().Resize(0, 4);
    map.Coils().Set(1, 0x0101);
    map.Coils().Set(2, 0x0100);
    EXPECT_EQ(map.Coils().Get(1), 1);
    EXPECT_EQ(map.Coils().Get(2), 0);
}

TEST(Modbus_Register_Map_Test, NumberedMapCountsFromTheUsualFirstNumbers) {
    Modbus_Register_Map map(true);
    Modbus_Numbered_Map_Interface& numbered = map.Numbered();
    numbered.Coils().Resize(1, 8);
    numbered.Discrete_Inputs().Resize(10001, 8);
    numbered.Input_Registers().Resize(30001, 8);
    numbered.Holding_Registers().Resize(40001, 8);

    using Map = Modbus_Numbered_Map_Interface;
    using Number = std::uint16_t;
    using Count = std::uint32_t;
    // Bit and word tables return different interface types, so a captureless lambda per row hides
    // the type behind one function pointer.
    struct Case {
        const char* table;
        bool (*check)(Map&, Number, Count);
        Number first;
    };
    constexpr Case cases[] = {
        // clang-format off
        {"coils", [](Map& m, Number n, Count c) { return m.Coils().b_Check_Range(n, c); }, 1},
        {"discrete inputs", [](Map& m, Number n, Count c) { return m.Discrete_Inputs().b_Check_Range(n, c); }, 10001},
        {"input registers", [](Map& m, Number n, Count c) { return m.Input_Registers().b_Check_Range(n, c); }, 30001},
        {"holding registers", [](Map& m, Number n, Count c) { return m.Holding_Registers().b_Check_Range(n, c); }, 40001},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_TRUE(c.check(numbered, c.first, 8));
        EXPECT_FALSE(c.check(numbered, c.first, 9));
        EXPECT_TRUE(c.check(numbered, static_cast<std::uint16_t>(c.first + 7), 1));
        // Below the first number is refused even for an empty range.
        EXPECT_FALSE(c.check(numbered, static_cast<std::uint16_t>(c.first - 1), 0));
        EXPECT_FALSE(c.check(numbered, static_cast<std::uint16_t>(c.first - 1), 1));
    }

    // The numbered view and the offset view reach the same element.
    numbered.Holding_Registers().Set(40003, 1234);
    // Number 40003 is index 40003 - 40001 = 2.
    EXPECT_EQ(map.Holding_Registers().Get(2), 1234);
    EXPECT_EQ(numbered.Holding_Registers().Get(40003), 1234);
    map.Coils().Set(0, 1);
    EXPECT_EQ(numbered.Coils().Get(1), 1);
    // A resize below the first number changes nothing.
    numbered.Holding_Registers().Resize(0, 100);
    // Without the lower-bound check, 0 - 40001 would wrap to index 25535 and the table would grow
    // to 25635 elements.
    EXPECT_FALSE(map.Holding_Registers().b_Check_Range(0, 9));
}

}  // namespace
}  // namespace server
