/*
 * Answers WiFi client, connection manager and adapter calls by sending text requests to the board
 * and by reading or changing the connection store. Board replies are split into words and checked
 * into plain structs, while stored records are unpacked to their profile XML and reduced to a
 * Join_Request; the two are matched by SSID and BSS type. Calls that return raw bytes hand them
 * over through Fill, which also reports the size needed. A Cm_Session can fetch notifications only
 * after a listener is registered, and its lock guards the listener's name.
 */
#include "platform/wlan/Wlan.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/drivers/Board_Link.h"
#include "platform/fs/Wide_Text.h"
#include "platform/wlan/Connection_Store.h"

namespace platform::wlan {
namespace {

using board_link::From_Hex;
using board_link::To_Hex;

// The interface of the device's WiFi adapter; one per board.
constexpr Guid Wifi_Interface_Id{
    {0x5A, 0x1E, 0x7C, 0x32, 0x9B, 0x04, 0x4D, 0x11, 0x8E, 0x6A, 0x21, 0x0F, 0x3C, 0x44, 0x90, 0x01}};

// What the radio supports, for networks of both BSS types.
constexpr std::array<Auth_Cipher_Pair, 7> Infrastructure_Pairs = {{
    {Auth_Open, Cipher_None},
    {Auth_Open, Cipher_Wep},
    {Auth_Shared, Cipher_Wep},
    {Auth_Wpa_Psk, Cipher_Tkip},
    {Auth_Wpa_Psk, Cipher_Aes},
    {Auth_Wpa2_Psk, Cipher_Tkip},
    {Auth_Wpa2_Psk, Cipher_Aes},
}};
constexpr std::array<Auth_Cipher_Pair, 3> Independent_Pairs = {{
    {Auth_Open, Cipher_None},
    {Auth_Open, Cipher_Wep},
    {Auth_Wpa2_Psk, Cipher_Aes},
}};

// Splits at spaces; a run of spaces gives no empty word, so "a  b" is two words. The words are
// views into `text` and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

template <typename Number>
bool Number_Of(std::string_view text, Number& value) {
    // The whole text must be the number: "12x", an empty text and a value too large for the type
    // all give false. For "12x" `value` has already become 12, so it may be used only after a true
    // result.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string Hex_Of(std::string_view bytes) {
    // An empty value still needs a word of its own, because Words would drop it and the fields
    // after it would move up by one.
    if (bytes.empty()) return "-";
    return To_Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::optional<Wlan_Ssid> Ssid_Of_Hex(std::string_view hex) {
    Wlan_Ssid ssid;
    if (hex == "-") return ssid;
    auto bytes = From_Hex(hex);
    // The limit keeps the copy below within the fixed array of the SSID.
    if (!bytes || bytes->size() > Ssid_Capacity) return std::nullopt;
    ssid.Length = static_cast<std::uint32_t>(bytes->size());
    std::copy(bytes->begin(), bytes->end(), ssid.Bytes.begin());
    return ssid;
}

std::wstring Name_Of(const Wlan_Ssid& ssid) { return From_Utf8(ssid.View()); }

// The radio as the board reports it.
struct Radio_Network {
    Wlan_Ssid ssid;
    std::uint32_t bss_type = 0, authentication = 0, cipher = 0, signal = 0;
};
struct Radio_View {
    std::vector<Radio_Network> networks;
    // Stays disconnected when the reply has no connection line.
    std::uint32_t state = Cm_Disconnected;
    Wlan_Ssid connection;
    std::uint32_t connection_bss = 0;
};

// Reads "network <ssid hex> <bss type> <authentication> <cipher> <signal>" and "connection <state>
// <ssid hex> <bss type>" lines. For example, "network 4142 1 1 0 80" is the network "AB" with
// signal 80. A line with another first word or another number of words is passed over.
Radio_View Parse_Radio(const board_link::Reply& reply) {
    Radio_View view;
    for (const auto& line : reply.lines) {
        auto w = Words(line);
        if (w.size() == 6 && w[0] == "network") {
            Radio_Network n;
            auto ssid = Ssid_Of_Hex(w[1]);
            // One unreadable field loses this network only; the others in the reply are kept.
            if (!ssid || !Number_Of(w[2], n.bss_type) || !Number_Of(w[3], n.authentication) ||
                !Number_Of(w[4], n.cipher) || !Number_Of(w[5], n.signal)) {
                continue;
            }
            n.ssid = *ssid;
            view.networks.push_back(n);
        } else if (w.size() == 4 && w[0] == "connection") {
            auto ssid = Ssid_Of_Hex(w[2]);
            if (ssid && Number_Of(w[1], view.state) && Number_Of(w[3], view.connection_bss))
                view.connection = *ssid;
        }
    }
    return view;
}

// The radio; nothing when the board cannot be reached or has no WiFi adapter fitted.
std::optional<Radio_View> Read_Radio() {
    auto reply = board_link::Request("wlan list");
    if (!reply || !reply->ok) return std::nullopt;
    return Parse_Radio(*reply);
}

// Copies bytes instead of writing through a pointer, so `at` need not be aligned. The value goes
// out in the machine's own byte order, and the caller must make sure that four bytes fit at `at`.
void Put_U32(std::span<std::uint8_t> buffer, std::size_t at, std::uint32_t value) {
    std::memcpy(buffer.data() + at, &value, sizeof value);
}

std::uint32_t Get_U32(std::span<const std::uint8_t> buffer, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, buffer.data() + at, sizeof value);
    return value;
}

// A name as a fixed field of UTF-16 units (cut to leave a terminator).
void Put_Name(std::span<std::uint8_t> buffer, std::size_t at, std::wstring_view name) {
    // Writes no terminator itself: the field must already be zero, which holds for the freshly
    // made vectors that callers pass. The cut keeps at least the last unit of the field untouched.
    std::u16string units = To_Utf16(name);
    if (units.size() > Name_Units - 1) units.resize(Name_Units - 1);
    std::memcpy(buffer.data() + at, units.data(), units.size() * sizeof(char16_t));
}

// Hands `bytes` to the caller's buffer as the connection manager does.
std::uint32_t Fill(std::span<std::uint8_t> buffer, std::uint32_t& size, std::span<const std::uint8_t> bytes) {
    // `size` is the room offered on entry and the bytes written or needed on return, and it is
    // first held to the real buffer. With size 100, a buffer of 40 and 60 bytes to hand over, it
    // becomes 40, the test fails, and the caller gets 60 back with nothing copied. An empty buffer
    // can therefore be used to ask for the size.
    if (size > buffer.size()) size = static_cast<std::uint32_t>(buffer.size());
    if (bytes.size() > size) {
        size = static_cast<std::uint32_t>(bytes.size());
        return Cm_Buffer_Too_Small;
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    size = static_cast<std::uint32_t>(bytes.size());
    return Wlan_Success;
}

// The result points into `connections`, so it is valid only while that vector lives unchanged.
const store::Stored_Connection* Find(const std::vector<store::Stored_Connection>& connections,
                                     std::wstring_view name) {
    for (const auto& c : connections) {
        if (store::Same_Name(c.name, name)) return &c;
    }
    return nullptr;
}

// What the radio needs of a stored profile to join its network.
struct Join_Request {
    Wlan_Ssid ssid;
    std::uint32_t bss_type = Bss_Infrastructure;
    std::uint32_t authentication = Auth_Open;
    std::uint32_t cipher = Cipher_None;
    std::string key;
};

// Drops a namespace prefix, so "a:name" and "name" compare equal; pugixml leaves prefixes in the
// element names.
std::string_view Local(const char* name) {
    std::string_view text = name;
    auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// A missing element gives an empty node, which has no children and an empty text. Calls can
// therefore be nested without a check at each level, and a gap shows up as an empty value at the
// end.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && Local(child.name()) == local) return child;
    }
    return {};
}

struct Text_Value {
    std::string_view text;
    std::uint32_t value;
};
constexpr std::array<Text_Value, 6> Authentication_Texts = {{
    {"open", Auth_Open},
    {"shared", Auth_Shared},
    {"WPA", Auth_Wpa},
    {"WPAPSK", Auth_Wpa_Psk},
    {"WPA2", Auth_Wpa2},
    {"WPA2PSK", Auth_Wpa2_Psk},
}};
constexpr std::array<Text_Value, 4> Cipher_Texts = {{
    {"none", Cipher_None},
    {"WEP", Cipher_Wep},
    {"TKIP", Cipher_Tkip},
    {"AES", Cipher_Aes},
}};

// The match is exact, letter case included: "AES" is found, "aes" is not.
template <std::size_t N>
std::optional<std::uint32_t> Value_Of(const std::array<Text_Value, N>& table, std::string_view text) {
    for (const auto& entry : table) {
        if (entry.text == text) return entry.value;
    }
    return std::nullopt;
}

// Reads the network, its security and key from a stored profile: nothing for a profile the
// radio cannot use.
std::optional<Join_Request> Join_Request_Of(std::span<const std::uint8_t> record) {
    std::wstring xml;
    if (!Extract_Profile_Xml(record, xml)) return std::nullopt;
    std::string text = To_Utf8(xml);
    pugi::xml_document document;
    // The document keeps its own copy of the text. The views taken from it below end with it, so
    // the SSID and the key are copied into `join` before the return.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        return std::nullopt;
    pugi::xml_node profile = document.document_element();
    if (Local(profile.name()) != "WLANProfile") return std::nullopt;
    Join_Request join;
    std::string_view ssid = Child(Child(Child(profile, "SSIDConfig"), "SSID"), "name").child_value();
    // The length is counted in UTF-8 bytes and not in characters, as the radio's SSID is a byte
    // string; a letter such as é takes two of them.
    if (ssid.empty() || ssid.size() > Ssid_Capacity) return std::nullopt;
    join.ssid.Length = static_cast<std::uint32_t>(ssid.size());
    std::copy(ssid.begin(), ssid.end(), join.ssid.Bytes.begin());
    // Any other text, or no such element, leaves the infrastructure default of Join_Request.
    if (std::string_view(Child(profile, "connectionType").child_value()) == "IBSS")
        join.bss_type = Bss_Independent;
    pugi::xml_node security = Child(Child(profile, "MSM"), "security");
    pugi::xml_node auth = Child(security, "authEncryption");
    auto authentication = Value_Of(Authentication_Texts, Child(auth, "authentication").child_value());
    auto cipher = Value_Of(Cipher_Texts, Child(auth, "encryption").child_value());
    if (!authentication || !cipher) return std::nullopt;
    join.authentication = *authentication;
    join.cipher = *cipher;
    // A profile without a key gives an empty text here, which Acquire_Connection sends as "-".
    join.key = Child(Child(security, "sharedKey"), "keyMaterial").child_value();
    return join;
}

}  // namespace

// --- WLAN client ----------------------------------------------------------------------------------

std::uint32_t Wlan_Client::Open(std::uint32_t version, std::uint32_t& negotiated,
                                std::unique_ptr<Wlan_Client>& client) {
    negotiated = 0;
    // A refused version leaves `client` as it was and `negotiated` at 0.
    if (version != Client_Version) return Wlan_Not_Supported;
    negotiated = Client_Version;
    client.reset(new Wlan_Client());
    return Wlan_Success;
}

std::uint32_t Wlan_Client::Register_Notification(std::uint32_t, bool, Notification_Callback, void*) {
    return Wlan_Success;
}

std::uint32_t Wlan_Client::Enum_Interfaces(std::vector<Interface_Info>& interfaces) const {
    interfaces.clear();
    // Asks the board itself instead of using Read_Radio, which gives the same empty result for an
    // unreachable board and for a missing adapter. Here the first is an error and the second a
    // success with an empty list.
    auto reply = board_link::Request("wlan list");
    if (!reply) return Wlan_Invalid_State;
    if (!reply->ok) return Wlan_Success;  // no WiFi adapter fitted: no interface
    auto radio = Parse_Radio(*reply);
    interfaces.push_back({Wifi_Interface_Id, From_Utf8(Wifi_Adapter_Name),
                          radio.state == Cm_Connected ? Interface_Connected : Interface_Disconnected});
    return Wlan_Success;
}

std::uint32_t Wlan_Client::Query_Interface(const Guid& id, std::uint32_t code, std::uint32_t& bss_type,
                                           std::vector<Auth_Cipher_Pair>& pairs) const {
    if (id != Wifi_Interface_Id) return Wlan_Not_Found;
    // Each query sets only its own output: the BSS type query leaves `pairs` alone, and the two
    // pair queries leave `bss_type` alone.
    switch (code) {
        case Query_Bss_Type: bss_type = Bss_Any; return Wlan_Success;
        case Query_Infrastructure_Pairs:
            pairs.assign(Infrastructure_Pairs.begin(), Infrastructure_Pairs.end());
            return Wlan_Success;
        case Query_Independent_Pairs:
            pairs.assign(Independent_Pairs.begin(), Independent_Pairs.end());
            return Wlan_Success;
        default: return Wlan_Invalid_Parameter;
    }
}

std::uint32_t Wlan_Client::Get_Available_Network_List(const Guid& id,
                                                      std::vector<Available_Network>& networks) const {
    networks.clear();
    if (id != Wifi_Interface_Id) return Wlan_Not_Found;
    auto radio = Read_Radio();
    if (!radio) return Wlan_Not_Found;
    // An unreadable store does not fail the scan; the networks are then listed without profiles.
    auto stored = store::Load().value_or(std::vector<store::Stored_Connection>{});
    for (const auto& n : radio->networks) {
        Available_Network entry;
        entry.ssid = n.ssid;
        entry.bss_type = n.bss_type;
        entry.default_authentication = n.authentication;
        entry.default_cipher = n.cipher;
        entry.signal_quality = n.signal;
        // Each stored profile for this network adds an entry with the profile's name, and a plain
        // entry without one follows. A network with two profiles thus appears three times, and one
        // without a profile appears once.
        for (const auto& c : stored) {
            auto join = Join_Request_Of(c.record);
            // Security settings are not compared, so a profile whose key type differs from the
            // network's still counts as its profile.
            if (!join || !(join->ssid == n.ssid) || join->bss_type != n.bss_type) continue;
            Available_Network with_profile = entry;
            with_profile.profile_name = c.name;
            with_profile.flags = Network_Has_Profile;
            // The radio reports the SSID and BSS type it uses but not the profile, so all profiles
            // of the connected network get the flag.
            if (radio->state == Cm_Connected && radio->connection == n.ssid &&
                radio->connection_bss == n.bss_type) {
                with_profile.flags |= Network_Connected;
            }
            networks.push_back(std::move(with_profile));
        }
        networks.push_back(std::move(entry));
    }
    return Wlan_Success;
}

// --- Connection manager ---------------------------------------------------------------------------

std::unique_ptr<Cm_Session> Cm_Session::Create() {
    // A session is given out only when the board answers, so callers must expect a null result.
    auto reply = board_link::Request("ping");
    if (!reply || !reply->ok) return nullptr;
    return std::unique_ptr<Cm_Session>(new Cm_Session());
}

// Tells the board to drop the listener, if one is still registered.
Cm_Session::~Cm_Session() { Unregister_Notifications_Listener(); }

std::uint32_t Cm_Session::Enum_Connections_Config_By_Type(const Guid& type, std::span<std::uint8_t> buffer,
                                                          std::uint32_t& size) const {
    auto stored = store::Load();
    if (!stored) return Wlan_Invalid_State;
    // Sized once: GCC 12 misreads a vector grown from its head's size as written past its end.
    const bool wifi = type == Wifi_Connection_Type;
    std::vector<std::uint8_t> bytes(Names_Head_Bytes +
                                    (wifi ? stored->size() * Name_Units * sizeof(char16_t) : 0));
    if (wifi) {
        for (std::size_t i = 0; i < stored->size(); ++i) {
            Put_Name(bytes, Names_Head_Bytes + i * Name_Units * sizeof(char16_t), (*stored)[i].name);
        }
        Put_U32(bytes, 4, static_cast<std::uint32_t>(stored->size()));
    }
    return Fill(buffer, size, bytes);
}

std::uint32_t Cm_Session::Get_Connection_Config(std::wstring_view name, std::span<std::uint8_t> buffer,
                                                std::uint32_t& size) const {
    auto stored = store::Load();
    if (!stored) return Wlan_Invalid_State;
    // Points into `stored`, which must stay alive until Fill has copied the record.
    const auto* found = Find(*stored, name);
    if (found == nullptr) return Cm_Connection_Not_Found;
    return Fill(buffer, size, found->record);
}

std::uint32_t Cm_Session::Add_Connection_Config(std::wstring_view name,
                                                std::span<const std::uint8_t> record) const {
    std::wstring xml;
    // One unit of the name field is kept for the terminator. A longer name would be cut by
    // Put_Name in the listing, and the cut name would no longer find its connection. The XML is
    // unpacked only to prove that the record holds one.
    if (name.empty() || name.size() >= Name_Units || !Extract_Profile_Xml(record, xml))
        return Wlan_Invalid_Parameter;
    std::uint32_t result = Wlan_Success;
    // The search and the addition share one Change, and so one lock; two processes that add the
    // same name cannot both find it free.
    bool written = store::Change([&](std::vector<store::Stored_Connection>& connections) {
        if (Find(connections, name) != nullptr) {
            result = Wlan_Already_Exists;
            return false;
        }
        connections.push_back({std::wstring(name), {record.begin(), record.end()}});
        return true;
    });
    // A failed write overrides `result`, which the callback may have left at success before
    // anything reached the file.
    return written ? result : Wlan_Invalid_State;
}

std::uint32_t Cm_Session::Update_Connection_Config(std::wstring_view name,
                                                   std::span<const std::uint8_t> record) const {
    std::wstring xml;
    if (!Extract_Profile_Xml(record, xml)) return Wlan_Invalid_Parameter;
    // Stands until the loop finds the name. The callback then returns false, which spares a
    // needless write of the file.
    std::uint32_t result = Cm_Connection_Not_Found;
    bool written = store::Change([&](std::vector<store::Stored_Connection>& connections) {
        for (auto& c : connections) {
            if (!store::Same_Name(c.name, name)) continue;
            // Only the record changes; the entry keeps its place in the order and the letter case
            // of its stored name.
            c.record.assign(record.begin(), record.end());
            result = Wlan_Success;
            return true;
        }
        return false;
    });
    return written ? result : Wlan_Invalid_State;
}

std::uint32_t Cm_Session::Delete_Connection_Config(std::wstring_view name) const {
    std::uint32_t result = Cm_Connection_Not_Found;
    bool written = store::Change([&](std::vector<store::Stored_Connection>& connections) {
        // The connections that stay keep their order. When nothing matched, `gone` is the end and
        // the file is not written again.
        auto gone = std::remove_if(connections.begin(), connections.end(),
                                   [&](const auto& c) { return store::Same_Name(c.name, name); });
        if (gone == connections.end()) return false;
        connections.erase(gone, connections.end());
        result = Wlan_Success;
        return true;
    });
    return written ? result : Wlan_Invalid_State;
}

std::uint32_t Cm_Session::Get_Connection_Details_By_Name(std::wstring_view name,
                                                         std::span<std::uint8_t> buffer,
                                                         std::uint32_t& size) const {
    auto stored = store::Load();
    if (!stored) return Wlan_Invalid_State;
    const auto* found = Find(*stored, name);
    if (found == nullptr) return Cm_Connection_Not_Found;
    // A profile the radio cannot use, or a board that gives no answer, is no error here: the call
    // succeeds and reports this state.
    std::uint32_t state = Details_Unavailable;
    auto join = Join_Request_Of(found->record);
    auto radio = Read_Radio();
    // Compares what the radio is joined to, not which connection was asked for, so two connections
    // for the same network both show as connected.
    if (join && radio && radio->connection == join->ssid && radio->connection_bss == join->bss_type) {
        if (radio->state == Cm_Connected) state = Details_Connected;
        if (radio->state == Cm_Connecting) state = Details_Connecting;
    }
    std::vector<std::uint8_t> bytes(Details_Bytes);
    Put_Name(bytes, Details_Name_Offset, found->name);
    std::copy(Wifi_Connection_Type.bytes.begin(), Wifi_Connection_Type.bytes.end(),
              bytes.begin() + Details_Type_Offset);
    Put_U32(bytes, Details_State_Offset, state);
    return Fill(buffer, size, bytes);
}

std::uint32_t Cm_Session::Get_Candidate_Connections(std::vector<std::wstring>& names) const {
    names.clear();
    auto stored = store::Load();
    if (!stored) return Wlan_Invalid_State;
    // Lists the whole store in its own order; whether a network is in range is not looked at.
    for (const auto& c : *stored) names.push_back(c.name);
    return Wlan_Success;
}

std::uint32_t Cm_Session::Acquire_Connection(std::wstring_view name) const {
    auto stored = store::Load();
    if (!stored) return Wlan_Invalid_State;
    const auto* found = Find(*stored, name);
    if (found == nullptr) return Cm_Connection_Not_Found;
    auto join = Join_Request_Of(found->record);
    if (!join) return Wlan_Invalid_Parameter;
    // The key travels to the board only; neither side writes it to the debug output.
    std::string request = "wlan connect " + Hex_Of(join->ssid.View()) + " " + std::to_string(join->bss_type) +
                          " " + std::to_string(join->authentication) + " " + std::to_string(join->cipher) +
                          " " + Hex_Of(join->key);
    auto reply = board_link::Request(request);
    if (!reply) return Cm_Board_Unreachable;
    if (reply->ok) return Wlan_Success;
    // The board can refuse because it is connected already, and it says so at the start of the
    // status; other refusals are reported as a connection that was not found.
    if (reply->status.starts_with("connected")) return Cm_Already_Acquired;
    return Cm_Connection_Not_Found;
}

std::string Cm_Session::Listener() const {
    // Returns a copy, so a caller can go on to a board request without holding the lock.
    std::lock_guard guard(lock_);
    return listener_;
}

std::uint32_t Cm_Session::Register_Notifications_Listener(std::wstring_view event_name) {
    std::string name = To_Utf8(event_name);
    // The name becomes one word of a one-line request, so a space or line end in it would change
    // the request's meaning.
    if (name.empty() || name.find_first_of(" \r\n") != std::string::npos) return Wlan_Invalid_Parameter;
    // The old listener goes first, because a session keeps one name only. If the new registration
    // then fails, the session has no listener.
    Unregister_Notifications_Listener();
    auto reply = board_link::Request("wlan listen " + name);
    if (!reply) return Cm_Board_Unreachable;
    if (!reply->ok) return Wlan_Invalid_Parameter;
    // Taken only after the board has answered, so other users of the name do not wait for the
    // request.
    std::lock_guard guard(lock_);
    listener_ = name;
    return Wlan_Success;
}

void Cm_Session::Unregister_Notifications_Listener() {
    std::string name;
    {
        std::lock_guard guard(lock_);
        // Takes and clears the name in one step under the lock, so two callers at once cannot both
        // send the request for it.
        name = std::exchange(listener_, {});
    }
    // The answer is ignored: the name is already forgotten here, and the destructor, which also
    // comes this way, could not report a failure.
    if (!name.empty()) (void)board_link::Request("wlan unlisten " + name, 2000);
}

std::uint32_t Cm_Session::Get_Notification(std::span<std::uint8_t> buffer, std::uint32_t& size) const {
    const std::string listener = Listener();
    if (listener.empty()) return Wlan_Invalid_State;
    if (size > buffer.size()) size = static_cast<std::uint32_t>(buffer.size());
    // Checked before the board is asked, so a notification is requested only when there is room to
    // deliver it.
    if (size < Notification_Bytes) {
        size = Notification_Bytes;
        return Cm_Buffer_Too_Small;
    }
    auto reply = board_link::Request("wlan notification " + listener);
    if (!reply) return Cm_Board_Unreachable;
    auto w = Words(reply->status);
    std::uint32_t type = 0, state = 0;
    // The status must be exactly "<type> <state> <ssid hex>"; a refusal or another shape reads as
    // no notification.
    if (!reply->ok || w.size() != 3 || !Number_Of(w[0], type) || !Number_Of(w[1], state))
        return Wlan_Not_Found;
    auto ssid = Ssid_Of_Hex(w[2]);
    if (!ssid) return Wlan_Not_Found;
    std::vector<std::uint8_t> bytes(Notification_Bytes);
    Put_U32(bytes, 0, 1);
    Put_U32(bytes, Notification_Type_Offset, type);
    // The name field carries the SSID as text, not the name of a stored connection.
    Put_Name(bytes, Notification_Name_Offset, Name_Of(*ssid));
    Put_U32(bytes, Notification_State_Offset, state);
    return Fill(buffer, size, bytes);
}

// Lays out a fixed head followed by the XML as UTF-16 with a terminator. Bytes that are not set
// below stay zero. Extract_Profile_Xml is the reverse, so the length field and the start of the
// text must stay the same in both.
std::vector<std::uint8_t> Build_Connection_Record(std::wstring_view xml, const Guid& interface_id) {
    std::u16string units = To_Utf16(xml);
    units.push_back(u'\0');
    // Counts bytes with the terminator included: "ab" is three units and so 6.
    const auto xml_bytes = static_cast<std::uint32_t>(units.size() * sizeof(char16_t));
    std::vector<std::uint8_t> record(Record_Head_Bytes + xml_bytes);
    std::span<std::uint8_t> r(record);
    Put_U32(r, 0, 1);
    std::copy(Wifi_Connection_Type.bytes.begin(), Wifi_Connection_Type.bytes.end(),
              record.begin() + Record_Type_Offset);
    Put_U32(r, 288, 1);
    Put_U32(r, 308, 1);
    Put_U32(r, 312, xml_bytes + 32);
    Put_U32(r, 316, 1);
    Put_U32(r, 320, 1);
    std::copy(interface_id.bytes.begin(), interface_id.bytes.end(), record.begin() + 324);
    Put_U32(r, Record_Xml_Bytes_Offset, xml_bytes);
    Put_U32(r, 344, xml_bytes);
    std::memcpy(record.data() + Record_Head_Bytes, units.data(), xml_bytes);
    return record;
}

bool Extract_Profile_Xml(std::span<const std::uint8_t> record, std::wstring& xml) {
    // Must come first: the subtraction below would wrap round for a record shorter than the head.
    if (record.size() < Record_Head_Bytes) return false;
    std::uint32_t bytes = Get_U32(record, Record_Xml_Bytes_Offset);
    // An odd length cannot be whole UTF-16 units. Comparing with what is left after the head,
    // instead of adding the head to `bytes`, keeps a huge length from overflowing the sum.
    if (bytes % 2 != 0 || bytes > record.size() - Record_Head_Bytes) return false;
    std::u16string units(bytes / 2, u'\0');
    std::memcpy(units.data(), record.data() + Record_Head_Bytes, bytes);
    // Cuts at the first terminator, so the 6 bytes stored for "ab" give back two characters. A
    // text without a terminator is taken at its full length.
    if (auto end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
    xml = From_Utf16(units);
    return true;
}

// --- Adapters -------------------------------------------------------------------------------------

bool Get_Adapters_Info(std::vector<Adapter_Info>& adapters) {
    adapters.clear();
    auto reply = board_link::Request("adapter list");
    // False means that the board did not answer or refused; a board that reports no adapters gives
    // true and an empty list.
    if (!reply || !reply->ok) return false;
    for (const auto& line : reply->lines) {
        auto w = Words(line);
        if (w.size() != 6 || w[0] != "adapter") continue;
        // The words are views into the reply, so they are copied into strings that outlive it.
        // Only "1" counts as true in the second field.
        adapters.push_back(
            {std::string(w[1]), w[2] == "1", std::string(w[3]), std::string(w[4]), std::string(w[5])});
    }
    return true;
}

}  // namespace platform::wlan
