#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "server/core/Serial_Port.h"
#include "server/core/Server_State.h"

namespace server {

// Follows the USB cable: the USB thread opens the serial port on "USB_Connect_Notify" and closes
// it on "USB_Disconnect_Notify". A cable pull ends what came over it: the requests still on the
// line are dropped unanswered and the live-data stream stops, with or without a remote link; a
// pull during a remote link also tells the touch-screen program that no medium is connected, and
// a pull after a log-in over the cable asks the main loop to log out.
class USB_Server {
public:
    // Runs Start.
    USB_Server(Server_State& state, Serial_Port& port);
    // The device never ends the thread; a test does, here.
    ~USB_Server();
    USB_Server(const USB_Server&) = delete;
    USB_Server& operator=(const USB_Server&) = delete;

    // Creates the two notification events and the USB thread (normal priority, 251).
    void Start();
    // true opens and configures the port; false closes it. False when the port did not open.
    bool Configure_Port(bool open);

    bool Is_Connected() const { return connected_.load(); }
    void Set_Connected(bool connected) { connected_ = connected; }
    bool Is_Logout_Pending() const { return logout_pending_.load(); }
    void Set_Logout_Pending(bool pending) { logout_pending_ = pending; }
    // Counts the connect notifications, so the main loop can drop what an earlier connection
    // left half-received.
    std::uint32_t Connection_Count() const { return connections_.load(); }

    // The port as the main loop, the dispatcher and the live-data pump use it: opening and
    // closing on the USB thread never overlap a read or a write.
    Serial_Port& Port() { return guarded_port_; }

private:
    class Guarded_Port : public Serial_Port {
    public:
        explicit Guarded_Port(Serial_Port& port) : port_(port) {}
        bool Open() override;
        void Close() override;
        std::optional<std::size_t> Read(std::span<char> buffer) override;
        bool Write(std::span<const char> bytes) override;
        void Discard_Pending() override;

    private:
        std::mutex lock_;
        Serial_Port& port_;
        bool open_ = false;
    };

    void u32_USB_Server_ThreadProc();
    void Handle_Disconnect();

    Server_State& state_;
    Guarded_Port guarded_port_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> logout_pending_{false};
    std::atomic<std::uint32_t> connections_{0};
    std::atomic<bool> stopping_{false};
    platform::Named_Event connect_notify_;
    platform::Named_Event disconnect_notify_;
    platform::Thread thread_;
};

}  // namespace server
