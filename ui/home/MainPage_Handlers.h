#pragma once

// The home page's element handlers and the element events they are attached to: one list per file
// that defines them, the file named in the list's heading. A row X(handler, element, event)
// declares the handler and attaches it to the element's event; ALSO(handler, element, event)
// attaches a handler declared by an X row to one more element. MAINPAGE_HANDLERS joins the lists:
// MainPage.h declares the handlers from the X rows and MainPage_Wiring.cpp makes the page's
// wiring table from every row, so no handler is declared without being attached (and one attached
// but not declared does not compile). The alarm buttons' shared step Alarm_Button_Click is private
// to the page and declared there. A handler moved to another file moves to that file's list.

// clang-format off

// ---- Alarm list, active alarms, history and the status bar's alarm buttons (MainPage_Alarm_List.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_ALARM_HANDLERS(X, ALSO) \
    X(AlarmListBack_Click, AlarmListBack, Click) \
    X(AddAlarm_Click, AddAlarm, Click) \
    X(EditAlarm_Click, EditAlarm, Click) \
    X(DeleteAlarm_Click, DeleteAlarm, Click) \
    X(Enable_Alarm_Click, Enable_Alarm, Click) \
    X(Disable_Alarm_Click, Disable_Alarm, Click) \
    X(AlarmListHelp_Click, AlarmListHelp, Click) \
    X(AlarmListScrollUp_Click, AlarmListScrollUp, Click) \
    X(AlarmListScrollDown_Click, AlarmListScrollDown, Click) \
    X(CancelDelete_Click, CancelDelete, Click) \
    X(Alarm1_Click, Alarm1, Click) \
    X(Alarm2_Click, Alarm2, Click) \
    X(Alarm3_Click, Alarm3, Click) \
    X(Alarm4_Click, Alarm4, Click) \
    X(ShowAlarm_Click, ShowAlarm, Click) \
    X(ActiveAlarmBack_Click, ActiveAlarmBack, Click) \
    X(AlarmHistory_Click, AlarmHistory, Click) \
    X(ActiveAlarmHelp_Click, ActiveAlarmHelp, Click) \
    X(ActiveAlarmScrollUp_Click, ActiveAlarmScrollUp, Click) \
    X(ActiveAlarmScrollDown_Click, ActiveAlarmScrollDown, Click)

// ---- Log-in, users and passwords (MainPage_Login.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_LOGIN_HANDLERS(X, ALSO) \
    X(Status_Login_Click, Status_Login, Click) \
    X(Login_Click, Login, Click) \
    X(CancelLogin_Click, CancelLogin, Click) \
    X(ForgotPassword_Click, ForgotPassword, Click) \
    X(AcceptChangePass_Click, AcceptChangePass, Click) \
    X(CancelChangePass_Click, CancelChangePass, Click) \
    X(LockDataLogger_Click, LockDataLogger, Click) \
    X(ChangePassword_Click, ChangePassword, Click) \
    X(Submit_Click, Submit, Click) \
    X(CancelChange_Click, CancelChange, Click) \
    X(ChangePasswordHelp_Click, ChangePasswordHelp, Click) \
    X(Logout_Click, Logout, Click) \
    X(User_Back_Click, User_Back, Click) \
    X(User_Add_Click, User_Add, Click) \
    X(User_ChangePassword_Click, User_ChangePassword, Click) \
    X(User_DeleteFiles_Click, User_DeleteFiles, Click) \
    X(User_DeleteUser_Click, User_DeleteUser, Click) \
    X(User_Help_Click, User_Help, Click) \
    X(User_ScrollUp_Click, User_ScrollUp, Click) \
    X(User_ScrollDown_Click, User_ScrollDown, Click) \
    X(Status_Battery_MouseLeftButtonDown, Status_Battery, MouseLeftButtonDown) \
    X(popupOK_Click, popupOK, Click) \
    X(Login_Username_TextChanged, Login_Username, TextChanged) \
    X(AdminUserName_TextChanged, AdminUserName, TextChanged) \
    X(Password_PasswordChanged, Login_Password, PasswordChanged) \
    ALSO(Password_PasswordChanged, AdminPassword, PasswordChanged) \
    ALSO(Password_PasswordChanged, NewUserPassword, PasswordChanged) \
    ALSO(Password_PasswordChanged, NewConfirmUserPassword, PasswordChanged) \
    X(Back_ScrollUp_Click, Back_ScrollUp, Click) \
    X(Back_ScrollDown_Click, Back_ScrollDown, Click)

// ---- About page and firmware upgrade (MainPage_Upgrade.cpp) ----
#define MAINPAGE_UPGRADE_HANDLERS(X, ALSO) \
    X(HelpScreen_Click, HelpScreen, Click) \
    X(About_Click, About, Click) \
    X(Upgrade_Click, Upgrade, Click) \
    X(CancelUpgrade_Click, CancelUpgrade, Click) \
    X(Upgrade_Help_Click, Upgrade_Help, Click)

// ---- Home toolbar, views, annotation and display panels (MainPage_Toolbar.cpp) ----
// UI thread. Each handler's result: the invalid-argument code without sender or arguments,
// else the not-implemented code; the work is done either way.
#define MAINPAGE_TOOLBAR_HANDLERS(X, ALSO) \
    X(Home_Tools_Click, Home_Tools, Click) \
    X(HomeToolbarBack_Click, HomeToolbarBack, Click) \
    X(Home_Log_Click, Home_Log, Click) \
    X(Home_FreeRunning_Click, Home_FreeRunning, Click) \
    X(Home_OverrideArmed_Click, Home_OverrideArmed, Click) \
    X(Home_Views_Click, Home_Views, Click) \
    X(Home_DisplayChannel_Click, Home_DisplayChannel, Click) \
    X(Home_Settings_Click, Home_Settings, Click) \
    X(Home_Help_Click, Home_Help, Click) \
    X(Home_AddChannel_Click, Home_AddChannel, Click) \
    X(Home_ChannelList_Click, Home_ChannelList, Click) \
    X(Waveform_Click, Waveform, Click) \
    X(WaveformTable_Click, WaveformTable, Click) \
    X(Table_Click, Table, Click) \
    X(Digital_Click, Digital, Click) \
    X(SlideShow_Click, SlideShow, Click) \
    X(Group1_Click, Group1, Click) \
    X(Group2_Click, Group2, Click) \
    X(Group3_Click, Group3, Click) \
    X(Group4_Click, Group4, Click) \
    X(CustomGroup_Click, CustomGroup, Click) \
    ALSO(CustomGroup_Click, ChannelGroups, Click) \
    X(Home_Annotate_Click, Home_Annotate, Click) \
    X(Home_Ink_MouseLeftButtonDown, Home_Ink, MouseLeftButtonDown) \
    X(Home_Ink_MouseMove, Home_Ink, MouseMove) \
    X(Home_Ink_MouseLeftButtonUp, Home_Ink, MouseLeftButtonUp) \
    X(SaveAnnotate_Click, SaveAnnotate, Click) \
    X(Erase_Click, Erase, Click) \
    X(CancelAnnotate_Click, CancelAnnotate, Click) \
    X(AnnotateHelp_Click, AnnotateHelp, Click) \
    X(DisplayCH1_Collapsed_Click, DisplayCH1_Collapsed, Click) \
    X(DisplayCH2_Collapsed_Click, DisplayCH2_Collapsed, Click) \
    X(DisplayCH3_Collapsed_Click, DisplayCH3_Collapsed, Click) \
    X(DisplayCH4_Collapsed_Click, DisplayCH4_Collapsed, Click) \
    X(DisplayCH_Expanded_Click, DisplayCH1_Expanded, Click) \
    ALSO(DisplayCH_Expanded_Click, DisplayCH2_Expanded, Click) \
    ALSO(DisplayCH_Expanded_Click, DisplayCH3_Expanded, Click) \
    ALSO(DisplayCH_Expanded_Click, DisplayCH4_Expanded, Click) \
    X(Home_ScrollUp_Click, Home_ScrollUp, Click) \
    X(Home_ScrollDown_Click, Home_ScrollDown, Click) \
    X(LayoutRoot_MouseMove, LayoutRoot, MouseMove) \
    X(LayoutRoot_MouseDown, LayoutRoot, MouseLeftButtonDown) \
    X(USB_Connection_MouseLeftButtonDown, USB_Connection, MouseLeftButtonDown) \
    X(Ethernet_Connection_MouseLeftButtonDown, Ethernet_Connection, MouseLeftButtonDown) \
    X(WiFi_Connection_MouseLeftButtonDown, WiFi_Connection, MouseLeftButtonDown)

// ---- Opening and leaving the settings pages and tabs (MainPage_Openers.cpp) ----
#define MAINPAGE_OPENER_HANDLERS(X, ALSO) \
    X(TriggerSetting_Click, TriggerSetting, Click) \
    X(AlarmSetting_Click, AlarmSetting, Click) \
    X(DataSessionSetting_Click, DataSessionSetting, Click) \
    X(DeviceSetting_Click, DeviceSetting, Click) \
    X(DeviceSettings_Language_Checked, DeviceSettings_Language, Checked) \
    X(DeviceSettings_Language_Unchecked, DeviceSettings_Language, Unchecked) \
    X(DeviceSettings_ScreenOptions_Checked, DeviceSettings_ScreenOptions, Checked) \
    X(DeviceSettings_ScreenOptions_Unchecked, DeviceSettings_ScreenOptions, Unchecked) \
    X(DeviceSettings_Display_Checked, DeviceSettings_Display, Checked) \
    X(DeviceSettings_Display_Unchecked, DeviceSettings_Display, Unchecked) \
    X(DeviceSettings_Communication_Checked, DeviceSettings_Communication, Checked) \
    X(DeviceSettings_Communication_Unchecked, DeviceSettings_Communication, Unchecked) \
    X(DeviceSettings_Diagnostics_Checked, DeviceSettings_Diagnostics, Checked) \
    X(DeviceSettings_Diagnostics_Unchecked, DeviceSettings_Diagnostics, Unchecked) \
    X(DeviceSettings_About_Checked, DeviceSettings_About, Checked) \
    X(DeviceSettings_About_Unchecked, DeviceSettings_About, Unchecked) \
    X(DeviceSettings_UserManagement_Checked, DeviceSettings_UserManagement, Checked) \
    X(DeviceSettings_CalibrateScreen_Checked, DeviceSettings_CalibrateScreen, Checked) \
    X(DeviceSettings_CalibrateScreen_Unchecked, DeviceSettings_CalibrateScreen, Unchecked) \
    X(DeviceSettings_Save_Click, DeviceSettings_Save, Click) \
    X(DeviceSettings_Help_Click, DeviceSettings_Help, Click) \
    X(DeviceSettingsBack_Click, DeviceSettingsBack, Click) \
    X(Back_Click, Back, Click) \
    X(ChangeLanguage_Click, ChangeLanguage, Click) \
    X(LanguageList_SelectionChanged, LanguageList, SelectionChanged) \
    X(Language_ScrollUp_Click, Language_ScrollUp, Click) \
    X(Language_ScrollDown_Click, Language_ScrollDown, Click) \
    X(Restart_Language_Change_Click, Restart_Language_Change, Click) \
    X(Cancel_Language_Change_Click, Cancel_Language_Change, Click) \
    X(ResetStat_Click, ResetStat, Click) \
    X(Review_Annotate_Click, Review_Annotate, Click) \
    X(btnZoomIn_Click_2, btnZoomIn, Click) \
    X(btnZoomOut_Click_2, btnZoomOut, Click)

// ---- Save, Apply, Cancel and Help of the shared toolbar (MainPage_Save_Apply.cpp) ----
#define MAINPAGE_SAVE_APPLY_HANDLERS(X, ALSO) \
    X(Save_Click, Save, Click) \
    X(Apply_Click, Apply, Click) \
    X(Cancel_Click, Cancel, Click) \
    X(Help_Click, Help, Click)

// ---- The channel wizard's tabs, save, opener, cancel and help, and the channel list's own
// buttons (MainPage_Wizard.cpp). AddChannel_Save_Click also runs without sender and arguments
// when an edit is confirmed. ----
#define MAINPAGE_WIZARD_HANDLERS(X, ALSO) \
    X(InputSetup_Checked, InputSetup, Checked) \
    X(InputSetup_Unchecked, InputSetup, Unchecked) \
    X(DataRange_Checked, DataRange, Checked) \
    X(DataRange_Unchecked, DataRange, Unchecked) \
    X(AddChannel_Save_Click, AddChannel_Save, Click) \
    X(AddChannel_Cancel_Click, AddChannel_Cancel, Click) \
    X(AddChannel_Help_Click, AddChannel_Help, Click) \
    X(EditChannel_Click, CopyChannel, Click) \
    ALSO(EditChannel_Click, EditChannel, Click) \
    X(DeleteChannel_Click, DeleteChannel, Click) \
    X(ChannelList_Help_Click, ChannelList_Help, Click) \
    X(ChannelList_ScrollUp_Click, ChannelList_ScrollUp, Click) \
    X(ChannelList_ScrollDown_Click, ChannelList_ScrollDown, Click) \
    X(ChannelListBack_Click, ChannelListBack, Click)

// ---- Stored-files toolbar and the home toolbar's stored-files button (MainPage_Stored_Files.cpp) ----
#define MAINPAGE_STORED_FILES_HANDLERS(X, ALSO) \
    X(Home_StoredFiles_Click, Home_StoredFiles, Click) \
    X(Rename_Click, Rename, Click) \
    X(DeleteFileFolder_Click, DeleteFileFolder, Click) \
    X(StoredFiles_Help_Click, StoredFiles_Help, Click) \
    X(StorageSelect_Click, StorageSelect, Click) \
    X(USB_Memory_Click, USB_Memory, Click) \
    X(SD_Memory_Click, SD_Memory, Click) \
    X(Internal_Memory_Click, Internal_Memory, Click) \
    X(CopyToSD_Click, CopyToSD, Click) \
    X(CopyToInternal_Click, CopyToInternal, Click) \
    X(CopyToUSB_Click, CopyToUSB, Click) \
    X(StoredFilesBack_Click, StoredFilesBack, Click)

// ---- Review of stored logs and captures, and the stored-files list's scroll buttons (MainPage_Review.cpp) ----
#define MAINPAGE_REVIEW_HANDLERS(X, ALSO) \
    X(Review_Click, Review, Click) \
    X(ReviewBack_Click, ReviewBack, Click) \
    X(Review_DisplayChannel_Click, Review_DisplayChannel, Click) \
    X(btnWaveform_Click, btnWaveform, Click) \
    X(Review_Help_Click, Review_Help, Click) \
    X(PageSlider_ValueChanged, PageSlider, ValueChanged) \
    X(btnNext_Click, btnNext, Click) \
    X(btnPrevious_Click, btnPrevious, Click) \
    X(btnZoomIn_Click, btnZoomIn, Click) \
    X(btnZoomOut_Click, btnZoomOut, Click) \
    X(btnCursorLeft_Click, btnCursorLeft, Click) \
    X(btnCursorRight_Click, btnCursorRight, Click) \
    X(btnCursor_MouseLeftButtonUp, btnCursorLeft, MouseLeftButtonUp) \
    ALSO(btnCursor_MouseLeftButtonUp, btnCursorRight, MouseLeftButtonUp) \
    X(btnScrollBarShow_Click, btnScrollBarShow, Click) \
    X(btnScrollBarHide_Click, btnScrollBarHide, Click) \
    X(reviewModeScrollUp_Click, reviewModeScrollUp, Click) \
    X(reviewModeScrollDown_Click, reviewModeScrollDown, Click) \
    X(Home_Info_MouseLeftButtonDown, Home_Info, MouseLeftButtonDown) \
    X(StoredFiles_ScrollUp_Click, StoredFiles_ScrollUp, Click) \
    X(StoredFiles_ScrollDown_Click, StoredFiles_ScrollDown, Click)

// ---- Trigger threshold list toolbar (MainPage_Threshold_List.cpp) ----
#define MAINPAGE_THRESHOLD_LIST_HANDLERS(X, ALSO) \
    X(AddTrigger_Click, AddTrigger, Click) \
    X(EditTrigger_Click, EditTrigger, Click) \
    X(DeleteTrigger_Click, DeleteTrigger, Click) \
    X(ThresholdListBack_Click, ThresholdListBack, Click) \
    X(ThresholdListHelp_Click, ThresholdListHelp, Click) \
    X(ThresholdScrollUp_Click, ThresholdScrollUp, Click) \
    X(ThresholdScrollDown_Click, ThresholdScrollDown, Click)

// ---- Auto-shutdown and user-agreement pop-ups (MainPage_Popups.cpp) ----
#define MAINPAGE_POPUP_HANDLERS(X, ALSO) \
    X(autoShutdownYes_Click, autoShutdownYes, Click) \
    X(autoShutdownNo_Click, autoShutdownNo, Click) \
    X(btnEulaAgree_Click, btnEulaAgree, Click)

// ---- The information pop-up (MainPage_Filters.cpp) ----
#define MAINPAGE_FILTERS_HANDLERS(X, ALSO) \
    X(Home_InfoMessage_MouseLeftButtonDown, Home_InfoMessage, MouseLeftButtonDown)

// ---- Screenshot (MainPage_Screenshot.cpp) ----
#define MAINPAGE_SCREENSHOT_HANDLERS(X, ALSO) \
    X(Home_Screenshot_Click, Home_Screenshot, Click)

// ---- The delete confirmation's Delete (MainPage_Delete.cpp); UI thread ----
// Deletes the checked rows of the list deleteContext names, then closes the question.
#define MAINPAGE_DELETE_HANDLERS(X, ALSO) \
    X(Delete_Click, Delete, Click)

// Every element handler of the page, in attachment order: where one element has two handlers for
// one event (the review's zoom buttons), the runtime calls them in this order.
#define MAINPAGE_HANDLERS(X, ALSO) \
    MAINPAGE_ALARM_HANDLERS(X, ALSO) \
    MAINPAGE_LOGIN_HANDLERS(X, ALSO) \
    MAINPAGE_UPGRADE_HANDLERS(X, ALSO) \
    MAINPAGE_TOOLBAR_HANDLERS(X, ALSO) \
    MAINPAGE_REVIEW_HANDLERS(X, ALSO) \
    MAINPAGE_OPENER_HANDLERS(X, ALSO) \
    MAINPAGE_SAVE_APPLY_HANDLERS(X, ALSO) \
    MAINPAGE_WIZARD_HANDLERS(X, ALSO) \
    MAINPAGE_STORED_FILES_HANDLERS(X, ALSO) \
    MAINPAGE_THRESHOLD_LIST_HANDLERS(X, ALSO) \
    MAINPAGE_POPUP_HANDLERS(X, ALSO) \
    MAINPAGE_FILTERS_HANDLERS(X, ALSO) \
    MAINPAGE_SCREENSHOT_HANDLERS(X, ALSO) \
    MAINPAGE_DELETE_HANDLERS(X, ALSO)

// clang-format on

// A handler's declaration in the class: (sender, event arguments) -> a result code (Page_Handler).
#define MAINPAGE_DECLARE_HANDLER(name, element, event) \
    platform::xaml::HRESULT name(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);
// A further attachment declares nothing.
#define MAINPAGE_DECLARED_ALREADY(name, element, event)
