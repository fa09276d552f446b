// The alarm list's handlers: the alarm table's toolbar (Back, Add, Edit, Delete, Enable,
// Disable, Help, scrolling), the active-alarm page's toolbar with the history, the status bar's
// four alarm buttons with their pop-up, and the delete bar's Cancel. Enable and Disable store the
// checked alarms' enable flags, then tell the acquisition engine once, which reads them.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/trace/Trace.h"
#include "settings/Area_List.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Screen_Option_Rules.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Enable;
using home_steps::Give_Content_To_Page;
using home_steps::Rows_In_View;
using home_steps::Show;
using home_steps::Visible;
using platform::xaml::Observable_Collection_Base;
using platform::xaml::Property_Bag;
using platform::xaml::Routed_Event_Args;

namespace {

// The alarm lists that a pending delete keeps still, on whichever of the pages exist.
void Enable_Alarm_Lists(MainPage& page, bool enabled) {
    if (page.Sub<::AlarmSettings>()) page.Sub<::AlarmSettings>()->Enable_List(enabled);
    if (page.Sub<::AlarmHistory>()) page.Sub<::AlarmHistory>()->Enable_List(enabled);
    if (page.Sub<::AddAlarm>()) page.Sub<::AddAlarm>()->Enable_Channel_List(enabled);
    if (page.Sub<::ActiveAlarm>()) page.Sub<::ActiveAlarm>()->Enable_List(enabled);
}

// The heading comes from the message table by its ID, so Add and Edit share one editor under two
// titles. With no editor open, nothing happens.
void Set_Editor_Title(MainPage& page, const wchar_t* id) {
    if (page.Sub<::AddAlarm>()) page.Sub<::AddAlarm>()->Set_Title(Message_Text(id));
}

// A null row counts as unchecked, so a handler that skips on this test can use the row afterwards
// without a null check of its own.
bool Is_Checked_Row(const std::shared_ptr<Property_Bag>& row) {
    return row && row->Get_Bool(L"AlarmSelected");
}

// The alarm's output 0-3 from the row's "AlarmOutput" text; -1 for "None" or any other text.
int Output_Of(const std::wstring& text) {
    // A single character from "1" to "4" maps to the zero-based output: "3" gives 2, while "0",
    // "12" and an empty text give -1.
    if (text.size() != 1 || text[0] < L'1' || text[0] > L'4') return -1;
    return text[0] - L'1';
}

// Alarm `index` of the library's list; none when the list has no such alarm.
std::optional<Param_Store::Alarm_Parameters> Stored_Alarm(int index) {
    // The list is read afresh on each call and the answer is a copy, so a caller can change the
    // record freely; nothing reaches the settings until it calls Alarm_Param_Set.
    Param_Store::Alarm_Parameter_List alarms;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(alarms);
    // Valid indices run from 0 to count - 1: with three records in use, 2 is the last one found,
    // and both 3 and -1 give none.
    const int count = Param_Store::Records_In_Use<Param_Store::Alarm_Parameter_List::Capacity>(alarms.Count);
    if (index < 0 || index >= count) {
        platform::trace::Debug_Output("KAVRIui: alarm " + std::to_string(index) +
                                      " is not in the stored list");
        return std::nullopt;
    }
    return alarms.Records[index];
}

// Stores alarm `index` of the library's list again with its enable flag changed.
void Store_Enable_Flag(int index, std::uint8_t enable) {
    // The record is written back whole, so it is read first to keep the settings that the list row
    // does not hold; only the enable flag and the slot change. Nothing is written when the list
    // has no such alarm.
    std::optional<Param_Store::Alarm_Parameters> record = Stored_Alarm(index);
    if (!record) return;
    record->Enable = enable;
    record->Alarm_Slot = 0;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Param_Set(*record, index);
}

// After the flags are stored: the engine reads every alarm's state from its record.
void Tell_Engine() {
    // The callers set the event once after their loop, not once a row, so the engine finds every
    // changed record already written. A failure is only traced: the flags stay stored, but the
    // engine is not told.
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    if (!event || !event.Set())
        platform::trace::Debug_Output("KAVRIui: the alarm switch event cannot be set");
}

// The list scrolls so that `row` is in view; a row past either end of the list brings nothing
// into view.
void Scroll_To(const std::shared_ptr<::AlarmSettings>& page, int row) {
    if (page) page->Scroll_To(row);
}

// Zero when there is no list page, which keeps both scroll handlers from moving and hides the
// scroll buttons.
int Alarm_Rows_Shown(const MainPage& page) {
    return page.Sub<::AlarmSettings>() ? page.Sub<::AlarmSettings>()->Rows_Shown() : 0;
}

}  // namespace

// Nested in MainPage, so its function has a member's access to the page's elements and operations,
// unlike a free function of this file.
struct MainPage::Alarm_List_Parts {
    // The shared toolbar as the alarm editor uses it: Save and Cancel.
    static void Show_Alarm_Editor_Toolbar(MainPage& page) {
        // The list is hidden and not closed, because Edit still asks it for its first checked row
        // after this call.
        Show(page.Sub<::AlarmSettings>(), false);
        // The editor's toolbar takes the list's place: one toolbar at a time takes the touches.
        Show(page.AlarmSettingsToolbar, false);
        Show(page.SaveApplyCancelToolbar, true);
        Show(page.Save, true);
        Show(page.Apply, false);
        if (page.Cancel) page.Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
        if (page.SaveApplyText) page.SaveApplyText->Set_Text(L"");
        // Save is shared between screens, so it has to be told which one it serves; the delete
        // request passes 8 to the same call.
        page.Save_Apply_Acts_On(1);
    }
};

// The buttons appear only when some rows do not fit: a list of exactly Rows_In_View rows hides
// both.
void MainPage::Show_Alarm_List_Scroll(std::size_t rows) {
    const bool scroll = rows > static_cast<std::size_t>(Rows_In_View);
    Show(AlarmListScrollUp, scroll);
    Show(AlarmListScrollDown, scroll);
}

// The row's position serves as the index into the library's list and into the enable table alike,
// so all three must keep the same order. For each checked row the shown status, the table's flag
// and the output's indication change before the record is stored. The engine is told last, even
// when no row was checked.
void MainPage::Disable_Checked_Alarms() {
    for (std::size_t i = 0; m_pAlarmCollection && i < (*m_pAlarmCollection)->Size(); ++i) {
        const auto row = (*m_pAlarmCollection)->Get(i);
        if (!Is_Checked_Row(row)) continue;
        const int index = static_cast<int>(i);
        (void)row->Set_Value(L"AlarmStatus", std::wstring(L"Disabled"));
        Enable(EditAlarm, true);
        Enable(DeleteAlarm, true);
        Set_Alarm_Enabled(i, 0);
        // Only an alarm on one of the four outputs has an indication to update; one on "None"
        // skips this call but is stored as disabled all the same.
        if (const int output = Output_Of(row->Get_Text(L"AlarmOutput")); output >= 0) {
            (void)Update_Alarm_Indication(output, 0, -1, 0, index);
        }
        Store_Enable_Flag(index, 0);
    }
    Tell_Engine();
    // Gives the lists back their touches, which a delete request takes away through the same
    // helper.
    Enable_Alarm_Lists(*this, true);
}

HRESULT MainPage::Disable_Alarm_Click(Element* sender, Routed_Event_Args* args) {
    Disable_Checked_Alarms();
    return Handler_Result(sender, args);
}

// Uses the row positions as Disable_Checked_Alarms does, and also tells the engine after the last
// record is stored. It makes no indication call and does not touch whether the lists are enabled.
HRESULT MainPage::Enable_Alarm_Click(Element* sender, Routed_Event_Args* args) {
    Show(Home_AlarmOptions, false);
    for (std::size_t i = 0; m_pAlarmCollection && i < (*m_pAlarmCollection)->Size(); ++i) {
        const auto row = (*m_pAlarmCollection)->Get(i);
        if (!Is_Checked_Row(row)) continue;
        const int index = static_cast<int>(i);
        (void)row->Set_Value(L"AlarmStatus", std::wstring(L"Enabled"));
        // The opposite of the disable path: enabling an alarm takes Edit and Delete away,
        // disabling one gives them back.
        Enable(EditAlarm, false);
        Enable(DeleteAlarm, false);
        Set_Alarm_Enabled(i, 1);
        Store_Enable_Flag(index, 1);
    }
    Tell_Engine();
    return Handler_Result(sender, args);
}

HRESULT MainPage::AlarmListBack_Click(Element* sender, Routed_Event_Args* args) {
    // The rows belong to the home page and outlive the list page, so a check left on would still
    // be there, and still be counted, at the next opening.
    if (Sub<::AlarmSettings>() && m_pAlarmCollection) {
        for (std::size_t i = 0; i < (*m_pAlarmCollection)->Size(); ++i) {
            const auto row = (*m_pAlarmCollection)->Get(i);
            if (!Is_Checked_Row(row)) continue;
            // Past the row's check rule: the count is lowered here, and the event set once below.
            (void)row->Set_Property(L"AlarmSelected", false);
            m_pAlarmCollection->Selection().Decrement_Checked_Count();
        }
    }
    (void)Signal_Home_Event(Slot_Alarm_Select);
    if (Sub<::AlarmSettings>() && homeContentChildren.Contains(*Sub<::AlarmSettings>()))
        Close_Sub<::AlarmSettings>();
    Show(AlarmSettingsToolbar, false);
    (void)Reset_Main_Page();
    return Handler_Result(sender, args);
}

HRESULT MainPage::AddAlarm_Click(Element* sender, Routed_Event_Args* args) {
    // Set before the editor opens and binds its data. editAlarmIndex keeps its earlier value on
    // this path, so it means something only while isAlarmEdit is 1.
    alarmEdit_.isAlarmEdit = 0;
    Alarm_List_Parts::Show_Alarm_Editor_Toolbar(*this);
    (void)Open_Sub<::AddAlarm>();
    Set_Editor_Title(*this, L"ALM_TBI_200");
    if (Sub<::AddAlarm>()) Sub<::AddAlarm>()->BindData();
    return Handler_Result(sender, args);
}

HRESULT MainPage::EditAlarm_Click(Element* sender, Routed_Event_Args* args) {
    Alarm_List_Parts::Show_Alarm_Editor_Toolbar(*this);
    alarmEdit_.isAlarmEdit = 1;
    (void)Open_Sub<::AddAlarm>();
    if (Sub<::AddAlarm>())
        (void)Sub<::AddAlarm>()->Go_To_State(screen_options::Theme_State_Of(Theme().Theme_Colour()));
    Set_Editor_Title(*this, L"ALM_TBI_201");
    if (Sub<::AddAlarm>()) Sub<::AddAlarm>()->BindData();
    // The first checked row's alarm, whole as the settings hold it and Save writes it back: the
    // row shows only its texts.
    const int at =
        Sub<::AlarmSettings>() ? Sub<::AlarmSettings>()->First_Checked_Row(L"AlarmSelected").first : -1;
    // Kept even when it is -1, so that the row of an earlier edit cannot linger. Without a checked
    // row the editor stays open with no record loaded.
    alarmEdit_.editAlarmIndex = at;
    if (at < 0) return Handler_Result(sender, args);
    // The copy lives only as long as this statement, so the pointer is good for the call alone and
    // must not be kept by the editor. BindData has already run, so the stored values go in after
    // it.
    if (const auto stored = Stored_Alarm(at); stored && Sub<::AddAlarm>())
        Sub<::AddAlarm>()->Load_Record(&*stored);
    return Handler_Result(sender, args);
}

// Nothing is deleted here. The handler puts up the delete bar and notes what is to be deleted; the
// lists are held still meanwhile, so that the checked rows cannot change between the question and
// the answer.
HRESULT MainPage::DeleteAlarm_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar, true);
    Enable_Alarm_Lists(*this, false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15143"));
    Save_Apply_Acts_On(8);
    Ask_Delete_Of(9);
    return Handler_Result(sender, args);
}

// This Cancel serves more lists than the alarms', so it frees each one that may be waiting on a
// delete, whichever of them exist. Passing -1 withdraws the request that DeleteAlarm_Click noted.
HRESULT MainPage::CancelDelete_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::TriggerSettings_ThresholdList>()) Sub<::TriggerSettings_ThresholdList>()->Enable_List(true);
    if (Sub<::ChannelList>()) Sub<::ChannelList>()->Enable_List(true);
    Enable_Alarm_Lists(*this, true);
    Ask_Delete_Of(-1);
    Show(DeleteCancelToolbar, false);
    if (Sub<::UserManagement>()) Sub<::UserManagement>()->Enable_List(true);
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Enable_Selection(true);
    return Handler_Result(sender, args);
}

HRESULT MainPage::AlarmListScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    if (Alarm_Rows_Shown(*this) > Rows_In_View) {
        // The state keeps the last row brought into view and the direction of travel. After a move
        // down that row is taken to be at the bottom of the view, after a move up at the top,
        // which is why a turn needs a longer step.
        Scroll_State& s = listScrolls_.alarmListScroll;
        if (s.row > 0) {
            if (s.direction == -1) {
                --s.row;
            } else {
                // A turn from down to up crosses the whole view. If five rows fit and row 7 is at
                // the bottom, rows 3 to 7 show, and 7 - 5 = 2 is the row just above them. The next
                // touch up steps by one, to row 1.
                s.row -= Rows_In_View;
                s.direction = -1;
            }
        } else {
            s.row = 0;
        }
        Scroll_To(Sub<::AlarmSettings>(), s.row);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::AlarmListScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    const int n = Alarm_Rows_Shown(*this);
    if (n > Rows_In_View) {
        Scroll_State& s = listScrolls_.alarmListScroll;
        if (s.row < n) {
            if (s.direction == -1) {
                // The same turn the other way: if five rows fit and row 2 is at the top, rows 2 to
                // 6 show, and 2 + 5 = 7 is the row just below them. Later touches down add one
                // each.
                s.row += Rows_In_View;
                s.direction = 1;
            } else {
                ++s.row;
            }
        }
        Scroll_To(Sub<::AlarmSettings>(), s.row);
    }
    return Handler_Result(sender, args);
}

// A page must be visible and not merely exist, since it can be kept hidden: the active-alarm page
// is, while the history covers it.
HRESULT MainPage::AlarmListHelp_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::ActiveAlarm>() && Visible(Sub<::ActiveAlarm>())) {
        Sub<::ActiveAlarm>()->Show_Help();
        Show(BackToolbar, true);
        Help_Shows(2);
    }
    if (Sub<::AlarmSettings>() && Visible(Sub<::AlarmSettings>())) {
        Sub<::AlarmSettings>()->Show_Help();
        Show(BackToolbar, true);
        Help_Shows(7);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::Alarm_Button_Click(Element* sender, Routed_Event_Args* args) {
    if (Get_Channel_Count() > 0) {
        for (const auto& popup : {Home_SettingOptions, Home_LoggingOption, Home_ChannelGroups,
                                  Home_LoginOptions, Home_ViewChanger, Home_HelpOptions, Home_MemoryType}) {
            Show(popup, false);
        }
        // The pop-up's present state decides, so a second touch closes it. The other pop-ups were
        // closed first, so it does not open beside one of them.
        Show(Home_AlarmOptions, !Visible(Home_AlarmOptions));
    } else {
        (void)Show_Info_Message(Message_Text(L"15084"));
    }
    return Handler_Result(sender, args);
}

// The four buttons share one pop-up, so it makes no difference which was touched.
HRESULT MainPage::Alarm1_Click(Element* sender, Routed_Event_Args* args) {
    return Alarm_Button_Click(sender, args);
}
HRESULT MainPage::Alarm2_Click(Element* sender, Routed_Event_Args* args) {
    return Alarm_Button_Click(sender, args);
}
HRESULT MainPage::Alarm3_Click(Element* sender, Routed_Event_Args* args) {
    return Alarm_Button_Click(sender, args);
}
HRESULT MainPage::Alarm4_Click(Element* sender, Routed_Event_Args* args) {
    return Alarm_Button_Click(sender, args);
}

HRESULT MainPage::ShowAlarm_Click(Element* sender, Routed_Event_Args* args) {
    // In this context the list does not open: the user gets a message, and the handler leaves
    // before it changes the page.
    if (toolbar_.saveApplyContext.load() == 10) {
        (void)Show_Info_Message(Message_Text(L"15005"));
        return Handler_Result(sender, args);
    }
    // Counted before the reset and before a missing list is created below, so a new list counts as
    // zero rows and the status loop does not run.
    const std::size_t noted = m_pAlarmCollection ? (*m_pAlarmCollection)->Size() : 0;
    (void)Reset_Main_Page();
    Show(Home_Tool_Collapsed, false);
    Show(Home_Tool_Expanded, false);
    Show(Sub<::Graph>(), false);
    Show(Sub<::Statistics>(), false);
    Show(AlarmSettingsToolbar, true);
    if (Open_Sub<::AlarmSettings>()) Show(Sub<::AlarmSettings>(), true);
    if (!m_pAlarmCollection) m_pAlarmCollection = std::make_shared<Row_List<::AlarmSetting>>();
    for (std::size_t i = 0; i < noted && i < alarms_.alarmEnabledTable.size(); ++i) {
        std::uint8_t enabled = 0;
        {
            // The lock covers just the reading of one flag, so the row's change, with whatever
            // reacts to it, runs without holding up the tick's thread.
            std::lock_guard guard(Alarm_Tables_Lock());
            enabled = alarms_.alarmEnabledTable[i];
        }
        if (const auto row = (*m_pAlarmCollection)->Get(i)) {
            (void)row->Set_Value(L"AlarmStatus", std::wstring(enabled == 1 ? L"Enabled" : L"Disabled"));
        }
    }
    // The context is built once and shares the list's collection instead of copying it, so rows
    // added later need no new context.
    if (!settingRows_.m_pAlarmData) {
        auto context = std::make_shared<::AlarmSetting>();
        (void)context->Initialize(L"", L"", L"", L"", L"", false, false, false, false, L"", L"", L"", L"");
        (void)context->SetCollection(m_pAlarmCollection->Get_Collection());
        settingRows_.m_pAlarmData = std::move(context);
        if (Sub<::AlarmSettings>()) Sub<::AlarmSettings>()->Show_Rows(settingRows_.m_pAlarmData);
    }
    // The reset above took the scroll buttons away; a list longer than the view needs them back.
    Show_Alarm_List_Scroll(static_cast<std::size_t>(Alarm_Rows_Shown(*this)));
    return Handler_Result(sender, args);
}

// Plain AlarmHistory is the toolbar's button, while ::AlarmHistory is the page. The active-alarm
// page is only hidden, so that Back can show it again, and the open flag makes Back and Help act
// on the history from now on.
HRESULT MainPage::AlarmHistory_Click(Element* sender, Routed_Event_Args* args) {
    Show(Sub<::ActiveAlarm>(), false);
    Show(AlarmHistory, false);
    alarms_.isAlarmHistoryOpen = 1;
    const auto& history = Open_Sub<::AlarmHistory>();
    // The history is read again from its file: the engine appends to it while the device runs,
    // and a list read at the log-in would miss every alarm since.
    Initialize_AlarmHistory();
    if (history) history->Show_Rows(settingRows_.m_pAlarmHistoryContext);
    return Handler_Result(sender, args);
}

// Each touch undoes one level, innermost first: the history's help, the history, the active-alarm
// page's own help, then that page. From the history's help it therefore takes three touches to
// close everything.
HRESULT MainPage::ActiveAlarmBack_Click(Element* sender, Routed_Event_Args* args) {
    if (alarms_.isAlarmHistoryOpen.load() != 0 && Sub<::AlarmHistory>()) {
        if (Sub<::AlarmHistory>()->Is_Help_Shown()) {
            Sub<::AlarmHistory>()->Close_Help(false);
            // The history button is left out, because the history itself is still open once its
            // help has closed.
            for (const auto& button : {ActiveAlarmHelp, ActiveAlarmScrollDown, ActiveAlarmScrollUp})
                Show(button, true);
        } else {
            Show(AlarmHistory, true);
            Show(Sub<::ActiveAlarm>(), true);
            if (homeContentChildren.Contains(*Sub<::AlarmHistory>())) Close_Sub<::AlarmHistory>();
            // Cleared only when the history itself closes; after its help closes the flag stays 1,
            // so the next touch comes back to this branch.
            alarms_.isAlarmHistoryOpen = 0;
        }
    } else if (Sub<::ActiveAlarm>() && Sub<::ActiveAlarm>()->Is_Help_Shown()) {
        Sub<::ActiveAlarm>()->Close_Help(false);
        for (const auto& button : {AlarmHistory, ActiveAlarmHelp, ActiveAlarmScrollDown, ActiveAlarmScrollUp})
            Show(button, true);
    } else {
        if (Sub<::ActiveAlarm>() && homeContentChildren.Contains(*Sub<::ActiveAlarm>()))
            Close_Sub<::ActiveAlarm>();
        Show(ActiveAlarmToolbar, false);
    }
    (void)Reset_Main_Page();
    return Handler_Result(sender, args);
}

HRESULT MainPage::ActiveAlarmHelp_Click(Element* sender, Routed_Event_Args* args) {
    // The flag is set before the history page is opened, so it does not prove that the page
    // exists; both are tested. The buttons hidden below come back through ActiveAlarmBack_Click.
    if (alarms_.isAlarmHistoryOpen.load() != 0 && Sub<::AlarmHistory>()) {
        Sub<::AlarmHistory>()->Show_Help();
    } else if (Sub<::ActiveAlarm>()) {
        Sub<::ActiveAlarm>()->Show_Help();
    }
    for (const auto& button : {AlarmHistory, ActiveAlarmHelp, ActiveAlarmScrollDown, ActiveAlarmScrollUp})
        Show(button, false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ActiveAlarmScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}
HRESULT MainPage::ActiveAlarmScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

void MainPage::Set_Alarm_Enabled(std::size_t entry, std::uint8_t enabled) {
    // An entry of 72 or more is ignored here, though the caller still stores that alarm's flag in
    // its record.
    if (entry >= Alarm_Tables::Entries) return;
    std::lock_guard guard(Alarm_Tables_Lock());
    alarms_.alarmEnabledTable[entry] = enabled;
}

// The table is replaced under a single hold of the lock, so a reader cannot see old and new flags
// mixed.
void MainPage::Take_Alarm_Enabled_Table(const std::array<std::uint8_t, Alarm_Tables::Entries>& enabled) {
    std::lock_guard guard(Alarm_Tables_Lock());
    alarms_.alarmEnabledTable = enabled;
}

void MainPage::Drop_Alarm_Entries(const std::vector<int>& positions, std::size_t entries) {
    auto& enabled = alarms_.alarmEnabledTable;
    std::lock_guard guard(Alarm_Tables_Lock());
    std::size_t kept = 0;
    // Kept flags move down over the dropped ones. Dropping position 1 of the four flags 1, 0, 1, 1
    // leaves 1, 1, 1, and the loop at the end clears everything from entry 3 on. Writing in place
    // works because kept does not run ahead of j.
    for (std::size_t j = 0; j < entries && j < enabled.size(); ++j) {
        if (std::find(positions.begin(), positions.end(), static_cast<int>(j)) != positions.end()) continue;
        enabled[kept++] = enabled[j];
    }
    // With nothing to drop, each flag was copied onto itself, and returning here spares the flags
    // past `entries` from being cleared.
    if (positions.empty()) return;
    for (; kept < enabled.size(); ++kept) enabled[kept] = 0;
}

void MainPage::Clear_Alarm_Indication() {
    std::lock_guard guard(Alarm_Tables_Lock());
    // The empty value is -1 and not 0, because Open_Active_Alarm_Page takes a type of 0 or more as
    // raised. The latched flags are left as they are.
    for (auto& output : alarms_.alarmIdicationTable) output.fill(-1);
}

// Takes no lock itself, unlike its neighbours, so the caller must already hold Alarm_Tables_Lock.
// An output or entry outside the tables is ignored.
void MainPage::Note_Alarm_Indication(std::size_t output, std::size_t entry, int type, std::uint8_t latched) {
    if (output >= Alarm_Tables::Outputs || entry >= Alarm_Tables::Entries) return;
    alarms_.alarmIdicationTable[output][entry] = type;
    alarms_.alarmLatchedTable[output][entry] = latched;
}

void MainPage::Open_Active_Alarm_Page() {
    // A reference to the page's own slot, so the list is created once and later openings empty and
    // refill it.
    auto& shown = settingRows_.extraAlarmCollections[0];
    if (!shown) shown = std::make_shared<Row_List<::AlarmSetting>>();
    (*shown)->Clear();
    for (std::size_t i = 0;
         m_pAlarmCollection && i < (*m_pAlarmCollection)->Size() && i < alarms_.alarmEnabledTable.size();
         ++i) {
        bool raised = false;
        {
            std::lock_guard guard(Alarm_Tables_Lock());
            // One output is enough to count as raised, but the alarm must also be enabled: an
            // entry with types -1, -1, 0, -1 is listed if its flag is 1 and left out if it is 0.
            // Both tables are read under one hold of the lock, so the two answers belong together.
            for (const auto& output : alarms_.alarmIdicationTable) raised = raised || output[i] >= 0;
            raised = raised && alarms_.alarmEnabledTable[i] == 1;
        }
        if (!raised) continue;
        // The page gets a copy of the row, so its list can be emptied and refilled without
        // touching the alarm list's own rows or their checks.
        const auto source = (*m_pAlarmCollection)->Get(i);
        auto row = std::make_shared<::AlarmSetting>();
        (void)row->Initialize(source->Get_Text(L"ChannelName"), source->Get_Text(L"ChannelNumber"),
                              source->Get_Text(L"Detection"), source->Get_Text(L"Threshold"),
                              source->Get_Text(L"Hysteresis"), source->Get_Bool(L"ScreenShot"),
                              source->Get_Bool(L"SendEmail"), source->Get_Bool(L"Buzzer"),
                              source->Get_Bool(L"AlarmIndicator"), source->Get_Text(L"LatchedAlarm"),
                              source->Get_Text(L"SensorCheck"), source->Get_Text(L"AlarmOutput"),
                              source->Get_Text(L"AlarmStatus"));
        (*shown)->Append(std::move(row));
    }
    (void)Open_Sub<::ActiveAlarm>();
    Show(Sub<::ActiveAlarm>(), true);
    auto context = std::make_shared<::AlarmSetting>();
    (void)context->InitializeProperties();
    (void)context->Set_Value(L"AlarmShowList",
                             std::static_pointer_cast<Observable_Collection_Base>(shown->Get_Collection()));
    if (Sub<::ActiveAlarm>()) Sub<::ActiveAlarm>()->Show_Rows(context);
    Show(ActiveAlarmToolbar, true);
    for (const auto& button : {AlarmHistory, ActiveAlarmHelp}) Show(button, true);
}
