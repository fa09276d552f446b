// The trigger pages as the program shows them: every caption letter for letter in English and,
// after a language switch, the French texts of the language's message file; in each of the nine
// languages no caption is cut or overflows its box in any of the pages' views; every touch target
// is finger-sized; the theme states turn backgrounds and texts together; and the reference
// pictures of the trigger page for each trigger type, the threshold editor for an analog and a
// digital channel, and the threshold list.

#include <gtest/gtest.h>

#include <functional>

#include "ui/app/App.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/TriggerSettings.h"
#include "ui/setup/TriggerSettings_AddThreshold.h"
#include "ui/setup/TriggerSettings_ThresholdList.h"
#include "ui/setup/testing/Setup_Look_Test_Support.h"
#include "ui/setup/testing/Trigger_Pages_Test_Support.h"

namespace trigger_pages_look_test {

using namespace platform::xaml;
using page_look::Expect_Reference_Picture;

using setup_look::Caption_Case;
using setup_look::Shown_As;

// Every caption the pages set at load, with the English text of the device's table.
const Caption_Case Trigger_Captions[] = {
    {"TRG_TEXT_100", L"TriggerSettings", L"textBlock", Shown_As::Text, L"Start Trigger"},
    {"TRG_TEXT_101", L"TriggerSettings", L"textBlock1", Shown_As::Text, L"Trigger Event"},
    {"TRG_TEXT_101", L"TriggerSettings", L"textBlock16", Shown_As::Text, L"Trigger Event"},
    {"LANG_TEXT_105", L"TriggerSettings", L"textBlock2", Shown_As::Text, L"Hour"},
    {"LANG_TEXT_105", L"TriggerSettings", L"textBlock17", Shown_As::Text, L"Hour"},
    {"LANG_TEXT_106", L"TriggerSettings", L"textBlock3", Shown_As::Text, L"Minute"},
    {"LANG_TEXT_106", L"TriggerSettings", L"textBlock18", Shown_As::Text, L"Minute"},
    {"TRG_TEXT_102", L"TriggerSettings", L"textBlock4", Shown_As::Text, L"Second"},
    {"TRG_TEXT_102", L"TriggerSettings", L"textBlock19", Shown_As::Text, L"Second"},
    {"TRG_TEXT_103", L"TriggerSettings", L"textBlock7", Shown_As::Text, L"Alarm Output"},
    {"TRG_TEXT_103", L"TriggerSettings", L"textBlock22", Shown_As::Text, L"Alarm Output"},
    {"LANG_TEXT_100", L"TriggerSettings", L"textBlock8", Shown_As::Text, L"Day"},
    {"LANG_TEXT_100", L"TriggerSettings", L"textBlock11", Shown_As::Text, L"Day"},
    {"LANG_TEXT_100", L"TriggerSettings", L"textBlock23", Shown_As::Text, L"Day"},
    {"LANG_TEXT_100", L"TriggerSettings", L"textBlock26", Shown_As::Text, L"Day"},
    {"LANG_TEXT_101", L"TriggerSettings", L"textBlock9", Shown_As::Text, L"Month"},
    {"LANG_TEXT_101", L"TriggerSettings", L"textBlock24", Shown_As::Text, L"Month"},
    {"LANG_TEXT_102", L"TriggerSettings", L"textBlock10", Shown_As::Text, L"Year"},
    {"LANG_TEXT_102", L"TriggerSettings", L"textBlock25", Shown_As::Text, L"Year"},
    {"TRG_TEXT_104", L"TriggerSettings", L"textBlock15", Shown_As::Text, L"Stop Trigger"},
    {"TRG_TEXT_105", L"TriggerSettings", L"textBlock28", Shown_As::Text, L"Threshold Count"},
    {"TRG_TEXT_106", L"TriggerSettings", L"textBlock29", Shown_As::Text, L"Detection Type"},
    {"TRG_CONTENT_100", L"TriggerSettings", L"StartThreshold", Shown_As::Content, L"Channel Threshold (s)"},
    {"TRG_CONTENT_100", L"TriggerSettings", L"StopThreshold", Shown_As::Content, L"Channel Threshold (s)"},
    {"TRG_CONTENT_101", L"TriggerSettings", L"StartSu", Shown_As::Content, L"Su"},
    {"TRG_CONTENT_102", L"TriggerSettings", L"StopMo", Shown_As::Content, L"Mo"},
    {"TRG_CONTENT_103", L"TriggerSettings", L"StartTu", Shown_As::Content, L"Tu"},
    {"TRG_CONTENT_104", L"TriggerSettings", L"StopWe", Shown_As::Content, L"We"},
    {"TRG_CONTENT_105", L"TriggerSettings", L"StartTh", Shown_As::Content, L"Th"},
    {"TRG_CONTENT_106", L"TriggerSettings", L"StopFr", Shown_As::Content, L"Fr"},
    {"TRG_CONTENT_107", L"TriggerSettings", L"StartSa", Shown_As::Content, L"Sa"},
    {"TRG_CONTENT_107", L"TriggerSettings", L"StopSa", Shown_As::Content, L"Sa"},
    {"TRG_CONTENT_108", L"TriggerSettings", L"StartDigitalChannel1", Shown_As::Content, L"Rising Edge"},
    {"TRG_CONTENT_109", L"TriggerSettings", L"StopDigitalChannel2", Shown_As::Content, L"Falling Edge"},
    {"ALM_CONTENT_200", L"TriggerSettings", L"StartDigitalChannel3", Shown_As::Content, L"High"},
    {"ALM_CONTENT_201", L"TriggerSettings", L"StopDigitalChannel4", Shown_As::Content, L"Low"},
    {"TRG_CONTENT_110", L"TriggerSettings", L"RepeatTrigger", Shown_As::Content, L"Repeat Trigger Events"},
    {"THR_TEXT_100", L"TriggerSettings_AddThreshold", L"textBlock", Shown_As::Text, L"Add Channel Threshold"},
    {"THR_TEXT_101", L"TriggerSettings_AddThreshold", L"textBlock1", Shown_As::Text, L"Channel"},
    {"THR_TEXT_102", L"TriggerSettings_AddThreshold", L"textBlock2", Shown_As::Text, L"Threshold Type"},
    {"THR_TEXT_103", L"TriggerSettings_AddThreshold", L"Threshold_Low_Label", Shown_As::Text, L"Lower"},
    {"THR_TEXT_104", L"TriggerSettings_AddThreshold", L"Threshold_High_Label", Shown_As::Text, L"Upper"},
    {"ALM_TEXT_204", L"TriggerSettings_AddThreshold", L"textBlock3", Shown_As::Text, L"Display Range"},
    {"COMM_TEXT_110", L"TriggerSettings_AddThreshold", L"textBlock4", Shown_As::Text, L"To"},
    {"THR_CONTENT_100", L"TriggerSettings_ThresholdList", L"Logical_OR", Shown_As::Content, L"Logical OR"},
    {"THR_CONTENT_101", L"TriggerSettings_ThresholdList", L"Logical_AND", Shown_As::Content, L"Logical AND"},
    {"THR_CONTENT_102", L"TriggerSettings_ThresholdList", L"Edge_OR", Shown_As::Content, L"Edge OR"},
    {"THR_CONTENT_103", L"TriggerSettings_ThresholdList", L"Edge_AND", Shown_As::Content, L"Edge AND"},
    {"CHN_TEXT_102", L"TriggerSettings_ThresholdList", L"ChannelNumber_Label", Shown_As::Text,
     L"Channel Number"},
    {"CHN_TEXT_104", L"TriggerSettings_ThresholdList", L"ChannelName_Label", Shown_As::Text, L"Channel Name"},
    {"THR_TEXT_102", L"TriggerSettings_ThresholdList", L"ThresholdType_Label", Shown_As::Text,
     L"Threshold Type"},
    {"2405", L"TriggerSettings_ThresholdList", L"Threshold_Label", Shown_As::Text, L"Threshold"},
};

// Puts the three trigger pages into the states the look tests examine. Views pairs each page name
// with a closure that arranges the page once it is open. The closures act on the fixture's current
// page through the helpers below, so the page must be open before a helper runs. The tests pass
// the whole set to the shared checks for cut captions, touch targets and pictures.
class Trigger_Look : public setup_look::Setup_Page_Look {
protected:
    // The time and date a Date and Time type proposes come from this clock.
    platform::testing::Test_Clock clock{trigger_test::Utc_Of_Local(trigger_test::Frozen_Local)};
    // Held by the fixture so that the rows outlast the helper that makes them and
    // List_Scrolled_To_The_End can append to the same list.
    std::shared_ptr<Row_List<Threshold>> rows;
    // The threshold list's data context; it is given the collection of rows, so the two belong
    // together and are replaced together.
    std::shared_ptr<Threshold> rows_context;

    // The base fixture is torn down first, while the bound objects still exist. The context then
    // goes before the row list whose collection it was given.
    void TearDown() override {
        Setup_Page_Look::TearDown();
        rows_context.reset();
        rows.reset();
    }

    // The trigger page with both halves on one type.
    void Trigger_Type(int type) {
        // One index serves both lists because the start and stop halves number their types alike.
        for (const wchar_t* list : {L"StartTriggerType", L"StopTriggerType"}) {
            // A failed ASSERT leaves only this helper, not the test that called it, so the test
            // goes on with whatever was selected so far.
            ASSERT_TRUE(page->Find<ComboBox>(list)->Set_Selected_Index(type));
        }
    }

    // The threshold list with rows as the home page binds them.
    void List_With_Rows() {
        // A new list on each call, so a second call starts again from three rows instead of adding
        // to the earlier ones.
        rows = std::make_shared<Row_List<Threshold>>();
        // Each line holds channel number, channel name, threshold type and threshold text, in the
        // order Initialize takes them. The samples differ in form on purpose of coverage: a single
        // value, a range with a negative lower limit, and a row with dashes in place of a type.
        const wchar_t* levels[][4] = {{L"CH1", L"Boiler", L"High", L"85.00"},
                                      {L"CH2", L"Return", L"Window Out", L"-5.00-40.00"},
                                      {L"CH17", L"Door", L"-----", L"3.00"}};
        for (const auto& level : levels) {
            auto row = std::make_shared<Threshold>();
            ASSERT_EQ(row->Initialize(level[0], level[1], level[2], level[3]), S_OK);
            (*rows)->Append(row);
        }
        // A row with four empty texts that is never appended to the list; it serves only to carry
        // the collection to the ListBox.
        rows_context = std::make_shared<Threshold>();
        ASSERT_EQ(rows_context->Initialize(L"", L"", L"", L""), S_OK);
        // The collection is set before the context is handed to the ListBox, so the list is bound
        // to a context that already has its rows.
        ASSERT_EQ(rows_context->SetCollection(rows->Get_Collection()), S_OK);
        Named(L"ThresholdList")->Set_Data_Context(rows_context);
    }

    // A list longer than the page, brought to its last row as the scroll buttons bring it.
    void List_Scrolled_To_The_End() {
        // The three sample rows come first and are already bound when the others are appended, so
        // the ListBox has to follow later changes of the collection.
        List_With_Rows();
        // Adds ten rows, 3 to 12, which makes 13 with the samples. Channel 3 reads "CH3", "Zone
        // 3", "Low", "15.00" and channel 12 ends with "60.00".
        for (int channel = 3; channel <= 12; ++channel) {
            auto row = std::make_shared<Threshold>();
            ASSERT_EQ(row->Initialize(L"CH" + std::to_wstring(channel), L"Zone " + std::to_wstring(channel),
                                      L"Low", std::to_wstring(channel * 5) + L".00"),
                      S_OK);
            (*rows)->Append(row);
        }
        // The count is taken from the ListBox and not from rows, so the target is the last item
        // the control itself knows: with 13 items, index 12.
        const auto list = page->Find<ListBox>(L"ThresholdList");
        ASSERT_TRUE(list->Scroll_Into_View(static_cast<int>(list->Item_Count()) - 1));
    }

    // The editor as a channel of the kind leaves it (the home page's channel rows are not here:
    // the list is filled and the kind's state entered as the channel choice does).
    void Editor_For(bool analog) {
        // The cast is needed for m_i32ChannelKind, a member of the concrete page class. It also
        // stops the helper when a different page is open.
        auto editor = std::dynamic_pointer_cast<TriggerSettings_AddThreshold>(page);
        ASSERT_TRUE(editor);
        Utility_Manager::get_Instance()->Add_ComboBox_Item(
            editor->Find<ComboBox>(L"ThresholdChannelSelect")->Get_Items(), analog ? L"Boiler" : L"Door", 0,
            app, 40.0F);
        (void)editor->Find<ComboBox>(L"ThresholdChannelSelect")->Set_Selected_Index(0);
        // Set after the channel has been selected, so that the kind asked for stands whatever the
        // selection did to it.
        editor->m_i32ChannelKind =
            analog ? TriggerSettings_AddThreshold::Analog : TriggerSettings_AddThreshold::Digital;
        // Both branches replace the type list's content: an analog channel gets four types, a
        // digital one none.
        if (analog) {
            // The types an analog channel offers, in place of the channel row's choice.
            editor->Find<ComboBox>(L"ThresholdType")->Get_Items().Clear();
            // Runs from 0 to 3 with the types, so "Window In" lands at index 2, the entry selected
            // further down.
            int position = 0;
            for (const wchar_t* type : {L"High", L"Low", L"Window In", L"Window Out"}) {
                Utility_Manager::get_Instance()->Add_ComboBox_Item(
                    editor->Find<ComboBox>(L"ThresholdType")->Get_Items(), type, position++, app, 40.0F);
            }
            (void)editor->Go_To_State(L"Analog");
            // Range texts for the picture; the limits entered below, 20.00 and 80.00, lie inside
            // -50.00 to 150.00.
            editor->Find<TextBlock>(L"DisplayRangeLow")->Set_Text(L"-50.00");
            editor->Find<TextBlock>(L"DisplayRangeHigh")->Set_Text(L"150.00");
            (void)editor->Find<ComboBox>(L"ThresholdType")->Set_Selected_Index(2);
            // Both boxes are filled because the chosen type is a window, which has a lower and an
            // upper limit. They are written after the type is selected, so these texts are the
            // ones that remain.
            editor->Find<TextBox>(L"txtLowerThreshold")->Set_Text(L"20.00");
            editor->Find<TextBox>(L"txtUpperThreshold")->Set_Text(L"80.00");
        } else {
            (void)editor->Go_To_State(L"Digital");
            editor->Find<ComboBox>(L"ThresholdType")->Get_Items().Clear();
            // A digital channel has a count instead of a limit: the lower box and its label are
            // reused for it, and the upper box is not touched.
            editor->Find<TextBlock>(L"Threshold_Low_Label")->Set_Text(L"Threshold Count");
            editor->Find<TextBox>(L"txtLowerThreshold")->Set_Text(L"3");
        }
    }

    // Each view of the three pages, shown in turn.
    std::vector<View> Views() {
        // Building the list changes nothing on screen; each closure does its work only when show
        // is called. The closures hold this, so they must not outlive the fixture.
        std::vector<View> views;
        // Indexed by trigger type, so the order must match the type lists: "Threshold" is 5 and
        // "External" is 6.
        const char* types[] = {"None", "Timer", "DateTime", "WeekdayTime", "Alarm", "Threshold", "External"};
        for (int type = 0; type < 7; ++type) {
            // type is captured by value because the loop variable is gone by the time the closure
            // runs.
            views.push_back({L"TriggerSettings", types[type], [this, type] { Trigger_Type(type); }});
        }
        // The help screen is laid over the External state, so a type is chosen before it is made
        // visible.
        views.push_back({L"TriggerSettings", "Help", [this] {
                             Trigger_Type(6);
                             Named(L"HelpScreen")->Set_Visibility(Visibility::Visible);
                         }});
        views.push_back({L"TriggerSettings_AddThreshold", "Analog", [this] { Editor_For(true); }});
        views.push_back({L"TriggerSettings_AddThreshold", "Digital", [this] { Editor_For(false); }});
        // Help is shown over the editor as it loads, with no channel kind entered.
        views.push_back({L"TriggerSettings_AddThreshold", "Help",
                         [this] { Named(L"HelpScreen")->Set_Visibility(Visibility::Visible); }});
        views.push_back({L"TriggerSettings_ThresholdList", "Rows", [this] { List_With_Rows(); }});
        views.push_back(
            {L"TriggerSettings_ThresholdList", "Scrolled", [this] { List_Scrolled_To_The_End(); }});
        // No rows are bound here, unlike in the two list views before it.
        views.push_back({L"TriggerSettings_ThresholdList", "Help",
                         [this] { Named(L"HelpScreen")->Set_Visibility(Visibility::Visible); }});
        // Fourteen views in all: eight of the trigger page, three of the editor and three of the
        // list.
        return views;
    }
};

TEST_F(Trigger_Look, EveryCaptionIsTheEnglishTextLetterForLetter) {
    Expect_English_Captions(Trigger_Captions);
}

TEST_F(Trigger_Look, AfterALanguageSwitchTheCaptionsAreTheFrenchTextsOfItsMessageFile) {
    // Switched before any page is opened, so the pages load their captions in the new language.
    Switch_Language(1);
    const auto french = page_look::Read_Language_Messages(1);
    // An empty map ends the test here, before the lookups that need its entries.
    ASSERT_FALSE(french.empty());
    Expect_Captions_Of(Trigger_Captions, french);
    Open(L"TriggerSettings");
    // Month entries are list items and so are not in the caption table. The index is the month
    // less one, so 1 is February; at throws if the message is absent, which fails the test.
    EXPECT_EQ(page->Find<ComboBox>(L"month")->Get_Item_Text(1), french.at("1210"));
}

// The theme states turn each page's background and texts together.
TEST_F(Trigger_Look, TheBlackAndWhiteStatesTurnBackgroundAndTextsTogether) {
    // The arrays behind the initializer lists live as long as cases does, so a Case must not be
    // copied out to outlive it.
    struct Case {
        const wchar_t* page;
        std::initializer_list<const wchar_t*> texts;
    };
    const Case cases[] = {
        // clang-format off
        {L"TriggerSettings",
         {L"textBlock", L"textBlock16", L"textBlock26", L"RepeatTrigger", L"StartSu", L"StopDigitalChannel4"}},
        {L"TriggerSettings_AddThreshold", {L"textBlock", L"Threshold_Low_Label", L"DisplayRangeHigh"}},
        {L"TriggerSettings_ThresholdList", {L"Logical_OR", L"Threshold_Label", L"ThresholdList"}},
        // clang-format on
    };
    for (const Case& c : cases) {
        Open(c.page);
        page_look::Expect_Theme_Brushes(app, *page, c.page, c.texts);
    }
    // The threshold rows' cells have no colour of their own: they draw in the list's text brush,
    // on its field.
    Open(L"TriggerSettings_ThresholdList");
    // Compares colours by value, so a background passes if it has the theme brush's colour, even
    // when it is a different brush object.
    const auto argb = [&](const wchar_t* key) { return app.Resources().Find_Brush(key)->Get_Color().Argb(); };
    // Both pairs deduce to two wide character pointers; they must have the same type for the
    // braced list to be iterated.
    for (const auto& [state, field] :
         {std::pair{L"Black", L"BlackModeField"}, std::pair{L"White", L"FieldWhite"}}) {
        // The state is entered before the background is read, as the expected field colour differs
        // between the two.
        ASSERT_TRUE(page->Go_To_State(state));
        EXPECT_EQ(Named(L"ThresholdList")->Get_Background()->Get_Color().Argb(), argb(field))
            << Narrow(state);
    }
}

// A class of its own, so that only the tests defined on it repeat for each language while those on
// Trigger_Look run once. The parameter is the language index.
class Trigger_Look_Language : public Trigger_Look, public ::testing::WithParamInterface<int> {};

TEST_P(Trigger_Look_Language, NoCaptionIsCutInAnyViewOfThePages) {
    // The switch comes before the views are run, so each page is laid out with the texts of the
    // language under test.
    Switch_Language(GetParam());
    Expect_Nothing_Cut(Views(), GetParam());
}

// Range leaves out its end value, so the indexes run from 0 to Language_Count - 1, and an added
// language is covered without a change here.
INSTANTIATE_TEST_SUITE_P(Languages, Trigger_Look_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // The language code becomes the end of the test's name, so the codes
                             // must be unique and hold only characters that GoogleTest accepts in
                             // names.
                             return Narrow(page_look::Language_Codes[param.param]);
                         });

TEST_F(Trigger_Look, EveryTouchTargetIsFingerSized) { Expect_Finger_Sized(Views()); }

TEST_F(Trigger_Look, TheThresholdListInTheBlackThemeMatchesItsReferencePicture) {
    for (const View& view : Views()) {
        // Picks one entry out of the shared views, so the rows are the same as in the other
        // checks. The string view makes the page comparison one of contents and not of pointers.
        if (view.page != std::wstring_view(L"TriggerSettings_ThresholdList") || view.name != "Rows") continue;
        Open(view.page);
        view.show();
        // The theme is set once the rows are in place and before rendering, since the picture is
        // compared from the frame just drawn.
        page_look::Set_Theme(*page, L"Black");
        frame->Render(*page);
        // Gives "TriggerSettings_ThresholdList_Rows_Black"; the suffix keeps this picture's name
        // apart from one formed of page and view alone.
        Expect_Reference_Picture(*frame, Narrow(view.page) + "_" + view.name + "_Black");
    }
}

TEST_F(Trigger_Look, EachViewMatchesItsReferencePicture) { Expect_Reference_Pictures(Views()); }

}  // namespace trigger_pages_look_test
