/*
 * Exercises the settings-file reader and writer and the shared-area mapping of Memory_Map_Manager,
 * mostly through Sample_Memory_Map_Manager, a small form-A kind. The file tests set the process's
 * settings path first, because a user's file is looked for under it, and compare the bytes on the
 * host with what the manager writes or returns. The area tests reach one named area through
 * several managers, a bare Shared_Area or another process and check what each of them sees. The
 * longest test holds the mutex on a thread of its own and checks that accesses wait and change
 * nothing until it is let go.
 */
#include "settings/Memory_Map_Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/notification/Handle_Memory_Map_Manager.h"
#include "settings/testing/Area_Access_Cases.h"
#include "settings/testing/Sample_Memory_Map_Manager.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

std::filesystem::path Host(std::wstring_view device_path) {
    return platform::fs::Host_Path(device_path).value();
}

// Binary mode keeps "\r\n" as two bytes, so the line ends can be compared too. The size is asked
// for first, and file_size throws for a missing file, so call this only after a write that
// succeeded.
std::string File_Bytes(std::wstring_view device_path) {
    std::string bytes(std::filesystem::file_size(Host(device_path)), '\0');
    std::ifstream in(Host(device_path), std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Goes around Write_Configuration, so a test can store forms the writer would not produce. An
// existing file is replaced; the folder must exist already, since ofstream creates none and a
// failed open is not reported here.
void Put_File(std::wstring_view device_path, const std::string& bytes) {
    std::ofstream out(Host(device_path), std::ios::binary);
    out << bytes;
}

// The file that Sample_Config_Type leads to while the test user's folder is the current path; with
// another current path the manager reads and writes elsewhere.
const std::wstring Sample_File = std::wstring(Test_User_Folder) + L"/AlarmMemory.txt";

// ---- the settings files ----

using Settings_File_Test = Settings_Test;

TEST_F(Settings_File_Test, WritesUtf8LinesAsGivenAndReadsThemBack) {
    Log_In_Folder();
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    // Each element must bring its own line end, because Write_Configuration only joins the UTF-8
    // forms. The three characters of the second name take three bytes each, nine in all, which the
    // escapes below spell out.
    ASSERT_EQ(manager.Write_Configuration({L"a;b;\r\n", L"山川花;X;12.50;\r\n"}, Sample_Config_Type), 0);
    // No byte-order mark, nothing added between the lines.
    EXPECT_EQ(File_Bytes(Sample_File), "a;b;\r\n\xE5\xB1\xB1\xE5\xB7\x9D\xE8\x8A\xB1;X;12.50;\r\n");

    std::vector<Config_Fields> lines;
    ASSERT_EQ(manager.Read_Configuration(lines, Sample_Config_Type), 0);
    // What follows the last semicolon counts as a field as well, and of "\r\n" only "\n" is left
    // in it. So "a;b;\r\n" gives fields 0 and 1 with the text and field 2 with the line end.
    const std::vector<Config_Fields> expected = {
        {{0, L"a"}, {1, L"b"}, {2, L"\n"}},
        {{0, L"山川花"}, {1, L"X"}, {2, L"12.50"}, {3, L"\n"}},
    };
    EXPECT_EQ(lines, expected);

    // A second write replaces the whole file.
    ASSERT_EQ(manager.Write_Configuration({L"c;\r\n"}, Sample_Config_Type), 0);
    // The new content is 4 bytes long and the old one was 26, so a write that did not shorten the
    // file would leave a tail of the first one here.
    EXPECT_EQ(File_Bytes(Sample_File), "c;\r\n");
}

TEST_F(Settings_File_Test, ReadsFilesOfOtherWriters) {
    Log_In_Folder();
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    // Two rules of the parser show in "a;;b;\r\nc;d": an empty field gets no number, so b is field
    // 1 and not 2, and a last line without a line end has no "\n" field. A byte-order mark is
    // dropped, a bare "\n" ends a line as "\r\n" does, and an empty file is a successful read of
    // no lines.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Config_Fields> lines;
    } cases[] = {
        // clang-format off
        {"empty file", "", {}},
        {"byte-order mark", "\xEF\xBB\xBF" "a;b;\r\n", {{{0, L"a"}, {1, L"b"}, {2, L"\n"}}}},
        {"last line without line end", "a;;b;\r\nc;d", {{{0, L"a"}, {1, L"b"}, {2, L"\n"}}, {{0, L"c"}, {1, L"d"}}}},
        {"one short line without line end", "a;b", {{{0, L"a"}, {1, L"b"}}}},
        {"bare line feeds", "a;\nb;\n", {{{0, L"a"}, {1, L"\n"}}, {{0, L"b"}, {1, L"\n"}}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        Put_File(Sample_File, c.bytes);
        // Must be a new vector for each case, since Read_Configuration appends to the lines it is
        // given and does not clear them.
        std::vector<Config_Fields> lines;
        EXPECT_EQ(manager.Read_Configuration(lines, Sample_Config_Type), 0) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(Settings_File_Test, MissingFileOrFolderIsReported) {
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    // Sets the path alone and makes no folder, so the later check that 0409 does not exist would
    // catch a write that creates one.
    Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/nobody/Config");
    // The entry put in beforehand shows that a failed read leaves the caller's lines alone: they
    // are added only after the whole file has been read.
    std::vector<Config_Fields> lines = {{{0, L"kept"}}};
    EXPECT_EQ(manager.Read_Configuration(lines, Sample_Config_Type), -1);
    EXPECT_EQ(lines.size(), 1u);
    // Folders are not created by a write.
    EXPECT_EQ(manager.Write_Configuration({L"a;\r\n"}, Sample_Config_Type), -1);
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "NANDFlash" / "0409"));
    // Deleting a file that is not there gives -1 as well, so a caller cannot tell "nothing to
    // delete" from a delete that failed.
    EXPECT_EQ(manager.Delete_Configuration(Sample_Config_Type), -1);
}

TEST_F(Settings_File_Test, LanguageListLiesInTheFlashRootWhoeverIsLoggedIn) {
    // The write creates no folders, so the flash root has to be there first.
    Make_Folders(L"/NANDFlash");
    Log_In_Folder(L"/NANDFlash/0409/Profiles/kavri/Config");
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    ASSERT_EQ(manager.Write_Configuration({L"0409;English;kavri;brisk;1;\r\n"}, CONFIG_TYPE_LANGUAGE_LIST),
              0);
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "NANDFlash" / "Lang_Default.txt"));

    // The list was written while kavri's folder was current and is read while GUEST's is. Both
    // calls reach the same file, because the current folder plays no part in this kind's path.
    Log_In_Folder(L"/NANDFlash/0409/Profiles/GUEST/Config");
    std::vector<Config_Fields> lines;
    ASSERT_EQ(manager.Read_Configuration(lines, CONFIG_TYPE_LANGUAGE_LIST), 0);
    ASSERT_EQ(lines.size(), 1u);
    // Fields are numbered from 0: in "0409;English;kavri;brisk;1;" the code is field 0, the
    // language's name field 1 and the administrator field 2.
    EXPECT_EQ(Config_Text(lines[0], 2), L"kavri");
}

TEST_F(Settings_File_Test, UserListFollowsTheRegistrysLanguage) {
    // Both languages get their folder, but only 0409 will get a user list, so the result of a read
    // tells which language the path was built with.
    Make_Folders(L"/NANDFlash/0409/Profiles");
    Make_Folders(L"/NANDFlash/040C/Profiles");
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    ASSERT_EQ(manager.Write_Configuration({L"kavri;brisk;0;1;\r\n"}, CONFIG_TYPE_USER), 0);
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "NANDFlash" / "0409" / "Profiles" / "UserConf.txt"));

    // Another program switches the language: the next read looks under it and finds no user
    // list; the read leaves this program's own language as it was.
    auto peer = Peer({"language-set", "040C"});
    // The answer must be read before going on: until the peer has reported "set", the registry may
    // still say 0409 and the read below would find the file.
    ASSERT_EQ(Next_Line(peer), "set");
    std::vector<Config_Fields> lines;
    // The failed read adds nothing to the lines, so the count of 1 after the next read is that
    // read's alone.
    EXPECT_EQ(manager.Read_Configuration(lines, CONFIG_TYPE_USER), -1);
    // The path follows the registry's language, asked for at each access, while language_ID() is
    // this process's own value, which the peer's switch does not touch.
    EXPECT_EQ(Configuration_Manager::language_ID(), L"0409");

    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    ASSERT_EQ(manager.Read_Configuration(lines, CONFIG_TYPE_USER), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Config_Text(lines[0], 0), L"kavri");
}

// The access rights come from the kind's Config_File_Of entry, which Write_Configuration passes on
// to Replace_File. A new kind that stores a password needs the restricted entry and a place in
// this loop.
TEST_F(Settings_File_Test, FilesWithSecretsAreReadableByTheDeviceUserOnly) {
    Log_In_Folder();
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    for (CONFIG_TYPE type : {CONFIG_TYPE_COMMUNICATION, CONFIG_TYPE_EMAIL_SETTING}) {
        ASSERT_EQ(manager.Write_Configuration({L"x;\r\n"}, type), 0);
        auto path = Configuration_Path(type, L"0409", Test_User_Folder).value();
        auto permissions = std::filesystem::status(Host(path)).permissions();
        // One read bit is enough to fail: modes 0640 and 0604 are both caught, while 0600 passes.
        bool others_read =
            (permissions & (std::filesystem::perms::group_read | std::filesystem::perms::others_read)) !=
            std::filesystem::perms::none;
        EXPECT_FALSE(others_read) << type;
    }
}

// ---- a form-A kind ----

using Mapped_Area_Test = Settings_Test;

// Negative numbers and a name outside ASCII go through the area and the file alike. The levels
// 1.25 and -2.5 are exact in a float, so their text form is exact too. The checks are EXPECT and
// not ASSERT because a fatal gtest assertion cannot be used in a function that returns a value.
Sample_Parameter_List Two_Records() {
    Sample_Parameter_List list;
    EXPECT_TRUE(Set_Record_Text(list.Records[0].Name, L"first"));
    list.Records[0].Value = -3;
    list.Records[0].Level = 1.25f;
    EXPECT_TRUE(Set_Record_Text(list.Records[1].Name, L"zweite Größe"));
    list.Records[1].Value = 40;
    list.Records[1].Level = -2.5f;
    list.Count = 2;
    return list;
}

TEST_F(Mapped_Area_Test, ManagersOfOneAreaShareItsList) {
    Sample_Memory_Map_Manager first{std::wstring(Sample_Memory)};
    ASSERT_EQ(first.Initialize(), 0);
    // Initialize also returns 0 when it had to fall back to a private list, so this is the check
    // that shows the managers can share anything at all.
    ASSERT_TRUE(first.Is_Shared());
    Sample_Parameter_List list;
    first.Get_Memory_Map(list);
    EXPECT_EQ(list.Count, 0);  // a new area holds nothing until a list is stored

    ASSERT_EQ(first.Set_Memory_Map(Two_Records()), 0);
    Sample_Memory_Map_Manager second{std::wstring(Sample_Memory)};
    ASSERT_EQ(second.Initialize(), 0);
    second.Get_Memory_Map(list);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(Record_Text(list.Records[1].Name), L"zweite Größe");
    EXPECT_EQ(list.Records[1].Value, 40);

    // A copy shares the mapping: a store through it is seen by the original.
    Sample_Memory_Map_Manager copy = second;
    // Record 1 keeps its text in this list; only the count of 1 says that it is no longer part of
    // it.
    Sample_Parameter_List one = Two_Records();
    one.Count = 1;
    ASSERT_EQ(copy.Set_Memory_Map(one), 0);
    first.Get_Memory_Map(list);
    EXPECT_EQ(list.Count, 1);
    // Records from the count onwards are those of a fresh list, not what the area still holds.
    EXPECT_EQ(Record_Text(list.Records[1].Name), L"");
}

TEST_F(Mapped_Area_Test, CountWrittenPastTheListsEndIsNotTrusted) {
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    ASSERT_EQ(manager.Initialize(), 0);
    // A second mapping of the same area, beside the manager's, through which a count can be stored
    // as another program might store it, without the manager's checks.
    auto area = platform::Shared_Area::Create_Or_Open(Sample_Memory, sizeof(Sample_Parameter_List));
    ASSERT_TRUE(area);
    // Get_Memory_Map has to bring the count into range before anyone loops over the records: 99
    // comes back as 4 and -7 as 0.
    for (std::int32_t count : {99, -7}) {
        static_cast<Sample_Parameter_List*>(area.Data())->Count = count;
        Sample_Parameter_List list;
        manager.Get_Memory_Map(list);
        EXPECT_EQ(list.Count, count < 0 ? 0 : 4) << count;
    }
}

// When the area cannot be created or opened, Map_List gives the manager a list in its own memory
// and Initialize still returns 0. Storing and reading then work as usual, and only Is_Shared tells
// a caller that no other program sees the result. The 16-byte area has to stay open for the whole
// test, as it is what occupies the name.
TEST_F(Mapped_Area_Test, AreaThatCannotBeMappedLeavesAPrivateList) {
    // Something else holds the name with a smaller size: the area cannot be had.
    auto small = platform::Shared_Area::Create_Or_Open(Sample_Memory, 16);
    ASSERT_TRUE(small);
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    ASSERT_EQ(manager.Initialize(), 0);
    EXPECT_FALSE(manager.Is_Shared());
    ASSERT_EQ(manager.Set_Memory_Map(Two_Records()), 0);
    Sample_Parameter_List list;
    manager.Get_Memory_Map(list);
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(static_cast<const unsigned char*>(small.Data())[0], 0);  // nothing reached the other area
}

TEST_F(Mapped_Area_Test, WriteAndReadGoThroughTheSettingsFile) {
    Log_In_Folder();
    Sample_Memory_Map_Manager manager{std::wstring(Sample_Memory)};
    ASSERT_EQ(manager.Initialize(), 0);
    ASSERT_EQ(manager.Set_Memory_Map(Two_Records()), 0);
    ASSERT_EQ(manager.Write_Sample_Data(), 0);
    // Levels are written with two decimals, so -2.5 becomes "-2.50", and no semicolon follows the
    // last field. The literal is split before the "e" because a hexadecimal escape takes in all
    // hexadecimal digits that follow: "\x9Fe" would be read as one escape.
    EXPECT_EQ(File_Bytes(Sample_File),
              "first;-3;1.25\r\nzweite Gr\xC3\xB6\xC3\x9F"
              "e;40;-2.50\r\n");

    (void)manager.Set_Memory_Map(Sample_Parameter_List{});
    // The area was emptied just before, so the two records found below can only have come from the
    // file.
    ASSERT_EQ(manager.Read_Sample_Data(), 0);
    Sample_Parameter_List list;
    manager.Get_Memory_Map(list);
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(Record_Text(list.Records[0].Name), L"first");
    EXPECT_EQ(list.Records[0].Value, -3);
    EXPECT_FLOAT_EQ(list.Records[1].Level, -2.5f);

    // An empty list leaves no file, and a read then leaves the area as it is.
    Sample_Memory_Map_Manager other{std::wstring(Sample_Memory)};
    // This manager maps the same area, so the empty list stored through it empties the list of the
    // first manager too. That is why the two records are stored once more before the last read.
    ASSERT_EQ(other.Initialize(), 0);
    (void)other.Set_Memory_Map(Sample_Parameter_List{});
    ASSERT_EQ(other.Write_Sample_Data(), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(Sample_File)));
    (void)manager.Set_Memory_Map(Two_Records());
    EXPECT_EQ(manager.Read_Sample_Data(), -1);
    manager.Get_Memory_Map(list);
    EXPECT_EQ(list.Count, 2);
}

// The content of every settings area that programs share and of every settings file, by name.
std::map<std::string, std::string> Areas_And_Files() {
    std::map<std::string, std::string> content;
    // Reads without taking the mutex, and has to: the second snapshot is taken while the holder
    // thread has it, and waiting here would block the very thread that lets the holder go. An area
    // that does not exist yet is created zero-filled for the moment of the reading.
    const auto area = [&content](std::wstring_view name, std::size_t size) {
        auto mapped = platform::Shared_Area::Create_Or_Open(name, static_cast<std::uint32_t>(size));
        const auto* data = mapped ? static_cast<const char*>(mapped.Data()) : nullptr;
        // An area that cannot be opened gets a marker instead of being left out, so a later change
        // from or to that state still shows in the comparison.
        content[platform::To_Utf8(name)] = data ? std::string(data, size) : "<none>";
    };
    area(named_objects::Channel_Memory, sizeof(Channel_Parameter_List));
    area(named_objects::User_Memory, sizeof(User_Parameter_List));
    area(named_objects::Trigger_Memory, sizeof(Trigger_Parameter_List));
    area(named_objects::Screen_Option_Memory, sizeof(Screen_Option_Parameter_List));
    area(named_objects::Email_Memory, sizeof(Email_Setting_Parameter_List));
    area(named_objects::Communication_Memory, sizeof(Communication_Parameter_List));
    area(named_objects::Language_Memory, sizeof(Language_Parameter_List));
    area(named_objects::Indication_Memory, sizeof(Indication_Parameters));
    area(named_objects::Data_Session_Memory, sizeof(Data_Session_Parameter_List));
    // The iterator does not go into subfolders, so the user's folder and the folder above it,
    // where the user list lies, are both named. Both must exist, as directory_iterator throws
    // otherwise.
    for (std::wstring_view folder : {Test_User_Folder, std::wstring_view(L"/NANDFlash/0409/Profiles")}) {
        for (const auto& entry : std::filesystem::directory_iterator(Host(folder))) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            content[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return content;
}

// Another holder keeps the mutex for 2 s, twice as long as an access once waited before it went on
// without it: every kind of access waits (a mapping of form A, a registration with its copy of
// form B, a data session stored whole, a rate by its index, and every kind that programs share
// read, written, reloaded, edited and deleted, each through an object that mapped its area
// before), none touches its area or file meanwhile, and each is made once the mutex is let go.
TEST_F(Mapped_Area_Test, NoAccessGoesOnWithoutTheMutexHeldElsewhere) {
    Log_In_Folder();
    // Each access gets an object of its own whose areas are mapped, and the kinds hold a list, so
    // that every access would have something to do at once.
    std::vector<std::unique_ptr<Configuration_Manager>> objects;
    // Makes an object, lets it map its areas and returns a plain pointer to it. The vector owns
    // the objects through unique_ptr, so the pointers stay valid while it grows; the threads use
    // them, so the vector must live until they are joined.
    const auto mapped = [&objects](const std::function<void(Configuration_Manager&)>& map) {
        objects.push_back(std::make_unique<Configuration_Manager>());
        map(*objects.back());
        return objects.back().get();
    };
    const auto kinds = area_access::Kinds();
    // Kept: an area lives while a holder maps it.
    (void)mapped([&kinds](Configuration_Manager& m) {
        for (const auto& kind : kinds) kind.seed(m);
    });
    Alarm_Parameters alarm;
    alarm.Channel_Number = 1;
    alarm.Upper_Limit = 40.0f;
    Threshold_Parameters threshold;
    threshold.Channel_Number = 2;
    threshold.Upper_Level = 3.0f;
    const auto channels_mapped = [](Configuration_Manager& m) {
        (void)m.Initialize_Channel(false);
        (void)m.Initialize_Alarm(false);
        (void)m.Initialize_Threshold(true);
    };
    // The alarm and the threshold stored here are what the edits and deletes of index 0 below work
    // on.
    ASSERT_EQ(mapped(channels_mapped)->Alarm_Settings_Set(alarm), 0);
    ASSERT_EQ(mapped(channels_mapped)->Threshold_Settings_Set(threshold, true), 0);

    struct Kind_Access {
        std::string name;
        std::function<void()> run;
    };
    std::vector<Kind_Access> kind_accesses;
    // The mapping read runs here, before the mutex is taken. If it were left to the thread, the
    // thread would already wait while mapping, and the test would say nothing about the access
    // that follows. Readers, writers and changers get separate objects, so no two threads share
    // one.
    for (const auto& kind : kinds) {
        const auto map = [read = kind.read](Configuration_Manager& m) { (void)read(m); };
        auto* reader = mapped(map);
        kind_accesses.push_back({kind.name + " read", [reader, read = kind.read] { (void)read(*reader); }});
        auto* writer = mapped(map);
        kind_accesses.push_back({kind.name + " written", [writer, seed = kind.seed] { seed(*writer); }});
        for (auto access :
             {area_access::Access::Reload, area_access::Access::Edit, area_access::Access::Delete}) {
            // A kind that has no such operation gives an empty function, which is passed over.
            if (auto step = kind.steps(access)) {
                auto* changer = mapped(map);
                kind_accesses.push_back({kind.name + " " + std::string(area_access::Name_Of(access)),
                                         [changer, step] { step(*changer, 0); }});
            }
        }
    }
    // Does the same for accesses that are named one by one: the object is mapped now, and the
    // access is only put in the list. The closure holds its own copy of the function, because the
    // parameter is gone when the thread calls it.
    const auto add = [&](std::string name, const std::function<void(Configuration_Manager&)>& map,
                         std::function<void(Configuration_Manager&)> run) {
        auto* object = mapped(map);
        kind_accesses.push_back({std::move(name), [object, run] { run(*object); }});
    };
    const auto log_mode_mapped = [](Configuration_Manager& m) { (void)m.Get_Log_Mode(); };
    add("log mode read", log_mode_mapped, [](Configuration_Manager& m) { (void)m.Get_Log_Mode(); });
    add("log mode written", log_mode_mapped,
        [](Configuration_Manager& m) { (void)m.Set_Log_Mode(ARMED_MODE, PROCESS_TYPE_UI); });
    add("battery read", log_mode_mapped, [](Configuration_Manager& m) {
        float value = 0.0f;
        (void)m.Get_Battery_Val(value);
    });
    add("battery written", log_mode_mapped,
        [](Configuration_Manager& m) { (void)m.Set_Battery_Voltage(3.7f); });
    const auto session_mapped = [](Configuration_Manager& m) { (void)m.Initialize_Data_Session(false); };
    add("data session read", session_mapped, [](Configuration_Manager& m) {
        Data_Session_Parameter_List list;
        (void)m.Data_Session_Get(list);
    });
    add("data session reload", session_mapped,
        [](Configuration_Manager& m) { (void)m.Initialize_Data_Session(true); });
    add("alarms read", channels_mapped, [](Configuration_Manager& m) {
        Alarm_Parameter_List list;
        (void)m.Alarm_Settings_Get(list);
    });
    add("alarm written", channels_mapped, [alarm](Configuration_Manager& m) {
        Alarm_Parameters second = alarm;
        second.Alarm_Type = 1;
        (void)m.Alarm_Settings_Set(second);
    });
    add("alarm edited", channels_mapped,
        [alarm](Configuration_Manager& m) { (void)m.Alarm_Settings_Edit(0, alarm); });
    add("alarm deleted", channels_mapped,
        [](Configuration_Manager& m) { (void)m.Alarm_Settings_Delete({0}); });
    add("thresholds read", channels_mapped, [](Configuration_Manager& m) {
        Threshold_Parameter_List list;
        (void)m.Threshold_Settings_Get(list, true);
    });
    add("threshold written", channels_mapped,
        [threshold](Configuration_Manager& m) { (void)m.Threshold_Settings_Set(threshold, true); });
    add("threshold edited", channels_mapped,
        [threshold](Configuration_Manager& m) { (void)m.Threshold_Settings_Edit(0, threshold, true); });
    add("threshold deleted", channels_mapped,
        [](Configuration_Manager& m) { (void)m.Threshold_Settings_Delete({0}, true); });

    // Has to come after all the set-up and before the threads start; an earlier snapshot would
    // count the lists stored above as changes.
    const auto before = Areas_And_Files();
    // Three states: -1 while the holder has not answered, 0 when it could not get the mutex, 1
    // when it has it.
    std::atomic<int> held{-1};
    std::atomic<bool> let_go{false};
    // The lock is a local of this thread, so the mutex is held until let_go is set and notified,
    // and is released when the function ends.
    std::thread holder([&] {
        platform::Named_Mutex mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex);
        platform::Named_Mutex_Lock hold(mutex, platform::Infinite);
        held = hold ? 1 : 0;
        while (!let_go.load()) let_go.wait(false);
    });
    // No access may start before the holder has answered, or one of them could take the mutex
    // first and end quite rightly.
    ASSERT_TRUE(platform::testing::Eventually([&] { return held.load() != -1; }));
    ASSERT_EQ(held.load(), 1);

    Data_Session_Parameters record;
    record.Sampling_Rate_Index = 5;
    record.Input_Filter = 2;
    Sample_Memory_Map_Manager sample{std::wstring(Sample_Memory)};
    // Unlike the objects above, this one, the next one and the sample manager have mapped nothing
    // yet, so their accesses cover the first mapping as well as the store.
    Configuration_Manager whole;
    Configuration_Manager rate;
    struct Access {
        const char* name;
        std::function<bool()> run;
    };
    // Map_List locks before it creates the area, so a mapping has to wait like a store. Initialize
    // alone would not show a mapping that gave up on the mutex, since it returns 0 with a private
    // list too; Is_Shared tells the two apart.
    const Access accesses[] = {
        {"a mapping of form A", [&] { return sample.Initialize() == 0 && sample.Is_Shared(); }},
        {"a registration",
         [] {
             return Configuration_Manager::Register_Notification(L"ChannelParamEvent",
                                                                 CONFIG_NOTIFY_TYPE_CHANNEL);
         }},
        {"a data session stored whole", [&] { return whole.Data_Session_Set(record) == 0; }},
        {"a rate by its index", [&] { return rate.Logging_Rate_Set(7) == 0; }},
    };
    std::array<std::atomic<int>, std::size(accesses)> done{};
    // The initialiser leaves 0, which here means "ended and failed", so -1 for "still running"
    // must be set before a thread starts.
    for (auto& d : done) d = -1;
    // Sized once and never grown: atomics can be neither copied nor moved, and the threads write
    // to these elements by reference.
    std::vector<std::atomic<bool>> kind_done(kind_accesses.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(accesses); ++i)
        threads.emplace_back([&, i] { done[i] = accesses[i].run() ? 1 : 0; });
    for (std::size_t i = 0; i < kind_accesses.size(); ++i) {
        // The index is captured by value, because the loop has moved on by the time the thread
        // uses it; the rest is captured by reference and lives until the joins.
        threads.emplace_back([&, i] {
            kind_accesses[i].run();
            kind_done[i] = true;
        });
    }

    // True as soon as one access has ended, whether it succeeded or not.
    const auto any_done = [&] {
        return std::any_of(done.begin(), done.end(),
                           [](const std::atomic<int>& d) { return d.load() != -1; }) ||
               std::any_of(kind_done.begin(), kind_done.end(),
                           [](const std::atomic<bool>& d) { return d.load(); });
    };
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(2000), any_done));
    for (std::size_t i = 0; i < kind_accesses.size(); ++i)
        EXPECT_FALSE(kind_done[i].load())
            << kind_accesses[i].name << " went on under the mutex held elsewhere";
    // An access that changed its area or file and waits only for what comes after it (a
    // notification) went on as much as one that ended.
    const auto after = Areas_And_Files();
    // Goes through the names of the first snapshot, so an area or file that has vanished fails as
    // one with other bytes does. A file that is new has no entry there, which is why the data
    // session's file gets a check of its own below.
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        EXPECT_TRUE(now != after.end() && now->second == bytes)
            << name << " changed under the mutex held elsewhere";
    }
    EXPECT_FALSE(std::filesystem::exists(Host(std::wstring(Test_User_Folder) + L"/DataSessionConf.txt")));
    // The value is set before the notification, since a woken waiter looks at it again and would
    // go back to sleep on the old one.
    let_go = true;
    let_go.notify_all();
    holder.join();
    // After the joins no access is still running, so a result other than 1 below means that the
    // access itself failed.
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < std::size(accesses); ++i) EXPECT_EQ(done[i].load(), 1) << accesses[i].name;
    // The waiting threads get the mutex in no fixed order, an edit perhaps after the delete of the
    // same entry, so only the end of each access is checked and not its result.
    for (std::size_t i = 0; i < kind_accesses.size(); ++i)
        EXPECT_TRUE(kind_done[i].load()) << kind_accesses[i].name;

    // A form-B kind needs no Initialize, as each access opens the area itself. The one
    // registration made above is still there because a store keeps its area mapped for the
    // process.
    Handle_Memory_Map_Manager handles{std::wstring(named_objects::Handle_Memory)};
    Handle_Parameter_List list;
    handles.Get_Memory_Map(list);
    EXPECT_EQ(list.Count, 1);
    // A new object is used, so nothing that the threads' objects hold can stand in for the stored
    // record. The values 5 and 2 are those of the record stored whole.
    const Data_Session_Parameter_List session = Configuration_Manager{}.Initialize_Data_Session(true);
    EXPECT_EQ(session.Records[0].Sampling_Rate_Index, 5);
    EXPECT_EQ(session.Records[0].Input_Filter, 2);
}

// This process must not map the sample area itself: its own hold would keep the records alive
// after the writer's end, and the last count would not be 0.
TEST_F(Mapped_Area_Test, AnotherProcessSeesTheRecordsUntilTheLastHolderCloses) {
    auto writer = Peer({"sample-write", "3"});
    // The writer reports "ready" and then stays alive with the area mapped; a reader started
    // earlier could find the area still empty.
    ASSERT_EQ(Next_Line(writer), "ready");

    auto reader = Peer({"sample-read"});
    EXPECT_EQ(Next_Line(reader), "count 3");
    // Record i carries the value 10 * i and the level i + 0.5, so record 2 reads "20 2.50".
    EXPECT_EQ(Next_Line(reader), "r0 0 0.50");
    EXPECT_EQ(Next_Line(reader), "r1 10 1.50");
    EXPECT_EQ(Next_Line(reader), "r2 20 2.50");
    EXPECT_EQ(reader.Wait(), 0);

    writer.Kill();  // the last holder goes, as a crash would take it
    // No holder is left, so this peer gets a new, zero-filled area, and zero bytes read as a count
    // of 0.
    auto late = Peer({"sample-read"});
    EXPECT_EQ(Next_Line(late), "count 0");
    EXPECT_EQ(late.Wait(), 0);
}

}  // namespace
}  // namespace Param_Store::testing
