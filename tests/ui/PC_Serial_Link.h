#pragma once

// The PC's end of the device's USB serial port, as the tests that act as the PC use it: opened
// raw as a terminal program opens it, one request at a time, each answered by the server's next
// reply frame.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace e2e_test {

// Opens the PC's side of the USB serial port raw, as a terminal program does: opening it plugs
// the cable. The descriptor, or a fatal failure.
inline void Open_Raw_Port(const std::filesystem::path& port, int& fd) {
    fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << port;
    termios mode{};
    ASSERT_EQ(::tcgetattr(fd, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &mode), 0);
}

class PC_Serial_Link {
public:
    PC_Serial_Link() = default;
    ~PC_Serial_Link() {
        if (fd_ >= 0) ::close(fd_);
    }
    PC_Serial_Link(const PC_Serial_Link&) = delete;
    PC_Serial_Link& operator=(const PC_Serial_Link&) = delete;

    // Opens the port (the device's "<root>/run/COM8") and returns once the server answers, with
    // nothing left to read; a fatal failure when it does not within `limit`.
    void Plug(const std::filesystem::path& port, std::chrono::seconds limit = std::chrono::seconds(60)) {
        ASSERT_NO_FATAL_FAILURE(Open_Raw_Port(port, fd_));
        using namespace std::chrono_literals;
        std::string reply;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (reply.find("BAVAL") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            reply = Request("% 0 0 00561 BAVAL ?;", 1s);
        }
        ASSERT_NE(reply.find("BAVAL"), std::string::npos) << "the server does not answer";
        while (!Request("", 500ms).empty()) {
        }
    }

    // Pulls the cable: the server sees the link end.
    void Unplug() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        pending_.clear();
    }

    // One request (none when empty) and the text of the next reply frame, without its checksum
    // byte and carriage return; empty when none comes in time.
    std::string Request(std::string_view request,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        if (!request.empty()) {
            const std::string bytes = std::string(request) + '\r';
            EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto end = pending_.find('\r'); end != std::string::npos) {
                std::string frame = pending_.substr(0, end > 0 ? end - 1 : 0);
                pending_.erase(0, end + 1);
                return frame;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd watch{fd_, POLLIN, 0};
            if (::poll(&watch, 1, static_cast<int>(left.count())) != 1) return {};
            char buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return {};
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    std::string pending_;
};

}  // namespace e2e_test
