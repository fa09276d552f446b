/*
 * Runs the device's file calls on a temporary device root and checks them from both sides: what
 * the calls report for device paths, and what then lies on the host's disk. The fixtures prepare
 * and inspect files with plain host calls, so a mistake in the tested code cannot hide itself in
 * the setup. A failed call is mostly followed by a check of Last_Error() before another file call
 * can replace the reason. The second fixture adds a card with links leading out of the device
 * root, to show where the calls must stop.
 */
#include "platform/fs/File_System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fs/Wide_Text.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace pfs = platform::fs;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so files and attributes left by one test are not
// seen by the next. Device paths such as "\NANDFlash\a.csv" and host paths such as
// Host("NANDFlash/a.csv") name the same file.
class File_System_Test : public ::testing::Test {
protected:
    // The internal flash must exist as a folder before a device path can lead into it; "SDMemory"
    // is left out on purpose, and several tests use it as a medium that is not there.
    void SetUp() override { fs::create_directories(Host("NANDFlash")); }

    // Takes the exact spelling on the host, unlike device paths, which match without regard to
    // letter case.
    fs::path Host(const std::string& relative) const { return root_.Path() / relative; }
    // Creates missing parent folders first, because an ofstream does not. The temporary stream
    // closes at the end of the statement, so the content is on disk before the next call looks at
    // it.
    void Write(const std::string& relative, const std::string& content) const {
        fs::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Keeps the order of the listing, so that comparisons check the sorting as well as the names.
    static std::vector<std::wstring> Names(const std::vector<pfs::Find_Data>& found) {
        std::vector<std::wstring> names;
        for (const auto& entry : found) names.push_back(entry.name);
        return names;
    }

    platform::testing::Temp_Device_Root root_;
};

// The less obvious rules: "*.*" also takes names without a dot, "name.*" takes "name" itself, the
// "_" in "DAQApp_*" must be present, and a pattern has to cover the whole name, so "*.csv" refuses
// "run1.csv.bak".
TEST(Match_Pattern, FollowsTheDeviceWildcards) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    };
    constexpr Case Cases[] = {
        {L"*", L"anything.csv", true},
        {L"*.*", L"no_extension", true},
        {L"*.*", L"a.b.c", true},
        {L"*.csv", L"run1.CSV", true},
        {L"*.csv", L"run1.csv.bak", false},
        {L"DAQApp_*", L"daqapp_A105", true},
        {L"DAQApp_*", L"DAQApp", false},
        {L"KVLOG_MSP430_*.txt", L"KVLOG_MSP430_v12.txt", true},
        {L"KVLOG_MSP430_*.txt", L"KVLOG_MSP430_v12.bin", false},
        {L"?.txt", L"b.txt", true},
        {L"?.txt", L"bb.txt", false},
        {L"a*b*c", L"aXbYbZc", true},
        {L"a*b*c", L"aXbYbZ", false},
        {L"name.*", L"name", true},
    };
    for (const auto& c : Cases) {
        EXPECT_EQ(pfs::Match_Pattern(c.pattern, c.name), c.matches) << c.matches;
    }
}

TEST_F(File_System_Test, ListsAFolderSortedByNameWithAttributesAndWithoutDotEntries) {
    Write("NANDFlash/b.txt", "12345");
    Write("NANDFlash/A.csv", "");
    Write("NANDFlash/c", "x");
    fs::create_directories(Host("NANDFlash/DAQApp_A105"));
    fs::create_directories(Host("NANDFlash/Zeta"));

    // Sorted without regard to letter case: by character codes the capitals would come first, as
    // A.csv, DAQApp_A105, Zeta, b.txt, c.
    const std::vector<std::wstring> all = {L"A.csv", L"b.txt", L"c", L"DAQApp_A105", L"Zeta"};
    EXPECT_EQ(Names(pfs::Find_Files(L"\\NANDFlash\\*")), all);
    // Forward slashes and another letter case in the folder name reach the same folder, and "*.*"
    // still finds "c", which has no dot.
    EXPECT_EQ(Names(pfs::Find_Files(L"/nandflash/*.*")), all);
    // A path without a leading separator also starts at the device root.
    EXPECT_EQ(Names(pfs::Find_Files(L"NANDFlash/*.csv")), std::vector<std::wstring>{L"A.csv"});
    EXPECT_EQ(Names(pfs::Find_Files(L"\\NANDFlash\\daqapp_*")), std::vector<std::wstring>{L"DAQApp_A105"});

    // The indexes rest on the order checked above: 1 is b.txt with its 5 bytes, 3 is the folder
    // DAQApp_A105.
    auto found = pfs::Find_Files(L"\\NANDFlash\\*");
    EXPECT_EQ(found[1].attributes, pfs::Attribute_Archive);
    EXPECT_EQ(found[1].size, 5u);
    EXPECT_EQ(found[3].attributes, pfs::Attribute_Directory);
    EXPECT_EQ(found[3].size, 0u);
}

TEST_F(File_System_Test, FindsOneEntryByNameOrAFolderByItsPathWithSeparator) {
    Write("NANDFlash/DAQApp/KAVRIui.exe", "x");
    pfs::Find_Data entry;
    // The entry comes back with its stored spelling, not the one asked for.
    ASSERT_TRUE(pfs::Find_First(L"\\NANDFlash\\daqapp\\kavriui.EXE", &entry));
    EXPECT_EQ(entry.name, L"KAVRIui.exe");
    ASSERT_TRUE(pfs::Find_First(L"\\NANDFlash\\DAQApp\\", &entry));
    EXPECT_EQ(entry.name, L"DAQApp");
    EXPECT_EQ(entry.attributes, pfs::Attribute_Directory);
    EXPECT_FALSE(pfs::Find_First(L"\\NANDFlash\\DAQApp\\KAVRIui.exe\\"));  // a file is no folder

    // Two kinds of nothing: a folder that does not exist gives Error_Path_Not_Found, while an
    // existing folder without a match gives Error_File_Not_Found.
    EXPECT_FALSE(pfs::Find_First(L"\\SDMemory\\*"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Path_Not_Found);
    fs::create_directories(Host("NANDFlash/Empty"));
    EXPECT_FALSE(pfs::Find_First(L"\\NANDFlash\\Empty\\*"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Not_Found);
}

// "registry" and "run" lie beside the storage folders in the device root but belong to the host
// side, so a program listing "\" must not see them.
TEST_F(File_System_Test, TheDeviceRootListsOnlyTheDevicesFolders) {
    fs::create_directories(Host("registry"));
    fs::create_directories(Host("run"));
    EXPECT_EQ(Names(pfs::Find_Files(L"\\*")), std::vector<std::wstring>{L"NANDFlash"});
}

TEST_F(File_System_Test, CopyKeepsOrRefusesTheTargetAsAsked) {
    Write("NANDFlash/src.csv", "new");
    Write("NANDFlash/old.csv", "old");
    fs::create_directories(Host("NANDFlash/Folder"));

    // OLD.csv has to be recognised as the existing old.csv; on a host that tells letter case
    // apart, a plain check for the name would miss it.
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\OLD.csv", true));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Exists);
    EXPECT_EQ(Read("NANDFlash/old.csv"), "old");

    EXPECT_TRUE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\OLD.csv", false));
    EXPECT_EQ(Read("NANDFlash/old.csv"), "new");  // replaced under its own name
    // A second file in the caller's spelling would leave two entries that device paths cannot tell
    // apart.
    EXPECT_FALSE(fs::exists(Host("NANDFlash/OLD.csv")));

    EXPECT_TRUE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\Folder\\copy.csv", true));
    EXPECT_EQ(Read("NANDFlash/Folder/copy.csv"), "new");

    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\Folder", L"\\NANDFlash\\Folder2", false));  // a folder
    // The error tells which side is missing: the source file here gives Error_File_Not_Found, the
    // target's folder below gives Error_Path_Not_Found.
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\missing.csv", L"\\NANDFlash\\x.csv", false));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Not_Found);
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\NoFolder\\x.csv", false));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Path_Not_Found);
    // Source and target are one file under two spellings. Opening the target for replacement could
    // empty the source, so the content is checked afterwards.
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\SRC.csv", false));  // onto itself
    EXPECT_EQ(Read("NANDFlash/src.csv"), "new");

    // Leave to replace a target does not extend to a read-only one.
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\old.csv", pfs::Attribute_Read_Only));
    EXPECT_FALSE(pfs::Copy_File(L"\\NANDFlash\\Folder\\copy.csv", L"\\NANDFlash\\old.csv", false));
}

TEST_F(File_System_Test, CopyKeepsTheLastWriteTimeAndTheReadOnlyAttribute) {
    Write("NANDFlash/src.csv", "data");
    // utimensat takes the access time first and the last-write time second. A moment in the past
    // makes a copy that was merely stamped with the present time fail the comparison.
    const timespec times[2] = {{1709647620, 0}, {1709647620, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("NANDFlash/src.csv").c_str(), times, 0), 0);
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\src.csv", pfs::Attribute_Read_Only));
    ASSERT_TRUE(pfs::Copy_File(L"\\NANDFlash\\src.csv", L"\\NANDFlash\\dst.csv", true));

    platform::File_Time source = 0, target = 0;
    ASSERT_TRUE(pfs::Get_File_Times(L"\\NANDFlash\\src.csv", nullptr, nullptr, &source));
    ASSERT_TRUE(pfs::Get_File_Times(L"\\NANDFlash\\dst.csv", nullptr, nullptr, &target));
    EXPECT_EQ(source, target);
    // The read-only bit comes on top of the archive bit that files carry: 0x20 | 0x01 = 0x21.
    EXPECT_EQ(pfs::Get_File_Attributes(L"\\NANDFlash\\dst.csv"),
              pfs::Attribute_Archive | pfs::Attribute_Read_Only);
}

TEST_F(File_System_Test, MoveFailsWhenTheTargetExistsAlsoAsAnEmptyFolder) {
    Write("NANDFlash/a.csv", "a");
    Write("NANDFlash/b.csv", "b");
    fs::create_directories(Host("NANDFlash/Empty"));
    Write("NANDFlash/KV_LOGMX_FW/DAQApp_A105/KAVRIui.exe", "x");

    // B.CSV is the existing b.csv in other letters. The reason is Error_Already_Exists, where
    // Copy_File reports Error_File_Exists for the same situation.
    EXPECT_FALSE(pfs::Move_File(L"\\NANDFlash\\a.csv", L"\\NANDFlash\\B.CSV"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Already_Exists);
    EXPECT_EQ(Read("NANDFlash/b.csv"), "b");
    EXPECT_FALSE(pfs::Move_File(L"\\NANDFlash\\a.csv", L"\\NANDFlash\\Empty"));
    // The host's own rename would let a folder take the place of an empty one, so this refusal has
    // to come from a check of the target.
    EXPECT_FALSE(pfs::Move_File(L"\\NANDFlash\\KV_LOGMX_FW\\DAQApp_A105", L"\\NANDFlash\\Empty"));
    EXPECT_TRUE(fs::exists(Host("NANDFlash/KV_LOGMX_FW/DAQApp_A105/KAVRIui.exe")));

    EXPECT_TRUE(pfs::Move_File(L"\\NANDFlash\\a.csv", L"\\NANDFlash\\renamed.csv"));
    EXPECT_EQ(Read("NANDFlash/renamed.csv"), "a");
    EXPECT_FALSE(fs::exists(Host("NANDFlash/a.csv")));

    EXPECT_TRUE(pfs::Move_File(L"\\NANDFlash\\KV_LOGMX_FW\\DAQApp_A105", L"\\NANDFlash\\DAQApp"));
    EXPECT_TRUE(fs::exists(Host("NANDFlash/DAQApp/KAVRIui.exe")));

    // The target name, looked up without regard to case, finds the source itself; that must not
    // count as an existing target.
    EXPECT_TRUE(
        pfs::Move_File(L"\\NANDFlash\\renamed.csv", L"\\NANDFlash\\Renamed.CSV"));  // letter case only
    // One entry in the new spelling shows that the file was renamed and not doubled.
    EXPECT_EQ(Names(pfs::Find_Files(L"\\NANDFlash\\ren*")), std::vector<std::wstring>{L"Renamed.CSV"});

    EXPECT_FALSE(pfs::Move_File(L"\\NANDFlash\\missing.csv", L"\\NANDFlash\\x.csv"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Not_Found);
    // A folder cannot be moved into itself.
    EXPECT_FALSE(pfs::Move_File(L"\\NANDFlash\\DAQApp", L"\\NANDFlash\\DAQApp\\Inside"));
}

TEST_F(File_System_Test, DeleteRefusesReadOnlyFilesAndFolders) {
    Write("NANDFlash/keep.csv", "k");
    Write("NANDFlash/gone.csv", "g");
    fs::create_directories(Host("NANDFlash/Folder"));
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\keep.csv", pfs::Attribute_Read_Only));

    // On the host, deleting depends on the folder's permissions and not on the file's, so the
    // read-only attribute has to be checked before the file is removed.
    EXPECT_FALSE(pfs::Delete_File(L"\\NANDFlash\\keep.csv"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Access_Denied);
    EXPECT_TRUE(fs::exists(Host("NANDFlash/keep.csv")));
    EXPECT_FALSE(pfs::Delete_File(L"\\NANDFlash\\Folder"));
    EXPECT_TRUE(pfs::Delete_File(L"\\NANDFlash\\GONE.csv"));
    EXPECT_FALSE(fs::exists(Host("NANDFlash/gone.csv")));
    EXPECT_FALSE(pfs::Delete_File(L"\\NANDFlash\\gone.csv"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Not_Found);

    // Clearing the attribute makes the same file deletable, which shows that nothing else had held
    // it back.
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\keep.csv", 0));
    EXPECT_TRUE(pfs::Delete_File(L"\\NANDFlash\\keep.csv"));
}

// A user's folder goes whole, read-only files included; a link inside it goes as a link, never
// what it leads to; the device root and a storage root are never removed whole.
TEST_F(File_System_Test, DeleteTreeRemovesAFolderAndNeverWhatItsLinksLeadTo) {
    Write("NANDFlash/0409/profiles/bob/Config/EmailSettingConf.txt", "secret");
    Write("NANDFlash/0409/profiles/bob/Log/run.csv", "1,2");
    Write("NANDFlash/0409/profiles/kavri/Config/ChannelConf.txt", "kept");
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\0409\\profiles\\bob\\Log\\run.csv",
                                         pfs::Attribute_Read_Only));
    // The link sits inside the folder to be deleted and leads to a neighbouring profile; a
    // deletion that followed it would take ChannelConf.txt along.
    fs::create_directory_symlink(Host("NANDFlash/0409/profiles/kavri"),
                                 Host("NANDFlash/0409/profiles/bob/Log/other"));

    EXPECT_TRUE(pfs::Delete_Tree(L"\\NANDFlash\\0409\\Profiles\\BOB"));
    EXPECT_FALSE(fs::exists(Host("NANDFlash/0409/profiles/bob")));
    EXPECT_EQ(Read("NANDFlash/0409/profiles/kavri/Config/ChannelConf.txt"), "kept");
    EXPECT_TRUE(pfs::Delete_Tree(L"\\NANDFlash\\0409\\profiles\\bob"));  // nothing there: nothing left

    // The same two roots in several spellings, with a trailing separator or a "." at the end: the
    // path has to be resolved before it is compared with a root.
    for (const wchar_t* root : {L"\\", L"\\NANDFlash", L"\\NANDFlash\\", L"/NANDFlash/."}) {
        EXPECT_FALSE(pfs::Delete_Tree(root)) << platform::To_Utf8(root);
    }
    // Shows that the refused calls did not empty the folder before they failed.
    EXPECT_EQ(Read("NANDFlash/0409/profiles/kavri/Config/ChannelConf.txt"), "kept");
}

TEST_F(File_System_Test, FoldersAreCreatedOnceWithTheCallersSpellingAndRemovedWhenEmpty) {
    EXPECT_TRUE(pfs::Create_Directory(L"\\NANDFlash\\0409"));
    // A separator at the end does not count as a further, empty folder level.
    EXPECT_TRUE(pfs::Create_Directory(L"/NANDFlash/0409/profiles/"));
    // The second spelling meets the existing folder, which keeps the letters it was created with.
    EXPECT_FALSE(pfs::Create_Directory(L"\\NANDFlash\\0409\\Profiles"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Already_Exists);
    EXPECT_TRUE(fs::is_directory(Host("NANDFlash/0409/profiles")));
    EXPECT_FALSE(fs::exists(Host("NANDFlash/0409/Profiles")));
    // The parent "1234" is missing and is not created on the way.
    EXPECT_FALSE(pfs::Create_Directory(L"\\NANDFlash\\1234\\profiles"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Path_Not_Found);
    EXPECT_EQ(pfs::Get_File_Attributes(L"\\NANDFlash\\0409\\PROFILES"), pfs::Attribute_Directory);

    // Still holds "profiles", so the inner folder has to go first.
    EXPECT_FALSE(pfs::Remove_Directory(L"\\NANDFlash\\0409"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Dir_Not_Empty);
    EXPECT_TRUE(pfs::Remove_Directory(L"\\NANDFlash\\0409\\Profiles"));
    EXPECT_TRUE(pfs::Remove_Directory(L"\\NANDFlash\\0409"));
    EXPECT_EQ(pfs::Get_File_Attributes(L"\\NANDFlash\\0409"), pfs::Invalid_Attributes);
}

TEST_F(File_System_Test, FileTimesAreTheDevicesFileTimes) {
    Write("NANDFlash/run1.csv", "x");
    // 5 March 2024, 14:07:00 UTC
    const timespec times[2] = {{1709647620, 0}, {1709647620, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("NANDFlash/run1.csv").c_str(), times, 0), 0);
    platform::File_Time expected = 0;
    // The third field is the day of the week. It is 0 here although the date was a Tuesday, so the
    // conversion must work from the date alone.
    ASSERT_TRUE(platform::System_Time_To_File_Time({2024, 3, 0, 5, 14, 7, 0, 0}, expected));

    platform::File_Time creation = 0, last_write = 0;
    // A null pointer leaves out a time the caller does not want.
    ASSERT_TRUE(pfs::Get_File_Times(L"\\NANDFlash\\RUN1.csv", &creation, nullptr, &last_write));
    EXPECT_EQ(last_write, expected);
    // The host sets the creation time itself and utimensat cannot choose it, so the test asks just
    // for a non-zero value.
    EXPECT_GT(creation, 0u);
    EXPECT_EQ(pfs::Find_Files(L"\\NANDFlash\\*.csv").at(0).last_write_time, expected);
    EXPECT_FALSE(pfs::Get_File_Times(L"\\NANDFlash\\none.csv", nullptr, nullptr, &last_write));
}

// The device clock set back or on after files were written: each keeps the device time of its last
// write, a copy its source's, and a file written later has the clock's new time.
TEST_F(File_System_Test, AFileKeepsTheDeviceTimeOfItsLastWriteWhateverTheClockDoesLater) {
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns void.
    // A failed call yields 0.
    const auto listed = [](const wchar_t* path) {
        platform::File_Time last_write = 0;
        EXPECT_TRUE(pfs::Get_File_Times(path, nullptr, nullptr, &last_write));
        return last_write;
    };
    // File times are unsigned, so the smaller is taken from the larger; otherwise a small negative
    // difference would wrap to a huge one. Less than one second apart counts as equal.
    const auto near = [](platform::File_Time a, platform::File_Time b) {
        const platform::File_Time apart = a > b ? a - b : b - a;
        return apart < platform::File_Time_Per_Second;
    };
    // Written before the clock was ever set (5 March 2024, 14:07:00 UTC), then at a set time.
    Write("NANDFlash/before.csv", "x");
    const timespec times[2] = {{1709647620, 0}, {1709647620, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("NANDFlash/before.csv").c_str(), times, 0), 0);
    const platform::File_Time before = listed(L"\\NANDFlash\\before.csv");
    ASSERT_TRUE(platform::Set_Local_Time({2016, 3, 0, 4, 9, 15, 1, 1}));
    EXPECT_EQ(listed(L"\\NANDFlash\\before.csv"), before);
    // The host stamps this file with its own present time, yet the device must list it at about
    // 09:15:01 on 4 March 2016, the time just set.
    Write("NANDFlash/run1.csv", "x");
    const platform::File_Time run1 = listed(L"\\NANDFlash\\run1.csv");
    EXPECT_TRUE(near(run1, platform::Get_System_Time_As_File_Time()));
    // The host stamps files to its clock's tick, which the clock's settings are recorded on too:
    // the next setting comes after run1's tick, as any setting a person makes does.
    struct stat written {};
    ASSERT_EQ(::stat(Host("NANDFlash/run1.csv").c_str(), &written), 0);
    ASSERT_TRUE(platform::testing::Eventually([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Seconds decide first and nanoseconds count only when they are equal; the clock must be
        // strictly past the file's stamp.
        return now.tv_sec > written.st_mtim.tv_sec ||
               (now.tv_sec == written.st_mtim.tv_sec && now.tv_nsec > written.st_mtim.tv_nsec);
    }));

    struct Setting {
        const char* what;
        platform::System_Time local;
    };
    // Applied one after another to the same files, so the device clock stands at 1 January 2015
    // when the loop ends.
    const Setting settings[] = {
        {"an hour back", {2016, 3, 0, 4, 8, 15, 1, 1}},
        {"a year on", {2017, 3, 0, 4, 9, 15, 1, 1}},
        {"back before the first setting", {2015, 1, 0, 1, 0, 0, 1, 1}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.what);
        ASSERT_TRUE(platform::Set_Local_Time(setting.local));
        EXPECT_EQ(listed(L"\\NANDFlash\\before.csv"), before);
        EXPECT_EQ(listed(L"\\NANDFlash\\run1.csv"), run1);
        EXPECT_EQ(pfs::Find_Files(L"\\NANDFlash\\run1.*").at(0).last_write_time, run1);
    }
    // Made while the clock shows 2015, the copy still lists run1's time from 2016.
    ASSERT_TRUE(pfs::Copy_File(L"\\NANDFlash\\run1.csv", L"\\NANDFlash\\copy.csv", true));
    EXPECT_EQ(listed(L"\\NANDFlash\\copy.csv"), run1);
    Write("NANDFlash/run2.csv", "x");
    EXPECT_TRUE(near(listed(L"\\NANDFlash\\run2.csv"), platform::Get_System_Time_As_File_Time()));
}

TEST_F(File_System_Test, FreeSpaceOfAPresentMediumOnly) {
    std::uint64_t available = 0, total = 0, free = 0;
    ASSERT_TRUE(pfs::Get_Disk_Free_Space(L"\\NANDFlash\\", &available, &total, &free));
    EXPECT_GT(total, 0u);
    // The caller's share can be smaller than the free space, since a host file system may hold
    // back a reserve.
    EXPECT_LE(available, free);
    EXPECT_LE(free, total);
    // No folder for the card means no card in the device.
    EXPECT_FALSE(pfs::Get_Disk_Free_Space(L"\\SDMemory\\", &available, &total, &free));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Path_Not_Found);
}

// A medium given a capacity is as full as its folder's files make it, whatever room the host has;
// the other media keep the host's figures.
TEST_F(File_System_Test, AMediumWithACapacityOfItsOwnFillsUpWithItsFiles) {
    Write("run/NANDFlash.capacity", "100000\n");
    Write("NANDFlash/a.bin", std::string(30000, 'a'));
    Write("NANDFlash/deep/er/b.bin", std::string(10000, 'b'));
    Write("Hard Disk/big.bin", std::string(200000, 'c'));
    // Following this link would add the 200000 bytes of big.bin and leave no room at all.
    fs::create_directory_symlink(Host("Hard Disk"), Host("NANDFlash/link"));
    std::uint64_t available = 0, total = 0, free = 0;
    // A path deep in the folder asks about the whole medium, in any letter case: 100000 - 30000 -
    // 10000 = 60000 bytes are left.
    ASSERT_TRUE(pfs::Get_Disk_Free_Space(L"\\nandflash\\deep\\", &available, &total, &free));
    EXPECT_EQ(total, 100000u);
    EXPECT_EQ(available, 60000u);
    EXPECT_EQ(free, 60000u);

    // Now 110000 bytes lie on a medium of 100000. The room must stop at 0, as an unsigned
    // subtraction would wrap to an enormous number.
    Write("NANDFlash/c.bin", std::string(70000, 'c'));
    ASSERT_TRUE(pfs::Get_Disk_Free_Space(L"\\NANDFlash\\", &available, &total, &free));
    EXPECT_EQ(available, 0u) << "over full";
    EXPECT_EQ(free, 0u);

    ASSERT_TRUE(pfs::Get_Disk_Free_Space(L"\\Hard Disk\\", &available, &total, &free));
    EXPECT_GT(total, 100000u);
    EXPECT_GT(available, 0u);
}

// A card written on another system, with links to the host's files beside the device root and
// one link that stays on the card.
class File_System_Link_Test : public File_System_Test {
protected:
    void SetUp() override {
        File_System_Test::SetUp();
        // A sibling of the device root and not a folder in it, so links to it really leave the
        // root. It needs its own removal in TearDown.
        outside_ = root_.Path().string() + "-outside";
        fs::create_directories(outside_ / "folder");
        std::ofstream(outside_ / "victim.txt") << "host file";
        Write("SDMemory/a.txt", "card file");
        Write("SDMemory/Log/run.csv", "log");
        fs::create_directory_symlink(outside_, Host("SDMemory/lnk"));
        fs::create_symlink(outside_ / "victim.txt", Host("SDMemory/flink.txt"));
        // new.txt does not exist: a call that creates its target through this link would make it
        // appear outside.
        fs::create_symlink(outside_ / "new.txt", Host("SDMemory/dangling.txt"));
        // A relative target counts from the link's own folder, so Log2 is SDMemory/Log and stays
        // on the card.
        fs::create_directory_symlink("Log", Host("SDMemory/Log2"));
    }
    void TearDown() override { fs::remove_all(outside_); }

    // Every name under the outside folder with its content, to show that nothing changed there.
    std::vector<std::string> Outside() const {
        std::vector<std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(outside_)) {
            // Folders are listed with empty content. At the start the result is "folder=" and
            // "victim.txt=host file".
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            if (entry.is_regular_file()) text << in.rdbuf();
            seen.push_back(entry.path().lexically_relative(outside_).string() + "=" + text.str());
        }
        // The directory iterator gives no fixed order, so two snapshots are comparable only after
        // sorting.
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    fs::path outside_;
};

TEST_F(File_System_Link_Test, NoOperationReachesPastALinkOutOfTheStorageRoot) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and work on fixed device
        // paths.
        bool (*operation)();
    };
    const Case Cases[] = {
        {"create a folder behind a link", [] { return pfs::Create_Directory(L"\\SDMemory\\lnk\\x"); }},
        {"copy over a linked file",
         [] { return pfs::Copy_File(L"\\SDMemory\\a.txt", L"\\SDMemory\\flink.txt", false); }},
        {"copy into a linked folder",
         [] { return pfs::Copy_File(L"\\SDMemory\\a.txt", L"\\SDMemory\\lnk\\a.txt", true); }},
        {"copy onto a dangling link",
         [] { return pfs::Copy_File(L"\\SDMemory\\a.txt", L"\\SDMemory\\dangling.txt", true); }},
        {"copy a linked file out",
         [] { return pfs::Copy_File(L"\\SDMemory\\flink.txt", L"\\SDMemory\\b.txt", true); }},
        {"move a file out", [] { return pfs::Move_File(L"\\SDMemory\\a.txt", L"\\SDMemory\\lnk\\a.txt"); }},
        {"move a file in",
         [] { return pfs::Move_File(L"\\SDMemory\\lnk\\victim.txt", L"\\SDMemory\\v.txt"); }},
        {"delete behind a link", [] { return pfs::Delete_File(L"\\SDMemory\\lnk\\victim.txt"); }},
        {"remove a folder behind a link", [] { return pfs::Remove_Directory(L"\\SDMemory\\lnk\\folder"); }},
        {"read-only switch",
         [] { return pfs::Set_File_Attributes(L"\\SDMemory\\flink.txt", pfs::Attribute_Read_Only); }},
    };
    const auto before = Outside();
    for (const auto& c : Cases) {
        // The cases share one card. Each must fail and leave the outside folder as it was, so a
        // later case still finds the files it needs.
        EXPECT_FALSE(c.operation()) << c.what;
        EXPECT_EQ(Outside(), before) << c.what;
    }
    EXPECT_EQ(Read("SDMemory/a.txt"), "card file");
    EXPECT_FALSE(fs::exists(Host("SDMemory/v.txt")));
    EXPECT_TRUE(pfs::Find_Files(L"\\SDMemory\\lnk\\*.*").empty());
    // For the device such a link is a missing entry, not one with access denied.
    EXPECT_EQ(pfs::Get_File_Attributes(L"\\SDMemory\\flink.txt"), pfs::Invalid_Attributes);
}

TEST_F(File_System_Link_Test, ListingsLeaveOutLinksOutOfTheRootAndFollowTheOthers) {
    EXPECT_EQ(Names(pfs::Find_Files(L"\\SDMemory\\*")),
              (std::vector<std::wstring>{L"a.txt", L"Log", L"Log2"}));
    // Log2 is used like a real folder, and the new file turns up in Log, where the link leads.
    ASSERT_TRUE(pfs::Copy_File(L"\\SDMemory\\a.txt", L"\\SDMemory\\Log2\\copy.txt", true));
    EXPECT_EQ(Read("SDMemory/Log/copy.txt"), "card file");
    EXPECT_EQ(Names(pfs::Find_Files(L"\\SDMemory\\Log2\\*.*")),
              (std::vector<std::wstring>{L"copy.txt", L"run.csv"}));
}

}  // namespace
