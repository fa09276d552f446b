#include "server/modbus/Modbus_Command_Bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/Modbus_Processor.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/Wifi_Credential_Message.h"

namespace server {
namespace {

// A reply frame of the text protocol for `payload` ("BAVAL 87;").
std::string Reply(int code, const std::string& payload) {
    char head[32];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return head + payload + " ";
}
std::string Error_Reply(int code, int error) { return Reply(code, "ERRID " + std::to_string(error) + ";"); }

// Plays the dispatcher: answers requests from a table (exact text) and records every request.
class Fake_Text_Commands final : public Text_Command_Runner {
public:
    std::map<std::string, std::string, std::less<>> replies;
    std::vector<std::string> requests;

    std::string Run_Internal_Request(std::string_view request) override {
        requests.emplace_back(request);
        const auto found = replies.find(request);
        if (found != replies.end()) return found->second;
        // Settings and commands are accepted; unknown queries are malformed.
        return request.find('?') == std::string_view::npos ? Error_Reply(0, 15001) : Error_Reply(0, 15234);
    }

    // A channel of the given type as the per-channel type query of the list refresh sees it.
    void Channel_Type(int id, int itype, int stype) {
        replies["% 0 0 00516 CHID " + std::to_string(id) + "; ITYPE ?; STYPE ?;"] =
            Reply(516, "ITYPE " + std::to_string(itype) + ";STYPE " + std::to_string(stype) + ";");
    }
    // Everything the channel-block load reads of a channel.
    void Channel_Settings(int id, int itype, int stype, int sstyp, int irang, int utype, int unit) {
        const std::string chid = "% 0 0 00516 CHID " + std::to_string(id) + ";";
        replies[chid + "ITYPE ?;STYPE ?;SSTYP ?;IRANG ?;"] =
            Reply(516, "ITYPE " + std::to_string(itype) + ";STYPE " + std::to_string(stype) + ";SSTYP " +
                           std::to_string(sstyp) + ";IRANG " + std::to_string(irang) + ";");
        replies[chid + "UTYPE ?;UNIT ?;"] =
            Reply(516, "UTYPE " + std::to_string(utype) + ";UNIT " + std::to_string(unit) + ";");
        replies[chid + "FILT ?;"] = Reply(516, "FILT 4;");
        replies[chid + "IMAX ?;"] = Reply(516, "IMAX 1370.000000;");
        replies[chid + "IMIN ?;"] = Reply(516, "IMIN -200.000000;");
        replies[chid + "DMAX ?;"] = Reply(516, "DMAX 100.000000;");
        replies[chid + "DMIN ?;"] = Reply(516, "DMIN 0.000000;");
        replies[chid + "SCALE ?;"] = Reply(516, "SCALE 1.000000;");
        replies[chid + "ZADJU ?;"] = Reply(516, "ZADJU 0.500000;");
    }
    void Sample_Rate(int index) {
        replies["% 0 0 00527 SRATE ?;"] = Reply(527, "SRATE " + std::to_string(index) + ";");
    }
    void Channel_List(const std::string& entries) {
        replies["% 0 0 00517 CHL ?;"] = Reply(517, "CHL " + entries + ";");
    }

    bool Sent(std::string_view request) const {
        return std::find(requests.begin(), requests.end(), request) != requests.end();
    }
    // The requests that are not queries.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const std::string& request : requests) {
            if (request.find('?') == std::string::npos) commands.push_back(request);
        }
        return commands;
    }
};

std::uint16_t High(float value) {
    return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(value) >> 16);
}
std::uint16_t Low(float value) {
    return static_cast<std::uint16_t>(std::bit_cast<std::uint32_t>(value) & 0xFFFF);
}

class Modbus_Command_Bridge_Test : public ::testing::Test {
protected:
    Modbus_Command_Bridge_Test() {
        Size_Server_Holding_Registers(map);
        commands.Sample_Rate(0);
    }

    // Writes through the engine, as a client's code 6 would.
    void Write(std::uint16_t address, std::uint16_t value) {
        const std::uint8_t request[] = {
            6, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        ASSERT_EQ(engine.Process_Request(request).size(), 5u) << address;
    }
    // A write the device refuses: exception 3, and the register reads what it read before.
    void Write_Refused(std::uint16_t address, std::uint16_t value) {
        const std::uint16_t before = Get(address);
        const std::uint8_t request[] = {
            6, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        EXPECT_EQ(engine.Process_Request(request), (std::vector<std::uint8_t>{0x86, 3})) << address;
        EXPECT_EQ(Get(address), before) << address;
    }
    std::uint16_t Get(std::uint16_t address) { return map.Holding_Registers().Get(address); }

    platform::testing::Temp_Device_Root root;
    Modbus_Register_Map map{false};
    Fake_Text_Commands commands;
    Modbus_Command_Bridge bridge{commands};
    Modbus_Processor engine{map, bridge};
};

TEST(Modbus_Reply_Test, ReadsTheThirdTokenBehindTheHead) {
    struct Case {
        std::string reply;
        std::uint16_t integer;
        float real;
    };
    const Case cases[] = {
        {Reply(561, "BAVAL 87;"), 87, 87.0f},
        {Reply(100, "MODEL 300;"), 300, 300.0f},
        {Error_Reply(100, 15234), 15234, 15234.0f},
        {Reply(516, "IMAX 100.000000;"), 100, 100.0f},
        {Reply(516, "ZADJU -0.250000;"), 0, -0.25f},
        {Reply(516, "IRANG -1;"), 65535, -1.0f},
        {Reply(516, "FILT 70000;"), 4464, 70000.0f},
        {Reply(516, "ITYPE 0;STYPE 1;"), 0, 0.0f},
        {Reply(516, "NAME ;"), 0, 0.0f},
        {"Invalid CommandCode", 0, 0.0f},
        {"", 0, 0.0f},
        {"0xA5 0x00 0x00 00561", 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Modbus_Command_Bridge::u16_Reply_Integer(c.reply), c.integer) << c.reply;
        EXPECT_EQ(Modbus_Command_Bridge::f32_Reply_Float(c.reply), c.real) << c.reply;
    }
}

TEST_F(Modbus_Command_Bridge_Test, StatusRegistersRunTheirQueryAtReadTime) {
    commands.replies["% 0 0 00100 MODEL ?;"] = Reply(100, "MODEL 300;");
    commands.replies["% 0 0 00561 BAVAL ?;"] = Reply(561, "BAVAL 87;");
    commands.replies["% 0 0 00561 BMODE ?;"] = Error_Reply(561, 15234);
    const std::uint8_t read[] = {3, 0x01, 0xF2, 0, 6};  // 498 to 503
    EXPECT_EQ(engine.Process_Request(read),
              (std::vector<std::uint8_t>{3, 12, 0, 0, 0, 0, 0x01, 0x2C, 0, 87, 0x3B, 0x82, 0, 0}));
    EXPECT_EQ(commands.requests, (std::vector<std::string>{"% 0 0 00100 MODEL ?;", "% 0 0 00561 BAVAL ?;",
                                                           "% 0 0 00561 BMODE ?;"}));
}

TEST_F(Modbus_Command_Bridge_Test, ChannelListPlacesOneAndTwoPositionChannels) {
    commands.Channel_Type(1, 2, 0);  // voltage: one position
    commands.Channel_Type(3, 1, 2);  // strain gauge: two positions
    commands.Channel_Type(4, 0, 2);  // RTD: two positions
    commands.Channel_Type(5, 0, 0);  // thermocouple
    commands.Sample_Rate(1);
    bridge.Refresh_Channel_List(Reply(517, "CHL 1:1,3:2,4:3,5:7;"));

    const Modbus_Command_Bridge::Position_State state = bridge.State();
    EXPECT_EQ(state.Position_Channel[1], 1);
    EXPECT_EQ(state.Position_Channel[3], 3);
    EXPECT_EQ(state.Position_Channel[4], 3);
    EXPECT_EQ(state.Position_Channel[5], 4);
    EXPECT_EQ(state.Position_Channel[6], 4);
    EXPECT_EQ(state.Position_Channel[7], 5);
    EXPECT_EQ(state.Position_Channel[2], 0);
    EXPECT_TRUE(state.Pair_Position[3] && state.Pair_Position[4] && state.Pair_Position[5] &&
                state.Pair_Position[6]);
    EXPECT_FALSE(state.Pair_Position[1] || state.Pair_Position[7]);
    EXPECT_EQ(state.Channel_Slot[1], 1);
    EXPECT_EQ(state.Channel_Slot[3], 4);
    EXPECT_EQ(state.Channel_Slot[4], 6);
    EXPECT_EQ(state.Channel_Slot[5], 7);
    EXPECT_EQ(state.Used_Positions, 6);
    EXPECT_EQ(state.Next_Channel_Id, 6);
    // Six positions in use allow index 5 at the fastest: the queried 1 is raised.
    EXPECT_EQ(commands.Commands(), std::vector<std::string>{"% 0 0 00527 SRATE 5;"});

    // Live values land in the slots' float pairs; the last sample of a channel in a batch stays.
    bridge.Update_Live_Values("1:1.500000,3:-2.000000,1:12.500000,5:20.000000,9:7.000000", map);
    EXPECT_EQ(Get(530), 0x4148);
    EXPECT_EQ(Get(531), 0x0000);
    EXPECT_EQ(Get(536), High(-2.0f));
    EXPECT_EQ(Get(537), Low(-2.0f));
    EXPECT_EQ(Get(542), High(20.0f));
    EXPECT_EQ(Get(544), 0);  // channel 9 has no slot
}

TEST_F(Modbus_Command_Bridge_Test, ChannelListErrorOrEntriesOutsideThePositionsLeaveThemFree) {
    commands.Channel_Type(2, 0, 0);
    bridge.Refresh_Channel_List(Reply(517, "CHL 2:1;"));
    ASSERT_EQ(bridge.State().Used_Positions, 1);

    bridge.Refresh_Channel_List(Error_Reply(517, 15344));
    Modbus_Command_Bridge::Position_State state = bridge.State();
    EXPECT_EQ(state.Used_Positions, 0);
    EXPECT_EQ(state.Position_Channel[1], 0);
    EXPECT_EQ(state.Channel_Slot[2], 0);
    EXPECT_EQ(state.Next_Channel_Id, 1);
    EXPECT_EQ(commands.requests.back(), "% 0 0 00527 SRATE 2;");

    // An ID past 20, a position past 20 and a pair past 20 are skipped, not stored.
    commands.Channel_Type(21, 0, 0);
    commands.Channel_Type(6, 0, 0);
    commands.Channel_Type(7, 1, 2);
    commands.Channel_Type(8, 0, 0);
    bridge.Refresh_Channel_List(Reply(517, "CHL 21:1,6:21,7:11,8:0,9:2;"));
    state = bridge.State();
    EXPECT_EQ(state.Used_Positions, 1);  // only channel 9 (type unknown: one position)
    EXPECT_EQ(state.Position_Channel[2], 9);
    EXPECT_EQ(state.Next_Channel_Id, 10);
    bridge.Update_Live_Values("21:1.0,6:1.0,7:1.0", map);
    for (std::uint16_t address = 530; address < 570; ++address) ASSERT_EQ(Get(address), 0) << address;
}

TEST_F(Modbus_Command_Bridge_Test, SessionSettingsAndTriggersBecomeCommands) {
    // Twelve positions in use: six strain gauges.
    std::string list;
    for (int id = 1; id <= 6; ++id) {
        commands.Channel_Type(id, 1, 2);
        list += (id > 1 ? "," : "") + std::to_string(id) + ":" + std::to_string(id);
    }
    bridge.Refresh_Channel_List(Reply(517, "CHL " + list + ";"));
    ASSERT_EQ(bridge.State().Used_Positions, 12);
    commands.requests.clear();

    Write(630, 1);
    Write(631, 0);
    Write(632, 2);
    Write(633, 7);
    Write(634, 2);
    Write(635, 1);
    Write(690, 1);
    for (std::uint16_t trigger = 691; trigger <= 696; ++trigger) Write(trigger, 1);
    for (std::uint16_t address : {597, 629, 636, 689, 697, 749, 750, 798}) Write(address, 5);
    EXPECT_EQ(commands.requests, (std::vector<std::string>{
                                     "% 0 0 00526 FTYPE 1;", "% 0 0 00526 FPATH 0;", "% 0 0 00527 SRATE 6;",
                                     "% 0 0 00527 LRATE 7;", "% 0 0 00527 LMODE 2;", "% 0 0 00527 E24VE 1;",
                                     "% 0 0 00557 DATA 1;", "% 0 0 00526 FTYPE ?;", "% 0 0 00526 FPATH ?;",
                                     "% 0 0 00527 SRATE ?;", "% 0 0 00527 LRATE ?;", "% 0 0 00527 LMODE ?;",
                                     "% 0 0 00527 E24VE ?;"}));
    EXPECT_EQ(Get(632), 2);  // the register keeps what the client wrote
}

TEST_F(Modbus_Command_Bridge_Test, MinimumSampleRateFollowsThePositionsInUse) {
    struct Case {
        int positions;
        std::uint16_t floor;
    };
    constexpr Case cases[] = {{0, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 4}, {5, 5}, {10, 5}, {11, 6}, {20, 6}};
    for (const Case& c : cases) {
        std::string list;
        for (int id = 1; id <= c.positions; ++id) {
            commands.Channel_Type(id, 2, 0);
            list += (id > 1 ? "," : "") + std::to_string(id) + ":" + std::to_string(id);
        }
        bridge.Refresh_Channel_List(c.positions == 0 ? Error_Reply(517, 15344)
                                                     : Reply(517, "CHL " + list + ";"));
        EXPECT_EQ(bridge.u16_Min_Sample_Rate(0), c.floor) << c.positions;
        EXPECT_EQ(bridge.u16_Min_Sample_Rate(9), 9) << c.positions;
    }
}

// The floor is a raise only: a stored rate it allows is not written again (a write of the same
// rate is still a change every reader is told of), and a rate the query did not give is no rate
// to raise.
TEST_F(Modbus_Command_Bridge_Test, TheFloorWritesOnlyARateItRaises) {
    struct Case {
        const char* what;
        std::optional<int> stored;  // none: the query is refused
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"below the floor", 3, {"% 0 0 00527 SRATE 5;"}},
        {"at the floor", 5, {}},
        {"above the floor", 8, {}},
        {"no rate read", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            commands.Sample_Rate(*c.stored);
        } else {
            commands.replies["% 0 0 00527 SRATE ?;"] = Error_Reply(527, 15234);
        }
        std::string list;
        for (int id = 1; id <= 8; ++id) {
            commands.Channel_Type(id, 2, 0);
            list += (id > 1 ? "," : "") + std::to_string(id) + ":" + std::to_string(id);
        }
        commands.requests.clear();
        bridge.Refresh_Channel_List(Reply(517, "CHL " + list + ";"));
        EXPECT_EQ(commands.Commands(), c.commands);
    }
}

TEST_F(Modbus_Command_Bridge_Test, WifiConnectSendsTheCredentialsOnce) {
    platform::Msg_Queue_Options reader_options;
    reader_options.max_messages = Wifi_Credentials_Queue_Messages;
    reader_options.max_message_size = Wifi_Credentials_Queue_Message_Size;
    reader_options.read_access = true;
    platform::Msg_Queue reader =
        platform::Msg_Queue::Create_Or_Open(std::string_view(Wifi_Credentials_Queue_Name), reader_options);
    platform::Named_Event connect =
        platform::Named_Event::Create_Or_Open(std::string_view(Wifi_Connect_Event_Name));
    ASSERT_TRUE(reader && connect);

    // "Lab-5G" and a 64-character key that fills its field.
    const std::string ssid = "Lab-5G";
    const std::string key(64, 'k');
    for (std::size_t i = 0; i < ssid.size(); i += 2) {
        Write(static_cast<std::uint16_t>(750 + i / 2),
              static_cast<std::uint16_t>(ssid[i] << 8 | ssid[i + 1]));
    }
    for (std::size_t i = 0; i < key.size(); i += 2) {
        Write(static_cast<std::uint16_t>(766 + i / 2), static_cast<std::uint16_t>(key[i] << 8 | key[i + 1]));
    }
    // The key reads back as zeros to every client, by code 3 and by code 23, the name as written.
    const std::uint8_t read_key[] = {3, 0x02, 0xFE, 0, 32};  // 766, 32 registers
    const std::uint8_t read_write_key[] = {23, 0x02, 0xFE, 0, 32, 0x03, 0x1E, 0, 1, 2, 0, 0};  // and 798 := 0
    for (std::span<const std::uint8_t> request :
         {std::span<const std::uint8_t>(read_key), std::span<const std::uint8_t>(read_write_key)}) {
        const std::vector<std::uint8_t> response = engine.Process_Request(request);
        ASSERT_EQ(response.size(), 66u);
        EXPECT_TRUE(std::all_of(response.begin() + 2, response.end(), [](std::uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(Get(766), 0);
    EXPECT_EQ(Get(750), ('L' << 8) | 'a');

    Write(799, 2);
    EXPECT_EQ(connect.Wait(0), platform::Wait_Result::Timed_Out);
    Write(799, 1);
    EXPECT_EQ(connect.Wait(platform::testing::Fault_Limit_Ms), platform::Wait_Result::Signalled);
    EXPECT_EQ(connect.Wait(0), platform::Wait_Result::Timed_Out);

    Wifi_Credential_Message message{};
    std::size_t size = 0;
    ASSERT_EQ(reader.Read(&message, sizeof message, 1000, &size), platform::Msg_Queue_Result::Done);
    EXPECT_EQ(size, 96u);
    EXPECT_EQ(std::string(message.ssid), ssid);
    EXPECT_EQ(std::string(message.key, sizeof message.key), key);
    EXPECT_EQ(reader.Read(&message, sizeof message, 0), platform::Msg_Queue_Result::Timed_Out);
    EXPECT_TRUE(commands.requests.empty());
}

TEST_F(Modbus_Command_Bridge_Test, AFullCredentialsQueueIsNotWaitedFor) {
    // A reader that never reads: the touch-screen program is busy or not there.
    platform::Msg_Queue_Options reader_options;
    reader_options.max_messages = 2;
    reader_options.max_message_size = Wifi_Credentials_Queue_Message_Size;
    reader_options.read_access = true;
    platform::Msg_Queue reader =
        platform::Msg_Queue::Create_Or_Open(std::string_view(Wifi_Credentials_Queue_Name), reader_options);
    platform::Named_Event connect =
        platform::Named_Event::Create_Or_Open(std::string_view(Wifi_Connect_Event_Name));
    ASSERT_TRUE(reader && connect);
    Write(766, ('p' << 8) | 'w');
    Write(799, 1);
    Write(799, 1);
    ::testing::internal::CaptureStderr();
    // Twenty writes into the full queue give up rather than wait for room: each ends, refused, with
    // nothing written late (how soon is no test's to bound: a loaded machine stretches it).
    for (int i = 0; i < 20; ++i) Write(799, 1);
    // One trace line for the whole run of refusals.
    const std::string traced = ::testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = traced.find("WriteMsgQueue Failed"); at != std::string::npos;
         at = traced.find("WriteMsgQueue Failed", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << traced;
    // The page still hears of every request; the two messages that found room are whole.
    int sets = 0;
    while (connect.Wait(0) == platform::Wait_Result::Signalled) ++sets;
    EXPECT_GE(sets, 1);
    Wifi_Credential_Message message{};
    ASSERT_EQ(reader.Read(&message, sizeof message, 0), platform::Msg_Queue_Result::Done);
    EXPECT_EQ(std::string(message.key, 2), "pw");
}

// --- The channel-settings block ---

TEST_F(Modbus_Command_Bridge_Test, SelectingAPositionLoadsItsChannel) {
    commands.Channel_Type(7, 0, 0);
    commands.Channel_List("7:3");
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    commands.Channel_Settings(7, 0, 0, 1, -1, 1, 0);  // type K, degrees C
    Write(580, 3);
    EXPECT_EQ(Get(581), 1);
    EXPECT_EQ(Get(582), 0);
    EXPECT_EQ(Get(583), 4);
    EXPECT_EQ(Get(584), High(1370.0f));
    EXPECT_EQ(Get(585), Low(1370.0f));
    EXPECT_EQ(Get(586), High(-200.0f));
    EXPECT_EQ(Get(592), High(1.0f));
    EXPECT_EQ(Get(594), High(0.5f));
    EXPECT_TRUE(commands.Commands().size() == 1);  // only the list refresh's rate

    // A free position keeps the block as it was; an out-of-range selection changes nothing.
    Write(580, 9);
    EXPECT_EQ(Get(581), 1);
    EXPECT_EQ(bridge.State().Selected_Position, 9);
    Write_Refused(580, 21);
    Write_Refused(580, 0);
    EXPECT_EQ(bridge.State().Selected_Position, 9);
}

TEST_F(Modbus_Command_Bridge_Test, ReadBackCodesFromTheChannelTypes) {
    struct Case {
        int itype, stype, sstyp, irang, utype, unit;
        std::uint16_t input_code, unit_code;
    };
    constexpr Case cases[] = {
        // clang-format off
        {0, 0, 8, -1, 0, 1, 8, 3},
        {0, 1, 1, -1, 1, 1, 10, 1},
        {0, 2, 3, -1, 1, 0, 11, 0},
        {0, 2, 17, -1, 0, 0, 22, 2},
        {0, 2, 9, -1, 1, 0, 65535, 65535},
        {1, 2, 0, -1, 1, 0, 23, 5},
        {1, 3, 1, -1, 0, 0, 26, 4},
        {2, 0, -1, 6, 1, 2, 33, 8},
        {2, 0, -1, 7, 1, 0, 65535, 65535},
        {3, 0, -1, -1, 1, 1, 34, 10},
        {4, 0, 0, -1, 1, 3, 35, 14},
        {4, 0, 0, -1, 1, 2, 35, 65535},
        {4, 0, 2, -1, 1, 11, 36, 27},
        {4, 0, 2, -1, 0, 8, 36, 36},
        {4, 0, 1, -1, 1, 0, 65535, 65535},
        {5, 0, 0, 0, 0, 0, 65535, 65535},
        // clang-format on
    };
    commands.Channel_Type(1, 2, 0);
    bridge.Refresh_Channel_List(Reply(517, "CHL 1:1;"));
    for (const Case& c : cases) {
        commands.Channel_Settings(1, c.itype, c.stype, c.sstyp, c.irang, c.utype, c.unit);
        Write(580, 1);
        EXPECT_EQ(Get(581), c.input_code) << c.itype << " " << c.stype << " " << c.sstyp << " " << c.irang;
        EXPECT_EQ(Get(582), c.unit_code) << c.input_code << " utype " << c.utype << " unit " << c.unit;
    }
}

// The units of a frequency input, written as unit codes and read back from the channel's unit
// type and unit: each code its own pair and unit text, RPM and RPH included.
TEST_F(Modbus_Command_Bridge_Test, FrequencyUnitCodesAreSentAndReadBack) {
    struct Case {
        std::uint16_t code;
        int unit;
        const char* text;
    };
    constexpr Case cases[] = {{12, 0, "Hz"}, {13, 1, "kHz"}, {14, 3, "RPM"}, {15, 4, "RPH"}};
    commands.Channel_Type(4, 4, 0);
    commands.Channel_List("4:18");  // a frequency input at digital position 18
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        commands.Channel_Settings(4, 4, 0, 0, -1, 1, 0);
        Write(580, 18);
        commands.requests.clear();
        Write(582, c.code);
        EXPECT_EQ(commands.Commands(),
                  std::vector<std::string>{"% 0 0 00516 CHID 4;UTYPE 1;UNIT " + std::to_string(c.unit) +
                                           ";CPINO 17;CUNIT " + c.text + ";"});
        commands.Channel_Settings(4, 4, 0, 0, -1, 1, c.unit);
        Write(580, 18);
        EXPECT_EQ(Get(581), 35);
        EXPECT_EQ(Get(582), c.code);
    }
}

// A unit code is taken only for a channel of the kind it belongs to, as the unit codes read back:
// one of another kind would be stored as this kind's unit of the same place (lb on a thermocouple
// as °F) or not at all. A channel that has no input code takes none.
TEST_F(Modbus_Command_Bridge_Test, UnitCodesAreTakenOnlyForTheirKindOfInput) {
    struct Case {
        const char* kind;
        int itype, stype, sstyp, irang;
        std::uint16_t first, last;  // the unit codes taken; none when first > last
    };
    constexpr Case cases[] = {
        // clang-format off
        {"thermocouple K", 0, 0, 1, -1, 0, 3},
        {"thermistor", 0, 1, 0, -1, 0, 3},
        {"RTD", 0, 2, 12, -1, 0, 3},
        {"strain gauge", 1, 3, 1, -1, 4, 5},
        {"voltage 1 V", 2, 0, -1, 2, 6, 8},
        {"current", 3, 0, -1, -1, 9, 11},
        {"frequency", 4, 0, 0, -1, 12, 15},
        {"volumetric flow", 4, 0, 2, -1, 16, 36},
        {"voltage of no range", 2, 0, -1, 9, 1, 0},
        // clang-format on
    };
    commands.Channel_Type(3, 2, 0);
    commands.Channel_List("3:1");
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        commands.Channel_Settings(3, c.itype, c.stype, c.sstyp, c.irang, 1, 0);
        Write(580, 1);
        for (std::uint16_t code = 0; code <= 37; ++code) {
            commands.requests.clear();
            if (code >= c.first && code <= c.last) {
                Write(582, code);
                ASSERT_EQ(commands.Commands().size(), 1u) << code;
                EXPECT_TRUE(commands.Commands().front().starts_with("% 0 0 00516 CHID 3;UTYPE ")) << code;
            } else {
                Write_Refused(582, code);
                EXPECT_TRUE(commands.Commands().empty()) << code;
            }
        }
    }
}

TEST_F(Modbus_Command_Bridge_Test, InputCodeConfiguresOnlyWhereItIsAllowed) {
    commands.Channel_Type(1, 0, 0);
    commands.Channel_List("1:3");
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    commands.requests.clear();

    Write(580, 5);
    Write_Refused(581, 35);  // frequency at an analog position
    Write(580, 4);
    Write_Refused(581, 11);  // RTD at 4: its partner 3 holds another channel
    Write_Refused(581, 37);  // no such code
    std::vector<std::string> configured;
    for (const std::string& command : commands.Commands()) {
        if (command.find("CTYPE") != std::string::npos) configured.push_back(command);
    }
    EXPECT_TRUE(configured.empty());
    // A code refused changes nothing: no reload, no refresh.
    EXPECT_FALSE(commands.Sent("% 0 0 00517 CHL ?;"));

    commands.requests.clear();
    Write(580, 18);
    Write(581, 35);
    EXPECT_EQ(
        commands.Commands().front(),
        "% 0 0 00516 CHID 2;CTYPE 0;NAME 18;ITYPE 4;STYPE 0;SSTYP 0;CPINO 17;IRANG -1;IMIN 0;IMAX 250000;"
        "DMIN 0;DMAX 250000;GMIN 0;GMAX 250000;DECP 0;IUTYP 0;UTYPE 1;UNIT 0;CUNIT Hz;LCLOR 17;CHALS 1;"
        "CHBLS 1;VCHNUM -1;");

    // A strain gauge at 6 (pair 5-6, both free) takes position number 2; its own type rows.
    commands.requests.clear();
    Write(580, 6);
    Write(581, 25);
    EXPECT_EQ(commands.Commands().front(),
              "% 0 0 00516 CHID 2;CTYPE 0;NAME 6;ITYPE 1;STYPE 2;SSTYP 1;CPINO 2;IRANG -1;IMIN 0;IMAX 100;"
              "DMIN 0;DMAX 1000;GMIN 0;GMAX 1000;DECP 0;IUTYP 2;UTYPE 1;UNIT 0;CUNIT N;LCLOR 5;CHALS 1;"
              "CHBLS 1;VCHNUM -1;");
    // Degrees travel in UTF-8, as every text a PC sends (the channel command refuses other bytes).
    commands.requests.clear();
    Write(580, 1);
    Write(581, 0);
    EXPECT_NE(commands.Commands().front().find("CUNIT \xC2\xB0"
                                               "C;"),
              std::string::npos);
}

TEST_F(Modbus_Command_Bridge_Test, SettingsOfAnExistingChannel) {
    commands.Channel_Type(4, 1, 2);
    commands.Channel_List("4:2");  // strain gauge at positions 3 and 4
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    commands.Channel_Settings(4, 1, 2, 0, -1, 1, 0);
    Write(580, 4);
    commands.requests.clear();

    Write(584, 0x42C8);
    EXPECT_TRUE(commands.requests.empty());  // the high word waits for the low word
    Write(585, 0x0000);
    Write(582, 5);
    Write(583, 3);
    Write_Refused(582, 37);  // no such unit: nothing sent
    // A unit code is checked against the channel's kind as the device holds it.
    const std::string kind = "% 0 0 00516 CHID 4;ITYPE ?;STYPE ?;SSTYP ?;IRANG ?;";
    EXPECT_EQ(commands.requests,
              (std::vector<std::string>{"% 0 0 00516 CHID 4;IMAX 100.000000;CPINO 1;", kind,
                                        "% 0 0 00516 CHID 4;UTYPE 1;UNIT 0;CPINO 1;CUNIT N;",
                                        "% 0 0 00516 CHID 4;FILT 3;CPINO 1;", kind}));

    // One code 16 request with both halves of a pair sends it once, when the low half comes.
    commands.requests.clear();
    const float scale = 2.5f;
    const std::uint8_t request[] = {16,
                                    0x02,
                                    0x50,
                                    0,
                                    2,
                                    4,
                                    static_cast<std::uint8_t>(High(scale) >> 8),
                                    static_cast<std::uint8_t>(High(scale)),
                                    0,
                                    0};
    ASSERT_EQ(engine.Process_Request(request).size(), 5u);
    EXPECT_EQ(commands.requests, std::vector<std::string>{"% 0 0 00516 CHID 4;SCALE 2.500000;CPINO 1;"});

    // The settings of a free position are no channel's: refused, nothing sent, nothing kept.
    Write(580, 10);
    commands.requests.clear();
    for (std::uint16_t address = 582; address <= 595; ++address) Write_Refused(address, 3);
    EXPECT_TRUE(commands.requests.empty());
}

// Until a position is selected, the block's settings belong to no channel: refused, nothing sent.
TEST_F(Modbus_Command_Bridge_Test, TheBlockBeforeASelectionTakesNothing) {
    commands.Channel_Type(1, 2, 0);
    commands.Channel_List("1:1");
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    commands.requests.clear();
    for (std::uint16_t address = 581; address <= 595; ++address) Write_Refused(address, 30);
    EXPECT_TRUE(commands.requests.empty());
}

TEST_F(Modbus_Command_Bridge_Test, DeleteSendsOnlyForAPositionThatHoldsAChannel) {
    commands.Channel_Type(2, 2, 0);
    commands.Channel_List("2:5");
    bridge.Refresh_Channel_List(commands.replies["% 0 0 00517 CHL ?;"]);
    commands.requests.clear();

    Write_Refused(596, 3);  // no channel at 3: refused, nothing sent, the list as it was
    EXPECT_TRUE(commands.requests.empty());

    commands.requests.clear();
    Write(596, 5);
    EXPECT_EQ(commands.Commands().front(), "% 0 0 00518 CHID 2;");
    commands.requests.clear();
    Write_Refused(596, 21);
    Write_Refused(596, 0);
    EXPECT_TRUE(commands.requests.empty());
}

// What the text command refuses, a Modbus write gets exception 3 for, and the register keeps
// what it held: the client is never told a value was taken that the device does not have. A
// sampling rate below the floor (below the rate codes too) is sent raised to it.
TEST_F(Modbus_Command_Bridge_Test, AWriteTheDeviceRefusesAnswersException3AndChangesNothing) {
    commands.replies["% 0 0 00527 SRATE 99;"] = Error_Reply(527, 15234);
    commands.replies["% 0 0 00526 FPATH 7;"] = Error_Reply(526, 15234);
    commands.replies["% 0 0 00557 DATA 3;"] = Error_Reply(557, 15234);
    commands.replies["% 0 0 00527 LRATE 2;"] = "Invalid CommandCode";
    struct Case {
        std::uint16_t address, value;
        bool refused;
        const char* sent;
    };
    const Case cases[] = {
        // clang-format off
        {632, 99, true, "% 0 0 00527 SRATE 99;"},
        {632, 1, false, "% 0 0 00527 SRATE 2;"},
        {632, 0, false, "% 0 0 00527 SRATE 2;"},
        {631, 7, true, "% 0 0 00526 FPATH 7;"},
        {690, 3, true, "% 0 0 00557 DATA 3;"},
        {633, 2, true, "% 0 0 00527 LRATE 2;"},
        {632, 6, false, "% 0 0 00527 SRATE 6;"},
        {694, 9, false, "% 0 0 00527 LRATE ?;"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + " = " + std::to_string(c.value));
        map.Holding_Registers().Set(c.address, 4);
        commands.requests.clear();
        const std::uint8_t request[] = {
            6, static_cast<std::uint8_t>(c.address >> 8), static_cast<std::uint8_t>(c.address),
            static_cast<std::uint8_t>(c.value >> 8), static_cast<std::uint8_t>(c.value)};
        const auto response = engine.Process_Request(request);
        if (c.refused) {
            EXPECT_EQ(response, (std::vector<std::uint8_t>{0x86, 3}));
            EXPECT_EQ(Get(c.address), 4);
        } else {
            EXPECT_EQ(response, std::vector<std::uint8_t>(std::begin(request), std::end(request)));
            EXPECT_EQ(Get(c.address), c.value);
        }
        EXPECT_EQ(commands.requests, std::vector<std::string>{c.sent});
    }

    // Code 16 ends at the first register refused: it and those after it keep their values.
    map.Holding_Registers().Set(632, 4);
    map.Holding_Registers().Set(633, 4);
    commands.requests.clear();
    const std::uint8_t both[] = {16, 0x02, 0x77, 0, 3, 6, 0, 1, 0, 99, 0, 5};  // 631 to 633
    EXPECT_EQ(engine.Process_Request(both), (std::vector<std::uint8_t>{0x90, 3}));
    EXPECT_EQ(Get(631), 1);
    EXPECT_EQ(Get(632), 4);
    EXPECT_EQ(Get(633), 4);
    EXPECT_EQ(commands.requests, (std::vector<std::string>{"% 0 0 00526 FPATH 1;", "% 0 0 00527 SRATE 99;"}));
}

}  // namespace
}  // namespace server
