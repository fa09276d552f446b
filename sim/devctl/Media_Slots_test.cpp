/*
 * Runs pull and insert on real folders in a temporary device root, checking both the folders and
 * the messages for refused calls.
 */
#include "sim/devctl/Media_Slots.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/Temp_Device_Root.h"

namespace devctl {
namespace {

namespace fs = std::filesystem;

TEST(Media_Slots, PullMovesTheMediumAsideWithItsFilesAndInsertBringsItBack) {
    platform::testing::Temp_Device_Root root;
    fs::create_directory(root.Path() / "SDMemory");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Pull moves its folder.
    std::ofstream(root.Path() / "SDMemory" / "log.csv") << "1,2\n";
    std::string message;

    EXPECT_TRUE(Present(root.Path(), Medium::SD_Card));
    ASSERT_TRUE(Pull(root.Path(), Medium::SD_Card, message)) << message;
    EXPECT_FALSE(Present(root.Path(), Medium::SD_Card));
    // The copy set aside does not count as inserted, so a second pull is refused; the file check
    // below shows that it also left that copy alone.
    EXPECT_FALSE(Pull(root.Path(), Medium::SD_Card, message));
    EXPECT_EQ(message, "no sd-card to pull");

    ASSERT_TRUE(Insert(root.Path(), Medium::SD_Card, message)) << message;
    EXPECT_TRUE(fs::exists(root.Path() / "SDMemory" / "log.csv"));
    EXPECT_FALSE(Insert(root.Path(), Medium::SD_Card, message));
    EXPECT_EQ(message, "a sd-card is in already");
}

TEST(Media_Slots, NamesMatchInAnyLetterCaseAndANewMediumIsEmpty) {
    platform::testing::Temp_Device_Root root;
    fs::create_directory(root.Path() / "hard disk");
    std::string message;
    EXPECT_TRUE(Present(root.Path(), Medium::USB_Stick));
    ASSERT_TRUE(Pull(root.Path(), Medium::USB_Stick, message));
    EXPECT_FALSE(fs::exists(root.Path() / "hard disk"));
    ASSERT_TRUE(Insert(root.Path(), Medium::USB_Stick, message));
    // The folder returns under its own lower-case name, not the spelling of Medium_Folder.
    EXPECT_TRUE(fs::exists(root.Path() / "hard disk"));

    EXPECT_FALSE(Present(root.Path(), Medium::SD_Card));
    // No SD card was ever pulled here, so Insert has nothing to move back and creates an empty
    // folder with the standard name.
    ASSERT_TRUE(Insert(root.Path(), Medium::SD_Card, message));
    EXPECT_TRUE(fs::is_directory(root.Path() / "SDMemory"));
    EXPECT_TRUE(fs::is_empty(root.Path() / "SDMemory"));
}

}  // namespace
}  // namespace devctl
