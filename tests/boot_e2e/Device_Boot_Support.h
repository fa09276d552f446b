#pragma once

// The boot tests' fixture: a booted device (platform/testing/Booted_Device.h) on the test's own
// root, the programs it runs, and waiting on them.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace boot_e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::Pace;
using platform::testing::Upgrade_Limit;

inline std::set<std::wstring> Running() {
    std::set<std::wstring> names;
    for (const auto& entry : platform::process::Process_Snapshot()) names.insert(entry.exe_name);
    return names;
}

class Device_Fixture : public ::testing::Test {
protected:
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    // `device` on `root` (this test's own root unless given); returns once it says it runs.
    static std::unique_ptr<Booted_Device> Start_Device(const fs::path& root = {}) {
        return Start_Device(platform::testing::Boot_Options{}.Root(root));
    }
    static std::unique_ptr<Booted_Device> Start_Device(platform::testing::Boot_Options options) {
        auto device = std::make_unique<Booted_Device>(std::move(options));
        EXPECT_TRUE(device->Wait_Running()) << "the device did not come up:\n" << device->Output().Tail();
        return device;
    }

    // Ctrl-C: the device ends every program it started.
    static void Stop_Device(Booted_Device& device) {
        EXPECT_EQ(device.Stop(90s), 0);
        EXPECT_TRUE(
            Eventually([] { return platform::process::Process_Snapshot().size() <= 1; }, Booted_Device_Limit))
            << "still running:" << Names(Running());
    }

    // The programs a booted device runs, every one of them always: a program missing from the
    // build's image is a device that does not work, and the tests say so.
    static std::vector<std::wstring> Expected_Programs() {
        return {L"devsim",     L"BootLauncher.exe", L"KAVRIui.exe",  L"SampleStore.exe",
                L"server.exe", L"Diagnostics.exe",  L"AcqEngine.exe"};
    }

    static std::string Missing(const std::vector<std::wstring>& expected) {
        const auto running = Running();
        std::string missing;
        for (const auto& name : expected) {
            if (!running.contains(name)) missing += " " + std::string(name.begin(), name.end());
        }
        return missing;
    }

    static std::string Names(const std::set<std::wstring>& names) {
        std::string text;
        for (const auto& name : names) text += " " + std::string(name.begin(), name.end());
        return text;
    }

    // The host file a running program of this name was started from; empty when none runs.
    static fs::path Program_File_Of(std::wstring_view exe_name) {
        for (const auto& entry : platform::process::Process_Snapshot()) {
            if (entry.exe_name != exe_name) continue;
            std::error_code error;
            return fs::read_symlink("/proc/" + std::to_string(entry.id) + "/exe", error);
        }
        return {};
    }

    platform::testing::Temp_Device_Root root_;
};

}  // namespace boot_e2e
