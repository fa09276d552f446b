// The live graph page drawn whole, as the home screen shows it: status bar, toolbar, four tiles,
// the plot with four curves of a full window at the fastest rate (8 ms, 1 s/div: a point a pixel),
// the y-axis and time labels, and the legend beside the plot. Goal: a full redraw under 5 ms.
//   build/release/bin/live_graph_redraw_bench
// BM_Full_Redraw: the whole frame drawn again (Invalidate_All).
// BM_Tick_Redraw: what one tick changes (five new samples a curve, the legend's values) drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Temp_Device_Root.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/Graph.h"

namespace live_graph_redraw_bench {

using namespace platform::xaml;

constexpr int Samples_Per_Tick = 5;  // 40 ms at 8 ms
constexpr int Curves = 4;

struct Live_Graph_Screen {
    platform::testing::Temp_Device_Root root;
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    Graph* graph = nullptr;
    platform::render::Renderer renderer{800, 480, nullptr};
    std::vector<std::vector<double>> buffers =
        std::vector<std::vector<double>>(Curves, std::vector<double>(Samples_Per_Tick));
    double t = 0;

    bool Load(float seconds_per_division) {
        if (!platform::registry::Provision()) return false;
        (void)Configuration_Setting_Mapper::get_Instance();
        if (home_testing::Load_Program_Resources(app) != nullptr) return false;
        if (!home_testing::Show_Home_Page(app, page, host)) return false;
        graph = page->Sub<::Graph>().get();
        if (!graph) return false;
        // "Login as Guest": the home screen with its toolbar out.
        Test_Driver driver(page);
        if (!driver.Click(L"CancelLogin")) return false;
        // Four channels in the first group, eight legend rows.
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (int i = 0; i < 8; ++i) {
            auto row = std::make_shared<InputChannel>();
            (void)row->InitializeProperties();
            (void)row->Set_Value(L"ChannenlNum", std::to_wstring(i + 1));
            (void)row->Set_Value(L"ChannelName", L"Channel " + std::to_wstring(i + 1));
            (void)row->Set_Value(L"EngUnits", std::wstring(L"C"));
            (void)row->Set_Value(L"GraphRangeLow", std::wstring(L"-300"));
            (void)row->Set_Value(L"GraphRangeHigh", std::wstring(L"300"));
            (void)row->Set_Value(L"ChannelData", std::wstring(L"123.45"));
            (*page->Channel_Rows())->Append(row);
            if (i < Curves) page->Set_Group_Member(0, static_cast<std::size_t>(i), 1);
        }
        page->Choose_Group(0);
        (void)page->SetSamplingRate(8);
        (void)page->Update_Channel_Tiles();
        (void)graph->Go_To_State(L"GraphDataView");
        graph->Set_Chart_Area(0, 0, Graph::Waveform_Table_Width, Graph::Plot_Height);
        graph->Set_Time_Scale(seconds_per_division);
        graph->RescaleYAxis(1);
        // From a full window, as the operator mostly sees it.
        for (int i = 0; i < 2 * graph->Chart()->Point_Count(); ++i) Feed();
        renderer.Render(*page);
        return true;
    }

    void Feed() {
        for (std::size_t c = 0; c < buffers.size(); ++c) {
            for (auto& v : buffers[c]) v = 250.0 * std::sin((t += 0.01) + static_cast<double>(c));
        }
        graph->Add_Samples(Curves, 1, buffers, Samples_Per_Tick);
    }

    ~Live_Graph_Screen() {
        host.reset();
        page.reset();
    }
};

void BM_Full_Redraw(benchmark::State& state) {
    Live_Graph_Screen screen;
    if (!screen.Load(static_cast<float>(state.range(0)))) {
        state.SkipWithError("the home page cannot be loaded");
        return;
    }
    for (auto _ : state) {
        screen.renderer.Invalidate_All();
        benchmark::DoNotOptimize(screen.renderer.Render(*screen.page).Area());
    }
    state.counters["points"] = screen.graph->Chart()->Point_Count();
    state.counters["goal_ms"] = 5.0;
}
BENCHMARK(BM_Full_Redraw)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Tick_Redraw(benchmark::State& state) {
    Live_Graph_Screen screen;
    if (!screen.Load(static_cast<float>(state.range(0)))) {
        state.SkipWithError("the home page cannot be loaded");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        screen.Feed();
        for (int r = 0; r < Graph::Legend_Rows; ++r)
            screen.graph->Set_Row_Value(std::to_wstring(100 + (i++ % 900)) + L".25", r);
        benchmark::DoNotOptimize(screen.renderer.Render(*screen.page).Area());
    }
    state.counters["points"] = screen.graph->Chart()->Point_Count();
}
BENCHMARK(BM_Tick_Redraw)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace live_graph_redraw_bench

BENCHMARK_MAIN();
