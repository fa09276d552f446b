#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The folder that stands for the device: its storage roots, registry store and run-time links
// lie under it. Every program of the device finds it in the environment variable
// DAQ_DEVICE_ROOT (set by the boot program, or by whoever prepares a root of its own). Without
// it, the current folder's "device-root" is used.
std::filesystem::path Device_Root();

// A short key unique to the device root, naming its kernel-object namespace: two device roots
// never see each other's events, mutexes, areas or queues.
std::string Device_Namespace();

inline constexpr const char* Device_Root_Variable = "DAQ_DEVICE_ROOT";

// What a program keeps in its memory about the device it runs on (the texts of its language, its
// list of languages), one `State` per device root as the root's named objects are. A program runs
// on one root, so it holds one; a process that moves to a fresh root finds that
// root's state fresh, never what was kept for another root.
template <class State>
class Per_Device_Root {
public:
    // The current root's state, value-initialised on first use; it stays at its address for the
    // life of the process, so a reference taken stays good while others are made.
    State& Current() {
        const std::string key = Device_Namespace();
        std::lock_guard guard(lock_);
        std::unique_ptr<State>& state = states_[key];
        if (!state) state = std::make_unique<State>();
        return *state;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::unique_ptr<State>> states_;
};

}  // namespace platform
