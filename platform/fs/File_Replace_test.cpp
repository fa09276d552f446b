/*
 * Checks that a save leaves either the whole new file or the untouched old one, with the right
 * permissions and no temporary files behind. The tests call Replace_File and Copy_File with device
 * paths, then look at the result through plain host paths, so that the path translation under test
 * does not also judge the outcome. Names is the check for leftovers, and Last_Error is read right
 * after a failed call.
 */
#include "platform/fs/File_Replace.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fs/File_System.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace pfs = platform::fs;
namespace fs = std::filesystem;

class File_Replace_Test : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_.Path() / "NANDFlash" / "Folder"); }

    // Joins by text alone, without the letter-case matching of device paths, so callers must give
    // the stored spelling.
    fs::path Host(const std::string& relative) const { return root_.Path() / relative; }
    void Write(const std::string& relative, const std::string& content) const {
        std::ofstream(Host(relative), std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Gives only the permission bits. For a missing file the expectation fails and the zeroed info
    // gives 0.
    unsigned Mode(const std::string& relative) const {
        struct stat info {};
        EXPECT_EQ(::stat(Host(relative).c_str(), &info), 0);
        return info.st_mode & 0777;
    }
    // The names in the folder besides the ones a test made: what a replacement left behind.
    std::vector<std::string> Names(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Host(relative)))
            names.push_back(entry.path().filename());
        // Directory order is not defined, so the names are sorted to be comparable. Hidden names
        // are listed too, which is how a leftover temporary file would show.
        std::sort(names.begin(), names.end());
        return names;
    }

    platform::testing::Temp_Device_Root root_;
};

// The new content may be longer, shorter or empty: since it goes to a fresh file, no tail of
// "0123456789" can remain after "01". The device path says "folder" where the disk has "Folder",
// so each case also relies on the name lookup.
TEST_F(File_Replace_Test, ReplacesOrCreatesAFileWholeAndLeavesNothingElse) {
    struct Case {
        const char* what;
        const char* before;  // nullptr: no file yet
        std::string bytes;
    };
    const Case cases[] = {
        {"new file", nullptr, "a;b;\r\n"},
        {"longer than before", "x", std::string(100000, 'y')},
        {"shorter than before", "0123456789", "01"},
        {"emptied", "text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file, without which "new file" would not start from nothing;
        // removing a missing file is no error.
        fs::remove(Host("NANDFlash/Folder/conf.txt"));
        if (c.before != nullptr) Write("NANDFlash/Folder/conf.txt", c.before);
        ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\folder\\conf.txt", c.bytes));
        const std::string now = Read("NANDFlash/Folder/conf.txt");
        EXPECT_EQ(now.size(), c.bytes.size());
        // Compared inside EXPECT_TRUE, so a mismatch does not print 100000 characters.
        EXPECT_TRUE(now == c.bytes);
        EXPECT_EQ(Names("NANDFlash/Folder"), std::vector<std::string>{"conf.txt"});
    }
    // An existing file named in another letter case is replaced under its own name.
    ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\FOLDER\\Conf.TXT", "again"));
    EXPECT_EQ(Read("NANDFlash/Folder/conf.txt"), "again");
    EXPECT_EQ(Names("NANDFlash/Folder"), std::vector<std::string>{"conf.txt"});
}

TEST_F(File_Replace_Test, KeepsTheFilesPermissionsUnlessTheSecretsOnesAreAsked) {
    Write("NANDFlash/shared.txt", "old");
    ::chmod(Host("NANDFlash/shared.txt").c_str(), 0640);
    // The rename puts a new file in place of the old one, so the mode survives only because it is
    // copied to the temporary file beforehand: 0640 is read from the old file and set over the
    // mode the temporary was created with.
    ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\shared.txt", "new"));
    EXPECT_EQ(Mode("NANDFlash/shared.txt"), 0640u);

    Write("NANDFlash/secret.txt", "old");
    ::chmod(Host("NANDFlash/secret.txt").c_str(), 0644);
    // Owner-only access forces 0600 whether or not the file exists, so the old 0644 is not carried
    // over to the secret.
    ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\secret.txt", "key", pfs::File_Access::Owner_Only));
    EXPECT_EQ(Mode("NANDFlash/secret.txt"), 0600u);
    ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\new_secret.txt", "key", pfs::File_Access::Owner_Only));
    EXPECT_EQ(Mode("NANDFlash/new_secret.txt"), 0600u);
}

// Replace_File tests the owner's write bit itself, since a rename needs write permission on the
// folder and not on the file: without that test the 0444 file would be replaced. The missing
// folder passes Host_Path and fails later, when the parent is opened, while the ".." path is
// refused by Host_Path.
TEST_F(File_Replace_Test, RefusesWhatWritingRefusesAndKeepsTheOldFile) {
    Write("NANDFlash/locked.txt", "kept");
    ::chmod(Host("NANDFlash/locked.txt").c_str(), 0444);
    struct Case {
        const wchar_t* path;
        std::uint32_t error;
    };
    const Case cases[] = {
        {L"\\NANDFlash\\locked.txt", pfs::Error_Access_Denied},       // read-only
        {L"\\NANDFlash\\Folder", pfs::Error_Access_Denied},           // a folder
        {L"\\NANDFlash\\Missing\\x.txt", pfs::Error_Path_Not_Found},  // no such folder
        {L"\\..\\outside.txt", pfs::Error_Path_Not_Found},            // outside the device
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_FALSE(pfs::Replace_File(c.path, "new"));
        EXPECT_EQ(pfs::Last_Error(), c.error);
    }
    EXPECT_EQ(Read("NANDFlash/locked.txt"), "kept");
    // This is where the last path would have led had the ".." been followed.
    EXPECT_FALSE(fs::exists(root_.Path().parent_path() / "outside.txt"));
}

// The process id is read from the name between "~" and "-": 4194305 in ".conf.txt~4194305-0.tmp".
// The file is removed only if the kernel reports that no such process exists.
TEST_F(File_Replace_Test, ATemporaryFileOfADeadWriterGoesWithTheNextSave) {
    // A writer that died between naming its temporary file and the rename; pid 2^22+1 is above
    // any pid the kernel hands out, so it is surely dead. A live writer's file is left alone.
    Write("NANDFlash/.conf.txt~4194305-0.tmp", "half");
    // The test's own process id stands for a writer still at work. The number 999 keeps the name
    // apart from those this process makes itself, whose counter starts at 0.
    const std::string live = ".conf.txt~" + std::to_string(::getpid()) + "-999.tmp";
    Write("NANDFlash/" + live, "in progress");
    // Its writer is just as dead, but a save clears only temporaries that carry the saved file's
    // own name.
    Write("NANDFlash/.other.txt~4194305-0.tmp", "another file's");
    ASSERT_TRUE(pfs::Replace_File(L"\\NANDFlash\\conf.txt", "whole"));
    std::vector<std::string> expected = {".other.txt~4194305-0.tmp", live, "Folder", "conf.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names("NANDFlash"), expected);
}

TEST_F(File_Replace_Test, ACopyThatMayNotReplaceLeavesAnExistingTargetAlone) {
    Write("NANDFlash/source.txt", "source");
    Write("NANDFlash/target.txt", "target");
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\source.txt", L"\\NANDFlash\\target.txt", true));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Exists);
    EXPECT_EQ(Read("NANDFlash/target.txt"), "target");
    // The same flag does not hinder a copy to a name that is still free.
    ASSERT_TRUE(pfs::Copy_File(L"\\NANDFlash\\source.txt", L"\\NANDFlash\\Folder\\copy.txt", true));
    EXPECT_EQ(Read("NANDFlash/Folder/copy.txt"), "source");
    EXPECT_EQ(Names("NANDFlash/Folder"), std::vector<std::string>{"copy.txt"});
}

}  // namespace
