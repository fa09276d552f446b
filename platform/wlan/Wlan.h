#pragma once

// The device's WLAN client, connection manager and network adapters, over the simulated radio
// and adapters of the board process (devsim); the host's network is never touched.
//
// - `Wlan_Client`: the WiFi interfaces, their BSS type and supported security, and the networks
//   in range with their connected and has-profile flags.
// - `Cm_Session`: stored WiFi connections (a name and a configuration record that carries the
//   network's profile XML), their details, acquiring one (the radio reports "connecting" at
//   once and "connected" or "disconnected" a moment later) and a notification listener.
//   Calls that fill a caller's buffer follow the connection manager's convention: a buffer that
//   is too small gives Cm_Buffer_Too_Small and the size needed, and the caller reads again.
// - `Get_Adapters_Info`: the adapters with their DHCP flag and addresses. "NDS0:" (Stream_Device)
//   rebinds an adapter: the board applies the TCP/IP values of the adapter's registry key
//   "Comm\<adapter>\Parms\TcpIp".
//
// Stored connections live in an owner-only file of the device root; keys are never traced.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Named_Event.h"
#include "platform/wlan/Wlan_Types.h"

namespace platform::wlan {

// --- WLAN client ----------------------------------------------------------------------------------

inline constexpr std::uint32_t Client_Version = 2;

// Interface states.
inline constexpr std::uint32_t Interface_Not_Ready = 0;
inline constexpr std::uint32_t Interface_Connected = 1;
inline constexpr std::uint32_t Interface_Disconnected = 4;

struct Interface_Info {
    Guid id;
    std::wstring description;  // "NETRTWLANU1" for the device's WiFi interface
    std::uint32_t state = Interface_Not_Ready;
};

struct Auth_Cipher_Pair {
    std::uint32_t authentication = 0;
    std::uint32_t cipher = 0;
};

// Flags of an available network.
inline constexpr std::uint32_t Network_Connected = 0x1;
inline constexpr std::uint32_t Network_Has_Profile = 0x2;

// One network in range. A network that has a stored connection appears twice: once with the
// connection's name (and Network_Has_Profile; Network_Connected when it is the connected one)
// and once without a name.
struct Available_Network {
    std::wstring profile_name;
    Wlan_Ssid ssid;
    std::uint32_t bss_type = Bss_Infrastructure;
    std::uint32_t flags = 0;
    std::uint32_t default_authentication = Auth_Open;
    std::uint32_t default_cipher = Cipher_None;
    std::uint32_t signal_quality = 0;  // percent
};

// Interface query codes.
inline constexpr std::uint32_t Query_Bss_Type = 5;
inline constexpr std::uint32_t Query_Infrastructure_Pairs = 9;
inline constexpr std::uint32_t Query_Independent_Pairs = 10;

class Wlan_Client {
public:
    // Opens a client of `version`; `negotiated` receives the version granted (2). Wlan_Success,
    // or Wlan_Not_Supported for a version the client does not speak.
    [[nodiscard]] static std::uint32_t Open(std::uint32_t version, std::uint32_t& negotiated,
                                            std::unique_ptr<Wlan_Client>& client);

    [[nodiscard]] std::uint32_t Enum_Interfaces(std::vector<Interface_Info>& interfaces) const;
    // Query_Bss_Type fills `bss_type`; the pair queries fill `pairs`. Wlan_Not_Found for an
    // unknown interface, Wlan_Invalid_Parameter for an unknown code.
    [[nodiscard]] std::uint32_t Query_Interface(const Guid& id, std::uint32_t code, std::uint32_t& bss_type,
                                                std::vector<Auth_Cipher_Pair>& pairs) const;
    [[nodiscard]] std::uint32_t Get_Available_Network_List(const Guid& id,
                                                           std::vector<Available_Network>& networks) const;
    // Registers for the client's own notifications. The radio raises none of the kinds a
    // caller can ask for, so the callback is kept and never called.
    using Notification_Callback = void (*)(const void* notification, void* context);
    [[nodiscard]] std::uint32_t Register_Notification(std::uint32_t sources, bool ignore_duplicates,
                                                      Notification_Callback callback, void* context);
};

// --- Connection manager ---------------------------------------------------------------------------

// The connection type of WiFi connections, {8568B401-858E-4B7B-B3DF-0FD4927F131B} in the
// platform's byte order.
inline constexpr Guid Wifi_Connection_Type{
    {0x01, 0xB4, 0x68, 0x85, 0x8E, 0x85, 0x7B, 0x4B, 0xB3, 0xDF, 0x0F, 0xD4, 0x92, 0x7F, 0x13, 0x1B}};

// A configuration record: a fixed head of 348 bytes (the connection type at 260, the profile's
// byte count at 340), then the profile XML as UTF-16 with its terminator.
inline constexpr std::size_t Record_Head_Bytes = 348;
inline constexpr std::size_t Record_Type_Offset = 260;
inline constexpr std::size_t Record_Xml_Bytes_Offset = 340;

// Names of stored connections: a word, the count at 4, then 64 UTF-16 units per name from 8.
inline constexpr std::size_t Name_Units = 64;
inline constexpr std::size_t Names_Head_Bytes = 8;

// Connection details: the name (64 UTF-16 units) at 4, the type at 644, the state at 692.
inline constexpr std::size_t Details_Bytes = 696;
inline constexpr std::size_t Details_Name_Offset = 4;
inline constexpr std::size_t Details_Type_Offset = 644;
inline constexpr std::size_t Details_State_Offset = 692;
inline constexpr std::uint32_t Details_Unavailable = 0;
inline constexpr std::uint32_t Details_Connecting = 1;
inline constexpr std::uint32_t Details_Connected = 2;

// A notification: 1 at 0, the type at 4, the connection's name (64 UTF-16 units) at 8, the
// state at 136.
inline constexpr std::size_t Notification_Bytes = 152;
inline constexpr std::size_t Notification_Type_Offset = 4;
inline constexpr std::size_t Notification_Name_Offset = 8;
inline constexpr std::size_t Notification_State_Offset = 136;
inline constexpr std::uint32_t Notification_Connection_State = 100;

// Connection states of a notification.
inline constexpr std::uint32_t Cm_Disconnected = 0;
inline constexpr std::uint32_t Cm_Connecting = 100;
inline constexpr std::uint32_t Cm_Connected = 200;
inline constexpr std::uint32_t Cm_Disconnecting = 400;

class Cm_Session {
public:
    // A session; nothing when the board cannot be reached.
    [[nodiscard]] static std::unique_ptr<Cm_Session> Create();
    ~Cm_Session();
    Cm_Session(const Cm_Session&) = delete;
    Cm_Session& operator=(const Cm_Session&) = delete;

    // Stored connections (buffer calls: see the convention above).
    [[nodiscard]] std::uint32_t Enum_Connections_Config_By_Type(const Guid& type,
                                                                std::span<std::uint8_t> buffer,
                                                                std::uint32_t& size) const;
    [[nodiscard]] std::uint32_t Get_Connection_Config(std::wstring_view name, std::span<std::uint8_t> buffer,
                                                      std::uint32_t& size) const;
    // Adds a connection; Wlan_Already_Exists when one of the name is stored. A record without
    // a whole profile is refused (Wlan_Invalid_Parameter).
    [[nodiscard]] std::uint32_t Add_Connection_Config(std::wstring_view name,
                                                      std::span<const std::uint8_t> record) const;
    // Replaces a stored connection's record; Cm_Connection_Not_Found when none is stored.
    [[nodiscard]] std::uint32_t Update_Connection_Config(std::wstring_view name,
                                                         std::span<const std::uint8_t> record) const;
    [[nodiscard]] std::uint32_t Delete_Connection_Config(std::wstring_view name) const;

    // Details of a stored connection: its state follows the radio.
    [[nodiscard]] std::uint32_t Get_Connection_Details_By_Name(std::wstring_view name,
                                                               std::span<std::uint8_t> buffer,
                                                               std::uint32_t& size) const;
    // The stored connections that can be acquired, in the order they were stored.
    [[nodiscard]] std::uint32_t Get_Candidate_Connections(std::vector<std::wstring>& names) const;
    // Asks the radio to join the stored connection's network with its profile. Wlan_Success
    // once the attempt has started (its outcome arrives as notifications); Cm_Already_Acquired
    // when that network is connected already; Cm_Connection_Not_Found for no such connection or
    // a network not in range.
    [[nodiscard]] std::uint32_t Acquire_Connection(std::wstring_view name) const;

    // One listener per session: `event` is set whenever a notification is waiting.
    [[nodiscard]] std::uint32_t Register_Notifications_Listener(std::wstring_view event_name);
    void Unregister_Notifications_Listener();
    // Takes the oldest notification into `buffer` (Notification_Bytes). Wlan_Not_Found when
    // none waits.
    [[nodiscard]] std::uint32_t Get_Notification(std::span<std::uint8_t> buffer, std::uint32_t& size) const;

private:
    Cm_Session() = default;
    std::string Listener() const;

    // The status thread reads notifications while the page's thread may unregister.
    mutable std::mutex lock_;
    std::string listener_;
};

// Builds a configuration record around a profile (`Record_Head_Bytes` head, the interface id at
// 324, the UTF-16 XML) and takes the profile out of one (nothing for a record that is cut short).
std::vector<std::uint8_t> Build_Connection_Record(std::wstring_view xml, const Guid& interface_id);
[[nodiscard]] bool Extract_Profile_Xml(std::span<const std::uint8_t> record, std::wstring& xml);

// --- Adapters -------------------------------------------------------------------------------------

inline constexpr const char* Wifi_Adapter_Name = "NETRTWLANU1";
inline constexpr const char* Ethernet_Adapter_Name = "ENET1";

struct Adapter_Info {
    std::string name;
    bool dhcp_enabled = true;
    std::string ip_address;  // dotted decimal, "0.0.0.0" when none
    std::string ip_mask;
    std::string gateway;
};

// The adapters as the stack has them bound. False when the board cannot be reached.
[[nodiscard]] bool Get_Adapters_Info(std::vector<Adapter_Info>& adapters);

// The control code of "NDS0:" that rebinds the adapter named in its input (UTF-16, two zero
// units behind it).
inline constexpr std::uint32_t IOCTL_NDIS_REBIND_ADAPTER = 0x17002E;

}  // namespace platform::wlan
