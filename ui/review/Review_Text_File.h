#pragma once

// A stored log opened for reading as the device's C library reads a file opened in text mode:
// a line is read into a buffer of a given size (at most size - 1 characters, a longer line comes
// back in pieces), "\r\n" arrives as "\n", and the "\n" stays at the end of its line. Positions
// are byte offsets in the file, so a remembered position can be returned to.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/File_Stream.h"

class Review_Text_File {
public:
    Review_Text_File() = default;
    ~Review_Text_File() { Close(); }
    Review_Text_File(const Review_Text_File&) = delete;
    Review_Text_File& operator=(const Review_Text_File&) = delete;

    // A device path ("\\SDMemory\\...").
    [[nodiscard]] bool Open(std::wstring_view device_path);
    void Close();
    bool Is_Open() const { return file_ != nullptr; }

    // The next line, or its next piece of at most buffer_size - 1 characters; false at the end of
    // the file (line left empty).
    [[nodiscard]] bool Read_Line(std::string& line, std::size_t buffer_size);

    // The offset of the next byte a read returns.
    std::int64_t Tell() const { return buffer_offset_ + static_cast<std::int64_t>(at_); }
    [[nodiscard]] bool Seek(std::int64_t offset);
    // The file's size in bytes; -1 when it cannot be found.
    std::int64_t Size();

    // The raw bytes [offset, offset + count) (fewer at the end of the file); reading position
    // and buffer stay as they are.
    [[nodiscard]] bool Read_At(std::int64_t offset, std::size_t count, std::string& bytes);

private:
    // False at the end of the file.
    bool Fill();

    platform::fs::Stream stream_;
    std::FILE* file_ = nullptr;  // stream_'s, while open
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    std::int64_t buffer_offset_ = 0;  // the file offset of buffer_[0]
};
