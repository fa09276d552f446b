// The PC's side of the USB serial port is a terminal (see Server_Wire_Support.h), opened
// as a terminal program on the PC would open it, read through server/testing's PC client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "tests/server/Server_Wire_Support.h"

namespace {

using namespace std::chrono_literals;

std::string On_Wire_With(std::string_view reply_text, char checksum) {
    std::string wire(reply_text);
    wire += checksum;
    wire += '\r';
    return wire;
}

// The board and the server running, nothing else set up before.
class Server_On_The_Wire : public server_wire::Server_Wire_Test {
protected:
    void SetUp() override { Start_Device(); }
};

TEST_F(Server_On_The_Wire, WireExamplesByteForByte) {
    // The touch-screen program has reported a charge of 87 %.
    Queue_Handle battery =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Battery_Info);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(battery, 87));
    // The data session holds the first sampling rate and the second logging rate.
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Data_Session(false);
    Param_Store::Data_Session_Parameters session;
    session.Sampling_Rate_Index = 0;
    session.Logging_Rate_Index = 1;
    ASSERT_EQ(settings.Data_Session_Set(session), 0);

    Plug();
    EXPECT_EQ(Exchange("% 0 0 00561 BAVAL ?;\r"), On_Wire_With("0xA5 0x00 0x00 00561 9 BAVAL 87; ", 83));
    EXPECT_EQ(Exchange("% 0 0 00527 SRATE ?; LRATE ?;\r"),
              On_Wire_With("0xA5 0x00 0x00 00527 16 SRATE 2;LRATE 3; ", 101));
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire_With("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26));
    EXPECT_EQ(Exchange("% 0 0 00200 X ?;\r"), On_Wire_With("Invalid CommandCode", 33));
    // Two requests in one write, and one in two writes.
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 0;\r% 0 0 00561 BMODE ?;\r", 2),
              On_Wire_With("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26) +
                  On_Wire_With("0xA5 0x00 0x00 00561 8 BMODE 1; ", 0x15));
    Send("% 0 0 00100 MOD");
    EXPECT_TRUE(pc_.No_Frame_Within(300ms));
    EXPECT_EQ(Exchange("EL ?;\r"), On_Wire_With("0xA5 0x00 0x00 00100 8 MODEL 0; ", 0x13));
}

TEST_F(Server_On_The_Wire, CablePullDuringAStreamingLinkEndsTheLink) {
    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Type_Info);
    auto comm_type_event = platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
    shared_state::Shared_State engine_stream = shared_state::Shared_State::Open(shared_state::Data_Acq);
    ASSERT_TRUE(platform::registry::Provision());

    Plug();
    // The PC logs in over the cable: its account is the device's current user until the pull.
    EXPECT_NE(Exchange("% 0 0 00501 NAME kavri; PSW brisk;\r").find(" 00501 12 ERRID 15001; "),
              std::string::npos);
    EXPECT_EQ(Exchange("% 0 0 00101 CONN 1;\r"), On_Wire_With("0xA5 0x00 0x00 00101 12 ERRID 15001; ", 0x0B));
    EXPECT_EQ(comm_type_event.Wait(30000), platform::Wait_Result::Signalled);
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire_With("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26));
    EXPECT_EQ(engine_stream.Changed().Wait(30000), platform::Wait_Result::Signalled);
    EXPECT_EQ(engine_stream.Read().value_or(shared_state::Record{}).value, 1U);

    Unplug();
    EXPECT_EQ(engine_stream.Changed().Wait(30000), platform::Wait_Result::Signalled);
    EXPECT_EQ(engine_stream.Read().value_or(shared_state::Record{1, 0}).value, 0U);
    EXPECT_EQ(comm_type_event.Wait(30000), platform::Wait_Result::Signalled);
    std::uint8_t bytes[2] = {9, 9};
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &bytes[0]));
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &bytes[1]));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);

    // The main loop logs out on its next turn.
    Param_Store::Configuration_Manager facade;
    std::wstring user;
    (void)platform::testing::Eventually([&] {
        user = L"";
        (void)facade.Get_Current_User_Path(user);
        return user == L"GUEST";
    });
    EXPECT_EQ(user, L"GUEST");

    EXPECT_EQ(engine_stream.Changed().Wait(300), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(comm_type_event.Wait(300), platform::Wait_Result::Timed_Out);
    std::uint8_t more = 0;
    EXPECT_FALSE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &more));

    // Plugged again: requests are served.
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00561 BLOWL ?;\r"), On_Wire_With("0xA5 0x00 0x00 00561 9 BLOWL 10; ", 0x5F));
}

// Servers of two device roots run side by side, as the suite runs its tests: each serves Modbus/TCP
// on a port of its own and says which in its root, instead of both asking for the device's 502.
TEST_F(Server_On_The_Wire, ServersOfTwoRootsServeModbusEachOnAPortOfItsOwn) {
    const auto published_port = [](const std::filesystem::path& root) {
        int port = 0;
        (void)platform::testing::Eventually(
            [&] {
                std::ifstream file(root / "run" / "modbus.port");
                return static_cast<bool>(file >> port);
            },
            platform::testing::Fault_Limit, 50ms);
        return port;
    };
    const auto accepts = [](int port) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool connected = client >= 0 && ::connect(client, reinterpret_cast<const sockaddr*>(&address),
                                                        sizeof address) == 0;
        if (client >= 0) ::close(client);
        return connected;
    };

    const int first = published_port(root_.Path());
    int second = 0;
    {
        platform::testing::Temp_Device_Root other_root;
        platform::testing::Child_Process other_board("devsim");
        auto line = other_board.Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        platform::testing::Child_Process other_server("server.exe");
        second = published_port(other_root.Path());
        EXPECT_NE(second, 0) << "the second server serves no Modbus port";
        EXPECT_TRUE(accepts(second));
        other_server.Kill();
        other_board.Kill();
    }
    EXPECT_NE(first, 0) << "the first server serves no Modbus port";
    EXPECT_NE(first, second);
    EXPECT_TRUE(accepts(first));
}

}  // namespace
