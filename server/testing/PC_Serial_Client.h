#pragma once

// The PC on the far side of the device's USB serial port, as the tests that act as the PC use it:
// it opens the port as a terminal program does (opening plugs the cable, closing pulls it), sends
// requests and reads the replies frame by frame. A busy machine lets frames pile up, so one read
// of the port may hold several frames and part of another: every frame is handed out, in order,
// and none cut in two. The reply's checksum is computed here again, so that a test does not
// check the server against itself.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/Waiting.h"

namespace server::testing {

// The protocol's checksum: the byte sum, with 0, 10 and 13 moved up by 6.
std::uint8_t Checksum(std::string_view text);

// A reply text as it comes on the wire: the text, its checksum byte and a carriage return.
std::string On_Wire(std::string_view reply_text);

// The reply texts of a run of whole frames; each frame's checksum byte is checked on the way (a
// mismatch or a frame without its end fails the test).
std::vector<std::string> Frames(std::string_view wire);

class PC_Serial_Client {
public:
    // How the port's terminal modes are left on opening: raw, as a terminal program sets them, or
    // as the line has them (a PC program that sets none).
    enum class Modes { Raw, As_Found };

    PC_Serial_Client() = default;
    ~PC_Serial_Client();
    PC_Serial_Client(const PC_Serial_Client&) = delete;
    PC_Serial_Client& operator=(const PC_Serial_Client&) = delete;

    // Opens the PC's end of the port (the device's "<root>/run/COM8"), which plugs the cable.
    [[nodiscard]] bool Open(const std::filesystem::path& port, Modes modes = Modes::Raw);
    // Takes a descriptor that stands for the port (a socket, in the client's own tests).
    void Adopt(int descriptor);
    // Pulls the cable: the server sees the link end; what was received and not handed out goes.
    void Close();
    bool Is_Open() const { return fd_ >= 0; }
    // The terminal the open port is (its device path), empty while closed: two clients on one
    // terminal share one plug.
    std::string Terminal() const;

    // Plugs the cable (opens the port as `modes` says) and returns once the server answers a
    // request, with nothing left to read; a fatal failure when it does not within `limit`. Each
    // open is a plug of its own, whatever came before: the request goes at once, and waits on the
    // line until the server has the plug (a server that is still starting answers it when it has
    // started).
    void Plug(const std::filesystem::path& port,
              std::chrono::milliseconds limit = platform::testing::Fault_Limit, Modes modes = Modes::Raw);
    // How many times a server has opened its end of the line, as the board of the test's device
    // root counts them; nothing when the board does not answer. A server that starts again on a
    // cable still plugged in opens it again.
    static std::optional<std::string> Server_Line_Openings();

    // The bytes as given.
    [[nodiscard]] bool Send(std::string_view bytes);
    // A request framed as a PC frames it (the carriage return added).
    [[nodiscard]] bool Send_Request(std::string_view request);

    // The next frame as it came on the wire (text, checksum byte, carriage return); nothing when
    // none comes within `limit` or the link ended.
    std::optional<std::string> Next_Wire_Frame(
        std::chrono::milliseconds limit = platform::testing::Fault_Limit);
    // The next reply's text without its checksum byte and carriage return, the checksum checked.
    std::optional<std::string> Next_Frame(std::chrono::milliseconds limit = platform::testing::Fault_Limit);
    // One request (none when empty) and the text of the next reply frame; empty when none comes.
    std::string Request(std::string_view request,
                        std::chrono::milliseconds limit = platform::testing::Fault_Limit);

    // The frames received until `done` holds of their wire text at a frame's end; what came after
    // that end is kept for the next read. When it never holds within `limit`, everything received
    // (a frame without its end too), so that the test's comparison shows what came.
    template <class Done>
    std::string Receive_Until(Done done, std::chrono::milliseconds limit = platform::testing::Fault_Limit) {
        if (done(std::string())) return {};
        if (auto text = Wait_For_Frame_End(done, limit)) return *std::move(text);
        return std::exchange(pending_, std::string());
    }
    // The wire text of the next `frames` frames (see Receive_Until).
    std::string Receive(int frames, std::chrono::milliseconds limit = platform::testing::Fault_Limit);
    // A request as given (its carriage returns included) and the wire text of `frames` frames.
    std::string Exchange(std::string_view request, int frames = 1,
                         std::chrono::milliseconds limit = platform::testing::Fault_Limit);

    // The bytes the PC's end of the line holds that the client has not read (a PC that stops
    // reading sees it fill); 0 while closed.
    std::size_t Unread() const;

    // True when no whole frame comes within the window (a frame already received counts).
    bool No_Frame_Within(std::chrono::milliseconds window);

private:
    // Reads what the port has within `wait` into the pending text; false when the link ended.
    bool Read_Arrived(std::chrono::milliseconds wait);

    // The pending text up to the first frame end where `done` holds, taken off the pending text;
    // nothing when none comes within `limit` (the pending text stays).
    template <class Done>
    std::optional<std::string> Wait_For_Frame_End(Done& done, std::chrono::milliseconds limit) {
        std::optional<std::string> text;
        std::size_t looked = 0;  // the frame ends before this one were tried already
        const auto found = [&] {
            for (std::size_t end; (end = pending_.find('\r', looked)) != std::string::npos;
                 looked = end + 1) {
                std::string candidate = pending_.substr(0, end + 1);
                if (done(candidate)) {
                    pending_.erase(0, end + 1);
                    text = std::move(candidate);
                    return true;
                }
            }
            return false;
        };
        // The look at the port waits on the port itself for up to a poll period, so the wait
        // between two looks is none; an ended link ends the wait.
        (void)platform::testing::Eventually(
            [&] { return found() || !Read_Arrived(platform::testing::Poll_Period) || found(); }, limit,
            std::chrono::milliseconds(0));
        return text;
    }

    int fd_ = -1;
    std::string pending_;  // received after the last frame handed out
};

}  // namespace server::testing
