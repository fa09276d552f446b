/*
 * Reads a stored file in binary through its own buffer and hands out lines with "\r\n" folded to
 * "\n". Read_Line consumes buffer_ from at_ to end_ and calls Fill when the two meet. The stream
 * itself stands at the end of the buffered bytes, ahead of Tell, so Size and Read_At must put it
 * back where they found it.
 */
#include "ui/review/Review_Text_File.h"

#include <cstring>

namespace {
constexpr std::size_t Buffer_Bytes = 64 * 1024;
}

bool Review_Text_File::Open(std::wstring_view device_path) {
    Close();
    // Binary: the line ends are translated here, so that offsets stay byte offsets to seek to.
    stream_ = platform::fs::Open_Stream(device_path, "rb");
    file_ = stream_.get();
    if (file_ == nullptr) return false;
    buffer_.resize(Buffer_Bytes);
    at_ = end_ = 0;
    buffer_offset_ = 0;
    return true;
}

void Review_Text_File::Close() {
    stream_.reset();
    file_ = nullptr;
    at_ = end_ = 0;
    buffer_offset_ = 0;
}

bool Review_Text_File::Fill() {
    if (file_ == nullptr) return false;
    // Steps over the bytes just used up: after a full first buffer the offset goes from 0 to
    // 65536. After Seek end_ is 0, so nothing is added.
    buffer_offset_ += static_cast<std::int64_t>(end_);
    at_ = end_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return end_ > 0;
}

bool Review_Text_File::Read_Line(std::string& line, std::size_t buffer_size) {
    line.clear();
    if (file_ == nullptr || buffer_size < 2) return false;
    // With buffer_size 5, "abcdef\r\n" comes back as "abcd" and then "ef\n".
    const std::size_t limit = buffer_size - 1;
    bool any = false;
    while (line.size() < limit) {
        if (at_ == end_ && !Fill()) break;
        any = true;
        const char* start = buffer_.data() + at_;
        const std::size_t room = limit - line.size();
        const std::size_t available = end_ - at_ < room ? end_ - at_ : room;
        const void* found_newline = std::memchr(start, '\n', available);
        const void* found_return = std::memchr(start, '\r', available);
        std::size_t take = available;
        if (found_return != nullptr)
            take = static_cast<std::size_t>(static_cast<const char*>(found_return) - start);
        if (found_newline != nullptr) {
            const auto to_newline = static_cast<std::size_t>(static_cast<const char*>(found_newline) - start);
            // A line feed before any carriage return ends the line here.
            if (to_newline < take) {
                line.append(start, to_newline + 1);
                at_ += to_newline + 1;
                return true;
            }
        }
        line.append(start, take);
        at_ += take;
        // No carriage return in the span: go on until the limit, a line end or the end of the
        // file.
        if (take == available) continue;
        // A carriage return: with the line feed after it the pair is one line end.
        ++at_;
        // The pair may straddle two buffers, so the next byte can need a refill.
        if (at_ == end_ && !Fill()) {
            line += '\r';
            break;
        }
        if (buffer_[at_] == '\n') {
            ++at_;
            line += '\n';
            return true;
        }
        line += '\r';
    }
    return any;
}

bool Review_Text_File::Seek(std::int64_t offset) {
    if (file_ == nullptr || offset < 0) return false;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    buffer_offset_ = offset;
    // Drops the buffered bytes, so that the next read fills from the new offset.
    at_ = end_ = 0;
    return true;
}

std::int64_t Review_Text_File::Size() {
    if (file_ == nullptr) return -1;
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file_);
    if (std::fseek(file_, here, SEEK_SET) != 0) return -1;
    return size;
}

bool Review_Text_File::Read_At(std::int64_t offset, std::size_t count, std::string& bytes) {
    bytes.clear();
    if (file_ == nullptr || offset < 0) return false;
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    bytes.resize(count);
    bytes.resize(std::fread(bytes.data(), 1, count, file_));
    // Without this return the next Fill would read from the wrong place.
    return std::fseek(file_, here, SEEK_SET) == 0;
}
