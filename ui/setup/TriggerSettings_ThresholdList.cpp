#include "ui/setup/TriggerSettings_ThresholdList.h"

#include <string_view>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Bag_Value;
using platform::xaml::Content_Control;
using platform::xaml::Failed;
using platform::xaml::Property_Bag;
using platform::xaml::Routed_Event_Args;

HRESULT TriggerSettings_ThresholdList::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(THRESHOLDLIST_ELEMENTS).Result();
}

HRESULT TriggerSettings_ThresholdList::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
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
    if (!multiThresholdSelect) return;
    const bool value = multiThresholdSelect->Get_Is_Checked();
    const auto main = Setup_Home_Of();
    std::shared_ptr<Row_List<Threshold>> rows;
    if (main) rows = main->Threshold_Rows(main->Shows_Start_Thresholds());
    const std::size_t count = rows ? (*rows)->Size() : 0;
    if (count == 0) multiThresholdSelect->Set_Is_Checked(false);
    // Written past the rows' own check rule (which counts one row at a time), so the class-wide
    // values are set for the whole list afterwards.
    for (std::size_t i = 0; i < count; ++i) (void)(*rows)->Get(i)->Set_Property(L"ThresholdSelected", value);
    Threshold::Set_Checked_Count(value ? static_cast<std::int32_t>(count) : 0);
    Threshold::Set_Last_Selected_Value(value ? 1 : 0);
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Threshold_Select_Event);
    (void)event.Set();
}

void TriggerSettings_ThresholdList::Enable_List(bool enabled) {
    if (multiThresholdSelect) multiThresholdSelect->Set_Is_Enabled(enabled);
    if (ThresholdList) ThresholdList->Set_Is_Enabled(enabled);
}

void TriggerSettings_ThresholdList::Check_Select_All(bool checked) {
    if (multiThresholdSelect) multiThresholdSelect->Set_Is_Checked(checked);
}

void TriggerSettings_ThresholdList::Show_Help(bool shown) {
    using platform::xaml::Visibility;
    if (HelpScreen) HelpScreen->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

void TriggerSettings_ThresholdList::Show_Rows(std::shared_ptr<Property_Bag> context) {
    if (ThresholdList) ThresholdList->Set_Data_Context(std::move(context));
}

int TriggerSettings_ThresholdList::Rows_Shown() const {
    return ThresholdList ? static_cast<int>(ThresholdList->Item_Count()) : 0;
}

void TriggerSettings_ThresholdList::Scroll_To(int row) {
    if (ThresholdList) (void)ThresholdList->Scroll_Into_View(row);
}

std::pair<int, std::shared_ptr<Property_Bag>> TriggerSettings_ThresholdList::First_Checked_Row() const {
    const auto rows = ThresholdList ? ThresholdList->Get_Items_Source() : nullptr;
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        Bag_Value checked;
        if (!row || Failed(row->Get_Value(L"ThresholdSelected", checked))) continue;
        if (const bool* set = std::get_if<bool>(&checked); set != nullptr && *set)
            return {static_cast<int>(i), row};
    }
    return {-1, nullptr};
}
