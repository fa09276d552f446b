// The event delivery rules, each shown by a small page, an action and the events it must give.

#include "platform/xaml/testing/Xaml_Test_Support.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/clock/Test_Clock.h"
#include "platform/testing/Waiting.h"

namespace platform::xaml::testing {
namespace {

constexpr std::string_view Controls_Page = R"(
  <StackPanel x:Name="Panel">
    <TextBox x:Name="Box" MaxLength="4"/>
    <PasswordBox x:Name="Pw"/>
    <ComboBox x:Name="Combo">
      <ComboBoxItem Content="zero"/>
      <ComboBoxItem Content="one"/>
      <ComboBoxItem Content="two"/>
    </ComboBox>
    <ComboBox x:Name="Other">
      <ComboBoxItem Content="a"/>
      <ComboBoxItem Content="b"/>
    </ComboBox>
    <CheckBox x:Name="Check"/>
    <ToggleButton x:Name="Toggle"/>
    <Button x:Name="Go" Content="Go"/>
    <Slider x:Name="Slide" Maximum="10"/>
    <RadioButton x:Name="R1" GroupName="G" IsChecked="True"/>
    <RadioButton x:Name="R2" GroupName="G"/>
    <RadioButton x:Name="R3" GroupName="G"/>
    <TextBox x:Name="Locked" IsEnabled="False"/>
  </StackPanel>)";

struct Delivery_Case {
    const char* rule;
    std::function<void(Page_Test&, Event_Log&)> act;
    std::vector<std::string> expected;
};

class Delivery : public Page_Test, public ::testing::WithParamInterface<Delivery_Case> {
public:
    // Access for the table's actions.
    using Page_Test::driver;
    using Page_Test::Get;
};

template <class T>
std::shared_ptr<T> G(Page_Test& t, const wchar_t* name) {
    return std::dynamic_pointer_cast<T>(static_cast<Delivery&>(t).Get(name));
}

Test_Driver& D(Page_Test& t) { return static_cast<Delivery&>(t).driver; }

const Delivery_Case Delivery_Cases[] = {
    // A change from code raises the element's event at once, inside the call.
    {"text set from code",
     [](Page_Test& t, Event_Log& log) {
         G<TextBox>(t, L"Box")->Set_Text(L"abc");
         log.Add("returned");
     },
     {"Box.TextChanged:abc", "returned"}},
    {"password set from code",
     [](Page_Test& t, Event_Log&) { G<PasswordBox>(t, L"Pw")->Set_Password(L"x"); },
     {"Pw.PasswordChanged"}},
    {"selection set from code",
     [](Page_Test& t, Event_Log&) { G<ComboBox>(t, L"Combo")->Set_Selected_Index(1); },
     {"Combo.SelectionChanged:-1>1"}},
    {"check set from code raises Checked but never Click",
     [](Page_Test& t, Event_Log&) {
         G<CheckBox>(t, L"Check")->Set_Is_Checked(true);
         G<CheckBox>(t, L"Check")->Set_Is_Checked(false);
     },
     {"Check.Checked", "Check.Unchecked"}},
    {"value set from code",
     [](Page_Test& t, Event_Log&) { G<Slider>(t, L"Slide")->Set_Value(5); },
     {"Slide.ValueChanged:0>5"}},
    // No event when the value does not change.
    {"same values again give no events",
     [](Page_Test& t, Event_Log& log) {
         G<TextBox>(t, L"Box")->Set_Text(L"");
         G<ComboBox>(t, L"Combo")->Set_Selected_Index(-1);
         G<CheckBox>(t, L"Check")->Set_Is_Checked(false);
         G<RadioButton>(t, L"R1")->Set_Is_Checked(true);
         G<Slider>(t, L"Slide")->Set_Value(0);
         G<Slider>(t, L"Slide")->Set_Value(-3);  // held at the minimum 0
         log.Add("done");
     },
     {"done"}},
    {"a value clamped to the value held gives no event",
     [](Page_Test& t, Event_Log&) {
         G<Slider>(t, L"Slide")->Set_Value(10);
         G<Slider>(t, L"Slide")->Set_Value(25);
     },
     {"Slide.ValueChanged:0>10"}},
    // Lists.
    {"clearing a list with a selection selects nothing, with an event",
     [](Page_Test& t, Event_Log&) {
         G<ComboBox>(t, L"Combo")->Set_Selected_Index(2);
         G<ComboBox>(t, L"Combo")->Get_Items().Clear();
         G<ComboBox>(t, L"Other")->Get_Items().Clear();  // nothing selected: no event
     },
     {"Combo.SelectionChanged:-1>2", "Combo.SelectionChanged:2>-1"}},
    {"removing the selected item selects nothing; removing another keeps the item selected",
     [](Page_Test& t, Event_Log& log) {
         auto combo = G<ComboBox>(t, L"Combo");
         combo->Set_Selected_Index(2);
         EXPECT_TRUE(combo->Get_Items().Remove_At(0));
         log.Add("index " + std::to_string(combo->Get_Selected_Index()));
         EXPECT_TRUE(combo->Get_Items().Remove_At(1));
     },
     {"Combo.SelectionChanged:-1>2", "index 1", "Combo.SelectionChanged:1>-1"}},
    {"an index out of range is refused without an event",
     [](Page_Test& t, Event_Log& log) {
         auto combo = G<ComboBox>(t, L"Combo");
         EXPECT_FALSE(combo->Set_Selected_Index(3));
         EXPECT_FALSE(combo->Set_Selected_Index(-2));
         EXPECT_TRUE(combo->Set_Selected_Index(-1));
         log.Add("index " + std::to_string(combo->Get_Selected_Index()));
     },
     {"index -1"}},
    // Click comes from input only; a toggle changes before its Click.
    {"a click on a toggle checks it, then clicks",
     [](Page_Test& t, Event_Log&) {
         EXPECT_TRUE(D(t).Click(L"Toggle"));
         EXPECT_TRUE(D(t).Click(L"Go"));
     },
     {"Toggle.Checked", "Toggle.Click", "Go.Click"}},
    // Radio groups: the old button's Unchecked before the new one's Checked.
    {"checking a radio button from code",
     [](Page_Test& t, Event_Log&) { G<RadioButton>(t, L"R2")->Set_Is_Checked(true); },
     {"R1.Unchecked", "R2.Checked"}},
    {"touching a radio button; touching it again changes nothing",
     [](Page_Test& t, Event_Log&) {
         EXPECT_TRUE(D(t).Click(L"R3"));
         EXPECT_TRUE(D(t).Click(L"R3"));
         EXPECT_FALSE(D(t).Set_Checked(L"R3", false));
     },
     {"R1.Unchecked", "R3.Checked", "R3.Click", "R3.Click"}},
    // Disabled elements: changed by code, refused to input.
    {"a disabled box takes text from code but not from typing",
     [](Page_Test& t, Event_Log&) {
         G<TextBox>(t, L"Locked")->Set_Text(L"7");
         EXPECT_FALSE(D(t).Type(L"Locked", L"8"));
         G<CheckBox>(t, L"Check")->Set_Is_Enabled(false);
         EXPECT_FALSE(D(t).Click(L"Check"));
         G<CheckBox>(t, L"Check")->Set_Is_Checked(true);
     },
     {"Locked.TextChanged:7", "Check.Checked"}},
    {"a collapsed panel refuses input to what it holds",
     [](Page_Test& t, Event_Log&) {
         G<Element>(t, L"Panel")->Set_Visibility(Visibility::Collapsed);
         EXPECT_FALSE(D(t).Click(L"Go"));
         EXPECT_FALSE(D(t).Select(L"Combo", 1));
         G<ComboBox>(t, L"Combo")->Set_Selected_Index(1);
     },
     {"Combo.SelectionChanged:-1>1"}},
    // Handlers in order of attachment, and nested.
    {"two handlers on one event run in order of attachment",
     [](Page_Test& t, Event_Log& log) {
         auto go = G<Button>(t, L"Go");
         go->Click.Add([&log](Element&, Routed_Event_Args&) { log.Add("first"); });
         go->Click.Add([&log](Element&, Routed_Event_Args&) { log.Add("second"); });
         D(t).Click(L"Go");
     },
     {"Go.Click", "first", "second"}},
    {"a selection made inside a handler runs its handlers nested",
     [](Page_Test& t, Event_Log& log) {
         auto combo = G<ComboBox>(t, L"Combo");
         auto other = G<ComboBox>(t, L"Other");
         combo->SelectionChanged.Add([&log, other](Element&, Selection_Changed_Args& a) {
             log.Add("combo handler begins");
             other->Set_Selected_Index(a.new_index == 0 ? 1 : 0);
             log.Add("combo handler ends, other at " + std::to_string(other->Get_Selected_Index()));
         });
         EXPECT_TRUE(D(t).Select(L"Combo", 0));
     },
     {"Combo.SelectionChanged:-1>0", "combo handler begins", "Other.SelectionChanged:-1>1",
      "combo handler ends, other at 1"}},
    // A filter that rewrites the text inside its own TextChanged does not loop.
    {"a digit filter in TextChanged",
     [](Page_Test& t, Event_Log&) {
         auto box = G<TextBox>(t, L"Box");
         box->TextChanged.Add([](Element& sender, Text_Changed_Args&) {
             auto& b = static_cast<TextBox&>(sender);
             std::wstring digits;
             for (wchar_t c : b.Get_Text()) {
                 if (c >= L'0' && c <= L'9') digits += c;
             }
             b.Set_Text(digits);
         });
         D(t).Type(L"Box", L"1a2");
         EXPECT_EQ(box->Get_Text(), L"12");
         EXPECT_EQ(box->Get_Selection_Start(), 2);
     },
     {"Box.TextChanged:1", "Box.TextChanged:1a", "Box.TextChanged:1", "Box.TextChanged:12"}},
    // Typing: one character at a time at the caret, within MaxLength.
    {"typing stops at MaxLength and inserts at the caret",
     [](Page_Test& t, Event_Log&) {
         auto box = G<TextBox>(t, L"Box");
         EXPECT_FALSE(D(t).Type(L"Box", L"12345"));
         EXPECT_EQ(box->Get_Text(), L"1234");
         box->Select(1, 2);
         EXPECT_TRUE(D(t).Type(L"Box", L"x"));
         EXPECT_EQ(box->Get_Text(), L"1x4");
         EXPECT_TRUE(D(t).Press_Key(L"Box", Key::Back));
         EXPECT_EQ(box->Get_Text(), L"14");
     },
     {"Box.TextChanged:1", "Box.TextChanged:12", "Box.TextChanged:123", "Box.TextChanged:1234",
      "Box.TextChanged:1x4", "Box.TextChanged:14"}},
    // Retyping: a touch puts the caret after the text, Back empties it one character at a time.
    {"retyping a box erases its text backwards, then types",
     [](Page_Test& t, Event_Log&) {
         G<TextBox>(t, L"Box")->Set_Text(L"12");
         G<TextBox>(t, L"Box")->Select(0, 0);
         EXPECT_TRUE(D(t).Retype(L"Box", L"7"));
         EXPECT_EQ(G<TextBox>(t, L"Box")->Get_Text(), L"7");
         G<PasswordBox>(t, L"Pw")->Set_Password(L"ab");
         EXPECT_TRUE(D(t).Clear(L"Pw"));
     },
     {"Box.TextChanged:12", "Box.TextChanged:1", "Box.TextChanged:", "Box.TextChanged:7",
      "Pw.PasswordChanged", "Pw.PasswordChanged", "Pw.PasswordChanged"}},
    {"a box that keeps its text or refuses the touch is not cleared",
     [](Page_Test& t, Event_Log&) {
         G<TextBox>(t, L"Box")->KeyDown.Add([](Element&, Key_Event_Args& a) { a.handled = true; });
         G<TextBox>(t, L"Box")->Set_Text(L"5");
         EXPECT_FALSE(D(t).Clear(L"Box"));
         G<TextBox>(t, L"Locked")->Set_Text(L"7");
         EXPECT_FALSE(D(t).Retype(L"Locked", L"8"));
     },
     {"Box.TextChanged:5", "Locked.TextChanged:7"}},
};

TEST_P(Delivery, Rule) {
    Show(Controls_Page);
    log.lines.clear();
    GetParam().act(*this, log);
    EXPECT_EQ(log.lines, GetParam().expected) << GetParam().rule;
}

std::string Case_Name(const ::testing::TestParamInfo<Delivery_Case>& info) {
    std::string name;
    for (const char* c = info.param.rule; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, Delivery, ::testing::ValuesIn(Delivery_Cases), Case_Name);

// The old radio button's Unchecked handler already sees the new one checked (the channel
// wizard decides by it whether to validate the section it leaves).
TEST_F(Page_Test, Radio_Unchecked_Handler_Sees_The_New_Button_Checked) {
    Show(Controls_Page);
    auto r1 = Get<RadioButton>(L"R1");
    auto r2 = Get<RadioButton>(L"R2");
    bool r2_checked_seen = false;
    r1->Unchecked.Add([&](Element&, Routed_Event_Args&) { r2_checked_seen = r2->Get_Is_Checked(); });
    ASSERT_TRUE(driver.Click(L"R2"));
    EXPECT_TRUE(r2_checked_seen);
}

// A handler of the old button that checks it again wins: the new button gets no Checked.
TEST_F(Page_Test, Radio_Check_Taken_Back_In_Unchecked_Handler_Raises_No_Checked) {
    Show(Controls_Page);
    auto r1 = Get<RadioButton>(L"R1");
    r1->Unchecked.Add([&](Element&, Routed_Event_Args&) { r1->Set_Is_Checked(true); });
    log.lines.clear();
    Get<RadioButton>(L"R2")->Set_Is_Checked(true);
    EXPECT_TRUE(r1->Get_Is_Checked());
    EXPECT_FALSE(Get<RadioButton>(L"R2")->Get_Is_Checked());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"R1.Unchecked", "R2.Unchecked", "R1.Checked"}));
}

// Pointer events bubble from the touched element to the root until handled.
TEST_F(Page_Test, Pointer_Events_Bubble_Until_Handled) {
    Show(Controls_Page);
    log.watched = {"MouseLeftButtonDown", "MouseLeftButtonUp", "Click"};
    ASSERT_TRUE(driver.Click(L"Go"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Go.MouseLeftButtonDown", "Panel.MouseLeftButtonDown",
                                                   "LayoutRoot.MouseLeftButtonDown", "Go.MouseLeftButtonUp",
                                                   "Panel.MouseLeftButtonUp", "LayoutRoot.MouseLeftButtonUp",
                                                   "Go.Click"}));
    log.lines.clear();
    Get(L"Panel")->MouseLeftButtonDown.Add([](Element&, Pointer_Event_Args& a) { a.handled = true; });
    ASSERT_TRUE(driver.Pointer_Down(L"Go", {3, 4}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Go.MouseLeftButtonDown", "Panel.MouseLeftButtonDown"}));
}

// A press that was cancelled (the touch went elsewhere) does not click on a later release.
TEST_F(Page_Test, Cancelled_Press_Does_Not_Click) {
    Show(Controls_Page);
    log.watched = {"Click"};
    auto go = Get<Button>(L"Go");
    go->Input_Pointer_Down({});
    EXPECT_TRUE(go->Is_Pressed());
    go->Input_Pointer_Cancel();
    EXPECT_FALSE(go->Is_Pressed());
    go->Input_Pointer_Up({});
    EXPECT_TRUE(log.lines.empty());
    go->Input_Pointer_Down({});
    go->Input_Pointer_Up({});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Go.Click"}));
}

// Has_Value tells a value the element holds (from markup, code or a state) from the default.
TEST_F(Page_Test, Has_Value_Tells_Own_Values_From_Defaults) {
    Show(R"(<TextBlock x:Name="Text" FontSize="15"/>)");
    auto text = Get(L"Text");
    EXPECT_TRUE(text->Has_Value(Property::FontSize));  // set to the default's value: still its own
    EXPECT_FALSE(text->Has_Value(Property::Foreground));
    text->Set_State_Value(Property::Foreground, std::make_shared<Solid_Color_Brush>(), this);
    EXPECT_TRUE(text->Has_Value(Property::Foreground));
    text->Clear_State_Value(Property::Foreground, this);
    EXPECT_FALSE(text->Has_Value(Property::Foreground));
}

// Key presses: KeyDown first; a handler that marks it handled keeps the character out.
TEST_F(Page_Test, KeyDown_Precedes_Typing_And_Can_Stop_It) {
    Show(Controls_Page);
    log.watched = {"KeyDown", "TextChanged", "GotFocus"};
    auto box = Get<TextBox>(L"Box");
    box->KeyDown.Add([](Element&, Key_Event_Args& a) {
        if (a.character == L'-') a.handled = true;
    });
    EXPECT_FALSE(driver.Type(L"Box", L"-5"));
    EXPECT_TRUE(driver.Press_Key(L"Box", Key::Enter));
    EXPECT_EQ(box->Get_Text(), L"5");
    // KeyDown bubbles to the box's ancestors before the box acts on the key.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Box.GotFocus", "Box.KeyDown:189", "Box.KeyDown:53",
                                        "Panel.KeyDown:53", "LayoutRoot.KeyDown:53", "Box.TextChanged:5",
                                        "Box.KeyDown:13", "Panel.KeyDown:13", "LayoutRoot.KeyDown:13"}));
}

// A tap on a filled box puts the caret after its text, where typing goes on; Home and End move it
// to either end, in a text box and a password box alike.
TEST_F(Page_Test, A_Tap_Puts_The_Caret_At_The_End_And_Home_And_End_Move_It) {
    Show(Controls_Page);
    for (const wchar_t* name : {L"Box", L"Pw"}) {
        SCOPED_TRACE(name == std::wstring_view(L"Box") ? "text box" : "password box");
        auto box = Get<Text_Input>(name);
        if (auto text = std::dynamic_pointer_cast<TextBox>(box)) text->Set_Text(L"Ov");
        if (auto password = std::dynamic_pointer_cast<PasswordBox>(box)) password->Set_Password(L"Ov");
        ASSERT_TRUE(driver.Click(name));
        EXPECT_EQ(box->Get_Selection_Start(), 2);
        EXPECT_TRUE(driver.Type(name, L"1"));
        EXPECT_TRUE(driver.Press_Key(name, Key::Home));
        EXPECT_EQ(box->Get_Selection_Start(), 0);
        EXPECT_TRUE(driver.Type(name, L"2"));
        EXPECT_TRUE(driver.Press_Key(name, Key::End));
        EXPECT_EQ(box->Get_Selection_Start(), 4);
        // A second tap on the box it already edits leaves the caret where it is.
        EXPECT_TRUE(driver.Press_Key(name, Key::Left));
        ASSERT_TRUE(driver.Click(name));
        EXPECT_EQ(box->Get_Selection_Start(), 3);
        const std::wstring text = std::dynamic_pointer_cast<TextBox>(box)
                                      ? std::dynamic_pointer_cast<TextBox>(box)->Get_Text()
                                      : std::dynamic_pointer_cast<PasswordBox>(box)->Get_Password();
        EXPECT_EQ(text, L"2Ov1");
    }
}

// GotFocus when the focus moves, once.
TEST_F(Page_Test, GotFocus_Once_Per_Move) {
    Show(Controls_Page);
    log.watched = {"GotFocus"};
    EXPECT_TRUE(Get(L"Box")->Focus());
    EXPECT_TRUE(Get(L"Box")->Focus());
    EXPECT_TRUE(driver.Click(L"Pw"));
    EXPECT_FALSE(Get(L"Locked")->Focus());
    EXPECT_FALSE(Get(L"Panel")->Focus());
    EXPECT_TRUE(Get(L"Pw")->Has_Focus());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Box.GotFocus", "Pw.GotFocus"}));
}

// Entries kept only for their position (height 0, or collapsed) cannot be picked by a touch,
// but code may select them.
TEST_F(Page_Test, Hidden_Entries_Are_Not_Offered) {
    Show(R"(<ComboBox x:Name="List">
              <ComboBoxItem Content="shown"/>
              <ComboBoxItem Content="kept" Height="0"/>
              <ComboBoxItem Content="gone" Visibility="Collapsed"/>
            </ComboBox>)");
    EXPECT_FALSE(driver.Select(L"List", 1));
    EXPECT_FALSE(driver.Select(L"List", 2));
    EXPECT_FALSE(driver.Select(L"List", 3));
    EXPECT_TRUE(log.lines.empty());
    auto list = Get<ComboBox>(L"List");
    EXPECT_TRUE(list->Set_Selected_Index(1));
    EXPECT_EQ(list->Get_Item_Text(1), L"kept");
    ASSERT_TRUE(driver.Click(L"List") && list->Get_Item(0));
    list->Get_Item(0)->Input_Pointer_Down({});
    list->Get_Item(0)->Input_Pointer_Up({});
    EXPECT_EQ(list->Get_Selected_Index(), 0);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"List.SelectionChanged:-1>1", "List.SelectionChanged:1>0"}));
}

// A repeat button clicks when pressed, then again after the delay and every interval while held;
// a repeat the UI thread has not served yet is not followed by a second; the release, a touch
// that slides off and a button disabled while held end the repeats.
TEST_F(Page_Test, A_Held_Repeat_Button_Clicks_Again_And_Again_Until_Let_Go) {
    using namespace std::chrono_literals;
    using ::platform::testing::Eventually;
    using ::platform::testing::Nothing_Happens_Within;
    ::platform::testing::Test_Clock clock;
    Show(R"(<RepeatButton x:Name="Step" Content="Step"/>)");
    log.watched = {"Click", "MouseLeftButtonUp"};
    auto step = Get<RepeatButton>(L"Step");
    ASSERT_EQ(step->Get_Delay(), RepeatButton::Default_Delay);
    step->Set_Interval(40ms);
    Dispatcher& dispatcher = app.Get_Dispatcher();
    const auto clicks = [&] {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), "Step.Click"));
    };
    // The timer's thread posts the repeat; the UI thread runs it.
    const auto repeat_posted = [&] { return Eventually([&] { return dispatcher.Pending_Count() > 0; }); };
    const auto none_posted = [&] {
        return Nothing_Happens_Within(30ms, [&] { return dispatcher.Pending_Count() > 0; });
    };

    step->Input_Pointer_Down({});
    EXPECT_EQ(clicks(), 1) << "the press itself clicks";
    clock.Advance(RepeatButton::Default_Delay - 1ms);
    EXPECT_TRUE(none_posted());
    clock.Advance(1ms);
    ASSERT_TRUE(repeat_posted());
    dispatcher.Run_Pending();
    EXPECT_EQ(clicks(), 2);
    for (int repeat = 3; repeat <= 5; ++repeat) {
        clock.Advance(40ms);
        ASSERT_TRUE(repeat_posted());
        dispatcher.Run_Pending();
        EXPECT_EQ(clicks(), repeat);
    }
    // A busy UI thread: three intervals pass before it looks, and one repeat waits for it.
    clock.Advance(40ms);
    ASSERT_TRUE(repeat_posted());
    clock.Advance(40ms);
    clock.Advance(40ms);
    EXPECT_TRUE(Nothing_Happens_Within(30ms, [&] { return dispatcher.Pending_Count() > 1; }));
    dispatcher.Run_Pending();
    EXPECT_EQ(clicks(), 6);
    // Let go: the release clicks no more and nothing repeats after it.
    log.lines.clear();
    step->Input_Pointer_Up({});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Step.MouseLeftButtonUp", "LayoutRoot.MouseLeftButtonUp"}));
    clock.Advance(1s);
    EXPECT_TRUE(none_posted());
    EXPECT_FALSE(step->Is_Pressed());

    // A repeat posted just before the release is not served after it.
    step->Input_Pointer_Down({});
    clock.Advance(RepeatButton::Default_Delay);
    ASSERT_TRUE(repeat_posted());
    step->Input_Pointer_Cancel();  // the touch slid off the button
    dispatcher.Run_Pending();
    EXPECT_EQ(clicks(), 1);
    clock.Advance(1s);
    EXPECT_TRUE(none_posted());

    // Disabled while held: the repeats stop and the press ends.
    log.lines.clear();
    step->Input_Pointer_Down({});
    step->Set_Is_Enabled(false);
    clock.Advance(RepeatButton::Default_Delay);
    ASSERT_TRUE(repeat_posted());
    dispatcher.Run_Pending();
    EXPECT_FALSE(step->Is_Pressed());
    clock.Advance(1s);
    EXPECT_TRUE(none_posted());
    EXPECT_EQ(clicks(), 1);
}

}  // namespace
}  // namespace platform::xaml::testing
