#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace server::testing {

// A bare TCP client on loopback for the tests that need frames no Modbus library would send.
class Tcp_Test_Client {
public:
    explicit Tcp_Test_Client(std::uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        (void)::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Tcp_Test_Client() { Close(); }
    Tcp_Test_Client(const Tcp_Test_Client&) = delete;
    Tcp_Test_Client& operator=(const Tcp_Test_Client&) = delete;

    bool Connected() const { return connected_; }

    bool Send(const std::vector<std::uint8_t>& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // Exactly `size` bytes, or nothing when the peer closed or the time-out passed first.
    std::optional<std::vector<std::uint8_t>> Receive(
        std::size_t size, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::vector<std::uint8_t> bytes(size);
        std::size_t got = 0;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got < size) {
            if (!Wait_Readable(deadline)) return std::nullopt;
            const ssize_t n = ::recv(socket_, bytes.data() + got, size - got, 0);
            if (n <= 0) return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    // True when the server closed the connection within the time-out (data before the close is
    // skipped).
    bool Closed_By_Peer(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::uint8_t scratch[256];
        for (;;) {
            if (!Wait_Readable(deadline)) return false;
            const ssize_t n = ::recv(socket_, scratch, sizeof scratch, 0);
            if (n <= 0) return true;
        }
    }

    // True when nothing at all arrives within `quiet` (the connection stays open and silent).
    bool Silent_For(std::chrono::milliseconds quiet) {
        return !Wait_Readable(std::chrono::steady_clock::now() + quiet);
    }

    void Close() {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    }

private:
    bool Wait_Readable(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{socket_, POLLIN, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
            if (ready > 0) return true;
        }
    }

    int socket_ = -1;
    bool connected_ = false;
};

// A Modbus/TCP frame: MBAP header with the given transaction and unit identifiers, then the PDU.
inline std::vector<std::uint8_t> Mbap_Frame(std::uint16_t transaction, std::uint8_t unit,
                                            const std::vector<std::uint8_t>& pdu) {
    const std::size_t length = pdu.size() + 1;
    std::vector<std::uint8_t> frame{
        static_cast<std::uint8_t>(transaction >> 8), static_cast<std::uint8_t>(transaction & 0xFF), 0,   0,
        static_cast<std::uint8_t>(length >> 8),      static_cast<std::uint8_t>(length & 0xFF),      unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

}  // namespace server::testing
