// The profiles: the folder tree of every language and user, the storage roots, the log and
// screenshot paths, and free space.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/clock/Clock.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/users/Credentials.h"

namespace Param_Store {

namespace {

constexpr std::wstring_view Profiles = L"/Profiles";

// Logging interval in ms by the front end's period code (logging-rate index + 2).
constexpr std::array<std::int64_t, 16> Period_Ms = {
    2, 4, 8, 20, 40, 100, 200, 1000, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, 3600000,
};
// Used when there is no usable logging-rate index; it equals Period_Ms[2], the period of index 0.
constexpr std::int64_t Fastest_Logging_Period_Ms = 8;
constexpr std::int64_t Sample_Bytes = 8;
// 16 * 2^32 = 68,719,476,736 bytes (64 GiB), the most that Memory_Wrap_Set puts into Storage_Cap.
constexpr std::uint64_t Storage_Cap_Limit = 16ull << 32;

// "MM/DD/YYYY  hh:mm", as the file pages show times.
std::wstring Format_File_Date(platform::File_Time time) {
    platform::System_Time parts;
    // The empty text marks a time that could not be converted; GetLastWriteTime relies on it to
    // tell failure.
    if (!platform::File_Time_To_System_Time(time, parts)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d  %02d:%02d", parts.wMonth, parts.wDay, parts.wYear,
                  parts.wHour, parts.wMinute);
    return platform::From_Utf8(text);
}

std::wstring Format_Kilobytes(double kilobytes) {
    char text[64];
    // to_chars writes no terminator, so the length comes from result.ptr. It ignores the locale,
    // so the decimal separator is a point whatever the system language: 1536 bytes arrive as 1.5
    // and give "1.500000 KB".
    auto result = std::to_chars(text, text + sizeof text, kilobytes, std::chars_format::fixed, 6);
    return platform::From_Utf8(std::string_view(text, static_cast<std::size_t>(result.ptr - text))) + L" KB";
}

void Create_Folder_If_Missing(const std::wstring& folder) {
    if (Configuration_Manager::Directory_Exists(folder.c_str()) == 0)
        (void)platform::fs::Create_Directory(folder);
}

}  // namespace

// The path builders that follow the current user take the folder name from here, so a refused name
// leads them to the guest's folders and not to an error.
std::wstring Configuration_Manager::Path_User_Name() {
    std::wstring name;
    (void)Get_Current_User_Path(name);
    // The record lies in memory any program can write: a name that is no single folder name must
    // not lead a path out of the profiles.
    if (!User_Name_Is_Valid(name)) {
        platform::trace::Debug_Output(L"settings: current user name is not a folder name, GUEST used\r\n");
        return std::wstring(Guest_User);
    }
    return name;
}

// Falls back to internal flash when the setting cannot be read or the chosen medium is not found.
// A value that is neither the card nor internal flash counts as USB storage. The medium is looked
// up on each call, so two calls can give different roots if it is removed in between.
const wchar_t* Configuration_Manager::File_Storage_Memory_Get() {
    DAQ_TRACE_SCOPE("Configuration_Manager::File_Storage_Memory_Get");
    const auto storage = Storage_Field();
    if (!storage) return Internal_Flash_Root;
    switch (*storage) {
        case Storage_SD_Card: return Is_File_Exists(SD_Card_Root) != 0 ? SD_Card_Root : Internal_Flash_Root;
        case Storage_Internal_Flash: return Internal_Flash_Root;
        default: return Is_File_Exists(USB_Storage_Root) != 0 ? USB_Storage_Root : Internal_Flash_Root;
    }
}

std::wstring Configuration_Manager::Get_Log_Path() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Log_Path");
    std::wstring path = File_Storage_Memory_Get();
    path += Current_Language_Code();
    path += Profiles;
    path += L"/" + Path_User_Name() + L"/Log";
    (void)Create_Recursive_Folders(path);
    return path;
}

// Screen_Capture lies beside Log in the user's folder. The trailing slash is needed:
// Create_Recursive_Folders makes only folders that a separator follows.
std::wstring Configuration_Manager::Get_Current_Screen_Path() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Current_Screen_Path");
    std::wstring path = File_Storage_Memory_Get();
    path += Current_Language_Code();
    path += Profiles;
    path += L"/" + Path_User_Name() + L"/Log";
    // At the "Log" folder itself: a user named "Logan" keeps the right folders.
    path = Cut_At_Last_Component(path, L"Log") + L"Screen_Capture/";
    (void)Create_Recursive_Folders(path);
    return path;
}

bool Configuration_Manager::Set_Current_User_Config_Path() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Set_Current_User_Config_Path");
    // The guest's path serves as a template in which the first occurrence of the guest name is
    // replaced, so that name must not occur earlier, in the root or the language code.
    std::wstring path = Get_Default_User_Config_Path();
    (void)String_Replace(path, std::wstring(Guest_User), Path_User_Name());
    setCurrentPath(path);
    // True means that the folder is missing, not that it is there.
    return Directory_Exists(path.c_str()) == 0;
}

// Stays on internal flash whatever the storage setting says, and ends in a slash so that a name
// can be appended directly.
std::wstring Configuration_Manager::Get_Current_Path() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Current_Path");
    return Get_Default_Profile_Path(Storage_Internal_Flash) + L"/";
}

std::wstring Configuration_Manager::Get_Default_Profile_Path(int storage) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Default_Profile_Path");
    std::wstring path = Storage_Root(storage);
    path += Current_Language_Code();
    path += Profiles;
    return path + L"/" + Path_User_Name();
}

// Stops at the folder that holds all users of the current language. It does not check that the
// card or USB storage is present.
std::wstring Configuration_Manager::Get_Profile_Path(bool card) {
    std::wstring path = card ? SD_Card_Root : USB_Storage_Root;
    path += Current_Language_Code();
    path += Profiles;
    return path;
}

std::wstring Configuration_Manager::Get_Default_User_Config_Path() {
    std::wstring path = Internal_Flash_Root;
    path += Current_Language_Code();
    path += Profiles;
    path += L"/";
    path += Guest_User;
    return path + L"/Config";
}

// Builds root/code/profiles/user and the user's sub-folders; index -1 stands for the current
// language. Returns User_Invalid_Input for a refused name, index or code, and -1 when the user's
// folder exists and skip_existing_user is set. Otherwise it returns 0, even if a folder could not
// be created, because those results are dropped.
int Configuration_Manager::Create_Language_Folders(const std::wstring& root, const std::wstring& user_name,
                                                   int language_index, bool skip_existing_user) {
    if (!user_name.empty() && !User_Name_Is_Valid(user_name)) return User_Invalid_Input;
    std::wstring code;
    if (language_index != -1) {
        if (language_index < 0 || static_cast<std::size_t>(language_index) >= Language_List().size()) {
            platform::trace::Debug_Output("settings: language index " + std::to_string(language_index) +
                                          " is not in the list\r\n");
            return User_Invalid_Input;
        }
        code = Language_List()[static_cast<std::size_t>(language_index)].Language_Code;
    } else {
        (void)Get_Current_Language_ID(code);
        // With no current language the default is also stored, so creating folders can change the
        // language setting.
        if (code.empty()) {
            code = Default_Language_Code;
            (void)Set_Current_Language_ID(code);
        }
    }
    // The code names a folder and may come from a file.
    if (!Is_Plain_Path_Component(code)) return User_Invalid_Input;

    (void)Memory_Map_Manager{}.Write_Default_Language_Data(root, language_index);

    std::wstring folder = root + code + L"/";
    Create_Folder_If_Missing(folder);
    folder += L"profiles/";
    Create_Folder_If_Missing(folder);
    // An empty name asks for the language's folders alone.
    if (user_name.empty()) return 0;
    folder += user_name;
    // This test comes after the language data and parent folders are written, so -1 still leaves
    // those in place.
    if (skip_existing_user && Directory_Exists(folder.c_str()) != 0) return -1;
    (void)platform::fs::Create_Directory(folder);
    // The folder has no trailing slash, so each entry of User_Sub_Folders must bring its own
    // leading separator.
    for (auto sub_folder : User_Sub_Folders)
        (void)platform::fs::Create_Directory(folder + std::wstring(sub_folder));
    return 0;
}

int Configuration_Manager::Create_Config_Directory(const std::wstring& user_name, int language_index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Create_Config_Directory");
    return Create_Language_Folders(Internal_Flash_Root, user_name, language_index, true);
}

int Configuration_Manager::Create_User_Directories(const std::wstring& user_name, int storage,
                                                   int language_index) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Create_User_Directories");
    const int result = Create_Language_Folders(Storage_Root(storage), user_name, language_index, false);
    // Existing users are not skipped here, so missing sub-folders are added to them and the caller
    // sees either the refusal or 0.
    return result == User_Invalid_Input ? result : 0;
}

int Configuration_Manager::Create_Recursive_Folders(const std::wstring& path) {
    // One backslash anywhere makes it the only separator, so a mixed path is split at its
    // backslashes alone.
    const wchar_t separator = path.find(L'\\') != std::wstring::npos ? L'\\' : L'/';
    // Creates each prefix that ends in a separator, parents first: "/a/b/c" makes "/a/" and
    // "/a/b/" but not c, while "/a/b/c/" makes c too. Failures are not reported.
    for (std::size_t at = path.find(separator); at != std::wstring::npos; at = path.find(separator, at + 1)) {
        if (at == 0) continue;  // the device's root folder always exists
        (void)platform::fs::Create_Directory(path.substr(0, at + 1));
    }
    return 0;
}

int Configuration_Manager::Directory_Exists(const wchar_t* path) {
    if (path == nullptr) return 0;
    const std::uint32_t attributes = platform::fs::Get_File_Attributes(path);
    return attributes != platform::fs::Invalid_Attributes &&
                   (attributes & platform::fs::Attribute_Directory) != 0
               ? 1
               : 0;
}

int Configuration_Manager::Is_File_Exists(const wchar_t* path) {
    if (path == nullptr) return 0;
    // File_Storage_Memory_Get asks this about storage roots, so a folder has to count as found,
    // not only a file.
    return platform::fs::Find_First(path) ? 1 : 0;
}

bool Configuration_Manager::String_Replace(std::wstring& text, const std::wstring& find,
                                           std::wstring replacement) {
    // Only the first occurrence is replaced. An empty search text matches at 0, which puts the
    // replacement in front of the text and returns true.
    const std::size_t at = text.find(find);
    if (at == std::wstring::npos) return false;
    text.replace(at, find.size(), replacement);
    return true;
}

bool Configuration_Manager::GetDirectorySize(std::wstring folder, std::wstring& size_text,
                                             std::wstring& date_text) {
    DAQ_TRACE_SCOPE("Configuration_Manager::GetDirectorySize");
    // An empty folder can be listed; a missing one cannot.
    if (Directory_Exists(folder.c_str()) == 0) return false;
    double kilobytes = 0.0;
    for (const auto& entry : platform::fs::Find_Files(folder + L"\\*.*")) {
        kilobytes += static_cast<double>(entry.size) / 1024.0;
        // Overwritten for each entry, so the date is that of the last one listed, not the newest.
        // If nothing is listed, the caller's date_text stays as it was and the size reads
        // "0.000000 KB".
        date_text = Format_File_Date(platform::File_Time_To_Local_File_Time(entry.last_write_time));
    }
    size_text = Format_Kilobytes(kilobytes);
    return true;
}

// date_text changes only when a time was read and formatted. A missing file, a folder or
// unreadable times return 0 and leave it alone; 1 means that the time could not be formatted.
int Configuration_Manager::GetLastWriteTime(const std::wstring& file, std::wstring& date_text, unsigned) {
    DAQ_TRACE_SCOPE("Configuration_Manager::GetLastWriteTime");
    const std::uint32_t attributes = platform::fs::Get_File_Attributes(file);
    if (attributes == platform::fs::Invalid_Attributes ||
        (attributes & platform::fs::Attribute_Directory) != 0) {
        return 0;
    }
    platform::File_Time written = 0;
    if (!platform::fs::Get_File_Times(file, nullptr, nullptr, &written)) return 0;
    std::wstring text = Format_File_Date(written);
    if (text.empty()) return 1;
    date_text = std::move(text);
    return 0;
}

std::int64_t Configuration_Manager::Remaining_Storage_Space() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Remaining_Storage_Space");
    std::uint64_t to_caller = 0, total = 0, total_free = 0;
    if (!platform::fs::Get_Disk_Free_Space(File_Storage_Memory_Get(), &to_caller, &total, &total_free)) {
        // On failure the result is an error code, not a number of bytes.
        return platform::fs::Last_Error();
    }
    // The limit keeps a huge unsigned count from turning negative in the signed result.
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(total_free, std::numeric_limits<std::int64_t>::max()));
}

// Gives the seconds of logging that fit into the free space, or an error code if the space cannot
// be read. At index 0 the period is 8 ms: 80,000,000 free bytes hold 10,000,000 samples, whole is
// 10,000, and the result is 80,000 seconds.
std::int64_t Configuration_Manager::Remaining_Storage_Time() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Remaining_Storage_Time");
    std::uint64_t to_caller = 0, total = 0, total_free = 0;
    if (!platform::fs::Get_Disk_Free_Space(File_Storage_Memory_Get(), &to_caller, &total, &total_free)) {
        return platform::fs::Last_Error();
    }
    std::int64_t period_ms = Fastest_Logging_Period_Ms;
    // Valid indexes run from 0 to 13, since 13 + 2 is the last of the 16 entries; other values
    // keep the 8 ms period.
    if (const auto index = Logging_Rate_Index(); index && *index >= 0 && *index + 2 < std::ssize(Period_Ms)) {
        period_ms = Period_Ms[static_cast<std::size_t>(*index + 2)];
    }
    const auto samples = static_cast<std::int64_t>(total_free / Sample_Bytes);
    const std::int64_t whole = samples / 1000;
    // Samples are split into thousands so that the product is not formed before dividing. The
    // remainder's share is always less than one period_ms, and the - 1 reserves room for it, so
    // the sum below cannot overflow. For example, 1,500 samples at 200 ms give 200 + 100 = 300
    // seconds.
    if (whole > std::numeric_limits<std::int64_t>::max() / period_ms - 1)
        return std::numeric_limits<std::int64_t>::max();
    return whole * period_ms + (samples % 1000) * period_ms / 1000;
}

// The argument has no effect. The cap is the space free to the caller, up to the limit; if the
// query fails, Storage_Cap keeps its value and the result is still 0.
int Configuration_Manager::Memory_Wrap_Set(bool) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Memory_Wrap_Set");
    std::uint64_t to_caller = 0, total = 0, total_free = 0;
    if (platform::fs::Get_Disk_Free_Space(File_Storage_Memory_Get(), &to_caller, &total, &total_free)) {
        Storage_Cap = static_cast<std::int64_t>(std::min(to_caller, Storage_Cap_Limit));
    }
    return 0;
}

}  // namespace Param_Store
