#pragma once

// For the settings tests of the home page: the settings pages opened as their buttons open them,
// filled by the program from the stored settings, and three stored channels to choose from.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/clock/Clock.h"
#include "settings/Record_Text.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace home_test {

using namespace platform::xaml;

inline const std::vector<std::wstring> Channel_Names = {L"Volts", L"Door", L"Sum"};

// The UTC start of a test clock that shows this local time. The page's own pauses move a test
// clock on, so a test that reads the time of day back starts it where they cross no minute.
inline platform::File_Time Utc_Of_Local(const platform::System_Time& local) {
    platform::File_Time time = 0;
    EXPECT_TRUE(platform::System_Time_To_File_Time(local, time));
    return platform::Local_File_Time_To_File_Time(time);
}

class Settings_Pages : public Logged_In_Home_Page {
protected:
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Configuration_Manager reader;

    // A settings page opened by the touches that open it, as the operator opens it from the home
    // screen (logged in by touches first when the log-in screen stands; the home key first when another page
    // holds the screen): the button's handler places it through the one opener of the home page and
    // fills it, its lists included, from the stored settings and the channels the page holds. A
    // page the test gave stays where it is and is filled by the same handler. The threshold editor
    // opens from the start-threshold list, which a stored threshold start trigger offers
    // (home_testing::Store_Threshold_Trigger). The display tab's contrast page has no tab a touch
    // reaches (the markup keeps it collapsed): the screen-options tab fills it, hidden, and that
    // page is given.
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open_Page() {
        // The wizard's two pages open together: the one asked for second is there already.
        if constexpr (std::is_same_v<Sub_Page, ::AddChannel_InputSetup> ||
                      std::is_same_v<Sub_Page, ::AddChannel_DataRange>) {
            const auto& open = page->Sub<Sub_Page>();
            if (open && page->Content_Children().Contains(*open)) return open;
        }
        const std::vector<std::wstring_view> touches = Touches_To<Sub_Page>();
        EXPECT_FALSE(touches.empty()) << platform::To_Utf8(Sub_Page_Class<Sub_Page>);
        if (Shown(L"LoginScreen")) {
            Log_In_By_Touches();
            if (HasFatalFailure()) return nullptr;
        }
        Test_Driver driver(page);
        if (!touches.empty() && !Touchable(touches.front())) (void)page->Reset_User_Setting(false, true);
        for (const std::wstring_view touch : touches) {
            const bool tab = touch.starts_with(L"DeviceSettings_");
            if (!(tab ? driver.Set_Checked(touch, true) : driver.Click(touch))) {
                ADD_FAILURE() << "refused: " << platform::To_Utf8(std::wstring(touch));
                return nullptr;
            }
        }
        const std::shared_ptr<Sub_Page>& opened = page->Sub<Sub_Page>();
        EXPECT_TRUE(opened) << platform::To_Utf8(Sub_Page_Class<Sub_Page>);
        return opened;
    }

    bool Touchable(std::wstring_view name) const {
        const auto element = On_Screen(name);
        return element && element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
    }

    // The buttons the operator touches, from the home screen, to open the page (the wizard's first
    // button opens both of its pages; a device-settings tab is checked).
    template <class Sub_Page>
    static std::vector<std::wstring_view> Touches_To() {
        if constexpr (std::is_same_v<Sub_Page, ::AddChannel_InputSetup> ||
                      std::is_same_v<Sub_Page, ::AddChannel_DataRange>)
            return {L"Home_AddChannel"};
        if constexpr (std::is_same_v<Sub_Page, ::AddAlarm>)
            return {L"Home_Settings", L"AlarmSetting", L"AddAlarm"};
        if constexpr (std::is_same_v<Sub_Page, ::TriggerSettings_AddThreshold>)
            return {L"Home_Settings", L"TriggerSetting", L"StartThreshold", L"AddTrigger"};
        if constexpr (std::is_same_v<Sub_Page, ::TriggerSettings>)
            return {L"Home_Settings", L"TriggerSetting"};
        if constexpr (std::is_same_v<Sub_Page, ::DataSessionSettings>)
            return {L"Home_Settings", L"DataSessionSetting"};
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_Language>)
            return {L"Home_Settings", L"DeviceSetting"};
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_ScreenOpt> ||
                      std::is_same_v<Sub_Page, ::DeviceSettings_Contrast>)
            return {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_ScreenOptions"};
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_Communication>)
            return {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_Communication"};
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_Diagnostic>)
            return {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_Diagnostics"};
        if constexpr (std::is_same_v<Sub_Page, ::UserManagement>)
            return {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_UserManagement"};
        return {};
    }

    // The channels the list pages and the entry pages choose from: a voltage input on input 0,
    // a digital input D2 and a virtual channel M4.
    void Store_Channels() {
        Param_Store::Channel_Parameters voltage;
        voltage.Channel_Type = 1;
        voltage.Input_Type = 2;
        voltage.Channel_Number = 0;
        voltage.Virtual_Channel_Number = -1;
        voltage.Decimal_Places = 2;
        voltage.Input_Range_Low = -10;
        voltage.Input_Range_High = 10;
        Param_Store::Channel_Parameters digital = voltage;
        digital.Input_Type = 4;
        digital.Channel_Number = 17;
        Param_Store::Channel_Parameters sum;
        sum.Channel_Type = 0;
        sum.Channel_Number = -1;
        sum.Virtual_Channel_Number = 3;
        const Param_Store::Channel_Parameters* records[] = {&voltage, &digital, &sum};
        for (std::size_t i = 0; i < 3; ++i) {
            Param_Store::Channel_Parameters record = *records[i];
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, Channel_Names[i]));
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
    }

    Param_Store::Channel_Parameters Stored_Channel(int index) {
        Param_Store::Channel_Parameters record;
        (void)mapper->Get_Channel_Data(index, record);
        return record;
    }
};

}  // namespace home_test
