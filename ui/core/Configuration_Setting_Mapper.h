#pragma once

// The touch-screen program's single door to the shared settings library: it owns the program's
// one Configuration_Manager object and offers one operation for each settings operation that the
// pages and the home screen need. Most forward their arguments unchanged and return the
// library's result or a fixed 0 or 1 (as noted); the list fetches let the library fill a staging
// list of their kind and hand out a copy of it.
//
// Threads: the user-interface thread, the home screen's update tick and its event thread call
// it. The mapper adds no serialisation of the library's operations; the staging lists are kept
// under a lock of their own, so two fetches of one kind from two threads do not mix.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "settings/Configuration_Manager.h"

namespace kavri_ui {

class Configuration_Setting_Mapper {
public:
    using Channel_Parameters = Param_Store::Channel_Parameters;
    using Channel_Parameter_List = Param_Store::Channel_Parameter_List;
    using Alarm_Parameters = Param_Store::Alarm_Parameters;
    using Alarm_Parameter_List = Param_Store::Alarm_Parameter_List;
    using Threshold_Parameters = Param_Store::Threshold_Parameters;
    using Threshold_Parameter_List = Param_Store::Threshold_Parameter_List;
    using Trigger_Parameters = Param_Store::Trigger_Parameters;
    using Trigger_Parameter_List = Param_Store::Trigger_Parameter_List;
    using Data_Session_Parameters = Param_Store::Data_Session_Parameters;
    using Data_Session_Parameter_List = Param_Store::Data_Session_Parameter_List;
    using Language_Parameters = Param_Store::Language_Parameters;
    using Language_Parameter_List = Param_Store::Language_Parameter_List;
    using Screen_Option_Parameters = Param_Store::Screen_Option_Parameters;
    using Screen_Option_Parameter_List = Param_Store::Screen_Option_Parameter_List;
    using Communication_Parameter_List = Param_Store::Communication_Parameter_List;
    using Email_Setting_Parameter_List = Param_Store::Email_Setting_Parameter_List;
    using About_Parameters = Param_Store::About_Parameters;
    using User_Parameters = Param_Store::User_Parameters;
    using User_Parameter_List = Param_Store::User_Parameter_List;

    // The mapper of the program's run, made on the first call (while the home screen loads,
    // before its other threads start) and never destroyed.
    static Configuration_Setting_Mapper* get_Instance();

    // A run of the program: the home screen holds one while it lives. The mapper belongs to the
    // runs that share it: once the last ends, the next call of get_Instance makes a fresh mapper
    // (a new library object: nobody logged in, no area mapped, no list kept; the language list
    // taken again, which installs the languages on the device root current then). A run that
    // starts takes the mapper made before it, so the program makes one mapper only. The mapper of
    // an ended run is kept, never destroyed: a thread of its home screen may still be inside it.
    class Run {
    public:
        Run();
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
    };

    // ---- channels (indexes are positions in the channel list) ----
    // The library's copy of the channel list, the file re-read.
    std::unique_ptr<Channel_Parameter_List> Initialize_Channel();
    // index -1 appends a channel, another index edits that channel. 0 (also when refused).
    int Channel_Param_Set(const Channel_Parameters& record, int index);
    // 0.
    int Channel_Param_Delete(std::vector<int> indexes);
    // The library's result.
    int Update_Channel_Group(int channel_index, std::vector<bool> group_flags);
    // 1.
    int Get_Channel_Data(int channel_index, Channel_Parameters& record);

    // ---- alarms ----
    Alarm_Parameter_List Initialize_Alarm();
    // 0.
    int Alarm_Parameter_List_Get(Alarm_Parameter_List& list);
    // index -1 appends, another edits. 0.
    int Alarm_Param_Set(const Alarm_Parameters& record, int index);
    // 0.
    int Alarm_Param_Delete(std::vector<int> indexes);

    // ---- start (true) and stop (false) thresholds ----
    // 0.
    int Initialize_Threshold(bool start, Threshold_Parameter_List& list);
    // The trigger's thresholds as the channels hold them, read without announcing anything. 0.
    int Threshold_Parameter_List_Get(bool start, Threshold_Parameter_List& list);
    // The same after this object's list is rebuilt from the channels (another program changed the
    // thresholds: an edit by index must find them where they are now); announces nothing. 0.
    int Reload_Threshold(bool start, Threshold_Parameter_List& list);
    // index -1 appends, another edits. 0.
    int Threshold_Param_Set(const Threshold_Parameters& record, int index, bool start);
    // 0.
    int Threshold_Delete_param(std::vector<int> indexes, bool start);
    // 0.
    int Set_Threshold_Logical_Operation(bool start, int operation);

    // ---- trigger ----
    Trigger_Parameter_List Initialize_Trigger();
    Trigger_Parameter_List Trigger_Param_Get();
    // 0.
    int Trigger_Param_Set(const Trigger_Parameters& record);

    // ---- data session ----
    // The flag is passed on (announce the re-read list).
    Data_Session_Parameter_List Initialize_DataSession(int notify);
    // The library's results.
    int Data_Session_Configuration_Set(const Data_Session_Parameters& record);
    int Sampling_Rate_Set(std::int32_t index);
    int Logging_Rate_Set(std::int32_t index);

    // ---- language and clock, screen options, communication, e-mail, device information ----
    Language_Parameter_List Initialize_Language();
    // index -1 stores the record, another index switches the installed language. 0.
    int Language_Configuration_Set(const Language_Parameters& record, int language_index);
    Screen_Option_Parameter_List Initialize_Screen_Option();
    // 0.
    int Screen_Option_Configuration_Set(const Screen_Option_Parameters& record);
    Communication_Parameter_List Initialize_Communication();
    // The e-mail settings, the file re-read.
    Email_Setting_Parameter_List Email_Settings();
    // 0.
    int Device_About_Set(const About_Parameters& record);

    // ---- log mode and battery ----
    // voltage = the last battery voltage stored. 0.
    int Get_Battery_Voltage(float& voltage);

    // ---- users (passwords as typed; the library keeps only their hashes) ----
    User_Parameter_List Initialize_User();
    // The library's results.
    int User_Param_Set(const User_Parameters& user);
    int User_Param_Edit(const User_Parameters& user);
    // 0; User_Built_In_Administrator, nobody deleted, when a position holds a built-in
    // administrator.
    int User_Delete(std::vector<int> positions);
    // The library's results.
    int User_Login(std::wstring name, std::wstring password);
    // The name is not looked at: the mapper's object logs its user out.
    int User_Logout(std::wstring user_name);
    // The screen's part of the device's session (settings/session/Session_Record.h).
    // A session opens on the screen (a log-in, "GUEST" for the guest): its user becomes the
    // device's current user and a PC's log-in made before ends.
    static void Begin_Screen_Session(const std::wstring& user_name);
    // The lock's log-in page let a user (or the guest) in again: no new session.
    static void Unlock_Screen_Session(const std::wstring& user_name);
    // The lock or the auto-lock covered the session.
    static void Lock_Screen_Session();
    // The log-out begins: the guest is current while the screen loads the guest's configuration.
    static void Begin_Screen_Log_Out();
    // The screen's session has ended and the guest's configuration is loaded: the device's
    // current user is settled again (a PC's log-in that still lasts becomes current), and the
    // requests that waited for the end go on.
    static void End_Screen_Session();
    int User_Forgot_Password(std::wstring admin_name, std::wstring user_name, std::wstring admin_password,
                             std::wstring new_password);
    // 0.
    int User_Change_Password(std::wstring user_name, std::wstring old_password, std::wstring new_password);
    // True when the password is that of the user logged in through the mapper; the settings
    // library compares it with the stored hash, so the page never holds a password to compare.
    bool Is_Current_User_Password(const std::wstring& password);
    // 0 administrator, another value an ordinary user, -1 nobody logged in.
    std::int32_t Get_Current_User_Role();
    // The device's current user: the name the library filled in, else the text it returned.
    std::wstring Get_Current_User_Path();

    // ---- folders ----
    std::wstring Get_Current_Path();
    std::wstring Get_Current_Screen_Path();
    std::wstring Get_Log_Path();
    // storage: 0 USB, 1 SD card, other the internal flash (-1 at the program start).
    std::wstring Get_Default_Profile_Path(int storage);
    // 1 when the path is an existing folder, else 0.
    int ValidatePath(std::wstring folder);
    // 1 when something is found at the path, else 0.
    int Is_File_Exists(std::wstring path);

    // ---- registry values ----
    Param_Store::Registry_Status Set_Firmware_Source_Location(std::wstring folder);
    Param_Store::Registry_Status Set_Firmware_Upgrade_Status(std::uint32_t status);

    // ---- languages ----
    // 1 when the language at that position of the list taken at the mapper's creation is the
    // current one (its current mark is exactly "1"); 0 for every other index.
    int Is_Selected_Language(int language_index);

    // The languages as the library listed them when the mapper was made.
    const std::vector<Param_Store::Locale_Parameters>& Languages() const { return languages_; }

    Configuration_Setting_Mapper(const Configuration_Setting_Mapper&) = delete;
    Configuration_Setting_Mapper& operator=(const Configuration_Setting_Mapper&) = delete;

private:
    Configuration_Setting_Mapper();

    std::mutex staging_lock_;
    Alarm_Parameter_List alarm_list_;
    Trigger_Parameter_List trigger_list_;
    Data_Session_Parameter_List data_session_list_;
    Language_Parameter_List language_list_;
    Screen_Option_Parameter_List screen_option_list_;
    Communication_Parameter_List communication_list_;
    Email_Setting_Parameter_List email_list_;
    User_Parameter_List user_list_;
    Param_Store::Configuration_Manager manager_;
    std::vector<Param_Store::Locale_Parameters> languages_;
};

}  // namespace kavri_ui

// The touch-screen program's sources name their mapper without the namespace; a source that
// included the engine's mapper as well would not compile.
using kavri_ui::Configuration_Setting_Mapper;
