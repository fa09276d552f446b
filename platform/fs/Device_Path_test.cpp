/*
 * Checks the translation between device paths and host paths against real folders and links in a
 * temporary device root. Host_Path takes no root argument but asks Device_Root(), so the fixture
 * has to set up the root and its folders before a test maps a path. The link tests extend that
 * fixture with a card whose links lead inside and outside SDMemory, and put each path through both
 * Host_Path and Resolved_Device_Path, which hands the first one's result to Device_Path.
 */
#include "platform/fs/Device_Path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs/Wide_Text.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace fs = std::filesystem;

class Device_Path_Test : public ::testing::Test {
protected:
    // The platform's own folders are not made here, so the refusals of registry and run rest on
    // the name alone. The spellings profiles and GUEST are the stored ones that lookups must give
    // back.
    void SetUp() override {
        for (const char* folder :
             {"NANDFlash/0409/profiles/GUEST", "SDMemory", "Hard Disk", "Windows", "Release"}) {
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
    // Empty names between doubled separators and "." are dropped, and ".." removes the name before
    // it. Lookup ends at the first name that does not exist: in "\nandflash\NEW\sub" the first
    // name becomes NANDFlash, while NEW and sub stay as written.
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
        // Ends the test before an empty result would be dereferenced.
        ASSERT_TRUE(host) << c.host_path;
        EXPECT_EQ(*host, root_.Path() / c.host_path) << c.host_path;
    }
    EXPECT_EQ(platform::fs::Host_Path(L"\\"), root_.Path());
}

// A ".." with no name left to remove is refused, and a platform folder is recognised as the first
// name of the list built so far. In "\NANDFlash\..\run\x" the ".." empties that list, so run
// becomes the first name and is refused.
TEST_F(Device_Path_Test, NeverLeavesTheDeviceRootNorReachesThePlatformFolders) {
    for (const wchar_t* path :
         {L"\\..\\etc\\passwd", L"\\NANDFlash\\..\\..\\x", L"..", L"\\registry\\HKEY_LOCAL_MACHINE.reg",
          L"/Registry/", L"\\RUN\\COM8", L"\\NANDFlash\\..\\run\\x"}) {
        EXPECT_FALSE(platform::fs::Host_Path(path));
    }
}

// Links as a card written on another system can carry them. "outside" stands for the host's own
// files beside the device root.
class Device_Path_Link_Test : public Device_Path_Test {
protected:
    void SetUp() override {
        // The base folders must exist first: the links are made in SDMemory, and one leads to
        // NANDFlash.
        Device_Path_Test::SetUp();
        outside_ = root_.Path().string() + "-outside";
        fs::create_directories(outside_);
        std::ofstream(outside_ / "victim.txt") << "host file";
        fs::create_directories(root_.Path() / "SDMemory" / "Log");
        std::ofstream(root_.Path() / "SDMemory" / "Log" / "a.csv") << "log";
        const fs::path card = root_.Path() / "SDMemory";
        fs::create_directory_symlink(outside_, card / "lnk");
        fs::create_symlink(outside_ / "victim.txt", card / "flink.txt");
        fs::create_symlink(outside_ / "not-there", card / "dangling");
        // A relative target counts from the folder that holds the link, so this one stays in the
        // device root but leaves SDMemory, which is enough for a refusal.
        fs::create_directory_symlink("../NANDFlash", card / "nand");
        fs::create_directory_symlink("..", card / "up");
        // Leads to itself, so realpath fails as it does for the dangling link.
        fs::create_symlink("loop", card / "loop");
        fs::create_directory_symlink("Log", card / "Log2");
        fs::create_symlink("Log/a.csv", card / "alias.csv");
    }
    // The folder lies beside the device root, not in it, so it is removed separately.
    void TearDown() override { fs::remove_all(outside_); }

    fs::path outside_;
};

// Letter case is settled before links are checked, so LNK is caught as lnk. In "\SDMemory\lnk\x"
// the name x does not exist; the check then resolves lnk, the last existing part, and finds it
// outside SDMemory.
TEST_F(Device_Path_Link_Test, RefusesEveryLinkThatLeavesItsStorageRoot) {
    for (const wchar_t* path :
         {L"\\SDMemory\\lnk", L"\\SDMemory\\lnk\\x", L"SDMemory/LNK/victim.txt", L"/sdmemory/flink.txt",
          L"\\SDMemory\\dangling", L"\\SDMemory\\nand\\0409", L"\\SDMemory\\up\\NANDFlash",
          L"\\SDMemory\\loop", L"\\SDMemory\\lnk\\..\\lnk\\victim.txt"}) {
        EXPECT_FALSE(platform::fs::Host_Path(path)) << platform::To_Utf8(path);
        EXPECT_FALSE(platform::fs::Resolved_Device_Path(path)) << platform::To_Utf8(path);
    }
}

TEST_F(Device_Path_Link_Test, FollowsLinksThatStayInsideAndNamesWhereTheyLead) {
    struct Case {
        const wchar_t* device_path;
        const wchar_t* resolved;
    };
    // For "\SDMemory\Log2\new.csv" the existing part, Log2, resolves to Log, and the missing name
    // is added unchanged.
    constexpr Case Cases[] = {
        {L"\\SDMemory\\Log2\\a.csv", L"\\SDMemory\\Log\\a.csv"},
        {L"sdmemory/log2/A.CSV", L"\\SDMemory\\Log\\a.csv"},
        {L"\\SDMemory\\alias.csv", L"\\SDMemory\\Log\\a.csv"},
        {L"\\SDMemory\\Log2\\new.csv", L"\\SDMemory\\Log\\new.csv"},
        // Climbing back out of a link by name is undone by name, so the link is never passed.
        {L"\\SDMemory\\lnk\\..\\Log\\a.csv", L"\\SDMemory\\Log\\a.csv"},
        {L"\\NANDFlash\\0409\\PROFILES\\guest", L"\\NANDFlash\\0409\\profiles\\GUEST"},
    };
    for (const auto& c : Cases) {
        EXPECT_TRUE(platform::fs::Host_Path(c.device_path)) << platform::To_Utf8(c.device_path);
        // An empty optional never equals a string, so a refusal fails here too.
        EXPECT_EQ(platform::fs::Resolved_Device_Path(c.device_path), std::wstring(c.resolved))
            << platform::To_Utf8(c.device_path);
    }
}

TEST_F(Device_Path_Test, GivesTheDeviceFormOfHostPathsInsideTheRoot) {
    EXPECT_EQ(platform::fs::Device_Path(root_.Path() / "Windows"), L"\\Windows");
    EXPECT_EQ(platform::fs::Device_Path(root_.Path() / "Hard Disk" / "a.csv"), L"\\Hard Disk\\a.csv");
    EXPECT_EQ(platform::fs::Device_Path(root_.Path()), L"\\");
    // Seen from the root, its parent is "..", which has no device form.
    EXPECT_FALSE(platform::fs::Device_Path(root_.Path().parent_path()));
    EXPECT_FALSE(platform::fs::Device_Path("/usr/bin"));
}

}  // namespace
