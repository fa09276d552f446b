// The home page holds about 300 named elements; it is loaded once at start and its handlers,
// captions and 40 ms updates reach them by name. Goals: under 5 ms to load, under 1 us per
// lookup, under 2 MB of memory held by the loaded page.

#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/Application.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

// Bytes held through operator new, to weigh the loaded page.
std::atomic<long long> live_bytes{0};

// Counts what malloc really handed out, which can be more than was asked for, so that freeing can
// take off the same number without storing it beside the block. A request for 0 bytes becomes 1,
// because malloc(0) may return null and operator new must not.
void* Counted_Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    live_bytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

// The size is read before the block is freed, as it cannot be asked for afterwards. Deleting null
// is legal and changes nothing.
void Counted_Free(void* p) noexcept {
    if (p == nullptr) return;
    live_bytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

// These replacements hold for the whole program, the benchmark library included, so only a
// difference between two readings of the counter says something about the page. They belong
// together: a block from one must come back through one that uses the same counting and free.
void* operator new(std::size_t size) { return Counted_Allocate(size); }
void* operator new[](std::size_t size) { return Counted_Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The caller expects null on failure, and an exception leaving a noexcept function would end
    // the program.
    try {
        return Counted_Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Counted_Free(p); }
void operator delete[](void* p) noexcept { Counted_Free(p); }
// The given size is ignored, since the count works with the allocator's own size of the block.
void operator delete(void* p, std::size_t) noexcept { Counted_Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Counted_Free(p); }

namespace page_load_bench {

using namespace platform::xaml;

// Counts the names handed out by Make_Page. The combo box items, which have no name, and the
// visual states come on top.
constexpr int Element_Count = 300;

// A page shaped like the home page: toolbars of buttons in grids, text blocks, boxes, lists
// with items, shapes, and two visual-state groups. Every element is named.
std::string Make_Page(std::vector<std::wstring>& names) {
    std::string body;
    int n = 0;
    // One counter runs through all prefixes, so no two names are equal: LayoutRoot_0, Toolbar_1,
    // Panel_2, Home_Button_3. Each call also records the name for the lookups, so it must be made
    // once per element.
    auto name = [&](const char* prefix) {
        std::string text = std::string(prefix) + "_" + std::to_string(n++);
        names.push_back(Widen(text));
        return text;
    };
    body += "<Grid x:Name=\"" + name("LayoutRoot") + "\" Background=\"#FF000000\">\n";
    // Each toolbar holds 2 + buttons + 4 named elements; the last ones fill up to the count.
    while (n + 7 <= Element_Count) {
        // Toolbars take 14 names each and start at n = 1, 15 and so on up to 281. After 21 of them
        // n is 295, 295 + 7 exceeds 300, and five text blocks fill the rest.
        body += " <Grid x:Name=\"" + name("Toolbar") + "\" Grid.Row=\"1\" Visibility=\"Collapsed\">\n";
        body += "  <StackPanel x:Name=\"" + name("Panel") + "\" Orientation=\"Horizontal\">\n";
        // The bound keeps room for this button and the four elements after it.
        for (int b = 0; b < 8 && n + 5 <= Element_Count; ++b) {
            body += "   <Button x:Name=\"" + name("Home_Button") +
                    "\" Content=\"Caption\" Width=\"80\" Height=\"60\" Margin=\"2,0,2,0\"/>\n";
        }
        body += "   <TextBlock x:Name=\"" + name("Home_Label") + "\" Text=\"00:00:00\" FontSize=\"18\"/>\n";
        body += "   <TextBox x:Name=\"" + name("Login_Box") + "\" MaxLength=\"15\"/>\n";
        body += "   <ComboBox x:Name=\"" + name("Unit_List") +
                "\"><ComboBoxItem Content=\"mV\"/><ComboBoxItem Content=\"V\"/></ComboBox>\n";
        body += "   <Rectangle x:Name=\"" + name("Battery_Bar") + "\" Fill=\"#FF00FF00\" Width=\"10\"/>\n";
        body += "  </StackPanel>\n </Grid>\n";
    }
    while (n < Element_Count) body += " <TextBlock x:Name=\"" + name("Help_Text") + "\"/>\n";
    body += "</Grid>\n";
    std::string states =
        "<VisualStateManager.VisualStateGroups>"
        "<VisualStateGroup x:Name=\"Background\">"
        "<VisualState x:Name=\"Black\"><Setter Target=\"" +
        Narrow(names[0]) +
        ".Background\" Value=\"#FF000000\"/></VisualState>"
        "<VisualState x:Name=\"White\"><Setter Target=\"" +
        Narrow(names[0]) +
        ".Background\" Value=\"#FFFFFFFF\"/></VisualState>"
        "</VisualStateGroup></VisualStateManager.VisualStateGroups>\n";
    // The states go right after the first line, the root grid's opening tag, and so become part of
    // that grid, whose name their setters target.
    body.insert(body.find('\n') + 1, states);
    return "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
           "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n" +
           body + "</UserControl>\n";
}

// The members are initialised in the order they stand: path needs root, and the constructor's body
// needs path and names. The temporary stream closes at the end of its statement, so the file is
// written out before a benchmark loads it.
struct Page_File {
    platform::testing::Temp_Device_Root root;
    std::filesystem::path path = root.Path() / "MainPage.xaml";
    std::vector<std::wstring> names;
    Page_File() { std::ofstream(path) << Make_Page(names); }
};

// Built at the first call and shared by the benchmarks, whichever of them are chosen to run.
Page_File& File() {
    static Page_File file;
    return file;
}

void BM_Load_Page(benchmark::State& state) {
    Application app;
    long long page_bytes = 0;
    for (auto _ : state) {
        // Read before the page object is made, so that the object itself is weighed too.
        const long long before = live_bytes.load();
        auto page = std::make_shared<UserControl>();
        if (page->Load_Markup_File(File().path) != S_OK) {
            state.SkipWithError(page->Load_Error().c_str());
            return;
        }
        // Temporaries the load has already freed cancel out; what is still held remains. Each pass
        // overwrites the figure, so the last one is reported.
        page_bytes = live_bytes.load() - before;
        benchmark::DoNotOptimize(page);
        // Destroying the page is kept out of the load time, and it happens before the next pass
        // takes its starting count.
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(File().names.size());
    state.counters["page_bytes"] = static_cast<double>(page_bytes);
}
BENCHMARK(BM_Load_Page)->Unit(benchmark::kMillisecond);

void BM_Lookup_Each_Name(benchmark::State& state) {
    Application app;
    auto page = std::make_shared<UserControl>();
    if (page->Load_Markup_File(File().path) != S_OK) {
        state.SkipWithError(page->Load_Error().c_str());
        return;
    }
    const auto& names = File().names;
    for (auto _ : state) {
        for (const auto& name : names) benchmark::DoNotOptimize(page->Find_Name(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(names.size()));
    // The inverted rate is the time per lookup in seconds: 1,000 passes over 300 names in 0.03 s
    // give 0.0000001, which is 100 ns.
    state.counters["ns_per_lookup"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<long long>(names.size())),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_Lookup_Each_Name);

// A name built at run time, as the pages build "AlarmOutput" + number.
void BM_Lookup_Built_Name(benchmark::State& state) {
    Application app;
    auto page = std::make_shared<UserControl>();
    if (page->Load_Markup_File(File().path) != S_OK) {
        state.SkipWithError(page->Load_Error().c_str());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The string is built inside the timed loop, so the result covers making the name as well
        // as finding it.
        const std::wstring name = L"Home_Button_" + std::to_wstring(2 + (i++ % 8));
        benchmark::DoNotOptimize(page->Find_Name(name));
    }
}
BENCHMARK(BM_Lookup_Built_Name);

}  // namespace page_load_bench
