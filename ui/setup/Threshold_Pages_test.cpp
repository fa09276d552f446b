// The threshold list and the threshold editor over the real home page, reached as the operator
// reaches them: the trigger page's threshold button, then the list's toolbar (add, edit, delete,
// back, help) and the editor's channel and type choices and typed levels.

#include <gtest/gtest.h>

#include "settings/Record_Text.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "ui/setup/testing/Trigger_Pages_Test_Support.h"

namespace threshold_pages_test {

using namespace trigger_test;

class Threshold_Pages : public Trigger_Pages {
protected:
    std::shared_ptr<TriggerSettings> trigger;

    void SetUp() override {
        Trigger_Pages::SetUp();
        Log_In();
        trigger = Open_Trigger_Settings();
        ASSERT_TRUE(trigger);
        Add_Channels({L"Temperature", L"Digital", L"Voltage", L"Unknown kind"});
    }
    void TearDown() override {
        trigger.reset();
        Trigger_Pages::TearDown();
    }

    // The list of the start (or stop) trigger, opened by the trigger page's button.
    std::shared_ptr<TriggerSettings_ThresholdList> Open_List(bool start) {
        EXPECT_TRUE(
            trigger->Find<ComboBox>(start ? L"StartTriggerType" : L"StopTriggerType")->Set_Selected_Index(5));
        EXPECT_TRUE(Test_Driver(trigger).Click(start ? L"StartThreshold" : L"StopThreshold"));
        return page->Sub<::TriggerSettings_ThresholdList>();
    }

    // The home page's element of that name, as the screen shows it.
    std::shared_ptr<Element> Home(std::wstring_view name) const { return Test_Driver(page).Find(name); }
    std::wstring Home_Text(std::wstring_view name) const {
        return Test_Driver(page).Read(name, "Text").value_or(L"<none>");
    }

    std::shared_ptr<TriggerSettings_AddThreshold> Editor() const {
        return page->Sub<::TriggerSettings_AddThreshold>();
    }

    // A new editor from the list's Add, the one open before dropped by Cancel.
    std::shared_ptr<TriggerSettings_AddThreshold> Fresh_Editor() {
        if (Editor()) {
            EXPECT_TRUE(Test_Driver(page).Click(L"Cancel"));
        }
        EXPECT_TRUE(Test_Driver(page).Click(L"AddTrigger"));
        return Editor();
    }

    static bool Row_Checked(const Row_List<Threshold>& rows, std::size_t i) {
        Bag_Value value;
        EXPECT_EQ(rows->Get(i)->Get_Value(L"ThresholdSelected", value), S_OK);
        const bool* checked = std::get_if<bool>(&value);
        return checked != nullptr && *checked;
    }
};

TEST_F(Threshold_Pages, TheListShowsTheRowsOfItsTriggerWithTheirCaptions) {
    Add_Threshold_Row(false, L"CH1", L"Ch1", L"Window Out", L"10.00-20.00");
    Add_Threshold_Row(false, L"CH3", L"Ch3", L"High", L"4.50");
    const auto list = Open_List(false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Load_Result(), S_OK);
    EXPECT_EQ(list->Find<RadioButton>(L"Logical_OR")->Get_Content(), L"Logical OR");
    EXPECT_EQ(list->Find<RadioButton>(L"Edge_AND")->Get_Content(), L"Edge AND");
    EXPECT_EQ(list->Find<TextBlock>(L"ChannelNumber_Label")->Get_Text(), L"Channel Number");
    EXPECT_EQ(list->Find<TextBlock>(L"Threshold_Label")->Get_Text(), L"Threshold");
    ASSERT_EQ(list->Find<ListBox>(L"ThresholdList")->Item_Count(), 2u);
    EXPECT_EQ(list->Find<ListBox>(L"ThresholdList")->Get_Item_Text(0), L"CH1");
    EXPECT_FALSE(Seen(list->Find<ScrollViewer>(L"HelpScreen")));
    EXPECT_TRUE(Shown(Home(L"ThresholdListToolbar")));
}

// The header box over the rows: all checked, all cleared, an empty list, and the other list
// left alone; the home page's event thread hears of it once per click.
TEST_F(Threshold_Pages, TheHeaderBoxChecksOrClearsEveryRowOfTheListShown) {
    for (const wchar_t* name : {L"Ch1", L"Ch2", L"Ch3"})
        Add_Threshold_Row(false, L"", name, L"High", L"1.00");
    Add_Threshold_Row(true, L"", L"Ch1", L"Low", L"2.00");
    const auto list = Open_List(false);
    ASSERT_TRUE(list);
    Test_Driver driver(list);

    ASSERT_TRUE(driver.Click(L"multiThresholdSelect"));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Row_Checked(*page->Threshold_Rows(false), i)) << i;
    EXPECT_FALSE(Row_Checked(*page->Threshold_Rows(true), 0)) << "the start list is not shown";
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Checked_Count.load(), 3);
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Last_Selected.load(), 1);
    // The event thread of the home page takes the event and enables Edit and Delete.
    EXPECT_TRUE(Eventually([&] { return Home(L"DeleteTrigger")->Get_Is_Enabled(); }));

    ASSERT_TRUE(driver.Click(L"multiThresholdSelect"));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Row_Checked(*page->Threshold_Rows(false), i)) << i;
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Checked_Count.load(), 0);
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Last_Selected.load(), 0);

    // An empty list: the header does not stay checked; the count is the list's (none).
    (*page->Threshold_Rows(false))->Clear();
    ASSERT_TRUE(driver.Click(L"multiThresholdSelect"));
    EXPECT_FALSE(list->Find<CheckBox>(L"multiThresholdSelect")->Get_Is_Checked());
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Checked_Count.load(), 0);
    EXPECT_EQ(page->Threshold_Rows(false)->Selection().i32Last_Selected.load(), 1);
}

TEST_F(Threshold_Pages, AddOpensAnEmptyEditorOverTheListWithSaveAndCancel) {
    ASSERT_TRUE(Open_List(true));
    ASSERT_TRUE(Test_Driver(page).Click(L"AddTrigger"));
    const auto editor = Editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Load_Result(), S_OK);
    EXPECT_EQ(page->Threshold_Edit().isThresholdEdit.load(), 0);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 3);
    EXPECT_TRUE(Shown(Home(L"SaveApplyCancelToolbar")));
    EXPECT_TRUE(Shown(Home(L"Save")));
    EXPECT_FALSE(Shown(Home(L"Apply")));
    EXPECT_EQ(Home(L"Cancel")->Get_Tag(), L"Cancel");
    EXPECT_EQ(editor->Find<TextBlock>(L"textBlock")->Get_Text(), L"Add Channel Threshold");
    EXPECT_TRUE(page->Content_Children().Contains(*editor));
    ASSERT_EQ(editor->Find<ComboBox>(L"ThresholdChannelSelect")->Item_Count(), 4u);
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdChannelSelect")->Get_Item_Text(3), L"Ch4");
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdChannelSelect")->Get_Selected_Index(), 0);
}

// What the chosen channel offers: an analog channel its four types, the level boxes of the type
// and its display range; a digital channel one count; a channel of no known kind keeps the kind
// before it.
TEST_F(Threshold_Pages, TheChannelChosenDecidesTheTypesAndTheLevelBoxes) {
    ASSERT_TRUE(Open_List(true));
    ASSERT_TRUE(Test_Driver(page).Click(L"AddTrigger"));
    const auto editor = Editor();
    ASSERT_TRUE(editor);
    Test_Driver driver(editor);
    const auto seen = [&](std::wstring_view name) { return Trigger_Pages::Seen(editor->Find_Name(name)); };

    // Ch1, a temperature channel, chosen by BindData.
    EXPECT_EQ(driver.State(L"ChannelType"), L"Analog");
    ASSERT_EQ(editor->Find<ComboBox>(L"ThresholdType")->Item_Count(), 4u);
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdType")->Get_Item_Text(3), L"Window Out");
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdType")->Get_Selected_Index(), 0);
    EXPECT_FALSE(seen(L"LowerThreshold"));
    EXPECT_TRUE(seen(L"UpperThreshold"));
    EXPECT_EQ(editor->Find<TextBlock>(L"DisplayRangeLow")->Get_Text(), L"-50.00");
    EXPECT_EQ(editor->Find<TextBlock>(L"DisplayRangeHigh")->Get_Text(), L"150.00");
    (void)driver.Type(L"txtUpperThreshold", L"-12.345");
    EXPECT_EQ(editor->Find<TextBox>(L"txtUpperThreshold")->Get_Text(), L"-12.34")
        << "a leading minus and the channel's two decimals";

    struct Level_Case {
        int type;
        bool lower, upper;
    };
    // clang-format off
    const Level_Case cases[] = {
        {1, true, false},
        {2, true, true},
        {3, true, true},
        {0, false, true},
    };
    // clang-format on
    for (const Level_Case& c : cases) {
        ASSERT_TRUE(driver.Select(L"ThresholdType", c.type));
        EXPECT_EQ(seen(L"LowerThreshold"), c.lower) << c.type;
        EXPECT_EQ(seen(L"UpperThreshold"), c.upper) << c.type;
    }

    // Ch2, a digital channel: one count, no type, no sign.
    ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", 1));
    EXPECT_EQ(driver.State(L"ChannelType"), L"Digital");
    EXPECT_EQ(editor->m_i32ChannelKind, TriggerSettings_AddThreshold::Digital);
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdType")->Item_Count(), 0u);
    EXPECT_FALSE(seen(L"ThresholdTypeSelector"));
    EXPECT_TRUE(seen(L"LowerThreshold"));
    EXPECT_FALSE(seen(L"UpperThreshold"));
    EXPECT_EQ(editor->Find<TextBlock>(L"Threshold_Low_Label")->Get_Text(), L"Threshold Count");
    editor->Find<TextBox>(L"txtLowerThreshold")->Set_Text(L"");
    (void)driver.Type(L"txtLowerThreshold", L"-7");
    EXPECT_EQ(editor->Find<TextBox>(L"txtLowerThreshold")->Get_Text(), L"7");

    // Ch4's input type is none of the known ones: the kind stays digital.
    ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", 3));
    EXPECT_EQ(editor->m_i32ChannelKind, TriggerSettings_AddThreshold::Digital);

    // Back to an analog channel: the lower label is "Lower" again.
    ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", 2));
    EXPECT_EQ(driver.State(L"ChannelType"), L"Analog");
    EXPECT_EQ(editor->Find<TextBlock>(L"Threshold_Low_Label")->Get_Text(), L"Lower");
    EXPECT_EQ(editor->Get_Channel_Number(L"Ch3"), L"CH3");
    EXPECT_EQ(editor->Get_Channel_Number(L"Nobody"), L"");
}

TEST_F(Threshold_Pages, EditWithNoRowCheckedIsRefusedAndKeepsTheEarlierEditsRow) {
    Add_Threshold_Row(true, L"", L"Ch3", L"Low", L"1.00");
    ASSERT_TRUE(Open_List(true));
    home_test::Settings_State_Steps::Threshold_Edited_Before(*page, 6);
    // The toolbar keeps Edit disabled with nothing checked: the touch is refused and no editor
    // opens, the earlier edit's row kept.
    EXPECT_FALSE(Home(L"EditTrigger")->Get_Is_Enabled());
    EXPECT_FALSE(Test_Driver(page).Click(L"EditTrigger"));
    EXPECT_FALSE(Editor());
    EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), 6);
}

// The editor's own record: a stored threshold, as the settings keep its text, loaded is collected
// back as it was, with the texts of the list's row; the levels show in the two places the settings
// keep, cut to the channel's places.
TEST_F(Threshold_Pages, TheEditorCollectsTheRecordItLoaded) {
    struct Case {
        const char* what;
        const wchar_t* channel;
        const wchar_t* stored;  // type, lower level, upper level
        const wchar_t* detection;
        const wchar_t* level;
        const wchar_t* lower_box;
        const wchar_t* upper_box;
    };
    const Case cases[] = {
        {"high", L"Ch1", L"0,0.00,99.50", L"High", L"99.50", L"", L"99.50"},
        {"low, negative", L"Ch3", L"1,-12.25,0.00", L"Low", L"-12.25", L"-12.25", L""},
        {"window in below zero", L"Ch1", L"2,-20.00,-5.00", L"Window In", L"-20.00--5.00", L"-20.00",
         L"-5.00"},
        {"window out up to the range's top", L"Ch3", L"3,10.00,150.00", L"Window Out", L"10.00-150.00",
         L"10.00", L"150.00"},
        {"a digital count has no type", L"Ch2", L"-1,12.00,0.00", L"-----", L"12.00", L"12.00", L""},
    };
    ASSERT_TRUE(Open_List(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto editor = Fresh_Editor();
        ASSERT_TRUE(editor);
        Param_Store::Threshold_Parameters record;
        ASSERT_TRUE(Param_Store::Parse_Threshold_Text(c.stored, record));
        Param_Store::Put_Record_Text_Cut(record.Channel_Name, c.channel);
        editor->Load_Record(&record);
        Test_Driver driver(editor);
        EXPECT_EQ(driver.Read(L"txtLowerThreshold", "Text"), c.lower_box);
        EXPECT_EQ(driver.Read(L"txtUpperThreshold", "Text"), c.upper_box);
        const Threshold_Entry entry = editor->Collect_Record({});
        EXPECT_EQ(entry.refusal, nullptr);
        EXPECT_EQ(Param_Store::Threshold_Text(entry.record), c.stored);
        EXPECT_EQ(Param_Store::Record_Text(entry.record.Channel_Name), c.channel);
        EXPECT_EQ(entry.detection, c.detection);
        EXPECT_EQ(entry.level, c.level);
        EXPECT_EQ(entry.channel_number, L"CH" + std::to_wstring(entry.channel_index + 1));
    }
}

// What the editor refuses, entered as the operator enters it, with the message Save shows; a
// level at the edge of the display range (-50 to 150) is taken.
TEST_F(Threshold_Pages, TheEditorRefusesLevelsOutsideTheRulesWithTheirMessage) {
    struct Case {
        const char* what;
        int channel, type;
        const wchar_t* lower;  // nullptr: left empty
        const wchar_t* upper;
        const wchar_t* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"high without a level", 0, 0, nullptr, nullptr, L"15132"},
        {"high with a bare minus", 0, 0, nullptr, L"-", L"15132"},
        {"high above the range", 0, 0, nullptr, L"150.01", L"15136"},
        {"low at the range's foot", 2, 1, L"-50", nullptr, L""},
        {"low below the range", 2, 1, L"-50.01", nullptr, L"15136"},
        {"a window without its upper level", 0, 2, L"1", nullptr, L"15133"},
        {"a window with a bare minus", 0, 3, L"-", L"5", L"15132"},
        {"a window upside down", 0, 2, L"10", L"5", L"15136"},
        {"a window past the range", 0, 3, L"-60", L"5", L"15136"},
        {"a digital channel without a count", 1, -1, nullptr, nullptr, L"15132"},
        {"a digital count", 1, -1, L"12", nullptr, L""},
    };
    ASSERT_TRUE(Open_List(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto editor = Fresh_Editor();
        ASSERT_TRUE(editor);
        Test_Driver driver(editor);
        if (c.channel != 0) {
            ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", c.channel));
        }
        if (c.type >= 0) {
            ASSERT_TRUE(driver.Select(L"ThresholdType", c.type));
        }
        for (const auto& [box, typed] :
             {std::pair{L"txtLowerThreshold", c.lower}, std::pair{L"txtUpperThreshold", c.upper}}) {
            ASSERT_TRUE(typed == nullptr || driver.Type(box, typed)) << platform::To_Utf8(box);
        }
        const Threshold_Entry entry = editor->Collect_Record({});
        EXPECT_EQ(std::wstring(entry.refusal != nullptr ? entry.refusal : L""), c.refusal);
    }
}

TEST_F(Threshold_Pages, DeleteAsksFirstAndFreezesTheChecks) {
    Add_Threshold_Row(true, L"", L"Ch1", L"Low", L"1.00");
    const auto list = Open_List(true);
    ASSERT_TRUE(list);
    (void)(*page->Threshold_Rows(true))->Get(0)->Set_Value(L"ThresholdSelected", true);
    ASSERT_TRUE(Eventually([&] { return Home(L"DeleteTrigger")->Get_Is_Enabled(); }));
    ASSERT_TRUE(Test_Driver(page).Click(L"DeleteTrigger"));
    EXPECT_TRUE(Shown(Home(L"DeleteCancelToolbar")));
    EXPECT_EQ(Home_Text(L"DeleteText"),
              L"Are you sure you want to delete the selected trigger threshold(s)?");
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), 3);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 7);
    EXPECT_FALSE(list->Find<CheckBox>(L"multiThresholdSelect")->Get_Is_Enabled());
    EXPECT_FALSE(list->Find<ListBox>(L"ThresholdList")->Get_Is_Enabled());
    EXPECT_EQ((*page->Threshold_Rows(true))->Size(), 1u) << "nothing is deleted before the answer";
}

TEST_F(Threshold_Pages, BackReturnsToTheTriggerSettingsWithApplyAndCancel) {
    ASSERT_TRUE(Open_List(true));
    EXPECT_EQ(trigger->Get_Visibility(), Visibility::Collapsed);
    const auto list = page->Sub<::TriggerSettings_ThresholdList>();
    ASSERT_TRUE(Test_Driver(page).Click(L"ThresholdListBack"));
    EXPECT_FALSE(page->Sub<::TriggerSettings_ThresholdList>());
    EXPECT_FALSE(page->Content_Children().Contains(*list));
    EXPECT_FALSE(Shown(Home(L"ThresholdListToolbar")));
    EXPECT_EQ(trigger->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    EXPECT_TRUE(Shown(Home(L"SaveApplyCancelToolbar")));
    EXPECT_TRUE(Shown(Home(L"Apply")));
    EXPECT_FALSE(Shown(Home(L"Save")));
    EXPECT_EQ(Home(L"Apply")->Get_Tag(), L"Apply");
    EXPECT_EQ(Home_Text(L"SaveApplyText"), L"");
}

TEST_F(Threshold_Pages, HelpShowsTheListsHelpWithTheBackToolbar) {
    const auto list = Open_List(true);
    ASSERT_TRUE(list);
    ASSERT_TRUE(Test_Driver(page).Click(L"ThresholdListHelp"));
    EXPECT_TRUE(Seen(list->Find<ScrollViewer>(L"HelpScreen")));
    EXPECT_TRUE(Shown(Home(L"BackToolbar")));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 21);
}

}  // namespace threshold_pages_test
