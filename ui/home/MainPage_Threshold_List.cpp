// The threshold list's toolbar: adding and editing one threshold in the threshold editor, the
// delete question, the way back to the trigger settings, the list's help and its scroll buttons.

#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Enable;
using home_steps::Part_Of;
using home_steps::Show;
using platform::xaml::Bag_Value;
using platform::xaml::Element;
using platform::xaml::Failed;
using platform::xaml::ListBox;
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

// The shared toolbar as the threshold editor uses it: Save and Cancel.
void Show_Editor_Toolbar(MainPage& page) {
    // The editor's toolbar takes the list's place: one toolbar at a time takes the touches.
    Show(page.ThresholdListToolbar, false);
    Show(page.SaveApplyCancelToolbar, true);
    Show(page.Save, true);
    Show(page.Apply, false);
    Caption_Tag(page.Cancel, L"HOME_TBI_114");
    page.saveApplyContext = 3;
}

// The list of the shown threshold page when it holds enough rows for the scroll buttons to act.
std::shared_ptr<ListBox> Scrolled_List(const MainPage& page) {
    const auto list = Part_Of(page.pTS_ThresholdList, &::TriggerSettings_ThresholdList::ThresholdList);
    return list && list->Item_Count() > Rows_Before_Scrolling ? list : nullptr;
}

void Set_Heading(const std::shared_ptr<::TriggerSettings_AddThreshold>& editor, const wchar_t* id) {
    if (const auto heading = Part_Of(editor, &::TriggerSettings_AddThreshold::textBlock))
        heading->Set_Text(Message_Text(id));
}

}  // namespace

HRESULT MainPage::AddTrigger_Click(Element* sender, Routed_Event_Args* args) {
    isThresholdEdit = 0;
    Show_Editor_Toolbar(*this);
    if (!pTS_AddThreshold && pApplication != nullptr)
        pTS_AddThreshold = Create_Sub_Page<::TriggerSettings_AddThreshold>();
    if (pTS_AddThreshold) {
        if (!homeContentChildren.Contains(*pTS_AddThreshold)) (void)homeContentChildren.Add(pTS_AddThreshold);
        (void)pTS_AddThreshold->Go_To_State(themeColour.load() == 1 ? L"White" : L"Black");
        Set_Heading(pTS_AddThreshold, L"THR_TEXT_100");
        pTS_AddThreshold->BindData();
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::EditTrigger_Click(Element* sender, Routed_Event_Args* args) {
    isThresholdEdit = 1;
    Show_Editor_Toolbar(*this);
    // Created here, the page joins the content area; one that exists is shown as it is.
    if (!pTS_AddThreshold && pApplication != nullptr)
        pTS_AddThreshold = Create_Sub_Page<::TriggerSettings_AddThreshold>();
    if (!pTS_AddThreshold) return Handler_Result(sender, args);
    (void)pTS_AddThreshold->Go_To_State(themeColour.load() == 1 ? L"White" : L"Black");
    Set_Heading(pTS_AddThreshold, L"THR_TEXT_105");
    pTS_AddThreshold->BindData();
    // The first checked row of the list shown is the one edited.
    const auto list = Part_Of(pTS_ThresholdList, &::TriggerSettings_ThresholdList::ThresholdList);
    const auto rows = list ? list->Get_Items_Source() : nullptr;
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        Bag_Value checked;
        if (!row || Failed(row->Get_Value(L"ThresholdSelected", checked))) continue;
        if (const bool* set = std::get_if<bool>(&checked); set == nullptr || !*set) continue;
        editThresholdIndex = static_cast<int>(i);
        const std::wstring detection = row->Get_Text(L"detection");
        pTS_AddThreshold->FillDetails(row->Get_Text(L"ChannelName"), &detection, row->Get_Text(L"threshold"));
        break;
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeleteTrigger_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar, true);
    // The rows stay as they are checked while the question is open.
    Enable(Part_Of(pTS_ThresholdList, &::TriggerSettings_ThresholdList::multiThresholdSelect), false);
    Enable(Part_Of(pTS_ThresholdList, &::TriggerSettings_ThresholdList::ThresholdList), false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15144"));
    deleteContext = 3;
    saveApplyContext = 7;
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdListBack_Click(Element* sender, Routed_Event_Args* args) {
    Show(ThresholdListToolbar, false);
    if (pTS_ThresholdList && homeContentChildren.Contains(*pTS_ThresholdList)) {
        (void)homeContentChildren.Remove(pTS_ThresholdList);
        pTS_ThresholdList.reset();
    }
    saveApplyContext = 0;
    if (pTriggerSettings) pTriggerSettings->Set_Visibility(Visibility::Visible);
    Show(SaveApplyCancelToolbar, true);
    Show(Apply, true);
    Show(Save, false);
    Caption_Tag(Cancel, L"HOME_TBI_114");
    Caption_Tag(Apply, L"HOME_TBI_113");
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdListHelp_Click(Element* sender, Routed_Event_Args* args) {
    Show(Part_Of(pTS_ThresholdList, &::TriggerSettings_ThresholdList::HelpScreen), true);
    Show(BackToolbar, true);
    helpContext = 21;
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    if (const auto list = Scrolled_List(*this)) {
        Scroll_State& s = thresholdListScroll;
        if (s.row > 0) {
            if (s.direction != -1) {
                s.row -= Rows_Jumped;
                s.direction = -1;
            } else {
                --s.row;
            }
            // Past the first row nothing is brought into view.
            (void)list->Scroll_Into_View(s.row);
        } else {
            s.row = 0;
        }
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::ThresholdScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    if (const auto list = Scrolled_List(*this)) {
        Scroll_State& s = thresholdListScroll;
        if (s.row < static_cast<int>(list->Item_Count())) {
            if (s.direction == -1) {
                s.row += Rows_Jumped;
                s.direction = 1;
            } else {
                ++s.row;
            }
            // Past the last row nothing is brought into view.
            (void)list->Scroll_Into_View(s.row);
        }
    }
    return Handler_Result(sender, args);
}
