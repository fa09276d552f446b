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


// ---- names added with: remote-control server
// (keep this section's names together, below this line)
//
// The USB function driver's cable notifications, waited by the server's USB thread.
inline constexpr std::wstring_view USB_Connect_Notify = L"USB_Connect_Notify";
inline constexpr std::wstring_view USB_Disconnect_Notify = L"USB_Disconnect_Notify";
// Start and stop of the acquisition engine's live-data publication for the PC.
inline constexpr std::wstring_view Data_Acq_Start = L"Data_Acq_Start";
inline constexpr std::wstring_view Data_Acq_Stop = L"Data_Acq_Stop";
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
// The acquisition engine's live samples for the PC (the layout is common/Live_Data_Area.h) and
// the mutex that guards them.
inline constexpr std::wstring_view Channel_Data = L"ChannelData";
inline constexpr std::wstring_view Live_Data_Mutex = L"LiveDataMutex";


// ---- names added with: acquisition engine
// (keep this section's names together, below this line)
//


// ---- names added with: touch-screen program
// (keep this section's names together, below this line)
//


// ---- names added with: boot launcher and firmware upgrade
// (keep this section's names together, below this line)
//

}  // namespace named_objects
