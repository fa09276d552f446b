#include "ui/review/Review_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using review_cursor::Positions;
using review_cursor::Snapped;

// A stack opened on a log of `total` records with `loaded` of them loaded.
Review_Windows Opened(int total, int loaded) {
    Review_Windows w;
    (void)w.Add_Loaded(loaded);
    EXPECT_EQ(w.Zoom_In(total), Review_Windows::Zoom_Result::Opened);
    return w;
}

TEST(Review_Windows, FirstWindowOfShortAndLongLogs) {
    struct Case {
        int total, loaded;
        Zoom_Level window;
        int pages, current;
    };
    const Case cases[] = {
        {80'000, 80'000, {0, 80'000, 80'000.0F / 650}, 1, 1},
        {1'000'000, 150'000, {0, 150'000, 150'000.0F / 650}, 1, 1},
        {100, 100, {0, 100, 100.0F / 650}, 1, 1},
    };
    for (const Case& c : cases) {
        Review_Windows w = Opened(c.total, c.loaded);
        EXPECT_EQ(w.Top(), c.window) << c.total;
        EXPECT_EQ(w.cursors, (Positions{200, 260}));
        EXPECT_EQ(w.Total_Pages(), c.pages);
        EXPECT_EQ(w.Current_Page(), c.current);
    }
    // 100 records on 650 pixels: 6.5 pixels a record.
    EXPECT_FLOAT_EQ(Opened(100, 100).Pixels_Per_Record(), 6.5F);
    EXPECT_FLOAT_EQ(Opened(80'000, 80'000).Pixels_Per_Record(), 1.0F);
    // A log without records opens no window.
    Review_Windows empty;
    EXPECT_EQ(empty.Zoom_In(0), Review_Windows::Zoom_Result::Refused);
    EXPECT_TRUE(empty.Empty());
}

TEST(Review_Windows, ZoomInBetweenTheCursorsAndOut) {
    // 65,000 records on 650 pixels: 100 records a pixel.
    Review_Windows w = Opened(65'000, 65'000);
    w.cursors = {0, 650};
    EXPECT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Refused) << "the same window";
    // The slider's first change only arms it; armed, a change pages.
    EXPECT_FALSE(w.Arm_Slider());
    EXPECT_TRUE(w.Arm_Slider());
    w.cursors = {65, 130};
    EXPECT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Pushed);
    ASSERT_EQ(w.Levels().size(), 2u);
    EXPECT_EQ(w.Top().first, 6'500);
    EXPECT_EQ(w.Top().last, 13'000);
    EXPECT_EQ(w.Records_In_View(), 6'500);
    EXPECT_EQ(w.cursors, (Positions{0, 650}));
    EXPECT_EQ(w.Total_Pages(), 10);
    EXPECT_EQ(w.Current_Page(), 2);
    EXPECT_FALSE(w.Slider_Armed()) << "the zoom's own setting of the slider must not page";
    // Fewer than 10 records in view is refused and changes nothing.
    (void)w.Arm_Slider();
    w.cursors = {300, 300};
    EXPECT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Refused);
    EXPECT_EQ(w.Levels().size(), 2u);
    EXPECT_EQ(w.Records_In_View(), 6'500);
    EXPECT_TRUE(w.Slider_Armed());

    EXPECT_TRUE(w.Zoom_Out());
    EXPECT_FALSE(w.Slider_Armed());
    EXPECT_EQ(w.Top(), (Zoom_Level{0, 65'000, 100.0F}));
    EXPECT_EQ(w.cursors, (Positions{0, 650}));
    EXPECT_EQ(w.Total_Pages(), 1);
    EXPECT_FALSE(w.Zoom_Out()) << "the first window stays";
}

TEST(Review_Windows, LongLogPagesOnlyThroughLoadedRecords) {
    Review_Windows w = Opened(1'000'000, 150'000);
    // Loading goes on: the page counter grows with it, to at most 7 pages.
    std::vector<int> counters;
    for (int loaded = 150'000; loaded < 1'000'000; loaded += 500) {
        if (const auto pages = w.Add_Loaded(500)) counters.push_back(*pages);
    }
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    Review_Windows partly = Opened(1'000'000, 150'000);
    (void)partly.Add_Loaded(100'000);  // 250,000 loaded
    ASSERT_TRUE(partly.Page_Forward(1'000'000));
    // Only 250,000 records are in: the page ends there.
    EXPECT_EQ(partly.Top().first, 100'000);
    EXPECT_EQ(partly.Top().last, 250'000);
    (void)partly.Add_Loaded(750'000);
    ASSERT_TRUE(partly.Page_Forward(1'000'000));
    EXPECT_EQ(partly.Top().first, 250'000);
    EXPECT_EQ(partly.Top().last, 400'000);
    ASSERT_TRUE(partly.Page_Back(1'000'000));
    ASSERT_TRUE(partly.Page_Back(1'000'000));
    EXPECT_EQ(partly.Top(), (Zoom_Level{0, 150'000, 150'000.0F / 650}));
}

TEST(Review_Windows, NestedLevelsPageTogether) {
    Review_Windows w = Opened(65'000, 65'000);
    w.cursors = {65, 130};  // 6,500 to 13,000
    ASSERT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Pushed);
    w.cursors = {325, 650};  // its second half: 9,750 to 13,000
    ASSERT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Pushed);
    ASSERT_EQ(w.Levels().size(), 3u);
    // The top ends where its parent ends: the parent moves one parent width, the top one own
    // width.
    ASSERT_TRUE(w.Page_Forward(65'000));
    EXPECT_EQ(w.Levels()[1], (Zoom_Level{13'000, 19'500, 10.0F}));
    EXPECT_EQ(w.Top(), (Zoom_Level{13'000, 16'250, 5.0F}));
    EXPECT_EQ(w.Shifted_Level(), 2);
    // Back: the top is at its parent's start, so the parent moves back and the top follows.
    ASSERT_TRUE(w.Page_Back(65'000));
    EXPECT_EQ(w.Levels()[1].first, 6'500);
    EXPECT_EQ(w.Top().first, 9'750);
    // Paging forward past the end leaves every level ending at the record total.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(w.Page_Forward(65'000));
    EXPECT_EQ(w.Levels()[0], (Zoom_Level{0, 65'000, 100.0F}));
    EXPECT_EQ(w.Levels()[1], (Zoom_Level{58'500, 65'000, 10.0F}));
    EXPECT_EQ(w.Top(), (Zoom_Level{61'750, 65'000, 5.0F}));
    // And back past the start leaves every level starting at 0.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(w.Page_Back(65'000));
    EXPECT_EQ(w.Levels()[1], (Zoom_Level{0, 6'500, 10.0F}));
    EXPECT_EQ(w.Top(), (Zoom_Level{0, 3'250, 5.0F}));
}

// After any zoom the counter is what the page steps do: from the page shown, Total - Current steps
// forward end at the last record and Current - 1 steps back at the first, each step moving the
// counter by one and leaving its total as the zoom gave it; paging to the end, to the start and
// to the end again shows every record.
TEST(Review_Windows, EveryRecordLiesWithinThePagesTheCounterCounts) {
    struct Case {
        const char* what;
        int total;
        std::vector<Positions> zooms;  // the cursors at each zoom in after the first window
    };
    const Case cases[] = {
        // 25 minutes at 10 samples a second, zoomed between the first window's cursors: 140 s.
        {"a 25-minute log", 15'000, {{200, 260}}},
        {"a zoom near the start", 15'000, {{3, 40}}},
        {"a zoom near the end", 15'000, {{600, 649}}},
        {"a zoom within a zoom", 15'000, {{200, 260}, {100, 130}}},
        {"three levels", 65'000, {{65, 130}, {325, 600}, {10, 50}}},
        {"a long log", 1'000'000, {{200, 260}}},
        {"a long log zoomed twice", 1'000'000, {{100, 400}, {7, 31}}},
        // A window starting between two pages of the log's start: 11 / 31 read 1 / 30 after the
        // first step that reached the start.
        {"a zoom between pages", 15'000, {{333, 354}}},
        {"a zoom of a zoom between pages", 65'000, {{111, 371}, {17, 29}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Review_Windows w = Opened(c.total, c.total);
        for (const Positions& p : c.zooms) {
            w.cursors = p;
            ASSERT_EQ(w.Zoom_In(c.total), Review_Windows::Zoom_Result::Pushed);
        }
        const int in_view = w.Records_In_View();
        std::vector<bool> shown(static_cast<std::size_t>(c.total), false);
        const auto show = [&] {
            for (int r = w.Top().first; r < w.Top().last; ++r) shown[static_cast<std::size_t>(r)] = true;
        };
        show();
        const int total_pages = w.Total_Pages();
        for (const int direction : {1, -1, 1, -1}) {
            const int steps = direction > 0 ? w.Total_Pages() - w.Current_Page() : w.Current_Page() - 1;
            for (int i = 0; i < steps; ++i) {
                const int current = w.Current_Page();
                ASSERT_TRUE(direction > 0 ? w.Page_Forward(c.total) : w.Page_Back(c.total));
                show();
                ASSERT_EQ(w.Current_Page(), current + direction) << i;
                ASSERT_EQ(w.Total_Pages(), total_pages) << "the total changed at step " << i;
            }
            if (direction > 0) {
                EXPECT_EQ(w.Top().last, c.total) << "the last page does not end at the last record";
                EXPECT_EQ(w.Current_Page(), w.Total_Pages());
            } else {
                EXPECT_EQ(w.Top().first, 0) << "the first page does not start at the first record";
                EXPECT_EQ(w.Current_Page(), 1);
            }
            EXPECT_EQ(w.Records_In_View(), in_view);
        }
        const auto missed = std::find(shown.begin(), shown.end(), false);
        EXPECT_EQ(missed, shown.end()) << "record " << (missed - shown.begin()) << " is never shown";
    }
}

TEST(Review_Windows, HidingTheTableChangesOnlyTheShownLevel) {
    Review_Windows w = Opened(65'000, 65'000);
    w.cursors = {0, 325};
    ASSERT_EQ(w.Zoom_In(65'000), Review_Windows::Zoom_Result::Pushed);
    const float parent = w.Levels()[0].records_per_pixel;
    w.Set_Width(Review_Windows::Table_Hidden_Width);
    EXPECT_EQ(w.Width(), 750);
    EXPECT_FLOAT_EQ(w.Top().records_per_pixel, 32'500.0F / 750);
    EXPECT_FLOAT_EQ(w.Levels()[0].records_per_pixel, parent);
    // Back to the narrower plot, cursors past its edge come to the edge, A never past B.
    w.cursors = {700, 750};
    w.Set_Width(Review_Windows::Table_Shown_Width);
    EXPECT_EQ(w.cursors, (review_cursor::Positions{650, 650}));
    w.cursors = {100, 700};
    w.Set_Width(Review_Windows::Table_Shown_Width);
    EXPECT_EQ(w.cursors, (review_cursor::Positions{100, 650}));
    // The level below, left at the wide plot's scale, takes the narrower one when it is shown again.
    w.Set_Width(Review_Windows::Table_Hidden_Width);
    ASSERT_TRUE(w.Zoom_Out());
    EXPECT_FLOAT_EQ(w.Top().records_per_pixel, 65'000.0F / 750);
}

TEST(Review_Cursor, SnapToTheNearerPoint) {
    // Points 6.5 pixels apart, as 101 records on 650 pixels are laid out.
    std::vector<int> xs;
    for (int i = 0; i <= 100; ++i) xs.push_back(static_cast<int>(i * 6.5F));
    struct Case {
        float x;
        int mode;
        Snapped to;
    };
    const Case cases[] = {
        {0, 2, {0, 0}},
        {3, 2, {0, 0}},
        {4, 2, {1, 6}},
        {9, 2, {1, 6}},
        {10, 2, {2, 13}},
        // 6 and 13 are 7 apart: 9.5 is halfway; only a move to the right takes the right point.
        {9.5F, 4, {2, 13}},
        {9.5F, 3, {1, 6}},
        {9.5F, 2, {1, 6}},
        {-5, 2, {0, 0}},
        {700, 2, {100, 650}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(review_cursor::Snap(c.x, c.mode, 6.5F, xs), c.to) << c.x << " " << c.mode;
    // A point on every pixel: the pixel is the index.
    EXPECT_EQ(review_cursor::Snap(123, 2, 1.0F, xs), (Snapped{123, 123}));
    EXPECT_EQ(review_cursor::Snap(123, 2, 6.5F, {}), (Snapped{0, 0}));
}

TEST(Review_Cursor, MovesStayInOrderAndOnThePlot) {
    using namespace review_cursor;
    struct Case {
        int direction, cursor, pixels, source;
        Positions from;
        float pixels_per_record;
        Positions to;
    };
    const Case cases[] = {
        // A never passes B, B never passes A; both stay within 0 and 650.
        {Right, Cursor_A, 100, From_Touch, {200, 260}, 1.0F, {260, 260}},
        {Left, Cursor_B, 100, From_Touch, {200, 260}, 1.0F, {200, 200}},
        {Left, Cursor_A, 300, From_Touch, {200, 260}, 1.0F, {0, 260}},
        {Right, Cursor_B, 500, From_Touch, {200, 260}, 1.0F, {200, 650}},
        // A button step that does not fit takes one step, then stops at the limit.
        {Right, Cursor_A, 100, From_Button, {200, 260}, 1.0F, {201, 260}},
        {Right, Cursor_A, 100, From_Button, {260, 260}, 1.0F, {260, 260}},
        {Left, Cursor_A, 5, From_Button, {3, 260}, 1.0F, {2, 260}},
        // Both left from A = 3 by 10 without snapping: one pixel, the distance kept.
        {Left, Both, 10, From_Button, {3, 100}, 1.0F, {2, 99}},
        {Left, Both, 10, From_Button, {0, 100}, 1.0F, {0, 100}},
        {Right, Both, 10, From_Button, {500, 645}, 1.0F, {501, 646}},
        {Right, Both, 10, From_Touch, {500, 650}, 1.0F, {500, 650}},
        // Snapping on: a button press of 1 covers one point.
        {Right, Cursor_B, 1, From_Button, {0, 13}, 6.5F, {0, 19}},
        {Right, Cursor_B, 2, From_Button, {0, 13}, 6.5F, {0, 26}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Move_Targets(c.direction, c.cursor, c.pixels, c.source, c.from, 650, c.pixels_per_record),
                  c.to)
            << c.direction << " " << c.cursor << " " << c.pixels << " from " << c.from.a << "," << c.from.b;
    }
}

}  // namespace
