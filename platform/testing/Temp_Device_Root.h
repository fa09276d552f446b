#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::testing {

// A fresh, empty device root for one test case: made under the system's temporary folder,
// exported as DAQ_DEVICE_ROOT (so helper programs started by the test inherit it), and removed
// with everything in it when the test ends. The previous value of the variable is restored.
//
// A server started on the root serves Modbus/TCP on a free port the system picks
// (DAQ_MODBUS_PORT=0, the port it got written to run/modbus.port): tests running side by side, on
// this machine or in another worktree, would otherwise all compete for the device's port 502.
// `device` sets the variable for its own programs from its --modbus-port option.
class Temp_Device_Root {
public:
    Temp_Device_Root();
    ~Temp_Device_Root();
    Temp_Device_Root(const Temp_Device_Root&) = delete;
    Temp_Device_Root& operator=(const Temp_Device_Root&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
    std::optional<std::string> previous_modbus_port_;
};

// A TCP port of the loopback interface that was free a moment ago, as the system hands out free
// ports (it does not give the same one again soon): for a program that must be told its port on
// its command line (`device --modbus-port`). 0 when none could be had.
int Free_Tcp_Port();

}  // namespace platform::testing
