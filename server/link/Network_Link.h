#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/trace/Trace_Limiter.h"
#include "server/core/Server_Main_Loop.h"
#include "server/modbus/Ethernet_Server.h"
#include "server/modbus/Modbus_Command_Bridge.h"
#include "server/modbus/Modbus_Register_Map.h"
#include "server/modbus/Text_Command_Runner.h"
#include "settings/Configuration_Manager.h"

namespace server {

// The main loop's side of a PC connected over Modbus/TCP. When a client is there (and the
// product model allows a network link) it reads the channel list into the bridge, starts the
// live-data stream and writes the link open (common/shared_state/Shared_State.h); while the link is open
// every turn puts the live values into registers 530 to 569; when the client has gone it stops the stream and
// sets writes it closed (the rates the link stored stand). The places of the channels follow every change of
// the channel list while the link is open, whatever made it: an edit from the screen, the PC or the client,
// or another user's list loaded at a change of the current user (a log-in or log-out on the screen, a cable
// pulled). The places no channel holds any more read 0. The link never logs in: it works on the device's
// current user (Device_Session), the guest when nobody is on the screen or logged in over a plugged cable. A
// new client reads 0 in the live-value registers until its first sample. It also carries the WiFi state byte
// into register 799.
//
// The Modbus thread tells it of each client (Modbus_Link_Listener); everything else runs on the
// main thread under "AccessMBRegister" (Server_Main_Loop holds it around the link's steps).
class Network_Link final : public Main_Loop_Link, public Modbus_Link_Listener {
public:
    // Copies the items of the samples that are new since its last call ("n:value,n:value...",
    // terminated) into the buffer, or leaves it empty; `Live_Data_Stream::Stream_Live_Data` with
    // a buffer. It takes "LiveDataMutex", after "AccessMBRegister".
    using Live_Values_Pump = std::function<void(std::span<char> items)>;
    static constexpr std::size_t Live_Items_Size = 1000;

    // None of the references is owned; all must outlive the link. Creates the link's events and
    // opens the read sides of its queues.
    Network_Link(Text_Command_Runner& commands, Modbus_Command_Bridge& bridge, Modbus_Register_Map& map,
                 Live_Values_Pump pump);
    ~Network_Link() override;
    Network_Link(const Network_Link&) = delete;
    Network_Link& operator=(const Network_Link&) = delete;

    // Main_Loop_Link.
    void Queue_Step() override;
    bool Link_Turn(std::uint16_t model_number) override;

    // Modbus_Link_Listener (Modbus thread).
    void Client_Connected() override;
    void Client_Disconnected() override;
    // Until the main loop has opened the client's link (read the rates and the
    // channel list) or passed it over (no link for its model, or the model not known yet), at
    // most Client_Served_Wait: a request made at once after
    // connecting must find the link's user and tables, not the last link's.
    void Await_Client_Served() override;
    static constexpr std::chrono::milliseconds Client_Served_Wait{5000};
    // While the screen logs out (it loads the guest's configuration), a request waits for the end
    // of the log-out, as a serial request does (Device_Session), at most this long.
    void Await_Request_Served() override;
    static constexpr platform::Milliseconds Screen_Log_Out_Wait_Ms = 10000;

    bool Is_Open() const { return !idle_; }

private:
    void Open_Link();
    void Close_Link();
    void Tell_Remote_Link(std::uint32_t state);
    // Registers 530 to 569 back to 0: a new client reads no value older than its link.
    void Clear_Live_Values();
    // Lets the Modbus thread serve clients up to `client`.
    void Mark_Served(std::uint32_t client);
    void Refresh_Live_Values();
    // The channel list again when it changed since the bridge last read it.
    void Follow_Channel_List();
    void Refresh_Channel_List();
    // What the places of the channels depend on, as the shared area holds it now.
    struct Channel_Layout_Entry {
        std::int32_t number, input_type, sensor_type;
        friend bool operator==(const Channel_Layout_Entry&, const Channel_Layout_Entry&) = default;
    };
    std::vector<Channel_Layout_Entry> Channel_Layout();
    // The live-value registers of the slots no channel holds back to 0.
    void Clear_Unused_Live_Values();
    void Take_Credentials();
    void Run(std::string_view request);

    Text_Command_Runner& commands_;
    Modbus_Command_Bridge& bridge_;
    Modbus_Register_Map& map_;
    Live_Values_Pump pump_;
    // Open or closed, for the touch-screen program; written at each opening and closing.
    shared_state::Shared_State remote_link_;
    Queue_Handle wifi_state_;        // read side
    Queue_Handle user_credentials_;  // read side
    // Set at every change of the channel list (registered for the channel kind).
    platform::Named_Event channels_changed_;
    bool changes_heard_ = false;
    Param_Store::Configuration_Manager settings_;
    // The layout the bridge's tables were last read for: a change announced that leaves it as it
    // was (the list read again by a request) reads nothing more.
    std::vector<Channel_Layout_Entry> layout_read_;

    // Clients the Modbus thread accepted and saw go, and the clients the loop has dealt with
    // (opened a link for, or passed over): a client that comes and goes between two turns still
    // gets its link opened and closed, and two clients never share one.
    std::atomic<std::uint32_t> clients_accepted_{0};
    std::atomic<std::uint32_t> clients_gone_{0};
    std::uint32_t clients_handled_ = 0;
    // The clients the loop has opened a link for or passed over for good, for the Modbus thread.
    std::mutex served_lock_;
    std::condition_variable served_changed_;
    std::uint32_t clients_served_ = 0;
    bool idle_ = true;

    std::array<char, Live_Items_Size> live_items_{};
    // A refresh that fails fails again at the next turn: one line a second at most.
    platform::trace::Trace_Limiter refresh_failure_trace_{std::chrono::seconds(1)};
};

}  // namespace server
