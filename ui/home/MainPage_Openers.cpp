// Opening and leaving the settings pages: the settings pop-up's four buttons, the device
// settings' tabs and toolbar, the Back button of every help screen, the log-in screen's
// language list, the statistics reset and the review toolbar's annotate button.

#include <array>

#include "platform/power/Power.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Toolbar.h"

using home_steps::Among;
using home_steps::Clear_Content_For_Page;
using home_steps::Collapse;
using home_steps::Collapse_All;
using home_steps::Context_Pages;
using home_steps::Enable;
using home_steps::Log_Free_Running;
using home_steps::Log_Logging;
using home_steps::Show;
using home_steps::Tab_About;
using home_steps::Tab_Communication;
using home_steps::Tab_Diagnostics;
using home_steps::Tab_Display;
using home_steps::Tab_Language;
using home_steps::Tab_None;
using home_steps::Tab_Screen_Options;
using home_steps::Theme_State;
using home_steps::Visible;
using platform::xaml::Element;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Scroll_To_Vertical_Offset;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

namespace {

// A tab's page leaves: taken out of the content area and let go.
template <class Sub_Page>
void Close_Tab_Page(MainPage& page) {
    // Releases the page when it is among the content's children. One that was made but is not in
    // the content area is left alone, so an Unchecked handler can call this without knowing
    // whether its tab ever opened.
    if (Among(page.Content_Children(), page.Sub<Sub_Page>())) page.Release_Sub<Sub_Page>();
}

// Closes the help of the home page's sub-page of that class; nothing while it is not made.
template <class Sub_Page>
void Close_Help_Of(MainPage& page, bool to_top) {
    // The class is a template argument, so each instance has the same plain signature and its
    // address fits the table of help screens below.
    if (const auto& sub = page.Sub<Sub_Page>()) sub->Close_Help(to_top);
}

// The help screens that Back closes, by Toolbar_Context::helpContext: the page whose help it is, and
// whether its help goes back to its top (the others open again where the operator left them).
struct Help_Row {
    int context;
    // Points at an instance of Close_Help_Of, which ties a row's number to a page class without a
    // switch case for each.
    void (*close)(MainPage&, bool to_top);
    bool to_top;
};
// Back_Click searches these rows when its switch has no case for the context, so a number belongs
// either there or here: 0, 10, 23, 24, 26 and 29 have cases of their own. Several numbers may
// share one page, as 22, 25, 27 and 28 do. The array's size is written out, so adding a row means
// raising 21 too.
const std::array<Help_Row, 21> Page_Helps = {{
    {2, &Close_Help_Of<::ActiveAlarm>, false},
    {3, &Close_Help_Of<::AddAlarm>, true},
    {4, &Close_Help_Of<::AddChannel_DataRange>, true},
    {5, &Close_Help_Of<::AddChannel_InputSetup>, true},
    {7, &Close_Help_Of<::AlarmSettings>, true},
    {8, &Close_Help_Of<::ChannelList>, true},
    {9, &Close_Help_Of<::DataSessionSettings>, true},
    {11, &Close_Help_Of<::DeviceSettings_Communication>, false},
    {13, &Close_Help_Of<::DeviceSettings_Diagnostic>, true},
    {14, &Close_Help_Of<::DeviceSettings_Language>, true},
    {15, &Close_Help_Of<::DeviceSettings_ScreenOpt>, true},
    {16, &Close_Help_Of<::DisplayChannelSelect>, true},
    {17, &Close_Help_Of<::ReviewMode>, true},
    {18, &Close_Help_Of<::StoredFiles>, true},
    {19, &Close_Help_Of<::TriggerSettings>, true},
    {20, &Close_Help_Of<::TriggerSettings_AddThreshold>, false},
    {21, &Close_Help_Of<::TriggerSettings_ThresholdList>, false},
    {22, &Close_Help_Of<::UserManagement>, true},
    {25, &Close_Help_Of<::UserManagement>, true},
    {27, &Close_Help_Of<::UserManagement>, true},
    {28, &Close_Help_Of<::UserManagement>, true},
}};

// The home page's own help closed; it starts at its top when shown again.
void Close_Home_Help(const std::shared_ptr<Element>& help) {
    // A page without this element is skipped, because the lines below dereference it.
    if (!help) return;
    help->Set_Visibility(Visibility::Collapsed);
    (void)Scroll_To_Vertical_Offset(*help, 0);
}

}  // namespace

// ---- The shared toolbars' contexts, for the handlers that open a page or a form elsewhere --------------

void MainPage::Save_Apply_Acts_On(int context) { toolbar_.saveApplyContext = context; }

// The number stored here decides what the next Back_Click closes, so it must be one that method or
// its table knows.
void MainPage::Help_Shows(int context) { toolbar_.helpContext = context; }

// With Tab_None the help button matches no case in DeviceSettings_Help_Click and opens nothing
// until a tab's Checked handler stores its own code.
void MainPage::Forget_Device_Settings_Tab() { toolbar_.deviceSettingsTab = Tab_None; }

// ---- The settings pop-up ----------------------------------------------------------------------------

HRESULT MainPage::TriggerSetting_Click(Element* sender, Routed_Event_Args* args) {
    Clear_Content_For_Page(*this);
    home_steps::Offer_Apply(*this);
    toolbar_.saveApplyContext = Context_Pages;
    // A page that does not exist yet is opened; one kept from before is put into the current theme
    // instead. If opening fails, the handler ends here, since the lines after it dereference the
    // page.
    if (!Sub<::TriggerSettings>()) {
        if (!Open_Sub<::TriggerSettings>()) return Handler_Result(sender, args);
    } else {
        (void)Sub<::TriggerSettings>()->Go_To_State(Theme_State(*this));
    }
    Sub<::TriggerSettings>()->Set_Visibility(Visibility::Visible);
    // The values are read from the mapper on each click, so a kept page shows the stored triggers
    // and not what was last left in its fields.
    const auto triggers = Configuration_Setting_Mapper::get_Instance()->Trigger_Param_Get();
    Map_Trigger_Parameter_List(triggers);
    return Handler_Result(sender, args);
}

HRESULT MainPage::AlarmSetting_Click(Element* sender, Routed_Event_Args* args) {
    Show(AlarmSettingsToolbar);
    if (!Open_Sub<::AlarmSettings>()) return Handler_Result(sender, args);
    // Made on the first opening and then kept, so later openings work on the same collection.
    if (!m_pAlarmCollection) m_pAlarmCollection = std::make_shared<Row_List<::AlarmSetting>>();
    Sub<::AlarmSettings>()->Check_Select_All(false);
    // The list is bound to one row object with empty texts, which carries the collection to the
    // page. It is made once and reused.
    if (!settingRows_.m_pAlarmData) {
        auto context = std::make_shared<::AlarmSetting>();
        (void)context->Initialize(L"", L"", L"", L"", L"", true, true, true, false, L"", L"", L"", L"");
        settingRows_.m_pAlarmData = context;
    }
    // The context is held under a more general type, so the cast finds the alarm row in it; with
    // another type the collection is simply not set. It is handed over on each click, which keeps
    // the row pointing at the current collection.
    if (auto* row = dynamic_cast<::AlarmSetting*>(settingRows_.m_pAlarmData.get()))
        (void)row->SetCollection(m_pAlarmCollection->Get_Collection());
    // Has to come before the scroll buttons are decided, because they go by the number of rows the
    // page reports as shown.
    Sub<::AlarmSettings>()->Show_Rows(settingRows_.m_pAlarmData);
    // A list longer than its view shows its scroll buttons however it is opened, as it does from
    // the status bar's output buttons.
    Show_Alarm_List_Scroll(static_cast<std::size_t>(Sub<::AlarmSettings>()->Rows_Shown()));
    return Handler_Result(sender, args);
}

HRESULT MainPage::DataSessionSetting_Click(Element* sender, Routed_Event_Args* args) {
    Clear_Content_For_Page(*this);
    Show(SaveApplyCancelToolbar);
    // The toolbar is shared with other pages, so both buttons are set here: this page offers Save
    // and no Apply, whatever the page before it had shown.
    Show(Save);
    Collapse(Apply);
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    toolbar_.saveApplyContext = Context_Pages;
    // Either way the page ends up present: a new one is opened, a kept one is made visible again
    // and given the current theme. The lists below are then refilled in both cases.
    if (!Sub<::DataSessionSettings>()) {
        if (!Open_Sub<::DataSessionSettings>()) return Handler_Result(sender, args);
    } else {
        Sub<::DataSessionSettings>()->Set_Visibility(Visibility::Visible);
        (void)Sub<::DataSessionSettings>()->Go_To_State(Theme_State(*this));
    }
    // A kept page shows the rates chosen before; the channels in use may have changed since.
    if (::DataSessionSettings* session = Sub<::DataSessionSettings>().get()) {
        (void)session->SetSamplingList();
        (void)session->SetLoggingList();
    }
    // Comes after the sampling and logging lists have been refilled, so the stored parameters are
    // applied to the new lists and not to the ones about to be replaced.
    Data_Session_Load_Parameters(false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSetting_Click(Element* sender, Routed_Event_Args* args) {
    Clear_Content_For_Page(*this);
    Show(DeviceSettingsToolbar);
    // Checking the tab may open a language page of its own (its Checked handler finds the
    // member empty); the fresh page below replaces it, so that one is taken out first.
    if (DeviceSettings_Language) DeviceSettings_Language->Set_Is_Checked(true);
    Release_Sub<::DeviceSettings_Language>();
    if (!Open_Sub<::DeviceSettings_Language>(L"DeviceSettings_Lang")) return Handler_Result(sender, args);
    if (!Visible(DeviceSettings_Help)) Show(DeviceSettings_Help);
    // Role 0 is the one role that gets the user-management tab. The tab is set both ways, because
    // the toolbar may still be as an earlier user with another role left it.
    if (Configuration_Setting_Mapper::get_Instance()->Get_Current_User_Role() == 0) {
        Show(DeviceSettings_UserManagement);
    } else {
        Collapse(DeviceSettings_UserManagement);
    }
    // The Checked handler called below repeats these two loads and adds the rest of the tab's
    // setup: pop-ups reset, choices set by the log mode, Save disabled and the tab's code stored.
    // It is called directly because the fresh page was opened after the tab had been checked.
    Language_Load_Parameters();
    Sub<::DeviceSettings_Language>()->Check_Time_Format(timeFormat.load());
    (void)DeviceSettings_Language_Checked(nullptr, nullptr);
    return Handler_Result(sender, args);
}

// ---- Device-settings tabs ------------------------------------------------------------------------------

HRESULT MainPage::DeviceSettings_Language_Checked(Element* sender, Routed_Event_Args* args) {
    if (!Open_Sub<::DeviceSettings_Language>(L"DeviceSettings_Lang")) return Handler_Result(sender, args);
    Sub<::DeviceSettings_Language>()->Set_Visibility(Visibility::Visible);
    Reset_Popups();
    // Read once into a local, so the test and the choice that follows agree even if the mode
    // changes in between.
    const int mode = connection_.logMode.load();
    // Free running enables the choices and shows Save; logging disables the choices and does not
    // show Save. In any other mode both stay as they were.
    if (mode == Log_Logging || mode == Log_Free_Running) {
        const bool free = mode == Log_Free_Running;
        Sub<::DeviceSettings_Language>()->Enable_Choices(free);
        if (free) Show(DeviceSettings_Save);
    }
    Language_Load_Parameters();
    Sub<::DeviceSettings_Language>()->Check_Time_Format(timeFormat.load());
    // Save starts disabled because the page has just been filled with the stored values and there
    // is nothing to store yet. DeviceSettings_Save_Click puts it back into this state after
    // saving.
    Enable(DeviceSettings_Save, false);
    // DeviceSettings_Help_Click uses this code to pick the page whose help it opens.
    toolbar_.deviceSettingsTab = Tab_Language;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Language_Unchecked(Element* sender, Routed_Event_Args* args) {
    // Nothing is hidden or released unless the page is in the content area. Close_Tab_Page makes
    // the same test again, which still holds, since collapsing a page does not take it out.
    if (Among(homeContentChildren, Sub<::DeviceSettings_Language>())) {
        Sub<::DeviceSettings_Language>()->Set_Visibility(Visibility::Collapsed);
        Collapse(DeviceSettings_Save);
        Close_Tab_Page<::DeviceSettings_Language>(*this);
    }
    // Cleared even when no page was shown, so the help button no longer refers to this tab.
    toolbar_.deviceSettingsTab = Tab_None;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_ScreenOptions_Checked(Element* sender, Routed_Event_Args* args) {
    if (Open_Sub<::DeviceSettings_ScreenOpt>(L"DeviceSettings_ScreenOpt")) {
        Sub<::DeviceSettings_ScreenOpt>()->Set_Visibility(Visibility::Visible);
        Reset_Popups();
        Screen_Option_Load_Parameters();
    }
    // Stored even when the page could not be opened. That is harmless for the help button, which
    // tests that the page is visible before asking it for help.
    toolbar_.deviceSettingsTab = Tab_Screen_Options;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_ScreenOptions_Unchecked(Element* sender, Routed_Event_Args* args) {
    // The page is kept and shown again as it was.
    if (Among(homeContentChildren, Sub<::DeviceSettings_ScreenOpt>())) {
        // Saved while the page is still in the content area; closing it comes second.
        Screen_Option_Save_Parameters();
        Close_Sub<::DeviceSettings_ScreenOpt>();
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Display_Checked(Element* sender, Routed_Event_Args* args) {
    (void)Open_Sub<::DeviceSettings_Contrast>(L"DeviceSettings_Contrast");
    // DeviceSettings_Help_Click has no case for this tab, so its help button does nothing while
    // the tab is open.
    toolbar_.deviceSettingsTab = Tab_Display;
    // The same load and save routines serve this tab and the screen options, so a change to either
    // routine affects both pages.
    Screen_Option_Load_Parameters();
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Display_Unchecked(Element* sender, Routed_Event_Args* args) {
    // Parameters are saved when the page is in the content area, before it is released. The
    // release below needs no condition here because Close_Tab_Page checks for itself.
    if (Among(homeContentChildren, Sub<::DeviceSettings_Contrast>())) {
        Screen_Option_Save_Parameters();
    }
    Close_Tab_Page<::DeviceSettings_Contrast>(*this);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Communication_Checked(Element* sender, Routed_Event_Args* args) {
    Communication_Load_Parameters();
    if (Open_Sub<::DeviceSettings_Communication>(L"DeviceSettings_Comm")) Reset_Popups();
    toolbar_.deviceSettingsTab = Tab_Communication;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Communication_Unchecked(Element* sender, Routed_Event_Args* args) {
    // Runs before the page is released, and whether or not the page is in the content area.
    Communication_Leave_Page();
    Close_Tab_Page<::DeviceSettings_Communication>(*this);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Diagnostics_Checked(Element* sender, Routed_Event_Args* args) {
    if (Open_Sub<::DeviceSettings_Diagnostic>(L"DeviceSettings_Diag")) {
        Reset_Popups();
        const int mode = connection_.logMode.load();
        // Running diagnostics is enabled in free running and disabled while logging; any other
        // mode leaves the page's setting as it is.
        if (mode == Log_Logging || mode == Log_Free_Running)
            Sub<::DeviceSettings_Diagnostic>()->Enable_Run(mode == Log_Free_Running);
    }
    toolbar_.deviceSettingsTab = Tab_Diagnostics;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Diagnostics_Unchecked(Element* sender, Routed_Event_Args* args) {
    Close_Tab_Page<::DeviceSettings_Diagnostic>(*this);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_About_Checked(Element* sender, Routed_Event_Args* args) {
    if (Open_Sub<::DeviceSettings_About>(L"DeviceSettings_Abt"))
        Sub<::DeviceSettings_About>()->Show_Information();
    Show(DeviceSettings_Help);
    // The help options may still be open when this tab is chosen; they are closed so they do not
    // stay over the page.
    if (Visible(Home_HelpOptions)) Collapse(Home_HelpOptions);
    toolbar_.deviceSettingsTab = Tab_About;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_About_Unchecked(Element* sender, Routed_Event_Args* args) {
    if (Among(homeContentChildren, Sub<::DeviceSettings_About>())) {
        // The information is hidden first, while the page still exists; Close_Tab_Page may let go
        // of it.
        Sub<::DeviceSettings_About>()->Hide_Information();
        Show(DeviceSettings_Help);
        Close_Tab_Page<::DeviceSettings_About>(*this);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_UserManagement_Checked(Element* sender, Routed_Event_Args* args) {
    // This tab swaps the whole toolbar: the device-settings one makes way for the user toolbar,
    // before the page itself is opened.
    Collapse(DeviceSettingsToolbar);
    Show(UserToolbar);
    if (!Open_Sub<::UserManagement>()) return Handler_Result(sender, args);
    (void)Sub<::UserManagement>()->Go_To_State(L"Users");
    Reset_Popups();
    Sub<::UserManagement>()->Set_Visibility(Visibility::Visible);
    // Accounts change behind the page (a PC adds and deletes them): each opening lists the stored
    // ones, none checked.
    (void)Load_User_List();
    // The count, the select-all box and the rows must agree. The count is set to zero before the
    // selection event is signalled, so whoever waits for that event finds nobody checked.
    users_.m_pUserCollection->Selection().Set_Checked_Count(0);
    Sub<::UserManagement>()->Check_Select_All(false);
    (void)Signal_Home_Event(Slot_User_Select);
    // As with the alarm list, one row object with empty texts carries the collection to the page;
    // it is made on the first opening and kept.
    if (!users_.m_pUserContext) {
        auto context = std::make_shared<UserData>();
        (void)context->Initialize(L"", L"", L"");
        users_.m_pUserContext = context;
    }
    if (auto* row = dynamic_cast<UserData*>(users_.m_pUserContext.get()))
        (void)row->SetCollection(users_.m_pUserCollection->Get_Collection());
    Sub<::UserManagement>()->Bind_List(users_.m_pUserContext);
    // Five users fit without scrolling, so the buttons stay away at 5 and appear at 6. Both are
    // set on each opening, because accounts may have been deleted since the last one.
    const bool scroll = (*users_.m_pUserCollection)->Size() > 5;
    for (const auto& button : {User_ScrollUp, User_ScrollDown}) {
        if (scroll) {
            Show(button);
        } else {
            Collapse(button);
        }
    }
    Sub<::UserManagement>()->Show_List();
    Sub<::UserManagement>()->Enable_List(true);
    // Changing a password needs a chosen user, and the list has just been opened with none
    // checked.
    Enable(ChangePassword, false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_CalibrateScreen_Checked(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_CalibrateScreen_Unchecked(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Save_Click(Element* sender, Routed_Event_Args* args) {
    // Acts for the language page alone. The screen options and the contrast page have no part in
    // this button; they are saved by their Unchecked handlers when the tab is left.
    if (Among(homeContentChildren, Sub<::DeviceSettings_Language>())) {
        Language_Save_Parameters(false);
        (void)Show_Info_Message(Message_Text(L"15013"));
        Enable(DeviceSettings_Save, false);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettings_Help_Click(Element* sender, Routed_Event_Args* args) {
    const int tab = toolbar_.deviceSettingsTab.load();
    // The help of the tab's page, while the page is shown.
    const auto show_help = [](const auto& page) {
        // Reports whether help was really opened, which decides below whether the Back toolbar
        // appears.
        if (!Visible(page)) return false;
        page->Show_Help();
        return true;
    };
    bool shown = false;
    switch (tab) {
        case Tab_Language: shown = show_help(Sub<::DeviceSettings_Language>()); break;
        // Handled apart from the others because this page's Show_Help takes the panel to open,
        // which the shared lambda does not pass.
        case Tab_About:
            shown = Visible(Sub<::DeviceSettings_About>());
            if (shown) Sub<::DeviceSettings_About>()->Show_Help(::DeviceSettings_About::Help_Panel::About);
            break;
        case Tab_Communication: shown = show_help(Sub<::DeviceSettings_Communication>()); break;
        case Tab_Diagnostics: shown = show_help(Sub<::DeviceSettings_Diagnostic>()); break;
        case Tab_Screen_Options: shown = show_help(Sub<::DeviceSettings_ScreenOpt>()); break;
        default: break;
    }
    // Without an open help screen the Back toolbar stays away and the help context is untouched,
    // so Back is not offered with nothing to close.
    if (!shown) return Handler_Result(sender, args);
    Show(BackToolbar);
    // The tab's code is stored directly as the help context, so the Tab_ values share one
    // numbering with Back_Click: each must equal the case or table row that closes the same page's
    // help.
    toolbar_.helpContext = tab;
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeviceSettingsBack_Click(Element* sender, Routed_Event_Args* args) {
    (void)Close_Device_Settings();
    return Handler_Result(sender, args);
}

// ---- Back from a help screen ---------------------------------------------------------------------------

HRESULT MainPage::Back_Click(Element* sender, Routed_Event_Args* args) {
    // The context chooses what Back closes. Cases of the switch handle the screens that need more
    // than closing a help panel; other numbers are looked up in Page_Helps. Both ways meet at the
    // end, where the toolbar is hidden if something was closed.
    const int context = toolbar_.helpContext.load();
    bool closed = true;
    switch (context) {
        case 0:
            Close_Home_Help(Home_HelpScreen);
            Collapse_All({Back_ScrollUp, Back_ScrollDown, Home_HelpOptions});
            // Back to the live view the help covered, with the home toolbar.
            (void)Reset_Main_Page();
            break;
        case 10:
            // Closes the help alone and leaves the about page open, unlike context 23, where the
            // page itself goes.
            if (Sub<::DeviceSettings_About>()) Sub<::DeviceSettings_About>()->Close_Help();
            break;
        case 23:
            // The about page opened from the help options: Back leaves it altogether.
            if (Among(homeContentChildren, Sub<::DeviceSettings_About>())) {
                Release_Sub<::DeviceSettings_About>();
                Collapse_All({BackToolbar, Home_HelpOptions});
                // Back to the live view the page covered, with the home toolbar.
                (void)Reset_Main_Page();
            }
            // This case clears the context and returns by itself; the Back toolbar was already
            // collapsed above, together with the page's release.
            toolbar_.helpContext = -1;
            return Handler_Result(sender, args);
        case 24:
            Show(StoredFilesToolbar);
            Show(Sub<::StoredFiles>());
            review_.pBitmapImage.reset();
            // The image is removed from the content area only if it is there, and the pointer is
            // reset last because the removal still needs it.
            if (review_.pImage && homeContentChildren.Contains(*review_.pImage))
                (void)homeContentChildren.Remove(review_.pImage);
            review_.pImage.reset();
            break;
        case 26: {
            const std::array<std::shared_ptr<Element>, 4> view_help = {
                HelpScreen_Waveform, HelpScreen_WaveformTable, HelpScreen_Table, HelpScreen_Digital};
            const int view = View().Home_View();
            // The annotate panel gives way to the panel of the current view: view 2, for example,
            // shows HelpScreen_Table. The range test protects the array index; a view outside 0 to
            // 3 shows no panel, and the rest of the case still runs.
            if (view >= 0 && view < 4) Show(view_help[static_cast<std::size_t>(view)]);
            Show(Home_Ink);
            Collapse(HelpScreen_Annotate);
            Close_Home_Help(Home_HelpScreen);
            break;
        }
        case 29:
            if (Sub<::ReviewModeDispCh>()) Sub<::ReviewModeDispCh>()->Close_Help(true);
            break;
        default: {
            // Assumes no match until a row is found. An unknown context, including -1, therefore
            // closes nothing and leaves the Back toolbar as it is.
            closed = false;
            for (const Help_Row& row : Page_Helps) {
                if (row.context != context) continue;
                row.close(*this, row.to_top);
                if (context == 18) storedFiles_.storedFilesShowInternal = 1;
                // Contexts 22, 25, 27 and 28 all close the help of the user-management page, but
                // 27 alone also brings the Submit and Cancel toolbar back.
                if (context == 27) Show(SubmitCancelToolbar);
                closed = true;
                break;
            }
            break;
        }
    }
    if (closed) {
        Collapse(BackToolbar);
        // No case and no table row has the number -1, so another Back before the next help opens
        // does nothing.
        toolbar_.helpContext = -1;
    }
    return Handler_Result(sender, args);
}

// ---- The log-in screen's language list ----------------------------------------------------------------

HRESULT MainPage::ChangeLanguage_Click(Element* sender, Routed_Event_Args* args) {
    Show(LanguageScreen);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Cancel_Language_Change_Click(Element* sender, Routed_Event_Args* args) {
    Collapse(LanguageScreen);
    return Handler_Result(sender, args);
}

HRESULT MainPage::LanguageList_SelectionChanged(Element* sender, Routed_Event_Args* args) {
    // The restart button appears once a language has been selected. Its handler still checks the
    // index, since the selection may be empty by the time it is pressed.
    Show(Restart_Language_Change);
    return Handler_Result(sender, args);
}

// Nested in MainPage so that the helper can reach the page's private members while its body stays
// in this source file. The up and down handlers differ just in the flag they pass.
struct MainPage::Openers_Parts {
    static void Scroll_Language_List(MainPage& page, Scroll_State& state, bool up) {
        if (!page.LanguageList) return;
        // The page's saved position is copied into the toolbar's own type, moved by
        // Scroll_Language and written back, so the next press goes on from there.
        home_toolbar::Language_Scroll scroll{state.row, state.direction};
        const int shown =
            home_toolbar::Scroll_Language(scroll, up, static_cast<int>(page.LanguageList->Item_Count()));
        state = {scroll.index, scroll.direction};
        // A negative result means there is no entry to bring into view; the saved position has
        // been updated all the same.
        if (shown >= 0) (void)page.LanguageList->Scroll_Into_View(shown);
    }
};

HRESULT MainPage::Language_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    Openers_Parts::Scroll_Language_List(*this, listScrolls_.languageListScroll, true);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Language_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    Openers_Parts::Scroll_Language_List(*this, listScrolls_.languageListScroll, false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Restart_Language_Change_Click(Element* sender, Routed_Event_Args* args) {
    const int index = page_elements::Selected_Index(LanguageList);
    // With no entry chosen the library would store an empty record as the language and clock
    // settings: nothing is changed.
    if (index < 0) return Handler_Result(sender, args);
    // The restart would cut an armed or running log mid-file.
    if (connection_.logMode.load() != Log_Free_Running) {
        (void)Show_Info_Message(Message_Text(L"15142"));
        return Handler_Result(sender, args);
    }
    // The record starts out value-initialised and gets the chosen index. It is handed to the
    // mapper before the restart is requested, because the choice has to be stored by the time the
    // device goes down.
    Param_Store::Language_Parameters record{};
    record.Language_Index = index;
    (void)Configuration_Setting_Mapper::get_Instance()->Language_Configuration_Set(record, index);
    (void)platform::power::Set_System_Power_State({}, platform::power::Power_State_Reset, 0);
    return Handler_Result(sender, args);
}

// ---- Statistics reset and the review toolbar's annotate button --------------------------------------

HRESULT MainPage::ResetStat_Click(Element* sender, Routed_Event_Args* args) {
    Reset_Statistics();
    return Handler_Result(sender, args);
}

HRESULT MainPage::Review_Annotate_Click(Element* sender, Routed_Event_Args* args) {
    // The drawing layer is shown, and the annotate toolbar takes the review toolbar's place, so
    // the two are not on screen together.
    Show(Home_Ink);
    Collapse(ReviewModeToolbar);
    Show(AnnotateToolbar);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnZoomIn_Click_2(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnZoomOut_Click_2(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}
