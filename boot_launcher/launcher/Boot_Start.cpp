#include "boot_launcher/launcher/Boot_Start.h"

#include "boot_launcher/launcher/Launcher_Files.h"
#include "boot_launcher/package/Unzip_Package.h"
#include "platform/power/Power.h"
#include "platform/process/Process.h"
#include "settings/Configuration_Manager.h"

namespace launcher {

using Param_Store::Configuration_Manager;

namespace {

void Write_Status(std::int32_t status) {
    (void)Configuration_Manager::Set_Firmware_Upgrade_Status(static_cast<std::uint32_t>(status));
}

void Request_Start(std::wstring_view program, const platform::System_Time& start_time) {
    // Whether it runs is the verification's question alone.
    (void)platform::process::Start_Program_At(program, start_time);
}

std::wstring Program_In(std::wstring_view folder) {
    return std::wstring(folder) + std::wstring(User_Interface_Program);
}

}  // namespace

platform::System_Time Start_Time_After(const platform::System_Time& now, std::uint32_t delay_seconds) {
    platform::File_Time time = 0;
    if (!platform::System_Time_To_File_Time(now, time)) return now;
    time += static_cast<platform::File_Time>(delay_seconds) * platform::File_Time_Per_Second;
    platform::System_Time later;
    if (!platform::File_Time_To_System_Time(time, later)) return now;
    return later;
}

std::wstring Choose_Start_Program(const Start_Folders& folders) {
    if (folders.own_folder == folders::Development) return Program_In(folders::Development);
    if (folders.application_exists) return Program_In(folders::Application);
    if (!folders.verification_pending && folders.backup_exists) return Program_In(folders::Backup);
    for (std::wstring_view own : {folders::System_Image, folders::SD_Card, folders::Internal_Flash}) {
        if (folders.own_folder == own) return Program_In(own);
    }
    return {};
}

void Boot_Start::Prepare() {
    std::uint32_t status = 0;
    (void)Configuration_Manager::Get_Firmware_Upgrade_Status(status);
    if (static_cast<std::int32_t>(status) == upgrade_status::Installed) {
        verification_pending_ = true;
        Write_Status(upgrade_status::Verification_Failed);
        if (!All_Program_Files_Present(folders::Application)) {
            (void)Delete_Folder_Tree(folders::Application);
            verification_pending_ = false;
        }
    }
    // The device's watchdog lets programs end and start while the verification may fall back.
    platform::power::Note_Upgrade_Verification(verification_pending_);
    if (Entry_Exists(folders::Unpacked_Package)) (void)Delete_Folder_Tree(folders::Unpacked_Package);
}

void Boot_Start::Launch_User_Interface(std::uint32_t delay_seconds) {
    const std::wstring own_folder = platform::process::Get_Exe_Directory();
    const platform::System_Time start_time = Start_Time_After(platform::Get_Local_Time(), delay_seconds);
    const std::wstring program = Choose_Start_Program({
        .own_folder = own_folder,
        .application_exists = Entry_Exists(folders::Application),
        .verification_pending = verification_pending_,
        .backup_exists = Entry_Exists(folders::Backup),
    });
    if (!program.empty()) Request_Start(program, start_time);
    if (verification_pending_) Verify_Upgrade(start_time);
}

void Boot_Start::Verify_Upgrade(const platform::System_Time& start_time) {
    Fall_Backs(start_time);
    platform::power::Note_Upgrade_Verification(false);
}

void Boot_Start::Fall_Backs(const platform::System_Time& start_time) {
    platform::Sleep(Verification_Wait_Ms);
    if (Is_Process_Running(User_Interface_Program)) {
        Accept_Upgrade();
        return;
    }

    // The new application does not run: back to the copy that ran before it.
    End_Worker_Programs();
    (void)Delete_Folder_Tree(folders::Application);
    Request_Start(Program_In(folders::Backup), start_time);
    platform::Sleep(Verification_Wait_Ms);
    const bool backup_runs = Is_Process_Running(User_Interface_Program);
    // The upgrade failed whatever the backup copy does: the touch-screen program must report it
    // as a failure, not as the success that the status 1 stands for. The versions stay as they were.
    Write_Status(upgrade_status::Verification_Failed);
    if (backup_runs) return;

    End_Worker_Programs();
    (void)Delete_Folder_Tree(folders::Backup);
    Request_Start(Program_In(folders::System_Image), start_time);
}

void Boot_Start::Accept_Upgrade() {
    Write_Status(upgrade_status::Verification_Done);
    std::uint32_t version = 0;
    (void)Configuration_Manager::Get_IMX_Temp_Firmware_Version(version);
    (void)Configuration_Manager::Set_IMX_Firmware_Version(version);
    version = 0;
    (void)Configuration_Manager::Get_MSP_Temp_Firmware_Version(version);
    (void)Configuration_Manager::Set_MSP_Firmware_Version(version);
    Refresh_Backup();
}

void Boot_Start::Refresh_Backup() {
    // The new backup is gathered aside and replaces the old one only when it is whole: a copy cut
    // short must not cost the device the one fall-back copy it has.
    const std::wstring_view staging = Without_Trailing_Separator(folders::Backup_Staging);
    if (Entry_Exists(staging)) (void)Delete_Tree(staging);
    Copy_Folder_Files(folders::Application, folders::Backup_Staging);
    if (!All_Program_Files_Present(folders::Backup_Staging) ||
        !Replace_Folder(folders::Backup_Staging, folders::Backup, folders::Backup_Previous)) {
        (void)Delete_Tree(staging);
    }
}

void Boot_Start::End_Worker_Programs() {
    for (std::wstring_view name : Worker_Program_Names) {
        (void)End_Process(name);
        platform::Sleep(Worker_End_Wait_Ms);
    }
}

}  // namespace launcher
