// The e-mail form and the display tab's slider page: both load with every named element; the
// e-mail form never shows the stored password and keeps it unless a new one is typed.

#include <gtest/gtest.h>

#include "platform/drivers/Board_State.h"
#include "platform/fs/Wide_Text.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/device/DeviceSettings_Contrast.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

using Email_Page = Device_Page_Test;

Param_Store::Email_Setting_Parameters Stored_Record() {
    Param_Store::Email_Setting_Parameters record;
    const std::u16string password = u"s3cret";
    std::fill(std::begin(record.Login_Password), std::end(record.Login_Password), u'\0');
    std::copy(password.begin(), password.end(), record.Login_Password);
    record.Flag = true;
    return record;
}

TEST_F(Email_Page, TheStoredPasswordIsNeverShownAndStaysUnlessANewOneIsTyped) {
    const auto email = Make_Email_Form();
    ASSERT_TRUE(email);
    ASSERT_EQ(email->Load_Result(), S_OK);
    Test_Driver driver(email);
    const auto stored = Stored_Record();
    email->Load_Record(&stored);
    EXPECT_EQ(Text(driver, L"SMTP_OutgoingServer"), L"smtp.example.com");
    EXPECT_EQ(Text(driver, L"SMTP_PortNumber"), L"999");
    EXPECT_EQ(Text(driver, L"Sender_Address"), L"logger@example.com");
    EXPECT_EQ(Text(driver, L"Email_ID"), L"operator@example.com");
    EXPECT_EQ(Text(driver, L"Login_ID"), L"admin");
    EXPECT_TRUE(driver.Find_As<CheckBox>(L"SSL")->Get_Is_Checked());
    EXPECT_EQ(driver.Find_As<PasswordBox>(L"Login_Password")->Get_Password(), L"");

    // Edited without a password: the stored one is kept.
    driver.Find_As<TextBox>(L"SMTP_PortNumber")->Set_Text(L"");
    ASSERT_TRUE(driver.Type(L"SMTP_PortNumber", L"2525"));
    auto record = email->Collect_Record(stored);
    EXPECT_EQ(std::u16string(record.Port), u"2525");
    EXPECT_EQ(std::u16string(record.Login_Password), u"s3cret");
    // A typed one replaces it; the boxes take no more than the record holds.
    ASSERT_TRUE(driver.Type(L"Login_Password", L"n3w"));
    record = email->Collect_Record(stored);
    EXPECT_EQ(std::u16string(record.Login_Password), u"n3w");
    EXPECT_FALSE(driver.Type(L"Login_ID", std::wstring(30, L'a')));
    EXPECT_EQ(std::u16string(email->Collect_Record(stored).Login_User).size(), 19u);
    EXPECT_EQ(email->SMTP_PortNumber_TextChanged(nullptr, nullptr), static_cast<HRESULT>(0x80070057));
}

// Dragging the sliders leaves the backlight, the screen's look and the stored screen options as
// they were: only the screen options' own Save stores a level.
TEST_F(Email_Page, TheContrastPagesSlidersChangeNothing) {
    const auto contrast = Open_Page<DeviceSettings_Contrast>();
    ASSERT_TRUE(contrast);
    ASSERT_EQ(contrast->Load_Result(), S_OK);
    auto* backlight = &page->Backlight();
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    // The level the board's backlight is driven at, and the one the screen returns to after dimming.
    const auto lit = [] {
        std::uint32_t value = 0;
        auto board = platform::board_state::Board_State_Access::Open();
        EXPECT_TRUE(
            board.With_Lock([&](platform::board_state::Board_State& s) { value = s.backlight_level; }));
        return value;
    };
    const std::uint32_t board_level = lit();
    const std::int32_t level = backlight->Get_Brightness_Level();
    const double opacity = Home_Element(L"Home_Content")->Get_Opacity();
    const auto stored = mapper->Initialize_Screen_Option();
    for (const auto& [slider, to] : {std::pair{L"ContrastSlide", 10.0}, std::pair{L"BrightnessSlide", 1.0},
                                     std::pair{L"BrightnessSlide", 10.0}}) {
        ASSERT_TRUE(Test_Driver{contrast}.Drag_To(slider, to)) << platform::To_Utf8(slider);
        Test_Driver{page}.Run_Pending();
        EXPECT_EQ(lit(), board_level) << platform::To_Utf8(slider);
        EXPECT_EQ(backlight->Get_Brightness_Level(), level) << platform::To_Utf8(slider);
        EXPECT_EQ(Home_Element(L"Home_Content")->Get_Opacity(), opacity) << platform::To_Utf8(slider);
        const auto now = mapper->Initialize_Screen_Option();
        EXPECT_EQ(now.Count, stored.Count);
        EXPECT_EQ(now.Records[0].Brightness, stored.Records[0].Brightness) << platform::To_Utf8(slider);
        EXPECT_EQ(now.Records[0].Contrast, stored.Records[0].Contrast) << platform::To_Utf8(slider);
    }
}

// The two levels of the record the page is given are the ones its sliders show and give back over
// the record they are collected into, and a drag is read back as the slider now stands.
TEST_F(Email_Page, TheContrastPageGivesBackTheLevelsItShows) {
    const auto contrast = Open_Page<DeviceSettings_Contrast>();
    ASSERT_TRUE(contrast);
    Test_Driver driver{contrast};
    const auto brightness = driver.Find_As<Slider>(L"BrightnessSlide");
    const auto level = driver.Find_As<Slider>(L"ContrastSlide");
    ASSERT_TRUE(brightness && level);
    Param_Store::Screen_Option_Parameters base;
    base.Screen_Timeout = 3;
    base.Grid_Colour = 2;
    for (const auto& [b, c] : {std::pair{1, 10}, std::pair{5, 3}, std::pair{10, 1}}) {
        Param_Store::Screen_Option_Parameters record;
        record.Brightness = b;
        record.Contrast = c;
        contrast->Load_Record(&record);
        EXPECT_EQ(brightness->Get_Value(), b);
        EXPECT_EQ(level->Get_Value(), c);
        const auto back = contrast->Collect_Record(base);
        EXPECT_EQ(back.Brightness, b);
        EXPECT_EQ(back.Contrast, c);
        EXPECT_EQ(back.Screen_Timeout, 3) << "a field the page does not show comes from the base";
        EXPECT_EQ(back.Grid_Colour, 2);
    }
    // Without a record the sliders stay where they are.
    contrast->Load_Record(nullptr);
    EXPECT_EQ(brightness->Get_Value(), 10.0);
    EXPECT_EQ(level->Get_Value(), 1.0);
    ASSERT_TRUE(driver.Drag_To(L"ContrastSlide", 7));
    EXPECT_EQ(contrast->Collect_Record({}).Contrast, screen_options::Level_Of(level->Get_Value()));
    EXPECT_EQ(contrast->Collect_Record({}).Brightness, 10);
}

// A page whose markup lacks a named element fails its load with the general failure status.
TEST_F(Email_Page, APageWithoutOneOfItsElementsFailsItsLoad) {
    auto email = std::make_shared<DeviceSettings_Email>();
    ASSERT_EQ(email->Load_Markup_Text(
                  R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
             xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"><Grid x:Name="LayoutRoot"/></UserControl>)"),
              S_OK);
    EXPECT_EQ(email->InitializeComponent(), E_FAIL);
}

}  // namespace
}  // namespace device_test
