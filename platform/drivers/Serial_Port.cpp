// The serial ports: the device side of a pseudo-terminal whose other side (the PC's, or the
// front end's bootstrap loader) is a terminal under <device root>/run. The board process owns
// the pair and hands the device side to each open. The line is raw; line settings are kept and
// reported back only.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Driver_Detail.h"
#include "platform/drivers/Serial_Port.h"
#include "platform/trace/Trace.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A blocking wait is cut into slices so that a close from another thread ends it soon.
constexpr int Slice_Ms = 100;

std::optional<Clock::time_point> Deadline_After(std::uint64_t ms) {
    if (ms == 0) return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(ms);
}

int Remaining_Ms(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return Slice_Ms;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, Slice_Ms));
}

bool Passed(const std::optional<Clock::time_point>& deadline) {
    return deadline && Clock::now() >= *deadline;
}

}  // namespace

Serial_Port::Serial_Port(board_link::Owned_Fd fd, std::uint32_t plug) : fd_(std::move(fd)), plug_(plug) {
    if (plug_ != 0) board_ = board_state::Board_State_Access::Open();
    int flags = ::fcntl(fd_.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd_.Get(), F_SETFL, flags | O_NONBLOCK);
}

bool Serial_Port::Io_Control(std::uint32_t, std::span<const std::uint8_t>, std::span<std::uint8_t>,
                             std::uint32_t&) {
    return false;
}

void Serial_Port::Close() { closed_ = true; }

bool Serial_Port::Get_State(Port_State& state) {
    std::lock_guard guard(settings_lock_);
    if (closed_) return false;
    state = state_;
    return true;
}

bool Serial_Port::Set_State(const Port_State& state) {
    bool valid = state.baud_rate > 0 && state.byte_size >= 5 && state.byte_size <= 8 &&
                 state.parity <= Parity_Space && state.stop_bits <= Two_Stop_Bits &&
                 state.dtr_control <= Dtr_Control_Handshake && state.rts_control <= Rts_Control_Toggle;
    std::lock_guard guard(settings_lock_);
    if (closed_ || !valid) return false;
    state_ = state;
    return true;
}

bool Serial_Port::Get_Timeouts(Port_Timeouts& timeouts) {
    std::lock_guard guard(settings_lock_);
    if (closed_) return false;
    timeouts = timeouts_;
    return true;
}

bool Serial_Port::Set_Timeouts(const Port_Timeouts& timeouts) {
    std::lock_guard guard(settings_lock_);
    if (closed_) return false;
    timeouts_ = timeouts;
    return true;
}

bool Serial_Port::Read(void* buffer, std::size_t size, std::uint32_t& bytes_read) {
    bytes_read = 0;
    Port_Timeouts t;
    if (!Get_Timeouts(t)) return false;
    std::lock_guard guard(read_lock_);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t got = 0;
    bool return_at_once =
        t.read_interval == Maximum_Timeout && t.read_total_multiplier == 0 && t.read_total_constant == 0;
    auto total =
        Deadline_After(static_cast<std::uint64_t>(t.read_total_multiplier) * size + t.read_total_constant);
    std::optional<Clock::time_point> gap;
    while (got < size && !closed_) {
        ssize_t n = ::read(fd_.Get(), out + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            if (t.read_interval == Maximum_Timeout) break;  // return with what has arrived
            if (t.read_interval != 0) gap = Deadline_After(t.read_interval);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: nothing yet; EIO: nobody holds the far end, which reads as silence.
        if (n < 0 && errno != EAGAIN && errno != EIO) return false;
        if (return_at_once || Passed(total) || Passed(gap)) break;
        int wait = Remaining_Ms(total);
        if (gap) wait = std::min(wait, Remaining_Ms(gap));
        pollfd watch{fd_.Get(), POLLIN, 0};
        int ready = ::poll(&watch, 1, wait);
        if (ready > 0 && (watch.revents & POLLIN) == 0) {
            // The far end is closed (POLLHUP): poll would not wait, so sleep the slice instead.
            Host_Sleep(static_cast<std::uint32_t>(std::max(wait, 1)));
        }
    }
    bytes_read = static_cast<std::uint32_t>(got);
    return !closed_ || got > 0;
}

bool Serial_Port::Write(const void* data, std::size_t size, std::uint32_t& bytes_written) {
    bytes_written = 0;
    Port_Timeouts t;
    if (!Get_Timeouts(t)) return false;
    std::lock_guard guard(write_lock_);
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::size_t sent = 0;
    auto total =
        Deadline_After(static_cast<std::uint64_t>(t.write_total_multiplier) * size + t.write_total_constant);
    while (sent < size && !closed_) {
        ssize_t n = ::write(fd_.Get(), in + sent, size - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        if (Passed(total)) break;
        pollfd watch{fd_.Get(), POLLOUT, 0};
        (void)::poll(&watch, 1, Remaining_Ms(total));
    }
    bytes_written = static_cast<std::uint32_t>(sent);
    return sent == size;
}

bool Serial_Port::Purge(std::uint32_t flags) {
    if (closed_) return false;
    if ((flags & Purge_Rx_Clear) != 0) {
        std::lock_guard guard(read_lock_);
        std::uint8_t discard[256];
        while (::read(fd_.Get(), discard, sizeof discard) > 0) {
        }
    }
    if ((flags & Purge_Tx_Clear) != 0) (void)::tcflush(fd_.Get(), TCOFLUSH);
    return true;
}

bool Serial_Port::Far_End_Open() const {
    if (closed_) return false;
    // The line's device side reports a hang-up while nobody holds its far end.
    pollfd watch{fd_.Get(), 0, 0};
    if (::poll(&watch, 1, 0) < 0 || (watch.revents & POLLHUP) != 0) return false;
    if (plug_ == 0) return true;
    std::uint32_t live = plug_;
    std::lock_guard guard(board_lock_);
    // A board state that cannot be read now names no other plug: the hang-up alone tells, rather
    // than a plug still in being taken for one that went.
    if (!board_ || !board_.With_Lock([&](const board_state::Board_State& s) { live = s.usb_plug; }))
        trace::Debug_Output("COM8: the board's state could not be read");
    return live == plug_;
}

namespace driver_detail {

Device_Handle Open_Serial_Port(std::string_view port_name) {
    auto reply = board_link::Request("com open " + std::string(port_name));
    if (!reply || !reply->ok || !reply->passed_fd) return nullptr;
    // The USB line's device side belongs to one plug of the cable ("plug N").
    std::uint32_t plug = 0;
    if (reply->status.starts_with("plug ")) {
        const std::string_view number = std::string_view(reply->status).substr(5);
        (void)std::from_chars(number.data(), number.data() + number.size(), plug);
    }
    return std::make_shared<Serial_Port>(std::move(reply->passed_fd), plug);
}

}  // namespace driver_detail
}  // namespace platform
