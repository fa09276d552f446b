/*
 * Gives callers plain functions over an archive reader that they hold through an opaque handle.
 * The three open functions differ only in the source kind they pass on, and the three unzip
 * functions only in the target kind, so each group ends in one shared helper. Every operation that
 * reaches the reader first validates the handle, and the reader then does the work. A handle lives
 * from a successful open until Archive_Close, which frees it.
 */
#include "boot_launcher/package/Archive.h"

#include "boot_launcher/package/Archive_Reader.h"

namespace launcher {
namespace {

// The handle is allocated only after the reader has opened its source, so a failed open has
// nothing to free but the reader, which its unique_ptr destroys. The specific error code is
// dropped here; callers see just a null handle.
Archive_Handle* Archive_Open(const void* source, std::uint32_t length, std::int32_t kind,
                             const char* password) {
    auto reader = std::make_unique<Archive_Reader>();
    if (reader->Open(source, length, kind, password) != ARCHIVE_OK) return nullptr;
    auto* handle = new Archive_Handle;
    handle->kind_mark = Archive_Reader_Mark;
    handle->reader = std::move(reader);
    return handle;
}

// A null handle gives ARCHIVE_ARGS, while a foreign mark or a missing reader gives
// ARCHIVE_WRONG_HANDLE. Once this returns ARCHIVE_OK, handle->reader may be dereferenced.
Archive_Result Check_Handle(const Archive_Handle* handle) {
    if (handle == nullptr) return ARCHIVE_ARGS;
    if (handle->kind_mark != Archive_Reader_Mark || !handle->reader) return ARCHIVE_WRONG_HANDLE;
    return ARCHIVE_OK;
}

Archive_Result Archive_Unzip_Item(Archive_Handle* handle, std::int32_t index, void* target,
                                  std::uint32_t length, std::int32_t kind) {
    if (Archive_Result check = Check_Handle(handle); check != ARCHIVE_OK) return check;
    return handle->reader->Unzip(index, target, length, kind);
}

}  // namespace

// Defined here because the header only forward-declares Archive_Reader, and the unique_ptr member
// needs the complete type to destroy it.
Archive_Handle::Archive_Handle() = default;
Archive_Handle::~Archive_Handle() = default;

Archive_Handle* Archive_Open_File(std::wstring_view path, const char* password) {
    return Archive_Open(path.data(), static_cast<std::uint32_t>(path.size()), ARCHIVE_KIND_FILE, password);
}

Archive_Handle* Archive_Open_Handle(std::FILE* stream, const char* password) {
    if (stream == nullptr) return nullptr;
    return Archive_Open(stream, 0, ARCHIVE_KIND_HANDLE, password);
}

Archive_Handle* Archive_Open_Memory(const void* block, std::uint32_t length, const char* password) {
    // A null block is refused only with a nonzero length; null with length 0 goes on to the
    // reader, which decides the result.
    if (block == nullptr && length > 0) return nullptr;
    return Archive_Open(block, length, ARCHIVE_KIND_MEMORY, password);
}

Archive_Result Archive_Get_Item(Archive_Handle* handle, std::int32_t index, Archive_Item* item) {
    // The reset comes before the handle check, so the item is cleared even when the handle is
    // refused.
    if (item != nullptr) {
        // A caller that ignores a failed open reads a count of 0.
        item->index = 0;
        item->name.clear();
        item->unpacked_size = 0;
    }
    if (Archive_Result check = Check_Handle(handle); check != ARCHIVE_OK) return check;
    if (item == nullptr) return ARCHIVE_ARGS;
    return handle->reader->Get_Item(index, *item);
}

Archive_Result Archive_Find_Item(Archive_Handle* handle, std::wstring_view name, bool ignore_case,
                                 std::int32_t* index, Archive_Item* item) {
    if (Archive_Result check = Check_Handle(handle); check != ARCHIVE_OK) return check;
    return handle->reader->Find_Item(name, ignore_case, index, item);
}

Archive_Result Archive_Set_Base_Folder(Archive_Handle* handle, std::wstring_view folder) {
    if (Archive_Result check = Check_Handle(handle); check != ARCHIVE_OK) return check;
    handle->reader->Set_Base_Folder(folder);
    return ARCHIVE_OK;
}

Archive_Result Archive_Unzip_To_File(Archive_Handle* handle, std::int32_t index,
                                     std::wstring_view target_path) {
    // The cast only fits the path into the target parameter shared by all kinds. The length goes
    // along because a string_view need not end in a NUL.
    return Archive_Unzip_Item(handle, index, const_cast<wchar_t*>(target_path.data()),
                              static_cast<std::uint32_t>(target_path.size()), ARCHIVE_KIND_FILE);
}

Archive_Result Archive_Unzip_To_Handle(Archive_Handle* handle, std::int32_t index, std::FILE* stream) {
    return Archive_Unzip_Item(handle, index, stream, 0, ARCHIVE_KIND_HANDLE);
}

Archive_Result Archive_Unzip_To_Memory(Archive_Handle* handle, std::int32_t index, void* buffer,
                                       std::uint32_t length) {
    return Archive_Unzip_Item(handle, index, buffer, length, ARCHIVE_KIND_MEMORY);
}

Archive_Result Archive_Close(Archive_Handle* handle) {
    if (Archive_Result check = Check_Handle(handle); check != ARCHIVE_OK) return check;
    handle->reader->Close();
    // The pointer is dead from here on: even Check_Handle reads through it, so a closed handle
    // must not be passed to any function again.
    delete handle;
    return ARCHIVE_OK;
}

bool Archive_Is_Reader_Handle(const Archive_Handle* handle) {
    return handle != nullptr && handle->kind_mark == Archive_Reader_Mark;
}

}  // namespace launcher
