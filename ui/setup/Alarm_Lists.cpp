// The two alarm pages that only show rows: the active alarms and the alarm history.

#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AlarmHistory.h"

using namespace platform::xaml;

std::shared_ptr<UserControl> ActiveAlarm::Create() { return setup_pages::Create_Page<ActiveAlarm>(L"ActiveAlarm.xaml"); }

HRESULT ActiveAlarm::InitializeComponent() {
    bool all = true;
    ACTIVEALARM_ELEMENTS(SETUP_PAGE_BIND)
    return all ? S_OK : E_FAIL;
}

std::shared_ptr<UserControl> AlarmHistory::Create() { return setup_pages::Create_Page<AlarmHistory>(L"AlarmHistory.xaml"); }

HRESULT AlarmHistory::InitializeComponent() {
    bool all = true;
    ALARMHISTORY_ELEMENTS(SETUP_PAGE_BIND)
    return all ? S_OK : E_FAIL;
}
