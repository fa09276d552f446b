#pragma once

// The firmware package reader: a handle-based layer over minizip (archive structure) and zlib
// (inflate) that lists the items of a zip archive and unpacks them to files, into an open file or
// piece by piece into memory. Items encrypted with the traditional PKWARE scheme are decrypted
// here, as the system's minizip carries no decryption.
//
// Item names are cleaned (drive letters, leading separators and everything up to a "/../" are
// dropped); a target path that still has a ".." component or a NUL, or that would land outside
// the base folder, is refused and nothing is written. An item whose data do not unpack to its
// size and CRC-32 is a failure, and the file written for it is removed.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"

namespace launcher {

using Archive_Result = std::uint32_t;
inline constexpr Archive_Result ARCHIVE_OK = 0;
inline constexpr Archive_Result ARCHIVE_NO_FILE = 0x200;  // archive not opened or found; target not created
inline constexpr Archive_Result ARCHIVE_WRITE = 0x400;
inline constexpr Archive_Result ARCHIVE_NOT_FOUND = 0x500;
inline constexpr Archive_Result ARCHIVE_MORE = 0x600;       // memory unzip: buffer filled, data remain
inline constexpr Archive_Result ARCHIVE_CORRUPT = 0x700;    // local header disagrees, or not stored/deflated
inline constexpr Archive_Result ARCHIVE_READ = 0x800;       // the local extra field cannot be read
inline constexpr Archive_Result ARCHIVE_PASSWORD = 0x1000;  // encrypted item: no password or a wrong one
inline constexpr Archive_Result ARCHIVE_ARGS = 0x10000;
inline constexpr Archive_Result ARCHIVE_WRONG_HANDLE = 0x80000;
inline constexpr Archive_Result ARCHIVE_SEEK = 0x2000000;
inline constexpr Archive_Result ARCHIVE_INFLATE = 0x5000000;  // unpacking failed, data short or CRC-32 wrong

// Source and target kinds.
inline constexpr std::int32_t ARCHIVE_KIND_HANDLE = 1;  // an open file stream, which stays the caller's
inline constexpr std::int32_t ARCHIVE_KIND_FILE = 2;    // a device path
inline constexpr std::int32_t ARCHIVE_KIND_MEMORY = 3;  // a block with its length

inline constexpr std::int32_t Archive_Reader_Mark = 1;
inline constexpr std::size_t Archive_Copy_Buffer_Size = 16384;

// File attribute bits of an item.
inline constexpr std::uint32_t Archive_Attr_Read_Only = 0x01;
inline constexpr std::uint32_t Archive_Attr_Hidden = 0x02;
inline constexpr std::uint32_t Archive_Attr_System = 0x04;
inline constexpr std::uint32_t Archive_Attr_Folder = 0x10;
inline constexpr std::uint32_t Archive_Attr_Archive = 0x20;
// A symbolic link stored by a Unix zip tool ("zip -y"): its data are the path it points at.
inline constexpr std::uint32_t Archive_Attr_Link = 0x400;

struct Archive_Item {
    // Position in the archive from 0; for index -1 the number of items; -1 after a failed find.
    std::int32_t index = 0;
    std::wstring name;  // cleaned path inside the archive, "/" or "\" separated
    std::uint32_t attributes = 0;
    platform::File_Time access_time = 0;  // UTC
    platform::File_Time creation_time = 0;
    platform::File_Time write_time = 0;
    std::uint32_t packed_size = 0;
    std::uint32_t unpacked_size = 0;
};

class Archive_Reader;

struct Archive_Handle {
    std::int32_t kind_mark = 0;  // Archive_Reader_Mark; every operation refuses another mark
    std::unique_ptr<Archive_Reader> reader;
    Archive_Handle();
    ~Archive_Handle();
    Archive_Handle(const Archive_Handle&) = delete;
    Archive_Handle& operator=(const Archive_Handle&) = delete;
};

// Nothing when the archive cannot be opened (missing or unreadable file, no archive in the
// source, a stream that cannot seek). `password` may be null.
[[nodiscard]] Archive_Handle* Archive_Open_File(std::wstring_view path, const char* password);
// Looks for the archive between the stream's current position and its end; the stream stays the
// caller's and must outlive the handle.
[[nodiscard]] Archive_Handle* Archive_Open_Handle(std::FILE* stream, const char* password);
// Reads the block in place: it must outlive the handle.
[[nodiscard]] Archive_Handle* Archive_Open_Memory(const void* block, std::uint32_t length,
                                                  const char* password);

// Index -1 gives the number of items in `item->index`, the other fields empty.
[[nodiscard]] Archive_Result Archive_Get_Item(Archive_Handle* handle, std::int32_t index, Archive_Item* item);
// `index` and `item` may be null.
[[nodiscard]] Archive_Result Archive_Find_Item(Archive_Handle* handle, std::wstring_view name,
                                               bool ignore_case, std::int32_t* index, Archive_Item* item);
// Relative target paths are placed under this folder; "/" (the device root) after open.
Archive_Result Archive_Set_Base_Folder(Archive_Handle* handle, std::wstring_view folder);
// Writes the item to a file (a folder item creates its folders), creating the folders on the way.
// A path that begins with a separator or a drive ignores the base folder.
[[nodiscard]] Archive_Result Archive_Unzip_To_File(Archive_Handle* handle, std::int32_t index,
                                                   std::wstring_view target_path);
// Writes the item at the stream's current position; the stream stays open.
[[nodiscard]] Archive_Result Archive_Unzip_To_Handle(Archive_Handle* handle, std::int32_t index,
                                                     std::FILE* stream);
// The next piece of the item's data: ARCHIVE_MORE while data remain, ARCHIVE_OK with the last
// piece. The caller knows how many bytes came from the item's unpacked size.
[[nodiscard]] Archive_Result Archive_Unzip_To_Memory(Archive_Handle* handle, std::int32_t index, void* buffer,
                                                     std::uint32_t length);
Archive_Result Archive_Close(Archive_Handle* handle);
bool Archive_Is_Reader_Handle(const Archive_Handle* handle);

// Closes an archive when it goes out of scope.
struct Archive_Closer {
    void operator()(Archive_Handle* handle) const { (void)Archive_Close(handle); }
};
using Archive_Ptr = std::unique_ptr<Archive_Handle, Archive_Closer>;

}  // namespace launcher
