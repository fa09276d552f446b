// The review page, the review channel list and the stored-files page as the home page shows them:
// captions in every language, nothing cut, finger-sized targets, and their reference pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/clock/Clock.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/Sub_Pages.h"
#include "ui/home/testing/Home_Page_Look_Test.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/testing/Review_Page_Test_Support.h"

namespace review_pages_look_test {

using namespace platform::xaml;
namespace rf = ReviewMode_ReadFile;
using page_look::Expect_Reference_Picture;

// A log of `channels` channels, a slow wave each, in the storage program's format. The second is
// a two-input RTD in degrees Fahrenheit, whose number and wide values the table must carry whole.
// Channel names as long as the channel record holds them (34 characters, as the PC may set them),
// and the wizard's longest (15) in the widest letters; units as long as a channel holds them (19
// characters: the longest of the unit lists, and the widest letters).
constexpr const char* Long_Names[] = {
    "Vorlauftemperatur Heizkreis Nord 2", "WWWWWWWWWWWWWWW", "Durchflussmenge",
    "WWWWWWWWWWW WWWWWWWWWWW WWWWWWWWWW", "Abgastemperatur", "Tank level"};
constexpr const char* Long_Units[] = {"kgf/cm2_Manom\xc3\xa9trica", "F",     "MWh_Unidade_Lon",
                                      "WWWWWWWWWWWWWWWWWWW",        "l/min", "rpm"};

std::string Write_Wave_Log(int channels, int rows, bool long_names = false) {
    const std::wstring path = L"\\NANDFlash\\look.csv";
    samplestore::Log_Header header;
    header.model = "3";
    header.logging_rate_name = "1 s";
    const char* const short_names[] = {"Tank level", "Flow",        "Inlet temp",
                                       "Pressure",   "Outlet temp", "Speed"};
    const char* const* names = long_names ? Long_Names : short_names;
    const char* const short_units[] = {"%", "l/min", "C", "bar", "C", "rpm"};
    const char* const* units = long_names ? Long_Units : short_units;
    const char* colours[] = {"Red", "Blue", "Green", "Orange", "Magenta", "Sienna"};
    for (int c = 0; c < channels; ++c) {
        samplestore::Channel_Info info;
        info.number = std::to_string(c < 2 ? c + 1 : c + 3);  // the pair of the second takes inputs 3 and 4
        info.name = names[c % 6];
        info.input_type = "Voltage";
        info.graph_low = 0.0;
        info.graph_high = 100.0;
        info.display_high = 100.0;
        info.decimal_places = 2;
        info.unit = units[c % 6];
        info.colour = colours[c % 6];
        info.filter_samples = c % 3;
        if (c == 1) {
            info.number = "3 - 4";
            if (!long_names) info.name = "Bath";
            info.input_type = "Temperature";
            info.unit = "F";
            info.graph_low = 1400.0;
            info.graph_high = 1700.0;
            info.display_high = 1562.0;
        }
        header.channels.push_back(info);
    }
    auto stream = review_test::Start_Log(path, header);
    EXPECT_TRUE(stream);
    platform::System_Time time = review_test::Log_Day();
    time.wHour = 9;
    std::vector<std::optional<double>> values(static_cast<std::size_t>(channels));
    for (int n = 1; n <= rows; ++n) {
        time.wSecond = static_cast<unsigned short>(n % 60);
        time.wMinute = static_cast<unsigned short>(n / 60 % 60);
        for (int c = 0; c < channels; ++c) {
            values[static_cast<std::size_t>(c)] =
                50.0 + (30.0 - 5 * c) * std::sin(n / (12.0 + 4 * c)) + 4 * c;
            if (c == 1) values[1] = 1500.0 + 62.0 * std::sin(n / 16.0);
        }
        const std::string row =
            samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
        std::fwrite(row.data(), 1, row.size(), stream.get());
    }
    return "\\NANDFlash\\look.csv";
}

class Review_Look : public home_testing::Home_Page_Look_Test {
protected:
    void TearDown() override {
        // The review left by its Back, which ends the log's reading.
        if (page && page->Sub<::ReviewMode>()) (void)Test_Driver(page).Click(L"ReviewBack");
        Home_Page_Look_Test::TearDown();
    }

    void Load_Home() {
        ASSERT_NO_FATAL_FAILURE(Home_Page_Look_Test::Load_Home());
        Go_Home();
        // No battery monitor reads a board here: a full battery stands in for its reading, as the
        // status bar shows one before the tick's first look at it, so that a picture taken after
        // the screen has served the tick shows the same.
        home_test::Settings_State_Steps::Battery_Published(*page, 0, 0, 1, 100);
    }

    // The screen served until a tick that began after now has handed over what it drew (a tick
    // begun before may have drawn the battery as it stood then).
    void Serve_A_Whole_Tick() {
        const std::uint64_t ticks = page->Tick().Ticks_Run();
        Test_Driver driver(page);
        EXPECT_TRUE(platform::testing::Eventually([&] {
            driver.Run_Pending();
            return page->Tick().Ticks_Run() >= ticks + 2;
        }));
        driver.Run_Pending();
    }

    // A log's header read, as the stored-files page's Review reads it.
    void Read_Log(int channels, int rows, bool long_names = false) {
        ASSERT_EQ(page->Read_Review_Log(platform::From_Utf8(Write_Wave_Log(channels, rows, long_names))),
                  rf::Read_Ok);
    }

    // The review page as the Review of a read log opens it over the stored files, its records
    // loaded block by block as the home screen's tick loads them, up to the first view.
    std::shared_ptr<ReviewMode> Open_Review() {
        EXPECT_TRUE(page->Open_Sub<::StoredFiles>());
        page->Open_Review_Page();
        const auto review = page->Sub<::ReviewMode>();
        EXPECT_TRUE(review);
        if (!review) return review;
        for (int i = 0; i < 4000 && page->Review_Page_State().Log_Loading(); ++i) page->Load_Review_Block();
        // A block the timer's tick loaded reaches the page when that tick ends.
        Test_Driver driver(page);
        EXPECT_TRUE(platform::testing::Eventually([&] {
            driver.Run_Pending();
            return !review->Windows().Empty() &&
                   review->Windows().Loaded_Records() == page->Review_Page_State().reader.Get_Record_Total();
        }));
        Serve_A_Whole_Tick();
        return review;
    }

    // The review toolbar's channel button, as the operator touches it on the review page (the
    // review opened first when it is not).
    std::shared_ptr<UserControl> Open_Channel_List() {
        if (!page->Sub<::ReviewMode>() && !Open_Review()) return nullptr;
        EXPECT_TRUE(Test_Driver(page).Click(L"Review_DisplayChannel"));
        const std::shared_ptr<UserControl> list = page->Sub<::ReviewModeDispCh>();
        EXPECT_TRUE(list);
        return list;
    }

    // The internal memory's log folder on the stored-files page, as the operator opens it: Back
    // to the home screen from the stored files (or the home screen's toolbar brought out), the
    // toolbar's Stored Files, then the log folder's row checked and opened.
    std::shared_ptr<UserControl> Open_Stored_Files() {
        const std::wstring folder =
            Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2) + L"/Log";
        Make_Folders(folder);
        for (const wchar_t* name : {L"31_12_2026_09_00_00.csv", L"Boiler_test.csv", L"Night_run.csv"}) {
            Write_File(folder + L"/" + name, std::string(40'000, 'x'));
            // 9:00 local time on a fixed day, so that the picture shows the same dates on every
            // run and in every time zone.
            platform::System_Time local{};
            local.wYear = 2026;
            local.wMonth = 12;
            local.wDay = 31;
            local.wHour = 9;
            platform::File_Time written = 0;
            if (!platform::System_Time_To_File_Time(local, written)) {
                ADD_FAILURE() << "no file time";
                continue;
            }
            written = platform::Local_File_Time_To_File_Time(written);
            const auto host_path = platform::fs::Host_Path(folder + L"/" + name);
            if (!host_path) {
                ADD_FAILURE() << "no host path";
                continue;
            }
            const auto seconds = static_cast<std::int64_t>((written - platform::File_Time_Of_Unix_Epoch) /
                                                           platform::File_Time_Per_Second);
            std::filesystem::last_write_time(
                *host_path,
                std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds))));
        }
        Test_Driver driver(page);
        if (Shown(L"StoredFilesToolbar")) {
            EXPECT_TRUE(driver.Click(L"StoredFilesBack"));
        } else {
            (void)page->Reset_Main_Page();
        }
        if (!Shown(L"StoredFilesToolbar")) {
            EXPECT_TRUE(driver.Click(L"Home_StoredFiles"));
        }
        const auto stored = page->Sub<::StoredFiles>();
        const auto list = stored ? stored->Find<Items_Control>(L"StoredList") : nullptr;
        const auto box = list ? review_test::Check_Box_In(list->Get_Item(1)) : nullptr;
        EXPECT_TRUE(box && box->Input_Click()) << "the log folder's row";
        EXPECT_TRUE(platform::testing::Eventually([&] {
            driver.Run_Pending();
            return Usable(L"Review");
        }));
        EXPECT_TRUE(driver.Click(L"Review"));
        EXPECT_EQ(page->Stored_File_State().storedFolderOpen.load(), 1);
        Serve_A_Whole_Tick();
        return stored;
    }

    bool Shown(std::wstring_view name) const {
        const auto element = Test_Driver(page).Find(name);
        return element && element->Get_Visibility() == Visibility::Visible;
    }

    bool Usable(std::wstring_view name) const {
        const auto element = Test_Driver(page).Find(name);
        return element && element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
    }
};

TEST_F(Review_Look, StoredFilesCaptionsFitInEveryLanguage) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        SCOPED_TRACE(Narrow(page_look::Language_Codes[language]));
        page_look::Switch_Language(language);
        Load_Home();
        const auto texts = page_look::Read_Language_Messages(language);
        const auto stored = Open_Stored_Files();
        ASSERT_TRUE(stored);
        const std::pair<const char*, const wchar_t*> captions[] = {
            // clang-format off
            {"STR_TEXT_100", L"source_Text_Block"},
            {"STR_TEXT_101", L"target_Text_Block"},
            {"STR_TEXT_102", L"FileName_Label"},
            {"STR_TEXT_103", L"Modified_Label"},
            {"STR_TEXT_104", L"Size_Label"},
            {"STR_TEXT_105", L"MemoryType_Label"},
            // clang-format on
        };
        for (const auto& [id, name] : captions) {
            ASSERT_TRUE(texts.contains(id)) << id;
            EXPECT_EQ(stored->Find<TextBlock>(name)->Get_Text(), texts.at(id)) << id;
        }
        page_look::Expect_Look(renderer, *page, "StoredFiles Logs", language, stored.get());
        stored->Find_Name(L"Rename_Grid")->Set_Visibility(Visibility::Visible);
        page_look::Expect_Look(renderer, *page, "StoredFiles Rename", language, stored.get());
        stored->Find_Name(L"Rename_Grid")->Set_Visibility(Visibility::Collapsed);
        // The top level: the folders' sizes in kilobytes with six decimals, the log folder's over
        // 100 KB and the captures' half the internal memory (just under 512 MiB).
        const std::wstring captures =
            Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2) + L"/Screen_Capture";
        Make_Folders(captures);
        const auto large = platform::fs::Host_Path(captures + L"/large.jpg");
        ASSERT_TRUE(large);
        { std::ofstream(*large).put('x'); }
        std::filesystem::resize_file(*large, (std::uintmax_t{1} << 29) - 1);
        // Back from the log folder lists the top level.
        ASSERT_TRUE(Test_Driver(page).Click(L"StoredFilesBack"));
        const std::string record = renderer.Frame_Record(*page);
        EXPECT_NE(record.find("\t524287.999023 KB\n"), std::string::npos) << record;
        EXPECT_NE(record.find("\t117.187500 KB\n"), std::string::npos) << record;
        page_look::Expect_Look(renderer, *page, "StoredFiles Folders", language,
                               page->Sub<::StoredFiles>().get());
        std::filesystem::remove(*large);
        host.reset();
        page.reset();
    }
}

TEST_F(Review_Look, ReviewPagesFitInEveryLanguage) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        page_look::Switch_Language(language);
        Load_Home();
        Read_Log(6, 200);
        const auto review = Open_Review();
        ASSERT_TRUE(review);
        page_look::Expect_Look(renderer, *page, "ReviewMode Curves", language, review.get());
        const auto list = Open_Channel_List();
        ASSERT_TRUE(list);
        page_look::Expect_Look(renderer, *page, "ReviewModeDispCh Default", language, list.get());
        host.reset();
        page.reset();
    }
}

TEST_F(Review_Look, TheReviewChannelListShowsTheLongestNamesWholeInEveryLanguage) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        page_look::Switch_Language(language);
        Load_Home();
        Read_Log(6, 20, true);
        // The cursors' lines name the channel's unit whole, as the log holds it.
        const auto review = Open_Review();
        ASSERT_TRUE(review);
        ASSERT_TRUE(Test_Driver(page).Set_Checked(L"cursorAToggle", true));
        EXPECT_EQ(review->Find<TextBlock>(L"Cursor_A_Unit")->Get_Text(), L"kgf/cm2_Manom\u00e9trica");
        page_look::Expect_Look(renderer, *page, "ReviewMode LongNames", language, review.get());
        const auto list = Open_Channel_List();
        ASSERT_TRUE(list);
        page_look::Expect_Look(renderer, *page, "ReviewModeDispCh LongNames", language, list.get());
        host.reset();
        page.reset();
    }
}

TEST_F(Review_Look, ReviewPagesAreFingerSized) {
    Load_Home();
    Read_Log(6, 200);
    const auto review = Open_Review();
    ASSERT_TRUE(review);
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << "review";
    const auto list = Open_Channel_List();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Find<TextBlock>(L"ReviewMode_DispCh_Num")->Get_Text(), L"Channel Number");
    EXPECT_EQ(list->Find<TextBlock>(L"ReviewMode_DispCh_MAF")->Get_Text(), L"MAF");
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << "channel list";
    list->Set_Visibility(Visibility::Collapsed);
    // The review left by its Back, over the stored files.
    ASSERT_TRUE(Test_Driver(page).Click(L"ReviewBack"));
    const auto stored = Open_Stored_Files();
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << "stored files";
}

TEST_F(Review_Look, TheReviewPageWithCursorsMatchesItsReferencePicture) {
    Load_Home();
    Read_Log(4, 200);
    const auto review = Open_Review();
    ASSERT_TRUE(review);
    ASSERT_TRUE(Test_Driver(page).Set_Checked(L"cursorAToggle", true));
    review->Move_Cursor(review_cursor::Right, review_cursor::Cursor_B, 150, review_cursor::From_Touch);
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "ReviewMode_Cursors");
}

TEST_F(Review_Look, TheReviewChannelListMatchesItsReferencePicture) {
    Load_Home();
    Read_Log(6, 20);
    ASSERT_TRUE(Open_Channel_List());
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "ReviewModeDispCh_Default");
}

// English in both themes, and German, whose captions are wider.
TEST_F(Review_Look, TheReviewChannelListWithTheLongestNamesMatchesItsReferencePictures) {
    const page_look::Picture_Variant variants[] = {
        {0, L"White", ""}, page_look::Picture_Variants[2], page_look::Picture_Variants[0]};
    for (const page_look::Picture_Variant& variant : variants) {
        page_look::Switch_Language(variant.language);
        Load_Home();
        Read_Log(6, 20, true);
        const auto list = Open_Channel_List();
        ASSERT_TRUE(list);
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        Expect_Reference_Picture(renderer,
                                 std::string("ReviewModeDispCh_LongNames") +
                                     (*variant.suffix ? "_" + std::string(variant.suffix) : std::string()));
        host.reset();
        page.reset();
    }
}

TEST_F(Review_Look, TheStoredFilesPageMatchesItsReferencePicture) {
    Load_Home();
    ASSERT_TRUE(Open_Stored_Files());
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "StoredFiles_Logs");
}

}  // namespace review_pages_look_test
