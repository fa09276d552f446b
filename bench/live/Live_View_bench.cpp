// The live view's work in one 40 ms tick at the fastest sample interval.
//   build/release/bin/live_view_bench
// BM_Chart_Tick: four curves take their five new samples and rebuild their polylines, on a
// scrolling window (8 ms, 1 s/div: 627 points) and on the longest window (8 ms, 3600 s/div: one
// point a pixel, 802 points, most samples skipped).
// BM_Channel_Values_Tick: the value text and running statistics of 36 channels.
// Their sum is the live view's share of a tick; goal: under 4 ms together.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/xaml/Application.h"
#include "platform/xaml/Controls.h"
#include "ui/home/MainPage_Live_Values.h"
#include "ui/review/TrendChart.h"

namespace {

namespace xaml = platform::xaml;

constexpr int Samples_Per_Tick = 5;  // 40 ms at 8 ms

void BM_Chart_Tick(benchmark::State& state) {
    xaml::Application app;
    std::array<std::shared_ptr<xaml::Polyline>, 4> lines;
    for (auto& line : lines) line = std::make_shared<xaml::Polyline>();
    TrendChart chart(std::make_shared<xaml::Canvas>(), 100, 1, 5, lines[0], lines[1], lines[2], lines[3]);
    chart.Set_Sampling_Interval(8);
    chart.Set_Time_Span(static_cast<float>(state.range(0)));
    (void)chart.calculateSamples(true);
    chart.Set_Curve_Count(4);
    std::vector<std::vector<double>> buffers(4, std::vector<double>(Samples_Per_Tick));
    double t = 0;
    const auto feed = [&] {
        for (auto& buffer : buffers) {
            for (auto& v : buffer) v = 300.0 * std::sin(t += 0.01);
        }
        chart.Add_Samples(buffers, Samples_Per_Tick);
    };
    // Start from a full window, as the operator mostly sees it.
    for (int i = 0; i < 2 * chart.Point_Count(); ++i) feed();
    for (auto _ : state) {
        feed();
        chart.Redraw();
    }
    state.counters["points"] = chart.Point_Count();
}
BENCHMARK(BM_Chart_Tick)->Arg(1)->Arg(3600)->Unit(benchmark::kMicrosecond);

void BM_Channel_Values_Tick(benchmark::State& state) {
    std::array<live_values::Running_Statistics, 36> statistics{};
    std::array<std::wstring, 36> texts;
    double v = 0;
    for (auto _ : state) {
        for (std::size_t c = 0; c < statistics.size(); ++c) {
            v += 0.37;
            statistics[c].Add(v, false);
            texts[c] = live_values::Format_Value(v, 3);
        }
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_Channel_Values_Tick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
