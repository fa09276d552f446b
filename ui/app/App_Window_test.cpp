// The program's start-up with a display (a virtual one, Xvfb): the window shows the home page
// with its log-in screen, and taps of the real pointer on the log-in screen's buttons reach the
// page's handlers on the UI thread. Skipped when Xvfb or xdotool is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/render/Layout.h"
#include "platform/render/Screen.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/app/App.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/testing/Home_Page_Host.h"

namespace app_window_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

class App_Window : public core_test::Device_Root_Test {
protected:
    std::unique_ptr<platform::testing::Virtual_Display> display;
    std::unique_ptr<App> app;
    std::shared_ptr<MainPage> page;
    std::string window_id;

    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        display = std::make_unique<platform::testing::Virtual_Display>();
        ASSERT_TRUE(display->Started()) << "Xvfb did not start";

        app = std::make_unique<App>();
        ASSERT_EQ(app->Initialize(), S_OK);
        ASSERT_TRUE(app->Get_Screen() && app->Get_Screen()->Has_Window())
            << app->Get_Screen()->Window_Error();
        page = home_testing::Home_Page_Of(*app->Host());
        ASSERT_TRUE(page);
        window_id = display->Find_Window("KAVRIui");
        ASSERT_FALSE(window_id.empty());
    }

    void TearDown() override {
        page.reset();
        app.reset();
        display.reset();
    }

    bool Pump_Until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = platform::testing::Fault_Limit) {
        return platform::testing::Eventually(
            [&] {
                Application::Current()->Get_Dispatcher().Run_Pending();
                return done();
            },
            limit, 10ms);
    }

    // Where the element is drawn in the window.
    Point Center(const std::shared_ptr<Element>& element) {
        auto* screen = app->Get_Screen();
        screen->Render();
        const auto* node = screen->Get_Renderer().Get_Layout().Find(element.get());
        EXPECT_TRUE(node);
        return node ? Point{node->bounds.x + node->bounds.width / 2, node->bounds.y + node->bounds.height / 2}
                    : Point{};
    }

    // The home page's element of that name, as the window shows it.
    std::shared_ptr<Element> Named(std::wstring_view name) const { return Test_Driver(page).Find(name); }

    void Tap(Point p) { EXPECT_TRUE(display->Tap(window_id, static_cast<int>(p.x), static_cast<int>(p.y))); }
};

TEST_F(App_Window, TheWindowShowsTheLogInScreenAndItsButtonsReachTheirHandlers) {
    EXPECT_EQ(page->Load_Result(), S_OK);
    ASSERT_TRUE(Named(L"LoginScreen"));
    EXPECT_TRUE(Named(L"LoginScreen")->Is_Effectively_Visible());
    // Each tap is answered as its handler answers it: the messages of empty boxes.
    struct Case {
        const wchar_t* button;
        const wchar_t* message;
    };
    const auto info = Test_Driver(page).Find_As<TextBlock>(L"Home_InfoMessage");
    ASSERT_TRUE(info);
    for (const Case& c : {Case{L"Login", L"15051"}, Case{L"ForgotPassword", L"15054"}}) {
        const auto button = Test_Driver(page).Find_As<Button>(c.button);
        ASSERT_TRUE(button) << Narrow(c.message);
        ASSERT_TRUE(button->Is_Effectively_Visible()) << Narrow(c.message);
        (void)page->Show_Info_Message(L"");
        Tap(Center(button));
        EXPECT_TRUE(Pump_Until([&] { return info->Get_Text() == Message_Text(c.message); }))
            << Narrow(c.message) << " was not shown";
    }
    // Typing into the user name box reaches its filter at each character.
    const auto user_name = Test_Driver(page).Find_As<TextBox>(L"Login_Username");
    ASSERT_TRUE(user_name);
    Tap(Center(user_name));
    ASSERT_TRUE(Pump_Until([&] { return user_name->Has_Focus(); }));
    (void)display->Xdotool({"windowfocus", "--sync", window_id});
    (void)display->Xdotool({"type", "--delay", "30", "ka;vri"});
    EXPECT_TRUE(Pump_Until([&] { return user_name->Get_Text() == L"kavri"; }));
    // "Login as Guest", then the status bar's log-in button opens the options.
    Tap(Center(Named(L"CancelLogin")));
    EXPECT_TRUE(Pump_Until([&] { return !Named(L"LoginScreen")->Is_Effectively_Visible(); }));
    Tap(Center(Named(L"Status_Login")));
    EXPECT_TRUE(Pump_Until([&] { return Named(L"Home_LoginOptions")->Is_Effectively_Visible(); }));
}

}  // namespace app_window_test
