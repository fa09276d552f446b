#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

// Values the server's threads share: the main thread, the USB thread and (through the register
// bridge) the Modbus/TCP thread. Each has one writer at a time; atomics keep the reads whole.
struct Server_State {
    // Bit of the medium that carries the request being handled: 2 (USB) while the dispatcher
    // handles one, 0 otherwise.
    std::atomic<std::uint8_t> Request_Medium{0};
    // Remote media holding a link, as sent to the touch-screen program: 1 Ethernet, 2 USB, 4 WiFi.
    std::atomic<std::uint8_t> Medium_Mask{0};
    // 1 between CONN 1 and CONN 2 (or the cable pull).
    std::atomic<std::uint8_t> Remote_Link{0};
    // True while the dispatcher handles a request that came over the USB port (not an internal
    // one of the network link or the register bridge).
    std::atomic<bool> USB_Request{false};
    // True from a log-in made over the USB port until its log-out, another log-in or its end: the
    // cable pull ends it, whether or not the PC opened a link with CONN 1.
    std::atomic<bool> USB_Log_In{false};
    // 1 while the PC streams live data over USB.
    std::atomic<std::int32_t> Streaming{0};
    // Product model last reported by the acquisition engine; 0 until it reports.
    std::atomic<std::int32_t> Model_Number{0};

    // Positions of the settings library's channel list.
    static constexpr std::size_t Channel_Positions = 39;
    // Channels as the channel group last counted them; 0 until a channel request was handled. The
    // live-data pump reads no more slots than this.
    std::atomic<std::uint8_t> Channel_Count{0};
    // The PC's channel identifiers by list position, copied at the end of every channel request.
    // Read and written only inside the dispatcher's calls, which run one at a time.
    std::array<std::uint16_t, Channel_Positions> Channel_ID_Table{};
    // The last SRATE value a data-session request handled; 0 until one was. The live-data pump
    // sends nothing below 2.
    std::atomic<std::int32_t> Sampling_Rate{0};
    // The account the PC is logged in with (code 501), as the user commands settle it at the start
    // of every request (a session on the screen ends it); empty without a log-in. The file
    // commands take their rights from it. Read and written only inside the dispatcher's calls.
    std::wstring Link_User;
    bool Link_User_Is_Administrator = false;
};

}  // namespace server
