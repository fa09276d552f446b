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

#include "platform/kernel/Named_Mutex.h"

// ======== includes: object ========
#include "settings/Locale_Parameters.h"
// ======== includes: profiles, folders, storage ========
#include <optional>
// ======== includes: change notification ========
#include "settings/notification/Handle_Parameters.h"
// ======== includes: users ========
#include <string_view>

#include "settings/users/User_Parameters.h"
// ======== includes: registry values ========
#include "settings/registry/Registry_Values.h"
// ======== includes: language list ========
// ======== includes: log mode and battery ========
#include "settings/log_mode/Indication_Parameters.h"
// ======== includes: screen capture ========
#include "settings/screen_capture/Display_Capture.h"
// ======== includes: channels ========
#include "settings/channels/Channel_Parameters.h"
// ======== includes: alarms ========
#include "settings/channels/Alarm_Parameters.h"
// ======== includes: start and stop thresholds ========
#include "settings/channels/Threshold_Parameters.h"
// ======== includes: data session ========
#include "settings/data_session/Data_Session_Parameters.h"
// ======== includes: trigger ========
#include "settings/trigger/Trigger_Parameters.h"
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

    // The program's language code, its installed languages and its current settings folder are
    // the program's memory of the device it runs on: one of each per device root (the program's
    // one root; a process that moves to a fresh root finds them empty, as a freshly started program
    // does, and never reads or writes those of another root).
    // The language code this program stored last ("0409"), which stands for the device's while
    // the registry holds none; empty until the program stores one.
    static std::wstring& language_ID();
    // The installed languages, in "Lang_Default.txt" order.
    static std::vector<Locale_Parameters>& Language_List();
    // ======== end object ========

    // ======== profiles, folders, storage ========
    // Paths are device paths with "/" separators. The current user of the path operations is the
    // device's current user (settings/session/Session_Record.h); a name that is not a valid user
    // name (User_Name_Is_Valid) is taken as "GUEST".

    // The root of the medium the data session settings choose for logs and screenshots:
    // "/SDMemory/" (1) or "/Hard Disk/" (0 and any other value but 2) when that medium is present,
    // else "/NANDFlash/"; "/NANDFlash/" also for 2 and without a data session record. The text
    // lives as long as the process.
    const wchar_t* File_Storage_Memory_Get();
    // The current user's log folder on that medium: root + language + "/Profiles/" + user + "/Log";
    // every folder above "Log" is created first.
    std::wstring Get_Log_Path();
    // The current user's screenshot folder on that medium, ending in "/Screen_Capture/", created.
    std::wstring Get_Current_Screen_Path();
    // The language in these paths is the device's current one (Current_Language_Code).
    // The current user's folder on the internal flash, ending in "/". Reads only: the process's
    // settings folder moves to it through Set_Current_User_Config_Path.
    std::wstring Get_Current_Path();
    // Makes "/NANDFlash/" + language + "/Profiles/" + the device's current user + "/Config" the
    // process's settings folder. True when that folder does not exist.
    bool Set_Current_User_Config_Path();
    // Root by storage value (0 "/Hard Disk/", 1 "/SDMemory/", other "/NANDFlash/") + language +
    // "/Profiles/" + current user.
    std::wstring Get_Default_Profile_Path(int storage);
    // "/SDMemory/" (true) or "/Hard Disk/" (false) + language + "/Profiles".
    static std::wstring Get_Profile_Path(bool card);
    // "/NANDFlash/" + language + "/Profiles/GUEST/Config".
    static std::wstring Get_Default_User_Config_Path();
    // Writes the language's "Messages.txt" (every call), creates "/NANDFlash/" + code + "/" and its
    // "profiles/", then, for a non-empty name, the user's folder with "/Config", "/Log",
    // "/System_Log", "/Channel_Data", "/Screen_Capture" and "/Diagnostics". The language is entry
    // `language_index` of Language_List, or the registry's current one for -1 ("0409", stored,
    // when none is set). 0 created, -1 the user's folder existed already (nothing more created),
    // User_Invalid_Input (nothing created) for an invalid name or an index outside the list.
    [[nodiscard]] int Create_Config_Directory(const std::wstring& user_name, int language_index);
    // As Create_Config_Directory on the root of the storage value (0 "/Hard Disk/", 1
    // "/SDMemory/", other "/NANDFlash/"), creating the user's folders every time. 0, or
    // User_Invalid_Input as above.
    [[nodiscard]] int Create_User_Directories(const std::wstring& user_name, int storage, int language_index);
    // Creates every folder of the path up to its last separator ("\" when the path holds one, else
    // "/"); a last name not followed by a separator is not created. Returns 0.
    static int Create_Recursive_Folders(const std::wstring& path);
    // 1 when the path is an existing folder, else 0.
    static int Directory_Exists(const wchar_t* path);
    // 1 when something is found at the path, else 0.
    static int Is_File_Exists(const wchar_t* path);
    // Replaces the first occurrence of `find` in `text`; true when there was one.
    static bool String_Replace(std::wstring& text, const std::wstring& find, std::wstring replacement);
    // Sum of the sizes of the folder's entries (not descending) as "%lf KB" and the local
    // last-write time of the last entry listed as "MM/DD/YYYY  hh:mm". False, texts unchanged, when
    // the folder cannot be listed.
    static bool GetDirectorySize(std::wstring folder, std::wstring& size_text, std::wstring& date_text);
    // The file's last-write time (device time, not converted to local time) as "MM/DD/YYYY  hh:mm".
    // 0 (date unchanged when the file cannot be opened); 1 only when nothing could be formatted.
    static int GetLastWriteTime(const std::wstring& file, std::wstring& date_text, unsigned length);
    // Free bytes of the storage medium's root, or the platform's error code when it cannot be read.
    std::int64_t Remaining_Storage_Space();
    // Seconds of logging the storage medium still holds: one 8-byte sample per logging interval of
    // the data session's logging rate (8 ms when there is none); the error code as above.
    std::int64_t Remaining_Storage_Time();
    // Stores the bytes of the storage medium available to this process, at most 16 x 2^32, as
    // this object's storage cap. Returns 0.
    int Memory_Wrap_Set(bool unused);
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
    // The users of the current language ("/UserConf.txt" in its profiles folder and the area
    // "UserMemory"). Passwords are kept only as salted hashes (settings/users/Credentials.h): the
    // password field of every user record, and this object's current password, hold the stored
    // form. Operations that take a password take it as typed.

    // Reads the user list into `list`. True when "/UserConf.txt" was read; false when it was missing:
    // the built-in administrator (from the library's defaults) is then added at `list`'s count and
    // stored, and the folders of the administrator and of "GUEST" are created.
    bool Initialize_User(User_Parameter_List& list);
    // Adds a user (password as typed, or in its stored form) and creates the user's folders. 0
    // stored, User_Name_Exists (a user's name in any letter case: the two would share one profile
    // folder), User_List_Full (ten users), User_Invalid_Input, User_Hash_Failed.
    [[nodiscard]] int Save_User(const User_Parameters& user);
    // Replaces role, EULA flag and, unless `user`'s password is empty, the password of the first
    // user with that name; nothing when there is none. 0, User_Invalid_Input, User_Hash_Failed,
    // User_Built_In_Administrator (another user's new password or role for a built-in
    // administrator).
    [[nodiscard]] int Edit_User(const User_Parameters& user);
    // Removes the users at the positions (list positions before the call); an empty vector
    // removes every user but the built-in administrators (the file too when none is left).
    // Returns 0, or User_Built_In_Administrator with nothing removed when a position holds one.
    int User_Delete(const std::vector<int>& positions);
    // Whether `name` is a language's built-in administrator (the administrator a language entry
    // of the installed list or of the library's defaults names, letter case aside): the account
    // every language's device is set up and mended with, never deleted, and whose password no
    // other user sets.
    [[nodiscard]] static bool Is_Built_In_Administrator(std::wstring_view name);
    // The whole list (all 15 records and the count). Returns 0.
    int Users_List_Get(User_Parameter_List& list);
    // The EULA flag of the first user with `user`'s name; -1 when there is none.
    int User_Eula_Flag_Get(User_Parameters user);
    // This object's current user, password (stored form) and role; the EULA flag is left. Returns 0.
    int Get_Current_User_Info(User_Parameters& user);
    // Logs the user in when name and password match a stored user: this object's user, role and
    // rights, the user's folders (created now), the user's "Config" folder as this process's
    // settings folder and, at the user's first log-in, a data session there. The device's current
    // user is the session's (settings/session/Session_Record.h): the screen opens its session
    // after this. 0 logged in; User_Login_Refused (nothing changed, nothing created) for an
    // unknown name or a wrong password; User_Invalid_Input for a name that can never be a user's.
    [[nodiscard]] int User_Login(const std::wstring& name, const std::wstring& password);
    // The same check and the same user, role and rights of this object, while the process's
    // settings folder stays as it is (a PC's log-in: whether its account becomes current is the
    // session's rule). Results as User_Login.
    [[nodiscard]] int User_Login_Without_Device(const std::wstring& name, const std::wstring& password);
    // Ends this object's log-in ("GUEST", role -1), and the process's settings folder follows the
    // device's current user again. Returns 0.
    int User_Logout();
    // Ends this object's log-in ("GUEST", role -1) and nothing else.
    void Forget_Login();
    // An administrator (role 0, by name and password) sets a user's new password. 0 set,
    // -1 no such user, -2 the user exists but the administrator check failed, -3 neither,
    // User_Invalid_Input (new password), User_Hash_Failed, User_Built_In_Administrator (the user
    // is a built-in administrator: another user never sets its password).
    [[nodiscard]] int User_Forgot_Password(const std::wstring& admin_name, const std::wstring& user_name,
                                           const std::wstring& admin_password,
                                           const std::wstring& new_password);
    // Changes the password of the named user only (this object's current user for an empty name).
    // The old password must match, unless this object's logged-in user is an administrator
    // resetting another user's password. A built-in administrator's password is changed only by
    // itself (this object logged in as it, with its old password). 0 changed, User_Not_Found,
    // User_Wrong_Password, User_Invalid_Input (new password), User_Hash_Failed,
    // User_Built_In_Administrator.
    [[nodiscard]] int User_Change_Password(const std::wstring& user_name, const std::wstring& old_password,
                                           const std::wstring& new_password);
    // ======== end users ========

    // ======== registry values ========
    // name (out) = the device's current user (settings/session/Session_Record.h, which alone
    // changes it and stores it in the registry's "Current_Path"). Returns a copy of it.
    std::wstring Get_Current_User_Path(std::wstring& name) const;
    // code = the registry's current language; language_ID where the registry holds none. Reads
    // only: another program may change the language at any time, so every path of the library
    // asks for it afresh (Current_Language_Code) instead of keeping what a read found.
    static Registry_Status Get_Current_Language_ID(std::wstring& code);
    // The code Get_Current_Language_ID gives.
    static std::wstring Current_Language_Code();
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
    // Loads Language_List from "Lang_Default.txt". On a first start (no file) it installs the
    // nine built-in languages and creates, for each, its folders, message file, "/UserConf.txt"
    // with the language's administrator (from the library's defaults) and the "GUEST" folders.
    // The entry marked "1" becomes the current language (empty when none is). Returns a copy.
    std::vector<Locale_Parameters> Initialize_Language_List();
    // The number of installed languages: Language_List, read from "Lang_Default.txt" when the
    // process has none yet; 0 on a device that has no list yet (nothing is installed here).
    static std::size_t Installed_Language_Count();
    // Appends a language to the list and the file and, when it names an administrator, saves that
    // user in the current language's user list (Initialize_User must have run on this object). 0;
    // User_Invalid_Input (nothing stored) for a field holding ";" or a line break, or an
    // administrator that Save_User refuses.
    [[nodiscard]] int Save_New_Language(const Locale_Parameters& language);
    // ======== end language list ========

    // ======== log mode and battery ========
    // The device's logging state and last battery reading, shared by every program through
    // "IndicationMemory" (no file: a new area starts in FREE_RUNNING with zero battery values).
    // Stores the mode, then announces it: a change made by the acquisition engine (process not 0)
    // sets the touch-screen program's "LogModeEvent" (kind 17) first; every change then sets the
    // engine's "DAQLogModeChange" (kind 16). Returns 0.
    // Each change is also kept, with the tick count at which it was made, in "LogModeChanges".
    int Set_Log_Mode(DEVICE_MODES mode, PROCESS_TYPE process);
    DEVICE_MODES Get_Log_Mode();
    // The log-mode changes made after the one numbered `seen` (0: from the first the area holds),
    // oldest first; `seen` becomes the newest change's number. A program that acts on each start
    // and stop of a log follows them from the number it read at its start: an announcement of
    // two quick changes may wake it once, after both.
    std::vector<Log_Mode_Change> Get_Log_Mode_Changes(std::uint32_t& seen);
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
    // Channels, shared by every process through "ChannelMemory" and kept in "/ChannelConf.txt". A
    // channel index is a position in the list (not its Channel_Number). Each process calls
    // Initialize_Channel first: until then the other channel operations change nothing and return
    // 0. A record whose texts hold ";" or a line break is refused (-1). Every change rewrites the
    // file and, where noted, announces CONFIG_NOTIFY_TYPE_CHANNEL.
    //
    // Makes and maps the channel manager when this object has none; with reload, refills the area
    // from the current user's file (an absent file leaves no channels) and announces it when the
    // file was read. Returns a copy of the list, taken whole (no reader sees a list another
    // program is rewriting); null only when the area's mutex cannot be had at all.
    std::unique_ptr<Channel_Parameter_List> Initialize_Channel(bool reload);
    // Appends the record: 0, or -1 when 36 channels are in use or the record is refused.
    // Announces also a refusal.
    int Channel_Settings_Set(const Channel_Parameters& record);
    // The count and records in use, taken whole; the caller's records beyond the count are left as
    // they were. -1, the list left as it was, only when the area's mutex cannot be had at all.
    int Channel_Settings_Get(Channel_Parameter_List& list);
    // Removes channels (with their alarms and thresholds). Each index counts in the list as it
    // stands after the removals before it, so indexes must not decrease: positions 2 and 5 of the
    // list are removed with {2, 4}, the first two with {0, 0}. An index that reaches no channel
    // removes nothing; an empty vector removes every channel. The math channels made of a removed
    // channel go with it, as the screen's delete takes them (settings/channels/Channel_Delete_Rule.h),
    // so none is left naming a source a later channel could take the name of. Announces; returns 0.
    int Channel_Settings_Delete(const std::vector<int>& indexes);
    // The same; `removed` gets every position removed, in the list before the call, increasing.
    int Channel_Settings_Delete(const std::vector<int>& indexes, std::vector<int>& removed);
    // index -1 appends, another replaces that record (a full list can be edited); a rename is
    // carried into the sources of the math channels that named the channel. Announces also a
    // refusal. 0 stored; -1 for an index outside the list, a full list on append, or a refused
    // record.
    int Channel_Settings_Edit(int index, const Channel_Parameters& record);
    // Sets display group i (0 to 3) of the channel to flags[i]; groups beyond the flags keep
    // theirs. No announcement. 0, or -1 for a channel index outside the list.
    int Update_Channel_Group(int channel_index, std::vector<bool> flags);
    // 0 with the record at the index; -1 for an index outside the list. On an empty list: 0 and
    // `out` untouched.
    int Get_Channel_Data(int channel_index, Channel_Parameters& out);
    // ======== end channels ========

    // ======== alarms ========
    // Alarms live as the two alarm texts of their channel's record (at most two per channel, tied by
    // Channel_Number). This object keeps a list of them (at most 50), in channel order, made from
    // the channel records when first needed; every change rewrites all channels' alarm texts from
    // it. The edit and delete indexes are positions in it as of its last rebuild (Initialize_Alarm,
    // Alarm_Settings_Get, Alarm_Settings_Delete). Needs Initialize_Channel in this process.
    //
    // Rebuilds the list from the channel records and returns a copy; no announcement.
    Alarm_Parameter_List Initialize_Alarm(bool unused);
    // The same into the caller's list; announces CONFIG_NOTIFY_TYPE_ALARM when there is an alarm.
    bool Initialize_Alarm(Alarm_Parameter_List& list);
    // Appends the alarm (every field but Alarm_Slot filled; Channel_Number picks the channel, and
    // of the channels sharing a number the one at Channel_Index, else the first) and rewrites the channels'
    // alarm texts. -1, nothing stored, when the list holds 50 alarms, no channel has the number, the channel
    // has two alarms already, or no channel manager exists. Announces CONFIG_NOTIFY_TYPE_ALARM in every case.
    int Alarm_Settings_Set(const Alarm_Parameters& alarm);
    // Replaces alarm[index]; a new Channel_Number moves it to that channel. -1, nothing changed,
    // for an index outside the list, a channel number of no channel or of a channel with two
    // other alarms, or no channel manager. Announces in every case.
    int Alarm_Settings_Edit(int index, const Alarm_Parameters& alarm);
    // Deletes the alarms at the indexes, positions in the list before the call, in increasing
    // order (an index at or below one already passed deletes nothing). An empty vector, or as many
    // indexes as alarms, deletes every alarm. Announces; 0, or -1 without a channel manager.
    int Alarm_Settings_Delete(const std::vector<int>& indexes);
    // Rebuilds the list from the channel records into the caller's list; no announcement. 0, or
    // -1 (caller's list untouched) without a channel manager.
    int Alarm_Settings_Get(Alarm_Parameter_List& list);
    // The same, with the mark (Channel_List_Mark) of the channel list whose places the alarms name,
    // both read in one hold of the channel area. -1, both untouched, when the area or its alarm
    // texts cannot be read.
    int Alarm_Settings_Get(Alarm_Parameter_List& list, std::uint32_t& channel_list_mark);
    // ======== end alarms ========

    // ======== start and stop thresholds ========
    // A channel carries one start and one stop threshold as texts of its record (tied by
    // Channel_Number). `start` picks the list: true start trigger, false stop trigger. This object
    // keeps one list of each (at most 50); the edit and delete indexes are positions in it as of
    // its last rebuild (Initialize_Threshold, Threshold_Settings_Delete). Lists built by the
    // library carry 0 as Logical_Operation: the value in force is the trigger record's.
    //
    // Rebuilds this object's list from the channel records (empty without a channel manager) and
    // returns a copy of it; no announcement.
    std::shared_ptr<Threshold_Parameter_List> Initialize_Threshold(bool start);
    // The same into the caller's list, announcing CONFIG_NOTIFY_TYPE_THRESHOLD. True; false, the
    // caller's list untouched and no announcement, without a channel manager.
    bool Initialize_Threshold(Threshold_Parameter_List& list, bool start);
    // The thresholds the channel records hold for the trigger, in channel order, into the caller's
    // list: a plain read, which leaves this object's list as it is, writes nothing and announces
    // nothing. 0; -1, the caller's list untouched, without a channel manager.
    int Threshold_Settings_Get(Threshold_Parameter_List& list, bool start) const;
    // Stores the threshold in its channel (replacing that channel's threshold of this trigger) and
    // in the list: appended, or in place of the list's entry of that channel. Announces. 0; -1,
    // nothing changed and no announcement, when no channel has the number, the list is full, or
    // Initialize_Channel / Initialize_Threshold for this trigger were not called.
    int Threshold_Settings_Set(const Threshold_Parameters& threshold, bool start);
    // Replaces entry[index]; a new Channel_Number moves the threshold (the old channel's text
    // becomes "X"). Announces. 0; -1, nothing changed and no announcement, for an index outside the
    // list, a channel number of no channel or of another entry's channel, or missing set-up as
    // above.
    int Threshold_Settings_Edit(int index, const Threshold_Parameters& threshold, bool start);
    // Removes the thresholds at the indexes (any order; repeats and indexes outside the list are
    // ignored), rewrites the file and rebuilds the list. Announces. 0; -1 without the set-up.
    int Threshold_Settings_Delete(const std::vector<int>& indexes, bool start);
    // Stores how the start (true) or stop (false) thresholds combine in the trigger record, rewrites
    // "/TriggerConf.txt" and announces CONFIG_NOTIFY_TYPE_TRIGGER. True stored; false, nothing
    // done, when this object has no trigger manager yet (Initialize_Trigger).
    bool Set_Threshold_Logical_Operation(bool start, int operation);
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
    // text holds ";" or a line break, or the area or its lock cannot be had.
    [[nodiscard]] int Data_Session_Set(const Data_Session_Parameters& record);
    // Change one rate index of record 0, keeping the rest; rewrite the file; announce. Return 0;
    // -1 when nothing was stored (no area, or its lock not had), and nothing is announced then.
    int Sampling_Rate_Set(long index);
    int Logging_Rate_Set(long index);
    // Holds the data session's lock for a caller that reads the record and stores it changed in
    // one step (the calls above take it again, re-entrant on the same thread): around that step
    // alone, never across a whole request. Waits as long as another holder keeps it; an empty hold
    // only when the lock cannot be had at all, and the caller then reads and writes nothing of the
    // data session. Let go of it before waiting on anything another program does while holding it.
    [[nodiscard]] platform::Named_Mutex_Lock Hold_Data_Session();
    // The logging-rate index of record 0; -1 while this object has made no data session call.
    int Logging_Rate_Get();
    // A user's settings folder without a data session (a user's first log-in) gets the defaults
    // with the rate names of the current language. No announcement: the log-in loads it.
    void Give_New_User_A_Data_Session();
    // ======== end data session ========

    // ======== trigger ========
    // The start and stop trigger record, shared through "TriggerMemory" and kept in the two lines of
    // "/TriggerConf.txt". Announced with CONFIG_NOTIFY_TYPE_TRIGGER.
    //
    // Re-reads the file into the area. Read: announces, copies the list to the caller, true. Not
    // read: the caller's two event types become 0 (the rest as it was), false, no announcement.
    bool Initialize_Trigger(Trigger_Parameter_List& list);
    // With read, re-reads the file (a fresh list, count 0, when it cannot be read); else a copy of
    // the area's list. No announcement.
    Trigger_Parameter_List Initialize_Trigger(bool read);
    // Stores the record with count 1, rewrites the file, announces. Returns 0.
    int Trigger_Settings_Set(const Trigger_Parameters& record);
    // A copy of the area's list. Returns 0.
    int Trigger_Settings_Get(Trigger_Parameter_List& list);
    // ======== end trigger ========

    // ======== language and date-time settings ========
    // The language and clock record of "LanguageMemory" and "/LanguageConf.txt"; a stored record is
    // announced as CONFIG_NOTIFY_TYPE_LANGUAGE (11).
    // Re-reads the file into the area (zeros, count 1, when there is none). True with the list
    // copied out when the file was read; false, with `list` unchanged, when it was not.
    bool Initialize_Language(Language_Parameter_List& list);
    // With `read`, re-reads the file first. The area's list.
    Language_Parameter_List Initialize_Language(bool read);
    // index -1: stores the record (count 1) and rewrites the file in one hold, then announces
    // it. Any other index switches the current language to Language_List[index] (marks, keyboard
    // language, the installed-language file) at the next start, ignoring the record; the area is
    // not touched.
    // 0; -1, with nothing changed, for an index outside Language_List.
    [[nodiscard]] int Language_Settings_Set(const Language_Parameters& record, int index);
    int Language_Settings_Get(Language_Parameter_List& list);
    // ======== end language and date-time settings ========

    // ======== screen options ========
    // The display preferences of "ScreenOption" and "/ScreenOptionConf.txt". A change is
    // announced (CONFIG_NOTIFY_TYPE_SCREEN_OPTION): the screen's open session runs by them, and a
    // PC changes them under it.
    // Re-reads the file into the area (defaults, count 1, when there is none). True with the list
    // copied out; false when the file was not read: then only the background and grid colours of
    // `list`'s record 0 are set to 0.
    bool Initialize_ScreenOption(Screen_Option_Parameter_List& list);
    // Stores the record (count 1), rewrites the file and announces the change. Returns 0.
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
    // With `read`, re-reads the current user's file into the area: without the file the area
    // becomes what a new area holds (count 0 and empty texts), and fields the file lacks read
    // empty, so no user keeps what another left there; a process that knows no user's folder
    // leaves the area as it is. Then copies the area's list out; false when no file was read.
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
    std::int32_t Login_Flag = 0;  // 1 once User_Login was called, 0 after User_Logout
    std::shared_ptr<Channel_Memory_Map_Manager> Channel_Manager;
    std::shared_ptr<Trigger_Memory_Map_Manager> Trigger_Manager;
    std::shared_ptr<Data_Session_Memory_Map_Manager> Data_Session_Manager;
    std::shared_ptr<Language_Memory_Map_Manager> Language_Manager;
    std::shared_ptr<Screen_Option_Memory_Map_Manager> Screen_Option_Manager;
    std::shared_ptr<Communication_Memory_Map_Manager> Communication_Manager;
    std::shared_ptr<Email_Setting_Memory_Map_Manager> Email_Setting_Manager;
    std::shared_ptr<User_Memory_Map_Manager> User_Manager;
    std::shared_ptr<Indication_Memory_Map_Manager> Indication_Manager;
    // This object's log-in (the screen's or a PC's), never the device's current user: "GUEST"
    // when nobody is logged in through it (up to 32 characters).
    std::wstring Current_User_Name;
    std::wstring Current_Password;   // the logged-in user's password, as stored
    std::int32_t Current_Role = -1;  // 0 administrator; -1 nobody logged in
    std::int64_t Storage_Cap = 0;    // free bytes of the storage medium, at most 16 x 2^32
    std::shared_ptr<Alarm_Parameter_List> Alarm_List;
    std::array<std::shared_ptr<Threshold_Parameter_List>, 2> Threshold_Lists;  // [0] start, [1] stop

    // The current user's settings folder (see language_ID).
    static std::wstring& Current_User_Path();
    // ======== private: end object ========

    // ======== private: profiles, folders, storage ========
    // The user name the path operations use (see the public section).
    std::wstring Path_User_Name();
    // The storage field of the data session record; nothing when there is no record.
    std::optional<std::int32_t> Storage_Field();
    // The data session's logging-rate index; nothing when there is no record.
    std::optional<std::int32_t> Logging_Rate_Index();
    int Create_Language_Folders(const std::wstring& root, const std::wstring& user_name, int language_index,
                                bool skip_existing_user);
    // ======== private: end profiles, folders, storage ========

    // ======== private: users ========
    User_Memory_Map_Manager& Users();
    // True when this object's logged-in user is a stored administrator.
    bool Logged_In_As_Administrator(const User_Parameter_List& list) const;
    // Whether this object is logged in as exactly that user.
    bool Logged_In_As(std::wstring_view name) const;
    // ======== private: end users ========

    // ======== private: language list ========
    // ======== private: end language list ========

    // ======== private: log mode and battery ========
    // ======== private: end log mode and battery ========

    // ======== private: channels ========
    // ======== private: end channels ========

    // ======== private: alarms ========
    // This object's alarm list; when absent, made from the channel records.
    Alarm_Parameter_List& Cached_Alarm_List();
    // ======== private: end alarms ========

    // ======== private: start and stop thresholds ========
    // This object's start (true) or stop threshold list; null until Initialize_Threshold made it.
    std::shared_ptr<Threshold_Parameter_List>& Cached_Threshold_List(bool start);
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
