#pragma once

// What the boot program does to a device root before the programs run: the storage folders, the
// registry keys and the operating-system image (the program files of the build).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::boot {

// The folders of a device root. The removable media ("SDMemory", "Hard Disk") are made on the
// first use of the root only, so that a medium pulled at the bench stays pulled across starts.
inline constexpr const char* Fixed_Folders[] = {"NANDFlash", "Windows", "Release", "run"};
inline constexpr const char* Removable_Folders[] = {"SDMemory", "Hard Disk"};

// The firmware versions a device leaves the factory with, as the About page shows them ("I100M4"; the
// simulated board's front end reports firmware 1.4.0.2): the application image and the front end's firmware.
// An upgrade replaces them.
inline constexpr std::uint32_t Factory_Application_Version = 100;
inline constexpr std::uint32_t Factory_Front_End_Version = 4;

// Makes the folders and the registry keys, and on the first use of a root the factory's firmware
// versions. False with `error` set when the root cannot be used.
[[nodiscard]] bool Prepare_Root(const std::filesystem::path& root, std::string& error);

// The files of the image: the application's seven program files (each program carries our own
// code; "Param_Store.dll" is the one shared library) and the settings library's defaults, which
// lie beside it.
inline constexpr const char* Image_Files[] = {
    "KAVRIui.exe",     "AcqEngine.exe",   "server.exe",      "BootLauncher.exe",
    "SampleStore.exe", "Diagnostics.exe", "Param_Store.dll", "Param_Store.defaults",
};

// True for the files of the image, by exact name.
bool Is_Image_File(const std::string& file_name);

// Copies the image files of `bin` into <root>/Windows, each one that is missing or differs in
// size or time from the build's; the names of the files copied are returned. False with `error`
// set when a file cannot be copied.
[[nodiscard]] bool Install_Image(const std::filesystem::path& bin, const std::filesystem::path& root,
                                 std::vector<std::string>& copied, std::string& error);

}  // namespace platform::boot
