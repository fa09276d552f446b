// What a PC's requests store, on one device booted by `device` (model 3, headless): a PC on the
// USB serial port (<root>/run/COM8) and a Modbus/TCP client (libmodbus) on loopback, working on
// the guest's settings (nobody logs in). What a request did is read back as a PC reads it, and
// where an alarm or a log's start is what shows it, on the board's output lines: the alarm
// outputs (lines n and n + 4, the indicator 9) and the engine's logging line (23).
#include <modbus/modbus.h>
#include <signal.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/testing/Tcp_Test_Client.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/testing/Area_Access_Cases.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace pc_request_rules {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;
using platform::testing::High_Alarm_Lines;
using platform::testing::Nothing_Happens_Within;
using server::testing::PC_Serial_Client;

// The engine's line that is high while a log runs.
constexpr int Logging_Line = 23;

bool Line_High(int wanted) {
    const auto lines = platform::testing::Board_State();
    if (!lines) return false;
    for (const std::string& line : *lines) {
        if (!line.starts_with("high")) continue;
        std::istringstream words(line.substr(4));
        for (int n = 0; words >> n;) {
            if (n == wanted) return true;
        }
    }
    return false;
}

std::string Lines_Text(const std::vector<int>& lines) {
    std::string text;
    for (const int n : lines) text += " " + std::to_string(n);
    return text.empty() ? " none" : text;
}

// The payload of a reply text ("0xA5 0x00 0x00 00516 12 ERRID 15001; "): what follows the length.
std::string Payload(std::string reply) {
    if (reply.ends_with(' ')) reply.pop_back();
    std::size_t at = 0;
    for (int field = 0; field < 5 && at != std::string::npos; ++field) {
        at = reply.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? "<no payload in: " + reply + ">" : reply.substr(at);
}

std::string Result(int errid) { return "ERRID " + std::to_string(errid) + ";"; }
const std::string Accepted = Result(15001);
const std::string Refused = Result(15234);

// A float as a Modbus client writes it: the high half first.
std::vector<std::uint16_t> Float_Words(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

float Float_At(modbus_t* client, int address) {
    std::uint16_t pair[2] = {};
    if (modbus_read_registers(client, address, 2, pair) != 2) return NAN;
    return std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]);
}

class PC_Request_Rules : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        pc_ = new PC_Serial_Client();
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3'));
        booted_ = device_->Wait_Running();
        modbus_port_ = device_->Modbus_Port();
    }

    static void TearDownTestSuite() {
        delete pc_;
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Stop(), 0);
        }
        delete device_;
        delete root_;
    }

    // Each test starts on a guest with no channel, no alarm, no threshold and no trigger.
    void SetUp() override {
        ASSERT_TRUE(booted_) << "the device did not come up";
        if (!pc_->Is_Open()) {
            ASSERT_NO_FATAL_FAILURE(pc_->Plug(root_->Path() / "run" / "COM8", Booted_Device_Limit,
                                              PC_Serial_Client::Modes::As_Found));
        }
        ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
        for (auto [listing, key, erase, item] :
             {std::tuple{532, "ACHL", 533, "ALMID"}, std::tuple{536, "TCHTL", 537, "TTHID"},
              std::tuple{539, "TCHTL", 540, "TTHID"}}) {
            for (std::string ids = Listed(listing, key); !ids.empty(); ids = Listed(listing, key)) {
                ASSERT_EQ(Ask(Code(erase) + item + " " + ids.substr(0, ids.find(',')) + ";"), Accepted);
            }
        }
        ASSERT_EQ(Ask("% 0 0 00534 TTYPE 1 TEVNT 0;"), Accepted);
        ASSERT_EQ(Ask("% 0 0 00534 TTYPE 2 TEVNT 0;"), Accepted);
        for (std::string listed = Ask("% 0 0 00517 CHL ?;"); listed.starts_with("CHL ");
             listed = Ask("% 0 0 00517 CHL ?;")) {
            ASSERT_EQ(Ask("% 0 0 00518 CHID 1;"), Accepted);
        }
    }

    static std::string Code(int code) {
        char head[16];
        std::snprintf(head, sizeof head, "%% 0 0 %05d ", code);
        return head;
    }

    // The payload of the device's reply to a request.
    static std::string Ask(std::string_view request) { return Payload(pc_->Request(request)); }

    // The identifiers a listing names ("1,2"), numbering them again from 1.
    static std::string Listed(int code, std::string_view key) {
        std::string payload = Ask(Code(code) + std::string(key) + " ?;");
        const std::string head = std::string(key) + " ";
        if (!payload.starts_with(head) || !payload.ends_with(';')) return {};
        return payload.substr(head.size(), payload.size() - head.size() - 1);
    }

    // The screen's or the engine's log mode, set as that program sets it (0 free running, 1 armed).
    static void Set_Log_Mode(int mode) {
        platform::testing::Child_Process peer("settings_session_peer",
                                              {"log-mode-set", std::to_string(mode), "0"});
        ASSERT_TRUE(peer.Read_Until("set", 30s));
        ASSERT_EQ(peer.Wait(30s), 0);
    }

    static void Wire(const std::vector<std::string>& statements) {
        std::vector<std::string> args{"--root", root_->Path().string(), "scenario"};
        args.insert(args.end(), statements.begin(), statements.end());
        platform::testing::Child_Process devctl("devctl", args);
        while (devctl.Read_Line(30s)) {
        }
        ASSERT_EQ(devctl.Wait(30s), 0);
    }

    // A request refused whole: the setting its first value would have changed reads as before.
    struct Refusal_Case {
        const char* known;     // the setting as the case starts from it, where no test above set it
        const char* request;   // a value taken, then what refuses the request
        const char* answer;    // the group's refusal
        const char* question;  // what the value before the refusal would have changed
        const char* unchanged;
    };
    static void Expect_Nothing_Stored(std::span<const Refusal_Case> cases) {
        for (const Refusal_Case& c : cases) {
            SCOPED_TRACE(c.request);
            if (c.known != nullptr) {
                ASSERT_EQ(Ask(c.known), Accepted);
            }
            EXPECT_EQ(Ask(c.request), c.answer);
            EXPECT_EQ(Ask(c.question), c.unchanged);
        }
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static PC_Serial_Client* pc_;
    static int modbus_port_;
    static bool booted_;
};

platform::testing::Temp_Device_Root* PC_Request_Rules::root_ = nullptr;
platform::testing::Booted_Device* PC_Request_Rules::device_ = nullptr;
PC_Serial_Client* PC_Request_Rules::pc_ = nullptr;
int PC_Request_Rules::modbus_port_ = 0;
bool PC_Request_Rules::booted_ = false;

// Two ±5 V voltage channels on inputs 0 and 1 (identifiers 1 and 2), as a PC sets them up.
constexpr const char* Supply =
    "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 0; IRANG 3; IMIN -5; IMAX 5; DMIN -5; "
    "DMAX 5; NAME Supply; DECP 2;";
constexpr const char* Probe =
    "% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 3; IMIN -5; IMAX 5; DMIN -5; "
    "DMAX 5; NAME Probe; DECP 2;";

// A key given without its value refuses the whole request in every group, also after a value that
// was taken: nothing of it is stored.
TEST_F(PC_Request_Rules, AKeyWithoutItsValueRefusesTheWholeRequestInEveryGroup) {
    ASSERT_EQ(Ask(Supply), Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1;");
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 3; HYSTE 0.2; AOUT 1; AENABLE 0;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00532 ACHL ?;"), "ACHL 1;");
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 3;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00538 TTHID 1 CHID 1 TFT 1; TUPR 4;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00536 TCHTL ?;"), "TCHTL 1;");
    ASSERT_EQ(Ask("% 0 0 00539 TCHTL ?;"), "TCHTL 1;");

    using Case = Refusal_Case;
    // clang-format off
    const Case cases[] = {
        {nullptr, "% 0 0 00516 CHID 1; DECP 3; DMIN ;", "ERRID 0;",
         "% 0 0 00516 CHID 1 DECP ?;", "DECP 2;"},
        {nullptr, "% 0 0 00516 CHID 1; NAME Other; DMAX;", "ERRID 0;",
         "% 0 0 00516 CHID 1 NAME ?;", "NAME Supply;"},
        {nullptr, "% 0 0 00531 ALMID 1 CHID 1 TUPR 4; HYSTE ;", "ERRID 15234;",
         "% 0 0 00531 ALMID 1 CHID ?; TUPR ?;", "CHID 1;TUPR 3.000000;"},
        {nullptr, "% 0 0 00535 TTHID 1 CHID 1 TUPR 4; TLOW ;", "ERRID 15234;",
         "% 0 0 00535 TTHID 1 CHID ?; TUPR ?;", "CHID 1;TUPR 3.000000;"},
        {nullptr, "% 0 0 00538 TTHID 1 CHID 1 TUPR 2; TFT;", "ERRID 15234;",
         "% 0 0 00538 TTHID 1 CHID ?; TUPR ?;", "CHID 1;TUPR 4.000000;"},
        {"% 0 0 00534 TTYPE 1 HOUR 3;", "% 0 0 00534 TTYPE 1 HOUR 5; MINUT ;", "ERRID 15234;",
         "% 0 0 00534 TTYPE 1 HOUR ?;", "HOUR 3;"},
        {"% 0 0 00526 FTYPE 0;", "% 0 0 00526 FTYPE 1; FPATH ;", "ERRID 15234;",
         "% 0 0 00526 FTYPE ?;", "FTYPE 0;"},
        {"% 0 0 00527 LMODE 0;", "% 0 0 00527 LMODE 1; E24VE ;", "ERRID 15234;",
         "% 0 0 00527 LMODE ?;", "LMODE 0;"},
        {nullptr, "% 0 0 00100 VENDR Other; SNO ;", "ERRID 15234;",
         "% 0 0 00100 VENDR ?;", "VENDR Kavri;"},
    };
    // clang-format on
    Expect_Nothing_Stored(cases);
}

// A key the code does not have refuses the whole request wherever it stands: a value before it is
// not stored, and one after it is not read (nor checked). Factory codes that take values refuse a
// request without one before anything reaches the front end.
TEST_F(PC_Request_Rules, AKeyTheCodeDoesNotHaveRefusesTheWholeRequestInEveryGroup) {
    ASSERT_EQ(Ask(Supply), Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1;");
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 3; AENABLE 0;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00532 ACHL ?;"), "ACHL 1;");
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 1 TFT 1; TUPR 3;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00536 TCHTL ?;"), "TCHTL 1;");
    // The model the front end reports, which an empty factory write would overwrite.
    ASSERT_TRUE(Eventually([] { return Ask("% 0 0 00100 MODEL ?;") == "MODEL 3;"; }, Booted_Device_Limit));

    using Case = Refusal_Case;
    // clang-format off
    const Case cases[] = {
        {nullptr, "% 0 0 00100 VENDR Other; FOO 1;", "ERRID 15234;",
         "% 0 0 00100 VENDR ?;", "VENDR Kavri;"},
        {nullptr, "% 0 0 00516 CHID 1; DECP 3; FOO 1; FILT 2;", "ERRID 15234;",
         "% 0 0 00516 CHID 1 DECP ?; FILT ?;", "DECP 2;FILT 0;"},
        {"% 0 0 00526 FTYPE 0;", "% 0 0 00526 FTYPE 1; FOO 1;", "ERRID 15234;",
         "% 0 0 00526 FTYPE ?;", "FTYPE 0;"},
        {"% 0 0 00527 LMODE 0;", "% 0 0 00527 LMODE 1; FOO 1; IIR 9;", "ERRID 15234;",
         "% 0 0 00527 LMODE ?;", "LMODE 0;"},
        {nullptr, "% 0 0 00531 ALMID 1 CHID 1 TUPR 4; FOO 1;", "ERRID 15234;",
         "% 0 0 00531 ALMID 1 CHID ?; TUPR ?;", "CHID 1;TUPR 3.000000;"},
        {"% 0 0 00534 TTYPE 1 HOUR 3;", "% 0 0 00534 TTYPE 1 HOUR 5; FOO 1;", "ERRID 15234;",
         "% 0 0 00534 TTYPE 1 HOUR ?;", "HOUR 3;"},
        {nullptr, "% 0 0 00535 TTHID 1 CHID 1 TUPR 4; FOO 1;", "ERRID 15234;",
         "% 0 0 00535 TTHID 1 CHID ?; TUPR ?;", "CHID 1;TUPR 3.000000;"},
        {"% 0 0 00561 BLOWL 10;", "% 0 0 00561 BLOWL 20; FOO 1;", "ERRID 15234;",
         "% 0 0 00561 BLOWL ?;", "BLOWL 10;"},
        {"% 0 0 00591 CLK24 0;", "% 0 0 00591 CLK24 1; FOO 1;", "ERRID 15234;",
         "% 0 0 00591 CLK24 ?;", "CLK24 0;"},
        {"% 0 0 00592 SBRI 100;", "% 0 0 00592 SBRI 60; FOO 1; STIMO 9;", "ERRID 15234;",
         "% 0 0 00592 SBRI ?;", "SBRI 100;"},
        {nullptr, "% 0 0 10019 ;", "ERRID 15234;",
         "% 0 0 00100 MODEL ?;", "MODEL 3;"},
        {nullptr, "% 0 0 10018;", "ERRID 15234;",
         "% 0 0 00100 SNO ?;", "SNO 21040017;"},
    };
    // clang-format on
    Expect_Nothing_Stored(cases);
}

// An identifier names its alarm until the next listing, also when the alarm list, which follows the
// channels' order, puts a new alarm before the alarms of later channels.
TEST_F(PC_Request_Rules, ANewAlarmOnAnEarlierChannelKeepsItsIdentifier) {
    ASSERT_EQ(Ask(Supply), Accepted);
    ASSERT_EQ(Ask(Probe), Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1,2:2;");
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 2 TFT 0; TUPR 2; AENABLE 0;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 2 CHID 1 TFT 0; TUPR 1; AENABLE 0;"), Accepted);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?; TUPR ?;"), "CHID 2;TUPR 2.000000;");
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID ?; TUPR ?;"), "CHID 1;TUPR 1.000000;");
    // An edit through the identifier reaches its own alarm.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?; TUPR 3;"), Accepted);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID ?; TUPR ?;"), "CHID 1;TUPR 1.000000;");
    // The listing numbers them in the list's order: the first channel's alarm first.
    ASSERT_EQ(Listed(532, "ACHL"), "1,2");
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?; TUPR ?;"), "CHID 1;TUPR 1.000000;");
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID ?; TUPR ?;"), "CHID 2;TUPR 3.000000;");
}

// A refused alarm or threshold request leaves none of its items behind: the next new one at the same
// place takes what the last one that stood there held, as if the refused request never came.
TEST_F(PC_Request_Rules, ARefusedAlarmOrThresholdLeavesNothingANewOneTakes) {
    ASSERT_EQ(Ask(Supply), Accepted);
    ASSERT_EQ(Ask(Probe), Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1,2:2;");

    struct Case {
        int code, erase;
        const char* listing;
        const char* stood;     // the last one at the second place, deleted again
        const char* refused;   // its place's items written, then no such channel
        const char* new_one;   // given its channel only
        const char* question;  // its items
        const char* taken;     // those of the one that stood there
    };
    const Case cases[] = {
        {531, 533, "ACHL", "ALMID 2 CHID 2 TFT 0; TLOW -2; TUPR 2; HYSTE 0.5; AOUT 3; AENABLE 0;",
         "ALMID 2 CHID 9 TFT 1; TLOW 3; TUPR 4; HYSTE 3; AOUT 4; AENABLE 1;", "ALMID 2 CHID 2 AENABLE 0;",
         "ALMID 2 CHID ?; TFT ?; TLOW ?; TUPR ?; HYSTE ?; AOUT ?;",
         "CHID 2;TFT 0;TLOW -2.000000;TUPR 2.000000;HYSTE 0.500000;AOUT 3;"},
        {535, 537, "TCHTL", "TTHID 2 CHID 2 TFT 3; TLOW -1; TUPR 1;", "TTHID 2 CHID 9 TFT 4; TLOW 2; TUPR 4;",
         "TTHID 2 CHID 2 TFT 3;", "TTHID 2 CHID ?; TFT ?; TLOW ?; TUPR ?;",
         "CHID 2;TFT 3;TLOW -1.000000;TUPR 1.000000;"},
        {538, 540, "TCHTL", "TTHID 2 CHID 2 TFT 4; TLOW -3; TUPR 3;", "TTHID 2 CHID 9 TFT 3; TLOW 1; TUPR 2;",
         "TTHID 2 CHID 2 TFT 4;", "TTHID 2 CHID ?; TFT ?; TLOW ?; TUPR ?;",
         "CHID 2;TFT 4;TLOW -3.000000;TUPR 3.000000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // One standing on the first channel, so that the second place is the one a new one takes.
        const std::string first =
            c.code == 531 ? "ALMID 1 CHID 1 TFT 0; TUPR 3; AENABLE 0;" : "TTHID 1 CHID 1 TFT 1; TUPR 3;";
        ASSERT_EQ(Ask(Code(c.code) + first), Accepted);
        ASSERT_EQ(Listed(c.code + 1, c.listing), "1");
        ASSERT_EQ(Ask(Code(c.code) + c.stood), Accepted);
        ASSERT_EQ(Ask(Code(c.erase) + (c.code == 531 ? "ALMID 2;" : "TTHID 2;")), Accepted);
        EXPECT_EQ(Ask(Code(c.code) + c.refused), Refused);
        EXPECT_EQ(Listed(c.code + 1, c.listing), "1") << "the refused one was stored";
        EXPECT_EQ(Ask(Code(c.code) + c.new_one), Accepted);
        EXPECT_EQ(Ask(Code(c.code) + c.question), c.taken);
    }
}

// A stored channel's display range narrows as it widens, over the serial port and over the
// registers: a graph range the request does not give follows the display range where it would
// stand outside it, as the range page's boxes pass a display range on; one it gives is taken.
TEST_F(PC_Request_Rules, ADisplayRangeNarrowsOverSerialAndOverModbus) {
    ASSERT_EQ(Ask(Supply), Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1;");
    constexpr const char* Ranges = "% 0 0 00516 CHID 1 DMIN ?; DMAX ?; GMIN ?; GMAX ?;";

    struct Case {
        const char* request;  // over the serial port; none: the Modbus write below
        int address;          // 588 the display range's high end, 590 its low end
        float value;
        const char* stored;
    };
    // clang-format off
    const Case cases[] = {
        {"% 0 0 00516 CHID 1; DMIN -1; DMAX 2;", 0, 0,
         "DMIN -1.000000;DMAX 2.000000;GMIN -1.000000;GMAX 2.000000;"},
        {"% 0 0 00516 CHID 1; DMIN -4; DMAX 4; GMIN -1; GMAX 1;", 0, 0,
         "DMIN -4.000000;DMAX 4.000000;GMIN -1.000000;GMAX 1.000000;"},
        {"% 0 0 00516 CHID 1; DMAX 0.5;", 0, 0,
         "DMIN -4.000000;DMAX 0.500000;GMIN -1.000000;GMAX 0.500000;"},
        {nullptr, 588, 0.25f,
         "DMIN -4.000000;DMAX 0.250000;GMIN -1.000000;GMAX 0.250000;"},
        {nullptr, 590, -0.5f,
         "DMIN -0.500000;DMAX 0.250000;GMIN -0.500000;GMAX 0.250000;"},
        {nullptr, 588, 5.0f,
         "DMIN -0.500000;DMAX 5.000000;GMIN -0.500000;GMAX 0.250000;"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request != nullptr ? c.request : "Modbus " + std::to_string(c.address));
        if (c.request != nullptr) {
            EXPECT_EQ(Ask(c.request), Accepted);
        } else {
            auto client = modbus_test::Connect(modbus_port_);
            ASSERT_NE(client, nullptr);
            ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
            const auto words = Float_Words(c.value);
            EXPECT_EQ(modbus_write_registers(client.get(), c.address, 2, words.data()), 2)
                << modbus_strerror(errno);
            EXPECT_EQ(Float_At(client.get(), c.address), c.value);
        }
        EXPECT_EQ(Ask(Ranges), c.stored);
    }
}

// No alarm or threshold is left comparing its limits in another unit or scale than its channel's:
// while a channel has alarms or start or stop thresholds, a change of its unit or of what its value
// is made of (over the serial port, or the registers' new input or unit code) is refused and
// changes nothing, so its alarms go on watching the channel as it was; other changes are taken.
// Once they are deleted, or the channel is deleted and made again, the change is taken.
TEST_F(PC_Request_Rules, AUnitOrScaleChangeIsRefusedWhileAlarmsOrThresholdsStand) {
    // A type K thermocouple at 60 degC on input 0, a 4-20 mA current of 0-100 % at 6 mA (12.5 %) on
    // input 1 and a voltage at 1 V on input 2.
    ASSERT_NO_FATAL_FAILURE(
        Wire({"input 0 thermocouple K temperature constant 60", "input 1 current constant 0.006",
              "input 2 voltage constant 1", "cold-junction constant 23"}));
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; "
            "UNIT 0;"),
        Accepted);
    ASSERT_EQ(Ask("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 1; IMIN 4; IMAX 20; DMIN 0; "
                  "DMAX 100; NAME Level; DECP 1; IUTYP 17; UNIT 0; CUNIT %;"),
              Accepted);
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 3; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 2; IRANG 3; IMIN -5; IMAX 5; "
            "DMIN -5; DMAX 5; NAME Supply; DECP 2; IUTYP 14; UTYPE 1; UNIT 1;"),
        Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1,2:2,3:3;");
    // A high alarm at 100 degC on output 1, a low one at 10 % on output 2, a start threshold at 3 V.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 100; HYSTE 0; AOUT 1; AENABLE 1;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 2 CHID 2 TFT 1; TLOW 10; HYSTE 0; AOUT 2; AENABLE 1;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 3 TFT 1; TUPR 3;"), Accepted);
    ASSERT_EQ(Listed(532, "ACHL"), "1,2");
    ASSERT_EQ(Listed(536, "TCHTL"), "1");

    struct Case {
        const char* change;  // over the serial port; none: the Modbus write below
        int position, address, value;
        const char* answer;    // serial: the payload; Modbus: "refused" or "written"
        const char* question;  // what the channel holds after it
        const char* holds;
    };
    // clang-format off
    const Case cases[] = {
        {"% 0 0 00516 CHID 1; UTYPE 0; UNIT 0;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 1 UTYPE ?; UNIT ?; DMAX ?;", "UTYPE 1;UNIT 0;DMAX 1370.000000;"},
        {"% 0 0 00516 CHID 1; UNIT 1;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 1 UTYPE ?; UNIT ?;", "UTYPE 1;UNIT 0;"},
        {"% 0 0 00516 CHID 1; SSTYP 0;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 1 SSTYP ?;", "SSTYP 1;"},
        {"% 0 0 00516 CHID 2; DMAX 50;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 2 DMIN ?; DMAX ?;", "DMIN 0.000000;DMAX 100.000000;"},
        {"% 0 0 00516 CHID 2; CUNIT l/min;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 2 CUNIT ?;", "CUNIT %;"},
        {"% 0 0 00516 CHID 3; IRANG 4; IMIN -10; IMAX 10; DMIN -10; DMAX 10;", 0, 0, 0, "ERRID 15234;",
         "% 0 0 00516 CHID 3 IRANG ?;", "IRANG 3;"},
        // The unit text is the unit the limits are read in, whatever the unit's position says.
        {"% 0 0 00516 CHID 3; CUNIT kPa;", 0, 0, 0, "ERRID 15234;", "% 0 0 00516 CHID 3 CUNIT ?;", "CUNIT V;"},
        {"% 0 0 00516 CHID 1; CUNIT F;", 0, 0, 0, "ERRID 15234;", "% 0 0 00516 CHID 1 CUNIT ?;",
         "CUNIT \xC2\xB0"
         "C;"},
        {nullptr, 2, 581, 34, "refused",
         "% 0 0 00516 CHID 2 IMIN ?; DMAX ?;", "IMIN 4.000000;DMAX 100.000000;"},
        {nullptr, 1, 582, 2, "refused",
         "% 0 0 00516 CHID 1 UTYPE ?; UNIT ?;", "UTYPE 1;UNIT 0;"},
        {nullptr, 3, 581, 31, "refused",
         "% 0 0 00516 CHID 3 IRANG ?;", "IRANG 3;"},
        // What leaves the unit and the scale as they are is taken.
        {"% 0 0 00516 CHID 1; NAME Kiln; DECP 0; DMAX 1000; LCLOR 4;", 0, 0, 0, "ERRID 15001;",
         "% 0 0 00516 CHID 1 NAME ?; DECP ?; DMAX ?;", "NAME Kiln;DECP 0;DMAX 1000.000000;"},
        {"% 0 0 00516 CHID 2; NAME Tank; DECP 2;", 0, 0, 0, "ERRID 15001;",
         "% 0 0 00516 CHID 2 NAME ?; DECP ?;", "NAME Tank;DECP 2;"},
        {nullptr, 1, 583, 1, "written", "% 0 0 00516 CHID 1 FILT ?;", "FILT 1;"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change != nullptr
                         ? c.change
                         : "Modbus " + std::to_string(c.address) + " " + std::to_string(c.value));
        if (c.change != nullptr) {
            EXPECT_EQ(Ask(c.change), c.answer);
        } else {
            auto client = modbus_test::Connect(modbus_port_);
            ASSERT_NE(client, nullptr);
            ASSERT_EQ(modbus_write_register(client.get(), 580, c.position), 1) << modbus_strerror(errno);
            const bool written = modbus_write_register(client.get(), c.address, c.value) == 1;
            EXPECT_EQ(written ? "written" : "refused", std::string(c.answer));
        }
        EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1,2:2,3:3;");
        EXPECT_EQ(Ask(c.question), c.holds);
        EXPECT_EQ(Listed(532, "ACHL"), "1,2");
        EXPECT_EQ(Listed(536, "TCHTL"), "1");
    }
    // The alarms still watch the channels in their own unit and scale: 60 degC is under 100 and
    // 12.5 % over 10, so no output is raised; at 110 degC and 3.2 mA (-5 %) both are.
    std::vector<int> raised;
    EXPECT_TRUE(Nothing_Happens_Within(2s,
                                       [&] {
                                           raised = High_Alarm_Lines();
                                           return !raised.empty();
                                       }))
        << "high:" << Lines_Text(raised);
    ASSERT_NO_FATAL_FAILURE(
        Wire({"input 0 thermocouple K temperature constant 110", "input 1 current constant 0.0032"}));
    EXPECT_TRUE(Eventually([] {
        return High_Alarm_Lines() == std::vector<int>{1, 2, 5, 6, 9};
    })) << "high:"
        << Lines_Text(High_Alarm_Lines());
    ASSERT_NO_FATAL_FAILURE(
        Wire({"input 0 thermocouple K temperature constant 60", "input 1 current constant 0.006"}));
    EXPECT_TRUE(Eventually([] { return High_Alarm_Lines().empty(); }))
        << "high:" << Lines_Text(High_Alarm_Lines());

    // Without its alarms a channel takes another unit; a channel deleted and made again through the
    // registers (596, then 581) takes another input code with its alarms gone.
    ASSERT_EQ(Ask("% 0 0 00533 ALMID 1;"), Accepted);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; UTYPE 0; UNIT 0;"), Accepted);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1 UTYPE ?; UNIT ?;"), "UTYPE 0;UNIT 0;");
    {
        auto client = modbus_test::Connect(modbus_port_);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(modbus_write_register(client.get(), 596, 2), 1) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client.get(), 580, 2), 1) << modbus_strerror(errno);
        EXPECT_EQ(modbus_write_register(client.get(), 581, 34), 1) << modbus_strerror(errno);
        std::uint16_t code = 0;
        EXPECT_EQ(modbus_read_registers(client.get(), 581, 1, &code), 1);
        EXPECT_EQ(code, 34);
    }
    EXPECT_EQ(Listed(532, "ACHL"), "");
}

// A key without its value refuses the whole request wherever it stands, also at the very end of a
// request sent without its closing ";" (whose lost last character is then a part of that key), and
// a zero byte in a name is refused as any control character is, never taken as the name's end.
TEST_F(PC_Request_Rules, AZeroByteOrAKeyWithoutItsValueAtTheEndStoresNothing) {
    ASSERT_EQ(Ask(Supply), Accepted);
    const std::string nul(1, '\0');
    struct Case {
        std::string request;
        const char* answer;
        const char* question;
        const char* unchanged;
    };
    const Case cases[] = {
        {"% 0 0 00516 CHID 1; NAME Ab" + nul + "cd;", "ERRID 15234;", "% 0 0 00516 CHID 1 NAME ?;",
         "NAME Supply;"},
        {"% 0 0 00516 CHID 1; NAME Evil; DECP", "ERRID 0;", "% 0 0 00516 CHID 1 NAME ?;", "NAME Supply;"},
        {"% 0 0 00527 LMODE 1; E24VE", "ERRID 15234;", "% 0 0 00527 LMODE ?;", "LMODE 0;"},
        {"% 0 0 00567 MD SDMemory/Nu" + nul + "ll;", "ERRID 15234;", "% 0 0 00567 MD SDMemory/N;",
         "ERRID 15001;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(Ask(c.request), c.answer);
        EXPECT_EQ(Ask(c.question), c.unchanged);
    }
    ASSERT_EQ(Ask("% 0 0 00568 RD SDMemory/N;"), Accepted);
}

// A Modbus client makes a temperature channel at a free position by its input code, as the code
// table gives it and as the screen's wizard makes one: a thermocouple, a thermistor and an RTD,
// each read back in degrees Celsius.
TEST_F(PC_Request_Rules, TheRegistersMakeTemperatureChannelsAtFreePositions) {
    const std::string degrees =
        "\xC2\xB0"
        "C";
    struct Case {
        int position, code;
        const char* types;  // ITYPE, STYPE, SSTYP of the channel made
    };
    const Case cases[] = {
        {1, 1, "ITYPE 0;STYPE 0;SSTYP 1;"},
        {3, 9, "ITYPE 0;STYPE 1;SSTYP 0;"},
        {5, 11, "ITYPE 0;STYPE 2;SSTYP 3;"},
    };
    {
        auto client = modbus_test::Connect(modbus_port_);
        ASSERT_NE(client, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE("input code " + std::to_string(c.code) + " at " + std::to_string(c.position));
            ASSERT_EQ(modbus_write_register(client.get(), 580, c.position), 1) << modbus_strerror(errno);
            EXPECT_EQ(modbus_write_register(client.get(), 581, c.code), 1) << modbus_strerror(errno);
            std::uint16_t codes[2] = {};
            EXPECT_EQ(modbus_read_registers(client.get(), 581, 2, codes), 2);
            EXPECT_EQ(codes[0], c.code);
            EXPECT_EQ(codes[1], 0) << "the unit code of degrees Celsius";
        }
    }
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:1,2:2,3:3;");
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(Ask("% 0 0 00516 CHID " + std::to_string(n + 1) + " ITYPE ?; STYPE ?; SSTYP ?; CUNIT ?;"),
                  cases[n].types + ("CUNIT " + degrees + ";"));
    }
}

// Functions 3 and 23 read the status registers 500-502 alike (the model, the battery, the
// adapter), and a function the engine does not serve is answered with an exception, also one
// whose code has the high bit set.
TEST_F(PC_Request_Rules, TheStatusReadsAlikeAndAnUnservedFunctionGetsAnException) {
    {
        auto client = modbus_test::Connect(modbus_port_);
        ASSERT_NE(client, nullptr);
        std::uint16_t by_three[3] = {}, by_twenty_three[3] = {};
        const std::uint16_t nothing = 0;
        ASSERT_EQ(modbus_read_registers(client.get(), 500, 3, by_three), 3) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_and_read_registers(client.get(), 640, 1, &nothing, 500, 3, by_twenty_three), 3)
            << modbus_strerror(errno);
        EXPECT_EQ(by_three[0], 3) << "the model";
        EXPECT_EQ(std::vector<std::uint16_t>(by_twenty_three, by_twenty_three + 3),
                  std::vector<std::uint16_t>(by_three, by_three + 3));
    }
    struct Case {
        std::uint8_t function;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {0x83, {0x01, 0xF4, 0x00, 0x01}},
        {0x90, {0x02, 0x44, 0x00, 0x01, 0x02, 0x00, 0x01}},
        {0x08, {0x00, 0x00, 0x00, 0x00}},
    };
    server::testing::Tcp_Test_Client raw(static_cast<std::uint16_t>(modbus_port_));
    ASSERT_TRUE(raw.Connected());
    std::uint8_t transaction = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("function " + std::to_string(c.function));
        const auto length = static_cast<std::uint8_t>(2 + c.data.size());
        std::vector<std::uint8_t> request = {0, ++transaction, 0, 0, 0, length, 1, c.function};
        request.insert(request.end(), c.data.begin(), c.data.end());
        ASSERT_TRUE(raw.Send(request));
        const auto answer = raw.Receive(9);
        ASSERT_TRUE(answer.has_value()) << "no answer";
        EXPECT_EQ((*answer)[1], transaction);
        EXPECT_EQ((*answer)[5], 3) << "an exception's length";
        EXPECT_EQ((*answer)[7], c.function | 0x80);
        EXPECT_EQ((*answer)[8], 1) << "illegal function";
    }
}

// A threshold belongs to the channel it names, also where two channels list with the same number
// (a current on input 2 and an RTD on the pair of inputs 4 and 5 are both 3): it is stored with,
// read back for and tested against that channel, and an armed log starts on that channel's values.
TEST_F(PC_Request_Rules, AThresholdBelongsToTheChannelItNamesWhereNumbersAreShared) {
    ASSERT_NO_FATAL_FAILURE(Wire({"input 2 current constant 0.012", "input 4 rtd pt100 385 constant 50"}));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 2; IMIN 4; IMAX 20; DMIN 0; "
                  "DMAX 100; NAME Flow; DECP 1; IUTYP 17; UNIT 0; CUNIT l/min;"),
              Accepted);
    ASSERT_EQ(
        Ask("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 15; CPINO 2; NAME Coolant; DECP 2; UTYPE 1; "
            "UNIT 0;"),
        Accepted);
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), "CHL 1:3,2:3;");

    struct Case {
        int code;
        const char* threshold;  // on the RTD
        const char* read_back;  // its channel and level
    };
    const Case cases[] = {
        {535, "TTHID 1 CHID 2 TFT 1; TUPR 80;", "CHID 2;TUPR 80.000000;"},
        {538, "TTHID 1 CHID 2 TFT 2; TLOW 20;", "CHID 2;TLOW 20.000000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        const std::string level = c.code == 535 ? "TUPR ?;" : "TLOW ?;";
        ASSERT_EQ(Ask(Code(c.code) + c.threshold), Accepted);
        EXPECT_EQ(Listed(c.code + 1, "TCHTL"), "1");
        EXPECT_EQ(Ask(Code(c.code) + "TTHID 1 CHID ?; " + level), c.read_back);
        // One on the flow meter is a threshold of its own, not the RTD's replaced; the listing
        // numbers them in the order of their channels.
        ASSERT_EQ(Ask(Code(c.code) + "TTHID 2 CHID 1 TFT 2; TLOW 1;"), Accepted);
        EXPECT_EQ(Listed(c.code + 1, "TCHTL"), "1,2");
        EXPECT_EQ(Ask(Code(c.code) + "TTHID 1 CHID ?; TLOW ?;"), "CHID 1;TLOW 1.000000;");
        EXPECT_EQ(Ask(Code(c.code) + "TTHID 2 CHID ?; " + level), c.read_back);
        ASSERT_EQ(Ask(Code(c.code + 2) + "TTHID 1;"), Accepted);
        EXPECT_EQ(Listed(c.code + 1, "TCHTL"), "1");
        EXPECT_EQ(Ask(Code(c.code) + "TTHID 1 CHID ?; " + level), c.read_back);
    }

    // The log starts on the RTD reaching 80 degC: the flow at its top (100) starts nothing.
    for (std::string ids = Listed(536, "TCHTL"); !ids.empty(); ids = Listed(536, "TCHTL")) {
        ASSERT_EQ(Ask("% 0 0 00537 TTHID " + ids.substr(0, ids.find(',')) + ";"), Accepted);
    }
    ASSERT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 2 TFT 1; TUPR 80;"), Accepted);
    ASSERT_EQ(Ask("% 0 0 00534 TTYPE 1 TEVNT 5;"), Accepted);
    ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(1));
    ASSERT_NO_FATAL_FAILURE(Wire({"input 2 current constant 0.020"}));
    EXPECT_TRUE(Nothing_Happens_Within(3s, [] { return Line_High(Logging_Line); }))
        << "the flow at 100 started the log";
    ASSERT_NO_FATAL_FAILURE(Wire({"input 4 rtd pt100 385 constant 90"}));
    EXPECT_TRUE(Eventually([] { return Line_High(Logging_Line); })) << "the RTD at 90 degC started no log";
    ASSERT_NO_FATAL_FAILURE(Set_Log_Mode(0));
    ASSERT_NO_FATAL_FAILURE(Wire({"input 2 none", "input 4 none"}));
}

// A PC's write of a device setting is never undone by another program that reads the kind's file
// into its area again and again (as the server does at each device-settings request and the screen
// at each log-in): every write reads back, and the file holds the last.
TEST_F(PC_Request_Rules, EveryWriteReadsBackWhileAnotherProgramReloadsTheKind) {
    namespace area_access = Param_Store::testing::area_access;
    auto stop = platform::Named_Event::Create_Or_Open(area_access::Stop_Event);
    ASSERT_TRUE(stop);
    const std::string guest_folder = "/NANDFlash/0409/Profiles/GUEST/Config";
    platform::testing::Child_Process reloader("settings_area_writer", {guest_folder, "language", "reload"});
    ASSERT_EQ(reloader.Read_Line(30s).value_or("<none>"), "ready");

    constexpr int Writes = 100;
    int lost = 0;
    std::string lost_at;
    for (int i = 0; i < Writes; ++i) {
        const std::string value = i % 2 == 0 ? "1" : "0";
        ASSERT_EQ(Ask("% 0 0 00591 CLK24 " + value + ";"), Accepted);
        if (const std::string read = Ask("% 0 0 00591 CLK24 ?;"); read != "CLK24 " + value + ";") {
            ++lost;
            lost_at += " " + std::to_string(i);
        }
    }
    ASSERT_TRUE(stop.Set());
    const std::string done = reloader.Read_Line(30s).value_or("<none>");
    EXPECT_TRUE(done.starts_with("done ") && done != "done 0") << done;
    EXPECT_EQ(reloader.Wait(30s), 0);
    EXPECT_EQ(lost, 0) << "writes read back otherwise:" << lost_at;

    // The file's fifth field is the 24-hour flag: the last write's. (Device paths are matched
    // without regard to case: the folders on disk have the case of whoever made them.)
    fs::path path;
    for (const auto& entry : fs::recursive_directory_iterator(root_->Path() / "NANDFlash")) {
        std::string name = entry.path().lexically_relative(root_->Path()).generic_string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == "nandflash/0409/profiles/guest/config/languageconf.txt") path = entry.path();
    }
    ASSERT_FALSE(path.empty()) << "no LanguageConf.txt in the guest's folder";
    std::ifstream file(path);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    std::vector<std::string> fields;
    for (std::istringstream in(line); std::getline(in, fields.emplace_back(), ';');) {
    }
    ASSERT_GE(fields.size(), 5u) << line;
    EXPECT_EQ(fields[4], (Writes - 1) % 2 == 0 ? "1" : "0") << line;
}

}  // namespace
}  // namespace pc_request_rules
