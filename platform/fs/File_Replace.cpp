#include "platform/fs/File_Replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Unique_Fd.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"

namespace platform::fs {
namespace {

using Fd = Unique_Fd;

std::atomic<unsigned> Temporary_Counter{0};

// Hidden temporary names carry the writer's process id, so that one left by a writer that died
// between naming it and the rename can be recognised and removed by the next save.
std::string Temporary_Prefix(const std::string& name) { return "." + name + "~"; }

std::string Temporary_Name(const std::string& name) {
    return Temporary_Prefix(name) + std::to_string(::getpid()) + "-" + std::to_string(Temporary_Counter++) +
           ".tmp";
}

void Remove_Abandoned_Temporaries(int folder, const std::string& name) {
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = Temporary_Prefix(name);
    while (dirent* entry = ::readdir(dir)) {
        std::string_view entry_name = entry->d_name;
        if (!entry_name.starts_with(prefix) || !entry_name.ends_with(".tmp")) continue;
        long pid = std::strtol(entry->d_name + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Gives the flushed temporary file the target's name. An unnamed file is first linked under a
// hidden name (or, without replacement, straight under the target's name, which fails if it
// exists); the rename is the one step readers can observe.
int Publish(int folder, int fd, const std::string* hidden, const std::string& name, bool no_replace) {
    std::string linked;
    if (hidden == nullptr) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (no_replace) {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        linked = Temporary_Name(name);
        if (::linkat(AT_FDCWD, self.c_str(), folder, linked.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
        hidden = &linked;
    }
    int error = 0;
    if (no_replace) {
        if (::linkat(folder, hidden->c_str(), folder, name.c_str(), 0) != 0) error = errno;
        ::unlinkat(folder, hidden->c_str(), 0);
        return error;
    }
    if (::renameat(folder, hidden->c_str(), folder, name.c_str()) != 0) {
        error = errno;
        ::unlinkat(folder, hidden->c_str(), 0);
    }
    return error;
}

}  // namespace

bool Write_All(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

bool Copy_All(int fd, const std::filesystem::path& source) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!Write_All(fd, std::string_view(buffer, static_cast<size_t>(got)))) return false;
    }
}

int Replace_Host_File(const std::filesystem::path& file, const std::function<bool(int fd)>& write,
                      unsigned create_mode, bool force_mode, bool no_replace) {
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") return EISDIR;
    std::filesystem::path parent = file.parent_path();
    Fd folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return errno;

    struct stat existing;
    bool exists = ::fstatat(folder.Get(), name.c_str(), &existing, 0) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return EISDIR;
    if (exists && no_replace) return EEXIST;

    Remove_Abandoned_Temporaries(folder.Get(), name);
    // An unnamed file gets its name through /proc; without /proc only a named one will do.
    static const bool Can_Name_Unnamed = ::access("/proc/self/fd", X_OK) == 0;
    std::string hidden;
    Fd fd(Can_Name_Unnamed ? ::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                      static_cast<mode_t>(create_mode))
                           : -1);
    if (fd.Get() < 0) {
        if (Can_Name_Unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        // A file system without unnamed files: a hidden name, removed again on any failure.
        hidden = Temporary_Name(name);
        fd = Fd(::openat(folder.Get(), hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         static_cast<mode_t>(create_mode)));
        if (fd.Get() < 0) return errno;
    }
    auto fail = [&](int error) {
        if (!hidden.empty()) ::unlinkat(folder.Get(), hidden.c_str(), 0);
        return error;
    };
    errno = 0;
    if (!write(fd.Get())) return fail(errno != 0 ? errno : EIO);
    if (force_mode) {
        if (::fchmod(fd.Get(), static_cast<mode_t>(create_mode)) != 0) return fail(errno);
    } else if (exists && ::fchmod(fd.Get(), existing.st_mode & 07777) != 0) {
        return fail(errno);
    }
    // On the medium before it carries the name: a power cut after the rename must not leave a
    // named file whose blocks never arrived.
    if (::fsync(fd.Get()) != 0) return fail(errno);
    int error = Publish(folder.Get(), fd.Get(), hidden.empty() ? nullptr : &hidden, name, no_replace);
    if (error != 0) return error;
    // The rename itself is made durable by flushing the folder.
    (void)::fsync(folder.Get());
    return 0;
}

int Replace_Host_File(const std::filesystem::path& file, std::string_view bytes, unsigned create_mode) {
    return Replace_Host_File(
        file, [bytes](int fd) { return Write_All(fd, bytes); }, create_mode);
}

bool Replace_File(std::wstring_view device_path, std::string_view bytes, File_Access access) {
    auto host = Host_Path(device_path);
    if (!host) {
        Set_Last_Error(Error_Path_Not_Found);
        return false;
    }
    struct stat info;
    if (::stat(host->c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0)) {
        Set_Last_Error(Error_Access_Denied);
        return false;
    }
    const bool owner_only = access == File_Access::Owner_Only;
    int error = Replace_Host_File(
        *host, [bytes](int fd) { return Write_All(fd, bytes); }, owner_only ? 0600 : 0666, owner_only);
    if (error == 0) return true;
    switch (error) {
        case ENOENT:
        case ENOTDIR: Set_Last_Error(Error_Path_Not_Found); break;
        case ENOSPC:
        case EDQUOT: Set_Last_Error(Error_Disk_Full); break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: Set_Last_Error(Error_Access_Denied); break;
        case ENAMETOOLONG: Set_Last_Error(Error_Invalid_Name); break;
        default: Set_Last_Error(Error_General_Failure); break;
    }
    return false;
}

}  // namespace platform::fs
