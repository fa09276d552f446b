#include "platform/fs/File_Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"

namespace platform::fs {
namespace {

struct Mode {
    int flags = 0;
    bool text_read = false;
    bool utf8 = false;
    bool writes = false;
    const char* stdio_mode = "r";
};

std::optional<Mode> Parse_Mode(std::string_view text) {
    Mode mode;
    std::string_view base = text.substr(0, text.find(','));
    std::string_view options = base.size() < text.size() ? text.substr(base.size() + 1) : std::string_view();
    if (base.empty()) return std::nullopt;
    bool plus = base.find('+') != std::string_view::npos;
    bool binary = base.find('b') != std::string_view::npos;
    for (char c : base.substr(1)) {
        if (c != '+' && c != 'b' && c != 't') return std::nullopt;
    }
    switch (base.front()) {
        case 'r':
            mode.flags = plus ? O_RDWR : O_RDONLY;
            mode.stdio_mode = plus ? "r+" : "r";
            mode.writes = plus;
            mode.text_read = !plus && !binary;
            break;
        case 'w':
            mode.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            mode.stdio_mode = plus ? "w+" : "w";
            mode.writes = true;
            break;
        case 'a':
            mode.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            mode.stdio_mode = plus ? "a+" : "a";
            mode.writes = true;
            break;
        default: return std::nullopt;
    }
    if (!options.empty()) {
        std::string upper(options);
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper.erase(std::remove(upper.begin(), upper.end(), ' '), upper.end());
        if (upper == "CCS=UTF-8") {
            mode.utf8 = true;
        } else if (upper != "CCS=UNICODE" && upper != "CCS=UTF-16LE") {
            return std::nullopt;
        }
    }
    return mode;
}

// A read-only stream over a file that drops the "\r" of every "\r\n".
struct Text_Reader {
    int fd;
    char raw[8192];
    size_t length = 0;
    size_t position = 0;
    bool pending_return = false;

    static ssize_t Read(void* cookie, char* out, size_t size) {
        auto* self = static_cast<Text_Reader*>(cookie);
        size_t produced = 0;
        while (produced < size) {
            if (self->position == self->length) {
                if (produced > 0) break;  // hand over what is there before reading again
                ssize_t got = ::read(self->fd, self->raw, sizeof self->raw);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) return -1;
                if (got == 0) {
                    if (self->pending_return) {
                        self->pending_return = false;
                        out[produced++] = '\r';
                    }
                    break;
                }
                self->length = static_cast<size_t>(got);
                self->position = 0;
            }
            char c = self->raw[self->position];
            if (self->pending_return) {
                self->pending_return = false;
                if (c != '\n') {
                    out[produced++] = '\r';
                    continue;  // c is looked at again
                }
            }
            ++self->position;
            if (c == '\r') {
                self->pending_return = true;
            } else {
                out[produced++] = c;
            }
        }
        return static_cast<ssize_t>(produced);
    }

    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<Text_Reader*>(cookie);
        off64_t target = *offset;
        if (whence == SEEK_CUR) {
            // The position the reader has consumed, not the one read ahead.
            off64_t ahead =
                static_cast<off64_t>(self->length - self->position) + (self->pending_return ? 1 : 0);
            target = ::lseek64(self->fd, 0, SEEK_CUR) - ahead + *offset;
            whence = SEEK_SET;
        }
        off64_t result = ::lseek64(self->fd, target, whence);
        if (result < 0) return -1;
        self->length = self->position = 0;
        self->pending_return = false;
        *offset = result;
        return 0;
    }

    static int Close(void* cookie) {
        auto* self = static_cast<Text_Reader*>(cookie);
        int result = ::close(self->fd);
        delete self;
        return result;
    }
};

// A write-only stream, which may lie on a medium of a set size: a write that does not fit in what is left of
// the medium fails whole with "no space", as on a full card, and nothing of it reaches the file
// (a log keeps whole rows). What the medium holds is measured again every Measure_Period; in
// between, this stream's own writes are counted on the last measure.
struct Sized_Writer {
    static constexpr std::chrono::milliseconds Measure_Period{250};
    using Clock = std::chrono::steady_clock;

    int fd;
    std::filesystem::path host;
    std::uint64_t room = 0;
    Clock::time_point measured{};
    bool sized = true;

    bool Measure() {
        const auto left = Medium_Room(host);
        measured = Clock::now();
        sized = left.has_value();
        room = left.value_or(0);
        return sized;
    }

    static ssize_t Write(void* cookie, const char* data, size_t size) {
        auto* self = static_cast<Sized_Writer*>(cookie);
        if (Clock::now() - self->measured >= Measure_Period || (self->sized && size > self->room))
            (void)self->Measure();
        // A cookie's write tells an error by writing nothing (the C library takes -1 for a count).
        if (self->sized && size > self->room) {
            errno = ENOSPC;
            return 0;
        }
        size_t done = 0;
        while (done < size) {
            const ssize_t put = ::write(self->fd, data + done, size - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) break;
            done += static_cast<size_t>(put);
        }
        self->room -= std::min<std::uint64_t>(self->room, done);
        return static_cast<ssize_t>(done);
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<Sized_Writer*>(cookie);
        const off64_t at = ::lseek64(self->fd, *offset, whence);
        if (at < 0) return -1;
        *offset = at;
        return 0;
    }
    static int Close(void* cookie) {
        auto* self = static_cast<Sized_Writer*>(cookie);
        const int result = ::close(self->fd);
        delete self;
        return result;
    }
};

}  // namespace

Stream Open_Stream(std::wstring_view device_path, std::string_view mode_text, File_Access access) {
    auto mode = Parse_Mode(mode_text);
    if (!mode) {
        Set_Last_Error(Error_Invalid_Parameter);
        return nullptr;
    }
    auto host = Host_Path(device_path);
    if (!host) {
        Set_Last_Error(Error_Path_Not_Found);
        return nullptr;
    }
    struct stat info;
    bool exists = ::stat(host->c_str(), &info) == 0;
    // The device refuses to write a read-only file; the host would let its administrator do it.
    if (exists && mode->writes && (info.st_mode & S_IWUSR) == 0) {
        Set_Last_Error(Error_Access_Denied);
        return nullptr;
    }
    mode_t create_mode = access == File_Access::Owner_Only ? 0600 : 0666;
    int fd = ::open(host->c_str(), mode->flags | O_CLOEXEC, create_mode);
    if (fd < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        // Writing creates the file, so a missing entry is then a missing folder.
        Set_Last_Error(!missing       ? Error_Access_Denied
                       : mode->writes ? Error_Path_Not_Found
                                      : Error_File_Not_Found);
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        Set_Last_Error(Error_Access_Denied);
        return nullptr;
    }
    if (access == File_Access::Owner_Only && mode->writes) ::fchmod(fd, 0600);

    if (mode->utf8 && (mode->flags & O_ACCMODE) != O_WRONLY && (mode->flags & O_APPEND) == 0 &&
        (mode->flags & O_TRUNC) == 0) {
        unsigned char mark[3];
        ssize_t got = ::pread(fd, mark, 3, 0);
        if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) ::lseek(fd, 3, SEEK_SET);
    }

    std::FILE* stream = nullptr;
    if (mode->text_read) {
        auto* reader = new Text_Reader{fd, {}, 0, 0, false};
        cookie_io_functions_t functions{Text_Reader::Read, nullptr, Text_Reader::Seek, Text_Reader::Close};
        stream = ::fopencookie(reader, "r", functions);
        if (stream == nullptr) {
            ::close(fd);
            delete reader;
        }
    } else if ((mode->flags & O_ACCMODE) == O_WRONLY) {
        // A medium may be given its size while the file is open (a card filling during a log).
        auto* writer = new Sized_Writer{fd, *host};
        (void)writer->Measure();
        cookie_io_functions_t functions{nullptr, Sized_Writer::Write, Sized_Writer::Seek,
                                        Sized_Writer::Close};
        stream = ::fopencookie(writer, mode->stdio_mode, functions);
        if (stream == nullptr) {
            ::close(fd);
            delete writer;
        }
    } else {
        stream = ::fdopen(fd, mode->stdio_mode);
        if (stream == nullptr) ::close(fd);
    }
    if (stream == nullptr) Set_Last_Error(Error_General_Failure);
    return Stream(stream);
}

}  // namespace platform::fs
