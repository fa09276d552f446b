#pragma once

// One open archive: the library's handle over its stream, the record of the item last asked for,
// the item open for a piecewise memory unzip, the password and the base folder.

#include <minizip/unzip.h>

#include <memory>
#include <optional>
#include <string>

#include "boot_launcher/package/Archive.h"
#include "boot_launcher/package/Archive_Item_Data.h"
#include "boot_launcher/package/Archive_Stream.h"

namespace launcher {

class Archive_Reader {
public:
    Archive_Reader() = default;
    ~Archive_Reader() { Close(); }
    Archive_Reader(const Archive_Reader&) = delete;
    Archive_Reader& operator=(const Archive_Reader&) = delete;

    [[nodiscard]] Archive_Result Open(const void* source, std::uint32_t length, std::int32_t kind,
                                      const char* password);
    void Set_Base_Folder(std::wstring_view folder);
    [[nodiscard]] Archive_Result Get_Item(std::int32_t index, Archive_Item& item);
    [[nodiscard]] Archive_Result Find_Item(std::wstring_view name, bool ignore_case, std::int32_t* index,
                                           Archive_Item* item);
    // `target` is a device path of `length` characters (kind 2), a std::FILE* (kind 1) or a buffer
    // of `length` bytes (kind 3).
    [[nodiscard]] Archive_Result Unzip(std::int32_t index, void* target, std::uint32_t length,
                                       std::int32_t kind);
    void Close();

private:
    std::int32_t Current_Index() const;
    bool Go_To(std::int32_t index);
    void Close_Open_Item();
    Archive_Result Unzip_To_Memory(std::int32_t index, void* buffer, std::uint32_t length);
    Archive_Result Unzip_To_File(std::int32_t index, const Archive_Item& item, std::wstring_view target);
    Archive_Result Unzip_To_Stream(std::FILE* stream);
    const char* Password() const { return password_ ? password_->c_str() : nullptr; }

    std::unique_ptr<Archive_Stream> stream_;
    unzFile zip_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t open_item_ = -1;
    Archive_Item cached_;
    std::int32_t cached_index_ = -1;
    std::optional<std::string> password_;
    std::unique_ptr<std::uint8_t[]> copy_buffer_;
    std::wstring base_folder_ = L"/";
    Archive_Item_Data data_;
};

}  // namespace launcher
