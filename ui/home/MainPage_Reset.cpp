// Bringing the home page back to a known state (the live view, no pop-up, no sub-page) and the
// enabled state of the toolbar buttons that act on checked rows.

#include <cstdint>

#include "platform/clock/Clock.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using namespace platform::xaml;
using namespace home_steps;

namespace {

// The home toolbar opens before the pop-ups close, as the device lets it settle.
constexpr std::uint32_t Toolbar_Settle_Ms = 100;

void Set_Enabled(std::initializer_list<std::shared_ptr<Element>> elements, bool enabled) {
    for (const auto& element : elements) {
        if (element) element->Set_Is_Enabled(enabled);
    }
}

template <class Row>
void Empty_And_Release(std::shared_ptr<Row_List<Row>>& list) {
    if (!list) return;
    (*list)->Clear();
    list.reset();
}

}  // namespace

int MainPage::Reset_Main_Page() {
    Collapse(Home_Tool_Collapsed);
    Show(Home_Tool_Expanded);
    platform::Sleep(Toolbar_Settle_Ms);
    Reset_Popups();
    const int view = homeView.load();
    if (view == 0 || view == 1) {
        if (pGraph) {
            pGraph->Set_Visibility(Visibility::Visible);
            (void)pGraph->Go_To_State(L"Normal");
        }
        Collapse(pStatistics);
    } else {
        Collapse(pGraph);
        Show(pStatistics);
    }
    Show(Channel_Tiles(*this));
    rangePanel = 0;
    (void)Set_Display_Channel_View(0);
    return 0;
}

void MainPage::Reset_Popups() {
    for (const auto& popup : {Home_LoggingOption, Home_ChannelGroups, Home_LoginOptions, Home_ViewChanger,
                              Home_AlarmOptions, Home_SettingOptions, Home_HelpOptions, Home_MemoryType}) {
        if (Visible(popup)) Collapse(popup);
    }
}

int MainPage::Close_Device_Settings() {
    switch (deviceSettingsTab.load()) {
        case Tab_About:
            if (Among(homeContentChildren, pDS_About)) {
                Collapse(pDS_About->Find<Element>(L"grid"));
                Remove_And_Release(homeContentChildren, pDS_About);
            }
            break;
        case Tab_Communication:
            if (Among(homeContentChildren, pDS_Communication)) Remove_And_Release(homeContentChildren, pDS_Communication);
            break;
        case Tab_Display:
            if (Among(homeContentChildren, pDS_Contrast)) {
                // Leaving the tab keeps what the sliders show.
                Screen_Option_Save_Parameters();
                Remove_And_Release(homeContentChildren, pDS_Contrast);
            }
            break;
        case Tab_Diagnostics:
            if (Among(homeContentChildren, pDS_Diagnostic)) Remove_And_Release(homeContentChildren, pDS_Diagnostic);
            break;
        case Tab_Language:
            if (Among(homeContentChildren, pDS_Language)) Remove_And_Release(homeContentChildren, pDS_Language);
            break;
        case Tab_Screen_Options:
            // The page stays made: it is shown again as it was.
            if (Among(homeContentChildren, pDS_ScreenOpt)) {
                Screen_Option_Save_Parameters();
                Remove(homeContentChildren, pDS_ScreenOpt);
            }
            break;
        default: break;
    }
    deviceSettingsTab = -1;
    if (Among(homeContentChildren, pDS_Language)) Remove_And_Release(homeContentChildren, pDS_Language);
    Collapse(DeviceSettingsToolbar);
    (void)Reset_Main_Page();
    return 0;
}

int MainPage::Reset_User_Setting(bool logout, bool homeKey) {
    if (!homeKey) {
        // The previous user's rows, slots and checks go; the next settings load builds them anew.
        if (pChannelList) {
            Collapse(ChannelListToolbar);
            if (Among(homeContentChildren, pChannelList)) Remove_And_Release(homeContentChildren, pChannelList);
        }
        if (m_pChannelListContext) {
            m_pChannelListContext.reset();
            InputChannel::Set_Checked_Count(0);
        }
        if (channelSlotUsed) channelSlotUsed->fill(0);
        if (virtualSlotUsed) virtualSlotUsed->fill(0);
        Empty_And_Release(m_pChannelCollection);
        Empty_And_Release(m_pAlarmCollection);
        if (m_pAlarmData) {
            m_pAlarmData.reset();
            ::AlarmSetting::Set_Checked_Count(0);
        }
        Empty_And_Release(m_pStartThresholdCollection);
        if (m_pStartThresholdContext || m_pStopThresholdContext) {
            m_pStartThresholdContext.reset();
            m_pStopThresholdContext.reset();
            // Both lists' counts, then back to the list the page shows.
            for (const bool start : {true, false}) {
                Threshold::IsStartThreshold(start);
                Threshold::Set_Checked_Count(0);
            }
            Threshold::IsStartThreshold(isStartThresholdList.load() == 1);
        }
        Empty_And_Release(m_pStopThresholdCollection);
        if (m_pStoredFileCollection) {
            Empty_And_Release(m_pStoredFileCollection);
            m_pStoredFileContext.reset();
        }
        Empty_And_Release(m_pScreenCaptureCollection);
        Empty_And_Release(m_pLogFileCollection);
        Empty_And_Release(m_pAlarmHistoryCollection);
        for (auto& list : extraAlarmCollections) Empty_And_Release(list);
        UserData::Set_Checked_Count(0);
        StoredFileModel::Set_Checked_Count(0);
    }
    if (Visible(AnnotateToolbar)) (void)CancelAnnotate_Click(nullptr, nullptr);
    if (Visible(UserToolbar) && Visible(DeviceSettingsToolbar)) (void)Close_Device_Settings();
    if (pTS_AddThreshold) {
        Remove(homeContentChildren, pTS_AddThreshold);
        Collapse(SaveApplyCancelToolbar);
        pTS_AddThreshold.reset();
    }
    auto close_trigger_page = [this] {
        if (!Among(homeContentChildren, pTriggerSettings)) return;
        Remove(homeContentChildren, pTriggerSettings);
        Collapse(SaveApplyCancelToolbar);
        Collapse(Apply);
        pTriggerSettings.reset();
    };
    close_trigger_page();
    if (Visible(ThresholdListToolbar)) {
        Collapse(ThresholdListToolbar);
        Remove(homeContentChildren, pTS_ThresholdList);
        if (pTS_ThresholdList) Collapse(pTS_ThresholdList->Find<Element>(L"HelpScreen"));
        close_trigger_page();
    }
    auto close_input_pages = [this] {
        if (!Visible(AddChannelToolBar)) return;
        Collapse(AddChannelToolBar);
        for (auto* page : {&pAddChannel_InputSetup, &pAddChannel_DataRange}) {
            if (Among(homeContentChildren, *page)) Remove_And_Release(homeContentChildren, *page);
        }
    };
    auto close_display_select = [this] {
        if (!pDisplayChannelSelect) return;
        if (const auto help = pDisplayChannelSelect->Find<Element>(L"HelpScreen")) {
            Collapse(help);
            Collapse(ChannelListToolbar);
        }
        if (Among(homeContentChildren, pDisplayChannelSelect)) {
            Remove_And_Release(homeContentChildren, pDisplayChannelSelect);
            Collapse(ChannelListToolbar);
            Remove_And_Release(homeContentChildren, pChannelList);
            Collapse(ChannelListToolbar);
        }
    };
    if (pDisplayChannelSelect) {
        close_display_select();
        close_input_pages();
    }
    if (pChannelList) {
        Remove_And_Release(homeContentChildren, pChannelList);
        Collapse(ChannelListToolbar);
    }
    close_input_pages();
    close_display_select();
    if (Visible(DeviceSettingsToolbar)) (void)Close_Device_Settings();
    Collapse(SubmitCancelToolbar);
    if (pDataSessionSettings) {
        Remove(homeContentChildren, pDataSessionSettings);
        Collapse(SaveApplyCancelToolbar);
        pDataSessionSettings.reset();
    }
    if (pAddAlarm) {
        Remove_And_Release(homeContentChildren, pAddAlarm);
        if (Visible(SaveApplyCancelToolbar)) Collapse(SaveApplyCancelToolbar);
    }
    if (Visible(AlarmSettingsToolbar)) {
        Collapse(AlarmSettingsToolbar);
        Remove_And_Release(homeContentChildren, pAlarmSettings);
    }
    if (Visible(StoredFilesToolbar)) {
        Collapse(StoredFilesToolbar);
        Remove_And_Release(homeContentChildren, pStoredFiles);
    }
    if (Visible(ReviewModeToolbar)) (void)StoredFilesBack_Click(nullptr, nullptr);
    if (pUserManagement) {
        pUserManagement->Set_Visibility(Visibility::Collapsed);
        Collapse(pUserManagement->Find<Element>(L"HelpScreen"));
        Collapse(UserToolbar);
        if (const auto all = pUserManagement->Find<CheckBox>(L"multiUserSelect")) {
            // Unchecking the box unchecks every user row through the page's own handler.
            all->Set_Is_Checked(false);
        }
        Collapse(SaveApplyCancelToolbar);
    }
    if (Visible(SaveApplyCancelToolbar)) Collapse(SaveApplyCancelToolbar);
    Show(Help);
    Collapse(Home_HelpScreen);
    if (pDS_About) {
        Remove_And_Release(homeContentChildren, pDS_About);
        Collapse(UpgradeToolbar);
    }
    Collapse(BackToolbar);
    Collapse(DeleteCancelToolbar);
    if (logout && Visible(UserToolbar)) {
        Show(DeviceSettingsToolbar);
        Collapse(UserToolbar);
        Remove(homeContentChildren, pUserManagement);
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

void MainPage::Enable_Channel_Edit_Buttons(bool exactlyOneSelected) {
    // Channels change only while the device neither logs nor serves a PC.
    const bool enable = exactlyOneSelected && logMode.load() == 0 && isRemoteConnected.load() == 0;
    Set_Enabled({CopyChannel, EditChannel}, enable);
}

void MainPage::Enable_Channel_Delete_Button(bool anySelected) {
    const bool enable = anySelected && logMode.load() == 0 && isRemoteConnected.load() == 0;
    Set_Enabled({DeleteChannel}, enable);
}

void MainPage::Refresh_User_Buttons(bool selectAll) {
    int rows = 0;
    if (m_pUserCollection) {
        for (std::size_t i = 0; i < (*m_pUserCollection)->Size(); ++i) {
            if (const auto row = (*m_pUserCollection)->Get(i)) (void)row->Set_Value(L"UserSelected", selectAll);
            ++rows;
        }
    }
    UserData::Set_Checked_Count(selectAll ? rows : 0);
    (void)Signal_Home_Event(Slot_User_Select);
}
