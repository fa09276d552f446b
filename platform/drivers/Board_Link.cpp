/*
 * Carries one text request per connection to the board process and gathers its reply, and holds
 * the pieces the answering side uses too. Request builds the socket address with Make_Address,
 * sends the line through Send_All, then alternates between cutting whole lines out of a buffer and
 * polling for more bytes until a status line ends the reply. Send_Reply is its counterpart,
 * attaching a descriptor that Receive picks up as ancillary data. Descriptors are held in
 * Owned_Fd, so the early returns close them.
 */
#include "platform/drivers/Board_Link.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Device_Root.h"

namespace platform::board_link {

// Release empties the source before Reset closes what this object held, so the moved descriptor
// has one owner throughout.
Owned_Fd& Owned_Fd::operator=(Owned_Fd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

// The caller must close the returned descriptor; the -1 left behind makes the destructor do
// nothing.
int Owned_Fd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Owned_Fd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::filesystem::path Socket_Path() { return Device_Root() / "run" / Socket_File; }

bool Make_Address(const std::filesystem::path& path, sockaddr_un& address, socklen_t& length,
                  Owned_Fd& folder) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string text = path.string();
    // A path that exactly fills sun_path is also too long, because one byte must remain for the
    // terminating zero that the memset supplied.
    if (text.size() >= sizeof address.sun_path) {
        folder.Reset(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder) return false;
        text = "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + path.filename().string();
        if (text.size() >= sizeof address.sun_path) return false;
    }
    std::memcpy(address.sun_path, text.data(), text.size());
    // The + 1 counts that terminating zero.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// A stream socket may take only part of the text, so the sent prefix is dropped and the rest tried
// again. MSG_NOSIGNAL turns a vanished peer into a false result instead of a SIGPIPE that would
// end the process.
bool Send_All(int socket, std::string_view text) {
    while (!text.empty()) {
        ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// The word must stand alone or be followed by a space, so a content line such as "okay" does not
// end the reply.
bool Is_Status(std::string_view line) {
    return line == "ok" || line.starts_with("ok ") || line == "error" || line.starts_with("error ");
}

// Receives up to `size` bytes, taking a descriptor that comes with them.
ssize_t Receive(int socket, char* buffer, std::size_t size, Owned_Fd& passed) {
    iovec io{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got > 0) {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
                // Reset closes a descriptor taken earlier, so the last one received is kept.
                passed.Reset(fd);
            }
        }
    }
    return got;
}

}  // namespace

std::optional<Reply> Request(std::string_view line, int timeout_ms) {
    Owned_Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::nullopt;
    sockaddr_un address;
    socklen_t length = 0;
    Owned_Fd folder;
    if (!Make_Address(Socket_Path(), address, length, folder)) return std::nullopt;
    if (::connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0) return std::nullopt;
    // The folder descriptor matters only while connect resolves the path.
    folder.Reset();

    std::string request(line);
    request += '\n';
    if (!Send_All(socket.Get(), request)) return std::nullopt;

    Reply reply;
    std::string pending;
    // One fixed deadline covers the whole reply, so a board that trickles bytes cannot extend it.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    char buffer[4096];
    for (;;) {
        std::size_t end;
        // A read may end mid-line or hold several lines. With "a\nok 5\n" pending, "a" becomes
        // content and "ok 5" returns ok with status "5"; an unfinished tail stays for the next
        // read.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string text = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (Is_Status(text)) {
                reply.ok = text.starts_with("ok");
                std::size_t space = text.find(' ');
                reply.status = space == std::string::npos ? std::string() : text.substr(space + 1);
                return reply;
            }
            reply.lines.push_back(std::move(text));
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd watch{socket.Get(), POLLIN, 0};
        int ready = ::poll(&watch, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        ssize_t got = Receive(socket.Get(), buffer, sizeof buffer, reply.passed_fd);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string To_Hex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 0x0F];
    }
    return text;
}

// Empty text gives an empty vector, not a failure. "FE" gives 15 * 16 + 14 = 254.
std::optional<std::vector<std::uint8_t>> From_Hex(std::string_view text) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]);
        int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

bool Send_Reply(int socket, std::string_view text, int fd) {
    if (fd < 0) return Send_All(socket, text);
    // On a stream socket a descriptor needs at least one byte of data to travel with.
    if (text.empty()) return false;
    // The descriptor rides on the first byte; the rest follows as plain data.
    iovec io{const_cast<char*>(text.data()), 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE reserved in the buffer.
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ssize_t sent;
    while ((sent = ::sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent != 1) return false;
    // The descriptor has already gone, so only the remaining text is sent; the caller still owns
    // its own copy of fd.
    return Send_All(socket, text.substr(1));
}

}  // namespace platform::board_link
