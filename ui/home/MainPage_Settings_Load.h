#pragma once

// The texts that the settings loads put in the home page's lists, as plain functions (every row of
// those lists is made by them), and the lists' contexts the loads make.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"
#include "platform/xaml/Property_Bag.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"

// An alarm history row's time of detection, from the record's local time: "h:m:s d/m/yyyy" and a
// line break, each number without leading zeros, as the history list has always shown it.
std::wstring Alarm_History_Time_Text(const platform::System_Time& local);

// Texts of the settings loads; a number outside its table gives an empty text.
std::wstring Channel_Number_Text(const Param_Store::Channel_Parameters& channel);
std::wstring Alarm_Threshold_Text(const Param_Store::Alarm_Parameters& alarm);
// The threshold column of an alarm row for a window detection, low level first: the one form of
// the loaded rows and of the rows the alarm editor adds or edits.
std::wstring Alarm_Window_Text(std::wstring_view low, std::wstring_view high);
std::wstring Threshold_Level_Text(const Param_Store::Threshold_Parameters& threshold);
// The shortest sample interval (ms) the front end keeps up with for that many physical slots in
// use; a reload raises a shorter interval to it.
int Minimum_Sample_Interval(int used_slots);

// A row of the channel list as the loads make it from the record as the list shows it
// (channel_view::As_Shown of the stored one): every property the row carries but its check.
std::shared_ptr<InputChannel> Channel_Row_Of(const Param_Store::Channel_Parameters& record);
// A row of the alarm list and of a threshold list as the loads make it from the stored record;
// `channels` (the channel list's rows) name the channel. The reload of a PC's change compares the
// rows shown with these.
std::shared_ptr<::AlarmSetting> Alarm_Row_Of(const Param_Store::Alarm_Parameters& alarm,
                                             const Row_List<InputChannel>* channels);
std::shared_ptr<Threshold> Threshold_Row_Of(const Param_Store::Threshold_Parameters& threshold,
                                            const Row_List<InputChannel>* channels);

// The contexts the settings pages' lists are bound to, and the alarm lists beside the alarm list.
// UI thread only: the settings loads and the pages' openers make them, the saves and deletes
// change their rows, the page's reset lets them go.
struct Setting_Rows {
    std::shared_ptr<platform::xaml::Property_Bag> m_pChannelListContext;
    std::shared_ptr<Row_List<::AlarmSetting>> m_pAlarmHistoryCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pAlarmData, m_pAlarmHistoryContext;
    std::shared_ptr<platform::xaml::Property_Bag> m_pStartThresholdContext, m_pStopThresholdContext;
    // The four alarm lists beside the alarm list (one of them filled by the alarm list's enable).
    std::array<std::shared_ptr<Row_List<::AlarmSetting>>, 4> extraAlarmCollections;
};
