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
#include <optional>
// ======== includes: change notification ========
#include "settings/notification/Handle_Parameters.h"
// ======== includes: users ========
#include "settings/users/User_Parameters.h"
// ======== includes: registry values ========
#include "settings/registry/Registry_Values.h"
// ======== includes: language list ========
// ======== includes: log mode and battery ========
// ======== includes: screen capture ========
// ======== includes: channels ========
// ======== includes: alarms ========
// ======== includes: start and stop thresholds ========
// ======== includes: data session ========
// ======== includes: trigger ========
// ======== includes: language and date-time settings ========
// ======== includes: screen options ========
// ======== includes: communication ========
// ======== includes: e-mail ========
// ======== includes: device information ========
// ======== includes: alarm history ========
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
    // Paths are device paths with "/" separators. The current user of the path operations is the
    // registry's current user ("Current_Path"), or this object's when none is stored; a stored name
    // that is not a valid user name (User_Name_Is_Valid) is taken as "GUEST".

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
    // The current user's folder on the internal flash, ending in "/"; also makes the user's
    // "Config" folder the process's settings folder (Set_Current_User_Config_Path).
    std::wstring Get_Current_Path();
    // Makes "/NANDFlash/" + language + "/Profiles/" + this object's user + "/Config" the process's
    // settings folder (a logged-in user whose name became "GUEST" is restored from the saved
    // name). True when that folder does not exist.
    bool Set_Current_User_Config_Path();
    // Root by storage value (0 "/Hard Disk/", 1 "/SDMemory/", other "/NANDFlash/") + language +
    // "/Profiles/" + current user; the language is refreshed from the registry first.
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
    // stored, User_Name_Exists (same name, letter case counts), User_List_Full (ten users),
    // User_Invalid_Input, User_Hash_Failed.
    [[nodiscard]] int Save_User(const User_Parameters& user);
    // Replaces role, EULA flag and, unless `user`'s password is empty, the password of the first
    // user with that name; nothing when there is none. 0, User_Invalid_Input, User_Hash_Failed.
    [[nodiscard]] int Edit_User(const User_Parameters& user);
    // Removes the users at the positions (list positions before the call); an empty vector
    // removes every user and the file. Returns 0.
    int User_Delete(const std::vector<int>& positions);
    // The whole list (all 15 records and the count). Returns 0.
    int Users_List_Get(User_Parameter_List& list);
    // The EULA flag of the first user with `user`'s name; -1 when there is none.
    int User_Eula_Flag_Get(User_Parameters user);
    // This object's current user, password (stored form) and role; the EULA flag is left. Returns 0.
    int Get_Current_User_Info(User_Parameters& user);
    // Logs the user in when name and password match a stored user: this object's current user,
    // the device's current user in the registry, the user's folders (created now) and the user's
    // "Config" folder as this process's settings folder. 0 logged in; User_Login_Refused (nothing
    // changed, nothing created) for an unknown name or a wrong password; User_Invalid_Input for a
    // name that can never be a user's.
    [[nodiscard]] int User_Login(const std::wstring& name, const std::wstring& password);
    // Back to "GUEST": this object, the registry and the process's settings folder. Returns 0.
    int User_Logout();
    // An administrator (role 0, by name and password) sets a user's new password. 0 set,
    // -1 no such user, -2 the user exists but the administrator check failed, -3 neither,
    // User_Invalid_Input (new password), User_Hash_Failed.
    [[nodiscard]] int User_Forgot_Password(const std::wstring& admin_name, const std::wstring& user_name,
                                           const std::wstring& admin_password, const std::wstring& new_password);
    // Changes the password of the named user only (this object's current user for an empty name).
    // The old password must match, unless this object's logged-in user is an administrator
    // resetting another user's password. 0 changed, User_Not_Found, User_Wrong_Password,
    // User_Invalid_Input (new password), User_Hash_Failed.
    [[nodiscard]] int User_Change_Password(const std::wstring& user_name, const std::wstring& old_password,
                                           const std::wstring& new_password);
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
    // Loads Language_List from "Lang_Default.txt". On a first start (no file) it installs the
    // nine built-in languages and creates, for each, its folders, message file, "/UserConf.txt"
    // with the language's administrator (from the library's defaults) and the "GUEST" folders.
    // The entry marked "1" becomes the current language (empty when none is). Returns a copy.
    std::vector<Locale_Parameters> Initialize_Language_List();
    // Appends a language to the list and the file and, when it names an administrator, saves that
    // user in the current language's user list (Initialize_User must have run on this object). 0;
    // User_Invalid_Input (nothing stored) for a field holding ";" or a line break, or an
    // administrator that Save_User refuses.
    [[nodiscard]] int Save_New_Language(const Locale_Parameters& language);
    // ======== end language list ========

    // ======== log mode and battery ========
    // ======== end log mode and battery ========

    // ======== screen capture ========
    // ======== end screen capture ========

    // ======== channels ========
    // ======== end channels ========

    // ======== alarms ========
    // ======== end alarms ========

    // ======== start and stop thresholds ========
    // ======== end start and stop thresholds ========

    // ======== data session ========
    // ======== end data session ========

    // ======== trigger ========
    // ======== end trigger ========

    // ======== language and date-time settings ========
    // ======== end language and date-time settings ========

    // ======== screen options ========
    // ======== end screen options ========

    // ======== communication ========
    // ======== end communication ========

    // ======== e-mail ========
    // ======== end e-mail ========

    // ======== device information ========
    // ======== end device information ========

    // ======== alarm history ========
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
