// The home page's markup as the program carries it: every named element in the kind the page
// binds it as, the elements that start collapsed, the visual states the code selects, and a
// copy of the markup without one name, which fails that element only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/xaml/Application.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Elements.h"
#include "ui/home/MainPage_Wiring.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_markup_test {

using namespace platform::xaml;

// One row of the element table: the name as the markup spells it and the kind as the text of the
// kind token. Both views point at string literals, which live as long as the program, so a row can
// be constexpr and copied freely.
struct Named_Kind {
    std::wstring_view name;
    std::string_view kind;
};

// Generated from MAINPAGE_ELEMENTS, so a row added to that list is tested here without another
// edit. The macro turns both arguments into text: a row with kind K and name N becomes {L"N",
// "K"}.
constexpr Named_Kind Element_Set[] = {
#define HOME_MARKUP_ROW(kind, name) {L## #name, #kind},
    MAINPAGE_ELEMENTS(HOME_MARKUP_ROW)
#undef HOME_MARKUP_ROW
};

// The elements that the page resource itself leaves collapsed; every other named element starts
// visible.
const std::set<std::wstring_view> Start_Collapsed = {
    L"ChargerSymbol",
    L"__",
    L"InternalMemory",
    L"USBMemory",
    L"SDMemory",
    L"ResetStat",
    L"RemoteText",
    L"AnnotateToolbar",
    L"btnScrollBarHide",
    L"PageSliderPanel",
    L"reviewModeScrollGrid",
    L"DeviceSettingsToolbar",
    L"DeviceSettings_Display",
    L"DeviceSettings_CalibrateScreen",
    L"UserToolbar",
    L"ThresholdListToolbar",
    L"ChannelListToolbar",
    L"DeleteCancelToolbar",
    L"UpgradeToolbar",
    L"BackToolbar",
    L"Back_ScrollUp",
    L"Back_ScrollDown",
    L"ActiveAlarmToolbar",
    L"SubmitCancelToolbar",
    L"Home_HelpScreen",
    L"HelpScreen_Home",
    L"HelpScreen_Waveform",
    L"HelpScreen_WaveformTable",
    L"HelpScreen_Table",
    L"HelpScreen_Digital",
    L"HelpScreen_Annotate",
    L"Home_MemoryType",
    L"ChangeLanguage",
    L"popupMessageWindow",
    L"eulaPopupMessage",
    L"autoShutdownPopUpMsg",
    L"AdminResetPassword",
    L"LanguageScreen",
    L"ConnectionType",
    L"Ethernet_Connection",
    L"WiFi_Connection",
    L"LoadingScreen",
    // Also closed in the page resource, though the load step closes it anyway: an empty pop-up
    // never shows, not even before the load.
    L"Home_Info",
};

// The page here is a plain UserControl, not a MainPage, so what the tests read comes from the
// markup and the states they select, not from MainPage's own load steps.
class Home_Markup : public ::testing::Test {
protected:
    // Declared before the page on purpose to keep: members are destroyed in reverse order, so the
    // page goes while the application still exists.
    Application app;
    std::shared_ptr<UserControl> page = std::make_shared<UserControl>();

    // A fatal assertion in SetUp keeps GoogleTest from running the test body, so the tests can use
    // the page without asking again whether it loaded.
    void SetUp() override {
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        // The application's dictionary goes in before the page's markup is read, so the shared
        // resources are already there when the page is built.
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        ASSERT_EQ(Load_Kavri_Markup(*page, L"MainPage.xaml"), S_OK) << page->Load_Error();
    }
};

TEST_F(Home_Markup, EveryNamedElementOfThePageIsThereInItsKind) {
    for (const Named_Kind& row : Element_Set) {
        const auto element = page->Find_Name(row.name);
        // Fatal, because the next line dereferences the element. The first missing name therefore
        // ends the test, while a wrong kind below is recorded and the loop goes on to the next
        // row.
        ASSERT_TRUE(element) << Narrow(row.name);
        EXPECT_EQ(Kind_Name(element->Kind()), row.kind) << Narrow(row.name);
    }
}

// Checks the list in both directions: a listed element that starts visible fails, and so does a
// collapsed one that is not listed. Home_Info, for example, must read Collapsed, and an unlisted
// name must read Visible. The loop runs over Element_Set, so an entry of Start_Collapsed counts
// once its name is in that table too.
TEST_F(Home_Markup, TheListedElementsStartCollapsedAndEveryOtherStartsVisible) {
    for (const Named_Kind& row : Element_Set) {
        const auto element = page->Find_Name(row.name);
        ASSERT_TRUE(element) << Narrow(row.name);
        const Visibility expected =
            Start_Collapsed.contains(row.name) ? Visibility::Collapsed : Visibility::Visible;
        EXPECT_EQ(element->Get_Visibility(), expected) << Narrow(row.name);
    }
}

// The groups and states the home screen's code selects by name.
struct State_Group_Case {
    std::wstring_view group;
    std::vector<std::wstring_view> states;
};

// Returns 14 groups: the six written out first, then two for each of the four alarm outputs, one
// for the latch and one for the colour.
std::vector<State_Group_Case> State_Groups() {
    std::vector<State_Group_Case> groups = {
        // clang-format off
        {L"Mode",
         {L"ResetStatistic", L"FreeRunning", L"Armed", L"Logging", L"Remote_Logging", L"Remote_NotLogging", L"Remote_Armed"}},
        {L"Charging_Status", {L"Charging", L"NotCharging"}},
        {L"Battery_Level", {L"_20percent", L"_40percent", L"_60percent", L"_80percent", L"_100percent", L"critical"}},
        {L"LoadingScreenState", {L"Loading", L"NotLoading"}},
        {L"Background", {L"Black", L"White"}},
        {L"Memory", {L"InternalMemory1", L"SDMemory1", L"USBMemory1"}},
        // clang-format on
    };
    // Static because the returned cases hold views into these strings; with a plain local array
    // the views would dangle after the return. Each output has nine names in a fixed order: latch
    // group, its two states, colour group, its five states.
    static const std::wstring names[] = {
        L"A1", L"LatchA1", L"DefaultA1", L"ColorA1", L"HighA1", L"LowA1", L"GreenA1", L"OrangeA1", L"OpenA1",
        L"A2", L"LatchA2", L"DefaultA2", L"ColorA2", L"HighA2", L"LowA2", L"GreenA2", L"OrangeA2", L"OpenA2",
        L"A3", L"LatchA3", L"DefaultA3", L"ColorA3", L"HighA3", L"LowA3", L"GreenA3", L"OrangeA3", L"OpenA3",
        L"A4", L"LatchA4", L"DefaultA4", L"ColorA4", L"HighA4", L"LowA4", L"GreenA4", L"OrangeA4", L"OpenA4",
    };
    // The step of 9 matches the row length above. For n = 2 the row starts at names[18], which is
    // A3, and the last row ends at names[35].
    for (int n = 0; n < 4; ++n) {
        const std::wstring* row = &names[n * 9];
        groups.push_back({row[0], {row[1], row[2]}});
        groups.push_back({row[3], {row[4], row[5], row[6], row[7], row[8]}});
    }
    return groups;
}

// The first check shows that the state exists, the second that it sits in the expected group.
// After HighA2 is selected, for instance, group ColorA2 must report HighA2; a state moved to
// another group passes the first check and fails the second.
TEST_F(Home_Markup, EveryStateTheCodeSelectsIsInItsGroup) {
    for (const State_Group_Case& c : State_Groups()) {
        for (std::wstring_view state : c.states) {
            EXPECT_TRUE(page->Go_To_State(state)) << Narrow(state);
            EXPECT_EQ(page->Get_Current_State(c.group), state) << Narrow(c.group);
        }
    }
}

TEST_F(Home_Markup, EveryStateSetterReachesAnElementOfThePage) {
    // Counts the setters visited. Without the final check that it is above zero, a page with no
    // groups or no setters would pass, since the loops would test nothing.
    std::size_t setters = 0;
    for (const Visual_State_Group& group : page->State_Groups()) {
        for (const Visual_State& state : group.states) {
            for (const State_Setter& setter : state.setters) {
                ++setters;
                const auto target = page->Find_In_Scope(setter.target);
                // The target is tested before Applies is called on it, so a setter with an unknown
                // target is reported as a failure instead of dereferencing null.
                EXPECT_TRUE(target && target->Applies(setter.property))
                    << Narrow(state.name) << " -> " << Narrow(setter.target);
            }
        }
    }
    EXPECT_GT(setters, 0u);
}

// What the states show, each checked against the state that undoes it.
TEST_F(Home_Markup, TheStatesShowWhatTheyStandFor) {
    // Dereferences the found element directly, so a name used with this helper must exist in the
    // page.
    const auto visible = [&](std::wstring_view name) {
        return page->Find_Name(name)->Get_Visibility() == Visibility::Visible;
    };
    // Gives the colour as one number, so colours can be compared and put into a set. Both a
    // property that holds another type of value and an empty brush pointer read as 0.
    const auto brush = [&](std::wstring_view name, Property property) {
        const auto shown = page->Find_Name(name)->Get_Property(property);
        const auto* value = std::get_if<std::shared_ptr<Solid_Color_Brush>>(&shown);
        return value && *value ? (*value)->Get_Color().Argb() : 0u;
    };
    ASSERT_TRUE(page->Go_To_State(L"Charging"));
    EXPECT_TRUE(visible(L"ChargerSymbol"));
    ASSERT_TRUE(page->Go_To_State(L"NotCharging"));
    EXPECT_FALSE(visible(L"ChargerSymbol"));

    // The battery bars: as many as the level, the warning mark only when critical.
    const std::pair<std::wstring_view, int> levels[] = {{L"_20percent", 1},  {L"_40percent", 2},
                                                        {L"_60percent", 3},  {L"_80percent", 4},
                                                        {L"_100percent", 5}, {L"critical", 1}};
    // Ordered from the lowest bar to the highest, because the loop below compares a bar's index
    // with the count of bars expected.
    const std::wstring_view bars[] = {L"_20", L"_40", L"_60", L"_80", L"_100"};
    for (const auto& [state, count] : levels) {
        ASSERT_TRUE(page->Go_To_State(state));
        // At _60percent the count is 3, so bars 0 to 2 (_20, _40, _60) must be visible and _80 and
        // _100 hidden. Every bar is checked in every state, so one left over from the state before
        // is caught.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(visible(bars[i]), i < count) << Narrow(state) << " " << Narrow(bars[i]);
        EXPECT_EQ(visible(L"__"), state == L"critical") << Narrow(state);
    }
    // Relies on critical being the last entry of levels: that state is still selected here, and
    // its fill for the lowest bar must differ from the next bar's.
    EXPECT_NE(brush(L"_20", Property::Fill), brush(L"_40", Property::Fill));  // critical marks the last bar

    ASSERT_TRUE(page->Go_To_State(L"Loading"));
    EXPECT_TRUE(visible(L"LoadingScreen"));
    ASSERT_TRUE(page->Go_To_State(L"NotLoading"));
    EXPECT_FALSE(visible(L"LoadingScreen"));

    // One storage icon at a time.
    const std::wstring_view media[] = {L"InternalMemory", L"SDMemory", L"USBMemory"};
    for (std::wstring_view shown : media) {
        // The state's name is the element's name with a 1 added: SDMemory is shown by SDMemory1.
        ASSERT_TRUE(page->Go_To_State(std::wstring(shown) + L"1"));
        for (std::wstring_view m : media) EXPECT_EQ(visible(m), m == shown) << Narrow(shown);
    }

    // The log states differ in the state mark; the remote ones show "Remote" too.
    std::set<std::uint32_t> marks;
    for (std::wstring_view state : {L"FreeRunning", L"Armed", L"Logging"}) {
        ASSERT_TRUE(page->Go_To_State(state));
        // The set keeps distinct colours, so two states sharing a mark colour would leave it with
        // fewer than three entries.
        marks.insert(brush(L"ellipse", Property::Fill));
        EXPECT_FALSE(visible(L"RemoteText"));
    }
    EXPECT_EQ(marks.size(), 3u);
    for (std::wstring_view state : {L"Remote_Logging", L"Remote_NotLogging", L"Remote_Armed"}) {
        ASSERT_TRUE(page->Go_To_State(state));
        EXPECT_TRUE(visible(L"RemoteText")) << Narrow(state);
    }

    // Each colour of an alarm output is its own, and a latch shows on the button's edge.
    for (int n = 1; n <= 4; ++n) {
        const std::wstring button = L"Alarm" + std::to_wstring(n);
        std::set<std::uint32_t> colours;
        for (std::wstring_view colour : {L"High", L"Low", L"Green", L"Orange", L"Open"}) {
            // Builds names such as HighA3 from the colour and the output's number.
            ASSERT_TRUE(page->Go_To_State(std::wstring(colour) + L"A" + std::to_wstring(n)));
            colours.insert(brush(button, Property::Background));
        }
        EXPECT_EQ(colours.size(), 5u) << Narrow(button);
        // Read before this output's latch state has been selected here, so it is the edge as the
        // page started. DefaultA must bring back that same colour, not just one that differs from
        // the latched edge.
        const std::uint32_t resting = brush(button, Property::BorderBrush);
        ASSERT_TRUE(page->Go_To_State(L"LatchA" + std::to_wstring(n)));
        EXPECT_NE(brush(button, Property::BorderBrush), resting) << Narrow(button);
        ASSERT_TRUE(page->Go_To_State(L"DefaultA" + std::to_wstring(n)));
        EXPECT_EQ(brush(button, Property::BorderBrush), resting) << Narrow(button);
    }
}

TEST_F(Home_Markup, BlackAndWhiteChangeThePageBackgroundsAndTextsTogether) {
    const auto brush = [&](std::wstring_view name, Property property) {
        const auto shown = page->Find_Name(name)->Get_Property(property);
        const auto* value = std::get_if<std::shared_ptr<Solid_Color_Brush>>(&shown);
        return value && *value ? (*value)->Get_Color() : Color{};
    };
    // Light on dark against dark on light.
    const auto lightness = [](Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    // The property in each pair also decides the direction expected: backgrounds go from dark to
    // light, texts from light to dark.
    const std::pair<std::wstring_view, Property> themed[] = {
        // clang-format off
        {L"LayoutRoot", Property::Background},
        {L"Home_Content", Property::Background},
        {L"LoginScreen", Property::Background},
        {L"border", Property::Background},
        {L"Username_Label", Property::Foreground},
        {L"Home_SamplingLabel", Property::Foreground},
        // clang-format on
    };
    ASSERT_TRUE(page->Go_To_State(L"Black"));
    // Black's values have to be stored before White is selected, since the switch replaces the
    // brushes. They keep the table's order, so black[i] belongs to themed[i].
    std::vector<double> black;
    for (const auto& [name, property] : themed) black.push_back(lightness(brush(name, property)));
    ASSERT_TRUE(page->Go_To_State(L"White"));
    for (std::size_t i = 0; i < std::size(themed); ++i) {
        const double white = lightness(brush(themed[i].first, themed[i].second));
        if (themed[i].second == Property::Background) {
            EXPECT_LT(black[i], 64) << Narrow(themed[i].first);
            EXPECT_GT(white, 192) << Narrow(themed[i].first);
        } else {
            EXPECT_GT(black[i], 192) << Narrow(themed[i].first);
            EXPECT_LT(white, 64) << Narrow(themed[i].first);
        }
    }
}

// ---- A copy of the page's markup without one name ----------------------------------------------

class Home_Markup_Copy : public home_test::Home_Page_Root,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(Home_Markup_Copy, LosesOnlyTheElementWhoseNameIsGone) {
    const std::string name = GetParam();
    const auto original = Find_Kavri_Resource(L"MainPage.xaml");
    ASSERT_TRUE(original);
    // Works on its own string, so the erase leaves the stored resource unchanged for the other
    // cases.
    std::string markup(*original);
    // The leading space and both quotes make the match exact: searching for Login does not hit
    // LoginScreen.
    const std::string attribute = " x:Name=\"" + name + "\"";
    const auto at = markup.find(attribute);
    ASSERT_NE(at, std::string::npos);
    markup.erase(at, attribute.size());  // the element stays, without its name
    ASSERT_EQ(markup.find(attribute), std::string::npos) << "named twice";

    // Host makes fatal assertions of its own, which would otherwise end just that function; the
    // wrapper ends this test as well, before the page is used.
    ASSERT_NO_FATAL_FAILURE(Host(MainPage::Create_From_Markup(markup)));
    EXPECT_EQ(page->Load_Result(), E_FAIL);
    for (const Named_Kind& row : Element_Set) {
        // Compares two truths: the element is unbound, and its name is the one removed. They must
        // agree for every row, so both a removed name that is still bound and another element lost
        // with it fail.
        EXPECT_EQ(Bound_Element(*page, row.name) == nullptr, Narrow(row.name) == name) << Narrow(row.name);
    }
    // The rest of the page is whole: captioned, and showing the log-in screen.
    const Test_Driver screen(page);
    EXPECT_EQ(screen.Read(L"Home_Tools", "Tag").value_or(L""), L"Tools");
    EXPECT_EQ(screen.Find(L"LoginScreen")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(screen.Find(L"Home_Tool_Expanded")->Get_Visibility(), Visibility::Collapsed);
}

// An element with a caption and handlers, a pop-up's text, a list, a toolbar of its own and a
// state mark of the status bar.
INSTANTIATE_TEST_SUITE_P(Names, Home_Markup_Copy,
                         ::testing::Values("Home_InfoMessage", "Login", "Home_Log", "LanguageList",
                                           "UserToolbar", "Passowrd_Label", "Status_LogState"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // The value becomes part of the test's name, so a new one must be
                             // unique and made of letters, digits and underscores.
                             return std::string(param.param);
                         });

}  // namespace mainpage_markup_test
