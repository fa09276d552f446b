#pragma once

// The USB cable as a PC's program plugs it: each plug is a pseudo-terminal pair of its own. The
// link <device root>/run/COM8 leads to a fresh terminal (the spare); the program that opens it
// plugs the cable in, and the link is moved to a new spare as soon as the board sees that open, so
// that the next open of the path is the next plug. The plug ends when the last holder of its
// terminal closes it: the end of a plug is the end of its terminal, in order with its bytes, and
// nothing written to one plug's terminal can reach another plug.
//
// A spare's terminal holds back what its program writes until the board has taken it as a plug
// (its output is stopped, so a write waits): a program that opens, closes and opens again faster
// than the board looks lands on the same spare twice, and its first holder has written nothing
// in it. A plug is one program's: when the board takes a spare it counts the terminal's holders
// (their open files, wherever they were passed on to), and a terminal that two programs opened at
// once is never taken: it hangs up for both, nothing either wrote is read, and the link already
// leads to a fresh spare. Nor can a program join a plug later by the terminal's own name: an open
// of a plug's terminal ends that plug (the watch sees every open; an exclusive terminal would not
// stop a program with the administrator's rights). A program that opens the path while another
// holds the plug takes the cable: the earlier plug ends, and its terminal hangs up once the device
// side lets it go.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace devsim {

class Usb_Line {
public:
    Usb_Line() = default;
    ~Usb_Line();
    Usb_Line(const Usb_Line&) = delete;
    Usb_Line& operator=(const Usb_Line&) = delete;

    // Makes the first spare and the link `link` to it (a stale link is replaced). False with
    // `error` set when the system refuses.
    [[nodiscard]] bool Create(const std::filesystem::path& link, std::string& error);

    // What one look at the line found, to be announced in this order.
    struct Change {
        bool pulled = false;   // the plug in ended (its terminal's holders all closed it, or a new
                               // plug took the cable)
        bool plugged = false;  // the spare was opened: it is the plug in now
    };
    // Takes what happened since the last look. The line's watcher alone calls it.
    Change Follow();
    // Sleeps until Follow may find something, or `wake_fd` becomes readable.
    void Wait(int wake_fd) const;
    // Ends the plug in, as a pull by hand does; false when none is in. The watcher's sleep is cut
    // short: while it sleeps it holds the plug's device side (a sleep on a descriptor keeps what
    // it names), so the terminal would not hang up until something else woke it.
    bool End_Plug();

    // A new descriptor of the device side of the plug in now, and the plug's number; -1 and 0
    // while no plug is in.
    struct Device_Side {
        int fd = -1;
        std::uint32_t plug = 0;
    };
    Device_Side Duplicate_Device_Side() const;
    // The number of the plug in now (0: none) and of all plugs seen.
    std::uint32_t Live_Plug() const;
    std::uint32_t Plugs() const;
    // The terminals two programs opened at once, hung up without a plug.
    std::uint32_t Refused() const;
    // The terminal the link leads to (the next plug's).
    std::string Terminal_Name() const;

private:
    struct Terminal {
        int master = -1;
        int open_watch = -1;  // inotify on its terminal's opens
        std::string name;
    };
    // Whether more than one open file other than the board's own holds the terminal.
    [[nodiscard]] static bool Held_By_Several(const std::string& terminal);
    [[nodiscard]] bool Make_Spare(Terminal& spare, std::string& error) const;
    [[nodiscard]] bool Point_Link_At(const std::string& terminal, std::string& error) const;
    static void Release(Terminal& terminal);
    void End_Plug_Locked();

    mutable std::mutex lock_;
    std::filesystem::path link_;
    // A byte in it ends the watcher's sleep (End_Plug writes one).
    int wake_[2] = {-1, -1};
    Terminal spare_;
    Terminal plug_;
    std::uint32_t live_ = 0;
    std::uint32_t plugs_ = 0;
    std::uint32_t refused_ = 0;
};

}  // namespace devsim
