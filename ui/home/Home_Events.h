#pragma once

// The slots of the home screen's event table: the position of each event in the page's table
// and in the order its thread serves them (lowest first). The device's table also had events for
// the 12- and 24-hour clock and for the half of the day, which no program waits on: they are left
// out, and the clock format reaches the engine as one state (Slot_Clock_Format_Change).

enum Home_Slot : int {
    Slot_Channel_Select = 0,
    Slot_User_Select = 1,
    Slot_Alarm_Select = 2,
    Slot_Threshold_Select = 3,
    Slot_All_User_Select = 4,
    Slot_Alarm_History_Update = 5,
    Slot_Active_Alarm_Update = 6,
    Slot_Active_Alarm_Select = 7,
    Slot_Log_Mode = 8,
    Slot_Loading = 9,
    Slot_Comm_Type = 10,
    Slot_Active_Alarm_List_Update = 11,
    Slot_Home_Button = 12,
    Slot_Stored_File_Select = 13,
    Slot_Diselect_Log_Channel = 14,
    Slot_Log_File_Read_Error = 15,
    Slot_Adaptor_Detect = 16,
    Slot_FW_Upgrade = 17,
    Slot_Wifi_Scanned_Over = 18,  // 19 and 20 hold the same event
    Slot_MSP_Coulomb_Read = 21,
    // The clock format written for the engine (one value with one event, in place of the device
    // table's pair for the 12- and the 24-hour clock).
    Slot_Clock_Format_Change = 22,
    Slot_Upgrade_Progress = 23,
    Slot_Test_Auto_Shutdown = 24,
    Slot_No_Test_Shutdown_Circuit = 25,
    // The product model (one value with one event, in place of the device table's event for each
    // of the four models).
    Slot_Model_Change = 26,
    Slot_Board_Turn_Off = 27,
    Slot_Batt_Turn_Off = 28,
    Slot_ScreenShot = 29,
    // The server's network link opened or closed (one value with one event, in place of the
    // device table's pair for the link's start and its end).
    Slot_Remote_Link_Change = 30,
    Slot_Wifi_Connect = 31,
    Slot_Update_Wifi_Stat = 32,
    // Not in the device's table: the channel change registered with the settings library.
    Slot_Channel_Change = 33,
    // Not in the device's table: the storage program ended a log that lost its medium.
    Slot_Log_Medium_Lost = 34,
    // Not in the device's table: the trigger, threshold and data-session changes registered with
    // the settings library.
    Slot_Trigger_Change = 35,
    Slot_Threshold_Change = 36,
    Slot_Data_Session_Change = 37,
    // Not in the device's table: the engine ended a log before its columns would change.
    Slot_Log_Ended_By_Engine = 38,
    // Not in the device's table: the alarm and screen-option changes registered with the settings
    // library.
    Slot_Alarm_Change = 39,
    Slot_Screen_Option_Change = 40,
};
inline constexpr int Home_Event_Count = 41;
