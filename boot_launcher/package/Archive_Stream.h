#pragma once

// The only path by which minizip reads an archive: a stream over an open file stream (the
// caller's), a named device file (owned) or a block of memory. Positions count from where the
// caller's stream stood when the archive was opened, so an archive at the end of a larger file
// reads as if it began the file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "boot_launcher/package/Archive.h"
#include "platform/fs/File_Stream.h"

namespace launcher {

struct Archive_Stream {
    bool is_handle = false;  // a file stream or a named file
    bool can_seek = false;
    std::FILE* file = nullptr;
    bool read_failed = false;
    std::uint32_t start_offset = 0;
    platform::fs::Stream owned;  // a named file's stream, closed with the stream
    const std::uint8_t* block = nullptr;
    std::uint32_t block_length = 0;
    std::uint32_t block_position = 0;
};

// `source` is a std::FILE* (kind 1), a const wchar_t* device path with `length` characters
// (kind 2), or a block of `length` bytes (kind 3). Nothing, with ARCHIVE_ARGS for another kind or
// ARCHIVE_NO_FILE for a named file that cannot be opened.
std::unique_ptr<Archive_Stream> Archive_Stream_Open(const void* source, std::uint32_t length,
                                                    std::int32_t kind, Archive_Result* result);
int Archive_Stream_Close(Archive_Stream* stream);  // -1 for none, else 0
bool Archive_Stream_Error(const Archive_Stream* stream);
long Archive_Stream_Tell(Archive_Stream* stream);
// Origins 0 start, 1 current, 2 end. 0, or 19 for another origin, 29 for a stream that cannot seek.
long Archive_Stream_Seek(Archive_Stream* stream, long offset, int origin);
// The number of whole elements read.
std::size_t Archive_Stream_Read(void* buffer, std::size_t element_size, std::size_t count,
                                Archive_Stream* stream);

}  // namespace launcher
