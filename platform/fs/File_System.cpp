/*
 * Carries out device file calls on the host's file system. A device path is first mapped to a host
 * path inside the device root, then handled with POSIX calls, and a failure is turned into a
 * device error code kept per thread. Nothing here resets that code on success, so Last_Error() has
 * meaning only right after a call reported failure. Listings, attributes and times all pass
 * through Stat and Describe, while Medium_Room and Get_Disk_Free_Space share one measure of a
 * medium's capacity and use.
 */
#include "platform/fs/File_System.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Device_Root.h"
#include "platform/Unique_Fd.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"

namespace platform::fs {
namespace {

// One code per thread, so a failure in one thread cannot replace the code another is about to
// read.
thread_local std::uint32_t Thread_Last_Error = Error_Success;

// Returns false in every case, so a caller can record the error and leave in one statement.
bool Fail(std::uint32_t error) {
    Thread_Last_Error = error;
    return false;
}

// ENOENT becomes "file not found" here. Calls where it means a missing parent folder, such as
// Create_Directory and Copy_File, replace it with "path not found" before coming here.
std::uint32_t From_Errno(int error) {
    switch (error) {
        case ENOENT: return Error_File_Not_Found;
        case ENOTDIR: return Error_Path_Not_Found;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return Error_Access_Denied;
        case EEXIST: return Error_Already_Exists;
        case ENOTEMPTY: return Error_Dir_Not_Empty;
        case ENOSPC:
        case EDQUOT: return Error_Disk_Full;
        case EXDEV: return Error_Not_Same_Device;
        case ENAMETOOLONG: return Error_Invalid_Name;
        default: return Error_General_Failure;
    }
}

// Has to follow the failed call directly, as another library call in between may change errno.
bool Fail_Errno() { return Fail(From_Errno(errno)); }

// Used may exceed capacity, for example after the capacity is cut, so compare the two before
// subtracting: the values are unsigned and would wrap.
struct Medium_Size {
    std::uint64_t capacity = 0;
    std::uint64_t used = 0;  // the sizes of the files in the medium's folder
};

// The capacity the device root gives the medium of a host path inside it, and what its folder
// holds; nothing when it gives none (the medium is then the host's file system).
std::optional<Medium_Size> Sized_Medium(const std::filesystem::path& host) {
    const std::filesystem::path root = Device_Root();
    // The first component of the relative path names the medium: SDMemory/Log/log.csv below the
    // root belongs to SDMemory. A first component of ".." means the path lies outside, and "."
    // means it is the root itself.
    const std::filesystem::path relative =
        host.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") return std::nullopt;
    const std::string medium = relative.begin()->string();
    std::ifstream file(root / "run" / (medium + Medium_Capacity_Suffix));
    Medium_Size size;
    // A capacity file that is missing and one that does not start with a number are treated alike.
    if (!(file >> size.capacity)) {
        // The internal flash is never the host's disk: a package or a log cannot find room on it
        // that the device does not have.
        if (!Equal_No_Case(medium, std::string_view("NANDFlash"))) return std::nullopt;
        size.capacity = Internal_Flash_Bytes;
    }
    // An error of the walk itself ends the count with what was added so far, so a medium without a
    // folder counts as empty.
    std::error_code error;
    // Links are not followed: what they lead to is counted on its own medium.
    for (auto it = std::filesystem::recursive_directory_iterator(root / medium, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A separate error code for the entry lets the walk go on when one file vanishes between
        // being listed and being measured.
        std::error_code entry_error;
        // is_regular_file looks through a link at its target, so the link test is needed as well.
        if (it->is_regular_file(entry_error) && !it->is_symlink(entry_error)) {
            const std::uintmax_t bytes = it->file_size(entry_error);
            if (!entry_error) size.used += bytes;
        }
    }
    return size;
}

// Maps a device path; a path that leaves the device root is reported as a path that does not exist.
std::optional<std::filesystem::path> Map(std::wstring_view path) {
    auto host = Host_Path(path);
    if (!host) Thread_Last_Error = Error_Path_Not_Found;
    return host;
}

// Only the owner's write bit decides, the same bit that Set_File_Attributes clears and sets.
bool Is_Read_Only(mode_t mode) { return (mode & S_IWUSR) == 0; }

// A host time stamp as the device time it had when it was made.
File_Time To_File_Time(const statx_timestamp& stamp, const Device_Time_Map& device_time) {
    // File times count steps of 100 ns, hence the division: 1500 ns adds 15 steps. A stamp that
    // still comes out negative is raised to 0 before the cast, which would otherwise turn it into
    // a huge unsigned time.
    std::int64_t value = static_cast<std::int64_t>(File_Time_Of_Unix_Epoch) +
                         stamp.tv_sec * static_cast<std::int64_t>(File_Time_Per_Second) + stamp.tv_nsec / 100;
    return device_time.Device_Time_Of(value < 0 ? 0 : static_cast<File_Time>(value));
}

// Follows links, so a link is described by what it leads to. The birth time is only a request;
// stx_mask tells whether the file system supplied it.
bool Stat(const std::filesystem::path& host, struct statx& info) {
    return ::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
}

// The name is passed in because statx does not give one; callers that need only attributes or
// times pass an empty name. Folders report size 0 whatever the host says.
Find_Data Describe(const struct statx& info, std::wstring name, const Device_Time_Map& device_time) {
    Find_Data data;
    bool folder = S_ISDIR(info.stx_mode);
    data.attributes = folder ? Attribute_Directory : Attribute_Archive;
    if (Is_Read_Only(info.stx_mode)) data.attributes |= Attribute_Read_Only;
    data.size = folder ? 0 : info.stx_size;
    data.last_write_time = To_File_Time(info.stx_mtime, device_time);
    data.last_access_time = To_File_Time(info.stx_atime, device_time);
    // File systems without a birth time give the last-write time as the creation time.
    data.creation_time =
        (info.stx_mask & STATX_BTIME) != 0 ? To_File_Time(info.stx_btime, device_time) : data.last_write_time;
    data.name = std::move(name);
    return data;
}

bool Has_Wildcard(std::wstring_view name) { return name.find_first_of(L"*?") != std::wstring_view::npos; }

// Matches without recursion by remembering the latest star and retrying from it with one more
// character swallowed. For "*ab" on "aab", the first try matches "a" and fails on the second "a";
// the name position then moves to 1, and "ab" matches to the end.
bool Glob(std::wstring_view pattern, std::wstring_view name) {
    size_t p = 0, n = 0, star = std::wstring_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || Fold_Case(pattern[p]) == Fold_Case(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// Names that differ only in letter case can exist side by side on the host. Comparing the raw
// spelling as a second step gives them a fixed order too.
bool Less_By_Name(const Find_Data& a, const Find_Data& b) {
    auto folded = [](const std::wstring& s) {
        std::wstring out = s;
        for (auto& c : out) c = Fold_Case(c);
        return out;
    };
    std::wstring fa = folded(a.name), fb = folded(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
}

using Fd = Unique_Fd;

bool Copy_Content(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        // A write may take only part of the buffer, so the rest is offered again. A result of 0
        // counts as failure, since repeating it might never end.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

}  // namespace

// An empty result means that no limit is set, while 0 means the medium is full; callers must keep
// the two apart. A capacity of 1000 with 400 used gives 600.
std::optional<std::uint64_t> Medium_Room(const std::filesystem::path& host) {
    const std::optional<Medium_Size> medium = Sized_Medium(host);
    if (!medium) return std::nullopt;
    return medium->capacity > medium->used ? medium->capacity - medium->used : 0;
}

std::uint32_t Last_Error() { return Thread_Last_Error; }

void Set_Last_Error(std::uint32_t error) { Thread_Last_Error = error; }

bool Match_Pattern(std::wstring_view pattern, std::wstring_view name) {
    if (Glob(pattern, name)) return true;
    // "*.*" and "name.*" also match names without an extension, as on the device.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*") {
        // For "readme.*" the first try needs a dot and fails on "readme"; with the last two
        // characters cut off, the pattern matches it.
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

// A pattern without wildcards yields at most one entry, the named file or folder itself; otherwise
// the folder is listed. Whenever the result is empty, an error code has been set, and Find_First
// relies on that.
std::vector<Find_Data> Find_Files(std::wstring_view pattern) {
    std::vector<Find_Data> found;
    size_t split = pattern.find_last_of(L"\\/");
    std::wstring_view folder_part =
        split == std::wstring_view::npos ? std::wstring_view() : pattern.substr(0, split);
    std::wstring_view name_part = split == std::wstring_view::npos ? pattern : pattern.substr(split + 1);
    // Fetched once, so all entries of a listing are converted with the same map.
    const Device_Time_Map device_time = Device_Time_Map::Current();
    struct statx info;

    // Wildcards work only in the last component; the folder part has to name one folder.
    if (Has_Wildcard(folder_part)) {
        Fail(Error_Invalid_Name);
        return found;
    }
    if (!Has_Wildcard(name_part)) {
        // A pattern that ends in a separator has an empty name part. It then stands for the folder
        // before the separator, and the check below refuses it if that is a file.
        auto host = Map(name_part.empty() ? folder_part : pattern);
        if (!host) return found;
        if (*host == Device_Root() || !Stat(*host, info) || (name_part.empty() && !S_ISDIR(info.stx_mode))) {
            Fail(Error_File_Not_Found);
            return found;
        }
        found.push_back(Describe(info, From_Utf8(host->filename().string()), device_time));
        return found;
    }

    auto folder = Map(folder_part);
    if (!folder) return found;
    DIR* dir = ::opendir(folder->c_str());
    if (dir == nullptr) {
        Fail(Error_Path_Not_Found);
        return found;
    }
    // Platform folders are hidden only directly below the device root; the same name deeper down
    // is listed normally.
    const bool at_root = *folder == Device_Root();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view host_name = entry->d_name;
        if (host_name == "." || host_name == "..") continue;
        if (at_root && Is_Platform_Folder(host_name)) continue;
        std::wstring name = From_Utf8(host_name);
        if (!Match_Pattern(name_part, name)) continue;
        // A link that leads out of the storage root is not part of the device's files.
        const bool maybe_link = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        if (maybe_link && Leads_Out_Of_Storage_Root(*folder / host_name)) continue;
        if (!Stat(*folder / host_name, info)) continue;  // removed meanwhile
        found.push_back(Describe(info, std::move(name), device_time));
    }
    ::closedir(dir);
    // readdir promises no order, and Find_First hands out the front entry, so sorting also settles
    // which match that is.
    std::sort(found.begin(), found.end(), Less_By_Name);
    if (found.empty()) Fail(Error_File_Not_Found);
    return found;
}

bool Find_First(std::wstring_view pattern, Find_Data* first) {
    auto found = Find_Files(pattern);
    if (found.empty()) return false;
    if (first != nullptr) *first = std::move(found.front());
    return true;
}

std::uint32_t Get_File_Attributes(std::wstring_view path) {
    auto host = Map(path);
    struct statx info;
    if (!host) return Invalid_Attributes;
    if (!Stat(*host, info)) {
        Fail_Errno();
        return Invalid_Attributes;
    }
    // An empty time map is enough here, because the times it would convert are thrown away.
    return Describe(info, {}, Device_Time_Map{}).attributes;
}

// Only the read-only attribute has an effect; other bits are ignored. Setting it turns 0666 into
// 0444, and clearing it gives 0644, since only the owner's write bit comes back.
bool Set_File_Attributes(std::wstring_view path, std::uint32_t attributes) {
    auto host = Map(path);
    if (!host) return false;
    struct stat info;
    if (::stat(host->c_str(), &info) != 0) return Fail_Errno();
    mode_t mode = info.st_mode & 07777;
    if ((attributes & Attribute_Read_Only) != 0) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    return ::chmod(host->c_str(), mode) == 0 || Fail_Errno();
}

// Sets the mode to 0755 whatever it was, so a read-only mark is lost as well. Links are followed,
// and anything but a regular file is refused.
bool Set_Program_File_Mode(std::wstring_view path) {
    auto host = Map(path);
    if (!host) return false;
    struct stat info;
    if (::stat(host->c_str(), &info) != 0) return Fail_Errno();
    if (!S_ISREG(info.st_mode)) return Fail(Error_Access_Denied);
    return ::chmod(host->c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH) == 0 || Fail_Errno();
}

bool Create_Directory(std::wstring_view path) {
    auto host = Map(path);
    if (!host) return false;
    if (::mkdir(host->c_str(), 0777) != 0) {
        // mkdir makes a single level, so ENOENT points to a missing parent and not to the new
        // folder.
        return Fail(errno == ENOENT ? Error_Path_Not_Found : From_Errno(errno));
    }
    return true;
}

bool Remove_Directory(std::wstring_view path) {
    auto host = Map(path);
    if (!host) return false;
    if (*host == Device_Root()) return Fail(Error_Access_Denied);
    // ENOTDIR here is taken to mean that the path names a file, which has its own device error.
    if (::rmdir(host->c_str()) != 0) return Fail(errno == ENOTDIR ? Error_Directory : From_Errno(errno));
    return true;
}

bool Delete_Tree(std::wstring_view path) {
    auto host = Map(path);
    if (!host) return false;
    std::filesystem::path target = host->lexically_normal();
    // A trailing separator leaves an empty file name. Taking the parent drops it, so that "Log/"
    // is judged as "Log" and not refused by the file name test below.
    if (!target.has_filename()) target = target.parent_path();
    // The device root and its storage roots are never removed whole.
    const std::filesystem::path root = Device_Root().lexically_normal();
    if (target == root || target.parent_path() == root || !target.has_filename())
        return Fail(Error_Access_Denied);
    // A target that does not exist is no error for remove_all, so the call then succeeds. After a
    // failure, part of the tree may already be gone.
    std::error_code error;
    // remove_all removes a link as a link and never descends through one.
    (void)std::filesystem::remove_all(target, error);
    if (error) return Fail(From_Errno(error.value()));
    return true;
}

bool Delete_File(std::wstring_view path) {
    auto host = Map(path);
    if (!host) return false;
    struct stat info;
    // lstat looks at the link itself, which is also what unlink removes.
    if (::lstat(host->c_str(), &info) != 0) return Fail_Errno();
    // The host's unlink asks for write permission on the folder, not on the file, so the read-only
    // mark has to be enforced here.
    if (S_ISDIR(info.st_mode) || Is_Read_Only(info.st_mode)) return Fail(Error_Access_Denied);
    return ::unlink(host->c_str()) == 0 || Fail_Errno();
}

bool Copy_File(std::wstring_view source, std::wstring_view target, bool fail_if_exists) {
    auto from = Map(source);
    if (!from) return false;
    auto to = Map(target);
    if (!to) return false;
    struct stat source_info, target_info;
    if (::stat(from->c_str(), &source_info) != 0) return Fail_Errno();
    if (S_ISDIR(source_info.st_mode)) return Fail(Error_Access_Denied);
    if (::stat(to->c_str(), &target_info) == 0) {
        if (fail_if_exists) return Fail(Error_File_Exists);
        if (S_ISDIR(target_info.st_mode) || Is_Read_Only(target_info.st_mode))
            return Fail(Error_Access_Denied);
        if (target_info.st_dev == source_info.st_dev && target_info.st_ino == source_info.st_ino) {
            return Fail(Error_Access_Denied);  // onto itself: truncating the target would empty the source
        }
    }
    Fd in(::open(from->c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return Fail_Errno();
    // The copy is whole before it takes the target's name: an interrupted copy leaves the old
    // target (or none), never a part of the source under the target's name.
    int error = Replace_Host_File(
        *to,
        [&](int out) {
            if (!Copy_Content(in.Get(), out)) return false;
            // Set after the content, because writing would move the modification time again. The
            // result is not checked: a copy whose times cannot be set still counts as done.
            const timespec times[2] = {source_info.st_atim, source_info.st_mtim};
            ::futimens(out, times);
            return true;
        },
        source_info.st_mode & 0777, true, fail_if_exists);
    if (error == 0) return true;
    // The target can appear after the stat above found none, so an existing file is reported here
    // a second time.
    if (error == EEXIST) return Fail(Error_File_Exists);
    // The source is already open at this point, so ENOENT is put down to the target's folder.
    return Fail(error == ENOENT ? Error_Path_Not_Found : From_Errno(error));
}

// Never replaces a different existing target. The source is examined with lstat, so a link is
// renamed as itself and not as what it leads to.
bool Move_File(std::wstring_view source, std::wstring_view target) {
    auto from = Map(source);
    if (!from) return false;
    auto to = Map(target);
    if (!to) return false;
    struct stat source_info, target_info;
    if (::lstat(from->c_str(), &source_info) != 0) return Fail_Errno();
    if (*from == Device_Root()) return Fail(Error_Access_Denied);
    if (::lstat(to->c_str(), &target_info) == 0) {
        bool same = target_info.st_dev == source_info.st_dev && target_info.st_ino == source_info.st_ino;
        if (!same) return Fail(Error_Already_Exists);
        // A change of letter case only: the target names the source itself.
        std::wstring_view spelled = target;
        while (!spelled.empty() && Is_Separator(spelled.back())) spelled.remove_suffix(1);
        // The mapped path carries the spelling found on the host, so renaming to it would change
        // nothing. For a move of log.txt to LOG.txt, the new last component is therefore cut from
        // the caller's text.
        size_t last = spelled.find_last_of(L"\\/");
        std::filesystem::path renamed =
            to->parent_path() / To_Utf8(last == std::wstring_view::npos ? spelled : spelled.substr(last + 1));
        return ::rename(from->c_str(), renamed.c_str()) == 0 || Fail_Errno();
    }
    // Refusing to replace within the rename itself covers a target created since the lstat above.
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return true;
    int error = errno;
    if (error == EEXIST) return Fail(Error_Already_Exists);
    if (error == ENOENT) return Fail(Error_Path_Not_Found);
    // EINVAL has two causes that must be told apart. Moving a to a/b gives the relative path "b",
    // so the target lies inside the source; moving a to c gives "../c", which leaves a file system
    // that lacks the flag.
    if (error == EINVAL) {
        auto relative = to->lexically_relative(*from);
        if (!relative.empty() && *relative.begin() != "..") return Fail(Error_Access_Denied);  // into itself
        // A file system without the no-replace rename: the existence check above has to do.
        return ::rename(from->c_str(), to->c_str()) == 0 || Fail_Errno();
    }
    if (error == EXDEV && !S_ISDIR(source_info.st_mode)) {
        // Another medium: a file moves as copy and delete; a folder does not move.
        std::wstring source_text(source), target_text(target);
        if (!Copy_File(source_text, target_text, true)) return false;
        // The source goes only after the copy is complete. If it cannot be removed, the call fails
        // with both files present.
        return ::unlink(from->c_str()) == 0 || Fail_Errno();
    }
    // A folder bound for another medium ends here, with EXDEV reported as "not same device".
    return Fail(From_Errno(error));
}

// Any of the three results may be null and is then skipped.
bool Get_File_Times(std::wstring_view path, File_Time* creation, File_Time* last_access,
                    File_Time* last_write) {
    auto host = Map(path);
    if (!host) return false;
    struct statx info;
    if (!Stat(*host, info)) return Fail_Errno();
    Find_Data data = Describe(info, {}, Device_Time_Map::Current());
    if (creation != nullptr) *creation = data.creation_time;
    if (last_access != nullptr) *last_access = data.last_access_time;
    if (last_write != nullptr) *last_write = data.last_write_time;
    return true;
}

bool Get_Disk_Free_Space(std::wstring_view path, std::uint64_t* free_to_caller, std::uint64_t* total,
                         std::uint64_t* total_free) {
    auto host = Map(path);
    if (!host) return false;
    struct statvfs info;
    if (::statvfs(host->c_str(), &info) != 0)
        return Fail(errno == ENOENT ? Error_Path_Not_Found : From_Errno(errno));
    // f_bavail leaves out the blocks reserved for the administrator, while f_bfree includes them.
    // Both count in units of f_frsize, and the cast comes first so that the product is formed in
    // 64 bits.
    std::uint64_t available = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    std::uint64_t size = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    std::uint64_t unused = static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize;
    if (const std::optional<Medium_Size> medium = Sized_Medium(*host)) {
        const std::uint64_t left = medium->capacity > medium->used ? medium->capacity - medium->used : 0;
        // The smaller value wins, because the host's disk may have less room than the medium
        // claims. With 1000 of capacity, 400 used and 5000 free on the host, the answer is 600.
        available = std::min(available, left);
        unused = std::min(unused, left);
        size = medium->capacity;
    }
    if (free_to_caller != nullptr) *free_to_caller = available;
    if (total != nullptr) *total = size;
    if (total_free != nullptr) *total_free = unused;
    return true;
}

}  // namespace platform::fs
