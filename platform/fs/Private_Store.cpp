/*
 * Keeps small named files in the "private" folder of the device root, open to the owner alone. A
 * file is created once, complete, and read back whole; nothing here changes an existing one. Both
 * calls check the name before they touch the disk.
 */
#include "platform/fs/Private_Store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Device_Root.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"

namespace platform::fs {

namespace {

std::filesystem::path Private_Folder() { return Device_Root() / "private"; }

// The name must stay a single path component, so that joining it cannot lead out of the folder; a
// NUL would cut the path short at c_str().
bool Is_Plain_Name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> Read_Private_File(std::string_view name) {
    if (!Is_Plain_Name(name)) return std::nullopt;
    const std::filesystem::path file = Private_Folder() / std::string(name);
    // O_NOFOLLOW makes the open fail when the file is itself a link.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool Create_Private_File(std::string_view name, std::string_view bytes) {
    if (!Is_Plain_Name(name)) return false;
    const std::filesystem::path folder = Private_Folder();
    // An existing folder is fine, but mkdir leaves its mode alone, hence the chmod that follows.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    (void)::chmod(folder.c_str(), 0700);
    // Written to a temporary file and linked in only if no file of that name exists: a reader
    // never sees half a file, and of two writers one wins.
    const std::string content(bytes);
    return Replace_Host_File(
               folder / std::string(name),
               [&content](int fd) {
                   std::size_t done = 0;
                   while (done < content.size()) {
                       const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
                       if (n < 0 && errno == EINTR) continue;
                       if (n <= 0) return false;
                       // A write may take only part of the bytes; the loop continues after them.
                       done += static_cast<std::size_t>(n);
                   }
                   return true;
               },
               0600, true, true) == 0;
}

}  // namespace platform::fs
