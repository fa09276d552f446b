// The device as a person starts it: `device --headless` on a fresh root boots the board, the boot
// launcher, the touch-screen program and the worker programs that program starts; Ctrl-C ends
// every one of them, and the next start boots again.

#include <algorithm>

#include "tests/boot_e2e/Device_Boot_Support.h"

namespace boot_e2e {
namespace {

class Device_Boot : public Device_Fixture {
protected:
    void Boot_And_Stop() {
        auto device = Start_Device();
        const auto expected = Expected_Programs();
        EXPECT_TRUE(Eventually([&] { return Missing(expected).empty(); }, Booted_Device_Limit))
            << "not running:" << Missing(expected);
        // The touch-screen program starts each worker once.
        for (const wchar_t* worker :
             {L"SampleStore.exe", L"server.exe", L"Diagnostics.exe", L"KAVRIui.exe"}) {
            const auto list = platform::process::Process_Snapshot();
            EXPECT_EQ(
                std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.exe_name == worker; }),
                1);
        }
        Stop_Device(*device);
    }
};

TEST_F(Device_Boot, TheDeviceBootsStopsOnInterruptAndBootsAgain) {
    Boot_And_Stop();
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "KAVRIui.exe"));
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "Diagnostics.exe"));
    EXPECT_TRUE(fs::exists(root_.Path() / "Windows" / "SampleStore.exe"));
    Boot_And_Stop();
}

}  // namespace
}  // namespace boot_e2e
