#pragma once

// The board's WiFi radio and network adapters: the networks in range (name, BSS type, security,
// key, signal, and whether joining them fails), the one connection and its states, the listeners
// that hear of its changes, and the TCP/IP values of the Ethernet and WiFi adapters.
//
// Requests ("wlan ..." and "adapter ..." of the board link; SSIDs and keys as hex, "-" for none):
//   wlan list                          "network SSID BSS AUTH CIPHER SIGNAL" lines, then
//                                      "connection STATE SSID BSS"
//   wlan add SSID [security=S] [cipher=C] [key=K] [signal=N] [bss=ess|ibss]
//   wlan set SSID [security=S] [cipher=C] [key=K] [signal=N] [fail=on|off]
//   wlan remove SSID
//   wlan delay MS                      how long joining a network takes
//   wlan connect SSID BSS AUTH CIPHER KEY
//                                      starts joining: "connecting" at once, "connected" or
//                                      "disconnected" after the delay
//   wlan listen NAME | unlisten NAME   a listener: the named event is set for each change
//   wlan notification NAME             "ok TYPE STATE SSID", or "ok none"
//   adapter list                       "adapter NAME DHCP IP MASK GATEWAY" lines
//   adapter rebind NAME                takes up the adapter's TCP/IP values from the registry
//   adapter present NAME 0|1           fits or removes an adapter (no WiFi adapter: no radio)

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/kernel/Named_Event.h"

namespace devsim {

class Wlan_Radio {
public:
    Wlan_Radio();
    ~Wlan_Radio();
    Wlan_Radio(const Wlan_Radio&) = delete;
    Wlan_Radio& operator=(const Wlan_Radio&) = delete;

    // Reads the adapters' values from the registry and starts the radio's clock.
    void Start();
    void Stop();

    // Reply text of one request (content lines and the status line).
    std::string Wlan(std::string_view arguments);
    std::string Adapter(std::string_view arguments);

private:
    struct Network {
        std::string ssid;
        std::uint32_t bss_type = 1;
        std::uint32_t authentication = 1;
        std::uint32_t cipher = 0;
        std::string key;
        std::uint32_t signal = 80;
        bool fail = false;
    };
    struct Notice {
        std::uint32_t state;
        std::string ssid;
    };
    struct Listener {
        std::string name;
        platform::Named_Event event;
        std::deque<Notice> queue;
    };
    struct Adapter_Values {
        std::string name;
        bool dhcp = true;
        std::string ip, mask, gateway;
        bool present = true;
    };
    struct Pending {
        bool succeeds;
        std::chrono::steady_clock::time_point at;
    };

    std::string Configure(std::string_view verb, const std::vector<std::string_view>& words);
    std::string Connect(const std::vector<std::string_view>& words);
    void Notify_Locked(std::uint32_t state, const std::string& ssid);
    void Drop_Connection_Locked();
    void Run();
    Network* Find_Locked(const std::string& ssid, std::uint32_t bss_type);
    void Load_Adapter_Locked(Adapter_Values& adapter);
    void Apply_Wifi_Lease_Locked();
    bool Radio_Present_Locked() const;

    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread clock_;

    std::vector<Network> networks_;
    std::uint32_t state_ = 0;  // 0 disconnected, 100 connecting, 200 connected
    std::string connection_ssid_;
    std::uint32_t connection_bss_ = 0;
    std::optional<Pending> pending_;
    int delay_ms_ = 1500;
    std::vector<Listener> listeners_;
    std::vector<Adapter_Values> adapters_;
};

}  // namespace devsim
