#pragma once

// For the device-settings pages' tests: the home page loaded as the program loads it, on a device
// root of its own whose settings library has written every language's message file, and a
// device-settings page opened as the home page's handlers open it (the e-mail form, which none of
// them opens, made through the application's registered class).

#include <memory>
#include <string>

#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/home/MainPage_Page_Fixture.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace device_test {

using namespace platform::xaml;

class Device_Page_Test : public home_test::Loaded_Home_Page {
protected:
    std::shared_ptr<Visual_Host> email_host;

    void SetUp() override {
        // The settings library's first start: the language folders with their message files.
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        Loaded_Home_Page::SetUp();
        // Nobody logged in: the guest's settings, as after the log-in screen's Cancel (the
        // language list's start leaves the profiles folder, which is no user's and takes no file).
        (void)Param_Store::Configuration_Manager{}.Create_Config_Directory(L"GUEST", -1);
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/GUEST/Config");
    }

    // The page made anew and opened as the home page's handlers open it.
    template <class Page>
    std::shared_ptr<Page> Open_Page() {
        page->Release_Sub<Page>();
        std::shared_ptr<Page> opened = page->Open_Sub<Page>();
        EXPECT_TRUE(opened) << platform::To_Utf8(Sub_Page_Class<Page>);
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
