#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace server {

// The USB serial port "COM8:" as the server uses it: opened and configured when the cable is
// plugged, closed when it is pulled; reads return at once with what has arrived, writes give up
// after a short time-out.
class Serial_Port {
public:
    virtual ~Serial_Port() = default;

    // Opens and configures the port; false when it cannot be opened (it then stays closed).
    [[nodiscard]] virtual bool Open() = 0;
    virtual void Close() = 0;
    // The bytes that have arrived, at most the buffer's size (0 when none); nothing when the
    // port is closed or the read failed.
    [[nodiscard]] virtual std::optional<std::size_t> Read(std::span<char> buffer) = 0;
    // False when the port is closed or the write failed or timed out.
    [[nodiscard]] virtual bool Write(std::span<const char> bytes) = 0;
    // Writes what the line takes within the write time-out, from the start of `bytes`: the count
    // written (0 when the port is closed or the line took nothing). A port that writes all or
    // nothing counts so.
    [[nodiscard]] virtual std::size_t Write_Some(std::span<const char> bytes) {
        return Write(bytes) ? bytes.size() : 0;
    }
    // Drops what arrived and was not read yet, and what was written and not yet sent: a cable
    // pulled takes its requests and replies with it, and the line keeps them otherwise, for
    // whoever plugs in next. A port without such buffers has nothing to drop.
    virtual void Discard_Pending() {}
    // Whether the PC holds its end of the line (the cable is in); a port that cannot tell says so.
    [[nodiscard]] virtual bool Far_End_Open() { return true; }
};

}  // namespace server
