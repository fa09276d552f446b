#pragma once

// A serial line of the board as a pseudo-terminal pair in raw mode (the front end's loader line;
// the USB cable is a Usb_Line). The far side (the bootstrap-loader peer) is the terminal, reached
// through a link under <device root>/run; the device side is handed to each program that opens
// the port.

#include <filesystem>
#include <string>

namespace devsim {

class Serial_Line {
public:
    Serial_Line() = default;
    ~Serial_Line();
    Serial_Line(const Serial_Line&) = delete;
    Serial_Line& operator=(const Serial_Line&) = delete;

    // Makes the pair and the link `link` to its far side (a stale link is replaced). False with
    // `error` set when the system refuses.
    [[nodiscard]] bool Create(const std::filesystem::path& link, std::string& error);

    // A new descriptor of the device side for a program that opens the port; -1 on failure.
    int Duplicate_Device_Side() const;

    // A new non-blocking descriptor of the far side, for a peer the board plays itself (the
    // front end's bootstrap loader); -1 on failure.
    int Open_Far_Side() const;

    const std::string& Terminal_Name() const { return terminal_; }

private:
    int master_ = -1;
    std::filesystem::path link_;
    std::string terminal_;
};

}  // namespace devsim
