#pragma once

// The link between the drivers (and devctl) and the simulated board process of the device root:
// a Unix stream socket at <device root>/run/devsim.sock carrying text requests. A request is one
// line; the reply is zero or more lines of content and then a status line that starts with "ok"
// or "error". A reply may carry one open file descriptor (the device side of a serial port).
// Internal to the platform and the simulator.

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::board_link {

// An owned file descriptor, closed with the object.
class Owned_Fd {
public:
    Owned_Fd() = default;
    explicit Owned_Fd(int fd) : fd_(fd) {}
    ~Owned_Fd() { Reset(); }
    Owned_Fd(Owned_Fd&& other) noexcept : fd_(other.Release()) {}
    Owned_Fd& operator=(Owned_Fd&& other) noexcept;
    Owned_Fd(const Owned_Fd&) = delete;
    Owned_Fd& operator=(const Owned_Fd&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release();
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

inline constexpr const char* Socket_File = "devsim.sock";

// <device root>/run/devsim.sock
std::filesystem::path Socket_Path();

// A socket address for `path`. A path longer than a socket address holds is reached through the
// folder opened as a descriptor ("/proc/self/fd/N/name"); `folder` keeps that descriptor open for
// as long as the address is used. False when even that does not fit.
[[nodiscard]] bool Make_Address(const std::filesystem::path& path, sockaddr_un& address, socklen_t& length,
                                Owned_Fd& folder);

struct Reply {
    bool ok = false;
    std::string status;              // the status line without its leading "ok" / "error" word
    std::vector<std::string> lines;  // content lines before the status line
    Owned_Fd passed_fd;              // a descriptor the board sent with the reply
};

// Sends one request line to the board and waits for the whole reply. Nothing when the board
// cannot be reached or does not answer within `timeout_ms`.
std::optional<Reply> Request(std::string_view line, int timeout_ms = 10000);

// Hex text of bytes ("FE0301"), and back (nothing for text that is not whole hex bytes).
std::string To_Hex(const std::uint8_t* bytes, std::size_t size);
std::optional<std::vector<std::uint8_t>> From_Hex(std::string_view text);

// For the board side: sends `text` (whole lines) on a connected socket, with `fd` attached when
// it is 0 or more. False when the peer went away.
[[nodiscard]] bool Send_Reply(int socket, std::string_view text, int fd = -1);

}  // namespace platform::board_link
