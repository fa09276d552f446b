/*
 * Runs the installed-language list through its whole life on temporary devices: built on a first
 * start, read from and written to its text file, extended with a new language, and used to set the
 * current language and its settings folder. Tests put raw bytes in the list file with a helper,
 * call the managers, then split the resulting files into lines and fields to compare them exactly.
 * The list, the current language and the current path are reached through static calls, so a
 * change made through one manager object shows through another. A folder has to be made before a
 * file is written into it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/Record_Text.h"
#include "settings/language_list/Built_In_Languages.h"
#include "settings/messages/Default_Language_Table.h"
#include "settings/testing/Settings_File_Checks.h"
#include "settings/testing/Settings_Test_Support.h"
#include "settings/users/Credentials.h"

namespace Param_Store::testing {
namespace {

constexpr std::wstring_view List_File = L"/NANDFlash/Lang_Default.txt";

// Binary mode keeps each "\r\n" as given, and trunc drops what the file held before. The stream
// creates no folders, so the parent has to exist. ASSERT_TRUE ends only this helper, and the
// calling test goes on after its failure.
void Write_File(std::wstring_view device_path, const std::string& bytes) {
    auto host = platform::fs::Host_Path(device_path);
    ASSERT_TRUE(host);
    std::ofstream file(*host, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Cuts at each "\r\n" and leaves the line end out, so "a\r\n\r\n" gives "a" and "", and an empty
// text gives no lines. Bytes after the last line end are not returned but fail the test, which
// makes each caller also check that the file ends with a complete line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// The text after the last ';' is a field too, even when empty. A list line such as
// "0409;English;kavri;X;1;" therefore gives six fields, the sixth empty, while a line without a
// closing ';' gives just its values.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = line.find(';'); at != std::string::npos; at = line.find(';', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The arguments stand in the order of the fields in a list line: code, name, administrator,
// password, current mark.
Locale_Parameters Language(std::wstring code, std::wstring name, std::wstring admin, std::wstring password,
                           std::wstring mark) {
    return Locale_Parameters{std::move(code), std::move(name), std::move(admin), std::move(password),
                             std::move(mark)};
}

class Language_List_Test : public Settings_Test {
protected:
    Configuration_Manager manager_;
};

// A process keeps the languages, the language and the settings folder of the device it runs on; a
// process on another device (the next test of a suite) counts that device's languages, not the
// first's, and starts with neither language nor folder.
TEST_F(Language_List_Test, AnotherDeviceRootHasItsOwnLanguages) {
    Make_Folders(L"/NANDFlash");
    Write_File(List_File, "0409;English;kavri;X;1;\r\n040C;French;qz;X;0;\r\n");
    ASSERT_EQ(Configuration_Manager::Installed_Language_Count(), 2u);
    ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(L"040C"), Registry_Success);
    Configuration_Manager::setCurrentPath(L"/NANDFlash/040C/Profiles/qz/Config");
    {
        // The second device root lasts until the end of this block. After it the first device's
        // values are expected again, so the switch must not have overwritten them.
        platform::testing::Temp_Device_Root other;
        ASSERT_TRUE(platform::registry::Provision());
        Make_Folders(L"/NANDFlash");
        Write_File(List_File, "0409;English;kavri;X;1;\r\n0410;Italian;a;X;0;\r\n0413;German;ywo;X;0;\r\n");
        EXPECT_EQ(Configuration_Manager::Installed_Language_Count(), 3u);
        EXPECT_EQ(Configuration_Manager::language_ID(), L"");
        // A value that is not empty beforehand proves that the call wrote an empty path and did
        // not just leave the string alone.
        std::wstring folder = L"unchanged";
        Configuration_Manager::getCurrentPath(folder);
        EXPECT_EQ(folder, L"");
    }
    EXPECT_EQ(Configuration_Manager::Installed_Language_Count(), 2u);
    EXPECT_EQ(Configuration_Manager::language_ID(), L"040C");
}

TEST_F(Language_List_Test, FirstStartOnAnEmptyDeviceBuildsEveryLanguage) {
    const auto list = manager_.Initialize_Language_List();
    ASSERT_EQ(list.size(), 9u);

    const auto lines = Lines(Read_File(List_File));
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line i of the file, entry i of the returned list and built-in language i must be the
        // same language; the loop relies on this shared order.
        const auto& built_in = Built_In_Languages[i];
        const auto fields = Fields(lines[i]);
        // Five values and the empty field after the closing ';'. The assertion also guards the
        // indexing up to fields[5] below.
        ASSERT_EQ(fields.size(), 6u) << lines[i];
        EXPECT_EQ(platform::From_Utf8(fields[0]), built_in.code);
        EXPECT_EQ(platform::From_Utf8(fields[1]), built_in.name);
        EXPECT_EQ(platform::From_Utf8(fields[4]), built_in.current_mark);
        EXPECT_EQ(fields[5], "");
        // The administrator's password is written as its stored form only.
        EXPECT_TRUE(Is_Password_Hash(platform::From_Utf8(fields[3]))) << lines[i];
        EXPECT_EQ(list[i].Admin_Password, platform::From_Utf8(fields[3]));
        EXPECT_EQ(list[i].Language_Code, built_in.code);
    }
    EXPECT_EQ(list[0].Admin_Name, L"kavri");
    EXPECT_TRUE(Verify_Password(L"brisk", list[0].Admin_Password));
    EXPECT_EQ(list[3].Admin_Name, L"ywo");
    EXPECT_EQ(list[6].Admin_Name, L"山川花");
    EXPECT_TRUE(Verify_Password(L"山川花", list[6].Admin_Password));
    // Searches the whole file, so the clear password may not turn up in any field of any line.
    EXPECT_EQ(Read_File(List_File).find("brisk"), std::string::npos);

    std::wstring code;
    (void)Configuration_Manager::Get_Current_Language_ID(code);
    EXPECT_EQ(code, L"0409");

    // Each language gets its own profiles, with folders for its administrator and for GUEST, and a
    // user file that lists the administrator alone.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::wstring folder = L"/NANDFlash/" + list[i].Language_Code;
        EXPECT_TRUE(Folder_Exists(folder + L"/Profiles/" + list[i].Admin_Name + L"/Config"));
        EXPECT_TRUE(Folder_Exists(folder + L"/Profiles/GUEST/Diagnostics"));
        const auto users = Lines(Read_File(folder + L"/Profiles/UserConf.txt"));
        ASSERT_EQ(users.size(), 1u);
        const auto user = Fields(users[0]);
        ASSERT_EQ(user.size(), 4u);
        EXPECT_EQ(platform::From_Utf8(user[0]), list[i].Admin_Name);
        // The user file has to carry the very same stored password as the language list. A second
        // hash of the same password could differ in text and would fail here.
        EXPECT_EQ(platform::From_Utf8(user[1]), list[i].Admin_Password);
        EXPECT_EQ(user[2], "0");
        EXPECT_EQ(user[3], "1");
        // The message file of the language's own block.
        const auto* block = settings::messages::Default_Language_Block(static_cast<int>(i));
        // Stops the test before the null block would be dereferenced in the comparison below.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Read_File(folder + L"/Messages.txt"), settings::messages::Format_Messages_File(*block))
            << platform::To_Utf8(folder);
    }

    // A later start (here: another process) reads the file and creates nothing.
    ASSERT_TRUE(platform::fs::Delete_File(L"/NANDFlash/0413/Messages.txt"));
    // The message file was deleted just before, so a start that wrongly counted as the first would
    // create it again. A separate process is needed because this one already has the list loaded.
    auto later = platform::testing::Child_Process("settings_users_peer", {"first-start"});
    EXPECT_EQ(Next_Line(later), "languages 9");
    EXPECT_EQ(later.Wait(), 0);
    EXPECT_EQ(Read_File(L"/NANDFlash/0413/Messages.txt"), "<missing>");
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    EXPECT_EQ(Configuration_Manager::Language_List().size(), 9u);

    // The administrator of the current language logs in; another language has its own.
    User_Parameter_List users;
    EXPECT_TRUE(manager_.Initialize_User(users));
    EXPECT_EQ(manager_.User_Login(L"kavri", L"brisk"), 0);
    (void)Configuration_Manager::Set_Current_Language_ID(L"0411");
    // This manager loads its users after the switch to 0411, so the names it accepts are those of
    // that language: the pair that logged in above is refused, and the administrator of list entry
    // 6 gets in.
    Configuration_Manager japanese;
    EXPECT_TRUE(japanese.Initialize_User(users));
    EXPECT_EQ(japanese.User_Login(L"kavri", L"brisk"), User_Login_Refused);
    EXPECT_EQ(japanese.User_Login(L"山川花", L"山川花"), 0);
}

// The settings folder the list leaves is the profiles folder of the language it makes current,
// also where the registry holds no language yet: never a path without its language folder.
TEST_F(Language_List_Test, TheSettingsFolderIsTheProfilesFolderOfTheCurrentLanguage) {
    // One starting state of a device and the settings folder expected after the list is
    // initialized.
    struct Case {
        const char* what;
        std::string list;  // "Lang_Default.txt"; empty: none, the device's first start
        std::wstring folder;
    };
    const Case cases[] = {
        {"a new device's first start", "", L"/NANDFlash/0409/Profiles"},
        {"a list whose current language is French", "0409;English;kavri;X;0;\r\n040C;French;qz;X;1;\r\n",
         L"/NANDFlash/040C/Profiles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case keeps the language, folder and list file of the case before out
        // of this one.
        platform::testing::Temp_Device_Root device;
        ASSERT_TRUE(platform::registry::Provision());
        // No file and an empty file are different states: without a file the built-in languages
        // are created, while an empty file is read as an empty list.
        if (!c.list.empty()) {
            Make_Folders(L"/NANDFlash");
            Write_File(List_File, c.list);
        }
        (void)Configuration_Manager().Initialize_Language_List();
        std::wstring folder;
        Configuration_Manager::getCurrentPath(folder);
        EXPECT_EQ(platform::To_Utf8(folder), platform::To_Utf8(c.folder));
        // "/NANDFlash/" is 11 characters long, so the four characters from position 11 are the
        // language code: "/NANDFlash/040C/Profiles" gives "040C".
        EXPECT_EQ(Configuration_Manager::Current_Language_Code(), c.folder.substr(11, 4));
    }
}

TEST_F(Language_List_Test, EnglishMessageFile) {
    Make_Folders(L"/NANDFlash");
    // Index -1 selects the English block and its folder 0409. The path ends in '/' because the
    // code is appended to it directly.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash/", -1), 0);
    const std::string text = Read_File(L"/NANDFlash/0409/Messages.txt");
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 999u);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            ++entries;
            EXPECT_LT(i, 802u);
        }
    }
    EXPECT_EQ(entries, 802u);
    EXPECT_EQ(lines[0], "15001;Success");
    EXPECT_EQ(lines[801], "1026;Custom");
    // One byte a character: the degree sign is 0xB0, not UTF-8's two bytes, and no byte-order mark.
    EXPECT_NE(text.find("15297;System temperature more than 65\xB0 c\r\n"), std::string::npos);
    // The literal is split because a hex escape takes every hex digit that follows; in one piece,
    // the C would become part of the escape.
    EXPECT_NE(text.find("3413;\xB0"
                        "C\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("\xC2\xB0"), std::string::npos);
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
}

// Every file has 999 lines whatever its block holds. The last entry and the first empty line are
// checked on either side of the boundary: for block 0 line index 801 is filled and 802 is empty.
TEST_F(Language_List_Test, MessageFileOfEachBlockInItsLocaleFolder) {
    Make_Folders(L"/NANDFlash");
    struct Case {
        int index;
        std::wstring folder;
        std::size_t entries;
    };
    const Case cases[] = {
        // clang-format off
        {0, L"0409", 802},
        {1, L"040C", 770},
        {2, L"0410", 770},
        {3, L"0413", 754},
        {4, L"0407", 770},
        {5, L"0416", 770},
        {6, L"0411", 754},
        {7, L"0412", 754},
        {8, L"0804", 754},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash/", c.index), 0);
        const auto lines = Lines(Read_File(L"/NANDFlash/" + c.folder + L"/Messages.txt"));
        ASSERT_EQ(lines.size(), 999u) << c.index;
        EXPECT_FALSE(lines[c.entries - 1].empty()) << c.index;
        EXPECT_TRUE(lines[c.entries].empty()) << c.index;
    }
}

TEST_F(Language_List_Test, MessageFileEdgeCases) {
    Make_Folders(L"/NANDFlash/0409");
    // An existing, longer file is replaced whole.
    Write_File(L"/NANDFlash/0409/Messages.txt", std::string(200000, 'z'));
    EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash/", 0), 0);
    // Comparing the whole content also catches a tail of the old 'z' bytes, which a write without
    // truncation would leave behind.
    EXPECT_EQ(Read_File(L"/NANDFlash/0409/Messages.txt"),
              settings::messages::Format_Messages_File(*settings::messages::Default_Language_Block(0)));

    // No separator is put between the folder and the code.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash", 0), 0);
    // "/NANDFlash" and "0409" join to "/NANDFlash0409", a folder beside "/NANDFlash" and not
    // inside it.
    EXPECT_EQ(Lines(Read_File(L"/NANDFlash0409/Messages.txt")).size(), 999u);

    // A missing parent: nothing written, still 0.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash/none/", 0), 0);
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/none"));

    // An index without a block writes nothing.
    const auto before = platform::fs::Find_Files(L"/NANDFlash/*").size();
    // The blocks are numbered 0 to 8, so 9 is the first index past the end; -2 shows that -1 is
    // the one negative index with a meaning. The call returns 0 here too, so the unchanged number
    // of entries is what shows that no folder was added.
    for (int index : {9, 10, -2, 1000})
        EXPECT_EQ(Memory_Map_Manager{}.Write_Default_Language_Data(L"/NANDFlash/", index), 0);
    EXPECT_EQ(platform::fs::Find_Files(L"/NANDFlash/*").size(), before);
}

TEST_F(Language_List_Test, ReadingKeepsFieldPlacesAndReplacesTheList) {
    Make_Folders(L"/NANDFlash");
    // Each line covers one reading rule: a byte-order mark is skipped, missing fields become
    // empty, an empty line still takes a place in the list, fields past the fifth are dropped, X
    // stands for an empty field, and a last line without a line end counts.
    Write_File(List_File,
               "\xEF\xBB\xBF"
               "0409;English;kavri;X;1;\r\n"
               "040C;French;\r\n"
               "\r\n"
               "0410;Italian;a;b;0;extra;more;\r\n"
               "0413;German;X;X;0;\r\n"
               "0416;Portuguese;pix;p;0");
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    // A reference to the shared list, not a copy. The checks after each later read see the new
    // content through it.
    const auto& list = Configuration_Manager::Language_List();
    ASSERT_EQ(list.size(), 6u);
    struct Expected {
        std::wstring code, name, admin, password, mark;
    };
    const Expected expected[] = {
        {L"0409", L"English", L"kavri", L"", L"1"},
        {L"040C", L"French", L"", L"", L""},
        {L"", L"", L"", L"", L""},
        {L"0410", L"Italian", L"a", L"b", L"0"},
        {L"0413", L"German", L"", L"", L"0"},
        {L"0416", L"Portuguese", L"pix", L"p", L"0"},
    };
    // Indexing expected by the size of the list is in range only because the size was asserted to
    // be 6 above.
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Language_Code, expected[i].code) << i;
        EXPECT_EQ(list[i].Language_Name, expected[i].name) << i;
        EXPECT_EQ(list[i].Admin_Name, expected[i].admin) << i;
        EXPECT_EQ(list[i].Admin_Password, expected[i].password) << i;
        EXPECT_EQ(list[i].Current_Flag, expected[i].mark) << i;
    }
    // Read twice: replaced, not appended.
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    EXPECT_EQ(list.size(), 6u);

    // Written back, empty fields keep their places and passwords are no longer clear.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Language_Data(list[0], false), 0);
    const auto lines = Lines(Read_File(List_File));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "0409;English;kavri;X;1;");
    EXPECT_EQ(lines[1], "040C;French;X;X;X;");
    EXPECT_EQ(lines[2], "X;X;X;X;X;");
    // The clear password from the input file has been replaced by its stored form, which begins
    // with '$'. Empty passwords are not hashed but written as X, as in the lines above.
    EXPECT_TRUE(lines[3].starts_with("0410;Italian;a;$")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(";0;")) << lines[3];
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    // The mark was written as X and comes back empty, so a write followed by a read does not
    // change an empty field.
    EXPECT_EQ(list[1].Current_Flag, L"");
    EXPECT_TRUE(Verify_Password(L"b", list[3].Admin_Password));

    // An empty file gives an empty list, without the built-in languages.
    Write_File(List_File, "");
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(Language_List_Test, WritingAppendsAndRefusesFieldsThatWouldShift) {
    Make_Folders(L"/NANDFlash");
    // Without a list file the first read reports -1 but leaves the nine built-in languages for the
    // second, which returns 0.
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), -1);
    EXPECT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    auto& list = Configuration_Manager::Language_List();
    ASSERT_EQ(list.size(), 9u);

    // The code 0409 is in the list already; appending does not reject a duplicate and puts the
    // record at the end.
    const auto added = Language(L"0409", L"English again", L"", L"", L"0");
    EXPECT_EQ(Memory_Map_Manager{}.Write_Language_Data(added, true), 0);
    auto lines = Lines(Read_File(List_File));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], "0409;English again;X;X;0;");

    // The ';' would split the name in two and move every later field one place on. In the next
    // call the line end inside the name would cut the record into two lines.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Language_Data(Language(L"0C0A", L"a;b", L"", L"", L"0"), true), -1);
    EXPECT_EQ(Memory_Map_Manager{}.Write_Language_Data(Language(L"0C0A", L"ab\r\n", L"", L"", L"0"), true),
              -1);
    // A refused record must reach neither the list nor the file: both stay at the ten entries they
    // had.
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(Lines(Read_File(List_File)).size(), 10u);

    Write_File(List_File, "");
    ASSERT_EQ(Memory_Map_Manager{}.Read_Language_Data(), 0);
    ASSERT_TRUE(list.empty());
    // Without the append flag the record is not used as content, so an empty list leaves an empty
    // file.
    EXPECT_EQ(Memory_Map_Manager{}.Write_Language_Data(added, false), 0);
    EXPECT_EQ(Read_File(List_File), "");
}

TEST_F(Language_List_Test, NoLanguageMarkedCurrentLeavesTheLanguageEmpty) {
    Make_Folders(L"/NANDFlash");
    // Both marks are 0, so the file names no current language, although the registry is given 0409
    // just below.
    Write_File(List_File, "0409;English;kavri;X;0;\r\n040C;French;qz;X;0;\r\n");
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    const auto first = manager_.Initialize_Language_List();
    EXPECT_EQ(first.size(), 2u);
    std::wstring code = L"unchanged";
    (void)Configuration_Manager::Get_Current_Language_ID(code);
    // The file's marks win over the registry: the 0409 set before is cleared, not kept.
    EXPECT_EQ(code, L"");
    // No first start: nothing was created.
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409"));
    // Loaded twice: the same list.
    const auto second = manager_.Initialize_Language_List();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].Language_Code, first[i].Language_Code);
}

TEST_F(Language_List_Test, SaveNewLanguageAddsItsAdministrator) {
    ASSERT_EQ(manager_.Initialize_Language_List().size(), 9u);
    User_Parameter_List users;
    ASSERT_TRUE(manager_.Initialize_User(users));

    EXPECT_EQ(manager_.Save_New_Language(Language(L"0C0A", L"Castellano", L"", L"", L"0")), 0);
    EXPECT_EQ(Configuration_Manager::Language_List().size(), 10u);
    (void)manager_.Users_List_Get(users);
    // The new language came without an administrator, so the built-in administrator is still the
    // one user.
    EXPECT_EQ(users.Count, 1);

    // With a name and a password given, the administrator also becomes a user of the language in
    // use now, with role 0, and can log in at once through the same manager.
    EXPECT_EQ(manager_.Save_New_Language(Language(L"0816", L"Galego", L"gal", L"galpw", L"0")), 0);
    EXPECT_EQ(Configuration_Manager::Language_List().size(), 11u);
    EXPECT_TRUE(Is_Password_Hash(Configuration_Manager::Language_List().back().Admin_Password));
    (void)manager_.Users_List_Get(users);
    ASSERT_EQ(users.Count, 2);
    EXPECT_EQ(Record_Text(users.Records[1].User_Name), L"gal");
    EXPECT_EQ(users.Records[1].Role, 0);
    EXPECT_EQ(manager_.User_Login(L"gal", L"galpw"), 0);
    EXPECT_EQ(Read_File(List_File).find("galpw"), std::string::npos);

    // Refused whole: a field that would shift, a code that is no folder name, a bad administrator.
    for (const auto& bad :
         {Language(L"0C0B", L"a;b", L"", L"", L"0"), Language(L"../x", L"x", L"", L"", L"0"),
          Language(L"0C0C", L"x", L"a/b", L"pw", L"0"), Language(L"0C0D", L"x", L"ok", L"", L"0")}) {
        EXPECT_EQ(manager_.Save_New_Language(bad), User_Invalid_Input)
            << platform::To_Utf8(bad.Language_Code);
    }
    EXPECT_EQ(Configuration_Manager::Language_List().size(), 11u);
    EXPECT_EQ(Lines(Read_File(List_File)).size(), 11u);

    // The added language has no block of its own: its folders come without a message file.
    EXPECT_EQ(manager_.Create_Config_Directory(L"GUEST", 10), 0);
    EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0816/Profiles/GUEST/Config"));
    EXPECT_EQ(Read_File(L"/NANDFlash/0816/Messages.txt"), "<missing>");
}

}  // namespace
}  // namespace Param_Store::testing
