#pragma once

// The communication settings: the device identifier announced to the remote-control server, the
// Ethernet and WiFi adapters' addressing (written under the adapter's TCP/IP registry key and
// applied by a rebind), and the WiFi panel: the networks in range, the network joined, and
// joining one with a key, from the screen or for the PC (Connect_Remote_WiFi).
//
// The WLAN support behind the panel keeps two lists of network configurations: the networks in
// range (visible) and the stored connections, most recently chosen first (preferred). Joining
// stores the network as a connection of the connection manager named after its SSID, whose
// profile XML carries the key, and hands it to the connect thread, which acquires it. A status
// thread watches the connection manager's notifications and reports a connection that comes up
// for a PC's request ("UpdateWifiStat").
//
// Timers and threads reach the page through the UI thread's dispatcher and a weak reference, so
// nothing they do touches a page that is gone; the page's destruction stops and joins them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "platform/timer/Timer.h"
#include "platform/wlan/Wlan.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/communication/Communication_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/device/Wlan_Network_Config.h"
#include "ui/device/Wlan_Support.h"
#include "ui/home/Remote_Wifi_Target.h"

// clang-format off
#define DEVICESETTINGS_COMMUNICATION_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, CommunicationType) X(TextBlock, deviceIDTb) X(TextBox, deviceID) \
    X(Button, setID) X(TextBlock, textBlock) X(RadioButton, Communication_Ethernet) \
    X(RadioButton, Communication_Wifi) X(Grid, Ethernet) X(CheckBox, Ethernet_DHCP) X(TextBlock, textBlock1) \
    X(TextBox, ipAddress) X(TextBlock, textBlock2) X(TextBox, subnet) X(TextBlock, textBlock3) \
    X(TextBox, gateway) X(Button, UpdateIP) X(TextBlock, UpdateIPStat) X(Grid, WiFi_Network_Panel) \
    X(TextBlock, wifiInfo) X(TextBlock, tbSecurityKey) X(PasswordBox, securityKey) X(Button, wifi_Connect) \
    X(TextBlock, tbSSID) X(ComboBox, availableNetworks) X(ScrollViewer, HelpScreen)
// clang-format on

class DeviceSettings_Communication : public Editor_Page<DeviceSettings_Communication>,
                                     public Page_Help<DeviceSettings_Communication>,
                                     public Remote_Wifi_Target,
                                     public Record_Page<Param_Store::Communication_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;
    using Adapter_Info = platform::wlan::Adapter_Info;

    static constexpr std::wstring_view Markup = L"DeviceSettings_Communication.xaml";
    DeviceSettings_Communication();
    ~DeviceSettings_Communication() override;

    [[nodiscard]] HRESULT OnLoaded();
    [[nodiscard]] HRESULT InitializeComponent();
    void Find_Adapters();
    void Select_Interface(bool wifi);
    // The stored interface (0 Ethernet, 1 WiFi) checked on the tab; another value, or no record,
    // checks neither.
    void Load_Record(const Param_Store::Communication_Parameters* record) override;
    // `base` with the interface checked on the tab; with neither checked, `base`'s.
    Param_Store::Communication_Parameters Collect_Record(
        const Param_Store::Communication_Parameters& base) const override;
    void Show_Adapter_Addresses(const Adapter_Info* adapter);
    void Refresh_Network_List();
    bool Start_Wlan_Support();
    // A PC's request (the 96-byte credentials message): 0 when the page knows no WiFi adapter
    // (nothing else happens), else 1.
    int Connect_Remote_WiFi(std::span<const std::uint8_t, 96> credentials) override;

    HRESULT Communication_Ethernet_Checked(Element* sender, Args* args);
    HRESULT Communication_Wifi_Checked(Element* sender, Args* args);
    HRESULT Ethernet_DHCP_Click(Element* sender, Args* args);
    HRESULT UpdateIP_Click(Element* sender, Args* args);
    HRESULT setID_Click(Element* sender, Args* args);
    HRESULT wifi_Connect_Click(Element* sender, Args* args);

    void Ip_Update_Timer_Proc();
    void Connect_Timeout_Proc();
    void Kill_Connect_Timer();
    // A join from the screen is under way; a PC's join request stands.
    bool Wifi_Joining() const { return isWifiConnecting.load() != 0; }
    bool Remote_Wifi_Requested() const { return isRemoteWifiRequest.load() != 0; }

    std::optional<Adapter_Info> wifiAdapter, ethernetAdapter;
    const Adapter_Info* currentAdapter = nullptr;
    std::vector<Adapter_Info> adapterInfoBuffer;
    Queue_Handle hCommMessageQueue;
    int connectedNetworkIndex = -1;
    Wlan_Context context;

    // ---- Named elements ----

private:
    // The join shared by the screen and the PC, for network `index` of the networks in range;
    // true when it was handed to the connect thread.
    bool Prepare_Connect(int index, const std::wstring& key, bool remote);
    void Stop_Wlan_Support();
    // The connect thread acquires the pending network's stored connection; the status thread
    // watches the connection manager's notifications.
    void Wlan_Connect_Thread_Proc();
    void Wlan_Status_Thread_Proc();
    // Runs `action` on the UI thread for this page while it still exists; without the page, only
    // the home screen's busy state is ended when asked.
    void On_Page(std::function<void(DeviceSettings_Communication&)> action,
                 bool end_busy_without_page = false);
    // A join from the screen over: the home screen's busy state ends with it.
    void End_Join();
    static void Home_Not_Loading();

    // Set by a PC's request until the page goes (the status thread then reports the connection);
    // set while a join from the screen runs. The page's threads read them.
    std::atomic<std::uint8_t> isRemoteWifiRequest{0};
    std::atomic<std::uint8_t> isWifiConnecting{0};

    // The timer of a join from the screen (the device keeps its id).
    platform::One_Shot_Timer connectTimerId, ipUpdateTimer_;
    std::wstring connected_name_;
    // Names of this page's own events: the stops, the connect event, the notification event.
    std::wstring event_prefix_;
    platform::Named_Event stop_connect_, stop_status_;
    platform::Thread connect_thread_, status_thread_;
    std::atomic<bool> stopping_{false};

private:
    DEVICESETTINGS_COMMUNICATION_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DeviceSettings_Communication>;
};
