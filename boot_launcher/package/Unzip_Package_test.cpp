/*
 * Runs Unzip_Package and Delete_Tree on a temporary folder of the host that stands for the
 * device's root, so a test prepares and inspects files by host path while the code under test uses
 * device paths such as "\NANDFlash\". Zip_Tool_Test packs a source folder with the real zip tool,
 * for packages that are sound, encrypted or beyond the bounds. Crafted_Package_Test takes damaged
 * or hostile packages and compares the flash with what it held before.
 */
#include "boot_launcher/package/Unzip_Package.h"

#include <gtest/gtest.h>

#include "boot_launcher/package/testing/Package_Test_Support.h"
#include "platform/fs/File_System.h"

namespace launcher {
namespace {

using namespace launcher::testing;

TEST_F(Zip_Tool_Test, Packages_Unpack_Byte_Identical) {
    struct Case {
        const char* options;
        bool to_stdout;
    };
    // With -D zip writes no entries for folders, so these have to be made from the files' paths;
    // -0 stores the data uncompressed and -9 compresses hardest.
    const Case cases[] = {{"", false}, {"-0", false}, {"-D", false}, {"-D -0", true}, {"-9", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options + std::string(c.to_stdout ? " (stream)" : ""));
        // Without this, a file that one round fails to unpack could go unnoticed, because the
        // round before had left it there.
        stdfs::remove_all(Flash() / "KV_LOGMX_FW");
        Make_Zip(c.options, c.to_stdout);
        ASSERT_EQ(Unzip_Package(L"\\Hard Disk\\KV_LOGMX_FW.zip", L"\\NANDFlash\\"), ARCHIVE_OK);
        Expect_Identical_To_Source(Flash());
    }
}

TEST_F(Zip_Tool_Test, Encrypted_Package_Without_Password_Leaves_Nothing) {
    // Zip encrypts the data of the files but not their names, so the list can be read and the
    // failure comes from unpacking an item.
    Make_Zip("-P secret", false);
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\KV_LOGMX_FW.zip", L"\\NANDFlash\\"), ARCHIVE_PASSWORD);
    EXPECT_TRUE(stdfs::is_empty(Flash()));
}

TEST_F(Zip_Tool_Test, Missing_Package) {
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\KV_LOGMX_FW.zip", L"\\NANDFlash\\"), ARCHIVE_NO_FILE);
    EXPECT_TRUE(stdfs::is_empty(Flash()));
}

class Crafted_Package_Test : public Package_Test {
protected:
    void SetUp() override {
        Package_Test::SetUp();
        // What the flash holds before: it must come through a refused package untouched.
        Write_Host_Bytes(Flash() / "DAQApp" / "KAVRIui.exe", Bytes{1, 2, 3});
        Write_Host_Bytes(Flash() / "keep.txt", Bytes{4});
    }
    // Expects the package under the name "pkg.zip". The list is taken from the root, not from the
    // flash, so that a file written beside the flash shows up as well.
    void Expect_Flash_As_Before() {
        EXPECT_EQ(Files_Under(Root()),
                  (std::vector<stdfs::path>{"Hard Disk/pkg.zip", "NANDFlash/DAQApp/KAVRIui.exe",
                                            "NANDFlash/keep.txt"}));
        // An overwritten file would keep its place in the list, so its bytes are compared too.
        EXPECT_EQ(Read_Host_Bytes(Flash() / "DAQApp" / "KAVRIui.exe"), (Bytes{1, 2, 3}));
        // The list holds files only; an empty folder left behind would be missed without this
        // check.
        EXPECT_FALSE(stdfs::exists(Flash() / "KV_LOGMX_FW"));
    }
};

// No bounds are given, so Check_Items does not look at the names here: the refusal comes from the
// archive functions, with the same result as for a missing package.
TEST_F(Crafted_Package_Test, Names_That_Climb_Out_Are_Refused_And_Nothing_Stays) {
    for (const char* kind : {"slip-dotdot", "slip-inner", "slip-nul"}) {
        SCOPED_TRACE(kind);
        Crafted(kind, "pkg.zip");
        EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\pkg.zip", L"\\NANDFlash\\"), ARCHIVE_NO_FILE);
        Expect_Flash_As_Before();
    }
}

TEST_F(Crafted_Package_Test, Climbs_Removed_By_The_Cleaning_Land_Inside_The_Base) {
    // "..\\..\\evil.txt" is cleaned to "evil.txt".
    Crafted("slip-backslash", "pkg.zip");
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\pkg.zip", L"\\NANDFlash\\"), ARCHIVE_OK);
    EXPECT_EQ(Read_Host_Bytes(Flash() / "evil.txt"),
              (Bytes{'E', 'V', 'I', 'L', ' ', 'C', 'O', 'N', 'T', 'E', 'N', 'T'}));
    // Searches the whole root, since a file that had climbed out would lie outside NANDFlash.
    for (const stdfs::path& file : Files_Under(Root())) {
        EXPECT_TRUE(file.string().starts_with("NANDFlash/") || file == "Hard Disk/pkg.zip") << file;
    }
}

// A CRC-32 can be judged only when the item's data have been unpacked, so the unchanged flash
// shows that the clean-up worked.
TEST_F(Crafted_Package_Test, Item_With_A_Wrong_Crc_Stops_The_Unpacking) {
    Crafted("crc", "pkg.zip");
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\pkg.zip", L"\\NANDFlash\\"), ARCHIVE_INFLATE);
    Expect_Flash_As_Before();
}

TEST_F(Crafted_Package_Test, Folder_That_Existed_Before_Is_Not_Removed) {
    // With the folder already there, Unzip_Package does not count it among the names it created,
    // and the same failure as in the test above must not delete it.
    Write_Host_Bytes(Flash() / "KV_LOGMX_FW" / "left.txt", Bytes{9});
    Crafted("crc", "pkg.zip");
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\pkg.zip", L"\\NANDFlash\\"), ARCHIVE_INFLATE);
    EXPECT_TRUE(stdfs::exists(Flash() / "KV_LOGMX_FW" / "left.txt"));
}

// Data that go on past the item's size are cut off there: not one byte beyond it reaches the
// target, and the unpacking stops with nothing left of the package.
TEST_F(Crafted_Package_Test, An_Item_Longer_Than_Its_Size_Writes_No_More_Than_Its_Size) {
    Crafted("longer-than-declared", "pkg.zip");
    EXPECT_EQ(Unzip_Package(L"\\Hard Disk\\pkg.zip", L"\\NANDFlash\\"), ARCHIVE_INFLATE);
    Expect_Flash_As_Before();

    // The clean-up has removed the traces of how much was written, so the item is unpacked once
    // more by itself, into a temporary file whose end position tells the number of bytes.
    Archive_Ptr archive(Archive_Open_File(L"\\Hard Disk\\pkg.zip", nullptr));
    ASSERT_TRUE(archive);
    Archive_Item item;
    ASSERT_EQ(Archive_Get_Item(archive.get(), 1, &item), ARCHIVE_OK);
    ASSERT_EQ(item.unpacked_size, 1000u);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Archive_Unzip_To_Handle(archive.get(), 1, out), ARCHIVE_INFLATE);
    EXPECT_LE(std::ftell(out), 1000);
    std::fclose(out);
}

// The bounds are checked on the whole list before the first item is written.
TEST_F(Zip_Tool_Test, Items_Outside_The_One_Folder_Or_Beyond_The_Room_Refuse_The_Package) {
    // Summed before UserConf.txt is added below, so that it matches the first package exactly;
    // folder entries add nothing to it.
    std::uint64_t sizes = 0;
    for (const stdfs::path& file : Files_Under(source_)) sizes += stdfs::file_size(source_ / file);
    Make_Zip("", false);
    // The same package with one more item, outside its folder.
    Write_Host_Bytes(source_ / "0409" / "profiles" / "UserConf.txt", Bytes{'x'});
    ASSERT_EQ(Run_Shell("cd " + Quote(source_) + " && zip -q -r ../outside.zip KV_LOGMX_FW 0409"), 0);

    struct Case {
        const char* name;
        const wchar_t* package;
        Package_Bounds bounds;
        Archive_Result result;
    };
    // The room is tried at the sum, one byte above and one byte below. "KV_LOGMX" is only the
    // beginning of the real folder name and must not match, as whole names are compared. The
    // packages with an item outside get unlimited room, so that nothing but the folder rule can
    // refuse them.
    const Case cases[] = {
        // clang-format off
        {"inside, room to spare", L"\\Hard Disk\\KV_LOGMX_FW.zip", {L"KV_LOGMX_FW", sizes + 1}, ARCHIVE_OK},
        {"inside, exactly the room", L"\\Hard Disk\\KV_LOGMX_FW.zip", {L"KV_LOGMX_FW", sizes}, ARCHIVE_OK},
        {"folder named in other letters", L"\\Hard Disk\\KV_LOGMX_FW.zip", {L"kv_logmx_fw", sizes}, ARCHIVE_OK},
        {"a byte short of the room", L"\\Hard Disk\\KV_LOGMX_FW.zip", {L"KV_LOGMX_FW", sizes - 1}, PACKAGE_TOO_LARGE},
        {"another folder", L"\\Hard Disk\\KV_LOGMX_FW.zip", {L"KV_LOGMX", sizes}, PACKAGE_OUTSIDE_FOLDER},
        {"one item outside", L"\\Hard Disk\\outside.zip", {L"KV_LOGMX_FW", UINT64_MAX}, PACKAGE_OUTSIDE_FOLDER},
        {"one item outside, no folder asked", L"\\Hard Disk\\outside.zip", {L"", UINT64_MAX}, ARCHIVE_OK},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a flash holding one file, which a refused package must leave as
        // the only one.
        stdfs::remove_all(Flash());
        Write_Host_Bytes(Flash() / "keep.txt", Bytes{4});
        EXPECT_EQ(Unzip_Package(c.package, L"\\NANDFlash\\", c.bounds), c.result);
        if (c.result == ARCHIVE_OK) {
            EXPECT_TRUE(stdfs::exists(Flash() / "KV_LOGMX_FW" / "DAQApp_V105" / "KAVRIui.exe"));
        } else {
            EXPECT_EQ(Files_Under(Flash()), std::vector<stdfs::path>{"keep.txt"});
        }
    }
}

TEST(Delete_Tree, Removes_Folders_With_Read_Only_Files) {
    platform::testing::Temp_Device_Root root;
    Write_Host_Bytes(root.Path() / "NANDFlash" / "t" / "a" / "b.txt", Bytes{1});
    Write_Host_Bytes(root.Path() / "NANDFlash" / "t" / "c.txt", Bytes{2});
    // Only c.txt is read-only, while b.txt lies a level deeper, so one call covers both clearing
    // the attribute and descending into folders.
    ASSERT_TRUE(
        platform::fs::Set_File_Attributes(L"\\NANDFlash\\t\\c.txt", platform::fs::Attribute_Read_Only));
    EXPECT_TRUE(Delete_Tree(L"\\NANDFlash\\t"));
    EXPECT_FALSE(stdfs::exists(root.Path() / "NANDFlash" / "t"));
    // A path that does not exist counts as deleted, since nothing is left of it.
    EXPECT_TRUE(Delete_Tree(L"\\NANDFlash\\missing"));
}

}  // namespace
}  // namespace launcher
