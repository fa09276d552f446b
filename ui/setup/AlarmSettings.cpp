/*
 * Readies the alarm table page and answers its header box. Loading binds the elements first,
 * because the captions and the Click handler go to members that the binding fills. A click hands
 * the home page's alarm rows to `Check_Every_Row`, with the property to set and the event to
 * signal.
 */
#include "ui/setup/AlarmSettings.h"

#include "common/Named_Objects.h"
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
    // If the binding found no header box, the page still loads, without a select-all.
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
    // With no home page the call is still made, on a null collection.
    const auto main = Setup_Home_Of();
    (void)Check_Every_Row(main ? main->Alarm_Rows() : nullptr, L"AlarmSelected",
                          named_objects::Alarm_Select_Event);
}
