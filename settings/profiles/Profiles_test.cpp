/*
 * Checks where the profile operations put and find folders for each storage medium, language and
 * user, and what they answer on missing or refused input. The fixture lays out three media as
 * folders under a device root and sets a language; a test then logs a user in, writes a data
 * session record if it needs one, and compares the returned paths with the folders that exist.
 * User and language are shared device state, while the settings folder and language_ID() belong to
 * the program, so the reader test checks the two apart. Two tests at the start cover the pure path
 * helpers without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/session/Session_Record.h"
#include "settings/testing/Settings_File_Checks.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

// Returns void because ASSERT_TRUE leaves its function with a plain return. That return ends only
// this helper, not the test that called it. An existing file is replaced, so its size is exactly
// `bytes`.
void Write_File(std::wstring_view device_path, std::size_t bytes) {
    auto host = platform::fs::Host_Path(device_path);
    ASSERT_TRUE(host);
    std::ofstream file(*host, std::ios::binary | std::ios::trunc);
    file << std::string(bytes, 'x');
}

std::uintmax_t File_Size(std::wstring_view device_path) {
    auto host = platform::fs::Host_Path(device_path);
    std::error_code error;
    return host ? std::filesystem::file_size(*host, error) : 0;
}

// A device with its media present and the current language "0409".
class Profiles_Test : public Settings_Test {
protected:
    Profiles_Test() {
        // A medium counts as present when its root folder exists, so later tests can pull one out
        // by removing that folder.
        for (auto root : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(root);
        (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    }

    // The user opens a session on the screen and is the device's current user.
    void Log_In_Name(const std::wstring& name) { ASSERT_TRUE(Session_Record::Screen_Session_Opened(name)); }

    // GoogleTest builds a new fixture for each test, so this object starts fresh each time; the
    // static members of Configuration_Manager do not, which is why the constructor sets the
    // language again.
    Configuration_Manager manager_;
};

TEST(Storage_Roots, CutAtTheLastComponentOfThatName) {
    struct Case {
        std::wstring path, name, expected;
    };
    // The rows fix three rules: the name must match a whole component ("Logan" is not "Log"), only
    // the last match is cut ("Log/Log" keeps its first "Log"), and trailing separators are skipped
    // ("Config/" still matches "Config"). The last row has no match and comes back whole.
    // Separators are returned as they were written, forward or backward.
    const Case cases[] = {
        {L"/NANDFlash/0409/Profiles/tech01/Log", L"Log", L"/NANDFlash/0409/Profiles/tech01/"},
        {L"/NANDFlash/0409/Profiles/Logan/Log", L"Log", L"/NANDFlash/0409/Profiles/Logan/"},
        {L"/NANDFlash/0409/Profiles/Log/Log", L"Log", L"/NANDFlash/0409/Profiles/Log/"},
        {L"/NANDFlash/0409/Profiles/Configurator/Config", L"Config",
         L"/NANDFlash/0409/Profiles/Configurator/"},
        {L"\\SDMemory\\0409\\Profiles\\x\\Log", L"Log", L"\\SDMemory\\0409\\Profiles\\x\\"},
        {L"/NANDFlash/0409/Profiles/x/Config/", L"Config", L"/NANDFlash/0409/Profiles/x/"},
        {L"/NANDFlash/0409/Profiles/Logan", L"Log", L"/NANDFlash/0409/Profiles/Logan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cut_At_Last_Component(c.path, c.name), c.expected) << platform::To_Utf8(c.path);
}

// Storage_Root returns a plain pointer; wrapping it in std::wstring makes EXPECT_EQ compare the
// text instead of addresses. The values 7 and -1 take the default branch.
TEST(Storage_Roots, RootsByStorageValue) {
    EXPECT_EQ(std::wstring(Storage_Root(0)), L"/Hard Disk/");
    EXPECT_EQ(std::wstring(Storage_Root(1)), L"/SDMemory/");
    EXPECT_EQ(std::wstring(Storage_Root(2)), L"/NANDFlash/");
    EXPECT_EQ(std::wstring(Storage_Root(7)), L"/NANDFlash/");
    EXPECT_EQ(std::wstring(Storage_Root(-1)), L"/NANDFlash/");
}

// No record is written here, so there is no storage value to choose a medium by, and the paths
// must still be usable.
TEST_F(Profiles_Test, WithoutADataSessionRecordEveryRootIsTheInternalFlash) {
    EXPECT_EQ(std::wstring(manager_.File_Storage_Memory_Get()), L"/NANDFlash/");
    Log_In_Name(L"tech01");
    EXPECT_EQ(manager_.Get_Log_Path(), L"/NANDFlash/0409/Profiles/tech01/Log");
    // The folders up to the user's, but not "Log" itself.
    EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech01"));
    // Asking for the log path prepares the parent folders only; whoever writes the log has to
    // create "Log".
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech01/Log"));
    // Unlike the log path, the screen path ends in a separator and its last folder is created by
    // the call, so a file name can be appended directly.
    EXPECT_EQ(manager_.Get_Current_Screen_Path(), L"/NANDFlash/0409/Profiles/tech01/Screen_Capture/");
    EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech01/Screen_Capture"));
}

TEST_F(Profiles_Test, LogsGoToTheChosenMediumOrTheInternalFlash) {
    Log_In_Name(L"tech01");
    struct Case {
        std::int32_t storage;
        const wchar_t* removed;  // the medium pulled out, or null
        std::wstring root;
    };
    // Each row gives the stored value, the medium pulled out and the root expected. A chosen
    // medium that is absent falls back to the internal flash. Values outside 0 to 2 are expected
    // on "/Hard Disk/" here, while Storage_Root sends them to "/NANDFlash/"; the two mappings must
    // not be merged.
    const Case cases[] = {
        // clang-format off
        {1, nullptr, L"/SDMemory/"},
        {1, L"/SDMemory", L"/NANDFlash/"},
        {0, nullptr, L"/Hard Disk/"},
        {0, L"/Hard Disk", L"/NANDFlash/"},
        {2, nullptr, L"/NANDFlash/"},
        {7, nullptr, L"/Hard Disk/"},
        {-3, L"/Hard Disk", L"/NANDFlash/"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // An earlier row may have removed a medium, so all three are restored before the next one
        // is pulled.
        for (auto root : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(root);
        if (c.removed != nullptr) {
            auto host = platform::fs::Host_Path(c.removed);
            ASSERT_TRUE(host);
            std::filesystem::remove_all(*host);
        }
        Data_Session_Parameters record;
        record.Storage_Field = c.storage;
        // The record has to be stored before the path calls below, which take the medium from it.
        // ASSERT stops the test here, since after a failed write they would be judged against the
        // wrong row.
        ASSERT_EQ(manager_.Data_Session_Set(record), 0);
        EXPECT_EQ(std::wstring(manager_.File_Storage_Memory_Get()), c.root) << c.storage;
        EXPECT_EQ(manager_.Get_Log_Path(), c.root + L"0409/Profiles/tech01/Log") << c.storage;
        EXPECT_TRUE(Folder_Exists(c.root + L"0409/Profiles/tech01"));
        // The screen path creates folders, which makes it the call most likely to recreate a
        // pulled medium's root by mistake; the check for that comes after it.
        EXPECT_EQ(manager_.Get_Current_Screen_Path(), c.root + L"0409/Profiles/tech01/Screen_Capture/");
        EXPECT_GT(manager_.Remaining_Storage_Space(), 0);
        // A pulled medium is not brought back by a path operation.
        if (c.removed != nullptr) {
            // A root recreated by a path call would make the absent medium look present, and later
            // files would land in a plain folder instead of the fallback.
            EXPECT_FALSE(Folder_Exists(c.removed));
        }
    }
}

// The expected time is free bytes divided by 8 bytes a sample, times the seconds between samples.
// With 8000 bytes free that is 1000 samples: 1000 seconds at one a second, 3,600,000 seconds at
// one an hour.
TEST_F(Profiles_Test, StorageTimeFollowsTheLoggingRate) {
    Data_Session_Parameters record;
    record.Storage_Field = 2;
    record.Logging_Rate_Index = 5;  // period code 7: one sample a second
    ASSERT_EQ(manager_.Data_Session_Set(record), 0);
    // Read after the record is stored, so the figure belongs to the medium that the time is
    // computed for.
    const double free_bytes = static_cast<double>(manager_.Remaining_Storage_Space());
    const double seconds = static_cast<double>(manager_.Remaining_Storage_Time());
    // Free space can change between the two calls, so the check allows one percent plus a fixed
    // 1000 seconds, which is 8000 bytes at this rate.
    EXPECT_NEAR(seconds, free_bytes / 8.0, free_bytes / 8.0 * 0.01 + 1000.0);

    // Only the rate changes; the storage value stays 2, so the free space read above still serves
    // for the second estimate.
    record.Logging_Rate_Index = 13;  // period code 15: one sample an hour
    ASSERT_EQ(manager_.Data_Session_Set(record), 0);
    EXPECT_NEAR(static_cast<double>(manager_.Remaining_Storage_Time()), free_bytes / 8.0 * 3600.0,
                free_bytes / 8.0 * 3600.0 * 0.01 + 1e6);
}

// The user names contain "Log" and "Config" as their beginning. A plain text search for those
// words would cut the path inside the user's own folder name, for example after "Profiles/" in
// "Profiles/Logan/Log".
TEST_F(Profiles_Test, NamesHoldingLogOrConfigKeepTheirFolders) {
    Log_In_Name(L"Logan");
    EXPECT_EQ(manager_.Get_Current_Screen_Path(), L"/NANDFlash/0409/Profiles/Logan/Screen_Capture/");
    Log_In_Name(L"Configurator");
    EXPECT_EQ(manager_.Get_Current_Path(), L"/NANDFlash/0409/Profiles/Configurator/");
    (void)manager_.Set_Current_User_Config_Path();
    std::wstring settings;
    // getCurrentPath hands back the program's settings folder through its argument; it is static,
    // so it shows what the call on manager_ left behind.
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, L"/NANDFlash/0409/Profiles/Configurator/Config");
}

TEST_F(Profiles_Test, ARegistryUserThatIsNoFolderNameIsGuest) {
    // The name is refused as a whole, not trimmed to its last part, and the device stays with the
    // guest user.
    EXPECT_FALSE(Session_Record::Screen_Session_Opened(L"../../registry"));
    EXPECT_EQ(manager_.Get_Log_Path(), L"/NANDFlash/0409/Profiles/GUEST/Log");
    EXPECT_EQ(manager_.Get_Current_Path(), L"/NANDFlash/0409/Profiles/GUEST/");
    EXPECT_EQ(manager_.Get_Default_Profile_Path(1), L"/SDMemory/0409/Profiles/GUEST");
    // From "/NANDFlash/0409/Profiles/" the two ".." steps lead to "/NANDFlash/registry", so that
    // is where a folder would appear if the name had been used.
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/registry"));
}

// Every program reads the paths while others change the device's language and user: a read gives
// what holds now, and leaves the program's own settings folder and language where its own
// operations put them (a reader that moved them would write its user's settings into another's
// folder, or under a language the device left).
TEST_F(Profiles_Test, ReadersFollowAnotherProgramsChangesAndMoveNothingOfTheirOwn) {
    Log_In_Name(L"tech01");
    const std::wstring own_folder = L"/NANDFlash/0409/Profiles/tech01/Config";
    auto other = Peer({"language-set", "040C"});
    // Waiting for the peer's line makes sure that it has stored "040C" before any reader runs;
    // without it the expected paths would depend on timing.
    ASSERT_EQ(Next_Line(other), "set");
    // The device now has user "anna" and language "040C", while this program's own folder is still
    // meant to be tech01's.
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"anna"));

    struct Case {
        const char* reader;
        std::function<std::wstring()> read;
        std::wstring expected;
    };
    // The expected values mix no old and new state: each path that names a user or a language uses
    // the device's present one. The guest's config path follows the language but not the user.
    const Case cases[] = {
        {"Get_Current_Path", [&] { return manager_.Get_Current_Path(); }, L"/NANDFlash/040C/Profiles/anna/"},
        {"Get_Default_Profile_Path", [&] { return manager_.Get_Default_Profile_Path(1); },
         L"/SDMemory/040C/Profiles/anna"},
        {"Get_Current_Language_ID",
         [] {
             std::wstring code;
             (void)Configuration_Manager::Get_Current_Language_ID(code);
             return code;
         },
         L"040C"},
        {"Current_Language_Code", [] { return Configuration_Manager::Current_Language_Code(); }, L"040C"},
        {"Get_Current_User_Path",
         [&] {
             std::wstring name;
             return manager_.Get_Current_User_Path(name);
         },
         L"anna"},
        {"Get_Profile_Path", [] { return Configuration_Manager::Get_Profile_Path(true); },
         L"/SDMemory/040C/Profiles"},
        {"Get_Default_User_Config_Path", [] { return Configuration_Manager::Get_Default_User_Config_Path(); },
         L"/NANDFlash/040C/Profiles/GUEST/Config"},
        {"Get_Log_Path", [&] { return manager_.Get_Log_Path(); }, L"/NANDFlash/040C/Profiles/anna/Log"},
        {"Get_Current_Screen_Path", [&] { return manager_.Get_Current_Screen_Path(); },
         L"/NANDFlash/040C/Profiles/anna/Screen_Capture/"},
    };
    for (const auto& c : cases) {
        // Names the reader in a failure message, since the rows share the same checks.
        SCOPED_TRACE(c.reader);
        // This program last stored "0409" and works in tech01's folder.
        Configuration_Manager::language_ID() = L"0409";
        // Set again for every row, so that a reader which moves the folder or language fails in
        // its own row and does not spoil the next.
        Configuration_Manager::setCurrentPath(own_folder);
        EXPECT_EQ(c.read(), c.expected);
        std::wstring folder;
        Configuration_Manager::getCurrentPath(folder);
        // The reader may return the right path and still have changed the program's state, so both
        // the folder and the language are compared after the call.
        EXPECT_EQ(folder, own_folder);
        EXPECT_EQ(Configuration_Manager::language_ID(), L"0409");
    }

    // The operation that follows the device moves the settings folder.
    EXPECT_TRUE(manager_.Set_Current_User_Config_Path());
    std::wstring folder;
    Configuration_Manager::getCurrentPath(folder);
    EXPECT_EQ(folder, L"/NANDFlash/040C/Profiles/anna/Config");
}

TEST_F(Profiles_Test, ProfilePathsByMedium) {
    Log_In_Name(L"tech01");
    EXPECT_EQ(manager_.Get_Default_Profile_Path(0), L"/Hard Disk/0409/Profiles/tech01");
    EXPECT_EQ(manager_.Get_Default_Profile_Path(1), L"/SDMemory/0409/Profiles/tech01");
    EXPECT_EQ(manager_.Get_Default_Profile_Path(2), L"/NANDFlash/0409/Profiles/tech01");
    // A number that names no medium falls back to the internal flash.
    EXPECT_EQ(manager_.Get_Default_Profile_Path(9), L"/NANDFlash/0409/Profiles/tech01");
    // The flag chooses between the SD card and the hard disk only; the internal flash cannot be
    // asked for this way, and the path stops before the user's folder.
    EXPECT_EQ(Configuration_Manager::Get_Profile_Path(true), L"/SDMemory/0409/Profiles");
    EXPECT_EQ(Configuration_Manager::Get_Profile_Path(false), L"/Hard Disk/0409/Profiles");
    EXPECT_EQ(Configuration_Manager::Get_Default_User_Config_Path(),
              L"/NANDFlash/0409/Profiles/GUEST/Config");
    // With nobody logged in the guest's settings folder, which does not exist yet.
    Session_Record::Screen_Log_Out_Began();
    // Logging out takes two steps, begun and then ended; both are needed here before the guest is
    // expected.
    Session_Record::Screen_Log_Out_Ended();
    Configuration_Manager guest;
    // The result tells whether the folder was still missing, not whether the call worked: true
    // here, and false below once the folder has been made. The settings path is set while the
    // folder does not exist.
    EXPECT_TRUE(guest.Set_Current_User_Config_Path());
    std::wstring settings;
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, L"/NANDFlash/0409/Profiles/GUEST/Config");
    Make_Folders(settings);
    EXPECT_FALSE(guest.Set_Current_User_Config_Path());
}

TEST_F(Profiles_Test, ConfigDirectoryOfANewAndOfAnExistingUser) {
    // The index -1 stands for the current language, here "0409", as the folders checked next show.
    EXPECT_EQ(manager_.Create_Config_Directory(L"tech01", -1), 0);
    // The entries of User_Sub_Folders begin with a separator, so they are appended to the user's
    // folder directly.
    for (auto sub : User_Sub_Folders)
        EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech01" + std::wstring(sub)));
    EXPECT_EQ(File_Size(L"/NANDFlash/0409/Messages.txt") > 0, true);

    // Again: -1, and the message file is rewritten all the same.
    ASSERT_TRUE(platform::fs::Delete_File(L"/NANDFlash/0409/Messages.txt"));
    // With one sub-folder taken away, the second call shows that an existing user's folders are
    // left as they are, not completed.
    ASSERT_TRUE(platform::fs::Remove_Directory(L"/NANDFlash/0409/Profiles/tech01/Diagnostics"));
    EXPECT_EQ(manager_.Create_Config_Directory(L"tech01", -1), -1);
    EXPECT_GT(File_Size(L"/NANDFlash/0409/Messages.txt"), 0u);
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech01/Diagnostics"));

    // No name: the language's folders only.
    EXPECT_EQ(manager_.Create_Config_Directory(L"", -1), 0);

    // Names that are no single folder, and languages not in the list, create nothing.
    for (const std::wstring name : {L"../escape", L"a/b", L"a\\b", L"x;y", L".."}) {
        // Each name holds a separator, a semicolon or a parent step, and must be refused before
        // any folder is made.
        EXPECT_EQ(manager_.Create_Config_Directory(name, -1), User_Invalid_Input) << platform::To_Utf8(name);
    }
    // These are the places the names would reach: "../escape" climbs from "Profiles" to "0409",
    // and "a/b" would leave a folder "a" under "Profiles".
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/escape"));
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/a"));
    // Valid indexes run from 0 to the count less one, so the count itself is the first one
    // refused.
    const int past_the_list = static_cast<int>(Configuration_Manager::Installed_Language_Count());
    EXPECT_EQ(manager_.Create_Config_Directory(L"tech02", past_the_list), User_Invalid_Input);
    // Of the negative indexes -1 has a meaning of its own; -2 is refused like an index past the
    // end.
    EXPECT_EQ(manager_.Create_Config_Directory(L"tech02", -2), User_Invalid_Input);
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/tech02"));
}

TEST_F(Profiles_Test, ConfigDirectoryWithoutALanguageSetsEnglish) {
    platform::testing::Temp_Device_Root never_given_a_language;
    // The new device root starts without what the fixture prepared, so the registry and the flash
    // folder are set up again before the call.
    ASSERT_TRUE(platform::registry::Provision());
    Make_Folders(L"/NANDFlash");
    EXPECT_EQ(Configuration_Manager{}.Create_Config_Directory(L"GUEST", -1), 0);
    std::wstring code;
    (void)Configuration_Manager::Get_Current_Language_ID(code);
    EXPECT_EQ(code, L"0409");
    EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/GUEST/Config"));
}

TEST_F(Profiles_Test, UserDirectoriesOnTheChosenMedium) {
    // The second argument is the storage value and the third the language index, with -1 again for
    // the current language.
    EXPECT_EQ(manager_.Create_User_Directories(L"tech01", 1, -1), 0);
    EXPECT_TRUE(Folder_Exists(L"/SDMemory/0409/Profiles/tech01/Log"));
    EXPECT_GT(File_Size(L"/SDMemory/0409/Messages.txt"), 0u);
    // Every time, also for an existing user.
    ASSERT_TRUE(platform::fs::Remove_Directory(L"/SDMemory/0409/Profiles/tech01/Log"));
    // Returns 0 for an existing user and restores the missing folder, where
    // Create_Config_Directory answers -1 and restores nothing.
    EXPECT_EQ(manager_.Create_User_Directories(L"tech01", 1, -1), 0);
    EXPECT_TRUE(Folder_Exists(L"/SDMemory/0409/Profiles/tech01/Log"));
    EXPECT_EQ(manager_.Create_User_Directories(L"tech01", 0, -1), 0);
    EXPECT_TRUE(Folder_Exists(L"/Hard Disk/0409/Profiles/tech01/Diagnostics"));
    EXPECT_EQ(manager_.Create_User_Directories(L"../x", 2, -1), User_Invalid_Input);
}

TEST_F(Profiles_Test, RecursiveFoldersStopBeforeTheLastName) {
    // The text after the last separator is taken as a file name and not created, so a caller can
    // pass the full path of a file it is about to write.
    EXPECT_EQ(Configuration_Manager::Create_Recursive_Folders(L"/SDMemory/0409/Profiles/GUEST/Log"), 0);
    EXPECT_TRUE(Folder_Exists(L"/SDMemory/0409/Profiles/GUEST"));
    EXPECT_FALSE(Folder_Exists(L"/SDMemory/0409/Profiles/GUEST/Log"));
    // A trailing separator makes the last name a folder too, so "b" is created; backslashes work
    // like forward ones.
    EXPECT_EQ(Configuration_Manager::Create_Recursive_Folders(L"\\Hard Disk\\a\\b\\"), 0);
    EXPECT_TRUE(Folder_Exists(L"/Hard Disk/a/b"));
    // Existing folders are no failure.
    EXPECT_EQ(Configuration_Manager::Create_Recursive_Folders(L"/SDMemory/0409/Profiles/GUEST/Log/"), 0);
    EXPECT_TRUE(Folder_Exists(L"/SDMemory/0409/Profiles/GUEST/Log"));
}

TEST_F(Profiles_Test, FoldersFilesAndReplacing) {
    Write_File(L"/NANDFlash/file.txt", 3);
    EXPECT_EQ(Configuration_Manager::Directory_Exists(L"/NANDFlash"), 1);
    // Letter case and a trailing separator make no difference to the answer.
    EXPECT_EQ(Configuration_Manager::Directory_Exists(L"/nandflash/"), 1);
    EXPECT_EQ(Configuration_Manager::Directory_Exists(L"/NANDFlash/file.txt"), 0);
    EXPECT_EQ(Configuration_Manager::Directory_Exists(L"/Nothing"), 0);
    EXPECT_EQ(Configuration_Manager::Directory_Exists(nullptr), 0);
    EXPECT_EQ(Configuration_Manager::Is_File_Exists(L"/NANDFlash/file.txt"), 1);
    // A folder also counts as existing here, so this call cannot tell a file from a folder;
    // Directory_Exists can.
    EXPECT_EQ(Configuration_Manager::Is_File_Exists(L"/SDMemory/"), 1);
    EXPECT_EQ(Configuration_Manager::Is_File_Exists(L"/NANDFlash/none.txt"), 0);
    EXPECT_EQ(Configuration_Manager::Is_File_Exists(nullptr), 0);

    std::wstring path = Configuration_Manager::Get_Default_User_Config_Path();
    EXPECT_TRUE(Configuration_Manager::String_Replace(path, L"GUEST", L"tech01"));
    EXPECT_EQ(path, L"/NANDFlash/0409/Profiles/tech01/Config");
    std::wstring twice = L"GUEST/GUEST";
    EXPECT_TRUE(Configuration_Manager::String_Replace(twice, L"GUEST", L"a"));
    // Only the first occurrence is replaced, in place. When nothing matches, the call below
    // returns false and leaves the text alone.
    EXPECT_EQ(twice, L"a/GUEST");
    EXPECT_FALSE(Configuration_Manager::String_Replace(twice, L"none", L"b"));
    EXPECT_EQ(twice, L"a/GUEST");
}

TEST_F(Profiles_Test, DirectorySizeAndFileTimes) {
    Make_Folders(L"/NANDFlash/logs/sub");
    Write_File(L"/NANDFlash/logs/a.csv", 1024);
    Write_File(L"/NANDFlash/logs/b.csv", 512);
    // Filled beforehand so that the failure checks below can tell an untouched argument from one
    // that was cleared.
    std::wstring size = L"unchanged", date = L"unchanged";
    EXPECT_TRUE(Configuration_Manager::GetDirectorySize(L"/NANDFlash/logs", size, date));
    // 1024 + 512 = 1536 bytes, divided by 1024 gives 1.5, printed with six decimals.
    EXPECT_EQ(size, L"1.500000 KB");
    ASSERT_EQ(date.size(), 17u) << platform::To_Utf8(date);
    // Seventeen characters: a date of ten, two spaces and a time of five.
    EXPECT_EQ(date.substr(10, 2), L"  ");
    EXPECT_EQ(date[2], L'/');

    Make_Folders(L"/NANDFlash/empty");
    EXPECT_TRUE(Configuration_Manager::GetDirectorySize(L"/NANDFlash/empty", size, date));
    // An empty folder is a success with size zero; only a missing one returns false.
    EXPECT_EQ(size, L"0.000000 KB");

    size = L"unchanged";
    date = L"unchanged";
    EXPECT_FALSE(Configuration_Manager::GetDirectorySize(L"/NANDFlash/missing", size, date));
    EXPECT_EQ(size, L"unchanged");
    EXPECT_EQ(date, L"unchanged");

    std::wstring written = L"unchanged";
    EXPECT_EQ(Configuration_Manager::GetLastWriteTime(L"/NANDFlash/logs/a.csv", written, 0), 0);
    ASSERT_EQ(written.size(), 17u);
    EXPECT_NE(written, L"unchanged");
    written = L"unchanged";
    // The result is 0 for a missing file and for a folder as well, so a caller can learn that no
    // time was found only from the text staying unchanged.
    EXPECT_EQ(Configuration_Manager::GetLastWriteTime(L"/NANDFlash/logs/none.csv", written, 0), 0);
    EXPECT_EQ(Configuration_Manager::GetLastWriteTime(L"/NANDFlash/logs/sub", written, 0), 0);
    EXPECT_EQ(written, L"unchanged");
}

TEST_F(Profiles_Test, FreeSpaceOfTheStorageMedium) {
    EXPECT_GT(manager_.Remaining_Storage_Space(), 0);
    // Without a data session record the fastest logging interval counts: 8 ms per 8-byte sample,
    // so about one second of logging per kilobyte.
    const std::int64_t seconds = manager_.Remaining_Storage_Time();
    // The tolerance below grows with `seconds`, so a positive value is required first.
    EXPECT_GT(seconds, 0);
    EXPECT_NEAR(static_cast<double>(seconds),
                static_cast<double>(manager_.Remaining_Storage_Space()) / 1000.0,
                static_cast<double>(seconds) * 0.01 + 1000.0);
    EXPECT_EQ(manager_.Memory_Wrap_Set(false), 0);
}

}  // namespace
}  // namespace Param_Store::testing
