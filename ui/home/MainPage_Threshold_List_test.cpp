// The threshold list's scroll buttons on the page's own markup, drawn and touched as the screen
// does: the row index they step, the row they bring into view, and the rows then shown taking
// the touches where they are drawn.

#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"

namespace mainpage_threshold_list_test {

using namespace home_test;
using namespace platform::xaml;
using platform::render::Input_Router;
using platform::render::Rect;
using platform::render::Renderer;

class Threshold_List_Scroll : public Settings_Pages {
protected:
    Renderer renderer{800, 480, nullptr};
    std::unique_ptr<Input_Router> input;

    using Settings_Pages::Shown;
    bool Shown(std::wstring_view name) const { return Shown(Test_Driver(page).Find(name)); }

    // `count` stored start thresholds on channels "Ch1", "Ch2", ..., read in as the log-in does,
    // and their list opened from the trigger page's threshold button.
    void Open_List(int count) {
        Log_In();
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        auto stored = std::make_unique<Param_Store::Threshold_Parameter_List>();
        for (int i = 0; i < count; ++i) {
            auto channel = std::make_shared<InputChannel>();
            ASSERT_EQ(channel->InitializeProperties(), S_OK);
            ASSERT_EQ(channel->Set_Value(L"ChannelName", L"Ch" + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(channel->Set_Value(L"ChannenlNum", std::to_wstring(i + 1)), S_OK);
            (*page->Channel_Rows())->Append(channel);
        }
        for (int i = 0; i < count; ++i) {
            auto& record = stored->Records[i];
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"Ch" + std::to_wstring(i + 1)));
            record.Channel_Number = i;
            record.Condition = 0;
            record.Upper_Level = static_cast<float>(10 * (i + 1));
        }
        stored->Count = count;
        page->Map_Threshold_Parameter_List(*stored, true);
        ASSERT_TRUE(home_testing::Open_Threshold_Trigger(page, true, false));
        ASSERT_TRUE(page->Sub<::TriggerSettings>());
        ASSERT_TRUE(Test_Driver(page->Sub<::TriggerSettings>()).Click(L"StartThreshold"));
        ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
        ASSERT_EQ(List()->Item_Count(), static_cast<std::size_t>(count));
        renderer.Render(*page);
        input = std::make_unique<Input_Router>(renderer, page);
    }

    std::shared_ptr<ListBox> List() const {
        return page->Sub<::TriggerSettings_ThresholdList>()->Find<ListBox>(L"ThresholdList");
    }

    Rect Box(const Element& element) {
        const auto* node = renderer.Get_Layout().Find(&element);
        return node && node->visible ? node->bounds : Rect{};
    }

    // A finger on the middle of the element as it is drawn now.
    void Touch(const Element& element) {
        const Rect b = Box(element);
        ASSERT_FALSE(b.Empty()) << Narrow(element.Get_Name());
        const platform::xaml::Point p{b.x + b.width / 2, b.y + b.height / 2};
        input->Pointer_Down(p);
        input->Pointer_Up(p);
        renderer.Render(*page);
    }

    // The row is drawn wholly inside the list's view.
    bool Wholly_Shown(std::size_t row) {
        const auto list = List();
        const Rect view = Box(*list);
        const Rect item = Box(*list->Get_Item(row));
        return !item.Empty() && item.y >= view.y - 0.5 && item.Bottom() <= view.Bottom() + 0.5;
    }

    // The row's check box: the first element of its template.
    std::shared_ptr<CheckBox> Row_Check(std::size_t row) {
        std::shared_ptr<Element> e = List()->Get_Item(row);
        while (e && e->Kind() != Element_Kind::CheckBox) {
            e = e->Visual_Children().empty() ? nullptr : e->Visual_Children().front();
        }
        return std::dynamic_pointer_cast<CheckBox>(e);
    }
};

TEST_F(Threshold_List_Scroll, TheButtonsStepTheRowAndBringItIntoViewWhereTheTouchReachesIt) {
    ASSERT_NO_FATAL_FAILURE(Open_List(8));
    ASSERT_TRUE(Shown(L"ThresholdScrollUp") && Shown(L"ThresholdScrollDown"));
    const auto list = List();
    EXPECT_FALSE(Wholly_Shown(7)) << "eight rows do not fit: nothing to scroll otherwise";
    struct Step {
        const wchar_t* button;
        int row, direction;
        bool brought;  // the row at the index exists and is brought into view
    };
    // From the start (row 0, last step up): the first step down jumps from one edge of the rows
    // shown to the other.
    const Step steps[] = {
        // clang-format off
        {L"ThresholdScrollDown", 5, 1, true},
        {L"ThresholdScrollDown", 6, 1, true},
        {L"ThresholdScrollUp", 1, -1, true},
        {L"ThresholdScrollUp", 0, -1, true},
        {L"ThresholdScrollUp", 0, -1, false},
        {L"ThresholdScrollDown", 5, 1, true},
        {L"ThresholdScrollDown", 6, 1, true},
        {L"ThresholdScrollDown", 7, 1, true},
        {L"ThresholdScrollDown", 8, 1, false},
        {L"ThresholdScrollDown", 8, 1, false},
        // clang-format on
    };
    double offset = list->Get_Vertical_Offset();
    for (const Step& s : steps) {
        const auto button = page->Find<Button>(s.button);
        ASSERT_NO_FATAL_FAILURE(Touch(*button));
        const std::string what = Narrow(s.button) + " to " + std::to_string(s.row);
        EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.row, s.row) << what;
        EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.direction, s.direction) << what;
        if (s.brought) {
            EXPECT_TRUE(Wholly_Shown(static_cast<std::size_t>(s.row))) << what;
        } else {
            EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), offset) << what << ": nothing scrolls";
        }
        offset = list->Get_Vertical_Offset();
    }
    EXPECT_DOUBLE_EQ(list->Get_Vertical_Offset(), list->Get_Scrollable_Height());

    // The last row, scrolled into view, takes its touch: its own check box, not the row that
    // stood there before the list moved.
    const auto check = Row_Check(7);
    ASSERT_TRUE(check);
    ASSERT_NO_FATAL_FAILURE(Touch(*check));
    const auto& rows = *page->Threshold_Rows(true);
    for (std::size_t i = 0; i < rows->Size(); ++i) {
        EXPECT_EQ(rows->Get(i)->Get_Bool(L"ThresholdSelected"), i == 7) << i;
    }
    // Edit, enabled by the page's thread for the one checked row, opens the row touched.
    const auto edit = page->Find<Button>(L"EditTrigger");
    ASSERT_TRUE(Eventually([&] { return edit->Is_Effectively_Enabled(); }));
    renderer.Render(*page);
    ASSERT_NO_FATAL_FAILURE(Touch(*edit));
    EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), 7);
}

TEST_F(Threshold_List_Scroll, FourRowsOrFewerDoNotScroll) {
    ASSERT_NO_FATAL_FAILURE(Open_List(4));
    // The buttons are hidden for so short a list: a touch finds nothing to press.
    EXPECT_FALSE(Shown(L"ThresholdScrollDown"));
    Test_Driver driver(page);
    for (int press = 0; press < 3; ++press) {
        EXPECT_FALSE(driver.Click(L"ThresholdScrollDown"));
        EXPECT_FALSE(driver.Click(L"ThresholdScrollUp"));
    }
    renderer.Render(*page);
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.row, 0);
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.direction, -1);
    EXPECT_DOUBLE_EQ(List()->Get_Vertical_Offset(), 0);
    // Without the list page they do nothing either.
    ASSERT_TRUE(Test_Driver(page).Click(L"ThresholdListBack"));
    EXPECT_FALSE(page->Sub<::TriggerSettings_ThresholdList>());
    EXPECT_FALSE(driver.Click(L"ThresholdScrollDown"));
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.row, 0);
}

// The threshold editor's Edit over thresholds stored in the user's settings and read in as the
// log-in reads them.
class Threshold_Edit : public Settings_Pages {
protected:
    // Stored channels "Ch1".., voltage inputs with a display range of -50 to 150 in the given
    // decimal places; a negative number of places makes that channel a digital input of none.
    void Store_Channels(std::initializer_list<int> places) {
        std::int32_t input = 0;
        for (const int decimals : places) {
            Param_Store::Channel_Parameters channel;
            channel.Channel_Type = 1;
            channel.Input_Type = decimals < 0 ? 4 : 2;
            channel.Channel_Number = decimals < 0 ? 17 : input;
            channel.Virtual_Channel_Number = -1;
            channel.Decimal_Places = decimals < 0 ? 0 : decimals;
            channel.Input_Range_Low = -10;
            channel.Input_Range_High = 10;
            channel.Display_Range_Low = -50;
            channel.Display_Range_High = 150;
            ASSERT_TRUE(
                Param_Store::Set_Record_Text(channel.Channel_Name, L"Ch" + std::to_wstring(input + 1)));
            ASSERT_EQ(mapper->Channel_Param_Set(channel, -1), 0);
            ++input;
        }
    }

    // The stored start or stop thresholds, as their texts.
    std::vector<std::wstring> Stored(bool start) {
        Param_Store::Threshold_Parameter_List list;
        (void)mapper->Threshold_Parameter_List_Get(start, list);
        std::vector<std::wstring> texts;
        for (std::int32_t i = 0; i < list.Count; ++i)
            texts.push_back(Param_Store::Threshold_Text(list.Records[i]));
        return texts;
    }

    // The list of one trigger, opened as the trigger page's threshold button opens it (the trigger
    // page from the settings menu on a stored trigger of thresholds at both ends, unless a list's
    // Back left it open).
    void Open_List(bool start) {
        if (!page->Sub<::TriggerSettings>()) {
            ASSERT_TRUE(home_testing::Open_Threshold_Trigger(page, true, true));
        }
        const auto trigger = page->Sub<::TriggerSettings>();
        ASSERT_TRUE(trigger);
        ASSERT_TRUE(Test_Driver(trigger).Click(start ? L"StartThreshold" : L"StopThreshold"));
        ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
    }
};

// Edit shows the stored threshold of the checked row, whatever the row's texts say; the editor
// gives back the record it loaded, and Save writes it back unchanged with the row the next log-in
// shows: thresholds of every kind, of both triggers, on channels of 0 to 3 decimal places (the
// settings keep two; a box shows at most its channel's).
TEST_F(Threshold_Edit, EditShowsTheStoredThresholdAndSaveWritesItBackAsTheLogInShowsIt) {
    struct Case {
        const char* what;
        bool start;
        int row;                // in the list of its trigger, which has the channels' order
        const wchar_t* stored;  // type, lower level, upper level
        const wchar_t* lower;   // what the boxes show
        const wchar_t* upper;
        const wchar_t* state;   // the editor's channel kind
        const wchar_t* listed;  // the row, at the log-in and after Save
    };
    const Case cases[] = {
        {"high on a channel of no places", true, 0, L"0,0.00,99.00", L"", L"99", L"Analog", L"99.00"},
        {"a digital count", true, 1, L"-1,12.00,0.00", L"12", L"", L"Digital", L"12.00"},
        {"window in below zero, two places", true, 2, L"2,-20.25,-5.75", L"-20.25", L"-5.75", L"Analog",
         L"-20.25--5.75"},
        {"window out of negative whole levels", false, 0, L"3,-40.00,-10.00", L"-40", L"-10", L"Analog",
         L"-40.00--10.00"},
        {"low, one place", false, 1, L"1,-12.50,0.00", L"-12.5", L"", L"Analog", L"-12.50"},
        {"window out to the range's top, three places", false, 2, L"3,10.00,150.00", L"10.00", L"150.00",
         L"Analog", L"10.00-150.00"},
    };
    // Ch1 no places, Ch2 digital, Ch3 one place, Ch4 two, Ch5 three.
    ASSERT_NO_FATAL_FAILURE(Store_Channels({0, -1, 1, 2, 3}));
    // The channel of each row: [start][row], the stop trigger's first.
    const int channel_of[2][3] = {{0, 2, 4}, {0, 1, 3}};
    for (const Case& c : cases) {
        Param_Store::Threshold_Parameters record;
        ASSERT_TRUE(Param_Store::Parse_Threshold_Text(c.stored, record));
        record.Channel_Number = Stored_Channel(channel_of[c.start][c.row]).Channel_Number;
        ASSERT_EQ(mapper->Threshold_Param_Set(record, -1, c.start), 0);
    }
    Log_In();
    page->Init_Configuration_Setting();
    for (const bool start : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(Open_List(start));
        const auto& rows = page->Threshold_Rows(start);
        ASSERT_TRUE(rows);
        ASSERT_EQ((*rows)->Size(), 3u);
        const std::vector<std::wstring> before = Stored(start);
        for (const Case& c : cases) {
            if (c.start == start) {
                EXPECT_EQ((*rows)->Get(static_cast<std::size_t>(c.row))->Get_Text(L"threshold"), c.listed)
                    << c.what << ", as the log-in lists it";
            }
        }
        for (const Case& c : cases) {
            if (c.start != start) continue;
            SCOPED_TRACE(c.what);
            const auto at = static_cast<std::size_t>(c.row);
            // Every row's level another threshold's: the editor must not take the row's texts.
            for (std::size_t i = 0; i < (*rows)->Size(); ++i)
                ASSERT_EQ((*rows)->Get(i)->Set_Value(L"threshold", std::wstring(L"1.00-2.00")), S_OK);
            // This row and the next checked: Edit takes the first. Edit is offered for one checked
            // row; the second is checked and Edit touched before the page's thread takes it back.
            ASSERT_EQ((*rows)->Get(at)->Set_Value(L"ThresholdSelected", true), S_OK);
            const auto edit = page->Find_Name(L"EditTrigger");
            ASSERT_TRUE(Eventually([&] {
                return edit->Is_Effectively_Visible() && edit->Is_Effectively_Enabled();
            })) << "shown "
                << edit->Is_Effectively_Visible() << " enabled " << edit->Is_Effectively_Enabled()
                << " toolbar " << Shown(Test_Driver(page).Find(L"ThresholdListToolbar")) << " rows "
                << page->Threshold_Rows(start)->Selection().i32Checked_Count.load();
            if (at + 1 < (*rows)->Size()) {
                ASSERT_EQ((*rows)->Get(at + 1)->Set_Value(L"ThresholdSelected", true), S_OK);
            }
            ASSERT_TRUE(Test_Driver(page).Click(L"EditTrigger"));
            EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), c.row);
            const auto editor = page->Sub<::TriggerSettings_AddThreshold>();
            ASSERT_TRUE(editor);
            Test_Driver form(editor);
            EXPECT_EQ(editor->Find<TextBlock>(L"textBlock")->Get_Text(), L"Edit Channel Threshold");
            EXPECT_EQ(form.State(L"ChannelType"), c.state);
            EXPECT_EQ(form.Read(L"txtLowerThreshold", "Text"), c.lower);
            EXPECT_EQ(form.Read(L"txtUpperThreshold", "Text"), c.upper);
            const Threshold_Entry entry = editor->Collect_Record({});
            EXPECT_EQ(entry.refusal, nullptr);
            EXPECT_EQ(Param_Store::Threshold_Text(entry.record), c.stored);
            EXPECT_EQ(Param_Store::Record_Text(entry.record.Channel_Name),
                      L"Ch" + std::to_wstring(channel_of[start][c.row] + 1));

            ASSERT_TRUE(Test_Driver(page).Click(L"Save")) << platform::To_Utf8(Info_Text());
            EXPECT_FALSE(page->Sub<::TriggerSettings_AddThreshold>()) << platform::To_Utf8(Info_Text());
            EXPECT_EQ(Stored(start), before);
            EXPECT_EQ((*rows)->Get(at)->Get_Text(L"threshold"), c.listed) << "as Save lists it";
            // Unchecked as their boxes uncheck them: a box already clear writes nothing.
            for (std::size_t i = 0; i < (*rows)->Size(); ++i) {
                if ((*rows)->Get(i)->Get_Bool(L"ThresholdSelected")) {
                    ASSERT_EQ((*rows)->Get(i)->Set_Value(L"ThresholdSelected", false), S_OK);
                }
            }
        }
        ASSERT_TRUE(Test_Driver(page).Click(L"ThresholdListBack"));
    }
}

}  // namespace mainpage_threshold_list_test
