#pragma once

// For the look tests of the pages that the home page shows over its content area: the look test's
// application and renderer (ui/app/testing/Page_Look_Test_Support.h) with the home page made, shown by the
// test's host and loaded, and taken to the state after a log-in, so that a page under test is
// drawn where and as the operator sees it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock/Test_Clock.h"
#include "platform/testing/Waiting.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace home_testing {

// The first check box in the element or below it, as in a list row's template.
inline std::shared_ptr<platform::xaml::CheckBox> Check_Box_In(
    const std::shared_ptr<platform::xaml::Element>& element) {
    if (!element) return nullptr;
    if (auto box = std::dynamic_pointer_cast<platform::xaml::CheckBox>(element)) return box;
    for (const auto& child : element->Visual_Children()) {
        if (auto box = Check_Box_In(child)) return box;
    }
    return nullptr;
}

// A touch on the check box of the row of the page's list `list_name` whose `column` reads `text`,
// as the user checks a row.
inline void Check_Row(const std::shared_ptr<MainPage>& page, std::wstring_view list_name,
                      std::wstring_view column, std::wstring_view text) {
    const auto list = platform::xaml::Test_Driver(page).Find_As<platform::xaml::Items_Control>(list_name);
    ASSERT_TRUE(list) << platform::xaml::Narrow(list_name);
    const auto rows = list->Get_Items_Source();
    std::size_t row = 0;
    while (rows && row < rows->Size() && rows->Get_Bag(row)->Get_Text(column) != text) ++row;
    ASSERT_TRUE(rows && row < rows->Size()) << platform::xaml::Narrow(text) << " not listed";
    const auto box = Check_Box_In(list->Get_Item(row));
    ASSERT_TRUE(box && box->Input_Click()) << platform::xaml::Narrow(text);
}

class Home_Page_Look_Test : public page_look::Page_Look_Test {
protected:
    std::shared_ptr<MainPage> page;
    std::unique_ptr<platform::testing::Test_Clock> clock;

    void TearDown() override {
        Page_Look_Test::TearDown();
        page.reset();  // stops the tick before the clock goes
        clock.reset();
    }

    // Ticks after which the battery monitor has taken its first reading (five seconds, 125 ticks,
    // into the tick), with some to spare.
    static constexpr std::uint64_t Past_First_Battery_Reading = 140;
    // Ticks after a log-in without its loading screen shown, after which it is taken as lost.
    static constexpr std::uint64_t Loading_Given_Up = 400;

    // The device clock held still from now on, before the page loads: the page's tick then runs
    // only when Run_Ticks_Until moves the clock, and the status bar shows the time set.
    void Freeze_Clock() { clock = std::make_unique<platform::testing::Test_Clock>(); }

    // Moves the frozen clock one tick (40 ms) at a time, awaiting each tick of the page's own
    // timer and running its changes here, until `done` holds: false when it does not within
    // `limit` ticks.
    bool Run_Ticks_Until(const std::function<bool()>& done, int limit) {
        using namespace std::chrono_literals;
        platform::xaml::Test_Driver driver(page);
        driver.Run_Pending();
        for (int tick = 0; tick < limit && !done(); ++tick) {
            const std::uint64_t ran = page->Tick().Ticks_Run();
            clock->Advance(40ms);
            const std::int64_t moved_to = platform::Monotonic_Ns();
            if (!platform::testing::Eventually(
                    [&] {
                        return page->Tick().Ticks_Run() != ran &&
                               page->Tick().Last_Tick_Start_Ns() >= moved_to;
                    },
                    platform::testing::Fault_Limit, 0ms)) {
                return false;
            }
            driver.Run_Pending();
        }
        return done();
    }

    // The status-bar clock as the page's tick shows it at `at` (local time, a morning's whole
    // second, which either format shows alike but for AM): set a second short of it, then ticks
    // run until the clock reads it.
    void Show_Clock_At(const platform::System_Time& at) {
        ASSERT_TRUE(clock) << "the clock is not frozen";
        ASSERT_TRUE(at.wHour >= 1 && at.wHour < 12);
        wchar_t text[16];
        (void)std::swprintf(text, std::size(text), L"%02d:%02d:%02d", at.wHour, at.wMinute, at.wSecond);
        const std::wstring shown = text;
        platform::File_Time time{};
        ASSERT_TRUE(platform::System_Time_To_File_Time(at, time));
        platform::System_Time before{};
        ASSERT_TRUE(platform::File_Time_To_System_Time(time - platform::File_Time_Per_Second, before));
        ASSERT_TRUE(platform::Set_Local_Time(before));
        const platform::xaml::Test_Driver driver(page);
        ASSERT_TRUE(Run_Ticks_Until(
            [&] { return driver.Read(L"Status_Time", "Text").value_or(L"").starts_with(shown); }, 60))
            << platform::xaml::Narrow(driver.Read(L"Status_Time", "Text").value_or(L"<none>"));
    }

    // `name` logs in on the log-in screen as a user does (the clock frozen), the home toolbar
    // touched out when the log-in left it in. The loading screen that a log-in shows is waited
    // out, and the status bar's clock then reads 10:00:00 of the last day of 2026 (in the
    // format the user's settings give it), so that the frames drawn next repeat.
    void Log_In_As(std::wstring_view name, std::wstring_view password) {
        using namespace std::chrono_literals;
        ASSERT_TRUE(clock) << "the clock is not frozen";
        platform::xaml::Test_Driver driver(page);
        ASSERT_TRUE(driver.Retype(L"Login_Username", name));
        ASSERT_TRUE(driver.Retype(L"Login_Password", password));
        ASSERT_TRUE(driver.Click(L"Login"));
        ASSERT_EQ(driver.Find(L"LoginScreen")->Get_Visibility(), platform::xaml::Visibility::Collapsed)
            << platform::xaml::Narrow(driver.Read(L"Home_InfoMessage", "Text").value_or(L""));
        // The loading screen comes when the page's event thread serves the log-in's event: the
        // clock moves a tick at a time till it has come and gone (or, where it has not come in
        // 400 ticks, it is taken as not coming) and the battery monitor has taken its first
        // reading, which reads an empty battery where no board answers. A full battery is then
        // taken as its reading, so that the icon shows what a charged device shows until the
        // next reading a minute later.
        bool loading_seen = false;
        ASSERT_TRUE(Run_Ticks_Until(
            [&] {
                const std::wstring loading = driver.State(L"LoadingScreenState");
                loading_seen = loading_seen || loading == L"Loading";
                const std::uint64_t ticks = page->Tick().Ticks_Run();
                return loading == L"NotLoading" && ticks >= Past_First_Battery_Reading &&
                       (loading_seen || ticks >= Loading_Given_Up);
            },
            600))
            << "the loading screen stays";
        home_test::Settings_State_Steps::Battery_Published(*page, 0, 0, 1, 100);
        ASSERT_NO_FATAL_FAILURE(Show_Clock_At({2026, 12, 0, 31, 10, 0, 0, 0}));
        if (driver.Find(L"Home_Tool_Expanded")->Get_Visibility() != platform::xaml::Visibility::Visible) {
            ASSERT_TRUE(driver.Click(L"Home_Tools"));
        }
    }

    // The home page anew in the current language (the one shown before goes), with its log-in
    // screen as the program starts.
    void Load_Home() {
        host.reset();
        page = Make_Home_Page();
        ASSERT_TRUE(page);
        Show(page);
        ASSERT_EQ(page->Load_Result(), platform::xaml::S_OK);
    }

    // As after a log-in, with no toolbar out: the log-in screen and both home toolbars away, the
    // page's rows and sub-pages as they are. No log-in leaves that (every log-in reads its user's
    // settings anew and brings the home toolbar out), so the three elements are set.
    void Go_Home() {
        using platform::xaml::Visibility;
        const platform::xaml::Test_Driver screen(page);
        for (const wchar_t* name : {L"LoginScreen", L"Home_Tool_Collapsed", L"Home_Tool_Expanded"})
            screen.Find(name)->Set_Visibility(Visibility::Collapsed);
    }
};

}  // namespace home_testing
