// The PC's side of the USB serial port is a terminal: the test opens it with the system's calls,
// as a terminal program on the PC would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Child_Process;

std::string On_Wire(std::string_view reply_text, char checksum) {
    std::string wire(reply_text);
    wire += checksum;
    wire += '\r';
    return wire;
}

class Server_On_The_Wire : public ::testing::Test {
  protected:
    void SetUp() override {
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        server_ = std::make_unique<Child_Process>("server.exe");
    }

    void TearDown() override {
        Unplug();
        if (server_) server_->Kill();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // Opening the PC side plugs the cable.
    void Plug() {
        pc_ = ::open((root_.Path() / "run" / "COM8").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(pc_, 0);
    }
    void Unplug() {
        if (pc_ >= 0) ::close(pc_);
        pc_ = -1;
    }

    void Send(std::string_view bytes) {
        ASSERT_EQ(::write(pc_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }

    // Reads until `frames` replies (each ending with a carriage return) have come, or the time-out.
    std::string Receive(int frames, std::chrono::milliseconds timeout = 30s) {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::count(text.begin(), text.end(), '\r') < frames) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd watch{pc_, POLLIN, 0};
            if (::poll(&watch, 1, static_cast<int>(left.count())) != 1) break;
            char buffer[512];
            ssize_t n = ::read(pc_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    std::string Exchange(std::string_view request, int frames = 1) {
        Send(request);
        return Receive(frames);
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Child_Process> board_;
    std::unique_ptr<Child_Process> server_;
    int pc_ = -1;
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
    EXPECT_EQ(Exchange("% 0 0 00561 BAVAL ?;\r"), On_Wire("0xA5 0x00 0x00 00561 9 BAVAL 87; ", 83));
    EXPECT_EQ(Exchange("% 0 0 00527 SRATE ?; LRATE ?;\r"),
              On_Wire("0xA5 0x00 0x00 00527 16 SRATE 2;LRATE 3; ", 101));
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26));
    EXPECT_EQ(Exchange("% 0 0 00200 X ?;\r"), On_Wire("Invalid CommandCode", 33));
    // Two requests in one write, and one in two writes.
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 0;\r% 0 0 00561 BMODE ?;\r", 2),
              On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26) +
                  On_Wire("0xA5 0x00 0x00 00561 8 BMODE 1; ", 0x15));
    Send("% 0 0 00100 MOD");
    EXPECT_EQ(Receive(1, 300ms), "");
    EXPECT_EQ(Exchange("EL ?;\r"), On_Wire("0xA5 0x00 0x00 00100 8 MODEL 0; ", 0x13));
}

TEST_F(Server_On_The_Wire, CablePullDuringAStreamingLinkEndsTheLink) {
    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Type_Info);
    auto comm_type_event = platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
    auto data_acq_stop = platform::Named_Event::Create_Or_Open(named_objects::Data_Acq_Stop);
    // Someone is logged in on the device.
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_User_Path(L"alice"), 0);

    Plug();
    EXPECT_EQ(Exchange("% 0 0 00101 CONN 1;\r"), On_Wire("0xA5 0x00 0x00 00101 12 ERRID 15001; ", 0x0B));
    EXPECT_EQ(comm_type_event.Wait(30000), platform::Wait_Result::Signalled);
    EXPECT_EQ(Exchange("% 0 0 00557 DATA 1;\r"), On_Wire("0xA5 0x00 0x00 00557 12 ERRID 15001; ", 26));

    Unplug();
    EXPECT_EQ(data_acq_stop.Wait(30000), platform::Wait_Result::Signalled);
    EXPECT_EQ(comm_type_event.Wait(30000), platform::Wait_Result::Signalled);
    std::uint8_t bytes[2] = {9, 9};
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &bytes[0]));
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &bytes[1]));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);

    // The main loop logs out on its next turn.
    Param_Store::Configuration_Manager facade;
    std::wstring user;
    auto deadline = std::chrono::steady_clock::now() + 30s;
    do {
        user = L"";
        (void)facade.Get_Current_User_Path(user);
    } while (user != L"GUEST" && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(user, L"GUEST");

    EXPECT_EQ(data_acq_stop.Wait(300), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(comm_type_event.Wait(300), platform::Wait_Result::Timed_Out);
    std::uint8_t more = 0;
    EXPECT_FALSE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_type_info, &more));

    // Plugged again: requests are served.
    Plug();
    EXPECT_EQ(Exchange("% 0 0 00561 BLOWL ?;\r"), On_Wire("0xA5 0x00 0x00 00561 9 BLOWL 10; ", 0x5F));
}

}  // namespace
