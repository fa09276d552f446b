#pragma once

// For the touch-screen program's end-to-end tests: the home page loaded in the test process as the
// program loads it (its tick and event thread run), beside the real programs the test starts.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/testing/Home_Page_Host.h"

namespace ui_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

// The steps of the program's start that load its home page: the settings mapper, the program's
// user controls and resources, then the page shown by a host of the application (which starts the
// page's thread).
inline void Load_Home_Page(Application& app, std::shared_ptr<MainPage>& page,
                           std::shared_ptr<Visual_Host>& host) {
    (void)Configuration_Setting_Mapper::get_Instance();
    const char* failed = home_testing::Load_Program_Resources(app);
    ASSERT_FALSE(failed) << failed << " " << app.Load_Error();
    ASSERT_TRUE(home_testing::Show_Home_Page(app, page, host));
}

// The touch-screen program's home page, loaded as the program loads it (its thread runs).
class Page_In_Process {
public:
    void Load() {
        ASSERT_NO_FATAL_FAILURE(Load_Home_Page(app_, page, host_));
        ASSERT_EQ(page->Load_Result(), S_OK);
    }

    void Unload() {
        host_.reset();
        page.reset();
    }

    // Pumps the UI thread, to which the page's thread hands its changes, until the condition
    // holds.
    bool Eventually(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = platform::testing::Booted_Device_Limit) {
        Test_Driver driver(page);
        return platform::testing::Eventually(
            [&] {
                driver.Run_Pending();
                return condition();
            },
            bound, 10ms);
    }

    // Pumps the UI thread for the whole window: true when `happened` never held in it.
    bool Nothing_Happens_Within(std::chrono::milliseconds window, const std::function<bool()>& happened) {
        Test_Driver driver(page);
        return platform::testing::Nothing_Happens_Within(window, [&] {
            driver.Run_Pending();
            return happened();
        });
    }

    // The page's element of that name, as the driver finds it (empty when it has none).
    template <class T = Element>
    std::shared_ptr<T> Find(std::wstring_view name) const {
        return Test_Driver(page).Find_As<T>(name);
    }
    bool Shown(std::wstring_view name) const {
        const auto element = Find(name);
        return element && element->Get_Visibility() == Visibility::Visible;
    }
    // The text the text block or box of that name shows; the content of a button.
    std::wstring Text(std::wstring_view name) const {
        if (const auto block = Find<TextBlock>(name)) return block->Get_Text();
        if (const auto box = Find<TextBox>(name)) return box->Get_Text();
        if (const auto control = Find<Content_Control>(name)) return control->Get_Content();
        return {};
    }
    bool Enabled(std::wstring_view name) const {
        const auto element = Find(name);
        return element && element->Get_Is_Enabled();
    }

    // The user's log-in typed on the log-in screen: the home screen with its toolbar out.
    void Log_In_On_Screen(std::wstring_view user = L"kavri", std::wstring_view password = L"brisk") {
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Retype(L"Login_Username", user));
        ASSERT_TRUE(driver.Type(L"Login_Password", password));
        ASSERT_TRUE(driver.Click(L"Login"));
        ASSERT_TRUE(Eventually([&] { return !Shown(L"LoginScreen"); }));
        ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    }

    // "Login as Guest" touched on the log-in screen: the home screen with its toolbar out.
    void Enter_As_Guest() {
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Click(L"CancelLogin"));
        ASSERT_TRUE(Eventually([&] { return !Shown(L"LoginScreen"); }));
        ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    }

    std::shared_ptr<MainPage> page;

private:
    Application app_;
    std::shared_ptr<Visual_Host> host_;
};

}  // namespace ui_test
