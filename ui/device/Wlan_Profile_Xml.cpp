/*
 * Translates between a network's configuration record and its WLAN profile XML, with one tree walk
 * serving both directions. To build, the template is parsed, its elements are filled from the
 * record or removed, and the tree is written out as text. To read, the record is reset, the given
 * text is parsed and the elements found fill the record. The walk turns each element's name into a
 * number and hands the element to a field helper that knows both directions, so a change to a
 * helper or a table affects building and reading alike.
 */
#include "ui/device/Wlan_Profile_Xml.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string_view>

#include "platform/fs/Wide_Text.h"

using platform::wlan::Auth_Open;
using platform::wlan::Auth_Shared;
using platform::wlan::Auth_Wpa;
using platform::wlan::Auth_Wpa2;
using platform::wlan::Cipher_Wep;
using platform::wlan::Eap_Common_Namespace;
using platform::wlan::Eap_Host_Config_Namespace;
using platform::wlan::OneX_Namespace;
using platform::wlan::Profile_Namespace;
using platform::wlan::Wlan_Invalid_Parameter;
using platform::wlan::Wlan_Invalid_State;
using platform::wlan::Wlan_Not_Enough_Memory;
using platform::wlan::Wlan_Success;

namespace {

// The built-in profile: every element a profile may have, with the texts a new profile starts
// from. Building removes the elements that do not apply to the network.
std::string Profile_Template() {
    // Some of these texts reach the finished profile, because the walk writes nothing over them:
    // the first name, connectionMode and authMode. The @ marks stand where the namespaces go.
    std::string text = R"(<?xml version="1.0" encoding="US-ASCII"?>
<WLANProfile xmlns="@P">
  <name>SampleProfile</name>
  <SSIDConfig>
    <SSID>
      <name>SampleProfile</name>
    </SSID>
    <nonBroadcast>false</nonBroadcast>
  </SSIDConfig>
  <connectionType>ESS</connectionType>
  <connectionMode>manual</connectionMode>
  <MSM>
    <security>
      <authEncryption>
        <authentication>WPAPSK</authentication>
        <encryption>TKIP</encryption>
        <useOneX>false</useOneX>
      </authEncryption>
      <sharedKey>
        <keyType>passPhrase</keyType>
        <protected>false</protected>
        <keyMaterial>Veilstone</keyMaterial>
      </sharedKey>
      <keyIndex>0</keyIndex>
      <OneX xmlns="@O">
        <authMode>user</authMode>
        <EAPConfig>
          <EapHostConfig xmlns="@H" xmlns:eapCommon="@C">
            <EapMethod>
              <eapCommon:Type>13</eapCommon:Type>
              <eapCommon:AuthorId>0</eapCommon:AuthorId>
            </EapMethod>
            <ConfigBlob>0201</ConfigBlob>
          </EapHostConfig>
        </EAPConfig>
      </OneX>
    </security>
  </MSM>
</WLANProfile>
)";
    // Replaces the first occurrence only, so each mark must stand in the template once. A missing
    // mark would make find return npos and replace throw std::out_of_range, which Wlan_Profile_Xml
    // does not catch.
    auto put = [&text](std::string_view mark, std::string_view value) {
        text.replace(text.find(mark), mark.size(), value);
    };
    put("@P", Profile_Namespace);
    put("@O", OneX_Namespace);
    put("@H", Eap_Host_Config_Namespace);
    put("@C", Eap_Common_Namespace);
    return text;
}

// These numbers must agree with the literals in Wlan_Profile_Node_Map, since the switch in the
// walk uses these names on ids taken from that table.
enum Node : int {
    WLANProfile = 0,
    Name = 1,
    SSIDConfig = 2,
    SSID = 3,
    NonBroadcast = 4,
    ConnectionType = 5,
    ConnectionMode = 6,
    MSM = 7,
    Security = 8,
    AuthEncryption = 9,
    Authentication = 10,
    Encryption = 11,
    UseOneX = 12,
    SharedKey = 13,
    KeyType = 14,
    Protected = 15,
    KeyMaterial = 16,
    Document = 17,
    OneX = 18,
    EapHostConfig = 19,
    EapMethod = 20,
    Type = 21,
    AuthorId = 22,
    ConfigBlob = 23,
    EAPConfig = 24,
    KeyIndex = 25,
    No_Parent = -1,
};

struct Node_Name {
    std::string_view name;
    int id;
};

// A new element needs an entry here, a Node value and a case in the walk. The array size must
// equal the number of entries: a spare slot would hold an empty name with id 0, which is
// WLANProfile.
constexpr std::array<Node_Name, 26> Wlan_Profile_Node_Map = {{
    {"WLANProfile", 0},  {"name", 1},           {"SSIDConfig", 2},      {"SSID", 3},
    {"nonBroadcast", 4}, {"connectionType", 5}, {"connectionMode", 6},  {"MSM", 7},
    {"security", 8},     {"authEncryption", 9}, {"authentication", 10}, {"encryption", 11},
    {"useOneX", 12},     {"sharedKey", 13},     {"keyType", 14},        {"protected", 15},
    {"keyMaterial", 16}, {"#document", 17},     {"OneX", 18},           {"EapHostConfig", 19},
    {"EapMethod", 20},   {"Type", 21},          {"AuthorId", 22},       {"ConfigBlob", 23},
    {"EAPConfig", 24},   {"keyIndex", 25},
}};

struct Enum_Entry {
    std::string_view text;
    std::uint32_t value;
};

// Reading compares the whole text including its case, so "wpa" is not "WPA".
constexpr std::array<Enum_Entry, 6> Authentication_Texts = {{
    {"open", 1},
    {"shared", 2},
    {"WPA", 3},
    {"WPAPSK", 4},
    {"WPA2", 6},
    {"WPA2PSK", 7},
}};
constexpr std::array<Enum_Entry, 4> Encryption_Texts = {
    {{"none", 0}, {"WEP", 0x101}, {"TKIP", 2}, {"AES", 4}}};
constexpr std::array<Enum_Entry, 2> Connection_Type_Texts = {{{"ESS", 1}, {"IBSS", 2}}};
constexpr std::array<Enum_Entry, 2> Use_OneX_Texts = {{{"true", 1}, {"false", 0}}};

// Building writes one of the two texts, while reading compares with set_text alone: any other text
// clears the bit.
struct Flag_Pair {
    std::uint32_t bit;
    std::string_view set_text;
    std::string_view clear_text;
};

// The element states the opposite of the flag, so the set bit goes with "false": a network that
// broadcasts its SSID is not nonBroadcast.
constexpr Flag_Pair Non_Broadcast_Flag{Wlan_Flag_Ssid_Broadcast, "false", "true"};
constexpr Flag_Pair Key_Type_Flag{Wlan_Flag_Pass_Phrase, "passPhrase", "networkKey"};
constexpr Flag_Pair Protected_Flag{Wlan_Flag_Key_Protected, "true", "false"};

// No element of a profile lies deeper than this; a deeper text is refused rather than walked.
constexpr int Depth_Limit = 32;

// The node's name without a namespace prefix, blanks trimmed.
std::string_view Local_Name(const pugi::xml_node& node) {
    // pugixml gives the document node an empty name, so it gets the one the map lists for it.
    if (node.type() == pugi::node_document) return "#document";
    std::string_view name = node.name();
    // The prefix is dropped unchecked: "eapCommon:Type" and "Type" both give "Type", whatever
    // prefix a profile binds to the namespace.
    if (auto colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    // The view points into the node's own name, so it must not outlive the node.
    return name;
}

// All text inside the node, in document order.
std::string Node_Text(pugi::xml_node node) {
    struct Collect : pugi::xml_tree_walker {
        std::string text;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
            return true;
        }
    } collect;
    // traverse visits only what lies below the node, so a text node passed in would otherwise give
    // an empty string.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    node.traverse(collect);
    return collect.text;
}

// Replaces what the element holds with one text.
std::uint32_t Set_Node_Text(pugi::xml_node& node, std::string_view text) {
    while (node.first_child()) node.remove_child(node.first_child());
    // An empty text leaves the element in place without a child; it is not removed.
    if (text.empty()) return Wlan_Success;
    auto child = node.append_child(pugi::node_pcdata);
    // The copy supplies the terminator that set_value needs and a string_view does not promise.
    if (!child || !child.set_value(std::string(text).c_str())) return Wlan_Not_Enough_Memory;
    return Wlan_Success;
}

// The integer at the start of a text, as the device's text-to-integer conversion reads it:
// blanks, an optional sign, decimal digits; 0 without digits.
std::int64_t Leading_Integer(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    bool negative = false;
    // One sign at most is taken: "-5" gives -5, but "+-5" gives 0 because the second sign is no
    // digit.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Digits past 2^40 are passed over without being added. The value then stays below about
        // 1.1e13, which cannot overflow 64 bits yet is still far above UINT32_MAX, so Number_Field
        // can tell that the number was too large.
        if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

// The -1 for other characters lets Blob_Field test a whole text before it converts any of it.
int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Building looks up the text for the value, reading the value for the text. An unknown text is no
// error when reading: the field keeps what it held, which is 0 after the reset in Wlan_Profile_Xml
// unless an earlier element set it.
template <std::size_t N>
std::uint32_t Wlan_Profile_Enum_Field(pugi::xml_node& node, const std::array<Enum_Entry, N>& table,
                                      std::uint32_t& field, bool build) {
    if (build) {
        for (const auto& entry : table) {
            if (entry.value == field) return Set_Node_Text(node, entry.text);
        }
        return Wlan_Success;  // a value without a text keeps the template's
    }
    std::string text = Node_Text(node);
    for (const auto& entry : table) {
        if (entry.text == text) {
            field = entry.value;
            break;
        }
    }
    return Wlan_Success;
}

// Touches only the pair's bit, because three elements share the one flags word. An absent element
// is never visited, so after the reset its bit stays clear.
std::uint32_t Wlan_Profile_Flag_Field(pugi::xml_node& node, const Flag_Pair& pair, std::uint32_t& flags,
                                      bool build) {
    if (build) return Set_Node_Text(node, (flags & pair.bit) != 0 ? pair.set_text : pair.clear_text);
    if (Node_Text(node) == pair.set_text) {
        flags |= pair.bit;
    } else {
        flags &= ~pair.bit;
    }
    return Wlan_Success;
}

std::uint32_t Number_Field(pugi::xml_node& node, std::uint32_t& field, bool build) {
    if (build) return Set_Node_Text(node, std::to_string(field));
    // Past 32 bits the number stays at the largest (a wrap would make 4294967299 the index 3); a
    // negative one wraps, as a C conversion to an unsigned number does.
    const std::int64_t value = Leading_Integer(Node_Text(node));
    // The upper bound is tested in 64 bits before the cast narrows the value; a text of "-1" ends
    // as 4294967295.
    field = value > std::int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<std::uint32_t>(value);
    return Wlan_Success;
}

// Writes two hex digits for each byte and reads them back: the bytes 2 and 1 become "0201". Read
// as "201", the odd first digit gives 2 and "01" gives 1, the same blob.
std::uint32_t Blob_Field(pugi::xml_node& node, std::vector<std::uint8_t>& blob, bool build) {
    if (build) {
        std::string text;
        char digits[3];
        for (std::uint8_t byte : blob) {
            // The padding to two digits matters: without it the bytes 2 and 1 would become "21",
            // which reads back as the single byte 0x21.
            std::snprintf(digits, sizeof digits, "%02X", byte);
            text += digits;
        }
        return Set_Node_Text(node, text);
    }
    blob.clear();
    std::string text = Node_Text(node);
    if (text.empty()) return Wlan_Success;
    for (char c : text) {
        // A single character that is no hex digit, a blank or line break included, leaves the blob
        // empty and still counts as success. Testing everything first means no partly converted
        // blob is kept.
        if (Hex_Digit(c) < 0) return Wlan_Success;
    }
    // An odd count: the first digit alone makes the first byte.
    std::size_t at = 0;
    if (text.size() % 2 != 0) blob.push_back(static_cast<std::uint8_t>(Hex_Digit(text[at++])));
    for (; at < text.size(); at += 2) {
        blob.push_back(static_cast<std::uint8_t>(Hex_Digit(text[at]) * 16 + Hex_Digit(text[at + 1])));
    }
    return Wlan_Success;
}

// Carries the record and the direction through the recursion. The record is held by reference and
// must outlive the walk.
class Profile_Walk {
public:
    Profile_Walk(Wlan_Network_Config& config, bool build) : config_(config), build_(build) {}

    // Walks one node; `remove` is set when the node is to leave its parent.
    std::uint32_t Wlan_Profile_Node_Walk(pugi::xml_node node, int parent_id, bool& remove, int depth);

private:
    std::uint32_t Wlan_Profile_Walk_Children(pugi::xml_node node, int id, int depth);
    bool Keep_Shared_Key() const;

    Wlan_Network_Config& config_;
    bool build_;
};

// Decides whether a built profile has a sharedKey element. Auth_Wpa and Auth_Wpa2 never have one,
// open and shared authentication only with WEP and a key given, and the remaining kinds always,
// even when no key is flagged.
bool Profile_Walk::Keep_Shared_Key() const {
    const std::uint32_t auth = config_.Authentication;
    if (auth == Auth_Wpa || auth == Auth_Wpa2) return false;
    if (auth == Auth_Open || auth == Auth_Shared) {
        return config_.Cipher == Cipher_Wep && (config_.Flags & Wlan_Flag_Key_Material) != 0;
    }
    return true;
}

std::uint32_t Profile_Walk::Wlan_Profile_Walk_Children(pugi::xml_node node, int id, int depth) {
    pugi::xml_node child = node.first_child();
    while (child) {
        // The sibling is fetched before the walk because remove_child destroys the child, and its
        // link to the next node goes with it.
        pugi::xml_node next = child.next_sibling();
        bool remove = false;
        if (std::uint32_t result = Wlan_Profile_Node_Walk(child, id, remove, depth + 1);
            result != Wlan_Success)
            return result;
        // The parent does the removing, once the walk of the child has returned, so no node is
        // destroyed while it is still in use.
        if (remove) node.remove_child(child);
        child = next;
    }
    return Wlan_Success;
}

std::uint32_t Profile_Walk::Wlan_Profile_Node_Walk(pugi::xml_node node, int parent_id, bool& remove,
                                                   int depth) {
    // The document is depth 0 and the root element 1, so the template's eapCommon:Type lies at 8.
    // Depth 32 still passes and 33 is refused, which bounds the recursion when known elements are
    // nested in each other.
    if (depth > Depth_Limit) return Wlan_Invalid_State;
    // Texts, comments and the XML declaration pass through untouched; the field helpers fetch an
    // element's text themselves.
    if (node.type() != pugi::node_element && node.type() != pugi::node_document) return Wlan_Success;
    const int id = Wlan_Profile_Node_Id(Local_Name(node));
    // Containers only pass their id down as the parent. Apart from Name, no case looks at the
    // parent, so a field element counts under any known container, and when it is repeated the
    // later one is applied last.
    switch (id) {
        case WLANProfile:
        case SSIDConfig:
        case SSID:
        case MSM:
        case Security:
        case AuthEncryption:
        case Document:
        case EapHostConfig:
        case EapMethod:
        case EAPConfig: return Wlan_Profile_Walk_Children(node, id, depth);
        case Name: {
            // Only the network's name; the profile's own name stays as it is.
            if (parent_id != SSID) return Wlan_Success;
            if (build_) {
                std::wstring text;
                if (std::uint32_t result = Ssid_To_Text(config_.Ssid, text); result != Wlan_Success)
                    return result;
                return Set_Node_Text(node, platform::To_Utf8(text));
            }
            // Unlike an unknown enum text, a bad name ends the walk: an empty one returns
            // Wlan_Invalid_Parameter, one above 32 bytes Wlan_Bad_Length.
            return Ssid_From_Text(platform::From_Utf8(Node_Text(node)), config_.Ssid);
        }
        case NonBroadcast: return Wlan_Profile_Flag_Field(node, Non_Broadcast_Flag, config_.Flags, build_);
        case KeyType: return Wlan_Profile_Flag_Field(node, Key_Type_Flag, config_.Flags, build_);
        case Protected: return Wlan_Profile_Flag_Field(node, Protected_Flag, config_.Flags, build_);
        case ConnectionType:
            return Wlan_Profile_Enum_Field(node, Connection_Type_Texts, config_.Bss_Type, build_);
        case Authentication:
            return Wlan_Profile_Enum_Field(node, Authentication_Texts, config_.Authentication, build_);
        case Encryption: return Wlan_Profile_Enum_Field(node, Encryption_Texts, config_.Cipher, build_);
        case UseOneX: return Wlan_Profile_Enum_Field(node, Use_OneX_Texts, config_.Use_OneX, build_);
        // The mode has no field in the record: a built profile keeps the template's "manual", and
        // a mode that is read is dropped.
        case ConnectionMode: return Wlan_Success;
        case SharedKey:
            // Elements leave the tree only while building; reading takes in whatever key the
            // profile holds, whichever authentication it names.
            if (build_ && !Keep_Shared_Key()) {
                remove = true;
                return Wlan_Success;
            }
            return Wlan_Profile_Walk_Children(node, id, depth);
        case KeyMaterial: {
            if (build_) return Set_Node_Text(node, platform::To_Utf8(config_.Key_Text));
            std::wstring key = platform::From_Utf8(Node_Text(node));
            // A longer key is cut to 1024 characters without an error.
            if (key.size() > Wlan_Key_Capacity) key.resize(Wlan_Key_Capacity);
            config_.Key_Text = std::move(key);
            return Wlan_Success;
        }
        case OneX:
            // Removing the element takes the whole EAP part with it, so Type, AuthorId and
            // ConfigBlob are not visited for such a network.
            if (build_ && config_.Use_OneX == 0) {
                remove = true;
                return Wlan_Success;
            }
            return Wlan_Profile_Walk_Children(node, id, depth);
        case Type: {
            // Number_Field needs a 32-bit variable to refer to and the record's field has 8 bits,
            // hence the local copy.
            std::uint32_t type = config_.Eap_Method_Type;
            std::uint32_t result = Number_Field(node, type, build_);
            config_.Eap_Method_Type = static_cast<std::uint8_t>(type);
            return result;
        }
        case AuthorId: return Number_Field(node, config_.Eap_Author_Id, build_);
        case ConfigBlob: return Blob_Field(node, config_.Eap_Blob, build_);
        case KeyIndex:
            if (build_) {
                // The index goes only with a network key. With the pass phrase bit set the element
                // is dropped before the range test, so an index above 9 does not matter there.
                if ((config_.Flags & Wlan_Flag_Pass_Phrase) != 0) {
                    remove = true;
                    return Wlan_Success;
                }
                // The profile holds one digit: a larger index has no text.
                if (config_.Key_Index > 9) return Wlan_Invalid_Parameter;
            }
            return Number_Field(node, config_.Key_Index, build_);
        default: return Wlan_Success;  // not a profile element: skipped with everything inside it
    }
}

// pugixml may hand over the output in several pieces, so write must append and not assign.
struct String_Writer : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

// Expects the name without a prefix, as Local_Name gives it. The -1 for an unknown name falls to
// the walk's default case, which skips the element.
int Wlan_Profile_Node_Id(std::string_view name) {
    for (const auto& entry : Wlan_Profile_Node_Map) {
        if (entry.name == name) return entry.id;
    }
    return -1;
}

// When building, the text is replaced only after the whole walk has succeeded. When reading, the
// record is reset before parsing, so after a failure it holds defaults or the fields read up to
// that point.
std::uint32_t Wlan_Profile_Xml(Wlan_Network_Config* config, bool build, std::wstring* text) {
    if (config == nullptr || text == nullptr) return Wlan_Invalid_Parameter;
    try {
        std::string source;
        if (build) {
            source = Profile_Template();
        } else {
            *config = Wlan_Network_Config{};
            source = platform::To_Utf8(*text);
        }
        pugi::xml_document document;
        // parse_declaration keeps the template's declaration in the tree; without it pugixml would
        // write its own on saving and the encoding attribute would be lost. Naming UTF-8 makes the
        // parser take the bytes as To_Utf8 made them, whatever encoding the text declares.
        auto loaded = document.load_buffer(
            source.data(), source.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
        if (!loaded || !document.document_element()) return Wlan_Invalid_State;

        bool remove = false;
        Profile_Walk walk(*config, build);
        if (std::uint32_t result = walk.Wlan_Profile_Node_Walk(document, No_Parent, remove, 0);
            result != Wlan_Success)
            return result;
        if (build) {
            String_Writer writer;
            // Saving escapes markup characters, so a key such as a&b can be put into the tree as
            // it is.
            document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
            *text = platform::From_Utf8(writer.text);
        }
        return Wlan_Success;
    } catch (const std::bad_alloc&) {
        // Covers the strings and vectors used on the way; pugixml reports its own failed
        // allocations through its results.
        return Wlan_Not_Enough_Memory;
    }
}
