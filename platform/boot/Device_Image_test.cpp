/*
 * Tests the choice of image files, their installation and the preparation of a root. The tests
 * that touch the disk each work on a temporary root of their own and call the function under test
 * more than once, because what matters is the difference between a first and a later run:
 * unchanged files are not copied again, a removed medium is not made again, and stored versions
 * are not reset.
 */
#include "platform/boot/Device_Image.h"
#include "platform/registry/Registry.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/Temp_Device_Root.h"

namespace platform::boot {
namespace {

namespace fs = std::filesystem;

TEST(Device_Image, ImageFilesAreExactlyTheApplicationsProgramFiles) {
    struct Case {
        const char* name;
        bool image;
    };
    const Case cases[] = {
        {"KAVRIui.exe", true},
        {"AcqEngine.exe", true},
        {"server.exe", true},
        {"BootLauncher.exe", true},
        {"SampleStore.exe", true},
        {"Diagnostics.exe", true},
        {"Param_Store.dll", true},
        {"Param_Store.defaults", true},
        // Nothing else of the build: no library of ours but the settings library, no helper.
        {"libdaq_platform.so", false},
        {"libfoo.so.1.2", false},
        {"daq_start_at", false},
        {"devsim", false},
        {"drivers_test", false},
        {"libdaq_board.a", false},
        {"Other.exe", false},
        {"kavriui.exe", false},
        {"notes.txt", false},
    };
    // The name is added to the message because the loop would otherwise not tell which case
    // failed.
    for (const auto& c : cases) EXPECT_EQ(Is_Image_File(c.name), c.image) << c.name;
}

TEST(Device_Image, InstallCopiesNewAndChangedFilesOnly) {
    testing::Temp_Device_Root root;
    fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "AcqEngine.exe") << "engine 1";
    // Gives the source its execute bit, which a file made by a stream normally lacks; the
    // permission check on the installed copy depends on it.
    fs::permissions(bin / "AcqEngine.exe", fs::perms::owner_all);
    std::ofstream(bin / "Param_Store.dll") << "library";
    std::ofstream(bin / "devsim") << "not part of the image";

    std::vector<std::string> copied;
    std::string error;
    ASSERT_TRUE(Install_Image(bin, root.Path(), copied, error)) << error;
    // A directory is read in no particular order, so the names are sorted before they are
    // compared.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"AcqEngine.exe", "Param_Store.dll"}));
    EXPECT_FALSE(fs::exists(root.Path() / "Windows" / "devsim"));
    EXPECT_NE(fs::status(root.Path() / "Windows" / "AcqEngine.exe").permissions() & fs::perms::owner_exec,
              fs::perms::none);

    // Install_Image appends to the list and does not empty it, so names from the first run would
    // hide whether the second copied anything.
    copied.clear();
    ASSERT_TRUE(Install_Image(bin, root.Path(), copied, error));
    EXPECT_TRUE(copied.empty());

    // The new text has 16 characters where the old one had 8, so the size alone shows the change,
    // even if both writes got the same file time.
    std::ofstream(bin / "AcqEngine.exe") << "engine 2, longer";
    ASSERT_TRUE(Install_Image(bin, root.Path(), copied, error));
    EXPECT_EQ(copied, std::vector<std::string>{"AcqEngine.exe"});
    std::ifstream installed(root.Path() / "Windows" / "AcqEngine.exe");
    std::string content;
    std::getline(installed, content);
    EXPECT_EQ(content, "engine 2, longer");
}

TEST(Device_Image, RemovableMediaAreMadeOnTheFirstUseOnly) {
    testing::Temp_Device_Root root;
    std::string error;
    ASSERT_TRUE(Prepare_Root(root.Path(), error)) << error;
    for (const char* folder :
         {"NANDFlash", "SDMemory", "Hard Disk", "Windows", "Release", "run", "registry"}) {
        EXPECT_TRUE(fs::is_directory(root.Path() / folder)) << folder;
    }
    fs::remove_all(root.Path() / "SDMemory");  // the card was pulled
    // The registry folder from the first call is still there, so this call skips the removable
    // folders and the card stays out.
    ASSERT_TRUE(Prepare_Root(root.Path(), error)) << error;
    EXPECT_FALSE(fs::exists(root.Path() / "SDMemory"));
    // Left over from the first call: a later start does not make this folder, but does not remove
    // it either.
    EXPECT_TRUE(fs::is_directory(root.Path() / "Hard Disk"));
}

TEST(Device_Image, AFreshRootHasTheFactoryFirmwareVersionsAndAnUpgradeKeepsItsOwn) {
    testing::Temp_Device_Root root;
    std::string error;
    ASSERT_TRUE(Prepare_Root(root.Path(), error)) << error;
    // Opens the key anew at each call. If that fails the result is 0 and 0, which matches neither
    // of the pairs expected below.
    const auto versions = [] {
        std::uint32_t application = 0;
        std::uint32_t front_end = 0;
        const auto key =
            registry::Key::Open(registry::Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ");
        if (key) {
            (void)key->Get_Dword(L"IMX_FW_VERSION", application);
            (void)key->Get_Dword(L"MSP_FW_VERSION", front_end);
        }
        return std::pair{application, front_end};
    };
    EXPECT_EQ(versions(), (std::pair{Factory_Application_Version, Factory_Front_End_Version}));

    // An upgrade made the device's versions 105 and 12; the next start keeps them.
    const auto key = registry::Key::Open(registry::Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ");
    ASSERT_TRUE(key);
    // Both numbers differ from the factory's 100 and 4, so a second writing of the factory
    // versions would show in the last comparison.
    ASSERT_EQ(key->Set_Dword(L"IMX_FW_VERSION", 105), registry::Reg_Status::Success);
    ASSERT_EQ(key->Set_Dword(L"MSP_FW_VERSION", 12), registry::Reg_Status::Success);
    ASSERT_EQ(key->Flush(), registry::Reg_Status::Success);
    ASSERT_TRUE(Prepare_Root(root.Path(), error)) << error;
    EXPECT_EQ(versions(), (std::pair{105u, 12u}));
}

}  // namespace
}  // namespace platform::boot
