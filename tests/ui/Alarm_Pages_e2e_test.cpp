// The alarm pages against the real engine and board, driven as an operator drives them: two
// alarms added through the editor on the level channel (a High one at 50 % on output 1 and a
// Window Out witness over 0-60 % on output 2), enabled from the alarm list; the board's ramp
// raises them in "AcqEngine.exe", whose history file the history page shows. Disabling the High
// alarm from the list stops its evaluation (the witness's next line comes without it), and
// enabling it resumes it. Leaving the list unchecks its rows and its select-all box, and the next
// session (the guest's) finds the output the alarm used as the device started it.
// The display groups by the same touches: five channels on the board, a channel moved from group 1
// to group 2 in the group editor and applied is stored with its new groups, and group 2's tile and
// digital box show that channel's live value; the editor opened again shows the stored groups and
// keeps a group to four channels.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/review/Statistics.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_E2E;

class Alarm_Pages_E2E : public Home_Page_E2E {
protected:
    // The card the engine keeps its alarm history on.
    void Prepare_Device_Root() override { std::filesystem::create_directories(root_.Path() / "SDMemory"); }

    void SetUp() override {
        Home_Page_E2E::SetUp();
        if (HasFatalFailure()) return;
        // The built-in administrator: the channels and alarms are stored in that user's files.
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
    }

    // The settings read in as the touch-screen program holds them after its log-in, then the
    // engine started; returns once the engine has ended its start-up.
    void Start_Engine_On_Mapped_Settings() {
        (void)mapper->Initialize_Channel();
        (void)mapper->Initialize_Alarm();
        Start_Engine();
        ASSERT_TRUE(Wait_For_Start_Up());
    }

    // The first `count` stored channels handed to the page, as its log-in hands them.
    void Show_Stored_Channels(int count) {
        auto channels = std::make_unique<Param_Store::Channel_Parameter_List>();
        for (int c = 0; c < count; ++c)
            (void)mapper->Get_Channel_Data(c, channels->Records[static_cast<std::size_t>(c)]);
        channels->Count = count;
        page->Getchannel_Parameter_List(*channels);
        ASSERT_EQ(page->Get_Channel_Count(), count);
    }

    std::wstring Indicator(int output) const { return driver->State(L"ColorA" + std::to_wstring(output)); }

    // One alarm through the editor, as the alarm list's Add opens it, stored by the editor's Save.
    void Add_Alarm(int type, const wchar_t* low, const wchar_t* high, int output) {
        ASSERT_TRUE(driver->Click(L"AddAlarm"));
        ASSERT_TRUE(page->Sub<::AddAlarm>());
        Test_Driver editor(page->Sub<::AddAlarm>());
        ASSERT_TRUE(editor.Select(L"ChannelListAlarm", 0));
        ASSERT_TRUE(editor.Select(L"AlarmType", type));
        if (low) {
            ASSERT_TRUE(editor.Type(L"AlarmLowThreshold", low));
        }
        if (high) {
            ASSERT_TRUE(editor.Type(L"AlarmHighThreshold", high));
        }
        ASSERT_TRUE(editor.Retype(L"AlarmHysteresis", L"5"));
        ASSERT_TRUE(editor.Click(L"AlarmOutput" + std::to_wstring(output)));
        ASSERT_TRUE(driver->Click(L"Save"));
        // The editor closes on the list it was opened from.
        EXPECT_FALSE(page->Sub<::AddAlarm>()) << platform::To_Utf8(Text(L"Home_InfoMessage"));
        EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
        EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
        EXPECT_EQ(page->Sub<::AlarmSettings>()->Get_Visibility(), Visibility::Visible);
    }

    // The row's check box, as its binding writes a touch through.
    void Check_Row(std::size_t row, bool checked) {
        ASSERT_TRUE(page->Alarm_Rows() && row < (*page->Alarm_Rows())->Size());
        ASSERT_EQ((*page->Alarm_Rows())->Get(row)->Set_Value(L"AlarmSelected", checked), S_OK);
    }

    // A toolbar button once the event thread has offered it for the rows checked.
    void Press(std::wstring_view button) {
        ASSERT_TRUE(Pumping([&] { return Enabled(button); })) << platform::To_Utf8(std::wstring(button));
        ASSERT_TRUE(driver->Click(button));
    }

    // The history page's lines of a detection, opened from the active alarms as the toolbar does.
    int History_Lines(std::wstring_view detection) {
        page->Open_Active_Alarm_Page();
        EXPECT_TRUE(driver->Click(L"AlarmHistory"));
        int n = 0;
        const auto list = page->Sub<::AlarmHistory>()
                              ? page->Sub<::AlarmHistory>()->Find<Items_Control>(L"AlarmHistoryList")
                              : nullptr;
        for (std::size_t i = 0; list && i < list->Item_Count(); ++i) {
            const auto row = page->Setting_Lists().m_pAlarmHistoryCollection
                                 ? (*page->Setting_Lists().m_pAlarmHistoryCollection)->Get(i)
                                 : nullptr;
            if (row && row->Get_Text(L"History_Detection") == detection &&
                row->Get_Text(L"HistoryChannel_Num") == L"1")
                ++n;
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
    // Output 1's button as the device starts, before any alarm.
    const std::wstring fresh_output_1 = *driver->Read(L"Alarm1", "Background");
    Ask("scenario input 0 voltage constant 1");
    ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Mapped_Settings());
    const std::uint32_t before = Last_Command();
    ASSERT_EQ(mapper->Channel_Param_Set(Percent_Of_Ten_Volts(), -1), 0);
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    ASSERT_NO_FATAL_FAILURE(Show_Stored_Channels(1));

    // The status bar's alarm button, then the pop-up's Show Alarm: the alarm list.
    ASSERT_TRUE(driver->Click(L"Alarm1"));
    ASSERT_TRUE(driver->Click(L"ShowAlarm"));
    ASSERT_TRUE(page->Sub<::AlarmSettings>());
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
    ASSERT_EQ(page->Sub<::AlarmSettings>()->Find<Items_Control>(L"Alarms")->Item_Count(), 2u);

    // Both enabled from the list: the ramp raises both.
    Check_Row(0, true);
    Check_Row(1, true);
    ASSERT_NO_FATAL_FAILURE(Press(L"Enable_Alarm"));
    (void)mapper->Alarm_Parameter_List_Get(stored);
    EXPECT_EQ(stored.Records[0].Enable, 1);
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return Indicator(1) == L"HighA1"; })) << platform::To_Utf8(Indicator(1));
    page->Open_Active_Alarm_Page();
    const auto shown = page->Sub<::ActiveAlarm>()->Find<Items_Control>(L"Alarms");
    ASSERT_EQ(shown->Item_Count(), 2u);
    EXPECT_EQ(
        page->Setting_Lists().extraAlarmCollections[0]->Get_Collection()->Get(0)->Get_Text(L"ChannelName"),
        L"Level");
    EXPECT_EQ(
        page->Setting_Lists().extraAlarmCollections[0]->Get_Collection()->Get(0)->Get_Text(L"Detection"),
        L"High");
    ASSERT_TRUE(driver->Click(L"ActiveAlarmBack"));
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"High") == 1 && History_Lines(L"Windows Out") == 1; }));
    ASSERT_TRUE(Back_Down());

    // The High alarm disabled: the witness's next line comes, the High one does not.
    Check_Row(1, false);
    ASSERT_NO_FATAL_FAILURE(Press(L"Disable_Alarm"));
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"Windows Out") == 2; }));
    EXPECT_EQ(History_Lines(L"High"), 1);
    EXPECT_EQ(Indicator(1), L"GreenA1");
    ASSERT_TRUE(Back_Down());

    // Enabled again: the next crossing raises it.
    ASSERT_NO_FATAL_FAILURE(Press(L"Enable_Alarm"));
    ASSERT_TRUE(Ramp_Raises_Witness());
    ASSERT_TRUE(Pumping([&] { return History_Lines(L"High") == 2; }));
    EXPECT_TRUE(Engine_Running());

    // Every row checked by the select-all box, then the list left: it opens again with no row
    // and no select-all box checked.
    const auto select_all = page->Sub<::AlarmSettings>()->Find<CheckBox>(L"SelectAllAlarm");
    ASSERT_TRUE(select_all);
    ASSERT_TRUE(Test_Driver(page->Sub<::AlarmSettings>()).Click(L"SelectAllAlarm"));
    ASSERT_TRUE(Pumping([&] { return Enabled(L"Disable_Alarm"); }));
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 2);
    ASSERT_TRUE(driver->Click(L"AlarmListBack"));
    ASSERT_TRUE(driver->Click(L"Alarm1"));
    ASSERT_TRUE(driver->Click(L"ShowAlarm"));
    ASSERT_TRUE(page->Sub<::AlarmSettings>());
    EXPECT_TRUE(Pumping([&] { return !select_all->Get_Is_Checked(); })) << "the select-all box stays checked";
    for (std::size_t row = 0; row < 2; ++row)
        EXPECT_FALSE((*page->Alarm_Rows())->Get(row)->Get_Bool(L"AlarmSelected")) << "row " << row;
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 0);
    ASSERT_TRUE(driver->Click(L"AlarmListBack"));

    // The alarm on output 1 raised and cleared shows its output green; the next session (here
    // the guest's, entered from the log-in screen after the log-out) finds that output as the
    // device started.
    ASSERT_TRUE(Back_Down());
    ASSERT_TRUE(Pumping([&] { return Indicator(1) == L"GreenA1"; })) << platform::To_Utf8(Indicator(1));
    ASSERT_TRUE(driver->Click(L"Status_Login"));
    ASSERT_TRUE(driver->Click(L"Logout"));
    ASSERT_TRUE(Shown(L"LoginScreen"));
    ASSERT_TRUE(driver->Click(L"CancelLogin"));
    EXPECT_TRUE(Pumping([&] { return Indicator(1) != L"GreenA1"; })) << platform::To_Utf8(Indicator(1));
    EXPECT_EQ(*driver->Read(L"Alarm1", "Background"), fresh_output_1);
    // The engine's clears of the former user's alarms come after the log-in: none turns it.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(2s, [&] {
        driver->Run_Pending();
        return *driver->Read(L"Alarm1", "Background") != fresh_output_1;
    })) << platform::To_Utf8(Indicator(1));
}

// A 0-10 V channel on a board input shown in volts, in display group 1 or none.
Param_Store::Channel_Parameters Volts(const wchar_t* name, std::int32_t input, bool group_1) {
    auto record = Percent_Of_Ten_Volts();
    record.Channel_Number = input;
    record.Display_Range_High = 10.0f;
    record.Filter = 0;
    record.Color_Index = input;
    record.Channel_Group[0] = group_1 ? 1 : 0;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, L"V"));
    return record;
}

TEST_F(Alarm_Pages_E2E, AChannelMovedToGroupTwoIsStoredShownLiveAndOfferedAgainWithFourAGroup) {
    Ask("scenario input 0 voltage constant 1");
    Ask("scenario input 1 voltage constant 2.5");
    // Group 1 holds four channels, "In5" none.
    const wchar_t* names[] = {L"Level", L"Supply", L"In3", L"In4", L"In5"};
    // The built-in administrator is logged in: the groups are stored in that user's channel file.
    ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Mapped_Settings());
    const std::uint32_t before = Last_Command();
    for (std::int32_t input = 0; input < 5; ++input) {
        ASSERT_EQ(mapper->Channel_Param_Set(Volts(names[input], input, input < 4), -1), 0);
    }
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    ASSERT_NO_FATAL_FAILURE(Show_Stored_Channels(5));
    ASSERT_NO_FATAL_FAILURE(Show_First_Group());
    ASSERT_NO_FATAL_FAILURE(Start_Display_Data_Reader());

    const auto box = [&](int slot) {
        return driver->Find_As<CheckBox>(L"groupCheck" + std::to_wstring(slot + 1));
    };
    const auto checked = [&] {
        std::vector<int> found;
        for (int slot = 0; slot < 36; ++slot)
            if (box(slot) && box(slot)->Get_Is_Checked()) found.push_back(slot);
        return found;
    };
    const auto open_editor = [&] {
        ASSERT_TRUE(driver->Click(L"Home_DisplayChannel"));
        ASSERT_TRUE(driver->Click(L"CustomGroup"));
        ASSERT_TRUE(page->Sub<::DisplayChannelSelect>());
    };

    // The editor shows group 1 as stored: four channels, so the fifth cannot be added.
    ASSERT_NO_FATAL_FAILURE(open_editor());
    EXPECT_EQ(checked(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(box(4)->Get_Content(), L"In5");
    EXPECT_FALSE(driver->Click(L"groupCheck5"));
    // Supply out of group 1 (which frees the fifth box), into group 2; Apply.
    ASSERT_TRUE(driver->Click(L"groupCheck2"));
    EXPECT_TRUE(box(4)->Get_Is_Enabled());
    ASSERT_TRUE(driver->Click(L"ChannelGroup2"));
    EXPECT_EQ(checked(), std::vector<int>{});
    ASSERT_TRUE(driver->Click(L"groupCheck2"));
    ASSERT_TRUE(driver->Click(L"Apply"));
    EXPECT_EQ(Text(L"Home_InfoMessage"), Message_Text(L"15082"));

    // Stored: read back from the settings file by a fresh reader.
    const auto stored = Param_Store::Configuration_Manager{}.Initialize_Channel(true);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Count, 5);
    const std::array<std::array<int, 4>, 5> groups = {
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}};
    for (std::size_t c = 0; c < groups.size(); ++c) {
        const auto& record = stored->Records[c];
        EXPECT_EQ((std::array<int, 4>{record.Channel_Group[0], record.Channel_Group[1],
                                      record.Channel_Group[2], record.Channel_Group[3]}),
                  groups[c])
            << "channel " << c;
    }

    // Group 2 on the home screen: one tile, Supply's, and the board's 2.5 V in its digital box.
    EXPECT_EQ(Text(L"Home_GroupLabel"), L"Group 2");
    EXPECT_TRUE(Text(L"DisplayCH1_Collapsed").ends_with(L"Supply"))
        << platform::To_Utf8(Text(L"DisplayCH1_Collapsed"));
    EXPECT_FALSE(Shown(L"DisplayCH2"));
    ASSERT_TRUE(driver->Click(L"Home_Views"));
    ASSERT_TRUE(driver->Click(L"Digital"));
    const auto* statistics = dynamic_cast<Statistics*>(page->Sub<::Statistics>().get());
    ASSERT_TRUE(statistics);
    ASSERT_TRUE(Pumping([&] {
        const std::wstring value = statistics->Find<TextBlock>(L"CH1Value")->Get_Text();
        return value.ends_with(L"V") && std::abs(std::wcstod(value.c_str(), nullptr) - 2.5) < 0.05;
    })) << platform::To_Utf8(statistics->Find<TextBlock>(L"CH1Value")->Get_Text() + L" / " +
                             page->Get_Channel_Row(1)->Get_Text(L"ChannelData"));

    // Opened again: group 2 shown with Supply alone, group 1 with the three left.
    ASSERT_NO_FATAL_FAILURE(open_editor());
    EXPECT_TRUE(driver->Find_As<RadioButton>(L"ChannelGroup2")->Get_Is_Checked());
    EXPECT_EQ(checked(), (std::vector<int>{1}));
    ASSERT_TRUE(driver->Click(L"ChannelGroup1"));
    EXPECT_EQ(checked(), (std::vector<int>{0, 2, 3}));
    ASSERT_TRUE(driver->Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::DisplayChannelSelect>());
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
