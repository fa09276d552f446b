// What the home screen does with its two live pages: the Graph (curves, legend, time labels and
// time scale) and the Statistics page (table rows and the digital boxes). All of it runs on the
// UI thread, the tick's time-axis decision aside; the tick hands its steps there.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <span>
#include <string>

#include "ui/core/Typed_Numbers.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Live_Values.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Tiles.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

using home_steps::Brush;
using home_steps::Show;
using home_steps::Visible;

namespace {

// While the graph scrolls the labels move every tenth tick (400 ms).
constexpr int Scrolling_Label_Ticks = 9;

Graph* Graph_Of(const MainPage& page) { return page.Sub<::Graph>().get(); }
Statistics* Statistics_Of(const MainPage& page) { return page.Sub<::Statistics>().get(); }

}  // namespace

std::shared_ptr<InputChannel> MainPage::Get_Channel_Row(int index) const {
    if (!m_pChannelCollection || index < 0 || index >= Get_Channel_Count()) return nullptr;
    return (*m_pChannelCollection)->Get(static_cast<std::size_t>(index));
}

void MainPage::Request_Time_Axis_Refresh() { live_.timeAxisRefreshRequested = 1; }

void MainPage::Time_Scale_Changed(float seconds_per_division) {
    if (Groups().Displayed_Channel_Count() != 0) Request_Time_Axis_Refresh();
    live_.timePerDivision = seconds_per_division;
}

void MainPage::Apply_Sampling_Rate_To_Graph(int interval_ms) {
    Graph* graph = Graph_Of(*this);
    if (graph == nullptr || graph->Chart() == nullptr) return;
    graph->Chart()->Set_Sampling_Interval(static_cast<float>(interval_ms));
    (void)graph->Chart()->calculateSamples(true);
    live_.liveGraphScrolling = 0;
    const auto choice = live_values::Time_Scale_For_Interval(live_.timePerDivision.load(), interval_ms);
    if (!choice) return;
    const auto& scale = live_values::Time_Scale_Choices[*choice];
    graph->Set_Time_Scale_Text(std::wstring(scale.caption) + L"/div");
    const auto seconds = static_cast<float>(scale.tag_ms / 1000.0);
    graph->Set_Time_Scale(seconds);
    live_.timePerDivision = seconds;
}

int MainPage::Refresh_Graph_And_Statistics() {
    if (Graph* graph = Graph_Of(*this)) {
        // The columns are copied into buffers that keep their memory, so the hand-over allocates
        // nothing once the first update has sized them. Only the values the last update took are
        // handed on, once: a channel that had none gets no point (not the column's old value,
        // which may be another channel's), while the others' points go on at their times.
        auto& buffers = liveColumns_.handed;
        std::size_t count = 0;
        {
            std::lock_guard guard(Live_Columns_Lock());
            for (std::size_t k = 0; k < buffers.size(); ++k) {
                auto& column = liveColumns_.columns[k];
                const auto n = std::min(column.fresh, column.values.size());
                buffers[k].assign(column.values.begin(),
                                  column.values.begin() + static_cast<std::ptrdiff_t>(n));
                column.fresh = 0;
                count = std::max(count, n);
            }
        }
        graph->Add_Samples(Groups().Displayed_Channel_Count(), View().Graph_View_Active(), buffers,
                           static_cast<int>(count));
        if (graph->Chart() != nullptr) live_.liveGraphScrolling = graph->Chart()->Is_Scrolling() ? 1 : 0;
    }
    if (Statistics* statistics = Statistics_Of(*this)) {
        if (statistics->Is_Digital_Shown() && Visible(Sub<::Statistics>()) && View().Graph_View_Active() == 1)
            statistics->Set_Channels(Groups().Displayed_Channel_Count());
    }
    return 0;
}

void MainPage::Take_Live_Update() {
    if (Stored_File_State().m_pStoredFileContext) {
        live_.liveViewsLeft = 1;
        return;
    }
    if (Get_Channel_Count() <= 0) return;
    if (live_.liveViewsLeft.exchange(0) != 0) {
        // The queue kept the first values that came after the page was left (it keeps the
        // oldest); what the graph held ends where it was left. Both are gone: the chart fills
        // anew from the left edge, its time labels from now.
        for (int c = 0; c < k_Display_Channels; ++c) display_data_.Discard_Channel_Values(c);
        if (Graph* graph = Graph_Of(*this); graph != nullptr && graph->Chart() != nullptr) {
            graph->Chart()->Restart();
            live_.liveGraphScrolling = 0;
        }
        if (Groups().Displayed_Channel_Count() != 0) Request_Time_Axis_Refresh();
        return;
    }
    (void)Update_Live_Values();
    (void)Refresh_Graph_And_Statistics();
}

int MainPage::Update_Time_Axis(bool live_update_due) {
    // The graph is the UI thread's: the tick goes by what that thread saw of the chart.
    if (View().Graph_View_Active() != 1) return 0;
    if (live_.liveGraphScrolling.load() == 1) {
        if (live_.timeAxisTicks.load() == Scrolling_Label_Ticks) {
            live_.timeAxisTicks = 0;
            return -1;
        }
        ++live_.timeAxisTicks;
        return 0;
    }
    if (live_update_due && live_.timeAxisRefreshRequested.exchange(0) != 0) return 1;
    return 0;
}

int MainPage::Statistics_Table_Rows() const { return std::min(Get_Channel_Count(), Statistics::Table_Rows); }

void MainPage::Update_Live_View_Rows() {
    const int n = Get_Channel_Count();
    const bool active = View().Graph_View_Active() != 0;
    Statistics* statistics = Statistics_Of(*this);
    if (statistics != nullptr && active && Visible(Sub<::Statistics>()) && statistics->Is_Table_Shown()) {
        const int shown = Statistics_Table_Rows();
        for (int r = 0; r < shown && r < Statistics::Table_Rows; ++r) {
            const int channel = Tiles().Row_Channels()[static_cast<std::size_t>(r)];
            const auto row = Get_Channel_Row(channel);
            if (!row) continue;
            const int decimals = row->Get_Int(L"DecimalPlaces");
            const auto texts = live_values::Format_Statistics(Channel_Statistics(channel), decimals);
            statistics->Set_Row_Values(row->Get_Text(L"ChannelData"), texts.peak, texts.average,
                                       texts.minimum, texts.maximum, texts.rms, r);
        }
    }
    Graph* graph = Graph_Of(*this);
    if (graph != nullptr && active && Visible(Sub<::Graph>()) && graph->Is_Grid_Shown()) {
        for (int r = 0; r < n && r < Graph::Legend_Rows; ++r) {
            if (const auto row = Get_Channel_Row(Tiles().Row_Channels()[static_cast<std::size_t>(r)]))
                graph->Set_Row_Value(row->Get_Text(L"ChannelData"), r);
        }
    }
}

void MainPage::Update_Live_View_Tiles() {
    const int n = Get_Channel_Count();
    const int shown = Groups().Displayed_Channel_Count();
    Graph* graph = Graph_Of(*this);
    Statistics* statistics = Statistics_Of(*this);

    // Rows: the group's channels first, then the others.
    for (int r = 0; r < n && r < Graph::Legend_Rows; ++r) {
        const auto row = Get_Channel_Row(Tiles().Row_Channels()[static_cast<std::size_t>(r)]);
        if (!row) continue;
        const std::wstring unit = row->Get_Text(L"EngUnits");
        if (statistics != nullptr && r < Statistics::Table_Rows)
            (void)statistics->addRowDetails(row->Get_Text(L"ChannenlNum"), row->Get_Text(L"ChannelName"),
                                            row->Get_Text(L"ChannelData"), &unit, r);
        if (graph != nullptr)
            graph->Add_Row_Details(row->Get_Text(L"ChannenlNum"), row->Get_Text(L"ChannelName"),
                                   row->Get_Text(L"ChannelData"), unit, r);
    }
    if (shown > 0) Request_Time_Axis_Refresh();
    if (graph != nullptr) {
        graph->Show_Curves(shown);
        if (graph->Chart() != nullptr) {
            // A curve's points belong to the channel that drew them: its place, whose values the
            // curve is fed, and what those values measure.
            std::array<std::wstring, 4> channels;
            for (int k = 0; k < shown && k < 4; ++k) {
                const int place = Tiles().Tile_Channels()[static_cast<std::size_t>(k)];
                if (const auto row = n > 0 ? Get_Channel_Row(place) : nullptr)
                    channels[static_cast<std::size_t>(k)] =
                        std::to_wstring(place) + L'|' + live_values::Measurement_Of(*row);
            }
            graph->Chart()->Assign_Channels(std::span<const std::wstring>(
                channels.data(), static_cast<std::size_t>(std::clamp(shown, 0, 4))));
            graph->Chart()->Set_Curve_Count(shown);
        }
        graph->Take_Channel_Count(shown);
        if (const int common = Tiles().Common_Scale(); common >= 0) graph->Allow_All_Channels(common == 1);
        const auto* colours =
            Groups().Group_Colours(static_cast<std::size_t>(std::clamp(Groups().Current_Group(), 0, 3)));
        for (int k = 0; k < shown && k < 4; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const auto row = n > 0 ? Get_Channel_Row(Tiles().Tile_Channels()[i]) : nullptr;
            if (row && graph->Chart() != nullptr) {
                if (TrendCurve* curve = graph->Chart()->Get_Curve(k + 1))
                    curve->setGraphRange(Typed_Number<float>(row->Get_Text(L"GraphRangeHigh")),
                                         Typed_Number<float>(row->Get_Text(L"GraphRangeLow")));
            }
            // A colour index outside the table leaves the curve's stroke as it was.
            if (const auto argb = tiles::Curve_Colour(colours ? (*colours)[i] : 0))
                graph->Set_Curve_Colour(k, Brush(*argb));
        }
        // The axis is labelled as the curves take their ranges, not first when a tile is
        // enlarged or a range applied: the enlarged tile's channel, else the first one.
        const int panel = View().Range_Panel();
        if (shown == 0)
            graph->Clear_Y_Axis();
        else
            graph->RescaleYAxis(panel >= 1 && panel <= shown ? panel : 1);
    }
    const auto text = Brush(Theme().Theme_Colour() == 1 ? 0xFF000000 : 0xFFFFFFFF);
    for (int r = 0; r < Graph::Legend_Rows && graph != nullptr; ++r) {
        graph->Set_Row_Colour(r, text);
        graph->Show_Row(r, r < n);
    }
    // The table, as the legend: the group's channels first, then the lowest others, up to seven
    // rows; the scroll buttons move the others' rows.
    const int table_rows = Statistics_Table_Rows();
    for (int r = 0; r < Statistics::Table_Rows && statistics != nullptr; ++r) {
        (void)statistics->SetRowTextColor(r, text);
        statistics->Show_Row(r, r < table_rows);
    }
    // The digital view's boxes are the group's tiles too: laid out now, not only when the next
    // value comes (a group without channels gets none).
    if (statistics != nullptr) statistics->Set_Channels(shown);
}
