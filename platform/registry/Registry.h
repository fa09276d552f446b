#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// The three roots the device's programs use.
enum class Root : std::uint8_t { Local_Machine, Current_User, Classes_Root };

// Value types as the device numbers them; the device's programs write most values with None.
enum class Value_Type : std::uint32_t {
    None = 0,
    Sz = 1,
    Expand_Sz = 2,
    Binary = 3,
    Dword = 4,
    Multi_Sz = 7,
    Qword = 11,
};

// Results with the device's error numbers.
enum class [[nodiscard]] Reg_Status : std::int32_t {
    Success = 0,
    Not_Found = 2,  // no such key or value
    Access_Denied = 5,
    Invalid_Parameter = 87,  // a name the store cannot hold (line breaks)
    More_Data = 234,         // the value is larger than the caller's buffer
    Io_Error = 1117,         // the store could not be read or written
};

// An open key of the device registry. The registry is one store per device root, under
// <device root>/registry/, shared by every program of that root: each read sees the last completed
// write of any process. A write replaces the store file as a whole (temporary file, then rename,
// under a lock), so a program that dies in the middle leaves the previous content; Flush makes the
// store survive a power loss. Key and value names are matched without regard to letter case, and
// a key path with or without a leading "\" names the same key.
class Key {
public:
    // Opens an existing key; never creates one.
    [[nodiscard]] static std::optional<Key> Open(Root root, std::wstring_view path);
    // Opens the key, creating it and its parents when missing.
    [[nodiscard]] static std::optional<Key> Create(Root root, std::wstring_view path);

    Reg_Status Set_Value(std::wstring_view name, Value_Type type, std::span<const std::uint8_t> data) const;
    // `max_bytes` is the caller's buffer: a larger value gives More_Data and no data.
    Reg_Status Query_Value(std::wstring_view name, std::vector<std::uint8_t>& data,
                           Value_Type* type = nullptr, std::size_t max_bytes = SIZE_MAX) const;
    Reg_Status Delete_Value(std::wstring_view name) const;

    // 32-bit and 64-bit numbers, low byte first. A failed read gives 0.
    Reg_Status Set_Dword(std::wstring_view name, std::uint32_t value,
                         Value_Type type = Value_Type::Dword) const;
    Reg_Status Get_Dword(std::wstring_view name, std::uint32_t& value) const;
    Reg_Status Set_Qword(std::wstring_view name, std::uint64_t value,
                         Value_Type type = Value_Type::Qword) const;
    Reg_Status Get_Qword(std::wstring_view name, std::uint64_t& value) const;

    // UTF-16 text. `byte_size` 0 writes the text and its terminator; otherwise exactly that many
    // bytes are written (zero-filled after the text; a longer text is cut and loses its terminator).
    Reg_Status Set_Text(std::wstring_view name, std::wstring_view text, std::size_t byte_size = 0,
                        Value_Type type = Value_Type::Sz) const;
    // Reads up to the first terminator or the end of the value; `buffer_bytes` 0 means any size. A
    // failed read gives an empty text.
    Reg_Status Get_Text(std::wstring_view name, std::wstring& text, std::size_t buffer_bytes = 0) const;

    // Multi-strings: each text with its terminator, then one more terminator.
    Reg_Status Set_Multi_Text(std::wstring_view name, const std::vector<std::wstring>& texts,
                              Value_Type type = Value_Type::Multi_Sz) const;
    Reg_Status Get_Multi_Text(std::wstring_view name, std::vector<std::wstring>& texts) const;

    // Makes the store durable on disk (the device's flush of a key).
    Reg_Status Flush() const;

    Root Hive() const { return root_; }
    // The key path as the store spells it, without leading "\".
    const std::string& Path() const { return path_; }

private:
    Key(Root root, std::string path, std::filesystem::path store)
        : root_(root), path_(std::move(path)), store_(std::move(store)) {}
    Root root_;
    std::string path_;
    std::filesystem::path store_;
};

// Creates the keys the device's programs open but never create themselves; run by the boot
// program when it prepares a device root, and by tests. Existing keys and values are kept.
[[nodiscard]] bool Provision();

namespace testing {
// Called after a write has produced the temporary store file and before it replaces the store;
// lets a test end the process exactly there, as a crash would.
void Set_Before_Rename_Hook(void (*hook)());
// Called before each read of a value, outside the store's lock; lets a test put another
// program's work between two reads.
void Set_Before_Read_Hook(void (*hook)());
}  // namespace testing

}  // namespace platform::registry
