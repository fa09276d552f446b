// The alarm pages against the real engine and board, driven as an operator drives them: two
// alarms added through the editor on the level channel (a High one at 50 % on output 1 and a
// Window Out witness over 0-60 % on output 2), enabled from the alarm list; the board's ramp
// raises them in "AcqEngine.exe", whose history file the history page shows. Disabling the High
// alarm from the list stops its evaluation (the witness's next line comes without it), and
// enabling it resumes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/Named_Objects.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/engine/Test_Channels.h"

namespace engine_test {
namespace {

using namespace platform::xaml;

class Alarm_Pages_E2E : public Engine_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Engine_Test::SetUp();
        if (HasFatalFailure()) return;
        // The card the engine keeps its alarm history on.
        std::filesystem::create_directories(root_.Path() / "SDMemory");
        (void)Configuration_Setting_Mapper::get_Instance();
        ASSERT_EQ(RegisterUserControls(), S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        page = std::dynamic_pointer_cast<MainPage>(MainPage::Create());
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
        driver = std::make_unique<Test_Driver>(page);
        ASSERT_TRUE(Pumping([&] { return g_pMainPage == page; }));
        page->LoginScreen->Set_Visibility(Visibility::Collapsed);
    }

    void TearDown() override {
        g_pMainPage.reset();
        driver.reset();
        host.reset();
        page.reset();
        ::AlarmSetting::Set_Checked_Count(0);
        Engine_Test::TearDown();
    }

    template <typename Condition>
    bool Pumping(Condition condition, std::chrono::milliseconds limit = 60s) {
        return Eventually(
            [&] {
                driver->Run_Pending();
                return condition();
            },
            limit);
    }

    std::wstring Indicator(int output) const { return driver->State(L"ColorA" + std::to_wstring(output)); }

    // One alarm through the editor, as the alarm list's Add opens it; stored as its Save stores it.
    void Add_Alarm(int type, const wchar_t* low, const wchar_t* high, int output) {
        ASSERT_TRUE(driver->Click(L"AddAlarm"));
        ASSERT_TRUE(page->pAddAlarm);
        Test_Driver editor(page->pAddAlarm);
        ASSERT_TRUE(editor.Select(L"ChannelListAlarm", 0));
        ASSERT_TRUE(editor.Select(L"AlarmType", type));
        if (low) {
            ASSERT_TRUE(editor.Type(L"AlarmLowThreshold", low));
        }
        if (high) {
            ASSERT_TRUE(editor.Type(L"AlarmHighThreshold", high));
        }
        page->pAddAlarm->Find<TextBox>(L"AlarmHysteresis")->Set_Text(L"");
        ASSERT_TRUE(editor.Type(L"AlarmHysteresis", L"5"));
        ASSERT_TRUE(editor.Click(L"AlarmOutput" + std::to_wstring(output)));
        page->Save_Alarm_Parameters(-1);
        (void)page->homeContentChildren.Remove(page->pAddAlarm);
        page->pAddAlarm.reset();
        page->SaveApplyCancelToolbar->Set_Visibility(Visibility::Collapsed);
        page->pAlarmSettings->Set_Visibility(Visibility::Visible);
    }

    // The row's check box, as its binding writes a touch through.
    void Check_Row(std::size_t row, bool checked) {
        ASSERT_TRUE(page->m_pAlarmCollection && row < (*page->m_pAlarmCollection)->Size());
        ASSERT_EQ((*page->m_pAlarmCollection)->Get(row)->Set_Value(L"AlarmSelected", checked), S_OK);
    }

    // A toolbar button once the event thread has offered it for the rows checked.
    void Press(const std::shared_ptr<Button>& button) {
        ASSERT_TRUE(Pumping([&] { return button->Get_Is_Enabled(); })) << platform::To_Utf8(button->Get_Name());
        ASSERT_TRUE(driver->Click(button->Get_Name()));
    }

    // The history page's lines of a detection, opened from the active alarms as the toolbar does.
    int History_Lines(std::wstring_view detection) {
        page->Open_Active_Alarm_Page();
        EXPECT_TRUE(driver->Click(L"AlarmHistory"));
        int n = 0;
        const auto list = page->pAlarmHistory ? page->pAlarmHistory->Find<Items_Control>(L"AlarmHistoryList") : nullptr;
        for (std::size_t i = 0; list && i < list->Item_Count(); ++i) {
            const auto row = page->m_pAlarmHistoryCollection ? (*page->m_pAlarmHistoryCollection)->Get(i) : nullptr;
            if (row && row->Get_Text(L"History_Detection") == detection && row->Get_Text(L"HistoryChannel_Num") == L"1") ++n;
        }
        EXPECT_TRUE(driver->Click(L"ActiveAlarmBack"));  // the history closes
        EXPECT_TRUE(driver->Click(L"ActiveAlarmBack"));  // the active alarms close
        return n;
    }

    bool Ramp_Raises_Witness() {
        Ask("scenario input 0 voltage ramp 1 9 2");
        return Pumping([&] { return Indicator(2) == L"HighA2"; });
    }

    bool Back_Down() {
        Ask("scenario input 0 voltage constant 1");
        return Pumping([&] { return Indicator(2) == L"GreenA2"; });
    }
};

TEST_F(Alarm_Pages_E2E, AnAlarmAddedAndSwitchedFromTheListIsEvaluatedByTheEngineOnlyWhileEnabled) {
    Ask("scenario input 0 voltage constant 1");
    // The settings as the touch-screen program holds them after its log-in.
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    (void)mapper->Initialize_Channel();
    (void)mapper->Initialize_Alarm();
    Start_Engine();
    ASSERT_TRUE(Wait_For("READ_FIRMWARE_VERSION_COMMAND"));
    Poll_Commands();
    const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
    ASSERT_EQ(mapper->Channel_Param_Set(Percent_Of_Ten_Volts(), -1), 0);
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    auto channels = std::make_unique<Param_Store::Channel_Parameter_List>();
    (void)mapper->Get_Channel_Data(0, channels->Records[0]);
    channels->Count = 1;
    page->Getchannel_Parameter_List(*channels);
    ASSERT_EQ(page->Get_Channel_Count(), 1);

    // The status bar's alarm button, then the pop-up's Show Alarm: the alarm list.
    ASSERT_TRUE(driver->Click(L"Alarm1"));
    ASSERT_TRUE(driver->Click(L"ShowAlarm"));
    ASSERT_TRUE(page->pAlarmSettings);
    ASSERT_NO_FATAL_FAILURE(Add_Alarm(0, nullptr, L"50", 1));
    ASSERT_NO_FATAL_FAILURE(Add_Alarm(3, L"0", L"60", 2));
    Param_Store::Alarm_Parameter_List stored;
    (void)mapper->Alarm_Parameter_List_Get(stored);
    ASSERT_EQ(stored.Count, 2);
    EXPECT_EQ(stored.Records[0].Alarm_Type, 0);
    EXPECT_EQ(stored.Records[0].Upper_Limit, 50.0F);
    EXPECT_EQ(stored.Records[0].Alarm_Output, 1);
    EXPECT_EQ(stored.Records[0].Enable, 0) << "a new alarm is stored disabled";
    EXPECT_EQ(stored.Records[1].Alarm_Type, 3);
    ASSERT_EQ(page->pAlarmSettings->Find<Items_Control>(L"Alarms")->Item_Count(), 2u);

    // Both enabled from the list: the ramp raises both.
    Check_Row(0, true);
    Check_Row(1, true);
    ASSERT_NO_FATAL_FAILURE(Press(page->Enable_Alarm));
    (void)mapper->Alarm_Parameter_List_Get(stored);
    EXPECT_EQ(stored.Records[0].Enable, 1);
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return Indicator(1) == L"HighA1"; })) << platform::To_Utf8(Indicator(1));
    page->Open_Active_Alarm_Page();
    const auto shown = page->pActiveAlarm->Find<Items_Control>(L"Alarms");
    ASSERT_EQ(shown->Item_Count(), 2u);
    EXPECT_EQ(page->extraAlarmCollections[0]->Get_Collection()->Get(0)->Get_Text(L"ChannelName"), L"Level");
    EXPECT_EQ(page->extraAlarmCollections[0]->Get_Collection()->Get(0)->Get_Text(L"Detection"), L"High");
    ASSERT_TRUE(driver->Click(L"ActiveAlarmBack"));
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"High") == 1 && History_Lines(L"Windows Out") == 1; }));
    ASSERT_TRUE(Back_Down());

    // The High alarm disabled: the witness's next line comes, the High one does not.
    Check_Row(1, false);
    ASSERT_NO_FATAL_FAILURE(Press(page->Disable_Alarm));
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"Windows Out") == 2; }));
    EXPECT_EQ(History_Lines(L"High"), 1);
    EXPECT_EQ(Indicator(1), L"GreenA1");
    ASSERT_TRUE(Back_Down());

    // Enabled again: the next crossing raises it.
    ASSERT_NO_FATAL_FAILURE(Press(page->Enable_Alarm));
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"High") == 2; }));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
