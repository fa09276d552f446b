// The device as a person starts it: `device --headless` on a fresh root boots the board, the boot
// launcher, the touch-screen program and the worker programs that program starts; Ctrl-C ends
// every one of them, and the next start boots again.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/process/Process.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;

std::set<std::wstring> Running() {
    std::set<std::wstring> names;
    for (const auto& entry : platform::process::Process_Snapshot()) names.insert(entry.exe_name);
    return names;
}

template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 90s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

class Device_Boot : public ::testing::Test {
protected:
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    std::unique_ptr<Child_Process> Start_Device() {
        auto device = std::make_unique<Child_Process>(
            "device", std::vector<std::string>{"--root", root_.Path().string(), "--headless", "--modbus-port",
                                               std::to_string(platform::testing::Free_Tcp_Port())});
        while (auto line = device->Read_Line(120s)) {
            if (*line == "Device running; Ctrl-C stops it.") return device;
        }
        ADD_FAILURE() << "the device did not come up";
        return device;
    }

    // The programs a booted device runs; the engine only when it is built.
    static std::vector<std::wstring> Expected_Programs() {
        std::vector<std::wstring> names = {L"devsim", L"BootLauncher.exe", L"KAVRIui.exe", L"SampleStore.exe",
                                           L"server.exe", L"Diagnostics.exe"};
        if (fs::exists(platform::testing::Own_Folder() / "AcqEngine.exe")) names.push_back(L"AcqEngine.exe");
        return names;
    }

    static std::string Missing(const std::vector<std::wstring>& expected) {
        const auto running = Running();
        std::string missing;
        for (const auto& name : expected) {
            if (!running.contains(name)) missing += " " + std::string(name.begin(), name.end());
        }
        return missing;
    }

    void Boot_And_Stop() {
        auto device = Start_Device();
        const auto expected = Expected_Programs();
        EXPECT_TRUE(Eventually([&] { return Missing(expected).empty(); })) << "not running:" << Missing(expected);
        // The touch-screen program starts each worker once.
        for (const wchar_t* worker : {L"SampleStore.exe", L"server.exe", L"Diagnostics.exe", L"KAVRIui.exe"}) {
            const auto list = platform::process::Process_Snapshot();
            EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.exe_name == worker; }), 1);
        }
        ::kill(device->Pid(), SIGINT);
        EXPECT_EQ(device->Wait(90s), 0);
        EXPECT_TRUE(Eventually([] { return platform::process::Process_Snapshot().size() <= 1; }))
            << "still running:" << [] {
                   std::string names;
                   for (const auto& e : platform::process::Process_Snapshot()) names += " " + std::string(e.exe_name.begin(), e.exe_name.end());
                   return names;
               }();
    }

    platform::testing::Temp_Device_Root root_;
};

TEST_F(Device_Boot, TheDeviceBootsStopsOnInterruptAndBootsAgain) {
    Boot_And_Stop();
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "KAVRIui.exe"));
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "Diagnostics.exe"));
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "SampleStore.exe"));
    Boot_And_Stop();
}

}  // namespace
