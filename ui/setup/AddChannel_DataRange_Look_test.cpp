// The channel wizard's data range page as the operator sees it over the home page: its captions in
// each of the nine languages, no caption cut or overflowing in the views of the analog inputs, the
// digital inputs (frequency, totalizer, resettable counter) and math channels, every control a
// finger uses at least 44 x 44, and the reference pictures of a thermocouple, a voltage input, a
// virtual channel, a totalizer and a resettable counter (the voltage input also in German, French
// and the black theme).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/testing/AddChannel_Test_Support.h"

namespace addchannel_datarange_look_test {

using namespace platform::xaml;
using namespace wizard_test;

class Data_Range_Look : public Wizard_Page {
protected:
    platform::render::Renderer renderer{800, 480, nullptr};
    std::shared_ptr<AddChannel_DataRange> data;

    // The wizard as the home page shows it on its second tab, with the wizard's toolbar below.
    void Open_Wizard_Screen() {
        // A home page loaded anew (another language) has no channel list yet.
        if (!page->Channel_Rows()) No_Stored_Channels();
        home_test::Settings_State_Steps::Model_Reported(*page, 2);
        data = page->Open_Sub<::AddChannel_DataRange>();
        ASSERT_TRUE(data);
        Create_Wizard(2);
        Wizard_Screen_With_Two_Channels();
        // The sources of a math channel lend it their display range.
        for (std::size_t i = 0; i < 2; ++i) {
            const auto row = (*page->Channel_Rows())->Get(i);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeLow", std::wstring(L"-200")), S_OK);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeHigh", std::wstring(i == 0 ? L"1370" : L"400")), S_OK);
        }
    }

    // A view chosen on the input page, then the data range tab in front.
    void Show_View(const std::function<void(Test_Driver&)>& reach) {
        wizard->Set_Visibility(Visibility::Visible);
        Open_Add();
        Test_Driver driver = Driver();
        reach(driver);
        wizard->Set_Visibility(Visibility::Collapsed);
        data->Set_Visibility(Visibility::Visible);
        (void)data->Find<ComboBox>(L"AvgFilter")->Set_Selected_Index(0);
    }

    const std::vector<View> Views = {
        {"Temperature", [](Test_Driver&) {}},
        {"StrainGauge", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 1)); }},
        {"Voltage", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 2)); }},
        {"Current", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 3)); }},
        {"Frequency", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 4)); }},
        {"Virtual", [](Test_Driver& d) { ASSERT_TRUE(d.Set_Checked(L"Virtual_Math", true)); }},
        {"Totalizer",
         [](Test_Driver& d) {
             ASSERT_TRUE(d.Select(L"InputType", 4));
             ASSERT_TRUE(d.Select(L"SensorType", 1));
         }},
        {"ResetCounter",
         [](Test_Driver& d) {
             ASSERT_TRUE(d.Select(L"InputType", 4));
             ASSERT_TRUE(d.Select(L"SensorType", 2));
         }},
    };
};

// The range grid's labels and entry boxes shown in the frame drawn now that reach outside the grid
// or into one another, as "name: outside" or "name over name": a row moved by a view must still
// find room of its own.
std::vector<std::string> Crowded_Range_Rows(platform::render::Renderer& renderer, Element& root,
                                            AddChannel_DataRange& data) {
    static constexpr const wchar_t* Names[] = {
        L"InputRangeLabel", L"InputRangeLow",      L"InputRangeHigh",     L"DisplayRangeLabel",
        L"DisplayRangeLow", L"DisplayRangeHigh",   L"ScalingFactorLabel", L"ScalingFactor",
        L"GraphRangeLabel", L"GraphRangeLow",      L"GraphRangeHigh",     L"ZeroAdjustLabel",
        L"ZeroAdjust",      L"DecimalPlacesLabel", L"DecimalPlaces"};
    renderer.Render(root);
    auto& layout = renderer.Get_Layout();
    const auto shown = [&](const std::shared_ptr<Element>& element) -> const platform::render::Node* {
        const auto found = element ? layout.Nodes().find(element.get()) : layout.Nodes().end();
        if (found == layout.Nodes().end() || !found->second.visible || found->second.pass != layout.Pass())
            return nullptr;
        return &found->second;
    };
    std::vector<std::string> found;
    const auto* grid = shown(data.Find_Name(L"InputRangeValues"));
    if (grid == nullptr) return {"InputRangeValues: not shown"};
    std::vector<std::pair<std::string, platform::render::Rect>> boxes;
    for (const wchar_t* name : Names) {
        const auto* node = shown(data.Find_Name(name));
        if (node == nullptr || node->bounds.Empty()) continue;
        const auto& b = node->bounds;
        const auto& g = grid->bounds;
        if (b.x < g.x - 0.5 || b.y < g.y - 0.5 || b.Right() > g.Right() + 0.5 ||
            b.Bottom() > g.Bottom() + 0.5) {
            found.push_back(platform::To_Utf8(name) + ": outside");
        }
        for (const auto& [other, o] : boxes) {
            const bool apart = b.Right() <= o.x + 0.5 || o.Right() <= b.x + 0.5 || b.Bottom() <= o.y + 0.5 ||
                               o.Bottom() <= b.y + 0.5;
            if (!apart) found.push_back(platform::To_Utf8(name) + " over " + other);
        }
        boxes.emplace_back(platform::To_Utf8(name), b);
    }
    return found;
}

struct Data_Range_Caption {
    const char* id;
    const wchar_t* element;
};
const Data_Range_Caption Data_Range_Captions[] = {
    // clang-format off
    {"CHN_DATA_TEXT_101", L"InputRangeLabel"},
    {"CHN_DATA_TEXT_105", L"GraphRangeLabel"},
    {"CHN_DATA_TEXT_108", L"DisplayRangeLabel"},
    {"CHN_DATA_TEXT_110", L"DecimalPlacesLabel"},
    {"CHN_DATA_TEXT_112", L"textBlock1"},
    {"CHN_DATA_TEXT_113", L"textBlock2"},
    {"CHN_DATA_TEXT_114", L"textBlock3"},
    {"CHN_DATA_TEXT_115", L"textBlock4"},
    // clang-format on
};

class Data_Range_Look_Language : public Data_Range_Look, public ::testing::WithParamInterface<int> {
protected:
    // The program started in the language, as on the device: its table holds that language's
    // texts alone, so a text the language lacks is not covered by one read before.
    void SetUp() override {
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        page_look::Switch_Language(GetParam());
        Data_Range_Look::SetUp();
    }
};

TEST_P(Data_Range_Look_Language, CaptionsComeFromTheLanguageAndNothingIsCutInAnyView) {
    const int language = GetParam();
    page_look::Switch_Language(language);
    Load();
    Open_Wizard_Screen();
    const auto texts = page_look::Read_Language_Messages(language);
    ASSERT_FALSE(texts.empty());
    for (const Data_Range_Caption& c : Data_Range_Captions) {
        const auto text = texts.find(c.id);
        ASSERT_NE(text, texts.end()) << c.id;
        EXPECT_EQ(data->Find<TextBlock>(c.element)->Get_Text(), text->second) << c.id;
    }
    EXPECT_EQ(data->Find<ComboBox>(L"InputRangeVoltage")->Get_Item_Text(0), texts.at("3401"));
    // Every language but English lacks the strain gauge's range label: it reads the device's English
    // one rather than nothing.
    const auto english = page_look::Read_Language_Messages(0);
    const auto strain_label = texts.find("CHN_DATA_TEXT_116");
    const std::wstring strain_range =
        strain_label != texts.end() ? strain_label->second : english.at("CHN_DATA_TEXT_116");
    for (const View& view : Views) {
        Show_View(view.reach);
        if (std::string(view.name) == "StrainGauge") {
            EXPECT_EQ(data->Find<TextBlock>(L"InputRangeLabel")->Get_Text(), strain_range);
        }
        page_look::Expect_Look(renderer, *page, "AddChannel_DataRange " + std::string(view.name), language);
        page_look::Set_Theme(*page, L"Black");
        EXPECT_EQ(page_look::Light_Fields(renderer, *page), std::vector<std::string>{}) << view.name;
        page_look::Set_Theme(*page, L"White");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Data_Range_Look_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return platform::To_Utf8(page_look::Language_Codes[param.param]);
                         });

TEST_F(Data_Range_Look, EveryControlAFingerUsesIsFingerSizedAndTheMainViewsMatchTheirPictures) {
    Open_Wizard_Screen();
    for (const View& view : Views) {
        Show_View(view.reach);
        EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << view.name;
        EXPECT_EQ(Crowded_Range_Rows(renderer, *page, *data), std::vector<std::string>{}) << view.name;
    }
    for (const View& view : Views) {
        const std::string name = view.name;
        if (name != "Temperature" && name != "Voltage" && name != "Virtual" && name != "Totalizer" &&
            name != "ResetCounter") {
            continue;
        }
        SCOPED_TRACE(name);
        Show_View(view.reach);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer, "AddChannel_DataRange_" + name);
    }
}

// A type J thermocouple in degrees Celsius has the same ranges in every language, though the
// message tables write the unit as "\u00B0C" or "\u00B0 C ".
TEST_F(Data_Range_Look, ATemperatureInputHasItsCelsiusRangesInEveryLanguage) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        SCOPED_TRACE(Narrow(page_look::Language_Codes[language]));
        page_look::Switch_Language(language);
        Load();
        Open_Wizard_Screen();
        Show_View(Views[0].reach);
        ASSERT_GE(data->Find<ComboBox>(L"EnggUnit")->Get_Selected_Index(), 0);
        const std::wstring unit = data->Find<ComboBox>(L"EnggUnit")
                                      ->Get_Item_Text(static_cast<std::size_t>(
                                          data->Find<ComboBox>(L"EnggUnit")->Get_Selected_Index()));
        ASSERT_NE(unit.find(L'C'), std::wstring::npos) << Narrow(unit);
        EXPECT_EQ(data->Find<TextBox>(L"InputRangeLow")->Get_Text(), L"-200");
        EXPECT_EQ(data->Find<TextBox>(L"InputRangeHigh")->Get_Text(), L"1100");
        EXPECT_EQ(data->Find<TextBox>(L"DisplayRangeLow")->Get_Text(), L"-200");
        EXPECT_EQ(data->Find<TextBox>(L"DisplayRangeHigh")->Get_Text(), L"1100");
    }
}

// The rows' columns hold in the longer captions of German and French and in the black theme.
TEST_F(Data_Range_Look, TheVoltageViewInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        Load();
        Open_Wizard_Screen();
        Show_View(Views[2].reach);
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer,
                                            std::string("AddChannel_DataRange_Voltage_") + variant.suffix);
    }
}

}  // namespace addchannel_datarange_look_test
