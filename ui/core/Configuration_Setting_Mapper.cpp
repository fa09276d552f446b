#include "ui/core/Configuration_Setting_Mapper.h"

#include <atomic>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"
#include "settings/users/Credentials.h"

namespace kavri_ui {

using Param_Store::Configuration_Manager;

namespace {

// The mappers made so far, the last the current one; none is ever destroyed (the home screen's
// threads may still call one while the program ends).
struct Mapper_Runs {
    std::mutex lock;
    std::vector<Configuration_Setting_Mapper*> made;
    int live_runs = 0;
};

Mapper_Runs& Runs() {
    static Mapper_Runs* const runs = new Mapper_Runs();
    return *runs;
}

std::atomic<Configuration_Setting_Mapper*> current_mapper{nullptr};

}  // namespace

Configuration_Setting_Mapper* Configuration_Setting_Mapper::get_Instance() {
    if (Configuration_Setting_Mapper* const mapper = current_mapper.load(std::memory_order_acquire))
        return mapper;
    Mapper_Runs& runs = Runs();
    std::lock_guard guard(runs.lock);
    if (Configuration_Setting_Mapper* const mapper = current_mapper.load()) return mapper;
    runs.made.push_back(new Configuration_Setting_Mapper());
    current_mapper.store(runs.made.back(), std::memory_order_release);
    return runs.made.back();
}

Configuration_Setting_Mapper::Run::Run() {
    Mapper_Runs& runs = Runs();
    std::lock_guard guard(runs.lock);
    ++runs.live_runs;
}

Configuration_Setting_Mapper::Run::~Run() {
    Mapper_Runs& runs = Runs();
    std::lock_guard guard(runs.lock);
    if (--runs.live_runs == 0) current_mapper.store(nullptr, std::memory_order_release);
}

// The language list is taken once: a change of language restarts the device.
Configuration_Setting_Mapper::Configuration_Setting_Mapper()
    : languages_(manager_.Initialize_Language_List()) {}

std::unique_ptr<Configuration_Setting_Mapper::Channel_Parameter_List>
Configuration_Setting_Mapper::Initialize_Channel() {
    return manager_.Initialize_Channel(true);
}

int Configuration_Setting_Mapper::Channel_Param_Set(const Channel_Parameters& record, int index) {
    if (index == -1) {
        (void)manager_.Channel_Settings_Set(record);
    } else {
        (void)manager_.Channel_Settings_Edit(index, record);
    }
    return 0;
}

int Configuration_Setting_Mapper::Channel_Param_Delete(std::vector<int> indexes) {
    (void)manager_.Channel_Settings_Delete(indexes);
    return 0;
}

int Configuration_Setting_Mapper::Update_Channel_Group(int channel_index, std::vector<bool> group_flags) {
    return manager_.Update_Channel_Group(channel_index, std::move(group_flags));
}

int Configuration_Setting_Mapper::Get_Channel_Data(int channel_index, Channel_Parameters& record) {
    (void)manager_.Get_Channel_Data(channel_index, record);
    return 1;
}

Configuration_Setting_Mapper::Alarm_Parameter_List Configuration_Setting_Mapper::Initialize_Alarm() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_Alarm(alarm_list_);
    return alarm_list_;
}

int Configuration_Setting_Mapper::Alarm_Parameter_List_Get(Alarm_Parameter_List& list) {
    (void)manager_.Alarm_Settings_Get(list);
    return 0;
}

int Configuration_Setting_Mapper::Alarm_Param_Set(const Alarm_Parameters& record, int index) {
    if (index == -1) {
        (void)manager_.Alarm_Settings_Set(record);
    } else {
        (void)manager_.Alarm_Settings_Edit(index, record);
    }
    return 0;
}

int Configuration_Setting_Mapper::Alarm_Param_Delete(std::vector<int> indexes) {
    (void)manager_.Alarm_Settings_Delete(indexes);
    return 0;
}

int Configuration_Setting_Mapper::Initialize_Threshold(bool start, Threshold_Parameter_List& list) {
    (void)manager_.Initialize_Threshold(list, start);
    return 0;
}

int Configuration_Setting_Mapper::Threshold_Parameter_List_Get(bool start, Threshold_Parameter_List& list) {
    (void)manager_.Threshold_Settings_Get(list, start);
    return 0;
}

int Configuration_Setting_Mapper::Reload_Threshold(bool start, Threshold_Parameter_List& list) {
    if (const auto rebuilt = manager_.Initialize_Threshold(start)) list = *rebuilt;
    return 0;
}

int Configuration_Setting_Mapper::Threshold_Param_Set(const Threshold_Parameters& record, int index,
                                                      bool start) {
    if (index == -1) {
        (void)manager_.Threshold_Settings_Set(record, start);
    } else {
        (void)manager_.Threshold_Settings_Edit(index, record, start);
    }
    return 0;
}

int Configuration_Setting_Mapper::Threshold_Delete_param(std::vector<int> indexes, bool start) {
    (void)manager_.Threshold_Settings_Delete(indexes, start);
    return 0;
}

int Configuration_Setting_Mapper::Set_Threshold_Logical_Operation(bool start, int operation) {
    (void)manager_.Set_Threshold_Logical_Operation(start, operation);
    return 0;
}

Configuration_Setting_Mapper::Trigger_Parameter_List Configuration_Setting_Mapper::Initialize_Trigger() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_Trigger(trigger_list_);
    return trigger_list_;
}

Configuration_Setting_Mapper::Trigger_Parameter_List Configuration_Setting_Mapper::Trigger_Param_Get() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Trigger_Settings_Get(trigger_list_);
    return trigger_list_;
}

int Configuration_Setting_Mapper::Trigger_Param_Set(const Trigger_Parameters& record) {
    (void)manager_.Trigger_Settings_Set(record);
    return 0;
}

Configuration_Setting_Mapper::Data_Session_Parameter_List
Configuration_Setting_Mapper::Initialize_DataSession(int notify) {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_DataSession(data_session_list_, notify != 0);
    return data_session_list_;
}

int Configuration_Setting_Mapper::Data_Session_Configuration_Set(const Data_Session_Parameters& record) {
    return manager_.Data_Session_Set(record);
}

int Configuration_Setting_Mapper::Sampling_Rate_Set(std::int32_t index) {
    return manager_.Sampling_Rate_Set(index);
}

int Configuration_Setting_Mapper::Logging_Rate_Set(std::int32_t index) {
    return manager_.Logging_Rate_Set(index);
}

Configuration_Setting_Mapper::Language_Parameter_List Configuration_Setting_Mapper::Initialize_Language() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_Language(language_list_);
    return language_list_;
}

int Configuration_Setting_Mapper::Language_Configuration_Set(const Language_Parameters& record,
                                                             int language_index) {
    (void)manager_.Language_Settings_Set(record, language_index);
    return 0;
}

Configuration_Setting_Mapper::Screen_Option_Parameter_List
Configuration_Setting_Mapper::Initialize_Screen_Option() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_ScreenOption(screen_option_list_);
    return screen_option_list_;
}

int Configuration_Setting_Mapper::Screen_Option_Configuration_Set(const Screen_Option_Parameters& record) {
    (void)manager_.Screen_Option_Set(record);
    return 0;
}

Configuration_Setting_Mapper::Communication_Parameter_List
Configuration_Setting_Mapper::Initialize_Communication() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_Communication(communication_list_);
    return communication_list_;
}

Configuration_Setting_Mapper::Email_Setting_Parameter_List Configuration_Setting_Mapper::Email_Settings() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_EmailSetting(email_list_, true);
    return email_list_;
}

int Configuration_Setting_Mapper::Device_About_Set(const About_Parameters& record) {
    (void)manager_.Device_About_Set(record);
    return 0;
}

int Configuration_Setting_Mapper::Get_Battery_Voltage(float& voltage) {
    (void)manager_.Get_Battery_Voltage(voltage);
    return 0;
}

Configuration_Setting_Mapper::User_Parameter_List Configuration_Setting_Mapper::Initialize_User() {
    std::lock_guard guard(staging_lock_);
    (void)manager_.Initialize_User(user_list_);
    return user_list_;
}

int Configuration_Setting_Mapper::User_Param_Set(const User_Parameters& user) {
    return manager_.Save_User(user);
}

int Configuration_Setting_Mapper::User_Param_Edit(const User_Parameters& user) {
    return manager_.Edit_User(user);
}

int Configuration_Setting_Mapper::User_Delete(std::vector<int> positions) {
    return manager_.User_Delete(positions);
}

int Configuration_Setting_Mapper::User_Login(std::wstring name, std::wstring password) {
    return manager_.User_Login(name, password);
}

int Configuration_Setting_Mapper::User_Logout(std::wstring user_name) {
    (void)user_name;
    return manager_.User_Logout();
}

void Configuration_Setting_Mapper::Begin_Screen_Session(const std::wstring& user_name) {
    if (!Param_Store::Session_Record::Screen_Session_Opened(user_name))
        platform::trace::Debug_Output("KAVRIui: the screen's session could not be recorded");
}

void Configuration_Setting_Mapper::Unlock_Screen_Session(const std::wstring& user_name) {
    if (!Param_Store::Session_Record::Screen_Unlocked(user_name))
        platform::trace::Debug_Output("KAVRIui: the screen's session could not be recorded");
}

void Configuration_Setting_Mapper::Lock_Screen_Session() {
    if (!Param_Store::Session_Record::Screen_Locked())
        platform::trace::Debug_Output("KAVRIui: the screen's lock could not be recorded");
}

void Configuration_Setting_Mapper::Begin_Screen_Log_Out() {
    Param_Store::Session_Record::Screen_Log_Out_Began();
}

void Configuration_Setting_Mapper::End_Screen_Session() {
    Param_Store::Session_Record::Screen_Log_Out_Ended();
}

int Configuration_Setting_Mapper::User_Forgot_Password(std::wstring admin_name, std::wstring user_name,
                                                       std::wstring admin_password,
                                                       std::wstring new_password) {
    return manager_.User_Forgot_Password(admin_name, user_name, admin_password, new_password);
}

int Configuration_Setting_Mapper::User_Change_Password(std::wstring user_name, std::wstring old_password,
                                                       std::wstring new_password) {
    (void)manager_.User_Change_Password(user_name, old_password, new_password);
    return 0;
}

bool Configuration_Setting_Mapper::Is_Current_User_Password(const std::wstring& password) {
    User_Parameters user;
    (void)manager_.Get_Current_User_Info(user);
    return Param_Store::Verify_Password(password, Param_Store::Record_Text(user.Password));
}

std::int32_t Configuration_Setting_Mapper::Get_Current_User_Role() {
    User_Parameters user;
    (void)manager_.Get_Current_User_Info(user);
    return user.Role;
}

std::wstring Configuration_Setting_Mapper::Get_Current_User_Path() {
    std::wstring name;
    std::wstring returned = manager_.Get_Current_User_Path(name);
    return name.empty() ? returned : name;
}

std::wstring Configuration_Setting_Mapper::Get_Current_Path() { return manager_.Get_Current_Path(); }

std::wstring Configuration_Setting_Mapper::Get_Current_Screen_Path() {
    return manager_.Get_Current_Screen_Path();
}

std::wstring Configuration_Setting_Mapper::Get_Log_Path() { return manager_.Get_Log_Path(); }

std::wstring Configuration_Setting_Mapper::Get_Default_Profile_Path(int storage) {
    return manager_.Get_Default_Profile_Path(storage);
}

int Configuration_Setting_Mapper::ValidatePath(std::wstring folder) {
    return Configuration_Manager::Directory_Exists(folder.c_str());
}

int Configuration_Setting_Mapper::Is_File_Exists(std::wstring path) {
    return Configuration_Manager::Is_File_Exists(path.c_str());
}

Param_Store::Registry_Status Configuration_Setting_Mapper::Set_Firmware_Source_Location(std::wstring folder) {
    return Configuration_Manager::Set_Firmware_Source_Location(std::move(folder));
}

Param_Store::Registry_Status Configuration_Setting_Mapper::Set_Firmware_Upgrade_Status(std::uint32_t status) {
    return Configuration_Manager::Set_Firmware_Upgrade_Status(status);
}

int Configuration_Setting_Mapper::Is_Selected_Language(int language_index) {
    if (language_index < 0 || static_cast<std::size_t>(language_index) >= languages_.size()) return 0;
    return languages_[static_cast<std::size_t>(language_index)].Current_Flag == L"1" ? 1 : 0;
}

}  // namespace kavri_ui
