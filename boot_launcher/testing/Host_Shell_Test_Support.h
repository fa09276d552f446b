#pragma once

// Shared by the launcher's and the package reader's tests: running a host command (the zip tool,
// the archive-crafting script) on paths of the test's device root.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace launcher::testing {

inline int Run_Shell(const std::string& command) { return std::system(command.c_str()); }

inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace launcher::testing
