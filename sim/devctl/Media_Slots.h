#pragma once

// The removable media of a device root: the SD card is the folder "SDMemory", the USB stick the
// folder "Hard Disk". Pulling a medium moves its folder aside into <root>/run/removed-media, with
// everything on it; inserting moves it back (or puts in an empty medium when none was pulled).

#include <filesystem>
#include <string>

namespace devctl {

enum class Medium { SD_Card, USB_Stick };

const char* Medium_Name(Medium medium);    // "sd-card", "usb-stick"
const char* Medium_Folder(Medium medium);  // "SDMemory", "Hard Disk"

// True when the medium's folder is in the device root (its name matched regardless of case).
bool Present(const std::filesystem::path& root, Medium medium);

// False with `message` set when there is nothing to pull, something is in the slot already, or
// the folder cannot be moved.
[[nodiscard]] bool Pull(const std::filesystem::path& root, Medium medium, std::string& message);
[[nodiscard]] bool Insert(const std::filesystem::path& root, Medium medium, std::string& message);

}  // namespace devctl
