#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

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
    // The last SRATE value a data-session request handled; 0 until one was.
    std::atomic<std::int32_t> Sampling_Rate{0};
};

}  // namespace server
