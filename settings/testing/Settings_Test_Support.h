#pragma once

// Shared by the settings-library tests: a fresh device root with the registry keys the device has
// (the library's languages and current folder start empty on it, as in a freshly started
// program), and the peer process.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"

namespace Param_Store::testing {

using namespace std::chrono_literals;

// The settings folder the tests log in to, as the profiles make it for a user.
inline constexpr std::wstring_view Test_User_Folder = L"/NANDFlash/0409/Profiles/kavri/Config";

class Settings_Test : public ::testing::Test {
protected:
    Settings_Test() { EXPECT_TRUE(platform::registry::Provision()); }

    // Creates a folder and its missing parents with the device's file calls.
    static void Make_Folders(std::wstring_view path) {
        for (std::size_t end = 1; end <= path.size(); ++end) {
            if (end == path.size() || path[end] == L'/') {
                std::wstring part(path.substr(0, end));
                if (platform::fs::Get_File_Attributes(part) == platform::fs::Invalid_Attributes) {
                    ASSERT_TRUE(platform::fs::Create_Directory(part)) << platform::To_Utf8(part);
                }
            }
        }
    }

    // The user's settings folder exists and is the process's current one.
    static void Log_In_Folder(std::wstring_view folder = Test_User_Folder) {
        Make_Folders(folder);
        Configuration_Manager::setCurrentPath(std::wstring(folder));
    }

    platform::testing::Temp_Device_Root root_;
};

inline platform::testing::Child_Process Peer(const std::vector<std::string>& args) {
    return platform::testing::Child_Process("settings_core_peer", args);
}

// The peer's next line; "<none>" when it says nothing within the time-out.
inline std::string Next_Line(platform::testing::Child_Process& peer,
                             std::chrono::milliseconds timeout = 30s) {
    return peer.Read_Line(timeout).value_or("<none>");
}

// How long a test watches for something that must not happen.
inline constexpr std::chrono::milliseconds Quiet_Period = 500ms;

}  // namespace Param_Store::testing
