// The threshold list's toolbar: adding and editing one threshold in the threshold editor, the
// delete question, the way back to the trigger settings, the list's help and its scroll buttons.

#include <optional>
#include <string>

#include "platform/trace/Trace.h"
#include "settings/Area_List.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Enable;
using home_steps::Show;
using platform::xaml::Element;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Visibility;

namespace {

// The list shows this many rows before its scroll buttons move it.
constexpr std::size_t Rows_Before_Scrolling = 4;
// A step against the last direction first jumps from one edge of the rows shown to the other,
// since bringing a row into view scrolls only as far as needed.
constexpr int Rows_Jumped = 5;

void Caption_Tag(const std::shared_ptr<Element>& element, const wchar_t* id) {
    if (element) element->Set_Tag(Message_Text(id));
}

// The shown threshold page when its list holds enough rows for the scroll buttons to act.
std::shared_ptr<::TriggerSettings_ThresholdList> Scrolled_List(const MainPage& page) {
    const auto& list = page.Sub<::TriggerSettings_ThresholdList>();
    return list && list->Rows_Shown() > static_cast<int>(Rows_Before_Scrolling) ? list : nullptr;
}

// The stored threshold that row `at` of the start or stop list shows. The list takes the
// channels' order when it is read at the log-in and keeps the order of the operator's additions
// after, so the row's channel finds the record where the position does not.
std::optional<Param_Store::Threshold_Parameters> Stored_Threshold(bool start, int at,
                                                                  const platform::xaml::Property_Bag& row) {
    Param_Store::Threshold_Parameter_List thresholds;
    (void)Configuration_Setting_Mapper::get_Instance()->Threshold_Parameter_List_Get(start, thresholds);
    const int count =
        Param_Store::Records_In_Use<Param_Store::Threshold_Parameter_List::Capacity>(thresholds.Count);
    const std::wstring name = row.Get_Text(L"ChannelName");
    const auto shown = [&](int i) {
        return Param_Store::Record_Text(thresholds.Records[i].Channel_Name) == name;
    };
    if (at >= 0 && at < count && shown(at)) return thresholds.Records[at];
    for (int i = 0; i < count; ++i) {
        if (shown(i)) return thresholds.Records[i];
    }
    platform::trace::Debug_Output("KAVRIui: the threshold of row " + std::to_string(at) +
                                  " is not in the stored list");
    return std::nullopt;
}

void Set_Heading(const std::shared_ptr<::TriggerSettings_AddThreshold>& editor, const wchar_t* id) {
    if (editor) editor->Set_Title(Message_Text(id));
}

}  // namespace

struct MainPage::Threshold_List_Parts {
    // The shared toolbar as the threshold editor uses it: Save and Cancel.
    static void Show_Editor_Toolbar(MainPage& page) {
        // The editor's toolbar takes the list's place: one toolbar at a time takes the touches.
        Show(page.ThresholdListToolbar, false);
        Show(page.SaveApplyCancelToolbar, true);
        Show(page.Save, true);
        Show(page.Apply, false);
        Caption_Tag(page.Cancel, L"HOME_TBI_114");
        page.Save_Apply_Acts_On(3);
    }
};

HRESULT MainPage::AddTrigger_Click(Element* sender, Routed_Event_Args* args) {
    thresholdEdit_.isThresholdEdit = 0;
    Threshold_List_Parts::Show_Editor_Toolbar(*this);
    if (const auto& form = Open_Sub<::TriggerSettings_AddThreshold>()) {
        Set_Heading(form, L"THR_TEXT_100");
        form->BindData();
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::EditTrigger_Click(Element* sender, Routed_Event_Args* args) {
    thresholdEdit_.isThresholdEdit = 1;
    Threshold_List_Parts::Show_Editor_Toolbar(*this);
    // Created here, the page joins the content area; one that exists is shown as it is.
    if (!Sub<::TriggerSettings_AddThreshold>()) (void)Open_Sub<::TriggerSettings_AddThreshold>();
    if (!Sub<::TriggerSettings_AddThreshold>()) return Handler_Result(sender, args);
    (void)Sub<::TriggerSettings_AddThreshold>()->Go_To_State(
        screen_options::Theme_State_Of(Theme().Theme_Colour()));
    Set_Heading(Sub<::TriggerSettings_AddThreshold>(), L"THR_TEXT_105");
    Sub<::TriggerSettings_AddThreshold>()->BindData();
    // The first checked row of the list shown is the one edited, whole as the settings hold it
    // and Save writes it back: the row shows only its texts.
    if (!Sub<::TriggerSettings_ThresholdList>()) return Handler_Result(sender, args);
    if (const auto [at, row] = Sub<::TriggerSettings_ThresholdList>()->First_Checked_Row(); row) {
        thresholdEdit_.editThresholdIndex = at;
        if (const auto stored = Stored_Threshold(isStartThresholdList.load() == 1, at, *row))
            Sub<::TriggerSettings_AddThreshold>()->Load_Record(&*stored);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeleteTrigger_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar, true);
    // The rows stay as they are checked while the question is open.
    if (Sub<::TriggerSettings_ThresholdList>()) Sub<::TriggerSettings_ThresholdList>()->Enable_List(false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15144"));
    Ask_Delete_Of(3);
    Save_Apply_Acts_On(7);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdListBack_Click(Element* sender, Routed_Event_Args* args) {
    Show(ThresholdListToolbar, false);
    if (Sub<::TriggerSettings_ThresholdList>() &&
        homeContentChildren.Contains(*Sub<::TriggerSettings_ThresholdList>())) {
        Close_Sub<::TriggerSettings_ThresholdList>();
        Release_Sub<::TriggerSettings_ThresholdList>();
    }
    Save_Apply_Acts_On(0);
    if (Sub<::TriggerSettings>()) Sub<::TriggerSettings>()->Set_Visibility(Visibility::Visible);
    Show(SaveApplyCancelToolbar, true);
    Show(Apply, true);
    Show(Save, false);
    Caption_Tag(Cancel, L"HOME_TBI_114");
    Caption_Tag(Apply, L"HOME_TBI_113");
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdListHelp_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::TriggerSettings_ThresholdList>()) Sub<::TriggerSettings_ThresholdList>()->Show_Help();
    Show(BackToolbar, true);
    Help_Shows(21);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    if (const auto list = Scrolled_List(*this)) {
        Scroll_State& s = listScrolls_.thresholdListScroll;
        if (s.row > 0) {
            if (s.direction != -1) {
                s.row -= Rows_Jumped;
                s.direction = -1;
            } else {
                --s.row;
            }
            // Past the first row nothing is brought into view.
            list->Scroll_To(s.row);
        } else {
            s.row = 0;
        }
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    if (const auto list = Scrolled_List(*this)) {
        Scroll_State& s = listScrolls_.thresholdListScroll;
        if (s.row < list->Rows_Shown()) {
            if (s.direction == -1) {
                s.row += Rows_Jumped;
                s.direction = 1;
            } else {
                ++s.row;
            }
            // Past the last row nothing is brought into view.
            list->Scroll_To(s.row);
        }
    }
    return Handler_Result(sender, args);
}
