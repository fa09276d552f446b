// The home screen's 40 ms tick with 36 channels at the fastest sample interval (8 ms): what the
// tick hands to the UI thread (tiles' values, the graph's four curves and its legend, or the
// statistics table or boxes, and the running statistics of all 36 channels) must take at most
// 4 ms of that thread's time, and drawing the frame after it at most 2 ms.
//   build/release/bin/live_tick_bench
// The page is loaded as the program loads it and given 36 channel rows, four in each display
// group; the engine's side of "DisplayDataProcessed" gets five samples a channel before every
// tick, as at 8 ms, and the display-data reader sorts them as it does on the device. The page's
// own tick (its timer on a test clock) decides; the figure is the UI-thread time of what it
// posted (mean; "max_ms" the slowest tick). "render_ms" is the frame drawn after it (mean;
// "render_max_ms" the slowest), for the view's whole share of the thread; "render_goal_ms" its
// goal. The graph's curves keep their strokes between frames (platform/render/Line_Layers.h):
// a tick strokes only the segments it brought.
// Argument: the home view shown: 0 waveform, 1 waveform with its legend, 2 statistics table,
// 3 statistics boxes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Test_Clock.h"
#include "platform/registry/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace live_tick_bench {

using namespace platform::xaml;
using namespace std::chrono_literals;

constexpr int Channels = 36;
constexpr int Channels_Per_Group = 4;
constexpr int Fastest_Interval_Ms = 8;
constexpr int Samples_Per_Tick = 40 / Fastest_Interval_Ms;

// One device root for the process: the display-data reader, started once, reads the queue of
// the root it started on.
platform::testing::Temp_Device_Root& Device_Root() {
    static platform::testing::Temp_Device_Root root;
    return root;
}

struct Live_Home {
    platform::testing::Temp_Device_Root& root = Device_Root();
    std::unique_ptr<platform::testing::Test_Clock> clock;
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    std::unique_ptr<Test_Driver> driver;
    platform::render::Renderer renderer{800, 480, nullptr};
    Queue_Handle engine_side;
    ChannelDataQueue* buffer = nullptr;
    double t = 0;

    const char* Load(int view) {
        if (!platform::registry::Provision()) return "no registry";
        (void)Configuration_Setting_Mapper::get_Instance();
        if (const char* failed = home_testing::Load_Program_Resources(app)) return failed;
        engine_side = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
            false, named_objects::Display_Data_Processed);
        if (!engine_side) return "no display-data queue";
        // Before the page, so that its timer runs on this clock.
        clock = std::make_unique<platform::testing::Test_Clock>();
        if (!home_testing::Show_Home_Page(app, page, host)) return "the home page cannot be loaded";
        buffer = &page->Display_Data();
        (void)buffer->StartThread();
        driver = std::make_unique<Test_Driver>(page);
        driver->Run_Pending();

        // "Login as Guest": the home screen with its toolbar out.
        if (!driver->Click(L"CancelLogin")) return "the log-in is refused";
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (int i = 0; i < Channels; ++i) {
            auto row = std::make_shared<InputChannel>();
            (void)row->InitializeProperties();
            (void)row->Set_Value(L"ChannenlNum", std::to_wstring(i + 1));
            (void)row->Set_Value(L"ChannelName", L"Channel " + std::to_wstring(i + 1));
            (void)row->Set_Value(L"EngUnits", std::wstring(i % 2 == 0 ? L"C" : L"V"));
            (void)row->Set_Value(L"DecimalPlaces", 1 + i % 3);
            (void)row->Set_Value(L"GraphRangeLow", std::wstring(L"-300"));
            (void)row->Set_Value(L"GraphRangeHigh", std::wstring(L"300"));
            (*page->Channel_Rows())->Append(row);
            if (i < 4 * Channels_Per_Group)
                page->Set_Group_Member(static_cast<std::size_t>(i / Channels_Per_Group),
                                       static_cast<std::size_t>(i), 1);
        }
        page->Choose_Group(0);
        page->Update_Log_Status(0);
        (void)page->SetSamplingRate(Fastest_Interval_Ms);
        page->Reset_Statistics();
        // The view chosen on the toolbar's view menu.
        const wchar_t* const views[] = {L"Waveform", L"WaveformTable", L"Table", L"Digital"};
        if (!driver->Click(L"Home_Views") || !driver->Click(views[view < 3 ? view : 3]))
            return "the view menu is refused";
        driver->Run_Pending();
        (void)page->Update_Channel_Tiles();
        renderer.Render(*page);
        return nullptr;
    }

    // What the engine sends in 40 ms at 8 ms, sorted by the reader before the tick comes: the
    // last record written is the last channel's, and the queue keeps order.
    bool Feed() {
        auto* queues = Message_Queue_Manager::get_Instance();
        for (int s = 0; s < Samples_Per_Tick; ++s) {
            t += 0.01;
            for (int c = 0; c < Channels; ++c) {
                live_data::Live_Sample_Record record;
                record.channel = c;
                record.value = 250.0 * std::sin(t + c);
                if (!queues->Write_Record16(engine_side, record, 10000)) return false;
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (buffer->Values_Waiting(Channels - 1) < Samples_Per_Tick) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    bool Tick() {
        const std::uint64_t before = page->Tick().Ticks_Run();
        clock->Advance(40ms);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (page->Tick().Ticks_Run() == before) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    ~Live_Home() {
        driver.reset();
        host.reset();
        page.reset();
        clock.reset();
    }
};

void BM_Live_Tick_Ui_Thread_Time(benchmark::State& state) {
    Live_Home home;
    if (const char* error = home.Load(static_cast<int>(state.range(0)))) {
        state.SkipWithError(error);
        return;
    }
    double slowest_ms = 0, render_ms = 0, slowest_render_ms = 0;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!home.Feed()) {
            state.SkipWithError("the display-data reader took no values");
            break;
        }
        if (!home.Tick()) {
            state.SkipWithError("the tick did not come");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        home.driver->Run_Pending();
        const auto changed = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(home.renderer.Render(*home.page).Area());
        const auto drawn = std::chrono::steady_clock::now();
        const std::chrono::duration<double> spent = changed - start;
        state.SetIterationTime(spent.count());
        slowest_ms = std::max(slowest_ms, spent.count() * 1000.0);
        const double drawing_ms = std::chrono::duration<double, std::milli>(drawn - changed).count();
        render_ms += drawing_ms;
        slowest_render_ms = std::max(slowest_render_ms, drawing_ms);
        ++ticks;
    }
    // A tick that found no value would measure nothing: the last one shows what they found.
    state.counters["samples"] = home.page->Live_View().Samples_Per_Update();
    state.counters["max_ms"] = slowest_ms;
    state.counters["render_ms"] = ticks > 0 ? render_ms / static_cast<double>(ticks) : 0.0;
    state.counters["render_max_ms"] = slowest_render_ms;
    state.counters["goal_ms"] = 4.0;
    state.counters["render_goal_ms"] = 2.0;
    state.SetLabel(
        "UI-thread time per tick, 36 channels at 8 ms; goals at most 4 ms, rendering at most 2 ms");
}
BENCHMARK(BM_Live_Tick_Ui_Thread_Time)
    ->ArgName("view")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

}  // namespace live_tick_bench

BENCHMARK_MAIN();
