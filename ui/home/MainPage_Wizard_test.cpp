// The channel wizard on the home page: its save rules as tables, and the wizard driven by touches
// on the page with the real settings library: the save's refusals, an add, a copy and an edit with
// its question, and the alarms an edit removes.

#include <gtest/gtest.h>

#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Page_Fixture.h"
#include "ui/home/MainPage_Wizard.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"

namespace {

using namespace platform::xaml;
namespace cw = channel_wizard;

// ---- Rules -------------------------------------------------------------------------------------

TEST(Channel_Wizard_Rules, ScaleFactorsAreTestedByTheirWholePart) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        const wchar_t* refusal;  // nullptr: accepted
    } cases[] = {
        {L"1000", L"-1000", nullptr},       {L"1000.9", L"-1000.9", nullptr}, {L"1001", L"0", L"15338"},
        {L"-1001", L"0", L"15338"},          {L"0", L"1001", L"15339"},        {L"0", L"-1001.2", L"15339"},
        {L"", L"abc", nullptr},              {L"2000", L"2000", L"15338"},     {L"99999999999", L"0", L"15338"},
    };
    for (const Case& c : cases) {
        cw::Range_Entries e;
        e.cha_scale = c.a;
        e.chb_scale = c.b;
        const auto refusal = cw::Scale_Refusal(e);
        EXPECT_EQ(refusal.value_or(L"-"), c.refusal ? c.refusal : L"-") << platform::To_Utf8(c.a) << " " << platform::To_Utf8(c.b);
    }
}

TEST(Channel_Wizard_Rules, RangesAreCheckedInTheOrderOfTheSave) {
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
        {"a temperature is not tested against the range", L"Temperature", true, -500, 5000, 0, 100, 0, 100, nullptr},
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
        e.selected_low = -10;
        e.selected_high = 10;
        e.display_low = c.display_low;
        e.display_high = c.display_high;
        e.graph_low = c.graph_low;
        e.graph_high = c.graph_high;
        EXPECT_EQ(cw::Range_Refusal(e).value_or(L"-"), c.refusal ? c.refusal : L"-") << c.what;
    }
}

TEST(Channel_Wizard_Rules, ASavedChannelMarksTheSlotsOfItsModelAndList) {
    struct Case {
        int model, length, type, chosen;
        std::vector<int> slots;
    } cases[] = {
        {1, 4, 4, 2, {18}},    {1, 4, 1, 2, {4, 5}},   {1, 2, 0, 1, {2, 3}},  {1, 8, 2, 7, {7}},
        {3, 8, 0, 0, {0}},     {2, 4, 4, 3, {19}},     {2, 8, 1, 7, {14, 15}}, {2, 16, 2, 15, {15}},
        {4, 16, 3, 0, {0}},    {0, 8, 2, 1, {}},       {5, 8, 2, 1, {}},       {2, 16, 2, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cw::Slots_Marked(c.model, c.length, c.type, c.chosen), c.slots)
            << c.model << " " << c.length << " " << c.type << " " << c.chosen;
}

TEST(Channel_Wizard_Rules, ANewChannelAdvancesTheCounterOfItsKind) {
    struct Case {
        const wchar_t* type;
        int sensor, subtype;
        std::pair<int, int> steps;
    } cases[] = {
        {L"Strain Gauge", 0, 0, {2, 0}}, {L"Temperature", 2, 2, {2, 0}}, {L"Temperature", 2, 3, {1, 0}},
        {L"Temperature", 0, 1, {1, 0}},  {L"Voltage", 0, 0, {1, 0}},     {L"Current", 0, 0, {1, 0}},
        {L"Digital", 0, 0, {0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(cw::Counter_Steps(c.type, c.sensor, c.subtype), c.steps) << platform::To_Utf8(c.type);
}

TEST(Channel_Wizard_Rules, AnEditIsRefusedOnlyForAnotherMembersColour) {
    // Group 0: rows 1, 3, 5 in red (0), green (1), blue (3); group 1: rows 3 and 7 in green and
    // orange (2).
    const std::vector<cw::Group_Colours> groups = {{{1, 3, 5}, {0, 1, 3, 0}}, {{3, 7}, {1, 2, 0, 0}}, {}, {}};
    struct Case {
        int row, colour;
        bool refused;
    } cases[] = {
        {3, 1, false},  // its own colour
        {3, 0, true},   // row 1's colour in group 0
        {3, 2, true},   // row 7's colour in group 1
        {3, 4, false},  // nobody's
        {1, 3, true},   {5, 0, true}, {7, 1, true}, {7, 3, false},
        {2, 0, false},  // in no group
    };
    for (const Case& c : cases) EXPECT_EQ(cw::Colour_Conflict(groups, c.row, c.colour), c.refused) << c.row << " " << c.colour;
}

// ---- The wizard on the page --------------------------------------------------------------------

class Channel_Wizard : public home_test::Logged_In_Home_Page {
protected:
    std::unique_ptr<Test_Driver> home;

    void SetUp() override {
        Logged_In_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        Log_In();
        page->modelNumber = 2;
        home = std::make_unique<Test_Driver>(page);
    }

    Test_Driver Input() const { return Test_Driver(page->pAddChannel_InputSetup); }
    Test_Driver Range() const { return Test_Driver(page->pAddChannel_DataRange); }
    AddChannel_DataRange& Range_Page() const { return dynamic_cast<AddChannel_DataRange&>(*page->pAddChannel_DataRange); }

    void Set_Text(const std::shared_ptr<UserControl>& sub, std::wstring_view box, std::wstring_view text) {
        const auto field = sub->Find<TextBox>(box);
        ASSERT_TRUE(field) << platform::To_Utf8(box);
        field->Set_Text(L"");
        if (!text.empty()) {
            ASSERT_TRUE(Test_Driver(sub).Type(box, text)) << platform::To_Utf8(box);
        }
    }

    // The toolbar's Add: a type K thermocouple named `name` on the input page, then the range tab.
    void Open_Add(std::wstring_view name, int input_type = 0) {
        page->Show_Info_Message(L"");
        ASSERT_TRUE(home->Click(L"Home_AddChannel"));
        ASSERT_TRUE(page->pAddChannel_InputSetup && page->pAddChannel_DataRange);
        auto input = Input();
        if (input_type != 0) {
            ASSERT_TRUE(input.Select(L"InputType", input_type));
        } else {
            ASSERT_TRUE(input.Select(L"SensorType", 0));
            ASSERT_TRUE(input.Select(L"SensorRange", 1));  // K
        }
        ASSERT_NO_FATAL_FAILURE(Set_Text(page->pAddChannel_InputSetup, L"ChannelName", name));
    }

    void To_Range_Tab() { ASSERT_TRUE(home->Click(L"DataRange")); }

    std::wstring Saved_Message() const { return Message_Text(L"15081"); }

    Param_Store::Channel_Parameter_List Stored() const {
        auto list = Configuration_Setting_Mapper::get_Instance()->Initialize_Channel();
        return *list;
    }
};

TEST_F(Channel_Wizard, ANewThermocoupleIsStoredAndListed) {
    ASSERT_NO_FATAL_FAILURE(Open_Add(L"Oven"));
    ASSERT_NO_FATAL_FAILURE(To_Range_Tab());
    EXPECT_TRUE(Shown(page->pAddChannel_DataRange));
    ASSERT_TRUE(home->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info_Text(), Saved_Message());
    const auto stored = Stored();
    ASSERT_EQ(stored.Count, 1);
    EXPECT_EQ(Param_Store::Record_Text(stored.Records[0].Channel_Name), L"Oven");
    EXPECT_EQ(stored.Records[0].Input_Type, 0);
    EXPECT_EQ(stored.Records[0].Sensor_Type, 0);
    EXPECT_EQ(stored.Records[0].Sub_Type, 1);
    ASSERT_EQ(page->Get_Channel_Count(), 1);
    EXPECT_EQ((*page->m_pChannelCollection)->Get(0)->Get_Text(L"ChannelName"), L"Oven");
    EXPECT_EQ(page->analogSlotCount.load(), 1);
    EXPECT_EQ(page->Is_Channel_Slot_Used(0), 1);
    EXPECT_EQ(page->copyMode.load(), 0);
    EXPECT_FALSE(Shown(page->AddChannelToolBar));
    EXPECT_FALSE(page->homeContentChildren.Contains(*page->pAddChannel_DataRange));
    // The wizard is gone: a further Save stores nothing.
    (void)page->AddChannel_Save_Click(nullptr, nullptr);
    EXPECT_EQ(Stored().Count, 1);
}

}  // namespace
