// The review of stored logs and the stored-files toolbar, driven as the operator drives them: rows
// checked in the stored-files list, the toolbar's buttons pressed, the tick loading the log.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <tuple>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Review.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Colours.h"
#include "ui/review/testing/Review_Page_Test_Support.h"

namespace mainpage_review_test {

using namespace platform::xaml;
using namespace std::chrono_literals;
namespace rf = ReviewMode_ReadFile;

struct Test_Channel {
    std::string name, unit, colour;
    int decimals;
    double graph_low, graph_high;
};

// A log as the storage program writes it: row n (from 1) holds channel c's value f(n, c), its time
// 8 ms after the row before.
template <class Value>
void Write_Log(const std::wstring& path, const std::vector<Test_Channel>& channels, int rows, Value f) {
    samplestore::Log_Header header;
    header.model = "3";
    header.logging_rate_name = "8 ms";
    for (std::size_t c = 0; c < channels.size(); ++c) {
        samplestore::Channel_Info info;
        info.number = std::to_string(c + 1);
        info.name = channels[c].name;
        info.input_type = "Voltage";
        info.graph_low = channels[c].graph_low;
        info.graph_high = channels[c].graph_high;
        info.display_high = 100.0;
        info.decimal_places = channels[c].decimals;
        info.unit = channels[c].unit;
        info.colour = channels[c].colour;
        header.channels.push_back(info);
    }
    auto stream = review_test::Start_Log(path, header);
    ASSERT_TRUE(stream);
    platform::System_Time time = review_test::Log_Day();
    std::vector<std::optional<double>> values(channels.size());
    std::string block;
    for (int n = 1; n <= rows; ++n) {
        const long ms = 8L * n;
        time.wMilliseconds = static_cast<unsigned short>(ms % 1000);
        time.wSecond = static_cast<unsigned short>(ms / 1000 % 60);
        time.wMinute = static_cast<unsigned short>(ms / 60000 % 60);
        time.wHour = static_cast<unsigned short>(ms / 3600000 % 24);
        for (std::size_t c = 0; c < channels.size(); ++c) values[c] = f(n, static_cast<int>(c));
        block += samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
        if (block.size() > (1 << 20)) {
            std::fwrite(block.data(), 1, block.size(), stream.get());
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), stream.get());
}

const std::vector<Test_Channel> Six_Channels = {
    // clang-format off
    {"Tank", "%", "Sienna", 3, -5.0, 120.0},
    {"Flow", "l/min", "Blue", 1, 0.0, 50.0},
    {"Temp", "C", "Green", 2, 0.0, 0.5},
    {"Press", "bar", "Orange", 0, 0.0, 10.0},
    {"Level", "m", "Red", 2, 0.0, 5.0},
    {"Speed", "rpm", "Magenta", 0, 0.0, 3000.0},
    // clang-format on
};

class Home_Review : public home_test::Loaded_Home_Page {
protected:
    void SetUp() override {
        Loaded_Home_Page::SetUp();
        for (const wchar_t* medium : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(medium);
        for (int m = 0; m < 3; ++m) {
            Make_Folders(Profile(m) + L"/Log");
            Make_Folders(Profile(m) + L"/Screen_Capture");
        }
        Log_In();
        // The stored files as the home toolbar opens them.
        ASSERT_TRUE(Test_Driver(page).Click(L"Home_StoredFiles"));
        ASSERT_TRUE(page->Sub<::StoredFiles>());
    }

    void TearDown() override {
        // The review left by its Back, which ends the log's reading.
        if (page) (void)Test_Driver(page).Click(L"ReviewBack");
        Loaded_Home_Page::TearDown();
    }

    static std::wstring Profile(int medium) {
        return Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(medium);
    }

    // The checked rows of the list the stored-files page shows.
    int Checked_Files() const {
        const auto& rows = page->Stored_File_State().Listed_Rows();
        return rows ? rows->Selection().i32Checked_Count.load() : -1;
    }

    // The top level of the internal memory, as the home toolbar lists it: two folder rows.
    void List_Top_Level() {
        page->Sub<::StoredFiles>()->Fill(home_test::Settings_State_Steps::Internal_Top_Level_Listed(*page));
        ASSERT_FALSE(page->Check_Storage_Memory().empty());
    }

    std::shared_ptr<Items_Control> List(const std::shared_ptr<UserControl>& owner,
                                        std::wstring_view name) const {
        return owner ? owner->Find<Items_Control>(name) : nullptr;
    }

    static std::shared_ptr<CheckBox> Box_Of(const std::shared_ptr<Element>& element) {
        return review_test::Check_Box_In(element);
    }

    // A touch on the check box of the list's row.
    void Touch_Row(const std::shared_ptr<Items_Control>& list, std::size_t row) {
        ASSERT_TRUE(list);
        const auto box = Box_Of(list->Get_Item(row));
        ASSERT_TRUE(box) << row;
        ASSERT_TRUE(box->Input_Click()) << row;
    }

    int Row_Named(const std::shared_ptr<Items_Control>& list, std::wstring_view name) const {
        const auto rows = list ? list->Get_Items_Source() : nullptr;
        for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
            if (rows->Get_Bag(i)->Get_Text(L"FileName") == name) return static_cast<int>(i);
        }
        return -1;
    }

    // Checks the named row and presses a toolbar button once the event thread has enabled it.
    void Check_And_Press(std::wstring_view row_name, std::wstring_view button) {
        const auto list = List(page->Sub<::StoredFiles>(), L"StoredList");
        const int row = Row_Named(list, row_name);
        ASSERT_GE(row, 0) << platform::To_Utf8(row_name);
        Touch_Row(list, static_cast<std::size_t>(row));
        const auto target = page->Find<Button>(button);
        ASSERT_TRUE(Eventually([&] { return target->Get_Is_Enabled(); })) << platform::To_Utf8(button);
        ASSERT_TRUE(Test_Driver(page).Click(button)) << platform::To_Utf8(button);
    }

    // Opens the log of the internal memory's log folder on the review page.
    std::shared_ptr<ReviewMode> Open_Log(std::wstring_view name) {
        List_Top_Level();
        Check_And_Press(L"Log", L"Review");
        Check_And_Press(name, L"Review");
        return page->Sub<::ReviewMode>();
    }

    // Runs the tick's review step here until the log is loaded (the timer runs it as well).
    void Load_Everything() {
        for (int i = 0; i < 4000 && page->Review_Page_State().Log_Loading(); ++i) page->Load_Review_Block();
        // The timer's thread hands a tick's results to this thread when the tick ends: once a
        // tick has ended after the last block, a block that tick loaded has been handed over.
        const auto ticks = page->Tick().Ticks_Run();
        (void)Eventually([&] { return page->Tick().Ticks_Run() > ticks; }, 5s);
        Test_Driver(page).Run_Pending();
    }

    std::wstring Text(const std::shared_ptr<UserControl>& owner, std::wstring_view name) const {
        const auto block = owner->Find<TextBlock>(name);
        return block ? block->Get_Text() : L"<missing>";
    }

    // What the toolbar's Review button offers: opening a folder or reviewing a file.
    std::wstring Review_Offer() const {
        const auto button = On_Screen_As<Button>(L"Review");
        return button ? button->Get_Tag() : L"<missing>";
    }

    bool Enabled(std::wstring_view name) const {
        const auto element = On_Screen(name);
        return element && element->Get_Is_Enabled();
    }

    // A touch held on the repeat button, lifted once `seen` holds: its press steps once and each
    // repeat of the held button once more. `seen` is read after the press and again each time the
    // screen has served what was posted to it, which holds at most one repeat (a repeat is not
    // followed by another before the screen has served it). False when the button refused the
    // touch or `seen` never held.
    bool Hold(std::wstring_view button, const std::function<bool()>& seen) {
        Test_Driver driver(page);
        if (!driver.Pointer_Down(button, Point{0, 0})) return false;
        const bool held = seen() || Eventually(seen);
        return driver.Pointer_Up(button, Point{0, 0}) && held;
    }
};

// The test program's resident memory.
long Resident_Kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

TEST_F(Home_Review, ALogOpensFromItsFolderAndLoadsBlockByBlock) {
    Write_Log(Profile(2) + L"/Log/run.csv", Six_Channels, 80'000,
              [](int n, int c) { return (n % 100) * 0.1 + c; });
    List_Top_Level();
    Check_And_Press(L"Log", L"Review");
    // The folder's files are listed and the button now reviews.
    EXPECT_EQ(page->Stored_File_State().i32_Stored_Files_Type.load(), 0);
    EXPECT_EQ(page->Stored_File_State().storedFolderOpen.load(), 1);
    EXPECT_EQ(Review_Offer(), Message_Text(L"HOME_TBI_139"));
    Check_And_Press(L"run.csv", L"Review");
    auto review = page->Sub<::ReviewMode>();
    ASSERT_TRUE(review);
    EXPECT_EQ(page->Review_Page_State().logFileReadResult.load(), 0);
    EXPECT_TRUE(Shown(L"ReviewModeToolbar"));
    EXPECT_FALSE(Shown(L"StoredFilesToolbar"));
    EXPECT_FALSE(Shown(page->Sub<::StoredFiles>()));
    EXPECT_EQ(page->Review_Page_State().reader.Get_Record_Total(), 80'000);
    EXPECT_TRUE(review->Windows().Empty()) << "nothing drawn before the first block";

    Load_Everything();
    EXPECT_FALSE(page->Review_Page_State().Log_Loading());
    EXPECT_EQ(review->Windows().Loaded_Records(), 80'000);
    EXPECT_EQ(review->Loaded_Pages(), 160);
    ASSERT_EQ(review->Windows().Levels().size(), 1u);
    EXPECT_EQ(review->Windows().Top().first, 0);
    EXPECT_EQ(review->Windows().Top().last, 80'000);
    EXPECT_EQ(review->Find<Rectangle>(L"CursorA")->Get_Canvas_Left(), 200);
    EXPECT_EQ(review->Find<Rectangle>(L"CursorB")->Get_Canvas_Left(), 260);
    EXPECT_EQ(Text(review, L"TotalPages"), L"1");
    EXPECT_EQ(Text(review, L"CurrentPage"), L"1");
    EXPECT_EQ(Test_Driver(page).State(L"LoadingScreenState"), L"NotLoading");
    EXPECT_FALSE(Shown(review->Find_Name(L"LoadingPages")));

    // Channels 1 to 4 in their colours, units and decimals; the axis of channel 1.
    for (int k = 0; k < 4; ++k) {
        const auto button = review->Find<RadioButton>(L"Review_Ch" + std::to_wstring(k + 1));
        EXPECT_EQ(button->Get_Content(), std::to_wstring(k + 1));
        EXPECT_EQ(button->Get_Background()->Get_Color().Argb(),
                  Get_Colour_Value(platform::From_Utf8(Six_Channels[static_cast<std::size_t>(k)].colour)));
        EXPECT_EQ(review->Find<Polyline>(L"Graph" + std::to_wstring(k + 1))->Get_Stroke()->Get_Color().Argb(),
                  button->Get_Background()->Get_Color().Argb());
        // Each value shows the channel's decimal places.
        const std::wstring a = Text(review, L"tableValueA" + std::to_wstring(k + 1));
        const auto dot = a.find(L'.');
        const int decimals = Six_Channels[static_cast<std::size_t>(k)].decimals;
        EXPECT_EQ(dot == std::wstring::npos ? 0 : static_cast<int>(a.size() - dot - 1), decimals) << a;
    }
    EXPECT_EQ(Text(review, L"Cursor_A_Unit"), L"%");
    EXPECT_EQ(Text(review, L"GraphY1"), L"-5");
    EXPECT_EQ(Text(review, L"GraphY6"), L"120");
    EXPECT_EQ(Text(review, L"Cursor_A_value"), Text(review, L"tableValueA1"));
    // Time labels carry the records' times.
    EXPECT_EQ(Text(review, L"Time1").size(), 12u) << platform::To_Utf8(Text(review, L"Time1"));
    EXPECT_EQ(Text(review, L"Cursor_A_timestamp").substr(0, 3), L"00:");

    // The third channel's scale: 0 to 0.5 in two decimals.
    ASSERT_TRUE(Test_Driver(page).Click(L"Review_Ch3"));
    const std::vector<std::wstring> axis = {L"0.00", L"0.10", L"0.20", L"0.30", L"0.40", L"0.50"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Text(review, L"GraphY" + std::to_wstring(i + 1)), axis[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Text(review, L"Cursor_B_Unit"), L"C");

    // Hiding the table widens the plot.
    ASSERT_TRUE(Test_Driver(page).Click(L"showTable"));
    EXPECT_EQ(review->Windows().Width(), 750);
    EXPECT_FALSE(Shown(review->Find_Name(L"valueTable")));
    EXPECT_EQ(review->Find<Button>(L"showTable")->Get_Content(), L"Show table");
    ASSERT_TRUE(Test_Driver(page).Click(L"showTable"));
    EXPECT_EQ(review->Windows().Width(), 650);

    // Back: the stored files again, the log closed and its memory given back.
    ASSERT_TRUE(Test_Driver(page).Click(L"ReviewBack"));
    EXPECT_FALSE(page->Sub<::ReviewMode>());
    EXPECT_FALSE(page->Review_Page_State().reader.Is_File_Open());
    EXPECT_TRUE(Shown(L"StoredFilesToolbar"));
    EXPECT_EQ(page->Review_Page_State().store.Bytes_In_Use(), 0u);

    // Opened again: a new page, without the zoom levels or cursors of the one before.
    Check_And_Press(L"run.csv", L"Review");
    auto again = page->Sub<::ReviewMode>();
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), review.get());
    EXPECT_TRUE(again->Windows().Empty());
    Load_Everything();
    EXPECT_EQ(again->Windows().Levels().size(), 1u);
    EXPECT_EQ(again->Windows().cursors, (review_cursor::Positions{200, 260}));
}

TEST_F(Home_Review, CursorsStepPointByPointAndFasterWhileHeld) {
    // 100 records on 650 pixels: a point every 6.6 pixels, so the cursors snap.
    Write_Log(Profile(2) + L"/Log/short.csv", {Six_Channels[0], Six_Channels[1]}, 100,
              [](int n, int c) { return n * 0.5 + c * 100; });
    auto review = Open_Log(L"short.csv");
    ASSERT_TRUE(review);
    Load_Everything();
    ASSERT_FALSE(review->Windows().Empty());
    EXPECT_GT(review->Windows().Pixels_Per_Record(), 6.0F);
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Set_Checked(L"cursorAToggle", true));
    const int start = review->Shown_Cursors().a_index;
    // Record r (from 0) holds (r + 1) * 0.5: the value shown is the point's.
    const auto value_at = [](int index) {
        std::array<wchar_t, 32> text{};
        (void)std::swprintf(text.data(), text.size(), L"%1.3f", (index + 1) * 0.5);
        return std::wstring(text.data());
    };
    EXPECT_EQ(Text(review, L"Cursor_A_value"), value_at(start));
    // Held: the press and each repeat that comes without a release, 1, 2 and 3 points.
    std::vector<int> indexes;
    ASSERT_TRUE(Hold(L"btnCursorRight", [&] {
        const int index = review->Shown_Cursors().a_index;
        if (indexes.empty() || indexes.back() != index) indexes.push_back(index);
        return indexes.size() == 3;
    })) << ::testing::PrintToString(indexes);
    EXPECT_EQ(indexes, (std::vector<int>{start + 1, start + 3, start + 6}));
    EXPECT_EQ(Text(review, L"Cursor_A_value"), value_at(start + 6));
    std::array<wchar_t, 32> second{};
    (void)std::swprintf(second.data(), second.size(), L"%1.1f", (start + 7) * 0.5 + 100);
    EXPECT_EQ(Text(review, L"tableValueA2"), std::wstring(second.data()));
    // Released, the next press moves one point again.
    ASSERT_TRUE(driver.Click(L"btnCursorRight"));
    EXPECT_EQ(review->Shown_Cursors().a_index, start + 7);
    // A cannot pass B.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(driver.Click(L"btnCursorRight"));
    EXPECT_EQ(review->Shown_Cursors().a_x, review->Shown_Cursors().b_x);
    EXPECT_EQ(review->Shown_Cursors().a_index, review->Shown_Cursors().b_index);
    EXPECT_EQ(review->Find<Rectangle>(L"CursorA")->Get_Canvas_Left(), review->Shown_Cursors().a_x);

    // A tap with both toggles checked moves nothing; with B's only, B goes to the tapped point.
    ASSERT_TRUE(driver.Set_Checked(L"cursorBToggle", true));
    const int b_before = review->Shown_Cursors().b_x;
    ASSERT_TRUE(driver.Pointer_Down(L"GraphCanvas", Point{56 + 400, 100}));
    EXPECT_EQ(review->Shown_Cursors().b_x, b_before);
    ASSERT_TRUE(driver.Set_Checked(L"cursorAToggle", false));
    ASSERT_TRUE(driver.Pointer_Down(L"GraphCanvas", Point{56 + 400, 100}));
    EXPECT_NEAR(review->Shown_Cursors().b_x, 400, 4);
    EXPECT_EQ(review->Find<Rectangle>(L"CursorB")->Get_Canvas_Left(), review->Shown_Cursors().b_x);

    // Zoom in between the cursors, then out again.
    ASSERT_TRUE(driver.Click(L"btnZoomIn"));
    ASSERT_EQ(review->Windows().Levels().size(), 2u);
    EXPECT_EQ(review->Find<Rectangle>(L"CursorA")->Get_Canvas_Left(), 0);
    ASSERT_TRUE(driver.Click(L"btnZoomOut"));
    EXPECT_EQ(review->Windows().Levels().size(), 1u);
}

// A zoom made with the table hidden puts cursor B on the wide plot's right edge, and a held
// button carries A past the narrower plot's edge; when the table comes back, both cursors come to
// the edge of the plot shown, each readout is the point under its line, and a zoom between them
// stays within the window shown.
TEST_F(Home_Review, CursorsStayOnThePlotShownAfterAZoomAndTheTableBack) {
    Write_Log(Profile(2) + L"/Log/wide.csv", {Six_Channels[0]}, 30'000, [](int n, int) { return n * 0.01; });
    auto review = Open_Log(L"wide.csv");
    ASSERT_TRUE(review);
    Load_Everything();
    ASSERT_FALSE(review->Windows().Empty());
    Test_Driver driver(page);
    const auto line_a = review->Find<Rectangle>(L"CursorA");
    const auto line_b = review->Find<Rectangle>(L"CursorB");
    // Each cursor's line on the plot, its index the point under the line and its time that
    // point's.
    const auto expect_on_plot = [&](const char* when) {
        const int width = review->Windows().Width();
        const TrendCurve* curve = review->Chart()->Get_Curve(1);
        ASSERT_GT(curve->Point_Count(), 0) << when;
        const int last = curve->Point_Count() - 1;
        const bool snapping = review->Windows().Pixels_Per_Record() > 1.0F;
        const auto point_under = [&](int x) {
            if (!snapping) return x;
            for (int i = 0; i <= last; ++i) {
                if (curve->Point(i).x == x) return i;
            }
            return -1;
        };
        for (const auto& [line, index, stamp] :
             {std::tuple{line_a, review->Shown_Cursors().a_index, L"Cursor_A_timestamp"},
              std::tuple{line_b, review->Shown_Cursors().b_index, L"Cursor_B_timestamp"}}) {
            const int x = static_cast<int>(line->Get_Canvas_Left());
            EXPECT_GE(x, 0) << when;
            EXPECT_LE(x, width) << when;
            EXPECT_EQ(index, point_under(x)) << when << " at x " << x;
            EXPECT_EQ(platform::To_Utf8(Text(review, stamp)), curve->Label(std::clamp(index, 0, last)))
                << when;
        }
        EXPECT_LE(line_a->Get_Canvas_Left(), line_b->Get_Canvas_Left()) << when;
    };

    ASSERT_TRUE(driver.Click(L"showTable"));
    ASSERT_EQ(review->Windows().Width(), 750);
    ASSERT_TRUE(driver.Click(L"btnZoomIn"));
    ASSERT_EQ(review->Windows().Levels().size(), 2u);
    EXPECT_EQ(line_a->Get_Canvas_Left(), 0);
    EXPECT_EQ(line_b->Get_Canvas_Left(), 750);
    expect_on_plot("zoomed on the wide plot");
    // Held, cursor A runs on past where the narrower plot ends.
    ASSERT_TRUE(driver.Set_Checked(L"cursorAToggle", true));
    ASSERT_TRUE(Hold(L"btnCursorRight", [&] { return line_a->Get_Canvas_Left() > 660; }));

    ASSERT_TRUE(driver.Click(L"showTable"));
    ASSERT_EQ(review->Windows().Width(), 650);
    EXPECT_EQ(line_a->Get_Canvas_Left(), 650);
    EXPECT_EQ(line_b->Get_Canvas_Left(), 650);
    expect_on_plot("the table back");

    // Held left for the press and nine repeats, then a zoom between the cursors: the new window
    // lies within the one shown.
    int steps = 0;
    double last_a = line_a->Get_Canvas_Left();
    ASSERT_TRUE(Hold(L"btnCursorLeft", [&] {
        if (line_a->Get_Canvas_Left() != last_a) ++steps;
        last_a = line_a->Get_Canvas_Left();
        return steps == 10;
    }));
    expect_on_plot("A moved back");
    const Zoom_Level shown = review->Windows().Top();
    ASSERT_TRUE(driver.Click(L"btnZoomIn"));
    ASSERT_EQ(review->Windows().Levels().size(), 3u);
    EXPECT_GE(review->Windows().Top().first, shown.first);
    EXPECT_LE(review->Windows().Top().last, shown.last);
    expect_on_plot("zoomed on the narrow plot");
    ASSERT_TRUE(driver.Click(L"btnZoomOut"));
    expect_on_plot("zoomed out");

    // Back at the first window, last seen on the wide plot: B held left to the middle of the
    // narrow one, a zoom shows the first half of the log.
    ASSERT_TRUE(driver.Click(L"btnZoomOut"));
    ASSERT_TRUE(driver.Click(L"btnZoomOut"));
    ASSERT_EQ(review->Windows().Levels().size(), 1u);
    ASSERT_TRUE(driver.Set_Checked(L"cursorAToggle", false));
    ASSERT_TRUE(driver.Set_Checked(L"cursorBToggle", true));
    ASSERT_TRUE(Hold(L"btnCursorLeft", [&] { return line_b->Get_Canvas_Left() <= 325; }));
    const double b = line_b->Get_Canvas_Left();
    ASSERT_NEAR(b, 325, 30);
    ASSERT_TRUE(driver.Click(L"btnZoomIn"));
    ASSERT_EQ(review->Windows().Levels().size(), 2u);
    EXPECT_EQ(review->Windows().Top().first, 0);
    EXPECT_NEAR(review->Windows().Top().last, 30'000 * b / 650, 50);
    expect_on_plot("zoomed from the first window");
}

// A cursor line follows a touch that starts on it and moves over the graph, pixel by pixel,
// never past the other cursor or the plot's edges; after the touch is lifted, moves over the
// graph leave it.
TEST_F(Home_Review, ACursorLineIsDraggedByTouch) {
    // More records than pixels: the cursors stand on any pixel.
    Write_Log(Profile(2) + L"/Log/dense.csv", {Six_Channels[0]}, 5000, [](int n, int) { return n * 0.01; });
    auto review = Open_Log(L"dense.csv");
    ASSERT_TRUE(review);
    Load_Everything();
    ASSERT_FALSE(review->Windows().Empty());
    ASSERT_LE(review->Windows().Pixels_Per_Record(), 1.0F);
    const auto line_a = review->Find<Rectangle>(L"CursorA");
    const auto line_b = review->Find<Rectangle>(L"CursorB");
    ASSERT_EQ(review->Shown_Cursors().a_x, 200);
    ASSERT_EQ(review->Shown_Cursors().b_x, 260);
    const std::wstring value_before = Text(review, L"Cursor_A_value");
    Test_Driver driver(page);
    // The graph's touch positions are 56 pixels right of the plot's.
    const auto at = [](int x) { return Point{56.0 + x, 100}; };

    // The line moves by the touch's change, pixel by pixel, either way.
    ASSERT_TRUE(driver.Pointer_Down(L"CursorA", at(200)));
    for (const int to : {230, 215, 120}) {
        ASSERT_TRUE(driver.Pointer_Move(L"GraphCanvas", at(to))) << to;
        EXPECT_EQ(review->Shown_Cursors().a_x, to);
        EXPECT_EQ(line_a->Get_Canvas_Left(), to);
        EXPECT_EQ(review->Shown_Cursors().b_x, 260);
    }
    ASSERT_TRUE(driver.Pointer_Up(L"GraphCanvas", at(120)));
    EXPECT_NE(Text(review, L"Cursor_A_value"), value_before) << "the value shown follows the line";
    // Lifted: a move over the graph drags nothing.
    ASSERT_TRUE(driver.Pointer_Move(L"GraphCanvas", at(180)));
    EXPECT_EQ(review->Shown_Cursors().a_x, 120);

    // Never past the other cursor or the plot's edges.
    const int width = review->Windows().Width();
    struct Drag {
        const wchar_t* line;
        int from, to;
        int a, b;  // the cursors afterwards
    };
    for (const Drag& d : {Drag{L"CursorB", 260, 60, 120, 120}, Drag{L"CursorA", 120, -40, 0, 120},
                          Drag{L"CursorB", 120, 2120, 0, width}}) {
        SCOPED_TRACE(platform::To_Utf8(d.line) + " to " + std::to_string(d.to));
        ASSERT_TRUE(driver.Pointer_Down(d.line, at(d.from)));
        ASSERT_TRUE(driver.Pointer_Move(L"GraphCanvas", at(d.to)));
        ASSERT_TRUE(driver.Pointer_Up(L"GraphCanvas", at(d.to)));
        EXPECT_EQ(review->Shown_Cursors().a_x, d.a);
        EXPECT_EQ(review->Shown_Cursors().b_x, d.b);
        EXPECT_EQ(line_a->Get_Canvas_Left(), d.a);
        EXPECT_EQ(line_b->Get_Canvas_Left(), d.b);
    }
}

TEST_F(Home_Review, TheChannelListChoosesUpToFourChannelsInFileOrder) {
    Write_Log(Profile(2) + L"/Log/six.csv", Six_Channels, 600, [](int n, int c) { return n + c * 1000.0; });
    auto review = Open_Log(L"six.csv");
    ASSERT_TRUE(review);
    Load_Everything();
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Click(L"Review_DisplayChannel"));
    ASSERT_TRUE(page->Sub<::ReviewModeDispCh>());
    EXPECT_FALSE(Shown(page->Sub<::ReviewMode>()));
    EXPECT_TRUE(Shown(L"reviewModeScrollGrid"));
    const auto list = List(page->Sub<::ReviewModeDispCh>(), L"ReviewMode_ChList");
    ASSERT_EQ(list->Item_Count(), 6u);
    EXPECT_EQ(Text(page->Sub<::ReviewModeDispCh>(), L"ReviewMode_DispCh_Num"), L"Channel Number");

    // A fifth channel is refused with the message.
    Touch_Row(list, 4);
    EXPECT_FALSE(
        page->Review_Page_State().reader.Channel_List().Rows()->Get(4)->Get_Bool(L"logFileSelected"));
    EXPECT_TRUE(Eventually([&] { return Info_Text() == L"You can select max. 4 channels for review !"; }))
        << platform::To_Utf8(Info_Text());
    const auto rows = page->Review_Page_State().reader.Channel_List().Rows();
    EXPECT_TRUE(Eventually([&] { return rows->Get(4)->b_Max_Selected_Refused.load() == 0; }))
        << "the refusal served";
    EXPECT_FALSE(Box_Of(list->Get_Item(4))->Get_Is_Checked());

    // Down to one channel: its removal is refused with its own message, and the row stays chosen.
    for (const std::size_t row : {1, 2, 3}) Touch_Row(list, row);
    page->Show_Info_Message(L"");
    Touch_Row(list, 0);
    EXPECT_TRUE(Eventually([&] { return Info_Text() == L"You have to select at least one channel!"; }))
        << platform::To_Utf8(Info_Text());
    EXPECT_TRUE(rows->Get(0)->Get_Bool(L"logFileSelected"));
    EXPECT_TRUE(Box_Of(list->Get_Item(0))->Get_Is_Checked());
    EXPECT_TRUE(Eventually([&] { return rows->Get(0)->b_Last_Deselect_Refused.load() == 0; }))
        << "the refusal served";
    for (const std::size_t row : {1, 2, 3}) Touch_Row(list, row);
    // Channel 2 out, channel 6 in: the graph shows 1, 3, 4 and 6 in that order.
    Touch_Row(list, 1);
    Touch_Row(list, 5);
    ASSERT_TRUE(driver.Click(L"btnWaveform"));
    EXPECT_EQ(page->Review_Page_State().reader.Channel_List().Selected(), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_TRUE(Shown(page->Sub<::ReviewMode>()));
    const std::vector<std::wstring> buttons = {L"1", L"3", L"4", L"6"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(review->Find<RadioButton>(L"Review_Ch" + std::to_wstring(k + 1))->Get_Content(),
                  buttons[static_cast<std::size_t>(k)]);
    }
    EXPECT_TRUE(review->Find<RadioButton>(L"Review_Ch1")->Get_Is_Checked());

    // Six rows scroll; the first step down brings row 5 into view, as the screen draws it (and
    // no further: the first row is just out of the view).
    ASSERT_TRUE(driver.Click(L"Review_DisplayChannel"));
    platform::render::Renderer screen(800, 480, nullptr);
    screen.Render(*page);
    ASSERT_TRUE(driver.Click(L"reviewModeScrollDown"));
    screen.Render(*page);
    EXPECT_TRUE(Drawn_In_View(screen, *list, 1));
    const auto box = [&](const Element& e) { return screen.Get_Layout().Find(&e)->bounds; };
    const auto view = box(*list);
    const auto fifth = box(*list->Get_Item(5)), first = box(*list->Get_Item(0));
    EXPECT_TRUE(fifth.y >= view.y - 0.5 && fifth.Bottom() <= view.Bottom() + 0.5);
    EXPECT_LT(first.y, view.y) << "the first row went up out of the view";
    EXPECT_TRUE(Shown(list->Get_Item(0))) << "scrolled out, not hidden";
}

TEST_F(Home_Review, AMillionRecordLogPagesOnlyThroughLoadedRecords) {
    Write_Log(Profile(2) + L"/Log/long.csv", {Six_Channels[1]}, 1'000'000,
              [](int n, int) { return n % 500 * 0.1; });
    auto review = Open_Log(L"long.csv");
    ASSERT_TRUE(review);
    // Up to the first view: 300 blocks.
    for (int i = 0; i < 2000 && review->Windows().Empty(); ++i) {
        page->Load_Review_Block();
        Test_Driver(page).Run_Pending();
    }
    ASSERT_FALSE(review->Windows().Empty());
    EXPECT_EQ(review->Windows().Top().last, 150'000);
    EXPECT_TRUE(Shown(review->Find_Name(L"LoadingPages")));
    // Ten blocks more: a second page. Paging forward while loading never passes the loaded
    // records.
    for (int i = 0; i < 10; ++i) page->Load_Review_Block();
    Test_Driver driver(page);
    driver.Run_Pending();
    EXPECT_EQ(Text(review, L"TotalPages"), L"2");
    // The first slider change after the zoom set the slider does not page: it only arms the
    // slider. Back to page one, and the next step pages.
    const Zoom_Level first_view = review->Windows().Top();
    ASSERT_TRUE(driver.Click(L"btnNext"));
    EXPECT_EQ(review->Windows().Top().first, first_view.first);
    EXPECT_EQ(review->Windows().Top().last, first_view.last);
    ASSERT_TRUE(driver.Click(L"btnPrevious"));
    EXPECT_EQ(review->Windows().Top().first, 0);
    ASSERT_TRUE(driver.Click(L"btnNext"));
    EXPECT_EQ(review->Windows().Top().last, review->Windows().Loaded_Records());
    EXPECT_EQ(review->Windows().Top().last - review->Windows().Top().first, 150'000);
    // The rest on a thread of its own, as the home screen's tick loads it in the program: the
    // allocator keeps a thread's freed memory in an area of that thread's.
    std::thread([&] {
        for (int i = 0; i < 4000 && page->Review_Page_State().Log_Loading(); ++i) page->Load_Review_Block();
    }).join();
    Load_Everything();
    EXPECT_EQ(review->Windows().Loaded_Records(), 1'000'000);
    // The page shown ends where the loaded records ended, a few blocks past a whole page: one
    // page back to the start, and as many on as reach the log's last record (six: the seven
    // whole pages from the start would leave the last few thousand records out of reach).
    const int shown_first = review->Windows().Top().first;
    ASSERT_GT(shown_first, 0);
    ASSERT_LT(shown_first, 100'000);
    EXPECT_EQ(Text(review, L"CurrentPage"), L"2");
    EXPECT_EQ(Text(review, L"TotalPages"), L"8");
    EXPECT_FALSE(Shown(review->Find_Name(L"LoadingPages")));
    // Three steps forward page three times.
    const int first = review->Windows().Top().first;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.Click(L"btnNext")) << i;
    EXPECT_EQ(review->Windows().Top().first, first + 3 * 150'000);
    EXPECT_EQ(Text(review, L"CurrentPage"), L"5");
    // The slider and the tool buttons take turns.
    ASSERT_TRUE(driver.Click(L"btnScrollBarShow"));
    EXPECT_TRUE(Shown(L"PageSliderPanel"));
    EXPECT_FALSE(Shown(L"reviewToolsSubPanel"));
    ASSERT_TRUE(driver.Click(L"btnScrollBarHide"));
    EXPECT_FALSE(Shown(L"PageSliderPanel"));
    EXPECT_TRUE(Shown(L"reviewToolsSubPanel"));

    // Back: the records' memory goes back to the system, not only to the program's allocator,
    // which would keep it for as long as the logger runs.
    const std::size_t held = page->Review_Page_State().store.Bytes_In_Use();
    ASSERT_GT(held, 32u << 20);
    const long reviewing = Resident_Kb();
    ASSERT_TRUE(driver.Click(L"ReviewBack"));
    EXPECT_EQ(page->Review_Page_State().store.Bytes_In_Use(), 0u);
    // The address sanitizer's allocator keeps freed blocks in its quarantine, out of the system
    // allocator's reach: there only the store's own count tells.
    if (!platform::testing::Sanitized) {
        EXPECT_GT(reviewing - Resident_Kb(), static_cast<long>(held / 1024 * 3 / 4))
            << "of " << held / 1024 << " kB held by the review";
    }
}

TEST_F(Home_Review, AnUnreadableLogStaysInTheStoredFiles) {
    // A header without channel rows: corrupted.
    Write_File(Profile(2) + L"/Log/bad.csv",
               "Product Info,3\r\nDate&Time,x\r\n1,12/31/2026 00:00:00.008,1\r\n");
    List_Top_Level();
    Check_And_Press(L"Log", L"Review");
    Check_And_Press(L"bad.csv", L"Review");
    EXPECT_EQ(page->Review_Page_State().logFileReadResult.load(), 2);
    EXPECT_FALSE(page->Sub<::ReviewMode>());
    EXPECT_FALSE(Shown(L"ReviewModeToolbar"));
    EXPECT_TRUE(Eventually([&] { return Info_Text() == L"Log file reading error!. Corrupted log file!"; }));
}

TEST_F(Home_Review, AScreenCaptureIsShownOverThePage) {
    Write_File(Profile(2) + L"/Screen_Capture/cap.jpg", "not decoded here");
    List_Top_Level();
    Check_And_Press(L"Screen_Capture", L"Review");
    EXPECT_EQ(page->Stored_File_State().i32_Stored_Files_Type.load(), 1);
    EXPECT_EQ(Review_Offer(), Message_Text(L"HOME_TBI_138"));
    Check_And_Press(L"cap.jpg", L"Review");
    ASSERT_TRUE(page->Review_Page_State().pImage);
    EXPECT_TRUE(page->Content_Children().Contains(*page->Review_Page_State().pImage));
    EXPECT_EQ(page->Review_Page_State().pBitmapImage->Get_Uri_Source(),
              Profile(2) + L"/Screen_Capture/cap.jpg");
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 24);
    EXPECT_TRUE(Shown(L"BackToolbar"));
}

// A second row checked and Review touched before the screen had served the check (Review is
// offered for one checked row only): every checked row opens in list order, and the last one
// stays, a log under review or a capture shown, the one the Back takes away.
TEST_F(Home_Review, RowsCheckedTogetherOpenInTurnAndTheLastStays) {
    Write_Log(Profile(2) + L"/Log/a.csv", {Six_Channels[0]}, 100, [](int n, int) { return n * 0.1; });
    Write_Log(Profile(2) + L"/Log/b.csv", {Six_Channels[1], Six_Channels[2]}, 50,
              [](int n, int c) { return n * 0.2 + c; });
    Write_File(Profile(2) + L"/Screen_Capture/a.jpg", "not decoded here");
    Write_File(Profile(2) + L"/Screen_Capture/b.jpg", "not decoded here");
    const auto check_both_and_press = [&](std::wstring_view folder) {
        List_Top_Level();
        Check_And_Press(folder, L"Review");
        const auto list = List(page->Sub<::StoredFiles>(), L"StoredList");
        const bool logs = folder == L"Log";
        const int a = Row_Named(list, logs ? L"a.csv" : L"a.jpg");
        const int b = Row_Named(list, logs ? L"b.csv" : L"b.jpg");
        EXPECT_TRUE(a >= 0 && b >= 0);
        Touch_Row(list, static_cast<std::size_t>(std::min(a, b)));
        EXPECT_TRUE(Eventually([&] { return page->Find<Button>(L"Review")->Get_Is_Enabled(); }));
        Touch_Row(list, static_cast<std::size_t>(std::max(a, b)));
        EXPECT_TRUE(Test_Driver(page).Click(L"Review"));
        return a < b ? std::wstring(L"b") : std::wstring(L"a");
    };

    const std::wstring last_log = check_both_and_press(L"Log");
    ASSERT_TRUE(page->Sub<::ReviewMode>());
    EXPECT_EQ(page->Review_Page_State().logFileReadResult.load(), 0);
    EXPECT_EQ(page->Review_Page_State().reader.Get_Record_Total(), last_log == L"b" ? 50 : 100);
    EXPECT_EQ(Checked_Files(), 0);
    ASSERT_TRUE(Test_Driver(page).Click(L"ReviewBack"));
    ASSERT_TRUE(Test_Driver(page).Click(L"StoredFilesBack"));

    const std::wstring last_capture = check_both_and_press(L"Screen_Capture");
    const auto& shown = page->Review_Page_State();
    ASSERT_TRUE(shown.pImage && shown.pBitmapImage);
    EXPECT_EQ(shown.pBitmapImage->Get_Uri_Source(),
              Profile(2) + L"/Screen_Capture/" + last_capture + L".jpg");
    std::size_t images = 0;
    for (std::size_t i = 0; i < page->Content_Children().Count(); ++i) {
        if (page->Content_Children().Get(i)->Kind() == Element_Kind::Image) ++images;
    }
    EXPECT_EQ(images, 1u) << "a capture shown before stays drawn under the last";
    EXPECT_EQ(Checked_Files(), 0);
}

class Home_Stored_Toolbar : public Home_Review {};

TEST_F(Home_Stored_Toolbar, CopiesReachTheOtherMediaAndAPulledCardIsNamed) {
    Write_File(Profile(2) + L"/Log/a.csv", std::string(3000, 'a'));
    Write_File(Profile(2) + L"/Log/b.csv", std::string(5000, 'b'));
    List_Top_Level();
    Check_And_Press(L"Log", L"Review");
    const auto list = List(page->Sub<::StoredFiles>(), L"StoredList");
    Touch_Row(list, static_cast<std::size_t>(Row_Named(list, L"a.csv")));
    Check_And_Press(L"b.csv", L"CopyToUSB");
    EXPECT_TRUE(Eventually([&] { return Info_Text() == Message_Text(L"15001"); }));
    for (const wchar_t* name : {L"a.csv", L"b.csv"}) {
        EXPECT_NE(platform::fs::Get_File_Attributes(Profile(0) + L"/Log/" + name),
                  platform::fs::Invalid_Attributes);
    }
    // The card pulled: the copy names the missing card and never reports success.
    page->Show_Info_Message(L"");
    {
        platform::testing::Child_Process devctl("devctl", {"sd", "pull"});
        ASSERT_EQ(devctl.Wait(30s), 0);
    }
    ASSERT_EQ(platform::fs::Get_File_Attributes(L"/SDMemory"), platform::fs::Invalid_Attributes);
    ASSERT_TRUE(Test_Driver(page).Click(L"CopyToSD"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15215"));

    // A file gone from the source between listing and copy is a failure.
    ASSERT_TRUE(platform::fs::Delete_File(Profile(2) + L"/Log/b.csv"));
    ASSERT_TRUE(Test_Driver(page).Click(L"CopyToUSB"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15002"));
}

TEST_F(Home_Stored_Toolbar, RenameOffersTheFirstCheckedFileAndSelectAllChecksEveryFile) {
    for (int i = 0; i < 12; ++i) Write_File(Profile(2) + L"/Log/f" + std::to_wstring(10 + i) + L".csv", "x");
    List_Top_Level();
    Test_Driver driver(page);
    // At the top level the box is not offered: a touch there checks no folder.
    EXPECT_FALSE(Shown(page->Sub<::StoredFiles>()->Find_Name(L"SelectAllStorageFiles")));
    EXPECT_FALSE(page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles")->Input_Click());
    EXPECT_EQ(Checked_Files(), 0);
    Check_And_Press(L"Log", L"Review");
    EXPECT_TRUE(Shown(L"StoredFiles_ScrollDown"));
    ASSERT_TRUE(page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles")->Input_Click());
    EXPECT_EQ(Checked_Files(), 12);
    EXPECT_EQ(page->Get_Selected_Stored_Files().size(), 12u);
    ASSERT_TRUE(page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles")->Input_Click());
    EXPECT_EQ(Checked_Files(), 0);
    EXPECT_TRUE(page->Get_Selected_Stored_Files().empty());

    // One file is renamed at a time: with a second checked the button refuses the touch, and
    // with that one unchecked again it offers the one still checked.
    const auto list = List(page->Sub<::StoredFiles>(), L"StoredList");
    Touch_Row(list, 3);
    ASSERT_TRUE(Eventually([&] { return Enabled(L"Rename"); }));
    Touch_Row(list, 5);
    ASSERT_TRUE(Eventually([&] { return !Enabled(L"Rename"); }));
    EXPECT_FALSE(driver.Click(L"Rename"));
    EXPECT_FALSE(Shown(page->Sub<::StoredFiles>()->Find_Name(L"Rename_Grid")));
    Touch_Row(list, 5);
    ASSERT_TRUE(Eventually([&] { return Enabled(L"Rename"); }));
    ASSERT_TRUE(driver.Click(L"Rename"));
    EXPECT_EQ(page->Stored_File_State().renameRowIndex.load(), 3);
    EXPECT_EQ(page->Sub<::StoredFiles>()->Find<TextBox>(L"Source_Name")->Get_Text(),
              list->Get_Items_Source()->Get_Bag(3)->Get_Text(L"FileName"));
    EXPECT_TRUE(Shown(page->Sub<::StoredFiles>()->Find_Name(L"Rename_Grid")));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 15);
    // The new name is cleaned as it is typed.
    (void)driver.Type(L"Target_Name", L" a/b");
    EXPECT_EQ(page->Sub<::StoredFiles>()->Find<TextBox>(L"Target_Name")->Get_Text(), L"ab");

    // Back from the folder (the form cancelled, which brings the page's toolbar back) lists the
    // top level again; from the top level it leaves the page.
    ASSERT_TRUE(driver.Click(L"Cancel"));
    ASSERT_TRUE(driver.Click(L"StoredFilesBack"));
    EXPECT_EQ(page->Stored_File_State().storedFolderOpen.load(), 0);
    EXPECT_EQ(Review_Offer(), Message_Text(L"HOME_TBI_138"));
    ASSERT_TRUE(driver.Click(L"StoredFilesBack"));
    EXPECT_FALSE(page->Sub<::StoredFiles>());
    EXPECT_TRUE(Shown(L"Home_Tool_Expanded"));
}

TEST_F(Home_Stored_Toolbar, HelpTellsOfTheFoldersAtTheTopLevelAndOfTheFilesInAFolder) {
    Write_File(Profile(2) + L"/Log/a.csv", "x");
    Test_Driver driver(page);
    const auto shown = [&](std::wstring_view help) {
        return Shown(page->Sub<::StoredFiles>()->Find_Name(help));
    };
    for (const bool in_folder : {false, true}) {
        SCOPED_TRACE(in_folder ? "in the log folder" : "at the top level");
        if (in_folder) Check_And_Press(L"Log", L"Review");
        ASSERT_TRUE(driver.Click(L"StoredFiles_Help"));
        EXPECT_TRUE(shown(L"HelpScreen"));
        EXPECT_EQ(shown(L"HelpScreen_StoredFiles"), !in_folder);
        EXPECT_EQ(shown(L"HelpScreen_StoredFilesList"), in_folder);
        EXPECT_FALSE(shown(L"HelpScreen_Rename"));
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 18);
        ASSERT_TRUE(driver.Click(L"Back"));
        EXPECT_FALSE(shown(L"HelpScreen"));
    }
}

TEST_F(Home_Stored_Toolbar, AFolderOfMoreFilesThanTheViewStepsThroughThemAsTheScreenDrawsThem) {
    for (int i = 0; i < 12; ++i) Write_File(Profile(2) + L"/Log/f" + std::to_wstring(10 + i) + L".csv", "x");
    Test_Driver driver(page);
    Check_And_Press(L"Log", L"Review");
    const auto files = List(page->Sub<::StoredFiles>(), L"StoredList");
    ASSERT_EQ(files->Item_Count(), 12u);
    platform::render::Renderer screen(800, 480, nullptr);
    screen.Render(*page);
    EXPECT_FALSE(Drawn_In_View(screen, *files, 5));
    // The first step down jumps a view: the sixth row comes in, the first goes up out of the view.
    ASSERT_TRUE(driver.Click(L"StoredFiles_ScrollDown"));
    screen.Render(*page);
    EXPECT_TRUE(Drawn_In_View(screen, *files, 5));
    EXPECT_FALSE(Drawn_In_View(screen, *files, 0));
    // The first step up jumps back to the top.
    ASSERT_TRUE(driver.Click(L"StoredFiles_ScrollUp"));
    screen.Render(*page);
    EXPECT_TRUE(Drawn_In_View(screen, *files, 0));
}

TEST_F(Home_Stored_Toolbar, DeleteRemovesTheCheckedFilesOrEveryFileOfTheFolder) {
    const std::wstring log = Profile(2) + L"/Log/";
    for (const wchar_t* name : {L"a.csv", L"b.csv", L"c.txt"}) Write_File(log + name, "x");
    List_Top_Level();
    Check_And_Press(L"Log", L"Review");
    const auto list = List(page->Sub<::StoredFiles>(), L"StoredList");
    // Two of three checked: those two go, from the medium and from the list.
    Touch_Row(list, static_cast<std::size_t>(Row_Named(list, L"a.csv")));
    Check_And_Press(L"c.txt", L"DeleteFileFolder");
    EXPECT_TRUE(Shown(L"DeleteCancelToolbar"));
    EXPECT_EQ(Text_Of(L"DeleteText"), Message_Text(L"15211"));
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), 16);
    ASSERT_TRUE(Test_Driver(page).Click(L"Delete"));
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);
    EXPECT_FALSE(Exists(log + L"a.csv"));
    EXPECT_FALSE(Exists(log + L"c.txt"));
    EXPECT_TRUE(Exists(log + L"b.csv"));
    ASSERT_EQ(list->Get_Items_Source()->Size(), 1u);
    EXPECT_EQ(Checked_Files(), 0);

    // Every row checked: every file of the folder goes.
    Write_File(log + L"d.csv", "x");
    page->Fill_Stored_File_List(true);
    ASSERT_TRUE(page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles")->Input_Click());
    EXPECT_EQ(Checked_Files(), 2);
    page->Delete_Checked_Stored_Files();
    EXPECT_FALSE(Exists(log + L"b.csv"));
    EXPECT_FALSE(Exists(log + L"d.csv"));
    EXPECT_FALSE(page->Stored_File_State().m_pLogFileCollection);
    EXPECT_FALSE(page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles")->Get_Is_Checked());
}

}  // namespace mainpage_review_test
