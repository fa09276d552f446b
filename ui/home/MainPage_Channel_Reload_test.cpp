// The home page and a channel change made by another program (the server, for a PC): the page
// reloads its rows, groups and tiles as after its own save, and leaves them alone when they show
// the list already.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/home/MainPage_Page_Fixture.h"

namespace home_test {
namespace {

class Home_Channel_Change : public Logged_In_Home_Page {
  protected:
    void SetUp() override {
        Logged_In_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        page->isSessionActive = 1;
        Log_In();
        (void)other_.Initialize_Channel(false);
    }

    // A thermocouple as a PC sets it up: positions of its unit, no unit text, no ranges.
    static Param_Store::Channel_Parameters PC_Channel(const wchar_t* name, int input) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Input_Type = 0;
        record.Sub_Type = 1;
        record.Channel_Number = input;
        record.Decimal_Places = 1;
        record.Unit_Type = 1;
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        return record;
    }

    std::wstring Name(int row) const { return page->Get_Channel_Row(row)->Get_Text(L"ChannelName"); }

    // Another program's settings facade (the server's, in the device).
    Param_Store::Configuration_Manager other_;
};

TEST_F(Home_Channel_Change, AnotherProgramsAddGroupAndDeleteReachTheRowsAndTiles) {
    ASSERT_EQ(page->Get_Channel_Count(), 0);
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    EXPECT_EQ(Name(0), L"Oven");

    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Door", 1)), 0);
    ASSERT_EQ(other_.Update_Channel_Group(0, {true}), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 2 && page->displayedChannelCount.load() == 1; }));
    EXPECT_EQ(Name(1), L"Door");
    EXPECT_EQ((*page->groupChannelTable[0])[0], 1);
    EXPECT_EQ(page->DisplayCH1_Collapsed->Get_Content(), page->Get_Channel_Row(0)->Get_Text(L"ChannenlNum") + L" : Oven");

    // The grouped channel goes: the next one takes its row, not its name or its group place.
    ASSERT_EQ(other_.Channel_Settings_Delete({0}), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    EXPECT_EQ(Name(0), L"Door");
    EXPECT_EQ((*page->groupChannelTable[0])[0], 0);
    EXPECT_EQ((*page->groupChannelTable[0])[1], 0);
    EXPECT_EQ(page->displayedChannelCount.load(), 0);
    EXPECT_EQ(page->Get_Used_Channel_Slot_Count(), 1);
}

TEST_F(Home_Channel_Change, AChangeTheRowsShowAlreadyRebuildsNothing) {
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    const auto row = page->Get_Channel_Row(0);
    // The same list announced again, as the page's own saves announce theirs.
    ASSERT_EQ(other_.Update_Channel_Group(0, {false}), 0);
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    (void)Eventually([&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_EQ(page->Get_Channel_Row(0), row);
}

TEST_F(Home_Channel_Change, NothingIsLoadedBeforeALogIn) {
    page->isSessionActive = 0;
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    (void)Eventually([&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_EQ(page->Get_Channel_Count(), 0);
}

}  // namespace
}  // namespace home_test
