// The two alarm pages that only show rows: the active alarms and the alarm history. Their list
// and help operations are `List_Page`'s.

#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AlarmHistory.h"

using platform::xaml::HRESULT;

HRESULT ActiveAlarm::InitializeComponent() { return BIND_PAGE_ELEMENTS(ACTIVEALARM_ELEMENTS).Result(); }

HRESULT AlarmHistory::InitializeComponent() { return BIND_PAGE_ELEMENTS(ALARMHISTORY_ELEMENTS).Result(); }
