// WiFi and addressing of the communication page against devsim's radio and adapters.
// - By touches: the page loaded in this process beside devsim; a scan lists the networks in
//   range, a failing network and then a WPA2 network with its key are joined from the panel, and
//   fixed addresses are applied by Update.
// - From a PC: the whole device booted as `device` boots it; a Modbus client writes a network's
//   name and key into the register map and asks for the join with register 799, which reads 2
//   once the touch-screen program has joined it; a name out of range joins nothing.

#include <modbus/modbus.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/Test_Driver.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/server/Server_Wire_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/device/DeviceSettings_Communication.h"

namespace communication_e2e {

using namespace platform::xaml;
using namespace std::chrono_literals;
using ui_test::Page_In_Process;

class Communication_E2E : public server_wire::Server_Wire_Test {
protected:
    // devctl on this root: its output lines, or a failed test.
    std::vector<std::string> Devctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_.Path().string()});
        platform::testing::Child_Process tool("devctl", args);
        std::vector<std::string> lines;
        while (auto line = tool.Read_Line(30s)) lines.push_back(*line);
        EXPECT_EQ(tool.Wait(30s), 0) << args[2];
        return lines;
    }

    // The radio's connection: "connection <state> "<SSID>" <BSS type>".
    std::string Radio_Connection() {
        for (const std::string& line : Devctl({"wlan", "list"})) {
            if (line.starts_with("connection ")) return line;
        }
        return {};
    }
};

class Communication_By_Touch : public Communication_E2E {
protected:
    void TearDown() override {
        screen_.Unload();
        Communication_E2E::TearDown();
    }
    Page_In_Process screen_;
};

std::vector<std::wstring> Rows(const Test_Driver& driver) {
    std::vector<std::wstring> rows;
    const auto list = driver.Find_As<Items_Control>(L"availableNetworks");
    for (std::size_t i = 0; list && i < list->Item_Count(); ++i) rows.push_back(list->Get_Item_Text(i));
    return rows;
}

TEST_F(Communication_By_Touch, AScanListsTheRadiosNetworksAndTheRightKeyJoinsOne) {
    // The adapters' TCP/IP keys, as the device's boot leaves them.
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_NO_FATAL_FAILURE(Start_Device());
    Devctl({"wlan", "add", "Lab", "security=wpa2-psk", "key=labkey123"});
    Devctl({"wlan", "add", "Cafe"});
    Devctl({"wlan", "add", "Broken"});
    Devctl({"wlan", "fail", "Broken", "on"});
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& home = *screen_.page;
    // The Comm. tab touched in the device settings: the settings read in, then the page shown in
    // the content area.
    ASSERT_NO_FATAL_FAILURE(screen_.Log_In_On_Screen());
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(screen_.page, L"DeviceSettings_Communication"));
    auto comm =
        std::dynamic_pointer_cast<DeviceSettings_Communication>(home.Sub<::DeviceSettings_Communication>());
    ASSERT_TRUE(comm);
    ASSERT_EQ(comm->Load_Result(), S_OK);
    auto driver = Test_Driver(comm);
    const auto info = [&] { return driver.Read(L"wifiInfo", "Text").value_or(L""); };

    ASSERT_EQ(driver.Find(L"Communication_Wifi")->Get_Visibility(), Visibility::Visible);
    ASSERT_TRUE(driver.Click(L"Communication_Wifi"));
    EXPECT_EQ(driver.State(L"Interface"), L"_Wifi");
    EXPECT_EQ(Rows(driver), (std::vector<std::wstring>{L"Select Network", L"Lab", L"Cafe", L"Broken"}));
    EXPECT_EQ(info(), L"WIFI is not connected.");

    // "Select Network" joins nothing.
    ASSERT_TRUE(driver.Click(L"wifi_Connect"));
    EXPECT_TRUE(driver.Find(L"wifi_Connect")->Get_Is_Enabled());

    // A network whose join fails: busy, then the page shows it is not connected.
    ASSERT_TRUE(driver.Select(L"availableNetworks", 3));
    ASSERT_TRUE(driver.Click(L"wifi_Connect"));
    EXPECT_EQ(info(), L"Connecting to WiFi Network...");
    EXPECT_FALSE(driver.Find(L"wifi_Connect")->Get_Is_Enabled());
    EXPECT_TRUE(comm->Wifi_Joining());
    EXPECT_EQ(screen_.Text(L"Loading_Text"), L"Connecting to Wifi Network");
    ASSERT_TRUE(screen_.Eventually([&] { return driver.Find(L"wifi_Connect")->Get_Is_Enabled(); }));
    EXPECT_EQ(info(), L"WIFI is not connected.");
    EXPECT_FALSE(comm->Wifi_Joining());
    EXPECT_EQ(screen_.Text(L"Loading_Text"), L"Loading");

    // The WPA2 network with its key.
    const int lab = 1;
    ASSERT_TRUE(driver.Select(L"availableNetworks", lab));
    ASSERT_TRUE(driver.Type(L"securityKey", L"labkey123"));
    ASSERT_TRUE(driver.Click(L"wifi_Connect"));
    ASSERT_TRUE(screen_.Eventually([&] { return info() == L"WIFI is Connected to Lab"; }))
        << platform::To_Utf8(info());
    EXPECT_EQ(Radio_Connection(), "connection 200 \"Lab\" 1");
    // The stored connection holds the key: the device user's only.
    struct stat status {};
    ASSERT_EQ(::stat((root_.Path() / "wlan" / "connections").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
    EXPECT_TRUE(screen_.Eventually([&] { return driver.Find(L"wifi_Connect")->Get_Is_Enabled(); }));

    // Fixed addresses on the Ethernet adapter, applied by Update.
    ASSERT_TRUE(driver.Click(L"Communication_Ethernet"));
    EXPECT_EQ(driver.State(L"Interface"), L"_Ethernet");
    if (driver.Find_As<CheckBox>(L"Ethernet_DHCP")->Get_Is_Checked()) {
        ASSERT_TRUE(driver.Click(L"Ethernet_DHCP"));
    }
    const struct {
        const wchar_t* box;
        const wchar_t* text;
    } typed[] = {
        {L"ipAddress", L"192.168.7.50"}, {L"subnet", L"255.255.255.0"}, {L"gateway", L"192.168.7.1"}};
    for (const auto& t : typed) {
        ASSERT_TRUE(driver.Retype(t.box, t.text));
    }
    ASSERT_TRUE(driver.Click(L"UpdateIP"));
    EXPECT_FALSE(driver.Find(L"UpdateIP")->Get_Is_Enabled());
    EXPECT_EQ(driver.Find(L"UpdateIPStat")->Get_Visibility(), Visibility::Visible);
    // The page shows what the adapter query reports after the rebind.
    comm->Select_Interface(false);
    for (const auto& t : typed) EXPECT_EQ(driver.Read(t.box, "Text").value_or(L""), t.text);
    EXPECT_FALSE(driver.Find_As<CheckBox>(L"Ethernet_DHCP")->Get_Is_Checked());

    // The tab closed while a join runs: the page goes, its threads and timers with it, and the
    // home screen's busy state still ends.
    ASSERT_TRUE(driver.Click(L"Communication_Wifi"));
    const auto rows = Rows(driver);
    const auto cafe = std::find(rows.begin(), rows.end(), L"Cafe");
    ASSERT_NE(cafe, rows.end());
    ASSERT_TRUE(driver.Select(L"availableNetworks", static_cast<int>(cafe - rows.begin())));
    ASSERT_TRUE(driver.Click(L"wifi_Connect"));
    ASSERT_TRUE(comm->Wifi_Joining());
    ASSERT_EQ(Test_Driver(screen_.page).State(L"LoadingScreenState"), L"Loading");
    const std::weak_ptr<DeviceSettings_Communication> closed = comm;
    driver = Test_Driver(screen_.page);
    comm.reset();
    ASSERT_TRUE(home.Take_Out_Of_Content(home.Sub<::DeviceSettings_Communication>()));
    home.Release_Sub<::DeviceSettings_Communication>();
    EXPECT_TRUE(closed.expired());
    EXPECT_TRUE(screen_.Eventually(
        [&] { return Test_Driver(screen_.page).State(L"LoadingScreenState") == L"NotLoading"; }));
    EXPECT_EQ(screen_.Text(L"Loading_Text"), L"Loading");
}

// ---- From a PC -------------------------------------------------------------------------------

using modbus_test::Modbus_Context;

// Text into registers, two characters a register, the first in the high byte.
std::vector<std::uint16_t> Registers_Of(std::string_view text, std::size_t count) {
    std::vector<std::uint16_t> registers(count, 0);
    for (std::size_t i = 0; i < text.size() && i / 2 < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        registers[i / 2] |= static_cast<std::uint16_t>(i % 2 == 0 ? byte << 8 : byte);
    }
    return registers;
}

class Communication_From_PC : public Communication_E2E {
protected:
    void SetUp() override {
        port_ = platform::testing::Free_Tcp_Port();
        ASSERT_NE(port_, 0);
        ASSERT_NO_FATAL_FAILURE(Boot_Device(port_));
        client_ = modbus_test::Connect(port_);
        ASSERT_FALSE(HasFailure());
    }

    void Ask_To_Join(std::string_view ssid, std::string_view key) {
        const auto name = Registers_Of(ssid, 16);
        const auto secret = Registers_Of(key, 32);
        ASSERT_EQ(modbus_write_registers(client_.get(), 750, 16, name.data()), 16) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_registers(client_.get(), 766, 32, secret.data()), 32)
            << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_register(client_.get(), 799, 1), 1) << modbus_strerror(errno);
    }

    int Register_799() {
        std::uint16_t value = 0xFFFF;
        return modbus_read_registers(client_.get(), 799, 1, &value) == 1 ? value : -1;
    }

    int port_ = 0;
    Modbus_Context client_;
};

TEST_F(Communication_From_PC, CredentialsInTheRegistersJoinTheNetworkAndRegister799ReadsTwo) {
    Devctl({"wlan", "add", "Home", "security=wpa2-psk", "key=homekey99"});
    // A name out of range joins nothing and stores no key anywhere.
    ASSERT_NO_FATAL_FAILURE(Ask_To_Join("Nowhere", "secret-of-nowhere"));
    ASSERT_NO_FATAL_FAILURE(Ask_To_Join("Home", "homekey99"));
    int value = -1;
    EXPECT_TRUE(platform::testing::Eventually([&] { return (value = Register_799()) == 2; },
                                              platform::testing::Booted_Device_Limit, 50ms))
        << "register 799 reads " << value;
    EXPECT_EQ(Radio_Connection(), "connection 200 \"Home\" 1");
    const auto session = platform::wlan::Cm_Session::Create();
    ASSERT_TRUE(session);
    std::vector<std::wstring> stored;
    EXPECT_EQ(session->Get_Candidate_Connections(stored), platform::wlan::Wlan_Success);
    EXPECT_EQ(stored, std::vector<std::wstring>{L"Home"});
}

}  // namespace communication_e2e
