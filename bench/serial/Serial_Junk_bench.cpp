// What junk on the serial port costs the PC link: `device --headless` boots on a fresh device root,
// the PC side of its USB serial port ("<root>/run/COM8") is opened raw, 1 MB of junk is written to
// it as fast as the server takes it, and a request follows at once. The figure is the time from
// the first junk byte to the request's reply, beside the line's own transmission time for the
// same bytes (115200 baud, 10 bits a byte).
//
// Goal: the reply within the line's transmission time plus 2 s (about 93 s for 1 MB); the server
// drains the port while data waits, so the figure is far below it. Two kinds of junk: one long
// run without a carriage return (refused once, then dropped up to the next one) and random bytes
// (pieces of every length between carriage returns).
//
// Then the first answer of a new plug: the PC's program closes the port (the cable is pulled) and
// the next one opens it and sends a request at once, ten times. Goal: each answered within 1 s.
//
// Usage: serial_junk_bench [megabytes]   (default 1)

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double Line_Bytes_Per_Second = 115200.0 / 10.0;
constexpr double Goal_Margin_Seconds = 2.0;
constexpr std::string_view Request = "% 0 0 00561 BAVAL ?;\r";
constexpr int Plugs = 10;
constexpr double Plug_Goal_Seconds = 1.0;

// The PC's end of the port, raw; -1 when it cannot be opened.
int Open_PC_Side(const fs::path& port) {
    const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    termios mode{};
    if (::tcgetattr(fd, &mode) == 0) {
        ::cfmakeraw(&mode);
        (void)::tcsetattr(fd, TCSANOW, &mode);
    }
    return fd;
}

// Writes `bytes`, then waits for a reply frame that carries `key`; the replies read meanwhile
// (refusals of junk) are taken off the line so the server's writes never wait on the PC. The
// seconds from the first byte to that reply, or a negative value when none came in `limit`.
double Send_And_Wait(int fd, const std::string& bytes, std::string_view key, std::chrono::seconds limit) {
    const auto start = Clock::now();
    const auto deadline = start + limit;
    std::size_t sent = 0;
    std::string received;
    while (Clock::now() < deadline) {
        pollfd watch{fd, static_cast<short>(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
        if (::poll(&watch, 1, 100) < 0) return -1.0;
        if ((watch.revents & POLLOUT) != 0 && sent < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
        }
        if ((watch.revents & POLLIN) != 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
            if (sent == bytes.size() && received.find(key) != std::string::npos) {
                return std::chrono::duration<double>(Clock::now() - start).count();
            }
            if (received.size() > 65536) received.erase(0, received.size() - 1024);
        }
    }
    return -1.0;
}

std::string Random_Junk(std::size_t size) {
    std::string junk(size, '\0');
    std::uint32_t seed = 12345;
    for (char& c : junk) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return junk;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const auto size = static_cast<std::size_t>(megabytes * 1024 * 1024);
    if (size == 0) {
        std::fprintf(stderr, "usage: serial_junk_bench [megabytes]\n");
        return 2;
    }
    platform::testing::Temp_Device_Root root;
    platform::testing::Booted_Device device(platform::testing::Boot_Options{}.Root(root.Path()));
    if (!device.Wait_Running()) {
        std::fprintf(stderr, "the device did not come up\n");
        return 1;
    }
    const int fd = Open_PC_Side(root.Path() / "run" / "COM8");
    if (fd < 0) {
        std::fprintf(stderr, "the serial port cannot be opened\n");
        return 1;
    }
    // The server answers once it runs and has seen the cable.
    double first = -1.0;
    for (int i = 0; i < 60 && first < 0; ++i) first = Send_And_Wait(fd, std::string(Request), "BAVAL", 2s);
    if (first < 0) {
        std::fprintf(stderr, "the server does not answer\n");
        return 1;
    }

    const double line_seconds = static_cast<double>(size) / Line_Bytes_Per_Second;
    const double goal = line_seconds + Goal_Margin_Seconds;
    std::printf("serial junk: %.2f MB; the line would take %.1f s for it; goal: the reply within %.1f s\n",
                static_cast<double>(size) / (1024 * 1024), line_seconds, goal);
    std::printf("a request alone: %.3f s\n", first);
    bool met = true;
    const std::vector<std::pair<const char*, std::string>> kinds = {
        {"one run without a carriage return", std::string(size, 'x') + "\r"},
        {"random bytes", Random_Junk(size) + "\r"},
    };
    for (const auto& [name, junk] : kinds) {
        const double seconds = Send_And_Wait(fd, junk + std::string(Request), "BAVAL",
                                             std::chrono::seconds(static_cast<int>(goal) + 60));
        const double rate = seconds > 0 ? static_cast<double>(junk.size()) / seconds / 1024.0 : 0.0;
        std::printf("  %-36s reply after %8.3f s (%.0f KB/s taken off the port)  %s\n", name, seconds, rate,
                    seconds >= 0 && seconds <= goal ? "ok" : "MISSED");
        met = met && seconds >= 0 && seconds <= goal;
    }
    ::close(fd);

    std::vector<double> answers;
    for (int i = 0; i < Plugs; ++i) {
        const int plug = Open_PC_Side(root.Path() / "run" / "COM8");
        if (plug < 0) {
            std::fprintf(stderr, "the serial port cannot be opened again\n");
            return 1;
        }
        answers.push_back(Send_And_Wait(plug, std::string(Request), "BAVAL", 60s));
        ::close(plug);
    }
    std::sort(answers.begin(), answers.end());
    const bool all_answered = answers.front() >= 0;
    const double longest = answers.back();
    std::printf("a new plug's first answer, %d plugs: median %.3f s, longest %.3f s (goal %.1f s)  %s\n",
                Plugs, answers[answers.size() / 2], longest, Plug_Goal_Seconds,
                all_answered && longest <= Plug_Goal_Seconds ? "ok" : "MISSED");
    met = met && all_answered && longest <= Plug_Goal_Seconds;

    (void)device.Stop();
    return met ? 0 : 1;
}
