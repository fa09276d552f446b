#pragma once

// For the device-settings pages' tests: the home page loaded as the program loads it, on a device
// root of its own whose settings library has written every language's message file, the guest's
// session opened from the log-in screen, and a device-settings page opened by the touches that
// open it from the home screen (the e-mail form, which no touch opens, made through the
// application's registered class).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace device_test {

using namespace platform::xaml;

class Device_Page_Test : public home_test::Loaded_Home_Page {
protected:
    std::shared_ptr<Visual_Host> email_host;

    void SetUp() override {
        // The settings library's first start: the language folders with their message files.
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        Loaded_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Open_Session());
    }

    // Nobody logged in: the log-in screen's guest button opens the guest's session.
    virtual void Open_Session() { ASSERT_TRUE(Test_Driver(page).Click(L"CancelLogin")); }

    // The built-in administrator's session, typed into the log-in screen: his pages (the users
    // page) are offered.
    void Open_Administrators_Session() {
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(driver.Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(driver.Click(L"Login"));
        ASSERT_FALSE(Shown(driver.Find(L"LoginScreen")));
    }

    // The touches that open the page from the home screen: Settings on the home toolbar, then its
    // menu's entry, then (for a device-settings tab) the tab's button.
    template <class Page>
    static std::vector<std::wstring_view> Touches_To() {
        if constexpr (std::is_same_v<Page, DataSessionSettings>)
            return {L"Home_Settings", L"DataSessionSetting"};
        if constexpr (std::is_same_v<Page, DeviceSettings_Language>)
            return {L"Home_Settings", L"DeviceSetting"};
        std::wstring_view tab;
        if constexpr (std::is_same_v<Page, DeviceSettings_ScreenOpt>) tab = L"DeviceSettings_ScreenOptions";
        if constexpr (std::is_same_v<Page, DeviceSettings_Communication>)
            tab = L"DeviceSettings_Communication";
        if constexpr (std::is_same_v<Page, DeviceSettings_Diagnostic>) tab = L"DeviceSettings_Diagnostics";
        if constexpr (std::is_same_v<Page, DeviceSettings_About>) tab = L"DeviceSettings_About";
        if constexpr (std::is_same_v<Page, UserManagement>) tab = L"DeviceSettings_UserManagement";
        return {L"Home_Settings", L"DeviceSetting", tab};
    }

    // The page opened by the touches that open it, the device settings left first when they are
    // open (their Back lets the tab's page go: a tab's page is made anew).
    template <class Page>
    std::shared_ptr<Page> Open_Page() {
        Test_Driver driver(page);
        if (Shown(driver.Find(L"DeviceSettingsToolbar"))) {
            EXPECT_TRUE(driver.Click(L"DeviceSettingsBack"));
        }
        // The home toolbar folded: its button brings Settings out.
        if (!Shown(driver.Find(L"Home_Tool_Expanded"))) {
            EXPECT_TRUE(driver.Click(L"Home_Tools"));
        }
        if constexpr (std::is_same_v<Page, DeviceSettings_Contrast>) {
            // The display tab is collapsed in the markup and nothing shows it: no touch reaches the
            // contrast page. The device settings are opened by touches and the page is opened as
            // the tab's handler opens it: placed over the content with the stored levels loaded.
            EXPECT_TRUE(driver.Click(L"Home_Settings") && driver.Click(L"DeviceSetting"));
            EXPECT_FALSE(Shown(driver.Find(L"DeviceSettings_Display")));
            (void)page->Open_Sub<::DeviceSettings_Contrast>(L"DeviceSettings_Contrast");
            home_test::Settings_State_Steps::Device_Settings_Tab_Open(*page, home_steps::Tab_Display);
            page->Screen_Option_Load_Parameters();
        } else {
            for (const std::wstring_view touch : Touches_To<Page>()) {
                EXPECT_TRUE(driver.Click(touch)) << platform::To_Utf8(touch);
                driver.Run_Pending();
            }
        }
        std::shared_ptr<Page> opened = page->Sub<Page>();
        EXPECT_TRUE(opened && opened->Is_Effectively_Visible()) << platform::To_Utf8(Sub_Page_Class<Page>);
        return opened;
    }

    // The e-mail form, which no handler of the home page opens: made through the application's
    // class table, as the home page makes its pages, and shown in a window of its own.
    std::shared_ptr<DeviceSettings_Email> Make_Email_Form() {
        const Class_Id* id = Class_Id_Of(L"DeviceSettings_Email");
        auto form =
            id ? std::dynamic_pointer_cast<DeviceSettings_Email>(app.Create_User_Control(*id)) : nullptr;
        EXPECT_TRUE(form);
        if (form) email_host = app.Create_Host(form);
        return form;
    }

    void TearDown() override {
        email_host.reset();
        Loaded_Home_Page::TearDown();
    }

    // The home page's element of that name, as the screen shows it.
    std::shared_ptr<Element> Home_Element(std::wstring_view name) const {
        return Test_Driver(page).Find(name);
    }
    std::wstring Home_Text(std::wstring_view name) const {
        return Test_Driver(page).Read(name, "Text").value_or(L"<none>");
    }

    static std::wstring Text(const Test_Driver& driver, std::wstring_view name,
                             const char* property = "Text") {
        return driver.Read(name, property).value_or(L"<none>");
    }

    static int Index(const Test_Driver& driver, std::wstring_view name) {
        const auto list = driver.Find_As<Items_Control>(name);
        return list ? list->Get_Selected_Index() : -2;
    }

    static std::wstring Shown_Entry(const Test_Driver& driver, std::wstring_view name) {
        const auto list = driver.Find_As<Items_Control>(name);
        if (!list || list->Get_Selected_Index() < 0) return L"<none>";
        return list->Get_Item_Text(static_cast<std::size_t>(list->Get_Selected_Index()));
    }
};

}  // namespace device_test
