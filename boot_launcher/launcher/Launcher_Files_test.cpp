/*
 * Exercises the folder and process helpers against a temporary device root. The tests create files
 * through host paths, call the helpers with the matching device paths, and then look at the host
 * side again, so "\NANDFlash\T\" and Flash() / "T" mean the same folder. The last two tests start
 * real child processes, because they check which of several running programs is found and ended.
 */
#include "boot_launcher/launcher/Launcher_Files.h"

#include <gtest/gtest.h>

#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"
#include "platform/fs/File_System.h"

namespace launcher::testing {
namespace {

using Launcher_Files_Test = Boot_Test;

TEST_F(Launcher_Files_Test, Entry_Exists_Finds_Files_And_Folders) {
    Write_Host_File(Flash() / "DAQApp" / "KAVRIui.exe", "x");
    const struct {
        const wchar_t* path;
        bool exists;
    } cases[] = {
        {L"\\NANDFlash\\DAQApp\\", true},
        {L"\\NANDFlash\\DAQApp", true},
        {L"\\NANDFlash\\DAQApp\\KAVRIui.exe", true},
        {L"\\NANDFlash\\BACKUP\\", false},
        {L"\\NANDFlash\\DAQApp\\server.exe", false},
        {L"\\Nowhere\\x\\", false},
    };
    // The device path is printed with a failure, since the rows carry no name of their own.
    for (const auto& c : cases) EXPECT_EQ(Entry_Exists(c.path), c.exists) << platform::To_Utf8(c.path);
}

TEST_F(Launcher_Files_Test, All_Program_Files_Present_Needs_Every_One_Of_The_Seven) {
    EXPECT_FALSE(All_Program_Files_Present(folders::Application));
    Make_Application(Application(), "x");
    EXPECT_TRUE(All_Program_Files_Present(folders::Application));
    // Each file in turn is moved out of the folder and put back, so exactly one name is missing at
    // each check. The final check shows that the folder is whole again.
    for (std::wstring_view missing : Program_File_Names) {
        const stdfs::path file = Application() / platform::To_Utf8(missing);
        stdfs::rename(file, Flash() / "aside");
        EXPECT_FALSE(All_Program_Files_Present(folders::Application)) << platform::To_Utf8(missing);
        stdfs::rename(Flash() / "aside", file);
    }
    EXPECT_TRUE(All_Program_Files_Present(folders::Application));
}

TEST_F(Launcher_Files_Test, Delete_Folder_Tree_Removes_Nested_Folders) {
    Write_Host_File(Flash() / "T" / "a.txt", "a");
    Write_Host_File(Flash() / "T" / "sub" / "b.txt", "b");
    Write_Host_File(Flash() / "T" / "sub" / "deeper" / "c.txt", "c");
    stdfs::create_directories(Flash() / "T" / "empty");
    EXPECT_TRUE(Delete_Folder_Tree(L"\\NANDFlash\\T\\"));
    EXPECT_FALSE(stdfs::exists(Flash() / "T"));
    // The folder is already gone, so there is nothing to remove and the result is false.
    EXPECT_FALSE(Delete_Folder_Tree(L"\\NANDFlash\\T\\"));
    EXPECT_EQ(Entry_Names(Flash()), std::vector<std::string>{});
}

TEST_F(Launcher_Files_Test, Delete_Folder_Tree_Leaves_A_Read_Only_File_With_Its_Folders) {
    Write_Host_File(Flash() / "T" / "a.txt", "a");
    Write_Host_File(Flash() / "T" / "sub" / "locked.txt", "b");
    Write_Host_File(Flash() / "T" / "sub" / "z.txt", "c");
    ASSERT_TRUE(platform::fs::Set_File_Attributes(L"\\NANDFlash\\T\\sub\\locked.txt",
                                                  platform::fs::Attribute_Read_Only));
    // The locked file keeps "sub", and "sub" keeps "T", so the result is false. The entries a.txt
    // and z.txt must still go, which shows that one failure does not end the deletion.
    EXPECT_FALSE(Delete_Folder_Tree(L"\\NANDFlash\\T\\"));
    EXPECT_EQ(Entry_Names(Flash() / "T"), std::vector<std::string>{"sub"});
    EXPECT_EQ(Entry_Names(Flash() / "T" / "sub"), std::vector<std::string>{"locked.txt"});
}

TEST_F(Launcher_Files_Test, Copy_Folder_Files_Creates_The_Destination_And_Stops_At_A_Sub_Folder) {
    Write_Host_File(Flash() / "S" / "a.txt", "new a");
    Write_Host_File(Flash() / "S" / "b_folder" / "inner.txt", "inner");
    Write_Host_File(Flash() / "S" / "c.txt", "c");
    Copy_Folder_Files(L"\\NANDFlash\\S\\", L"\\NANDFlash\\D\\");
    // The copy ends at b_folder, so c.txt, which sorts after it, never arrives. The expectation
    // relies on the entries being visited in name order.
    EXPECT_EQ(Entry_Names(Flash() / "D"), std::vector<std::string>{"a.txt"});

    // An existing file is replaced; without a sub-folder every file comes.
    stdfs::remove_all(Flash() / "S" / "b_folder");
    // The old text makes the replacement visible: a copy that refused existing files would leave
    // "old a" and stop before c.txt.
    Write_Host_File(Flash() / "D" / "a.txt", "old a");
    Copy_Folder_Files(L"\\NANDFlash\\S\\", L"\\NANDFlash\\D\\");
    EXPECT_EQ(Entry_Names(Flash() / "D"), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(Read_Host_File(Flash() / "D" / "a.txt"), "new a");
}

// Only the exact names "." and ".." count. A name that merely starts with a dot, such as ".x", is
// an ordinary entry that Delete_Folder_Tree has to delete.
TEST_F(Launcher_Files_Test, Is_Dot_Entry) {
    EXPECT_TRUE(Is_Dot_Entry(L"."));
    EXPECT_TRUE(Is_Dot_Entry(L".."));
    EXPECT_FALSE(Is_Dot_Entry(L"..."));
    EXPECT_FALSE(Is_Dot_Entry(L".x"));
    EXPECT_FALSE(Is_Dot_Entry(L""));
}

TEST_F(Launcher_Files_Test, Replace_Folder_Puts_The_New_Folder_In_Place) {
    struct Case {
        const char* name;
        bool target_exists;
        bool source_exists;
        bool previous_left_over;
        bool replaced;
        const char* content_after;  // of the target's file
    };
    // The last row makes the move fail by leaving out the source: the target has then already been
    // renamed to Previous and must come back with its old content.
    const Case cases[] = {
        {"first install", false, true, false, true, "new"},
        {"over an installed folder", true, true, false, true, "new"},
        {"over a left-over previous folder", true, true, true, true, "new"},
        {"a move that fails restores the old folder", true, false, false, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one device root, so the flash is emptied to keep folders of the previous
        // row from counting as a target or a left-over.
        stdfs::remove_all(Flash());
        stdfs::create_directories(Flash());
        if (c.target_exists) Write_Host_File(Flash() / "Target" / "file.txt", "old");
        if (c.source_exists) Write_Host_File(Flash() / "Source" / "file.txt", "new");
        if (c.previous_left_over) Write_Host_File(Flash() / "Previous" / "stale.txt", "stale");
        EXPECT_EQ(
            Replace_Folder(L"\\NANDFlash\\Source\\", L"\\NANDFlash\\Target\\", L"\\NANDFlash\\Previous\\"),
            c.replaced);
        EXPECT_EQ(Read_Host_File(Flash() / "Target" / "file.txt"), c.content_after);
        // The stale file of a left-over Previous must not turn up in the target, so the folder may
        // hold file.txt alone.
        EXPECT_EQ(Entry_Names(Flash() / "Target"), std::vector<std::string>{"file.txt"});
        // Holds for every row: the source has either been renamed to the target or was never
        // created.
        EXPECT_FALSE(stdfs::exists(Flash() / "Source"));
        // Previous is only a waiting place; it is gone after success, and after a failure because
        // it was renamed back.
        EXPECT_FALSE(stdfs::exists(Flash() / "Previous"));
    }
}

// Real processes: the names are compared exactly, and only the first match is ended.
TEST_F(Launcher_Files_Test, Process_Test_And_End_Compare_Names_Exactly) {
    Install_Program("process_sleeper", Root() / "Windows" / "TestWorker.exe");
    platform::testing::Child_Process first((Root() / "Windows" / "TestWorker.exe").string());
    // Waiting for the line "ready" makes sure the child runs its program before a snapshot is
    // taken.
    ASSERT_EQ(first.Read_Line(), "ready");
    platform::testing::Child_Process second((Root() / "Windows" / "TestWorker.exe").string());
    ASSERT_EQ(second.Read_Line(), "ready");

    EXPECT_TRUE(Is_Process_Running(L"TestWorker.exe"));
    EXPECT_FALSE(Is_Process_Running(L"testworker.exe"));
    EXPECT_FALSE(Is_Process_Running(L"TestWorker"));
    // Nothing has this exact name, so neither child is touched and both are still there for the
    // next call.
    EXPECT_FALSE(End_Process(L"TESTWORKER.EXE"));

    EXPECT_TRUE(End_Process(L"TestWorker.exe"));
    // The snapshot is taken to list processes by id, so the lower id is the one ended. The value
    // is an index: 0 stands for `first`, 1 for `second`.
    const int ended_first = first.Pid() < second.Pid() ? 0 : 1;
    platform::testing::Child_Process& ended = ended_first == 0 ? first : second;
    platform::testing::Child_Process& other = ended_first == 0 ? second : first;
    // 128 plus the signal number is the usual exit code of a process ended by a signal; 9 is
    // SIGKILL.
    EXPECT_EQ(ended.Wait(), 128 + 9);
    EXPECT_FALSE(other.Wait(200ms)) << "only the first match is ended";
    EXPECT_TRUE(Is_Process_Running(L"TestWorker.exe"));

    // With one instance left, the second call finds that one, and the last call finds none and
    // returns false.
    EXPECT_TRUE(End_Process(L"TestWorker.exe"));
    EXPECT_EQ(other.Wait(), 128 + 9);
    EXPECT_FALSE(Is_Process_Running(L"TestWorker.exe"));
    EXPECT_FALSE(End_Process(L"TestWorker.exe"));
}

// Two programs whose names differ only in letter case are two programs: the one whose name
// matches is ended, also when the other one comes first in the snapshot.
TEST_F(Launcher_Files_Test, End_Process_Ends_The_Process_It_Found_Not_A_Namesake_In_Other_Case) {
    // Both copies can exist side by side only on a host file system that tells letter case apart;
    // otherwise the second would overwrite the first.
    Install_Program("process_sleeper", Root() / "Windows" / "TestWorker.exe");
    Install_Program("process_sleeper", Root() / "Windows" / "testworker.exe");
    platform::testing::Child_Process upper((Root() / "Windows" / "TestWorker.exe").string());
    ASSERT_EQ(upper.Read_Line(), "ready");
    platform::testing::Child_Process lower((Root() / "Windows" / "testworker.exe").string());
    ASSERT_EQ(lower.Read_Line(), "ready");
    // The later of the two in the snapshot (by id) is the one asked for.
    const bool upper_later = upper.Pid() > lower.Pid();
    // Start order does not fix which id is higher, so the roles are given out by comparing the
    // ids. The namesake then comes first in the snapshot, where a comparison that ignored letter
    // case would pick it.
    platform::testing::Child_Process& wanted = upper_later ? upper : lower;
    platform::testing::Child_Process& namesake = upper_later ? lower : upper;
    const std::wstring wanted_name = upper_later ? L"TestWorker.exe" : L"testworker.exe";

    EXPECT_TRUE(End_Process(wanted_name));
    EXPECT_EQ(wanted.Wait(), 128 + 9);
    // The short wait must run out with the namesake still alive; the snapshot checks below confirm
    // it by name.
    EXPECT_FALSE(namesake.Wait(200ms)) << "the namesake in other letter case was ended";
    EXPECT_TRUE(Is_Process_Running(upper_later ? L"testworker.exe" : L"TestWorker.exe"));
    EXPECT_FALSE(Is_Process_Running(wanted_name));

    // Ends the namesake too, so that no child outlives the test.
    EXPECT_TRUE(End_Process(upper_later ? L"testworker.exe" : L"TestWorker.exe"));
    EXPECT_EQ(namesake.Wait(), 128 + 9);
}

}  // namespace
}  // namespace launcher::testing
