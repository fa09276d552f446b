#pragma once

// The pages the home page shows over its content area, each held by its own class. A page is
// made through the application's class table under its class's name.

#include <array>
#include <memory>
#include <string_view>

#include "platform/xaml/UserControl.h"

#include "ui/device/DataSessionSettings.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/device/DeviceSettings_Communication.h"
#include "ui/device/DeviceSettings_Contrast.h"
#include "ui/device/DeviceSettings_Diagnostic.h"
#include "ui/device/DeviceSettings_Language.h"
#include "ui/device/DeviceSettings_ScreenOpt.h"
#include "ui/device/UserManagement.h"
#include "ui/review/Graph.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewModeDispCh.h"
#include "ui/review/Statistics.h"
#include "ui/review/StoredFiles.h"
#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AddAlarm.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"
#include "ui/setup/AlarmHistory.h"
#include "ui/setup/AlarmSettings.h"
#include "ui/setup/ChannelList.h"
#include "ui/setup/DisplayChannelSelect.h"
#include "ui/setup/TriggerSettings.h"
#include "ui/setup/TriggerSettings_AddThreshold.h"
#include "ui/setup/TriggerSettings_ThresholdList.h"

// The name a page's class has in the application's class table; only the pages above have one.
template <class Page>
inline constexpr std::wstring_view Sub_Page_Class = Page::Home_Sub_Page_Has_No_Class_Name;

#define HOME_SUB_PAGE(page) \
    template <>             \
    inline constexpr std::wstring_view Sub_Page_Class<page> = L"" #page;
HOME_SUB_PAGE(ActiveAlarm)
HOME_SUB_PAGE(AddAlarm)
HOME_SUB_PAGE(AddChannel_DataRange)
HOME_SUB_PAGE(AddChannel_InputSetup)
HOME_SUB_PAGE(AlarmHistory)
HOME_SUB_PAGE(AlarmSettings)
HOME_SUB_PAGE(ChannelList)
HOME_SUB_PAGE(DataSessionSettings)
HOME_SUB_PAGE(DeviceSettings_About)
HOME_SUB_PAGE(DeviceSettings_Communication)
HOME_SUB_PAGE(DeviceSettings_Contrast)
HOME_SUB_PAGE(DeviceSettings_Diagnostic)
HOME_SUB_PAGE(DeviceSettings_Language)
HOME_SUB_PAGE(DeviceSettings_ScreenOpt)
HOME_SUB_PAGE(DisplayChannelSelect)
HOME_SUB_PAGE(Graph)
HOME_SUB_PAGE(ReviewMode)
HOME_SUB_PAGE(ReviewModeDispCh)
HOME_SUB_PAGE(Statistics)
HOME_SUB_PAGE(StoredFiles)
HOME_SUB_PAGE(TriggerSettings)
HOME_SUB_PAGE(TriggerSettings_AddThreshold)
HOME_SUB_PAGE(TriggerSettings_ThresholdList)
HOME_SUB_PAGE(UserManagement)
#undef HOME_SUB_PAGE

// Sub-pages of different classes as the one kind the content area holds.
template <class... Sub_Pages>
std::array<std::shared_ptr<platform::xaml::UserControl>, sizeof...(Sub_Pages)> Pages_Of(
    const std::shared_ptr<Sub_Pages>&... pages) {
    return {pages...};
}
