// A log recorded by the real storage program, from the board through the engine, opened with the
// touch screen's log reader and loaded block by block as the home screen's update loads it: the
// channel's settings, the values and the time labels are those that were logged.

#include <cmath>
#include <fstream>
#include <functional>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/Device_Path.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "tests/samplestore/SampleStore_Test_Support.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Colours.h"

namespace engine_test {
namespace {

namespace rf = ReviewMode_ReadFile;

class Review_Log_Test : public SampleStore_Test {
protected:
    static Param_Store::Channel_Parameters Logged_Channel() {
        auto channel = Percent_Of_Ten_Volts();
        EXPECT_TRUE(Param_Store::Set_Record_Text(channel.Custom_Unit, L"%"));
        channel.Decimal_Places = 3;
        channel.Graph_Range_Low = -5.0f;
        channel.Graph_Range_High = 120.0f;
        channel.Color_Index = 7;  // "Sienna"
        return channel;
    }

    // Loads every block as the update does, 500 records a tick; the rows stored.
    int Load_All(Review_Data_Store& store) {
        const int blocks = (reader_.Get_Record_Total() + rf::Block_Records - 1) / rf::Block_Records;
        int loaded = 0;
        for (int k = 0; k < blocks; ++k)
            loaded += reader_.Parse_Data(0, &store, k * rf::Block_Records, rf::Block_Records);
        return loaded;
    }

    rf::Log_Reader reader_;

    void TearDown() override {
        driver_.reset();
        host_.reset();
        page.reset();
        SampleStore_Test::TearDown();
    }

    // Runs what the page's threads hand to this, the UI thread, until the condition holds.
    bool Pumping(const std::function<bool()>& condition) {
        return platform::testing::Eventually(
            [&] {
                driver_->Run_Pending();
                return condition();
            },
            platform::testing::Fault_Limit, 5ms);
    }

    // The guest's log of that name opened as a user opens it: Stored Files on the home toolbar,
    // the log folder checked and opened with Review, then the log checked and Review; returns
    // once the page's tick has loaded every record.
    void Open_On_Review_Page(std::wstring_view name, std::shared_ptr<ReviewMode>& review) {
        using namespace platform::xaml;
        const char* failed = home_testing::Load_Program_Resources(app_);
        ASSERT_FALSE(failed) << failed;
        ASSERT_TRUE(home_testing::Show_Home_Page(app_, page, host_));
        driver_ = std::make_unique<Test_Driver>(page);
        // "Login as Guest": the home screen with its toolbar out.
        ASSERT_TRUE(driver_->Click(L"CancelLogin"));
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_StoredFiles"}));
        ASSERT_TRUE(page->Sub<::StoredFiles>());
        const auto list = page->Sub<::StoredFiles>()->Find<Items_Control>(L"StoredList");
        ASSERT_TRUE(list);
        // A touch on the check box of the listed file or folder of that name.
        const auto touch_box_of = [&](std::wstring_view row_name) {
            std::function<std::shared_ptr<CheckBox>(const std::shared_ptr<Element>&)> find =
                [&](const auto& e) {
                    if (auto b = std::dynamic_pointer_cast<CheckBox>(e)) return b;
                    for (const auto& child : e->Visual_Children()) {
                        if (auto b = find(child)) return b;
                    }
                    return std::shared_ptr<CheckBox>();
                };
            const auto rows = list->Get_Items_Source();
            for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
                if (rows->Get_Bag(i)->Get_Text(L"FileName") != row_name) continue;
                const auto box = find(list->Get_Item(i));
                return box && box->Input_Click();
            }
            return false;
        };
        ASSERT_TRUE(touch_box_of(L"Log")) << "the log folder is listed";
        ASSERT_TRUE(Pumping([&] { return driver_->Find(L"Review")->Get_Is_Enabled(); }));
        ASSERT_TRUE(driver_->Click(L"Review"));
        ASSERT_TRUE(touch_box_of(name)) << platform::To_Utf8(name) << " is listed";
        ASSERT_TRUE(Pumping([&] { return driver_->Find(L"Review")->Get_Is_Enabled(); }));
        ASSERT_TRUE(driver_->Click(L"Review"));
        review = page->Sub<::ReviewMode>();
        ASSERT_TRUE(review);
        ASSERT_TRUE(
            Pumping([&] { return !review->Windows().Empty() && !page->Review_Page_State().Log_Loading(); }));
    }

    platform::xaml::Application app_;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<platform::xaml::Visual_Host> host_;
    std::unique_ptr<platform::xaml::Test_Driver> driver_;

    static std::string Device_Path_Of(const std::string& name) {
        return platform::To_Utf8(std::wstring(Guest_Log_Folder)) + name;
    }

    // "hh:mm:ss.mmm"
    static long Ms_Of_Day(std::string_view label) {
        const std::string text(label);
        return ((std::stol(text.substr(0, 2)) * 60 + std::stol(text.substr(3, 2))) * 60 +
                std::stol(text.substr(6, 2))) *
                   1000 +
               std::stol(text.substr(9, 3));
    }
};

TEST_F(Review_Log_Test, ALoggedRunOpensWithItsChannelValuesAndTimes) {
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(Logged_Channel()));
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    (void)Wait_For_Rows(Log_File("tank.csv"), 40);

    // Opened while the storage program still writes: the rows complete so far are there.
    ASSERT_TRUE(reader_.Set_File_Name(Device_Path_Of("tank.csv")));
    ASSERT_EQ(reader_.Read_Full_File(), rf::Read_Ok);
    const int total_while_logging = reader_.Get_Record_Total();
    EXPECT_GE(total_while_logging, 40);
    {
        Review_Data_Store store;
        // The blocks are read from the open file, which grows meanwhile: rows written after the
        // total was taken may come too.
        EXPECT_GE(Load_All(store), total_while_logging);
        for (int r = 5; r < total_while_logging; ++r) ASSERT_NEAR(store.Value(0, r), 25.0, 0.05) << r;
    }
    reader_.Close_File();

    Ask("scenario input 0 voltage constant 5");
    ASSERT_TRUE(Eventually([&] { return Last_Value_Near(Read(Log_File("tank.csv")), 50.0); }));
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    const Read_Log written = Wait_Until_Closed(Log_File("tank.csv"));
    ASSERT_EQ(written.result, 0);

    ASSERT_EQ(reader_.Read_Full_File(), rf::Read_Ok);
    ASSERT_EQ(reader_.Get_Channel_Count(), 1);
    EXPECT_EQ(reader_.Get_Record_Total(), static_cast<int>(written.rows.size()));
    EXPECT_GT(reader_.Get_Record_Total(), total_while_logging);

    const ReviewChannelInfo& info = reader_.Channel_Info()[0];
    EXPECT_EQ(info.Channel_Number, L"1");
    EXPECT_EQ(info.Channel_Name, L"Level");
    EXPECT_EQ(info.Input_Type, L"Voltage");
    EXPECT_EQ(info.Eng_Unit, L"%");
    EXPECT_EQ(info.Decimal_Places, 3);
    EXPECT_EQ(info.Value_Format, L"%1.3f");
    EXPECT_DOUBLE_EQ(info.Graph_Min, -5.0);
    EXPECT_DOUBLE_EQ(info.Graph_Max, 120.0);
    EXPECT_DOUBLE_EQ(info.Display_Range, 100.0);
    EXPECT_FLOAT_EQ(info.Moving_Average_Filter, 2.0f);  // filter setting 1: two samples
    EXPECT_EQ(info.Colour_Name, L"Sienna");

    const auto& list = reader_.Channel_List();
    ASSERT_EQ(list.Rows()->Size(), 1u);
    const auto row = list.Rows()->Get(0);
    EXPECT_EQ(row->Get_Text(L"ReviewMode_ChName"), L"Level");
    EXPECT_EQ(row->Get_Text(L"ReviewMode_EngUnit"), L"%");
    EXPECT_EQ(row->Get_Text(L"ReviewMode_DispRange"), L"0.000 to 100.000");
    EXPECT_EQ(row->Get_Brush(L"ReviewMode_Color")->Get_Color().Argb(), Get_Colour_Value(L"Sienna"));
    EXPECT_EQ(list.Selected(), std::vector<int>{0});

    Review_Data_Store store;
    ASSERT_EQ(Load_All(store), reader_.Get_Record_Total());
    // Each record is the row written: its value (with the channel's three decimals) and its time;
    // the values go from 25 % to 50 % once, and the times step by the sampling period (8 ms).
    bool changed = false;
    for (int r = 0; r < reader_.Get_Record_Total(); ++r) {
        const auto& written_row = written.rows[static_cast<std::size_t>(r)];
        ASSERT_EQ(store.Label(r), written_row.label) << r;
        ASSERT_DOUBLE_EQ(store.Value(0, r), written_row.values.at(0)) << r;
        if (r < 5) continue;
        const double value = store.Value(0, r);
        if (std::abs(value - 50.0) < 0.05) changed = true;
        if (changed) {
            EXPECT_NEAR(value, 50.0, 0.05) << r;
        } else {
            EXPECT_TRUE(value > 24.95 && value < 50.05) << r << ": " << value;
        }
        EXPECT_EQ((Ms_Of_Day(store.Label(r)) - Ms_Of_Day(store.Label(r - 1)) + 86400000) % 86400000, 8) << r;
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(Engine_Running());
}

// The same kind of run opened on the touch screen's review page: the stored-files list, a touch
// on the log's row and on Review, and the page's tick loading the records.
TEST_F(Review_Log_Test, ALoggedRunIsReviewedOnThePageWithItsValuesUnitsAndColours) {
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel(Logged_Channel()));
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    (void)Wait_For_Rows(Log_File("tank.csv"), 60);
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    const Read_Log written = Wait_Until_Closed(Log_File("tank.csv"));
    ASSERT_EQ(written.result, 0);
    // Fewer records than the plot has pixels: every record is a point of its own.
    ASSERT_LT(written.rows.size(), 650u);

    std::shared_ptr<ReviewMode> review;
    ASSERT_NO_FATAL_FAILURE(Open_On_Review_Page(L"tank.csv", review));
    platform::xaml::Test_Driver& driver = *driver_;
    driver.Run_Pending();

    using namespace platform::xaml;
    EXPECT_EQ(review->Windows().Loaded_Records(), static_cast<int>(written.rows.size()));
    const auto text = [&](std::wstring_view name) { return review->Find<TextBlock>(name)->Get_Text(); };
    const auto ch1 = review->Find<RadioButton>(L"Review_Ch1");
    EXPECT_EQ(ch1->Get_Content(), L"1");
    EXPECT_EQ(ch1->Get_Background()->Get_Color().Argb(), Get_Colour_Value(L"Sienna"));
    EXPECT_EQ(review->Find<Polyline>(L"Graph1")->Get_Stroke()->Get_Color().Argb(),
              Get_Colour_Value(L"Sienna"));
    EXPECT_EQ(text(L"Cursor_A_Unit"), L"%");
    EXPECT_EQ(text(L"GraphY1"), L"-5");
    EXPECT_EQ(text(L"GraphY6"), L"120");
    // The cursors show the logged rows' values, with the channel's three decimals, and times.
    for (const auto& [value, stamp, index] :
         {std::tuple{L"Cursor_A_value", L"Cursor_A_timestamp", review->Shown_Cursors().a_index},
          std::tuple{L"Cursor_B_value", L"Cursor_B_timestamp", review->Shown_Cursors().b_index}}) {
        ASSERT_GE(index, 0);
        ASSERT_LT(static_cast<std::size_t>(index), written.rows.size());
        const auto& row = written.rows[static_cast<std::size_t>(index)];
        std::array<wchar_t, 32> expected{};
        (void)std::swprintf(expected.data(), expected.size(), L"%1.3f", row.values.at(0));
        EXPECT_EQ(text(value), expected.data()) << index;
        EXPECT_EQ(platform::To_Utf8(text(stamp)), row.label) << index;
    }
    ASSERT_TRUE(driver.Click(L"ReviewBack"));
    EXPECT_FALSE(page->Review_Page_State().reader.Is_File_Open());
}

// A 25-minute log of twelve channels at 10 samples a second, as the storage program writes it,
// reviewed by touches: after a zoom between the first window's cursors, Next steps as often as the
// counter shows pages ahead and the last page ends at the log's last row; Previous as often as the
// pages behind and the first page starts at its first row; every step counts one page.
TEST_F(Review_Log_Test, AfterAZoomThePagesTheCounterShowsReachTheLogsFirstAndLastRows) {
    constexpr int Rows = 25 * 60 * 10;
    samplestore::Log_Header header;
    header.model = "3";
    header.logging_rate_name = "10 Samples/Sec";
    header.logging_period_ms = 100;
    header.sampling_period_ms = 100;
    for (int c = 1; c <= 12; ++c) {
        samplestore::Channel_Info info;
        info.number = std::to_string(c);
        info.name = "Ch" + std::to_string(c);
        info.input_type = "Voltage";
        info.graph_high = 10.0;
        info.display_high = 10.0;
        info.decimal_places = 2;
        info.unit = "V";
        info.colour = "Blue";
        header.channels.push_back(info);
    }
    std::string text = samplestore::Format_Header(header);
    platform::System_Time time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 31;
    std::vector<std::optional<double>> values(header.channels.size());
    for (int n = 1; n <= Rows; ++n) {
        const long ms = 100L * n;
        time.wMilliseconds = static_cast<unsigned short>(ms % 1000);
        time.wSecond = static_cast<unsigned short>(ms / 1000 % 60);
        time.wMinute = static_cast<unsigned short>(ms / 60000 % 60);
        time.wHour = static_cast<unsigned short>(ms / 3600000 % 24);
        for (std::size_t c = 0; c < values.size(); ++c) values[c] = (n + static_cast<int>(c)) % 100 * 0.1;
        text += samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
    }
    const Read_Log written = Read_Stored_Log(text);
    ASSERT_EQ(written.rows.size(), static_cast<std::size_t>(Rows));
    {
        const auto folder = platform::fs::Host_Path(Guest_Log_Folder);
        ASSERT_TRUE(folder);
        fs::create_directories(*folder);
        std::ofstream(*folder / "run.csv", std::ios::binary) << text;
    }

    std::shared_ptr<ReviewMode> review;
    ASSERT_NO_FATAL_FAILURE(Open_On_Review_Page(L"run.csv", review));
    ASSERT_EQ(review->Windows().Loaded_Records(), Rows);
    using namespace platform::xaml;
    const auto number = [&](std::wstring_view name) {
        return std::stoi(review->Find<TextBlock>(name)->Get_Text());
    };
    const auto stamp = [&](std::wstring_view name) {
        return platform::To_Utf8(review->Find<TextBlock>(name)->Get_Text());
    };
    // The first window's cursors, 140 s apart: the zoom shows the span between them.
    ASSERT_TRUE(driver_->Click(L"btnZoomIn"));
    ASSERT_EQ(review->Windows().Levels().size(), 2u);
    const int span = review->Windows().Records_In_View();
    ASSERT_NEAR(span, 1'385, 2);
    const int pages = number(L"TotalPages");
    EXPECT_EQ(driver_->Find_As<Slider>(L"PageSlider")->Get_Maximum(), pages);
    const auto page_by_page = [&](const wchar_t* button, int steps, int direction) {
        for (int i = 0; i < steps; ++i) {
            const int before = number(L"CurrentPage");
            ASSERT_TRUE(driver_->Click(button));
            ASSERT_EQ(review->Windows().Records_In_View(), span);
            EXPECT_EQ(static_cast<int>(driver_->Find_As<Slider>(L"PageSlider")->Get_Value()),
                      number(L"CurrentPage"));
            // The last step may find the pages counted anew from the end it reached.
            if (i + 1 < steps) {
                ASSERT_EQ(number(L"CurrentPage"), before + direction)
                    << platform::To_Utf8(button) << " " << i;
            }
        }
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "from the zoom" : "from the first page");
        ASSERT_NO_FATAL_FAILURE(page_by_page(L"btnNext", number(L"TotalPages") - number(L"CurrentPage"), 1));
        EXPECT_EQ(review->Windows().Top().last, Rows)
            << number(L"CurrentPage") << " / " << number(L"TotalPages");
        EXPECT_EQ(number(L"CurrentPage"), number(L"TotalPages"));
        // Cursor B stands at the plot's end: the log's last row.
        EXPECT_EQ(stamp(L"Cursor_B_timestamp"), written.rows.back().label);
        ASSERT_NO_FATAL_FAILURE(page_by_page(L"btnPrevious", number(L"CurrentPage") - 1, -1));
        EXPECT_EQ(review->Windows().Top().first, 0);
        EXPECT_EQ(number(L"CurrentPage"), 1);
        EXPECT_EQ(stamp(L"Cursor_A_timestamp"), written.rows.front().label);
    }
    EXPECT_GE(pages, 11);
}

}  // namespace
}  // namespace engine_test
