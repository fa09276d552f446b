#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/core/Device_Session.h"

namespace server {

// Values the server's threads share: the main thread, the USB thread and (through the register
// bridge) the Modbus/TCP thread. Each has one writer at a time; atomics keep the reads whole.
struct Server_State {
    // The device's session: the current user, the cable's and the network link's requests,
    // replies, stream and rights (Device_Session.h states its rules).
    Device_Session Session;
    // Remote media holding a link, as sent to the touch-screen program: 1 Ethernet, 2 USB, 4 WiFi.
    std::atomic<std::uint8_t> Medium_Mask{0};
    static constexpr std::uint8_t USB_Medium = 2;
    // Product model last reported by the acquisition engine; 0 until it reports.
    std::atomic<std::int32_t> Model_Number{0};

    // Positions of the settings library's channel list.
    static constexpr std::size_t Channel_Positions = 39;
    // Channels as the channel group last counted them.
    std::atomic<std::uint8_t> Channel_Count{0};
    // The PC's channel identifiers by list position, copied at the end of every channel request.
    // Read and written only inside the dispatcher's calls, which run one at a time.
    std::array<std::uint16_t, Channel_Positions> Channel_ID_Table{};
    // Channel identifiers this server took over from an earlier one on the same USB line: the
    // board's number of the plug whose PC last used them, which held the port across the restart,
    // and the user folder of the list they were given for. Until that PC lists the channels, its
    // requests that name channels by identifier are refused while another user's list is current
    // (Identifiers_Name_Another_List). 0 and empty when none were taken, or once it listed. Read
    // and written only inside the dispatcher's calls.
    std::uint32_t Taken_Identifiers_Plug = 0;
    std::wstring Taken_Identifiers_Folder;
    // The last SRATE value a data-session request handled; 0 until one was.
    std::atomic<std::int32_t> Sampling_Rate{0};
};

// The PC's identifier of the channel at list place `place`: the one the channel group gave it
// (after a delete no longer its place plus one); a place none was given out for has the one a
// listing gives it, its place plus one, unless another place holds that identifier (0 then: no
// identifier names it). Read inside the dispatcher's calls or under "AccessMBRegister".
inline std::uint16_t Pc_Channel_Identifier(const Server_State& state, std::size_t place) {
    const auto& ids = state.Channel_ID_Table;
    if (place >= ids.size()) return 0;
    if (ids[place] != 0) return ids[place];
    const auto listed = static_cast<std::uint16_t>(place + 1);
    for (const std::uint16_t id : ids) {
        if (id == listed) return 0;
    }
    return listed;
}

// Whether the request at hand comes from the PC that held the port across a restart of the
// programs (the plug its taken identifiers were last used on).
inline bool Request_Held_Port_Across_Restart(const Server_State& state) {
    return state.Taken_Identifiers_Plug != 0 &&
           state.Session.Board_Plug_Of(state.Session.Request_Link()) == state.Taken_Identifiers_Plug;
}

// Whether the request at hand names channels by identifiers that were given for another user's
// list than `current_folder`'s: its PC held the port across a restart, which ended its log-in (or
// the user on the screen), and what it names would be another user's channels or a new one's
// place.
inline bool Identifiers_Name_Another_List(const Server_State& state, std::wstring_view current_folder) {
    return !state.Taken_Identifiers_Folder.empty() && state.Taken_Identifiers_Folder != current_folder &&
           Request_Held_Port_Across_Restart(state);
}

}  // namespace server
