#pragma once

// Names of the kernel objects that several programs of the device open by name: the settings
// library's mutex and shared areas, and the events that programs register for settings changes.
// A name typed twice is a name that can differ; every program takes it from here.

#include <string_view>

namespace named_objects {

// The one mutex that guards the creation and mapping of every settings area.
inline constexpr std::wstring_view Mem_Map_Mutex = L"Mem_Map_Mutex";

// Shared settings areas, one per kind of setting.
inline constexpr std::wstring_view Channel_Memory = L"ChannelMemory";
inline constexpr std::wstring_view Trigger_Memory = L"TriggerMemory";
inline constexpr std::wstring_view Data_Session_Memory = L"DataSessionMemory";
inline constexpr std::wstring_view Language_Memory = L"LanguageMemory";
inline constexpr std::wstring_view Screen_Option_Memory = L"ScreenOption";
inline constexpr std::wstring_view Communication_Memory = L"CommunicationMemory";
inline constexpr std::wstring_view Email_Memory = L"EmailMemory";
inline constexpr std::wstring_view User_Memory = L"UserMemory";
inline constexpr std::wstring_view Indication_Memory = L"IndicationMemory";
// Every change of the log mode in order, beside "IndicationMemory" (settings/log_mode).
inline constexpr std::wstring_view Log_Mode_Changes = L"LogModeChanges";
inline constexpr std::wstring_view Handle_Memory = L"HandleMemory";
inline constexpr std::wstring_view About_Memory = L"AboutMemory";
inline constexpr std::wstring_view Alarm_History_Memory = L"AlarmHistoryMemory";

// Events that programs register for settings changes. The acquisition engine registers these at
// its start:
inline constexpr std::wstring_view Channel_Param_Event = L"ChannelParamEvent";           // kind 1
inline constexpr std::wstring_view Alarm_Param_Event = L"AlarmParamEvent";               // kind 3
inline constexpr std::wstring_view Trigger_Param_Event = L"TriggerParamEvent";           // kind 5
inline constexpr std::wstring_view Threshold_Param_Event = L"ThresholdParamEvent";       // kind 7
inline constexpr std::wstring_view Language_Param_Event = L"LanguageParamEvent";         // kind 11
inline constexpr std::wstring_view Data_Session_Param_Event = L"DataSessionParamEvent";  // kind 12
inline constexpr std::wstring_view DAQ_Log_Mode_Change = L"DAQLogModeChange";            // kind 16
// and the touch-screen program's home screen these:
inline constexpr std::wstring_view Alarm_History_Update = L"AlarmHistoryUpdate";         // kind 13
inline constexpr std::wstring_view Active_Alarm_List_Update = L"ActiveAlarmListUpdate";  // kind 15
inline constexpr std::wstring_view Log_Mode_Event = L"LogModeEvent";                     // kind 17
// A channel change made by another program (the server, for a PC) reaches the home screen,
// whose rows and tiles are its own copy of the channel list.
inline constexpr std::wstring_view Home_Channel_Change_Event = L"HomeChannelChangeEvent";  // kind 1
// The same for the trigger, the thresholds and the data session: the screen's open session
// arms, logs and samples with what another program stored.
inline constexpr std::wstring_view Home_Trigger_Change_Event = L"HomeTriggerChangeEvent";           // kind 5
inline constexpr std::wstring_view Home_Threshold_Change_Event = L"HomeThresholdChangeEvent";       // kind 7
inline constexpr std::wstring_view Home_Data_Session_Change_Event = L"HomeDataSessionChangeEvent";  // kind 12
// And the alarms and the screen options: the open session shows and runs by them.
inline constexpr std::wstring_view Home_Alarm_Change_Event = L"HomeAlarmChangeEvent";  // kind 3
inline constexpr std::wstring_view Home_Screen_Option_Change_Event =
    L"HomeScreenOptionChangeEvent";  // kind 21

// ---- names added with: channels, alarms, start and stop thresholds, trigger
// (keep this section's names together, below this line)
//

// ---- names added with: data session, log mode and battery, language and date-time, screen options, communication, e-mail,
// device information, alarm history, screen capture
// (keep this section's names together, below this line)
//
// The alarm history file that the acquisition engine appends to and the settings library reads
// into "AlarmHistoryMemory": UTF-16LE, no byte-order mark, one alarm a line. Without an SD card
// there is no file and the history stays in the area only.
inline constexpr std::wstring_view Alarm_History_File = L"\\SDMemory\\alarm_history.log";

// ---- names added with: profiles, folders, users, language list, message files
// (keep this section's names together, below this line)
//
// The device's session, one record for every program (settings/session/Session_Record.h): the
// area that holds it, the mutex that every change and every read takes, and the event set when
// the screen's log-out has ended.
inline constexpr std::wstring_view Device_Session_Area = L"DeviceSession";
inline constexpr std::wstring_view Device_Session_Lock = L"DeviceSessionLock";
inline constexpr std::wstring_view Screen_Log_Out_Ended = L"ScreenLogOutEnded";

// ---- names added with: remote-control server
// (keep this section's names together, below this line)
//
// Whether the acquisition engine publishes its live data for a PC: one value in an area, written
// under its mutex by the server, and the event after each write (common/shared_state/Shared_State.h).
inline constexpr std::wstring_view Data_Acq_State = L"Data_Acq_State";
inline constexpr std::wstring_view Data_Acq_State_Mutex = L"Data_Acq_State_Mutex";
inline constexpr std::wstring_view Data_Acq_Change = L"Data_Acq_Change";
// The remote medium in use (1-byte messages: 1 Ethernet, 2 USB, 4 WiFi, 0 none) and the event
// that tells the touch-screen program to read it.
inline constexpr std::wstring_view Comm_Type_Info = L"Comm_Type_Info";
inline constexpr std::wstring_view Comm_Type_Event = L"Comm_Type_Event";
// 1-byte messages from the communication page, read and dropped by the server.
inline constexpr std::wstring_view Comm_Message_Queue = L"Comm_Message_Queue";
// The product model (1-byte messages) from the acquisition engine.
inline constexpr std::wstring_view Model_Number_Info = L"model_number_info";
// Battery charge in percent and power-adapter state (1-byte messages) from the touch-screen program.
inline constexpr std::wstring_view Battery_Info = L"battery_info";
inline constexpr std::wstring_view Adapter_Info = L"adapter_info";
// The hardware self-test of the diagnostics program: its start event and its progress queue
// (the touch-screen program creates the queue with messages of at most 16 bytes).
inline constexpr std::wstring_view Diagnostics_Start = L"DIAGNOSTICS_START";
inline constexpr std::wstring_view Diagnostics_Progress = L"DIAGNOSTICS_PROGRESS";
// The network (Modbus/TCP) link of the server, open or closed: one value in an area, written under
// its mutex by the server, and the event after each write (common/shared_state/Shared_State.h); the
// touch-screen program blocks channel editing while it is open.
inline constexpr std::wstring_view Remote_Link_State = L"RemoteLinkState";
inline constexpr std::wstring_view Remote_Link_State_Mutex = L"RemoteLinkState_Mutex";
inline constexpr std::wstring_view Remote_Link_Change = L"RemoteLinkChange";
// The WiFi state (1-byte messages) from the touch-screen program, shown in holding register 799.
inline constexpr std::wstring_view MSGQ_WIFISTAT = L"MSGQ_WIFISTAT";
// The logged-in user's name, then the password (66-byte UTF-16 messages) from the touch-screen
// program, for the server's next network log-in.
inline constexpr std::wstring_view MSGQ_USERCRED = L"MSGQ_USERCRED";
// Serialises the server's register map, text-command dispatcher and register bridge between the
// main loop and the Modbus/TCP thread. Lock order: this before "LiveDataMutex".
inline constexpr std::wstring_view Access_MB_Register = L"AccessMBRegister";
// The acquisition engine's live samples for the PC (the layout is common/Live_Data.h) and
// the mutex that guards them.
inline constexpr std::wstring_view Channel_Data = L"ChannelData";
inline constexpr std::wstring_view Channel_Data_Skipped = L"ChannelDataSkipped";
inline constexpr std::wstring_view Live_Data_Mutex = L"LiveDataMutex";

// ---- names added with: acquisition engine
// (keep this section's names together, below this line)
//
// Warning codes for the touch-screen program (4-byte messages) and the event after each.
inline constexpr std::wstring_view Send_Warning_To_UI = L"SendWarningToUI";
inline constexpr std::wstring_view Error_Msg_Event = L"ErrorMsgEvent";
// Calibration read-backs for the remote-control server: 56- or 64-byte messages, each followed
// by the event of its block.
inline constexpr std::wstring_view Server_Voltage_Calib = L"ServerVoltageCalib";
inline constexpr std::wstring_view Read_Ch1_Voltage_Cal = L"Read_Ch1_Voltage_Cal";
inline constexpr std::wstring_view Read_Ch2_Voltage_Cal = L"Read_Ch2_Voltage_Cal";
inline constexpr std::wstring_view Read_4Wire_RTD_Cal = L"Read_4Wire_RTD_Cal";
inline constexpr std::wstring_view Read_Thermistor_Cal = L"Read_Thermistor_Cal";
inline constexpr std::wstring_view Read_CJC_Offset = L"Read_CJC_Offset";
inline constexpr std::wstring_view Read_3Wire_Offset = L"Read_3Wire_Offset";
inline constexpr std::wstring_view Read_Allch3W_Offset = L"Read_Allch3W_Offset";
inline constexpr std::wstring_view Read_Gain_Volt1_Cal = L"Read_Gain_Volt1_Cal";
inline constexpr std::wstring_view Read_Gain_Volt2_Cal = L"Read_Gain_Volt2_Cal";
// The front end's answer to a calibration or identity write relayed for the server.
inline constexpr std::wstring_view Calib_Command_Success_Ack = L"Calib_Command_Success_Ack";
inline constexpr std::wstring_view Calib_Command_Fail_Ack = L"Calib_Command_Fail_Ack";
// The front end's self-test: started by the self-test program, answered with pass, or with a
// 1-byte status message and fail.
inline constexpr std::wstring_view AFE_Diagnostics_Start = L"AFE_DIAGNOSTICS_START";
inline constexpr std::wstring_view AFE_Diagnostics_Pass = L"AFE_DIAGNOSTICS_PASS";
inline constexpr std::wstring_view AFE_Diagnostics_Fail = L"AFE_DIAGNOSTICS_FAIL";
inline constexpr std::wstring_view AFE_Diagnostics_Status = L"AFE_DIAGNOSTICS_STATUS";
// The product model (1-4) the front end reports, for the touch-screen program's home page: one value
// in an area, written under its mutex by the engine, and the event after each write
// (common/shared_state/Shared_State.h), in place of an event for each model.
inline constexpr std::wstring_view Model_State = L"Model_State";
inline constexpr std::wstring_view Model_State_Mutex = L"Model_State_Mutex";
inline constexpr std::wstring_view Model_Change = L"Model_Change";
// Set 4 s before the engine switches the device off because the board or the battery is too hot.
inline constexpr std::wstring_view Send_Board_Turn_Off_To_UI = L"Send_Board_Turn_Off_To_UI";
inline constexpr std::wstring_view Send_Batt_Turn_Off_To_UI = L"Send_Batt_Turn_Off_To_UI";
// The battery's full-charge count between the touch-screen program and the front end: written by
// the touch-screen program then "MSP_COULOMB_Write"; read back as a 4-byte message then
// "MSP_COULOMB_Read".
inline constexpr std::wstring_view Send_Coulomb_To_MSP = L"Send_Coulomb_To_MSP";
inline constexpr std::wstring_view Read_Coulomb_From_MSP = L"Read_Coulomb_From_MSP";
inline constexpr std::wstring_view MSP_Coulomb_Write = L"MSP_COULOMB_Write";
inline constexpr std::wstring_view MSP_Coulomb_Read = L"MSP_COULOMB_Read";
// Set once per engine start, after the device information was stored; waited on by the storage
// program.
inline constexpr std::wstring_view Storage_Register_Event = L"StorageRegisterEvent";
// Set by the touch-screen program to switch the device off; the engine ends a running log and
// switches the front end off.
inline constexpr std::wstring_view Turn_Off_Device = L"Turn_Off_Device";
// Set by the remote-control server on its factory-defaults command; the engine passes it to the
// front end.
inline constexpr std::wstring_view Load_Factory_Defaults = L"Load_Factory_Defaults";
// The engine's published values (records in common/Live_Data.h): every value to the touch-screen
// program; every value to the storage program while a log runs; the live area for the
// remote-control server and the mutex that guards each copy into or out of it.
inline constexpr std::wstring_view Display_Data_Processed = L"DisplayDataProcessed";
inline constexpr std::wstring_view Real_Time_Data_Store = L"RealTimeDataStore";
// Set by the storage program when a running log lost its medium (the card pulled, the medium
// full, the file gone) after it has ended the log (the log mode is free running again); the
// touch-screen program tells the operator why the log stopped.
inline constexpr std::wstring_view Log_Medium_Lost = L"SampleStoreLogLost";
// Set by the acquisition engine when it ended a running log itself, before a channel list that
// would change what a logged column measures (the log mode is free running again); the
// touch-screen program says so in words.
inline constexpr std::wstring_view Log_Ended_By_Engine = L"AcqEngineLogEnded";
// "ChannelData" and "LiveDataMutex" stand with the server's names above.

// ---- names added with: touch-screen program
// (keep this section's names together, below this line)
//
// Events of the touch-screen program's own threads and pages, and those it shares with the
// acquisition engine.
inline constexpr std::wstring_view Update_Wifi_Stat = L"UpdateWifiStat";
// Set by the home screen after it stored alarms' enable flags (or mapped a list): the acquisition
// engine reads each alarm's state from the alarm records themselves, never from which event woke
// it.
inline constexpr std::wstring_view Alarm_State_Change = L"Alarm_State_Change";
// The battery's switch-off and full-charge count names stand with the engine's.
// Set by the platform when the power adapter is plugged or unplugged.
inline constexpr std::wstring_view Adaptor_Detect_Notify = L"AdaptorDetect_Notify";
// Set by the list rows on every check and uncheck; the home screen's event thread waits on them.
inline constexpr std::wstring_view Alarm_Select_Event = L"AlarmSelectEvent";
inline constexpr std::wstring_view Active_Alarm_Select_Event = L"ActiveAlarmSelectEvent";
inline constexpr std::wstring_view Stored_File_Select_Event = L"StoredFileSelectEvent";
inline constexpr std::wstring_view User_Select_Event = L"UserSelectEvent";
inline constexpr std::wstring_view Threshold_Select_Event = L"ThresholdSelectEvent";
inline constexpr std::wstring_view Channel_Select_Event = L"ChannelSelectEvent";
inline constexpr std::wstring_view Diselect_Log_Channel_Event = L"DiselectLogChannelEvent";
// The self-test program "Diagnostics.exe": the Diagnostic page starts a run with
// "DIAGNOSTICS_START" (Diagnostics_Start, above) and stops it with "DIAGNOSTICS_CANCEL"; the
// program reports each test on the queue "DIAGNOSTICS_PROGRESS" (Diagnostics_Progress, above;
// read by the home screen) and leaves the report file "Diagnostic.txt" in the language folder of
// the internal flash.
inline constexpr std::wstring_view Diagnostics_Cancel = L"DIAGNOSTICS_CANCEL";
// The operator's answer to the self-test's auto-shutdown question, set by the home screen; only
// the program that tests the shutdown circuit waits on them.
inline constexpr std::wstring_view Test_Auto_Shutdown = L"Test_Auto_Shutdown";
inline constexpr std::wstring_view No_Test_Shutdown_Circuit = L"No_Test_Shutdown_Circuit";
inline constexpr unsigned Diagnostics_Progress_Max_Messages = 4096;
inline constexpr std::wstring_view Diagnostic_Report_File_Name = L"Diagnostic.txt";
// One progress record: little-endian, 16 bytes.
struct Diagnostics_Progress_Message {
    int test;      // 1 to 9: buzzer, LEDs, SD card, USB storage, internal memory, analog front
                   // end, real-time clock, battery voltage, auto shutdown
    int status;    // 1: passed or still running; any other value: failed
    int progress;  // percent; 100: the test is finished
    int error;     // error code (the buzzer test's)
};
static_assert(sizeof(Diagnostics_Progress_Message) == 16);
// WiFi credentials from the remote-control server, read by the home screen's event thread
// (the record is the server's Wifi_Credential_Message).
inline constexpr std::wstring_view Wifi_Credentials = L"WifiCredentials";

// ---- names added with: boot launcher and firmware upgrade
// (keep this section's names together, below this line)
//
// Set by the boot launcher at the end of every launch step and of every upgrade run; the
// touch-screen program then reads the upgrade status.
inline constexpr std::wstring_view FW_Upgrade = L"FW_Upgrade";
// Set by the touch-screen program to ask the boot launcher for an upgrade run.
inline constexpr std::wstring_view Start_Upgrade = L"StartUpgrade";
// Set by the boot launcher at each step of an upgrade run that the touch-screen program shows.
inline constexpr std::wstring_view Firmware_Update_Progress_Changed = L"FirmwareUpdateProgressChanged";
// Set by the boot launcher; the acquisition engine answers by sending the front end into its loader.
inline constexpr std::wstring_view Fw_Upgradation_BSL_Event = L"Fw_Upgradation_BSL_Event";

// ---- names added with: screenshots
// (keep this section's names together, below this line)
//
// Set by the acquisition engine when an alarm with the screenshot action fires; the home
// screen's event thread then saves a screenshot.
inline constexpr std::wstring_view ScreenShot_Event = L"ScreenShot";

// ---- names added with: trigger engine
// (keep this section's names together, below this line)
//
// The engine's own wake-up to apply the trigger settings again (settings read, time format
// changed).
inline constexpr std::wstring_view Ui_Apply_Button = L"Ui_Apply_Button";
// Set by the platform's GPIO side when the external trigger input changes.
inline constexpr std::wstring_view Trigger_Event = L"Trigger_Event";
// The 12- or 24-hour clock the user picked on the touch-screen program, for the engine: one value
// in an area, written under its mutex, and the event after each write
// (common/shared_state/Shared_State.h).
inline constexpr std::wstring_view Clock_Format_State = L"Clock_Format_State";
inline constexpr std::wstring_view Clock_Format_State_Mutex = L"Clock_Format_State_Mutex";
inline constexpr std::wstring_view Clock_Format_Change = L"Clock_Format_Change";

// ---- names added with: alarm engine and alarm history
// (keep this section's names together, below this line)
//
// Alarm raises and clears for the touch-screen program's home screen: each is one 60-byte
// details record (common/Alarm_Details.h) followed by a 4-byte message with
// the alarm's position in the alarm list.
inline constexpr std::wstring_view Alarm_Details = L"Alarm_Details";
// Set by the engine for other programs when a raised alarm asks for an e-mail (the screenshot
// request is "ScreenShot", ScreenShot_Event).
inline constexpr std::wstring_view Send_Mail = L"SendMail";

}  // namespace named_objects
