/*
 * Checks copying and deleting stored files on a folder tree that stands for the device's media.
 * SetUp makes the three media roots and fills a log folder on the card and one on the stick with
 * the same seven files; the tests then call Utility_Manager and compare what the folders hold. The
 * return value alone says little, since 0 also stands for nothing copied or deleted, so the
 * folders are looked at too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Utility_Manager.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace {

// The files of a folder as the file system lists them.
std::set<std::string> Files_Of(std::wstring_view folder) {
    std::set<std::string> names;
    for (const auto& entry : platform::fs::Find_Files(std::wstring(folder) + L"\\*")) {
        // Sub-folders are left out, so a folder that holds nothing but a sub-folder counts as
        // empty, which the delete test relies on.
        if ((entry.attributes & platform::fs::Attribute_Directory) == 0)
            names.insert(platform::To_Utf8(entry.name));
    }
    return names;
}

class Storage_Media_Test : public core_test::Device_Root_Test {
protected:
    // The roots must exist before a copy, because a medium whose root is missing gives -1.
    void SetUp() override {
        for (auto root : {L"\\NANDFlash", L"\\SDMemory", L"\\Hard Disk"}) Make_Folders(root);
        Fill(L"\\SDMemory\\A\\B\\Log");
        Fill(L"\\Hard Disk\\C\\Log");
    }

    void Fill(std::wstring_view folder) {
        Make_Folders(folder);
        // The names probe the kind test: b.CSV fails by its letter case, d.doc has no copied kind,
        // and e.txt.bak passes because .txt may stand anywhere in the name. A file holds its own
        // name, so a copy is known by its content.
        for (auto name : {"a.csv", "b.CSV", "c.bin", "d.doc", "e.txt.bak", "f.jpg", "g.txt"}) {
            Write_File(std::wstring(folder) + L"\\" + platform::From_Utf8(name), name);
        }
    }

    Utility_Manager utility_;
};

const std::set<std::string> Copied = {"a.csv", "c.bin", "e.txt.bak", "f.jpg", "g.txt"};

TEST_F(Storage_Media_Test, AFolderGoesToTheMediumOfEachCode) {
    struct Case {
        std::wstring source;
        int media;
        std::wstring target;
    };
    // The first part of the source path names the medium and is dropped, so /SDMemory/A/B/Log
    // lands in A\B\Log under the target root. Codes 2, 3 and -1 all reach the default root,
    // \NANDFlash.
    const Case cases[] = {
        {L"/SDMemory/A/B/Log", 0, L"\\Hard Disk\\A\\B\\Log"},
        {L"/Hard Disk/C/Log", 1, L"\\SDMemory\\C\\Log"},
        {L"/SDMemory/A/B/Log", 2, L"\\NANDFlash\\A\\B\\Log"},
        {L"/SDMemory/A/B/Log", 3, L"\\NANDFlash\\A\\B\\Log"},
        {L"/SDMemory/A/B/Log", -1, L"\\NANDFlash\\A\\B\\Log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utility_.Copy_Folder_Files(c.source, c.media), 0) << c.media;
        EXPECT_EQ(Files_Of(c.target), Copied) << c.media;
    }
    EXPECT_EQ(Read_File(L"\\Hard Disk\\A\\B\\Log\\a.csv"), "a.csv");
}

TEST_F(Storage_Media_Test, AnExistingTargetFileIsReplaced) {
    Make_Folders(L"\\Hard Disk\\A\\B\\Log");
    // This is longer than the new content, so a copy that overwrote only the first bytes would
    // leave a tail and fail the comparison.
    Write_File(L"\\Hard Disk\\A\\B\\Log\\a.csv", "old and longer");
    ASSERT_EQ(utility_.Copy_Folder_Files(L"/SDMemory/A/B/Log", 0), 0);
    EXPECT_EQ(Read_File(L"\\Hard Disk\\A\\B\\Log\\a.csv"), "a.csv");
    ASSERT_EQ(utility_.Copy_Stored_File(L"/SDMemory/A/B/Log", 0, L"g.txt"), 0);
    EXPECT_EQ(Read_File(L"\\Hard Disk\\A\\B\\Log\\g.txt"), "g.txt");
}

TEST_F(Storage_Media_Test, AMissingMediumGivesMinusOneAndCreatesNothing) {
    Fill(L"\\NANDFlash\\A\\B\\Log");
    std::filesystem::remove_all(root_.Path() / "Hard Disk");  // the stick pulled
    std::filesystem::remove_all(root_.Path() / "SDMemory");   // the card pulled
    // The medium is looked for before the target folders are made, so a refused copy leaves no
    // folder behind.
    EXPECT_EQ(utility_.Copy_Folder_Files(L"/NANDFlash/A/B/Log", 1), -1);
    EXPECT_EQ(utility_.Copy_Stored_File(L"/NANDFlash/A/B/Log", 1, L"a.csv"), -1);
    EXPECT_EQ(utility_.Copy_Folder_Files(L"/NANDFlash/A/B/Log", 0), -1);
    EXPECT_FALSE(Exists(L"\\SDMemory"));
    EXPECT_FALSE(Exists(L"\\Hard Disk"));
}

TEST_F(Storage_Media_Test, AMissingSourceCopiesNothing) {
    // The folder copy creates nothing; the single-file copy has made the folders by then.
    EXPECT_EQ(utility_.Copy_Folder_Files(L"/SDMemory/X/Y", 0), 0);
    EXPECT_FALSE(Exists(L"\\Hard Disk\\X"));
    EXPECT_EQ(utility_.Copy_Stored_File(L"/SDMemory/X/Y", 0, L"a.csv"), 0);
    EXPECT_TRUE(Exists(L"\\Hard Disk\\X\\Y"));
    EXPECT_TRUE(Files_Of(L"\\Hard Disk\\X\\Y").empty());
    // Copy_Files_To_Folder tells whether the source listing had entries, 0 for none and 1
    // otherwise; Copy_Folder_Files discards that value.
    EXPECT_EQ(utility_.Copy_Files_To_Folder(L"/SDMemory/Z", L"\\Hard Disk\\"), 0);
    EXPECT_EQ(utility_.Copy_Files_To_Folder(L"/SDMemory/A/B/Log", L"\\Hard Disk\\"), 1);
}

TEST_F(Storage_Media_Test, OneFileByItsExactName) {
    EXPECT_EQ(utility_.Copy_Stored_File(L"/SDMemory/A/B/Log", 0, L"c.bin"), 0);
    EXPECT_EQ(Files_Of(L"\\Hard Disk\\A\\B\\Log"), std::set<std::string>{"c.bin"});
    // Not a copied kind, another letter case, no such file: nothing, and still 0.
    EXPECT_EQ(utility_.Copy_Stored_File(L"/SDMemory/A/B/Log", 0, L"b.CSV"), 0);
    EXPECT_EQ(utility_.Copy_Stored_File(L"/SDMemory/A/B/Log", 0, L"C.bin"), 0);
    EXPECT_EQ(utility_.Copy_Stored_File(L"/SDMemory/A/B/Log", 0, L"none.csv"), 0);
    EXPECT_EQ(Files_Of(L"\\Hard Disk\\A\\B\\Log"), std::set<std::string>{"c.bin"});
}

TEST_F(Storage_Media_Test, FolderPathsUnderARoot) {
    EXPECT_EQ(utility_.Create_Storage_Folder(L"/SDMemory/A/B/Log", 0), L"\\Hard Disk\\A\\B\\Log\\");
    EXPECT_TRUE(Exists(L"\\Hard Disk\\A\\B\\Log"));
    // Doubled and trailing separators give no empty parts: this path splits into SDMemory and Q,
    // and only Q is added to the root.
    EXPECT_EQ(utility_.Create_Folder_Path(L"//SDMemory//Q//", L"\\NANDFlash\\"), L"\\NANDFlash\\Q\\");
    EXPECT_EQ(utility_.Create_Folder_Path(L"\\SDMemory\\R", L"\\NANDFlash\\"), L"\\NANDFlash\\R\\");
    // A lone medium name, like an empty path, leaves nothing to add, so the root comes back
    // unchanged.
    EXPECT_EQ(utility_.Create_Folder_Path(L"SDMemory", L"\\NANDFlash\\"), L"\\NANDFlash\\");
    EXPECT_EQ(utility_.Create_Folder_Path(L"", L"\\NANDFlash\\"), L"\\NANDFlash\\");
}

TEST_F(Storage_Media_Test, DeletesAFileOrTheFilesOfAFolder) {
    Make_Folders(L"\\SDMemory\\A\\B\\Log\\Sub");
    Write_File(L"\\SDMemory\\A\\B\\Log\\Sub\\kept.csv", "x");
    EXPECT_EQ(utility_.Delete_Stored_Files(L"/SDMemory/A/B/Log/f.jpg"), 0);
    auto expected = std::set<std::string>{"a.csv", "b.CSV", "c.bin", "d.doc", "e.txt.bak", "g.txt"};
    EXPECT_EQ(Files_Of(L"\\SDMemory\\A\\B\\Log"), expected);

    // The path ends in none of .csv, .txt and .jpg, so it is taken as a folder, and there the
    // files go whatever their kind, b.CSV and d.doc included.
    EXPECT_EQ(utility_.Delete_Stored_Files(L"/SDMemory/A/B/Log"), 0);
    EXPECT_TRUE(Files_Of(L"\\SDMemory\\A\\B\\Log").empty());
    EXPECT_TRUE(Exists(L"\\SDMemory\\A\\B\\Log\\Sub\\kept.csv"));
    EXPECT_EQ(utility_.Delete_Stored_Files(L"/SDMemory/none"), 0);
}

TEST_F(Storage_Media_Test, ConfigFilesOfAUserInTheCurrentLanguage) {
    // Both users get the same two files in both languages, so a deletion that strayed to the other
    // user or language would show as a count below 2.
    for (auto language : {L"0409", L"040C"}) {
        for (auto user : {L"anna", L"bert"}) {
            std::wstring folder =
                std::wstring(L"\\NANDFlash\\") + language + L"\\profiles\\" + user + L"\\Config";
            Make_Folders(folder);
            Write_File(folder + L"\\ChannelConf.txt", "c");
            Write_File(folder + L"\\TriggerConf.txt", "t");
        }
    }
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"040C"), 0);
    EXPECT_EQ(utility_.Delete_Config_Files(L"anna"), 0);
    EXPECT_TRUE(Files_Of(L"\\NANDFlash\\040C\\profiles\\anna\\Config").empty());
    EXPECT_TRUE(Exists(L"\\NANDFlash\\040C\\profiles\\anna\\Config"));
    EXPECT_EQ(Files_Of(L"\\NANDFlash\\040C\\profiles\\bert\\Config").size(), 2u);
    EXPECT_EQ(Files_Of(L"\\NANDFlash\\0409\\profiles\\anna\\Config").size(), 2u);

    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"), 0);
    EXPECT_EQ(utility_.Delete_Config_Files(L"anna"), 0);
    EXPECT_TRUE(Files_Of(L"\\NANDFlash\\0409\\profiles\\anna\\Config").empty());
    EXPECT_EQ(Files_Of(L"\\NANDFlash\\0409\\profiles\\bert\\Config").size(), 2u);
}

TEST_F(Storage_Media_Test, AUserNameNeverReachesAnotherFolder) {
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"), 0);
    Make_Folders(L"\\NANDFlash\\0409\\profiles\\Config");
    Write_File(L"\\NANDFlash\\0409\\profiles\\Config\\keep.txt", "k");
    Make_Folders(L"\\NANDFlash\\0409\\profiles\\bert\\Config");
    Write_File(L"\\NANDFlash\\0409\\profiles\\bert\\Config\\keep.txt", "k");
    // "." and the empty name would turn the path into profiles\Config, and the two names with bert
    // would resolve to bert's folder, so a keep.txt stands in both places. A refused name returns
    // 0 as a deletion does; only the files tell them apart.
    for (auto name : {L"..", L".", L"", L"bert/../bert", L"x\\..\\bert"}) {
        EXPECT_EQ(utility_.Delete_Config_Files(name), 0);
    }
    EXPECT_TRUE(Exists(L"\\NANDFlash\\0409\\profiles\\Config\\keep.txt"));
    EXPECT_TRUE(Exists(L"\\NANDFlash\\0409\\profiles\\bert\\Config\\keep.txt"));
}

}  // namespace
