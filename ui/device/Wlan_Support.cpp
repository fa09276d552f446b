/*
 * Binds one WiFi interface to a context record, turns what the WLAN client and the connection
 * manager report into two lists of network configurations, and prepares connect requests for a
 * thread that waits on an event. Stored connections travel as a binary record that yields profile
 * XML, which in turn yields a configuration; storing runs the same path backwards. Load_Wlan_Api
 * has to come before Wlan_Open, a refresh before the lists are built, and the visible list before
 * the preferred one, which looks its networks up there. Results are platform error codes, and a
 * missing client or session gives Wlan_Invalid_State in the calls that check for it. A separate
 * event log is restored from the registry and written back as one ring with two indices.
 */
#include "ui/device/Wlan_Support.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "ui/device/Wlan_Profile_Xml.h"

using platform::wlan::Auth_Cipher_Pair;
using platform::wlan::Auth_Wpa;
using platform::wlan::Auth_Wpa2;
using platform::wlan::Auth_Wpa2_Psk;
using platform::wlan::Auth_Wpa_Psk;
using platform::wlan::Available_Network;
using platform::wlan::Build_Connection_Record;
using platform::wlan::Client_Version;
using platform::wlan::Cm_Buffer_Too_Small;
using platform::wlan::Cm_Session;
using platform::wlan::Details_Connected;
using platform::wlan::Details_Connecting;
using platform::wlan::Details_Name_Offset;
using platform::wlan::Details_State_Offset;
using platform::wlan::Details_Type_Offset;
using platform::wlan::Extract_Profile_Xml;
using platform::wlan::Guid;
using platform::wlan::Interface_Info;
using platform::wlan::Name_Units;
using platform::wlan::Names_Head_Bytes;
using platform::wlan::Query_Bss_Type;
using platform::wlan::Query_Independent_Pairs;
using platform::wlan::Query_Infrastructure_Pairs;
using platform::wlan::Wifi_Connection_Type;
using platform::wlan::Wlan_Already_Exists;
using platform::wlan::Wlan_Client;
using platform::wlan::Wlan_Invalid_Parameter;
using platform::wlan::Wlan_Invalid_State;
using platform::wlan::Wlan_Not_Found;
using platform::wlan::Wlan_Not_Supported;
using platform::wlan::Wlan_Success;

namespace {

// When all five reads answer "too small", Read_Buffer returns Cm_Buffer_Too_Small to its caller.
constexpr int Buffer_Reads = 5;

Wlan_Api_Table wlan_api;
// Guards the use count, which is read and changed only through the three functions below.
std::mutex wlan_api_lock;

// Reads a 32-bit word in host byte order; memcpy is used because a record offset need not be
// aligned. A word that does not fit whole gives 0, so a short record reads as a count or state of
// zero.
std::uint32_t Word_At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Reads a name of at most Name_Units units that ends early at a zero unit or at the end of the
// buffer, so a name filling its whole field needs no terminator.
std::wstring Units_At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::u16string units;
    // Both bytes of a unit must lie inside the buffer. With at = 10 and 13 bytes, the unit at 10
    // and 11 is read, and the next would need byte 13, so the loop stops.
    for (std::size_t i = 0; i < Name_Units && at + 2 * i + 1 < bytes.size(); ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, bytes.data() + at + 2 * i, sizeof unit);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return platform::From_Utf16(units);
}

// A connection-manager buffer call as the platform wants it: grown while it answers "too small",
// at most five reads.
template <class Call>
std::uint32_t Read_Buffer(Call call, std::vector<std::uint8_t>& buffer, std::uint32_t first_size) {
    // In and out: the call sees the buffer's size here and leaves the size it wants or has filled,
    // which the next round allocates.
    std::uint32_t size = first_size;
    std::uint32_t result = Cm_Buffer_Too_Small;
    for (int n = 0; n < Buffer_Reads && result == Cm_Buffer_Too_Small; ++n) {
        buffer.assign(size, 0);
        result = call(std::span<std::uint8_t>(buffer), size);
    }
    // Cuts the buffer to the bytes really filled, so that the bounds checks of the readers work on
    // the record and not on the zero padding. The minimum keeps a larger reported size from
    // growing the buffer.
    if (result == Wlan_Success) buffer.resize(std::min<std::size_t>(size, buffer.size()));
    return result;
}

// Folds the supported pairs into one mask: 0x100 for WPA, 0x200 for WPA2, with or without a
// pre-shared key, and the low byte of each cipher. A WPA pair with cipher 0x02 and a WPA2 pair
// with cipher 0x04 give 0x306, so the mask no longer tells which cipher belonged to which
// authentication.
std::uint32_t Capability_Of(const std::vector<Auth_Cipher_Pair>& pairs) {
    std::uint32_t bits = 0;
    for (const Auth_Cipher_Pair& pair : pairs) {
        if (pair.authentication == Auth_Wpa || pair.authentication == Auth_Wpa_Psk) bits |= 0x100;
        if (pair.authentication == Auth_Wpa2 || pair.authentication == Auth_Wpa2_Psk) bits |= 0x200;
        bits |= pair.cipher & 0xFF;
    }
    return bits;
}

}  // namespace

// Each call adds one user and is to be matched by one Unload_Wlan_Api. While the count is zero
// Wlan_Find_Interface refuses to work, and Wlan_Open fails with it.
bool Load_Wlan_Api() {
    std::lock_guard guard(wlan_api_lock);
    ++wlan_api.Count;
    return true;
}

void Unload_Wlan_Api() {
    std::lock_guard guard(wlan_api_lock);
    // An unload too many leaves the count at zero; an unsigned decrement would wrap to 0xFFFFFFFF
    // and make the binding look used.
    if (wlan_api.Count != 0) --wlan_api.Count;
}

std::uint32_t Wlan_Api_Count() {
    std::lock_guard guard(wlan_api_lock);
    return wlan_api.Count;
}

std::recursive_mutex& Wlan_Network_List_Lock() {
    static auto* const lock = new std::recursive_mutex;  // never destroyed: threads may outlive an exit()
    return *lock;
}

// Takes Context_Lock itself for the pending request, and that mutex is not recursive, so the
// caller must not hold it.
void Wlan_Clear_Context(Wlan_Context& context) {
    context.Interface_Id = {};
    context.Bss_Type = 0;
    context.Capability = 0;
    context.Available.clear();
    context.Has_Available = false;
    context.Config_Names.clear();
    context.Infrastructure_Pairs.clear();
    context.Independent_Pairs.clear();
    context.Ready = false;
    context.Client.reset();
    context.Session.reset();
    context.Listener_Registered = false;
    // Freed through the list function rather than just cleared, so that the keys in the nodes are
    // overwritten first.
    Wlan_Free_Config_List(context.Visible);
    Wlan_Free_Config_List(context.Preferred);
    std::lock_guard guard(context.Context_Lock);
    if (context.Pending) Wlan_Free_Config_Node(*context.Pending);
    context.Pending.reset();
    context.Waiting_For_Disconnect = false;
    context.Connect_Issued = false;
}

// ---- Binding and opening ----------------------------------------------------------------------

bool Wlan_Open(std::wstring_view name, Wlan_Context& context) {
    // The session and the client must both exist before the refresh below, which uses each of
    // them.
    context.Session = Cm_Session::Create();
    std::uint32_t negotiated = 0;
    bool opened = context.Session &&
                  Wlan_Client::Open(Client_Version, negotiated, context.Client) == Wlan_Success &&
                  negotiated == Client_Version;
    // The order matters: the refresh queries by the Interface_Id that the search has just set.
    opened = opened && Wlan_Find_Interface(name, context) == Wlan_Success &&
             Wlan_Refresh_Interface(context) == Wlan_Success;
    // A failure at any step drops both handles, so later calls that need them answer
    // Wlan_Invalid_State instead of working on a half-opened context.
    if (!opened) {
        context.Client.reset();
        context.Session.reset();
        return false;
    }
    context.Ready = true;
    return true;
}

std::uint32_t Wlan_Find_Interface(std::wstring_view name, Wlan_Context& context) {
    // Reset first, so a failed search does not leave the id of an interface found earlier.
    context.Interface_Id = {};
    if (Wlan_Api_Count() == 0) return Wlan_Invalid_State;
    // A client of its own, as the interface list is read apart from the context's client.
    std::unique_ptr<Wlan_Client> client;
    std::uint32_t negotiated = 0;
    std::uint32_t result = Wlan_Client::Open(Client_Version, negotiated, client);
    if (result != Wlan_Success) return result;
    if (negotiated != Client_Version) return Wlan_Not_Supported;
    std::vector<Interface_Info> interfaces;
    if ((result = client->Enum_Interfaces(interfaces)) != Wlan_Success) return result;
    for (const Interface_Info& info : interfaces) {
        // The whole description must match exactly, including case; the first match wins.
        if (info.description == name) {
            context.Interface_Id = info.id;
            return Wlan_Success;
        }
    }
    return Wlan_Not_Found;
}

// Runs the steps in turn and returns the first error. What earlier steps have already refreshed
// stays in the context, so after a failure the record can hold a mix of new and old values.
std::uint32_t Wlan_Refresh_Interface(Wlan_Context& context) {
    if (!context.Client) return Wlan_Invalid_State;
    std::uint32_t result = Wlan_Refresh_Available_Networks(context);
    if (result != Wlan_Success || (result = Wlan_Refresh_Config_Names(context)) != Wlan_Success)
        return result;
    std::uint32_t bss = 0;
    // The query takes a pair list for every kind of question; the BSS type fills only the word.
    std::vector<Auth_Cipher_Pair> unused;
    if ((result = context.Client->Query_Interface(context.Interface_Id, Query_Bss_Type, bss, unused)) !=
        Wlan_Success) {
        return result;
    }
    // Saved before the queries below reuse bss as their output word. A reported type of 3 is kept
    // as 0x8003, and the tests on bits 0 and 1 are not affected by bit 15.
    context.Bss_Type = bss | 0x8000;
    context.Infrastructure_Pairs.clear();
    context.Independent_Pairs.clear();
    context.Capability = 0;
    // Bit 0 asks for the infrastructure pairs and bit 1 for the independent ones. With 0x8002 only
    // the second query runs and the infrastructure list stays empty; with both bits the two masks
    // are combined.
    if ((context.Bss_Type & 0x1) != 0) {
        result = context.Client->Query_Interface(context.Interface_Id, Query_Infrastructure_Pairs, bss,
                                                 context.Infrastructure_Pairs);
        if (result != Wlan_Success) return result;
        context.Capability |= Capability_Of(context.Infrastructure_Pairs);
    }
    if ((context.Bss_Type & 0x2) != 0) {
        result = context.Client->Query_Interface(context.Interface_Id, Query_Independent_Pairs, bss,
                                                 context.Independent_Pairs);
        if (result != Wlan_Success) return result;
        context.Capability |= Capability_Of(context.Independent_Pairs);
    }
    return Wlan_Success;
}

std::uint32_t Wlan_Refresh_Available_Networks(Wlan_Context& context) {
    if (!context.Client) return Wlan_Invalid_State;
    context.Has_Available = false;
    context.Available.clear();
    const std::uint32_t result =
        context.Client->Get_Available_Network_List(context.Interface_Id, context.Available);
    // Tells a successful scan that found no networks from a failed one, as the list may be empty
    // in both cases.
    context.Has_Available = result == Wlan_Success;
    return result;
}

std::uint32_t Wlan_Refresh_Config_Names(Wlan_Context& context) {
    if (!context.Session) return Wlan_Invalid_State;
    std::vector<std::uint8_t> buffer;
    const std::uint32_t result = Read_Buffer(
        [&](std::span<std::uint8_t> b, std::uint32_t& size) {
            return context.Session->Enum_Connections_Config_By_Type(Wifi_Connection_Type, b, size);
        },
        buffer, 680);
    if (result != Wlan_Success) return result;
    // Cleared only after the read has succeeded, so a failed read keeps the names known before.
    context.Config_Names.clear();
    // The record holds the number of names at byte 4, and the names follow after Names_Head_Bytes
    // in fixed fields of Name_Units UTF-16 units.
    const std::uint32_t count = Word_At(buffer, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Two bytes a unit: with 64 units a name, the name with i = 2 starts 256 bytes after the
        // head.
        const std::size_t at = Names_Head_Bytes + i * Name_Units * 2;
        // The count comes from the record, so it is checked against the bytes present; a count too
        // high ends the list at the last whole name.
        if (at + Name_Units * 2 > buffer.size()) break;
        context.Config_Names.push_back(Units_At(buffer, at));
    }
    return Wlan_Success;
}

// ---- Lists ------------------------------------------------------------------------------------

std::uint32_t Wlan_Build_Visible_List(Wlan_Context& context, const std::vector<Available_Network>& list) {
    // Held over the whole rebuild, so other holders of the lock do not see the list half filled.
    // An entry that cannot be read ends the build with its error, and the nodes added until then
    // stay.
    std::lock_guard lists(Wlan_Network_List_Lock());
    Wlan_Free_Config_List(context.Visible);
    for (const Available_Network& entry : list) {
        Wlan_Network_Config config;
        if (const std::uint32_t result = Wlan_Config_From_Network(context, entry, config);
            result != Wlan_Success) {
            return result;
        }
        // The first entry of a network gives its configuration; later ones only mark it.
        (void)Wlan_Add_Config_Node(context, 0, Wlan_List_In_Range, config);
    }
    return Wlan_Success;
}

std::uint32_t Wlan_Build_Preferred_List(Wlan_Context& context, const std::vector<std::wstring>& names) {
    std::lock_guard lists(Wlan_Network_List_Lock());
    // Wipes and drops the old nodes; pointers to them held elsewhere are invalid from here on.
    Wlan_Free_Config_List(context.Preferred);
    for (const std::wstring& name : names) {
        Wlan_Network_Config config;
        if (const std::uint32_t result = Wlan_Read_Connection_Config(context, name, config);
            result != Wlan_Success) {
            return result;
        }
        // Depends on Wlan_Build_Visible_List having run for the current scan. A stored network
        // found there gets flags 0x3, any other 0x1. Option 2 lets a repeated name overwrite
        // authentication and cipher without moving the node.
        const bool in_range = Wlan_Find_Network(context.Visible, config);
        (void)Wlan_Add_Config_Node(
            context, 2, in_range ? Wlan_List_Preferred | Wlan_List_In_Range : Wlan_List_Preferred, config);
    }
    return Wlan_Success;
}

std::uint32_t Wlan_Add_Config_Node(Wlan_Context& context, unsigned options, std::uint32_t list_flags,
                                   const Wlan_Network_Config& config, Wlan_Config_Node** node) {
    std::lock_guard lists(Wlan_Network_List_Lock());
    // The preferred bit alone picks the list: flags 0x3 go to Preferred, and 0x2 to Visible.
    Wlan_Config_List& list = (list_flags & Wlan_List_Preferred) != 0 ? context.Preferred : context.Visible;
    Wlan_Config_Node* found = nullptr;
    if (Wlan_Find_Network(list, config, &found)) {
        // Flags are only added here, so a node loses one only when its list is rebuilt.
        found->List_Flags |= list_flags;
        if ((options & 2) != 0) {
            found->Config.Authentication = config.Authentication;
            found->Config.Cipher = config.Cipher;
            // Bit 0 moves a found node only together with bit 1; with bit 0 alone it keeps its
            // place.
            if ((options & 1) != 0) {
                const auto at = list.begin() + (found - list.data());
                // Brings the node to the front and keeps the order of the rest: with A, B, C and C
                // found, the result is C, A, B. The pointer then still names the old slot, which
                // now holds another node unless it was the first, so it is set to the front again.
                std::rotate(list.begin(), at, at + 1);
                found = list.data();
            }
        }
        if (node != nullptr) *node = found;
        // Not a failure: the flags have been merged, and callers that only want the network listed
        // can ignore it.
        return Wlan_Already_Exists;
    }
    const auto at = (options & 1) != 0 ? list.begin() : list.end();
    // The insertion may move the whole vector, so the node's address is taken from the returned
    // iterator, and node pointers from earlier calls must not be used any more.
    const auto added = list.insert(at, Wlan_New_Config_Node(list_flags, config));
    if (node != nullptr) *node = &*added;
    return Wlan_Success;
}

bool Wlan_Find_Config_Node(Wlan_Config_List& list, const Wlan_Ssid& ssid, std::uint32_t bss_type,
                           Wlan_Config_Node*& node) {
    for (Wlan_Config_Node& candidate : list) {
        if (candidate.Config.Ssid == ssid && candidate.Config.Bss_Type == bss_type) {
            node = &candidate;
            return true;
        }
    }
    // A miss sets the pointer to null, whereas Wlan_Find_Network leaves the caller's pointer as it
    // was.
    node = nullptr;
    return false;
}

bool Wlan_Find_Network(Wlan_Config_List& list, const Wlan_Network_Config& config, Wlan_Config_Node** node) {
    for (Wlan_Config_Node& candidate : list) {
        if (Wlan_Same_Network(candidate.Config, config)) {
            if (node != nullptr) *node = &candidate;
            return true;
        }
    }
    return false;
}

// A network is its SSID together with its BSS type. Authentication and cipher are left out, so a
// network whose security settings changed is still found and can be updated in place.
bool Wlan_Same_Network(const Wlan_Network_Config& a, const Wlan_Network_Config& b) {
    return a.Bss_Type == b.Bss_Type && a.Ssid == b.Ssid;
}

Wlan_Config_Node Wlan_New_Config_Node(std::uint32_t list_flags, const Wlan_Network_Config& config) {
    return Wlan_Config_Node{0xFFFFFFFF, list_flags, config};
}

// Overwrites the secrets before the configuration is replaced, since releasing memory does not
// clear it. The node itself stays usable, with an empty configuration and its old index and flags.
void Wlan_Free_Config_Node(Wlan_Config_Node& node) {
    std::fill(node.Config.Key_Text.begin(), node.Config.Key_Text.end(), L'\0');
    std::fill(node.Config.Eap_Blob.begin(), node.Config.Eap_Blob.end(), std::uint8_t{0});
    node.Config = Wlan_Network_Config{};
}

void Wlan_Free_Config_List(Wlan_Config_List& list) {
    for (Wlan_Config_Node& node : list) Wlan_Free_Config_Node(node);
    list.clear();
}

std::uint32_t Wlan_Config_From_Network(const Wlan_Context& context, const Available_Network& entry,
                                       Wlan_Network_Config& config) {
    config = Wlan_Network_Config{};
    // Without a stored profile the configuration comes from what the scan reports. With one, the
    // stored connection is read, under the SSID's text rather than the profile name, and an error
    // there is returned to the list build.
    if (entry.profile_name.empty()) {
        config.Ssid = entry.ssid;
        config.Authentication = entry.default_authentication;
        config.Bss_Type = entry.bss_type;
        config.Flags |= Wlan_Flag_Ssid_Broadcast;
        config.Cipher |= entry.default_cipher;
        return Wlan_Success;
    }
    return Wlan_Read_Connection_Config(context, Wlan_Ssid_Text(entry.ssid), config);
}

// ---- Stored connections -----------------------------------------------------------------------

std::uint32_t Wlan_Read_Connection_Config(const Wlan_Context& context, const std::wstring& name,
                                          Wlan_Network_Config& config) {
    // Goes in three steps, each returning its own error: the record from the session, the XML from
    // the record, the configuration from the XML.
    if (!context.Session) return Wlan_Invalid_State;
    std::vector<std::uint8_t> record;
    const std::uint32_t result = Read_Buffer(
        [&](std::span<std::uint8_t> b, std::uint32_t& size) {
            return context.Session->Get_Connection_Config(name, b, size);
        },
        record, 255);
    if (result != Wlan_Success) return result;
    std::wstring xml;
    if (const std::uint32_t extracted = Wlan_Extract_Profile_Xml(record, xml); extracted != Wlan_Success)
        return extracted;
    // False reads the XML into the configuration; Wlan_Store_Connection_Config passes true to
    // write it.
    return Wlan_Profile_Xml(&config, false, &xml);
}

std::uint32_t Wlan_Store_Connection_Config(const Wlan_Network_Config& config, Wlan_Context& context) {
    if (!context.Session) return Wlan_Invalid_State;
    // The XML function takes a configuration it may change, while the caller's is const.
    Wlan_Network_Config copy = config;
    std::wstring xml;
    std::uint32_t result = Wlan_Profile_Xml(&copy, true, &xml);
    // Moved into a node so that Wlan_Free_Config_Node wipes the copied key. This comes before the
    // result is tested, so a failed conversion is wiped too.
    Wlan_Config_Node wipe{0, 0, std::move(copy)};
    Wlan_Free_Config_Node(wipe);
    if (result != Wlan_Success) return result;
    const std::wstring name = Wlan_Ssid_Text(config.Ssid);
    std::vector<std::uint8_t> record;
    std::uint32_t size = 0;
    // Fails for an SSID without text, as the connection would have no name; the flow still passes
    // the wiping below.
    result = Wlan_Build_Connection_Record(name, xml, context.Interface_Id, record, size);
    if (result == Wlan_Success) {
        // Update or add is chosen by the names last read, so Config_Names must be current. It is
        // not changed here: after an add, Wlan_Refresh_Config_Names has to run before another
        // store of the same name takes the update path.
        const bool stored = std::find(context.Config_Names.begin(), context.Config_Names.end(), name) !=
                            context.Config_Names.end();
        result = stored ? context.Session->Update_Connection_Config(name, record)
                        : context.Session->Add_Connection_Config(name, record);
    }
    // The record and the text hold the key.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    std::fill(xml.begin(), xml.end(), L'\0');
    return result;
}

std::uint32_t Wlan_Delete_Connection(const Wlan_Context& context, const std::wstring& name) {
    // A missing session and any error of the manager give the same code. Config_Names keeps the
    // deleted name until it is refreshed.
    if (!context.Session || context.Session->Delete_Connection_Config(name) != Wlan_Success)
        return Wlan_Invalid_Parameter;
    return Wlan_Success;
}

std::uint32_t Wlan_Build_Connection_Record(const std::wstring& name, const std::wstring& xml,
                                           const Guid& interface_id, std::vector<std::uint8_t>& record,
                                           std::uint32_t& size) {
    // The name is only checked here; it is not part of the record and is handed to the session
    // beside it.
    if (name.empty()) return Wlan_Invalid_Parameter;
    record = Build_Connection_Record(xml, interface_id);
    size = static_cast<std::uint32_t>(record.size());
    return Wlan_Success;
}

std::uint32_t Wlan_Extract_Profile_Xml(std::span<const std::uint8_t> record, std::wstring& text) {
    return Extract_Profile_Xml(record, text) ? Wlan_Success : Wlan_Invalid_Parameter;
}

std::uint32_t Wlan_Get_Details_By_Handle(const Wlan_Context& context, const std::wstring& candidate,
                                         std::vector<std::uint8_t>& details) {
    return Wlan_Get_Details_By_Name(context, candidate, details);
}

std::uint32_t Wlan_Get_Details_By_Name(const Wlan_Context& context, const std::wstring& name,
                                       std::vector<std::uint8_t>& details) {
    // Leaves the raw record in details, to be taken apart with the Wlan_Details functions.
    if (!context.Session) return Wlan_Invalid_State;
    return Read_Buffer(
        [&](std::span<std::uint8_t> b, std::uint32_t& size) {
            return context.Session->Get_Connection_Details_By_Name(name, b, size);
        },
        details, 255);
}

// A record too short to hold the state gives 0.
std::uint32_t Wlan_Details_State(const std::vector<std::uint8_t>& details) {
    return Word_At(details, Details_State_Offset);
}

std::wstring Wlan_Details_Name(const std::vector<std::uint8_t>& details) {
    return Units_At(details, Details_Name_Offset);
}

std::wstring Wlan_Name_At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return Units_At(bytes, at);
}

Guid Wlan_Details_Type(const std::vector<std::uint8_t>& details) {
    Guid type;
    // The 16 bytes are copied only when the record holds them all; otherwise the result is a
    // default Guid.
    if (details.size() >= Details_Type_Offset + 16)
        std::memcpy(type.bytes.data(), details.data() + Details_Type_Offset, 16);
    return type;
}

// ---- Connect hand-over ------------------------------------------------------------------------

std::uint32_t Wlan_Request_Connect(Wlan_Context& context) {
    if (!context.Connect_Event) return Wlan_Invalid_State;
    // Held to the end, so a thread taking this lock sees the pending node and both flags change
    // together. Preferred is read under it as well, so the network-list lock must already be held
    // by the caller, in that order.
    std::lock_guard guard(context.Context_Lock);
    std::uint32_t result = Wlan_Set_Pending_Connect(context);
    if (result != Wlan_Success) return result;
    std::vector<std::uint8_t> details;
    if ((result = Wlan_Get_Details_By_Name(context, Wlan_Ssid_Text(context.Pending->Config.Ssid), details)) !=
        Wlan_Success) {
        return result;
    }
    const std::uint32_t state = Wlan_Details_State(details);
    // A connection of that name that is coming up or already up must go down first. The request
    // then stays pending and the event is not set here; in any other state the connect thread is
    // woken at once.
    context.Waiting_For_Disconnect = state == Details_Connecting || state == Details_Connected;
    context.Connect_Issued = true;
    if (!context.Waiting_For_Disconnect) (void)context.Connect_Event.Set();
    return Wlan_Success;
}

std::uint32_t Wlan_Set_Pending_Connect(Wlan_Context& context) {
    // With no preferred network the request is refused, and an earlier pending one stays
    // untouched.
    if (context.Preferred.empty()) return Wlan_Invalid_State;
    // Wipes the key of the earlier request before its node is replaced.
    Wlan_Clear_Pending_Connect(context);
    // A copy, so later changes to the preferred list do not reach the request; it carries its own
    // copy of the key, which Wlan_Clear_Pending_Connect wipes.
    context.Pending = context.Preferred.front();
    return Wlan_Success;
}

void Wlan_Clear_Pending_Connect(Wlan_Context& context) {
    if (context.Pending) Wlan_Free_Config_Node(*context.Pending);
    context.Pending.reset();
}

// Also gives the name under which a network's connection is stored and looked up, so a change to
// this conversion would lose connections already stored.
std::wstring Wlan_Ssid_Text(const Wlan_Ssid& ssid) {
    std::wstring text;
    return Ssid_To_Text(ssid, text) == 0 ? text : std::wstring{};
}

// ---- Event log --------------------------------------------------------------------------------

Wlan_Event_Log& Wlan_Event_Log_Instance() {
    static auto* const log = new Wlan_Event_Log;  // never destroyed: threads may outlive an exit()
    return *log;
}

void Wlan_Log_Init() {
    Wlan_Event_Log& log = Wlan_Event_Log_Instance();
    std::lock_guard guard(log.Lock);
    // Set to empty before anything is read, so each early return below leaves an empty log.
    log.New_Index = -1;
    log.Old_Index = -1;
    // Set even when no stored log exists, which lets Wlan_Log_Close create the key and write the
    // first one.
    log.Read = true;
    const auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine, Wlan_Log_Key);
    if (!key) return;
    std::vector<std::uint8_t> data;
    // Only a whole ring is taken: a shorter value would leave lines of another time.
    if (key->Query_Value(L"QueueData", data) != platform::registry::Reg_Status::Success ||
        data.size() != sizeof log.Queue_Data) {
        return;
    }
    // The lines are taken over before the indices are known; if an index is missing, both stay -1
    // and the lines count as absent.
    std::memcpy(log.Queue_Data.data(), data.data(), data.size());
    std::uint32_t newest = 0, oldest = 0;
    if (key->Get_Dword(L"NewIndex", newest) != platform::registry::Reg_Status::Success ||
        key->Get_Dword(L"OldIndex", oldest) != platform::registry::Reg_Status::Success) {
        return;
    }
    const auto index = [](std::uint32_t stored) {
        // The registry holds unsigned words, so a stored 0xFFFFFFFF comes back as -1. With 15
        // lines, 14 is accepted and 15 becomes -1.
        const auto value = static_cast<std::int32_t>(stored);
        // An index outside the ring (another program's value) makes the log empty.
        return value >= 0 && static_cast<std::size_t>(value) < Wlan_Event_Log::Lines ? value : -1;
    };
    log.New_Index = index(newest);
    log.Old_Index = index(oldest);
    // The two indices only make sense as a pair, so one bad index empties the log.
    if (log.New_Index == -1 || log.Old_Index == -1) log.New_Index = log.Old_Index = -1;
}

void Wlan_Log_Close() {
    Wlan_Event_Log& log = Wlan_Event_Log_Instance();
    std::lock_guard guard(log.Lock);
    if (!log.Read) return;
    const auto key = platform::registry::Key::Create(platform::registry::Root::Local_Machine, Wlan_Log_Key);
    if (!key) return;
    // Always the full ring, as Wlan_Log_Init rejects a value of any other size. Indices of -1 are
    // written as 0xFFFFFFFF and read back as an empty log.
    std::vector<std::uint8_t> data(sizeof log.Queue_Data);
    std::memcpy(data.data(), log.Queue_Data.data(), data.size());
    (void)key->Set_Value(L"QueueData", platform::registry::Value_Type::Binary, data);
    (void)key->Set_Dword(L"NewIndex", static_cast<std::uint32_t>(log.New_Index));
    (void)key->Set_Dword(L"OldIndex", static_cast<std::uint32_t>(log.Old_Index));
}

void Wlan_Notification_Callback(const void* notification, void* context) {
    (void)notification;
    (void)context;
}
