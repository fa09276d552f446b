// The communication page without a board behind it: the device identifier stored and announced
// to the server, the address boxes following the DHCP box, and no adapter meaning no update and
// no WiFi (the page answers a PC's request 0). The adapters and the radio are tried end to end
// with devsim in tests/ui.

#include <gtest/gtest.h>

#include <array>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/registry/Registry.h"
#include "ui/device/DeviceSettings_Communication.h"
#include "ui/device/Device_Page_Support.h"
#include "ui/device/Wlan_Support.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

using Communication_Page = Device_Page_Test;

TEST_F(Communication_Page, TheDeviceIdIsStoredWholeAndItsLowByteAnnouncedOnlyWhenItChanges) {
    const Queue_Handle announced =
        Message_Queue_Manager::get_Instance()->Create_Queue(true, named_objects::Comm_Message_Queue);
    ASSERT_TRUE(announced);
    const auto comm = Open_Page<DeviceSettings_Communication>();
    ASSERT_TRUE(comm);
    ASSERT_EQ(comm->Load_Result(), S_OK);
    Test_Driver driver(comm);
    EXPECT_EQ(Text(driver, L"deviceID"), L"0");

    struct Case {
        const wchar_t* typed;
        std::int32_t stored;
        int byte;  // -1: nothing announced
    };
    const Case cases[] = {
        {L"300", 300, 44}, {L"300", 300, -1},  // the same value again
        {L"12a", 12, 12},  {L"abc", 0, 0},    {L"-1", -1, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.typed));
        driver.Find_As<TextBox>(L"deviceID")->Set_Text(L"");
        ASSERT_TRUE(driver.Type(L"deviceID", c.typed));
        ASSERT_TRUE(driver.Click(L"setID"));
        Param_Store::Communication_Parameter_List list{};
        (void)page->Configuration().Communication_Configuration_Get(list);
        EXPECT_EQ(list.Records[0].Device_Identifier, c.stored);
        std::uint8_t byte = 0;
        const bool read = Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(announced, &byte);
        EXPECT_EQ(read ? int{byte} : -1, c.byte);
    }
    // A new page shows the stored identifier.
    const auto again = Open_Page<DeviceSettings_Communication>();
    ASSERT_TRUE(again);
    EXPECT_EQ(Text(Test_Driver(again), L"deviceID"), L"-1");
}

TEST_F(Communication_Page, WithoutAdaptersNothingIsWrittenAndNoWifiIsOffered) {
    const auto comm = Open_Page<DeviceSettings_Communication>();
    ASSERT_TRUE(comm);
    ASSERT_EQ(comm->Load_Result(), S_OK);
    Test_Driver driver(comm);
    EXPECT_EQ(driver.Find(L"Communication_Wifi")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(driver.State(L"Interface"), L"_Ethernet");
    EXPECT_FALSE(driver.Find_As<CheckBox>(L"Ethernet_DHCP")->Get_Is_Checked());
    for (const wchar_t* box : {L"ipAddress", L"subnet", L"gateway"}) {
        EXPECT_EQ(Text(driver, box), L"");
        EXPECT_TRUE(driver.Find(box)->Get_Is_Enabled()) << platform::To_Utf8(box);
    }

    // The boxes follow the DHCP box.
    ASSERT_TRUE(driver.Click(L"Ethernet_DHCP"));
    EXPECT_FALSE(driver.Find(L"ipAddress")->Get_Is_Enabled());
    ASSERT_TRUE(driver.Click(L"Ethernet_DHCP"));
    EXPECT_TRUE(driver.Find(L"gateway")->Get_Is_Enabled());

    // Update without an adapter: nothing written, nothing waits.
    ASSERT_TRUE(driver.Type(L"ipAddress", L"10.1.2.3"));
    EXPECT_EQ(comm->UpdateIP_Click(nullptr, nullptr), platform::xaml::E_INVALIDARG);
    if (const auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine,
                                                       L"Comm\\ENET1\\Parms\\TcpIp")) {
        std::vector<std::wstring> address;
        (void)key->Get_Multi_Text(L"IpAddress", address);
        EXPECT_NE(address, std::vector<std::wstring>{L"10.1.2.3"});
    }
    EXPECT_TRUE(driver.Find(L"UpdateIP")->Get_Is_Enabled());
    EXPECT_EQ(driver.Find(L"UpdateIPStat")->Get_Visibility(), Visibility::Collapsed);

    // A PC's request finds no WiFi adapter.
    std::array<std::uint8_t, 96> credentials{};
    credentials[0] = 'L';
    EXPECT_EQ(comm->Connect_Remote_WiFi(credentials), 0);
    EXPECT_FALSE(comm->Remote_Wifi_Requested());
    // The handlers of the interface choice want their sender and arguments.
    EXPECT_EQ(comm->Communication_Wifi_Checked(nullptr, nullptr), platform::xaml::E_INVALIDARG);
}

// The WLAN event log outlives the page in the registry: each start of the WLAN support reads it
// back, each close of the page writes it. Without a board the start finds no interface, but the
// log is read all the same.
TEST_F(Communication_Page, TheWlanEventLogIsWrittenAtCloseAndReadBackAtTheNextStart) {
    using platform::registry::Key;
    using platform::registry::Root;
    Wlan_Event_Log& log = Wlan_Event_Log_Instance();
    const auto open_and_start = [this] {
        auto comm = Open_Page<DeviceSettings_Communication>();
        EXPECT_TRUE(comm);
        if (comm) {
            EXPECT_TRUE(comm->Start_Wlan_Support()) << "no interface is no failure";
        }
        return comm;
    };
    // As the device settings close the tab: the page let go.
    const auto close = [this](std::shared_ptr<DeviceSettings_Communication>& comm) {
        ASSERT_TRUE(page->Content_Children().Contains(*comm));
        page->Release_Sub<::DeviceSettings_Communication>();
        comm.reset();
    };
    const auto indices = [&log] {
        std::lock_guard guard(log.Lock);
        return std::pair{log.New_Index, log.Old_Index};
    };
    const std::u16string line = u"[10:20:30 - WZC] Connected to Plant-Floor";

    // Nothing stored: the log starts empty.
    auto comm = open_and_start();
    ASSERT_TRUE(comm);
    EXPECT_EQ(indices(), (std::pair{-1, -1}));
    {
        // A line as the log's writer leaves it.
        std::lock_guard guard(log.Lock);
        log.Queue_Data = {};
        std::copy(line.begin(), line.end(), log.Queue_Data[4].begin());
        log.New_Index = 4;
        log.Old_Index = 2;
    }
    close(comm);
    auto key = Key::Open(Root::Local_Machine, L"Drivers\\BuiltIn\\Ethman\\Log");
    ASSERT_TRUE(key);
    std::vector<std::uint8_t> data;
    platform::registry::Value_Type type{};
    ASSERT_EQ(key->Query_Value(L"QueueData", data, &type), platform::registry::Reg_Status::Success);
    EXPECT_EQ(type, platform::registry::Value_Type::Binary);
    ASSERT_EQ(data.size(), 3810u);
    const std::u16string stored(reinterpret_cast<const char16_t*>(data.data() + 4 * 254), line.size());
    EXPECT_EQ(stored, line);
    std::uint32_t newest = 0, oldest = 0;
    ASSERT_EQ(key->Get_Dword(L"NewIndex", newest), platform::registry::Reg_Status::Success);
    ASSERT_EQ(key->Get_Dword(L"OldIndex", oldest), platform::registry::Reg_Status::Success);
    EXPECT_EQ(newest, 4u);
    EXPECT_EQ(oldest, 2u);

    // The next page's start reads back what the first one wrote.
    {
        std::lock_guard guard(log.Lock);
        log.Queue_Data = {};
        log.New_Index = log.Old_Index = 9;
    }
    comm = open_and_start();
    ASSERT_TRUE(comm);
    EXPECT_EQ(indices(), (std::pair{4, 2}));
    {
        std::lock_guard guard(log.Lock);
        EXPECT_EQ(std::u16string(log.Queue_Data[4].data(), line.size()), line);
    }
    close(comm);

    // A ring stored without its indices, or a ring cut short, is no log.
    struct Case {
        const char* what;
        void (*spoil)(const Key&);
    };
    const Case cases[] = {
        {"no NewIndex", [](const Key& k) { (void)k.Delete_Value(L"NewIndex"); }},
        {"no OldIndex", [](const Key& k) { (void)k.Delete_Value(L"OldIndex"); }},
        {"short ring",
         [](const Key& k) {
             const std::vector<std::uint8_t> half(1905, 0);
             (void)k.Set_Value(L"QueueData", platform::registry::Value_Type::Binary, half);
         }},
        {"index outside the ring", [](const Key& k) { (void)k.Set_Dword(L"NewIndex", 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page before wrote its log back whole.
        key = Key::Open(Root::Local_Machine, L"Drivers\\BuiltIn\\Ethman\\Log");
        ASSERT_TRUE(key);
        (void)key->Set_Dword(L"NewIndex", 4);
        (void)key->Set_Dword(L"OldIndex", 2);
        c.spoil(*key);
        comm = open_and_start();
        ASSERT_TRUE(comm);
        EXPECT_EQ(indices(), (std::pair{-1, -1}));
        close(comm);
    }
}

}  // namespace
}  // namespace device_test
