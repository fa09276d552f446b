#pragma once

// For the settings tests of the home page: the settings pages opened as their openers open them,
// with the entries their classes give their lists, and three stored channels to choose from.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "settings/Record_Text.h"
#include "ui/home/MainPage_Page_Fixture.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace home_test {

using namespace platform::xaml;

// The entries a page's class puts into one of its lists; a list without entries refuses every
// selection.
inline void Fill_List(const std::shared_ptr<UserControl>& sub, std::wstring_view name,
                      const std::vector<std::wstring>& texts) {
    const auto list = sub->Find<Items_Control>(name);
    ASSERT_TRUE(list) << platform::To_Utf8(name);
    list->Get_Items().Clear();
    for (const std::wstring& text : texts) {
        auto item = std::make_shared<ComboBoxItem>();
        item->Set_Content(text);
        ASSERT_TRUE(list->Get_Items().Add(item));
    }
}

inline std::vector<std::wstring> Numbered(int count, std::wstring_view prefix = L"") {
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i) texts.push_back(std::wstring(prefix) + std::to_wstring(i));
    return texts;
}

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

    // A settings page as its opener shows it, with its lists' entries.
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open_Page() {
        const std::wstring_view class_name = Sub_Page_Class<Sub_Page>;
        // One the test gave stays where it is; the home page opens the others.
        std::shared_ptr<Sub_Page> member = page->Sub<Sub_Page>();
        if (!member) member = page->Open_Sub<Sub_Page>();
        EXPECT_TRUE(member) << platform::To_Utf8(class_name);
        if (!member) return nullptr;
        member->Set_Visibility(Visibility::Visible);
        const std::map<std::wstring_view, std::vector<std::wstring>> lists = {
            // channel wizard
            {L"InputType", {L"Temperature", L"Strain Gauge", L"Voltage", L"Current", L"Digital"}},
            {L"SensorType", Numbered(3)},
            {L"SensorRange", Numbered(18)},
            {L"ChannelNumber", Numbered(16)},
            {L"ChannelColor", Numbered(20)},
            {L"Channel1", Channel_Names},
            {L"Channel2", Channel_Names},
            {L"Operator", {L"+", L"-", L"*", L"/"}},
            {L"VirtualChannelNumberComboBox", Numbered(16, L"M")},
            {L"InputRangeVoltage", Numbered(8)},
            {L"DecimalPlaces", Numbered(5)},
            {L"InputUnitType", Numbered(18)},
            {L"EnggUnitType", Numbered(2)},
            {L"EnggUnit", {L"V", L"mV", L"kV"}},
            {L"AvgFilter", Numbered(6)},
            // threshold and alarm entry
            {L"ThresholdChannelSelect", Channel_Names},
            {L"ThresholdType", {L"High", L"Low", L"Window In", L"Window Out", L"Open Sensor"}},
            {L"ChannelListAlarm", Channel_Names},
            {L"AlarmType", {L"High", L"Low", L"Window In", L"Window Out", L"Open Sensor"}},
            // trigger
            {L"StartTriggerType", Numbered(7)},
            {L"StopTriggerType", Numbered(7)},
            {L"Start_AM_PM_Selector", {L"AM", L"PM"}},
            {L"Stop_AM_PM_Selector", {L"AM", L"PM"}},
            {L"day", Numbered(31)},
            {L"month", Numbered(12)},
            {L"year", Numbered(10)},
            {L"StopDay", Numbered(31)},
            {L"StopMonth", Numbered(12)},
            {L"StopYear", Numbered(10)},
            // data session
            {L"SamplingRate", Numbered(14, L"rate ")},
            {L"LoggingRate", Numbered(14, L"every ")},
            {L"LoggingMode", Numbered(2)},
            {L"FileType", Numbered(2)},
            {L"FileLocation", {L"USB", L"SD", L"Internal"}},
            {L"FileCreation", Numbered(2)},
            {L"FileNaming", {L"Auto", L"Custom"}},
            {L"SelectFile", Numbered(4)},
            // language, date and time
            {L"Language", Numbered(9)},
            {L"Day", Numbered(31)},
            {L"Month", Numbered(12)},
            {L"Year", {}},
            {L"Time_Hour", Numbered(24)},
            {L"Time_Minute", Numbered(60)},
            {L"AM_PM_Selector", {L"AM", L"PM"}},
            // screen options
            {L"ScreenTimeout", Numbered(6)},
            {L"SlideShowTime", Numbered(5)},
            {L"BackgroundColor", Numbered(3)},
            {L"GridColor", Numbered(5)},
            {L"KeySound", Numbered(2)},
            // users
            {L"RoleList", {L"Admin", L"Normal"}},
        };
        for (const auto& [name, texts] : lists) {
            if (member->template Find<Items_Control>(name)) Fill_List(member, name, texts);
        }
        return member;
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
