// Opening and leaving the settings pages as the operator does it, on the page's own markup with
// the real settings library: the settings pop-up's buttons, the device settings' tabs, Back from
// every help screen, and the log-in screen's language list with its restart.

#include <algorithm>
#include <set>

#include "platform/power/Power.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Page_Fixture.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace mainpage_openers_test {

using namespace home_test;
using namespace platform::xaml;

class Home_Openers : public Loaded_Home_Page {
protected:
    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }

    bool Click_In(const std::shared_ptr<Element>& popup, std::wstring_view name) {
        popup->Set_Visibility(Visibility::Visible);
        return Click(name);
    }

    // Device-settings pages among the content area's children, by element name.
    int Among_Children(std::wstring_view name) const {
        int found = 0;
        for (std::size_t i = 0; i < page->Content_Children().Count(); ++i) {
            if (page->Content_Children().Get(i)->Get_Name() == name) ++found;
        }
        return found;
    }

    // Set-up step for the state each page's help button leaves (or a context none leaves): its
    // help context and the Back toolbar, written here, in one place.
    void Help_Open_With_Context(int context) {
        page->BackToolbar->Set_Visibility(Visibility::Visible);
        home_test::Settings_State_Steps::Help_Open(*page, context);
    }
};

TEST_F(Home_Openers, TheSettingsButtonsOpenTheirPagesWithTheSharedToolbarAndCancelClosesThem) {
    Log_In();
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"TriggerSetting"));
    ASSERT_TRUE(page->Sub<::TriggerSettings>());
    const auto triggers = page->Sub<::TriggerSettings>();
    EXPECT_TRUE(Shown(triggers) && page->Content_Children().Contains(*triggers));
    EXPECT_EQ(triggers->Get_Grid_Column_Span(), 10);
    EXPECT_TRUE(Shown(page->SaveApplyCancelToolbar) && Shown(page->Apply));
    EXPECT_FALSE(Shown(page->Save) || Shown(page->Sub<::Graph>()) || Shown(page->Home_Tool_Expanded));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    // Help shows the trigger page's help (the Apply button tells the two pages of context 0 apart).
    const auto trigger_help = triggers->Find<Element>(L"HelpScreen");
    ASSERT_TRUE(trigger_help);
    EXPECT_FALSE(Shown(trigger_help));
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 19);
    EXPECT_TRUE(Shown(trigger_help) && Shown(page->BackToolbar));
    ASSERT_TRUE(Click(L"Back"));
    EXPECT_FALSE(Shown(trigger_help));
    // Cancel keeps the trigger page with its entries, hidden.
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_EQ(page->Sub<::TriggerSettings>(), triggers);
    EXPECT_FALSE(Shown(triggers));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);

    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DataSessionSetting"));
    ASSERT_TRUE(page->Sub<::DataSessionSettings>());
    EXPECT_TRUE(Shown(page->Save));
    EXPECT_FALSE(Shown(page->Apply));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    // Cancel lets the data-session page go: the next opening starts afresh.
    const auto session = page->Sub<::DataSessionSettings>();
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::DataSessionSettings>());
    EXPECT_FALSE(page->Content_Children().Contains(*session));
    EXPECT_FALSE(Shown(page->SaveApplyCancelToolbar));

    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"AlarmSetting"));
    ASSERT_TRUE(page->Sub<::AlarmSettings>() && page->Setting_Lists().m_pAlarmData && page->Alarm_Rows());
    EXPECT_TRUE(Shown(page->AlarmSettingsToolbar));
}

// The data-session page is kept after Save. Opened again after more channels came into use, it
// must not offer the rate it showed before when the stored one is that same rate: the list
// would not change, so nothing else would apply the channel-count rule.
TEST_F(Home_Openers, TheDataSessionPageOpenedAgainAppliesTheRateRulesForTheChannelsNowInUse) {
    Log_In();
    const auto selected = [this](std::wstring_view list) {
        return page->Sub<::DataSessionSettings>()->Find<Items_Control>(list)->Get_Selected_Index();
    };
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DataSessionSetting"));
    ASSERT_TRUE(page->Sub<::DataSessionSettings>());
    ASSERT_EQ(selected(L"SamplingRate"), 0) << "the fastest rate with no channel in use";
    ASSERT_TRUE(Click(L"Save"));
    const auto kept = page->Sub<::DataSessionSettings>();
    ASSERT_TRUE(kept);

    for (int slot = 0; slot < 5; ++slot) (void)page->Set_Channel_Slot_Used(slot);
    ASSERT_EQ(page->Get_Used_Channel_Slot_Count(), 5);
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DataSessionSetting"));
    EXPECT_EQ(page->Sub<::DataSessionSettings>(), kept);
    EXPECT_EQ(selected(L"SamplingRate"), 3) << "five inputs in use";
    EXPECT_EQ(selected(L"LoggingRate"), 3) << "never faster than the sampling";
}

TEST_F(Home_Openers, TheDeviceSettingsOpenOnTheLanguageTabAndEachTabOpensAndClosesItsPage) {
    Log_In();
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DeviceSetting"));
    EXPECT_TRUE(Shown(page->DeviceSettingsToolbar));
    EXPECT_TRUE(page->DeviceSettings_Language->Get_Is_Checked());
    ASSERT_TRUE(page->Sub<::DeviceSettings_Language>());
    EXPECT_EQ(Among_Children(L"DeviceSettings_Lang"), 1) << "one language page, whoever made it";
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    EXPECT_FALSE(Shown(page->DeviceSettings_UserManagement)) << "nobody logged in is no administrator";
    EXPECT_FALSE(page->DeviceSettings_Save->Get_Is_Enabled());

    // The language tab's help; the display tab has none.
    ASSERT_TRUE(Click(L"DeviceSettings_Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 14);
    EXPECT_TRUE(Shown(page->BackToolbar));
    ASSERT_TRUE(Click(L"Back"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);

    struct Tab_Case {
        const wchar_t* tab;
        const wchar_t* page_name;  // empty: no page of its own
        int tab_value;
    };
    const Tab_Case tabs[] = {
        {L"DeviceSettings_Communication", L"DeviceSettings_Comm", 11},
        {L"DeviceSettings_Diagnostics", L"DeviceSettings_Diag", 13},
        {L"DeviceSettings_About", L"DeviceSettings_Abt", 10},
        {L"DeviceSettings_ScreenOptions", L"DeviceSettings_ScreenOpt", 15},
    };
    std::wstring previous = L"DeviceSettings_Lang";
    for (const Tab_Case& c : tabs) {
        ASSERT_TRUE(Test_Driver(page).Set_Checked(c.tab, true)) << Narrow(c.tab);
        EXPECT_EQ(Among_Children(c.page_name), 1) << Narrow(c.tab);
        EXPECT_EQ(Among_Children(previous), 0) << "left: " << Narrow(previous);
        EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), c.tab_value) << Narrow(c.tab);
        previous = c.page_name;
    }
    EXPECT_FALSE(page->Sub<::DeviceSettings_Language>())
        << "the language page is let go when its tab is left";
    EXPECT_FALSE(page->Sub<::DeviceSettings_Communication>() || page->Sub<::DeviceSettings_Diagnostic>() ||
                 page->Sub<::DeviceSettings_About>());

    // Save on a tab other than the language tab does nothing.
    page->DeviceSettings_Save->Set_Is_Enabled(true);
    page->DeviceSettings_Save->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"DeviceSettings_Save"));
    EXPECT_TRUE(page->DeviceSettings_Save->Get_Is_Enabled());

    // Back to the home screen; opened again, the language page is there once.
    ASSERT_TRUE(Click(L"DeviceSettingsBack"));
    EXPECT_FALSE(Shown(page->DeviceSettingsToolbar));
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
    EXPECT_TRUE(page->Sub<::DeviceSettings_ScreenOpt>()) << "the screen options are kept";
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DeviceSetting"));
    EXPECT_EQ(Among_Children(L"DeviceSettings_Lang"), 1);
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    page->DeviceSettings_Save->Set_Is_Enabled(true);  // as the page enables it on a change
    ASSERT_TRUE(Click(L"DeviceSettings_Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15013"));
}

TEST_F(Home_Openers, TheUsersTabSwapsTheToolbarsAndKeepsTheTabValue) {
    Log_In();
    ASSERT_TRUE(Click_In(page->Home_SettingOptions, L"DeviceSetting"));
    ASSERT_TRUE(Test_Driver(page).Set_Checked(L"DeviceSettings_Diagnostics", true));
    page->DeviceSettings_UserManagement->Set_Visibility(Visibility::Visible);  // as for an administrator
    ASSERT_TRUE(Test_Driver(page).Set_Checked(L"DeviceSettings_UserManagement", true));
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 13);
    EXPECT_FALSE(Shown(page->DeviceSettingsToolbar));
    EXPECT_TRUE(Shown(page->UserToolbar));
    ASSERT_TRUE(page->Sub<::UserManagement>() && page->Users().m_pUserContext);
    EXPECT_EQ(page->Sub<::UserManagement>()->Find<Element>(L"UserList")->Get_Data_Context(),
              page->Users().m_pUserContext);
    EXPECT_FALSE(page->ChangePassword->Get_Is_Enabled());
}

// ---- Back ----------------------------------------------------------------------------------------------

TEST_F(Home_Openers, BackClosesTheHelpScreenOfEveryContextAndNothingWithoutOne) {
    struct Case {
        int context;
        home_test::Sub_Page_Slot slot;
    };
    const Case cases[] = {
        {2, home_test::Slot_Of<::ActiveAlarm>},
        {3, home_test::Slot_Of<::AddAlarm>},
        {4, home_test::Slot_Of<::AddChannel_DataRange>},
        {5, home_test::Slot_Of<::AddChannel_InputSetup>},
        {7, home_test::Slot_Of<::AlarmSettings>},
        {8, home_test::Slot_Of<::ChannelList>},
        {9, home_test::Slot_Of<::DataSessionSettings>},
        {10, home_test::Slot_Of<::DeviceSettings_About>},
        {11, home_test::Slot_Of<::DeviceSettings_Communication>},
        {13, home_test::Slot_Of<::DeviceSettings_Diagnostic>},
        {14, home_test::Slot_Of<::DeviceSettings_Language>},
        {15, home_test::Slot_Of<::DeviceSettings_ScreenOpt>},
        {16, home_test::Slot_Of<::DisplayChannelSelect>},
        {17, home_test::Slot_Of<::ReviewMode>},
        {18, home_test::Slot_Of<::StoredFiles>},
        {19, home_test::Slot_Of<::TriggerSettings>},
        {20, home_test::Slot_Of<::TriggerSettings_AddThreshold>},
        {21, home_test::Slot_Of<::TriggerSettings_ThresholdList>},
        {22, home_test::Slot_Of<::UserManagement>},
        {25, home_test::Slot_Of<::UserManagement>},
        {27, home_test::Slot_Of<::UserManagement>},
        {28, home_test::Slot_Of<::UserManagement>},
        {29, home_test::Slot_Of<::ReviewModeDispCh>},
    };
    // These help screens open again where the operator left them; every other one at its top.
    const std::set<int> kept_where_left = {2, 11, 20, 21};
    std::size_t scrolled = 0;
    for (const Case& c : cases) {
        const auto sub = c.slot.made(*page);
        ASSERT_TRUE(sub) << c.context;
        auto help = sub->Find<Element>(L"HelpScreen");
        if (!help) {
            help = std::make_shared<Grid>();
            help->Set_Name(L"HelpScreen");
            ASSERT_TRUE(Element_Collection(sub->Visual_Children().front()).Add(help));
        }
        help->Set_Visibility(Visibility::Visible);
        // Read down the text before leaving it.
        const auto viewer = std::dynamic_pointer_cast<ScrollViewer>(help);
        if (viewer) {
            ASSERT_TRUE(viewer->Scroll_To_Vertical_Offset(120)) << c.context;
        }
        Help_Open_With_Context(c.context);
        ASSERT_TRUE(Test_Driver(page).Click(L"Back")) << c.context;
        EXPECT_FALSE(Shown(help)) << c.context;
        EXPECT_FALSE(Shown(page->BackToolbar)) << c.context;
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1) << c.context;
        if (viewer) {
            ++scrolled;
            EXPECT_EQ(viewer->Get_Vertical_Offset(), kept_where_left.contains(c.context) ? 120 : 0)
                << c.context;
        }
    }
    EXPECT_GE(scrolled, 18u) << "the pages' help screens are scroll viewers";
    // The home help, closed from its own page and from the annotation's, opens at its top.
    for (const int context : {0, 26}) {
        const auto home_help = std::dynamic_pointer_cast<ScrollViewer>(page->Home_HelpScreen);
        ASSERT_TRUE(home_help);
        home_help->Set_Visibility(Visibility::Visible);
        ASSERT_TRUE(home_help->Scroll_To_Vertical_Offset(80));
        Help_Open_With_Context(context);
        ASSERT_TRUE(Test_Driver(page).Click(L"Back")) << context;
        EXPECT_FALSE(Shown(home_help)) << context;
        EXPECT_EQ(home_help->Get_Vertical_Offset(), 0) << context;
    }
    // Closing the stored files' help lists the medium's folders again; the password help gives
    // its toolbar back.
    EXPECT_EQ(page->Stored_File_State().storedFilesShowInternal.load(), 1);
    EXPECT_TRUE(Shown(page->SubmitCancelToolbar));

    // The about page opened from the help options goes altogether. (No touch shows the help
    // options: the toolbar's Help opens the home help itself.)
    ASSERT_TRUE(Click_In(page->Home_HelpOptions, L"About"));
    const auto about = page->Sub<::DeviceSettings_About>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(Shown(page->BackToolbar));
    ASSERT_TRUE(Test_Driver(page).Click(L"Back"));
    EXPECT_FALSE(page->Sub<::DeviceSettings_About>() || page->Content_Children().Contains(*about));
    EXPECT_FALSE(Shown(page->BackToolbar) || Shown(page->Home_HelpOptions));

    // Without a help screen open, Back does nothing.
    for (const int context : {-1, 1, 6, 12, 30}) {
        Help_Open_With_Context(context);
        ASSERT_TRUE(Test_Driver(page).Click(L"Back"));
        EXPECT_TRUE(Shown(page->BackToolbar)) << context;
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), context);
    }
}

// ---- The log-in screen's language list ----------------------------------------------------------------

class Home_Language_Screen : public Home_Openers {
protected:
    void SetUp() override {
        Home_Openers::SetUp();
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
    }
};

TEST_F(Home_Language_Screen, RestartTakesTheChosenLanguageUnlessALogRuns) {
    page->ChangeLanguage->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"ChangeLanguage"));
    EXPECT_TRUE(Shown(page->LanguageScreen));
    const std::size_t resets = Restarts_Asked();

    // Nothing chosen: nothing happens.
    ASSERT_TRUE(Click(L"Restart_Language_Change"));
    EXPECT_EQ(Restarts_Asked(), resets);

    ASSERT_TRUE(Test_Driver(page).Select(L"LanguageList", 1));
    EXPECT_TRUE(Shown(page->Restart_Language_Change));
    // A running log would be cut mid-file by the restart.
    page->Update_Log_Status(2);
    ASSERT_TRUE(Click(L"Restart_Language_Change"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15142"));
    EXPECT_EQ(Restarts_Asked(), resets);
    EXPECT_EQ(Language_After_Restart(), L"0409");

    page->Update_Log_Status(0);
    ASSERT_TRUE(Click(L"Restart_Language_Change"));
    EXPECT_EQ(Restarts_Asked(), resets + 1);
    EXPECT_EQ(Language_After_Restart(), L"040C");

    ASSERT_TRUE(Click(L"Cancel_Language_Change"));
    EXPECT_FALSE(Shown(page->LanguageScreen));
}

TEST_F(Home_Language_Screen, TheScrollButtonsStepThroughTheList) {
    page->ChangeLanguage->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"ChangeLanguage"));
    const std::pair<const wchar_t*, int> steps[] = {
        // clang-format off
        {L"Language_ScrollDown", 5},
        {L"Language_ScrollDown", 6},
        {L"Language_ScrollUp", 1},
        {L"Language_ScrollUp", 0},
        {L"Language_ScrollUp", 0},
        // clang-format on
    };
    for (const auto& [button, index] : steps) {
        ASSERT_TRUE(Click(button));
        EXPECT_EQ(page->List_Scroll_States().languageListScroll.row, index) << Narrow(button);
    }
}

TEST_F(Home_Openers, TheStatisticsResetRestartsEveryChannelsMaximumAndMinimum) {
    Log_In();
    // Every channel has had its first sample since the last restart.
    for (int c = 0; c < 36; ++c) page->Add_Statistics_Sample(c, 12.5);
    ASSERT_EQ(page->Channel_Statistics(3).m_SampleCount, 1);
    for (int c = 0; c < 36; ++c) ASSERT_FALSE(page->Live_View().Statistics_Restart(c)) << c;
    page->ResetStat->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"ResetStat"));
    EXPECT_EQ(page->Channel_Statistics(3).m_SampleCount, 0);
    EXPECT_EQ(page->Channel_Statistics(3).m_Maximum, 0.0F);
    for (int c = 0; c < 36; ++c) EXPECT_TRUE(page->Live_View().Statistics_Restart(c)) << c;
}

}  // namespace mainpage_openers_test
