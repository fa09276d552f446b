// Copy and delete of stored files between the storage media: the stored-files view of the home
// screen copies checked files or whole folders to another medium or deletes them; the user
// management page deletes the configuration files of the users it removes.

#include <array>
#include <string_view>
#include <vector>

#include "platform/fs/File_System.h"
#include "settings/Configuration_Manager.h"
#include "settings/users/Credentials.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Utility_Manager.h"

namespace {

std::wstring Media_Root(int media) {
    switch (media) {
        case STORAGE_USB: return L"\\Hard Disk\\";
        case STORAGE_SD_CARD: return L"\\SDMemory\\";
        default: return L"\\NANDFlash\\";
    }
}

// Log files, screen captures and configuration files; the test is the device's exact,
// case-sensitive substring test ("x.jpg.old" qualifies, "X.JPG" does not).
bool Is_Copied_Kind(const std::wstring& name) {
    for (std::wstring_view kind : {L".jpg", L".csv", L".txt", L".bin"}) {
        if (name.find(kind) != std::wstring::npos) return true;
    }
    return false;
}

bool Medium_Present(const std::wstring& root) {
    return Configuration_Setting_Mapper::get_Instance()->ValidatePath(root) != 0;
}

std::vector<std::wstring> Components(const std::wstring& path) {
    const wchar_t separator = path.find(L'/') != std::wstring::npos ? L'/' : L'\\';
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find(separator, at);
        if (end == std::wstring::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

}  // namespace

std::wstring Utility_Manager::Create_Folder_Path(std::wstring source_folder, std::wstring root) {
    std::vector<std::wstring> parts = Components(source_folder);
    std::wstring path = std::move(root);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        path += parts[i];
        (void)platform::fs::Create_Directory(path);  // an existing folder, or a failure, is passed over
        path += L"\\";
    }
    return path;
}

std::wstring Utility_Manager::Create_Storage_Folder(std::wstring source_folder, int media) {
    return Create_Folder_Path(std::move(source_folder), Media_Root(media));
}

int Utility_Manager::Copy_Files_To_Folder(std::wstring source_folder, std::wstring root) {
    const std::wstring target = Create_Folder_Path(source_folder, std::move(root));
    const auto entries = platform::fs::Find_Files(source_folder + L"\\*");
    if (entries.empty()) return 0;
    for (const auto& entry : entries) {
        if (!Is_Copied_Kind(entry.name)) continue;
        // A file that cannot be copied is passed over; the others still go.
        (void)platform::fs::Copy_File(source_folder + L"\\" + entry.name, target + entry.name, false);
    }
    return 1;
}

int Utility_Manager::Copy_Folder_Files(std::wstring source_folder, int media) {
    if (!platform::fs::Find_First(source_folder + L"\\*")) return 0;
    const std::wstring root = Media_Root(media);
    if (!Medium_Present(root)) return -1;
    (void)Copy_Files_To_Folder(std::move(source_folder), root);
    return 0;
}

int Utility_Manager::Copy_Stored_File(std::wstring source_folder, int media, std::wstring file_name) {
    const std::wstring root = Media_Root(media);
    if (!Medium_Present(root)) return -1;
    const std::wstring target = Create_Folder_Path(source_folder, root);
    for (const auto& entry : platform::fs::Find_Files(source_folder + L"\\*")) {
        if (Is_Copied_Kind(entry.name) && entry.name == file_name) {
            (void)platform::fs::Copy_File(source_folder + L"\\" + entry.name, target + entry.name, false);
            break;
        }
    }
    return 0;
}

int Utility_Manager::Delete_Stored_Files(std::wstring path) {
    for (std::wstring_view kind : {L".csv", L".txt", L".jpg"}) {
        if (path.ends_with(kind)) {
            (void)platform::fs::Delete_File(path);
            return 0;
        }
    }
    // A folder: its files go, its sub-folders (which a file deletion refuses) stay.
    for (const auto& entry : platform::fs::Find_Files(path + L"\\*.*")) {
        (void)platform::fs::Delete_File(path + L"\\" + entry.name);
    }
    return 0;
}

int Utility_Manager::Delete_Config_Files(std::wstring user_name) {
    // The name becomes one folder of the path: a name that could reach another folder deletes
    // nothing.
    if (!Param_Store::User_Name_Is_Valid(user_name) || user_name == L".") return 0;
    // The user's settings lie under the language in use, like every other settings path.
    std::wstring language;
    (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(language);
    if (language.empty()) language = L"0409";
    const std::wstring folder = L"NANDFlash/" + language + L"/profiles/" + user_name + L"/Config/";
    for (const auto& entry : platform::fs::Find_Files(folder + L"*.*")) {
        (void)platform::fs::Delete_File(folder + entry.name);
    }
    return 0;
}
