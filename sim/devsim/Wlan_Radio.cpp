/*
 * Simulates a board's WiFi radio and its network adapters behind text requests, each answered with
 * text that ends in an "ok" or "error" line. A join is decided at once in Connect but carried out
 * later: the outcome waits in pending_ until the clock thread in Run reaches its time. State
 * changes go into a queue per listener and set its event, and "wlan notification" takes them out
 * one by one. DHCP addresses are derived from the connection state, so state_ has to change before
 * they are worked out again. One mutex, lock_, guards all of this, and the methods ending in
 * _Locked expect their caller to hold it.
 */
#include "sim/devsim/Wlan_Radio.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/drivers/Board_Link.h"
#include "platform/registry/Registry.h"
#include "platform/wlan/Wlan.h"

namespace devsim {
namespace {

using namespace platform::wlan;

std::string Radio_Ok(std::string_view detail = {}) {
    return detail.empty() ? "ok\n" : "ok " + std::string(detail) + "\n";
}
std::string Radio_Error(std::string_view detail) { return "error " + std::string(detail) + "\n"; }

// Splits at spaces only, and runs of spaces give no empty words: "a  b " yields "a" and "b". The
// words are views into the caller's text, so they must not outlive it.
std::vector<std::string_view> Radio_Words(std::string_view text) {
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

// The whole text must be an unsigned decimal number that fits 32 bits: "12" passes, while "12x",
// "-1" and an empty text fail. After a failure the value may still have been written (12 for
// "12x"), so callers go by the result alone.
bool Number_Of(std::string_view text, std::uint32_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "-" stands for no bytes, because an empty value could not be a word of its own between spaces.
// An empty string is thus a good result, and nullopt alone means the text was not hex.
std::optional<std::string> Bytes_Of_Hex(std::string_view hex) {
    if (hex == "-") return std::string();
    auto bytes = platform::board_link::From_Hex(hex);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string Hex_Of(std::string_view bytes) {
    if (bytes.empty()) return "-";
    return platform::board_link::To_Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Security names of devctl: the authentication and the cipher it implies.
struct Security_Name {
    std::string_view name;
    std::uint32_t authentication;
    std::uint32_t cipher;
};
// "wep" pairs open authentication with a cipher that needs a key, so the authentication alone does
// not tell whether a key is required; Connect looks at the cipher too.
constexpr std::array<Security_Name, 7> Security_Names = {{
    {"open", Auth_Open, Cipher_None},
    {"wep", Auth_Open, Cipher_Wep},
    {"shared", Auth_Shared, Cipher_Wep},
    {"wpa", Auth_Wpa, Cipher_Tkip},
    {"wpa-psk", Auth_Wpa_Psk, Cipher_Tkip},
    {"wpa2", Auth_Wpa2, Cipher_Aes},
    {"wpa2-psk", Auth_Wpa2_Psk, Cipher_Aes},
}};
struct Cipher_Name {
    std::string_view name;
    std::uint32_t cipher;
};
constexpr std::array<Cipher_Name, 4> Cipher_Names = {{
    {"none", Cipher_None},
    {"wep", Cipher_Wep},
    {"tkip", Cipher_Tkip},
    {"aes", Cipher_Aes},
}};

// The addresses the network's DHCP servers hand out.
constexpr const char* Ethernet_Lease[3] = {"192.168.10.20", "255.255.255.0", "192.168.10.1"};
// Address, mask and gateway, in the order Apply_Wifi_Lease_Locked indexes them.
constexpr const char* Wifi_Lease[3] = {"192.168.20.30", "255.255.255.0", "192.168.20.1"};
constexpr const char* No_Address = "0.0.0.0";

// Notifications a listener keeps before the oldest go; listeners a board serves.
constexpr std::size_t Listener_Queue_Limit = 64;
constexpr std::size_t Listener_Limit = 8;

std::string First_Text(const platform::registry::Key& key, std::wstring_view name) {
    std::vector<std::wstring> texts;
    if (key.Get_Multi_Text(name, texts) != platform::registry::Reg_Status::Success || texts.empty())
        return No_Address;
    std::string text;
    for (wchar_t c : texts.front()) {
        // The stack takes the text as typed; what cannot stand in one word of the reply is cut.
        if (c <= L' ' || c > L'~') break;
        text.push_back(static_cast<char>(c));
    }
    return text.empty() ? No_Address : text;
}

}  // namespace

Wlan_Radio::Wlan_Radio() {
    adapters_.push_back({Ethernet_Adapter_Name, true, {}, {}, {}});
    adapters_.push_back({Wifi_Adapter_Name, true, {}, {}, {}});
}

Wlan_Radio::~Wlan_Radio() { Stop(); }

// The adapter values are loaded and stopping_ is cleared before the thread exists, so Run cannot
// see an old stop and return at once. A second Start needs a Stop in between: assigning to a
// std::thread that is still joinable terminates the program.
void Wlan_Radio::Start() {
    {
        std::lock_guard guard(lock_);
        for (auto& adapter : adapters_) Load_Adapter_Locked(adapter);
        stopping_ = false;
    }
    clock_ = std::thread([this] { Run(); });
}

// The flag is set under the lock so that Run either sees it before it sleeps or is already asleep
// when the wake comes; otherwise the wake could be lost. The lock is released before the join
// because Run needs it to return. Without a running thread, the join is skipped.
void Wlan_Radio::Stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (clock_.joinable()) clock_.join();
}

void Wlan_Radio::Run() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (!pending_) {
            // With no join under way there is no deadline, so the thread sleeps until Connect or
            // Stop wakes it.
            wake_.wait(guard);
            continue;
        }
        if (wake_.wait_until(guard, pending_->at) != std::cv_status::timeout) continue;
        // The attempt may have been dropped or replaced during the sleep. With a delay of 1500 ms,
        // a join at 0 ms replaced by another at 1000 ms is due at 2500 ms, so a timeout at 1500 ms
        // must not finish it.
        if (!pending_ || std::chrono::steady_clock::now() < pending_->at) continue;
        bool succeeds = pending_->succeeds;
        pending_.reset();
        if (succeeds) {
            // Set before the lease is applied, since the WiFi address is handed out only in this
            // state.
            state_ = Cm_Connected;
            Apply_Wifi_Lease_Locked();
            Notify_Locked(Cm_Connected, connection_ssid_);
        } else {
            // A failed join ends as a lost connection does, so listeners hear "disconnected" with
            // the SSID that was tried.
            Drop_Connection_Locked();
        }
    }
}

// A bss_type of 0 matches either type, and the network added first wins. The pointer leads into
// networks_, so it holds only until that vector changes.
Wlan_Radio::Network* Wlan_Radio::Find_Locked(const std::string& ssid, std::uint32_t bss_type) {
    for (auto& n : networks_) {
        if (n.ssid == ssid && (bss_type == 0 || n.bss_type == bss_type)) return &n;
    }
    return nullptr;
}

void Wlan_Radio::Notify_Locked(std::uint32_t state, const std::string& ssid) {
    for (auto& listener : listeners_) {
        // A listener that does not read loses its oldest notices and keeps the latest 64.
        if (listener.queue.size() >= Listener_Queue_Limit) listener.queue.pop_front();
        listener.queue.push_back({state, ssid});
        (void)listener.event.Set();
    }
}

// Ends a connection or a join still under way, and takes the WiFi lease back. Clearing pending_
// keeps the clock thread from completing a join that was given up.
void Wlan_Radio::Drop_Connection_Locked() {
    // Nothing to end, so listeners get no second "disconnected".
    if (state_ == Cm_Disconnected && connection_ssid_.empty()) return;
    // Copied because the member is cleared before the listeners are told which network was left.
    std::string ssid = connection_ssid_;
    state_ = Cm_Disconnected;
    connection_ssid_.clear();
    connection_bss_ = 0;
    pending_.reset();
    Apply_Wifi_Lease_Locked();
    Notify_Locked(Cm_Disconnected, ssid);
}

// DHCP is the default when the key or its EnableDHCP value is missing. A static adapter takes its
// three values from the registry here; a DHCP one gets them from the closing call, which skips
// static adapters.
void Wlan_Radio::Load_Adapter_Locked(Adapter_Values& adapter) {
    std::wstring path =
        L"Comm\\" + std::wstring(adapter.name.begin(), adapter.name.end()) + L"\\Parms\\TcpIp";
    auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine, path);
    std::uint32_t dhcp = 1;
    if (key && key->Get_Dword(L"EnableDHCP", dhcp) != platform::registry::Reg_Status::Success) dhcp = 1;
    adapter.dhcp = dhcp != 0;
    if (!adapter.dhcp && key) {
        adapter.ip = First_Text(*key, L"IpAddress");
        adapter.mask = First_Text(*key, L"Subnetmask");
        adapter.gateway = First_Text(*key, L"DefaultGateway");
    }
    Apply_Wifi_Lease_Locked();
}

// Ethernet on DHCP has its lease at all times, WiFi only while connected, and otherwise its values
// read 0.0.0.0. Static adapters keep their values whatever the connection does.
void Wlan_Radio::Apply_Wifi_Lease_Locked() {
    for (auto& adapter : adapters_) {
        if (!adapter.dhcp) continue;
        const bool wifi = adapter.name == Wifi_Adapter_Name;
        const bool has_lease = !wifi || state_ == Cm_Connected;
        const char* const* lease = wifi ? Wifi_Lease : Ethernet_Lease;
        adapter.ip = has_lease ? lease[0] : No_Address;
        adapter.mask = has_lease ? lease[1] : No_Address;
        adapter.gateway = has_lease ? lease[2] : No_Address;
    }
}

bool Wlan_Radio::Radio_Present_Locked() const {
    for (const auto& a : adapters_) {
        if (a.name == Wifi_Adapter_Name) return a.present;
    }
    return false;
}

std::string Wlan_Radio::Adapter(std::string_view arguments) {
    auto words = Radio_Words(arguments);
    std::lock_guard guard(lock_);
    if (words.size() == 1 && words[0] == "list") {
        std::string text;
        for (const auto& a : adapters_) {
            if (!a.present) continue;
            text +=
                "adapter " + a.name + (a.dhcp ? " 1 " : " 0 ") + a.ip + " " + a.mask + " " + a.gateway + "\n";
        }
        return text + Radio_Ok();
    }
    if (words.size() == 2 && words[0] == "rebind") {
        for (auto& a : adapters_) {
            // A removed adapter cannot be rebound, whereas "present" below must find it to fit it
            // again.
            if (a.name != words[1] || !a.present) continue;
            Load_Adapter_Locked(a);
            return Radio_Ok();
        }
        return Radio_Error("no adapter " + std::string(words[1]));
    }
    if (words.size() == 3 && words[0] == "present" && (words[2] == "0" || words[2] == "1")) {
        for (auto& a : adapters_) {
            if (a.name != words[1]) continue;
            // Only the flag changes: fitting an adapter again does not read the registry, which
            // takes a "rebind".
            a.present = words[2] == "1";
            // Taking the WiFi adapter out ends its connection.
            if (!a.present && a.name == Wifi_Adapter_Name) Drop_Connection_Locked();
            return Radio_Ok();
        }
        return Radio_Error("no adapter " + std::string(words[1]));
    }
    return Radio_Error("usage: adapter list | adapter rebind NAME | adapter present NAME 0|1");
}

std::string Wlan_Radio::Wlan(std::string_view arguments) {
    auto words = Radio_Words(arguments);
    if (words.empty())
        return Radio_Error("usage: wlan list|add|set|remove|delay|connect|listen|unlisten|notification");
    std::string_view verb = words[0];
    // Configure and Connect take lock_ themselves, so they are called before it is taken here;
    // std::mutex is not recursive, and locking it twice in one thread would hang.
    if (verb == "add" || verb == "set") return Configure(verb, words);
    if (verb == "connect") return Connect(words);
    std::lock_guard guard(lock_);
    if (verb == "list" && words.size() == 1) {
        if (!Radio_Present_Locked()) return Radio_Error("no radio");
        std::string text;
        for (const auto& n : networks_) {
            text += "network " + Hex_Of(n.ssid) + " " + std::to_string(n.bss_type) + " " +
                    std::to_string(n.authentication) + " " + std::to_string(n.cipher) + " " +
                    std::to_string(n.signal) + "\n";
        }
        text += "connection " + std::to_string(state_) + " " + Hex_Of(connection_ssid_) + " " +
                std::to_string(connection_bss_) + "\n";
        return text + Radio_Ok();
    }
    // Removes the SSID under both BSS types, and ends the connection or join that uses it.
    if (verb == "remove" && words.size() == 2) {
        auto ssid = Bytes_Of_Hex(words[1]);
        if (!ssid) return Radio_Error("bad SSID");
        auto gone = std::remove_if(networks_.begin(), networks_.end(),
                                   [&](const Network& n) { return n.ssid == *ssid; });
        if (gone == networks_.end()) return Radio_Error("no such network");
        networks_.erase(gone, networks_.end());
        if (connection_ssid_ == *ssid) Drop_Connection_Locked();
        return Radio_Ok();
    }
    std::uint32_t number = 0;
    // At most ten minutes. A join already under way keeps the deadline it was given.
    if (verb == "delay" && words.size() == 2 && Number_Of(words[1], number) && number <= 600000) {
        delay_ms_ = static_cast<int>(number);
        return Radio_Ok();
    }
    if (verb == "listen" && words.size() == 2) {
        // Listening again under the same name keeps the listener and its waiting notices.
        for (const auto& l : listeners_) {
            if (l.name == words[1]) return Radio_Ok();
        }
        // A ninth listener pushes out the one registered longest ago.
        if (listeners_.size() >= Listener_Limit) listeners_.erase(listeners_.begin());
        auto event = platform::Named_Event::Create_Or_Open(words[1]);
        if (!event) return Radio_Error("no event " + std::string(words[1]));
        listeners_.push_back({std::string(words[1]), std::move(event), {}});
        return Radio_Ok();
    }
    if (verb == "unlisten" && words.size() == 2) {
        std::erase_if(listeners_, [&](const Listener& l) { return l.name == words[1]; });
        return Radio_Ok();
    }
    if (verb == "notification" && words.size() == 2) {
        for (auto& l : listeners_) {
            if (l.name != words[1]) continue;
            if (l.queue.empty()) return Radio_Ok("none");
            // Taken out by value, since pop_front destroys the entry that the reply is built from.
            Notice notice = l.queue.front();
            l.queue.pop_front();
            // One set per waiting notification: the listener's reader takes one per wake.
            if (!l.queue.empty()) (void)l.event.Set();
            return Radio_Ok(std::to_string(Notification_Connection_State) + " " +
                            std::to_string(notice.state) + " " + Hex_Of(notice.ssid));
        }
        return Radio_Error("no listener " + std::string(words[1]));
    }
    return Radio_Error("bad wlan request");
}

// Settings are parsed in full before any network is touched, so one bad setting leaves everything
// as it was. The optionals tell a setting that was not given from one given as 0 or empty, so
// "set" changes just what it names.
std::string Wlan_Radio::Configure(std::string_view verb, const std::vector<std::string_view>& words) {
    if (words.size() < 2) return Radio_Error("usage: wlan " + std::string(verb) + " SSID [name=value]...");
    auto ssid = Bytes_Of_Hex(words[1]);
    if (!ssid || ssid->empty() || ssid->size() > Ssid_Capacity) return Radio_Error("bad SSID");
    Network update;
    update.ssid = *ssid;
    std::optional<std::uint32_t> authentication, cipher, signal, bss_type;
    std::optional<std::string> key;
    std::optional<bool> fail;
    for (std::size_t i = 2; i < words.size(); ++i) {
        auto equal = words[i].find('=');
        if (equal == std::string_view::npos) return Radio_Error("bad setting " + std::string(words[i]));
        std::string_view name = words[i].substr(0, equal);
        std::string_view value = words[i].substr(equal + 1);
        bool known = false;
        if (name == "security") {
            for (const auto& s : Security_Names) {
                if (s.name != value) continue;
                authentication = s.authentication;
                // A cipher named explicitly wins in either order: both "security=wpa cipher=aes"
                // and "cipher=aes security=wpa" end with AES, not the TKIP that "wpa" implies.
                if (!cipher) cipher = s.cipher;
                known = true;
            }
        } else if (name == "cipher") {
            for (const auto& c : Cipher_Names) {
                if (c.name != value) continue;
                cipher = c.cipher;
                known = true;
            }
        } else if (name == "key") {
            key = Bytes_Of_Hex(value);
            known = key.has_value();
        } else if (name == "signal") {
            std::uint32_t n = 0;
            known = Number_Of(value, n) && n <= 100;
            signal = n;
        } else if (name == "bss" && verb == "add") {
            // The BSS type is part of a network's identity, so "set" refuses it as a bad setting.
            known = value == "ess" || value == "ibss";
            bss_type = value == "ibss" ? Bss_Independent : Bss_Infrastructure;
        } else if (name == "fail") {
            known = value == "on" || value == "off";
            fail = value == "on";
        }
        if (!known) return Radio_Error("bad setting " + std::string(words[i]));
    }
    std::lock_guard guard(lock_);
    std::vector<Network*> targets;
    if (verb == "add") {
        std::uint32_t bss = bss_type.value_or(Bss_Infrastructure);
        // One SSID may be in range once for each BSS type; "set" then changes both entries.
        if (Find_Locked(*ssid, bss) != nullptr) return Radio_Error("network already in range");
        update.bss_type = bss;
        networks_.push_back(update);
        // The address is taken after the push, which may move the vector's elements.
        targets.push_back(&networks_.back());
    } else {
        for (auto& n : networks_) {
            if (n.ssid == *ssid) targets.push_back(&n);
        }
        if (targets.empty()) return Radio_Error("no such network");
    }
    for (Network* n : targets) {
        if (authentication) n->authentication = *authentication;
        if (cipher) n->cipher = *cipher;
        if (key) n->key = *key;
        if (signal) n->signal = *signal;
        if (fail) n->fail = *fail;
    }
    return Radio_Ok();
}

// An "ok" means that joining has begun, not that it will succeed. A wrong key or security still
// goes through "connecting" and ends in "disconnected" after the delay.
std::string Wlan_Radio::Connect(const std::vector<std::string_view>& words) {
    std::uint32_t bss = 0, authentication = 0, cipher = 0;
    // Without exactly six words both become nullopt, and the check below stops before it indexes
    // words that are not there.
    std::optional<std::string> ssid = words.size() == 6 ? Bytes_Of_Hex(words[1]) : std::nullopt;
    std::optional<std::string> key = words.size() == 6 ? Bytes_Of_Hex(words[5]) : std::nullopt;
    if (!ssid || !key || !Number_Of(words[2], bss) || !Number_Of(words[3], authentication) ||
        !Number_Of(words[4], cipher)) {
        return Radio_Error("usage: wlan connect SSID BSS AUTH CIPHER KEY");
    }
    std::lock_guard guard(lock_);
    if (!Radio_Present_Locked()) return Radio_Error("no radio");
    Network* network = Find_Locked(*ssid, bss);
    // A signal of 0 keeps a network in the list but out of reach.
    if (network == nullptr || network->signal == 0) return Radio_Error("not in range");
    if (connection_ssid_ == *ssid && connection_bss_ == bss && state_ != Cm_Disconnected)
        return Radio_Error("connected");
    // Joining another network leaves the current one first.
    Drop_Connection_Locked();
    bool key_fits = true;
    const bool needs_key = network->authentication == Auth_Wpa_Psk ||
                           network->authentication == Auth_Wpa2_Psk ||
                           network->authentication == Auth_Wpa_None || network->cipher == Cipher_Wep;
    // The key is compared byte for byte; for networks that need none, whatever was sent is
    // ignored.
    if (needs_key) key_fits = *key == network->key;
    // The board has no 802.1X server: enterprise networks never let the device in.
    const bool enterprise = network->authentication == Auth_Wpa || network->authentication == Auth_Wpa2;
    // Settled here with the network's present values, so a later "wlan set" does not alter a join
    // under way.
    const bool succeeds = !network->fail && !enterprise && key_fits &&
                          authentication == network->authentication && cipher == network->cipher;
    state_ = Cm_Connecting;
    connection_ssid_ = *ssid;
    connection_bss_ = bss;
    pending_ = Pending{succeeds, std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms_)};
    Notify_Locked(Cm_Connecting, connection_ssid_);
    // The clock thread may be asleep without a deadline, or with an earlier one, and must take up
    // the new one.
    wake_.notify_all();
    return Radio_Ok();
}

}  // namespace devsim
