#pragma once

// Shared by the launcher's tests: a fresh device root with the storage folders and the settings
// key, the upgrade values read and written as the touch-screen program does, host-side file
// helpers, firmware packages made at test time with the zip tool, and program files installed
// into the device root for tests with real processes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boot_launcher/launcher/Launcher_Files.h"
#include "boot_launcher/testing/Host_Shell_Test_Support.h"
#include "platform/fs/Wide_Text.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/registry/Registry_Values.h"

namespace launcher::testing {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

inline void Write_Host_File(const stdfs::path& path, const std::string& text) {
    stdfs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string Read_Host_File(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

// The names directly inside a host folder, sorted; empty when it does not exist.
inline std::vector<std::string> Entry_Names(const stdfs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> Sorted_Program_Files() {
    std::vector<std::string> names;
    for (std::wstring_view name : Program_File_Names) names.emplace_back(name.begin(), name.end());
    std::sort(names.begin(), names.end());
    return names;
}

using platform::testing::Eventually;

// One upgrade value of the settings key; 0 when it cannot be read.
inline std::uint32_t Registry_Value(std::wstring_view name) {
    std::uint32_t value = 0;
    auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine,
                                             Param_Store::registry_values::Device_Key);
    if (key) (void)key->Get_Dword(name, value);
    return value;
}

inline void Set_Registry_Value(std::wstring_view name, std::uint32_t value) {
    auto key = platform::registry::Key::Create(platform::registry::Root::Local_Machine,
                                               Param_Store::registry_values::Device_Key);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->Set_Dword(name, value, platform::registry::Value_Type::None),
              platform::registry::Reg_Status::Success);
}

inline std::int32_t Upgrade_Status() {
    return static_cast<std::int32_t>(Registry_Value(Param_Store::registry_values::Firmware_Upgrade_Status));
}

inline void Set_Upgrade_Status(std::int32_t status) {
    Set_Registry_Value(Param_Store::registry_values::Firmware_Upgrade_Status,
                       static_cast<std::uint32_t>(status));
}

// A front-end image in the package's TI-TXT layout: `program_bytes` counting bytes from 0x8000,
// then the reset vector.
inline std::string Image_Text(std::size_t program_bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "@8000\n";
    for (std::size_t i = 0; i < program_bytes; ++i) {
        const auto byte = static_cast<unsigned>((i * 7 + 3) & 0xFF);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
        text += ' ';
        if (i % 16 == 15 || i + 1 == program_bytes) text += '\n';
    }
    text += "@FFFE\n00 80 \nq\n";
    return text;
}

// The tree of a package before it is zipped, under <staging>/KV_LOGMX_FW.
struct Package_Layout {
    std::string application_folder = "DAQApp_V105";  // empty: none
    std::vector<std::string> program_files = Sorted_Program_Files();
    bool front_end_folder = true;
    std::string image_name = "KVLOG_MSP430_V12.txt";  // empty: none
    std::string image_text = Image_Text(600);
    std::string marker = "new";                // the content of every program file
    std::optional<stdfs::perms> program_mode;  // the mode every program file has when zipped
    // Further files by their path in the package ("KV_LOGMX_FW/..." or outside it) and content.
    std::vector<std::pair<std::string, std::string>> more_files;
    // Symbolic links by their path in the package and the path they point at (zipped as links
    // with "-y").
    std::vector<std::pair<std::string, std::string>> links;
};

class Boot_Test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"NANDFlash", "SDMemory", "Windows", "Hard Disk"}) {
            stdfs::create_directories(Root() / folder);
        }
        auto key = platform::registry::Key::Create(platform::registry::Root::Local_Machine,
                                                   Param_Store::registry_values::Device_Key);
        ASSERT_TRUE(key);
    }

    const stdfs::path& Root() const { return root_.Path(); }
    stdfs::path Flash() const { return Root() / "NANDFlash"; }
    stdfs::path Application() const { return Flash() / "DAQApp"; }
    stdfs::path Backup() const { return Flash() / "BACKUP"; }

    // An application folder whose program files all hold `marker`.
    void Make_Application(const stdfs::path& folder, const std::string& marker,
                          const std::vector<std::string>& names = Sorted_Program_Files()) {
        stdfs::create_directories(folder);
        for (const std::string& name : names) Write_Host_File(folder / name, marker);
    }

    // Zips the layout into `zip_path` with the zip tool, as a package is made.
    void Make_Package(const Package_Layout& layout, const stdfs::path& zip_path,
                      const std::string& zip_options = "") {
        const stdfs::path staging = Root() / "package-staging";
        stdfs::remove_all(staging);
        const stdfs::path top = staging / "KV_LOGMX_FW";
        stdfs::create_directories(top);
        if (!layout.application_folder.empty()) {
            Make_Application(top / layout.application_folder, layout.marker, layout.program_files);
            if (layout.program_mode) {
                for (const std::string& name : layout.program_files) {
                    stdfs::permissions(top / layout.application_folder / name, *layout.program_mode);
                }
            }
        }
        if (layout.front_end_folder) {
            stdfs::create_directories(top / "DAQMsp");
            if (!layout.image_name.empty())
                Write_Host_File(top / "DAQMsp" / layout.image_name, layout.image_text);
        }
        for (const auto& [path, target] : layout.links) {
            stdfs::create_directories((staging / path).parent_path());
            stdfs::create_symlink(target, staging / path);
        }
        std::vector<std::string> tops = {"KV_LOGMX_FW"};
        for (const auto& [path, content] : layout.more_files) {
            Write_Host_File(staging / path, content);
            const std::string first = stdfs::path(path).begin()->string();
            if (std::ranges::find(tops, first) == tops.end()) tops.push_back(first);
        }
        std::string names;
        for (const std::string& name : tops) names += " " + Quote(name);
        stdfs::remove(zip_path);
        const std::string command =
            "cd " + Quote(staging) + " && zip -q -r " + zip_options + " " + Quote(zip_path) + names;
        ASSERT_EQ(Run_Shell(command), 0) << command;
        stdfs::remove_all(staging);
    }

    platform::testing::Temp_Device_Root root_;
};

// Program files for tests with real processes. A program of the build is copied under a device
// file name (so that the process test sees that name); the launcher finds its one library beside
// itself.
inline void Install_Program(const std::string& built_name, const stdfs::path& target) {
    stdfs::create_directories(target.parent_path());
    stdfs::copy_file(platform::testing::Own_Folder() / built_name, target,
                     stdfs::copy_options::overwrite_existing);
}

inline void Install_Launcher(const stdfs::path& folder) {
    Install_Program("BootLauncher.exe", folder / "BootLauncher.exe");
    std::error_code ignored;
    stdfs::create_symlink(platform::testing::Own_Folder() / "Param_Store.dll", folder / "Param_Store.dll",
                          ignored);
}

// Ends every program of the device root that a test started through the launcher.
inline void End_Device_Programs() {
    for (std::wstring_view name : Program_File_Names) {
        for (int i = 0; i < 8 && platform::process::End_Process(name); ++i) {
        }
    }
}

}  // namespace launcher::testing
