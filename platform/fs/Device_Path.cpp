#include "platform/fs/Device_Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/fs/Wide_Text.h"

namespace platform::fs {
namespace {

// Top-level folders of the device root that belong to the platform, not to the device's files.
// "private" holds the device's own secrets (platform/fs/Private_Store.h).
constexpr std::array<std::string_view, 3> Reserved_Folders = {"registry", "run", "private"};

bool Exists(const std::filesystem::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The name in `folder` that equals `name` but for letter case; nothing when there is none.
std::optional<std::string> Find_No_Case(const std::filesystem::path& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (Equal_No_Case(candidate, name)) {
            found = std::string(candidate);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The place a host path leads to with every link followed; nothing when a link on the way leads
// nowhere (dangling, or a loop).
std::optional<std::filesystem::path> Real_Path(const std::filesystem::path& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::filesystem::path(resolved.get());
}

bool Is_Within(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto inside = path.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++inside) {
        if (inside == path.end() || *inside != *part) return false;
    }
    return true;
}

// A device path's names under the root stay in the storage root they start in: every link met on
// the way (a card written on another system can carry any) must lead to an existing place inside
// that same top-level folder. Names that do not exist yet cannot be links.
bool Links_Stay_Inside(const std::filesystem::path& root, const std::vector<std::string>& names) {
    if (names.empty()) return true;
    std::filesystem::path path = root;
    std::filesystem::path existing;
    bool linked = false;
    for (const auto& name : names) {
        path /= name;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) break;
        existing = path;
        if (S_ISLNK(info.st_mode)) linked = true;
    }
    if (!linked) return true;
    auto storage_root = Real_Path(root / names.front());
    auto target = Real_Path(existing);
    return storage_root && target && Is_Within(*target, *storage_root);
}

}  // namespace

bool Leads_Out_Of_Storage_Root(const std::filesystem::path& host_path) {
    const std::filesystem::path root = Device_Root();
    const std::filesystem::path relative = host_path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return true;
    std::vector<std::string> names;
    for (const auto& part : relative) {
        if (part == ".") continue;
        names.push_back(part.string());
    }
    return !Links_Stay_Inside(root, names);
}

bool Is_Platform_Folder(std::string_view name) {
    for (auto reserved : Reserved_Folders) {
        if (Equal_No_Case(name, reserved)) return true;
    }
    return false;
}

std::optional<std::filesystem::path> Host_Path(std::wstring_view device_path) {
    const std::filesystem::path root = Device_Root();
    std::vector<std::string> names;
    bool prefix_exists = true;  // while the folders so far exist, the next name is looked up

    size_t start = 0;
    while (start <= device_path.size()) {
        size_t end = start;
        while (end < device_path.size() && !Is_Separator(device_path[end])) ++end;
        std::wstring_view component = device_path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == L".") continue;
        if (component.find(L'\0') != std::wstring_view::npos) return std::nullopt;
        if (component == L"..") {
            if (names.empty()) return std::nullopt;
            names.pop_back();
            std::filesystem::path prefix = root;
            for (const auto& n : names) prefix /= n;
            prefix_exists = Exists(prefix);
            continue;
        }
        std::string name = To_Utf8(component);
        if (names.empty() && Is_Platform_Folder(name)) return std::nullopt;
        if (prefix_exists) {
            std::filesystem::path folder = root;
            for (const auto& n : names) folder /= n;
            if (!Exists(folder / name)) {
                if (auto match = Find_No_Case(folder, name)) {
                    name = *match;
                } else {
                    prefix_exists = false;
                }
            }
        }
        names.push_back(std::move(name));
    }

    if (!Links_Stay_Inside(root, names)) return std::nullopt;
    std::filesystem::path result = root;
    for (const auto& n : names) result /= n;
    return result;
}

std::optional<std::wstring> Resolved_Device_Path(std::wstring_view device_path) {
    auto host = Host_Path(device_path);
    if (!host) return std::nullopt;
    return Device_Path(*host);
}

std::optional<std::wstring> Device_Path(const std::filesystem::path& host_path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(host_path, error);
    if (error) return std::nullopt;
    std::filesystem::path relative = full.lexically_relative(Device_Root());
    if (relative.empty()) return std::nullopt;
    if (relative == ".") return std::wstring(L"\\");
    std::wstring result;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
        if (part.empty() || part == ".") continue;
        result += L'\\';
        result += From_Utf8(part.string());
    }
    return result;
}

}  // namespace platform::fs
