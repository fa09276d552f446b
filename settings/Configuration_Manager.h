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
