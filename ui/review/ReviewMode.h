#pragma once

// The review page: a stored log drawn as up to four channels, with zoom levels, paging, two
// cursors and the value table. The home screen creates it when a log was read, hands it the
// review data store and the records as they load, and drives it from its review toolbar.
//
// Threads: everything runs on the UI thread; the home screen's tick hands its calls over.

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/review/Review_Windows.h"
#include "ui/review/TrendChart.h"

class Review_Data_Store;
namespace ReviewMode_ReadFile {
class Log_Reader;
}

// clang-format off
#define REVIEWMODE_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, GraphControl) X(Canvas, GraphCanvas) X(Grid, HelpScreen) \
    X(Rectangle, CursorA) X(Rectangle, CursorB) X(StackPanel, SliderPanel) X(TextBlock, CurrentPage) \
    X(TextBlock, TotalPages) X(TextBlock, LoadingPages) X(StackPanel, valueTable) X(Button, showTable) \
    X(TextBlock, Cursor_A_value) X(TextBlock, Cursor_A_Unit) X(TextBlock, Cursor_A_timestamp) \
    X(TextBlock, Cursor_B_value) X(TextBlock, Cursor_B_Unit) X(TextBlock, Cursor_B_timestamp)
// clang-format on

// Made bound and wired with its chart: the home screen hands it the review data as soon as it
// made it.
class ReviewMode : public Editor_Page<ReviewMode, Load_Step::Creation>, public Page_Help<ReviewMode> {
public:
    static constexpr std::wstring_view Markup = L"ReviewMode.xaml";

    // The load step: binds, wires the handlers and makes the chart at the plot's width with the
    // table shown. The result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL (the page goes on regardless).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();

    // Opens the first window or pushes the window between the cursors.
    void Zoom_In();
    void Zoom_Out();
    // The home screen's page slider moved from one page to another: the page number shown and
    // the window paged one step that way.
    void Slide_Page(int from, int to);
    // The whole log loaded: the page leaves its loading state and hides the loading note.
    void Finish_Loading();
    // One more block of the log loaded: the rows the update stored.
    void Add_Loaded_Samples(int records);
    int Loaded_Pages() const { return m_LoadedPages; }
    // The top window again, channel 1 shown (the channel list may have changed the selection).
    void Redraw();
    // Draws records first to last - 1.
    void Plot_Range(int first, int last);
    void Set_Axis_Labels(int position);

    // direction review_cursor::Left/Right, cursor A/B/Both, source From_Button/From_Touch.
    void Move_Cursor(int direction, int cursor, int pixels, int source);
    review_cursor::Snapped Snap_Cursor(float x, int mode) const;
    void Update_Cursor_A(int index);
    void Update_Cursor_B(int index);
    void Reset_Channel_Table();
    void Select_First_Channel();
    void Show_Channel(int k);
    void Show_Table(bool shown);

    // Element handlers.
    void showTable_Click();
    void Review_Ch_Click(int k);
    void CursorA_DragDelta(int horizontal_change);
    void CursorB_DragDelta(int horizontal_change);
    void GraphCanvas_MouseLeftButtonDown(platform::xaml::Pointer_Event_Args& args);

    TrendChart* Chart() const { return m_pTrendChart.get(); }
    const Review_Windows& Windows() const { return windows_; }
    // The cursor lines' places as last drawn and the point indexes whose values are shown.
    struct Cursor_Places {
        int a_x = 0, b_x = 0;
        int a_index = 0, b_index = 0;
    };
    const Cursor_Places& Shown_Cursors() const { return shown_cursors_; }
    Review_Windows& Windows() { return windows_; }

    // The store the records are loaded into, drawn from once the first window opens.
    void Take_Review_Data(Review_Data_Store* store) { m_pReviewData = store; }
    // The reader of the log under review, whose channels and selection the page draws; it lives
    // with the home screen, longer than the page.
    void Take_Review_Log(const ReviewMode_ReadFile::Log_Reader* log) { m_pReviewLog = log; }
    // The home screen's page slider, whose value and maximum the zooms set.
    void Take_Page_Slider(std::shared_ptr<platform::xaml::Slider> slider) {
        m_pPageSlider = std::move(slider);
    }

    // The home screen's cursor toggles, which say the line a tap on the graph moves.
    void Take_Cursor_Toggles(std::shared_ptr<platform::xaml::ToggleButton> a,
                             std::shared_ptr<platform::xaml::ToggleButton> b) {
        m_pCursorAToggle = std::move(a);
        m_pCursorBToggle = std::move(b);
    }
    // The cursor lines in the theme's colour.
    void Colour_Cursor_Lines(const std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush);
    // The pixels the next repeat of a held cursor button moves: one more than the repeat before.
    int Next_Cursor_Step() { return ++m_CursorStep; }
    // The cursor button is let go: the next press moves one pixel again.
    void Reset_Cursor_Step() { m_CursorStep = 0; }

private:
    Cursor_Places shown_cursors_;
    void Page_Forward();
    void Page_Back();
    void Attach_Handlers();
    void Set_Plot_Width(int width);
    void Draw_Top();
    void Place_Cursor_Lines();
    void Set_Slider(int total_pages, int current_page);
    void Show_Page_Counter();
    std::vector<int> Point_X() const;
    std::wstring Value_Text(int position, int index) const;
    void Mirror_Curves();
    // The cursor line's place read back before a move.
    void Read_Cursor_Lines();

    std::unique_ptr<TrendChart> m_pTrendChart;
    Review_Data_Store* m_pReviewData = nullptr;
    const ReviewMode_ReadFile::Log_Reader* m_pReviewLog = nullptr;
    // The records of the log under review (0 before it was handed over).
    int Record_Total() const;
    std::shared_ptr<platform::xaml::Slider> m_pPageSlider;
    std::shared_ptr<platform::xaml::ToggleButton> m_pCursorAToggle, m_pCursorBToggle;
    int m_LoadedPages = 0;
    int m_CursorStep = 0;
    Review_Windows windows_;
    bool wired_ = false;
    // The touch that drags a cursor line: its last x, and which line (-1 none).
    int drag_cursor_ = -1;
    double drag_x_ = 0.0;

public:
    // The numbered sets, bound by their names with the number (from 1) appended.
    std::array<std::shared_ptr<platform::xaml::Polyline>, 4> Graph;
    std::array<std::shared_ptr<platform::xaml::TextBlock>, 6> GraphY;
    std::array<std::shared_ptr<platform::xaml::Rectangle>, 4> crossBar, horizontalBar;
    std::array<std::shared_ptr<platform::xaml::TextBlock>, 4> Time;
    std::array<std::shared_ptr<platform::xaml::Grid>, 4> Review_Channel;
    std::array<std::shared_ptr<platform::xaml::RadioButton>, 4> Review_Ch;
    std::array<std::shared_ptr<platform::xaml::TextBlock>, 4> tableValueA, tableValueB;

private:
    REVIEWMODE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<ReviewMode>;
};
