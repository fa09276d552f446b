#pragma once

// Stops a booted device as Ctrl-C does whenever the test leaves, so that it ends its programs
// itself (killing it would leave them behind).

#include <signal.h>

#include <chrono>
#include <optional>

#include "platform/testing/Child_Process.h"

namespace e2e_test {

class Stop_Device {
public:
    explicit Stop_Device(platform::testing::Child_Process& device) : device_(device) {}
    ~Stop_Device() {
        if (!stopped_) (void)Stop();
    }
    Stop_Device(const Stop_Device&) = delete;
    Stop_Device& operator=(const Stop_Device&) = delete;
    // The device's exit status, none when it does not end in time.
    std::optional<int> Stop() {
        stopped_ = true;
        ::kill(device_.Pid(), SIGINT);
        return device_.Wait(std::chrono::seconds(90));
    }

private:
    platform::testing::Child_Process& device_;
    bool stopped_ = false;
};

}  // namespace e2e_test
