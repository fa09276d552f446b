/*
 * Checks the path rules, the listing text and the file command codes 566 to 573 against a real
 * folder tree that stands for the device. The first two tests call Storage_Path and Format_Listing
 * directly. The others send request texts through Ask, compare the reply, and then look at the
 * host's files, because a refused request must also leave the disk as it was. The fixtures build
 * on one another: File_Commands supplies the tree, File_Listing adds a current language, and
 * File_Rights adds accounts and an open screen session. Requests within a test share that tree and
 * session, so many steps depend on what the earlier ones left behind.
 */
#include "server/core/files/File_Command.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "server/core/users/User_Handler.h"
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Builds the whole reply expected when a request ends in a result code. The 12 is the length of
// "ERRID 15001;", so it holds for five-digit codes only. The tests use 15001 for accepted, 15234
// for refused and 15031 for a change that lacks the needed log-in.
std::string File_Result(std::uint16_t code, int errid) {
    char text[64];
    std::snprintf(text, sizeof text, "0xA5 0x00 0x00 %05d 12 ERRID %d; ", code, errid);
    return text;
}

// Storage_Path is called without any files or fixture here, so a path passes or fails by its text
// alone. Whether the file exists plays no part.
TEST(Storage_Path, OnlyPathsInsideAStorageRootPass) {
    struct Case {
        std::string value;
        bool passes;
    };
    // The two long values sit on either side of the limit: "SDMemory/" has 9 characters, so 91
    // more give 100 and pass, while 92 give 101 and fail. The value with an embedded NUL is built
    // with an explicit length of 12, since a plain literal would end at the NUL and test
    // "SDMemory/a" instead. A protected file name counts only as the last name of the path, so
    // "UserConf.txt" fails but "UserConf.txt/x" passes.
    const Case cases[] = {
        {"SDMemory/Log", true},
        {"sdmemory\\a\\b.csv", true},
        {"NANDFlash/0409/Profiles/x", true},
        {"SDMemory//a", true},
        {"SDMemory", false},  // the medium itself
        {"SDMemory/", false},
        {"../x", false},
        {"SDMemory/../Windows/server.exe", false},
        {"SDMemory/a/..", false},
        {"SDMemory/./a", false},
        {"/SDMemory/a", false},  // absolute
        {"\\SDMemory\\a", false},
        {"C:/SDMemory/a", false},
        {"SDMemory/COM8:", false},
        {"Windows/KAVRIui.exe", false},  // program files
        {"Release/x", false},
        {"registry/store", false},
        {"run/COM8", false},
        {std::string("SDMemory/a\0b", 12), false},
        {"", false},
        {"SDMemory/" + std::string(91, 'a'), true},  // 100 characters
        {"SDMemory/" + std::string(92, 'a'), false},
        {"Hard Disk/Log/run.csv", true},
        // The internal flash: the profile trees only.
        {"NANDFlash/0409/Profiles/kavri/Log/a.csv", true},
        {"nandflash/040C/profiles/GUEST/Config/ChannelConf.txt", true},
        {"NANDFlash/0409/Profiles", false},
        {"NANDFlash/0409/Messages.txt", false},
        {"NANDFlash/DAQApp/KAVRIui.exe", false},
        {"NANDFlash/BACKUP/server.exe", false},
        {"NANDFlash/KV_LOGMX_FW.zip", false},
        // The accounts, the languages and the secrets, in any letter case and on any medium.
        {"NANDFlash/Lang_Default.txt", false},
        {"NANDFlash/0409/Profiles/UserConf.txt", false},
        {"NANDFlash/0409/profiles/userconf.TXT", false},
        {"NANDFlash/0409/Profiles/kavri/Config/EmailSettingConf.txt", false},
        {"NANDFlash/0409/Profiles/kavri/Config/CommunicationConf.txt", false},
        {"SDMemory/UserConf.txt", false},
        {"SDMemory/UserConf.txt/x", true},  // a folder of that name is no account list
        // Control characters, which a listing would send to the PC's terminal.
        {"SDMemory/a\x1b[2Jb", false},
        {"SDMemory/tab\tname", false},
        {"SDMemory/del\x7f", false},
        {"SDMemory/new\nline", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Storage_Path(c.value).has_value(), c.passes) << c.value;
}

TEST(Format_Listing, EntriesAreWholeAndTheListingIsBounded) {
    platform::fs::Find_Data file;
    file.name = L"Log1.csv";
    file.attributes = platform::fs::Attribute_Archive;
    file.size = 1024;
    // The time is 14 hours after the start of 1970, so the hour field must read 14 with nothing of
    // the date mixed in.
    file.last_write_time = platform::File_Time_Of_Unix_Epoch + 14ull * 3600 * platform::File_Time_Per_Second;
    platform::fs::Find_Data folder;
    folder.name = L"Old";
    folder.attributes = platform::fs::Attribute_Directory;
    folder.last_write_time = file.last_write_time;
    std::vector<platform::fs::Find_Data> both{file, folder};
    // Each field is checked in its sent form: attributes in decimal (32 for an archive file, 16
    // for a folder), the size with six decimals, and the hour. An empty input gives no listing at
    // all, not a lone ";".
    EXPECT_EQ(Format_Listing(both), "Log1.csv:32:1024.000000:14,Old:16:0.000000:14;");
    EXPECT_FALSE(Format_Listing({}).has_value());

    // Only the low 32 bits of the size are sent.
    file.size = (1ull << 32) + 5;
    // A size of 2^32 + 5 bytes is listed as 5, because the upper half is dropped.
    EXPECT_EQ(Format_Listing(std::span(&file, 1)), "Log1.csv:32:5.000000:14;");
    file.size = 1024;

    // Twenty entries of 27 characters: the listing stops before the entry that would pass 299 and
    // says how many it left out.
    std::vector<platform::fs::Find_Data> many(20, file);
    auto listing = Format_Listing(many);
    ASSERT_TRUE(listing);
    // An entry is 26 characters plus its "," or ";", so eleven take 11 * 27 = 297 and a twelfth
    // would reach 324, past 299. That leaves 20 - 11 = 9 out. The "MORE 9;" item comes on top of
    // the 299, so the whole text is 304 characters long and a reply buffer has to allow for it.
    EXPECT_EQ(listing->size(), 11u * 27u + std::string_view("MORE 9;").size());
    EXPECT_TRUE(listing->ends_with("Log1.csv:32:1024.000000:14;MORE 9;"));

    // A name with control characters is left out, the others are listed.
    platform::fs::Find_Data escape = file;
    escape.name = L"\x1b]0;owned\x07.csv";
    std::vector<platform::fs::Find_Data> with_escape{escape, folder};
    // No "MORE 1;" follows, since a name with control characters is skipped without being counted.
    // When it is the only entry, nothing is listed and the result is empty.
    EXPECT_EQ(Format_Listing(with_escape), "Old:16:0.000000:14;");
    EXPECT_FALSE(Format_Listing(std::span(&escape, 1)).has_value());

    // An entry longer than an entry may be ends the listing there, and is counted.
    platform::fs::Find_Data longer = file;
    longer.name = std::wstring(40, L'n');
    std::vector<platform::fs::Find_Data> with_long{file, longer, file};
    // The long entry has 40 + 18 = 58 characters, over the 51 allowed. The listing stops there for
    // good: the third entry would fit, but it is not listed and is counted with the long one,
    // which gives 2.
    EXPECT_EQ(Format_Listing(with_long), "Log1.csv:32:1024.000000:14;MORE 2;");
}

// Common ground for the tests that send requests. Device paths are laid out below the root folder
// of the test, so a test can prepare and inspect on the host what a request names on the device.
class File_Commands : public testing::Server_Test {
protected:
    // The device path must be relative: joining with an absolute path would replace the root and
    // lead to the host's own files.
    fs::path Host(const std::string& device_path) { return root.Path() / device_path; }

    // Makes the parent folders first, as opening a stream does not create them. The stream is a
    // temporary, so the file is closed before the next request looks at it, and an existing file
    // is replaced.
    void Write(const std::string& device_path, const std::string& content) {
        fs::create_directories(Host(device_path).parent_path());
        std::ofstream(Host(device_path), std::ios::binary) << content;
    }

    std::string Read(const std::string& device_path) {
        std::error_code error;
        std::string content(fs::file_size(Host(device_path), error), '\0');
        if (error) return "<missing>";
        std::ifstream in(Host(device_path), std::ios::binary);
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        return content;
    }

    void SetUp() override { fs::create_directories(Host("SDMemory")); }
};

TEST_F(File_Commands, FoldersAreMadeAndRemovedItemByItem) {
    // A request without items does nothing and gets an empty reply, not a refusal. Compare the
    // "MD;" request below, where an item is present but has no path and is refused.
    EXPECT_EQ(Ask("% 0 0 00567;"), "");
    EXPECT_EQ(Ask("% 0 0 00567 md SDMemory/A;"), File_Result(567, 15001));
    EXPECT_TRUE(fs::is_directory(Host("SDMemory/A")));
    // Each code takes its own key only: RD belongs to 568, so under 567 it is refused and the
    // folder stays. Keys are matched in any letter case, as the "md" above shows.
    EXPECT_EQ(Ask("% 0 0 00567 RD SDMemory/A;"), File_Result(567, 15234));
    EXPECT_TRUE(fs::is_directory(Host("SDMemory/A")));

    // Two items: both carried out, the reply is the second's.
    EXPECT_EQ(Ask("% 0 0 00567 MD SDMemory/B;MD SDMemory/A;"), File_Result(567, 15234));
    EXPECT_TRUE(fs::is_directory(Host("SDMemory/B")));
    // Items before a wrong key stay done.
    EXPECT_EQ(Ask("% 0 0 00567 MD SDMemory/C;DEL SDMemory/B;"), File_Result(567, 15234));
    EXPECT_TRUE(fs::is_directory(Host("SDMemory/C")));
    EXPECT_EQ(Ask("% 0 0 00567 MD;"), File_Result(567, 15234));

    // A folder is removed only when it is empty, so RD fails while f.txt is inside, and works once
    // DEL has taken the file away. The last DEL then fails because its file is gone.
    Write("SDMemory/A/f.txt", "x");
    EXPECT_EQ(Ask("% 0 0 00568 RD SDMemory/A;"), File_Result(568, 15234));
    EXPECT_TRUE(fs::exists(Host("SDMemory/A/f.txt")));
    EXPECT_EQ(Ask("% 0 0 00572 DEL SDMemory/A/f.txt;"), File_Result(572, 15001));
    EXPECT_EQ(Ask("% 0 0 00568 RD SDMemory/A;"), File_Result(568, 15001));
    EXPECT_FALSE(fs::exists(Host("SDMemory/A")));
    EXPECT_EQ(Ask("% 0 0 00572 DEL SDMemory/A/f.txt;"), File_Result(572, 15234));
}

TEST_F(File_Commands, CopyKeepsOrReplacesByTheFlagAndMoveRenames) {
    Write("SDMemory/a.csv", "new");
    Write("SDMemory/b.csv", "old");
    // The flag reads the other way round from its name: OVRWR 1 keeps an existing destination and
    // refuses the copy, OVRWR 0 replaces it. Leaving it out acts like 1.
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/b.csv OVRWR 1;"), File_Result(570, 15234));
    EXPECT_EQ(Read("SDMemory/b.csv"), "old");
    // Without the flag an existing destination is kept.
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/b.csv;"), File_Result(570, 15234));
    EXPECT_EQ(Read("SDMemory/b.csv"), "old");
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/b.csv OVRWR 0;"), File_Result(570, 15001));
    EXPECT_EQ(Read("SDMemory/b.csv"), "new");
    EXPECT_EQ(Ask("% 0 0 00570 spath SDMemory/a.csv dpath SDMemory/c.csv;"), File_Result(570, 15001));
    EXPECT_EQ(Read("SDMemory/c.csv"), "new");
    // A flag that is not a number refuses the item before anything is copied, even though the
    // destination d.csv is free.
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/d.csv OVRWR x;"), File_Result(570, 15234));
    EXPECT_FALSE(fs::exists(Host("SDMemory/d.csv")));

    // The moves form a chain, c.csv to e.csv to f.csv, so each step needs the one before it. Codes
    // 569 and 571 both move a file, and both report 15001 when the destination is free.
    EXPECT_EQ(Ask("% 0 0 00569 SPATH SDMemory/c.csv DPATH SDMemory/e.csv;"), File_Result(569, 15001));
    EXPECT_EQ(Read("SDMemory/e.csv"), "new");
    EXPECT_FALSE(fs::exists(Host("SDMemory/c.csv")));
    // b.csv exists:
    EXPECT_EQ(Ask("% 0 0 00571 SPATH SDMemory/e.csv DPATH SDMemory/b.csv;"), File_Result(571, 15234));
    EXPECT_EQ(Ask("% 0 0 00571 SPATH SDMemory/e.csv DPATH SDMemory/f.csv;"), File_Result(571, 15001));
    // Without a destination nothing is done.
    EXPECT_EQ(Ask("% 0 0 00569 SPATH SDMemory/f.csv;"), File_Result(569, 15234));
    EXPECT_EQ(Ask("% 0 0 00569 SPATH SDMemory/f.csv XPATH SDMemory/g.csv;"), File_Result(569, 15234));
    // f.csv got here by the 571 move above. Finding it still in place shows that the two
    // incomplete moves did not touch their source.
    EXPECT_TRUE(fs::exists(Host("SDMemory/f.csv")));
}

TEST_F(File_Commands, PathsOutsideTheStorageRootsAreRefusedAndNothingIsTouched) {
    Write("Windows/server.exe", "program");
    Write("SDMemory/a.csv", "data");
    const std::string requests[] = {
        "% 0 0 00567 MD ../outside;",
        "% 0 0 00567 MD /tmp/x;",
        "% 0 0 00567 MD Windows/x;",
        "% 0 0 00568 RD SDMemory;",
        "% 0 0 00572 DEL SDMemory/../Windows/server.exe;",
        "% 0 0 00572 DEL Windows/server.exe;",
        "% 0 0 00570 SPATH Windows/server.exe DPATH SDMemory/s.exe OVRWR 0;",
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH Windows/server.exe OVRWR 0;",
        "% 0 0 00569 SPATH SDMemory/a.csv DPATH ../../a.csv;",
        "% 0 0 00569 SPATH SDMemory DPATH NANDFlash/card;",
    };
    // The requests carry different codes, so only the ERRID part of the reply is compared.
    for (const auto& request : requests) {
        std::string reply = Ask(request);
        EXPECT_NE(reply.find("ERRID 15234;"), std::string::npos) << request << " -> " << reply;
    }
    EXPECT_EQ(Read("Windows/server.exe"), "program");
    EXPECT_EQ(Read("SDMemory/a.csv"), "data");
    EXPECT_FALSE(fs::exists(Host("SDMemory/s.exe")));
    // "../outside" would land beside the root folder, not in it, so that is where the check looks.
    EXPECT_FALSE(fs::exists(root.Path().parent_path() / "outside"));
    EXPECT_FALSE(fs::exists(Host("Windows/x")));
}

// Listings need a current language: DIR names a medium and a folder, and the folder is looked up
// in the profile tree of that language. With 0409 set, "SDMemory/Log" lists
// "SDMemory/0409/Profiles/Log". The registry is provisioned before the language is set.
class File_Listing : public File_Commands {
protected:
    void SetUp() override {
        File_Commands::SetUp();
        ASSERT_TRUE(platform::registry::Provision());
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"), 0);
    }

    // A file in the profile tree of the SD card, last written at hour:minute UTC.
    void Put(const std::string& folder, const std::string& name, std::size_t size, int hour, int minute) {
        std::string path = "SDMemory/0409/Profiles/" + folder + "/" + name;
        Write(path, std::string(size, 'x'));
        auto written = sys_days{year{2024} / 3 / 5} + hours{hour} + minutes{minute};
        // File times have a clock of their own in the standard library, so the calendar time is
        // converted before it is set. Only the hour shows up in a listing: 14:05 is sent as 14.
        fs::last_write_time(Host(path),
                            file_clock::from_sys(time_point_cast<system_clock::duration>(written)));
    }
};

TEST_F(File_Listing, AFolderWithOneFileGivesOneEntry) {
    Put("Log", "Log1.csv", 1024, 14, 5);
    // The number before DIR is the length of what follows it: 4 for "DIR " and 27 for the entry
    // with its ";" make 31.
    EXPECT_EQ(Ask("% 0 0 00573 DIR SDMemory/Log;"),
              "0xA5 0x00 0x00 00573 31 DIR Log1.csv:32:1024.000000:14; ");
    // Leading "/" of the root part are skipped; the folder part may hold blanks.
    Put("My Log", "b.csv", 7, 9, 0);
    EXPECT_EQ(Ask("% 0 0 00573 DIR //sdmemory/My Log;"), "0xA5 0x00 0x00 00573 24 DIR b.csv:32:7.000000:9; ");
}

TEST_F(File_Listing, MissingEmptyOrOutsideFoldersAreRefused) {
    fs::create_directories(Host("SDMemory/0409/Profiles/Empty"));
    // From "SDMemory/0409/Profiles" three ".." steps lead to the device root, where this Windows
    // folder really exists and holds a file. The request that climbs there is thus refused for its
    // path and not for lack of something to list.
    Write("Windows/server.exe", "program");
    for (std::string request : {"% 0 0 00573 DIR SDMemory/Empty;", "% 0 0 00573 DIR SDMemory/None;",
                                "% 0 0 00573 DIR SDMemory;", "% 0 0 00573 DIR SDMemory/;", "% 0 0 00573 DIR;",
                                "% 0 0 00573 DIR Windows/x;", "% 0 0 00573 DIR SDMemory/../../../Windows;",
                                "% 0 0 00573 DIR SDMemory/Log/..;", "% 0 0 00573 DIR /tmp/x;"}) {
        EXPECT_EQ(Ask(request), File_Result(573, 15234)) << request;
    }
    // As sent, the path has 89 characters and is within the limit of 100. With "0409/Profiles/"
    // put in, it would have 103.
    EXPECT_EQ(Ask("% 0 0 00573 DIR SDMemory/" + std::string(80, 'a') + ";"), File_Result(573, 15234));
}

TEST_F(File_Listing, ALongFolderIsCutAtAnEntryBoundaryAndSaysSo) {
    // Numbering starts at 10 so that every name has the same length and name order is number
    // order. The reply is expected in that order, from Log10 to Log20.
    for (int i = 0; i < 30; ++i) Put("Many", "Log" + std::to_string(10 + i) + ".csv", 1024, 8, 0);
    std::string reply = Ask("% 0 0 00573 DIR SDMemory/Many;");
    // Entries of 27 characters: 11 fit the 299-character listing, 19 are left out.
    const std::string head = "0xA5 0x00 0x00 00573 ";
    ASSERT_TRUE(reply.starts_with(head)) << reply;
    // The length field covers the listing's 297 characters, 4 for "DIR " and 8 for "MORE 19;",
    // which makes 309.
    EXPECT_TRUE(
        reply.starts_with(head + std::to_string(11 * 27 + 4 + 8) + " DIR Log10.csv:32:1024.000000:8,"))
        << reply;
    EXPECT_TRUE(reply.ends_with("Log20.csv:32:1024.000000:8;MORE 19; ")) << reply;
}

// A name a PC gives to what it makes follows the rule of every file name: refused, never changed,
// and never one that a listing could not tell from the name beside it.
TEST_F(File_Commands, WhatAPcMakesGetsANameTheRuleTakes) {
    Write("SDMemory/a.csv", "data");
    Write("SDMemory/abc.csv", "abc");
    // The names fail for different reasons: a comma, which separates entries in a listing, device
    // names such as NUL, con.csv and com1, unusual blanks, a byte that is not UTF-8, and
    // full-width letters that match the existing abc.csv. The byte-order mark is written in octal
    // because a hexadecimal escape would also swallow the "b" after it.
    const char* refused[] = {
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/a,b.txt;",
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/NUL;",
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/CLOCK$.csv;",
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/b\xC2\xA0.csv;",
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/\357\273\277b.csv;",  // a byte-order mark
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3.csv;",  // "ABC"
        "% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/b\xFF.csv;",
        "% 0 0 00569 SPATH SDMemory/a.csv DPATH SDMemory/a,b.txt;",
        "% 0 0 00571 SPATH SDMemory/a.csv DPATH SDMemory/con.csv;",
        "% 0 0 00567 MD SDMemory/a,b;",
        "% 0 0 00567 MD SDMemory/x\xE3\x80\x80y;",
        "% 0 0 00567 MD SDMemory/com1;",
    };
    for (const char* request : refused) {
        const std::string reply = Ask(request);
        EXPECT_NE(reply.find("ERRID 15234;"), std::string::npos) << request << " -> " << reply;
    }
    // Only the two files written above may be there. Counting them also catches a name that was
    // altered and then used, which a check for the requested names would miss.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Host("SDMemory"))) ++entries;
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(Read("SDMemory/a.csv"), "data");
    // The same name in other letters is that file itself; a name of its own is made.
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/ABC.csv OVRWR 0;"),
              File_Result(570, 15001));
    EXPECT_EQ(Read("SDMemory/abc.csv"), "data");
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.csv DPATH SDMemory/J\xC3\xBCrgen.csv;"),
              File_Result(570, 15001));
    EXPECT_EQ(Read("SDMemory/J\xC3\xBCrgen.csv"), "data");
}

// Without a log-in a PC works on the current user's folders and the shared ones: another user's
// files are listed and copied out, never deleted, overwritten or moved, and no folder of theirs
// is made or removed, unless that user or an administrator logged in.
class File_Rights : public File_Commands {
protected:
    // The order matters: the user group is initialized before the first log-in, and kavri logs in
    // before the two accounts are added. The screen session opens last, so the tests start with
    // kavri as current user but with no log-in on the PC's side.
    void SetUp() override {
        File_Commands::SetUp();
        ASSERT_TRUE(platform::registry::Provision());
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"), 0);
        fs::create_directories(Host("NANDFlash"));
        commands.Find_Group<User_Handler>()->Initialize();
        ASSERT_EQ(Ask("% 0 0 00501 NAME kavri PSW brisk;"), File_Result(501, 15001));
        ASSERT_EQ(Ask("% 0 0 00503 NAME alice PSW pw1 ROLE 2;"), File_Result(503, 15001));
        ASSERT_EQ(Ask("% 0 0 00503 NAME bobby PSW pw2 ROLE 2;"), File_Result(503, 15001));
        // kavri on the screen: the device's current user; the PC's log-in ends with it.
        ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
        // Each user gets a file on the internal flash and one on the card, with the user's name in
        // its content, so that a later check can tell whose data a file holds.
        for (const char* user : {"kavri", "alice", "bobby"}) {
            Write(Profile(user) + "/Config/ChannelConf.txt", std::string(user) + " settings");
            Write(Card(user) + "/Log/run.csv", std::string(user) + " log");
        }
        Write("SDMemory/shared/s.csv", "shared");
    }

    static std::string Profile(const std::string& user) { return "NANDFlash/0409/Profiles/" + user; }
    static std::string Card(const std::string& user) { return "SDMemory/0409/Profiles/" + user; }
};

TEST_F(File_Rights, AnotherUsersFilesNeedThatUsersOrAnAdministratorsLogIn) {
    struct Case {
        std::string request;
        int errid;
    };
    const std::string alice_settings = Profile("alice") + "/Config/ChannelConf.txt";
    // A copy is judged by its destination, while a move is judged by both ends, as it also removes
    // the source. Moving "SDMemory/0409" or its Profiles folder is refused because it would take
    // other users' folders along. The request for carol shows that a user folder which does not
    // exist yet is covered as well.
    const Case without_log_in[] = {
        // clang-format off
        {"% 0 0 00572 DEL " + alice_settings + ";", 15031},
        {"% 0 0 00572 DEL " + Card("bobby") + "/Log/run.csv;", 15031},
        {"% 0 0 00570 SPATH " + Profile("kavri") + "/Config/ChannelConf.txt DPATH " + alice_settings + " OVRWR 0;",
         15031},
        {"% 0 0 00570 SPATH " + Card("kavri") + "/Log/run.csv DPATH " + Card("alice") + "/Log/new.csv;", 15031},
        {"% 0 0 00569 SPATH " + Card("alice") + "/Log/run.csv DPATH " + Card("kavri") + "/Log/a.csv;", 15031},
        {"% 0 0 00569 SPATH " + Card("kavri") + "/Log/run.csv DPATH " + Card("alice") + "/Log/k.csv;", 15031},
        {"% 0 0 00571 SPATH " + Card("alice") + "/Log/run.csv DPATH " + Card("alice") + "/Log/b.csv;", 15031},
        {"% 0 0 00569 SPATH SDMemory/0409/Profiles DPATH SDMemory/all;", 15031},
        {"% 0 0 00569 SPATH SDMemory/0409 DPATH SDMemory/all;", 15031},
        {"% 0 0 00567 MD " + Card("alice") + "/Log/new;", 15031},
        {"% 0 0 00567 MD " + Card("carol") + ";", 15031},
        {"% 0 0 00568 RD " + Card("bobby") + "/Log;", 15031},
        // clang-format on
    };
    for (const auto& c : without_log_in) {
        // The code is the five digits from position 6, after "% 0 0 ". They are read as decimal,
        // so "00572" gives 572 despite the leading zeros.
        const auto code = static_cast<std::uint16_t>(std::stoi(c.request.substr(6, 5)));
        EXPECT_EQ(Ask(c.request), File_Result(code, c.errid)) << c.request;
    }
    for (const char* user : {"alice", "bobby"}) {
        EXPECT_EQ(Read(Profile(user) + "/Config/ChannelConf.txt"), std::string(user) + " settings") << user;
        EXPECT_EQ(Read(Card(user) + "/Log/run.csv"), std::string(user) + " log") << user;
    }
    // kavri's log was the source of a move into alice's folder. That move was refused for its
    // destination, so the source must still be here.
    EXPECT_EQ(Read(Card("kavri") + "/Log/run.csv"), "kavri log");
    EXPECT_FALSE(fs::exists(Host(Card("alice") + "/Log/new")));
    EXPECT_FALSE(fs::exists(Host(Card("carol"))));
    EXPECT_FALSE(fs::exists(Host(Card("alice") + "/Log/new.csv")));

    // Listing and copying out stay; the current user's folders and the shared ones are the PC's.
    EXPECT_NE(Ask("% 0 0 00573 DIR SDMemory/alice/Log;").find(" DIR run.csv:"), std::string::npos);
    EXPECT_EQ(
        Ask("% 0 0 00570 SPATH " + Card("alice") + "/Log/run.csv DPATH " + Card("kavri") + "/Log/alice.csv;"),
        File_Result(570, 15001));
    EXPECT_EQ(Read(Card("kavri") + "/Log/alice.csv"), "alice log");
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + Card("kavri") + "/Log/alice.csv;"), File_Result(572, 15001));
    EXPECT_EQ(Ask("% 0 0 00567 MD " + Card("kavri") + "/Log/old;"), File_Result(567, 15001));
    EXPECT_EQ(Ask("% 0 0 00572 DEL SDMemory/shared/s.csv;"), File_Result(572, 15001));

    // alice logged in changes her own folders, not bobby's; an administrator changes any.
    ASSERT_EQ(Ask("% 0 0 00501 NAME alice PSW pw1;"), File_Result(501, 15001));
    // bobby's file is still there at this point, so the refusal comes from the missing right. The
    // same request succeeds below once kavri, an administrator, has logged in.
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + Card("bobby") + "/Log/run.csv;"), File_Result(572, 15031));
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + Card("alice") + "/Log/run.csv;"), File_Result(572, 15001));
    EXPECT_FALSE(fs::exists(Host(Card("alice") + "/Log/run.csv")));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri PSW brisk;"), File_Result(501, 15001));
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + Card("bobby") + "/Log/run.csv;"), File_Result(572, 15001));
    EXPECT_FALSE(fs::exists(Host(Card("bobby") + "/Log/run.csv")));
}

// The rights of a file request are those the session gives the request's own link, asked when the
// file group decides: a server built of the file group alone, where no other group runs before
// it, answers by them, and a log-in on one link gives nothing to another or to the next cable.
TEST_F(File_Rights, TheSessionGivesTheRequestsLinkItsRights) {
    constexpr Command_Group_Entry Files_Alone[] = {
        {File_Command::First_Code, File_Command::Last_Code, &Make_Group<File_Command>, 1, false},
    };
    // Both servers work on the same state. A log-in sent to the full server therefore counts for
    // this one, which has no group of its own to handle log-ins.
    Command_Server files(state, Files_Alone);
    const auto ask = [](Command_Server& server, const std::string& request, Session_Link link) {
        // The buffer starts as zeros and the reply is read up to the first zero, so it must stay
        // shorter than 1000 characters.
        std::array<char, 1000> reply{};
        (void)server.Process_Request(nullptr, request, reply, true, link);
        return std::string(reply.data());
    };
    // Each plugging-in gives a number, and the link made from it stands for that one connection.
    // The log-in below is tied to this link.
    const std::uint32_t first_cable = state.Session.Cable_Plugged();
    const Session_Link cable = Session_Link::Cable(first_cable);
    ASSERT_EQ(ask(commands, "% 0 0 00501 NAME alice PSW pw1;", cable), File_Result(501, 15001));

    struct Case {
        const char* what;
        std::string request;
        Session_Link link;
        int errid;
    };
    // The screen user is still kavri, so alice's folders count as another user's on the network
    // link, even while she is logged in on the cable.
    const Case alice_on_the_cable[] = {
        {"her own folder, on her cable", "% 0 0 00567 MD " + Card("alice") + "/Log/mine;", cable, 15001},
        {"another's folder", "% 0 0 00567 MD " + Card("bobby") + "/Log/hers;", cable, 15031},
        {"her folder, on the network link", "% 0 0 00567 MD " + Card("alice") + "/Log/net;",
         Session_Link::Network(), 15031},
        {"her file, on her cable", "% 0 0 00572 DEL " + Card("alice") + "/Log/run.csv;", cable, 15001},
    };
    for (const Case& c : alice_on_the_cable) {
        EXPECT_EQ(ask(files, c.request, c.link),
                  File_Result(static_cast<std::uint16_t>(std::stoi(c.request.substr(6, 5))), c.errid))
            << c.what;
    }
    EXPECT_TRUE(fs::is_directory(Host(Card("alice") + "/Log/mine")));
    EXPECT_FALSE(fs::exists(Host(Card("bobby") + "/Log/hers")));
    EXPECT_FALSE(fs::exists(Host(Card("alice") + "/Log/net")));
    EXPECT_FALSE(fs::exists(Host(Card("alice") + "/Log/run.csv")));

    // An administrator's log-in on the cable changes anyone's; the next cable has no log-in.
    ASSERT_EQ(ask(commands, "% 0 0 00501 NAME kavri PSW brisk;", cable), File_Result(501, 15001));
    EXPECT_EQ(ask(files, "% 0 0 00572 DEL " + Card("bobby") + "/Log/run.csv;", cable),
              File_Result(572, 15001));
    EXPECT_FALSE(fs::exists(Host(Card("bobby") + "/Log/run.csv")));
    (void)state.Session.Cable_Pulled();
    const Session_Link next_cable = Session_Link::Cable(state.Session.Cable_Plugged());
    // bobby's Log folder is empty after the deletion above, so RD would succeed if the old cable's
    // log-in still counted. The 15031 shows that the rights ended with that cable.
    EXPECT_EQ(ask(files, "% 0 0 00568 RD " + Card("bobby") + "/Log;", next_cable), File_Result(568, 15031));
    EXPECT_TRUE(fs::is_directory(Host(Card("bobby") + "/Log")));
}

TEST_F(File_Commands, TheReservedCodeRefusesEverything) {
    // Even a request without items is refused here, unlike code 567, which answers it with an
    // empty reply.
    EXPECT_EQ(Ask("% 0 0 00566;"), File_Result(566, 15234));
    EXPECT_EQ(Ask("% 0 0 00566 MD SDMemory/x;"), File_Result(566, 15234));
    EXPECT_FALSE(fs::exists(Host("SDMemory/x")));
}

}  // namespace
}  // namespace server
