#pragma once

// The server program end to end: devsim and "server.exe" as real processes, the test as the PC
// on the far side of the USB serial port (a terminal, opened with the system's calls as a
// terminal program on the PC would).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"

namespace server_wire {

using namespace std::chrono_literals;
using server::testing::Checksum;
using server::testing::Frames;
using server::testing::On_Wire;

class Server_Wire_Test : public ::testing::Test {
protected:
    // Starts the board and the server; the test sets up what the other programs would have
    // left on the device before it calls this.
    void Start_Device() {
        board_ = std::make_unique<platform::testing::Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        server_ = std::make_unique<platform::testing::Child_Process>("server.exe");
    }

    // The whole device as `device --headless` boots it (board, boot launcher, touch-screen
    // program and the programs it starts), serving Modbus/TCP on `modbus_port`; returns once the
    // server answers on the serial port, with the cable plugged.
    void Boot_Device(int modbus_port) {
        device_ = std::make_unique<platform::testing::Booted_Device>(
            platform::testing::Boot_Options{}.Root(root_.Path()).Modbus_Port(modbus_port));
        ASSERT_TRUE(device_->Wait_Running()) << "the device did not come up:\n" << device_->Output().Tail();
        // The touch-screen program starts the server a little later.
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_.Path() / "run" / "COM8",
                                         platform::testing::Booted_Device_Limit,
                                         server::testing::PC_Serial_Client::Modes::As_Found));
    }

    void TearDown() override {
        Unplug();
        if (device_) {
            EXPECT_EQ(device_->Stop(), 0);
        }
        if (server_) server_->Kill();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // Opening the PC side plugs the cable; the test leaves the line's modes as it finds them.
    void Plug() {
        ASSERT_TRUE(
            pc_.Open(root_.Path() / "run" / "COM8", server::testing::PC_Serial_Client::Modes::As_Found));
    }
    void Unplug() { pc_.Close(); }

    void Send(std::string_view bytes) { ASSERT_TRUE(pc_.Send(bytes)); }

    // The wire text of the next `frames` frames (server::testing::PC_Serial_Client::Receive).
    std::string Receive(int frames, std::chrono::milliseconds timeout = platform::testing::Fault_Limit) {
        return pc_.Receive(frames, timeout);
    }

    template <class Done>
    std::string Receive_Until(Done done, std::chrono::milliseconds timeout = platform::testing::Fault_Limit) {
        return pc_.Receive_Until(done, timeout);
    }

    std::string Exchange(std::string_view request, int frames = 1) { return pc_.Exchange(request, frames); }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<platform::testing::Booted_Device> device_;
    std::unique_ptr<platform::testing::Child_Process> board_;
    std::unique_ptr<platform::testing::Child_Process> server_;
    server::testing::PC_Serial_Client pc_;
};

}  // namespace server_wire
