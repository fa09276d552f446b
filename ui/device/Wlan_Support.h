#pragma once

// The WLAN support between the communication page and the platform's WLAN client and connection
// manager: one state record for the one WiFi interface, the networks in range and the stored
// WiFi connections read into two lists of network configurations (visible and preferred, the
// most recently chosen first), a network stored as a connection of the connection manager named
// after its SSID whose data is the network's profile XML, the hand-over of a connect request to
// the page's connect thread, and a small event log kept in the registry.
//
// Locks: the network-list lock (process-wide, recursive: a holder calls the list operations,
// which take it again) is held by every list operation and by the page's connect preparation;
// the context lock guards the pending node and the waiting flag and is always taken after the
// network-list lock, never before it; the event-log lock guards the log.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel/Named_Event.h"
#include "platform/wlan/Wlan.h"
#include "ui/device/Wlan_Network_Config.h"

// Bits of `Wlan_Config_Node::List_Flags`.
inline constexpr std::uint32_t Wlan_List_Preferred = 0x1;
inline constexpr std::uint32_t Wlan_List_In_Range = 0x2;

// One network of a list. A list is kept in its order (the device's circular list from its head).
struct Wlan_Config_Node {
    std::uint32_t Index = 0xFFFFFFFF;
    std::uint32_t List_Flags = 0;
    Wlan_Network_Config Config;
};
using Wlan_Config_List = std::vector<Wlan_Config_Node>;

// The binding of the WLAN client, the connection manager and the XML support. The platform layer
// is linked into the program, so what remains of binding is counting its users.
struct Wlan_Api_Table {
    std::uint32_t Count = 0;
};
[[nodiscard]] bool Load_Wlan_Api();
void Unload_Wlan_Api();
std::uint32_t Wlan_Api_Count();

// The process-wide network-list lock.
std::recursive_mutex& Wlan_Network_List_Lock();

// The WLAN support's state for the one WiFi interface (one per communication page: the page's
// threads reach only their own page's record).
struct Wlan_Context {
    platform::wlan::Guid Interface_Id;
    std::uint32_t Bss_Type = 0;    // the interface's BSS type with bit 15 set
    std::uint32_t Capability = 0;  // 0x100 WPA, 0x200 WPA2, and the ciphers' low 8 bits
    std::vector<platform::wlan::Available_Network> Available;
    bool Has_Available = false;
    std::vector<std::wstring> Config_Names;  // the stored WiFi connections
    std::vector<platform::wlan::Auth_Cipher_Pair> Infrastructure_Pairs, Independent_Pairs;
    bool Ready = false;
    std::unique_ptr<platform::wlan::Wlan_Client> Client;
    std::unique_ptr<platform::wlan::Cm_Session> Session;
    bool Listener_Registered = false;
    platform::Named_Event Notify_Event, Connect_Event;
    Wlan_Config_List Visible;
    Wlan_Config_List Preferred;
    // Guarded by Context_Lock.
    std::optional<Wlan_Config_Node> Pending;
    bool Waiting_For_Disconnect = false;
    bool Connect_Issued = false;
    std::mutex Context_Lock;
};
// Clears the record's state (the handles, lists and flags); its events and lock stay.
void Wlan_Clear_Context(Wlan_Context& context);

// ---- Binding and opening ----
// Opens the connection-manager session and the WLAN client and finds the interface `name`.
[[nodiscard]] bool Wlan_Open(std::wstring_view name, Wlan_Context& context);
[[nodiscard]] std::uint32_t Wlan_Find_Interface(std::wstring_view name, Wlan_Context& context);
// The networks in range, the stored names, the BSS type and the supported pairs.
[[nodiscard]] std::uint32_t Wlan_Refresh_Interface(Wlan_Context& context);
[[nodiscard]] std::uint32_t Wlan_Refresh_Available_Networks(Wlan_Context& context);
[[nodiscard]] std::uint32_t Wlan_Refresh_Config_Names(Wlan_Context& context);

// ---- Lists (under the network-list lock) ----
[[nodiscard]] std::uint32_t Wlan_Build_Visible_List(
    Wlan_Context& context, const std::vector<platform::wlan::Available_Network>& list);
[[nodiscard]] std::uint32_t Wlan_Build_Preferred_List(Wlan_Context& context,
                                                      const std::vector<std::wstring>& names);
// Option bit 0: a new node goes to the front (else the end); bit 1: a node found takes the
// configuration's authentication and cipher, and with bit 0 moves to the front. 0 for a new node,
// 2014 when the network was in the list already. `node`, when given, receives the node found or
// added (valid until the list changes).
[[nodiscard]] std::uint32_t Wlan_Add_Config_Node(Wlan_Context& context, unsigned options,
                                                 std::uint32_t list_flags, const Wlan_Network_Config& config,
                                                 Wlan_Config_Node** node = nullptr);
[[nodiscard]] bool Wlan_Find_Config_Node(Wlan_Config_List& list, const Wlan_Ssid& ssid,
                                         std::uint32_t bss_type, Wlan_Config_Node*& node);
[[nodiscard]] bool Wlan_Find_Network(Wlan_Config_List& list, const Wlan_Network_Config& config,
                                     Wlan_Config_Node** node = nullptr);
[[nodiscard]] bool Wlan_Same_Network(const Wlan_Network_Config& a, const Wlan_Network_Config& b);
Wlan_Config_Node Wlan_New_Config_Node(std::uint32_t list_flags, const Wlan_Network_Config& config);
// Wipes the node's key and EAP data: they are secrets.
void Wlan_Free_Config_Node(Wlan_Config_Node& node);
void Wlan_Free_Config_List(Wlan_Config_List& list);
[[nodiscard]] std::uint32_t Wlan_Config_From_Network(const Wlan_Context& context,
                                                     const platform::wlan::Available_Network& entry,
                                                     Wlan_Network_Config& config);

// ---- Stored connections ----
[[nodiscard]] std::uint32_t Wlan_Read_Connection_Config(const Wlan_Context& context, const std::wstring& name,
                                                        Wlan_Network_Config& config);
[[nodiscard]] std::uint32_t Wlan_Store_Connection_Config(const Wlan_Network_Config& config,
                                                         Wlan_Context& context);
// 87 when the connection cannot be deleted.
[[nodiscard]] std::uint32_t Wlan_Delete_Connection(const Wlan_Context& context, const std::wstring& name);
[[nodiscard]] std::uint32_t Wlan_Build_Connection_Record(const std::wstring& name, const std::wstring& xml,
                                                         const platform::wlan::Guid& interface_id,
                                                         std::vector<std::uint8_t>& record,
                                                         std::uint32_t& size);
[[nodiscard]] std::uint32_t Wlan_Extract_Profile_Xml(std::span<const std::uint8_t> record,
                                                     std::wstring& text);
// Details of a candidate connection (the platform hands candidates out by name) and of a stored
// connection by name.
[[nodiscard]] std::uint32_t Wlan_Get_Details_By_Handle(const Wlan_Context& context,
                                                       const std::wstring& candidate,
                                                       std::vector<std::uint8_t>& details);
[[nodiscard]] std::uint32_t Wlan_Get_Details_By_Name(const Wlan_Context& context, const std::wstring& name,
                                                     std::vector<std::uint8_t>& details);
std::uint32_t Wlan_Details_State(const std::vector<std::uint8_t>& details);
std::wstring Wlan_Details_Name(const std::vector<std::uint8_t>& details);
// A connection name of 64 UTF-16 units at `at` of a record.
std::wstring Wlan_Name_At(const std::vector<std::uint8_t>& bytes, std::size_t at);
platform::wlan::Guid Wlan_Details_Type(const std::vector<std::uint8_t>& details);

// ---- Connect hand-over ----
// Makes the first preferred network the pending connect and wakes the connect thread, or marks
// the request as waiting for the network's old connection to go down.
[[nodiscard]] std::uint32_t Wlan_Request_Connect(Wlan_Context& context);
// Under the context lock.
[[nodiscard]] std::uint32_t Wlan_Set_Pending_Connect(Wlan_Context& context);
void Wlan_Clear_Pending_Connect(Wlan_Context& context);

// The SSID as text, empty when it has none.
std::wstring Wlan_Ssid_Text(const Wlan_Ssid& ssid);

// ---- Event log ----
// A ring of lines "[hh:mm:ss - source] text" kept across starts in the registry.
struct Wlan_Event_Log {
    static constexpr std::size_t Lines = 15;
    static constexpr std::size_t Line_Units = 127;
    std::array<std::array<char16_t, Line_Units>, Lines> Queue_Data{};
    std::int32_t New_Index = 0;  // -1: empty
    std::int32_t Old_Index = 0;
    bool Read = false;  // Wlan_Log_Init ran in this process
    std::mutex Lock;
};
static_assert(sizeof(Wlan_Event_Log::Queue_Data) == 3810);
// The process's one log.
Wlan_Event_Log& Wlan_Event_Log_Instance();
// The registry key and values that hold it (HKEY_LOCAL_MACHINE).
inline constexpr const wchar_t* Wlan_Log_Key = L"Drivers\\BuiltIn\\Ethman\\Log";
// Reads the log back (both indices -1 when no whole log is stored).
void Wlan_Log_Init();
// Writes the log as it is in memory, once Wlan_Log_Init has read it: before that the memory holds
// no log, and writing it would wipe the one stored.
void Wlan_Log_Close();

// The WLAN client's notifications, registered for its auto-configuration and media-specific
// sources: no notification this device raises calls for anything, so it returns at once.
void Wlan_Notification_Callback(const void* notification, void* context);
