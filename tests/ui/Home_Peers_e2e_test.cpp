// The home page against the real programs that set its events: the page loaded in this process
// on a device root of its own, "AcqEngine.exe" changing the log mode on the board's trigger
// input ("LogModeEvent"), "server.exe" reporting a PC that opened the USB serial port
// and connected over it ("Comm_Type_Event").

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/server/Server_Wire_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"

namespace {

using namespace platform::xaml;
using namespace std::chrono_literals;
using ui_test::Page_In_Process;

bool Shown(const std::shared_ptr<Element>& element) {
    return element && element->Get_Visibility() == Visibility::Visible;
}

class Home_Log_Mode_E2E : public engine_test::Engine_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        Engine_Test::TearDown();
    }
    Page_In_Process screen_;
};

TEST_F(Home_Log_Mode_E2E, TheEnginesTriggerStartsTheLogAndTheHomePageShowsIt) {
    auto registered = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    ASSERT_TRUE(registered);
    Start_Engine();
    ASSERT_EQ(registered.Wait(60000), platform::Wait_Result::Signalled) << "the engine never registered";
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;

    // Start on a high external input, stop on a low one; armed as the Log button arms it.
    Param_Store::Trigger_Parameters record;
    record.Event_Type[0] = 6;
    record.Event_Type[1] = 6;
    record.External_Edge[0] = 1;
    record.External_Edge[1] = 2;
    Param_Store::Configuration_Manager settings;
    ASSERT_EQ(settings.Trigger_Settings_Set(record), 0);
    page.Update_Log_Status(1);
    ASSERT_EQ(page.Set_Log_Mode(1), 0);
    EXPECT_EQ(page.Home_Log->Get_Content(), L"Armed");

    // The engine hears of the armed mode through its own listener; an edge before that is not
    // acted on, so the edge is made again until the page shows the log.
    bool logging = false;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!logging && std::chrono::steady_clock::now() < deadline) {
        Devctl_Trigger(0);
        Devctl_Trigger(1);
        logging = screen_.Eventually([&] { return page.logMode.load() == 2; }, 3s);
    }
    ASSERT_TRUE(logging) << "mode " << settings.Get_Log_Mode();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"Logging");
    EXPECT_EQ(page.Home_Log->Get_Content(), Message_Text(L"HOME_TBI_111"));
    EXPECT_EQ(page.Home_Log->Get_Foreground()->Get_Color().Argb(), 0xFFFF0000u);

    // The stop edge: back to free running.
    bool stopped = false;
    const auto stop_deadline = std::chrono::steady_clock::now() + 90s;
    while (!stopped && std::chrono::steady_clock::now() < stop_deadline) {
        Devctl_Trigger(1);
        Devctl_Trigger(0);
        stopped = screen_.Eventually([&] { return page.logMode.load() == 0; }, 3s);
    }
    ASSERT_TRUE(stopped) << "mode " << settings.Get_Log_Mode();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"FreeRunning");
    EXPECT_EQ(page.Home_Log->Get_Content(), Message_Text(L"HOME_TBI_101"));
}

class Home_PC_E2E : public server_wire::Server_Wire_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        Server_Wire_Test::TearDown();
    }
    Page_In_Process screen_;
};

TEST_F(Home_PC_E2E, APCOpeningTheSerialPortEndsTheLogInAndShowsTheUSBIcon) {
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    // Somebody is logged in and has the user list open.
    page.LoginScreen->Set_Visibility(Visibility::Collapsed);
    page.Home_Tool_Expanded->Set_Visibility(Visibility::Visible);
    page.pUserManagement = page.Create_Sub_Page(L"UserManagement");
    ASSERT_TRUE(page.pUserManagement);
    page.UserToolbar->Set_Visibility(Visibility::Visible);
    page.DeviceSettingsToolbar->Set_Visibility(Visibility::Visible);
    const auto list = page.pUserManagement;

    ASSERT_NO_FATAL_FAILURE(Start_Device());
    ASSERT_NO_FATAL_FAILURE(Plug());
    // A PC program connects over the cable.
    (void)Exchange("% 0 0 00101 CONN 1;\r");
    // The server says "none" when it starts and "USB" when the PC connects.
    ASSERT_TRUE(screen_.Eventually([&] { return page.commType.load() == 2 && Shown(page.ConnectionType); }));
    EXPECT_TRUE(Shown(page.USB_Connection));
    EXPECT_TRUE(Shown(page.ConnectionType));
    EXPECT_FALSE(Shown(page.Ethernet_Connection) || Shown(page.WiFi_Connection));
    EXPECT_TRUE(Shown(page.LoginScreen));
    EXPECT_FALSE(page.pUserManagement);
    EXPECT_FALSE(page.homeContentChildren.Contains(*list));
    EXPECT_FALSE(Shown(page.UserToolbar) || Shown(page.DeviceSettingsToolbar));

    // The PC leaves: the icons go.
    Unplug();
    EXPECT_TRUE(screen_.Eventually([&] { return !Shown(page.USB_Connection) && page.commType.load() == 0; }));
    EXPECT_FALSE(Shown(page.ConnectionType));
}

}  // namespace
