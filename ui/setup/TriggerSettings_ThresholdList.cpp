/*
 * Binds the elements of the threshold list page, puts captions on them and lets the header box
 * check or clear the rows on view. Binding comes first in loading, because the captions and the
 * click handler reach the elements through the bound members. The rows belong to the home page, so
 * a click asks it for the collection on view and writes the new mark into that collection's
 * selection.
 */
#include "ui/setup/TriggerSettings_ThresholdList.h"

#include <string_view>

#include "common/Named_Objects.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Routed_Event_Args;

HRESULT TriggerSettings_ThresholdList::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(THRESHOLDLIST_ELEMENTS).Result();
}

HRESULT TriggerSettings_ThresholdList::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    // A box that was not bound gets no handler; captions are still set and the result of the
    // binding still goes back to the caller.
    if (multiThresholdSelect) {
        multiThresholdSelect->Click.Add(
            [this](Element&, Routed_Event_Args&) { multiThresholdSelect_Click(); });
    }
    return hr;
}

void TriggerSettings_ThresholdList::Set_Captions() {
    static const page_captions::Caption_Row<TriggerSettings_ThresholdList> Captions[] = {
        {&TriggerSettings_ThresholdList::Logical_OR, L"THR_CONTENT_100"},
        {&TriggerSettings_ThresholdList::Logical_AND, L"THR_CONTENT_101"},
        {&TriggerSettings_ThresholdList::Edge_OR, L"THR_CONTENT_102"},
        {&TriggerSettings_ThresholdList::Edge_AND, L"THR_CONTENT_103"},
        {&TriggerSettings_ThresholdList::ChannelNumber_Label, L"CHN_TEXT_102"},
        {&TriggerSettings_ThresholdList::ChannelName_Label, L"CHN_TEXT_104"},
        {&TriggerSettings_ThresholdList::ThresholdType_Label, L"THR_TEXT_102"},
        {&TriggerSettings_ThresholdList::Threshold_Label, L"2405"},
    };
    page_captions::Set_Captions(*this, Captions);
}

void TriggerSettings_ThresholdList::multiThresholdSelect_Click() {
    const auto main = Setup_Home_Of();
    std::shared_ptr<Row_List<Threshold>> rows;
    // The home page picks the start or the stop collection. Without a home page `rows` stays null,
    // which the callback tests before it uses it.
    if (main) rows = main->Threshold_Rows(main->Shows_Start_Thresholds());
    (void)Check_Every_Row(rows, L"ThresholdSelected", named_objects::Threshold_Select_Event,
                          [&](bool checked) {
                              if (rows) rows->Selection().Set_Last_Selected_Value(checked ? 1 : 0);
                              // An empty list keeps no mark.
                              if (!rows || (*rows)->Size() == 0) multiThresholdSelect->Set_Is_Checked(false);
                          });
}
