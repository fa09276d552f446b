// The threshold list's scroll buttons on the page's own markup, drawn and touched as the screen
// does: the row index they step, the row they bring into view, and the rows then shown taking
// the touches where they are drawn.

#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "settings/Record_Text.h"
#include "ui/home/Settings_Page_Test_Support.h"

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

    // `count` stored start thresholds on channels "Ch1", "Ch2", ..., read in as the log-in does,
    // and their list opened from the trigger page's threshold button.
    void Open_List(int count) {
        Log_In();
        page->m_pChannelCollection = std::make_shared<Row_List<InputChannel>>();
        auto stored = std::make_unique<Param_Store::Threshold_Parameter_List>();
        for (int i = 0; i < count; ++i) {
            auto channel = std::make_shared<InputChannel>();
            ASSERT_EQ(channel->InitializeProperties(), S_OK);
            ASSERT_EQ(channel->Set_Value(L"ChannelName", L"Ch" + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(channel->Set_Value(L"ChannenlNum", std::to_wstring(i + 1)), S_OK);
            (*page->m_pChannelCollection)->Append(channel);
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
        page->Home_SettingOptions->Set_Visibility(Visibility::Visible);
        ASSERT_TRUE(Test_Driver(page).Click(L"TriggerSetting"));
        ASSERT_TRUE(page->Sub<::TriggerSettings>());
        // A stored threshold trigger: the type the list does not offer.
        ASSERT_TRUE(
            page->Sub<::TriggerSettings>()->Find<ComboBox>(L"StartTriggerType")->Set_Selected_Index(5));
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
    ASSERT_TRUE(Shown(page->ThresholdScrollUp) && Shown(page->ThresholdScrollDown));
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
        {L"ThresholdScrollDown", 5, 1, true},  {L"ThresholdScrollDown", 6, 1, true},
        {L"ThresholdScrollUp", 1, -1, true},   {L"ThresholdScrollUp", 0, -1, true},
        {L"ThresholdScrollUp", 0, -1, false},  {L"ThresholdScrollDown", 5, 1, true},
        {L"ThresholdScrollDown", 6, 1, true},  {L"ThresholdScrollDown", 7, 1, true},
        {L"ThresholdScrollDown", 8, 1, false}, {L"ThresholdScrollDown", 8, 1, false},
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
    const auto& rows = *page->m_pStartThresholdCollection;
    for (std::size_t i = 0; i < rows->Size(); ++i) {
        EXPECT_EQ(rows->Get(i)->Get_Bool(L"ThresholdSelected"), i == 7) << i;
    }
    // Edit, enabled by the page's thread for the one checked row, opens the row touched.
    const auto edit = page->Find<Button>(L"EditTrigger");
    ASSERT_TRUE(Eventually([&] { return edit->Is_Effectively_Enabled(); }));
    renderer.Render(*page);
    ASSERT_NO_FATAL_FAILURE(Touch(*edit));
    EXPECT_EQ(page->editThresholdIndex.load(), 7);
}

TEST_F(Threshold_List_Scroll, FourRowsOrFewerDoNotScroll) {
    ASSERT_NO_FATAL_FAILURE(Open_List(4));
    // The buttons are hidden for so short a list; pressed anyway (as code may), they do nothing.
    EXPECT_FALSE(Shown(page->ThresholdScrollDown));
    Routed_Event_Args args;
    for (int press = 0; press < 3; ++press) {
        (void)page->ThresholdScrollDown_Click(page->ThresholdScrollDown.get(), &args);
        (void)page->ThresholdScrollUp_Click(page->ThresholdScrollUp.get(), &args);
    }
    renderer.Render(*page);
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.row, 0);
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.direction, -1);
    EXPECT_DOUBLE_EQ(List()->Get_Vertical_Offset(), 0);
    // Without the list page they do nothing either.
    ASSERT_TRUE(Test_Driver(page).Click(L"ThresholdListBack"));
    EXPECT_FALSE(page->Sub<::TriggerSettings_ThresholdList>());
    (void)page->ThresholdScrollDown_Click(nullptr, nullptr);
    EXPECT_EQ(page->List_Scroll_States().thresholdListScroll.row, 0);
}

}  // namespace mainpage_threshold_list_test
