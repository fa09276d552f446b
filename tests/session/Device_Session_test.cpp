// The device's session as a PC and a network client meet it, on one device booted by `device`
// (model 3, headless): a PC on the USB serial port (<root>/run/COM8, opening plugs the cable,
// closing pulls it) and a Modbus/TCP client (libmodbus) on loopback. Who the current user is,
// which channels the front end measures, and which cable a reply or a stream belongs to are
// read where a person sees them: the replies, the registry, the user's files, and the board's
// own report of what the front end was told to measure.
#include <modbus/modbus.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drivers/Board_Link.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"
#include "tests/modbus/Modbus_Test_Support.h"

namespace device_session {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::High_Alarm_Lines;
using platform::testing::Nothing_Happens_Within;
using server::testing::On_Wire;
using server::testing::PC_Serial_Client;

constexpr int Accepted = 15001;
constexpr int Login_Refused = 15031;

std::string Result(int code, int errid) {
    char text[64];
    std::snprintf(text, sizeof text, "0xA5 0x00 0x00 %05d 12 ERRID %d; ", code, errid);
    return On_Wire(text);
}

// The sampling periods of the rate codes 2 to 15, in ms, as the rate list (528) gives them.
constexpr std::array<long, 14> Rate_Periods_Ms = {8,     20,    40,    100,    200,    1000,    5000,
                                                  10000, 30000, 60000, 300000, 600000, 1800000, 3600000};

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The board's line on the front end: "frontend running period 8 ms entries (0,2,0,0) ...".
std::string Front_End_Line() {
    const auto lines = platform::testing::Board_State();
    if (!lines) return {};
    for (const auto& line : *lines) {
        if (line.starts_with("frontend ")) return line;
    }
    return {};
}

// Whether the front end was told to measure exactly these inputs (the first number of each entry).
bool Front_End_Measures(const std::vector<int>& inputs) {
    const std::string line = Front_End_Line();
    const std::size_t at = line.find(" entries");
    if (at == std::string::npos) return false;
    std::vector<int> measured;
    for (std::size_t open = line.find('(', at); open != std::string::npos; open = line.find('(', open + 1)) {
        measured.push_back(std::atoi(line.c_str() + open + 1));
    }
    return measured == inputs;
}

// The sampling period the front end runs at, in ms; 0 when it is not configured.
long Front_End_Period_Ms() {
    const std::string line = Front_End_Line();
    const std::size_t at = line.find(" period ");
    return at == std::string::npos ? 0 : std::atol(line.c_str() + at + 8);
}

std::wstring Current_User() {
    Param_Store::Configuration_Manager facade;
    std::wstring user;
    (void)facade.Get_Current_User_Path(user);
    return user;
}

// Sets the board's scenario: `devctl --root <root> scenario <statement>...`.
void Devctl_Scenario(const fs::path& root, const std::vector<std::string>& statements) {
    std::vector<std::string> args{"--root", root.string(), "scenario"};
    args.insert(args.end(), statements.begin(), statements.end());
    platform::testing::Child_Process devctl("devctl", args);
    while (devctl.Read_Line(30s)) {
    }
    ASSERT_EQ(devctl.Wait(30s), 0);
}

// The live value a Modbus client reads at an input's place (registers 530 + 2 * input, a float
// high word first); NAN when the read fails.
float Live_Value_At(modbus_t* client, int input) {
    std::uint16_t pair[2] = {};
    if (modbus_read_registers(client, 530 + 2 * input, 2, pair) != 2) return NAN;
    return std::bit_cast<float>(static_cast<std::uint32_t>(pair[0]) << 16 | pair[1]);
}

// The constant on an input: distinct, within the voltage channels' ±5 V, exact in two decimals.
double Wired(int input) { return 0.25 + 0.5 * input; }
std::string Wired_Statement(int input, double volts) {
    char statement[64];
    std::snprintf(statement, sizeof statement, "input %d voltage constant %.2f", input, volts);
    return statement;
}

// A PC's request for the user's first channel: a ±5 V voltage channel on the input.
std::string Voltage_Channel(int input, const char* name) {
    return "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
           "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME " + name + "; DECP 2;";
}

Param_Store::DEVICE_MODES Log_Mode() {
    Param_Store::Configuration_Manager facade;
    return facade.Get_Log_Mode();
}

bool Is_Data_Frame(std::string_view wire) {
    return wire.find(" 00557 ") != std::string_view::npos && wire.find(" DATA ") != std::string_view::npos;
}

class Device_Session : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new platform::testing::Temp_Device_Root();
        pc_ = new PC_Serial_Client();
        modbus_port_ = platform::testing::Free_Tcp_Port();
        Boot();
    }

    static void TearDownTestSuite() {
        delete pc_;
        Stop_Device();
        delete root_;
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // The device is switched on, on the root it had.
    static void Boot() {
        booted_ = false;
        device_ = new platform::testing::Booted_Device(
            platform::testing::Boot_Options{}.Root(root_->Path()).Model('3').Modbus_Port(modbus_port_));
        booted_ = device_->Wait_Running();
    }

    static void Stop_Device() {
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Stop(), 0);
        }
        delete device_;
        device_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(booted_) << "the device did not come up";
        if (!pc_->Is_Open()) {
            ASSERT_NO_FATAL_FAILURE(Plug());
        }
    }

    static fs::path Port() { return root_->Path() / "run" / "COM8"; }

    // A new cable, once the server has opened its end of the line for it and answered.
    static void Plug() { pc_->Plug(Port(), Booted_Device_Limit, PC_Serial_Client::Modes::As_Found); }

    // The cable goes; returns once the board saw it go and the server ended what it carried.
    static void Pull() {
        pc_->Close();
        ASSERT_TRUE(Eventually([] {
            const auto lines = platform::testing::Board_State();
            return lines && std::find(lines->begin(), lines->end(), "usb disconnected") != lines->end();
        }));
    }

    // A new cable, without the answered request of Plug: whatever the server sends on it comes to
    // the test's next read.
    static void Plug_Quietly() {
        const auto opened = PC_Serial_Client::Server_Line_Openings();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(pc_->Open(Port(), PC_Serial_Client::Modes::As_Found));
        ASSERT_TRUE(Eventually([&] {
            const auto now = PC_Serial_Client::Server_Line_Openings();
            return now && now != opened;
        })) << "the server did not open its end of the line";
    }

    static std::string Ask(std::string_view request) { return pc_->Exchange(std::string(request) + "\r"); }

    // The sampling period `SRATE ?` names, in ms; 0 when the answer is none. Asked while the
    // stream runs too: the DATA frames already on the line come ahead of the answer.
    static long Asked_Period_Ms() {
        EXPECT_TRUE(pc_->Send_Request("% 0 0 00527 SRATE ?;"));
        const std::string reply = pc_->Receive_Until([](std::string_view wire) {
            return wire.find("0xA5 0x00 0x00 00527 ") != std::string_view::npos;
        });
        const std::size_t at = reply.find("SRATE ");
        if (at == std::string::npos) return 0;
        const long code = std::atol(reply.c_str() + at + 6);
        return code >= 2 && code < 2 + static_cast<long>(Rate_Periods_Ms.size())
                   ? Rate_Periods_Ms[static_cast<std::size_t>(code - 2)]
                   : 0;
    }

    // CONN 1 and DATA 1, answered 15001, and then a DATA frame.
    static void Expect_Stream(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Result(101, Accepted));
        EXPECT_EQ(Ask("% 0 0 00557 DATA 1;"), Result(557, Accepted));
        const std::string frames =
            pc_->Receive_Until([](std::string_view wire) { return Is_Data_Frame(wire); });
        EXPECT_TRUE(Is_Data_Frame(frames)) << "no DATA frame, only: " << frames;
    }

    // DATA 0 and CONN 2; the frames on their way before the answer are passed over.
    static void Stop_Stream() {
        ASSERT_TRUE(pc_->Send_Request("% 0 0 00557 DATA 0;"));
        const std::string stopped =
            pc_->Receive_Until([](std::string_view wire) { return wire.ends_with(Result(557, Accepted)); });
        ASSERT_TRUE(stopped.ends_with(Result(557, Accepted))) << stopped;
        ASSERT_EQ(Ask("% 0 0 00101 CONN 2;"), Result(101, Accepted));
    }

    static platform::testing::Temp_Device_Root* root_;
    static platform::testing::Booted_Device* device_;
    static PC_Serial_Client* pc_;
    static int modbus_port_;
    static bool booted_;
};

platform::testing::Temp_Device_Root* Device_Session::root_ = nullptr;
platform::testing::Booted_Device* Device_Session::device_ = nullptr;
PC_Serial_Client* Device_Session::pc_ = nullptr;
int Device_Session::modbus_port_ = 0;
bool Device_Session::booted_ = false;

// How the device came to run: each case begins there, with the PC's cable plugged again.
enum class Came_Up { Fresh, Watchdog_Restart, Device_Restart };

// The guide's first stream, on a fresh device, after the watchdog restarted the programs and after
// the whole device restarted (the board back at its power-on state): no rate, channel list or
// Modbus client asked first. Before anybody logs in, the front end measures the guest's channel,
// which a restart keeps as every user's; after the PC's log-in, a stream at the rate the PC reads
// back. A suite of its own, on a device of its own: its restarts take a minute, which then runs
// beside the other cases.
class Device_Session_Restarts : public Device_Session {};

TEST_F(Device_Session_Restarts, AStreamAnsweredIsAStreamReceivedOnAFreshDeviceAndAfterARestart) {
    struct Case {
        const char* name;
        Came_Up came_up;
        // The PC logs out before: the registry names the guest when the programs end.
        bool logged_out_before = false;
        // The guest's channels besides the first, made before the restart on these inputs: more
        // inputs than the shortest sampling period can take, so that the board measures them only
        // at the guest's rate (the guest never saved a data session: the defaults).
        std::vector<int> more_guest_inputs = {};
    };
    const Case cases[] = {
        // clang-format off
        {.name = "a fresh device", .came_up = Came_Up::Fresh},
        {.name = "after a watchdog restart", .came_up = Came_Up::Watchdog_Restart},
        {.name = "after a restart of the device", .came_up = Came_Up::Device_Restart},
        {.name = "after a watchdog restart, the guest current before it", .came_up = Came_Up::Watchdog_Restart,
         .logged_out_before = true},
        {.name = "after a watchdog restart, the guest current with five channels", .came_up = Came_Up::Watchdog_Restart,
         .logged_out_before = true, .more_guest_inputs = {4, 5, 6, 7}},
        // clang-format on
    };
    // The guest's channel, set by a PC that is not logged in.
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 3; IRANG 3; NAME Spare;"),
              Result(516, Accepted));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logged_out_before) {
            ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
        }
        std::vector<int> guest_inputs = {3};
        for (const int input : c.more_guest_inputs) {
            guest_inputs.push_back(input);
            ASSERT_EQ(Ask("% 0 0 00516 CHID " + std::to_string(guest_inputs.size()) +
                          "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
                          "; IRANG 3; NAME Spare" + std::to_string(input) + ";"),
                      Result(516, Accepted));
        }
        if (c.came_up == Came_Up::Watchdog_Restart) {
            int server = 0;
            for (const auto& entry : platform::process::Process_Snapshot()) {
                if (entry.exe_name == L"server.exe") server = static_cast<int>(entry.id);
            }
            ASSERT_NE(server, 0);
            ASSERT_EQ(::kill(server, SIGKILL), 0);
            // The watchdog restarts every program; the PC sees its link end and plugs again.
            pc_->Close();
            ASSERT_NO_FATAL_FAILURE(Plug());
        } else if (c.came_up == Came_Up::Device_Restart) {
            pc_->Close();
            Stop_Device();
            Boot();
            ASSERT_TRUE(booted_) << "the device did not come up again";
            ASSERT_NO_FATAL_FAILURE(Plug());
        }
        ASSERT_TRUE(Eventually([] { return !Front_End_Line().empty() && Front_End_Period_Ms() > 0; },
                               Booted_Device_Limit))
            << Front_End_Line();
        EXPECT_EQ(Current_User(), L"GUEST");
        EXPECT_TRUE(Eventually([&] { return Front_End_Measures(guest_inputs); }))
            << "the guest's channels are on inputs 3 and " << c.more_guest_inputs.size()
            << " more; the board: " << Front_End_Line();

        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
        if (c.came_up == Came_Up::Fresh) {
            ASSERT_EQ(
                Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 1; IRANG 3; NAME Supply;"),
                Result(516, Accepted));
        }
        EXPECT_TRUE(Eventually([] { return Front_End_Measures({1}); }))
            << "kavri's channel is on input 1; the board: " << Front_End_Line();
        Expect_Stream(c.name);
        const long asked = Asked_Period_Ms();
        EXPECT_TRUE(Eventually([&] { return Front_End_Period_Ms() == asked; }))
            << "SRATE ? names " << asked << " ms, the board: " << Front_End_Line();
        ASSERT_NO_FATAL_FAILURE(Stop_Stream());
        if (!c.more_guest_inputs.empty()) {
            // The guest keeps its one channel for the cases that follow.
            ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
            for (std::size_t id = guest_inputs.size(); id > 1; --id) {
                // The PC reads the list before it names a channel of it, as the guide says.
                (void)Ask("% 0 0 00517 CHL ?;");
                ASSERT_EQ(Ask("% 0 0 00518 CHID " + std::to_string(id) + ";"), Result(518, Accepted));
            }
            ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
        }
    }
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
}

// A PC's log-in ends with its cable; a network client that comes later, with nobody on the
// screen, works on the guest's channels and never on the account of that ended log-in.
TEST_F(Device_Session, AModbusClientNeverActsAsAnEndedSerialLogIn) {
    // A network link opens once the engine has told the server the board's model.
    ASSERT_TRUE(Eventually([] { return Ask("% 0 0 00100 MODEL ?;").find("MODEL 3;") != std::string::npos; }));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1;"),
              Result(516, Accepted));
    const fs::path kavri_channels =
        platform::fs::Host_Path(L"\\NANDFlash\\0409\\Profiles\\kavri\\Config\\ChannelConf.txt").value_or("");
    const std::string before = Content(kavri_channels);
    ASSERT_NE(before.find("Oven"), std::string::npos) << before;
    ASSERT_NO_FATAL_FAILURE(Pull());
    ASSERT_TRUE(Eventually([] { return Current_User() == L"GUEST"; })) << platform::To_Utf8(Current_User());

    {
        auto client = modbus_test::Connect(modbus_port_);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
        std::uint16_t settings[16] = {};
        (void)modbus_read_registers(client.get(), 580, 16, settings);
        (void)modbus_write_register(client.get(), 581, 30);
        (void)modbus_write_register(client.get(), 596, 1);
        EXPECT_EQ(Current_User(), L"GUEST");
    }
    EXPECT_EQ(Content(kavri_channels), before);
    EXPECT_TRUE(Nothing_Happens_Within(1s, [] { return Current_User() != L"GUEST"; }))
        << platform::To_Utf8(Current_User());
}

// A Modbus client's places follow the current user's channel list while it is connected: when
// the PC's log-in ends with its cable, the guest's channel is read at its own input's place and
// the place of the ended account's channel reads 0, never the guest's value.
TEST_F(Device_Session, AModbusClientReadsTheCurrentUsersChannelsAtTheirPlacesAfterAChangeOfUser) {
    ASSERT_TRUE(Eventually([] { return Ask("% 0 0 00100 MODEL ?;").find("MODEL 3;") != std::string::npos; }));
    ASSERT_TRUE(Eventually([] { return Current_User() == L"GUEST"; })) << platform::To_Utf8(Current_User());
    constexpr int Guest_Input = 3;
    // kavri's channel on input 0, as the suite's other cases find it.
    constexpr int Kavri_Input = 0;
    const auto wired = [](int input) { return 0.25 + 0.5 * input; };
    ASSERT_NO_FATAL_FAILURE(
        Devctl_Scenario(root_->Path(), {"input 0 voltage constant " + std::to_string(wired(Kavri_Input)),
                                        "input 3 voltage constant " + std::to_string(wired(Guest_Input))}));
    const auto voltage_channel = [](int input, const char* name) {
        return "% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " + std::to_string(input) +
               "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME " + name + "; DECP 2;";
    };
    ASSERT_EQ(Ask(voltage_channel(Guest_Input, "Spare")), Result(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_EQ(Ask(voltage_channel(Kavri_Input, "Inlet")), Result(516, Accepted));

    auto client = modbus_test::Connect(modbus_port_);
    ASSERT_NE(client, nullptr);
    // What the client reads at each input's place: the current user's channel's wired value, 0
    // at a place no channel of that user holds.
    const auto reads = [&](int value_at, int zero_at) {
        const float value = Live_Value_At(client.get(), value_at);
        const float zero = Live_Value_At(client.get(), zero_at);
        return std::fabs(value - wired(value_at)) < 0.01 && zero == 0.0f;
    };
    EXPECT_TRUE(Eventually([&] { return reads(Kavri_Input, Guest_Input); }))
        << "kavri's channel: " << Live_Value_At(client.get(), Kavri_Input) << " at input 0, "
        << Live_Value_At(client.get(), Guest_Input) << " at input 3";

    ASSERT_NO_FATAL_FAILURE(Pull());
    ASSERT_TRUE(Eventually([] { return Current_User() == L"GUEST"; })) << platform::To_Utf8(Current_User());
    EXPECT_TRUE(Eventually([&] { return reads(Guest_Input, Kavri_Input); }))
        << "the guest's channel: " << Live_Value_At(client.get(), Guest_Input) << " at input 3, "
        << Live_Value_At(client.get(), Kavri_Input) << " at input 0";
}

// The front end measures the current user's channels at every change of the current user: the
// PC's log-in while nobody is on the screen, its log-out, and a log-in after a channel request
// that the guest answered.
TEST_F(Device_Session, TheFrontEndMeasuresTheCurrentUsersChannelsAtEveryChange) {
    ASSERT_EQ(Current_User(), L"GUEST");
    // The guest's own channel, set by a PC that is not logged in.
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 3; IRANG 3; NAME Spare;"),
              Result(516, Accepted));
    ASSERT_TRUE(Eventually([] { return Front_End_Measures({3}); })) << Front_End_Line();

    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    EXPECT_TRUE(Eventually([] { return Front_End_Measures({0}); }))
        << "after the log-in: " << Front_End_Line();
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
    EXPECT_TRUE(Eventually([] { return Front_End_Measures({3}); }))
        << "after the log-out: " << Front_End_Line();

    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_TRUE(Eventually([] { return Front_End_Measures({0}); })) << Front_End_Line();
    ASSERT_NO_FATAL_FAILURE(Pull());
    EXPECT_TRUE(Eventually([] { return Front_End_Measures({3}); })) << "after the pull: " << Front_End_Line();

    ASSERT_NO_FATAL_FAILURE(Plug());
    const std::string guest_list = Ask("% 0 0 00517 CHL ?;");
    ASSERT_NE(guest_list.find("CHL 1:"), std::string::npos) << guest_list;
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    Expect_Stream("kavri's stream after the guest's channel list");
    EXPECT_TRUE(Eventually([] { return Front_End_Measures({0}); })) << "kavri streams: " << Front_End_Line();
    ASSERT_NO_FATAL_FAILURE(Stop_Stream());
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
}

// What arrived before a pull dies with the cable: the next cable hears no reply it did not ask
// for, the log-in it carried gives nobody its rights, and a link and a stream it asked for neither
// stream to the next cable nor log the screen's user out.
TEST_F(Device_Session, APulledCablesPendingRequestsNeverActForTheNextCable) {
    const fs::path made =
        platform::fs::Host_Path(L"\\NANDFlash\\0409\\Profiles\\kavri\\Log").value_or("") / "x";
    // The PC's program closes its port and the board sees the cable go before the next one comes,
    // or it closes and opens it again at once, faster than anything on the device can turn.
    for (const bool at_once : {false, true, false, true}) {
        SCOPED_TRACE(at_once ? "closed and opened again at once" : "pulled, then plugged");
        ASSERT_TRUE(pc_->Send_Request("% 0 0 00501 NAME kavri; PSW brisk;"));
        if (at_once) {
            pc_->Close();
        } else {
            ASSERT_NO_FATAL_FAILURE(Pull());
        }
        ASSERT_NO_FATAL_FAILURE(Plug_Quietly());
        ASSERT_TRUE(pc_->Send_Request("% 0 0 00567 MD NANDFlash/0409/profiles/kavri/Log/x;"));
        const std::string heard = pc_->Receive_Until(
            [](std::string_view wire) { return wire.find(" 00567 ") != std::string::npos; });
        EXPECT_EQ(heard, Result(567, Login_Refused));
        EXPECT_FALSE(fs::exists(made));
        ASSERT_NO_FATAL_FAILURE(Pull());
        ASSERT_NO_FATAL_FAILURE(Plug());
    }

    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    ASSERT_TRUE(pc_->Send_Request("% 0 0 00101 CONN 1;"));
    ASSERT_TRUE(pc_->Send_Request("% 0 0 00557 DATA 1;"));
    pc_->Close();
    ASSERT_NO_FATAL_FAILURE(Plug_Quietly());
    EXPECT_TRUE(pc_->No_Frame_Within(3s)) << "the next cable hears frames it never asked for";
    EXPECT_EQ(Param_Store::Session_Record::Read().screen_user, L"kavri");
    EXPECT_EQ(Current_User(), L"kavri");
    // The live cable's own link logs the screen's user out, as the guide says.
    ASSERT_EQ(Ask("% 0 0 00101 CONN 1;"), Result(101, Accepted));
    ASSERT_EQ(Ask("% 0 0 00101 CONN 2;"), Result(101, Accepted));
}

// A Modbus client goes on reading live values when the PC's cable that opened a remote link is
// pulled: the client holds the stream (the cable is not served while its link is open), and the
// pull ends only what the cable carried. After the pull the client reads the current user's
// channel at its place and follows its input as it changes: whether the pull ends the PC's
// log-in or leaves the guest current, whether the cable streamed before the client came, and
// whether a log ran that the change of user ends.
TEST_F(Device_Session, AModbusClientKeepsItsLiveValuesWhenACableWithARemoteLinkIsPulled) {
    struct Case {
        const char* name;
        // The PC logs in as kavri: the pull ends the log-in and the guest becomes current.
        bool log_in;
        bool cable_streams;
        // kavri logs; the change of user at the pull ends the log.
        bool logs;
    };
    const Case cases[] = {
        {.name = "CONN 1, the client; the guest stays",
         .log_in = false,
         .cable_streams = false,
         .logs = false},
        {.name = "log-in, CONN 1, the client", .log_in = true, .cable_streams = false, .logs = false},
        {.name = "log-in, CONN 1, DATA 1, the client", .log_in = true, .cable_streams = true, .logs = false},
        {.name = "log-in, CONN 1, the client, kavri's log",
         .log_in = true,
         .cable_streams = false,
         .logs = true},
    };
    ASSERT_TRUE(Eventually([] { return Ask("% 0 0 00100 MODEL ?;").find("MODEL 3;") != std::string::npos; }));
    // Nobody on the screen (a session the suite opened there ends), and the guest's configuration
    // loaded by the server as at the end of any PC session.
    if (!Param_Store::Session_Record::Read().screen_user.empty()) {
        Param_Store::Session_Record::Screen_Log_Out_Began();
        Param_Store::Session_Record::Screen_Log_Out_Ended();
    }
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
    ASSERT_TRUE(Eventually([] { return Current_User() == L"GUEST"; })) << platform::To_Utf8(Current_User());
    constexpr int Guest_Input = 3;
    constexpr int Kavri_Input = 0;
    ASSERT_EQ(Ask(Voltage_Channel(Guest_Input, "Spare")), Result(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_EQ(Ask(Voltage_Channel(Kavri_Input, "Inlet")), Result(516, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
    double guest_volts = Wired(Guest_Input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!pc_->Is_Open()) {
            ASSERT_NO_FATAL_FAILURE(Plug());
        }
        ASSERT_NO_FATAL_FAILURE(Devctl_Scenario(
            root_->Path(),
            {Wired_Statement(Kavri_Input, Wired(Kavri_Input)), Wired_Statement(Guest_Input, guest_volts)}));
        const int input_before = c.log_in ? Kavri_Input : Guest_Input;
        const double volts_before = c.log_in ? Wired(Kavri_Input) : guest_volts;
        if (c.log_in) {
            ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
        }
        ASSERT_TRUE(Eventually([&] { return Front_End_Measures({input_before}); })) << Front_End_Line();
        ASSERT_EQ(Ask("% 0 0 00101 CONN 1;"), Result(101, Accepted));
        if (c.cable_streams) {
            ASSERT_TRUE(pc_->Send_Request("% 0 0 00557 DATA 1;"));
            const std::string answered = pc_->Receive_Until([](std::string_view wire) {
                return wire.find(Result(557, Accepted)) != std::string_view::npos;
            });
            ASSERT_NE(answered.find(Result(557, Accepted)), std::string::npos) << answered;
        }
        auto client = modbus_test::Connect(modbus_port_);
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(Eventually([&] {
            return std::fabs(Live_Value_At(client.get(), input_before) - volts_before) < 0.01;
        })) << "before the pull: "
            << Live_Value_At(client.get(), input_before) << " at input " << input_before;
        if (c.logs) {
            Child_Process peer("settings_session_peer", {"log-mode-set", "2", "1"});
            ASSERT_TRUE(peer.Read_Until("set", 30s));
            ASSERT_EQ(peer.Wait(30s), 0);
            ASSERT_TRUE(Eventually([] { return Log_Mode() == Param_Store::LOGGING_MODE; }));
        }

        ASSERT_NO_FATAL_FAILURE(Pull());
        ASSERT_TRUE(Eventually([] { return Current_User() == L"GUEST"; }))
            << platform::To_Utf8(Current_User());
        if (c.logs) {
            EXPECT_TRUE(Eventually([] { return Log_Mode() != Param_Store::LOGGING_MODE; }))
                << "kavri's log runs on under the guest's channels";
        }
        // The guest's input carries another voltage after the pull: a value read before it, left
        // in the registers, is not taken for a live one.
        guest_volts = guest_volts > 2.0 ? 1.25 : 2.5;
        ASSERT_NO_FATAL_FAILURE(Devctl_Scenario(root_->Path(), {Wired_Statement(Guest_Input, guest_volts)}));
        EXPECT_TRUE(Eventually([&] {
            return std::fabs(Live_Value_At(client.get(), Guest_Input) - guest_volts) < 0.01 &&
                   Live_Value_At(client.get(), Kavri_Input) == 0.0f;
        })) << "after the pull the client reads "
            << Live_Value_At(client.get(), Guest_Input) << " at input 3, which carries " << guest_volts
            << ", and " << Live_Value_At(client.get(), Kavri_Input) << " at input 0";
    }
}

}  // namespace
}  // namespace device_session

namespace device_session {
namespace {

bool Buzzer_On() {
    const auto lines = platform::testing::Board_State();
    return lines && std::any_of(lines->begin(), lines->end(),
                                [](const std::string& line) { return line.starts_with("buzzer on"); });
}

std::string Lines_Text(const std::vector<int>& lines) {
    std::string text;
    for (const int n : lines) text += " " + std::to_string(n);
    return text.empty() ? " none" : text;
}

// The alarm lines and the buzzer are the raised alarms' alone, also across a watchdog restart of the
// programs: a PC's user whose alarm drove its output and sounded the buzzer ends with the programs,
// and the guest who is current when they are back has no alarm, so no output line, no indicator
// and no buzzer stays on, whichever program died.
TEST_F(Device_Session, TheAlarmLinesAfterAWatchdogRestartAreTheNewlyRaisedAlarmsAlone) {
    struct Case {
        const wchar_t* killed;
        int output;
    };
    const Case cases[] = {
        {.killed = L"server.exe", .output = 3},
        {.killed = L"AcqEngine.exe", .output = 2},
    };
    constexpr int Input = 2;
    ASSERT_NO_FATAL_FAILURE(Devctl_Scenario(root_->Path(), {Wired_Statement(Input, Wired(Input))}));
    // The guest's one channel, set by the PC before it logs in.
    ASSERT_EQ(Ask(Voltage_Channel(3, "Spare")), Result(516, Accepted));
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.killed));
        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
        ASSERT_EQ(Ask(Voltage_Channel(Input, "Oven")), Result(516, Accepted));
        (void)Ask("% 0 0 00532 ACHL ?;");
        // 1.25 V on the channel, over the limit of 1.
        ASSERT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1 TFT 0; TUPR 1; HYSTE 0; AOUT " + std::to_string(c.output) +
                      "; ABUZR 1; AENABLE 1;"),
                  Result(531, Accepted));
        const std::vector<int> raised = {c.output, c.output + 4, 9};
        ASSERT_TRUE(Eventually([&] { return High_Alarm_Lines() == raised; }))
            << "the alarm on output " << c.output << " raised; high:" << Lines_Text(High_Alarm_Lines());
        ASSERT_TRUE(Buzzer_On());

        int pid = 0;
        for (const auto& entry : platform::process::Process_Snapshot()) {
            if (entry.exe_name == c.killed) pid = static_cast<int>(entry.id);
        }
        ASSERT_NE(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        // The watchdog restarts every program; the PC sees its link end and plugs again.
        pc_->Close();
        ASSERT_NO_FATAL_FAILURE(Plug());
        ASSERT_TRUE(Eventually([] { return Front_End_Measures({3}); }, Booted_Device_Limit))
            << "the guest's channel is on input 3; the board: " << Front_End_Line();
        EXPECT_EQ(Current_User(), L"GUEST");
        EXPECT_TRUE(Eventually([] { return High_Alarm_Lines().empty(); }))
            << "the guest has no alarm; high:" << Lines_Text(High_Alarm_Lines());
        EXPECT_TRUE(Eventually([] { return !Buzzer_On(); })) << "the buzzer sounds for nobody's alarm";
    }
}

// A count the board reports on its state line that starts with `key`; -1 when it says none.
// A count the board states; -1 only when no board answers at all or it states no such count.
long Board_Count(std::string_view key) { return platform::testing::Board_Count(key).value_or(-1); }

// Each open of the port is a plug of its own, whatever the gap between one program's close and the
// next program's open: nothing the earlier program wrote is read, answered or acted on for the
// next one (its log-in, half a request, its stream, the replies on their way), the board counts
// every plug, and the next program's first request is answered (how soon is a figure of
// `serial_junk_bench`). The table runs DAQ_PLUG_ROUNDS times (once when unset).
TEST_F(Device_Session, EachOpenOfThePortIsAPlugOfItsOwn) {
    // A channel of whoever is current, for the stream.
    ASSERT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO 3; IRANG 3; NAME Spare;"),
              Result(516, Accepted));
    // The model the answers name is known once the front end was identified.
    ASSERT_TRUE(
        Eventually([] { return Ask("% 0 0 00100 MODEL ?;").find(" MODEL 3; ") != std::string::npos; }));
    ASSERT_NO_FATAL_FAILURE(Pull());
    const std::string model_answer = On_Wire("0xA5 0x00 0x00 00100 8 MODEL 3; ");
    struct Order {
        const char* name;
        // What the earlier program sends once it opened the port, and the frame it waits for before
        // it closes (none: it closes at once).
        std::string sends;
        bool (*waits_for)(std::string_view wire);
        // What the next program sends before its first request, the request (`#` stands for the
        // case's number) and the whole of what it hears up to the answer.
        std::string rest;
        std::string first;
        std::string answer;
        // A folder its first request would have made with the earlier program's rights.
        bool makes_folder;
    };
    const auto log_in_answered = [](std::string_view wire) {
        return wire.find(" 00501 ") != std::string::npos;
    };
    const auto streaming = [](std::string_view wire) { return Is_Data_Frame(wire); };
    const std::string make_folder = "% 0 0 00567 MD NANDFlash/0409/profiles/kavri/Log/pending#;";
    const Order orders[] = {
        {"a log-in", "% 0 0 00501 NAME kavri; PSW brisk;\r", nullptr, "", make_folder,
         Result(567, Login_Refused), true},
        {"half a log-in", "% 0 0 00501 NAME kavri; PS", nullptr, "W brisk;\r", make_folder,
         Result(567, Login_Refused), true},
        {"a log-in answered", "% 0 0 00501 NAME kavri; PSW brisk;\r", log_in_answered, "",
         "% 0 0 00503 NAME late#; PSW late1234; ROLE 2;", Result(503, Login_Refused), false},
        {"a stream", "% 0 0 00557 DATA 1;\r", streaming, "", "% 0 0 00100 MODEL ?;", model_answer, false},
        {"replies on their way", "% 0 0 00100 VENDR ?;\r% 0 0 00100 VENDR ?;\r% 0 0 00561 BAVAL ?;\r",
         nullptr, "", "% 0 0 00100 MODEL ?;", model_answer, false},
    };
    constexpr std::chrono::milliseconds Gaps[] = {0ms, 20ms, 100ms, 500ms};
    const char* rounds_asked = std::getenv("DAQ_PLUG_ROUNDS");
    const int rounds = rounds_asked != nullptr ? std::max(1, std::atoi(rounds_asked)) : 1;
    // DAQ_PLUG_GAP_MS=N keeps the rows of that gap alone, for a long run of one kind of handoff.
    const char* gap_asked = std::getenv("DAQ_PLUG_GAP_MS");
    const fs::path logs = platform::fs::Host_Path(L"\\NANDFlash\\0409\\Profiles\\kavri\\Log").value_or("");
    int number = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Order& order : orders) {
            for (const auto gap : Gaps) {
                if (gap_asked != nullptr && gap.count() != std::atoi(gap_asked)) continue;
                SCOPED_TRACE(std::string(order.name) + ", then a gap of " + std::to_string(gap.count()) +
                             " ms, round " + std::to_string(round + 1));
                const std::string case_number = std::to_string(1000 + ++number);
                std::string first = order.first;
                if (const auto at = first.find('#'); at != std::string::npos)
                    first.replace(at, 1, case_number);
                const long plugs = Board_Count("usb-plugs ");
                ASSERT_GE(plugs, 0) << "the board states no count of plugs";
                {
                    PC_Serial_Client earlier;
                    ASSERT_TRUE(earlier.Open(Port()));
                    ASSERT_TRUE(earlier.Send(order.sends));
                    if (order.waits_for != nullptr) {
                        const std::string heard = earlier.Receive_Until(
                            [&](std::string_view wire) { return order.waits_for(wire); },
                            Booted_Device_Limit);
                        ASSERT_TRUE(order.waits_for(heard)) << heard;
                    }
                }
                platform::testing::Let_Run_For(gap);
                PC_Serial_Client next;
                ASSERT_TRUE(next.Open(Port()));
                ASSERT_TRUE(next.Send(order.rest + first + "\r"));
                const std::string heard = next.Receive_Until(
                    [&](std::string_view wire) { return wire.find(first.substr(6, 6)) != std::string::npos; },
                    Booted_Device_Limit);
                EXPECT_EQ(heard, order.answer);
                if (order.makes_folder) {
                    EXPECT_FALSE(fs::exists(logs / ("pending" + case_number)));
                }
                EXPECT_TRUE(next.No_Frame_Within(100ms))
                    << "the next program hears frames it never asked for";
                next.Close();
                EXPECT_TRUE(Eventually([&] { return Board_Count("usb-plugs ") == plugs + 2; }))
                    << "plugs " << plugs << " before, " << Board_Count("usb-plugs ") << " now";
            }
        }
    }
}

// Two programs that open the port at the same instant never share one plug (and with it a log-in
// made over it): the board finds the terminal both opened held twice and refuses it, which hangs
// it up for both before anything either wrote is read. The instant is made to happen: the board
// holds its look at the line (`usb hold`) while both open the port, so both land on one terminal.
TEST_F(Device_Session, TwoProgramsOpeningThePortAtOnceNeverShareAPlug) {
    ASSERT_NO_FATAL_FAILURE(Pull());
    const long refused = Board_Count("usb-refused ");
    const auto held = platform::board_link::Request("usb hold");
    ASSERT_TRUE(held && held->ok);
    PC_Serial_Client programs[2];
    const bool opened = programs[0].Open(Port()) && programs[1].Open(Port());
    const std::string terminal[2] = {programs[0].Terminal(), programs[1].Terminal()};
    const auto followed = platform::board_link::Request("usb follow");
    ASSERT_TRUE(followed && followed->ok);
    ASSERT_TRUE(opened) << "the port could not be opened twice";
    ASSERT_EQ(terminal[0], terminal[1]) << "the two opens did not meet on one terminal";

    EXPECT_TRUE(Eventually([&] { return Board_Count("usb-refused ") == refused + 1; }))
        << "the board did not refuse the terminal held twice: usb-refused " << Board_Count("usb-refused ");
    for (PC_Serial_Client& program : programs) {
        // A terminal that hung up takes no bytes, and gives none.
        std::string heard;
        if (program.Send_Request("% 0 0 00100 VENDR ?;"))
            heard = program.Next_Frame(Booted_Device_Limit).value_or(std::string());
        EXPECT_EQ(heard, "") << "a program on " << terminal[0] << ", shared by two, was answered";
    }
    EXPECT_EQ(Board_Count("usb-plug "), 0) << "a plug was made of the terminal held twice";
    programs[0].Close();
    programs[1].Close();
    // The port serves the next program as ever.
    ASSERT_NO_FATAL_FAILURE(Plug());
}

}  // namespace
}  // namespace device_session
