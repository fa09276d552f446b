/*
 * Brings a device root to the state the programs start from, in two separate steps: one makes the
 * folders and the registry content, the other copies the program files into the root's Windows
 * folder. Both can be repeated on the same root. An existing registry folder marks a root as used
 * before, and equal size and modification time mark an installed file as current. A step that
 * fails returns false with a text in the caller's error string and leaves what it had already
 * done.
 */
#include "platform/boot/Device_Image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/fs/File_Replace.h"
#include "platform/registry/Registry.h"

namespace platform::boot {

namespace fs = std::filesystem;

namespace {

bool Write_Factory_Versions() {
    const auto key = registry::Key::Open(registry::Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ");
    // The chain stops at the first failure, so the flush is reached only when both values were
    // set.
    return key &&
           key->Set_Dword(L"IMX_FW_VERSION", Factory_Application_Version) == registry::Reg_Status::Success &&
           key->Set_Dword(L"MSP_FW_VERSION", Factory_Front_End_Version) == registry::Reg_Status::Success &&
           key->Flush() == registry::Reg_Status::Success;
}

}  // namespace

bool Prepare_Root(const fs::path& root, std::string& error) {
    std::error_code failed;
    // Asked before Provision runs: afterwards the registry folder exists and a new root would look
    // like a used one.
    bool first_use = !fs::exists(root / "registry", failed);
    fs::create_directories(root, failed);
    for (const char* folder : Fixed_Folders) fs::create_directories(root / folder, failed);
    if (first_use) {
        for (const char* folder : Removable_Folders) fs::create_directories(root / folder, failed);
    }
    if (failed) {
        error = "cannot prepare " + root.string() + ": " + failed.message();
        return false;
    }
    // Provision runs at every call, the factory versions only on first use, so later starts don't
    // overwrite the versions an upgrade stored.
    if (!registry::Provision() || (first_use && !Write_Factory_Versions())) {
        error = "cannot write the registry store under " + root.string();
        return false;
    }
    return true;
}

bool Is_Image_File(const std::string& name) {
    return std::find(std::begin(Image_Files), std::end(Image_Files), name) != std::end(Image_Files);
}

bool Install_Image(const fs::path& bin, const fs::path& root, std::vector<std::string>& copied,
                   std::string& error) {
    std::error_code failed;
    fs::path windows = root / "Windows";
    fs::create_directories(windows, failed);
    for (const auto& entry : fs::directory_iterator(bin, failed)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(failed) || !Is_Image_File(name)) continue;
        fs::path target = windows / name;
        auto source_time = fs::last_write_time(entry.path(), failed);
        // Kept apart from the outer error code, so that a target that is missing or can't be
        // examined leads to a copy, not to a failed installation.
        std::error_code absent;
        if (fs::exists(target, absent) && fs::file_size(target, absent) == entry.file_size(failed) &&
            fs::last_write_time(target, absent) == source_time && !absent) {
            continue;
        }
        // Replaced whole, with the program's mode and time: a program still running from the old
        // file keeps it, and no reader ever sees half a file.
        struct stat source {};
        int cause = ::stat(entry.path().c_str(), &source) == 0 ? 0 : errno;
        if (cause == 0) {
            cause = platform::fs::Replace_Host_File(
                target,
                [&](int fd) {
                    // Set after the copy, since writing the data would renew the modification
                    // time. With the source's time on the target the next run finds the two equal
                    // and skips the file; UTIME_OMIT leaves the access time alone.
                    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
                    return platform::fs::Copy_All(fd, entry.path()) && ::futimens(fd, times) == 0;
                },
                source.st_mode & 07777, true);
        }
        if (cause != 0) {
            error = "cannot install " + name + " into " + windows.string() + ": " + std::strerror(cause);
            return false;
        }
        copied.push_back(name);
    }
    if (failed) {
        error = "cannot read " + bin.string() + ": " + failed.message();
        return false;
    }
    return true;
}

}  // namespace platform::boot
