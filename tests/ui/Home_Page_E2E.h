#pragma once

// For the end-to-end tests of the home page against the real engine and board: the board started
// as a program, the page loaded in the test process as the touch-screen program loads it (its
// tick and event thread run) and driven by touches; the engine is started by each test once it
// has stored what it needs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Row_Models.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace ui_test {

class Home_Page_E2E : public engine_test::Engine_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    std::unique_ptr<Test_Driver> driver;
    Param_Store::Configuration_Manager settings_;
    Configuration_Setting_Mapper* mapper = nullptr;

    void SetUp() override {
        Engine_Test::SetUp();
        if (HasFatalFailure()) return;
        Prepare_Device_Root();
        if (HasFatalFailure()) return;
        mapper = Configuration_Setting_Mapper::get_Instance();
        ASSERT_NO_FATAL_FAILURE(Load_Home_Page(app, page, host));
        driver = std::make_unique<Test_Driver>(page);
        ASSERT_TRUE(Pumping([&] { return g_pMainPage.lock() == page; }));
    }

    // What the device root holds beyond its own folders before the page loads; nothing here.
    virtual void Prepare_Device_Root() {}

    void TearDown() override {
        driver.reset();
        host.reset();
        page.reset();
        Engine_Test::TearDown();
    }

    // Runs what the page's threads hand to this, the UI thread, until the condition holds.
    template <typename Condition>
    bool Pumping(Condition condition, std::chrono::milliseconds limit = 60s) {
        return platform::testing::Eventually(
            [&] {
                driver->Run_Pending();
                return condition();
            },
            limit);
    }

    // The program's display-data reader, as "KAVRIui.exe" starts it.
    void Start_Display_Data_Reader() { ASSERT_EQ(page->Display_Data().StartThread(), 1); }

    // The built-in administrator logged in, with the settings folder the log-in makes.
    void Log_In_Administrator() {
        ASSERT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        std::filesystem::create_directories(root_.Path() / "NANDFlash" / "0409" / "Profiles" / "kavri" /
                                            "Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
    }

    // The test's settings on the channel area, then the engine started; returns once the engine has
    // ended its start-up.
    void Start_Engine_On_Settings() {
        (void)settings_.Initialize_Channel(false);
        Start_Engine();
        ASSERT_TRUE(Wait_For_Start_Up());
    }

    // The sequence number of the last command the board has received (0 before any).
    std::uint32_t Last_Command() {
        Poll_Commands();
        return log_.empty() ? 0 : log_.rbegin()->first;
    }

    // The first display group on the tiles, sampled every 100 ms.
    void Show_First_Group() {
        page->Choose_Group(0);
        ASSERT_EQ(page->SetSamplingRate(100), 0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    }

    // The built-in administrator's log-in typed on the log-in screen, as the operator starts: the
    // log-in loads the user's settings into the page and shows the home screen with its toolbar out.
    void Log_In_On_Screen() {
        ASSERT_TRUE(driver->Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(driver->Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(driver->Click(L"Login"));
        ASSERT_TRUE(Pumping([&] { return !Shown(L"LoginScreen"); }));
        ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    }

    // Whether the page's element of that name is shown, as the driver finds it.
    bool Shown(std::wstring_view name) const {
        const auto element = driver->Find(name);
        return element && element->Get_Visibility() == Visibility::Visible;
    }
    // The text the page's text block or box of that name shows; the content of a button.
    std::wstring Text(std::wstring_view name) const {
        if (const auto block = driver->Find_As<TextBlock>(name)) return block->Get_Text();
        if (const auto box = driver->Find_As<TextBox>(name)) return box->Get_Text();
        if (const auto control = driver->Find_As<Content_Control>(name)) return control->Get_Content();
        return {};
    }
    // Whether the page's element of that name is enabled.
    bool Enabled(std::wstring_view name) const {
        const auto element = driver->Find(name);
        return element && element->Get_Is_Enabled();
    }

    std::shared_ptr<InputChannel> Row(int index) const { return page->Get_Channel_Row(index); }
    // The value the channel's row shows.
    std::wstring Data(int row) const { return Row(row)->Get_Text(L"ChannelData"); }
};

// The same with the program's display-data reader started once the page has loaded, as
// "KAVRIui.exe" starts it: the channel rows and tiles show the engine's values.
class Home_Page_Data_E2E : public Home_Page_E2E {
protected:
    void SetUp() override {
        Home_Page_E2E::SetUp();
        if (HasFatalFailure()) return;
        Start_Display_Data_Reader();
    }
};

}  // namespace ui_test
