// The channel wizard's data range page in the home page, behind the real input page, on a device
// root of its own with the real settings library's message files: the page as it loads, the
// range states, the unit chain from family to ranges, the number boxes and their chained copies,
// the voltage presets, the range calculation on the page, and what it hands to saving.

#include "ui/setup/AddChannel_DataRange.h"

#include "settings/channels/Channel_Units.h"

#include <gtest/gtest.h>

#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/setup/testing/AddChannel_Test_Support.h"

namespace addchannel_datarange_test {

using namespace platform::xaml;
using namespace wizard_test;
using Texts = std::vector<std::wstring>;

class Data_Range_Page : public Wizard_Page {
protected:
    std::shared_ptr<AddChannel_DataRange> data;

    void SetUp() override {
        Wizard_Page::SetUp();
        if (HasFatalFailure()) return;
        home_test::Settings_State_Steps::Model_Reported(*page, 2);
        data = page->Open_Sub<::AddChannel_DataRange>();
        ASSERT_TRUE(data);
        Create_Wizard(2);
    }
    void TearDown() override {
        data.reset();
        Wizard_Page::TearDown();
    }

    Test_Driver Range_Driver() const { return Test_Driver(data); }
    std::wstring Text(std::wstring_view name) const { return *Range_Driver().Read(name, "Text"); }
    std::wstring Visibility_Of(std::wstring_view name) const {
        return *Range_Driver().Read(name, "Visibility");
    }

    // A new physical channel of that input, sensor and sub type, chosen by touches on the input page.
    void Choose(int input_type, int sensor_type, int sub_type) {
        Open_Add();
        if (input_type != 0) {
            ASSERT_TRUE(Driver().Select(L"InputType", input_type));
        }
        // The lists an input has no use for stay hidden and keep no choice.
        if (wizard->Find<ComboBox>(L"SensorType")->Get_Selected_Index() != sensor_type)
            (void)Driver().Select(L"SensorType", sensor_type);
        if (wizard->Find<ComboBox>(L"SensorRange")->Get_Selected_Index() != sub_type)
            (void)Driver().Select(L"SensorRange", sub_type);
    }
};

TEST_F(Data_Range_Page, LoadsWithEveryElementCaptionedAndItsRebuiltLists) {
    EXPECT_EQ(data->Load_Result(), S_OK);
    const std::pair<std::wstring_view, std::wstring_view> captions[] = {
        // clang-format off
        {L"InputRangeLabel", L"Input Range"},
        {L"GraphRangeLabel", L"Graph Range"},
        {L"DisplayRangeLabel", L"Display Range"},
        {L"DecimalPlacesLabel", L"Decimal Places"},
        {L"textBlock1", L"Input Unit Type"},
        {L"textBlock2", L"Engineering Unit Type"},
        {L"textBlock3", L"Engineering Unit"},
        {L"textBlock4", L"Moving Average Filter"},
        {L"InputRangeEUlabelLow", L"mA"},
        {L"textBlock", L"to"},
        {L"K_FactorLabel", L"K Factor"},
        // clang-format on
    };
    for (const auto& [name, text] : captions) EXPECT_EQ(Text(name), text) << platform::To_Utf8(name);
    EXPECT_EQ(Items(data->Find<ComboBox>(L"InputRangeVoltage")),
              (Texts{L"-50mV to +50mV", L"-100mV to +100mV", L"-1V to +1V", L"-5V to +5V", L"-10V to +10V",
                     L"-20V to +20V", L"-50V to +50V"}));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"AvgFilter")), (Texts{L"None", L"2", L"5", L"10", L"20", L"50"}));
    for (std::wstring_view name : {L"RangeSectionLabel", L"EnggUnitSectionLabel", L"K_Factor", L"HelpScreen"})
        EXPECT_EQ(Visibility_Of(name), L"Collapsed") << platform::To_Utf8(name);
    EXPECT_EQ(data->Find<TextBox>(L"ZeroAdjust")->Get_Max_Length(), 10);
    EXPECT_EQ(data->Find<TextBox>(L"ScalingFactor")->Get_Max_Length(), 5);
    EXPECT_EQ(data->Find<TextBox>(L"CustomEnggUnits")->Get_Max_Length(), 19);  // what the record holds
    EXPECT_EQ(data->Find<TextBox>(L"K_FactorTextbox")->Get_Text(), L"1");
}

TEST_F(Data_Range_Page, EveryStateShowsItsOwnHelpPanelAndTheFrequencyRangeIsFixed) {
    const std::pair<std::wstring_view, std::wstring_view> states[] = {
        // clang-format off
        {L"Temperature", L"HelpScreen_Temperature"},
        {L"Strain", L"HelpScreen_Strain"},
        {L"Voltage", L"HelpScreen_Voltage"},
        {L"Current", L"HelpScreen_Current"},
        {L"Frequency", L"HelpScreen_Frequency"},
        {L"Counter", L"HelpScreen_Totalizer"},
        {L"FlowRate", L"HelpScreen_Flow"},
        {L"ResetCounter", L"HelpScreen_Resettablecounter"},
        // clang-format on
        {L"Virtual", L"HelpScreen_Virtual"}};
    for (const auto& [state, panel] : states) {
        ASSERT_TRUE(data->Go_To_State(std::wstring(state)));
        for (const auto& [other, other_panel] : states)
            EXPECT_EQ(Visibility_Of(other_panel), other == state ? L"Visible" : L"Collapsed")
                << platform::To_Utf8(state) << " " << platform::To_Utf8(other_panel);
    }
    ASSERT_TRUE(data->Go_To_State(L"Frequency"));
    EXPECT_EQ(Text(L"InputRangeHigh"), L"250");
    EXPECT_EQ(Text(L"DisplayRangeLow"), L"0");
    EXPECT_FALSE(Range_Driver().Type(L"InputRangeHigh", L"9"));
    ASSERT_TRUE(data->Go_To_State(L"Voltage"));
    EXPECT_EQ(data->Find<ComboBox>(L"InputUnitType")->Get_Selected_Index(), 14);
}

TEST_F(Data_Range_Page, ANewThermocoupleRunsTheUnitChainToItsRanges) {
    Choose(0, 0, 1);  // K type
    EXPECT_EQ(Range_Driver().State(L"RangeState"), L"Temperature");
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnitType")), (Texts{L"English", L"Metric"}));
    EXPECT_EQ(data->Find<ComboBox>(L"EnggUnitType")->Get_Selected_Index(), 1);
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"\u00B0C", L"K"}));
    EXPECT_EQ(Selected_Text(data->Find<ComboBox>(L"EnggUnit")), L"\u00B0C");
    EXPECT_EQ(Items(data->Find<ComboBox>(L"DecimalPlaces")), (Texts{L"None", L"1"}));
    const int decimals = data->Find<ComboBox>(L"DecimalPlaces")->Get_Selected_Index();
    EXPECT_EQ(data->m_i32DecimalPlaces, decimals);
    EXPECT_EQ(Text(L"InputRangeLow"), decimals == 0 ? L"-200" : L"-200.0");
    EXPECT_EQ(Text(L"InputRangeHigh"), decimals == 0 ? L"1370" : L"1370.0");
    EXPECT_EQ(Text(L"DisplayRangeHigh"), Text(L"InputRangeHigh"));
    EXPECT_EQ(Text(L"GraphRangeLow"), Text(L"InputRangeLow"));  // flowed on from the display range

    // The operator's units: Kelvin with one decimal, then English and °R.
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnit", 1));
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 1));
    EXPECT_EQ(Text(L"InputRangeLow"), L"73.2");
    EXPECT_EQ(Text(L"InputRangeHigh"), L"1643.2");
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnitType", 0));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"\u00B0F", L"\u00B0R"}));
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnit", 1));
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 0));
    EXPECT_EQ(Text(L"InputRangeLow"), L"132");
    EXPECT_EQ(Text(L"InputRangeHigh"), L"2958");

    Range_Settings settings;
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.input_range_text, L"132 to 2958");
    EXPECT_EQ(settings.display_range_text, L"132 to 2958");
    EXPECT_EQ(settings.unit, L"\u00B0R");
    EXPECT_EQ(settings.unit_type, 0);
    EXPECT_EQ(settings.unit_index, 1);
    EXPECT_EQ(settings.decimal_places, 0);
    EXPECT_EQ(settings.input_unit_type, 0);
}

TEST_F(Data_Range_Page, AVoltageRangeFillsTheBoxesAndTheLimits) {
    Choose(2, 0, 0);
    EXPECT_EQ(Range_Driver().State(L"RangeState"), L"Voltage");
    ASSERT_TRUE(Range_Driver().Select(L"InputRangeVoltage", 3));
    for (std::wstring_view box : {L"InputRangeLow", L"DisplayRangeLow", L"GraphRangeLow"})
        EXPECT_EQ(Text(box), L"-5");
    for (std::wstring_view box : {L"InputRangeHigh", L"DisplayRangeHigh", L"GraphRangeHigh"})
        EXPECT_EQ(Text(box), L"5");
    EXPECT_EQ(data->Input_Range_Limits().low, -5.0F);
    EXPECT_EQ(data->Input_Range_Limits().high, 5.0F);
    EXPECT_EQ(data->Find<ComboBox>(L"InputUnitType")->Get_Selected_Index(), 14);
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"mV", L"V", L"kV"}));
    EXPECT_EQ(Visibility_Of(L"EnggUnitTypeSelector"), L"Collapsed");

    // The proposed unit is the range's own, in which the proposed display range holds the
    // input's values: mV for the millivolt ranges, V for the volt ranges, whichever came first.
    for (int voltage_range : {0, 2, 1, 6, 3}) {
        SCOPED_TRACE(voltage_range);
        ASSERT_TRUE(Range_Driver().Select(L"InputRangeVoltage", voltage_range));
        const std::wstring unit = voltage_range < 2 ? L"mV" : L"V";
        EXPECT_EQ(Selected_Text(data->Find<ComboBox>(L"EnggUnit")), unit);
        EXPECT_EQ(*data->m_pszEnggUnit, unit);
    }

    // Typed ranges are the operator's: a change of decimals re-filters them, nothing is computed.
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 2));
    data->Find<TextBox>(L"InputRangeHigh")->Set_Text(L"");
    ASSERT_TRUE(Range_Driver().Type(L"InputRangeHigh", L"7.25"));
    EXPECT_EQ(Text(L"InputRangeHigh"), L"7.25");
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 0));
    EXPECT_EQ(Text(L"InputRangeHigh"), L"7");
    EXPECT_EQ(Text(L"InputRangeLow"), L"-5");
}

TEST_F(Data_Range_Page, TypedRangesFlowIntoEmptyBoxesOfANewChannelOnly) {
    Choose(3, 0, 0);  // current: typed ranges
    for (std::wstring_view box : {L"InputRangeLow", L"DisplayRangeLow", L"GraphRangeLow"})
        data->Find<TextBox>(box)->Set_Text(L"");
    ASSERT_TRUE(Range_Driver().Type(L"InputRangeLow", L"5"));
    EXPECT_EQ(Text(L"DisplayRangeLow"), L"5");
    EXPECT_EQ(Text(L"GraphRangeLow"), L"5");

    page->Wizard().Open_Stored(false, true);  // from here on an edited channel
    for (std::wstring_view box : {L"InputRangeLow", L"DisplayRangeLow", L"GraphRangeLow"})
        data->Find<TextBox>(box)->Set_Text(L"");
    data->Find<TextBox>(L"DisplayRangeLow")->Set_Text(L"1");
    data->Find<TextBox>(L"GraphRangeLow")->Set_Text(L"2");
    ASSERT_TRUE(Range_Driver().Type(L"InputRangeLow", L"9"));
    EXPECT_EQ(Text(L"DisplayRangeLow"), L"1");  // an edited channel's display range stays
    ASSERT_TRUE(Range_Driver().Type(L"DisplayRangeLow", L"3"));
    EXPECT_EQ(Text(L"GraphRangeLow"), L"2");  // and its graph range, unless empty
    data->Find<TextBox>(L"GraphRangeLow")->Set_Text(L"");
    ASSERT_TRUE(Range_Driver().Type(L"DisplayRangeLow", L"4"));
    EXPECT_EQ(Text(L"GraphRangeLow"), L"34");  // the focus stayed: no second select-all
}

TEST_F(Data_Range_Page, NumberBoxesKeepTheChosenDecimalsAndTheKFactorHasNoSign) {
    Choose(2, 0, 0);
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 2));
    data->Find<TextBox>(L"ZeroAdjust")->Set_Text(L"");
    (void)Range_Driver().Type(L"ZeroAdjust", L"1.234");
    EXPECT_EQ(Text(L"ZeroAdjust"), L"1.23");
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 0));
    data->Find<TextBox>(L"ZeroAdjust")->Set_Text(L"");
    (void)Range_Driver().Type(L"ZeroAdjust", L"-4.5");
    EXPECT_EQ(Text(L"ZeroAdjust"), L"-45");
    data->Find<TextBox>(L"K_FactorTextbox")->Set_Text(L"-12");  // its row is hidden for a voltage input
    EXPECT_EQ(Text(L"K_FactorTextbox"), L"12");

    // Enter in a range box moves on to the filter; the scale box has no key handler.
    ASSERT_TRUE(Range_Driver().Press_Key(L"DisplayRangeHigh", Key::Enter));
    EXPECT_TRUE(data->Find<ComboBox>(L"AvgFilter")->Has_Focus());
    ASSERT_TRUE(Range_Driver().Select(L"AvgFilter", 4));
    EXPECT_EQ(data->m_pszAvgFilter, L"20");
}

TEST_F(Data_Range_Page, FrequencyUnitsAndTheirDecimals) {
    Choose(4, 0, 0);
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"Hz", L"KHz", L"MHz", L"RPM", L"RPH"}));
    EXPECT_EQ(Heights(data->Find<ComboBox>(L"EnggUnit")), (std::vector<double>{40, 40, 0, 40, 40}));
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnit", 4));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"DecimalPlaces")), (Texts{L"None"}));
    EXPECT_EQ(Text(L"InputRangeHigh"), L"900000000");
    EXPECT_EQ(Text(L"DisplayRangeLow"), L"0");
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnit", 1));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"DecimalPlaces")), (Texts{L"None", L"1", L"2"}));
    EXPECT_EQ(Text(L"InputRangeHigh"), L"250");
}

TEST_F(Data_Range_Page, CustomUnitFamilyShowsTheTextBoxAndAnEmptyOneIsHandedOver) {
    Choose(2, 0, 0);
    ASSERT_TRUE(Range_Driver().Select(L"InputUnitType", 17));
    EXPECT_EQ(Visibility_Of(L"CustomEnggUnits"), L"Visible");
    EXPECT_EQ(Visibility_Of(L"EnggUnit"), L"Collapsed");
    EXPECT_EQ(Visibility_Of(L"EnggUnitTypeSelector"), L"Collapsed");
    EXPECT_EQ(data->Find<ComboBox>(L"EnggUnit")->Item_Count(), 0u);
    EXPECT_EQ(data->Find<ComboBox>(L"DecimalPlaces")->Item_Count(), 5u);  // still rebuilt
    Range_Settings settings;
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.input_unit_type, 17);
    EXPECT_EQ(settings.unit, L"");
    ASSERT_TRUE(Range_Driver().Type(L"CustomEnggUnits", L"rpmV"));
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.unit, L"rpmV");
}

// The unit box takes what a unit may hold, by the rule a PC's unit is held to: a unit is no file
// name, so "/" stays, as 19 characters do; only what no unit may hold (";") is dropped.
TEST_F(Data_Range_Page, TheUnitBoxTakesWhatAUnitMayHold) {
    Choose(2, 0, 0);
    ASSERT_TRUE(Range_Driver().Select(L"InputUnitType", 17));
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"l/min_cooling_jp001", L"l/min_cooling_jp001"},
        {L"m/s\u00B2 \u00B5A\u00B0", L"m/s\u00B2 \u00B5A\u00B0"},
        {L"kg;h", L"kgh"},
        {L"\u6D41\u91CF/\u5206", L"\u6D41\u91CF/\u5206"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.typed));
        ASSERT_TRUE(Range_Driver().Clear(L"CustomEnggUnits"));
        (void)Range_Driver().Type(L"CustomEnggUnits", c.typed);
        EXPECT_EQ(Text(L"CustomEnggUnits"), c.kept);
        EXPECT_TRUE(Param_Store::Unit_Text_Is_Valid(Text(L"CustomEnggUnits")));
    }
    // A twentieth character is refused; one put in as a whole (a stored text) is cut to the record.
    ASSERT_TRUE(Range_Driver().Clear(L"CustomEnggUnits"));
    EXPECT_FALSE(Range_Driver().Type(L"CustomEnggUnits", L"abcdefghijklmnopqrst"));
    EXPECT_EQ(Text(L"CustomEnggUnits"), L"abcdefghijklmnopqrs");
    data->Find<TextBox>(L"CustomEnggUnits")->Set_Text(L"l/min_cooling_jp001x");
    EXPECT_EQ(Text(L"CustomEnggUnits"), L"l/min_cooling_jp001");
}

TEST_F(Data_Range_Page, RangeSettingsReportAShownEmptyFieldAndFillHiddenOnes) {
    Choose(2, 0, 0);
    ASSERT_TRUE(Range_Driver().Select(L"InputRangeVoltage", 4));
    // A shown, empty zero adjustment: 1, and the K factor after it is not written.
    data->Find<TextBox>(L"ZeroAdjust")->Set_Text(L"");
    Range_Settings settings;
    settings.k_factor = L"untouched";
    EXPECT_EQ(data->Get_Range_Settings(settings), 1);
    EXPECT_EQ(settings.graph_high, L"10");
    EXPECT_EQ(settings.k_factor, L"untouched");
    // A hidden, empty K factor is 0.
    data->Find<TextBox>(L"ZeroAdjust")->Set_Text(L"0");
    data->Find<TextBox>(L"K_FactorTextbox")->Set_Visibility(Visibility::Collapsed);
    data->Find<TextBox>(L"K_FactorTextbox")->Set_Text(L"");
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.k_factor, L"0");
    EXPECT_EQ(settings.input_range, 4);
    EXPECT_EQ(settings.input_range_text, L"-10 to 10");
    // A hidden input range row stands for "-", 0 and 0.
    data->Find<TextBox>(L"InputRangeLow")->Set_Visibility(Visibility::Collapsed);
    data->Find<StackPanel>(L"InputRangeSelector")->Set_Visibility(Visibility::Collapsed);
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.input_range_text, L"-");
    EXPECT_EQ(settings.input_low, L"0");
    EXPECT_EQ(settings.input_high, L"0");
    // A shown, empty display range: 1.
    data->Find<TextBox>(L"DisplayRangeHigh")->Set_Text(L"");
    EXPECT_EQ(data->Get_Range_Settings(settings), 1);
    // A resettable counter without custom unit hands over one blank, where a frequency hands
    // over its unit.
    ASSERT_TRUE(Driver().Select(L"InputType", 4));
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_NE(settings.unit, L" ");
    ASSERT_TRUE(Driver().Select(L"SensorType", 2));
    EXPECT_EQ(Visibility_Of(L"CustomEnggUnits"), L"Collapsed");
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.unit, L" ");
}

TEST_F(Data_Range_Page, AMathChannelTakesTheWiderSourceRange) {
    Add_Row({L"Narrow", L"Voltage", L"1"});
    Add_Row({L"Wide", L"Voltage", L"2"});
    (*page->Channel_Rows())->Get(0)->Set_Value(L"DisplayRangeLow", std::wstring(L"-10"));
    (*page->Channel_Rows())->Get(0)->Set_Value(L"DisplayRangeHigh", std::wstring(L"10"));
    (*page->Channel_Rows())->Get(1)->Set_Value(L"DisplayRangeLow", std::wstring(L"0"));
    (*page->Channel_Rows())->Get(1)->Set_Value(L"DisplayRangeHigh", std::wstring(L"100"));
    Open_Add();
    ASSERT_TRUE(Driver().Click(L"Virtual_Math"));
    EXPECT_EQ(Range_Driver().State(L"RangeState"), L"Virtual");
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 1));
    EXPECT_EQ(Text(L"InputRangeLow"), L"0.0");
    EXPECT_EQ(Text(L"DisplayRangeHigh"), L"100.0");
    Range_Settings settings;
    ASSERT_EQ(data->Get_Range_Settings(settings), 0);
    EXPECT_EQ(settings.input_range_text, L"-");
    ASSERT_TRUE(Driver().Select(L"Operator", 2));
    (*page->Channel_Rows())->Get(1)->Set_Value(L"DisplayRangeHigh", std::wstring(L"5"));
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 0));
    EXPECT_EQ(Text(L"DisplayRangeLow"), L"0");
    EXPECT_EQ(Text(L"DisplayRangeHigh"), L"100");
}

// The range page proposes a math channel's ranges from the sources and the operator chosen on the
// input page, as each is chosen: a sum or difference takes the display range of the source with
// the wider span (B's on equal spans), a product or quotient 0 to 100. The decimals are never
// touched: the proposal follows the choice alone, whatever the first sources proposed (a
// thermocouple's -200 to 1370 °C here).
TEST_F(Data_Range_Page, AMathChannelsRangeIsProposedFromTheSourcesAndOperatorChosen) {
    struct Source {
        const wchar_t* name;
        const wchar_t* type;
        const wchar_t* number;
        const wchar_t* low;
        const wchar_t* high;
    };
    const Source sources[] = {
        {L"Kiln", L"Temperature", L"1", L"-200", L"1370"},  // the first two rows: the first proposal
        {L"Stack", L"Temperature", L"2", L"-200", L"1370"}, {L"Volts", L"Voltage", L"3", L"-5", L"5"},
        {L"Loop", L"Current", L"4", L"0", L"20"},           {L"Shifted", L"Voltage", L"5", L"-2", L"8"},
    };
    enum : int { Kiln, Stack, Volts, Loop, Shifted };
    enum : int { Plus, Minus, Times, Over };
    struct Case {
        int a, op, b;
        double low, high;
    };
    // clang-format off
    const Case cases[] = {
        {Volts,   Plus,  Loop,    0, 20},   // B wider
        {Loop,    Plus,  Volts,   0, 20},   // A wider
        {Volts,   Plus,  Shifted, -2, 8},   // equal spans: B's
        {Shifted, Plus,  Volts,   -5, 5},
        {Volts,   Minus, Loop,    0, 20},
        {Loop,    Minus, Volts,   0, 20},
        {Volts,   Minus, Shifted, -2, 8},
        {Kiln,    Minus, Volts,   -200, 1370},
        {Volts,   Times, Loop,    0, 100},
        {Kiln,    Times, Stack,   0, 100},
        {Volts,   Over,  Loop,    0, 100},
        {Loop,    Over,  Kiln,    0, 100},
    };
    // clang-format on
    for (const Source& source : sources) Add_Row({source.name, source.type, source.number});
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        const auto row = (*page->Channel_Rows())->Get(i);
        row->Set_Value(L"DisplayRangeLow", std::wstring(sources[i].low));
        row->Set_Value(L"DisplayRangeHigh", std::wstring(sources[i].high));
    }
    const auto number = [&](std::wstring_view box) { return std::stod(Text(box)); };
    const auto proposes = [&](double low, double high) {
        return number(L"InputRangeLow") == low && number(L"InputRangeHigh") == high &&
               number(L"DisplayRangeLow") == low && number(L"DisplayRangeHigh") == high;
    };
    const auto shown = [&] {
        std::string text;
        for (const wchar_t* box :
             {L"InputRangeLow", L"InputRangeHigh", L"DisplayRangeLow", L"DisplayRangeHigh"})
            text += " " + platform::To_Utf8(Text(box));
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(std::wstring(sources[c.a].name) + L" " + L"+-*/"[c.op] + L" " +
                                       sources[c.b].name));
        Open_Add();
        ASSERT_TRUE(Driver().Click(L"Virtual_Math"));
        ASSERT_EQ(Range_Driver().State(L"RangeState"), L"Virtual");
        ASSERT_TRUE(proposes(-200, 1370)) << "the first sources' proposal:" << shown();
        // Each choice a touch on its list, the operator between the sources as the page shows it.
        if (c.a != Kiln) {
            ASSERT_TRUE(Driver().Select(L"Channel1", c.a));
        }
        if (c.op != Plus) {
            ASSERT_TRUE(Driver().Select(L"Operator", c.op));
        }
        if (c.b != Stack) {
            ASSERT_TRUE(Driver().Select(L"Channel2", c.b));
        }
        EXPECT_TRUE(proposes(c.low, c.high)) << shown();
    }
    // The operator alone changed, and back: the proposal follows it each time.
    ASSERT_TRUE(Driver().Select(L"Operator", Plus));
    EXPECT_TRUE(proposes(-200, 1370)) << shown();
    ASSERT_TRUE(Driver().Select(L"Operator", Times));
    EXPECT_TRUE(proposes(0, 100)) << shown();
}

TEST_F(Data_Range_Page, AfterTheFirstChainEveryTouchOnAUnitListStillRunsItsHandler) {
    Choose(3, 0, 0);  // current: the family list is the operator's
    ASSERT_EQ(data->m_bInitialPassDone, 1);
    // A whole chain from the family: Pressure in Metric, to its units and decimals.
    ASSERT_TRUE(Range_Driver().Select(L"InputUnitType", 1));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"Pa", L"kPa", L"torr", L"mm Hg", L"bar"}));
    EXPECT_EQ(Selected_Text(data->Find<ComboBox>(L"EnggUnit")), L"Pa");
    // Each later link, touched alone, is answered at once.
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnitType", 0));
    EXPECT_EQ(Items(data->Find<ComboBox>(L"EnggUnit")), (Texts{L"psi", L"in Hg", L"atm"}));
    ASSERT_TRUE(Range_Driver().Select(L"EnggUnit", 2));
    EXPECT_EQ(*data->m_pszEnggUnit, L"atm");
    ASSERT_TRUE(Range_Driver().Select(L"DecimalPlaces", 3));
    EXPECT_EQ(data->m_i32DecimalPlaces, 3);
    EXPECT_EQ(data->inputUnitTypePending, 0);
}

// ---- The channel record: what the wizard collects is stored, and an edit loads it back ----------

namespace {

// The fields the wizard shows, named, so that a difference says which one.
std::vector<std::wstring> Shown_Fields(const Param_Store::Channel_Parameters& r) {
    const auto field = [](const wchar_t* name, double value) {
        return std::wstring(name) + L"=" + std::to_wstring(value);
    };
    // The store writes an empty text as its "none".
    const auto text = [](const wchar_t* name, std::wstring value) {
        return std::wstring(name) + L"=" + (value == L"X" ? std::wstring() : value);
    };
    return {field(L"Channel_Type", r.Channel_Type),
            field(L"Input_Type", r.Input_Type),
            field(L"Sensor_Type", r.Sensor_Type),
            field(L"Sub_Type", r.Sub_Type),
            field(L"Channel_Number", r.Channel_Number),
            field(L"Color_Index", r.Color_Index),
            text(L"Channel_Name", Param_Store::Record_Text(r.Channel_Name)),
            field(L"Reset_Time", r.Reset_Time),
            text(L"Source_Channel_A", Param_Store::Record_Text(r.Source_Channel_A)),
            text(L"Source_Channel_B", Param_Store::Record_Text(r.Source_Channel_B)),
            field(L"Math_Operator", r.Math_Operator),
            field(L"Scale_A", r.Scale_A),
            field(L"Scale_B", r.Scale_B),
            field(L"Virtual_Channel_Number", r.Virtual_Channel_Number),
            field(L"Input_Range", r.Input_Range),
            field(L"Input_Range_Low", r.Input_Range_Low),
            field(L"Input_Range_High", r.Input_Range_High),
            field(L"Display_Range_Low", r.Display_Range_Low),
            field(L"Display_Range_High", r.Display_Range_High),
            field(L"Graph_Range_Low", r.Graph_Range_Low),
            field(L"Graph_Range_High", r.Graph_Range_High),
            field(L"Zero_Adjust", r.Zero_Adjust),
            field(L"Scale_Factor", r.Scale_Factor),
            field(L"Decimal_Places", r.Decimal_Places),
            field(L"Input_Unit_Type", r.Input_Unit_Type),
            field(L"Unit_Type", r.Unit_Type),
            field(L"Unit", r.Unit),
            field(L"Filter", r.Filter),
            text(L"Custom_Unit", Param_Store::Record_Text(r.Custom_Unit))};
}

}  // namespace

class Channel_Record_Round_Trip : public Data_Range_Page {
protected:
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();

    // A user logged in, whose channels the wizard stores.
    void SetUp() override {
        Data_Range_Page::SetUp();
        if (HasFatalFailure()) return;
        constexpr std::wstring_view config = L"/NANDFlash/0409/Profiles/kavri/Config";
        Test_Driver home(page);
        ASSERT_TRUE(home.Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(home.Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(home.Click(L"Login"));
        ASSERT_FALSE(Seen(L"LoginScreen"))
            << platform::To_Utf8(home.Read(L"Home_InfoMessage", "Text").value_or(L""));
        Make_Folders(config);
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(config));
        (void)mapper->Initialize_Channel();
    }

    // The record stored as a new channel, the list loaded from the store, and the channel's row
    // opened for an edit or a copy as the list's button opens it.
    void Store_And_Open(const Param_Store::Channel_Parameters& record, bool copy, int& row) {
        ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        // The channel list as the log-in loads it from the store.
        const auto channels = mapper->Initialize_Channel();
        ASSERT_TRUE(channels);
        page->Getchannel_Parameter_List(*channels);
        row = page->Get_Channel_Count() - 1;
        Test_Driver home(page);
        // The wizard an earlier pass left open is cancelled and its entries discarded.
        if (Seen(L"AddChannelToolBar")) {
            ASSERT_TRUE(home.Click(L"AddChannel_Cancel"));
            ASSERT_TRUE(home.Click(L"Apply"));
        }
        if (!Seen(L"Home_ChannelList")) {
            ASSERT_TRUE(home.Click(L"Home_Tools"));
        }
        ASSERT_TRUE(home.Click(L"Home_ChannelList"));
        // A touch on a row's check box turns it over: only the rows that change are touched.
        for (int i = 0; i <= row; ++i) {
            if (page->Get_Channel_Row(i)->Get_Bool(L"Selected") != (i == row)) {
                ASSERT_EQ(page->Get_Channel_Row(i)->Set_Value(L"Selected", i == row), S_OK);
            }
        }
        const std::wstring_view button = copy ? L"CopyChannel" : L"EditChannel";
        ASSERT_TRUE(Eventually([&] {
            const auto element = home.Find(button);
            return element && element->Is_Effectively_Enabled();
        })) << "checked "
            << page->Channel_Rows()->Selection().Get_Checked_Count();
        ASSERT_TRUE(home.Click(button));
        ASSERT_EQ(page->Sub<::AddChannel_InputSetup>(), wizard);
    }

    bool Seen(std::wstring_view name) const {
        const auto element = Test_Driver(page).Find(name);
        return element && element->Is_Effectively_Visible();
    }

    Param_Store::Channel_Parameters Stored(int row) const {
        Param_Store::Channel_Parameters stored;
        (void)mapper->Get_Channel_Data(row, stored);
        return stored;
    }
};

TEST_F(Channel_Record_Round_Trip, AChannelOfEveryInputTypeIsCollectedAsItWasStored) {
    struct Case {
        const char* what;
        int input_type, sensor_type, sub_type;
        const wchar_t* name;
        int colour, filter;
        const wchar_t* display_low;
        const wchar_t* display_high;
    };
    const Case cases[] = {
        {"thermocouple K", 0, 0, 1, L"Oven", 2, 3, nullptr, nullptr},
        {"strain gauge", 1, 0, 0, L"Beam", 3, 4, L"-50", L"50"},
        {"voltage with its own display range", 2, 0, 0, L"Level", 4, 1, L"-5", L"7.5"},
        {"current", 3, 0, 0, L"Loop", 5, 5, L"0", L"250"},
        {"frequency (no filter to choose)", 4, 0, 0, L"Spin", 6, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new channel on both pages, which the edit before left hidden behind the input tab.
        page->Wizard().Choice_Changed(true);
        data->Set_Visibility(Visibility::Visible);
        ASSERT_NO_FATAL_FAILURE(Choose(c.input_type, c.sensor_type, c.sub_type));
        ASSERT_TRUE(Driver().Type(L"ChannelName", c.name));
        ASSERT_TRUE(Driver().Select(L"ChannelColor", c.colour));
        if (c.filter >= 0) {
            ASSERT_TRUE(Range_Driver().Select(L"AvgFilter", c.filter));
        }
        if (c.display_low) data->Find<TextBox>(L"DisplayRangeLow")->Set_Text(c.display_low);
        if (c.display_high) data->Find<TextBox>(L"DisplayRangeHigh")->Set_Text(c.display_high);
        const Param_Store::Channel_Parameters entered = wizard->Collect_Record({});
        EXPECT_EQ(Param_Store::Record_Text(entered.Channel_Name), c.name);

        for (const bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "copy" : "edit");
            int row = -1;
            ASSERT_NO_FATAL_FAILURE(Store_And_Open(entered, copy, row));
            const Param_Store::Channel_Parameters collected = wizard->Collect_Record({});
            Param_Store::Channel_Parameters expected = Stored(row);
            if (copy) {
                // A copy is named after its original and takes a free input of the same type.
                ASSERT_TRUE(
                    Param_Store::Set_Record_Text(expected.Channel_Name, std::wstring(c.name) + L"_Copy"));
                EXPECT_NE(collected.Channel_Number, expected.Channel_Number);
                expected.Channel_Number = collected.Channel_Number;
            }
            EXPECT_EQ(Shown_Fields(collected), Shown_Fields(expected));
            EXPECT_EQ(Shown_Fields(Stored(row)), Shown_Fields(entered))
                << "the store keeps what was collected";
        }
    }
}

// A stored value that none of the wizard's lists offers is refused on loading and not collected
// back; a text longer than the record holds is cut on collecting.
TEST_F(Channel_Record_Round_Trip, AStoredValueTheWizardDoesNotOfferIsNotCollectedBack) {
    ASSERT_NO_FATAL_FAILURE(Choose(2, 0, 0));
    // The box takes no more than 15 characters from a touch: a longer text is put in by name.
    const std::wstring long_name(40, L'n');
    wizard->Find<TextBox>(L"ChannelName")->Set_Text(long_name);
    const Param_Store::Channel_Parameters made = wizard->Collect_Record({});
    EXPECT_EQ(Param_Store::Record_Text(made.Channel_Name), long_name.substr(0, 34));

    using Field = std::int32_t Param_Store::Channel_Parameters::*;
    struct Case {
        const char* what;
        Field field;
        int refused;
        int entries;  // the list's length
    };
    const Case cases[] = {
        {"a colour past the swatches", &Param_Store::Channel_Parameters::Color_Index, 16, 16},
        {"a filter the list lacks", &Param_Store::Channel_Parameters::Filter, 6, 6},
        {"an input range past the list", &Param_Store::Channel_Parameters::Input_Range, 7, 7},
        {"no filter at all", &Param_Store::Channel_Parameters::Filter, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Param_Store::Channel_Parameters stored = made;
        stored.*c.field = c.refused;
        int row = -1;
        ASSERT_NO_FATAL_FAILURE(Store_And_Open(stored, false, row));
        data->Choose_Filter_When_None();  // as the range tab does when it opens
        const int collected = wizard->Collect_Record({}).*c.field;
        EXPECT_GE(collected, 0);
        EXPECT_LT(collected, c.entries);
    }
}

}  // namespace addchannel_datarange_test
