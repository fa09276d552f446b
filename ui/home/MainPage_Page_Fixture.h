#pragma once

// For the home page's tests: the page's own markup loaded by the UI runtime on a device root of
// its own, with the real settings library and the program's user controls; its thread runs.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/fs/Wide_Text.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Core_Test_Support.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Test_Support.h"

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
        return home_steps::Open_Page<Page>(page);
    },
    [](MainPage& page) { page.Release_Sub<Page>(); },
};

using namespace platform::xaml;
using namespace std::chrono_literals;

class Loaded_Home_Page : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;

    void SetUp() override {
        // The program's start: the settings library installs its languages and users on this
        // test's root, and nobody is logged in. The mapper is the process's one; a test before
        // this one in the process left its areas, lists and log-in in it.
        Configuration_Setting_Mapper::Reset_Process_State();
        // The channel rows' check event too is the process's one: on this root it reaches the
        // page's event thread.
        InputChannel::Reset_Process_State();
        ASSERT_EQ(RegisterUserControls(), S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        Load();
    }

    // Destroying the page stops its thread.
    void Unload() {
        g_pMainPage.reset();
        host.reset();
        page.reset();
    }

    // The page's own markup in a host, which runs its load step and starts its thread.
    void Load() {
        Unload();
        page = std::dynamic_pointer_cast<MainPage>(MainPage::Create());
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
        ASSERT_EQ(page->Load_Result(), S_OK);
    }

    void TearDown() override {
        g_pMainPage.reset();
        host.reset();
        page.reset();
        InputChannel::Set_Checked_Count(0);
        UserData::Set_Checked_Count(0);
        ::AlarmSetting::Set_Checked_Count(0);
        StoredFileModel::Set_Checked_Count(0);
    }

    // As after a log-in: the log-in screen gone, the home toolbar out.
    void Log_In() {
        page->LoginScreen->Set_Visibility(Visibility::Collapsed);
        page->Home_Tool_Expanded->Set_Visibility(Visibility::Visible);
    }

    // A sub-page opened as the page's handlers open it, with its toolbar shown.
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open(const std::shared_ptr<Element>& toolbar) {
        std::shared_ptr<Sub_Page> sub = home_steps::Open_Page<Sub_Page>(*page);
        EXPECT_TRUE(sub) << platform::To_Utf8(Sub_Page_Class<Sub_Page>);
        if (toolbar) toolbar->Set_Visibility(Visibility::Visible);
        return sub;
    }

    bool Shown(const std::shared_ptr<Element>& element) const {
        return element && element->Get_Visibility() == Visibility::Visible;
    }

    std::wstring Info_Text() const { return page->Home_InfoMessage->Get_Text(); }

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
        Make_Folders(Config_Folder);
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(Config_Folder));
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        (void)mapper->Initialize_Channel();
        (void)mapper->Initialize_Alarm();
        auto thresholds = std::make_unique<Param_Store::Threshold_Parameter_List>();
        for (const bool start : {true, false}) (void)mapper->Initialize_Threshold(start, *thresholds);
    }

    // A settings file of the user's folder ("/ChannelConf.txt"); "<missing>" when there is none.
    static std::string Config_File(std::wstring_view name) {
        return Read_File(std::wstring(Config_Folder) + std::wstring(name));
    }
};

}  // namespace home_test
