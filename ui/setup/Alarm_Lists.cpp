// The two alarm pages that only show rows: the active alarms and the alarm history.

#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AlarmHistory.h"

using platform::xaml::HRESULT;
using platform::xaml::Property_Bag;
using platform::xaml::ScrollViewer;
using platform::xaml::Visibility;

namespace {

void Show_Help_Screen(const std::shared_ptr<ScrollViewer>& help, bool shown) {
    if (help) help->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

bool Help_Screen_Shown(const std::shared_ptr<ScrollViewer>& help) {
    return help && help->Get_Visibility() == Visibility::Visible;
}

}  // namespace

HRESULT ActiveAlarm::InitializeComponent() { return BIND_PAGE_ELEMENTS(ACTIVEALARM_ELEMENTS).Result(); }

void ActiveAlarm::Enable_List(bool enabled) {
    if (Alarms) Alarms->Set_Is_Enabled(enabled);
}

void ActiveAlarm::Show_Help(bool shown) { Show_Help_Screen(HelpScreen, shown); }

bool ActiveAlarm::Help_Shown() const { return Help_Screen_Shown(HelpScreen); }

void ActiveAlarm::Show_Rows(std::shared_ptr<Property_Bag> context) {
    if (Alarms) Alarms->Set_Data_Context(std::move(context));
}

HRESULT AlarmHistory::InitializeComponent() { return BIND_PAGE_ELEMENTS(ALARMHISTORY_ELEMENTS).Result(); }

void AlarmHistory::Enable_List(bool enabled) {
    if (AlarmHistoryList) AlarmHistoryList->Set_Is_Enabled(enabled);
}

void AlarmHistory::Show_Help(bool shown) { Show_Help_Screen(HelpScreen, shown); }

bool AlarmHistory::Help_Shown() const { return Help_Screen_Shown(HelpScreen); }

void AlarmHistory::Show_Rows(std::shared_ptr<Property_Bag> context) {
    if (AlarmHistoryList) AlarmHistoryList->Set_Data_Context(std::move(context));
}
