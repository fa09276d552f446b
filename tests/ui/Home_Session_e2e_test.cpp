// The home screen across sessions and while logging, by touches against the real engine and
// board: a user with a channel logs in and chooses the digital view, logs out, and the guest (who
// has no channel) finds no tile, curve or box of his; the user logs in again and the view he
// chose shows his tiles at once. While a log runs the status bar's log clock counts.

#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <thread>

#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

class Home_Session_E2E : public Home_Page_Data_E2E {
protected:
    Graph& Graph_Page() const { return *dynamic_cast<Graph*>(page->Sub<::Graph>().get()); }
    Statistics& Statistics_Page() const {
        return *dynamic_cast<Statistics*>(page->Sub<::Statistics>().get());
    }

    using Home_Page_Data_E2E::Shown;
    static bool Shown(const std::shared_ptr<Element>& element) {
        return element && element->Get_Visibility() == Visibility::Visible;
    }

    // The administrator's channel in group 1, stored before the engine runs; the page then shows
    // its log-in screen, as after start-up.
    void Start() {
        Ask("scenario input 0 voltage constant 2.5");
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        const std::uint32_t before = Last_Command();
        auto tank = Percent_Of_Ten_Volts();
        tank.Channel_Group[0] = 1;
        ASSERT_TRUE(Param_Store::Set_Record_Text(tank.Channel_Name, L"Tank"));
        ASSERT_EQ(settings_.Channel_Settings_Set(tank), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        ASSERT_TRUE(Shown(L"LoginScreen"));
    }

    void Log_In_By_Touches() {
        ASSERT_TRUE(Shown(L"LoginScreen"));
        ASSERT_TRUE(driver->Retype(L"Login_Username", L"kavri"));
        ASSERT_TRUE(driver->Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(driver->Click(L"Login"));
        ASSERT_FALSE(Shown(L"LoginScreen"));
    }

    void Log_Out_By_Touches() {
        ASSERT_TRUE(driver->Click(L"Status_Login"));
        ASSERT_TRUE(driver->Click(L"Logout"));
        ASSERT_TRUE(Shown(L"LoginScreen"));
    }

    // Tile 1, curve 1 and digital box 1 of the administrator's channel, with its caption.
    void Expect_The_Users_Tile(const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(page->Get_Channel_Count(), 1);
        EXPECT_TRUE(Shown(L"DisplayCH1"));
        EXPECT_EQ(Text(L"DisplayCH1_Collapsed"), L"1 : Tank");
        EXPECT_TRUE(Shown(Graph_Page().Find<Polyline>(L"Graph1")));
        EXPECT_TRUE(Shown(Statistics_Page().Find<Border>(L"CH1Box")));
        EXPECT_EQ(Statistics_Page().Find<TextBlock>(L"CH1Name")->Get_Text(), L"1 : Tank");
        for (const auto* tile : {L"DisplayCH2", L"DisplayCH3", L"DisplayCH4"}) EXPECT_FALSE(Shown(tile));
    }

    // No tile, curve, box or row of anyone's.
    void Expect_Nothing_Shown() {
        EXPECT_EQ(page->Get_Channel_Count(), 0);
        for (const auto* tile : {L"DisplayCH1", L"DisplayCH2", L"DisplayCH3", L"DisplayCH4"})
            EXPECT_FALSE(Shown(tile));
        auto& graph = Graph_Page();
        for (const auto& curve : {graph.Find<Polyline>(L"Graph1"), graph.Find<Polyline>(L"Graph2"),
                                  graph.Find<Polyline>(L"Graph3"), graph.Find<Polyline>(L"Graph4")})
            EXPECT_FALSE(Shown(curve));
        auto& statistics = Statistics_Page();
        for (const auto& box : {statistics.Find<Border>(L"CH1Box"), statistics.Find<Border>(L"CH2Box"),
                                statistics.Find<Border>(L"CH3Box"), statistics.Find<Border>(L"CH4Box")})
            EXPECT_FALSE(Shown(box));
        EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);
    }

    static bool Is_Clock_Text(const std::wstring& text) {
        if (text.size() != 8 || text[2] != L':' || text[5] != L':') return false;
        for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
            if (!std::iswdigit(text[i])) return false;
        return true;
    }
};

TEST_F(Home_Session_E2E, TheGuestFindsNoTileOfTheUserBeforeHimAndTheUsersChosenViewComesBackAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    ASSERT_NO_FATAL_FAILURE(Expect_The_Users_Tile("after the log-in"));

    // The digital view: its box shows the board's 25 %.
    ASSERT_TRUE(driver->Click(L"Home_Views"));
    ASSERT_TRUE(driver->Click(L"Digital"));
    ASSERT_EQ(page->View().Home_View(), 3);
    ASSERT_TRUE(Shown(page->Sub<::Statistics>()));
    ASSERT_TRUE(Pumping([&] {
        return Statistics_Page().Find<TextBlock>(L"CH1Value")->Get_Text().starts_with(L"25");
    })) << platform::To_Utf8(Statistics_Page().Find<TextBlock>(L"CH1Value")->Get_Text());

    // Log-out, then "Login as Guest": the guest has no channel, and nothing of the user's stays,
    // also while the engine goes on publishing.
    ASSERT_NO_FATAL_FAILURE(Log_Out_By_Touches());
    ASSERT_TRUE(driver->Click(L"CancelLogin"));
    EXPECT_EQ(Text(L"Status_Login"), L"Guest");
    EXPECT_FALSE(Shown(L"LoginScreen"));
    ASSERT_NO_FATAL_FAILURE(Expect_Nothing_Shown());
    platform::testing::Watch_Window(500ms);  // the engine publishes meanwhile; the page shows none of it
    driver->Run_Pending();
    ASSERT_NO_FATAL_FAILURE(Expect_Nothing_Shown());

    // The user again, through the guest's log-out: the digital view he chose shows his box and
    // tile as the log-in returns, before any further touch.
    ASSERT_NO_FATAL_FAILURE(Log_Out_By_Touches());
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    EXPECT_EQ(page->View().Home_View(), 3);
    EXPECT_TRUE(Shown(page->Sub<::Statistics>()));
    ASSERT_NO_FATAL_FAILURE(Expect_The_Users_Tile("after the second log-in"));
    EXPECT_TRUE(Pumping([&] {
        return Statistics_Page().Find<TextBlock>(L"CH1Value")->Get_Text().starts_with(L"25");
    })) << platform::To_Utf8(Statistics_Page().Find<TextBlock>(L"CH1Value")->Get_Text());
}

TEST_F(Home_Session_E2E, TheStatusBarsLogClockCountsWhileLogging) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    EXPECT_FALSE(Shown(L"Status_Log")) << "free running: no log state";

    ASSERT_TRUE(driver->Click(L"Home_Log"));
    ASSERT_EQ(page->Connection().logMode.load(), 2);
    EXPECT_TRUE(Shown(L"Status_Log"));
    EXPECT_TRUE(Shown(L"Status_LogTime"));
    std::wstring first;
    ASSERT_TRUE(Pumping([&] {
        first = Text(L"Status_LogTime");
        return Is_Clock_Text(first) && first != L"00:00:00";
    })) << platform::To_Utf8(first);
    std::wstring second;
    ASSERT_TRUE(Pumping([&] {
        second = Text(L"Status_LogTime");
        return Is_Clock_Text(second) && second > first;
    })) << platform::To_Utf8(first)
        << " then " << platform::To_Utf8(second);
    EXPECT_EQ(page->Connection().logMode.load(), 2);
}

}  // namespace
}  // namespace engine_test
