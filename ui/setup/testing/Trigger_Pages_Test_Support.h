#pragma once

// For the trigger pages' tests: the real home page loaded on a device root of its own, with a
// device clock frozen at a known local time, and the trigger pages opened over it as the home
// page opens them, each driven through its own name scope (the home page has names of its own
// that the pages reuse, "HelpScreen" and "textBlock" among them).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock/Test_Clock.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/setup/TriggerSettings.h"
#include "ui/setup/TriggerSettings_AddThreshold.h"
#include "ui/setup/TriggerSettings_ThresholdList.h"

namespace trigger_test {

using namespace platform::xaml;

// 2026-05-10 14:07:09 local time: a Sunday, in a month of 31 days.
inline platform::File_Time Utc_Of_Local(const platform::System_Time& local) {
    platform::File_Time file_time = 0;
    EXPECT_TRUE(platform::System_Time_To_File_Time(local, file_time));
    return platform::Local_File_Time_To_File_Time(file_time);
}
inline const platform::System_Time Frozen_Local{2026, 5, 0, 10, 14, 7, 9, 0};

// The fields a trigger record carries, start then stop, so that a mismatch names them.
inline std::string Describe(const Param_Store::Trigger_Parameters& r) {
    std::string out;
    for (int s = 0; s < 2; ++s) {
        out += (s == 0 ? "start" : " stop");
        out += " type " + std::to_string(r.Event_Type[s]) + " " + std::to_string(r.Hour[s]) + ":" +
               std::to_string(r.Minute[s]) + ":" + std::to_string(r.Second[s]) + " ampm " +
               std::to_string(r.AM_PM[s]) + " date " + std::to_string(r.Day[s]) + "/" +
               std::to_string(r.Month[s]) + "/+" + std::to_string(r.Year[s]) + " weekday " +
               std::to_string(r.Weekday[s]) + " output " + std::to_string(r.Alarm_Output[s]) + " edge " +
               std::to_string(r.External_Edge[s]) + " logic " +
               std::to_string(r.Threshold_Logical_Operation[s]) + ";";
    }
    return out + " repeat " + std::to_string(r.Repeat);
}

class Trigger_Pages : public home_test::Loaded_Home_Page {
protected:
    // Made before the home page (the base's SetUp loads it), so that the page's timers run on it.
    platform::testing::Test_Clock clock{Utc_Of_Local(Frozen_Local)};

    void TearDown() override {
        page->Release_Sub<::TriggerSettings>();
        page->Release_Sub<::TriggerSettings_AddThreshold>();
        page->Release_Sub<::TriggerSettings_ThresholdList>();
        home_test::Loaded_Home_Page::TearDown();
    }

    // The trigger settings page as the settings menu opens it.
    std::shared_ptr<TriggerSettings> Open_Trigger_Settings() {
        // A new page each time, as after the page was let go.
        page->Release_Sub<::TriggerSettings>();
        auto trigger = page->Open_Sub<::TriggerSettings>();
        EXPECT_TRUE(trigger);
        if (trigger) {
            EXPECT_EQ(trigger->Load_Result(), S_OK);
        }
        return trigger;
    }

    // n channel rows "Ch1".. with the given input types (cycled), display range -50 to 150.
    void Add_Channels(std::initializer_list<const wchar_t*> input_types, int decimals = 2) {
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        int i = 0;
        for (const wchar_t* type : input_types) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::wstring(L"CH") + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannelName", L"Ch" + std::to_wstring(i + 1)), S_OK);
            ASSERT_EQ(row->Set_Value(L"InputType", std::wstring(type)), S_OK);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeLow", std::wstring(L"-50.00")), S_OK);
            ASSERT_EQ(row->Set_Value(L"DisplayRangeHigh", std::wstring(L"150.00")), S_OK);
            ASSERT_EQ(row->Set_Value(L"DecimalPlaces", decimals), S_OK);
            (*page->Channel_Rows())->Append(row);
            ++i;
        }
    }

    // A threshold row as the list shows it, appended to the start or stop collection.
    void Add_Threshold_Row(bool start, const std::wstring& number, const std::wstring& name,
                           const std::wstring& detection, const std::wstring& level) {
        page->Make_Threshold_Rows(start);
        const auto& rows = page->Threshold_Rows(start);
        auto row = std::make_shared<Threshold>();
        ASSERT_EQ(row->Initialize(number, name, detection, level), S_OK);
        (*rows)->Append(row);
    }

    static bool Seen(const std::shared_ptr<Element>& element) {
        return element && element->Is_Effectively_Visible();
    }
};

}  // namespace trigger_test
