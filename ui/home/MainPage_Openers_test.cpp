// Opening and leaving the settings pages as the operator does it, on the page's own markup with
// the real settings library: the settings pop-up's buttons, the device settings' tabs, the
// statistics reset, and the log-in screen's language screen that nothing offers.

#include "platform/power/Power.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace mainpage_openers_test {

using namespace home_test;
using namespace platform::xaml;

class Home_Openers : public Loaded_Home_Page {
protected:
    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }

    // The page's element of that name as the screen shows it, and what it shows.
    std::shared_ptr<Element> Named(std::wstring_view name) const { return Test_Driver(page).Find(name); }
    bool Seen(std::wstring_view name) const { return Shown(Named(name)); }
    bool Enabled(std::wstring_view name) const {
        const auto element = Named(name);
        return element && element->Get_Is_Enabled();
    }
    bool Checked(std::wstring_view name) const {
        const auto toggle = Test_Driver(page).Find_As<ToggleButton>(name);
        return toggle && toggle->Get_Is_Checked();
    }

    // Device-settings pages among the content area's children, by element name.
    int Among_Children(std::wstring_view name) const {
        int found = 0;
        for (std::size_t i = 0; i < page->Content_Children().Count(); ++i) {
            if (page->Content_Children().Get(i)->Get_Name() == name) ++found;
        }
        return found;
    }

    // A button of the settings pop-up, pressed with the pop-up opened by its toolbar button.
    bool Click_In_Settings(std::wstring_view name) {
        if (!Seen(L"Home_Tool_Expanded") && !Click(L"Home_Tools")) return false;
        if (!Seen(L"Home_SettingOptions") && !Click(L"Home_Settings")) return false;
        return Click(name);
    }

    // The built-in administrator logged in on the log-in screen.
    void Log_In_As_Administrator() {
        ASSERT_TRUE(Seen(L"LoginScreen"));
        ASSERT_TRUE(Test_Driver(page).Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(Test_Driver(page).Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(Click(L"Login"));
        ASSERT_FALSE(Seen(L"LoginScreen")) << Narrow(Info_Text());
    }

    // A change on the device settings' language page, as the operator makes one: the other time
    // format.
    bool Change_Time_Format() {
        return Test_Driver(page).Set_Checked(Checked(L"TimeFormat_24") ? L"TimeFormat_12" : L"TimeFormat_24",
                                             true);
    }
};

TEST_F(Home_Openers, TheSettingsButtonsOpenTheirPagesWithTheSharedToolbarAndCancelClosesThem) {
    Log_In();
    ASSERT_TRUE(Click_In_Settings(L"TriggerSetting"));
    ASSERT_TRUE(page->Sub<::TriggerSettings>());
    const auto triggers = page->Sub<::TriggerSettings>();
    EXPECT_TRUE(Shown(triggers) && page->Content_Children().Contains(*triggers));
    EXPECT_EQ(triggers->Get_Grid_Column_Span(), 10);
    EXPECT_TRUE(Seen(L"SaveApplyCancelToolbar") && Seen(L"Apply"));
    EXPECT_FALSE(Seen(L"Save") || Shown(page->Sub<::Graph>()) || Seen(L"Home_Tool_Expanded"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    // Help shows the trigger page's help (the Apply button tells the two pages of context 0 apart).
    const auto trigger_help = triggers->Find<Element>(L"HelpScreen");
    ASSERT_TRUE(trigger_help);
    EXPECT_FALSE(Shown(trigger_help));
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 19);
    EXPECT_TRUE(Shown(trigger_help) && Seen(L"BackToolbar"));
    ASSERT_TRUE(Click(L"Back"));
    EXPECT_FALSE(Shown(trigger_help));
    // Cancel keeps the trigger page with its entries, hidden.
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_EQ(page->Sub<::TriggerSettings>(), triggers);
    EXPECT_FALSE(Shown(triggers));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);

    ASSERT_TRUE(Click_In_Settings(L"DataSessionSetting"));
    ASSERT_TRUE(page->Sub<::DataSessionSettings>());
    EXPECT_TRUE(Seen(L"Save"));
    EXPECT_FALSE(Seen(L"Apply"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    // Cancel lets the data-session page go: the next opening starts afresh.
    const auto session = page->Sub<::DataSessionSettings>();
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::DataSessionSettings>());
    EXPECT_FALSE(page->Content_Children().Contains(*session));
    EXPECT_FALSE(Seen(L"SaveApplyCancelToolbar"));

    ASSERT_TRUE(Click_In_Settings(L"AlarmSetting"));
    ASSERT_TRUE(page->Sub<::AlarmSettings>() && page->Setting_Lists().m_pAlarmData && page->Alarm_Rows());
    EXPECT_TRUE(Seen(L"AlarmSettingsToolbar"));
}

// The data-session page is kept after Save. Opened again after more channels came into use, it
// must not offer the rate it showed before when the stored one is that same rate: the list
// would not change, so nothing else would apply the channel-count rule.
TEST_F(Home_Openers, TheDataSessionPageOpenedAgainAppliesTheRateRulesForTheChannelsNowInUse) {
    Log_In();
    const auto selected = [this](std::wstring_view list) {
        return page->Sub<::DataSessionSettings>()->Find<Items_Control>(list)->Get_Selected_Index();
    };
    ASSERT_TRUE(Click_In_Settings(L"DataSessionSetting"));
    ASSERT_TRUE(page->Sub<::DataSessionSettings>());
    ASSERT_EQ(selected(L"SamplingRate"), 0) << "the fastest rate with no channel in use";
    ASSERT_TRUE(Click(L"Save"));
    const auto kept = page->Sub<::DataSessionSettings>();
    ASSERT_TRUE(kept);

    for (int slot = 0; slot < 5; ++slot) (void)page->Set_Channel_Slot_Used(slot);
    ASSERT_EQ(page->Get_Used_Channel_Slot_Count(), 5);
    ASSERT_TRUE(Click_In_Settings(L"DataSessionSetting"));
    EXPECT_EQ(page->Sub<::DataSessionSettings>(), kept);
    EXPECT_EQ(selected(L"SamplingRate"), 3) << "five inputs in use";
    EXPECT_EQ(selected(L"LoggingRate"), 3) << "never faster than the sampling";
}

TEST_F(Home_Openers, TheDeviceSettingsOpenOnTheLanguageTabAndEachTabOpensAndClosesItsPage) {
    Log_In();
    ASSERT_TRUE(Click_In_Settings(L"DeviceSetting"));
    EXPECT_TRUE(Seen(L"DeviceSettingsToolbar"));
    EXPECT_TRUE(Checked(L"DeviceSettings_Language"));
    ASSERT_TRUE(page->Sub<::DeviceSettings_Language>());
    EXPECT_EQ(Among_Children(L"DeviceSettings_Lang"), 1) << "one language page, whoever made it";
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    EXPECT_FALSE(Seen(L"DeviceSettings_UserManagement")) << "nobody logged in is no administrator";
    EXPECT_FALSE(Enabled(L"DeviceSettings_Save"));

    // The language tab's help; the display tab has none.
    ASSERT_TRUE(Click(L"DeviceSettings_Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 14);
    EXPECT_TRUE(Seen(L"BackToolbar"));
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
    // A change on the language page, left unsaved with its tab.
    ASSERT_TRUE(Change_Time_Format());
    ASSERT_TRUE(Enabled(L"DeviceSettings_Save"));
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

    // Save is the language tab's: a change made there is not offered for saving on another tab.
    EXPECT_FALSE(Click(L"DeviceSettings_Save"));

    // Back to the home screen; opened again, the language page is there once.
    ASSERT_TRUE(Click(L"DeviceSettingsBack"));
    EXPECT_FALSE(Seen(L"DeviceSettingsToolbar"));
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
    EXPECT_TRUE(page->Sub<::DeviceSettings_ScreenOpt>()) << "the screen options are kept";
    ASSERT_TRUE(Click_In_Settings(L"DeviceSetting"));
    EXPECT_EQ(Among_Children(L"DeviceSettings_Lang"), 1);
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    ASSERT_TRUE(Change_Time_Format());
    ASSERT_TRUE(Enabled(L"DeviceSettings_Save")) << "the page enables it on a change";
    ASSERT_TRUE(Click(L"DeviceSettings_Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15013"));
}

TEST_F(Home_Openers, TheUsersTabSwapsTheToolbarsAndKeepsTheTabValue) {
    ASSERT_NO_FATAL_FAILURE(Log_In_As_Administrator());
    ASSERT_TRUE(Click_In_Settings(L"DeviceSetting"));
    ASSERT_TRUE(Test_Driver(page).Set_Checked(L"DeviceSettings_Diagnostics", true));
    ASSERT_TRUE(Seen(L"DeviceSettings_UserManagement")) << "offered to an administrator";
    ASSERT_TRUE(Test_Driver(page).Set_Checked(L"DeviceSettings_UserManagement", true));
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 13);
    EXPECT_FALSE(Seen(L"DeviceSettingsToolbar"));
    EXPECT_TRUE(Seen(L"UserToolbar"));
    ASSERT_TRUE(page->Sub<::UserManagement>() && page->Users().m_pUserContext);
    EXPECT_EQ(page->Sub<::UserManagement>()->Find<Element>(L"UserList")->Get_Data_Context(),
              page->Users().m_pUserContext);
    EXPECT_FALSE(Enabled(L"ChangePassword"));
}

// ---- The log-in screen's language list ----------------------------------------------------------------

class Home_Language_Screen : public Home_Openers {
protected:
    void SetUp() override {
        Home_Openers::SetUp();
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
    }
};

// The log-in screen keeps its language button collapsed, and nothing shows it: the language
// screen is never offered, so no touch chooses a language or asks for the restart there.
TEST_F(Home_Language_Screen, TheLogInScreenOffersNoLanguageChangeNorRestart) {
    ASSERT_TRUE(Seen(L"LoginScreen"));
    const std::size_t resets = Restarts_Asked();
    EXPECT_FALSE(Click(L"ChangeLanguage"));
    EXPECT_FALSE(Seen(L"LanguageScreen"));
    EXPECT_FALSE(Test_Driver(page).Select(L"LanguageList", 1));
    EXPECT_FALSE(Click(L"Restart_Language_Change"));
    EXPECT_EQ(Restarts_Asked(), resets);
    EXPECT_EQ(Language_After_Restart(), L"0409");
}

TEST_F(Home_Language_Screen, TheHiddenLanguageListsScrollButtonsTakeNoTouch) {
    for (const wchar_t* button : {L"Language_ScrollDown", L"Language_ScrollUp", L"Cancel_Language_Change"}) {
        EXPECT_FALSE(Click(button)) << Narrow(button);
        EXPECT_EQ(page->List_Scroll_States().languageListScroll.row, 0) << Narrow(button);
    }
    EXPECT_FALSE(Seen(L"LanguageScreen"));
}

TEST_F(Home_Openers, TheStatisticsResetRestartsEveryChannelsMaximumAndMinimum) {
    Log_In();
    // Every channel has had its first sample since the last restart.
    for (int c = 0; c < 36; ++c) page->Add_Statistics_Sample(c, 12.5);
    ASSERT_EQ(page->Channel_Statistics(3).m_SampleCount, 1);
    for (int c = 0; c < 36; ++c) ASSERT_FALSE(page->Live_View().Statistics_Restart(c)) << c;
    // Offered in the table view while the log runs free.
    ASSERT_TRUE(Click(L"Home_Views"));
    ASSERT_TRUE(Click(L"Table"));
    ASSERT_TRUE(Click(L"ResetStat"));
    EXPECT_EQ(page->Channel_Statistics(3).m_SampleCount, 0);
    EXPECT_EQ(page->Channel_Statistics(3).m_Maximum, 0.0F);
    for (int c = 0; c < 36; ++c) EXPECT_TRUE(page->Live_View().Statistics_Restart(c)) << c;
}

}  // namespace mainpage_openers_test
