#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/drivers/Usb_Cable.h"
#include "platform/kernel/Thread.h"
#include "server/core/Serial_Port.h"
#include "server/core/Server_State.h"

namespace server {

// Follows the USB cable: the USB thread reads the cable as the USB function driver gives it
// (platform/drivers/Usb_Cable.h: in or out) each time its event says it changed, opens the serial
// port for a plug and closes it when the plug it holds is gone, and tells the device's session
// (Device_Session) of each plug and pull. Each plug is a line of its own: the port opened holds the
// plug in at that moment, and tells whether it still does; a cable read late (plugs coming faster
// than the thread) is the last plug, and the one the port held is ended first.
// A cable pull ends what came over it: the requests still on the line are dropped unanswered, a
// request read before the pull is not answered after it, and the live-data stream stops, with or
// without a remote link; a pull of a cable whose link the screen shows (CONN 1 or a heartbeat)
// tells the touch-screen program that no medium is connected, and a pull after a log-in over the
// cable asks the main loop to settle the current user again.
class USB_Server {
public:
    // Runs Start.
    USB_Server(Server_State& state, Serial_Port& port);
    // Stops and joins the thread, then closes the port (the device itself never ends the thread).
    ~USB_Server();
    USB_Server(const USB_Server&) = delete;
    USB_Server& operator=(const USB_Server&) = delete;

    // Opens the cable's driver and creates the USB thread (normal priority, 251).
    void Start();
    // true opens and configures the port; false closes it. False when the port did not open.
    bool Configure_Port(bool open);

    bool Is_Connected() const { return connected_.load(); }
    void Set_Connected(bool connected) { connected_ = connected; }
    bool Is_Logout_Pending() const { return logout_pending_.load(); }
    void Set_Logout_Pending(bool pending) { logout_pending_ = pending; }
    // The plug number of the last cable plugged in (the session's count of the plugs this thread
    // took).
    std::uint32_t Connection_Count() const;

    // One read of the line and the plug number of the cable it came from; nothing is read (and
    // the plug number is 0) while no cable is in.
    struct Cable_Read {
        std::optional<std::size_t> count;
        std::uint32_t cable = 0;
    };
    Cable_Read Read_From_Cable(std::span<char> buffer);
    // Whether the cable `cable` is still in: the port holds its line and its program holds the far
    // end. What a cable's program wrote before it let go is not acted on after.
    bool Cable_In(std::uint32_t cable);

    // The port as the replies and the stream of one cable write to it: a write once that cable
    // is pulled goes nowhere, so that no later cable hears it. Every byte the PC reads belongs to
    // a whole frame: a frame the line took part of is finished before anything else is written,
    // and a reply waits (whole, in order) while the line is full, until the PC reads again; a
    // stream frame is not begun while anything waits, since the next turn sends newer samples.
    // What waits is bounded (Waiting_Bytes_Limit); the main loop asks Room_For_Reply before it
    // takes a request, so a reply is never refused for want of room.
    enum class Frame_Kind { Reply, Stream };
    class Cable_Port : public Serial_Port {
    public:
        Cable_Port(USB_Server& usb, std::uint32_t cable, Frame_Kind kind = Frame_Kind::Reply)
            : usb_(usb), cable_(cable), kind_(kind) {}
        bool Open() override { return false; }
        void Close() override {}
        std::optional<std::size_t> Read(std::span<char>) override { return std::nullopt; }
        // One whole frame. True when it was written or waits to be; false when it went nowhere.
        bool Write(std::span<const char> frame) override;

    private:
        USB_Server& usb_;
        std::uint32_t cable_;
        Frame_Kind kind_;
    };
    Cable_Port Port_Of(std::uint32_t cable) { return Cable_Port(*this, cable); }
    Cable_Port Stream_Port_Of(std::uint32_t cable) { return Cable_Port(*this, cable, Frame_Kind::Stream); }
    // Writes what the line now takes of the frames that wait for cable `cable`; true when nothing
    // waits any more.
    bool Send_Waiting(std::uint32_t cable);
    // Whether the longest reply would still find room behind what waits for cable `cable`. While
    // it would not, the main loop takes no request of that cable: none is carried out whose
    // reply could not be sent, and the PC's writes wait on its line as they would on a full one.
    bool Room_For_Reply(std::uint32_t cable);
    // The most bytes that wait for a PC that reads nothing: a stream's frame begun and many
    // replies, each whole.
    static constexpr std::size_t Waiting_Bytes_Limit = 64 * 1024;

private:
    class Guarded_Port : public Serial_Port {
    public:
        Guarded_Port(Serial_Port& port, Device_Session& session) : port_(port), session_(session) {}
        bool Open() override;
        void Close() override;
        std::optional<std::size_t> Read(std::span<char> buffer) override;
        bool Write(std::span<const char> bytes) override;
        void Discard_Pending() override;
        bool Far_End_Open() override;
        Cable_Read Read_From_Cable(std::span<char> buffer);
        bool Write_To_Cable(std::uint32_t cable, std::span<const char> frame, Frame_Kind kind);
        bool Send_Waiting(std::uint32_t cable);
        bool Room_For_Reply(std::uint32_t cable);

    private:
        // The cable's line is still the cable's (under the lock).
        bool Line_Of(std::uint32_t cable);
        // Writes what the line takes of `waiting_` (under the lock); true when all of it went.
        bool Send_Waiting_Bytes();

        std::mutex lock_;
        Serial_Port& port_;
        Device_Session& session_;
        bool open_ = false;
        // The bytes owed to cable `waiting_cable_`: the rest of a frame the line took part of,
        // then whole replies, in order. A cable pull or a new cable drops them.
        std::string waiting_;
        std::uint32_t waiting_cable_ = 0;
    };

    void u32_USB_Server_ThreadProc();
    // Acts on the cable as read: in or out.
    void Follow_Cable(bool plugged_in);
    void Handle_Disconnect();

    Server_State& state_;
    Guarded_Port guarded_port_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> logout_pending_{false};
    std::atomic<bool> stopping_{false};
    platform::Usb_Cable cable_;
    platform::Thread thread_;
};

}  // namespace server
