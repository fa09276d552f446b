/*
 * Presents a file stream, a named file or a block of memory as one source to read and seek in.
 * is_handle divides the two ways of working: files go through stdio with positions shifted by
 * start_offset, memory through a cursor over the caller's block. Opening settles the source and
 * whether it can seek, and the other functions rely on that.
 */
#include "boot_launcher/package/Archive_Stream.h"

#include <algorithm>
#include <cstring>

namespace launcher {
namespace {

constexpr long Seek_Bad_Origin = 19;
constexpr long Seek_Not_Seekable = 29;

}  // namespace

std::unique_ptr<Archive_Stream> Archive_Stream_Open(const void* source, std::uint32_t length,
                                                    std::int32_t kind, Archive_Result* result) {
    auto stream = std::make_unique<Archive_Stream>();
    *result = ARCHIVE_OK;
    switch (kind) {
        case ARCHIVE_KIND_HANDLE:
            stream->file = const_cast<std::FILE*>(static_cast<const std::FILE*>(source));
            break;
        case ARCHIVE_KIND_FILE:
            stream->owned = platform::fs::Open_Stream(
                std::wstring_view(static_cast<const wchar_t*>(source), length), "rb");
            if (!stream->owned) {
                *result = ARCHIVE_NO_FILE;
                return nullptr;
            }
            stream->file = stream->owned.get();
            break;
        case ARCHIVE_KIND_MEMORY:
            stream->can_seek = true;
            // The block is not copied, so the caller must keep it until the stream is gone.
            stream->block = static_cast<const std::uint8_t*>(source);
            stream->block_length = length;
            return stream;
        default: *result = ARCHIVE_ARGS; return nullptr;
    }
    stream->is_handle = true;
    // A null file or a pipe gives -1 and opens without seeking; the reader refuses it for a
    // caller's handle.
    const long position = stream->file == nullptr ? -1 : std::ftell(stream->file);
    stream->can_seek = position >= 0;
    stream->start_offset = stream->can_seek ? static_cast<std::uint32_t>(position) : 0;
    return stream;
}

int Archive_Stream_Close(Archive_Stream* stream) {
    if (stream == nullptr) return -1;
    // Closes just a file opened here by name; a caller's file stays open. A second call finds
    // nothing left to do.
    stream->owned.reset();
    stream->file = nullptr;
    return 0;
}

bool Archive_Stream_Error(const Archive_Stream* stream) { return stream != nullptr && stream->read_failed; }

long Archive_Stream_Tell(Archive_Stream* stream) {
    if (!stream->is_handle) return static_cast<long>(stream->block_position);
    if (!stream->can_seek || stream->file == nullptr) return 0;
    return std::ftell(stream->file) - static_cast<long>(stream->start_offset);
}

long Archive_Stream_Seek(Archive_Stream* stream, long offset, int origin) {
    if (!stream->is_handle) {
        // Positions beyond the block are allowed; reads there deliver nothing.
        long position = static_cast<long>(stream->block_position);
        switch (origin) {
            case SEEK_SET: position = offset; break;
            case SEEK_CUR: position += offset; break;
            case SEEK_END: position = static_cast<long>(stream->block_length) + offset; break;
            default: return 0;
        }
        // A move before the start is held at 0: position 10 with offset -25 gives 0, not a huge
        // unsigned value.
        stream->block_position = static_cast<std::uint32_t>(std::max(position, 0L));
        return 0;
    }
    if (!stream->can_seek) return Seek_Not_Seekable;
    if (stream->file == nullptr) return 0;
    // Only the start origin needs the shift: with the archive at byte 1000, offset 0 means byte
    // 1000 of the file, while distances from the current position and the end stay the same.
    switch (origin) {
        case SEEK_SET:
            (void)std::fseek(stream->file, offset + static_cast<long>(stream->start_offset), SEEK_SET);
            break;
        case SEEK_CUR: (void)std::fseek(stream->file, offset, SEEK_CUR); break;
        case SEEK_END: (void)std::fseek(stream->file, offset, SEEK_END); break;
        default: return Seek_Bad_Origin;
    }
    return 0;
}

std::size_t Archive_Stream_Read(void* buffer, std::size_t element_size, std::size_t count,
                                Archive_Stream* stream) {
    if (element_size == 0) return 0;
    const std::size_t wanted = element_size * count;
    if (!stream->is_handle) {
        // Seeking may have gone past the end, where the unsigned subtraction would wrap.
        const std::size_t left =
            stream->block_position < stream->block_length ? stream->block_length - stream->block_position : 0;
        const std::size_t n = std::min(wanted, left);
        if (n > 0) std::memcpy(buffer, stream->block + stream->block_position, n);
        stream->block_position += static_cast<std::uint32_t>(n);
        // Bytes of an incomplete element are consumed but not counted: 10 bytes in elements of 4
        // count as 2.
        return n / element_size;
    }
    if (stream->file == nullptr) {
        stream->read_failed = true;
        return 0;
    }
    const std::size_t n = std::fread(buffer, 1, wanted, stream->file);
    // A short read at the end of the file is no error.
    if (n < wanted && std::ferror(stream->file) != 0) stream->read_failed = true;
    return n / element_size;
}

}  // namespace launcher
