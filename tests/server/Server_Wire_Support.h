#pragma once

// The server program end to end: devsim and "server.exe" as real processes, the test as the PC
// on the far side of the USB serial port (a terminal, opened with the system's calls as a
// terminal program on the PC would).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace server_wire {

using namespace std::chrono_literals;

// The protocol's checksum, written here again so that the test does not check the server
// against itself: the byte sum, with 0, 10 and 13 moved up by 6.
inline std::uint8_t Checksum(std::string_view text) {
    std::uint8_t sum = 0;
    for (char c : text) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    return (sum == 0 || sum == 10 || sum == 13) ? static_cast<std::uint8_t>(sum + 6) : sum;
}

inline std::string On_Wire(std::string_view reply_text) {
    std::string wire(reply_text);
    wire += static_cast<char>(Checksum(reply_text));
    wire += '\r';
    return wire;
}

// The reply texts of a run of frames; each frame's checksum byte is checked on the way.
inline std::vector<std::string> Frames(std::string_view wire) {
    std::vector<std::string> texts;
    std::size_t begin = 0;
    while (begin < wire.size()) {
        const std::size_t end = wire.find('\r', begin);
        if (end == std::string_view::npos || end == begin) {
            ADD_FAILURE() << "a frame without its checksum or carriage return";
            break;
        }
        std::string text(wire.substr(begin, end - begin - 1));
        EXPECT_EQ(static_cast<std::uint8_t>(wire[end - 1]), Checksum(text)) << text;
        texts.push_back(std::move(text));
        begin = end + 1;
    }
    return texts;
}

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
        device_ = std::make_unique<platform::testing::Child_Process>(
            "device", std::vector<std::string>{"--root", root_.Path().string(), "--headless", "--modbus-port",
                                               std::to_string(modbus_port)});
        bool running = false;
        while (auto line = device_->Read_Line(120s)) {
            if (*line == "Device running; Ctrl-C stops it.") {
                running = true;
                break;
            }
        }
        ASSERT_TRUE(running) << "the device did not come up";
        Plug();
        // The touch-screen program starts the server a little later; until then nobody reads.
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        std::string reply;
        while (reply.find("BLOWL") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            Send("% 0 0 00561 BLOWL ?;\r");
            reply = Receive(1, 1s);
        }
        ASSERT_NE(reply.find("BLOWL"), std::string::npos) << "the server does not answer";
        // Answers to the requests sent before the server was there.
        while (!Receive(1, 500ms).empty()) {
        }
    }

    void TearDown() override {
        Unplug();
        if (device_) {
            ::kill(device_->Pid(), SIGINT);
            EXPECT_EQ(device_->Wait(90s), 0);
        }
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
        pending_.clear();
    }

    void Send(std::string_view bytes) {
        ASSERT_EQ(::write(pc_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until `frames` carriage returns have come, or the time-out.
    std::string Receive(int frames, std::chrono::milliseconds timeout = 30s) {
        return Receive_Until(
            [&](const std::string& text) { return std::count(text.begin(), text.end(), '\r') >= frames; },
            timeout);
    }

    // Reads until the text received satisfies `done`, or the time-out. The text ends at the first
    // frame end where `done` holds; what came after it is kept for the next read. A test slowed
    // down by a busy machine finds several frames in one read of the port, and must still get the
    // frames it asked for, never more and never a frame cut in two.
    template <class Done>
    std::string Receive_Until(Done done, std::chrono::milliseconds timeout = 30s) {
        if (done(std::string())) return {};
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::size_t looked = 0;  // the frame ends before this one were tried already
        for (;;) {
            for (std::size_t end; (end = pending_.find('\r', looked)) != std::string::npos;
                 looked = end + 1) {
                std::string text = pending_.substr(0, end + 1);
                if (done(text)) {
                    pending_.erase(0, end + 1);
                    return text;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd watch{pc_, POLLIN, 0};
            if (::poll(&watch, 1, static_cast<int>(left.count())) != 1) break;
            char buffer[512];
            ssize_t n = ::read(pc_, buffer, sizeof buffer);
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        return std::exchange(pending_, std::string());
    }

    std::string Exchange(std::string_view request, int frames = 1) {
        Send(request);
        return Receive(frames);
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<platform::testing::Child_Process> device_;
    std::unique_ptr<platform::testing::Child_Process> board_;
    std::unique_ptr<platform::testing::Child_Process> server_;
    int pc_ = -1;
    std::string pending_;  // received after the last text handed out
};

}  // namespace server_wire
