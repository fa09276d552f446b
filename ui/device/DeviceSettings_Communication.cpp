/*
 * Runs the network settings page: it shows the selected adapter's addresses, writes changed ones
 * to the registry and rebinds the adapter, stores the device identifier, and lists and joins WiFi
 * networks. Select_Interface is the hub, re-reading the adapters, starting WLAN support for WiFi
 * and refilling the fields. A join goes from Prepare_Connect to the connect thread, while the
 * status thread reads the notifications. Both threads share context with the page; the lists are
 * used under Wlan_Network_List_Lock, the pending connection under Context_Lock. Work on the
 * controls returns to the UI thread through On_Page, and the threads must end before the page
 * goes.
 */
#include "ui/device/DeviceSettings_Communication.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Dispatcher.h"
#include "settings/Configuration_Manager.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"

using page_elements::Is_Checked;
using page_elements::Text_Of;
using platform::wlan::Auth_Wpa2_Psk;
using platform::wlan::Auth_Wpa_None;
using platform::wlan::Auth_Wpa_Psk;
using platform::wlan::Available_Network;
using platform::wlan::Bss_Any;
using platform::wlan::Cipher_Aes;
using platform::wlan::Cipher_Tkip;
using platform::wlan::Cm_Buffer_Too_Small;
using platform::wlan::Cm_Connected;
using platform::wlan::Cm_Disconnected;
using platform::wlan::IOCTL_NDIS_REBIND_ADAPTER;
using platform::wlan::Network_Connected;
using platform::wlan::Network_Has_Profile;
using platform::wlan::Notification_Bytes;
using platform::wlan::Notification_Name_Offset;
using platform::wlan::Notification_State_Offset;
using platform::wlan::Notification_Type_Offset;
using platform::wlan::Wifi_Adapter_Name;
using platform::wlan::Wifi_Connection_Type;
using platform::wlan::Wlan_Success;
using platform::xaml::Dispatcher;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;
using platform::xaml::TextBox;

namespace {

constexpr std::chrono::milliseconds Ip_Update_Settle{15000};
constexpr std::chrono::milliseconds Connect_Timeout{120000};
// After an attempt from the screen the page stays busy this long before it refreshes, so the
// radio's outcome is in the refreshed list.
constexpr platform::Milliseconds Connect_Settle_Ms = 10000;
// With 50 ms before each try but the first, 21 tries spread over 20 pauses, about one second.
constexpr int Open_Attempts = 21;

// Named objects of the page's own: unique in the program (several pages live one after another).
std::atomic<unsigned> page_serial{0};

// The leading decimal digits of a text as the platform converts them; 0 without any.
std::int32_t Leading_Integer(const std::wstring& text) {
    const wchar_t* p = text.c_str();
    while (*p == L' ' || *p == L'\t') ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
    std::int64_t value = 0;
    // Kept to 32 bits in each round, so a long number wraps instead of overflowing the 64-bit
    // value: 4294967297 ends as 1.
    for (; *p >= L'0' && *p <= L'9'; ++p) value = (value * 10 + (*p - L'0')) & 0xFFFFFFFF;
    const auto bits = static_cast<std::uint32_t>(value);
    // The sign is applied on unsigned bits, where wrapping is defined: for "-5", 0 - 5 gives
    // 4294967291, which reads as -5 when signed.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace

// An address can come round again for a later page, so the serial number makes the prefix differ
// even then; the WLAN events of this page are named from it.
DeviceSettings_Communication::DeviceSettings_Communication()
    : event_prefix_(L"CommPage." + std::to_wstring(reinterpret_cast<std::uintptr_t>(this)) + L"." +
                    std::to_wstring(page_serial.fetch_add(1)) + L".") {}

// The timers are cancelled first, then Stop_Wlan_Support joins the threads, because their
// callbacks and loops use members of this page. The last owner is gone by now, so an On_Page call
// still made by a thread finds no page to lock.
DeviceSettings_Communication::~DeviceSettings_Communication() {
    (void)ipUpdateTimer_.Cancel();
    Kill_Connect_Timer();
    Stop_Wlan_Support();
    // A join from the screen that was still running: neither its thread nor its timer is left to
    // end the home screen's busy state, which would otherwise hold its countdowns for ever.
    if (isWifiConnecting != 0) {
        Dispatcher* dispatcher = Dispatcher::Current();
        if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
            Home_Not_Loading();
        } else {
            (void)dispatcher->Post(&DeviceSettings_Communication::Home_Not_Loading);
        }
    }
}

HRESULT DeviceSettings_Communication::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DEVICESETTINGS_COMMUNICATION_ELEMENTS).Result();
}

HRESULT DeviceSettings_Communication::OnLoaded() {
    const HRESULT result = InitializeComponent();
    if (Communication_Ethernet) {
        Communication_Ethernet->Checked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)Communication_Ethernet_Checked(&s, &a); });
    }
    if (Communication_Wifi) {
        Communication_Wifi->Checked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)Communication_Wifi_Checked(&s, &a); });
    }
    if (Ethernet_DHCP)
        Ethernet_DHCP->Click.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)Ethernet_DHCP_Click(&s, &a); });
    if (wifi_Connect)
        wifi_Connect->Click.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)wifi_Connect_Click(&s, &a); });
    if (UpdateIP)
        UpdateIP->Click.Add([this](Element& s, Routed_Event_Args& a) { (void)UpdateIP_Click(&s, &a); });
    if (setID) setID->Click.Add([this](Element& s, Routed_Event_Args& a) { (void)setID_Click(&s, &a); });

    if (const auto home = device_page::Home()) {
        Param_Store::Communication_Parameter_List list{};
        (void)home->Configuration().Initialize_Communication(list);
        (void)home->Configuration().Communication_Configuration_Get(list);
        if (deviceID) deviceID->Set_Text(std::to_wstring(list.Records[0].Device_Identifier));
    }
    hCommMessageQueue =
        Message_Queue_Manager::get_Instance()->Create_Queue(false, named_objects::Comm_Message_Queue);
    // Starts on the wired adapter. Without one, Show_Adapter_Addresses leaves the enabled state of
    // the address boxes alone, and the DHCP handler called next sets it from the check box; its
    // arguments are null because no event stands behind it.
    Select_Interface(false);
    (void)Ethernet_DHCP_Click(nullptr, nullptr);
    return result;
}

// ---- Adapters and addressing -----------------------------------------------------------------

void DeviceSettings_Communication::Find_Adapters() {
    adapterInfoBuffer.clear();
    wifiAdapter.reset();
    ethernetAdapter.reset();
    // currentAdapter points into one of the two optionals reset above, so it is dropped with them;
    // a caller has to select an adapter again afterwards, as Select_Interface does.
    currentAdapter = nullptr;
    // The board answers or it does not: a second query is the retry the adapter call asks for.
    if (!Get_Adapters_Info(adapterInfoBuffer) && !Get_Adapters_Info(adapterInfoBuffer))
        adapterInfoBuffer.clear();
    for (const Adapter_Info& adapter : adapterInfoBuffer) {
        if (adapter.name == Wifi_Adapter_Name) {
            wifiAdapter = adapter;
        } else {
            // Anything not named as the WiFi adapter counts as wired; of several such adapters the
            // last one listed stays.
            ethernetAdapter = adapter;
        }
    }
    device_page::Show(Communication_Wifi.get(), wifiAdapter.has_value());
}

// Interface 0 checks Ethernet and 1 checks WiFi; another value leaves the choice as it stands.
// Collect_Record maps the buttons back to the same numbers.
void DeviceSettings_Communication::Load_Record(const Param_Store::Communication_Parameters* record) {
    if (record == nullptr) return;
    if (record->Interface == 0) {
        if (Communication_Ethernet) Communication_Ethernet->Set_Is_Checked(true);
        if (Ethernet) Ethernet->Set_Visibility(platform::xaml::Visibility::Visible);
    } else if (record->Interface == 1) {
        if (Communication_Wifi) Communication_Wifi->Set_Is_Checked(true);
    }
}

Param_Store::Communication_Parameters DeviceSettings_Communication::Collect_Record(
    const Param_Store::Communication_Parameters& base) const {
    // The whole record is copied but its reserved block, which no record store touches.
    Param_Store::Communication_Parameters record;
    Param_Store::Assign_Communication_Fields(record, base);
    if (page_elements::Is_Checked(Communication_Ethernet)) {
        record.Interface = 0;
    } else if (page_elements::Is_Checked(Communication_Wifi)) {
        record.Interface = 1;
    }
    return record;
}

// Find_Adapters comes first, as it empties currentAdapter and both optionals. For WiFi the support
// must be started before the list is read, and the addresses come last because they need the
// pointer chosen just above; a missing adapter leaves it null and the fields blank.
void DeviceSettings_Communication::Select_Interface(bool wifi) {
    Find_Adapters();
    (void)Go_To_State(wifi ? L"_Wifi" : L"_Ethernet", true);
    if (wifi) {
        (void)Start_Wlan_Support();
        Refresh_Network_List();
        currentAdapter = wifiAdapter ? &*wifiAdapter : nullptr;
    } else {
        currentAdapter = ethernetAdapter ? &*ethernetAdapter : nullptr;
    }
    Show_Adapter_Addresses(currentAdapter);
}

void DeviceSettings_Communication::Show_Adapter_Addresses(const Adapter_Info* adapter) {
    const auto set = [](const std::shared_ptr<TextBox>& box, const std::string& text) {
        if (box) box->Set_Text(platform::From_Utf8(text));
    };
    if (adapter != nullptr) {
        if (Ethernet_DHCP) Ethernet_DHCP->Set_Is_Checked(adapter->dhcp_enabled);
        for (const auto& box : {ipAddress, subnet, gateway}) {
            if (box) box->Set_Is_Enabled(!adapter->dhcp_enabled);
        }
        set(ipAddress, adapter->ip_address);
        set(subnet, adapter->ip_mask);
        set(gateway, adapter->gateway);
    } else {
        set(ipAddress, {});
        set(subnet, {});
        set(gateway, {});
        if (Ethernet_DHCP) Ethernet_DHCP->Set_Is_Checked(false);
    }
}

HRESULT DeviceSettings_Communication::Communication_Ethernet_Checked(Element* sender, Args* args) {
    if (sender == nullptr || args == nullptr) return platform::xaml::E_INVALIDARG;
    Select_Interface(false);
    return S_OK;
}

HRESULT DeviceSettings_Communication::Communication_Wifi_Checked(Element* sender, Args* args) {
    if (sender == nullptr || args == nullptr) return platform::xaml::E_INVALIDARG;
    Select_Interface(true);
    return S_OK;
}

HRESULT DeviceSettings_Communication::Ethernet_DHCP_Click(Element* sender, Args* args) {
    const bool dhcp = Is_Checked(Ethernet_DHCP);
    for (const auto& box : {ipAddress, subnet, gateway}) {
        if (box) box->Set_Is_Enabled(!dhcp);
    }
    return Handler_Result(sender, args);
}

// Stores the settings under the adapter's registry key, has NDIS rebind the adapter so that they
// take effect, and shows the addresses it then has. The registry and the rebind are tried
// separately, and the button is held back for the settle time in either case.
HRESULT DeviceSettings_Communication::UpdateIP_Click(Element* sender, Args* args) {
    if (currentAdapter == nullptr) return platform::xaml::E_INVALIDARG;
    // A copy, because Select_Interface further down resets the adapter that currentAdapter points
    // to.
    const std::string adapter_name = currentAdapter->name;
    const std::wstring wide_name = platform::From_Utf8(adapter_name);
    const std::wstring path = (L"Comm\\" + wide_name + L"\\Parms\\TcpIp").substr(0, 256);
    if (auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine, path)) {
        const bool dhcp = Is_Checked(Ethernet_DHCP);
        (void)key->Set_Dword(L"EnableDHCP", dhcp ? 1 : 0);
        // With DHCP on, static values stored earlier stay in the registry untouched.
        if (!dhcp) {
            (void)key->Set_Multi_Text(L"IpAddress", {Text_Of(ipAddress)});
            (void)key->Set_Multi_Text(L"Subnetmask", {Text_Of(subnet)});
            (void)key->Set_Multi_Text(L"DefaultGateway", {Text_Of(gateway)});
        }
    }
    if (auto ndis = platform::Open_Device(L"NDS0:")) {
        // The request takes a list of names, each ended by a zero and the list by one more. A name
        // of 5 characters thus gives 7 units, or 14 bytes, and both zeros must be counted in the
        // size.
        std::u16string input = platform::To_Utf16(wide_name);
        input.push_back(u'\0');
        input.push_back(u'\0');
        const bool rebound = platform::Device_Io_Control(ndis, IOCTL_NDIS_REBIND_ADAPTER, input.data(),
                                                         input.size() * sizeof(char16_t), nullptr, 0);
        (void)platform::Close_Device(ndis);
        if (rebound) {
            // The stack takes the values up a moment after the rebind.
            platform::Sleep(1000);
            Select_Interface(adapter_name == Wifi_Adapter_Name);
        }
    }
    if (UpdateIP) UpdateIP->Set_Is_Enabled(false);
    device_page::Show(UpdateIPStat.get(), true);
    ipUpdateTimer_.Start(Ip_Update_Settle, [this] {
        On_Page([](DeviceSettings_Communication& page) { page.Ip_Update_Timer_Proc(); });
    });
    (void)sender;
    (void)args;
    return S_OK;
}

void DeviceSettings_Communication::Ip_Update_Timer_Proc() {
    Find_Adapters();
    Select_Interface(!Is_Checked(Communication_Ethernet));
    if (UpdateIP) UpdateIP->Set_Is_Enabled(true);
    device_page::Show(UpdateIPStat.get(), false);
}

HRESULT DeviceSettings_Communication::setID_Click(Element* sender, Args* args) {
    const auto home = device_page::Home();
    if (home && deviceID) {
        const std::int32_t id = Leading_Integer(deviceID->Get_Text());
        Param_Store::Communication_Parameter_List list{};
        (void)home->Configuration().Communication_Configuration_Get(list);
        // Read afresh and compared, so an unchanged identifier causes neither a write nor a
        // message.
        if (id != list.Records[0].Device_Identifier) {
            Param_Store::Communication_Parameters record = list.Records[0];
            record.Device_Identifier = id;
            // The message goes out only after the record was stored, and it carries the low byte
            // alone: 300 is stored as 300 and sent as 44.
            if (home->Configuration().Communication_Configuration_Set(record) == 0 && hCommMessageQueue) {
                (void)Message_Queue_Manager::get_Instance()->Write_Byte(hCommMessageQueue,
                                                                        static_cast<std::uint8_t>(id & 0xFF));
            }
        }
    }
    return Handler_Result(sender, args);
}

// ---- The WiFi panel --------------------------------------------------------------------------

void DeviceSettings_Communication::Refresh_Network_List() {
    // Start_Wlan_Support takes this same lock below, and Prepare_Connect is called with it held,
    // so it has to be one that a thread can lock again.
    std::lock_guard lists(Wlan_Network_List_Lock());
    if (!context.Client) (void)Start_Wlan_Support();
    (void)Wlan_Refresh_Interface(context);
    if (context.Has_Available && context.Client) {
        // A stored connection that cannot be read ends its list there; the other list is built.
        (void)Wlan_Build_Visible_List(context, context.Available);
        (void)Wlan_Build_Preferred_List(context, context.Config_Names);
    }
    context.Connect_Issued = false;
    if (!context.Has_Available || !availableNetworks) return;
    // Row 0 is this prompt, so network i of context.Available stands in row i + 1;
    // wifi_Connect_Click takes the 1 off again.
    std::vector<std::wstring> rows{L"Select Network"};
    connectedNetworkIndex = -1;
    int select = 0;
    connected_name_.clear();
    for (std::size_t i = 0; i < context.Available.size(); ++i) {
        const Available_Network& entry = context.Available[i];
        const std::wstring name = Wlan_Ssid_Text(entry.ssid);
        if ((entry.flags & Network_Connected) != 0) {
            connectedNetworkIndex = static_cast<int>(i);
            connected_name_ = name;
        } else if (!connected_name_.empty() && name == connected_name_) {
            // The connected network may be listed again further down under the same name. That
            // later entry is preselected: connected at 0 and repeated at 2 gives row 3.
            select = static_cast<int>(i) + 1;
        }
        // An entry with a profile gets a blank text but keeps its row, since leaving it out would
        // shift the rows against context.Available.
        rows.push_back((entry.flags & Network_Has_Profile) != 0 ? std::wstring{} : name);
    }
    device_page::Fill_List_Texts(availableNetworks.get(), rows);
    if (connectedNetworkIndex == -1) {
        if (wifiInfo) wifiInfo->Set_Text(L"WIFI is not connected.");
        (void)availableNetworks->Set_Selected_Index(0);
    } else {
        if (wifiInfo) wifiInfo->Set_Text(L"WIFI is Connected to " + connected_name_);
        (void)availableNetworks->Set_Selected_Index(select);
    }
}

HRESULT DeviceSettings_Communication::wifi_Connect_Click(Element* sender, Args* args) {
    std::lock_guard lists(Wlan_Network_List_Lock());
    // From row to network: row 3 is network 2, and the prompt gives -1, which Prepare_Connect
    // refuses.
    const int index = page_elements::Selected_Index(availableNetworks) - 1;
    const std::wstring key = Text_Of(securityKey);
    // Choosing the network already joined changes nothing; without this return Prepare_Connect
    // would delete the live connection and build it anew. SSIDs are compared, not indexes, because
    // one network can fill two entries.
    if (connectedNetworkIndex != -1 && index >= 0 &&
        static_cast<std::size_t>(index) < context.Available.size() &&
        static_cast<std::size_t>(connectedNetworkIndex) < context.Available.size() &&
        context.Available[static_cast<std::size_t>(index)].ssid ==
            context.Available[static_cast<std::size_t>(connectedNetworkIndex)].ssid) {
        return Handler_Result(sender, args);
    }
    if (wifiInfo) wifiInfo->Set_Text(L"Connecting to WiFi Network...");
    // Timer, busy state and disabled button are set only when the request went out, for then an
    // outcome or the timeout will follow to end the busy state.
    if (Prepare_Connect(index, key, false)) {
        connectTimerId.Start(Connect_Timeout, [this] {
            On_Page([](DeviceSettings_Communication& page) { page.Connect_Timeout_Proc(); }, true);
        });
        isWifiConnecting = 1;
        if (const auto home = device_page::Home()) {
            home->Show_Busy(L"Connecting to Wifi Network");
        }
        if (wifi_Connect) wifi_Connect->Set_Is_Enabled(false);
    }
    return Handler_Result(sender, args);
}

// Splits the 96 bytes into a name of 32 and a key of 64, then asks to join that network if it is
// in range. 0 is returned only without a WiFi adapter; 1 says the request was taken, not that the
// network was joined.
int DeviceSettings_Communication::Connect_Remote_WiFi(std::span<const std::uint8_t, 96> credentials) {
    // A page created for the PC's request has not looked for its adapters yet.
    if (!wifiAdapter) Find_Adapters();
    if (!wifiAdapter) return 0;
    Select_Interface(true);
    const auto text_of = [](std::span<const std::uint8_t> bytes) {
        // A field ends at its first zero byte or, without one, at its full length, so a 32-byte
        // name needs no terminator.
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        return std::string(bytes.begin(), end);
    };
    const std::string name = text_of(credentials.subspan(0, 32));
    std::string key_bytes = text_of(credentials.subspan(32, 64));
    std::lock_guard lists(Wlan_Network_List_Lock());
    int index = -1;
    for (std::size_t i = 0; i < context.Available.size(); ++i) {
        if (context.Available[i].ssid.View() == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (connectedNetworkIndex != -1 &&
        static_cast<std::size_t>(connectedNetworkIndex) < context.Available.size() &&
        context.Available[static_cast<std::size_t>(connectedNetworkIndex)].ssid.View() == name) {
        // Already joined: no new connection will make the status thread set this event, so it is
        // set here.
        if (auto stat = platform::Named_Event::Create_Or_Open(named_objects::Update_Wifi_Stat))
            (void)stat.Set();
        return 1;
    }
    // A name out of range joins nothing: taking the first network in range instead would store
    // the PC's key under another network's profile.
    if (index >= 0) {
        std::wstring key(key_bytes.begin(), key_bytes.end());
        (void)Prepare_Connect(index, key, true);
        std::fill(key.begin(), key.end(), L'\0');
    }
    std::fill(key_bytes.begin(), key_bytes.end(), '\0');
    return 1;
}

// Returns true only when the connect request was accepted. The checks up to the interface type
// come before anything is deleted, so a refused choice leaves the present connection as it is.
bool DeviceSettings_Communication::Prepare_Connect(int index, const std::wstring& key, bool remote) {
    std::lock_guard lists(Wlan_Network_List_Lock());
    // No row, "Select Network" or a list that changed under the selection joins nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= context.Available.size()) return false;
    const Available_Network& entry = context.Available[static_cast<std::size_t>(index)];
    Wlan_Config_Node* node = nullptr;
    if (!Wlan_Find_Config_Node(context.Visible, entry.ssid, entry.bss_type, node)) return false;
    // Only the low three bits are compared. Bss_Any takes a network of any type; otherwise the
    // types must be equal.
    const std::uint32_t interface_bss = context.Bss_Type & 0x7;
    if (interface_bss != Bss_Any && interface_bss != node->Config.Bss_Type) return false;
    Wlan_Network_Config config = node->Config;
    if (connectedNetworkIndex != -1 &&
        static_cast<std::size_t>(connectedNetworkIndex) < context.Available.size()) {
        (void)Wlan_Delete_Connection(
            context, Wlan_Ssid_Text(context.Available[static_cast<std::size_t>(connectedNetworkIndex)].ssid));
        (void)Wlan_Refresh_Config_Names(context);
    }
    // These combinations work with a pass phrase: both PSK modes, WPA-None with TKIP, and AES
    // under any authentication. For others key is ignored and the configuration goes on as it was
    // found.
    if (config.Authentication == Auth_Wpa_Psk || config.Authentication == Auth_Wpa2_Psk ||
        (config.Authentication == Auth_Wpa_None && config.Cipher == Cipher_Tkip) ||
        config.Cipher == Cipher_Aes) {
        config.Flags =
            (config.Flags | Wlan_Flag_Key_Material | Wlan_Flag_Pass_Phrase) & ~Wlan_Flag_Key_Protected;
        config.Key_Text = key.substr(0, Wlan_Key_Capacity);
        config.Key_Length = static_cast<std::uint32_t>(config.Key_Text.size());
    }
    const std::uint32_t added = Wlan_Add_Config_Node(context, 3, Wlan_List_Preferred, config);
    Wlan_Config_Node wipe{0, 0, std::move(config)};
    Wlan_Free_Config_Node(wipe);
    if (added == Wlan_Success) {
        // The front of Preferred is stored, so the node just added has to stand there.
        if (Wlan_Store_Connection_Config(context.Preferred.front().Config, context) != Wlan_Success)
            return false;
        (void)Wlan_Refresh_Config_Names(context);
    }
    // Set before the request, because the threads read it as soon as an event wakes them.
    if (remote) isRemoteWifiRequest = 1;
    return Wlan_Request_Connect(context) == Wlan_Success;
}

void DeviceSettings_Communication::Connect_Timeout_Proc() {
    Find_Adapters();
    Select_Interface(true);
    End_Join();
}

void DeviceSettings_Communication::Kill_Connect_Timer() { (void)connectTimerId.Cancel(); }

void DeviceSettings_Communication::End_Join() {
    isWifiConnecting = 0;
    Home_Not_Loading();
}

void DeviceSettings_Communication::Home_Not_Loading() {
    if (const auto home = device_page::Home()) home->End_Busy();
}

void DeviceSettings_Communication::On_Page(std::function<void(DeviceSettings_Communication&)> action,
                                           bool end_busy_without_page) {
    // Weak, so a queued action does not keep a closed page alive; run locks it and holds it only
    // while the action works.
    std::weak_ptr<Element> self = weak_from_this();
    const auto run = [self, action = std::move(action), end_busy_without_page] {
        if (auto page = std::static_pointer_cast<DeviceSettings_Communication>(self.lock())) {
            action(*page);
        } else if (end_busy_without_page) {
            // The busy state of a join outlives a page closed meanwhile; the home screen's part
            // of it still ends.
            Home_Not_Loading();
        }
    };
    // Without a dispatcher the action runs on the calling thread, and on the UI thread it runs at
    // once instead of being queued.
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
        run();
    } else {
        (void)dispatcher->Post(run);
    }
}

// ---- WLAN support ----------------------------------------------------------------------------

bool DeviceSettings_Communication::Start_Wlan_Support() {
    std::lock_guard lists(Wlan_Network_List_Lock());
    if (context.Client || context.Session) return true;
    Wlan_Log_Init();
    if (!Load_Wlan_Api()) return false;
    Wlan_Clear_Context(context);
    bool opened = false;
    for (int attempt = 0; attempt < Open_Attempts && !opened; ++attempt) {
        if (attempt > 0) platform::Sleep(50);
        opened = Wlan_Open(platform::From_Utf8(Wifi_Adapter_Name), context);
    }
    // No interface: a later call tries again.
    if (!opened) {
        // Undoes the load, so that the next call starts again from the beginning.
        Unload_Wlan_Api();
        return true;
    }

    stop_connect_ = platform::Named_Event::Create_Or_Open(event_prefix_ + L"StopConnect");
    stop_status_ = platform::Named_Event::Create_Or_Open(event_prefix_ + L"StopStatus");
    if (!stop_connect_ || !stop_status_) return false;
    (void)context.Client->Register_Notification(0x18, true, &Wlan_Notification_Callback, &context);
    context.Connect_Event = platform::Named_Event::Create_Or_Open(event_prefix_ + L"Connect");
    context.Notify_Event = platform::Named_Event::Create_Or_Open(event_prefix_ + L"Notify");
    if (!context.Connect_Event || !context.Notify_Event ||
        context.Session->Register_Notifications_Listener(event_prefix_ + L"Notify") != Wlan_Success) {
        return false;
    }
    context.Listener_Registered = true;
    // Cleared before the threads start; after an earlier stop they would otherwise return at their
    // first wake.
    stopping_ = false;
    connect_thread_ = platform::Thread::Start([this] { Wlan_Connect_Thread_Proc(); });
    status_thread_ = platform::Thread::Start([this] { Wlan_Status_Thread_Proc(); });
    if (!connect_thread_ || !status_thread_) {
        platform::trace::Debug_Output("NETUIQC: Could not create thread");
        return false;
    }
    return true;
}

// Ends the threads, then takes the context apart. The flag is raised before the events, so a
// thread woken by any of its events finds it set and returns.
void DeviceSettings_Communication::Stop_Wlan_Support() {
    isRemoteWifiRequest = 0;
    stopping_ = true;
    if (stop_connect_) (void)stop_connect_.Set();
    if (stop_status_) (void)stop_status_.Set();
    // Joined, not left running: they reach into this page's context.
    if (connect_thread_) connect_thread_.Join();
    if (status_thread_) status_thread_.Join();
    // Taken only after the joins, so a thread that needs this lock cannot be waiting for it while
    // this one waits for the thread.
    std::lock_guard lists(Wlan_Network_List_Lock());
    // Read before the context is cleared. Start_Wlan_Support unloads the API itself when no
    // interface opened, and a second unload must not follow.
    const bool started = context.Client || context.Session;
    if (context.Listener_Registered && context.Session) context.Session->Unregister_Notifications_Listener();
    context.Connect_Event = {};
    context.Notify_Event = {};
    Wlan_Log_Close();
    adapterInfoBuffer.clear();
    Wlan_Clear_Context(context);
    if (started) Unload_Wlan_Api();
}

// Each wake by Connect_Event serves the pending connection: the thread looks for the matching
// candidate, acquires it and, for a join from the screen, ends the busy state after the settle
// time.
void DeviceSettings_Communication::Wlan_Connect_Thread_Proc() {
    for (;;) {
        platform::Named_Event* events[] = {&stop_connect_, &context.Connect_Event};
        const auto woken = platform::Wait_Any(events, platform::Infinite);
        if (woken.result != platform::Wait_Result::Signalled || woken.index != 1 || stopping_) return;
        std::wstring name;
        {
            // The name is copied and the pending entry cleared under the lock, which the braces
            // release before the longer calls that follow.
            std::lock_guard guard(context.Context_Lock);
            if (context.Pending) {
                name = Wlan_Ssid_Text(context.Pending->Config.Ssid);
                Wlan_Clear_Pending_Connect(context);
            }
        }
        std::vector<std::wstring> candidates;
        if (!name.empty() && context.Session &&
            context.Session->Get_Candidate_Connections(candidates) == Wlan_Success) {
            for (const std::wstring& candidate : candidates) {
                std::vector<std::uint8_t> details;
                if (Wlan_Get_Details_By_Handle(context, candidate, details) != Wlan_Success) break;
                if (Wlan_Details_Type(details) == Wifi_Connection_Type &&
                    Wlan_Details_Name(details) == name) {
                    // Accepted, already acquired or refused, the attempt ends here.
                    (void)context.Session->Acquire_Connection(candidate);
                    break;
                }
            }
        }
        // A remote join set neither the timer nor the busy state, so there is nothing to end.
        if (isRemoteWifiRequest == 0) {
            // Cancelled before the settle time, or the timeout could fire within it.
            On_Page([](DeviceSettings_Communication& page) { page.Kill_Connect_Timer(); });
            // The settle time, cut short when the page goes.
            if (stop_connect_.Wait(Connect_Settle_Ms) == platform::Wait_Result::Signalled) return;
            On_Page(
                [](DeviceSettings_Communication& page) {
                    if (page.wifi_Connect) page.wifi_Connect->Set_Is_Enabled(true);
                    // Refreshing comes before End_Join, so the busy state covers it until the new
                    // list is in place.
                    page.Find_Adapters();
                    page.Select_Interface(true);
                    page.End_Join();
                },
                true);
        }
    }
}

// Turns notifications into signals: one for a finished remote join and one that wakes the connect
// thread when the awaited disconnect has come.
void DeviceSettings_Communication::Wlan_Status_Thread_Proc() {
    for (;;) {
        platform::Named_Event* events[] = {&stop_status_, &context.Notify_Event};
        const auto woken = platform::Wait_Any(events, platform::Infinite);
        if (woken.result != platform::Wait_Result::Signalled || woken.index != 1 || stopping_) return;
        // Every waiting notification: one set of the event may stand for several.
        for (;;) {
            std::vector<std::uint8_t> buffer(Notification_Bytes, 0);
            std::uint32_t size = Notification_Bytes;
            std::uint32_t result = Cm_Buffer_Too_Small;
            // The call reports the size it needs in size, and the buffer grows to it for the next
            // try; five tries bound the loop if the size keeps changing.
            for (int reads = 0; reads < 5 && result == Cm_Buffer_Too_Small; ++reads) {
                buffer.assign(std::max<std::uint32_t>(size, Notification_Bytes), 0);
                const std::uint32_t one = 1;
                std::memcpy(buffer.data(), &one, sizeof one);
                result = context.Session->Get_Notification(buffer, size);
            }
            if (result != Wlan_Success) break;
            std::uint32_t type = 0, state = 0;
            std::memcpy(&type, buffer.data() + Notification_Type_Offset, sizeof type);
            std::memcpy(&state, buffer.data() + Notification_State_Offset, sizeof state);
            if (type < 100 || type > 102) continue;
            if (state == Cm_Connected && isRemoteWifiRequest != 0) {
                if (auto stat = platform::Named_Event::Create_Or_Open(named_objects::Update_Wifi_Stat))
                    (void)stat.Set();
            }
            std::lock_guard guard(context.Context_Lock);
            if (context.Waiting_For_Disconnect && context.Pending && state == Cm_Disconnected &&
                Wlan_Name_At(buffer, Notification_Name_Offset) ==
                    Wlan_Ssid_Text(context.Pending->Config.Ssid)) {
                // Reset so that a repeated notice does not wake the connect thread a second time
                // for the same request.
                context.Waiting_For_Disconnect = false;
                (void)context.Connect_Event.Set();
            }
        }
    }
}
