// The alarm editor, the alarm table with its toolbar's handlers, the channel list's select-all
// and the display-group editor, each opened over the real home page on a device root of its own
// and driven through its elements as a touch drives them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/render/Renderer.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/setup/AddAlarm.h"
#include "ui/setup/AlarmSettings.h"
#include "ui/setup/ChannelList.h"
#include "ui/setup/DisplayChannelSelect.h"

namespace alarm_pages_test {

using namespace platform::xaml;

// Alarms exist in two places here, and the helpers fill them separately: `Add_Channels` and
// `Add_Alarm_Rows` fill the home page's row collections, `Store_Alarms` writes the settings
// through the mapper. A test that touches Edit, Disable or Save needs both sides, with row i
// standing for stored record i.
class Alarm_Pages : public home_test::Logged_In_Home_Page {
protected:
    // The sub-pages are released through `page`, so this comes before the base class's own
    // TearDown. A new sub-page opened by a test of this fixture belongs in this list too.
    void TearDown() override {
        page->Release_Sub<::AddAlarm>();
        page->Release_Sub<::AlarmSettings>();
        page->Release_Sub<::ChannelList>();
        page->Release_Sub<::DisplayChannelSelect>();
        home_test::Logged_In_Home_Page::TearDown();
    }

    // Channel rows "Ch1".. with the given decimal places each, display range -50 to 150 in "V".
    void Add_Channels(std::initializer_list<int> decimals) {
        // A second call replaces the channels of the first, and `Add_Channels({})` leaves the home
        // page with none. A failed ASSERT leaves just this helper, not the test, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        int i = 0;
        for (int places : decimals) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannenlNum", L"CH" + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannelName", L"Ch" + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeLow", std::wstring(L"-50.00")), S_OK);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeHigh", std::wstring(L"150.00")), S_OK);
            ASSERT_EQ(row->Set_Value(L"EngUnits", std::wstring(L"V")), S_OK);
            ASSERT_EQ(row->Set_Value(L"DecimalPlaces", places), S_OK);
            // Channel i gets colour index 10 + i, so an index read back names its slot: the
            // display-group tests expect 10, 12 and 14 for slots 0, 2 and 4.
            ASSERT_EQ(row->Set_Value(L"ChannelColorIndex", 10 + i), S_OK);
            (*page->Channel_Rows())->Append(row);
            ++i;
        }
    }

    std::shared_ptr<AddAlarm> Open_Editor() {
        // A new editor each time, as after the page was let go.
        page->Release_Sub<::AddAlarm>();
        auto editor = page->Open_Sub<::AddAlarm>();
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // The pointer can thus come back null, and callers assert it before use.
        EXPECT_TRUE(editor);
        if (editor) {
            EXPECT_EQ(editor->Load_Result(), S_OK);
        }
        return editor;
    }

    // Alarm rows as the alarm list's load makes them: (output, status) each, on channel Ch1.
    void Add_Alarm_Rows(const std::vector<std::pair<std::wstring, bool>>& rows) {
        // The rows are replaced, not added to, so the indexes that a test uses start at 0 after
        // each call.
        home_test::Settings_State_Steps::Empty_Alarm_Rows(*page);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto row = std::make_shared<::AlarmSetting>();
            ASSERT_EQ(row->Initialize(L"Ch1", L"CH1", L"High", L"10.00", L"0.50", false, false, true, false,
                                      L"N", L"N", rows[i].first, rows[i].second ? L"Enabled" : L"Disabled"),
                      S_OK);
            (*page->Alarm_Rows())->Append(row);
            // The home page keeps the enabled state by index beside the row's status text. Both
            // are set from the same flag here, so a test starts with the two in agreement.
            page->Set_Alarm_Enabled(i, rows[i].second ? 1 : 0);
        }
    }

    // Channels 0 to `channels` - 1 stored, and then the alarms as the settings keep their texts,
    // each on the channel paired with it.
    static void Store_Alarms(int channels, const std::vector<std::pair<int, const wchar_t*>>& alarms) {
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        // One record serves all the channels; the loop changes just its number, so they share
        // type, decimal places and input range.
        Param_Store::Channel_Parameters channel;
        channel.Channel_Type = 1;
        channel.Input_Type = 2;
        channel.Decimal_Places = 2;
        channel.Input_Range_Low = -10;
        channel.Input_Range_High = 10;
        for (int i = 0; i < channels; ++i) {
            channel.Channel_Number = i;
            ASSERT_EQ(mapper->Channel_Param_Set(channel, -1), 0);
        }
        for (const auto& [on, text] : alarms) {
            Param_Store::Alarm_Parameters stored;
            // The text holds flags, output, type, hysteresis, levels and slot but no channel, so
            // both channel fields are filled from the pair after the parse. Set before it, they
            // would depend on what the parse does to them.
            ASSERT_TRUE(Param_Store::Parse_Alarm_Text(text, stored)) << platform::To_Utf8(text);
            stored.Channel_Index = on;
            stored.Channel_Number = on;
            ASSERT_EQ(mapper->Alarm_Param_Set(stored, -1), 0);
        }
    }

    // Returns the row object that the home page's list holds. Setting "AlarmSelected" on it
    // therefore stands for the operator's tick and reaches the toolbar.
    std::shared_ptr<Property_Bag> Alarm_Row(std::size_t i) const { return (*page->Alarm_Rows())->Get(i); }

    // A stored alarm as the editor shows it and gives it back.
    struct Stored_Alarm {
        // One line of this table serves both directions: `stored` is the settings text that goes
        // in and must come out again, and the remaining texts are what the boxes and the list row
        // make of it.
        const char* what;
        // Counts from 0, while the names count from 1: channel 0 is "Ch1" with the number "CH1".
        int channel;
        // Flags buzzer, latch, screenshot, sensor check, mail, enable; output; type; hysteresis;
        // low; high; slot.
        const wchar_t* stored;
        const wchar_t* threshold;  // the alarm list's column
        // Empty where the type has no such level. A High alarm leaves the low box empty, a Low
        // alarm the high box, and Open Sensor both.
        const wchar_t* low_box;
        const wchar_t* high_box;
        const wchar_t* hysteresis_box;
        // The text of the output choice: output 0 in the stored text reads "None", 1 to 4 read as
        // their number.
        const wchar_t* output;
    };

    // The editor's boxes show the alarm, and its record is the stored one (channel "Ch<n>").
    static void Expect_Shown_And_Collected(const std::shared_ptr<AddAlarm>& editor, const Stored_Alarm& c) {
        Test_Driver driver(editor);
        EXPECT_EQ(driver.Read(L"AlarmLowThreshold", "Text"), c.low_box);
        EXPECT_EQ(driver.Read(L"AlarmHighThreshold", "Text"), c.high_box);
        EXPECT_EQ(driver.Read(L"AlarmHysteresis", "Text"), c.hysteresis_box);
        // A null refusal means that the entry was taken; otherwise it holds the number of the
        // message to show. The record and the row texts are compared after that.
        const Alarm_Entry entry = editor->Collect_Record({});
        EXPECT_EQ(entry.refusal, nullptr);
        // Comparing the settings text covers flags, output, type, hysteresis, both levels and the
        // slot in one go. The channel is not part of that text, so it has its own check.
        EXPECT_EQ(Param_Store::Alarm_Text(entry.record), c.stored);
        EXPECT_EQ(entry.record.Channel_Index, c.channel);
        // The collected record carries the latch flag in this field as well, and a change to the
        // editor has to keep the two equal.
        EXPECT_EQ(entry.record.Unused_Flag, entry.record.Latch);
        EXPECT_EQ(entry.channel_name, L"Ch" + std::to_wstring(c.channel + 1));
        EXPECT_EQ(entry.channel_number, L"CH" + std::to_wstring(c.channel + 1));
        EXPECT_EQ(entry.detection, Alarm_Detection_Texts[entry.record.Alarm_Type]);
        EXPECT_EQ(entry.threshold, c.threshold);
        EXPECT_EQ(entry.output, c.output);
    }

    // Effective visibility counts the parents too, so a box inside a collapsed panel is not seen.
    // A null element also gives false.
    static bool Seen(const std::shared_ptr<Element>& element) {
        return element && element->Is_Effectively_Visible();
    }

    // The home page's element of that name, as the screen shows it.
    std::shared_ptr<Element> Home(std::wstring_view name) const { return Test_Driver(page).Find(name); }
    std::wstring Home_Text(std::wstring_view name) const {
        return Test_Driver(page).Read(name, "Text").value_or(L"<none>");
    }

    // A touch on the home page's element; false when the screen refuses it.
    bool Touch(std::wstring_view name) const { return Test_Driver(page).Click(name); }

    // The alarm table as the operator opens it: a status bar's alarm button, then Show in its
    // pop-up (the button answers only once a channel is configured).
    void Show_Alarm_List() {
        // The alarm button toggles its pop-up. Touched while the pop-up is already out, it would
        // close it and the Show button would be gone, so it is touched just when the pop-up is not
        // shown.
        if (!Shown(Home(L"Home_AlarmOptions"))) {
            ASSERT_TRUE(Touch(L"Alarm1"));
        }
        ASSERT_TRUE(Touch(L"ShowAlarm"));
    }
};

// ---- The alarm editor ----------------------------------------------------------------------------

TEST_F(Alarm_Pages, TheEditorLoadsAsAHighAlarmWithoutOutputAndShowsTheFirstChannel) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 0}));
    const auto editor = Open_Editor();
    ASSERT_TRUE(editor);
    // Type 0 is High, which has one level: the high box shows, while the low box and the "to"
    // between the levels stay hidden.
    EXPECT_EQ(editor->Find<ComboBox>(L"AlarmType")->Get_Selected_Index(), 0);
    EXPECT_TRUE(Seen(editor->Find<TextBox>(L"AlarmHighThreshold")));
    EXPECT_FALSE(Seen(editor->Find<TextBox>(L"AlarmLowThreshold")));
    EXPECT_FALSE(Seen(editor->Find<TextBlock>(L"toLabel")));
    EXPECT_EQ(editor->Get_Alarm_Output(), L"None");
    EXPECT_TRUE(editor->Find<RadioButton>(L"AlarmOutputNone")->Get_Is_Checked());
    // Opening the editor does not fill its channel list; `BindData` does. The count goes from 0 to
    // 2 with that call, and the first channel's range and unit appear with it.
    EXPECT_EQ(editor->Get_Channel_Count(), 0);
    editor->BindData();
    EXPECT_EQ(editor->Get_Channel_Count(), 2);
    EXPECT_EQ(editor->Find<ComboBox>(L"ChannelListAlarm")->Get_Selected_Index(), 0);
    EXPECT_EQ(editor->Find<TextBlock>(L"DisplayRangeLow")->Get_Text(), L"-50.00");
    EXPECT_EQ(editor->Find<TextBlock>(L"DisplayRangeHigh")->Get_Text(), L"150.00");
    EXPECT_EQ(editor->Find<TextBlock>(L"textBlock4")->Get_Text(), L"V");
    // The default hysteresis stands on a channel with places; a whole-number channel ends the
    // number at its point.
    EXPECT_EQ(editor->Find<TextBox>(L"AlarmHysteresis")->Get_Text(), L"0.5");
    // The second channel has no decimal places, so "0.5" is cut at the point and becomes "0"; it
    // is not rounded up to 1.
    Test_Driver driver(editor);
    ASSERT_TRUE(driver.Select(L"ChannelListAlarm", 1));
    EXPECT_EQ(editor->Find<TextBox>(L"AlarmHysteresis")->Get_Text(), L"0");
    EXPECT_EQ(editor->Get_Channel_Number(L"Ch2"), L"CH2");
    EXPECT_EQ(editor->Get_Channel_Number(L"Nothing"), L"");
    EXPECT_EQ(editor->Get_Channel_Number(L"ch2"), L"") << "names match exactly";
}

TEST_F(Alarm_Pages, EachDetectionTypeShowsTheFieldsItUses) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    const auto editor = Open_Editor();
    ASSERT_TRUE(editor);
    Test_Driver driver(editor);
    struct Case {
        int type;
        bool low, to, high, hysteresis;
    };
    // Open Sensor last, then a window again: every field comes back.
    const Case cases[] = {{1, true, false, false, true}, {2, true, true, true, true},
                          {3, true, true, true, true},   {4, false, false, false, false},
                          {2, true, true, true, true},   {0, false, false, true, true}};
    // All the cases run on one editor, so each starts from the fields that the one before left.
    // That is what shows hidden fields coming back: Open Sensor hides them all, and the window
    // after it needs them again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(driver.Select(L"AlarmType", c.type));
        EXPECT_EQ(Seen(editor->Find<TextBox>(L"AlarmLowThreshold")), c.low);
        EXPECT_EQ(Seen(editor->Find<TextBlock>(L"toLabel")), c.to);
        EXPECT_EQ(Seen(editor->Find<TextBox>(L"AlarmHighThreshold")), c.high);
        EXPECT_EQ(Seen(editor->Find<TextBox>(L"AlarmHysteresis")), c.hysteresis);
        // The captions of hysteresis and threshold and the unit follow the hysteresis box. The
        // four level types need them and Open Sensor does not, so one column of the table covers
        // all of them.
        EXPECT_EQ(Seen(editor->Find<TextBlock>(L"textBlock2")), c.hysteresis);
        EXPECT_EQ(Seen(editor->Find<TextBlock>(L"textBlock4")), c.hysteresis);
        EXPECT_EQ(Seen(editor->Find<TextBlock>(L"textBlock6")), c.hysteresis);
        EXPECT_TRUE(Seen(editor->Find<CheckBox>(L"AlarmLatching"))) << "the actions keep their place";
    }
}

TEST_F(Alarm_Pages, AStoredWindowAlarmShowsWithItsNegativeLowAndItsOutput) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({0, 2}));
    const auto editor = Open_Editor();
    ASSERT_TRUE(editor);
    editor->BindData();
    // Screenshot and mail, latched, on output 3; a window out from -10.5 to 20.25, hysteresis 1.5.
    Param_Store::Alarm_Parameters record;
    ASSERT_TRUE(Param_Store::Parse_Alarm_Text(L"011010,3,3,1.50,-10.50,20.25,0", record));
    record.Channel_Index = 1;
    // `BindData` has already given the list two channels, so the record's channel 1 can be
    // selected. On an unfilled list there would be nothing to select.
    editor->Load_Record(&record);
    Test_Driver driver(editor);
    EXPECT_EQ(editor->Find<ComboBox>(L"ChannelListAlarm")->Get_Selected_Index(), 1);
    EXPECT_EQ(editor->Find<ComboBox>(L"AlarmType")->Get_Selected_Index(), 3);
    EXPECT_EQ(driver.Read(L"AlarmLowThreshold", "Text"), L"-10.50");
    EXPECT_EQ(driver.Read(L"AlarmHighThreshold", "Text"), L"20.25");
    EXPECT_EQ(driver.Read(L"AlarmHysteresis", "Text"), L"1.50");
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmScreenshot")->Get_Is_Checked());
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmEmail")->Get_Is_Checked());
    EXPECT_FALSE(editor->Find<CheckBox>(L"AlarmBuzzer")->Get_Is_Checked());
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmLatching")->Get_Is_Checked());
    EXPECT_FALSE(editor->Find<CheckBox>(L"AlarmSensorCheck")->Get_Is_Checked());
    EXPECT_TRUE(editor->Find<RadioButton>(L"AlarmOutput3")->Get_Is_Checked());
    EXPECT_EQ(editor->Get_Alarm_Output(), L"3");
    // A channel, type or output the lists do not offer leaves them as they are; the flags follow
    // the record.
    ASSERT_TRUE(Param_Store::Parse_Alarm_Text(L"100100,7,9,1.50,0.00,0.00,0", record));
    record.Channel_Index = 5;
    // Channel 5, type 9 and output 7 are not on offer, so channel 1, type 3 and output 3 stay from
    // the first record. The flags 100100 still apply: buzzer and sensor check go on, the
    // screenshot goes off.
    editor->Load_Record(&record);
    EXPECT_EQ(editor->Find<ComboBox>(L"ChannelListAlarm")->Get_Selected_Index(), 1);
    EXPECT_EQ(editor->Find<ComboBox>(L"AlarmType")->Get_Selected_Index(), 3);
    EXPECT_EQ(editor->Get_Alarm_Output(), L"3");
    EXPECT_FALSE(editor->Find<CheckBox>(L"AlarmScreenshot")->Get_Is_Checked());
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmBuzzer")->Get_Is_Checked());
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmSensorCheck")->Get_Is_Checked());
}

// The editor's own record: a stored alarm, as the settings keep its text, loaded is collected back
// as it was, with the texts of the alarm list's row; levels and hysteresis show in the channel's
// decimal places.
TEST_F(Alarm_Pages, TheEditorCollectsTheRecordItLoaded) {
    // Channel 0 has two decimal places and channel 1 has none. The Low alarm on channel 1 is
    // stored with -7.00 and 2.00, shows as "-7" and "2", and must still be collected as -7.00 and
    // 2.00. The hysteresis of 20.00 and the levels -50.00 and 150.00 sit exactly on their limits
    // and are taken.
    const Stored_Alarm cases[] = {
        {"high on output 1", 0, L"001000,1,0,0.50,0.00,12.50,0", L"12.50", L"", L"12.50", L"0.50", L"1"},
        {"low, negative, every action", 1, L"111110,0,1,2.00,-7.00,0.00,0", L"-7", L"-7", L"", L"2", L"None"},
        {"window in on output 4", 0, L"100000,4,2,0.00,-10.50,20.25,0", L"-10.50 - 20.25", L"-10.50",
         L"20.25", L"0.00", L"4"},
        {"window out up to the range's ends, latched", 0, L"010010,2,3,20.00,-50.00,150.00,0",
         L"-50.00 - 150.00", L"-50.00", L"150.00", L"20.00", L"2"},
        {"open sensor has neither level nor hysteresis", 1, L"000100,3,4,0.00,0.00,0.00,0", L"N/A", L"", L"",
         L"0", L"3"},
    };
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 0}));
    for (const Stored_Alarm& c : cases) {
        SCOPED_TRACE(c.what);
        // Every record on a fresh editor, as Edit opens one.
        const auto editor = Open_Editor();
        ASSERT_TRUE(editor);
        editor->BindData();
        Param_Store::Alarm_Parameters record;
        ASSERT_TRUE(Param_Store::Parse_Alarm_Text(c.stored, record));
        // Parsing gives no channel, so the case names it. It decides which channel's decimal
        // places the boxes use.
        record.Channel_Index = c.channel;
        editor->Load_Record(&record);
        Expect_Shown_And_Collected(editor, c);
    }
}

// What the editor refuses, entered as the operator enters it, with the message Save shows; the
// display range is -50 to 150.
TEST_F(Alarm_Pages, TheEditorRefusesEntriesOutsideTheRulesWithTheirMessage) {
    // A null pointer and an empty text differ here: null leaves the box as the editor opened it,
    // so the hysteresis keeps its default, while an empty hysteresis means that the box is
    // cleared.
    struct Case {
        const char* what;
        int type;
        const wchar_t* low;  // nullptr: left as the editor opens
        const wchar_t* high;
        const wchar_t* hysteresis;
        const wchar_t* refusal;  // empty: taken
    };
    // The limits are inclusive: -50 is taken at the foot of the range, while 150.01 is refused. A
    // window needs its low level below its high one, so 5 to 5 is refused as well. A missing level
    // has two messages: 15132 for the first level that the type needs, 15133 for a window whose
    // high level is missing. A bare minus counts as no level.
    const Case cases[] = {
        {"high without a level", 0, nullptr, nullptr, nullptr, L"15132"},
        {"high with a bare minus", 0, nullptr, L"-", nullptr, L"15132"},
        {"high above the range", 0, nullptr, L"150.01", nullptr, L"15136"},
        {"low at the range's foot", 1, L"-50", nullptr, nullptr, L""},
        {"a window with a bare minus", 2, L"-", L"5", nullptr, L"15132"},
        {"a window without its high level", 3, L"1", nullptr, nullptr, L"15133"},
        {"a window upside down", 2, L"5", L"5", nullptr, L"15137"},
        {"a window past the range", 3, L"-60", L"5", nullptr, L"15136"},
        {"a hysteresis above 20", 0, nullptr, L"10", L"20.1", L"15135"},
        {"no hysteresis", 1, L"10", nullptr, L"", L"15134"},
        {"open sensor whatever the hysteresis held", 4, nullptr, nullptr, L"25", L""},
    };
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto editor = Open_Editor();
        ASSERT_TRUE(editor);
        editor->BindData();
        Test_Driver driver(editor);
        // The hysteresis is typed while the type is still High. Open Sensor hides that box, so its
        // case with 25 could not be entered after the type is chosen.
        if (c.hysteresis != nullptr) {
            // The box selects its text when it takes the focus: the typing replaces it, and so
            // does Back.
            if (*c.hysteresis == L'\0') {
                ASSERT_TRUE(driver.Press_Key(L"AlarmHysteresis", Key::Back));
            } else {
                ASSERT_TRUE(driver.Type(L"AlarmHysteresis", c.hysteresis));
            }
            // Confirms that the box really holds the entry, so a case such as 20.1 or the cleared
            // box tests the rule and not a failed keystroke.
            ASSERT_EQ(driver.Read(L"AlarmHysteresis", "Text"), c.hysteresis);
        }
        // Choosing the type comes before typing the levels, because the low box is hidden as long
        // as the type is High.
        ASSERT_TRUE(driver.Select(L"AlarmType", c.type));
        for (const auto& [box, typed] :
             {std::pair{L"AlarmLowThreshold", c.low}, std::pair{L"AlarmHighThreshold", c.high}}) {
            ASSERT_TRUE(typed == nullptr || driver.Type(box, typed)) << platform::To_Utf8(box);
        }
        const Alarm_Entry entry = editor->Collect_Record({});
        // The null of an accepted entry becomes an empty text, so taken and refused cases go
        // through the same comparison and a failure prints the message number.
        EXPECT_EQ(std::wstring(entry.refusal != nullptr ? entry.refusal : L""), c.refusal);
    }
    // Without a channel nothing can be stored.
    ASSERT_NO_FATAL_FAILURE(Add_Channels({}));
    // The editor opened before the channels were removed may still list them, so a new one is
    // opened and bound to the empty collection.
    const auto editor = Open_Editor();
    ASSERT_TRUE(editor);
    editor->BindData();
    const Alarm_Entry entry = editor->Collect_Record({});
    ASSERT_NE(entry.refusal, nullptr);
    EXPECT_EQ(std::wstring(entry.refusal), L"15084");
}

TEST_F(Alarm_Pages, TypedThresholdsFollowTheChannelsDecimalsAndEnterMovesOn) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({0, 1}));
    const auto editor = Open_Editor();
    ASSERT_TRUE(editor);
    editor->BindData();
    Test_Driver driver(editor);
    // Window In shows both level boxes. The cases type into each of them, and the Enter at the end
    // needs the high box to be there to take the focus.
    ASSERT_TRUE(driver.Select(L"AlarmType", 2));
    struct Case {
        int channel;
        const wchar_t* box;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    // Characters that do not fit are dropped as they are typed, and the rest stands. Without
    // decimal places the point goes, so "12.5" reads "125". With one place "-3.25" stops at "-3.2"
    // and is not rounded. The hysteresis takes no sign, so "-1.5" reads "1.5".
    const Case cases[] = {
        {0, L"AlarmLowThreshold", L"12.5", L"125"},
        {1, L"AlarmLowThreshold", L"-12.5", L"-12.5"},
        {1, L"AlarmHighThreshold", L"-3.25", L"-3.2"},
        {1, L"AlarmHysteresis", L"-1.5", L"1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(std::wstring(c.box) + L" " + c.typed));
        ASSERT_TRUE(driver.Select(L"ChannelListAlarm", c.channel));
        // Emptied first, because two cases use the same low box and the hysteresis box opens with
        // its default. The expected text must come from this case's keys alone.
        editor->Find<TextBox>(c.box)->Set_Text(L"");
        (void)driver.Type(c.box, c.typed);
        // The result of typing is ignored, since some of the keys are meant to be dropped; what
        // counts is the text that remains.
        EXPECT_EQ(editor->Find<TextBox>(c.box)->Get_Text(), c.shown);
    }
    ASSERT_TRUE(driver.Press_Key(L"AlarmLowThreshold", Key::Enter));
    EXPECT_TRUE(editor->Find<TextBox>(L"AlarmHighThreshold")->Has_Focus());
}

// ---- Select-all of the alarm table and of the channel list ---------------------------------------

TEST_F(Alarm_Pages, SelectAllChecksEveryRowAndSetsTheCountForTheWholeList) {
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows({{L"1", false}, {L"None", false}, {L"2", true}}));
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 2}));
    // Both pages are released and opened again, so their header boxes start unchecked and the
    // first click below means "check all".
    page->Release_Sub<::AlarmSettings>();
    (void)page->Open_Sub<::AlarmSettings>();
    page->Release_Sub<::ChannelList>();
    (void)page->Open_Sub<::ChannelList>();
    const auto alarms = page->Sub<::AlarmSettings>();
    const auto channels = page->Sub<::ChannelList>();
    ASSERT_TRUE(alarms && channels);
    Test_Driver alarm_driver(alarms), channel_driver(channels);
    // A row checked before: the box sets the count for the whole list, it does not add to it.
    ASSERT_EQ(Alarm_Row(1)->Set_Value(L"AlarmSelected", true), S_OK);
    ASSERT_TRUE(alarm_driver.Click(L"SelectAllAlarm"));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Alarm_Row(i)->Get_Bool(L"AlarmSelected")) << i;
    // Three and not four: row 1 was checked before the click, and adding three to its one would
    // have given the wrong count.
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 3);
    // The second click unchecks the header box, and the rows and the count follow it down to 0.
    ASSERT_TRUE(alarm_driver.Click(L"SelectAllAlarm"));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Alarm_Row(i)->Get_Bool(L"AlarmSelected")) << i;
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 0);

    ASSERT_TRUE(channel_driver.Click(L"SelectAllChannels"));
    EXPECT_EQ(page->Channel_Rows()->Selection().i32Checked_Count.load(), 2);
    EXPECT_TRUE((*page->Channel_Rows())->Get(1)->Get_Bool(L"Selected"));
    // An empty list: the count is 0 all the same.
    (*page->Alarm_Rows())->Clear();
    // This third click checks the header box again, but with no rows left there is nothing to
    // count.
    ASSERT_TRUE(alarm_driver.Click(L"SelectAllAlarm"));
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 0);
}

// ---- The alarm table's toolbar -------------------------------------------------------------------

TEST_F(Alarm_Pages, DisableStoresTheCheckedAlarmsThenTellsTheEngineAndClearsTheirIndication) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // Stores channels 0 and 1 without alarms. The alarms that follow are set field by field,
    // because this test needs nothing but their channel and their enable flag.
    ASSERT_NO_FATAL_FAILURE(Store_Alarms(2, {}));
    // Two alarms a channel.
    for (int i = 0; i < 4; ++i) {
        Param_Store::Alarm_Parameters stored;
        stored.Enable = 1;
        // Integer division pairs them up: alarms 0 and 1 go to channel 0, alarms 2 and 3 to
        // channel 1.
        stored.Channel_Number = i / 2;
        ASSERT_EQ(mapper->Alarm_Param_Set(stored, -1), 0);
    }
    // Four rows for the four stored records, in the same order. Disabling rows 1 and 3 must then
    // change records 1 and 3.
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows({{L"1", true}, {L"2", true}, {L"None", true}, {L"None", true}}));
    // The engine's side: it reads the states from the records when told.
    auto told = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    // The event is opened before the toolbar is used and then drained with a wait of 0, so a
    // signal left from opening the list cannot pass for the one that Disable sends.
    ASSERT_TRUE(told);
    ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
    (void)told.Wait(0);
    // Output 2's indicator raised by alarm 1.
    (void)page->Update_Alarm_Indication(1, 1, 0, 0, 1);
    // 0 says that the alarm is indicated, and -1 is what Disable has to leave there. Checking the
    // 0 first shows that the later -1 is a real change.
    ASSERT_EQ(page->Alarms()->alarmIdicationTable[1][1], 0);
    for (std::size_t i : {1u, 3u}) (void)Alarm_Row(i)->Set_Value(L"AlarmSelected", true);
    // Two rows checked: Disable is offered and Edit is off, which the Disable brings back.
    ASSERT_TRUE(Eventually([&] { return Home(L"Disable_Alarm")->Get_Is_Enabled(); }));
    EXPECT_FALSE(Home(L"EditAlarm")->Get_Is_Enabled());
    ASSERT_TRUE(Touch(L"Disable_Alarm"));
    EXPECT_EQ(told.Wait(0), platform::Wait_Result::Signalled);
    // The first wait used up the signal, so a time-out here shows that two disabled alarms give
    // one event and not two.
    EXPECT_EQ(told.Wait(0), platform::Wait_Result::Timed_Out) << "set once";
    EXPECT_EQ(Alarm_Row(1)->Get_Text(L"AlarmStatus"), L"Disabled");
    EXPECT_EQ(Alarm_Row(3)->Get_Text(L"AlarmStatus"), L"Disabled");
    EXPECT_EQ(Alarm_Row(0)->Get_Text(L"AlarmStatus"), L"Enabled");
    EXPECT_EQ(page->Alarms()->alarmEnabledTable[1], 0);
    // Alarm 0 was not checked, so its entry has to stay enabled beside the cleared entry of alarm
    // 1.
    EXPECT_EQ(page->Alarms()->alarmEnabledTable[0], 1);
    EXPECT_EQ(page->Alarms()->alarmIdicationTable[1][1], -1);
    EXPECT_TRUE(Home(L"EditAlarm")->Get_Is_Enabled());
    EXPECT_TRUE(Home(L"DeleteAlarm")->Get_Is_Enabled());
    Param_Store::Alarm_Parameter_List list;
    (void)mapper->Alarm_Parameter_List_Get(list);
    // Read back through the mapper: the row texts and tables above would also be right if nothing
    // had been stored. Records 1 and 3 must be off and record 0 still on.
    ASSERT_EQ(list.Count, 4);
    EXPECT_EQ(list.Records[0].Enable, 1);
    EXPECT_EQ(list.Records[1].Enable, 0);
    EXPECT_EQ(list.Records[3].Enable, 0);

    // Enabling them again: the same records with the other flag; Edit and Delete go off.
    ASSERT_TRUE(Touch(L"Enable_Alarm"));
    // Rows 1 and 3 are still checked after Disable, so Enable acts on the same two without a new
    // selection.
    EXPECT_EQ(told.Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(Alarm_Row(3)->Get_Text(L"AlarmStatus"), L"Enabled");
    EXPECT_FALSE(Home(L"EditAlarm")->Get_Is_Enabled());
    EXPECT_FALSE(Home(L"DeleteAlarm")->Get_Is_Enabled());
    (void)mapper->Alarm_Parameter_List_Get(list);
    EXPECT_EQ(list.Records[3].Enable, 1);

    // Nothing checked: Disable is off, nothing is written and the engine is not woken.
    for (std::size_t i : {1u, 3u}) (void)Alarm_Row(i)->Set_Value(L"AlarmSelected", false);
    // Unchecking through the rows also reaches the toolbar with a delay, so the test waits for the
    // button to go off before it shows that a touch is refused.
    ASSERT_TRUE(Eventually([&] { return !Home(L"Disable_Alarm")->Get_Is_Enabled(); }));
    EXPECT_FALSE(Touch(L"Disable_Alarm"));
    EXPECT_EQ(told.Wait(0), platform::Wait_Result::Timed_Out);
    // The status is still the one that Enable wrote, so the refused touch changed no row.
    EXPECT_EQ(Alarm_Row(1)->Get_Text(L"AlarmStatus"), L"Enabled");
}

TEST_F(Alarm_Pages, EditFillsTheEditorFromTheCheckedRowAndIsOffWithNone) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 2}));
    // Two alarms on channel 0 that differ just in their output, 0 and 4. Whichever record the
    // editor loads can be told from its output.
    ASSERT_NO_FATAL_FAILURE(
        Store_Alarms(1, {{0, L"100000,0,0,0.50,0.00,10.00,0"}, {0, L"100000,4,0,0.50,0.00,10.00,0"}}));
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows({{L"None", false}, {L"4", false}}));
    ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
    const auto list = page->Sub<::AlarmSettings>();
    ASSERT_TRUE(list);
    // Nothing checked: Edit is off and no editor opens.
    EXPECT_FALSE(Touch(L"EditAlarm"));
    EXPECT_FALSE(page->Sub<::AddAlarm>());

    (void)Alarm_Row(1)->Set_Value(L"AlarmSelected", true);
    ASSERT_TRUE(Eventually([&] { return Home(L"EditAlarm")->Get_Is_Enabled(); }));
    ASSERT_TRUE(Touch(L"EditAlarm"));
    // Row 1 is the checked one, so its index is kept for Save, and `isAlarmEdit` says that the
    // editor works on a stored alarm and not on a new one.
    EXPECT_EQ(page->Alarm_Edit().editAlarmIndex.load(), 1);
    EXPECT_EQ(page->Alarm_Edit().isAlarmEdit.load(), 1);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 1);
    const auto editor = page->Sub<::AddAlarm>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Find<TextBlock>(L"textBlock")->Get_Text(), L"Edit Alarm");
    EXPECT_FALSE(Shown(list));
    EXPECT_TRUE(Shown(Home(L"SaveApplyCancelToolbar")));
    // Output 4, the level 10.00 and the buzzer come from the second stored text,
    // "100000,4,0,0.50,0.00,10.00,0". Loading the first would show "None" here.
    EXPECT_EQ(editor->Get_Alarm_Output(), L"4");
    EXPECT_EQ(editor->Find<TextBox>(L"AlarmHighThreshold")->Get_Text(), L"10.00");
    EXPECT_TRUE(editor->Find<CheckBox>(L"AlarmBuzzer")->Get_Is_Checked());

    // Back on the list with the row unchecked, Add opens the editor for a new alarm.
    ASSERT_TRUE(Touch(L"Cancel"));
    (void)Alarm_Row(1)->Set_Value(L"AlarmSelected", false);
    // Cancel leaves row 1 checked. It is unchecked by hand, and the test waits until the toolbar
    // offers Add.
    ASSERT_TRUE(Eventually([&] { return Home(L"AddAlarm")->Get_Is_Enabled(); }));
    ASSERT_TRUE(Touch(L"AddAlarm"));
    // One editor class serves Add and Edit. The flag has to fall back to 0 and the title has to
    // change, or a new alarm would be taken for an edit of row 1.
    EXPECT_EQ(page->Alarm_Edit().isAlarmEdit.load(), 0);
    EXPECT_EQ(page->Sub<::AddAlarm>()->Find<TextBlock>(L"textBlock")->Get_Text(), L"Add Alarm");
}

// Edit shows the stored alarm of the checked row, whatever the row's texts say, and Save would
// write it back as it was: an alarm of each kind the editor shows differently, on channels of
// 0 to 3 decimal places (the settings keep two; a box shows at most its channel's).
TEST_F(Alarm_Pages, EditShowsTheStoredAlarmOfEachKindAndCollectsItBackUnchanged) {
    // In the settings' order: by channel, two alarms at most on each.
    const Stored_Alarm cases[] = {
        {"high with mail on output 1", 0, L"000010,1,0,0.50,0.00,12.50,0", L"12.50", L"", L"12.50", L"0.50",
         L"1"},
        {"window out up to the range's ends, sensor check, output 2", 0, L"000100,2,3,0.25,-50.00,150.00,0",
         L"-50.00 - 150.00", L"-50.00", L"150.00", L"0.25", L"2"},
        {"low, negative, latched with the buzzer, no output", 1, L"110000,0,1,2.00,-7.00,0.00,0", L"-7",
         L"-7", L"", L"2", L"None"},
        {"window in with a screenshot on output 4", 2, L"001000,4,2,1.50,-10.50,20.20,0", L"-10.5 - 20.2",
         L"-10.5", L"20.2", L"1.5", L"4"},
        {"open sensor with every action on output 3", 3, L"111110,3,4,0.00,0.00,0.00,0", L"N/A", L"", L"",
         L"0.00", L"3"},
        {"high on a channel of three places, without mail", 3, L"010000,0,0,0.75,0.00,1.23,0", L"1.23", L"",
         L"1.23", L"0.75", L"None"},
    };
    // The decimal places are 2, 0, 1 and 3 for channels 0 to 3. The window on channel 2 therefore
    // shows -10.50 and 20.20 as "-10.5" and "20.2". On channel 3 the level stays "1.23", because
    // the settings hold no third place to show.
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 0, 1, 3}));
    std::vector<std::pair<int, const wchar_t*>> stored;
    for (const Stored_Alarm& c : cases) stored.emplace_back(c.channel, c.stored);
    ASSERT_NO_FATAL_FAILURE(Store_Alarms(4, stored));
    Param_Store::Alarm_Parameter_List list;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(list);
    // All six alarms must have been kept, two on channels 0 and 3 and one on each of the others.
    // After this, record k, row k and case k are the same alarm.
    ASSERT_EQ(list.Count, static_cast<std::int32_t>(std::size(cases)));
    // The rows' texts are all another alarm's: the editor must not take them.
    ASSERT_NO_FATAL_FAILURE(
        Add_Alarm_Rows(std::vector<std::pair<std::wstring, bool>>(std::size(cases), {L"2", false})));
    ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Stored_Alarm& c = cases[k];
        SCOPED_TRACE(c.what);
        // The settings hold the alarm as the table has it, in its slot on the channel.
        Param_Store::Alarm_Parameters held = list.Records[k];
        // The second alarm of a channel may be held in another slot, while the table's texts are
        // written with slot 0. The copy's slot is set to 0 so that the comparison covers the
        // remaining fields.
        held.Alarm_Slot = 0;
        ASSERT_EQ(Param_Store::Alarm_Text(held), c.stored);
        ASSERT_EQ(held.Channel_Index, c.channel);
        ASSERT_EQ(Alarm_Row(k)->Set_Value(L"AlarmSelected", true), S_OK);
        // The test waits for the toolbar to take note of the check before it touches Edit.
        ASSERT_TRUE(Eventually([&] { return Home(L"EditAlarm")->Get_Is_Enabled(); }));
        ASSERT_TRUE(Touch(L"EditAlarm"));
        EXPECT_EQ(page->Alarm_Edit().editAlarmIndex.load(), static_cast<int>(k));
        const auto editor = page->Sub<::AddAlarm>();
        ASSERT_TRUE(editor);
        Expect_Shown_And_Collected(editor, c);
        ASSERT_TRUE(Touch(L"Cancel"));
        // Cancel lets the editor go, so the next case opens a new one and cannot inherit values
        // from this one.
        EXPECT_FALSE(page->Sub<::AddAlarm>());
        // Edit is for a single checked row. Leaving this one checked would make two in the next
        // turn and switch Edit off.
        ASSERT_EQ(Alarm_Row(k)->Set_Value(L"AlarmSelected", false), S_OK);
    }
}

TEST_F(Alarm_Pages, DeleteHoldsTheListsUntilCancelAndBackUnchecksEveryRow) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows({{L"None", false}, {L"1", false}, {L"2", false}}));
    ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
    ASSERT_TRUE(page->Sub<::AlarmSettings>());
    const auto list = page->Sub<::AlarmSettings>()->Find<Element>(L"Alarms");
    // Delete is offered once rows are checked.
    EXPECT_FALSE(Touch(L"DeleteAlarm"));
    // Rows 0 and 2 are checked and row 1 is not, so the count after Cancel has to be 2 and not the
    // whole list.
    for (std::size_t i : {0u, 2u}) (void)Alarm_Row(i)->Set_Value(L"AlarmSelected", true);
    ASSERT_TRUE(Eventually([&] { return Home(L"DeleteAlarm")->Get_Is_Enabled(); }));
    ASSERT_TRUE(Touch(L"DeleteAlarm"));
    EXPECT_TRUE(Shown(Home(L"DeleteCancelToolbar")));
    // While the question is open the list is disabled, so the selection that it asks about cannot
    // change. Cancel must enable it again.
    EXPECT_FALSE(list->Get_Is_Enabled());
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), 9);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 8);
    EXPECT_EQ(Home_Text(L"DeleteText"), L"Are you sure you want to delete the selected alarm(s)?");
    ASSERT_TRUE(Touch(L"CancelDelete"));
    EXPECT_TRUE(list->Get_Is_Enabled());
    EXPECT_FALSE(Shown(Home(L"DeleteCancelToolbar")));
    // -1 means that no deletion is being asked about. Cancel has to put it back, or the context of
    // this question would remain.
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);

    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 2) << "Cancel keeps the checks";
    // Back, unlike Cancel, ends the work on the list: it clears the checks and the count and takes
    // both the page and its toolbar off the screen.
    ASSERT_TRUE(Touch(L"AlarmListBack"));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Alarm_Row(i)->Get_Bool(L"AlarmSelected")) << i;
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 0);
    // The page object is still held by the home page, as the dereference shows; it has just left
    // the content.
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AlarmSettings>()));
    EXPECT_FALSE(Shown(Home(L"AlarmSettingsToolbar")));
}

TEST_F(Alarm_Pages, TheListScrollsOnlyPastFiveRowsAndDownAfterUpJumpsFive) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 2, 2, 2, 2, 2, 2}));
    // Exactly five rows, the most that the list shows without scrolling. The Down button is
    // therefore refused and the scroll row stays at 0.
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows(std::vector<std::pair<std::wstring, bool>>(5, {L"None", false})));
    ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
    EXPECT_FALSE(Touch(L"AlarmListScrollDown")) << "five rows fit";
    EXPECT_EQ(page->List_Scroll_States().alarmListScroll.row, 0);
    // Eleven alarms stored, two a channel, and a twelfth added through the editor: its Save
    // brings the list back as the settings hold it, with its scroll buttons.
    std::vector<std::pair<int, const wchar_t*>> stored;
    // Alarms 0 to 10 fall on channels 0 to 5, with a single one on channel 5. Channel 6 has none,
    // which leaves it free for the twelfth.
    for (int i = 0; i < 11; ++i) stored.emplace_back(i / 2, L"100000,0,0,0.50,0.00,10.00,0");
    ASSERT_NO_FATAL_FAILURE(Store_Alarms(7, stored));
    ASSERT_TRUE(Touch(L"AddAlarm"));
    ASSERT_TRUE(page->Sub<::AddAlarm>());
    Test_Driver editor(page->Sub<::AddAlarm>());
    // Index 6 is the seventh channel. `Store_Alarms` stored seven channels for this reason: the
    // new alarm needs its channel in the settings and not just among the rows.
    ASSERT_TRUE(editor.Select(L"ChannelListAlarm", 6));
    ASSERT_TRUE(editor.Retype(L"AlarmHighThreshold", L"10"));
    ASSERT_TRUE(Touch(L"Save"));
    // Save brings the list back with a delay, so the test waits for the scroll button. A failure
    // prints the message shown and the number of rows.
    ASSERT_TRUE(Eventually([&] { return Shown(Home(L"AlarmListScrollDown")); }))
        << platform::To_Utf8(Info_Text()) << " rows " << (*page->Alarm_Rows())->Size();
    const auto list = page->Sub<::AlarmSettings>()->Find<Items_Control>(L"Alarms");
    // Eleven stored and one added. The five rows made at the start are gone, because the list now
    // comes from the settings.
    ASSERT_EQ(list->Item_Count(), 12u);
    struct Step {
        bool down;
        int row;
    };
    // The row stepped to is drawn wholly inside the list's view.
    platform::render::Renderer screen(800, 480, nullptr);
    // Rendered once before anything is measured, since `in_view` asks this renderer where the rows
    // were drawn.
    screen.Render(*page);
    const auto in_view = [&](int row) { return Drawn_In_View(screen, *list, static_cast<std::size_t>(row)); };
    ASSERT_FALSE(in_view(11)) << "twelve rows do not fit";
    // A change of direction moves by five, a repeat by one. From row 0, Down goes to 5 and again
    // to 6; Up goes back to 1, then to 0, and stays there at the top; Down then jumps to 5 once
    // more.
    const Step steps[] = {{true, 5}, {true, 6}, {false, 1}, {false, 0}, {false, 0}, {true, 5}};
    for (const Step& s : steps) {
        if (s.down) {
            ASSERT_TRUE(Touch(L"AlarmListScrollDown"));
        } else {
            ASSERT_TRUE(Touch(L"AlarmListScrollUp"));
        }
        // The list is drawn again after each touch. Without this, `in_view` would judge the
        // positions from before the step.
        screen.Render(*page);
        EXPECT_EQ(page->List_Scroll_States().alarmListScroll.row, s.row);
        EXPECT_TRUE(in_view(s.row)) << s.row;
    }
}

// Twelve alarms stored before the list is first opened, from the status bar's output button or
// from the settings menu: the list opens with its scroll buttons, and they scroll it.
TEST_F(Alarm_Pages, AListOfMoreThanFiveStoredAlarmsOpensWithItsScrollButtonsHoweverOpened) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 2, 2, 2, 2, 2, 2}));
    std::vector<std::pair<int, const wchar_t*>> stored;
    for (int i = 0; i < 12; ++i) stored.emplace_back(i / 2, L"100000,0,0,0.50,0.00,10.00,0");
    ASSERT_NO_FATAL_FAILURE(Store_Alarms(7, stored));
    // Fills the home page's rows from what the settings now hold, as nothing in this test adds
    // rows by hand.
    page->Map_Alarm_Parameter_List(Configuration_Setting_Mapper::get_Instance()->Initialize_Alarm());
    const auto from_settings = [&] {
        if (!Shown(Home(L"Home_Tool_Expanded"))) {
            ASSERT_TRUE(Touch(L"Home_Tools"));
        }
        ASSERT_TRUE(Touch(L"Home_Settings"));
        ASSERT_TRUE(Touch(L"AlarmSetting"));
    };
    // The second turn starts from the home page because the first ends with Back. Both ways must
    // give the same list with the same buttons.
    for (const bool settings_menu : {true, false}) {
        SCOPED_TRACE(settings_menu ? "from the settings menu" : "from the status bar");
        if (settings_menu) {
            ASSERT_NO_FATAL_FAILURE(from_settings());
        } else {
            ASSERT_NO_FATAL_FAILURE(Show_Alarm_List());
        }
        const auto list = page->Sub<::AlarmSettings>()->Find<Items_Control>(L"Alarms");
        ASSERT_EQ(list->Item_Count(), 12u);
        EXPECT_TRUE(Shown(Home(L"AlarmListScrollUp")));
        ASSERT_TRUE(Shown(Home(L"AlarmListScrollDown")));
        platform::render::Renderer screen(800, 480, nullptr);
        screen.Render(*page);
        ASSERT_FALSE(Drawn_In_View(screen, *list, 11)) << "twelve rows do not fit";
        // One step down reaches row 5 and one step up returns to row 0, which shows that the
        // buttons really move this list and are not just visible.
        ASSERT_TRUE(Touch(L"AlarmListScrollDown"));
        screen.Render(*page);
        EXPECT_EQ(page->List_Scroll_States().alarmListScroll.row, 5);
        EXPECT_TRUE(Drawn_In_View(screen, *list, 5));
        ASSERT_TRUE(Touch(L"AlarmListScrollUp"));
        screen.Render(*page);
        EXPECT_EQ(page->List_Scroll_States().alarmListScroll.row, 0);
        EXPECT_TRUE(Drawn_In_View(screen, *list, 0));
        ASSERT_TRUE(Touch(L"AlarmListBack"));
    }
}

TEST_F(Alarm_Pages, AnAlarmButtonOpensAndClosesItsPopUpOnlyWithChannels) {
    // The settings menu out from the home toolbar.
    if (!Shown(Home(L"Home_Tool_Expanded"))) {
        ASSERT_TRUE(Touch(L"Home_Tools"));
    }
    ASSERT_TRUE(Touch(L"Home_Settings"));
    ASSERT_TRUE(Shown(Home(L"Home_SettingOptions")));
    // No channel exists yet, so the button answers with the message instead of its pop-up.
    ASSERT_TRUE(Touch(L"Alarm2"));
    EXPECT_EQ(Info_Text(), L"No channels have been configured");
    EXPECT_FALSE(Shown(Home(L"Home_AlarmOptions")));
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    // The same button after a channel is added: its pop-up comes out and the settings menu, still
    // open from before, has to close.
    ASSERT_TRUE(Touch(L"Alarm2"));
    EXPECT_TRUE(Shown(Home(L"Home_AlarmOptions")));
    EXPECT_FALSE(Shown(Home(L"Home_SettingOptions")));
    ASSERT_TRUE(Touch(L"Alarm2"));
    EXPECT_FALSE(Shown(Home(L"Home_AlarmOptions")));
}

TEST_F(Alarm_Pages, BackClosesHelpThenHistoryThenTheActiveAlarms) {
    ASSERT_NO_FATAL_FAILURE(Add_Channels({2}));
    // The three alarms cover the cases that matter: 0 is enabled and raised, 1 is enabled but not
    // raised, and 2 is raised but disabled. One row is expected, that of alarm 0.
    ASSERT_NO_FATAL_FAILURE(Add_Alarm_Rows({{L"1", true}, {L"2", true}, {L"3", false}}));
    // Alarm 0 raised on output 1, alarm 2 (disabled) would be on output 3.
    (void)page->Update_Alarm_Indication(0, 1, 0, 0, 0);
    (void)page->Update_Alarm_Indication(2, 1, 0, 0, 2);
    page->Open_Active_Alarm_Page();
    ASSERT_TRUE(page->Sub<::ActiveAlarm>());
    const auto active_list = page->Sub<::ActiveAlarm>()->Find<Items_Control>(L"Alarms");
    ASSERT_EQ(active_list->Item_Count(), 1u) << "only the raised, enabled alarm";
    EXPECT_TRUE(Shown(Home(L"ActiveAlarmToolbar")));
    const auto active_help = page->Sub<::ActiveAlarm>()->Find<Element>(L"HelpScreen");

    struct Step {
        const char* what;
        const wchar_t* touched;
        // What has to be on screen after the touch. All five are checked at every step, so
        // something left open by an earlier step is noticed.
        bool active_help, history_shown, history_help, history_button, active_shown;
    };
    // The same two buttons, Help and Back, act on whatever is on top. Back closes one layer at a
    // time: first a help screen, then the history, then the active alarms. The history button is
    // hidden while a help screen or the history is up.
    const Step steps[] = {
        {"help of the active alarms", L"ActiveAlarmHelp", true, false, false, false, true},
        {"back closes that help", L"ActiveAlarmBack", false, false, false, true, true},
        {"the history", L"AlarmHistory", false, true, false, false, false},
        {"help of the history", L"ActiveAlarmHelp", false, true, true, false, false},
        {"back closes that help", L"ActiveAlarmBack", false, true, false, false, false},
        {"back closes the history", L"ActiveAlarmBack", false, false, false, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(Touch(s.touched));
        EXPECT_EQ(Shown(active_help), s.active_help);
        // The history page may exist without being shown, so its presence in the home page's
        // content is what counts.
        const bool history_in =
            page->Sub<::AlarmHistory>() && page->Content_Children().Contains(*page->Sub<::AlarmHistory>());
        EXPECT_EQ(history_in, s.history_shown);
        // In the first two steps the history has not been opened and its page may not exist, so
        // its help screen is looked at only when there is a page.
        if (page->Sub<::AlarmHistory>()) {
            EXPECT_EQ(Shown(page->Sub<::AlarmHistory>()->Find<Element>(L"HelpScreen")), s.history_help);
        }
        EXPECT_EQ(Shown(Home(L"AlarmHistory")), s.history_button);
        EXPECT_EQ(Shown(page->Sub<::ActiveAlarm>()), s.active_shown);
    }
    EXPECT_EQ(page->Alarms()->Alarm_History_Open(), 0);
    // After the six steps nothing lies over the active alarms any more, so this Back closes the
    // page itself and its toolbar.
    ASSERT_TRUE(Touch(L"ActiveAlarmBack"));
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::ActiveAlarm>()));
    EXPECT_FALSE(Shown(Home(L"ActiveAlarmToolbar")));
}

// ---- The display-group editor --------------------------------------------------------------------

class Display_Groups : public Alarm_Pages {
protected:
    // A handle of the fixture's own on the page, which TearDown has to give up before the base
    // class releases the page.
    std::shared_ptr<DisplayChannelSelect> groups;

    void SetUp() override {
        Alarm_Pages::SetUp();
        // Eight channels with the colour indexes 10 to 17. The colour tables that the tests expect
        // are worked out from these.
        ASSERT_NO_FATAL_FAILURE(Add_Channels({2, 2, 2, 2, 2, 2, 2, 2}));
        page->Release_Sub<::DisplayChannelSelect>();
        (void)page->Open_Sub<::DisplayChannelSelect>();
        groups = page->Sub<::DisplayChannelSelect>();
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->Load_Result(), S_OK);
        // As the home page opens it: the slots without a channel collapsed.
        const std::vector<DisplayChannelSelect::Channel_Slot> channels(8);
        // Just the number of entries matters here: slots 0 to 7 are shown and the other 28
        // collapse. Names and colours are left at their defaults.
        groups->Show_Channels(channels);
    }

    void TearDown() override {
        // Dropped first, so that this handle does not keep the page alive past its release.
        groups.reset();
        Alarm_Pages::TearDown();
    }

    // The outer position is the group and the numbers are slots, both from 0. `Flags({{0, 3}, {1},
    // {}, {7}})` sets slots 0 and 3 of the first group, slot 1 of the second, none of the third
    // and slot 7 of the last.
    static Group_Flags Flags(std::initializer_list<std::initializer_list<int>> slots) {
        Group_Flags flags{};
        std::size_t g = 0;
        for (const auto& group : slots) {
            for (int i : group) flags[g][static_cast<std::size_t>(i)] = 1;
            ++g;
        }
        return flags;
    }

    // Goes through all 36 boxes, collapsed ones included, and gives the slots in rising order
    // whatever order they were flagged in.
    std::vector<int> Checked() const {
        std::vector<int> found;
        for (std::size_t i = 0; i < 36; ++i) {
            if (groups->Channel_Boxes()[i]->Get_Is_Checked()) found.push_back(static_cast<int>(i));
        }
        return found;
    }

    // Collapsed boxes count as well, so a group below its limit gives 36 and not the eight that
    // are visible.
    int Enabled_Count() const {
        int n = 0;
        for (const auto& box : groups->Channel_Boxes()) n += box->Get_Is_Enabled() ? 1 : 0;
        return n;
    }
};

TEST_F(Display_Groups, EachChannelsSlotShowsItsNameAndColourAndTheSlotsBeyondTheChannelsGo) {
    const auto red = std::make_shared<Solid_Color_Brush>(Color{255, 200, 0, 0});
    const auto yellow = std::make_shared<Solid_Color_Brush>(Color{255, 250, 240, 0});
    // A dark colour takes white text, a light one black.
    const std::vector<DisplayChannelSelect::Channel_Slot> channels = {
        {L"Oven", red, true}, {L"Tank level", yellow, false}, {L"", red, true}};
    // Replaces the eight slots of SetUp with three, so boxes 3 to 7 have to disappear again along
    // with the ones beyond them.
    groups->Show_Channels(channels);
    const std::shared_ptr<Rectangle> marks[] = {groups->Find<Rectangle>(L"CH1Rectangle"),
                                                groups->Find<Rectangle>(L"CH2Rectangle"),
                                                groups->Find<Rectangle>(L"CH3Rectangle")};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const auto& box = groups->Channel_Boxes()[i];
        EXPECT_TRUE(Shown(box)) << i;
        // The third channel has an empty name. Its box must still show, because a slot goes by the
        // number of channels and not by its text.
        EXPECT_EQ(box->Get_Content(), channels[i].name) << i;
        EXPECT_EQ(box->Get_Foreground()->Get_Color().Argb(), channels[i].dark ? 0xFFFFFFFFU : 0xFF000000U)
            << i;
        EXPECT_TRUE(Shown(marks[i])) << i;
        EXPECT_EQ(marks[i]->Get_Fill(), channels[i].colour) << i;
    }
    for (std::size_t i = channels.size(); i < 36; ++i) EXPECT_FALSE(Shown(groups->Channel_Boxes()[i])) << i;
    // The colour marks count from 1, so CH4 is the first beyond the three channels and CH36 the
    // last. Both have to go together with their boxes.
    EXPECT_FALSE(Shown(groups->Find<Rectangle>(L"CH4Rectangle")));
    EXPECT_FALSE(Shown(groups->Find<Rectangle>(L"CH36Rectangle")));
}

TEST_F(Display_Groups, TheTablesStartZeroedAndComeBackAsTheyWereHandedIn) {
    Group_Flags flags{};
    Group_Colours colours{};
    // A value that is not in the page's table, so that the comparison proves that the call
    // overwrites what the caller passes in.
    flags[0][0] = 9;
    groups->Get_Group_Selection(flags, colours);
    EXPECT_EQ(flags, Group_Flags{});
    const Group_Flags handed = Flags({{0, 3}, {1}, {}, {7}});
    Group_Colours handed_colours{};
    handed_colours[0] = {10, 13, 0, 0};
    // No group has been shown since, so the tables come back exactly as given, with the colours 10
    // and 13 in place.
    groups->Set_Group_Selection(handed, handed_colours);
    groups->Get_Group_Selection(flags, colours);
    EXPECT_EQ(flags, handed);
    EXPECT_EQ(colours, handed_colours);
}

TEST_F(Display_Groups, AtMostFourChannelsAGroupAndUncheckingOneFreesTheRest) {
    groups->Set_Group_Selection(Flags({{0, 1, 2}, {}, {}, {}}), {});
    EXPECT_EQ(groups->Show_Group(0), 3);
    Test_Driver driver(groups);
    // Box names count from 1: `groupCheck5` is slot 4. It is the fourth channel of the group and
    // so reaches the limit.
    ASSERT_TRUE(driver.Click(L"groupCheck5"));
    EXPECT_EQ(groups->Selected_Count(0), 4);
    EXPECT_EQ(Enabled_Count(), 4) << "only the four checked boxes stay enabled";
    EXPECT_FALSE(driver.Click(L"groupCheck6"));
    // Slot 1 goes and leaves slots 0, 2 and 4. With three selected, all the boxes are enabled
    // again.
    ASSERT_TRUE(driver.Click(L"groupCheck2"));
    EXPECT_EQ(groups->Selected_Count(0), 3);
    EXPECT_EQ(Enabled_Count(), 36);
    Group_Flags flags{};
    Group_Colours colours{};
    groups->Get_Group_Selection(flags, colours);
    EXPECT_EQ(flags, Flags({{0, 2, 4}, {}, {}, {}}));
    // The colours close up in slot order: slots 0, 2 and 4 give 10, 12 and 14 in the first three
    // places, with no gap for slot 1. The fourth place is not compared.
    EXPECT_EQ((std::array<std::int32_t, 3>{colours[0][0], colours[0][1], colours[0][2]}),
              (std::array<std::int32_t, 3>{10, 12, 14}));
}

TEST_F(Display_Groups, SwitchingGroupsKeepsEveryGroupsFlags) {
    // The groups have different sizes, and no slot belongs to two of them, so flags that end up in
    // the wrong group show at once.
    const Group_Flags handed = Flags({{0, 1}, {2, 3, 4}, {5}, {6, 7}});
    groups->Set_Group_Selection(handed, {});
    EXPECT_EQ(groups->Show_Group(0), 2);
    Test_Driver driver(groups);
    ASSERT_TRUE(driver.Click(L"groupCheck8"));  // group 1 gets slot 7
    ASSERT_TRUE(driver.Click(L"ChannelGroup2"));
    EXPECT_EQ(Checked(), (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(driver.Click(L"ChannelGroup4"));
    EXPECT_EQ(Checked(), (std::vector<int>{6, 7}));
    // The page's own showing (as the home page calls it) stores nothing into the group left.
    EXPECT_EQ(groups->Show_Group(2), 1);
    // Three and not two: slot 7, checked by touch before the switch, was kept for the first group.
    EXPECT_EQ(groups->Show_Group(0), 3);
    EXPECT_EQ(Checked(), (std::vector<int>{0, 1, 7}));
    // Starts at a number that is no group, so the 0 below must have been written by the call.
    int current = -1;
    groups->Get_Current_Group(current);
    EXPECT_EQ(current, 0);
    Group_Flags flags{};
    Group_Colours colours{};
    groups->Get_Group_Selection(flags, colours);
    EXPECT_EQ(flags, Flags({{0, 1, 7}, {2, 3, 4}, {5}, {6, 7}}));
}

TEST_F(Display_Groups, MoreThanFourStoredCountOnlyTheFirstFourVisibleAndCollapsedSlotsNever) {
    // Slot 9 has no channel (collapsed) but is flagged; slots 0-5 are six flags.
    groups->Set_Group_Selection(Flags({{0, 9, 1, 2, 3, 4, 5}, {}, {}, {}}), {});
    // Six visible slots and one collapsed slot are flagged, yet the count stops at four, which is
    // also the number of colours that a group holds.
    EXPECT_EQ(groups->Show_Group(0), 4);
    EXPECT_EQ(Checked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 9}));
    // Boxes that are checked stay enabled even past the limit, so the operator can uncheck them;
    // slot 6, which is unchecked, is locked.
    for (int i : {0, 1, 2, 3, 4, 5})
        EXPECT_TRUE(groups->Channel_Boxes()[static_cast<std::size_t>(i)]->Get_Is_Enabled()) << i;
    EXPECT_FALSE(groups->Channel_Boxes()[6]->Get_Is_Enabled());
    Group_Flags flags{};
    Group_Colours colours{};
    groups->Get_Group_Selection(flags, colours);
    // The first four visible slots, 0 to 3, give 10 to 13. Slots 4 and 5 find no place left, and
    // the collapsed slot 9 does not take one.
    EXPECT_EQ(colours[0], (std::array<std::int32_t, 4>{10, 11, 12, 13}));
    EXPECT_EQ(flags[0][9], 1) << "showing leaves the flags as they were";
}

}  // namespace alarm_pages_test
