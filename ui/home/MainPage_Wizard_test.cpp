// The channel wizard on the home page: its save rules as tables, and the wizard driven by touches
// on the page with the real settings library: the save's refusals, an add, a copy and an edit with
// its question, and the alarms an edit removes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/fs/Wide_Text.h"
#include "platform/render/Renderer.h"
#include "settings/Record_Text.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Wizard.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/Graph.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"

namespace mainpage_wizard_test {

using namespace platform::xaml;
namespace cw = channel_wizard;
using platform::render::Rect;

// ---- Rules -------------------------------------------------------------------------------------

TEST(Channel_Wizard_Rules, ScaleFactorsAreTestedByTheirWholePart) {
    // The entries go in as text, and the sign is dropped with the fraction. "1000.9" counts as
    // 1000 and passes, while "1001" is refused, and "-1001.2" counts as -1001 and is refused too.
    // An empty box and "abc" pass. "99999999999", too large for a 32-bit integer, is still refused
    // as too large. With 2000 in both boxes the answer is 15338, so factor A is judged before
    // factor B.
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        const wchar_t* refusal;  // nullptr: accepted
    } cases[] = {
        // clang-format off
        {L"1000", L"-1000", nullptr},
        {L"1000.9", L"-1000.9", nullptr},
        {L"1001", L"0", L"15338"},
        {L"-1001", L"0", L"15338"},
        {L"0", L"1001", L"15339"},
        {L"0", L"-1001.2", L"15339"},
        {L"", L"abc", nullptr},
        {L"2000", L"2000", L"15338"},
        {L"99999999999", L"0", L"15338"},
        // clang-format on
    };
    for (const Case& c : cases) {
        cw::Range_Entries e;
        e.cha_scale = c.a;
        e.chb_scale = c.b;
        // The other fields of the entries keep their defaults of zero, so the answer rests on the
        // two texts alone.
        const auto refusal = cw::Scale_Refusal(e);
        // No refusal is written as "-" on both sides. An empty optional and a null table entry
        // then compare as equal texts, and a failure prints something readable.
        EXPECT_EQ(refusal.value_or(L"-"), c.refusal ? c.refusal : L"-")
            << platform::To_Utf8(c.a) << " " << platform::To_Utf8(c.b);
    }
}

// A row that breaks two rules shows the order. "Equal display bounds" has equal graph bounds as
// well (5 and 5) and still gives 15100, so the display range is judged before the graph range.
TEST(Channel_Wizard_Rules, RangesAreCheckedInTheOrderOfTheSave) {
    // The custom input range is judged for voltage, current and strain gauge rows, and only while
    // its boxes are shown. The row with hidden boxes has equal bounds of 0 and 0 and passes, and
    // so does a temperature of -500 to 5000.
    struct Case {
        const char* what;
        const wchar_t* type;
        bool custom_shown;
        float in_low, in_high, display_low, display_high, graph_low, graph_high;
        const wchar_t* refusal;
    } cases[] = {
        {"a voltage inside its range", L"Voltage", true, -5, 5, 0, 100, 0, 100, nullptr},
        {"a voltage below its range", L"Voltage", true, -11, 5, 0, 100, 0, 100, L"15099"},
        {"a voltage above its range", L"Voltage", true, 0, 11, 0, 100, 0, 100, L"15099"},
        {"equal custom bounds", L"Current", true, 2, 2, 0, 100, 0, 100, L"15099"},
        {"a strain gauge reversed", L"Strain Gauge", true, 5, -5, 0, 100, 0, 100, L"15099"},
        {"custom boxes not shown", L"Voltage", false, 0, 0, 0, 100, 0, 100, nullptr},
        {"a temperature is not tested against the range", L"Temperature", true, -500, 5000, 0, 100, 0, 100,
         nullptr},
        {"equal display bounds", L"Temperature", false, 0, 0, 5, 5, 5, 5, L"15100"},
        {"reversed display", L"Virtual", false, 0, 0, 100, 0, 0, 100, L"15100"},
        {"equal graph bounds", L"Digital", false, 0, 0, 0, 100, 50, 50, L"15101"},
        {"graph below the display", L"Temperature", false, 0, 0, 0, 100, -1, 100, L"15101"},
        {"graph above the display", L"Voltage", true, -10, 10, 0, 100, 0, 101, L"15101"},
        {"graph on the display bounds", L"Voltage", true, -10, 10, 0, 100, 0, 100, nullptr},
    };
    for (const Case& c : cases) {
        cw::Range_Entries e;
        e.input_type = c.type;
        e.custom_input_shown = c.custom_shown;
        e.input_low = c.in_low;
        e.input_high = c.in_high;
        // The selected range is -10 to 10 for the whole table. An input low of -11 or a high of 11
        // is therefore outside it, while -10 to 10 exactly passes. The reversed strain gauge, 5 to
        // -5, has both values inside and is refused for its order alone.
        e.selected_low = -10;
        e.selected_high = 10;
        e.display_low = c.display_low;
        e.display_high = c.display_high;
        // The graph range may touch the display range but not leave it. With a display of 0 to
        // 100, a graph of 0 to 100 passes, and -1 to 100 or 0 to 101 gives 15101.
        e.graph_low = c.graph_low;
        e.graph_high = c.graph_high;
        EXPECT_EQ(cw::Range_Refusal(e).value_or(L"-"), c.refusal ? c.refusal : L"-") << c.what;
    }
}

// The length of the number list tells whether an entry stands for one slot or for two. On model 2
// a list of 16 gives entry 15 the slot 15. A list of 8 pairs the slots, so entry 7 takes 2 * 7 =
// 14 and 15.
TEST(Channel_Wizard_Rules, ASavedChannelMarksTheSlotsOfItsModelAndList) {
    // Digital entries (type 4) lie behind the sixteen analog slots: entry 2 marks 16 + 2 = 18 and
    // entry 3 marks 19. The same list length of 4 with type 1 on model 1 marks the pair 4 and 5
    // instead. Models 0 and 5 and a chosen entry of -1 mark nothing.
    struct Case {
        int model, length, type, chosen;
        std::vector<int> slots;
    } cases[] = {
        // clang-format off
        {1, 4, 4, 2, {18}},
        {1, 4, 1, 2, {4, 5}},
        {1, 2, 0, 1, {2, 3}},
        {1, 8, 2, 7, {7}},
        {3, 8, 0, 0, {0}},
        {2, 4, 4, 3, {19}},
        {2, 8, 1, 7, {14, 15}},
        {2, 16, 2, 15, {15}},
        {4, 16, 3, 0, {0}},
        {0, 8, 2, 1, {}},
        {5, 8, 2, 1, {}},
        {2, 16, 2, -1, {}},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(cw::Slots_Marked(c.model, c.length, c.type, c.chosen), c.slots)
            << c.model << " " << c.length << " " << c.type << " " << c.chosen;
}

// The first number counts analog slots, not channels. A strain gauge adds two, and so does a
// temperature with sensor 2 and subtype 2, while the same sensor with subtype 3 adds one. A
// digital channel leaves the analog count alone and adds one to the second number.
TEST(Channel_Wizard_Rules, ANewChannelAdvancesTheCounterOfItsKind) {
    struct Case {
        const wchar_t* type;
        int sensor, subtype;
        std::pair<int, int> steps;
    } cases[] = {
        // clang-format off
        {L"Strain Gauge", 0, 0, {2, 0}},
        {L"Temperature", 2, 2, {2, 0}},
        {L"Temperature", 2, 3, {1, 0}},
        {L"Temperature", 0, 1, {1, 0}},
        {L"Voltage", 0, 0, {1, 0}},
        {L"Current", 0, 0, {1, 0}},
        {L"Digital", 0, 0, {0, 1}},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(cw::Counter_Steps(c.type, c.sensor, c.subtype), c.steps) << platform::To_Utf8(c.type);
}

TEST(Channel_Wizard_Rules, AnEditIsRefusedOnlyForAnotherMembersColour) {
    // Group 0: rows 1, 3, 5 in red (0), green (1), blue (3); group 1: rows 3 and 7 in green and
    // orange (2).
    const std::vector<cw::Group_Colours> groups = {{{1, 3, 5}, {0, 1, 3, 0}}, {{3, 7}, {1, 2, 0, 0}}, {}, {}};
    // A colour counts only within a group the edited row belongs to. Row 7 may take colour 3,
    // although row 5 shows it, because row 5 is in group 0 and row 7 only in group 1. Row 3 is in
    // both groups and is held to the colours of both.
    struct Case {
        int row, colour;
        bool refused;
    } cases[] = {
        {3, 1, false},                                                            // its own colour
        {3, 0, true},                                                             // row 1's colour in group 0
        {3, 2, true},                                                             // row 7's colour in group 1
        {3, 4, false},                                                            // nobody's
        {1, 3, true},  {5, 0, true}, {7, 1, true}, {7, 3, false}, {2, 0, false},  // in no group
    };
    for (const Case& c : cases)
        EXPECT_EQ(cw::Colour_Conflict(groups, c.row, c.colour), c.refused) << c.row << " " << c.colour;
}

// ---- The wizard on the page --------------------------------------------------------------------

class Channel_Wizard : public home_test::Logged_In_Home_Page {
protected:
    // Touches the page by element name. It can be made only once the page exists, and a fixture
    // that loads the page again has to make a new one.
    std::unique_ptr<Test_Driver> home;

    // The device model is reported after the log-in and before the first touch, because the
    // wizard's input list and the slots of a saved channel depend on it. Model 2 is the 16-input
    // device here.
    void SetUp() override {
        Logged_In_Home_Page::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the steps below would go on with a page that may not exist.
        if (HasFatalFailure()) return;
        Log_In();
        home_test::Settings_State_Steps::Model_Reported(*page, 2);
        home = std::make_unique<Test_Driver>(page);
    }

    // Made anew at each call, on the input page the home page holds at that moment. Before the
    // wizard is first opened there is no such page, so call this only after the wizard was opened.
    Test_Driver Input() const { return Test_Driver(page->Sub<::AddChannel_InputSetup>()); }
    Test_Driver Range() const { return Test_Driver(page->Sub<::AddChannel_DataRange>()); }
    // Dereferences the page without a check, so the wizard must have been opened before.
    AddChannel_DataRange& Range_Page() const { return *page->Sub<::AddChannel_DataRange>(); }

    // The box emptied and typed into, as a user replaces its text; an empty text only empties it.
    void Retype(const std::shared_ptr<UserControl>& sub, std::wstring_view box, std::wstring_view text) {
        // This ASSERT leaves only this helper. A caller that must stop on a failure wraps the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Test_Driver(sub).Retype(box, text)) << platform::To_Utf8(box);
    }

    // The toolbar's Add: a type K thermocouple named `name` on the input page, then the range tab.
    void Open_Add(std::wstring_view name, int input_type = 0) {
        // Empties the message line first, so that the "saved" text of an earlier channel cannot
        // satisfy the check of the next one.
        page->Show_Info_Message(L"");
        ASSERT_TRUE(home->Click(L"Home_AddChannel"));
        // Opening the wizard makes both pages at once, which is why tests may read the range page
        // while the input page is still in front.
        ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
        auto input = Input();
        // Type 0 is what the wizard starts with, so it is not selected again and the sensor is
        // chosen instead. For another type the sensor entries stay as the page offers them.
        if (input_type != 0) {
            ASSERT_TRUE(input.Select(L"InputType", input_type));
        } else {
            ASSERT_TRUE(input.Select(L"SensorType", 0));
            ASSERT_TRUE(input.Select(L"SensorRange", 1));  // K
        }
        // The name goes in last and the input page stays in front; callers move on with
        // To_Range_Tab. An empty name is allowed and leaves the box empty, which the refusal tests
        // use.
        ASSERT_NO_FATAL_FAILURE(Retype(page->Sub<::AddChannel_InputSetup>(), L"ChannelName", name));
    }

    // The click counts as done even when the input page refuses the change of tab. This assertion
    // proves that the button took the touch, not that the range page is shown.
    void To_Range_Tab() { ASSERT_TRUE(home->Click(L"DataRange")); }

    // Looked up by its ID rather than written out, so the comparison also holds when the page runs
    // in another language.
    std::wstring Saved_Message() const { return Message_Text(L"15081"); }

    // Takes the channels from the settings mapper and not from the page's rows, so that tests can
    // check what is stored apart from what is listed. The result is a copy, so call it again after
    // a save.
    Param_Store::Channel_Parameter_List Stored() const {
        auto list = Configuration_Setting_Mapper::get_Instance()->Initialize_Channel();
        return *list;
    }
};

TEST_F(Channel_Wizard, ANewThermocoupleIsStoredAndListed) {
    ASSERT_NO_FATAL_FAILURE(Open_Add(L"Oven"));
    ASSERT_NO_FATAL_FAILURE(To_Range_Tab());
    EXPECT_TRUE(Shown(page->Sub<::AddChannel_DataRange>()));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    const auto stored = Stored();
    ASSERT_EQ(stored.Count, 1);
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[0].Channel_Name), L"Oven");
    // The three numbers are the list positions chosen in Open_Add: input type 0, sensor 0 and
    // sensor range 1, which is stored as the subtype.
    EXPECT_EQ(stored.Records[0].Input_Type, 0);
    EXPECT_EQ(stored.Records[0].Sensor_Type, 0);
    EXPECT_EQ(stored.Records[0].Sub_Type, 1);
    ASSERT_EQ(page->Get_Channel_Count(), 1);
    EXPECT_EQ((*page->Channel_Rows())->Get(0)->Get_Text(L"ChannelName"), L"Oven");
    // A thermocouple of sensor 0 and subtype 1 counts one analog slot, and the first channel takes
    // slot 0.
    EXPECT_EQ(page->Inputs_Counted().Analog_Slot_Count(), 1);
    EXPECT_EQ(page->Is_Channel_Slot_Used(0), 1);
    // The mode is 1 while an Add is open and has to be back at 0 after the save.
    EXPECT_EQ(page->Wizard().copyMode(), 0);
    EXPECT_FALSE(Shown(L"AddChannelToolBar"));
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AddChannel_DataRange>()));
    // The wizard is gone: its Save takes no further touch and nothing more is stored.
    EXPECT_FALSE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Stored().Count, 1);
}

// Each new channel is proposed the first colour of the list that no channel has, so that the
// channels made with the proposals can share a display group; a colour freed is proposed again.
TEST_F(Channel_Wizard, EachNewChannelIsProposedAColourNoOtherChannelHas) {
    const std::wstring names[] = {L"Oven", L"Kiln", L"Dryer"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(Open_Add(names[k]));
        // With k channels saved before, the colours 0 to k-1 are taken, so the first free one has
        // the index k.
        EXPECT_EQ(page->Sub<::AddChannel_InputSetup>()->Find<ComboBox>(L"ChannelColor")->Get_Selected_Index(),
                  k);
        ASSERT_NO_FATAL_FAILURE(To_Range_Tab());
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        ASSERT_EQ(Info_Text(), Saved_Message());
        EXPECT_EQ(Stored().Records[k].Color_Index, k);
    }
    // Only the listed row is changed. The colours in use are then 0, 7 and 2, so the next proposal
    // must be the freed 1 and not 3, which is what counting the channels would give.
    ASSERT_EQ((*page->Channel_Rows())->Get(1)->Set_Value(L"ChannelColorIndex", 7), S_OK);
    ASSERT_NO_FATAL_FAILURE(Open_Add(L"Vat"));
    EXPECT_EQ(page->Sub<::AddChannel_InputSetup>()->Find<ComboBox>(L"ChannelColor")->Get_Selected_Index(), 1);
}

// Two voltage channels stored and loaded as the log-in loads them: "Level" on input 1, "Flow" on
// input 2 of a 16-input device.
class Channel_Wizard_With_Channels : public Channel_Wizard {
protected:
    // The records are stored first and then loaded by the page, so both channels arrive as rows
    // made from records, not as rows the wizard made. Row, input number and record index are the
    // same here, 0 and 1, and later tests rely on that.
    void SetUp() override {
        Channel_Wizard::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Store_Voltage_Channel(L"Level", 0));
        ASSERT_NO_FATAL_FAILURE(Store_Voltage_Channel(L"Flow", 1));
        page->Init_Configuration_Setting();
        ASSERT_EQ(page->Get_Channel_Count(), 2);
    }

    // An edit replaces its row, so fetch the row again after a save instead of keeping this
    // pointer.
    std::shared_ptr<InputChannel> Row(int i) const { return page->Get_Channel_Row(i); }

    // The channel list with that row checked, as a touch on its box writes it.
    void Check(int row, bool checked = true) {
        // The list's button is on the home toolbar, so it is touched only when the list is not
        // open yet.
        if (!Shown(L"ChannelListToolbar")) {
            ASSERT_TRUE(home->Click(L"Home_ChannelList"));
        }
        // The value is written only when it differs, so a row that is already in the wanted state
        // sees no change.
        if (Row(row)->Get_Bool(L"Selected") != checked) {
            ASSERT_EQ(Row(row)->Set_Value(L"Selected", checked), S_OK);
        }
        // The buttons follow the selection with a delay. The wait ends when Edit is enabled
        // exactly if one row is checked, so it serves checking and unchecking alike: with no row
        // or two rows checked, Edit has to be disabled.
        ASSERT_TRUE(Eventually([&] {
            return On_Screen(L"EditChannel")->Get_Is_Enabled() ==
                   (page->Channel_Rows()->Selection().i32Checked_Count.load() == 1);
        }));
    }

    // Tests that the range page is among the content's children, not that it is visible. It is
    // there while the input page is in front too, so the answer holds on either tab.
    bool Wizard_Open() const {
        return Shown(L"AddChannelToolBar") &&
               page->Content_Children().Contains(*page->Sub<::AddChannel_DataRange>());
    }
};

TEST_F(Channel_Wizard_With_Channels, EachRefusalOfTheSaveShowsItsMessageStoresNothingAndKeepsTheWizard) {
    using Entries = std::function<void()>;
    // Gives back a closure instead of typing at once, because the table is built before the wizard
    // is open and its pages are looked up when the closure runs. The names and texts are views
    // captured by value, so pass string literals, which outlive the table.
    const auto box = [this](std::wstring_view name, std::wstring_view text,
                            bool range_page = true) -> Entries {
        return [=, this] {
            if (range_page)
                Retype(page->Sub<::AddChannel_DataRange>(), name, text);
            else
                Retype(page->Sub<::AddChannel_InputSetup>(), name, text);
        };
    };
    // Holds copies of both steps, so the result can itself be passed to another call, as the graph
    // range cases do to fill four boxes.
    const auto both = [](Entries a, Entries b) -> Entries {
        return [=] {
            a();
            b();
        };
    };
    // A math channel of Level and Flow with these scale factors.
    const auto math = [this](std::wstring_view a, std::wstring_view b) -> Entries {
        // The channel is switched to math before its two sources and factors are entered, as those
        // boxes belong to a math channel.
        return [=, this] {
            auto input = Input();
            ASSERT_TRUE(input.Set_Checked(L"Virtual_Math", true));
            ASSERT_TRUE(input.Select(L"Channel1", 0));
            ASSERT_TRUE(input.Select(L"Channel2", 1));
            Retype(page->Sub<::AddChannel_InputSetup>(), L"CHALinearScaleConstTextbox", a);
            Retype(page->Sub<::AddChannel_InputSetup>(), L"CHBLinearScaleConstTextbox", b);
        };
    };
    // One way to fill in the wizard and the answer the Save must give. The flag range_page tells
    // on which tab the entries are made.
    struct Case {
        const char* what;
        int input_type;  // of the Add; -1 a math channel
        bool range_page;
        Entries entries;
        const wchar_t* message;  // nullptr: saved
    };
    // The accepted case stands last and has to stay there. It leaves a channel named "Probe"
    // behind, and a later case would enter the same name and be refused for that.
    const Case cases[] = {
        {"no name", 0, false, box(L"ChannelName", L"", false), L"15090"},
        {"a name another channel has", 0, false, box(L"ChannelName", L"Flow", false), L"15091"},
        {"a resettable counter without counts", 4, false,
         [this] {
             // The ResetTime box belongs to sensor 2 of the digital input type, so the sensor is
             // selected before the box is emptied.
             ASSERT_TRUE(Input().Select(L"SensorType", 2));
             Retype(page->Sub<::AddChannel_InputSetup>(), L"ResetTime", L"");
         },
         L"15095"},
        // A voltage input: a thermocouple's display range is locked to its sensor.
        {"an empty display range box", 2, true, box(L"DisplayRangeLow", L""), L"15005"},
        {"a custom unit without its text", 2, true,
         [this] {
             // Entry 17 of the unit list is the custom unit, which takes its text from the
             // CustomEnggUnits box.
             ASSERT_TRUE(Range().Select(L"InputUnitType", 17));
             Retype(page->Sub<::AddChannel_DataRange>(), L"CustomEnggUnits", L"");
         },
         L"15097"},
        {"a custom input range below the selected one", 2, true, box(L"InputRangeLow", L"-1000"), L"15099"},
        {"a custom input range of one value", 2, true,
         both(box(L"InputRangeLow", L"1"), box(L"InputRangeHigh", L"1")), L"15099"},
        {"a display range the wrong way round", 2, true,
         both(box(L"DisplayRangeLow", L"500"), box(L"DisplayRangeHigh", L"100")), L"15100"},
        {"a graph range below the display range", 2, true,
         both(both(box(L"DisplayRangeLow", L"0"), box(L"DisplayRangeHigh", L"100")),
              both(box(L"GraphRangeLow", L"-1"), box(L"GraphRangeHigh", L"100"))),
         L"15101"},
        {"a graph range of one value", 2, true,
         both(both(box(L"DisplayRangeLow", L"0"), box(L"DisplayRangeHigh", L"100")),
              both(box(L"GraphRangeLow", L"50"), box(L"GraphRangeHigh", L"50"))),
         L"15101"},
        {"scale factor A above 1000", -1, false, math(L"1001", L"1"), L"15338"},
        {"scale factor B below -1000", -1, false, math(L"1", L"-1001"), L"15339"},
        {"scale factors on the bounds", -1, false, math(L"1000", L"-1000"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, so a case compares with the state it started from and not
        // with the two channels of the fixture.
        const int stored_before = Stored().Count;
        // The -1 of a math case becomes 0 here: the wizard opens as for a thermocouple, and the
        // case's entries then switch it to math.
        ASSERT_NO_FATAL_FAILURE(Open_Add(L"Probe", std::max(c.input_type, 0)));
        // The entries on the page they belong to; the range tab is refused by the input page's
        // own checks.
        if (c.range_page) {
            ASSERT_NO_FATAL_FAILURE(To_Range_Tab());
        }
        ASSERT_NO_FATAL_FAILURE(c.entries());
        // The entries may make the input page refuse the tab or let it pass. Both are fine, as the
        // case is about the Save, so the result of the click is dropped.
        if (!c.range_page) (void)home->Click(L"DataRange");
        (void)page->Show_Info_Message(L"");
        // The message line was emptied just before, so the text compared below comes from this
        // Save and not from the tab's own refusal.
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        if (c.message == nullptr) {
            EXPECT_EQ(Info_Text(), Saved_Message());
            EXPECT_EQ(Stored().Count, stored_before + 1);
            // A saved channel has closed the wizard already, so there is nothing to cancel.
            continue;
        }
        // Any text starts with an empty one. If the message had no text, the next check would pass
        // whatever the page shows.
        EXPECT_NE(Message_Text(c.message), L"");
        EXPECT_TRUE(Info_Text().starts_with(Message_Text(c.message))) << platform::To_Utf8(Info_Text());
        EXPECT_EQ(Stored().Count, stored_before);
        // The rows must not run ahead of the store either: a refused save adds neither a record
        // nor a row.
        EXPECT_EQ(page->Get_Channel_Count(), stored_before);
        EXPECT_TRUE(Wizard_Open());
        // Leaving the wizard: Cancel and Yes to the discard question.
        ASSERT_TRUE(home->Click(L"AddChannel_Cancel"));
        EXPECT_EQ(Text_Of(L"SaveApplyText"), Message_Text(L"15104"));
        // Context 5 stands for the discard question. Apply is shared by several questions, and
        // this number decides what its touch does.
        EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 5);
        ASSERT_TRUE(home->Click(L"Apply"));
        EXPECT_FALSE(Wizard_Open());
    }
}

TEST_F(Channel_Wizard_With_Channels, TheRangeTabIsRefusedWhileTheInputPageIsIncomplete) {
    ASSERT_NO_FATAL_FAILURE(Open_Add(L""));
    // The touch is taken and the page answers with a message, so the click succeeds although the
    // tab does not change.
    ASSERT_TRUE(home->Click(L"DataRange"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15090"));
    // The refusal also puts the tab's mark back on the input page, so that mark and visible page
    // agree.
    EXPECT_TRUE(On_Screen_As<RadioButton>(L"InputSetup")->Get_Is_Checked());
    EXPECT_TRUE(Shown(page->Sub<::AddChannel_InputSetup>()));
    EXPECT_FALSE(Shown(page->Sub<::AddChannel_DataRange>()));
    // Completed, the range page takes over with a filter chosen.
    ASSERT_NO_FATAL_FAILURE(Retype(page->Sub<::AddChannel_InputSetup>(), L"ChannelName", L"Oven"));
    ASSERT_TRUE(home->Click(L"DataRange"));
    EXPECT_TRUE(Shown(page->Sub<::AddChannel_DataRange>()));
    EXPECT_FALSE(Shown(page->Sub<::AddChannel_InputSetup>()));
    // An index of -1 would mean that no filter is selected, and a Save from this page would have
    // none to store.
    EXPECT_GE(Range_Page().Find<ComboBox>(L"AvgFilter")->Get_Selected_Index(), 0);
    // Help shows the visible page's screen.
    ASSERT_TRUE(home->Click(L"AddChannel_Help"));
    // Context 4 is the range page's help. The number follows the page in front at the time of the
    // touch.
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 4);
    EXPECT_TRUE(Shown(Range_Page().Find<ScrollViewer>(L"HelpScreen")));
    EXPECT_TRUE(Shown(L"BackToolbar"));
}

TEST_F(Channel_Wizard_With_Channels, AVoltageChannelOpensForEditAndCopyWithItsOwnSettings) {
    // The edit comes first. It leaves two channels stored, so the copy in the second pass is the
    // third and its record index is 2.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "edit");
        // Needed in both passes, as the saved edit replaced the row with an unchecked one.
        ASSERT_NO_FATAL_FAILURE(Check(1));
        ASSERT_TRUE(home->Click(copy ? L"CopyChannel" : L"EditChannel"));
        // The page's reset to the first input type is no change of the stored channel's input.
        EXPECT_EQ(page->Wizard().isEditing(), copy ? 0 : 1);
        EXPECT_EQ(page->Wizard().isCopying(), copy ? 1 : 0);
        // A copy remembers its source row as an edit does. What tells the two apart are isEditing
        // and isCopying.
        EXPECT_EQ(page->Channel_Edit().editRowIndex.load(), 1);
        const auto& input = *page->Sub<::AddChannel_InputSetup>();
        EXPECT_EQ(input.Find<ComboBox>(L"InputType")->Get_Selected_Index(), 2);
        EXPECT_EQ(input.Find<TextBox>(L"ChannelName")->Get_Text(), copy ? L"Flow_Copy" : L"Flow");
        EXPECT_EQ(input.Find<ComboBox>(L"ChannelColor")->Get_Selected_Index(), 1);
        // A stored channel stays physical or math: the button of the other kind is disabled for an
        // edit and for a copy.
        EXPECT_FALSE(input.Find<RadioButton>(L"Virtual_Math")->Get_Is_Enabled());
        EXPECT_TRUE(input.Find<RadioButton>(L"Physical_Input")->Get_Is_Checked());
        // The range page keeps its own note of the input type, which has to follow the opened
        // channel before its tab is first touched.
        EXPECT_EQ(Range_Page().Kind().input_type, 2);
        EXPECT_EQ(Range_Page().Find<TextBox>(L"DisplayRangeHigh")->Get_Text(),
                  Row(1)->Get_Text(L"DisplayRangeHigh"));
        EXPECT_EQ(Range_Page().Find<ComboBox>(L"InputRangeVoltage")->Get_Selected_Index(), 4);
        EXPECT_EQ(Range_Page().Find<ComboBox>(L"AvgFilter")->Get_Selected_Index(), 1);
        EXPECT_TRUE(On_Screen_As<RadioButton>(L"InputSetup")->Get_Is_Checked());
        if (!copy) {
            // Level's input is refused and another one offered; its own is taken again.
            ASSERT_TRUE(Input().Select(L"ChannelNumber", 0));
            EXPECT_EQ(Info_Text(), Message_Text(L"15093"));
            // The refused entry must not stay selected, or a Save right after the message could
            // take Level's input.
            EXPECT_NE(input.Find<ComboBox>(L"ChannelNumber")->Get_Selected_Index(), 0);
            ASSERT_TRUE(Input().Select(L"ChannelNumber", 1));
        }
        ASSERT_TRUE(home->Click(L"DataRange"));
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        // Only an edit asks before it stores, since it replaces a channel. A copy is stored by the
        // first touch on Save.
        if (!copy) {
            // The question, then No: nothing stored, the wizard stays.
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 18) << platform::To_Utf8(Info_Text());
            EXPECT_TRUE(Shown(L"Apply"));
            EXPECT_FALSE(Shown(L"Save"));
            ASSERT_TRUE(home->Click(L"Cancel"));
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
            EXPECT_TRUE(Wizard_Open());
            // After the No, Save asks the question again, and Apply now answers Yes.
            ASSERT_TRUE(home->Click(L"AddChannel_Save"));
            ASSERT_TRUE(home->Click(L"Apply"));
        }
        EXPECT_EQ(Info_Text(), Saved_Message());
        EXPECT_FALSE(Wizard_Open());
        const auto stored = Stored();
        ASSERT_EQ(stored.Count, copy ? 3 : 2);
        // An edit writes over record 1, while a copy is appended behind the two stored channels as
        // record 2.
        const auto& saved = stored.Records[copy ? 2 : 1];
        EXPECT_EQ(Param_Store::Record_Text(saved.Channel_Name), copy ? L"Flow_Copy" : L"Flow");
        EXPECT_EQ(saved.Input_Type, 2);
        EXPECT_EQ(saved.Input_Range, 4);
        EXPECT_EQ(saved.Display_Range_High, 100.0F);
        // Inputs 0 and 1 are in use, so the copy gets the first free one, 2. The edit keeps its
        // own input 1.
        EXPECT_EQ(saved.Channel_Number, copy ? 2 : 1);
        EXPECT_EQ(page->Is_Channel_Slot_Used(copy ? 2 : 1), 1);
        if (copy) {
            EXPECT_EQ(page->Inputs_Counted().Analog_Slot_Count(), 3);
            // The live view's sampling has to follow the number of inputs, and with three of them
            // the interval may not be shorter than 40 ms.
            EXPECT_GE(page->Live_View().Sample_Interval_Ms(), 40) << "three inputs in use";
        } else {
            EXPECT_EQ(page->Channel_Rows()->Selection().i32Checked_Count.load(), 0)
                << "the checked row was replaced";
        }
    }
    // Add after the copy is a new channel, no copy of the last one.
    ASSERT_TRUE(home->Click(L"Home_AddChannel"));
    EXPECT_EQ(page->Wizard().isCopying(), 0);
    EXPECT_EQ(page->Wizard().copyMode(), 1);
    EXPECT_EQ(page->Channel_Edit().editRowIndex.load(), -1);
}

// A saved copy adds an unchecked row and leaves the copied one as the operator checked it (only
// an edit, which replaces its row, ends the check): Copy stays offered for a second copy, and the
// next Delete takes the checked original alone, never the copy.
TEST_F(Channel_Wizard_With_Channels, ASavedCopyAddsAnUncheckedRowAndKeepsTheCopiedOneChecked) {
    ASSERT_NO_FATAL_FAILURE(Check(0));
    ASSERT_TRUE(Eventually([&] { return On_Screen(L"CopyChannel")->Get_Is_Enabled(); }));
    ASSERT_TRUE(home->Click(L"CopyChannel"));
    ASSERT_TRUE(home->Click(L"DataRange"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    ASSERT_EQ(page->Get_Channel_Count(), 3);
    // Row 0 is the copied channel, row 1 was never checked and row 2 is the new copy.
    const bool checked[] = {true, false, false};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Row(row)->Get_Bool(L"Selected"), checked[row]) << "row " << row;
    // The count is kept beside the rows' own boxes, and the toolbar's buttons go by it, so both
    // have to agree.
    EXPECT_EQ(page->Channel_Rows()->Selection().i32Checked_Count.load(), 1);
    EXPECT_TRUE(Eventually([&] { return On_Screen(L"CopyChannel")->Get_Is_Enabled(); }));

    ASSERT_TRUE(Eventually([&] { return On_Screen(L"DeleteChannel")->Get_Is_Enabled(); }));
    ASSERT_TRUE(home->Click(L"DeleteChannel"));
    EXPECT_EQ(Text_Of(L"DeleteText"), Message_Text(L"15105"));
    ASSERT_TRUE(home->Click(L"Delete"));
    std::vector<std::wstring> left;
    for (int row = 0; row < page->Get_Channel_Count(); ++row)
        left.push_back(Row(row)->Get_Text(L"ChannelName"));
    // Deleting Level moves the others up: Flow becomes row 0 and the copy row 1. The names are
    // compared in order to show which channel went.
    EXPECT_EQ(left, (std::vector<std::wstring>{L"Flow", L"Level_Copy"}));
    EXPECT_EQ(Stored().Count, 2);
}

TEST_F(Channel_Wizard_With_Channels, EitherChannelOpensForEditOnItsOwnInputWithoutARefusal) {
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        // Empties the message line, so that the checks below cannot see a text left by the round
        // before.
        page->Show_Info_Message(L"");
        ASSERT_NO_FATAL_FAILURE(Check(row));
        ASSERT_TRUE(home->Click(L"EditChannel"));
        const auto& input = *page->Sub<::AddChannel_InputSetup>();
        EXPECT_FALSE(Shown(L"Home_Info")) << platform::To_Utf8(Info_Text());
        EXPECT_NE(Info_Text(), Message_Text(L"15093"));
        // The fixture stored each channel on the input number equal to its row, so the row is also
        // the expected list position. An input in use is refused to other channels but not to its
        // owner.
        EXPECT_EQ(input.Find<ComboBox>(L"ChannelNumber")->Get_Selected_Index(), row) << "its own input";
        ASSERT_TRUE(home->Click(L"AddChannel_Cancel"));
        // Nothing was entered, so the test does not insist on the discard question. If it is
        // asked, Apply answers Yes.
        if (Shown(L"SaveApplyCancelToolbar")) {
            ASSERT_TRUE(home->Click(L"Apply"));
        }
        EXPECT_FALSE(Wizard_Open());
        // A cancelled edit leaves its row checked. With row 0 still checked, checking row 1 would
        // make two, and Edit would be disabled in the next round.
        ASSERT_NO_FATAL_FAILURE(Check(row, false));
    }
}

// The statistics of a channel whose values change meaning with an edit (here its display range:
// the same input in other units) start anew; a rename keeps them, another channel keeps its own.
TEST_F(Channel_Wizard_With_Channels, AnEditThatChangesWhatAChannelMeasuresRestartsOnlyItsStatistics) {
    // Gives both channels the same two samples, so that a count of 2 means kept and a count of 0
    // means restarted.
    const auto accumulate = [this] {
        for (const int c : {0, 1}) {
            for (const double v : {1000.0, 1500.0}) page->Add_Statistics_Sample(c, v);
        }
    };
    // The entries on the input page, then on the range page.
    const auto edit = [this](int row, std::function<void()> input_entries,
                             std::function<void()> range_entries) {
        ASSERT_NO_FATAL_FAILURE(Check(row));
        ASSERT_TRUE(home->Click(L"EditChannel"));
        ASSERT_NO_FATAL_FAILURE(input_entries());
        ASSERT_TRUE(home->Click(L"DataRange"));
        ASSERT_NO_FATAL_FAILURE(range_entries());
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        ASSERT_TRUE(home->Click(L"Apply"));
        ASSERT_EQ(Info_Text(), Saved_Message());
    };
    // A first edit gives the stored channel (which has no unit) the unit the wizard offers.
    ASSERT_NO_FATAL_FAILURE(edit(
        1, [this] { Retype(page->Sub<::AddChannel_InputSetup>(), L"ChannelName", L"Outflow"); }, [] {}));
    // The samples are added after the first edit. That edit also gives the channel a unit, so it
    // may restart the statistics, while the rename that follows changes nothing but the name.
    accumulate();
    ASSERT_NO_FATAL_FAILURE(edit(
        1, [this] { Retype(page->Sub<::AddChannel_InputSetup>(), L"ChannelName", L"Drain"); }, [] {}));
    EXPECT_EQ(Row(1)->Get_Text(L"ChannelName"), L"Drain");
    for (const int c : {0, 1}) {
        EXPECT_EQ(page->Channel_Statistics(c).m_SampleCount, 2) << "a new name, the same values";
        // The live view's restart mark must stay down too, not just the figures.
        EXPECT_FALSE(page->Live_View().Statistics_Restart(c));
    }
    // The samples from before the rename are still there, so this edit has figures to clear. With
    // the display high raised from 100 to 1000, the same input gives other values.
    ASSERT_NO_FATAL_FAILURE(edit(
        1, [] {}, [this] { Retype(page->Sub<::AddChannel_DataRange>(), L"DisplayRangeHigh", L"1000"); }));
    EXPECT_EQ(Stored().Records[1].Display_Range_High, 1000.0F);
    EXPECT_EQ(page->Channel_Statistics(1).m_SampleCount, 0)
        << "other units: no minimum or maximum of the old ones";
    // A restart clears the figures as well as the count; otherwise the old maximum of 1500 would
    // stay on view until a larger sample came.
    EXPECT_EQ(page->Channel_Statistics(1).m_Maximum, 0.0F);
    EXPECT_TRUE(page->Live_View().Statistics_Restart(1));
    EXPECT_EQ(page->Channel_Statistics(0).m_SampleCount, 2) << "the other channel keeps its figures";
    EXPECT_FALSE(page->Live_View().Statistics_Restart(0));
}

// A graph range edited in the wizard labels the live graph's axis as the save stores it.
TEST_F(Channel_Wizard_With_Channels, AGraphRangeEditedInTheWizardLabelsTheLiveGraphsAxis) {
    // A plain pointer to the live graph, taken before the wizard opens and read after it has
    // closed. It counts on the home page keeping the same graph throughout.
    const Graph* graph = page->Sub<::Graph>().get();
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->Find<TextBlock>(L"GraphY1")->Get_Text().starts_with(L"100.00"))
        << platform::To_Utf8(graph->Find<TextBlock>(L"GraphY1")->Get_Text());
    ASSERT_NO_FATAL_FAILURE(Check(0));
    ASSERT_TRUE(home->Click(L"EditChannel"));
    ASSERT_TRUE(home->Click(L"DataRange"));
    // 10 to 60 lies inside the channel's display range, so the save accepts it without a change of
    // that range.
    ASSERT_NO_FATAL_FAILURE(Retype(page->Sub<::AddChannel_DataRange>(), L"GraphRangeLow", L"10"));
    ASSERT_NO_FATAL_FAILURE(Retype(page->Sub<::AddChannel_DataRange>(), L"GraphRangeHigh", L"60"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    ASSERT_TRUE(home->Click(L"Apply"));
    ASSERT_EQ(Info_Text(), Saved_Message());
    const std::wstring unit = Row(0)->Get_Text(L"EngUnits");
    // The labels run from the top of the axis down in five equal steps. From 60 to 10 a step is
    // (60 - 10) / 5 = 10, so the third label is 60 - 2 * 10 = 40 and the sixth is 10.
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphY1")->Get_Text(), L"60.00");
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphY3")->Get_Text(), L"40.00");
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphY6")->Get_Text(), L"10.00");
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphYUnit")->Get_Text(), graph_page::Shown_Unit(unit));
}

TEST_F(Channel_Wizard_With_Channels, AnEditToTheColourOfAnotherGroupMemberIsRefusedBeforeAnyAlarmIsTouched) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // An alarm on channel 1, which is Flow. It is stored, handed to the page and enabled there, so
    // that the test can see both the record and the enabled table.
    Param_Store::Alarm_Parameters alarm;
    alarm.Channel_Number = 1;
    alarm.Upper_Limit = 50.0F;
    alarm.Alarm_Output = 2;
    alarm.Enable = 1;
    // Position -1 appends a new record, and the call returns 0 when it was stored.
    ASSERT_EQ(mapper->Alarm_Param_Set(alarm, -1), 0);
    page->Map_Alarm_Parameter_List(mapper->Initialize_Alarm());
    page->Set_Alarm_Enabled(0, 1);
    ASSERT_NO_FATAL_FAILURE(Check(1));
    ASSERT_TRUE(home->Click(L"EditChannel"));
    // Flow takes Level's red (0) in their group.
    ASSERT_TRUE(Input().Select(L"ChannelColor", 0));
    ASSERT_TRUE(home->Click(L"DataRange"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    ASSERT_TRUE(home->Click(L"Apply"));
    // The colour is judged after the Yes, not at the touch on Save, so the question is asked first
    // and the refusal follows it.
    EXPECT_EQ(Info_Text(), Message_Text(L"15103"));
    EXPECT_EQ(page->Countdowns().Popup_Timeout_Ticks(), 0) << "the refusal goes by itself";
    EXPECT_TRUE(Wizard_Open());
    // Saving an edit removes the channel's alarms. The colour check has to come before that step,
    // or a refused edit would cost the operator an alarm.
    EXPECT_EQ(page->Alarms()->alarmEnabledTable[0], 1) << "a refused edit disabled an alarm";
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    EXPECT_EQ(alarms.Count, 1);
    EXPECT_EQ(Param_Store::Record_Text(Stored().Records[1].Channel_Name), L"Flow");
    // Its own colour again: stored, and its alarm goes.
    ASSERT_TRUE(home->Click(L"InputSetup"));
    ASSERT_TRUE(Input().Select(L"ChannelColor", 1));
    ASSERT_TRUE(home->Click(L"DataRange"));
    // This Save stores at once: the question was answered Yes before the colour was refused and is
    // not asked again.
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    // Both places must follow: the record is gone, and entry 0 of the enabled table is cleared so
    // that it does not stay on without an alarm.
    EXPECT_EQ(alarms.Count, 0);
    EXPECT_EQ(page->Alarms()->alarmEnabledTable[0], 0);
}

// An edit of the colour alone stores the colour and nothing else changed: a unit, a name and
// ranges longer or finer than the pages' boxes take stay as another program stored them.
TEST_F(Channel_Wizard_With_Channels, AnEditOfTheColourAloneKeepsWhatThePagesCannotHold) {
    // Starts from the stored record of Flow and changes only the fields under test, so the input
    // and the remaining settings stay valid.
    Param_Store::Channel_Parameters pc = Stored().Records[1];
    ASSERT_TRUE(Param_Store::Set_Record_Text(pc.Custom_Unit, L"Kuehlwasser_l/min01"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(pc.Channel_Name, L"Flow_of_the_cooling_water_loop_1"));
    // Unit type 17 is the custom unit, so the text in Custom_Unit is the one that counts.
    pc.Input_Unit_Type = 17;
    pc.Unit = 0;
    // Finer than the channel's whole numbers, which its boxes show.
    pc.Decimal_Places = 0;
    // Without decimals the boxes cannot show 0.25 or 99.75. A save that read untouched boxes back
    // would store other numbers.
    pc.Display_Range_Low = 0.25F;
    pc.Display_Range_High = 99.75F;
    pc.Graph_Range_Low = 0.25F;
    pc.Graph_Range_High = 99.75F;
    // Position 1 writes over Flow's record. The page is loaded again afterwards, because its rows
    // still hold the old values.
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->Channel_Param_Set(pc, 1), 0);
    page->Init_Configuration_Setting();
    ASSERT_NO_FATAL_FAILURE(Check(1));
    ASSERT_TRUE(home->Click(L"EditChannel"));
    // Colour 6 is used by neither channel, so the group's colour check does not stop the edit.
    ASSERT_TRUE(Input().Select(L"ChannelColor", 6));
    ASSERT_TRUE(home->Click(L"DataRange"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    ASSERT_TRUE(home->Click(L"Apply"));
    ASSERT_EQ(Info_Text(), Saved_Message());
    const Param_Store::Channel_Parameters saved = Stored().Records[1];
    EXPECT_EQ(Param_Store::Record_Text(saved.Custom_Unit), L"Kuehlwasser_l/min01");
    EXPECT_EQ(Param_Store::Record_Text(saved.Channel_Name), L"Flow_of_the_cooling_water_loop_1");
    EXPECT_EQ(saved.Color_Index, 6);
    EXPECT_EQ(saved.Unit, 0);
    // Compared exactly: 0.25 and 99.75 have exact float values, so any difference means that the
    // save put the number through a box's text.
    for (const auto& [what, value, wanted] : {std::tuple{"display low", saved.Display_Range_Low, 0.25F},
                                              std::tuple{"display high", saved.Display_Range_High, 99.75F},
                                              std::tuple{"graph low", saved.Graph_Range_Low, 0.25F},
                                              std::tuple{"graph high", saved.Graph_Range_High, 99.75F}})
        EXPECT_EQ(value, wanted) << what;
    // The list shows what is stored.
    EXPECT_TRUE(Eventually([&] { return Row(1)->Get_Text(L"EngUnits") == L"Kuehlwasser_l/min01"; }));
}

TEST_F(Channel_Wizard_With_Channels, TheEditAndCopyButtonsOpenNothingWithoutARowOrAFreeInput) {
    ASSERT_TRUE(home->Click(L"Home_ChannelList"));
    // No checked row: the buttons are disabled, a touch on them sets no mode and opens nothing.
    EXPECT_FALSE(On_Screen(L"CopyChannel")->Get_Is_Enabled());
    // The driver reports false for a touch on a disabled button. The modes are checked after both
    // touches, as a mode left set would mislead the next Add.
    EXPECT_FALSE(home->Click(L"CopyChannel"));
    EXPECT_FALSE(On_Screen(L"EditChannel")->Get_Is_Enabled());
    EXPECT_FALSE(home->Click(L"EditChannel"));
    EXPECT_EQ(page->Wizard().copyMode(), 0);
    EXPECT_EQ(page->Wizard().isCopying(), 0);
    EXPECT_EQ(page->Wizard().editMode(), 0);
    EXPECT_FALSE(Shown(L"AddChannelToolBar"));
    // The input page is made when the wizard first opens, so a missing page shows that neither
    // touch got that far.
    EXPECT_FALSE(page->Sub<::AddChannel_InputSetup>());
    // Every analog input in use: a copy of an analog channel is refused.
    ASSERT_NO_FATAL_FAILURE(Check(0));
    // Sets the analog count to the 16 of this device and passes the digital count through
    // unchanged. No channel is stored for it, so just the counter speaks against the copy.
    home_test::Display_State_Steps::Inputs_In_Use(*page, 16, page->Inputs_Counted().Digital_Channel_Count());
    // Copy stays enabled here, as one row is checked. The full device is found at the touch and
    // answered with a message before any page opens.
    ASSERT_TRUE(home->Click(L"CopyChannel"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15089"));
    EXPECT_FALSE(Shown(L"AddChannelToolBar"));
    // An edit needs no free input.
    ASSERT_TRUE(home->Click(L"EditChannel"));
    EXPECT_TRUE(Shown(L"AddChannelToolBar"));
    EXPECT_EQ(page->Sub<::AddChannel_InputSetup>()->Find<TextBox>(L"ChannelName")->Get_Text(), L"Level");
}

TEST_F(Channel_Wizard_With_Channels, AMathChannelIsAddedAndEditedOnItsOwnSlot) {
    ASSERT_NO_FATAL_FAILURE(Open_Add(L"Sum"));
    auto input = Input();
    ASSERT_TRUE(input.Set_Checked(L"Virtual_Math", true));
    // The switch on the page has to reach the wizard's state at once, since the save uses it to
    // choose between an input and a math slot.
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 0);
    ASSERT_TRUE(home->Click(L"DataRange"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    auto stored = Stored();
    ASSERT_EQ(stored.Count, 3);
    // Channel type 0 is a math channel and 1 a physical one.
    EXPECT_EQ(stored.Records[2].Channel_Type, 0);
    // The test selects no sources: the page offers the first two channels, Level and Flow, and the
    // record keeps them by name.
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[2].Source_Channel_A), L"Level");
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[2].Source_Channel_B), L"Flow");
    const int slot = stored.Records[2].Virtual_Channel_Number;
    // Checked before use: the slot becomes an index below, and a negative number would turn into a
    // huge one in the cast.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(page->Used_Math_Slots()[static_cast<std::size_t>(slot)], 1);
    EXPECT_EQ(page->Inputs_Counted().Analog_Slot_Count(), 2) << "a math channel counts no input";
    EXPECT_EQ(Row(2)->Get_Text(L"InputType"), L"Virtual");

    ASSERT_NO_FATAL_FAILURE(Check(2));
    ASSERT_TRUE(home->Click(L"EditChannel"));
    const auto& page_input = *page->Sub<::AddChannel_InputSetup>();
    // Opening the edit sets the kind from the stored channel. The physical button is disabled, so
    // the operator cannot turn it into an input.
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 0);
    EXPECT_TRUE(page_input.Find<RadioButton>(L"Virtual_Math")->Get_Is_Checked());
    EXPECT_FALSE(page_input.Find<RadioButton>(L"Physical_Input")->Get_Is_Enabled());
    EXPECT_EQ(page_input.Find<ComboBox>(L"Channel1")->Get_Selected_Index(), 0);
    EXPECT_EQ(page_input.Find<ComboBox>(L"Channel2")->Get_Selected_Index(), 1);
    ASSERT_NO_FATAL_FAILURE(Retype(page->Sub<::AddChannel_InputSetup>(), L"ChannelName", L"Total"));
    ASSERT_TRUE(home->Click(L"DataRange"));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    ASSERT_TRUE(home->Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    stored = Stored();
    ASSERT_EQ(stored.Count, 3);
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[2].Channel_Name), L"Total");
    // The channel's own slot counts as used while it is edited. The save must neither take a
    // second slot nor release this one.
    EXPECT_EQ(stored.Records[2].Virtual_Channel_Number, slot);
    EXPECT_EQ(page->Used_Math_Slots()[static_cast<std::size_t>(slot)], 1) << "the edit keeps its slot";
}

// Eight channels in the list: the scroll buttons, help, the delete question and Back.
class Channel_List_Buttons : public Channel_Wizard_With_Channels {
protected:
    // The layout is worked out by rendering, and the tests need it to tell which rows are in view.
    platform::render::Renderer renderer{800, 480, nullptr};

    void SetUp() override {
        Channel_Wizard_With_Channels::SetUp();
        if (HasFatalFailure()) return;
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        // Six more voltage channels on the inputs 2 to 7 join the two of the base fixture, which
        // makes more rows than the list shows at once.
        for (int input = 2; input < 8; ++input) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Channel_Number = input;
            record.Input_Type = 2;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"V" + std::to_wstring(input)));
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
        page->Init_Configuration_Setting();
        ASSERT_EQ(page->Get_Channel_Count(), 8);
        ASSERT_TRUE(home->Click(L"Home_ChannelList"));
        // Rendered once before the first touch, so that the rows have boxes to measure and to
        // scroll by.
        renderer.Render(*page);
    }

    std::shared_ptr<ListBox> List() const { return page->Sub<::ChannelList>()->Find<ListBox>(L"Channels"); }

    // An element that is not laid out or not visible gives an empty rectangle, which callers have
    // to test for.
    Rect Box(const Element& element) {
        const auto* node = renderer.Get_Layout().Find(&element);
        return node && node->visible ? node->bounds : Rect{};
    }
    // A row with an empty box counts as not shown. Half a pixel is allowed at both edges, since
    // the laid-out positions may be fractions.
    bool Wholly_Shown(std::size_t row) {
        const Rect view = Box(*List());
        const Rect item = Box(*List()->Get_Item(row));
        return !item.Empty() && item.y >= view.y - 0.5 && item.Bottom() <= view.Bottom() + 0.5;
    }
};

TEST_F(Channel_List_Buttons, TheScrollButtonsStepTheRowAndBringItIntoView) {
    ASSERT_TRUE(Shown(L"ChannelList_ScrollUp") && Shown(L"ChannelList_ScrollDown"));
    ASSERT_EQ(List()->Item_Count(), 8u);
    EXPECT_FALSE(Wholly_Shown(7));
    struct Step {
        const wchar_t* button;
        int row, direction;
    };
    // The first step down from the top jumps from one edge of the rows shown to the other.
    const Step steps[] = {
        // clang-format off
        {L"ChannelList_ScrollDown", 5, 1},
        {L"ChannelList_ScrollDown", 6, 1},
        {L"ChannelList_ScrollDown", 7, 1},
        {L"ChannelList_ScrollDown", 7, 1},
        {L"ChannelList_ScrollUp", 2, -1},
        {L"ChannelList_ScrollUp", 1, -1},
        {L"ChannelList_ScrollUp", 0, -1},
        {L"ChannelList_ScrollUp", 0, -1},
        // clang-format on
    };
    for (const Step& s : steps) {
        const std::string what = platform::To_Utf8(s.button) + " to " + std::to_string(s.row);
        ASSERT_TRUE(home->Click(s.button)) << what;
        // The click moves the list, but the boxes are those of the last rendering, so the page is
        // rendered again before it is measured.
        renderer.Render(*page);
        EXPECT_EQ(page->List_Scroll_States().channelListScroll.row, s.row) << what;
        EXPECT_EQ(page->List_Scroll_States().channelListScroll.direction, s.direction) << what;
        EXPECT_TRUE(Wholly_Shown(static_cast<std::size_t>(s.row))) << what;
    }
    // Back on row 0 the list stands at its very top, not just close enough to show the row.
    EXPECT_DOUBLE_EQ(List()->Get_Vertical_Offset(), 0.0);
}

TEST_F(Channel_List_Buttons, HelpTheDeleteQuestionAndBack) {
    ASSERT_TRUE(home->Click(L"ChannelList_Help"));
    // Context 8 is the channel list's help, and Back returns from it to the list.
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 8);
    EXPECT_TRUE(Shown(page->Sub<::ChannelList>()->Find<Element>(L"HelpScreen")));
    EXPECT_TRUE(Shown(L"BackToolbar"));
    ASSERT_TRUE(home->Click(L"Back"));

    ASSERT_NO_FATAL_FAILURE(Check(3));
    ASSERT_TRUE(Eventually([&] { return On_Screen(L"DeleteChannel")->Get_Is_Enabled(); }));
    ASSERT_TRUE(home->Click(L"DeleteChannel"));
    EXPECT_TRUE(Shown(L"DeleteCancelToolbar"));
    EXPECT_EQ(Text_Of(L"DeleteText"), Message_Text(L"15105"));
    // The selection may not change while the question is open, or the Yes would delete other
    // channels than those asked about.
    EXPECT_FALSE(page->Sub<::ChannelList>()->Find<Element>(L"SelectAllChannels")->Get_Is_Enabled());
    // Context 1 names the channels as what the open question would delete.
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), 1);
    EXPECT_EQ(Stored().Count, 8) << "the question deletes nothing";
    ASSERT_TRUE(home->Click(L"CancelDelete"));

    ASSERT_TRUE(home->Click(L"ChannelListBack"));
    EXPECT_FALSE(Shown(L"ChannelListToolbar"));
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::ChannelList>()));
}

// ---- The same channel in every language -----------------------------------------------------------

// What a channel measures, as list positions: the wizard's lists and the stored record agree on them.
struct Channel_Made {
    const wchar_t* name;
    // A -1 marks an entry the channel does not have: the voltage has no sensor and the
    // thermocouple no selectable input range. The helpers skip those lists and fields.
    int input_type, sensor, subtype, range, filter;
};
constexpr Channel_Made Made_Channels[] = {
    {L"Volt", 2, -1, -1, 4, 1},  // voltage, -10 to 10 V, filter "2"
    {L"Oven", 0, 0, 1, -1, 3},   // type K thermocouple, filter "10"
};

// A row is the same channel whatever language's wizard made it, and the same as the row the PC's
// record gives: it names its type and filter by the fixed names, opens for editing on its own
// type, sensor, range and filter, and an unchanged save stores it unchanged. (A German row once
// said "Spannung" and opened as a type J thermocouple.)
class Channel_In_Each_Language : public Channel_Wizard, public ::testing::WithParamInterface<int> {
protected:
    // The base SetUp starts the page in the default language. After the switch the page is loaded
    // again, so the log-in, the reported model and the driver have to be repeated for the new
    // page. The settings path is put back before the channels and alarms are read, as they are
    // read from that folder.
    void SetUp() override {
        Channel_Wizard::SetUp();
        if (HasFatalFailure()) return;
        page_look::Switch_Language(GetParam());
        ASSERT_NO_FATAL_FAILURE(Load());
        // The language's start leaves the settings on no user's folder: the user's again.
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(Config_Folder));
        (void)Configuration_Setting_Mapper::get_Instance()->Initialize_Channel();
        (void)Configuration_Setting_Mapper::get_Instance()->Initialize_Alarm();
        Log_In();
        home_test::Settings_State_Steps::Model_Reported(*page, 2);
        home = std::make_unique<Test_Driver>(page);
    }

    void Add(const Channel_Made& c) {
        ASSERT_NO_FATAL_FAILURE(Open_Add(c.name, c.input_type));
        ASSERT_NO_FATAL_FAILURE(To_Range_Tab());
        // A thermocouple has a range of -1 and no voltage range list to select from.
        if (c.range >= 0) {
            ASSERT_TRUE(Range().Select(L"InputRangeVoltage", c.range));
        }
        ASSERT_TRUE(Range().Select(L"AvgFilter", c.filter));
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        ASSERT_EQ(Info_Text(), Saved_Message());
        Expect_Live_View_Back("after the save");
    }

    // Opened from the home toolbar, the wizard closes to the live view it was opened over: its
    // graph or table as the view says, the tiles and the home toolbar (a Chinese, Portuguese,
    // Spanish or Korean operator once found an empty screen instead).
    void Expect_Live_View_Back(const char* when) {
        SCOPED_TRACE(when);
        // A page that was never made passes as well; what matters is that neither of the two is
        // left among the content.
        for (const auto& wizard : {std::shared_ptr<Element>(page->Sub<::AddChannel_InputSetup>()),
                                   std::shared_ptr<Element>(page->Sub<::AddChannel_DataRange>())}) {
            EXPECT_FALSE(wizard && page->Content_Children().Contains(*wizard)) << "a wizard page stays";
        }
        // Home views 0 and 1 show the graph, and higher ones show the statistics table in its
        // place.
        const bool graph = page->View().Home_View() <= 1;
        EXPECT_TRUE(Shown(graph ? std::shared_ptr<Element>(page->Sub<::Graph>()) : page->Sub<::Statistics>()))
            << "view " << page->View().Home_View();
        EXPECT_TRUE(Shown(L"Home_Tiles"));
        EXPECT_TRUE(Shown(L"Home_Tool_Expanded"));
        EXPECT_FALSE(Shown(L"AddChannelToolBar"));
    }

    // Only checks a row and never unchecks one: the save of an edit replaces the checked row, so
    // the next call starts with none checked.
    void Check(int row) {
        if (!Shown(L"ChannelListToolbar")) {
            ASSERT_TRUE(home->Click(L"Home_ChannelList"));
        }
        ASSERT_EQ(page->Get_Channel_Row(row)->Set_Value(L"Selected", true), S_OK);
        ASSERT_TRUE(Eventually([&] { return On_Screen(L"EditChannel")->Get_Is_Enabled(); }));
    }

    // The row names the channel by the fixed names, opens for editing as it, and is stored
    // unchanged by an unchanged save.
    void Expect_Same_Channel(int row, const Channel_Made& c) {
        SCOPED_TRACE(platform::To_Utf8(c.name) + " in row " + std::to_string(row));
        // This is the row as it was before the edit. The save replaces it, so the last check of
        // this function fetches the row again.
        const auto listed = page->Get_Channel_Row(row);
        // The row must carry the fixed name and not the word the page shows in the current
        // language, since the row is read back by that name when it is opened.
        EXPECT_EQ(listed->Get_Text(L"InputType"), channel_identity::Input_Type_Name(c.input_type));
        EXPECT_EQ(listed->Get_Text(L"AvgFilter"), channel_identity::Filter_Name(c.filter));
        ASSERT_NO_FATAL_FAILURE(Check(row));
        ASSERT_TRUE(home->Click(L"EditChannel"));
        const auto& input = *page->Sub<::AddChannel_InputSetup>();
        EXPECT_EQ(input.Find<ComboBox>(L"InputType")->Get_Selected_Index(), c.input_type);
        if (c.sensor >= 0) {
            EXPECT_EQ(input.Find<ComboBox>(L"SensorType")->Get_Selected_Index(), c.sensor);
            EXPECT_EQ(input.Find<ComboBox>(L"SensorRange")->Get_Selected_Index(), c.subtype);
        }
        EXPECT_EQ(Range_Page().Kind().input_type, c.input_type);
        if (c.range >= 0) {
            EXPECT_EQ(Range_Page().Find<ComboBox>(L"InputRangeVoltage")->Get_Selected_Index(), c.range);
        }
        EXPECT_EQ(Range_Page().Find<ComboBox>(L"AvgFilter")->Get_Selected_Index(), c.filter);
        ASSERT_TRUE(home->Click(L"DataRange"));
        ASSERT_TRUE(home->Click(L"AddChannel_Save"));
        // An edit asks its question even when nothing was changed, so the unchanged save has to be
        // confirmed as well.
        ASSERT_TRUE(home->Click(L"Apply"));
        ASSERT_EQ(Info_Text(), Saved_Message());
        const auto stored = Stored();
        ASSERT_GT(stored.Count, row);
        const auto& record = stored.Records[row];
        EXPECT_EQ(record.Input_Type, c.input_type);
        if (c.sensor >= 0) {
            EXPECT_EQ(record.Sensor_Type, c.sensor);
            EXPECT_EQ(record.Sub_Type, c.subtype);
        }
        if (c.range >= 0) {
            EXPECT_EQ(record.Input_Range, c.range);
        }
        EXPECT_EQ(record.Filter, c.filter);
        EXPECT_EQ(page->Get_Channel_Row(row)->Get_Text(L"InputType"),
                  channel_identity::Input_Type_Name(c.input_type));
    }
};

TEST_P(Channel_In_Each_Language, ARowMadeByTheWizardOrThePcOpensForEditingAsTheSameChannel) {
    // The order of the table becomes the order of the rows, which the loops below use to match a
    // row with its entry.
    for (const Channel_Made& c : Made_Channels) ASSERT_NO_FATAL_FAILURE(Add(c));
    // The unit as the list names it, without the blank some tables pad it with ("V ").
    for (int row = 0; row < 2; ++row) {
        const std::wstring unit = Param_Store::Record_Text(Stored().Records[row].Custom_Unit);
        EXPECT_FALSE(unit.empty() || unit.back() == L' ')
            << "row " << row << ": \"" << platform::To_Utf8(unit) << "\"";
    }
    // A wizard left with Cancel and its question answered Yes closes the same way.
    ASSERT_NO_FATAL_FAILURE(Open_Add(L"Gone"));
    // The typed name makes the Cancel ask before it discards.
    ASSERT_TRUE(home->Click(L"AddChannel_Cancel"));
    ASSERT_TRUE(home->Click(L"Apply"));
    Expect_Live_View_Back("after a cancel");
    EXPECT_EQ(Stored().Count, 2);
    // The list as the operator sees it, in both themes, for a person to look at.
    if (const char* folder = std::getenv("DAQ_E2E_PICTURES")) {
        ASSERT_TRUE(home->Click(L"Home_ChannelList"));
        for (const wchar_t* theme : page_look::Themes) {
            page_look::Set_Theme(*page, theme);
            platform::render::Renderer renderer{800, 480, nullptr};
            renderer.Render(*page);
            std::string error;
            EXPECT_TRUE(renderer.Save_Png(
                std::filesystem::path(folder) /
                    ("ChannelList_" + platform::xaml::Narrow(page_look::Language_Codes[GetParam()]) + "_" +
                     platform::xaml::Narrow(theme) + ".png"),
                error))
                << error;
        }
        // Puts the theme back, so that the rest of the test runs the same with or without
        // pictures.
        page_look::Set_Theme(*page, L"White");
    }
    for (int row = 0; row < 2; ++row) ASSERT_NO_FATAL_FAILURE(Expect_Same_Channel(row, Made_Channels[row]));

    // The PC's records of the same channels, listed as the log-in lists them.
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    // The records the wizard stored serve as the pattern, so the new ones differ from them in
    // input and name alone.
    const auto stored = Stored();
    ASSERT_EQ(stored.Count, 2);
    for (int row = 0; row < 2; ++row) {
        Param_Store::Channel_Parameters record = stored.Records[row];
        // The first two channels hold the inputs 0 and 1, so the new records take 2 and 3. Their
        // names get a prefix because two channels may not share one.
        record.Channel_Number = 2 + row;
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name,
                                                 std::wstring(L"PC_") + Made_Channels[row].name));
        ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
    }
    // Loading anew turns the records into rows without the wizard, which is the second way a row
    // can come about.
    page->Init_Configuration_Setting();
    ASSERT_EQ(page->Get_Channel_Count(), 4);
    // Rows 2 and 3 repeat the two channels, so row % 2 finds the entry: row 3 is the thermocouple
    // again. An edit replaces its row in place, so the numbers hold throughout the loop.
    for (int row = 0; row < 4; ++row)
        ASSERT_NO_FATAL_FAILURE(Expect_Same_Channel(row, Made_Channels[row % 2]));
}

// The parameter is an index into the language codes, 0 to 8, and the code becomes part of the
// test's name, so a failure tells its language.
INSTANTIATE_TEST_SUITE_P(Languages, Channel_In_Each_Language, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return platform::xaml::Narrow(page_look::Language_Codes[param.param]);
                         });

}  // namespace mainpage_wizard_test
