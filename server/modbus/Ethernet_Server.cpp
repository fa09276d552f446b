#include "server/modbus/Ethernet_Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "platform/trace/Trace.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// Pause before accepting again after a failed accept (out of descriptors and the like), so the
// thread does not spin.
constexpr int Accept_Retry_Ms = 100;

// Longest wait for "AccessMBRegister" before a new client is announced: the main loop may be
// ending the last client's link (its log-out), which takes a while on a busy
// device. Announced all the same after it.
constexpr platform::Milliseconds Listener_Lock_Wait_Ms = 5000;

std::size_t Length_Field(const std::uint8_t* header) { return std::size_t{header[4]} << 8 | header[5]; }

void Close_Socket(int& socket) {
    if (socket >= 0) ::close(socket);
    socket = -1;
}

}  // namespace

Ethernet_Server::Ethernet_Server(Modbus_Processor& engine, const Ethernet_Server_Options& options,
                                 Modbus_Link_Listener* listener)
    : engine_(&engine), options_(options), listener_(listener) {}

Ethernet_Server::~Ethernet_Server() { Close(); }

bool Ethernet_Server::Start() {
    if (running_.load()) return false;
    mutex_ = platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register);
    if (!mutex_) {
        platform::trace::Debug_Output("Ethernet_Server: cannot open AccessMBRegister");
        return false;
    }
    settings_ = platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wake_sockets_) != 0 ||
        u32_Open_Listener() != 0) {
        Close_Sockets();
        return false;
    }
    running_.store(true);
    thread_ = platform::Thread::Start([this] { (void)u32_Ethernet_Server_ThreadProc(); },
                                      platform::Thread::Normal_Priority);
    if (!thread_) {
        running_.store(false);
        Close_Sockets();
        return false;
    }
    return true;
}

std::uint32_t Ethernet_Server::u32_Open_Listener() {
    listen_socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_socket_ < 0) {
        platform::trace::Debug_Output("Ethernet_Server: socket failed (" + std::to_string(errno) + ")");
        return 1;
    }
    // A restarted server must get its port back while the old connections linger in TIME_WAIT.
    const int reuse = 1;
    (void)::setsockopt(listen_socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(options_.port);
    if (::bind(listen_socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_socket_, 1) != 0) {
        platform::trace::Debug_Output("Ethernet_Server: cannot listen on port " +
                                      std::to_string(options_.port) + " (" + std::to_string(errno) + ")");
        Close_Socket(listen_socket_);
        return 1;
    }
    socklen_t length = sizeof address;
    if (::getsockname(listen_socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Close_Socket(listen_socket_);
        return 1;
    }
    bound_port_ = ntohs(address.sin_port);
    return 0;
}

void Ethernet_Server::Close() {
    if (running_.exchange(false)) {
        const char wake = 1;
        (void)::send(wake_sockets_[1], &wake, 1, MSG_NOSIGNAL);
        {
            // Wakes a receive or send that blocks on the client.
            std::lock_guard lock(client_mutex_);
            if (client_socket_ >= 0) ::shutdown(client_socket_, SHUT_RDWR);
        }
        thread_.Join();
    }
    Close_Sockets();
    mutex_.Close();
    settings_.Close();
}

void Ethernet_Server::Close_Sockets() {
    Close_Socket(listen_socket_);
    Close_Socket(wake_sockets_[0]);
    Close_Socket(wake_sockets_[1]);
}

std::uint32_t Ethernet_Server::u32_Ethernet_Server_ThreadProc() {
    while (running_.load()) {
        int client = -1;
        if (!b_Accept_Client(client)) continue;
        if (!Set_Client_Options(client)) {
            connection_trace_.Output("Ethernet_Server: client's socket options not set (" +
                                     std::to_string(errno) + "), client dropped");
            ::close(client);
            continue;
        }
        {
            // A Close that came before this point finds no client to shut down: see it here.
            std::lock_guard lock(client_mutex_);
            if (!running_.load()) {
                ::close(client);
                break;
            }
            client_socket_ = client;
        }
        input_used_ = 0;
        client_connected_.store(true, std::memory_order_release);
        if (listener_ != nullptr) {
            // Under the lock each request takes: what the listener sets up for the client (its
            // registers) is in place before its first request, and no turn of the main loop
            // writes the map meanwhile.
            {
                const platform::Named_Mutex_Lock hold(mutex_, Listener_Lock_Wait_Ms);
                listener_->Client_Connected();
            }
            listener_->Await_Client_Served();
        }
        while (running_.load() && Serve_Request(client)) {
        }
        {
            std::lock_guard lock(client_mutex_);
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
            client_socket_ = -1;
        }
        client_connected_.store(false, std::memory_order_release);
        if (listener_ != nullptr) listener_->Client_Disconnected();
    }
    return 0;
}

bool Ethernet_Server::Set_Client_Options(int client) {
    // The waiting receive of a new frame and every send block in the kernel, bounded by these
    // time-outs; that saves a poll call per request.
    const auto as_timeval = [](std::chrono::milliseconds time) {
        timeval value{};
        value.tv_sec = static_cast<time_t>(time.count() / 1000);
        value.tv_usec = static_cast<suseconds_t>((time.count() % 1000) * 1000);
        if (value.tv_sec == 0 && value.tv_usec == 0) value.tv_usec = 1000;  // 0 would mean no time-out
        return value;
    };
    const timeval receive = as_timeval(options_.receive_timeout);
    const timeval send = as_timeval(options_.send_timeout);
    const linger no_linger{0, 0};
    return ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) == 0 &&
           ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) == 0 &&
           ::setsockopt(client, SOL_SOCKET, SO_LINGER, &no_linger, sizeof no_linger) == 0;
}

bool Ethernet_Server::b_Accept_Client(int& client) {
    pollfd watched[2] = {{listen_socket_, POLLIN, 0}, {wake_sockets_[0], POLLIN, 0}};
    const int ready = ::poll(watched, 2, -1);
    if (!running_.load() || watched[1].revents != 0) return false;
    if (ready > 0 && (watched[0].revents & POLLIN) != 0) {
        client = ::accept4(listen_socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) return true;
        if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) return false;
        platform::trace::Debug_Output("Ethernet_Server: accept failed (" + std::to_string(errno) + ")");
    } else if (ready < 0 && errno == EINTR) {
        return false;
    }
    pollfd wake = {wake_sockets_[0], POLLIN, 0};
    (void)::poll(&wake, 1, Accept_Retry_Ms);
    return false;
}

Ethernet_Server::Receive_Result Ethernet_Server::Receive_Frame(int client) {
    const Clock::time_point deadline = Clock::now() + options_.receive_timeout;
    for (;;) {
        if (input_used_ >= Header_Size) {
            const std::size_t length = Length_Field(input_.data());
            if (length < Min_Length_Field || length > Max_Length_Field) {
                bad_frame_trace_.Output("Ethernet_Server: bad frame length " + std::to_string(length) +
                                        ", client dropped");
                return Receive_Result::Lost;
            }
            if (input_used_ >= Header_Size - 1 + length) return Receive_Result::Frame;
        }
        // Waiting for a new frame blocks in the receive itself (its time-out is the socket's);
        // the rest of a frame begun is awaited against the frame's own deadline.
        if (input_used_ > 0 && !Wait(client, Wait_For::Readable, deadline)) {
            if (!running_.load()) return Receive_Result::Stopping;
            connection_trace_.Output(
                "Ethernet_Server: a frame begun was not completed in time, client dropped");
            return Receive_Result::Lost;
        }
        const bool received = b_Receive(client);
        if (!running_.load()) return Receive_Result::Stopping;
        if (!received) return Receive_Result::Lost;
    }
}

bool Ethernet_Server::b_Receive(int client) {
    const ssize_t got = ::recv(client, input_.data() + input_used_, input_.size() - input_used_, 0);
    if (got > 0) {
        input_used_ += static_cast<std::size_t>(got);
        return true;
    }
    // An interrupted call is not a lost connection: the caller receives again.
    if (got < 0 && errno == EINTR) return true;
    // A client that closed its end is gone as it should; anything else drops it and is said.
    if (got < 0 && running_.load()) {
        connection_trace_.Output(errno == EAGAIN || errno == EWOULDBLOCK
                                     ? std::string("Ethernet_Server: no request in time, client dropped")
                                     : "Ethernet_Server: receive failed (" + std::to_string(errno) +
                                           "), client dropped");
    }
    return false;
}

bool Ethernet_Server::Serve_Request(int client) {
    if (Receive_Frame(client) != Receive_Result::Frame) return false;
    const std::size_t frame_size = Header_Size - 1 + Length_Field(input_.data());
    bool kept = true;
    const std::span<const std::uint8_t> pdu(input_.data() + Header_Size, frame_size - Header_Size);
    std::span<const std::uint8_t> response;
    if (listener_ != nullptr) listener_->Await_Request_Served();
    platform::Named_Mutex_Lock hold(mutex_, options_.mutex_wait);
    // The settings are looked at before the request touches them: its text commands wait for
    // "Mem_Map_Mutex" as long as its holder keeps it, and a holder that hangs (until the device's
    // watchdog ends it) would leave this request without a reply. Let go at once: the request
    // takes it again where it needs it.
    if (hold && settings_) {
        platform::Named_Mutex_Lock settings(settings_, options_.mutex_wait);
        if (!settings) hold.Unlock();
    }
    if (!hold) {
        // The device is busy (the main loop waits for a program that holds the settings): the
        // client is told so and may ask again, rather than left waiting for a reply that never
        // comes. Nothing of the request was done.
        busy_trace_.Output(
            "Ethernet_Server: AccessMBRegister or Mem_Map_Mutex not had in time; answered "
            "exception 6");
        failure_[0] = static_cast<std::uint8_t>(pdu[0] | 0x80);
        failure_[1] = static_cast<std::uint8_t>(Modbus_Exception::Server_Device_Busy);
        response = failure_;
    } else {
        response = Answer(pdu);
        hold.Unlock();
    }
    std::copy_n(input_.begin(), Header_Size, output_.begin());
    const std::size_t length = response.size() + 1;
    output_[4] = static_cast<std::uint8_t>(length >> 8);
    output_[5] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(response.begin(), response.end(), output_.begin() + Header_Size);
    kept = b_Send(client, output_.data(), Header_Size + response.size());
    // A client that sent its next frame early keeps it for the next request.
    std::memmove(input_.data(), input_.data() + frame_size, input_used_ - frame_size);
    input_used_ -= frame_size;
    return kept;
}

bool Ethernet_Server::b_Send(int client, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t done = ::send(client, data + sent, size - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
        } else if (done < 0 && errno == EINTR && running_.load()) {
            continue;
        } else {
            if (running_.load())
                connection_trace_.Output("Ethernet_Server: reply not sent (" + std::to_string(errno) +
                                         "), client dropped");
            return false;
        }
    }
    return true;
}

std::span<const std::uint8_t> Ethernet_Server::Answer(std::span<const std::uint8_t> pdu) {
    std::string failure;
    try {
        return engine_->Process(pdu);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unknown error";
    }
    // The client is told that the device failed, not left with a reply it cannot read; what was
    // written before the failure stays written, as before a refused register.
    failed_request_trace_.Output("Ethernet_Server: request of function " + std::to_string(pdu[0]) +
                                 " failed: " + failure + "; answered exception 4");
    failure_[0] = static_cast<std::uint8_t>(pdu[0] | 0x80);
    failure_[1] = static_cast<std::uint8_t>(Modbus_Exception::Server_Device_Failure);
    return failure_;
}

bool Ethernet_Server::Wait(int socket, Wait_For what, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd watched[2] = {{socket, static_cast<short>(what == Wait_For::Readable ? POLLIN : POLLOUT), 0},
                             {wake_sockets_[0], POLLIN, 0}};
        const int ready = ::poll(watched, 2, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[1].revents != 0 || !running_.load()) return false;
        // Errors and hang-ups count as ready: the following call reports them.
        if (ready > 0) return true;
    }
}

}  // namespace server
