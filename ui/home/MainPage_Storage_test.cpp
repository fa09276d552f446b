// The stored-files work of the home page on a device root's three media: the listing of a
// user's folders, sizes and dates, the medium chosen and missing, renaming.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/fs/Device_Path.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace mainpage_storage_test {

using namespace platform::xaml;
using Home_Storage = home_test::Loaded_Home_Page;

// The device file time of a local calendar time.
platform::File_Time Local(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                          std::uint16_t minute) {
    // The reverse of the conversion in Stored_File_Date_Text, so the expected texts hold in
    // whatever time zone the test runs.
    platform::System_Time local{};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    platform::File_Time time = 0;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so needs a void
    // function.
    EXPECT_TRUE(platform::System_Time_To_File_Time(local, time));
    return platform::Local_File_Time_To_File_Time(time);
}

TEST(Stored_File_Date, BothClockFormats) {
    struct Case {
        platform::File_Time written;
        int format;
        const wchar_t* text;
    };
    // Hours 0, 11, 12 and 23 stand at the edges of the two halves of the day: hour 0 must read 12
    // AM and hour 12 must read 12 PM. Format 7 shows that any value but 0 means the 24-hour clock.
    const Case cases[] = {
        {Local(2024, 3, 5, 14, 7), 1, L"03/05/2024  14:07"},
        {Local(2024, 3, 5, 14, 7), 0, L"03/05/2024  02:07 PM"},
        {Local(2024, 12, 31, 12, 30), 0, L"12/31/2024  12:30 PM"},
        {Local(2024, 1, 2, 0, 5), 0, L"01/02/2024  12:05 AM"},
        {Local(2024, 1, 2, 0, 5), 1, L"01/02/2024  00:05"},
        {Local(2023, 7, 9, 11, 59), 0, L"07/09/2023  11:59 AM"},
        {Local(2023, 7, 9, 23, 0), 7, L"07/09/2023  23:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Stored_File_Date_Text(c.written, c.format), c.text);
}

class Home_Stored_Files : public Home_Storage {
protected:
    void SetUp() override {
        Home_Storage::SetUp();
        // The media folders are made before the page opens, as their presence is what says a
        // medium is there.
        for (const wchar_t* medium : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(medium);
        Log_In();
        // A failed ASSERT inside a helper leaves just that helper; this wrapper ends the set-up as
        // well.
        ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    }

    // Asks the same mapper as the page, so the tests don't repeat the layout of the profile
    // folders.
    std::wstring Profile(int medium) {
        return Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(medium);
    }

    // A file of `bytes` bytes, last written at `written`.
    void File(const std::wstring& path, std::size_t bytes, platform::File_Time written = 0) {
        Write_File(path, std::string(bytes, 'x'));
        // 0 means the time doesn't matter to the test and stays as the writing left it. The time
        // is set after the content because writing would change it again.
        if (written == 0) return;
        const auto on_host = platform::fs::Host_Path(path);
        ASSERT_TRUE(on_host);
        // File times count from another epoch and in finer steps. The division drops what is below
        // a second, which the page's minutes don't show.
        const auto seconds = static_cast<std::int64_t>((written - platform::File_Time_Of_Unix_Epoch) /
                                                       platform::File_Time_Per_Second);
        const auto when =
            std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
        std::filesystem::last_write_time(*on_host, when);
    }

    struct Row {
        std::wstring name, date, type, size;
    };
    // Reads the rows back through the field names the page binds to. A list not yet made gives no
    // rows, so a test fails on the count and not on a null pointer.
    std::vector<Row> Rows(const std::shared_ptr<Row_List<StoredFileModel>>& list) {
        std::vector<Row> rows;
        if (!list) return rows;
        for (std::size_t i = 0; i < (*list)->Size(); ++i) {
            const auto row = (*list)->Get(i);
            rows.push_back({row->Get_Text(L"FileName"), row->Get_Text(L"LastModified"),
                            row->Get_Text(L"FileType"), row->Get_Text(L"FileSize")});
        }
        return rows;
    }

    using Home_Storage::Shown;
    // The using line above is needed because this overload would otherwise hide the base class's
    // one, which it calls.
    bool Shown(std::wstring_view name) const { return Shown(Test_Driver(page).Find(name)); }

    // Stored Files opened from the home toolbar, left first by its Back when it is open: its top
    // level, the internal memory shown; `label` is the medium's name on the page now open.
    void Open_From_Toolbar() {
        Test_Driver driver(page);
        // Back is clicked first so that the page is built anew, as it is for a user who left it
        // and came again.
        if (Shown(L"StoredFilesToolbar")) {
            ASSERT_TRUE(driver.Click(L"StoredFilesBack"));
        }
        ASSERT_TRUE(driver.Click(L"Home_StoredFiles"));
        // The click passes a sender, and with one the opener sets this flag. The memory buttons
        // call the same opener without a sender and leave it alone.
        ASSERT_EQ(page->Stored_File_State().storedFilesShowInternal.load(), 1);
        ASSERT_TRUE(page->Sub<::StoredFiles>());
        // Fetched again on each opening, because Back may have released the page that held the
        // earlier label.
        label = page->Sub<::StoredFiles>()->Find<TextBlock>(L"MemoryType");
        ASSERT_TRUE(label);
    }

    // A touch on the information pop-up closes it and empties its text.
    void Dismiss_Info() {
        // Done before a step whose message matters, so that the text read afterwards can't be left
        // over from an earlier one.
        if (Shown(L"Home_Info")) {
            ASSERT_TRUE(Test_Driver(page).Click(L"Home_InfoMessage"));
        }
    }

    // Set-up step for a state only a long chain reaches (a log or capture folder opened from the
    // list's rows): written here, in one place.
    void Listing(int type) { home_test::Settings_State_Steps::Stored_Files_Listing(*page, type); }

    // Belongs to the page last opened by Open_From_Toolbar; a test that releases that page must
    // not go on reading it.
    std::shared_ptr<TextBlock> label;
};

TEST_F(Home_Stored_Files, TheLogListingSkipsFirmwareImagesAndShowsWholeKilobytes) {
    const std::wstring log = Profile(2) + L"/Log";
    Make_Folders(log + L"/sub");
    // 1536 bytes are 1.5 KB, which the listing rounds to "2 KB"; the 100 bytes of small.txt are
    // about 0.1 KB and show as "0 KB".
    File(log + L"/run1.csv", 1536, Local(2024, 3, 5, 14, 7));
    File(log + L"/run1.bin", 10);
    // The name is skipped although it ends in .csv: the listing looks for ".bin" anywhere in it.
    File(log + L"/a.bin.csv", 10);
    File(log + L"/small.txt", 100);
    ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    // Set before the listing is filled, because the date texts are made as the rows are added and
    // don't follow a later change.
    page->Set_Time_Format(0);
    page->Fill_Stored_File_List(true);

    const auto rows = Rows(page->Stored_File_State().m_pLogFileCollection);
    // Five entries were made and the two with ".bin" in their names are left out.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, L"run1.csv");
    EXPECT_EQ(rows[0].size, L"2 KB");
    EXPECT_EQ(rows[0].date, L"03/05/2024  02:07 PM");
    EXPECT_EQ(rows[1].name, L"small.txt");
    EXPECT_EQ(rows[1].size, L"0 KB");
    EXPECT_EQ(rows[2].name, L"sub") << "a subfolder is listed like a file";
    for (const Row& row : rows) EXPECT_EQ(row.type, L"File");
    EXPECT_EQ(page->Stored_File_State().storedFilesFolder, log);
    // The page's list shows the new rows.
    const auto list = page->Sub<::StoredFiles>()->Find<Items_Control>(L"StoredList");
    ASSERT_TRUE(list && list->Get_Items_Source());
    // The rows were added after the page got its context, so this count shows that the page and
    // the state share one collection.
    EXPECT_EQ(list->Get_Items_Source()->Size(), 3u);
    EXPECT_EQ(label->Get_Text(), Message_Text(L"1022"));

    // The screen captures of the same medium, into their own rows.
    Make_Folders(Profile(2) + L"/Screen_Capture");
    File(Profile(2) + L"/Screen_Capture/cap.jpg", 4096);
    page->Fill_Stored_File_List(false);
    const auto captures = Rows(page->Stored_File_State().m_pScreenCaptureCollection);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].size, L"4 KB");
    // The same list element now shows the captures: the second filling gave the page a new context
    // with its own rows.
    EXPECT_EQ(list->Get_Items_Source()->Size(), 1u);
}

TEST_F(Home_Stored_Files, AFolderSumsItsEntriesAndTakesTheDateOfTheLastFound) {
    const std::wstring folder = Profile(2) + L"/Log";
    Make_Folders(folder);
    File(folder + L"/a.csv", 1024, Local(2024, 6, 1, 10, 0));
    // Found after a.csv but written four years earlier, so the expected date tells the last entry
    // found from the newest. The sizes add up to 1 + 0.5 = 1.5 KB.
    File(folder + L"/b.csv", 512, Local(2020, 1, 1, 8, 30));
    std::wstring size = L"0.000000 KB";
    std::wstring date = L"00/00/0000 00:00";
    page->Set_Time_Format(1);
    page->GetDirectorySize(folder, size, date);
    EXPECT_EQ(size, L"1.500000 KB");
    EXPECT_EQ(date, L"01/01/2020  08:30") << "the last found, not the newest";

    // The same starting texts the opener passes in. They must come back unchanged, since for a
    // missing folder they are what the row shows.
    std::wstring kept_size = L"0.000000 KB";
    std::wstring kept_date = L"00/00/0000 00:00";
    page->GetDirectorySize(Profile(2) + L"/NoSuchFolder", kept_size, kept_date);
    EXPECT_EQ(kept_size, L"0.000000 KB");
    EXPECT_EQ(kept_date, L"00/00/0000 00:00");
}

TEST_F(Home_Stored_Files, AMemoryButtonShowsItsMediumAndACheckFindsItOrSaysItIsMissing) {
    struct Case {
        int medium;
        const wchar_t* label;
        const wchar_t* missing;
        const wchar_t* presence;
    };
    // The labels and messages are written out again here and not taken from the page's table, so a
    // mix-up between two media in that table is noticed.
    const Case cases[] = {
        {0, L"1020", L"15216", L"/Hard Disk"},
        {1, L"ABT_CONTENT_502", L"15215", L"/SDMemory"},
        {2, L"1022", L"15214", L"/NANDFlash"},
    };
    const Test_Driver driver(page);
    const std::array<std::shared_ptr<Button>, 3> copies = {driver.Find_As<Button>(L"CopyToUSB"),
                                                           driver.Find_As<Button>(L"CopyToSD"),
                                                           driver.Find_As<Button>(L"CopyToInternal")};
    const std::array<std::shared_ptr<Button>, 3> memories = {driver.Find_As<Button>(L"USB_Memory"),
                                                             driver.Find_As<Button>(L"SD_Memory"),
                                                             driver.Find_As<Button>(L"Internal_Memory")};
    const std::array<std::shared_ptr<Solid_Color_Brush>, 3> resting = {
        page->Theme().lightButtonBrush, page->Theme().whiteButtonBrush, page->Theme().lightButtonBrush};
    for (const Case& c : cases) {
        // Opening again sets the internal flag back to 1, so each round shows that choosing a
        // medium clears it.
        ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
        // Opens the pop-up, without which the check that the choice closes it would prove nothing.
        ASSERT_TRUE(Test_Driver(page).Click(L"StorageSelect"));
        ASSERT_TRUE(Shown(L"Home_MemoryType"));
        page->SetStorage_Memory(c.medium);
        EXPECT_EQ(page->Stored_File_State().Storage_Memory.load(), c.medium);
        EXPECT_EQ(page->Stored_File_State().storedFilesShowInternal.load(), 0);
        EXPECT_EQ(label->Get_Text(), Message_Text(c.label));
        EXPECT_FALSE(Shown(L"Home_MemoryType"));
        for (int m = 0; m < 3; ++m) {
            const auto index = static_cast<std::size_t>(m);
            EXPECT_EQ(Shown(copies[index]), m != c.medium) << c.medium << " copy " << m;
            // The copy buttons that are shown must still be disabled, since no row is checked yet.
            if (m != c.medium) {
                EXPECT_FALSE(copies[index]->Get_Is_Enabled());
            }
            EXPECT_EQ(memories[index]->Get_Background(),
                      m == c.medium ? page->Theme().selectedButtonBrush : resting[index]);
        }
        // The medium's folder is there, so the label just set leads to its own profile folder.
        EXPECT_EQ(page->Check_Storage_Memory(), Profile(c.medium));

        // The medium pulled out.
        const auto pulled = platform::fs::Host_Path(c.presence);
        ASSERT_TRUE(pulled);
        // Removing the presence folder stands for pulling the medium out; the label on the page
        // still names it.
        std::filesystem::remove_all(*pulled);
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        EXPECT_EQ(page->Check_Storage_Memory(), L"");
        EXPECT_EQ(Info_Text(), Message_Text(c.missing));
        // Put back for the next round, which opens the page on the internal memory again.
        Make_Folders(c.presence);
    }
}

// Logs go to the SD card: Storage -> SD must list the card's folders (it once closed the pop-up
// and left the internal memory listed), until the toolbar lists the top level again.
TEST_F(Home_Stored_Files, AMemoryButtonListsThatMediumsTopLevelUntilTheToolbarListsItAgain) {
    Make_Folders(Profile(1) + L"/Log");
    // The two media differ in what their Log folder holds, 2 KB on the card and nothing inside, so
    // the size in the row tells which one was listed.
    File(Profile(1) + L"/Log/run.csv", 2048);
    Make_Folders(Profile(2) + L"/Log");
    // Reads the rows at each call, because every opening clears and refills them. A missing row
    // gives a text that no size can equal.
    const auto log_size = [this] {
        for (const Row& row : Rows(page->Stored_File_State().m_pStoredFileCollection)) {
            if (row.name == L"Log") return row.size;
        }
        return std::wstring(L"no Log row");
    };
    Test_Driver driver(page);
    ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    EXPECT_EQ(label->Get_Text(), Message_Text(L"1022"));
    EXPECT_EQ(log_size(), L"0.000000 KB");

    ASSERT_TRUE(driver.Click(L"StorageSelect"));
    // The button sets the medium and then runs the opener without a sender, so the flag stays 0
    // and the label decides.
    ASSERT_TRUE(driver.Click(L"SD_Memory"));
    EXPECT_EQ(label->Get_Text(), Message_Text(L"ABT_CONTENT_502"));
    EXPECT_EQ(log_size(), L"2.000000 KB");
    EXPECT_EQ(page->Stored_File_State().Storage_Memory.load(), 1);
    EXPECT_EQ(page->Check_Storage_Memory(), Profile(1)) << "a folder opened now is the card's";

    // The toolbar click has a sender and sets the flag again, which brings back the internal
    // memory although the card was chosen last.
    ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    EXPECT_EQ(label->Get_Text(), Message_Text(L"1022"));
    EXPECT_EQ(log_size(), L"0.000000 KB");
}

TEST_F(Home_Stored_Files, TheInternalMemoryIsShownWithoutLookingAndAForeignLabelFindsNothing) {
    // The USB stick chosen and pulled out, then Stored Files opened again from the toolbar.
    page->SetStorage_Memory(0);
    const auto usb = platform::fs::Host_Path(L"/Hard Disk");
    ASSERT_TRUE(usb);
    // If the earlier choice were still in force, the next check would find no stick and show its
    // message.
    std::filesystem::remove_all(*usb);
    ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    EXPECT_EQ(page->Check_Storage_Memory(), Profile(2));
    EXPECT_EQ(label->Get_Text(), Message_Text(L"1022"));
    EXPECT_FALSE(Shown(L"Home_Info"));
    // For the internal memory the check itself sets the copy buttons: copying onto the medium
    // shown is not offered, and the other two are.
    EXPECT_FALSE(Shown(L"CopyToInternal"));
    EXPECT_TRUE(Shown(L"CopyToUSB") && Shown(L"CopyToSD"));

    // A page made after the medium was chosen shows its markup's label, which names no medium:
    // nothing is looked up.
    page->Release_Sub<::StoredFiles>();
    // With no page open there is no label to write, but the flag is cleared, so the next check has
    // to go by the label.
    page->SetStorage_Memory(2);
    ASSERT_TRUE(page->Open_Sub<::StoredFiles>());
    EXPECT_NE(page->Sub<::StoredFiles>()->Memory_Type(), Message_Text(L"1022"));
    EXPECT_EQ(page->Check_Storage_Memory(), L"");
    // No message, because a label that matches no medium can't say which one is missing.
    EXPECT_FALSE(Shown(L"Home_Info"));
}

TEST_F(Home_Stored_Files, RenamingKeepsTheExtensionAndRefusesAnExistingOrForeignName) {
    const std::wstring log = Profile(1) + L"/Log";
    const std::wstring captures = Profile(1) + L"/Screen_Capture";
    Make_Folders(log);
    Make_Folders(captures);
    File(log + L"/run1.csv", 10);
    // A second run1, without an extension, for the case where the old name has no dot and nothing
    // may be added.
    File(log + L"/run1", 10);
    File(log + L"/taken.csv", 10);
    File(log + L"/keep.csv", 10);
    File(captures + L"/cap.jpg", 10);
    struct Case {
        int type;
        std::wstring old_name, typed, completed, moved_to;  // moved_to empty: refused
    };
    // The order matters: the first case creates test.csv, which the fourth then runs into when
    // taken.csv is to get the same name. The last one gets its extension and is refused for its
    // slashes.
    const Case cases[] = {
        {0, L"run1.csv", L"test", L"test.csv", log + L"/test.csv"},
        {0, L"run1", L"plain", L"plain", log + L"/plain"},
        {1, L"cap.jpg", L"new", L"new.jpg", captures + L"/new.jpg"},
        {0, L"taken.csv", L"test", L"test.csv", L""},
        {0, L"keep.csv", L"../../escaped", L"../../escaped.csv", L""},
    };
    for (const Case& c : cases) {
        // Each round chooses the card again, since Rename_Stored_File finds its folder through the
        // page's label.
        page->SetStorage_Memory(1);
        Listing(c.type);
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        std::wstring name = c.typed;
        page->Rename_Stored_File(c.old_name, name);
        // The completed name comes back in the refused cases as well, because the extension is
        // added before the checks.
        EXPECT_EQ(name, c.completed);
        const std::wstring old_path = (c.type == 0 ? log : captures) + L"/" + c.old_name;
        if (c.moved_to.empty()) {
            EXPECT_TRUE(Exists(old_path)) << platform::To_Utf8(c.old_name) << " keeps its name";
            // A refused rename says nothing: the message appears only after the file was moved.
            EXPECT_EQ(Info_Text(), L"");
        } else {
            EXPECT_TRUE(Exists(c.moved_to)) << platform::To_Utf8(c.moved_to);
            EXPECT_FALSE(Exists(old_path));
            EXPECT_EQ(Info_Text(), Message_Text(L"15207"));
        }
    }
    // The path the last case would have reached had its name been joined to the folder unchecked.
    EXPECT_FALSE(Exists(Profile(1) + L"/../../escaped.csv"));
}

TEST_F(Home_Stored_Files, TheCheckedRowsAreNamedInListOrder) {
    const std::wstring log = Profile(2) + L"/Log";
    Make_Folders(log);
    for (const wchar_t* name : {L"a.csv", L"b.csv", L"c.csv"}) File(log + L"/" + name, 1);
    ASSERT_NO_FATAL_FAILURE(Open_From_Toolbar());
    page->Fill_Stored_File_List(true);
    ASSERT_EQ((*page->Stored_File_State().m_pLogFileCollection)->Size(), 3u);
    // Filling the list checks no row, so nothing is chosen yet.
    EXPECT_TRUE(page->Get_Selected_Stored_Files().empty());
    // The third row is checked before the first, so the expected a.csv, c.csv can come only from
    // the order of the list and not from the order of checking.
    ASSERT_EQ((*page->Stored_File_State().m_pLogFileCollection)->Get(2)->Set_Value(L"FileSelected", true),
              S_OK);
    ASSERT_EQ((*page->Stored_File_State().m_pLogFileCollection)->Get(0)->Set_Value(L"FileSelected", true),
              S_OK);
    EXPECT_EQ(page->Get_Selected_Stored_Files(), (std::vector<std::wstring>{L"a.csv", L"c.csv"}));
    EXPECT_EQ(page->Stored_File_State().m_pLogFileCollection->Selection().i32Last_Selected.load(), 1);
}

}  // namespace mainpage_storage_test
