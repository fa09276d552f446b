// A PC over Modbus/TCP on the whole device: devsim measuring a scenario, the real acquisition
// engine and "server.exe", with libmodbus in this process and pymodbus in a process of its own.
// The test plays the touch-screen program (settings, battery reports, the remote-link events),
// or loads its home page in this process and logs in on it by touches.
#include <modbus/modbus.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/fs/Device_Path.h"
#include "platform/kernel/Named_Event.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/modbus/Remote_Link_Watch.h"
#include "tests/server/Engine_And_Server_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/core/Message_Texts.h"

namespace server_wire {
namespace {

using modbus_test::Modbus_Context;

class Modbus_With_Engine : public Engine_And_Server_Test {
protected:
    void SetUp() override {
        // The test's root gives the server a free port; the server tells which in run/modbus.port.
        Engine_And_Server_Test::SetUp();
    }

    // A device of a model with a network link: the factory writes model 3 into the front end over
    // the USB serial port, then the device restarts its programs, and the engine reports the model.
    void Start_Network_Model() {
        ASSERT_NO_FATAL_FAILURE(Start_Board());
        Start_Engine();
        Start_Server();
        ASSERT_TRUE(Board_Received("READ_FIRMWARE_VERSION_COMMAND")) << "the engine's start-up never ended";
        Plug();
        const std::uint32_t before = Last_Board_Command();
        EXPECT_EQ(Exchange("% 0 0 10019 3;\r"), On_Wire(Reply_Frame(10019, "ERRID 15001;")));
        ASSERT_TRUE(Board_Received("WRITE_PRODUCT_MODEL_COMMAND", before));

        std::filesystem::remove(root_.Path() / "run" / "modbus.port");
        Restart_Engine_And_Server();
        ASSERT_TRUE(Eventually([&] { return (port_ = Published_Port()) != 0; })) << "no run/modbus.port";
        ASSERT_NO_FATAL_FAILURE(Announce_Channels_And_Wait_For_Measuring());
    }

    int Published_Port() {
        std::ifstream file(root_.Path() / "run" / "modbus.port");
        int port = 0;
        return file >> port ? port : 0;
    }

    Modbus_Context Connect() { return modbus_test::Connect(port_); }

    static std::uint16_t Read(modbus_t* client, int address) { return modbus_test::Read(client, address); }
    static float Read_Float(modbus_t* client, int address) {
        return modbus_test::Read_Float(client, address);
    }
    static void Write_Float(modbus_t* client, int address, float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const std::uint16_t pair[2] = {static_cast<std::uint16_t>(bits >> 16),
                                       static_cast<std::uint16_t>(bits & 0xFFFF)};
        EXPECT_EQ(modbus_write_registers(client, address, 2, pair), 2)
            << address << ": " << modbus_strerror(errno);
    }

    // The data-session settings as every program sees them, in the shared area.
    Param_Store::Data_Session_Parameters Shared_Session() {
        Param_Store::Data_Session_Parameter_List list;
        EXPECT_EQ(settings_.Data_Session_Get(list), 0);
        return list.Records[0];
    }
    // The fields of the data-session settings file of the user the network link logged in
    // ("rate;logging rate;mode;file type;medium;..."); none when there is no such file.
    std::vector<std::string> Session_File_Fields() {
        Param_Store::Configuration_Manager logged_in;
        const auto path =
            platform::fs::Host_Path(logged_in.Get_Default_Profile_Path(2) + L"/Config/DataSessionConf.txt");
        std::vector<std::string> fields;
        if (!path) return fields;
        std::ifstream file(*path);
        std::string field;
        while (std::getline(file, field, ';')) fields.push_back(field);
        return fields;
    }
    Param_Store::Channel_Parameter_List Stored_Channels() {
        Param_Store::Channel_Parameter_List list;
        EXPECT_EQ(settings_.Channel_Settings_Get(list), 0);
        return list;
    }

    int port_ = 0;
    modbus_test::Remote_Link_Watch link_;
};

TEST_F(Modbus_With_Engine, StatusSessionChannelBlockAndLiveValueOfTheRunningDevice) {
    ASSERT_NO_FATAL_FAILURE(Start_Network_Model());
    auto* queues = Message_Queue_Manager::get_Instance();
    Queue_Handle battery = queues->Create_Queue_4096(false, named_objects::Battery_Info);
    Queue_Handle adapter = queues->Create_Queue_4096(false, named_objects::Adapter_Info);

    auto client = Connect();
    ASSERT_NE(client, nullptr);
    // The link opens once the main loop has the engine's model.
    ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 3; }));
    EXPECT_TRUE(link_.Reaches(link_.Open, 30s));
    const std::uint32_t opened = link_.Writes();

    ASSERT_TRUE(queues->Write_Byte(battery, 87, 0));
    ASSERT_TRUE(queues->Write_Byte(adapter, 0, 0));
    std::uint16_t status[6] = {};
    ASSERT_EQ(modbus_read_registers(client.get(), 498, 6, status), 6) << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(status, status + 6),
              (std::vector<std::uint16_t>{0, 0, 3, 87, 0, 0}));

    // Channel 1's live value, as the board measures it through the engine; no other slot fills.
    float live = 0.0f;
    EXPECT_TRUE(Eventually([&] {
        live = Read_Float(client.get(), 530);
        return std::fabs(live - Scenario_Value) <= Scenario_Tolerance;
    })) << "register 530/531 holds "
        << live;
    EXPECT_EQ(Read_Float(client.get(), 532), 0.0f);

    // Register 630 is the session's file type: the settings file has it once the write is answered.
    ASSERT_EQ(Shared_Session().File_Type, 0);
    ASSERT_EQ(modbus_write_register(client.get(), 630, 1), 1) << modbus_strerror(errno);
    EXPECT_EQ(Shared_Session().File_Type, 1);
    auto fields = Session_File_Fields();
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(fields[3], "1");
    // Opening the link kept the session's sampling rate: one position in use allows it.
    EXPECT_EQ(fields[0], "3");
    EXPECT_EQ(Read(client.get(), 630), 1);

    // A ±5 V channel configured at the free position 2 becomes channel 2 of the device, on input 1.
    ASSERT_EQ(modbus_write_register(client.get(), 580, 2), 1) << modbus_strerror(errno);
    ASSERT_EQ(modbus_write_register(client.get(), 581, 30), 1) << modbus_strerror(errno);
    auto channels = Stored_Channels();
    ASSERT_EQ(channels.Count, 2);
    const Param_Store::Channel_Parameters& added = channels.Records[1];
    EXPECT_EQ(added.Channel_Number, 1);
    EXPECT_EQ(added.Input_Type, 2);
    EXPECT_EQ(added.Input_Range, 3);
    EXPECT_EQ(added.Input_Range_Low, -5.0f);
    EXPECT_EQ(added.Input_Range_High, 5.0f);
    EXPECT_EQ(Param_Store::Record_Text(added.Channel_Name), L"2");
    // The block now mirrors it: the input code and the unit code of volts.
    EXPECT_EQ(Read(client.get(), 581), 30);
    EXPECT_EQ(Read(client.get(), 582), 7);
    EXPECT_EQ(Read_Float(client.get(), 584), 5.0f);
    // A display maximum as a float pair is sent once its second half is written.
    Write_Float(client.get(), 588, 50.0f);
    EXPECT_EQ(Stored_Channels().Records[1].Display_Range_High, 50.0f);

    // Selecting position 1 loads the first channel; its live value goes on arriving in slot 1.
    ASSERT_EQ(modbus_write_register(client.get(), 580, 1), 1) << modbus_strerror(errno);
    EXPECT_EQ(Read(client.get(), 581), 30);
    EXPECT_EQ(Read_Float(client.get(), 584), 10.0f);
    EXPECT_EQ(Read_Float(client.get(), 588), 100.0f);
    channels = Stored_Channels();
    EXPECT_EQ(channels.Records[0].Display_Range_High, 100.0f);
    EXPECT_EQ(Param_Store::Record_Text(channels.Records[0].Channel_Name), L"Level");
    EXPECT_TRUE(Eventually([&] {
        live = Read_Float(client.get(), 530);
        return std::fabs(live - Scenario_Value) <= Scenario_Tolerance;
    })) << "register 530/531 holds "
        << live;

    // One link for the one client: its end is announced once, and nothing more follows.
    EXPECT_TRUE(link_.Quiet(300ms));
    client.reset();
    EXPECT_TRUE(link_.Reaches(link_.Closed, 30s));
    EXPECT_TRUE(link_.Quiet(500ms));
    EXPECT_EQ(link_.Writes() - opened, 1U);
}

TEST_F(Modbus_With_Engine, PymodbusClientInItsOwnProcessGetsOneLink) {
    ASSERT_NO_FATAL_FAILURE(Start_Network_Model());
    auto* queues = Message_Queue_Manager::get_Instance();
    Queue_Handle battery = queues->Create_Queue_4096(false, named_objects::Battery_Info);
    Queue_Handle adapter = queues->Create_Queue_4096(false, named_objects::Adapter_Info);
    ASSERT_TRUE(queues->Write_Byte(battery, 87, 0));
    ASSERT_TRUE(queues->Write_Byte(adapter, 0, 0));
    // The server has the engine's model before the client comes.
    {
        auto probe = Connect();
        ASSERT_NE(probe, nullptr);
        ASSERT_TRUE(Eventually([&] { return Read(probe.get(), 500) == 3; }));
    }
    ASSERT_TRUE(link_.Reaches(link_.Closed, 30s));
    const std::uint32_t before = link_.Writes();

    platform::testing::Child_Process client("/usr/bin/python3",
                                            {PYMODBUS_CLIENT_SCRIPT, std::to_string(port_)});
    // A line comes within the client's time-out of 30 s (see the script), which only a fault
    // reaches.
    std::vector<std::string> lines;
    while (auto line = client.Read_Line(40s)) lines.push_back(*line);
    EXPECT_EQ(client.Wait(30s), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"status 3 87 0", "write 580 ok", "write 630 631 ok",
                                               "read 630 631 1 2", "fc6 579 exception 2", "fc1 exception 2",
                                               "fc23 100 exception 2", "fc23 640 4660"}));
    // Its writes to 630 and 631 went through the session commands into the settings. (Into the
    // shared area: which user's file took them depends on whether the link had logged in yet, as
    // the client wrote at once.)
    const auto session = Shared_Session();
    EXPECT_EQ(session.File_Type, 1);
    EXPECT_EQ(session.Storage_Field, 2);

    // One link: opened once and closed once.
    EXPECT_TRUE(link_.Reaches(link_.Closed, 30s));
    EXPECT_TRUE(link_.Quiet(500ms));
    EXPECT_EQ(link_.Writes() - before, 2U);
}

// The user logged in on the screen is the user of the network link that opens next: the server
// takes the name and password the log-in sent, so a Modbus client's settings write lands in that
// user's files. A refused log-in changes nothing and sends nothing.
TEST_F(Modbus_With_Engine, TheNetworkLinkLogsInAsTheUserLoggedInOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Start_Network_Model());
    ui_test::Page_In_Process screen;
    ASSERT_NO_FATAL_FAILURE(screen.Load());
    MainPage& page = *screen.page;
    platform::xaml::Test_Driver touch(screen.page);
    const auto log_in = [&](std::wstring_view name, std::wstring_view password) {
        ASSERT_TRUE(touch.Retype(L"Login_Username", name));
        ASSERT_TRUE(touch.Retype(L"Login_Password", password));
        ASSERT_TRUE(touch.Click(L"Login"));
    };
    const auto shown = [&](std::wstring_view name) { return screen.Shown(name); };

    // The built-in administrator: the home screen with his settings.
    ASSERT_NO_FATAL_FAILURE(log_in(L"kavri", L"brisk"));
    EXPECT_FALSE(shown(L"LoginScreen"));
    EXPECT_EQ(screen.Text(L"Status_Login"), L"kavri");
    EXPECT_TRUE(std::filesystem::is_directory(root_.Path() / "NANDFlash/0409/profiles/kavri/Config"))
        << "his settings";

    // A user of his (stored as the users page stores it), then log-out and the user's log-in.
    Param_Store::User_Parameters user;
    ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, L"tester"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, L"probe1"));
    user.Role = 1;
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user), 0);
    ASSERT_TRUE(touch.Click(L"Status_Login"));
    ASSERT_TRUE(touch.Click(L"Logout"));
    ASSERT_TRUE(shown(L"LoginScreen"));

    ASSERT_NO_FATAL_FAILURE(log_in(L"tester", L"wrong"));
    EXPECT_EQ(screen.Text(L"Home_InfoMessage"), Message_Text(L"15060"));
    EXPECT_TRUE(shown(L"LoginScreen"));
    EXPECT_EQ(page.Session().isSessionActive.load(), 0);
    EXPECT_EQ(screen.Text(L"Status_Login"), L"");
    EXPECT_EQ(screen.Find(L"Status_Login")->Get_Tag(), Message_Text(L"HOME_TBI_140"))
        << "the icon over the Login caption";

    ASSERT_NO_FATAL_FAILURE(log_in(L"tester", L"probe1"));
    EXPECT_FALSE(shown(L"LoginScreen"));
    EXPECT_EQ(screen.Text(L"Status_Login"), L"tester");

    // The client's link works on the device's current user, the one on the screen: its write is
    // the tester's.
    auto client = Connect();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Eventually([&] { return Read(client.get(), 500) == 3; }));
    // The link announces itself once its log-in ran; the screen shows the remote session then.
    ASSERT_TRUE(screen.Eventually([&] { return page.Connection().isRemoteConnected.load() == 1; }));
    ASSERT_EQ(modbus_write_register(client.get(), 630, 1), 1) << modbus_strerror(errno);
    const auto fields_of = [](const wchar_t* name) {
        std::vector<std::string> fields;
        const auto path = platform::fs::Host_Path(std::wstring(L"/NANDFlash/0409/profiles/") + name +
                                                  L"/Config/DataSessionConf.txt");
        std::ifstream file(path ? *path : std::filesystem::path());
        std::string field;
        while (std::getline(file, field, ';')) fields.push_back(field);
        return fields;
    };
    const auto tester = fields_of(L"tester");
    ASSERT_GE(tester.size(), 5u) << "no data session of the tester";
    EXPECT_EQ(tester[3], "1");
    const auto administrator = fields_of(L"kavri");
    if (administrator.size() >= 5) {
        EXPECT_NE(administrator[3], "1") << "the administrator's file was written";
    }
    client.reset();
    screen.Unload();
}

}  // namespace
}  // namespace server_wire
