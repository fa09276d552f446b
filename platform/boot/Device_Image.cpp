#include "platform/boot/Device_Image.h"

#include <algorithm>

#include <system_error>

#include "platform/registry/Registry.h"

namespace platform::boot {

namespace fs = std::filesystem;

namespace {

bool Write_Factory_Versions() {
    const auto key = registry::Key::Open(registry::Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ");
    return key && key->Set_Dword(L"IMX_FW_VERSION", Factory_Application_Version) == registry::Reg_Status::Success &&
           key->Set_Dword(L"MSP_FW_VERSION", Factory_Front_End_Version) == registry::Reg_Status::Success &&
           key->Flush() == registry::Reg_Status::Success;
}

}  // namespace

bool Prepare_Root(const fs::path& root, std::string& error) {
    std::error_code failed;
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
    if (!registry::Provision() || (first_use && !Write_Factory_Versions())) {
        error = "cannot write the registry store under " + root.string();
        return false;
    }
    return true;
}

bool Is_Image_File(const std::string& name) {
    return std::find(std::begin(Image_Files), std::end(Image_Files), name) != std::end(Image_Files);
}

bool Install_Image(const fs::path& bin, const fs::path& root, std::vector<std::string>& copied, std::string& error) {
    std::error_code failed;
    fs::path windows = root / "Windows";
    fs::create_directories(windows, failed);
    for (const auto& entry : fs::directory_iterator(bin, failed)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(failed) || !Is_Image_File(name)) continue;
        fs::path target = windows / name;
        auto source_time = fs::last_write_time(entry.path(), failed);
        std::error_code absent;
        if (fs::exists(target, absent) && fs::file_size(target, absent) == entry.file_size(failed) &&
            fs::last_write_time(target, absent) == source_time && !absent) {
            continue;
        }
        // A new file beside the old one, then a rename: a program still running from the old
        // file keeps it, and no reader ever sees half a file.
        fs::path temporary = windows / (name + ".installing");
        fs::copy_file(entry.path(), temporary, fs::copy_options::overwrite_existing, failed);
        if (!failed) fs::last_write_time(temporary, source_time, failed);
        if (!failed) fs::rename(temporary, target, failed);
        if (failed) {
            error = "cannot install " + name + " into " + windows.string() + ": " + failed.message();
            fs::remove(temporary, absent);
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
