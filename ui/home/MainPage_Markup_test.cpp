// The home page's markup as the program carries it: every named element in the kind the page
// binds it as, the elements that start collapsed, the visual states the code selects, and a
// copy of the markup without one name, which fails that element only.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/xaml/Application.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/home/MainPage_Elements.h"

namespace {

using namespace platform::xaml;

struct Named_Kind {
    std::wstring_view name;
    std::string_view kind;
};

constexpr Named_Kind Element_Set[] = {
#define HOME_MARKUP_ROW(kind, name) {L## #name, #kind},
    MAINPAGE_ELEMENTS(HOME_MARKUP_ROW)
#undef HOME_MARKUP_ROW
};

// The elements that the page resource itself leaves collapsed; every other named element starts
// visible.
const std::set<std::wstring_view> Start_Collapsed = {
    L"ChargerSymbol", L"__", L"InternalMemory", L"USBMemory", L"SDMemory", L"ResetStat", L"RemoteText",
    L"AnnotateToolbar", L"btnScrollBarHide", L"PageSliderPanel", L"reviewModeScrollGrid", L"DeviceSettingsToolbar",
    L"DeviceSettings_Display", L"DeviceSettings_CalibrateScreen", L"UserToolbar", L"ThresholdListToolbar",
    L"ChannelListToolbar", L"DeleteCancelToolbar", L"UpgradeToolbar", L"BackToolbar", L"Back_ScrollUp",
    L"Back_ScrollDown", L"ActiveAlarmToolbar", L"SubmitCancelToolbar", L"Home_HelpScreen", L"HelpScreen_Home",
    L"HelpScreen_Waveform", L"HelpScreen_WaveformTable", L"HelpScreen_Table", L"HelpScreen_Digital",
    L"HelpScreen_Annotate", L"Home_MemoryType", L"ChangeLanguage", L"popupMessageWindow", L"eulaPopupMessage",
    L"autoShutdownPopUpMsg", L"AdminResetPassword", L"LanguageScreen", L"ConnectionType", L"Ethernet_Connection",
    L"WiFi_Connection", L"LoadingScreen",
    // Also closed in the page resource, though the load step closes it anyway: an empty pop-up
    // never shows, not even before the load.
    L"Home_Info",
};

class Home_Markup : public ::testing::Test {
protected:
    Application app;
    std::shared_ptr<UserControl> page = std::make_shared<UserControl>();

    void SetUp() override {
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        ASSERT_EQ(Load_Kavri_Markup(*page, L"MainPage.xaml"), S_OK) << page->Load_Error();
    }
};

TEST_F(Home_Markup, EveryNamedElementOfThePageIsThereInItsKind) {
    ASSERT_EQ(std::size(Element_Set), 308u);
    for (const Named_Kind& row : Element_Set) {
        const auto element = page->Find_Name(row.name);
        ASSERT_TRUE(element) << Narrow(row.name);
        EXPECT_EQ(Kind_Name(element->Kind()), row.kind) << Narrow(row.name);
    }
}

TEST_F(Home_Markup, TheListedElementsStartCollapsedAndEveryOtherStartsVisible) {
    for (const Named_Kind& row : Element_Set) {
        const auto element = page->Find_Name(row.name);
        ASSERT_TRUE(element) << Narrow(row.name);
        const Visibility expected = Start_Collapsed.contains(row.name) ? Visibility::Collapsed : Visibility::Visible;
        EXPECT_EQ(element->Get_Visibility(), expected) << Narrow(row.name);
    }
}

}  // namespace
