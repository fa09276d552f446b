#pragma once

// The arithmetic of the home toolbar's handlers, apart from the page: the annotation surface's
// point from a touch position, the row scrolling beside the graph and in the table, and the
// language list's scroll steps.

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/render/Mouse_Points.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Resources.h"
#include "platform/xaml/Xaml_Types.h"

// The annotation surface's strokes, as the toolbar's annotation handlers draw, erase and clear
// them. The UI thread writes and reads it (the start-up too); no other thread touches it.
struct Ink_State {
    std::vector<std::shared_ptr<platform::xaml::Polyline>> inkStrokes;  // the strokes drawn on Home_Ink
    std::shared_ptr<platform::xaml::Polyline> currentStroke;            // empty between strokes
    std::shared_ptr<platform::xaml::Point_Collection> strokePoints;
    platform::xaml::Point inkPoint{};
    std::array<platform::render::Mouse_Point, 64> mouseMovePoints{};
    // The stroke the next touch draws, 1-50.
    std::atomic<int> inkStrokeNumber{1};
    std::atomic<int> inkPointCount{0};
};

// Which home view shows and how: the view chosen (0-3, as the view buttons number them), whether
// the live graph draws (0 while an annotation is made), the panel enlarged (1-4, 0 none) and the
// help page shown (0-4). The UI thread writes it: the start-up sets its start values, the
// toolbar's touches change it (MainPage_Toolbar.cpp), and so do Reset_Main_Page and the help's
// scroll buttons through its operations; the tick's thread reads graphViewActive.
struct Home_View_State {
    std::atomic<int> homeView{0};
    std::atomic<int> graphViewActive{1};
    std::atomic<int> rangePanel{0};
    std::atomic<int> homeHelpPage{0};

    int Home_View() const { return homeView.load(); }
    int Graph_View_Active() const { return graphViewActive.load(); }
    int Range_Panel() const { return rangePanel.load(); }
    int Home_Help_Page() const { return homeHelpPage.load(); }
};

namespace home_toolbar {

// A touch position in quarter pixels of the screen as a point of the annotation surface, whose
// top lies below the status bar (signed division: toward zero).
platform::xaml::Point Ink_Point(int x_quarter_pixels, int y_quarter_pixels);

// One press of a row-scroll button: the new position into `other_channels` (up: step -1,
// down: +1), kept within 0 .. channel_count - rows; rows `group_count` .. rows - 1 of
// `row_channels` take the channels from that position on, the group's own rows stay.
int Scroll_Rows(int position, int step, int channel_count, int rows, int group_count,
                const std::vector<int>& other_channels, std::array<int, 8>& row_channels);

// The language list's scroll state: the index brought into view and the direction of the last
// step (-1 up, 1 down).
struct Language_Scroll {
    int index = 0;
    int direction = -1;
};
// One press of Language_ScrollUp (up) or Language_ScrollDown; the index to bring into view, or
// -1 when none is (past the last entry, or the list is too short to scroll).
int Scroll_Language(Language_Scroll& scroll, bool up, int entries);

}  // namespace home_toolbar
