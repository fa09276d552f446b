#pragma once

// For the settings tests of the home page: the settings pages opened as their buttons open them,
// filled by the program from the stored settings, and three stored channels to choose from.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/clock/Clock.h"
#include "settings/Record_Text.h"
#include "ui/home/MainPage_Page_Fixture.h"
#include "ui/home/MainPage_Page_Steps.h"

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

    // A settings page opened by the handler its button runs, as the program opens it: the one
    // opener of the home page places it, and the handler fills it, its lists included, from the
    // stored settings and the channels the page holds. A page the test gave stays where it is
    // and is filled by the same handler.
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open_Page() {
        const auto opener = Opener_Of<Sub_Page>();
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_ScreenOpt> ||
                      std::is_same_v<Sub_Page, ::DeviceSettings_Contrast>) {
            // A device-settings tab, checked as a touch checks it (the display tab, which the
            // markup keeps collapsed, included): the tab left is unchecked first and stores its page.
            const auto& tab = std::is_same_v<Sub_Page, ::DeviceSettings_Contrast>
                                  ? page->DeviceSettings_Display
                                  : page->DeviceSettings_ScreenOptions;
            tab->Set_Is_Checked(false);
            tab->Set_Is_Checked(true);
        } else if (opener != nullptr) {
            (void)(page.get()->*opener)(nullptr, nullptr);
        }
        const std::shared_ptr<Sub_Page>& opened = page->Sub<Sub_Page>();
        EXPECT_TRUE(opener != nullptr && opened) << platform::To_Utf8(Sub_Page_Class<Sub_Page>);
        return opened;
    }

    using Handler = HRESULT (MainPage::*)(Element*, Routed_Event_Args*);

    // The handler of the button that opens the page (the wizard's opens both of its pages).
    template <class Sub_Page>
    static Handler Opener_Of() {
        if constexpr (std::is_same_v<Sub_Page, ::AddChannel_InputSetup> ||
                      std::is_same_v<Sub_Page, ::AddChannel_DataRange>)
            return &MainPage::Home_AddChannel_Click;
        if constexpr (std::is_same_v<Sub_Page, ::AddAlarm>) return &MainPage::AddAlarm_Click;
        if constexpr (std::is_same_v<Sub_Page, ::TriggerSettings_AddThreshold>)
            return &MainPage::AddTrigger_Click;
        if constexpr (std::is_same_v<Sub_Page, ::TriggerSettings>) return &MainPage::TriggerSetting_Click;
        if constexpr (std::is_same_v<Sub_Page, ::DataSessionSettings>)
            return &MainPage::DataSessionSetting_Click;
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_Language>)
            return &MainPage::DeviceSetting_Click;
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_ScreenOpt>)
            return &MainPage::DeviceSettings_ScreenOptions_Checked;
        if constexpr (std::is_same_v<Sub_Page, ::DeviceSettings_Contrast>)
            return &MainPage::DeviceSettings_Display_Checked;
        if constexpr (std::is_same_v<Sub_Page, ::UserManagement>)
            return &MainPage::DeviceSettings_UserManagement_Checked;
        return nullptr;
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
