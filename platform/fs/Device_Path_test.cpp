#include "platform/fs/Device_Path.h"

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace fs = std::filesystem;

class Device_Path_Test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"NANDFlash/0409/profiles/GUEST", "SDMemory", "Hard Disk", "Windows", "Release"}) {
            fs::create_directories(root_.Path() / folder);
        }
    }
    platform::testing::Temp_Device_Root root_;
};

struct Mapping {
    const wchar_t* device_path;
    const char* host_path;  // relative to the device root
};

TEST_F(Device_Path_Test, MapsEveryStorageRootWithBothSeparatorsAndAnyLetterCase) {
    constexpr Mapping Cases[] = {
        {L"\\NANDFlash\\", "NANDFlash"},
        {L"/NANDFlash/0409", "NANDFlash/0409"},
        {L"NANDFlash/0409/Profiles/GUEST", "NANDFlash/0409/profiles/GUEST"},
        {L"\\nandflash\\0409\\PROFILES\\guest\\", "NANDFlash/0409/profiles/GUEST"},
        {L"/NANDFlash\\0409/profiles\\GUEST", "NANDFlash/0409/profiles/GUEST"},
        {L"\\\\NANDFlash\\\\0409//profiles", "NANDFlash/0409/profiles"},
        {L"\\SDMemory\\a.csv", "SDMemory/a.csv"},
        {L"/sdmemory/", "SDMemory"},
        {L"\\Hard Disk\\DAQ", "Hard Disk/DAQ"},
        {L"/hard disk/", "Hard Disk"},
        {L"\\Windows\\KAVRIui.exe", "Windows/KAVRIui.exe"},
        {L"\\Release\\", "Release"},
        {L"\\NANDFlash\\New\\Sub", "NANDFlash/New/Sub"},
        {L"\\nandflash\\NEW\\sub", "NANDFlash/NEW/sub"},
        {L"\\NANDFlash\\0409\\.\\..\\0409\\profiles", "NANDFlash/0409/profiles"},
    };
    for (const auto& c : Cases) {
        auto host = platform::fs::Host_Path(c.device_path);
        ASSERT_TRUE(host) << c.host_path;
        EXPECT_EQ(*host, root_.Path() / c.host_path) << c.host_path;
    }
    EXPECT_EQ(platform::fs::Host_Path(L"\\"), root_.Path());
}

TEST_F(Device_Path_Test, NeverLeavesTheDeviceRootNorReachesThePlatformFolders) {
    for (const wchar_t* path : {L"\\..\\etc\\passwd", L"\\NANDFlash\\..\\..\\x", L"..", L"\\registry\\HKEY_LOCAL_MACHINE.reg",
                                L"/Registry/", L"\\RUN\\COM8", L"\\NANDFlash\\..\\run\\x"}) {
        EXPECT_FALSE(platform::fs::Host_Path(path));
    }
}

TEST_F(Device_Path_Test, GivesTheDeviceFormOfHostPathsInsideTheRoot) {
    EXPECT_EQ(platform::fs::Device_Path(root_.Path() / "Windows"), L"\\Windows");
    EXPECT_EQ(platform::fs::Device_Path(root_.Path() / "Hard Disk" / "a.csv"), L"\\Hard Disk\\a.csv");
    EXPECT_EQ(platform::fs::Device_Path(root_.Path()), L"\\");
    EXPECT_FALSE(platform::fs::Device_Path(root_.Path().parent_path()));
    EXPECT_FALSE(platform::fs::Device_Path("/usr/bin"));
}

}  // namespace
