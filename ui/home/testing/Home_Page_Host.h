#pragma once

// For the tests and benches that drive the whole home page (its members, its handlers): the
// program's start up to its home page, on the device root current now. The program's user
// controls and resources go into an application, then the page is made and shown by a host of
// that application, which runs the page's load step and starts its tick and event thread. Let go
// of the host, then the page: the page's end stops its threads.

#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/xaml/Application.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage.h"
#include "ui/setup/Trigger_Page_Rules.h"

namespace home_testing {

// The program's user controls registered and its application resources loaded into `app`, as the
// program's start does before it makes its home page: nullptr, else what failed (the resource
// loader's own words in app.Load_Error()).
inline const char* Load_Program_Resources(platform::xaml::Application& app) {
    if (platform::xaml::Failed(RegisterUserControls())) return "the user controls cannot be registered";
    const auto resources = Find_Kavri_Resource(L"App.xaml");
    if (!resources || platform::xaml::Failed(app.Load_Resource_Dictionary_Text(*resources)))
        return "the program's resources cannot be loaded";
    return nullptr;
}

// The home page made with its own markup, as the class table makes it (or, for tests that take
// elements away or lay them out apart from the page's layout, with `markup`); empty when the
// markup cannot be loaded.
inline std::shared_ptr<MainPage> Make_Home_Page(std::string_view markup = {}) {
    if (!markup.empty()) return MainPage::Create_From_Markup(markup);
    return std::dynamic_pointer_cast<MainPage>(MainPage::Create());
}

// The home page made (see Make_Home_Page) and shown by a host of `app`, whose resources are
// loaded: false, with `page` and `host` empty, when the page cannot be made or shown.
inline bool Show_Home_Page(platform::xaml::Application& app, std::shared_ptr<MainPage>& page,
                           std::shared_ptr<platform::xaml::Visual_Host>& host, std::string_view markup = {}) {
    host.reset();
    page = Make_Home_Page(markup);
    if (page) host = app.Create_Host(page);
    if (!host) page.reset();
    return host != nullptr;
}

// The home page that the program's own host shows at its root (App::Host()); empty when the root
// is another element.
inline std::shared_ptr<MainPage> Home_Page_Of(const platform::xaml::Visual_Host& host) {
    return std::dynamic_pointer_cast<MainPage>(host.Get_Root());
}

// Touches the page's buttons in turn, as a user reaches a page from the home screen (the home
// toolbar out): false from the first touch the screen refuses, the button hidden, disabled or
// missing.
inline bool Touch_In_Turn(const std::shared_ptr<MainPage>& page,
                          std::initializer_list<std::wstring_view> buttons) {
    platform::xaml::Test_Driver driver(page);
    for (const std::wstring_view button : buttons) {
        if (!driver.Click(button)) return false;
    }
    return true;
}

// The device settings opened as a user opens them: Settings on the home toolbar, the device
// settings in its menu, then the tab (its button, e.g. "DeviceSettings_Diagnostics").
inline bool Open_Device_Settings_On(const std::shared_ptr<MainPage>& page, std::wstring_view tab) {
    return Touch_In_Turn(page, {L"Home_Settings", L"DeviceSetting", tab});
}

// A trigger stored whose start (and stop, when asked) waits for thresholds, as the PC stores it.
// The trigger page's type lists offer no Threshold entry to a touch: a stored trigger is what
// brings the page there when it opens.
inline void Store_Threshold_Trigger(bool start, bool stop) {
    Param_Store::Trigger_Parameters stored;
    stored.Event_Type[0] = start ? trigger_page::Trigger_Threshold : trigger_page::Trigger_None;
    stored.Event_Type[1] = stop ? trigger_page::Trigger_Threshold : trigger_page::Trigger_None;
    (void)Configuration_Setting_Mapper::get_Instance()->Trigger_Param_Set(stored);
}

// The trigger page opened from the settings menu on such a stored trigger: false when a touch was
// refused.
inline bool Open_Threshold_Trigger(const std::shared_ptr<MainPage>& page, bool start, bool stop) {
    Store_Threshold_Trigger(start, stop);
    return Touch_In_Turn(page, {L"Home_Settings", L"TriggerSetting"});
}

}  // namespace home_testing
