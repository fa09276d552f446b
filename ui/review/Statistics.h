#pragma once

// The statistics page: a table with one row per channel (value, peak to peak, average, minimum,
// maximum, root mean square since the last reset) and a digital view of four big boxes with the
// names and values of the displayed channel group, one box enlarged by a tap. The home screen
// keeps the running statistics and hands the page its texts; the page computes none.
//
// Threads: everything runs on the UI thread; the home screen's tick hands its updates there.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/review/Running_Statistics.h"

// clang-format off
#define STATISTICS_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, Statistics_Statistic) \
    X(TextBlock, Channel_Label) X(TextBlock, Value_Label) X(TextBlock, Peak_Label) X(TextBlock, Average_Label) \
    X(TextBlock, Minimum_Label) X(TextBlock, MAximum_Label) X(TextBlock, RMS_Label) \
    X(StackPanel, StatisticsChannelList) \
    X(TextBlock, textBlock) X(TextBlock, textBlock1) X(TextBlock, textBlock2) X(TextBlock, textBlock3) \
    X(TextBlock, textBlock4) X(TextBlock, textBlock5) X(TextBlock, textBlock6) \
    X(Grid, Statistics_Digital) \
    X(Border, border) X(Border, border1) X(Border, border2) X(Border, border3) \
    X(Border, CH1Box) X(Border, CH2Box) X(Border, CH3Box) X(Border, CH4Box) \
    X(TextBlock, CH1Name) X(TextBlock, CH2Name) X(TextBlock, CH3Name) X(TextBlock, CH4Name) \
    X(TextBlock, CH1Value) X(TextBlock, CH2Value) X(TextBlock, CH3Value) X(TextBlock, CH4Value) \
    X(TextBlock, RMS1) X(TextBlock, RMS2) X(TextBlock, RMS3) X(TextBlock, RMS4) \
    X(ScrollViewer, HelpScreen)
// clang-format on

namespace statistics_page {

// The font size of a box's value text by its length: four boxes, or one enlarged.
double Value_Font_Size(std::size_t text_length, bool zoomed);

// A box's value text: the value followed directly by the unit as shown ("23.45°C", "2500.024mV"),
// whose length gives the font step; the value alone for a channel without a unit.
std::wstring Value_Text(std::wstring_view value, std::wstring_view unit);

}  // namespace statistics_page

class Statistics : public Editor_Page<Statistics> {
public:
    static constexpr int Table_Rows = 7;
    static constexpr int Channels = 36;

    static constexpr std::wstring_view Markup = L"Statistics.xaml";
    Statistics();
    ~Statistics() override;

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();

    // ---- Called by the home screen ----
    // Lays out the digital view for the displayed group of `count` (0-4) channels: captions,
    // values, colours and font sizes; any other count changes nothing.
    void Set_Channels(int count);
    // Table row 0-6: number, name, value and unit (shown as degrees for C, F and R). 0; -1 for a
    // row that is not there.
    int addRowDetails(std::wstring number, std::wstring name, std::wstring value, const std::wstring* unit,
                      int row);
    void Set_Row_Values(std::wstring value, std::wstring peak, std::wstring average, std::wstring minimum,
                        std::wstring maximum, std::wstring rms, int row);
    // The foreground of every text of the row. 0; -1 without rows.
    int SetRowTextColor(int row, std::shared_ptr<platform::xaml::Solid_Color_Brush> brush);
    void Fit_Value_Font_Size(platform::xaml::TextBlock* text_block, int text_length, int zoomed);
    // Table row 0-6 shown or collapsed.
    void Show_Row(int row, bool shown);
    // The table of the channels' statistics is on the page, not the four boxes of the digital view.
    [[nodiscard]] bool Is_Table_Shown() const;
    [[nodiscard]] bool Is_Digital_Shown() const;

    // ---- Element handlers: a tap on a box enlarges it; any tap then returns to four boxes ----
    platform::xaml::HRESULT CH1Box_MouseLeftButtonDown(platform::xaml::Element* sender,
                                                       platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT CH2Box_MouseLeftButtonDown(platform::xaml::Element* sender,
                                                       platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT CH3Box_MouseLeftButtonDown(platform::xaml::Element* sender,
                                                       platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT CH4Box_MouseLeftButtonDown(platform::xaml::Element* sender,
                                                       platform::xaml::Routed_Event_Args* args);

    // The running statistics of channel index 0-35 since its last reset (empty for another
    // index). The home screen's live update adds each sample and hands the figures back.
    statistics_page::Running_Statistics Channel(int channel) const;
    void Take_Channel(int channel, const statistics_page::Running_Statistics& figures);
    // The channel's figures back to 0, as the statistics reset leaves them.
    void Clear_Channel(int channel) { Take_Channel(channel, {}); }
    // The shared drawing options onto every element the page binds but its root; the last
    // element's result (E_POINTER for a missing one).
    platform::xaml::HRESULT Take_Render_Options(
        const std::shared_ptr<platform::xaml::Render_Options>& options);

    // The table's rows as the page made them (seven once loaded).
    const std::vector<std::shared_ptr<platform::xaml::Element>>& Table_Row_Elements() const {
        return pChannelRows;
    }
    // The box of the digital view shown enlarged (1-4), 0 while the four share the view.
    int Zoomed_Box() const { return m_ZoomedBox; }

private:
    STATISTICS_ELEMENTS(PAGE_ELEMENT_MEMBER)

    int m_ZoomedBox = 0;
    std::vector<std::shared_ptr<platform::xaml::Element>> pChannelRows;
    // The running statistics of each channel index. They live with the page, which lives as long
    // as the home screen; the page computes nothing from them.
    std::array<float, Channels> m_Maximum{};
    std::array<float, Channels> m_Minimum{};
    std::array<double, Channels> m_Sum{};
    std::array<double, Channels> m_SumOfSquares{};
    std::array<int, Channels> m_SampleCount{};

    platform::xaml::HRESULT Box_Tapped(int box);
    // The texts of a table row: number, fixed, name, value, unit, then the five statistics.
    std::vector<std::shared_ptr<platform::xaml::TextBlock>> Row_Texts(int row) const;
};
