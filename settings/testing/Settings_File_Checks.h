#pragma once

// Shared by the language list, profile and user tests: what the device's folders and files hold
// after a call, looked at from outside the library.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/fs/Device_Path.h"
#include "settings/Configuration_Manager.h"

namespace Param_Store::testing {

// A file's whole text by device path: "<missing>" for a file that is not there, "<no path>" for
// a path outside the device's roots.
inline std::string Read_File(std::wstring_view device_path) {
    auto host = platform::fs::Host_Path(device_path);
    if (!host) return "<no path>";
    std::ifstream file(*host, std::ios::binary);
    if (!file) return "<missing>";
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline bool Folder_Exists(std::wstring_view path) {
    return Configuration_Manager::Directory_Exists(std::wstring(path).c_str()) == 1;
}

}  // namespace Param_Store::testing
