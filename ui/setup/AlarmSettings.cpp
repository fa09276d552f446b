#include "ui/setup/AlarmSettings.h"

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;

HRESULT AlarmSettings::InitializeComponent() { return BIND_PAGE_ELEMENTS(ALARMSETTINGS_ELEMENTS).Result(); }

HRESULT AlarmSettings::OnLoaded() {
    (void)InitializeComponent();
    Set_Captions();
    if (SelectAllAlarm)
        SelectAllAlarm->Click.Add([this](Element&, Routed_Event_Args&) { SelectAllAlarm_Click(); });
    return S_OK;
}

void AlarmSettings::Set_Captions() {
    static const page_captions::Caption_Row<AlarmSettings> Captions[] = {
        {&AlarmSettings::ChannelNumber_Label, L"CHN_TEXT_102"},
        {&AlarmSettings::ChannelName_Label, L"CHN_TEXT_104"},
        {&AlarmSettings::AlarmType_Label, L"ALM_TEXT_201"},
        {&AlarmSettings::Threshold_Label, L"ALM_TEXT_202"},
        {&AlarmSettings::Hysteresis_Label, L"ALM_TEXT_206"},
        {&AlarmSettings::SensorCheck_Label, L"ALM_CONTENT_206"},
        {&AlarmSettings::AlarmOutput_Label, L"TRG_TEXT_103"},
        {&AlarmSettings::Action_Label, L"ALM_TEXT_209"},
    };
    page_captions::Set_Captions(*this, Captions);
}

void AlarmSettings::SelectAllAlarm_Click() {
    if (!SelectAllAlarm) return;
    const bool state = SelectAllAlarm->Get_Is_Checked();
    const auto main = Setup_Home_Of();
    const auto& rows = main ? main->Alarm_Rows() : nullptr;
    const std::size_t n = rows ? (*rows)->Size() : 0;
    // Past the row's own check rule (which counts one row at a time and signals per row): the
    // count is set for the whole list afterwards and the event once.
    for (std::size_t i = 0; i < n; ++i) (void)(*rows)->Get(i)->Set_Property(L"AlarmSelected", state);
    ::AlarmSetting::Set_Checked_Count(state ? static_cast<std::int32_t>(n) : 0);
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Alarm_Select_Event);
    (void)event.Set();
}

void AlarmSettings::Enable_List(bool enabled) {
    Enable_Select_All(enabled);
    if (Alarms) Alarms->Set_Is_Enabled(enabled);
}

void AlarmSettings::Enable_Select_All(bool enabled) {
    if (SelectAllAlarm) SelectAllAlarm->Set_Is_Enabled(enabled);
}

void AlarmSettings::Check_Select_All(bool checked) {
    if (SelectAllAlarm) SelectAllAlarm->Set_Is_Checked(checked);
}

void AlarmSettings::Show_Help(bool shown) {
    using platform::xaml::Visibility;
    if (HelpScreen) HelpScreen->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

void AlarmSettings::Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context) {
    if (Alarms) Alarms->Set_Data_Context(std::move(context));
}

int AlarmSettings::Rows_Shown() const { return Alarms ? static_cast<int>(Alarms->Item_Count()) : 0; }

std::shared_ptr<platform::xaml::Observable_Collection_Base> AlarmSettings::Rows() const {
    return Alarms ? Alarms->Get_Items_Source() : nullptr;
}

void AlarmSettings::Scroll_To(int row) {
    if (Alarms) (void)Alarms->Scroll_Into_View(row);
}
