#pragma once

// Unpacking the firmware package under a base folder ("\NANDFlash\"), every item with its folders.

#include <string_view>

#include "boot_launcher/package/Archive.h"

namespace launcher {

// Unpacks every item of the archive, in order, under `base_folder` (ending with a separator),
// each to its own cleaned name, without a password. The first item that fails (a refused name, a
// CRC-32 error, a file that cannot be written) stops the unpacking, and every top-level file or
// folder of the base folder that this unpacking created is removed again, so that an incomplete
// package never stands on the flash as if it were whole. ARCHIVE_OK, or the failure.
[[nodiscard]] Archive_Result Unzip_Package(std::wstring_view archive_path, std::wstring_view base_folder);

// Deletes a file, or a folder with everything in it (read-only entries included). False when
// something is left.
[[nodiscard]] bool Delete_Tree(std::wstring_view path);

}  // namespace launcher
