#include "boot_launcher/install/Upgrade_Run.h"

#include <string>

#include "boot_launcher/bsl/Front_End_Programming.h"
#include "boot_launcher/bsl/Ti_Txt_Image.h"
#include "boot_launcher/install/Package_Versions.h"
#include "boot_launcher/launcher/Launcher_Files.h"
#include "boot_launcher/package/Archive.h"
#include "boot_launcher/package/Unzip_Package.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "settings/Configuration_Manager.h"

namespace launcher {

using Param_Store::Configuration_Manager;
namespace pfs = platform::fs;

namespace {

constexpr std::int32_t Run_OK = 1;  // no failure yet

void Write_Status(std::int32_t status) {
    (void)Configuration_Manager::Set_Firmware_Upgrade_Status(static_cast<std::uint32_t>(status));
}

// What the checks found in the unpacked package.
struct Package_Contents {
    std::wstring application_folder;  // "\NANDFlash\KV_LOGMX_FW\DAQApp_..."
    std::uint32_t application_version = 0;
    std::uint32_t front_end_version = 0;
    Front_End_Image image;
};

// The bytes the internal flash can still take while keeping its reserve.
std::uint64_t Flash_Room() {
    std::uint64_t to_caller = 0;
    if (!pfs::Get_Disk_Free_Space(folders::Internal_Flash, &to_caller, nullptr, nullptr)) return 0;
    return to_caller > Flash_Reserve_Bytes ? to_caller - Flash_Reserve_Bytes : 0;
}

// The package copied to the flash and unpacked there, into its staging folder only.
std::int32_t Fetch_Package(const std::wstring& source) {
    if (!Entry_Exists(source)) return upgrade_status::No_Package;

    // What an earlier run left would mix its files into this package's, and take its room.
    const std::wstring_view unpacked = Without_Trailing_Separator(folders::Unpacked_Package);
    if (Entry_Exists(unpacked)) (void)Delete_Tree(unpacked);
    if (Entry_Exists(Local_Package_Copy)) (void)pfs::Delete_File(Local_Package_Copy);

    pfs::Find_Data package;
    if (!pfs::Find_First(source, &package)) return upgrade_status::Copy_Error;
    if (package.size > Flash_Room()) return upgrade_status::Package_Too_Large;
    if (!pfs::Copy_File(source, Local_Package_Copy, false)) {
        (void)pfs::Delete_File(Local_Package_Copy);
        return upgrade_status::Copy_Error;
    }

    bool readable = false;
    {
        Archive_Ptr probe(Archive_Open_File(Local_Package_Copy, nullptr));
        readable = probe != nullptr;
    }
    const Package_Bounds bounds{Staging_Folder_Name, Flash_Room()};
    const Archive_Result unpacked_result = Unzip_Package(Local_Package_Copy, folders::Internal_Flash, bounds);
    (void)pfs::Delete_File(Local_Package_Copy);
    // Sizes beyond the flash's room, an item named outside the staging folder, a link: refused
    // before a byte is written. An item that did not unpack (a CRC error, data longer than its
    // declared size, a full medium): the package is not whole and nothing of it stays. Each is
    // reported as what it is. A file that is no archive at all shows up as a package without an
    // application.
    if (!readable || unpacked_result == ARCHIVE_OK) return Run_OK;
    switch (unpacked_result) {
        case PACKAGE_TOO_LARGE: return upgrade_status::Package_Too_Large;
        case PACKAGE_OUTSIDE_FOLDER: return upgrade_status::Items_Outside_Folder;
        case PACKAGE_HAS_LINK: return upgrade_status::Has_Links;
        default: return upgrade_status::Item_Not_Unpacked;
    }
}

std::int32_t Check_Application(Package_Contents& contents) {
    pfs::Find_Data found;
    if (!pfs::Find_First(std::wstring(folders::Unpacked_Package) + std::wstring(Application_Pattern),
                         &found)) {
        return upgrade_status::No_Application_Firmware;
    }
    contents.application_version = Application_Version(found.name);
    if (contents.application_version == 0) return upgrade_status::Application_Unusable;
    contents.application_folder = std::wstring(folders::Unpacked_Package) + found.name;
    // Checked before it is moved in, so that an incomplete application never replaces a whole one.
    if (!All_Program_Files_Present(contents.application_folder + L"\\"))
        return upgrade_status::Application_Files_Missing;
    return Run_OK;
}

std::int32_t Check_Front_End(Package_Contents& contents) {
    const std::wstring folder = std::wstring(folders::Unpacked_Package) + std::wstring(Front_End_Folder_Name);
    if (!Entry_Exists(folder)) return upgrade_status::No_Front_End_Firmware;
    pfs::Find_Data found;
    if (!pfs::Find_First(folder + std::wstring(Front_End_Image_Pattern), &found))
        return upgrade_status::Front_End_Unusable;
    const Image_Name name = Front_End_Image_Name(found.name);
    if (name.version == 0) return upgrade_status::Front_End_Unusable;
    contents.front_end_version = name.version;
    pfs::Stream file = pfs::Open_Stream(folder + name.stem + L".txt", "r");
    if (!file) return upgrade_status::Front_End_Unusable;
    // The whole image is read and checked here: one that cannot be programmed must not cost the
    // front end its present firmware, nor the device its present application.
    Image_Read_Result read = Read_TI_Txt_Image(file.get());
    if (read.status != Image_Status::OK) return upgrade_status::Front_End_Unusable;
    contents.image = std::move(read.image);
    return Run_OK;
}

std::int32_t Install_Application(const Package_Contents& contents) {
    // The archive carries no usable modes (every item is written as a plain file): the programs
    // are made runnable here, or the next boot could not start them and the upgrade would fall
    // back. The settings library stays a plain file.
    for (std::wstring_view name : Program_File_Names) {
        if (!name.ends_with(L".exe")) continue;
        if (!pfs::Set_Program_File_Mode(contents.application_folder + L"\\" + std::wstring(name))) {
            return upgrade_status::Application_Unusable;
        }
    }
    (void)Configuration_Manager::Set_IMX_Temp_Firmware_Version(contents.application_version);
    // An application installed by an earlier upgrade is replaced; it comes back if the move fails.
    if (!Replace_Folder(contents.application_folder, folders::Application, folders::Application_Previous)) {
        return upgrade_status::Application_Unusable;
    }
    return Run_OK;
}

}  // namespace

std::int32_t Run_Upgrade(Bsl_Host& host, platform::Named_Event& fw_upgrade) {
    host.Progress_Changed();
    std::wstring source;
    (void)Configuration_Manager::Get_Firmware_Source_Location(source);
    source += Package_File_Name;

    // The codes come in the order 3, 4, 6, 7, 8, 5, 9: the first failure is the one reported.
    Package_Contents contents;
    std::int32_t status = Fetch_Package(source);
    if (status == Run_OK) status = Check_Application(contents);
    if (status == Run_OK) status = Check_Front_End(contents);
    if (status == Run_OK) status = Install_Application(contents);

    if (status != Run_OK) {
        (void)Configuration_Manager::Set_IMX_Temp_Firmware_Version(0);
        if (Entry_Exists(folders::Unpacked_Package)) (void)Delete_Folder_Tree(folders::Unpacked_Package);
        Write_Status(status);
        if (fw_upgrade) (void)fw_upgrade.Set();
        return status;
    }

    Write_Status(upgrade_status::Front_End_Programming);
    host.Progress_Changed();
    const Programming_Result programmed = Program_Front_End(host, contents.image);
    // Without an answer to the erase the front end still holds its old firmware: its version
    // stays the current one.
    if (programmed.erase_answered && !programmed.program_written) {
        // Erased, and the new program not taken whole: never reported as installed, nor its
        // version stored; the operator is told, and a new run programs it again.
        host.Pause(Status_Settle_Ms);
        Write_Status(upgrade_status::Front_End_Not_Programmed);
        if (fw_upgrade) (void)fw_upgrade.Set();
        return upgrade_status::Front_End_Not_Programmed;
    }
    if (programmed.program_written) {
        (void)Configuration_Manager::Set_MSP_Temp_Firmware_Version(contents.front_end_version);
    }
    host.Pause(Status_Settle_Ms);
    Write_Status(upgrade_status::Installed);
    host.Pause(Status_Settle_Ms);
    if (fw_upgrade) (void)fw_upgrade.Set();
    // The unpacked package stays until the next boot removes it.
    return upgrade_status::Installed;
}

}  // namespace launcher
