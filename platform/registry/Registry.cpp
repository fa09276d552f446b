#include "platform/registry/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Device_Root.h"
#include "platform/Unique_Fd.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry_Codec.h"

namespace platform::registry {
namespace {

using codec::Hive;

std::atomic<void (*)()> Before_Rename_Hook{nullptr};
std::atomic<void (*)()> Before_Read_Hook{nullptr};

const char* Hive_File_Name(Root root) {
    switch (root) {
        case Root::Local_Machine: return "HKEY_LOCAL_MACHINE.reg";
        case Root::Current_User: return "HKEY_CURRENT_USER.reg";
        case Root::Classes_Root: return "HKEY_CLASSES_ROOT.reg";
    }
    return "HKEY_LOCAL_MACHINE.reg";
}

std::filesystem::path Store_Folder() { return Device_Root() / "registry"; }

using Fd = Unique_Fd;

// Reads a store file; a missing file is an empty store (a device root not yet provisioned).
std::optional<Hive> Load(const std::filesystem::path& file) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return Hive{};
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return codec::Decode(text);
}

// Holds the store's lock file: one writer at a time across every process of the device root.
// The lock goes with the process, so a writer that dies never blocks the others.
class Store_Lock {
public:
    explicit Store_Lock(const std::filesystem::path& folder)
        : fd_(::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.Get() < 0) return;
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_.Release());
                return;
            }
        }
    }
    bool Held() const { return fd_.Get() >= 0; }

private:
    Fd fd_;
};

// Replaces the store whole (flushed temporary file, then a rename): readers see either the old or
// the new store, never a part of one, also after a power cut.
bool Save(const std::filesystem::path& file, const Hive& hive) {
    const std::string bytes = codec::Encode(hive);
    return fs::Replace_Host_File(
               file,
               [&bytes](int fd) {
                   if (!fs::Write_All(fd, bytes)) return false;
                   if (auto hook = Before_Rename_Hook.load()) hook();
                   return true;
               },
               0644) == 0;
}

// Runs `change` on the current store under the lock and saves the store when it reports success.
template <typename Change>
Reg_Status Update(const std::filesystem::path& folder, Root root, Change change) {
    Store_Lock lock(folder);
    if (!lock.Held()) return Reg_Status::Io_Error;
    std::filesystem::path file = folder / Hive_File_Name(root);
    auto hive = Load(file);
    if (!hive) return Reg_Status::Io_Error;
    bool changed = false;
    Reg_Status status = change(*hive, changed);
    if (status != Reg_Status::Success || !changed) return status;
    return Save(file, *hive) ? Reg_Status::Success : Reg_Status::Io_Error;
}

std::vector<std::uint8_t> Little_Endian(std::uint64_t value, size_t bytes) {
    std::vector<std::uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return data;
}

std::vector<std::uint8_t> Utf16_Bytes(std::u16string_view units) {
    std::vector<std::uint8_t> data;
    data.reserve(units.size() * 2);
    for (char16_t unit : units) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return data;
}

std::u16string Utf16_Units(const std::vector<std::uint8_t>& data) {
    std::u16string units;
    units.reserve(data.size() / 2);
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    return units;
}

}  // namespace

std::optional<Key> Key::Open(Root root, std::wstring_view path) {
    auto normal = codec::Normalise_Key_Path(To_Utf8(path));
    if (!normal) return std::nullopt;
    std::filesystem::path folder = Store_Folder();
    auto hive = Load(folder / Hive_File_Name(root));
    if (!hive) return std::nullopt;
    const codec::Key_Record* key = hive->Find_Key(*normal);
    if (key == nullptr) return std::nullopt;
    return Key(root, key->path, folder);
}

std::optional<Key> Key::Create(Root root, std::wstring_view path) {
    auto normal = codec::Normalise_Key_Path(To_Utf8(path));
    if (!normal) return std::nullopt;
    std::filesystem::path folder = Store_Folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string spelled;
    Reg_Status status = Update(folder, root, [&](codec::Hive& hive, bool& changed) {
        // Every parent is a key of its own, so that it can be opened too.
        size_t end = 0;
        while (end != std::string::npos) {
            end = normal->find('\\', end == 0 ? 0 : end + 1);
            std::string prefix = normal->substr(0, end);
            if (hive.Find_Key(prefix) == nullptr) {
                hive.keys.push_back(codec::Key_Record{prefix, {}});
                changed = true;
            }
        }
        spelled = hive.Find_Key(*normal)->path;
        return Reg_Status::Success;
    });
    if (status != Reg_Status::Success) return std::nullopt;
    return Key(root, spelled, folder);
}

Reg_Status Key::Set_Value(std::wstring_view name, Value_Type type, std::span<const std::uint8_t> data) const {
    std::string value_name = To_Utf8(name);
    if (!codec::Is_Valid_Value_Name(value_name)) return Reg_Status::Invalid_Parameter;
    return Update(store_, root_, [&](codec::Hive& hive, bool& changed) {
        codec::Key_Record* key = hive.Find_Key(path_);
        if (key == nullptr) return Reg_Status::Not_Found;
        std::vector<std::uint8_t> bytes(data.begin(), data.end());
        if (codec::Value* value = codec::Find_Value(*key, value_name)) {
            value->type = static_cast<std::uint32_t>(type);
            value->data = std::move(bytes);
        } else {
            key->values.push_back(
                codec::Value{value_name, static_cast<std::uint32_t>(type), std::move(bytes)});
        }
        changed = true;
        return Reg_Status::Success;
    });
}

Reg_Status Key::Query_Value(std::wstring_view name, std::vector<std::uint8_t>& data, Value_Type* type,
                            std::size_t max_bytes) const {
    data.clear();
    if (auto hook = Before_Read_Hook.load()) hook();
    auto hive = Load(store_ / Hive_File_Name(root_));
    if (!hive) return Reg_Status::Io_Error;
    const codec::Key_Record* key = hive->Find_Key(path_);
    if (key == nullptr) return Reg_Status::Not_Found;
    const codec::Value* value = codec::Find_Value(*key, To_Utf8(name));
    if (value == nullptr) return Reg_Status::Not_Found;
    if (value->data.size() > max_bytes) return Reg_Status::More_Data;
    data = value->data;
    if (type != nullptr) *type = static_cast<Value_Type>(value->type);
    return Reg_Status::Success;
}

Reg_Status Key::Delete_Value(std::wstring_view name) const {
    std::string value_name = To_Utf8(name);
    return Update(store_, root_, [&](codec::Hive& hive, bool& changed) {
        codec::Key_Record* key = hive.Find_Key(path_);
        if (key == nullptr) return Reg_Status::Not_Found;
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (Equal_No_Case(it->name, value_name)) {
                key->values.erase(it);
                changed = true;
                return Reg_Status::Success;
            }
        }
        return Reg_Status::Not_Found;
    });
}

Reg_Status Key::Set_Dword(std::wstring_view name, std::uint32_t value, Value_Type type) const {
    return Set_Value(name, type, Little_Endian(value, 4));
}

Reg_Status Key::Get_Dword(std::wstring_view name, std::uint32_t& value) const {
    value = 0;
    std::vector<std::uint8_t> data;
    Reg_Status status = Query_Value(name, data, nullptr, 4);
    if (status != Reg_Status::Success) return status;
    for (size_t i = 0; i < data.size(); ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return status;
}

Reg_Status Key::Set_Qword(std::wstring_view name, std::uint64_t value, Value_Type type) const {
    return Set_Value(name, type, Little_Endian(value, 8));
}

Reg_Status Key::Get_Qword(std::wstring_view name, std::uint64_t& value) const {
    value = 0;
    std::vector<std::uint8_t> data;
    Reg_Status status = Query_Value(name, data, nullptr, 8);
    if (status != Reg_Status::Success) return status;
    for (size_t i = 0; i < data.size(); ++i) value |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    return status;
}

Reg_Status Key::Set_Text(std::wstring_view name, std::wstring_view text, std::size_t byte_size,
                         Value_Type type) const {
    std::u16string units = To_Utf16(text);
    units += u'\0';
    std::vector<std::uint8_t> data = Utf16_Bytes(units);
    if (byte_size != 0) data.resize(byte_size, 0);
    return Set_Value(name, type, data);
}

Reg_Status Key::Get_Text(std::wstring_view name, std::wstring& text, std::size_t buffer_bytes) const {
    text.clear();
    std::vector<std::uint8_t> data;
    Reg_Status status = Query_Value(name, data, nullptr, buffer_bytes == 0 ? SIZE_MAX : buffer_bytes);
    if (status != Reg_Status::Success) return status;
    std::u16string units = Utf16_Units(data);
    if (auto end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
    text = From_Utf16(units);
    return status;
}

Reg_Status Key::Set_Multi_Text(std::wstring_view name, const std::vector<std::wstring>& texts,
                               Value_Type type) const {
    std::u16string units;
    for (const auto& text : texts) {
        units += To_Utf16(text);
        units += u'\0';
    }
    units += u'\0';
    return Set_Value(name, type, Utf16_Bytes(units));
}

Reg_Status Key::Get_Multi_Text(std::wstring_view name, std::vector<std::wstring>& texts) const {
    texts.clear();
    std::vector<std::uint8_t> data;
    Reg_Status status = Query_Value(name, data);
    if (status != Reg_Status::Success) return status;
    std::u16string units = Utf16_Units(data);
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos) end = units.size();
        if (end == start) break;  // the closing empty string
        texts.push_back(From_Utf16(std::u16string_view(units).substr(start, end - start)));
        start = end + 1;
    }
    return status;
}

Reg_Status Key::Flush() const {
    Store_Lock lock(store_);
    if (!lock.Held()) return Reg_Status::Io_Error;
    std::filesystem::path file = store_ / Hive_File_Name(root_);
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return errno == ENOENT ? Reg_Status::Success : Reg_Status::Io_Error;
    if (::fsync(fd.Get()) != 0) return Reg_Status::Io_Error;
    // The rename that installed the store is durable only once its folder is.
    Fd folder(::open(store_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0 || ::fsync(folder.Get()) != 0) return Reg_Status::Io_Error;
    return Reg_Status::Success;
}

namespace {

struct Provisioned_Key {
    Root root;
    const wchar_t* path;
};

// The keys that the device's programs open without creating them.
constexpr std::array<Provisioned_Key, 8> Device_Keys = {{
    {Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ"},
    {Root::Classes_Root, L"CLSID\\{498EFF0E-5A69-43fc-BE06-726BB90FAA5F}"},
    {Root::Current_User, L"CLSID\\{A523DFC7-1A7E-4af6-991A-510E75847828}"},
    {Root::Current_User, L"ControlPanel\\Sip\\DefaultIm"},
    {Root::Local_Machine, L"Drivers\\BuiltIn\\Ethman\\Log"},
    {Root::Local_Machine, L"Drivers\\BuiltIn\\Ethman\\Popup"},
    {Root::Local_Machine, L"Comm\\NETRTWLANU1\\Parms\\TcpIp"},
    {Root::Local_Machine, L"Comm\\ENET1\\Parms\\TcpIp"},
}};

}  // namespace

bool Provision() {
    bool all = true;
    for (const auto& key : Device_Keys) {
        if (!Key::Create(key.root, key.path)) all = false;
    }
    for (const auto& key : Device_Keys) {
        auto opened = Key::Open(key.root, key.path);
        if (!opened || opened->Flush() != Reg_Status::Success) all = false;
    }
    return all;
}

namespace testing {
void Set_Before_Rename_Hook(void (*hook)()) { Before_Rename_Hook.store(hook); }
void Set_Before_Read_Hook(void (*hook)()) { Before_Read_Hook.store(hook); }
}  // namespace testing

}  // namespace platform::registry
