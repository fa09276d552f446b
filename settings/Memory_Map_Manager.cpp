#include "settings/Memory_Map_Manager.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/Device_Root.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"

namespace Param_Store {

namespace {

// Areas a process keeps until it ends, by device root and name (one hold each is enough).
struct Kept_Areas {
    std::mutex lock;
    std::map<std::pair<std::string, std::wstring>, std::shared_ptr<platform::Shared_Area>> areas;
};

Kept_Areas& Kept() {
    static Kept_Areas kept;
    return kept;
}

}  // namespace

Memory_Map_Manager::~Memory_Map_Manager() = default;

bool Memory_Map_Manager::Create_Memory_Map(std::uint32_t size) {
    auto area = platform::Shared_Area::Create_Or_Open(Map_Name, size);
    if (!area) {
        Mapping_Handle.reset();
        return false;
    }
    Mapping_Handle = std::make_shared<platform::Shared_Area>(std::move(area));
    return true;
}

void* Memory_Map_Manager::View() const { return Mapping_Handle ? Mapping_Handle->Data() : nullptr; }

void Memory_Map_Manager::Close_Memory_Map() { Mapping_Handle.reset(); }

void Memory_Map_Manager::Keep_Memory_Map() {
    if (!Mapping_Handle) return;
    auto& kept = Kept();
    std::lock_guard hold(kept.lock);
    kept.areas.try_emplace({platform::Device_Namespace(), Map_Name}, Mapping_Handle);
}

bool Memory_Map_Manager::Access_Area(Area_Mutex& mutex, std::uint32_t size, Area_Hold hold,
                                     const std::function<void(void* view)>& access, const char* who) {
    const auto guard = mutex.Lock(who);
    if (!guard || !Create_Memory_Map(size)) return false;
    access(View());
    if (hold == Area_Hold::Keep_For_Process) Keep_Memory_Map();
    Close_Memory_Map();
    return true;
}

std::optional<std::wstring> Memory_Map_Manager::Path_Of(CONFIG_TYPE type) const {
    std::wstring folder;
    Configuration_Manager::getCurrentPath(folder);
    const auto entry = Config_File_Of(type);
    // A process that never learnt its user (an empty folder) or a folder without a user would
    // put one user's settings where no user's program reads them, or where every user's does.
    if (entry && entry->folder == Config_Folder::User_Settings && !Is_User_Settings_Folder(folder)) {
        platform::trace::Debug_Output(L"settings: \"" + folder + L"\" is no user's settings folder, " +
                                      std::wstring(entry->name) + L" not used\r\n");
        return std::nullopt;
    }
    return Configuration_Path(type, Configuration_Manager::Current_Language_Code(), folder);
}

bool Memory_Map_Manager::Knows_User_Folder() {
    std::wstring folder;
    Configuration_Manager::getCurrentPath(folder);
    return Is_User_Settings_Folder(folder);
}

int Memory_Map_Manager::Read_Configuration(std::vector<Config_Fields>& lines, CONFIG_TYPE type) {
    DAQ_TRACE_SCOPE("Memory_Map_Manager::Read_Configuration");
    // Before anyone logged in (a program reading its settings at start) there is no user's file to
    // read, as for a user who never stored one: nothing is wrong, so nothing is traced. A write
    // without a user's folder is refused and traced in Path_Of.
    const auto entry = Config_File_Of(type);
    if (entry && entry->folder == Config_Folder::User_Settings && !Knows_User_Folder()) return -1;
    auto path = Path_Of(type);
    if (!path) return -1;
    auto stream = platform::fs::Open_Stream(*path, "r,ccs=UTF-8");
    if (!stream) return -1;
    std::string bytes;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(stream.get())) return -1;

    for (auto& line : Parse_Configuration(platform::From_Utf8(bytes))) lines.push_back(std::move(line));
    return 0;
}

int Memory_Map_Manager::Write_Configuration(const std::vector<std::wstring>& lines, CONFIG_TYPE type) {
    DAQ_TRACE_SCOPE("Memory_Map_Manager::Write_Configuration");
    auto entry = Config_File_Of(type);
    auto path = Path_Of(type);
    if (!entry || !path) return -1;
    // A user without a profile folder is none of the device's users.
    if (entry->folder == Config_Folder::User_Settings) {
        const std::size_t end = path->find_last_of(L"/\\");
        const std::uint32_t attributes = platform::fs::Get_File_Attributes(path->substr(0, end));
        if (attributes == platform::fs::Invalid_Attributes ||
            (attributes & platform::fs::Attribute_Directory) == 0) {
            platform::trace::Debug_Output(L"settings: no profile folder for " + *path + L", not written\r\n");
            return -1;
        }
    }
    std::string bytes;
    for (const auto& line : lines) bytes += platform::To_Utf8(line);
    // Replaced whole, never truncated in place: a save cut short by a power cut or a kill leaves
    // the previous settings, and another process never reads a half-written file.
    return platform::fs::Replace_File(*path, bytes, entry->access) ? 0 : -1;
}

void Memory_Map_Manager::Reload_After_Holder_Death(Area_Mutex& mutex, CONFIG_TYPE type,
                                                   std::function<int()> reload) {
    mutex.On_Holder_Death(Map_Name, [this, type, reload = std::move(reload)] {
        // Not mapped yet: the access that maps it locks again, and the area is read then.
        if (View() == nullptr) return false;
        const auto entry = Config_File_Of(type);
        if (entry && entry->folder == Config_Folder::User_Settings && !Knows_User_Folder()) return false;
        const auto path = Path_Of(type);
        if (!path) return false;
        if (platform::fs::Get_File_Attributes(*path) == platform::fs::Invalid_Attributes) return true;
        return reload() == 0;
    });
}

int Memory_Map_Manager::Delete_Configuration(CONFIG_TYPE type) {
    auto path = Path_Of(type);
    if (!path) return -1;
    return platform::fs::Delete_File(*path) ? 0 : -1;
}

}  // namespace Param_Store
