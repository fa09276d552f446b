#include "server/link/Network_Link.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "common/Named_Objects.h"
#include "common/User_Credential_Message.h"
#include "platform/trace/Trace.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "settings/session/Session_Record.h"

namespace server {

namespace {

constexpr std::string_view Sampling_Rate_Query = "% 0 0 00527 SRATE ?;";
constexpr std::string_view Channel_List_Query = "% 0 0 00517 CHL ?;";
constexpr std::string_view Start_Streaming = "% 0 0 00557 DATA 1;";
constexpr std::string_view Stop_Streaming = "% 0 0 00557 DATA 0;";

// Registered for the channel kind: any change of the channel list (an edit, or another user's
// list loaded) sets it.
constexpr std::wstring_view Channel_Change_Event = L"NetworkChannelChangeEvent";

// Models that never get a network link (0: not reported yet).
constexpr std::uint16_t First_Network_Model = 3;

}  // namespace

Network_Link::Network_Link(Text_Command_Runner& commands, Modbus_Command_Bridge& bridge,
                           Modbus_Register_Map& map, Live_Values_Pump pump)
    : commands_(commands),
      bridge_(bridge),
      map_(map),
      pump_(std::move(pump)),
      remote_link_(shared_state::Shared_State::Open(shared_state::Remote_Link)),
      wifi_state_(
          Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::MSGQ_WIFISTAT)),
      user_credentials_(
          Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::MSGQ_USERCRED)),
      channels_changed_(platform::Named_Event::Create_Or_Open(Channel_Change_Event)) {
    changes_heard_ =
        channels_changed_ && Param_Store::Configuration_Manager::Register_Notification(
                                 std::wstring(Channel_Change_Event), Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL);
    if (!changes_heard_)
        platform::trace::Debug_Output(
            "server: channel changes not announced; the link looks at the list each turn");
    // The floor raise reads the stored rate and stores it raised as one change: no screen's or
    // PC's rate comes between and is overwritten. It runs under "AccessMBRegister" (the main loop
    // or the Modbus thread), which every request takes before the data session's lock, so the two
    // are taken in that order.
    bridge_.Hold_Rates_With([this] { return settings_.Hold_Data_Session(); });
}

Network_Link::~Network_Link() { bridge_.Hold_Rates_With({}); }

void Network_Link::Queue_Step() {
    std::uint8_t state = 0;
    if (Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(wifi_state_, &state)) {
        auto& holding = map_.Holding_Registers();
        if (holding.b_Check_Range(Modbus_Layout::Wifi_Register, 1))
            holding.Set(Modbus_Layout::Wifi_Register, state);
    }
    Take_Credentials();
}

void Network_Link::Take_Credentials() {
    // The touch-screen program hands over its user's name and password for the link. The link
    // logs in as nobody: it works on the device's current user, whoever that is when a request
    // comes, and never holds a log-in that could outlive the session that made it. The messages
    // are taken so that the queue never fills; no credential is kept.
    User_Credential_Message received{};
    while (Message_Queue_Manager::get_Instance()->Read_Buffer_NoWait(user_credentials_, &received,
                                                                     sizeof received)) {
        received = {};
    }
}

void Network_Link::Client_Connected() {
    // The Modbus thread calls this before it serves the client, holding the register map's lock:
    // the client's first read already finds no value of an earlier link.
    Clear_Live_Values();
    clients_accepted_.fetch_add(1, std::memory_order_acq_rel);
}

void Network_Link::Clear_Live_Values() {
    auto& holding = map_.Holding_Registers();
    for (int word = 0; word < 2 * Modbus_Layout::Live_Value_Slots; ++word) {
        const auto address = static_cast<std::uint16_t>(Modbus_Layout::Live_Value_First + word);
        if (holding.b_Check_Range(address, 1)) holding.Set(address, 0);
    }
}

void Network_Link::Client_Disconnected() {
    clients_gone_.fetch_add(1, std::memory_order_acq_rel);
    Mark_Served(clients_gone_.load(std::memory_order_acquire));
}

void Network_Link::Await_Client_Served() {
    const std::uint32_t client = clients_accepted_.load(std::memory_order_acquire);
    std::unique_lock lock(served_lock_);
    (void)served_changed_.wait_for(lock, Client_Served_Wait, [&] { return clients_served_ >= client; });
}

void Network_Link::Await_Request_Served() {
    if (!Param_Store::Session_Record::Wait_For_Log_Out_End(Screen_Log_Out_Wait_Ms)) {
        platform::trace::Debug_Output(
            "server: the screen's log-out has not ended within 10 s; the "
            "client's request is served meanwhile\n");
    }
}

void Network_Link::Mark_Served(std::uint32_t client) {
    {
        std::lock_guard lock(served_lock_);
        if (client <= clients_served_) return;
        clients_served_ = client;
    }
    served_changed_.notify_all();
}

bool Network_Link::Link_Turn(std::uint16_t model_number) {
    const std::uint32_t accepted = clients_accepted_.load(std::memory_order_acquire);
    const std::uint32_t gone = clients_gone_.load(std::memory_order_acquire);
    if (idle_) {
        if (accepted == clients_handled_) return false;
        const std::uint32_t client = clients_handled_ + 1;
        if (model_number < First_Network_Model) {
            // No link while the model is unknown, nor ever for the small models; a client that
            // left meanwhile is passed over.
            if (gone >= client) clients_handled_ = client;
            // A small model's client is served as it is. One that came while the model is not
            // known yet (the programs just started) waits for its link as any client does: served
            // at once, its first writes would find the channel tables not read yet and refuse.
            if (model_number != 0 || gone >= client) Mark_Served(client);
            return false;
        }
        clients_handled_ = client;
        Open_Link();
        Refresh_Live_Values();
        Mark_Served(client);
        return true;
    }
    if (gone >= clients_handled_) {
        Close_Link();
        return true;
    }
    Follow_Channel_List();
    Refresh_Live_Values();
    return true;
}

void Network_Link::Open_Link() {
    Run(Sampling_Rate_Query);
    // A change announced before the link is in the list read now.
    if (changes_heard_) (void)channels_changed_.Wait(0);
    layout_read_ = Channel_Layout();
    Refresh_Channel_List();
    // Samples the engine published before this link are not this client's: taken out unread.
    Clear_Live_Values();
    Refresh_Live_Values();
    Clear_Live_Values();
    Run(Start_Streaming);
    idle_ = false;
    Tell_Remote_Link(shared_state::Remote_Link_Open);
}

void Network_Link::Refresh_Channel_List() {
    try {
        bridge_.Refresh_Channel_List(commands_.Run_Internal_Request(Channel_List_Query));
    } catch (const std::exception& error) {
        platform::trace::Debug_Output(std::string("server: channel list not read: ") + error.what());
    } catch (...) {
        platform::trace::Debug_Output("server: channel list not read: an unknown error");
    }
}

void Network_Link::Follow_Channel_List() {
    // Without the announcement (the event could not be made or registered) the area is looked at
    // every turn.
    if (changes_heard_ && channels_changed_.Wait(0) != platform::Wait_Result::Signalled) return;
    std::vector<Channel_Layout_Entry> layout = Channel_Layout();
    // Reading the list through the dispatcher may load it again and announce that too: only a
    // layout that differs from the one read makes the bridge read it, so that ends there.
    if (layout == layout_read_) return;
    layout_read_ = std::move(layout);
    Refresh_Channel_List();
    Clear_Unused_Live_Values();
}

std::vector<Network_Link::Channel_Layout_Entry> Network_Link::Channel_Layout() {
    std::vector<Channel_Layout_Entry> layout;
    const auto list = settings_.Initialize_Channel(false);
    if (!list) return layout;
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int32_t>(list->Count, 0, Param_Store::Channel_Parameter_List::Max_Channels));
    for (std::size_t i = 0; i < count; ++i) {
        const auto& record = list->Records[i];
        layout.push_back({record.Channel_Number, record.Input_Type, record.Sensor_Type});
    }
    return layout;
}

void Network_Link::Clear_Unused_Live_Values() {
    const Modbus_Command_Bridge::Position_State state = bridge_.State();
    std::array<bool, Modbus_Layout::Live_Value_Slots + 1> used{};
    for (int slot : state.Channel_Slot) {
        if (slot >= 1 && slot <= Modbus_Layout::Live_Value_Slots) used[static_cast<std::size_t>(slot)] = true;
    }
    auto& holding = map_.Holding_Registers();
    for (int slot = 1; slot <= Modbus_Layout::Live_Value_Slots; ++slot) {
        if (used[static_cast<std::size_t>(slot)]) continue;
        const auto first = static_cast<std::uint16_t>(Modbus_Layout::Live_Value_First + 2 * (slot - 1));
        if (!holding.b_Check_Range(first, 2)) continue;
        holding.Set(first, 0);
        holding.Set(static_cast<std::uint16_t>(first + 1), 0);
    }
}

void Network_Link::Close_Link() {
    Run(Stop_Streaming);
    // The rates the link stored (the floor raised at its start, its client's 632 and 633) are
    // stored as any rate command's and stand after it: a client that sets the rate and leaves
    // relies on that.
    idle_ = true;
    Tell_Remote_Link(shared_state::Remote_Link_Closed);
}

void Network_Link::Tell_Remote_Link(std::uint32_t state) {
    if (!remote_link_.Write(state))
        platform::trace::Debug_Output("server: the network link's state cannot be written for the screen");
}

void Network_Link::Refresh_Live_Values() {
    try {
        live_items_[0] = '\0';
        pump_(live_items_);
        const std::string_view items(live_items_.data(), ::strnlen(live_items_.data(), live_items_.size()));
        if (!items.empty()) bridge_.Update_Live_Values(items, map_);
    } catch (const std::exception& error) {
        // A sample the pump or the bridge cannot take is lost; the link goes on.
        refresh_failure_trace_.Output(std::string("server: live values not refreshed: ") + error.what());
    } catch (...) {
        refresh_failure_trace_.Output("server: live values not refreshed: an unknown error");
    }
}

void Network_Link::Run(std::string_view request) { (void)commands_.Run_Internal_Request(request); }

}  // namespace server
