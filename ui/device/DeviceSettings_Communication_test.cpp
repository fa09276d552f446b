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
#include "ui/device/Device_Page_Test_Support.h"

namespace device_test {
namespace {

using Communication_Page = Device_Page_Test;

TEST_F(Communication_Page, TheDeviceIdIsStoredWholeAndItsLowByteAnnouncedOnlyWhenItChanges) {
    const Queue_Handle announced =
        Message_Queue_Manager::get_Instance()->Create_Queue(true, named_objects::Comm_Message_Queue);
    ASSERT_TRUE(announced);
    const auto comm = Open_Page<DeviceSettings_Communication>(L"DeviceSettings_Communication");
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
        {L"300", 300, 44},
        {L"300", 300, -1},  // the same value again
        {L"12a", 12, 12},
        {L"abc", 0, 0},
        {L"-1", -1, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.typed));
        driver.Find_As<TextBox>(L"deviceID")->Set_Text(L"");
        ASSERT_TRUE(driver.Type(L"deviceID", c.typed));
        ASSERT_TRUE(driver.Click(L"setID"));
        Param_Store::Communication_Parameter_List list{};
        (void)page->m_ConfigurationManager.Communication_Configuration_Get(list);
        EXPECT_EQ(list.Records[0].Device_Identifier, c.stored);
        std::uint8_t byte = 0;
        const bool read = Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(announced, &byte);
        EXPECT_EQ(read ? int{byte} : -1, c.byte);
    }
    // A new page shows the stored identifier.
    const auto again = Open_Page<DeviceSettings_Communication>(L"DeviceSettings_Communication");
    ASSERT_TRUE(again);
    EXPECT_EQ(Text(Test_Driver(again), L"deviceID"), L"-1");
}

TEST_F(Communication_Page, WithoutAdaptersNothingIsWrittenAndNoWifiIsOffered) {
    const auto comm = Open_Page<DeviceSettings_Communication>(L"DeviceSettings_Communication");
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
    EXPECT_EQ(comm->UpdateIP_Click(nullptr, nullptr), device_page::E_INVALIDARG_Result);
    if (const auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine, L"Comm\\ENET1\\Parms\\TcpIp")) {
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
    EXPECT_EQ(DeviceSettings_Communication::isRemoteWifiRequest.load(), 0);
    // The handlers of the interface choice want their sender and arguments.
    EXPECT_EQ(comm->Communication_Wifi_Checked(nullptr, nullptr), device_page::E_INVALIDARG_Result);
}

}  // namespace
}  // namespace device_test
