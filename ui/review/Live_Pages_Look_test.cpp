// The Graph and Statistics pages as the home screen shows them, with four channels of a fixed
// set of values: in each of the nine languages no caption is cut, every touch target is finger
// sized, and the reference pictures of the graph (alone and beside its legend, over the live
// tiles) and of the statistics (table and boxes).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "ui/home/testing/Home_Page_Look_Test.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace live_pages_look_test {

using namespace platform::xaml;

struct Look_Channel_Spec {
    const wchar_t* name;
    const wchar_t* unit;
    int decimals;
    float low, high;  // display and graph range
    int colour;
    double (*value)(int sample);
};

// Four channels of different kinds and their values at sample s (one every 100 ms).
const Look_Channel_Spec Channels[] = {
    // A type K thermocouple's whole range: the longest values the y-axis shows.
    {L"Oven", L"C", 1, -200, 1370, 3, [](int s) { return 585.0 + 700.0 * std::sin(s / 8.0); }},
    {L"Water", L"F", 1, 32, 212, 0, [](int s) { return 60.0 + 1.5 * s; }},
    {L"Supply", L"V", 2, -10, 10, 1, [](int s) { return s % 20 < 10 ? 7.5 : -2.5; }},
    {L"Flow", L"l/min", 0, 0, 50, 2, [](int s) { return 25.0 + 0.2 * s; }},
};
constexpr int Samples = 40;

class Live_Pages_Look : public home_testing::Home_Page_Look_Test {
protected:
    Graph* graph = nullptr;
    Statistics* statistics = nullptr;

    // The home screen after the log-in, its channels stored and loaded, the values fed as the
    // live update feeds them.
    void Load() {
        auto* mapper = Configuration_Setting_Mapper::get_Instance();
        // The settings folder of the user logged in; the built-in administrator of another
        // language has another name, and the folder is what storing needs.
        (void)mapper->User_Login(L"kavri", L"brisk");
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        Make_Folders(L"/NANDFlash/0409/Profiles/kavri/Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
        (void)mapper->Initialize_Channel();
        int number = 0;
        for (const auto& c : Channels) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Input_Type = 2;
            record.Channel_Number = number++;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, c.name));
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, c.unit));
            record.Decimal_Places = c.decimals;
            record.Display_Range_Low = record.Graph_Range_Low = c.low;
            record.Display_Range_High = record.Graph_Range_High = c.high;
            record.Channel_Group[0] = 1;
            record.Color_Index = c.colour;
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Load_Home());
        graph = page->Sub<::Graph>().get();
        statistics = page->Sub<::Statistics>().get();
        ASSERT_TRUE(graph && statistics);
        Go_Home();
        // The home screen with its toolbar out, as the page leaves it whenever it comes back home.
        ASSERT_EQ(page->Reset_Main_Page(), 0);
        page->Getchannel_Parameter_List(*mapper->Initialize_Channel());
        page->Choose_Group(0);
        ASSERT_EQ(page->SetSamplingRate(100), 0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        page->Reset_Statistics();
        for (int s = 0; s < Samples; ++s) {
            for (std::size_t k = 0; k < std::size(Channels); ++k) {
                const double v = Channels[k].value(s);
                {
                    std::lock_guard guard(page->Live_Columns_Lock());
                    page->Live_Columns()[k].values.assign(1, v);
                    page->Live_Columns()[k].fresh = 1;
                }
                page->Add_Statistics_Sample(static_cast<int>(k), v);
                (void)page->Get_Channel_Row(static_cast<int>(k))
                    ->Set_Value(L"ChannelData", live_values::Format_Value(v, Channels[k].decimals));
            }
            page->Update_Live_View_Rows();
            ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
        }
        // The time axis as the live update labels it, at a fixed time of day.
        const auto labels = live_values::Time_Axis_Labels(L"1 s/div", true, {10, 2, 7, 0}, 1, true);
        ASSERT_TRUE(labels);
        for (std::size_t k = 0; k < labels->size(); ++k) {
            auto label = std::dynamic_pointer_cast<TextBlock>(
                page->Sub<::Graph>()->Find_In_Scope(L"Time" + std::to_wstring(k + 1)));
            ASSERT_TRUE(label);
            label->Set_Text((*labels)[k]);
        }
    }

    void Show_Statistics(const wchar_t* view) {
        page->Sub<::Graph>()->Set_Visibility(Visibility::Collapsed);
        page->Sub<::Statistics>()->Set_Visibility(Visibility::Visible);
        (void)statistics->Go_To_State(view);
        page->Update_Live_View_Rows();
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    }

    void Open_Graph_Panels() {
        Test_Driver driver(page->Sub<::Graph>());
        ASSERT_TRUE(driver.Click(L"RescaleGraph"));
        ASSERT_TRUE(driver.Set_Checked(L"Ch2", true));
    }
};

TEST_F(Live_Pages_Look, TheGraphOverTheLiveTilesMatchesItsReferencePicture) {
    Load();
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Graph_GraphView");
}

// The home screen with its tiles and the live graph's curves in German and French, and in the
// Black theme as the display options set it.
TEST_F(Live_Pages_Look, TheGraphOverTheTilesInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        Load();
        page->Apply_Theme(std::wstring_view(variant.theme) == L"White" ? 1 : 0);
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer, "Graph_GraphView_" + std::string(variant.suffix));
    }
}

// The second tile enlarged: its curve stands out and the axis carries its channel's range.
TEST_F(Live_Pages_Look, TheGraphWithATileEnlargedMatchesItsReferencePicture) {
    Load();
    ASSERT_TRUE(Test_Driver(page).Click(L"DisplayCH2_Collapsed"));
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphY1")->Get_Text(), L"212.0");
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphYUnit")->Get_Text(), L"\u00B0F");
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Graph_Enlarged_Tile");
}

TEST_F(Live_Pages_Look, TheGraphBesideItsLegendMatchesItsReferencePicture) {
    Load();
    (void)graph->Go_To_State(L"GraphDataView");
    graph->Set_Chart_Area(0, 0, Graph::Waveform_Table_Width, Graph::Plot_Height);
    page->Update_Live_View_Rows();
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Graph_GraphDataView");
}

TEST_F(Live_Pages_Look, TheGraphsPanelsMatchTheirReferencePicture) {
    Load();
    Open_Graph_Panels();
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Graph_RescaleValues");
}

TEST_F(Live_Pages_Look, TheStatisticsTableMatchesItsReferencePicture) {
    Load();
    Show_Statistics(L"Statistic");
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Statistics_Statistic");
}

TEST_F(Live_Pages_Look, TheStatisticsBoxesMatchTheirReferencePicture) {
    Load();
    Show_Statistics(L"Data");
    renderer.Render(*page);
    page_look::Expect_Reference_Picture(renderer, "Statistics_Data");
}

// The digital view's boxes end above the tiles in German and French, and in the Black theme.
TEST_F(Live_Pages_Look, TheBoxesOverTheTilesInOtherLanguagesAndThemesMatchTheirReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        Load();
        page->Apply_Theme(std::wstring_view(variant.theme) == L"White" ? 1 : 0);
        page_look::Set_Theme(*page, variant.theme);
        Show_Statistics(L"Data");
        renderer.Render(*page);
        page_look::Expect_Reference_Picture(renderer, "Statistics_Data_" + std::string(variant.suffix));
    }
}

// A channel whose values lie a million times its span below and above its graph range (a volt
// logged as millivolts, a graph range of 4.99 to 5): its curve is cut at the plot's edges and the
// rest of the frame stays as it was drawn, status bar, toolbar and the other curves included.
TEST_F(Live_Pages_Look, ACurveFarOutsideItsGraphRangeStaysWithinThePlot) {
    Load();
    renderer.Render(*page);
    const auto frame = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < renderer.Height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const std::uint8_t*>(renderer.Pixels()) +
                static_cast<std::ptrdiff_t>(y) * renderer.Stride());
            pixels.insert(pixels.end(), row, row + renderer.Width());
        }
        return pixels;
    };
    const std::vector<std::uint32_t> before = frame();
    const auto* canvas = renderer.Get_Layout().Find(graph->Find_In_Scope(L"GraphControl").get());
    ASSERT_TRUE(canvas);
    const platform::render::Rect plot = canvas->bounds;
    constexpr std::size_t Supply = 2;  // range -10 to 10, drawn by the third curve
    const auto curve = std::dynamic_pointer_cast<Polyline>(graph->Find_In_Scope(L"Graph3"));
    ASSERT_TRUE(curve && curve->Get_Stroke());
    const std::uint32_t supply_colour = curve->Get_Stroke()->Get_Color().Argb();
    for (int s = 0; s < 3 * Samples; ++s) {
        {
            std::lock_guard guard(page->Live_Columns_Lock());
            for (std::size_t k = 0; k < std::size(Channels); ++k) {
                page->Live_Columns()[k].values.assign(1, k == Supply ? (s % 2 == 0 ? -2.0e7 : 2.0e7) : 1.0);
                page->Live_Columns()[k].fresh = 1;
            }
        }
        page->Update_Live_View_Rows();
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
        renderer.Render(*page);
    }
    const std::vector<std::uint32_t> after = frame();
    // A pixel drawn over, not one whose edge smoothing came out a shade apart.
    const auto Differs = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
                return true;
        }
        return false;
    };
    // The status bar and the toolbar are as they were; the curve stays within the plot.
    int changed_outside = 0;
    int drawn_outside = 0;
    for (int y = 0; y < renderer.Height(); ++y) {
        for (int x = 0; x < renderer.Width(); ++x) {
            const bool status_or_toolbar = y < 48 || y >= 416;
            const auto i = static_cast<std::size_t>(y * renderer.Width() + x);
            if (status_or_toolbar && Differs(before[i], after[i])) ++changed_outside;
            // Right of the y-axis, between the plot's bottom edge and the tiles: the time labels'
            // row, where the curve's colour must not reach.
            const bool below_plot = x > plot.x + 2 && y >= plot.Bottom() + 3 && y < plot.Bottom() + 8;
            if (below_plot && (after[i] & 0xFFFFFFu) == (supply_colour & 0xFFFFFFu)) ++drawn_outside;
        }
    }
    EXPECT_EQ(changed_outside, 0) << "the status bar or the toolbar was drawn over";
    EXPECT_EQ(drawn_outside, 0) << "the curve crossed the plot's bottom edge";
    std::string error;
    ASSERT_TRUE(renderer.Save_Png(std::filesystem::temp_directory_path() / "Graph_Far_Outside.png", error))
        << error;
}

TEST_F(Live_Pages_Look, EveryTouchTargetOfBothPagesIsFingerSized) {
    Load();
    Open_Graph_Panels();
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << "graph";
    Show_Statistics(L"Data");
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << "statistics";
}

// Units as long as an operator may type them and numbers as long as a range box takes: the
// numbers keep clear of each other, the lowest one too, which stands over the time labels' row,
// and the unit over them clear of the time scale's button.
TEST_F(Live_Pages_Look, TheYAxisLabelsAndTheirUnitKeepApart) {
    Load();
    struct Axis {
        float low, high;
        int decimals;
        const wchar_t* unit;
    };
    const Axis axes[] = {
        {-200, 1370, 1, L"Celsius"},
        {-200, 1370, 1, L"C"},
        {-1000, 1000, 2, L"mV/V"},
        {-99999, 99999, 0, L"counts"},
        {-9999.999F, 9999.999F, 3, L"WWWWWWWWWWWWWWWWWWW"},
        {-999999999.0F, 999999999.0F, 0, L"pulse per gallon"},
        {-9999.9999F, 9999.9999F, 4, L"\u00B5S/cm"},
    };
    const std::array<std::shared_ptr<TextBlock>, 6> blocks{
        graph->Find<TextBlock>(L"GraphY1"), graph->Find<TextBlock>(L"GraphY2"),
        graph->Find<TextBlock>(L"GraphY3"), graph->Find<TextBlock>(L"GraphY4"),
        graph->Find<TextBlock>(L"GraphY5"), graph->Find<TextBlock>(L"GraphY6")};
    const auto unit = graph->Find<TextBlock>(L"GraphYUnit");
    ASSERT_TRUE(unit);
    for (const Axis& axis : axes) {
        const auto labels = graph_page::Y_Axis_Labels(axis.low, axis.high, axis.decimals);
        ASSERT_TRUE(labels);
        for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k]->Set_Text((*labels)[k]);
        unit->Set_Text(graph_page::Shown_Unit(axis.unit));
        page_look::Expect_Look(renderer, *page, "Graph Axis " + platform::xaml::Narrow(axis.unit), 0,
                               page->Sub<::Graph>().get());
    }
}

// The units of the language's lists (its message file's unit entries), the longest first: each
// language names some units in words ("Celsius", "galões por segundo").
std::vector<std::wstring> Longest_Units(int language, std::size_t count) {
    const auto texts = page_look::Read_Language_Messages(language);
    std::vector<std::wstring> units;
    for (const auto& [id, text] : texts) {
        const int number = std::atoi(id.c_str());
        if ((number >= 3413 && number <= 3584) || (number >= 3596 && number <= 3616)) units.push_back(text);
    }
    std::stable_sort(units.begin(), units.end(),
                     [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    units.resize(std::min(units.size(), count));
    return units;
}

class Live_Pages_Look_Language : public Live_Pages_Look, public ::testing::WithParamInterface<int> {
protected:
    // The longest values the channels show (each its display range's end at its decimals) with
    // the language's longest units, on channels of the longest name a PC stores (34 characters
    // without a blank): in the digital view's four boxes, in each box enlarged, and in the legend
    // beside the waveform, every value and its unit stand whole inside their own panel, in both
    // themes, the font stepped down or the unit under the value where the line does not fit; the
    // names go on more lines, broken between their letters, in the tiles, the legend and the
    // table, never over their cells.
    void Expect_Values_Whole(int language, const page_look::Theme_Setter& theme) {
        const wchar_t* values[] = {L"2500.024", L"-200.000", L"-2500.024", L"1370.0"};
        const std::vector<std::wstring> units = Longest_Units(language, std::size(values));
        ASSERT_EQ(units.size(), std::size(values));
        for (std::size_t k = 0; k < std::size(values); ++k) {
            const auto row = page->Get_Channel_Row(static_cast<int>(k));
            ASSERT_TRUE(row);
            ASSERT_EQ(
                row->Set_Value(L"ChannelName", L"Corrente_Longa_Agua_Fria_Entrada_" + std::to_wstring(k + 1)),
                S_OK);
            ASSERT_EQ(row->Set_Value(L"EngUnits", units[k]), S_OK);
        }
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        // The values come after the change of unit: a value of before was of another unit, and
        // the change took it down.
        for (std::size_t k = 0; k < std::size(values); ++k)
            ASSERT_EQ(page->Get_Channel_Row(static_cast<int>(k))
                          ->Set_Value(L"ChannelData", std::wstring(values[k])),
                      S_OK);
        ASSERT_NO_FATAL_FAILURE(Show_Statistics(L"Data"));
        const std::array<std::shared_ptr<TextBlock>, 4> boxes{
            statistics->Find<TextBlock>(L"CH1Value"), statistics->Find<TextBlock>(L"CH2Value"),
            statistics->Find<TextBlock>(L"CH3Value"), statistics->Find<TextBlock>(L"CH4Value")};
        for (std::size_t k = 0; k < boxes.size(); ++k)
            EXPECT_EQ(boxes[k]->Get_Text(), std::wstring(values[k]) + units[k]) << "box " << k + 1;
        page_look::Expect_Look(renderer, *page, "Values Digital", language, nullptr, theme);
        const std::array<HRESULT (Statistics::*)(Element*, Routed_Event_Args*), 4> taps{
            &Statistics::CH1Box_MouseLeftButtonDown, &Statistics::CH2Box_MouseLeftButtonDown,
            &Statistics::CH3Box_MouseLeftButtonDown, &Statistics::CH4Box_MouseLeftButtonDown};
        for (std::size_t k = 0; k < taps.size(); ++k) {
            (void)(statistics->*taps[k])(nullptr, nullptr);  // enlarged
            ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
            page_look::Expect_Look(renderer, *page, "Values Enlarged" + std::to_string(k + 1), language,
                                   nullptr, theme);
            (void)(statistics->*taps[k])(nullptr, nullptr);  // back to the four boxes
        }
        page->Sub<::Statistics>()->Set_Visibility(Visibility::Collapsed);
        page->Sub<::Graph>()->Set_Visibility(Visibility::Visible);
        (void)graph->Go_To_State(L"GraphDataView");
        graph->Set_Chart_Area(0, 0, Graph::Waveform_Table_Width, Graph::Plot_Height);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        page->Update_Live_View_Rows();
        // The legend beside the waveform (the axis follows, Expect_Axis_Whole).
        const auto legend = graph->Find_Name(L"grid");
        ASSERT_TRUE(legend);
        page_look::Expect_Look(renderer, *page, "Values WaveformTable", language, legend.get(), theme);
        // The values' heading stands over the first row's value and begins where the value does.
        renderer.Render(*page);
        const auto box_of = [&](const Element& e) { return renderer.Get_Layout().Find(&e)->bounds; };
        std::function<const Element*(const Element&)> first_value = [&](const Element& e) -> const Element* {
            if (e.Kind() == Element_Kind::TextBlock && platform::render::Shown_Text(e) == values[0])
                return &e;
            for (const auto& child : e.Visual_Children())
                if (const Element* found = first_value(*child)) return found;
            return nullptr;
        };
        const Element* value_text = first_value(*legend);
        ASSERT_TRUE(value_text) << "no legend row shows " << values[0];
        const auto heading = std::optional(box_of(*graph->Find<TextBlock>(L"Graph_ValueLabel")));
        const auto value = std::optional(box_of(*value_text));
        ASSERT_TRUE(heading && value);
        EXPECT_NEAR(heading->x, value->x, 1.0)
            << "the heading \"" << Narrow(graph->Find<TextBlock>(L"Graph_ValueLabel")->Get_Text())
            << "\" is not over the values";
        EXPECT_LE(heading->Bottom(), value->y) << "the heading is not above the values";
        Expect_Axis_Whole(language, units, theme);
        Expect_Table_Whole(language, theme);
    }

    // The table with the longest values a channel shows: its display range's ends as long as the
    // range boxes (10 characters) take them, at four decimals, in single precision, which gives
    // each figure its 16 characters ("-1000000000.0000", "11000000000.0000"); every value, unit
    // and figure stays inside its cell, with the language's longest units set above.
    void Expect_Table_Whole(int language, const page_look::Theme_Setter& theme) {
        page->Reset_Statistics();
        for (int k = 0; k < static_cast<int>(std::size(Channels)); ++k) {
            const auto row = page->Get_Channel_Row(k);
            ASSERT_TRUE(row);
            ASSERT_EQ(row->Set_Value(L"DecimalPlaces", 4), S_OK);
            const double ends[] = {-999999999.0, 9999999999.0};
            for (const double v : ends) page->Add_Statistics_Sample(k, v);
            ASSERT_EQ(
                row->Set_Value(L"ChannelData", live_values::Format_Value(static_cast<float>(ends[k % 2]), 4)),
                S_OK);
        }
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        ASSERT_NO_FATAL_FAILURE(Show_Statistics(L"Statistic"));
        const auto& first = statistics->Table_Row_Elements().at(0);
        const auto peak =
            std::dynamic_pointer_cast<TextBlock>(first->Visual_Children().at(2)->Visual_Children().at(0));
        ASSERT_TRUE(peak);
        EXPECT_EQ(peak->Get_Text(), L"11000000000.0000");
        page_look::Expect_Look(renderer, *page, "Values Table", language, nullptr, theme);
    }

    // The waveform's y-axis with the same long units, at the longest numbers a channel's range
    // boxes (10 characters) take at its decimals: alone and beside the legend, each channel's
    // axis as the tap on its tile shows it, and the tapped tile with its long name under its
    // zoom-out symbol.
    void Expect_Axis_Whole(int language, const std::vector<std::wstring>& units,
                           const page_look::Theme_Setter& theme) {
        struct Axis {
            const wchar_t* low;
            const wchar_t* high;
            int decimals;
            const wchar_t* top;  // the high end as the axis shows it
        };
        const Axis axes[] = {
            {L"-2500.024", L"2500.024", 3, L"2500.024"},
            {L"-200.0", L"1370.0", 1, L"1370.0"},
            {L"-99999.999", L"99999.999", 3, L"99999.999"},
            {L"-999999999", L"999999999", 0, L"999999999"},
        };
        for (std::size_t k = 0; k < std::size(axes); ++k) {
            const auto row = page->Get_Channel_Row(static_cast<int>(k));
            ASSERT_TRUE(row);
            ASSERT_EQ(row->Set_Value(L"GraphRangeLow", std::wstring(axes[k].low)), S_OK);
            ASSERT_EQ(row->Set_Value(L"GraphRangeHigh", std::wstring(axes[k].high)), S_OK);
            ASSERT_EQ(row->Set_Value(L"DecimalPlaces", axes[k].decimals), S_OK);
        }
        struct View {
            const wchar_t* state;
            int width;
            std::size_t channels;  // the tiles tapped, from the first
        };
        // The graph's own panels closed, as the operator leaves them to look at the curves.
        Test_Driver graph_driver(page->Sub<::Graph>());
        if (graph->Find_Name(L"GraphRangeSelector")->Get_Visibility() == Visibility::Visible) {
            ASSERT_TRUE(graph_driver.Click(L"Cancel"));
        }
        if (graph->Find_Name(L"RescaleValues")->Get_Visibility() == Visibility::Visible) {
            ASSERT_TRUE(graph_driver.Click(L"RescaleGraph"));
        }
        // Beside the legend the numbers have the same column and the unit less room: the first
        // channel's, the language's longest unit, stands for the others there.
        for (const View view : {View{L"GraphView", Graph::Waveform_Width, std::size(axes)},
                                View{L"GraphDataView", Graph::Waveform_Table_Width, 1}}) {
            (void)graph->Go_To_State(view.state);
            graph->Set_Chart_Area(0, 0, view.width, Graph::Plot_Height);
            ASSERT_EQ(page->Update_Channel_Tiles(), 0);
            page->Update_Live_View_Rows();
            for (std::size_t k = 0; k < view.channels; ++k) {
                Test_Driver driver(page);
                const std::wstring tile = L"DisplayCH" + std::to_wstring(k + 1);
                ASSERT_TRUE(driver.Click(tile + L"_Collapsed"));
                EXPECT_EQ(graph->Find<TextBlock>(L"GraphY1")->Get_Text(), axes[k].top);
                const std::string where = "Axis " + Narrow(view.state) + std::to_string(k + 1);
                page_look::Expect_Look(renderer, *page, where, language, nullptr, theme);
                // The unit over the axis is drawn, so that the look check sees it.
                if (k == 0) {
                    EXPECT_EQ(page_look::Recorded_Text(renderer.Frame_Record(*page), "GraphYUnit"),
                              platform::To_Utf8(units[k]))
                        << where;
                }
                ASSERT_TRUE(driver.Click(tile + L"_Expanded"));
            }
        }
    }
};

TEST_P(Live_Pages_Look_Language, NoCaptionOfEitherPageIsCut) {
    page_look::Switch_Language(GetParam());
    Load();
    const int language = GetParam();
    // As the display options set it: the pages' states, and the rows of the legend and the
    // table coloured by the home page's next refresh.
    const page_look::Theme_Setter theme = [this](std::wstring_view state) {
        page->Apply_Theme(state == L"White" ? 1 : 0);
        page_look::Set_Theme(*page, state);
    };
    page_look::Expect_Look(renderer, *page, "Graph Curves", language, nullptr, theme);
    Open_Graph_Panels();
    page_look::Expect_Look(renderer, *page, "Graph Panels", language, nullptr, theme);
    (void)graph->Go_To_State(L"GraphDataView");
    page_look::Expect_Look(renderer, *page, "Graph DataView", language, nullptr, theme);
    Show_Statistics(L"Statistic");
    page_look::Expect_Look(renderer, *page, "Statistics Statistic", language, nullptr, theme);
    Show_Statistics(L"Data");
    page_look::Expect_Look(renderer, *page, "Statistics Data", language, nullptr, theme);
    // The longest values with the longest units of the language, in every view that shows them.
    Expect_Values_Whole(language, theme);
}

INSTANTIATE_TEST_SUITE_P(Languages, Live_Pages_Look_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return platform::xaml::Narrow(page_look::Language_Codes[param.param]);
                         });

}  // namespace live_pages_look_test
