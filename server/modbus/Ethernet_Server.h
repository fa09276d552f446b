#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "common/Named_Objects.h"
#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Thread.h"
#include "platform/trace/Trace_Limiter.h"
#include "server/modbus/Modbus_Processor.h"

namespace server {

struct Ethernet_Server_Options {
    // 502 on the device; 0 lets the system pick a free port (read it back with Port()).
    std::uint16_t port = 502;
    // A client that does not complete a frame within this time is dropped (a setting).
    std::chrono::milliseconds receive_timeout{60000};
    // A reply that cannot be handed to the network within this time drops the client.
    std::chrono::milliseconds send_timeout{1000};
    // Longest wait for "AccessMBRegister", and then for "Mem_Map_Mutex" (the settings the request may
    // read); a request that cannot get either is answered exception 6 (server device busy). The
    // main thread holds the lock around its own requests too (a serial request, the link's reading
    // of a changed channel list), not only around the live-value copy: a wait as short as one such
    // request would leave a merely busy device's client without a reply.
    platform::Milliseconds mutex_wait = 2000;
};

// Told on the server thread when a client is accepted and when it is gone: exactly one call of
// each per client, in that order. The main loop opens and closes its network link from these.
// The accept is told under "AccessMBRegister", before the client's first request is served.
class Modbus_Link_Listener {
public:
    virtual ~Modbus_Link_Listener() = default;
    virtual void Client_Connected() = 0;
    virtual void Client_Disconnected() = 0;
    // After Client_Connected, without the lock: returns once the client may be served (its link
    // is open, or it gets none). The client's requests wait for it.
    virtual void Await_Client_Served() {}
    // Before each request, without the lock: returns once the request may be served.
    virtual void Await_Request_Served() {}
};

// Modbus/TCP on all interfaces, one client at a time: reads each frame, has the engine answer
// its PDU under "AccessMBRegister", and sends the reply with the request's MBAP header.
class Ethernet_Server {
public:
    // Neither the engine nor the listener (may be none) is owned; both must outlive the server.
    Ethernet_Server(Modbus_Processor& engine, const Ethernet_Server_Options& options,
                    Modbus_Link_Listener* listener = nullptr);
    ~Ethernet_Server();
    Ethernet_Server(const Ethernet_Server&) = delete;
    Ethernet_Server& operator=(const Ethernet_Server&) = delete;

    // Opens the mutex and the listening socket, then starts the server thread. False (and
    // nothing running) when the mutex, the socket, bind or listen fails, e.g. a port in use.
    [[nodiscard]] bool Start();
    // Closes the listener and any client, and waits for the server thread. Also run by the
    // destructor; a client still connected gets its disconnect call.
    void Close();

    bool Is_Client_Connected() const { return client_connected_.load(std::memory_order_acquire); }
    // The port the listener is bound to; 0 before a successful Start.
    std::uint16_t Port() const { return bound_port_; }

    static constexpr std::size_t Header_Size = 7;  // the MBAP header, unit identifier included
    // The length field counts the unit identifier and the PDU. A frame is read whole and answered
    // up to the longest PDU a request's own fields can announce: code 23's ten bytes of fields and
    // the 255 data bytes its byte count can give. Modbus allows 253: a longer PDU carries a count
    // beyond its function's limit or bytes its function does not have, and the engine answers it
    // exception 3, so a client that sent too much in one request is told so and keeps its
    // connection. A length field outside 2 to 266 cannot be a request: the client is dropped.
    static constexpr std::size_t Min_Length_Field = 2;
    static constexpr std::size_t Max_Length_Field = 1 + 10 + 255;
    static constexpr std::size_t Max_Frame_Size = Header_Size - 1 + Max_Length_Field;
    static constexpr std::size_t Max_Reply_Size = Header_Size + Modbus_Processor::Response_Capacity;

private:
    enum class Receive_Result { Frame, Lost, Stopping };
    enum class Wait_For { Readable, Writable };

    // 0 when the listener is bound and listening, 1 when the socket, bind or listen failed.
    [[nodiscard]] std::uint32_t u32_Open_Listener();
    // Serves one client after the other until the server closes; returns 0.
    std::uint32_t u32_Ethernet_Server_ThreadProc();
    // The next client into `client`; true when one was accepted, false after a failure or when
    // the server closes.
    [[nodiscard]] bool b_Accept_Client(int& client);
    [[nodiscard]] bool Set_Client_Options(int client);
    // Reads one request frame and answers it. False when the client is gone or the server closes.
    [[nodiscard]] bool Serve_Request(int client);
    Receive_Result Receive_Frame(int client);
    // One receive call into the free input; true when it received, false when the connection is
    // lost (closed, failed, or the receive time-out passed).
    [[nodiscard]] bool b_Receive(int client);
    // The whole buffer; true when it was sent, false when the connection is lost (closed, failed,
    // or the send time-out passed).
    [[nodiscard]] bool b_Send(int client, const std::uint8_t* data, std::size_t size);
    // The engine's response to the PDU, under "AccessMBRegister" (held by the caller). A request
    // that fails inside the device is answered exception 4 (server device failure) and traced.
    std::span<const std::uint8_t> Answer(std::span<const std::uint8_t> pdu);
    // False when the server is stopping or the deadline passed first.
    bool Wait(int socket, Wait_For what, std::chrono::steady_clock::time_point deadline);
    void Close_Sockets();

    Modbus_Processor* engine_;
    Ethernet_Server_Options options_;
    Modbus_Link_Listener* listener_;
    platform::Named_Mutex mutex_;
    platform::Named_Mutex settings_;  // "Mem_Map_Mutex": taken and let go before each request
    platform::Thread thread_;
    int listen_socket_ = -1;
    std::mutex client_mutex_;  // Close shuts the client down while the thread may be closing it
    int client_socket_ = -1;
    int wake_sockets_[2] = {-1, -1};  // Close writes to [1]; every wait of the thread watches [0]
    std::uint16_t bound_port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> client_connected_{false};

    // Bytes received and not yet answered; a client that sends its next frame early keeps it.
    std::array<std::uint8_t, 2 * Max_Frame_Size> input_{};
    std::size_t input_used_ = 0;
    std::array<std::uint8_t, Max_Reply_Size> output_{};
    std::array<std::uint8_t, 2> failure_{};  // the exception response of a failed request
    // A client can send malformed frames (and reconnect after each) as fast as it likes.
    platform::trace::Trace_Limiter bad_frame_trace_{std::chrono::seconds(1)};
    platform::trace::Trace_Limiter failed_request_trace_{std::chrono::seconds(1)};
    platform::trace::Trace_Limiter connection_trace_{std::chrono::seconds(1)};
    platform::trace::Trace_Limiter busy_trace_{std::chrono::seconds(1)};
};

}  // namespace server
