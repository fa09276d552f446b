/*
 * Drives one end of a serial link for tests by writing requests and cutting the incoming byte
 * stream into frames at carriage returns. Bytes flow from the descriptor through Read_Arrived into
 * pending_, and the frame readers take whole frames off its front, so surplus bytes wait there for
 * the next call. Next_Frame, and Request through it, also verify and strip the checksum, while
 * Receive and Exchange return wire text unchecked. Open or Adopt has to come before any exchange,
 * and both start by closing the previous link.
 */
#include "server/testing/PC_Serial_Client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/drivers/Board_Link.h"

namespace server::testing {

std::uint8_t Checksum(std::string_view text) {
    std::uint8_t sum = 0;
    for (char c : text) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    // The sum wraps at 256. Moving 13 to 19 keeps the checksum byte from equalling the carriage
    // return on which the readers split frames; an empty text gives 6.
    return (sum == 0 || sum == 10 || sum == 13) ? static_cast<std::uint8_t>(sum + 6) : sum;
}

std::string On_Wire(std::string_view reply_text) {
    std::string wire(reply_text);
    wire += static_cast<char>(Checksum(reply_text));
    wire += '\r';
    return wire;
}

std::vector<std::string> Frames(std::string_view wire) {
    std::vector<std::string> texts;
    std::size_t begin = 0;
    while (begin < wire.size()) {
        const std::size_t end = wire.find('\r', begin);
        // An end equal to begin means no checksum byte precedes the carriage return; without this
        // check the length end - begin - 1 would wrap round and take in the rest of the wire.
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

namespace {

// What the board's state line that starts with `key` says after it; nothing when the board does
// not answer or has no such line.
std::optional<std::string> Board_Says(std::string_view key) {
    const auto reply = platform::board_link::Request("state");
    if (!reply || !reply->ok) return std::nullopt;
    for (const auto& line : reply->lines)
        if (line.starts_with(key)) return line.substr(key.size());
    return std::nullopt;
}

}  // namespace

PC_Serial_Client::~PC_Serial_Client() { Close(); }

bool PC_Serial_Client::Open(const std::filesystem::path& port, Modes modes) {
    Close();
    // O_NOCTTY keeps the port from becoming the test process's controlling terminal, and O_CLOEXEC
    // keeps a program it starts from holding the port open after Close.
    fd_ = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (modes == Modes::Raw) {
        termios mode{};
        if (::tcgetattr(fd_, &mode) != 0) return false;
        ::cfmakeraw(&mode);
        // Raw modes stop the line from turning a received carriage return into a newline, which
        // would hide the frame ends.
        if (::tcsetattr(fd_, TCSANOW, &mode) != 0) return false;
    }
    return true;
}

std::string PC_Serial_Client::Terminal() const {
    char name[256];
    if (fd_ < 0 || ::ttyname_r(fd_, name, sizeof name) != 0) return {};
    return name;
}

// Ownership passes to the client: Close or the destructor closes the descriptor.
void PC_Serial_Client::Adopt(int descriptor) {
    Close();
    fd_ = descriptor;
}

void PC_Serial_Client::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Bytes left from the old link must not be handed out as the start of a frame on the next one.
    pending_.clear();
}

void PC_Serial_Client::Plug(const std::filesystem::path& port, std::chrono::milliseconds limit, Modes modes) {
    ASSERT_TRUE(Open(port, modes)) << port;
    ASSERT_TRUE(Send_Request("% 0 0 00561 BAVAL ?;"));
    const auto reply = Next_Frame(limit);
    // Only the first frame is looked at, so another message arriving ahead of the answer fails the
    // plug.
    ASSERT_TRUE(reply && reply->find("BAVAL") != std::string::npos)
        << "the server does not answer: " << reply.value_or("<no reply>");
}

std::optional<std::string> PC_Serial_Client::Server_Line_Openings() { return Board_Says("usb-port opened "); }

bool PC_Serial_Client::Send(std::string_view bytes) {
    return fd_ >= 0 && ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool PC_Serial_Client::Send_Request(std::string_view request) { return Send(std::string(request) + '\r'); }

std::optional<std::string> PC_Serial_Client::Next_Wire_Frame(std::chrono::milliseconds limit) {
    auto any = [](const std::string& text) { return !text.empty(); };
    return Wait_For_Frame_End(any, limit);
}

std::optional<std::string> PC_Serial_Client::Next_Frame(std::chrono::milliseconds limit) {
    auto wire = Next_Wire_Frame(limit);
    if (!wire) return std::nullopt;
    if (wire->size() < 2) {
        ADD_FAILURE() << "a frame without its checksum";
        return std::string();
    }
    // For the wire text "A1r\r", of size 4, the text is "A1" and the checksum sits at index 2: 65
    // + 49 = 114, which is 'r'.
    std::string text = wire->substr(0, wire->size() - 2);
    EXPECT_EQ(static_cast<std::uint8_t>((*wire)[wire->size() - 2]), Checksum(text)) << text;
    return text;
}

std::string PC_Serial_Client::Request(std::string_view request, std::chrono::milliseconds limit) {
    // An empty request sends nothing, which lets a test collect a further reply to an earlier
    // request.
    if (!request.empty()) {
        EXPECT_TRUE(Send_Request(request)) << request;
    }
    return Next_Frame(limit).value_or(std::string());
}

std::string PC_Serial_Client::Receive(int frames, std::chrono::milliseconds limit) {
    // The text tried grows by one frame at a time: with "B2\rC3\rD4" pending and two frames
    // wanted, "B2\r" is refused, "B2\rC3\r" is returned and "D4" stays pending.
    return Receive_Until(
        [&](const std::string& text) { return std::count(text.begin(), text.end(), '\r') >= frames; }, limit);
}

std::string PC_Serial_Client::Exchange(std::string_view request, int frames,
                                       std::chrono::milliseconds limit) {
    EXPECT_TRUE(Send(request)) << request;
    return Receive(frames, limit);
}

bool PC_Serial_Client::No_Frame_Within(std::chrono::milliseconds window) {
    return platform::testing::Nothing_Happens_Within(window, [&] {
        (void)Read_Arrived(std::chrono::milliseconds(0));
        // The frame is only looked for, not removed, so a later read still gets it.
        return pending_.find('\r') != std::string::npos;
    });
}

std::size_t PC_Serial_Client::Unread() const {
    int count = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

bool PC_Serial_Client::Read_Arrived(std::chrono::milliseconds wait) {
    if (fd_ < 0) return false;
    pollfd watch{fd_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(wait.count()));
    if (ready < 0) return errno == EINTR;
    // True means the link still stands, not that bytes came; a quiet period or an interrupted call
    // therefore lets the caller go on waiting.
    if (ready == 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace server::testing
