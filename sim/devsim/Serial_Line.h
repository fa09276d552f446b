#pragma once

// A serial line of the board as a pseudo-terminal pair in raw mode. The far side (the PC of the
// USB port, the bootstrap-loader peer of the front end's line) is the terminal, reached through
// a link under <device root>/run; the device side is handed to each program that opens the port.

#include <chrono>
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

    // True while some process holds the far side open (a terminal program on the PC side).
    bool Far_End_Open() const;

    // Sleeps until the far side may have changed from `open` (opened, or closed by its last
    // holder) or `wake_fd` becomes readable. Without a way to watch the terminal it sleeps
    // `fallback` instead.
    void Wait_Far_End_Change(bool open, int wake_fd, std::chrono::milliseconds fallback) const;

    // Whether the far side's last holder closed it since the last call, also when it was opened
    // again at once: a cable pulled and plugged back faster than the watcher turns shows no
    // hang-up any more, but the closes and opens of the terminal tell it. Takes the watch's news.
    bool Last_Holder_Left() const;

    // Drops what is on the line in both directions: a cable pulled takes with it what it sent
    // and the device had not read, and what the device sent that it had not taken.
    void Drop_Line_Contents() const;

    const std::string& Terminal_Name() const { return terminal_; }

private:
    int master_ = -1;
    int open_watch_ = -1;      // inotify on the terminal: opens and closes of the far side
    mutable int holders_ = 0;  // the far side's holders, as the watch counted them
    std::filesystem::path link_;
    std::string terminal_;
};

}  // namespace devsim
