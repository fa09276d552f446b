#pragma once

// The live graph page: the home screen's strip chart of the displayed channel group (up to four
// curves), its y-axis and time labels, the legend of channel values, the thirteen time scales
// and the graph-range panel that stores the range of one channel or of all displayed channels.
// The home screen feeds it (samples, legend texts, the group) and switches its views and theme;
// the page reaches the home screen through Utility_Manager::Get_MainPage.
//
// Threads: everything runs on the UI thread; the home screen's tick hands its feeding there. The
// chart keeps its own lock as well (TrendChart.h).

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/review/TrendChart.h"

class Main_Page_Services;

// clang-format off
#define GRAPH_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, grid1) X(Grid, grid) X(Grid, graphGrid) X(Grid, GraphTime) X(Grid, grid2) \
    X(Canvas, GraphControl) \
    X(Polyline, Graph1) X(Polyline, Graph2) X(Polyline, Graph3) X(Polyline, Graph4) \
    X(TextBlock, GraphY1) X(TextBlock, GraphY2) X(TextBlock, GraphY3) X(TextBlock, GraphY4) X(TextBlock, GraphY5) \
    X(TextBlock, GraphY6) X(TextBlock, GraphYUnit) \
    X(TextBlock, Time1) X(TextBlock, Time2) X(TextBlock, Time3) X(TextBlock, Time4) X(TextBlock, Time5) \
    X(TextBlock, Time6) \
    X(TextBlock, Graph_ChannelLabel) X(TextBlock, Graph_ValueLabel) \
    X(StackPanel, ChannelList) \
    X(TextBlock, textBlock) X(TextBlock, textBlock1) X(TextBlock, textBlock2) X(TextBlock, textBlock3) \
    X(TextBlock, textBlock4) X(TextBlock, textBlock5) X(TextBlock, textBlock6) X(TextBlock, textBlock7) \
    X(Button, RescaleGraph) X(Grid, RescaleValues) \
    X(Button, _400ms) X(Button, _500ms) X(Button, _1s) X(Button, _2s) X(Button, _5s) X(Button, _10s) \
    X(Button, _30s) X(Button, _1min) X(Button, _2min) X(Button, _5min) X(Button, _10min) X(Button, _30min) \
    X(Button, _1hr) \
    X(ToggleButton, AllChannels) X(ToggleButton, Ch1) X(ToggleButton, Ch2) X(ToggleButton, Ch3) X(ToggleButton, Ch4) \
    X(Border, GraphRangeSelector) X(Rectangle, SelectorLocation) \
    X(TextBlock, GraphRange_Label) X(TextBlock, GraphRangeto_Label) \
    X(TextBox, GraphRangeLow) X(TextBox, GraphRangeHigh) \
    X(Button, Apply) X(Button, Cancel) \
    X(TextBlock, DisplayRange_Label) X(TextBlock, DisplayRangeLow) X(TextBlock, toLabel) \
    X(TextBlock, DisplayRangeHigh) \
    X(ScrollViewer, HelpScreen)
// clang-format on

namespace graph_page {

struct Time_Scale {
    const wchar_t* button;
    const char* caption_id;  // the text RescaleGraph shows
    float seconds_per_division;
};

// The thirteen time-scale buttons, shortest first.
inline constexpr std::array<Time_Scale, 13> Time_Scales{{
    {L"_400ms", "GPR_TAG_101", 0.4F},
    {L"_500ms", "GPR_TAG_102", 0.5F},
    {L"_1s", "GPR_TAG_100", 1.0F},
    {L"_2s", "GPR_TAG_103", 2.0F},
    {L"_5s", "GPR_TAG_104", 5.0F},
    {L"_10s", "GPR_TAG_105", 10.0F},
    {L"_30s", "GPR_TAG_106", 30.0F},
    {L"_1min", "GPR_TAG_107", 60.0F},
    {L"_2min", "GPR_TAG_108", 120.0F},
    {L"_5min", "GPR_TAG_109", 300.0F},
    {L"_10min", "GPR_TAG_110", 600.0F},
    {L"_30min", "GPR_TAG_111", 1800.0F},
    {L"_1hr", "GPR_TAG_112", 3600.0F},
}};

// A unit as the legend, the y-axis labels and the statistics show it: "C", "F" and "R" as
// degrees, any other unit unchanged.
std::wstring Shown_Unit(std::wstring_view unit);

// The six y-axis labels, top (the high limit) first: low + k * (high - low) / 5 in double
// precision from the range's decimal values, each rounded to the decimals ("59999.4000", never
// the single-precision sum's "59999.4062"; no "-0.0"); the unit stands once over the axis. None
// when high is 0 (the labels stay).
std::optional<std::array<std::wstring, 6>> Y_Axis_Labels(double low, double high, int decimals);

// One value with the decimals, a blank and the unit: at most 49 characters.
std::wstring Value_Text(float value, int decimals, std::wstring_view unit);

// What Apply does with the two boxes: the range when both hold numbers and low < high; none
// (message 15101) otherwise.
struct Range {
    float low = 0, high = 0;
};
std::optional<Range> Entered_Range(std::wstring_view low_text, std::wstring_view high_text);

// True when [low, high] lies inside the channel's display range (texts as the row holds them;
// a text that is no number is taken as 0).
bool Fits_Display_Range(const Range& range, std::wstring_view display_low, std::wstring_view display_high);

}  // namespace graph_page

class Graph : public Editor_Page<Graph> {
public:
    // The plot panel's size in pixels: the chart's area in the waveform view and in the view
    // with the legend beside it. The home screen passes these to Set_Chart_Area.
    static constexpr int Plot_Height = 224;
    // The y-axis labels take the 100 pixels left of the plot, room for the longest number a
    // range box takes ("-999999999", shown in single precision as "-1000000000"); their unit
    // stands once above them.
    static constexpr int Waveform_Width = 700;
    static constexpr int Waveform_Table_Width = 460;
    static constexpr int Legend_Rows = 8;

    static constexpr std::wstring_view Markup = L"Graph.xaml";
    Graph();
    ~Graph() override;

    // The load step (once): binds, captions, handlers, chart, panels. The binding's result.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // ---- Called by the home screen ----
    // Appends `sample_count` samples of each fed curve (buffer k feeds curve k + 1) and, with
    // redraw 1, rebuilds the curves; nothing while the group shows no channel.
    void Add_Samples(int channel_count, int redraw, std::span<const std::vector<double>> buffers,
                     int sample_count);
    void Set_Time_Scale(float seconds_per_division);
    void Set_Chart_Area(int left, int top, int right, int bottom);
    void Select_Range_Channel(int slot);
    // Closes the rescale box and the range selector, as a page that takes the content area does.
    void Close_Range_Tools();
    void Select_Channel_Button(int slot);
    void Reset_Channel_Buttons();
    void Enable_Channel_Buttons(int count);
    // The plot's grid lines in the grid colour the screen options chose, whatever the theme.
    void Set_Grid_Brush(const std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush);
    // The shared drawing options onto every element the page binds; the last element's result
    // (E_POINTER for a missing one).
    platform::xaml::HRESULT Take_Render_Options(
        const std::shared_ptr<platform::xaml::Render_Options>& options);
    // Whether the group's channels share one unit and input, so that AllChannels may set one
    // range for all of them.
    void Allow_All_Channels(bool allowed) { m_AllChannelsAllowed = allowed ? 1 : 0; }
    bool All_Channels_Allowed() const { return m_AllChannelsAllowed == 1; }
    // The channels of the displayed group (0-4), whose channel buttons the range tools enable.
    void Take_Channel_Count(int count) { m_ChannelCount = count; }
    // The first `count` curves shown, the others collapsed.
    void Show_Curves(int count);
    // Curve 0-3 drawn in the brush.
    void Set_Curve_Colour(int curve, std::shared_ptr<platform::xaml::Solid_Color_Brush> brush);
    int Channel_Count() const { return m_ChannelCount; }
    // The six numbers of the slot's channel's graph range beside the plot, its unit over them.
    void RescaleYAxis(int slot);
    // No y-axis labels: the group shows no curve.
    void Clear_Y_Axis();
    void SetTextValue(float value, platform::xaml::TextBlock* text_block, std::wstring_view unit);
    int Get_Channel_Index(int slot) const;
    void Add_Row_Details(std::wstring number, std::wstring name, std::wstring value, std::wstring unit,
                         int row);
    void Set_Row_Value(std::wstring value, int row);
    void Set_Row_Colour(int row, std::shared_ptr<platform::xaml::Solid_Color_Brush> brush);
    // Legend row 0-7 shown or collapsed.
    void Show_Row(int row, bool shown);
    // The text RescaleGraph shows ("1 s/div").
    std::wstring Get_Time_Scale_Text() const;
    void Set_Time_Scale_Text(const std::wstring& text);
    // The plot area (its grid) is shown: the graph view, not a range tool over it.
    [[nodiscard]] bool Is_Grid_Shown() const;
    // The time axis's six labels, left to right; a label beyond `labels` keeps its text.
    void Show_Time_Labels(std::span<const std::wstring> labels);
    TrendChart* Chart() const { return m_pTrendChart.get(); }
    // The legend's rows as the page made them (Legend_Rows of them once loaded).
    const std::vector<std::shared_ptr<platform::xaml::Element>>& Legend_Row_Elements() const {
        return m_pLegendRows;
    }
    // The channel (index in the channel table) and the range button the range tools work on.
    int Range_Channel_Index() const { return m_RangeChannelIndex; }
    int Range_Button() const { return m_RangeButton; }

    // ---- Element handlers ----
    platform::xaml::HRESULT RescaleGraph_Click(platform::xaml::Element* sender,
                                               platform::xaml::Routed_Event_Args* args);
#define GRAPH_TIME_SCALE_HANDLER(name)                                    \
    platform::xaml::HRESULT name##_Click(platform::xaml::Element* sender, \
                                         platform::xaml::Routed_Event_Args* args);
    GRAPH_TIME_SCALE_HANDLER(_400ms)
    GRAPH_TIME_SCALE_HANDLER(_500ms)
    GRAPH_TIME_SCALE_HANDLER(_1s)
    GRAPH_TIME_SCALE_HANDLER(_2s)
    GRAPH_TIME_SCALE_HANDLER(_5s)
    GRAPH_TIME_SCALE_HANDLER(_10s)
    GRAPH_TIME_SCALE_HANDLER(_30s)
    GRAPH_TIME_SCALE_HANDLER(_1min)
    GRAPH_TIME_SCALE_HANDLER(_2min)
    GRAPH_TIME_SCALE_HANDLER(_5min)
    GRAPH_TIME_SCALE_HANDLER(_10min)
    GRAPH_TIME_SCALE_HANDLER(_30min)
    GRAPH_TIME_SCALE_HANDLER(_1hr)
#undef GRAPH_TIME_SCALE_HANDLER
    platform::xaml::HRESULT AllChannels_Checked(platform::xaml::Element* sender,
                                                platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Ch1_Checked(platform::xaml::Element* sender,
                                        platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Ch2_Checked(platform::xaml::Element* sender,
                                        platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Ch3_Checked(platform::xaml::Element* sender,
                                        platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Ch4_Checked(platform::xaml::Element* sender,
                                        platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Apply_Click(platform::xaml::Element* sender,
                                        platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Cancel_Click(platform::xaml::Element* sender,
                                         platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT GraphRangeLow_TextChanged(platform::xaml::Element* sender,
                                                      platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT GraphRangeHigh_TextChanged(platform::xaml::Element* sender,
                                                       platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT GraphRangeLow_KeyDown(platform::xaml::Element* sender,
                                                  platform::xaml::Key_Event_Args* args);
    platform::xaml::HRESULT GraphRangeLow_GotFocus(platform::xaml::Element* sender,
                                                   platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT GraphRangeHigh_GotFocus(platform::xaml::Element* sender,
                                                    platform::xaml::Routed_Event_Args* args);

private:
    GRAPH_ELEMENTS(PAGE_ELEMENT_MEMBER)

    std::unique_ptr<TrendChart> m_pTrendChart;
    std::vector<std::shared_ptr<platform::xaml::Element>> m_pLegendRows;
    int m_TimeScalePanelOpen = 0;
    float m_RangeLow = 0, m_RangeHigh = 0;
    int m_DecimalPlaces = 0;
    int m_RangeChannelIndex = -1;
    int m_RangeButton = 0;
    std::uint8_t m_AllChannelsAllowed = 0;
    int m_ChannelCount = 0;

    platform::xaml::HRESULT Time_Scale_Click(std::size_t choice, platform::xaml::Element* sender,
                                             platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT Range_Button_Checked(int slot, platform::xaml::Element* sender,
                                                 platform::xaml::Routed_Event_Args* args);
    void Attach_Handlers();
    void Uncheck_Range_Buttons();
    // Stores the range for the channel of m_RangeChannelIndex; false (after message 15101) when
    // it does not fit the channel's display range.
    bool Store_Range(Main_Page_Services& home, const graph_page::Range& range);
    // The text blocks of a legend row: number, name, value, unit; empty for a row outside.
    std::array<std::shared_ptr<platform::xaml::TextBlock>, 4> Row_Texts(int row) const;
    // The four curves of the plot, in order.
    std::array<std::shared_ptr<platform::xaml::Polyline>, 4> Curves() const {
        return {Graph1, Graph2, Graph3, Graph4};
    }
};
