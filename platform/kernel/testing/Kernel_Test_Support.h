#pragma once

// Shared by the kernel-object tests: a fresh device root per case and the helper process.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace platform::kernel_test {

using namespace std::chrono_literals;

class Kernel_Test : public ::testing::Test {
protected:
    // Helpers killed while holding objects leave them behind; no test root is used again.
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    platform::testing::Temp_Device_Root root_;
};

// The helper program of these tests, running the given steps (see kernel_helper.cpp).
inline platform::testing::Child_Process Helper(const std::vector<std::string>& steps) {
    return platform::testing::Child_Process("kernel_helper", steps);
}

// The helper's next line; "<none>" when it says nothing within the time-out.
inline std::string Next_Line(platform::testing::Child_Process& helper,
                             std::chrono::milliseconds timeout = 20s) {
    return helper.Read_Line(timeout).value_or("<none>");
}

// The scheduler state letter of a process ('S' asleep, 'T' stopped, ...).
inline char Process_State(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Waits until the process is in that state: a helper that said "ready" before a wait is asleep
// in the wait once it shows 'S'.
inline bool Reaches_State(int pid, char state) {
    return platform::testing::Eventually([&] { return Process_State(pid) == state; },
                                         platform::testing::Fault_Limit, 1ms);
}

// How long a test watches for something that must not happen.
inline constexpr std::chrono::milliseconds Quiet_Period = 300ms;

}  // namespace platform::kernel_test
