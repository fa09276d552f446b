// Bringing the home page back to a known state (the live view, no pop-up, no sub-page) and the
// enabled state of the toolbar buttons that act on checked rows.

#include <cstdint>

#include "platform/clock/Clock.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Among;
using home_steps::Collapse;
using home_steps::Collapse_All;
using home_steps::Show;
using home_steps::Visible;
using platform::xaml::Element;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

namespace {

// The home toolbar opens before the pop-ups close, as the device lets it settle.
constexpr std::uint32_t Toolbar_Settle_Ms = 100;

// Null handles are skipped, so one button that has not been made does not keep the others in the
// list from being set.
void Set_Enabled(std::initializer_list<std::shared_ptr<Element>> elements, bool enabled) {
    for (const auto& element : elements) {
        if (element) element->Set_Is_Enabled(enabled);
    }
}

// The rows are cleared before the handle is dropped, so any other holder of the same list sees it
// empty rather than with the previous user's rows. A null list is left alone, which makes a second
// call harmless.
template <class Row>
void Empty_And_Release(std::shared_ptr<Row_List<Row>>& list) {
    if (!list) return;
    (*list)->Clear();
    list.reset();
}

// A page shown in the content area (the live view's graph and statistics are no pages): the
// home page's live view stays away while one is there.
bool Page_Holds_Content(const MainPage& page) {
    // Answers true at the first visible page found. An empty content area, or one whose pages are
    // all collapsed, answers false and lets the live view come back.
    for (std::size_t i = 0; i < page.Content_Children().Count(); ++i) {
        const auto child = page.Content_Children().Get(i);
        // Null children are ruled out first. Otherwise a null child would compare equal to a graph
        // or statistics page that has not been made.
        if (!child || child == page.Sub<::Graph>() || child == page.Sub<::Statistics>()) continue;
        if (dynamic_cast<const UserControl*>(child.get()) != nullptr && Visible(child)) return true;
    }
    return false;
}

}  // namespace

// Being nested in MainPage, these helpers may use its non-public members through the page
// reference. Most of them test whether their page or toolbar is there, because the reset can start
// from any screen and some helpers are called twice.
struct MainPage::Reset_Parts {
    // The previous user's rows, slots and checks go; the next settings load builds them anew.
    static void Release_User_Rows(MainPage& page, Stored_Files_State& files, Setting_Rows& lists) {
        // The channel list page goes before the rows and slots it shows are freed below.
        if (page.Sub<::ChannelList>()) {
            Collapse(page.ChannelListToolbar);
            if (Among(page.Content_Children(), page.Sub<::ChannelList>())) page.Release_Sub<::ChannelList>();
        }
        lists.m_pChannelListContext.reset();
        page.Free_All_Slots();
        page.Let_Go_Channel_Rows();
        page.Let_Go_Alarm_Rows();
        lists.m_pAlarmData.reset();
        page.Let_Go_Threshold_Rows(true);
        lists.m_pStartThresholdContext.reset();
        lists.m_pStopThresholdContext.reset();
        page.Let_Go_Threshold_Rows(false);
        // The test has to come before the release, as Empty_And_Release leaves the collection
        // null. The context goes together with its collection.
        if (files.m_pStoredFileCollection) {
            Empty_And_Release(files.m_pStoredFileCollection);
            files.m_pStoredFileContext.reset();
        }
        Empty_And_Release(files.m_pScreenCaptureCollection);
        Empty_And_Release(files.m_pLogFileCollection);
        Empty_And_Release(lists.m_pAlarmHistoryCollection);
        // The loop takes each entry by reference, so the reset empties the entry itself and not a
        // copy of its handle.
        for (auto& list : lists.extraAlarmCollections) Empty_And_Release(list);
        // The user list stays for the next log-in's accounts, none checked.
        if (page.Users().m_pUserCollection) page.Users().m_pUserCollection->Selection().Set_Checked_Count(0);
    }

    // Does nothing unless the trigger page is in the content area, so Close_Setup_Pages can call
    // it both before and after it closes the threshold list.
    static void Close_Trigger_Page(MainPage& page) {
        if (!Among(page.Content_Children(), page.Sub<::TriggerSettings>())) return;
        page.Close_Sub<::TriggerSettings>();
        Collapse(page.SaveApplyCancelToolbar);
        Collapse(page.Apply);
        page.Release_Sub<::TriggerSettings>();
    }

    // The wizard's toolbar is the gate: when it is hidden, neither input page is touched. Since
    // the toolbar is collapsed first, a second call returns at once.
    static void Close_Input_Pages(MainPage& page) {
        if (!Visible(page.AddChannelToolBar)) return;
        Collapse(page.AddChannelToolBar);
        if (Among(page.Content_Children(), page.Sub<::AddChannel_InputSetup>()))
            page.Release_Sub<::AddChannel_InputSetup>();
        if (Among(page.Content_Children(), page.Sub<::AddChannel_DataRange>()))
            page.Release_Sub<::AddChannel_DataRange>();
    }

    // Help is closed while the page still exists. The channel list is released here too, but just
    // in the case where the display-channel page was really in the content area.
    static void Close_Display_Select(MainPage& page) {
        if (!page.Sub<::DisplayChannelSelect>()) return;
        page.Sub<::DisplayChannelSelect>()->Close_Help(false);
        Collapse(page.ChannelListToolbar);
        if (Among(page.Content_Children(), page.Sub<::DisplayChannelSelect>())) {
            page.Release_Sub<::DisplayChannelSelect>();
            Collapse(page.ChannelListToolbar);
            page.Release_Sub<::ChannelList>();
            Collapse(page.ChannelListToolbar);
        }
    }

    // The threshold, trigger, channel wizard, display-channel and channel-list pages.
    static void Close_Setup_Pages(MainPage& page) {
        // The threshold editor shares SaveApplyCancelToolbar with other pages, so the toolbar is
        // collapsed along with the page that was using it.
        if (page.Sub<::TriggerSettings_AddThreshold>()) {
            page.Close_Sub<::TriggerSettings_AddThreshold>();
            Collapse(page.SaveApplyCancelToolbar);
            page.Release_Sub<::TriggerSettings_AddThreshold>();
        }
        Close_Trigger_Page(page);
        if (Visible(page.ThresholdListToolbar)) {
            Collapse(page.ThresholdListToolbar);
            page.Close_Sub<::TriggerSettings_ThresholdList>();
            // Close_Sub leaves the page made, so its help can still be open and is closed
            // separately.
            if (page.Sub<::TriggerSettings_ThresholdList>())
                page.Sub<::TriggerSettings_ThresholdList>()->Close_Help(false);
            Close_Trigger_Page(page);
        }
        if (page.Sub<::DisplayChannelSelect>()) {
            Close_Display_Select(page);
            Close_Input_Pages(page);
        }
        if (page.Sub<::ChannelList>()) {
            page.Release_Sub<::ChannelList>();
            Collapse(page.ChannelListToolbar);
        }
        // Repeated outside the branches above because the wizard's toolbar can be up when no
        // display-channel page exists. The helpers test their own state, so a repeat after a full
        // close finds nothing to do.
        Close_Input_Pages(page);
        Close_Display_Select(page);
    }

    // The device settings, data session, alarm, stored files, review, user and About pages, and the
    // help screen.
    static void Close_Other_Pages(MainPage& page) {
        // Close_Device_Settings ends in Reset_Main_Page itself, at a moment when other pages may
        // still be open. Its choice of view is therefore provisional, and the Reset_Main_Page call
        // at the end of Reset_User_Setting decides. Each of the two calls also costs the 100 ms
        // settling time.
        if (Visible(page.DeviceSettingsToolbar)) (void)page.Close_Device_Settings();
        Collapse(page.SubmitCancelToolbar);
        if (page.Sub<::DataSessionSettings>()) {
            page.Close_Sub<::DataSessionSettings>();
            Collapse(page.SaveApplyCancelToolbar);
            page.Release_Sub<::DataSessionSettings>();
        }
        if (page.Sub<::AddAlarm>()) {
            page.Release_Sub<::AddAlarm>();
            if (Visible(page.SaveApplyCancelToolbar)) Collapse(page.SaveApplyCancelToolbar);
        }
        if (Visible(page.AlarmSettingsToolbar)) {
            Collapse(page.AlarmSettingsToolbar);
            page.Release_Sub<::AlarmSettings>();
        }
        if (Visible(page.StoredFilesToolbar)) {
            Collapse(page.StoredFilesToolbar);
            page.Release_Sub<::StoredFiles>();
        }
        if (Visible(page.ReviewModeToolbar)) (void)page.StoredFilesBack_Click(nullptr, nullptr);
        // This page is hidden, not released like the ones around it, so its help and its
        // select-all check must be put back by hand or they would still be there when it is shown
        // again.
        if (page.Sub<::UserManagement>()) {
            page.Sub<::UserManagement>()->Set_Visibility(Visibility::Collapsed);
            page.Sub<::UserManagement>()->Close_Help(false);
            Collapse(page.UserToolbar);
            page.Sub<::UserManagement>()->Check_Select_All(false);
            Collapse(page.SaveApplyCancelToolbar);
        }
        if (Visible(page.SaveApplyCancelToolbar)) Collapse(page.SaveApplyCancelToolbar);
        Show(page.Help);
        Collapse(page.Home_HelpScreen);
        // Close_Device_Settings releases this page when About is the current tab. This step covers
        // an About page that is still there otherwise, together with its own toolbar.
        if (page.Sub<::DeviceSettings_About>()) {
            page.Release_Sub<::DeviceSettings_About>();
            Collapse(page.UpgradeToolbar);
        }
    }
};

// Blocks the calling thread for the settling time, then closes the pop-ups and picks what fills
// the content area. The pop-ups go before the page test, so they are closed on both ways out. The
// result is 0 in either case.
int MainPage::Reset_Main_Page() {
    Collapse(Home_Tool_Collapsed);
    Show(Home_Tool_Expanded);
    platform::Sleep(Toolbar_Settle_Ms);
    Reset_Popups();
    // A step that goes on to a page (the channel list after the wizard, an editor that refused its
    // entry) closes the pop-ups without bringing the live view back over that page.
    if (Page_Holds_Content(*this)) {
        // A page is showing, so the graph, statistics and tiles are all hidden under it and the
        // saved view is not consulted.
        Collapse_All({Sub<::Graph>(), Sub<::Statistics>(), Home_Tiles});
        Compact_All_Panels();
        return 0;
    }
    // Views 0 and 1 both use the graph; any other value shows the statistics. The view not chosen
    // is collapsed, so the two are not left on screen together.
    const int view = View().Home_View();
    if (view == 0 || view == 1) {
        if (Sub<::Graph>()) {
            Sub<::Graph>()->Set_Visibility(Visibility::Visible);
            (void)Sub<::Graph>()->Go_To_State(L"Normal");
        }
        Collapse(Sub<::Statistics>());
    } else {
        Collapse(Sub<::Graph>());
        Show(Sub<::Statistics>());
    }
    Show(Home_Tiles);
    Compact_All_Panels();
    return 0;
}

void MainPage::Reset_Popups() {
    // A home pop-up that is not in this list stays open through Reset_Main_Page.
    for (const auto& popup : {Home_LoggingOption, Home_ChannelGroups, Home_LoginOptions, Home_ViewChanger,
                              Home_AlarmOptions, Home_SettingOptions, Home_HelpOptions, Home_MemoryType}) {
        if (Visible(popup)) Collapse(popup);
    }
}

// The remembered tab number decides which page is put away. An unknown number falls through to the
// common steps: forget the tab, hide the toolbar, reset the home page.
int MainPage::Close_Device_Settings() {
    switch (toolbar_.deviceSettingsTab.load()) {
        case home_steps::Tab_About:
            if (Among(homeContentChildren, Sub<::DeviceSettings_About>())) {
                // The information is hidden first, while the page can still be reached through
                // Sub.
                Sub<::DeviceSettings_About>()->Hide_Information();
                Release_Sub<::DeviceSettings_About>();
            }
            break;
        case home_steps::Tab_Communication:
            if (Among(homeContentChildren, Sub<::DeviceSettings_Communication>()))
                Release_Sub<::DeviceSettings_Communication>();
            break;
        case home_steps::Tab_Display:
            if (Among(homeContentChildren, Sub<::DeviceSettings_Contrast>())) {
                // Leaving the tab keeps what the sliders show.
                Screen_Option_Save_Parameters();
                // Release has to follow the save, because the values being saved are those shown
                // on this page.
                Release_Sub<::DeviceSettings_Contrast>();
            }
            break;
        case home_steps::Tab_Diagnostics:
            if (Among(homeContentChildren, Sub<::DeviceSettings_Diagnostic>()))
                Release_Sub<::DeviceSettings_Diagnostic>();
            break;
        case home_steps::Tab_Language:
            if (Among(homeContentChildren, Sub<::DeviceSettings_Language>()))
                Release_Sub<::DeviceSettings_Language>();
            break;
        case home_steps::Tab_Screen_Options:
            // The page stays made: it is shown again as it was.
            if (Among(homeContentChildren, Sub<::DeviceSettings_ScreenOpt>())) {
                Screen_Option_Save_Parameters();
                // Close_Sub instead of Release_Sub is what keeps the page object.
                Close_Sub<::DeviceSettings_ScreenOpt>();
            }
            break;
        default: break;
    }
    // Comes after the switch, which still needs the tab number.
    Forget_Device_Settings_Tab();
    // Runs whatever the tab number was, so a language page left in the content area is released
    // even when another tab was current.
    if (Among(homeContentChildren, Sub<::DeviceSettings_Language>()))
        Release_Sub<::DeviceSettings_Language>();
    Collapse(DeviceSettingsToolbar);
    (void)Reset_Main_Page();
    return 0;
}

// With homeKey set, the user's rows and the alarm indication stay and just the pages close. With
// logout alone, the rows are freed, the pages close and the channel groups are reset. With
// neither, the rows are freed but ChangePassword and the groups are left as they are.
// Reset_Main_Page runs last because it looks at which pages remain in the content area.
int MainPage::Reset_User_Setting(bool logout, bool homeKey) {
    if (!homeKey) {
        Reset_Parts::Release_User_Rows(*this, storedFiles_, settingRows_);
        Forget_Alarm_Indication();
    }
    // The click handler is called directly with null arguments, so it must go on accepting a null
    // sender and null args.
    if (Visible(AnnotateToolbar)) (void)CancelAnnotate_Click(nullptr, nullptr);
    if (Visible(UserToolbar) && Visible(DeviceSettingsToolbar)) (void)Close_Device_Settings();
    Reset_Parts::Close_Setup_Pages(*this);
    Reset_Parts::Close_Other_Pages(*this);
    Collapse(BackToolbar);
    Collapse(DeleteCancelToolbar);
    if (logout && Visible(UserToolbar)) {
        Show(DeviceSettingsToolbar);
        Collapse(UserToolbar);
        Close_Sub<::UserManagement>();
        (void)Close_Device_Settings();
    }
    if (homeKey || logout) {
        if (ChangePassword) ChangePassword->Set_Is_Enabled(true);
    }
    // The next user (or the guest) never finds the previous user's groups on the tiles.
    if (logout) (void)Reset_Channel_Groups();
    (void)Reset_Main_Page();
    return 0;
}

// The state for lists with no row checked: the add buttons work, and whatever needs a checked row
// is off.
void MainPage::Disable_Toolbar_Buttons() {
    Set_Enabled({CopyChannel, DeleteChannel, EditChannel}, false);
    Set_Enabled({User_Add}, true);
    Set_Enabled({User_DeleteUser, User_ChangePassword, User_DeleteFiles}, false);
    Set_Enabled({AddAlarm}, true);
    Set_Enabled({EditAlarm, DeleteAlarm, Disable_Alarm, Enable_Alarm}, false);
    Set_Enabled({AddTrigger}, true);
    Set_Enabled({DeleteTrigger, EditTrigger}, false);
    Set_Enabled({Review, Rename, DeleteFileFolder, CopyToInternal, CopyToSD, CopyToUSB}, false);
}

// Copy and edit need a single row, while delete takes any number. With two rows checked, the
// callers' flags leave copy and edit off and delete on, as long as the log mode and the remote
// connection are both 0.
void MainPage::Enable_Channel_Edit_Buttons(bool exactlyOneSelected) {
    // Channels change only while the device neither logs nor serves a PC.
    const bool enable =
        exactlyOneSelected && connection_.logMode.load() == 0 && connection_.isRemoteConnected.load() == 0;
    Set_Enabled({CopyChannel, EditChannel}, enable);
}

void MainPage::Enable_Channel_Delete_Button(bool anySelected) {
    const bool enable =
        anySelected && connection_.logMode.load() == 0 && connection_.isRemoteConnected.load() == 0;
    Set_Enabled({DeleteChannel}, enable);
}

// Writes the check of every user row, then the count, then signals the user-selection event. No
// button is enabled here. Without a user list, just the event is sent.
void MainPage::Refresh_User_Buttons(bool selectAll) {
    int rows = 0;
    if (users_.m_pUserCollection) {
        for (std::size_t i = 0; i < (*users_.m_pUserCollection)->Size(); ++i) {
            if (const auto row = (*users_.m_pUserCollection)->Get(i))
                (void)row->Set_Value(L"UserSelected", selectAll);
            ++rows;
        }
    }
    // The count is set outright after the loop, so it does not depend on what the row writes did
    // to it. Selecting all of 5 accounts gives 5, and clearing them gives 0.
    if (users_.m_pUserCollection)
        users_.m_pUserCollection->Selection().Set_Checked_Count(selectAll ? rows : 0);
    (void)Signal_Home_Event(Slot_User_Select);
}
