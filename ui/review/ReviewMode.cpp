#include "ui/review/ReviewMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "ui/core/Shown_Numbers.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Colours.h"

using platform::xaml::Color;
using platform::xaml::Point;
using platform::xaml::Point_Collection;
using platform::xaml::Pointer_Event_Args;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Visibility;

namespace {

constexpr int Plot_Height = 265;
// The plot's left edge in window coordinates: a tap's x less this is its x on the plot.
constexpr double Plot_Left_In_Window = 56.0;
// A tap farther than this from the nearest drawn point moves no cursor.
constexpr float Tap_Reach = 10.0F;
constexpr int Time_Label_Offset = 45;
constexpr int Grid_Line_Offset = 5;
// Labels too close to the plot's right edge are hidden.
constexpr int Right_Margin = 50;
constexpr std::uint32_t Unused_Button_Colour = 0xFFD3D3D3;

std::shared_ptr<Solid_Color_Brush> Brush(std::uint32_t argb) {
    return std::make_shared<Solid_Color_Brush>(Color::From_Argb(argb));
}

// The channel's value format when it is one of the table's; a format read from a file is
// never handed to the formatter as it stands.
const wchar_t* Format_Of(const ReviewChannelInfo& info) {
    for (const std::wstring_view f : review_log::Value_Formats) {
        if (info.Value_Format == f) return f.data();
    }
    return review_log::Value_Formats[0].data();
}

std::wstring Format_Number(const wchar_t* format, double value) {
    std::array<wchar_t, 64> text{};
    (void)std::swprintf(text.data(), text.size(), format, value);
    return Without_Minus_Zero(text.data());
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

using Log_Reader = ReviewMode_ReadFile::Log_Reader;

// The channels drawn: none before the home screen handed the log over.
const std::vector<int>& Selected(const Log_Reader* log) {
    static const std::vector<int> none;
    return log ? log->Channel_List().Selected() : none;
}

const ReviewChannelInfo* Info_Of(const Log_Reader* log, int position) {
    const auto& selected = Selected(log);
    if (position < 0 || static_cast<std::size_t>(position) >= selected.size()) return nullptr;
    const int channel = selected[static_cast<std::size_t>(position)];
    if (channel < 0 || channel >= review_log::Max_Channels) return nullptr;
    return &log->Channel_Info()[static_cast<std::size_t>(channel)];
}

int Shown_Count(const Log_Reader* log) {
    return static_cast<int>(std::min<std::size_t>(Selected(log).size(), TrendChart::Curve_Count));
}

}  // namespace

int ReviewMode::Record_Total() const { return m_pReviewLog ? m_pReviewLog->Get_Record_Total() : 0; }

HRESULT ReviewMode::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Attach_Handlers();
    if (GraphCanvas) {
        m_pTrendChart =
            std::make_unique<TrendChart>(GraphCanvas, 100, 1, 5, Graph[0], Graph[1], Graph[2], Graph[3]);
    }
    Set_Plot_Width(Review_Windows::Table_Shown_Width);
    m_LoadedPages = 0;
    return hr;
}

HRESULT ReviewMode::InitializeComponent() {
    auto binder = BIND_PAGE_ELEMENTS(REVIEWMODE_ELEMENTS);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::wstring n = std::to_wstring(i + 1);
        binder.Bind(Graph[i], L"Graph" + n);
        binder.Bind(crossBar[i], L"crossBar" + n);
        binder.Bind(horizontalBar[i], L"horizontalBar" + n);
        binder.Bind(Time[i], L"Time" + n);
        binder.Bind(Review_Channel[i], L"Review_Channel" + n);
        binder.Bind(Review_Ch[i], L"Review_Ch" + n);
        binder.Bind(tableValueA[i], L"tableValueA" + n);
        binder.Bind(tableValueB[i], L"tableValueB" + n);
    }
    for (std::size_t i = 0; i < 6; ++i) binder.Bind(GraphY[i], L"GraphY" + std::to_wstring(i + 1));
    return binder.Result();
}

void ReviewMode::Attach_Handlers() {
    if (wired_) return;
    wired_ = true;
    for (int k = 0; k < 4; ++k) {
        if (auto& button = Review_Ch[static_cast<std::size_t>(k)]) {
            button->Click.Add([this, k](Element&, Routed_Event_Args&) { Review_Ch_Click(k); });
        }
    }
    if (showTable) showTable->Click.Add([this](Element&, Routed_Event_Args&) { showTable_Click(); });
    // A cursor line is dragged by a touch that starts on it; the canvas follows the touch.
    const auto start_drag = [this](int cursor) {
        return [this, cursor](Element&, Pointer_Event_Args& args) {
            drag_cursor_ = cursor;
            drag_x_ = args.position.x;
            args.handled = true;
        };
    };
    if (CursorA) CursorA->MouseLeftButtonDown.Add(start_drag(0));
    if (CursorB) CursorB->MouseLeftButtonDown.Add(start_drag(1));
    if (GraphCanvas) {
        GraphCanvas->MouseLeftButtonDown.Add(
            [this](Element&, Pointer_Event_Args& args) { GraphCanvas_MouseLeftButtonDown(args); });
        GraphCanvas->MouseMove.Add([this](Element&, Pointer_Event_Args& args) {
            if (drag_cursor_ < 0) return;
            const int change = static_cast<int>(args.position.x - drag_x_);
            if (change == 0) return;
            drag_x_ += change;
            if (drag_cursor_ == 0)
                CursorA_DragDelta(change);
            else
                CursorB_DragDelta(change);
        });
        GraphCanvas->MouseLeftButtonUp.Add([this](Element&, Pointer_Event_Args&) { drag_cursor_ = -1; });
    }
}

void ReviewMode::Set_Plot_Width(int width) {
    for (const auto& line : Graph) {
        if (!line) continue;
        line->Set_Width(width);
        line->Set_Height(Plot_Height);
    }
    if (m_pTrendChart) m_pTrendChart->Set_Area(0, 0, width, Plot_Height);
    for (const auto& bar : horizontalBar) {
        if (bar) bar->Set_Width(width);
    }
}

void ReviewMode::Set_Slider(int total_pages, int current_page) {
    if (TotalPages) TotalPages->Set_Text(std::to_wstring(total_pages));
    if (CurrentPage) CurrentPage->Set_Text(std::to_wstring(current_page));
    if (!m_pPageSlider) return;
    // The page's own changes of the slider never page: each one finds the flag clear.
    windows_.Disarm_Slider();
    m_pPageSlider->Set_Maximum(total_pages);
    windows_.Disarm_Slider();
    m_pPageSlider->Set_Value(current_page);
}

void ReviewMode::Show_Page_Counter() {
    // The counter taken again after a page step or the end of loading is no page step of the
    // operator's: the slider's changes page nothing, and it pages as it did before.
    const bool armed = windows_.Slider_Armed();
    Set_Slider(windows_.Total_Pages(), windows_.Current_Page());
    if (armed) (void)windows_.Arm_Slider();
}

void ReviewMode::Place_Cursor_Lines() {
    shown_cursors_.a_x = windows_.cursors.a;
    shown_cursors_.b_x = windows_.cursors.b;
    if (CursorA) CursorA->Set_Canvas_Left(windows_.cursors.a);
    if (CursorB) CursorB->Set_Canvas_Left(windows_.cursors.b);
}

void ReviewMode::Read_Cursor_Lines() {
    if (CursorA) windows_.cursors.a = static_cast<int>(CursorA->Get_Canvas_Left());
    if (CursorB) windows_.cursors.b = static_cast<int>(CursorB->Get_Canvas_Left());
}

void ReviewMode::Zoom_In() {
    const auto result = windows_.Zoom_In(Record_Total());
    if (result == Review_Windows::Zoom_Result::Refused) return;
    Set_Slider(windows_.Total_Pages(), windows_.Current_Page());
    Place_Cursor_Lines();
    Draw_Top();
    if (result == Review_Windows::Zoom_Result::Opened) Select_First_Channel();
}

void ReviewMode::Zoom_Out() {
    if (!windows_.Zoom_Out()) return;
    Place_Cursor_Lines();
    Set_Slider(windows_.Total_Pages(), windows_.Current_Page());
    Draw_Top();
}

void ReviewMode::Page_Forward() {
    if (!windows_.Page_Forward(Record_Total())) return;
    Show_Page_Counter();
    Draw_Top();
}

void ReviewMode::Page_Back() {
    if (!windows_.Page_Back(Record_Total())) return;
    Show_Page_Counter();
    Draw_Top();
}

void ReviewMode::Colour_Cursor_Lines(const std::shared_ptr<Solid_Color_Brush>& brush) {
    for (const auto& line : {CursorA, CursorB}) {
        if (line) line->Set_Fill(brush);
    }
}

void ReviewMode::Slide_Page(int from, int to) {
    if (CurrentPage) CurrentPage->Set_Text(std::to_wstring(to));
    if (to > from)
        Page_Forward();
    else
        Page_Back();
}

void ReviewMode::Add_Loaded_Samples(int records) {
    ++m_LoadedPages;
    const auto pages = windows_.Add_Loaded(records);
    if (!pages) return;
    if (TotalPages) TotalPages->Set_Text(std::to_wstring(*pages));
    // A larger maximum never moves the value: the slider stays armed.
    if (m_pPageSlider) m_pPageSlider->Set_Maximum(*pages);
}

void ReviewMode::Finish_Loading() {
    (void)Go_To_State(L"LoadingFinished");
    if (windows_.Count_Pages_Again()) Show_Page_Counter();
    if (LoadingPages && LoadingPages->Get_Visibility() == Visibility::Visible)
        LoadingPages->Set_Visibility(Visibility::Collapsed);
}

void ReviewMode::Redraw() {
    Draw_Top();
    Select_First_Channel();
}

void ReviewMode::Draw_Top() {
    if (windows_.Empty()) return;
    const Zoom_Level top = windows_.Top();
    Plot_Range(top.first, top.last);
}

void ReviewMode::Plot_Range(int first, int last) {
    const auto& selected = Selected(m_pReviewLog);
    if (selected.empty() || last - first < 1 || m_pReviewData == nullptr || !m_pTrendChart) return;
    Reset_Channel_Table();
    const int shown = Shown_Count(m_pReviewLog);
    for (int k = 0; k < shown; ++k) {
        const ReviewChannelInfo* info = Info_Of(m_pReviewLog, k);
        TrendCurve* curve = m_pTrendChart->Get_Curve(k + 1);
        if (info && curve)
            curve->setGraphRange(static_cast<float>(info->Graph_Max), static_cast<float>(info->Graph_Min));
    }
    const std::vector<int> channels(selected.begin(), selected.begin() + shown);
    m_pTrendChart->Plot_Review_Range(first, last, m_pReviewData, channels);
    m_pTrendChart->Redraw_All(channels);
    Mirror_Curves();

    const int width = windows_.Width();
    const int points = m_pTrendChart->Point_Count();
    const int s = (points + 4) / 5;
    int p = width / 5;
    if (m_pTrendChart->Point_Spacing() > 0.0F)
        p = static_cast<int>(static_cast<float>(s) * m_pTrendChart->Point_Spacing());
    TrendCurve* curve1 = m_pTrendChart->Get_Curve(1);
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const bool hidden = k * p >= width - Right_Margin;
        if (crossBar[i]) {
            crossBar[i]->Set_Canvas_Left(k * p + Grid_Line_Offset);
            crossBar[i]->Set_Visibility(hidden ? Visibility::Collapsed : Visibility::Visible);
        }
        if (Time[i]) {
            // The label's box is centred on its grid line.
            if (k == 1) {
                Time[i]->Set_Canvas_Left(hidden ? Time_Label_Offset : k * p - Time_Label_Offset);
                Time[i]->Set_Visibility(Visibility::Visible);
            } else {
                Time[i]->Set_Canvas_Left(k * p - Time_Label_Offset);
                Time[i]->Set_Visibility(hidden ? Visibility::Collapsed : Visibility::Visible);
            }
            if (curve1 && k * s < points) Time[i]->Set_Text(Widen(curve1->Label(k * s)));
        }
    }

    const auto a = Snap_Cursor(static_cast<float>(windows_.cursors.a), review_cursor::Snap_Plain);
    const auto b = Snap_Cursor(static_cast<float>(windows_.cursors.b), review_cursor::Snap_Plain);
    windows_.cursors = {static_cast<int>(a.x), static_cast<int>(b.x)};
    // The lines stand where the values are read, so that the next move starts from there.
    Place_Cursor_Lines();
    Update_Cursor_A(a.index);
    Update_Cursor_B(b.index);
}

void ReviewMode::Mirror_Curves() {
    // The plot grows upward: a point's y is its height above the bottom of the plot.
    const int height = m_pTrendChart->Height();
    const int shown = Shown_Count(m_pReviewLog);
    for (int k = 0; k < 4; ++k) {
        const auto& line = Graph[static_cast<std::size_t>(k)];
        if (!line) continue;
        auto mirrored = std::make_shared<Point_Collection>();
        if (k < shown) {
            if (const auto points = line->Get_Points()) {
                for (const Point& pt : points->Points()) mirrored->Append(Point{pt.x, height - pt.y});
            }
        }
        line->Set_Points(mirrored);
    }
}

void ReviewMode::Set_Axis_Labels(int position) {
    const ReviewChannelInfo* info = Info_Of(m_pReviewLog, position);
    if (!info) return;
    const double m = info->Graph_Min;
    const double span = info->Graph_Max - m;
    const double d = span / 5.0;
    const wchar_t* format = span < 1.0 ? L"%1.2f" : span < 10.0 ? L"%1.1f" : L"%1.0f";
    const std::array<double, 6> values = {m, m + d, m + 2 * d, m + 3 * d, m + 4 * d, info->Graph_Max};
    for (std::size_t i = 0; i < 6; ++i) {
        if (GraphY[i]) GraphY[i]->Set_Text(Format_Number(format, values[i]));
    }
}

std::vector<int> ReviewMode::Point_X() const {
    std::vector<int> xs;
    TrendCurve* curve = m_pTrendChart ? m_pTrendChart->Get_Curve(1) : nullptr;
    if (!curve) return xs;
    const int n = curve->Point_Count();
    xs.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) xs.push_back(curve->Point(i).x);
    return xs;
}

review_cursor::Snapped ReviewMode::Snap_Cursor(float x, int mode) const {
    const std::vector<int> xs = windows_.Pixels_Per_Record() > 1.0F ? Point_X() : std::vector<int>();
    return review_cursor::Snap(x, mode, windows_.Pixels_Per_Record(), xs);
}

void ReviewMode::Move_Cursor(int direction, int cursor, int pixels, int source) {
    Read_Cursor_Lines();
    const auto to = review_cursor::Move_Targets(direction, cursor, pixels, source, windows_.cursors,
                                                windows_.Width(), windows_.Pixels_Per_Record());
    const int mode =
        direction == review_cursor::Left ? review_cursor::Snap_Moving_Left : review_cursor::Snap_Moving_Right;
    if (cursor == review_cursor::Cursor_A || cursor == review_cursor::Both) {
        const auto a = Snap_Cursor(static_cast<float>(to.a), mode);
        windows_.cursors.a = static_cast<int>(a.x);
        Update_Cursor_A(a.index);
    }
    if (cursor == review_cursor::Cursor_B || cursor == review_cursor::Both) {
        const auto b = Snap_Cursor(static_cast<float>(to.b), mode);
        windows_.cursors.b = static_cast<int>(b.x);
        Update_Cursor_B(b.index);
    }
    Place_Cursor_Lines();
}

std::wstring ReviewMode::Value_Text(int position, int index) const {
    const ReviewChannelInfo* info = Info_Of(m_pReviewLog, position);
    TrendCurve* curve = m_pTrendChart ? m_pTrendChart->Get_Curve(position + 1) : nullptr;
    if (!info || !curve) return L"";
    const int count = curve->Point_Count();
    if (count < 1) return L"";
    return Format_Number(Format_Of(*info), curve->Value(std::clamp(index, 0, count - 1)));
}

void ReviewMode::Update_Cursor_A(int index) {
    shown_cursors_.a_index = index;
    const int shown = Shown_Count(m_pReviewLog);
    for (int k = 0; k < shown; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (const ReviewChannelInfo* info = Info_Of(m_pReviewLog, k); info && Review_Ch[i])
            Review_Ch[i]->Set_Content(info->Channel_Number);
        const std::wstring text = Value_Text(k, index);
        if (tableValueA[i]) tableValueA[i]->Set_Text(text);
        if (Review_Ch[i] && Review_Ch[i]->Get_Is_Checked() && Cursor_A_value) Cursor_A_value->Set_Text(text);
    }
    TrendCurve* curve1 = m_pTrendChart ? m_pTrendChart->Get_Curve(1) : nullptr;
    if (curve1 && curve1->Point_Count() > 0 && Cursor_A_timestamp) {
        Cursor_A_timestamp->Set_Text(Widen(curve1->Label(std::clamp(index, 0, curve1->Point_Count() - 1))));
    }
}

void ReviewMode::Update_Cursor_B(int index) {
    shown_cursors_.b_index = index;
    const int shown = Shown_Count(m_pReviewLog);
    for (int k = 0; k < shown; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::wstring text = Value_Text(k, index);
        if (tableValueB[i]) tableValueB[i]->Set_Text(text);
        if (Review_Ch[i] && Review_Ch[i]->Get_Is_Checked() && Cursor_B_value) Cursor_B_value->Set_Text(text);
    }
    TrendCurve* curve1 = m_pTrendChart ? m_pTrendChart->Get_Curve(1) : nullptr;
    if (curve1 && curve1->Point_Count() > 0 && Cursor_B_timestamp) {
        Cursor_B_timestamp->Set_Text(Widen(curve1->Label(std::clamp(index, 0, curve1->Point_Count() - 1))));
    }
}

void ReviewMode::Reset_Channel_Table() {
    for (std::size_t i = 1; i < 4; ++i) {
        if (Review_Ch[i]) {
            Review_Ch[i]->Set_Is_Enabled(false);
            Review_Ch[i]->Set_Background(Brush(Unused_Button_Colour));
            Review_Ch[i]->Set_Content(L"-");
        }
        if (tableValueA[i]) tableValueA[i]->Set_Text(L"");
        if (tableValueB[i]) tableValueB[i]->Set_Text(L"");
    }
    const int shown = Shown_Count(m_pReviewLog);
    for (int k = 0; k < shown; ++k) {
        const ReviewChannelInfo* info = Info_Of(m_pReviewLog, k);
        if (!info) continue;
        const auto i = static_cast<std::size_t>(k);
        const std::uint32_t colour = Get_Colour_Value(info->Colour_Name);
        if (Graph[i]) Graph[i]->Set_Stroke(Brush(colour));
        if (Review_Ch[i]) {
            Review_Ch[i]->Set_Is_Enabled(true);
            Review_Ch[i]->Set_Background(Brush(colour));
            Review_Ch[i]->Set_Foreground(Brush(Get_Text_Colour_On(info->Colour_Name)));
        }
    }
}

void ReviewMode::Select_First_Channel() {
    if (Review_Ch[0]) Review_Ch[0]->Set_Is_Checked(true);
    Show_Channel(0);
}

void ReviewMode::Show_Channel(int k) {
    const ReviewChannelInfo* info = Info_Of(m_pReviewLog, k);
    if (!info || k >= TrendChart::Curve_Count) return;
    const auto i = static_cast<std::size_t>(k);
    const std::wstring a = Value_Text(k, shown_cursors_.a_index);
    const std::wstring b = Value_Text(k, shown_cursors_.b_index);
    if (tableValueA[i]) tableValueA[i]->Set_Text(a);
    if (Cursor_A_value) Cursor_A_value->Set_Text(a);
    if (tableValueB[i]) tableValueB[i]->Set_Text(b);
    if (Cursor_B_value) Cursor_B_value->Set_Text(b);
    if (Cursor_A_Unit) Cursor_A_Unit->Set_Text(info->Eng_Unit);
    if (Cursor_B_Unit) Cursor_B_Unit->Set_Text(info->Eng_Unit);
    Set_Axis_Labels(k);
}

void ReviewMode::Review_Ch_Click(int k) { Show_Channel(k); }

void ReviewMode::Show_Table(bool shown) {
    int width = Review_Windows::Table_Shown_Width;
    if (shown) {
        if (GraphControl) GraphControl->Set_Grid_Column_Span(1);
        if (valueTable) valueTable->Set_Visibility(Visibility::Visible);
        if (showTable) showTable->Set_Content(L"Hide table");
    } else {
        if (valueTable) valueTable->Set_Visibility(Visibility::Collapsed);
        if (GraphControl) GraphControl->Set_Grid_Column_Span(2);
        width = Review_Windows::Table_Hidden_Width;
        if (showTable) showTable->Set_Content(L"Show table");
    }
    Set_Plot_Width(width);
    windows_.Set_Width(width);
    Draw_Top();
}

void ReviewMode::showTable_Click() { Show_Table(!page_elements::Visible(valueTable)); }

void ReviewMode::CursorA_DragDelta(int horizontal_change) {
    if (horizontal_change == 0) return;
    Move_Cursor(horizontal_change < 0 ? review_cursor::Left : review_cursor::Right, review_cursor::Cursor_A,
                std::abs(horizontal_change), review_cursor::From_Touch);
}

void ReviewMode::CursorB_DragDelta(int horizontal_change) {
    if (horizontal_change == 0) return;
    Move_Cursor(horizontal_change < 0 ? review_cursor::Left : review_cursor::Right, review_cursor::Cursor_B,
                std::abs(horizontal_change), review_cursor::From_Touch);
}

void ReviewMode::GraphCanvas_MouseLeftButtonDown(Pointer_Event_Args& args) {
    args.handled = true;
    const int x = static_cast<int>(args.position.x - Plot_Left_In_Window);
    const bool a_on = page_elements::Is_Checked(m_pCursorAToggle);
    const bool b_on = page_elements::Is_Checked(m_pCursorBToggle);
    if (a_on == b_on) return;
    if (windows_.Pixels_Per_Record() > 1.0F) {
        const auto nearest = Snap_Cursor(static_cast<float>(x), review_cursor::Snap_Plain);
        if (std::fabs(nearest.x - static_cast<float>(x)) > Tap_Reach) return;
    }
    Read_Cursor_Lines();
    const int cursor = a_on ? review_cursor::Cursor_A : review_cursor::Cursor_B;
    const int from = a_on ? windows_.cursors.a : windows_.cursors.b;
    const int change = x - from;
    if (change == 0) return;
    Move_Cursor(change < 0 ? review_cursor::Left : review_cursor::Right, cursor, std::abs(change),
                review_cursor::From_Touch);
}
