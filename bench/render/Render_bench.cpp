// The renderer on a full page of 300 elements (302 with the grid and the page): 60 channel tiles (a border
// holding a stack of name, value and unit texts, every fifth with a bar instead of the unit), 5 columns by 12
// rows. Measured: a full redraw of the frame, the redraw after one value changed, the redraw
// when nothing changed, and a trend curve of 800 points rebuilt in place.

#include "platform/render/Renderer.h"
#include "platform/xaml/Application.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace render_bench {

using namespace platform;

// Builds a page of markup as text, loads it into a hosted control and times repeated Render calls
// on it. The Page constructor loads, hosts and draws once, so the timed loops start from a tree
// that has already been drawn. The trend benchmark takes the same steps with a small canvas of its
// own. Inside a loop the state is changed, or left alone, and then rendered, and the result goes
// to DoNotOptimize so that the compiler keeps the work.
std::string Page_Markup() {
    std::string m =
        "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
        "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
        "<Grid x:Name=\"Root\" Background=\"#FF101820\">\n<Grid.RowDefinitions>";
    for (int r = 0; r < 12; ++r) m += "<RowDefinition/>";
    m += "</Grid.RowDefinitions><Grid.ColumnDefinitions>";
    for (int c = 0; c < 5; ++c) m += "<ColumnDefinition/>";
    m += "</Grid.ColumnDefinitions>\n";
    // Starts at 1 for the Grid. A tile adds 5: the border, the stack panel and its three children,
    // so 1 + 60 * 5 = 301.
    int elements = 1;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        // Tiles fill row by row: i = 37 lands in row 7, column 2, with the texts CH37 and 57.25.
        m += "<Border Grid.Row=\"" + std::to_string(i / 5) + "\" Grid.Column=\"" + std::to_string(i % 5) +
             "\" Margin=\"2\" Background=\"#FF23313F\" BorderBrush=\"#FF3C5064\" BorderThickness=\"1\">"
             "<StackPanel Orientation=\"Horizontal\">"
             "<TextBlock x:Name=\"Name" +
             n + "\" Text=\"CH" + n +
             "\" Foreground=\"#FF9FB3C8\" Width=\"40\"/>"
             "<TextBlock x:Name=\"Value" +
             n + "\" Text=\"" + std::to_string(20 + i) +
             ".25\" Foreground=\"White\" FontSize=\"16\" Width=\"70\"/>";
        // The column is also i % 5, so the bars all stand in the last column, one in each of the
        // 12 rows.
        m += i % 5 == 4 ? "<ProgressBar Value=\"0.5\" Width=\"40\" Height=\"8\"/>"
                        : "<TextBlock Text=\"°C\" Foreground=\"#FF9FB3C8\"/>";
        m += "</StackPanel></Border>\n";
        elements += 5;
    }
    m += "</Grid></UserControl>\n";
    // Checks the sum kept by the loop, not the parsed tree: a tile with more or fewer children
    // needs a new step above and a new total here.
    if (elements != 301) std::abort();  // and the user control: 302
    return m;
}

struct Page {
    // Declared first, so it is destroyed last, after the renderer, the host and the control.
    xaml::Application app;
    std::shared_ptr<xaml::UserControl> root = std::make_shared<xaml::UserControl>();
    std::shared_ptr<xaml::Visual_Host> host;
    render::Renderer renderer{800, 480, nullptr};

    Page() {
        if (root->Load_Markup_Text(Page_Markup()) != xaml::S_OK) std::abort();
        host = app.Create_Host(root);
        // Takes the first drawing out of the timed loops; BM_Nothing_Changed relies on it from its
        // first pass.
        renderer.Render(*root);
    }
};

// Counts the element itself plus the subtrees of its visual children; a leaf gives 1.
std::size_t Count(const xaml::Element& e) {
    std::size_t n = 1;
    for (const auto& c : e.Visual_Children()) n += Count(*c);
    return n;
}

void BM_Full_Redraw(benchmark::State& state) {
    Page page;
    for (auto _ : state) {
        // Without this, passes after the first would measure a redraw with nothing to do.
        page.renderer.Invalidate_All();
        benchmark::DoNotOptimize(page.renderer.Render(*page.root).Area());
    }
    state.counters["elements"] = static_cast<double>(Count(*page.root));
    state.counters["drawn"] = static_cast<double>(page.renderer.Last_Drawn_Count());
}
BENCHMARK(BM_Full_Redraw)->Unit(benchmark::kMillisecond);

void BM_One_Value_Changed(benchmark::State& state) {
    Page page;
    // The name must match a TextBlock in Page_Markup, because the loop dereferences the result of
    // the cast.
    auto value = std::dynamic_pointer_cast<xaml::TextBlock>(page.root->Find_Name(L"Value37"));
    int i = 0;
    for (auto _ : state) {
        // The text differs from the one before on each pass (0.5, 1.5, up to 999.5, then 0.5
        // again), so there is a change to draw.
        value->Set_Text(std::to_wstring(i++ % 1000) + L".5");
        benchmark::DoNotOptimize(page.renderer.Render(*page.root).Area());
    }
    state.counters["drawn"] = static_cast<double>(page.renderer.Last_Drawn_Count());
}
BENCHMARK(BM_One_Value_Changed)->Unit(benchmark::kMicrosecond);

void BM_Nothing_Changed(benchmark::State& state) {
    Page page;
    for (auto _ : state) benchmark::DoNotOptimize(page.renderer.Render(*page.root).Empty());
}
BENCHMARK(BM_Nothing_Changed)->Unit(benchmark::kMicrosecond);

void BM_Trend_Curve_Rebuilt(benchmark::State& state) {
    xaml::Application app;
    auto root = std::make_shared<xaml::UserControl>();
    if (root->Load_Markup_Text(
            "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
            "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"><Canvas Background=\"Black\">"
            "<Polyline x:Name=\"Curve\" Stroke=\"#FF00FF00\" StrokeThickness=\"1\"/></Canvas></UserControl>") !=
        xaml::S_OK) {
        std::abort();
    }
    auto host = app.Create_Host(root);
    render::Renderer renderer(800, 480, nullptr);
    auto curve = std::dynamic_pointer_cast<xaml::Polyline>(root->Find_Name(L"Curve"));
    auto points = std::make_shared<xaml::Point_Collection>();
    curve->Set_Points(points);
    renderer.Render(*root);
    int shift = 0;
    for (auto _ : state) {
        // The same collection is emptied and refilled, and this work is inside the timed loop, so
        // the figure covers building the points as well as drawing them.
        points->Clear();
        // Moves the phase by 1/40 radian per pass, so the curve is a new one each time.
        ++shift;
        // One point per pixel column of the 800 wide frame; y stays within 165 ± 120, that is 45
        // to 285, inside the height of 480.
        for (int x = 0; x < 800; ++x)
            points->Append({static_cast<double>(x), 165 + 120 * std::sin((x + shift) / 40.0)});
        curve->Set_Points(points);
        benchmark::DoNotOptimize(renderer.Render(*root).Area());
    }
}
BENCHMARK(BM_Trend_Curve_Rebuilt)->Unit(benchmark::kMillisecond);

}  // namespace render_bench
