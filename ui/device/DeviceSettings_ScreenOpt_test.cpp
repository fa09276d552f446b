// The screen options page on the home page: each choice acts at once on the home screen's
// counters, the theme of the pages, the live graph's grid, the backlight and the touch panel; the
// record loads and comes back.

#include "ui/device/DeviceSettings_ScreenOpt.h"

#include <gtest/gtest.h>

#include "platform/drivers/Board_State.h"
#include "platform/input/Touch_Panel.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

// Runs the options page against the home page that the base fixture provides as `page`, so a test
// acts through the driver and reads the effect on `page` or in the board's state.
class Screen_Options_Page : public Device_Page_Test {
protected:
    std::shared_ptr<DeviceSettings_ScreenOpt> opt;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Device_Page_Test::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before a page is opened on top of it.
        if (HasFatalFailure()) return;
        Open();
    }

    // May be called again within a test to reopen the page; the driver is then rebuilt for
    // whatever page comes back.
    void Open() {
        opt = Open_Page<DeviceSettings_ScreenOpt>();
        ASSERT_TRUE(opt);
        ASSERT_EQ(opt->Load_Result(), S_OK);
        driver = std::make_unique<Test_Driver>(opt);
    }

    // A field of the board's state, as the backlight and the key click see it.
    static std::uint32_t Board(std::uint32_t platform::board_state::Board_State::*field) {
        // The field is copied while the lock is held. If the lock cannot be taken, the expectation
        // fails and 0 is returned.
        std::uint32_t value = 0;
        auto state = platform::board_state::Board_State_Access::Open();
        EXPECT_TRUE(state.With_Lock([&](platform::board_state::Board_State& s) { value = s.*field; }));
        return value;
    }

    // Gives the current state of the "Background" group as narrow text, so it compares with plain
    // literals and prints readably on failure.
    static std::string State_Of(const std::shared_ptr<UserControl>& control) {
        return platform::To_Utf8(Test_Driver(control).State(L"Background"));
    }
};

TEST_F(Screen_Options_Page, CaptionsListsAndTheStartValues) {
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        // clang-format off
        {L"textBlock", L"Screen Timeout"},
        {L"textBlock1", L"Slide Show Timing"},
        {L"textBlock2", L"Background Color"},
        {L"textBlock3", L"Grid Color"},
        {L"textBlock4", L"Key Sound"},
        {L"textBlock5", L"Brightness"},
        {L"textBlock6", L"Contrast"},
        // clang-format on
    };
    for (const auto& [name, english] : captions)
        EXPECT_EQ(Text(*driver, name), english) << platform::To_Utf8(name);
    EXPECT_EQ(Text(*driver, L"CalibrateScreen_Button", "Content"), L"Calibrate Touch Screen");
    const auto timeout = driver->Find_As<ComboBox>(L"ScreenTimeout");
    // The count is asserted first because entry 5 is read below.
    ASSERT_EQ(timeout->Item_Count(), 6u);
    EXPECT_EQ(timeout->Get_Item_Text(0), L"30 Seconds");
    EXPECT_EQ(timeout->Get_Item_Text(5), L"Never");
    EXPECT_EQ(driver->Find_As<ComboBox>(L"SlideShowTime")->Item_Count(), 5u);
    EXPECT_EQ(driver->Find_As<ComboBox>(L"KeySound")->Get_Item_Text(0), L"Off");
    EXPECT_EQ(driver->Find_As<ComboBox>(L"BackgroundColor")->Item_Count(), 2u);
    EXPECT_EQ(driver->Find_As<ComboBox>(L"GridColor")->Item_Count(), 5u);
    // The first entries apply until the stored options come: 30 s, 5 s, white, blue.
    EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 750.0F);
    // Both counters run at 25 ticks a second: 30 s makes 750 and 5 s makes 125.
    EXPECT_EQ(page->Slide_Show_Ticks(), 125);
    EXPECT_EQ(page->Theme().Theme_Colour(), 1);
    // Contrast is hidden from the operator, though a loaded record still applies it.
    EXPECT_EQ(driver->Find(L"ContrastSlide")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(driver->Find(L"textBlock6")->Get_Visibility(), Visibility::Collapsed);
}

TEST_F(Screen_Options_Page, TheTimeoutAndSlideShowListsSetTheHomeScreensTicks) {
    const int timeouts[] = {750, 1500, 3000, 7500, 15000, 0};  // "Never" stops the automatic lock
    // Entry 0 is already selected when the loop starts, so its 750 may simply be the start value;
    // each later step is a real change.
    for (int index = 0; index < 6; ++index) {
        ASSERT_TRUE(driver->Select(L"ScreenTimeout", index));
        EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), static_cast<float>(timeouts[index])) << index;
    }
    const int slides[] = {125, 250, 375, 500, 750};
    // Runs downwards because entry 0 is selected at the start: beginning with 4 makes each step a
    // change, the one back to 0 included.
    for (int index = 4; index >= 0; --index) {
        ASSERT_TRUE(driver->Select(L"SlideShowTime", index));
        EXPECT_EQ(page->Slide_Show_Ticks(), slides[index]) << index;
    }
    // The device settings left and opened again: the page, kept, shows the period chosen.
    ASSERT_TRUE(driver->Select(L"SlideShowTime", 3));
    // Opening again must return the same page object with entry 3 and its 500 ticks, not the first
    // entry's 125.
    const auto before = opt;
    Open();
    EXPECT_EQ(opt, before);
    EXPECT_EQ(Index(*driver, L"SlideShowTime"), 3);
    EXPECT_EQ(page->Slide_Show_Ticks(), slides[3]);
}

TEST_F(Screen_Options_Page, TheBlackSwatchSwitchesEveryPageAtOnce) {
    // A settings page opened from the home page stands for the pages the theme must reach although
    // they are not the one being operated.
    const std::shared_ptr<UserControl> held = page->Open_Sub<::DataSessionSettings>();
    ASSERT_TRUE(held);
    // Index 1 is the black theme, whose theme number is 0.
    ASSERT_TRUE(driver->Select(L"BackgroundColor", 1));
    EXPECT_EQ(page->Theme().Theme_Colour(), 0);
    EXPECT_EQ(platform::To_Utf8(Test_Driver(page).State(L"Background")), "Black");
    EXPECT_EQ(State_Of(opt), "Black");
    EXPECT_EQ(State_Of(held), "Black");
    // The Graph and Statistics pages the home page holds, whose markup has the theme's states.
    for (const auto& other : Pages_Of(page->Sub<::Graph>(), page->Sub<::Statistics>())) {
        ASSERT_TRUE(other);
        // A page without state groups would have no theme state to compare, so their presence is
        // checked before the state is.
        ASSERT_FALSE(other->State_Groups().empty()) << platform::To_Utf8(other->Get_Name());
        EXPECT_EQ(State_Of(other), "Black") << platform::To_Utf8(other->Get_Name());
    }
    // Switching back shows that the theme goes both ways on the same pages.
    ASSERT_TRUE(driver->Select(L"BackgroundColor", 0));
    EXPECT_EQ(page->Theme().Theme_Colour(), 1);
    EXPECT_EQ(platform::To_Utf8(Test_Driver(page).State(L"Background")), "White");
    EXPECT_EQ(State_Of(held), "White");
    for (const auto& other : Pages_Of(page->Sub<::Graph>(), page->Sub<::Statistics>()))
        EXPECT_EQ(State_Of(other), "White") << platform::To_Utf8(other->Get_Name());
}

TEST_F(Screen_Options_Page, TheGridColourRecoloursTheGraphsGridLinesAtOnceAndTheThemeKeepsIt) {
    // The Graph page, made with the live view when the home page loads, as the markup draws it.
    auto graph = page->Sub<::Graph>();
    ASSERT_TRUE(graph);
    const auto lines = graph->Find<platform::xaml::Path>(L"PlotLines");
    ASSERT_TRUE(lines);
    // Fetches the stroke anew at each call, so it sees the colour even when the grid line's brush
    // has been replaced by another object.
    const auto Line_Colour = [&] { return lines->Get_Stroke()->Get_Color(); };
    EXPECT_EQ(Line_Colour(), Color::From_Argb(0xFF015EABu)) << "the first grid colour before any choice";
    // Entry 0 is selected at the start and comes last here, so each case changes the selection and
    // must recolour the lines itself.
    const std::pair<int, std::uint32_t> cases[] = {
        {2, 0xFF01AB04u}, {1, 0xFFAB0701u}, {3, 0xFFF2FF00u}, {4, 0xFFFFFFFFu}, {0, 0xFF015EABu}};
    for (const auto& [index, argb] : cases) {
        ASSERT_TRUE(driver->Select(L"GridColor", index));
        EXPECT_EQ(Line_Colour(), Color::From_Argb(argb)) << index;
    }
    ASSERT_TRUE(driver->Select(L"GridColor", 4));
    // Goes to black and back to white; the white grid colour chosen above must survive both theme
    // changes.
    for (const int background : {1, 0}) {
        ASSERT_TRUE(driver->Select(L"BackgroundColor", background));
        EXPECT_EQ(Line_Colour(), Color::From_Argb(0xFFFFFFFFu)) << "theme " << background;
    }
    // With the Graph page released, the choice has no lines to recolour and must still go through.
    page->Release_Sub<::Graph>();
    ASSERT_TRUE(driver->Select(L"GridColor", 2)) << "without a Graph page nothing else changes";
}

TEST_F(Screen_Options_Page, BrightnessAndKeySoundReachTheBacklightAndContrastTheContent) {
    using platform::board_state::Board_State;
    // The fraction is dropped, not rounded: 55.7 gives level 55, where rounding would give 56.
    ASSERT_TRUE(driver->Drag_To(L"BrightnessSlide", 55.7));
    EXPECT_EQ(Board(&Board_State::backlight_level), 55u);
    ASSERT_TRUE(driver->Select(L"KeySound", 3));
    EXPECT_EQ(Board(&Board_State::key_click), 3u);
    Param_Store::Screen_Option_Parameters record;
    record.Contrast = 40;
    record.Brightness = 80;
    // Load_Record only moves the sliders; brightness 80 and opacity 40 / 100 = 0.4 arrive through
    // their value handlers.
    opt->Load_Record(&record);
    EXPECT_EQ(Board(&Board_State::backlight_level), 80u);
    EXPECT_DOUBLE_EQ(Home_Element(L"Home_Content")->Get_Opacity(), 0.4);
    // A record that never held a contrast does not hide the content area.
    record.Contrast = 0;
    // The slider moves from 40 to 0, so the handler runs again and maps 0 to full opacity.
    opt->Load_Record(&record);
    EXPECT_DOUBLE_EQ(Home_Element(L"Home_Content")->Get_Opacity(), 1.0);
}

TEST_F(Screen_Options_Page, OnePressCalibratesOnceWithTheKeyboardOff) {
    // The test compares with the count before the press, so earlier calibrations do not matter.
    const std::uint32_t before = platform::input::Calibration_Count();
    // Starts as true so that the check below fails if the routine never runs.
    bool keyboard_during = true;
    platform::input::Set_Calibration_Routine([&] {
        keyboard_during = platform::input::Hardware_Keyboard_Enabled();
        return false;  // a failure is only traced
    });
    ASSERT_TRUE(driver->Click(L"CalibrateScreen_Button"));
    // The routine refers to this test's locals and must be removed before they go out of scope.
    platform::input::Set_Calibration_Routine({});
    // The attempt counts although the routine reported failure, and the keyboard must be on again
    // afterwards all the same.
    EXPECT_EQ(platform::input::Calibration_Count(), before + 1);
    EXPECT_FALSE(keyboard_during);
    EXPECT_TRUE(platform::input::Hardware_Keyboard_Enabled());
}

TEST_F(Screen_Options_Page, TheStoredRecordLoadsAndComesBack) {
    // The eight values set below all differ, so two fields swapped on the way in or out would
    // show.
    Param_Store::Screen_Option_Parameters record;
    record.Screen_Timeout = 5;
    record.Background_Colour = 1;
    record.Grid_Colour = 2;
    record.Slide_Show_Time = 3;
    record.Key_Sound = 4;
    record.Spare_1 = 6;
    record.Brightness = 70;
    record.Contrast = 90;
    // No entry of the time-out list gives 1 tick, so the 0 expected below has to come from loading
    // the record.
    page->Set_Auto_Lock_Ticks(1.0F);
    opt->Load_Record(&record);
    EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 0.0F);
    // Entry 3 of the slide-show list is 500 ticks, and background index 1 is theme 0.
    EXPECT_EQ(page->Slide_Show_Ticks(), 500);
    EXPECT_EQ(page->Theme().Theme_Colour(), 0);
    // The base is an empty record, so the spare fields come back as 0 even though the loaded
    // record held 6 in Spare_1: they are taken from the base, not remembered from loading.
    const auto back = opt->Collect_Record({});
    EXPECT_EQ(back.Screen_Timeout, 5);
    EXPECT_EQ(back.Background_Colour, 1);
    EXPECT_EQ(back.Grid_Colour, 2);
    EXPECT_EQ(back.Slide_Show_Time, 3);
    EXPECT_EQ(back.Key_Sound, 4);
    EXPECT_EQ(back.Spare_1, 0);
    EXPECT_EQ(back.Spare_2, 0);
    EXPECT_EQ(back.Brightness, 70);
    EXPECT_EQ(back.Contrast, 90);
}

}  // namespace
}  // namespace device_test
