#include "server/modbus/Modbus_Processor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/testing/Fake_Modbus_Bridge.h"

namespace server {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Fake_Modbus_Bridge;
using Kind = Fake_Modbus_Bridge::Kind;

// A PDU from a function code and 16-bit fields (high byte first), then raw bytes.
Bytes Pdu(std::uint8_t code, std::initializer_list<std::uint16_t> words,
          std::initializer_list<std::uint8_t> tail = {}) {
    Bytes pdu{code};
    for (std::uint16_t word : words) {
        pdu.push_back(static_cast<std::uint8_t>(word >> 8));
        pdu.push_back(static_cast<std::uint8_t>(word & 0xFF));
    }
    pdu.insert(pdu.end(), tail);
    return pdu;
}

// A code 16 request writing `values` from `start`.
Bytes Write_Registers(std::uint16_t start, std::initializer_list<std::uint16_t> values) {
    Bytes pdu = Pdu(16, {start, static_cast<std::uint16_t>(values.size())},
                    {static_cast<std::uint8_t>(2 * values.size())});
    for (std::uint16_t value : values) {
        pdu.push_back(static_cast<std::uint8_t>(value >> 8));
        pdu.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    return pdu;
}

// The request with `count` register values (0x0101 each) after its fields, as a client sends them.
Bytes With_Values(Bytes pdu, std::size_t count) {
    pdu.insert(pdu.end(), 2 * count, std::uint8_t{1});
    return pdu;
}

Bytes Exception(std::uint8_t code, std::uint8_t exception) {
    return {static_cast<std::uint8_t>(code | 0x80), exception};
}

class Modbus_Processor_Test : public ::testing::Test {
protected:
    Modbus_Processor_Test() { Size_Server_Holding_Registers(map); }

    Bytes Process(const Bytes& request) { return engine.Process_Request(request); }
    std::vector<std::uint16_t> Holding(std::uint16_t first, std::uint16_t count) {
        std::vector<std::uint16_t> values;
        for (std::uint16_t i = 0; i < count; ++i) values.push_back(map.Holding_Registers().Get(first + i));
        return values;
    }

    Modbus_Register_Map map{false};
    Fake_Modbus_Bridge bridge;
    Modbus_Processor engine{map, bridge};
};

// Every refusal of the server's map, in the order each function code checks: quantity (3) before
// range (2) before byte count (4); PDUs cut short answer 3 before anything else is looked at.
TEST_F(Modbus_Processor_Test, RefusesInTheOrderEachFunctionChecks) {
    struct Case {
        const char* what;
        Bytes request;
        Bytes response;
    };
    const Case cases[] = {
        {"1: quantity 0", Pdu(1, {0, 0}), Exception(1, 3)},
        {"1: quantity 2001", Pdu(1, {0, 2001}), Exception(1, 3)},
        {"1: empty coil table", Pdu(1, {0, 1}), Exception(1, 2)},
        {"1: 2000 coils, empty table", Pdu(1, {0, 2000}), Exception(1, 2)},
        {"2: quantity 0", Pdu(2, {0, 0}), Exception(2, 3)},
        {"2: quantity 2001", Pdu(2, {5, 2001}), Exception(2, 3)},
        {"2: empty discrete inputs", Pdu(2, {0, 1}), Exception(2, 2)},
        {"3: quantity 0", Pdu(3, {0, 0}), Exception(3, 3)},
        {"3: quantity 126", Pdu(3, {0, 126}), Exception(3, 3)},
        {"3: quantity 126 out of range", Pdu(3, {900, 126}), Exception(3, 3)},
        {"3: 676 + 125 passes 800", Pdu(3, {676, 125}), Exception(3, 2)},
        {"3: 800", Pdu(3, {800, 1}), Exception(3, 2)},
        {"3: 65535", Pdu(3, {65535, 1}), Exception(3, 2)},
        {"4: quantity 0", Pdu(4, {0, 0}), Exception(4, 3)},
        {"4: quantity 126", Pdu(4, {0, 126}), Exception(4, 3)},
        {"4: empty input registers", Pdu(4, {0, 1}), Exception(4, 2)},
        {"5: value 0x1234", Pdu(5, {0, 0x1234}), Exception(5, 3)},
        {"5: value 0x00FF", Pdu(5, {0, 0x00FF}), Exception(5, 3)},
        {"5: on, empty coil table", Pdu(5, {0, 0xFF00}), Exception(5, 2)},
        {"5: off, empty coil table", Pdu(5, {0, 0x0000}), Exception(5, 2)},
        {"6: 0", Pdu(6, {0, 1}), Exception(6, 2)},
        {"6: 579", Pdu(6, {579, 1}), Exception(6, 2)},
        {"6: 800", Pdu(6, {800, 1}), Exception(6, 2)},
        {"15: quantity 0", Pdu(15, {0, 0}, {0}), Exception(15, 3)},
        {"15: quantity 1969", Pdu(15, {0, 1969}, {247}), Exception(15, 3)},
        {"15: empty coil table before byte count", Pdu(15, {0, 8}, {7, 0}), Exception(15, 2)},
        {"16: quantity 0", Pdu(16, {600, 0}, {0}), Exception(16, 3)},
        {"16: quantity 124", Pdu(16, {600, 124}, {248}), Exception(16, 3)},
        {"16: quantity 124 sent in full", With_Values(Pdu(16, {636, 124}, {248}), 124), Exception(16, 3)},
        {"16: quantity 127 sent in full", With_Values(Pdu(16, {636, 127}, {254}), 127), Exception(16, 3)},
        {"16: quantity 124 below 580", Pdu(16, {0, 124}, {248}), Exception(16, 3)},
        {"16: start 579", Write_Registers(579, {1, 2}), Exception(16, 2)},
        {"16: 799 + 2 passes 800", Write_Registers(799, {1, 2}), Exception(16, 2)},
        {"16: below 580 before byte count", Pdu(16, {100, 1}, {3, 0, 0, 0}), Exception(16, 2)},
        {"16: byte count 3 for 2", Pdu(16, {600, 2}, {3, 0, 1, 0, 2}), Exception(16, 4)},
        {"16: byte count 0 for 1", Pdu(16, {600, 1}, {0}), Exception(16, 4)},
        {"23: read quantity 0", Pdu(23, {0, 0, 600, 1}, {2, 0, 1}), Exception(23, 3)},
        {"23: read quantity 126", Pdu(23, {0, 126, 600, 1}, {2, 0, 1}), Exception(23, 3)},
        {"23: write quantity 0", Pdu(23, {0, 1, 600, 0}, {0}), Exception(23, 3)},
        {"23: write quantity 124", Pdu(23, {0, 1, 600, 124}, {248}), Exception(23, 3)},
        {"23: write quantity 122 sent in full", With_Values(Pdu(23, {0, 1, 636, 122}, {244}), 122),
         Exception(23, 3)},
        {"23: write quantity 123 sent in full", With_Values(Pdu(23, {0, 1, 636, 123}, {246}), 123),
         Exception(23, 3)},
        {"23: read range", Pdu(23, {790, 20, 600, 1}, {2, 0, 1}), Exception(23, 2)},
        {"23: write range", Pdu(23, {0, 1, 799, 2}, {4, 0, 1, 0, 2}), Exception(23, 2)},
        {"23: write range before byte count", Pdu(23, {0, 1, 799, 2}, {3}), Exception(23, 2)},
        {"23: byte count", Pdu(23, {0, 1, 600, 2}, {2, 0, 1}), Exception(23, 4)},
        {"23: write 0", Pdu(23, {0, 1, 0, 1}, {2, 0, 1}), Exception(23, 2)},
        {"23: write 500", Pdu(23, {500, 1, 500, 1}, {2, 0, 4}), Exception(23, 2)},
        {"23: write 530-531", Pdu(23, {530, 2, 530, 2}, {4, 0x44, 0x79, 0xC0, 0}), Exception(23, 2)},
        {"23: write start 579", Pdu(23, {0, 1, 579, 2}, {4, 0, 1, 0, 2}), Exception(23, 2)},
        {"23: below 580 before byte count", Pdu(23, {0, 1, 100, 1}, {3}), Exception(23, 2)},
        {"8: diagnostics", Pdu(8, {0, 0}), Bytes{0x88, 0x01}},
        {"0", Bytes{0}, Bytes{0x80, 0x01}},
        {"7", Bytes{7}, Bytes{0x87, 0x01}},
        {"17", Bytes{17}, Bytes{0x91, 0x01}},
        {"43", Pdu(43, {0x0E01}, {0}), Bytes{0xAB, 0x01}},
        // A code with the high bit set never wraps into another function's normal reply.
        {"0x80", Bytes{0x80}, Bytes{0x80, 0x01}},
        {"0x83 (3 with the high bit)", Pdu(0x83, {500, 1}), Bytes{0x83, 0x01}},
        {"0x86 (6 with the high bit)", Pdu(0x86, {600, 1}), Bytes{0x86, 0x01}},
        {"0x97 (23 with the high bit)", Pdu(0x97, {0, 1, 600, 1}, {2, 0, 1}), Bytes{0x97, 0x01}},
        {"0xFF", Bytes{0xFF, 1, 2}, Bytes{0xFF, 0x01}},
        {"1: cut short", Bytes{1, 0, 0, 0}, Exception(1, 3)},
        {"2: function code only", Bytes{2}, Exception(2, 3)},
        {"3: cut short", Bytes{3, 0x02, 0x44, 0x00}, Exception(3, 3)},
        {"4: cut short", Bytes{4, 0}, Exception(4, 3)},
        {"5: cut short", Bytes{5, 0, 0, 0xFF}, Exception(5, 3)},
        {"6: cut short", Bytes{6, 0x02, 0x44}, Exception(6, 3)},
        {"15: no byte count", Pdu(15, {0, 8}), Exception(15, 3)},
        {"16: no byte count", Pdu(16, {600, 1}), Exception(16, 3)},
        {"16: values end early", Pdu(16, {600, 2}, {4, 0, 1, 0}), Exception(16, 3)},
        {"16: no values", Pdu(16, {600, 1}, {2}), Exception(16, 3)},
        {"23: no byte count", Pdu(23, {0, 1, 600, 1}), Exception(23, 3)},
        {"23: values end early", Pdu(23, {0, 1, 600, 2}, {4, 0, 1, 0}), Exception(23, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Process(c.request), c.response) << c.what;
    }
    // None of them stored anything or reached the bridge.
    EXPECT_EQ(Holding(0, 800), std::vector<std::uint16_t>(800, 0));
    EXPECT_TRUE(bridge.Calls().empty());
}

TEST_F(Modbus_Processor_Test, EmptyRequestGivesEmptyResponse) { EXPECT_TRUE(Process({}).empty()); }

TEST_F(Modbus_Processor_Test, CodeThreeReadsStatusLiveAndEverythingElseStored) {
    map.Holding_Registers().Set(500, 1111);  // a stored 500 is not what code 3 shows
    map.Holding_Registers().Set(503, 0);
    map.Holding_Registers().Set(504, 0xABCD);
    EXPECT_EQ(Process(Pdu(3, {498, 7})),
              (Bytes{3, 14, 0, 0, 0, 0, 0x01, 0x2C, 0, 87, 0, 1, 0, 0, 0xAB, 0xCD}));
    // One query per status register read, for every address below 503 and none above.
    std::vector<Fake_Modbus_Bridge::Call> expected;
    for (std::uint16_t address : {498, 499, 500, 501, 502})
        expected.push_back({Kind::Read_Status, address, 0, 0});
    EXPECT_EQ(bridge.Calls(), expected);

    // A failing query comes back as its error number, the bridge's business: the engine shows it.
    bridge.status_values[500] = 15234;
    EXPECT_EQ(Process(Pdu(3, {500, 1})), (Bytes{3, 2, 0x3B, 0x82}));
}

TEST_F(Modbus_Processor_Test, CodeThreeReadsTheLargestBlockAtTheTop) {
    for (std::uint16_t address = 675; address < 800; ++address) map.Holding_Registers().Set(address, address);
    const Bytes response = Process(Pdu(3, {675, 125}));
    ASSERT_EQ(response.size(), 252u);
    EXPECT_EQ(response[0], 3);
    EXPECT_EQ(response[1], 250);
    for (std::size_t i = 0; i < 125; ++i) {
        // The WiFi key's registers (766-797) are write-only: they read 0 whatever they hold.
        const int address = 675 + static_cast<int>(i);
        const int expected = address >= 766 && address <= 797 ? 0 : address;
        ASSERT_EQ(response[2 + 2 * i] << 8 | response[3 + 2 * i], expected) << i;
    }
    EXPECT_TRUE(bridge.Calls().empty());
}

TEST_F(Modbus_Processor_Test, CodeSixStoresThenBridgesAndEchoes) {
    const Bytes request = Pdu(6, {580, 3});
    EXPECT_EQ(Process(request), request);
    EXPECT_EQ(map.Holding_Registers().Get(580), 3);
    EXPECT_EQ(bridge.Calls(), (std::vector<Fake_Modbus_Bridge::Call>{{Kind::Write_Register, 580, 3, 3}}));

    bridge.Clear();
    const Bytes wifi = Pdu(6, {799, 1});
    EXPECT_EQ(Process(wifi), wifi);
    EXPECT_EQ(bridge.Calls(),
              (std::vector<Fake_Modbus_Bridge::Call>{{Kind::Send_Wifi_Credentials, 799, 1, 1}}));
}

TEST_F(Modbus_Processor_Test, CodeSixteenStoresEachRegisterBeforeItsBridgeCall) {
    // The low word of a float pair must find its high word already stored.
    std::vector<std::uint16_t> high_word_seen;
    bridge.on_write = [&](std::uint16_t address, Modbus_Register_Map& m) {
        if (address == 585) high_word_seen.push_back(m.Holding_Registers().Get(584));
    };
    const Bytes request = Write_Registers(584, {0x42C8, 0x0000});
    EXPECT_EQ(Process(request), Bytes(request.begin(), request.begin() + 5));
    EXPECT_EQ(high_word_seen, std::vector<std::uint16_t>{0x42C8});
    EXPECT_EQ(bridge.Calls(),
              (std::vector<Fake_Modbus_Bridge::Call>{{Kind::Write_Register, 584, 0x42C8, 0x42C8},
                                                     {Kind::Write_Register, 585, 0, 0}}));

    // Register 799 goes to the credentials, the others to the commands, in ascending order.
    bridge.Clear();
    EXPECT_EQ(Process(Write_Registers(797, {7, 8, 1})).size(), 5u);
    EXPECT_EQ(bridge.Calls(),
              (std::vector<Fake_Modbus_Bridge::Call>{{Kind::Write_Register, 797, 7, 7},
                                                     {Kind::Write_Register, 798, 8, 8},
                                                     {Kind::Send_Wifi_Credentials, 799, 1, 1}}));
    // 797, the key's last register, keeps its value for the hand-over but reads 0.
    EXPECT_EQ(Holding(797, 3), (std::vector<std::uint16_t>{0, 8, 1}));
}

TEST_F(Modbus_Processor_Test, CodeSixteenWritesTheLargestBlock) {
    Bytes request = Pdu(16, {677, 123}, {246});
    for (int i = 0; i < 123; ++i) {
        request.push_back(0x10);
        request.push_back(static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(Process(request), (Bytes{16, 0x02, 0xA5, 0, 123}));
    EXPECT_EQ(map.Holding_Registers().Get(677), 0x1000);
    EXPECT_EQ(map.Holding_Registers().Get(799), 0x107A);
    EXPECT_EQ(bridge.Writes().size(), 123u);
}

// Code 23 reads what is stored, except the model, the battery and the adapter (500-502), which it
// reads live as code 3 does (a stored 500 is not the model); its write comes first, so an
// overlapping read sees what the device took.
TEST_F(Modbus_Processor_Test, CodeTwentyThreeReadsTheStatusLiveAndAfterItsWrite) {
    map.Holding_Registers().Set(500, 1111);
    map.Holding_Registers().Set(503, 0xABCD);
    EXPECT_EQ(Process(Pdu(23, {500, 4, 600, 2}, {4, 0x12, 0x34, 0x56, 0x78})),
              (Bytes{23, 8, 0x01, 0x2C, 0, 87, 0, 1, 0xAB, 0xCD}));
    Bytes by_three = Process(Pdu(3, {500, 4}));
    by_three[0] = 23;
    EXPECT_EQ(Process(Pdu(23, {500, 4, 600, 2}, {4, 0x12, 0x34, 0x56, 0x78})), by_three);
    EXPECT_EQ(Holding(600, 2), (std::vector<std::uint16_t>{0x1234, 0x5678}));
    EXPECT_EQ(Process(Pdu(23, {600, 2, 601, 1}, {2, 0xAA, 0xBB})), (Bytes{23, 4, 0x12, 0x34, 0xAA, 0xBB}));
}

// Every write function writes by one rule: code 23's write half is taken, refused and handed to
// the device exactly as the same registers written by code 16, and a refused one is read by
// nobody. Each case runs on a fresh engine through 16 and through 23 (reading the written
// registers back); both must end as the case says.
TEST_F(Modbus_Processor_Test, CodeTwentyThreeWritesAsCodeSixteen) {
    using Pair = std::pair<std::uint16_t, std::uint16_t>;
    struct Case {
        const char* what;
        std::uint16_t start;
        std::vector<std::uint16_t> values;
        std::set<Pair> refused;             // what the device refuses
        int exception;                      // 0: answered
        std::vector<std::uint16_t> stored;  // the registers from `start` afterwards
        std::vector<Fake_Modbus_Bridge::Call> writes;
    };
    const auto write = [](std::uint16_t address, std::uint16_t value) {
        return Fake_Modbus_Bridge::Call{Kind::Write_Register, address, value, value};
    };
    const Case cases[] = {
        {"the live value 530-531", 530, {0x4479, 0xC000}, {}, 2, {0, 0}, {}},
        {"the model", 500, {4}, {}, 2, {0}, {}},
        {"below the live values", 100, {7}, {}, 2, {0}, {}},
        {"a rate the device takes", 632, {5}, {}, 0, {5}, {write(632, 5)}},
        {"a rate the device refuses", 632, {99}, {{632, 99}}, 3, {0}, {write(632, 99)}},
        {"a delete", 596, {1}, {}, 0, {1}, {write(596, 1)}},
        {"a delete of a free position", 596, {4}, {{596, 4}}, 3, {0}, {write(596, 4)}},
        {"the WiFi name", 760, {0x4142}, {}, 0, {0x4142}, {write(760, 0x4142)}},
        {"stops at the first refused",
         630,
         {1, 2, 99, 4},
         {{632, 99}},
         3,
         {1, 2, 0, 0},
         {write(630, 1), write(631, 2), write(632, 99)}},
        {"the stream switch", 690, {1}, {}, 0, {1}, {write(690, 1)}},
        {"the WiFi connect", 799, {1}, {}, 0, {1}, {{Kind::Send_Wifi_Credentials, 799, 1, 1}}},
    };
    for (const Case& c : cases) {
        const auto count = static_cast<std::uint16_t>(c.values.size());
        Bytes sixteen = Pdu(16, {c.start, count}, {static_cast<std::uint8_t>(2 * count)});
        Bytes twenty_three =
            Pdu(23, {c.start, count, c.start, count}, {static_cast<std::uint8_t>(2 * count)});
        Bytes read_back{23, static_cast<std::uint8_t>(2 * count)};
        for (std::uint16_t value : c.values) {
            for (Bytes* pdu : {&sixteen, &twenty_three, &read_back}) {
                pdu->push_back(static_cast<std::uint8_t>(value >> 8));
                pdu->push_back(static_cast<std::uint8_t>(value & 0xFF));
            }
        }
        for (const Bytes& request : {sixteen, twenty_three}) {
            const std::uint8_t code = request[0];
            Modbus_Register_Map fresh{false};
            Size_Server_Holding_Registers(fresh);
            Fake_Modbus_Bridge device;
            device.refused = c.refused;
            Modbus_Processor processor{fresh, device};
            Bytes expected = c.exception != 0 ? Exception(code, static_cast<std::uint8_t>(c.exception))
                             : code == 16     ? Bytes(request.begin(), request.begin() + 5)
                                              : read_back;
            EXPECT_EQ(processor.Process_Request(request), expected) << c.what << ", code " << int{code};
            std::vector<std::uint16_t> stored;
            for (std::uint16_t i = 0; i < count; ++i)
                stored.push_back(fresh.Holding_Registers().Get(c.start + i));
            EXPECT_EQ(stored, c.stored) << c.what << ", code " << int{code};
            EXPECT_EQ(device.Writes(), c.writes) << c.what << ", code " << int{code};
            // Nothing else changed.
            std::uint32_t elsewhere = 0;
            for (std::uint16_t address = 0; address < 800; ++address) {
                if (address < c.start || address >= c.start + count)
                    elsewhere += fresh.Holding_Registers().Get(address);
            }
            EXPECT_EQ(elsewhere, 0u) << c.what << ", code " << int{code};
        }
    }
}

TEST_F(Modbus_Processor_Test, CodeTwentyThreeRefusalStoresNothing) {
    // The write part would be fine; the read part's range fails, so nothing is written.
    EXPECT_EQ(Process(Pdu(23, {790, 20, 600, 1}, {2, 0, 9})), Exception(23, 2));
    EXPECT_EQ(map.Holding_Registers().Get(600), 0);
}

// Modbus reads a request's length from its fields: bytes behind them mean the request is not what
// the client meant (exception 3, "the implied length is incorrect"), and nothing of it is carried
// out; without them the same request is answered. (Code 15's own rule comes in the test of the bit
// tables: on this map its empty table answers 2 first.)
TEST_F(Modbus_Processor_Test, BytesBehindTheFieldsRefuseTheRequest) {
    struct Case {
        const char* what;
        Bytes request;
    };
    const Case cases[] = {
        {"1", Pdu(1, {0, 1})},
        {"2", Pdu(2, {0, 1})},
        {"3", Pdu(3, {600, 1})},
        {"4", Pdu(4, {0, 1})},
        {"5", Pdu(5, {0, 0xFF00})},
        {"6", Pdu(6, {600, 5})},
        {"16", Pdu(16, {600, 1}, {2, 0, 5})},
        {"23", Pdu(23, {600, 1, 601, 1}, {2, 0, 5})},
    };
    for (const Case& c : cases) {
        for (std::size_t extra :
             {std::size_t{1}, std::size_t{2}, 253 - c.request.size(), 265 - c.request.size()}) {
            Bytes longer = c.request;
            longer.insert(longer.end(), extra, std::uint8_t{0xEE});
            EXPECT_EQ(Process(longer), Exception(c.request[0], 3)) << c.what << " with " << extra << " more";
        }
    }
    EXPECT_EQ(Holding(0, 800), std::vector<std::uint16_t>(800, 0));
    EXPECT_TRUE(bridge.Writes().empty());
    EXPECT_EQ(Process(Pdu(6, {600, 5})), Pdu(6, {600, 5}));
    EXPECT_EQ(Process(Pdu(3, {600, 1})), (Bytes{3, 2, 0, 5}));
}

// Code 23 reads as many registers as code 3 (125) and writes two fewer than code 16 (121): its
// request's fields are four bytes longer, and both must fit a PDU of 253 bytes.
TEST_F(Modbus_Processor_Test, CodeTwentyThreeAtItsLargest) {
    for (std::uint16_t address = 0; address < 125; ++address) map.Holding_Registers().Set(address, address);
    const Bytes request = With_Values(Pdu(23, {0, 125, 636, 121}, {242}), 121);
    ASSERT_EQ(request.size(), 252u);
    const Bytes response = Process(request);
    ASSERT_EQ(response.size(), 252u);
    EXPECT_EQ(response[1], 250);
    EXPECT_EQ(response[2 + 2 * 124] << 8 | response[3 + 2 * 124], 124);
    EXPECT_EQ(Holding(636, 121), std::vector<std::uint16_t>(121, 0x0101));
    EXPECT_EQ(bridge.Writes().size(), 121u);
}

// A write that fails inside the device (the bridge throws) passes the failure on to the server,
// which answers it; the register keeps what it held, the ones before it what they were given.
TEST_F(Modbus_Processor_Test, AWriteThatFailsInsideTheDeviceLeavesItsRegisterAsItWas) {
    map.Holding_Registers().Set(601, 0x0707);
    bridge.on_write = [&](std::uint16_t address, Modbus_Register_Map&) {
        if (address == 601) throw std::runtime_error("the command failed");
    };
    for (const Bytes& request :
         {Pdu(16, {600, 2}, {4, 0, 5, 0, 6}), Pdu(23, {600, 2, 600, 2}, {4, 0, 5, 0, 6}), Pdu(6, {601, 6})}) {
        EXPECT_THROW(Process(request), std::runtime_error) << int{request[0]};
        EXPECT_EQ(map.Holding_Registers().Get(601), 0x0707) << int{request[0]};
    }
    EXPECT_EQ(map.Holding_Registers().Get(600), 5);
}

// The same engine on a map whose bit tables are sized, as another map might be: the bit codes'
// packing, least significant bit first.
class Modbus_Processor_Bits_Test : public Modbus_Processor_Test {
protected:
    Modbus_Processor_Bits_Test() {
        map.Coils().Resize(0, 2000);
        map.Discrete_Inputs().Resize(0, 16);
        map.Input_Registers().Resize(0, 4);
    }
};

TEST_F(Modbus_Processor_Bits_Test, CoilsPackLeastSignificantBitFirst) {
    // Coils 3..12: 1 0 1 1 0 1 0 0 1 1
    EXPECT_EQ(Process(Pdu(15, {3, 10}, {2, 0b0010'1101, 0b11})), (Bytes{15, 0, 3, 0, 10}));
    EXPECT_EQ(Process(Pdu(1, {3, 10})), (Bytes{1, 2, 0b0010'1101, 0b11}));
    EXPECT_EQ(Process(Pdu(1, {0, 16})), (Bytes{1, 2, 0b0110'1000, 0b0001'1001}));
    // Padding bits of the last byte are not written.
    EXPECT_EQ(map.Coils().Get(13), 0);

    EXPECT_EQ(Process(Pdu(5, {0, 0xFF00})), Pdu(5, {0, 0xFF00}));
    EXPECT_EQ(Process(Pdu(5, {3, 0x0000})), Pdu(5, {3, 0x0000}));
    EXPECT_EQ(Process(Pdu(1, {0, 4})), (Bytes{1, 1, 0b0001}));

    EXPECT_EQ(Process(Pdu(15, {0, 9}, {1, 0xFF})), Exception(15, 4));
    EXPECT_EQ(Process(Pdu(15, {0, 9}, {2, 0xFF})), Exception(15, 3));  // second byte missing
    const Bytes coils_before = Process(Pdu(1, {0, 9}));
    EXPECT_EQ(Process(Pdu(15, {0, 9}, {2, 0x00, 0x00, 0xEE})), Exception(15, 3));  // one byte more
    EXPECT_EQ(Process(Pdu(1, {0, 9})), coils_before);
    EXPECT_EQ(Process(Pdu(15, {1995, 6}, {1, 0x3F})), Exception(15, 2));
    EXPECT_TRUE(bridge.Calls().empty());  // coil writes reach no bridge
}

TEST_F(Modbus_Processor_Bits_Test, LargestBitReadFillsTheResponse) {
    map.Coils().Set(1999, 1);
    const Bytes response = Process(Pdu(1, {0, 2000}));
    ASSERT_EQ(response.size(), 252u);
    EXPECT_EQ(response[1], 250);
    EXPECT_EQ(response[251], 0x80);
}

TEST_F(Modbus_Processor_Bits_Test, DiscreteInputsAndInputRegisters) {
    map.Discrete_Inputs().Set(0, 1);
    map.Discrete_Inputs().Set(9, 1);
    EXPECT_EQ(Process(Pdu(2, {0, 10})), (Bytes{2, 2, 0x01, 0x02}));
    EXPECT_EQ(Process(Pdu(2, {10, 7})), Exception(2, 2));
    // Input registers always read 0, whatever the table holds.
    map.Input_Registers().Set(1, 77);
    EXPECT_EQ(Process(Pdu(4, {0, 4})), (Bytes{4, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Process(Pdu(4, {1, 4})), Exception(4, 2));
}

}  // namespace
}  // namespace server
