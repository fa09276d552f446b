#pragma once

// For the home page's tests: the page's own markup loaded by the UI runtime on a device root of
// its own, with the real settings library and the program's user controls; its thread runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/fs/Wide_Text.h"
#include "platform/power/Power.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Parameters.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace home_test {

// A sub-page slot of the home page, whatever the page's class, for tables of cases over pages:
// what it holds, made when empty (through the application, as the page makes it), let go.
struct Sub_Page_Slot {
    using UserControl = platform::xaml::UserControl;
    std::shared_ptr<UserControl> (*held)(const MainPage&);
    std::shared_ptr<UserControl> (*made)(MainPage&);
    void (*reset)(MainPage&);
};

template <class Page>
inline constexpr Sub_Page_Slot Slot_Of = {
    [](const MainPage& page) -> std::shared_ptr<platform::xaml::UserControl> { return page.Sub<Page>(); },
    [](MainPage& page) -> std::shared_ptr<platform::xaml::UserControl> {
        if (page.Sub<Page>()) return page.Sub<Page>();
        return page.Open_Sub<Page>();
    },
    [](MainPage& page) { page.Release_Sub<Page>(); },
};

using namespace platform::xaml;
using namespace std::chrono_literals;

// The current language as the next start finds it (the settings library's part of a restart).
inline std::wstring Language_After_Restart() {
    (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
    std::wstring code;
    (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(code);
    return code;
}

// The restarts this process asked for. Other parts of the program ask for power states too (the
// screen's idle state): only the resets are counted.
inline std::size_t Restarts_Asked() {
    const auto history = platform::power::Power_History();
    return static_cast<std::size_t>(
        std::count(history.begin(), history.end(), platform::power::Power_State_Reset));
}

// The program's start on a device root of its own, up to its home page: the program's user
// controls registered and its shared styles loaded (the settings mapper is made afresh on this
// root, the page of the test before having ended its run). The test makes the page and hosts it; the page
// and its thread go at the end.
class Home_Page_Root : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;

    void SetUp() override {
        ASSERT_EQ(RegisterUserControls(), S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
    }

    // The page in a host, which runs its load step and starts its thread.
    void Host(std::shared_ptr<MainPage> made) {
        page = std::move(made);
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
    }

    // Destroying the page stops its thread.
    void Unload() {
        host.reset();
        page.reset();
    }

    void TearDown() override { Unload(); }

    bool Shown(const std::shared_ptr<Element>& element) const {
        return element && element->Get_Visibility() == Visibility::Visible;
    }

    // A touch on the named element; false when the screen refused it (hidden, disabled, missing).
    bool Touch_On(std::wstring_view name) { return Test_Driver(page).Click(name); }

    // The named element as the screen shows it, for reading (empty when there is none).
    std::shared_ptr<Element> On_Screen(std::wstring_view name) const { return Test_Driver(page).Find(name); }
    template <class T>
    std::shared_ptr<T> On_Screen_As(std::wstring_view name) const {
        return Test_Driver(page).Find_As<T>(name);
    }
    bool Shown(std::wstring_view name) const { return Shown(On_Screen(name)); }
    // What the named text block or content control shows, or a note that there is none of them.
    std::wstring Text_Of(std::wstring_view name) const {
        const auto text = On_Screen_As<TextBlock>(name);
        return text ? text->Get_Text() : L"(no text block " + std::wstring(name) + L")";
    }
    std::wstring Content_Of(std::wstring_view name) const {
        const auto control = On_Screen_As<Content_Control>(name);
        return control ? control->Get_Content() : L"(no control " + std::wstring(name) + L")";
    }

    // n channel rows in place of the page's list: number i + 1, name "Ch<i>", and what `fill`
    // sets of row i.
    void Add_Channels_With(int n, const std::function<void(InputChannel&, int)>& fill) {
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (int i = 0; i < n; ++i) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannelName", L"Ch" + std::to_wstring(i)), S_OK);
            fill(*row, i);
            (*page->Channel_Rows())->Append(row);
        }
    }

    // The display group (0 to 3) holds these channels too.
    void Group(int group, std::initializer_list<int> channels) {
        for (int c : channels)
            page->Set_Group_Member(static_cast<std::size_t>(group), static_cast<std::size_t>(c), 1);
    }
};

class Loaded_Home_Page : public Home_Page_Root {
protected:
    void SetUp() override {
        Home_Page_Root::SetUp();
        if (HasFatalFailure()) return;
        Load();
    }

    // The page's own markup in a host, which runs its load step and starts its thread.
    void Load() {
        Unload();
        ASSERT_NO_FATAL_FAILURE(Host(std::dynamic_pointer_cast<MainPage>(MainPage::Create())));
        ASSERT_EQ(page->Load_Result(), S_OK);
    }

    // As after a log-in: the log-in screen gone, the home toolbar out, nobody's settings read in
    // and no session opened. No touch reaches that state (every log-in opens a session and reads
    // its user's settings), so the two elements are set; Log_In_By_Touches is the operator's way.
    void Log_In() {
        On_Screen(L"LoginScreen")->Set_Visibility(Visibility::Collapsed);
        On_Screen(L"Home_Tool_Expanded")->Set_Visibility(Visibility::Visible);
    }

    // The built-in administrator logs in on the log-in screen, as the operator does (his settings
    // are read in as every log-in reads them); the home toolbar is touched out when the log-in left
    // it in.
    void Log_In_By_Touches() {
        Test_Driver driver(page);
        if (Shown(L"LoginScreen")) {
            ASSERT_TRUE(driver.Retype(L"Login_Username", L"kavri"));
            ASSERT_TRUE(driver.Retype(L"Login_Password", L"brisk"));
            ASSERT_TRUE(driver.Click(L"Login"));
            ASSERT_FALSE(Shown(L"LoginScreen")) << platform::To_Utf8(Info_Text());
        }
        if (!Shown(L"Home_Tool_Expanded")) {
            ASSERT_TRUE(driver.Click(L"Home_Tools"));
        }
        ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    }

    // A sub-page opened as the page's handlers open it, with its toolbar shown.
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open(const std::shared_ptr<Element>& toolbar) {
        std::shared_ptr<Sub_Page> sub = page->Open_Sub<Sub_Page>();
        EXPECT_TRUE(sub) << platform::To_Utf8(Sub_Page_Class<Sub_Page>);
        if (toolbar) toolbar->Set_Visibility(Visibility::Visible);
        return sub;
    }

    std::wstring Info_Text() const {
        const auto message = On_Screen_As<TextBlock>(L"Home_InfoMessage");
        return message ? message->Get_Text() : std::wstring();
    }

    // Whether the screen drew the list's item wholly inside the list's view (to half a pixel).
    static bool Drawn_In_View(platform::render::Renderer& screen, const Items_Control& list,
                              std::size_t index) {
        const auto box = [&](const Element& e) { return screen.Get_Layout().Find(&e)->bounds; };
        const auto view = box(list), item = box(*list.Get_Item(index));
        return item.y >= view.y - 0.5 && item.Bottom() <= view.Bottom() + 0.5;
    }

    // Pumps the UI thread until the condition holds; the page's thread hands its changes here.
    bool Eventually(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = platform::testing::Fault_Limit) {
        Test_Driver driver(page);
        return platform::testing::Eventually(
            [&] {
                driver.Run_Pending();
                return condition();
            },
            bound, 5ms);
    }

    // Pumps the UI thread for the whole window: true when `happened` never held in it.
    bool Nothing_Happens_Within(std::chrono::milliseconds window, const std::function<bool()>& happened) {
        Test_Driver driver(page);
        return platform::testing::Nothing_Happens_Within(window, [&] {
            driver.Run_Pending();
            return happened();
        });
    }

    std::wstring Mode_State() const { return Test_Driver(page).State(L"Mode"); }
};

// The page with the built-in administrator logged in and his settings folder made, as after the
// log-in screen; his stored settings read in as the log-in's reload does before anything is
// stored.
class Logged_In_Home_Page : public Loaded_Home_Page {
protected:
    static constexpr std::wstring_view Config_Folder = L"/NANDFlash/0409/Profiles/kavri/Config";

    void SetUp() override {
        Loaded_Home_Page::SetUp();
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Login(L"kavri", L"brisk"), 0);
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        Make_Folders(Config_Folder);
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(Config_Folder));
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        (void)mapper->Initialize_Channel();
        (void)mapper->Initialize_Alarm();
        auto thresholds = std::make_unique<Param_Store::Threshold_Parameter_List>();
        for (const bool start : {true, false}) (void)mapper->Initialize_Threshold(start, *thresholds);
    }

    // A voltage channel on input `input` (from 0), -10 to 10 V shown as 0 to 100 with two
    // decimals and the filter on, in the first display group, stored as the wizard stores it.
    static void Store_Voltage_Channel(std::wstring_view name, int input) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Channel_Number = input;
        record.Input_Type = 2;
        record.Input_Range = 4;  // -10 to 10 V
        record.Input_Range_High = 10.0F;
        record.Display_Range_High = 100.0F;
        record.Graph_Range_High = 100.0F;
        record.Decimal_Places = 2;
        record.Filter = 1;
        record.Color_Index = input;
        record.Channel_Group[0] = 1;
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->Channel_Param_Set(record, -1), 0);
    }

    // A settings file of the user's folder ("/ChannelConf.txt"); "<missing>" when there is none.
    static std::string Config_File(std::wstring_view name) {
        return Read_File(std::wstring(Config_Folder) + std::wstring(name));
    }
};

}  // namespace home_test
