// The two alarm pages that only show rows: the active alarms and the alarm history.

#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AlarmHistory.h"

using platform::xaml::HRESULT;
using platform::xaml::Property_Bag;

HRESULT ActiveAlarm::InitializeComponent() { return BIND_PAGE_ELEMENTS(ACTIVEALARM_ELEMENTS).Result(); }

void ActiveAlarm::Enable_List(bool enabled) {
    if (Alarms) Alarms->Set_Is_Enabled(enabled);
}

void ActiveAlarm::Show_Rows(std::shared_ptr<Property_Bag> context) {
    if (Alarms) Alarms->Set_Data_Context(std::move(context));
}

HRESULT AlarmHistory::InitializeComponent() { return BIND_PAGE_ELEMENTS(ALARMHISTORY_ELEMENTS).Result(); }

void AlarmHistory::Enable_List(bool enabled) {
    if (AlarmHistoryList) AlarmHistoryList->Set_Is_Enabled(enabled);
}

void AlarmHistory::Show_Rows(std::shared_ptr<Property_Bag> context) {
    if (AlarmHistoryList) AlarmHistoryList->Set_Data_Context(std::move(context));
}
