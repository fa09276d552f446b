#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The folder that stands for the device: its storage roots, registry store and run-time links
// lie under it. Every program of the device finds it in the environment variable
// DAQ_DEVICE_ROOT (set by the boot program; tests set a fresh one per case). Without it, the
// current folder's "device-root" is used.
std::filesystem::path Device_Root();

// A short key unique to the device root, naming its kernel-object namespace: two device roots
// never see each other's events, mutexes, areas or queues.
std::string Device_Namespace();

inline constexpr const char* Device_Root_Variable = "DAQ_DEVICE_ROOT";

}  // namespace platform
