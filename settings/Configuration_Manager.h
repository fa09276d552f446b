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
#include "settings/channels/Channel_Parameters.h"
// ======== includes: alarms ========
#include "settings/channels/Alarm_Parameters.h"
// ======== includes: start and stop thresholds ========
#include "settings/channels/Threshold_Parameters.h"
// ======== includes: data session ========
// ======== includes: trigger ========
#include "settings/trigger/Trigger_Parameters.h"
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
    // Channels, shared by every process through "ChannelMemory" and kept in "/ChannelConf.txt". A
    // channel index is a position in the list (not its Channel_Number). Each process calls
    // Initialize_Channel first: until then the other channel operations change nothing and return
    // -1. A record whose texts hold ";" or a line break is refused (-1). Every change rewrites the
    // file and, where noted, announces CONFIG_NOTIFY_TYPE_CHANNEL.
    //
    // Makes and maps the channel manager when this object has none; with reload, refills the area
    // from the current user's file (an absent file leaves no channels) and announces it when the
    // file was read. Returns a copy of the list.
    std::unique_ptr<Channel_Parameter_List> Initialize_Channel(bool reload);
    // Appends the record: 0, or -1 when 36 channels are in use or the record is refused.
    // Announces also a refusal.
    int Channel_Settings_Set(const Channel_Parameters& record);
    // The count and records in use; the caller's records beyond the count are left as they were.
    int Channel_Settings_Get(Channel_Parameter_List& list);
    // Removes channels (with their alarms and thresholds). Each index counts in the list as it
    // stands after the removals before it, so indexes must not decrease: positions 2 and 5 of the
    // list are removed with {2, 4}, the first two with {0, 0}. An index that reaches no channel
    // removes nothing; an empty vector removes every channel. Announces; returns 0.
    int Channel_Settings_Delete(const std::vector<int>& indexes);
    // index -1 appends, another replaces that record (a full list can be edited). Announces also a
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
    // Appends the alarm (every field but Channel_Index and Alarm_Slot filled; Channel_Number picks
    // the channel) and rewrites the channels' alarm texts. -1, nothing stored, when the list holds
    // 50 alarms, no channel has the number, the channel has two alarms already, or no channel
    // manager exists. Announces CONFIG_NOTIFY_TYPE_ALARM in every case.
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
