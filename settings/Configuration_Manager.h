#pragma once

// Configuration_Manager: the one class through which every program of the device reads, changes,
// stores and announces its settings. The object holds, per kind of setting, a reference to that
// kind's manager (made on first use and shared by copies of the object) and the log-in state of
// its own user; what the processes share lives in the named areas, the settings files and the
// registry, never in the object.
//
// The header has one marked section per family of operations, in the same order in the includes,
// the public operations and the private members. A family adds its lines inside its own markers
// only (see settings/README.md).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ======== includes: object ========
#include "settings/Locale_Parameters.h"
// ======== includes: profiles, folders, storage ========
// ======== includes: change notification ========
#include "settings/notification/Handle_Parameters.h"
// ======== includes: users ========
// ======== includes: registry values ========
#include "settings/registry/Registry_Values.h"
// ======== includes: language list ========
// ======== includes: log mode and battery ========
#include "settings/log_mode/Indication_Parameters.h"
// ======== includes: screen capture ========
#include "settings/screen_capture/Display_Capture.h"
// ======== includes: channels ========
// ======== includes: alarms ========
// ======== includes: start and stop thresholds ========
// ======== includes: data session ========
#include "settings/data_session/Data_Session_Parameters.h"
// ======== includes: trigger ========
// ======== includes: language and date-time settings ========
#include "settings/language_settings/Language_Parameters.h"
// ======== includes: screen options ========
#include "settings/screen_options/Screen_Option_Parameters.h"
// ======== includes: communication ========
#include "settings/communication/Communication_Parameters.h"
// ======== includes: e-mail ========
#include "settings/email/Email_Setting_Parameters.h"
// ======== includes: device information ========
#include "settings/device_information/About_Parameters.h"
// ======== includes: alarm history ========
#include "settings/alarm_history/AlarmHistory_Parameters.h"
// ======== end of includes ========

namespace Param_Store {

// The kinds' managers and the cached lists, held by reference; each family defines its own (as a
// class) in its own files.
class Channel_Memory_Map_Manager;
class Trigger_Memory_Map_Manager;
class Data_Session_Memory_Map_Manager;
class Language_Memory_Map_Manager;
class Screen_Option_Memory_Map_Manager;
class Communication_Memory_Map_Manager;
class Email_Setting_Memory_Map_Manager;
class User_Memory_Map_Manager;
class Indication_Memory_Map_Manager;
class Alarm_Parameter_List;
class Threshold_Parameter_List;

class Configuration_Manager {
public:
    // ======== object ========
    // A new object: no managers, user "GUEST", role -1, not logged in.
    Configuration_Manager();
    // Copies share the managers and lists of the original.
    Configuration_Manager(const Configuration_Manager&);
    Configuration_Manager& operator=(const Configuration_Manager&);
    ~Configuration_Manager();

    // Lets go of every manager (not of the alarm and threshold lists); the next operation of a kind
    // makes and maps a new one. Returns false.
    bool Reset_Configuration_Manager();

    // The process's current user settings folder.
    static void getCurrentPath(std::wstring& path);
    static void setCurrentPath(std::wstring path);

    // Appends "\r\n" to the text and returns true; writes nothing anywhere.
    static bool ErrorLog(bool unused_flag, int unused_code, std::wstring& text);

    // The process's current language code ("0409"); empty until read from or stored into the registry.
    static std::wstring language_ID;
    // The installed languages of this process, in "Lang_Default.txt" order.
    static std::vector<Locale_Parameters> Language_List;
    // ======== end object ========

    // ======== profiles, folders, storage ========
    // ======== end profiles, folders, storage ========

    // ======== change notification ========
    // Adds (name, type) to the device-wide notification registry, so that every change of that kind
    // sets the named event. True when the pair is registered (also when it already was); false, and
    // nothing stored, for a name that is empty or longer than 49 characters, or a full registry.
    static bool Register_Notification(const std::wstring& event_name, CONFIG_NOTIFY_TYPE type);
    // Sets once every event registered for the type, in registration order. Returns true.
    static bool Notify(CONFIG_NOTIFY_TYPE type);
    // ======== end change notification ========

    // ======== users ========
    // ======== end users ========

    // ======== registry values ========
    // The device's current user ("GUEST" after a log-out), up to 32 characters; a longer name is
    // refused rather than cut into another user's name.
    static Registry_Status Set_Current_User_Path(const wchar_t* user_name);
    // name: in, the fallback; out, the stored user (which also becomes this object's current user)
    // or, when none is stored, this object's current user. Returns a copy of it.
    std::wstring Get_Current_User_Path(std::wstring& name);
    // code = the registry's current language, which also becomes language_ID; a process whose
    // value is missing keeps the language_ID it had.
    static Registry_Status Get_Current_Language_ID(std::wstring& code);
    // Stores the language in the registry and the on-screen keyboard, and as language_ID. Returns 0.
    static Registry_Status Set_Current_Language_ID(const std::wstring& code);
    // The on-screen keyboard's default input language.
    static Registry_Status Set_Current_LCID(const wchar_t* code);
    // Selects the keyboard's input method for language_ID (the argument is not looked at).
    static Registry_Status Set_Default_SIP(const std::wstring& unused_code);
    // Folder of the firmware package, up to 24 characters.
    static Registry_Status Set_Firmware_Source_Location(std::wstring folder);
    static Registry_Status Get_Firmware_Source_Location(std::wstring& folder);
    // Firmware versions and upgrade state, stored unchanged (a negative status as its 32-bit
    // pattern). A getter that cannot read gives 0.
    static Registry_Status Get_MSP_Firmware_Version(std::uint32_t& version);
    static Registry_Status Set_MSP_Firmware_Version(std::uint32_t version);
    static Registry_Status Get_IMX_Firmware_Version(std::uint32_t& version);
    static Registry_Status Set_IMX_Firmware_Version(std::uint32_t version);
    static Registry_Status Get_IMX_Temp_Firmware_Version(std::uint32_t& version);
    static Registry_Status Set_IMX_Temp_Firmware_Version(std::uint32_t version);
    static Registry_Status Get_MSP_Temp_Firmware_Version(std::uint32_t& version);
    static Registry_Status Set_MSP_Temp_Firmware_Version(std::uint32_t version);
    static Registry_Status Get_Firmware_Upgrade_Status(std::uint32_t& status);
    static Registry_Status Set_Firmware_Upgrade_Status(std::uint32_t status);
    // ======== end registry values ========

    // ======== language list ========
    // ======== end language list ========

    // ======== log mode and battery ========
    // The device's logging state and last battery reading, shared by every program through
    // "IndicationMemory" (no file: a new area starts in FREE_RUNNING with zero battery values).
    // Stores the mode, then announces it: a change made by the acquisition engine (process not 0)
    // sets the touch-screen program's "LogModeEvent" (kind 17) first; every change then sets the
    // engine's "DAQLogModeChange" (kind 16). Returns 0.
    int Set_Log_Mode(DEVICE_MODES mode, PROCESS_TYPE process);
    DEVICE_MODES Get_Log_Mode();
    // Each returns 0.
    int Set_Battery_Val(float value);
    int Get_Battery_Val(float& value);
    int Set_Battery_Voltage(float voltage);
    int Get_Battery_Voltage(float& voltage);
    // ======== end log mode and battery ========

    // ======== screen capture ========
    // Saves the display as last drawn (JPEG, through the Display_Capture that the program owning
    // the screen set) as "<dd>_<mm>_<yyyy>_<hh>_<mi>_<ss>.jpg" (device local time) in the current
    // user's "Screen_Capture" folder, replacing a file of that name. The file's path, or
    // Screen_Capture_Error when there is no display or the file could not be written (then no file
    // is left behind).
    static std::wstring Screen_Capture();
    // ======== end screen capture ========

    // ======== channels ========
    // ======== end channels ========

    // ======== alarms ========
    // ======== end alarms ========

    // ======== start and stop thresholds ========
    // ======== end start and stop thresholds ========

    // ======== data session ========
    // The data session record (record 0, count 1 once read or stored) of "DataSessionMemory" and
    // "/DataSessionConf.txt"; changes announce CONFIG_NOTIFY_TYPE_DATA_SESSION (12).
    // Re-reads the file into the area (defaults when there is none), copies the list out and, with
    // `notify`, announces it. True in every case.
    bool Initialize_DataSession(Data_Session_Parameter_List& list, bool notify);
    // With `read`, re-reads the file first. No announcement.
    Data_Session_Parameter_List Initialize_Data_Session(bool read);
    // The area's list. Returns 0.
    int Data_Session_Get(Data_Session_Parameter_List& list);
    // Stores the record (count 1), rewrites the file, announces. 0; -1 with nothing stored when a
    // text holds ";" or a line break.
    [[nodiscard]] int Data_Session_Set(const Data_Session_Parameters& record);
    // Change one rate index of record 0, keeping the rest; rewrite the file; announce. Return 0.
    int Sampling_Rate_Set(long index);
    int Logging_Rate_Set(long index);
    // The logging-rate index of record 0; -1 while this object has made no data session call.
    int Logging_Rate_Get();
    // ======== end data session ========

    // ======== trigger ========
    // ======== end trigger ========

    // ======== language and date-time settings ========
    // The language and clock record of "LanguageMemory" and "/LanguageConf.txt"; a stored record is
    // announced as CONFIG_NOTIFY_TYPE_LANGUAGE (11).
    // Re-reads the file into the area (zeros, count 1, when there is none). True with the list
    // copied out when the file was read; false, with `list` unchanged, when it was not.
    bool Initialize_Language(Language_Parameter_List& list);
    // With `read`, re-reads the file first. The area's list.
    Language_Parameter_List Initialize_Language(bool read);
    // index -1: stores the record (count 1), announces it, rewrites the file. Any other index
    // switches the current language to Language_List[index] (marks, keyboard language, the
    // installed-language file) at the next start, ignoring the record; the area is not touched.
    // 0; -1, with nothing changed, for an index outside Language_List.
    [[nodiscard]] int Language_Settings_Set(const Language_Parameters& record, int index);
    int Language_Settings_Get(Language_Parameter_List& list);
    // ======== end language and date-time settings ========

    // ======== screen options ========
    // The display preferences of "ScreenOption" and "/ScreenOptionConf.txt". Never announced.
    // Re-reads the file into the area (defaults, count 1, when there is none). True with the list
    // copied out; false when the file was not read: then only the background and grid colours of
    // `list`'s record 0 are set to 0.
    bool Initialize_ScreenOption(Screen_Option_Parameter_List& list);
    // Stores the record (count 1) and rewrites the file. Returns 0.
    int Screen_Option_Set(const Screen_Option_Parameters& record);
    int Screen_Option_Get(Screen_Option_Parameter_List& list);
    // ======== end screen options ========

    // ======== communication ========
    // The network settings of "CommunicationMemory" and "/CommunicationConf.txt" (readable by the
    // device user only: it holds the WiFi key). Changes announce CONFIG_NOTIFY_TYPE_COMMUNICATION.
    // Re-reads the file into the area (defaults, count 1, when there is none), copies it out. True.
    bool Initialize_Communication(Communication_Parameter_List& list);
    // Stores the record (count 1; the area's reserved block is never touched), rewrites the file,
    // announces. 0; -1 with nothing stored when a text holds ";" or a line break.
    [[nodiscard]] int Communication_Configuration_Set(const Communication_Parameters& record);
    // The area's list (both interfaces). Return 0.
    int Communication_Configuration_Get(Communication_Parameter_List& list);
    int Ethernet_Configuration_Get(Communication_Parameter_List& list);
    // ======== end communication ========

    // ======== e-mail ========
    // The mail settings of "EmailMemory" and "/EmailSettingConf.txt" (readable by the device user
    // only: it holds the SMTP password as typed). Never announced.
    // With `read`, re-reads the file into the area (fields the file lacks keep what the area held)
    // and returns false, with `list` unchanged, when there is none. Otherwise copies the area's
    // list out and returns true. A new area holds count 0 and empty texts.
    bool Initialize_EmailSetting(Email_Setting_Parameter_List& list, bool read);
    int Email_Settings_Get(Email_Setting_Parameter_List& list);
    // Stores the record (count 1) and rewrites the file. 0; -1 with nothing stored when a text holds
    // ";" or a line break.
    [[nodiscard]] int Email_Settings_Set(const Email_Setting_Parameters& record);
    // ======== end e-mail ========

    // ======== device information ========
    // The about texts of "AboutMemory"; "/AboutConf.txt" gets model, contact number and address
    // but is never read back. The area lives while a process that stored it runs.
    // The area's list (count 0 and empty texts when nobody stored one). Returns 0.
    int Device_About_Get(About_Parameter_List& list);
    // Replaces record 0 (count 1) and rewrites the file. 0; -1 with nothing stored when the model,
    // contact number or address holds ";" or a line break.
    [[nodiscard]] int Device_About_Set(const About_Parameters& record);
    // ======== end device information ========

    // ======== alarm history ========
    // The last 50 alarms, oldest first, in "AlarmHistoryMemory" (alive while a process that stored
    // them runs).
    // Adds the record as the newest entry (the oldest drops out past 50) and announces
    // CONFIG_NOTIFY_TYPE_ALARM_HISTORY (13). No file is written. Returns 0.
    int AlarmHistory_Settings_Set(const AlarmHistory_Parameters& record);
    // The area's list. Returns 0.
    int AlarmHistory_Settings_Get(AlarmHistory_Parameter_List& list);
    // The newest entry, 0; -1 and a zero record when the list is empty.
    int AlarmHistory_Settings_Get_Latest(AlarmHistory_Parameters& record);
    // Replaces the area's list with the newest 50 well-formed entries of the alarm history file
    // (named_objects::Alarm_History_File) and copies it out. False, with the area and `list`
    // unchanged, when the file cannot be opened.
    bool Initialize_AlarmHistory(AlarmHistory_Parameter_List& list);
    // ======== end alarm history ========

private:
    // ======== private: object ========
    // Members in the order the device's object has them.
    std::wstring Saved_User_Name;  // last user logged in through this object (up to 32 characters)
    std::int32_t Login_Flag = 0;   // 1 once User_Login was called, 0 after User_Logout
    std::shared_ptr<Channel_Memory_Map_Manager> Channel_Manager;
    std::shared_ptr<Trigger_Memory_Map_Manager> Trigger_Manager;
    std::shared_ptr<Data_Session_Memory_Map_Manager> Data_Session_Manager;
    std::shared_ptr<Language_Memory_Map_Manager> Language_Manager;
    std::shared_ptr<Screen_Option_Memory_Map_Manager> Screen_Option_Manager;
    std::shared_ptr<Communication_Memory_Map_Manager> Communication_Manager;
    std::shared_ptr<Email_Setting_Memory_Map_Manager> Email_Setting_Manager;
    std::shared_ptr<User_Memory_Map_Manager> User_Manager;
    std::shared_ptr<Indication_Memory_Map_Manager> Indication_Manager;
    std::wstring Current_User_Name;      // "GUEST" when nobody is logged in (up to 32 characters)
    std::wstring Current_Password;       // the logged-in user's password, as stored
    std::int32_t Current_Role = -1;      // 0 administrator; -1 nobody logged in
    std::int64_t Storage_Cap = 0;        // free bytes of the storage medium, at most 16 x 2^32
    std::shared_ptr<Alarm_Parameter_List> Alarm_List;
    std::array<std::shared_ptr<Threshold_Parameter_List>, 2> Threshold_Lists;  // [0] start, [1] stop

    static std::wstring Current_User_Path;  // the current user's settings folder
    // ======== private: end object ========

    // ======== private: profiles, folders, storage ========
    // ======== private: end profiles, folders, storage ========

    // ======== private: users ========
    // ======== private: end users ========

    // ======== private: language list ========
    // ======== private: end language list ========

    // ======== private: log mode and battery ========
    // ======== private: end log mode and battery ========

    // ======== private: channels ========
    // ======== private: end channels ========

    // ======== private: alarms ========
    // ======== private: end alarms ========

    // ======== private: start and stop thresholds ========
    // ======== private: end start and stop thresholds ========

    // ======== private: data session ========
    // ======== private: end data session ========

    // ======== private: trigger ========
    // ======== private: end trigger ========

    // ======== private: language and date-time settings ========
    // ======== private: end language and date-time settings ========

    // ======== private: screen options ========
    // ======== private: end screen options ========

    // ======== private: communication ========
    // ======== private: end communication ========

    // ======== private: e-mail ========
    // ======== private: end e-mail ========

    // ======== private: device information ========
    // ======== private: end device information ========

    // ======== private: alarm history ========
    // ======== private: end alarm history ========
};

}  // namespace Param_Store
