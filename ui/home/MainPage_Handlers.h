#pragma once

// The home page's element handlers: one X(name) list per file that defines them, the file named in
// the list's heading; MAINPAGE_HANDLERS joins them and MainPage.h declares each public handler with
// MAINPAGE_DECLARE_HANDLER. The alarm buttons' shared step Alarm_Button_Click is private to the
// page and declared there. A handler moved to another file moves to that file's list.

// clang-format off

// ---- Alarm list, active alarms, history and the status bar's alarm buttons (MainPage_Alarm_List.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_ALARM_HANDLERS(X) \
    X(AlarmListBack_Click) X(AddAlarm_Click) X(EditAlarm_Click) X(DeleteAlarm_Click) X(Enable_Alarm_Click) \
    X(Disable_Alarm_Click) X(AlarmListHelp_Click) X(AlarmListScrollUp_Click) X(AlarmListScrollDown_Click) \
    X(CancelDelete_Click) X(Alarm1_Click) X(Alarm2_Click) X(Alarm3_Click) X(Alarm4_Click) X(ShowAlarm_Click) \
    X(ActiveAlarmBack_Click) X(AlarmHistory_Click) X(ActiveAlarmHelp_Click) X(ActiveAlarmScrollUp_Click) \
    X(ActiveAlarmScrollDown_Click)

// ---- Log-in, users and passwords (MainPage_Login.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_LOGIN_HANDLERS(X) \
    X(Status_Login_Click) X(Login_Click) X(CancelLogin_Click) X(ForgotPassword_Click) X(AcceptChangePass_Click) \
    X(CancelChangePass_Click) X(LockDataLogger_Click) X(ChangePassword_Click) X(Submit_Click) X(CancelChange_Click) \
    X(ChangePasswordHelp_Click) X(Logout_Click) X(User_Back_Click) X(User_Add_Click) X(User_ChangePassword_Click) \
    X(User_DeleteFiles_Click) X(User_DeleteUser_Click) X(User_Help_Click) X(User_ScrollUp_Click) \
    X(User_ScrollDown_Click) X(Status_Battery_MouseLeftButtonDown) X(popupOK_Click) X(Login_Username_TextChanged) \
    X(AdminUserName_TextChanged) X(Password_PasswordChanged) X(Back_ScrollUp_Click) X(Back_ScrollDown_Click)

// ---- About page and firmware upgrade (MainPage_Upgrade.cpp) ----
#define MAINPAGE_UPGRADE_HANDLERS(X) \
    X(HelpScreen_Click) X(About_Click) X(Upgrade_Click) X(CancelUpgrade_Click) X(Upgrade_Help_Click)

// ---- Home toolbar, views, annotation and display panels (MainPage_Toolbar.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_TOOLBAR_HANDLERS(X) \
    X(Home_Tools_Click) X(HomeToolbarBack_Click) X(Home_Log_Click) X(Home_FreeRunning_Click) \
    X(Home_OverrideArmed_Click) X(Home_Views_Click) X(Home_DisplayChannel_Click) X(Home_Settings_Click) \
    X(Home_Help_Click) X(Home_AddChannel_Click) X(Home_ChannelList_Click) \
    X(Waveform_Click) X(WaveformTable_Click) X(Table_Click) X(Digital_Click) X(SlideShow_Click) X(Group1_Click) \
    X(Group2_Click) X(Group3_Click) X(Group4_Click) X(CustomGroup_Click) X(Home_Annotate_Click) \
    X(Home_Ink_MouseLeftButtonDown) X(Home_Ink_MouseMove) X(Home_Ink_MouseLeftButtonUp) X(SaveAnnotate_Click) \
    X(Erase_Click) X(CancelAnnotate_Click) X(AnnotateHelp_Click) X(DisplayCH1_Collapsed_Click) \
    X(DisplayCH2_Collapsed_Click) X(DisplayCH3_Collapsed_Click) X(DisplayCH4_Collapsed_Click) \
    X(DisplayCH_Expanded_Click) X(Home_ScrollUp_Click) X(Home_ScrollDown_Click) X(LayoutRoot_MouseMove) \
    X(LayoutRoot_MouseDown) X(USB_Connection_MouseLeftButtonDown) X(Ethernet_Connection_MouseLeftButtonDown) \
    X(WiFi_Connection_MouseLeftButtonDown)

// ---- Opening and leaving the settings pages and tabs (MainPage_Openers.cpp) ----
#define MAINPAGE_OPENER_HANDLERS(X) \
    X(TriggerSetting_Click) X(AlarmSetting_Click) X(DataSessionSetting_Click) X(DeviceSetting_Click) \
    X(DeviceSettings_Language_Checked) X(DeviceSettings_Language_Unchecked) X(DeviceSettings_ScreenOptions_Checked) \
    X(DeviceSettings_ScreenOptions_Unchecked) X(DeviceSettings_Display_Checked) X(DeviceSettings_Display_Unchecked) \
    X(DeviceSettings_Communication_Checked) X(DeviceSettings_Communication_Unchecked) \
    X(DeviceSettings_Diagnostics_Checked) X(DeviceSettings_Diagnostics_Unchecked) X(DeviceSettings_About_Checked) \
    X(DeviceSettings_About_Unchecked) X(DeviceSettings_UserManagement_Checked) \
    X(DeviceSettings_CalibrateScreen_Checked) X(DeviceSettings_CalibrateScreen_Unchecked) \
    X(DeviceSettings_Save_Click) X(DeviceSettings_Help_Click) X(DeviceSettingsBack_Click) X(Back_Click) \
    X(ChangeLanguage_Click) X(LanguageList_SelectionChanged) X(Language_ScrollUp_Click) \
    X(Language_ScrollDown_Click) X(Restart_Language_Change_Click) X(Cancel_Language_Change_Click) \
    X(ResetStat_Click) X(Review_Annotate_Click) X(btnZoomIn_Click_2) X(btnZoomOut_Click_2)

// ---- Save, Apply, Cancel and Help of the shared toolbar (MainPage_Save_Apply.cpp) ----
#define MAINPAGE_SAVE_APPLY_HANDLERS(X) X(Save_Click) X(Apply_Click) X(Cancel_Click) X(Help_Click)

// ---- The channel wizard's tabs, save, opener, cancel and help, and the channel list's own
// buttons (MainPage_Wizard.cpp). AddChannel_Save_Click also runs without sender and arguments
// when an edit is confirmed. ----
#define MAINPAGE_WIZARD_HANDLERS(X) \
    X(InputSetup_Checked) X(InputSetup_Unchecked) X(DataRange_Checked) X(DataRange_Unchecked) \
    X(AddChannel_Save_Click) X(AddChannel_Cancel_Click) X(AddChannel_Help_Click) X(EditChannel_Click) \
    X(DeleteChannel_Click) X(ChannelList_Help_Click) X(ChannelList_ScrollUp_Click) X(ChannelList_ScrollDown_Click) \
    X(ChannelListBack_Click)

// ---- Stored-files toolbar and the home toolbar's stored-files button (MainPage_Stored_Files.cpp) ----
#define MAINPAGE_STORED_FILES_HANDLERS(X) \
    X(Home_StoredFiles_Click) X(Rename_Click) X(DeleteFileFolder_Click) X(StoredFiles_Help_Click) \
    X(StorageSelect_Click) X(USB_Memory_Click) X(SD_Memory_Click) X(Internal_Memory_Click) X(CopyToSD_Click) \
    X(CopyToInternal_Click) X(CopyToUSB_Click) X(StoredFilesBack_Click)

// ---- Review of stored logs and captures, and the stored-files list's scroll buttons (MainPage_Review.cpp) ----
#define MAINPAGE_REVIEW_HANDLERS(X) \
    X(Review_Click) X(ReviewBack_Click) X(Review_DisplayChannel_Click) X(btnWaveform_Click) X(Review_Help_Click) \
    X(PageSlider_ValueChanged) X(btnNext_Click) X(btnPrevious_Click) X(btnZoomIn_Click) X(btnZoomOut_Click) \
    X(btnCursorLeft_Click) X(btnCursorRight_Click) X(btnCursor_MouseLeftButtonUp) X(btnScrollBarShow_Click) \
    X(btnScrollBarHide_Click) X(reviewModeScrollUp_Click) X(reviewModeScrollDown_Click) \
    X(Home_Info_MouseLeftButtonDown) X(StoredFiles_ScrollUp_Click) X(StoredFiles_ScrollDown_Click)

// ---- Trigger threshold list toolbar (MainPage_Threshold_List.cpp) ----
#define MAINPAGE_THRESHOLD_LIST_HANDLERS(X) \
    X(AddTrigger_Click) X(EditTrigger_Click) X(DeleteTrigger_Click) X(ThresholdListBack_Click) \
    X(ThresholdListHelp_Click) X(ThresholdScrollUp_Click) X(ThresholdScrollDown_Click)

// ---- Auto-shutdown and user-agreement pop-ups (MainPage_Popups.cpp) ----
#define MAINPAGE_POPUP_HANDLERS(X) X(autoShutdownYes_Click) X(autoShutdownNo_Click) X(btnEulaAgree_Click)

// ---- The information pop-up (MainPage_Filters.cpp) ----
#define MAINPAGE_FILTERS_HANDLERS(X) X(Home_InfoMessage_MouseLeftButtonDown)

// ---- Screenshot (MainPage_Screenshot.cpp) ----
#define MAINPAGE_SCREENSHOT_HANDLERS(X) X(Home_Screenshot_Click)

// ---- The delete confirmation's Delete (MainPage_Delete.cpp); UI thread ----
// Deletes the checked rows of the list deleteContext names, then closes the question.
#define MAINPAGE_DELETE_HANDLERS(X) X(Delete_Click)

// Every element handler of the page.
#define MAINPAGE_HANDLERS(X) \
    MAINPAGE_ALARM_HANDLERS(X) \
    MAINPAGE_LOGIN_HANDLERS(X) \
    MAINPAGE_UPGRADE_HANDLERS(X) \
    MAINPAGE_TOOLBAR_HANDLERS(X) \
    MAINPAGE_OPENER_HANDLERS(X) \
    MAINPAGE_SAVE_APPLY_HANDLERS(X) \
    MAINPAGE_WIZARD_HANDLERS(X) \
    MAINPAGE_STORED_FILES_HANDLERS(X) \
    MAINPAGE_REVIEW_HANDLERS(X) \
    MAINPAGE_THRESHOLD_LIST_HANDLERS(X) \
    MAINPAGE_POPUP_HANDLERS(X) \
    MAINPAGE_FILTERS_HANDLERS(X) \
    MAINPAGE_SCREENSHOT_HANDLERS(X) \
    MAINPAGE_DELETE_HANDLERS(X)

// clang-format on

// A handler's declaration in the class: (sender, event arguments) -> a result code (Page_Handler).
#define MAINPAGE_DECLARE_HANDLER(name) \
    platform::xaml::HRESULT name(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);
