// The channel wizard's input page as the operator sees it over the home page: its captions in each
// of the nine languages from the language's message file, no caption cut or overflowing in any of
// its views, every control a finger uses at least 44 x 44, and the reference pictures of a
// thermocouple, an RTD, a strain gauge and a virtual channel.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/setup/testing/AddChannel_Test_Support.h"

namespace addchannel_inputsetup_look_test {

using namespace platform::xaml;
using namespace wizard_test;

// A channel name as long as the record holds (34 characters) in the widest script.
constexpr const wchar_t* Long_Name = L"冷却水入口温度測定点第一系統北側配管上部冷却水入口温度測定点第一系統";

class Wizard_Look : public Wizard_Page {
protected:
    platform::render::Renderer renderer{800, 480, nullptr};

    // The wizard as the home page shows it: the content area with the wizard's toolbar below.
    // With `long_name`, a third channel named as long as a name comes in the widest script.
    void Open_Wizard_Screen(int model = 2, bool long_name = false) {
        // A home page loaded anew (another language) has no channel list yet.
        if (!page->Channel_Rows()) No_Stored_Channels();
        Create_Wizard(model);
        Wizard_Screen_With_Two_Channels();
        if (long_name) Add_Row({Long_Name, L"Temperature", L"3"});
        Add_Row({L"Difference", L"Virtual", L"M1"});
        Open_Add();
    }

    // The page's views.
    const std::vector<View> Views = {
        {"thermocouple", [](Test_Driver&) {}},
        {"RTD", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"SensorType", 2)); }},
        {"strain gauge", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 1)); }},
        {"current", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 3)); }},
        {"resettable counter",
         [](Test_Driver& d) {
             ASSERT_TRUE(d.Select(L"InputType", 4));
             ASSERT_TRUE(d.Select(L"SensorType", 2));
         }},
        {"totalizer",
         [](Test_Driver& d) {
             ASSERT_TRUE(d.Select(L"InputType", 4));
             ASSERT_TRUE(d.Select(L"SensorType", 1));
         }},
        {"virtual", [](Test_Driver& d) { ASSERT_TRUE(d.Set_Checked(L"Virtual_Math", true)); }},
    };

    // The help of every kind of input, shown alone over the page.
    std::vector<std::shared_ptr<Grid>> Help_Panels() const {
        return {
            wizard->Find<Grid>(L"HelpScreen_Temperature"), wizard->Find<Grid>(L"HelpScreen_Voltage"),
            wizard->Find<Grid>(L"HelpScreen_Strain"),      wizard->Find<Grid>(L"HelpScreen_Frequency"),
            wizard->Find<Grid>(L"HelpScreen_Current"),     wizard->Find<Grid>(L"HelpScreen_Virtual"),
            wizard->Find<Grid>(L"HelpScreen_Totalizer"),   wizard->Find<Grid>(L"HelpScreen_ResetCounter")};
    }
};

// ---- Captions in every language ------------------------------------------------------------------

struct Wizard_Caption {
    const char* id;
    const wchar_t* element;
};
const Wizard_Caption Wizard_Captions[] = {
    // clang-format off
    {"CHN_TBI_503", L"textBlock1"},
    {"CHN_TEXT_100", L"textBlock2"},
    {"CHN_TEXT_101", L"txtSubType"},
    {"CHN_TEXT_102", L"textBlock3"},
    {"CHN_TEXT_103", L"textBlock9"},
    {"CHN_TEXT_104", L"textBlock10"},
    {"CHN_TEXT_105", L"textBlock4"},
    {"CHN_TEXT_106", L"textBlock5"},
    {"CHN_TEXT_107", L"textBlock"},
    {"CHN_TEXT_110", L"textBlock6"},
    {"CHN_TEXT_111", L"textBlock7"},
    // clang-format on
};

class Wizard_Look_Language : public Wizard_Look, public ::testing::WithParamInterface<int> {};

TEST_P(Wizard_Look_Language, CaptionsComeFromTheLanguageAndNothingIsCutInAnyView) {
    const int language = GetParam();
    page_look::Switch_Language(language);
    Load();  // the home page of the new language, which loads its texts
    Open_Wizard_Screen(2, true);
    const auto texts = page_look::Read_Language_Messages(language);
    ASSERT_FALSE(texts.empty());
    for (const Wizard_Caption& c : Wizard_Captions) {
        const auto text = texts.find(c.id);
        ASSERT_NE(text, texts.end()) << c.id;
        EXPECT_EQ(wizard->Find<TextBlock>(c.element)->Get_Text(), text->second) << c.id;
    }
    EXPECT_EQ(wizard->Find<RadioButton>(L"Physical_Input")->Get_Content(), texts.at("CHN_TEXT_108"));
    EXPECT_EQ(wizard->Find<RadioButton>(L"Virtual_Math")->Get_Content(), texts.at("CHN_TEXT_109"));
    EXPECT_EQ(wizard->Find<ComboBox>(L"InputType")->Get_Item_Text(1), texts.at("3201"));

    // The sources of a math channel with the longest name.
    auto views = Views;
    views.push_back({"virtual with a long name in both sources", [](Test_Driver& d) {
                         ASSERT_TRUE(d.Set_Checked(L"Virtual_Math", true));
                         for (const wchar_t* source : {L"Channel1", L"Channel2"}) {
                             const auto list = d.Find_As<ComboBox>(source);
                             ASSERT_TRUE(list && list->Item_Count() > 0);
                             std::size_t i = 0;
                             while (i < list->Item_Count() && list->Get_Item_Text(i) != Long_Name) ++i;
                             ASSERT_LT(i, list->Item_Count()) << platform::To_Utf8(source);
                             ASSERT_TRUE(d.Select(source, static_cast<int>(i)));
                         }
                     }});
    for (const auto& view : views) {
        Open_Add();
        Test_Driver driver = Driver();
        view.reach(driver);
        page_look::Expect_Look(renderer, *page, "AddChannel_InputSetup " + std::string(view.name), language);
        page_look::Set_Theme(*page, L"Black");
        EXPECT_EQ(page_look::Light_Fields(renderer, *page), std::vector<std::string>{}) << view.name;
        page_look::Set_Theme(*page, L"White");
    }
    wizard->Find<ScrollViewer>(L"HelpScreen")->Set_Visibility(Visibility::Visible);
    for (const auto& panel : Help_Panels()) {
        wizard->Hide_Help_Screens();
        panel->Set_Visibility(Visibility::Visible);
        page_look::Expect_Look(
            renderer, *page, "AddChannel_InputSetup Help " + platform::To_Utf8(panel->Get_Name()), language);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Wizard_Look_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return platform::To_Utf8(page_look::Language_Codes[param.param]);
                         });

// ---- Touch targets ---------------------------------------------------------------------------------

TEST_F(Wizard_Look, EveryControlAFingerUsesIsFingerSized) {
    Open_Wizard_Screen();
    for (const View& view : Views) {
        Open_Add();
        Test_Driver driver = Driver();
        view.reach(driver);
        std::vector<std::string> small;
        for (const std::string& found : page_look::Small_Touch_Targets(renderer, *page)) {
            // The back panel's terminals are its picture: disabled, they take no touch.
            const auto name = found.substr(0, found.find(':'));
            const auto element = wizard->Find_In_Scope(Widen(name));
            if (!(element && element->Kind() == Element_Kind::ToggleButton && !element->Get_Is_Enabled()))
                small.push_back(found);
        }
        EXPECT_EQ(small, std::vector<std::string>{}) << view.name;
    }
}

// ---- Reference pictures ------------------------------------------------------------------------------

TEST_F(Wizard_Look, TheMainViewsMatchTheirReferencePictures) {
    Open_Wizard_Screen();
    const std::pair<const char*, std::function<void(Test_Driver&)>> pictures[] = {
        {"AddChannel_InputSetup_Thermocouple", [](Test_Driver&) {}},
        {"AddChannel_InputSetup_RTD", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"SensorType", 2)); }},
        {"AddChannel_InputSetup_StrainGauge", [](Test_Driver& d) { ASSERT_TRUE(d.Select(L"InputType", 1)); }},
        {"AddChannel_InputSetup_Virtual",
         [](Test_Driver& d) { ASSERT_TRUE(d.Set_Checked(L"Virtual_Math", true)); }},
    };
    for (const auto& [name, reach] : pictures) {
        SCOPED_TRACE(name);
        Open_Add();
        Test_Driver driver = Driver();
        reach(driver);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer, name);
    }
}

TEST_F(Wizard_Look, TheFormInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        Load();
        Open_Wizard_Screen();
        Open_Add();
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(
            renderer, "AddChannel_InputSetup_Thermocouple_" + std::string(variant.suffix));
    }
}

}  // namespace addchannel_inputsetup_look_test
