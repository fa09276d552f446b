#pragma once

// Unpacking the firmware package under a base folder ("\NANDFlash\"), every item with its folders.

#include <cstdint>
#include <string_view>

#include "boot_launcher/package/Archive.h"

namespace launcher {

// What a package may do to the base folder, checked on the whole list of items before the first
// one is written.
struct Package_Bounds {
    // When given, every item's cleaned name lies inside this folder of the base folder (its first
    // name, matched without regard to letter case, as the device's paths are): an item named
    // elsewhere would change files that the package has no business with.
    std::wstring_view only_folder;
    // The bytes that the items' unpacked sizes may add up to. An item cannot write more than its
    // own size (its data are cut off there and the item fails), so this bounds the unpacking.
    std::uint64_t room = UINT64_MAX;
};

// The items' declared sizes add up to more than the room: the package is refused whole, before
// anything is written. Unpacking's own result, beside the archive reader's.
inline constexpr Archive_Result PACKAGE_TOO_LARGE = 0x400000;
// An item named outside `only_folder` (or climbing out with ".."): refused whole, before anything
// is written.
inline constexpr Archive_Result PACKAGE_OUTSIDE_FOLDER = 0x800000;
// An item that is a symbolic link: written as a file it would stand for a file it is not, and
// followed it could lead anywhere; refused whole, before anything is written.
inline constexpr Archive_Result PACKAGE_HAS_LINK = 0x1000000;

// Unpacks every item of the archive, in order, under `base_folder` (ending with a separator),
// each to its own cleaned name, without a password. An item outside `bounds.only_folder`, a link,
// or a sum of sizes beyond `bounds.room`, refuses the package before anything is written
// (PACKAGE_OUTSIDE_FOLDER, PACKAGE_HAS_LINK, PACKAGE_TOO_LARGE). The first item that fails (a refused name, a
// CRC-32 error, data longer or shorter than the item's size, a file that cannot be written) stops the
// unpacking, and every top-level file or folder of the base folder that this unpacking created is removed
// again, so that an incomplete package never stands on the flash as if it were whole. ARCHIVE_OK, or the
// failure.
[[nodiscard]] Archive_Result Unzip_Package(std::wstring_view archive_path, std::wstring_view base_folder,
                                           const Package_Bounds& bounds = {});

// Deletes a file, or a folder with everything in it (read-only entries included). False when
// something is left.
[[nodiscard]] bool Delete_Tree(std::wstring_view path);

}  // namespace launcher
