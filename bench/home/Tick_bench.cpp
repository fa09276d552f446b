// The home page's 40 ms tick: what it hands to the UI thread must leave that thread free for
// touches, so one tick's element changes take at most 4 ms of UI-thread time. Measured on the
// page as the program loads it, with 36 channels in the four display groups, the fastest
// sampling interval, the slide show running, the log clock counting, and on every tick a new
// battery percentage and an alarm raised or cleared: the busiest tick the page has. The figure is
// the UI-thread time per tick (mean; "max_ms" the slowest tick).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "common/Alarm_Details.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Test_Clock.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/core/BattProcess.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace tick_bench {

using namespace platform::xaml;
using namespace std::chrono_literals;

constexpr int Channels = 36;
constexpr int Fastest_Interval_Ms = 8;

void BM_Tick_Ui_Thread_Time(benchmark::State& state) {
    platform::testing::Temp_Device_Root root;
    if (!platform::registry::Provision()) {
        state.SkipWithError("no registry");
        return;
    }
    Application app;
    (void)Configuration_Setting_Mapper::get_Instance();
    if (const char* failed = home_testing::Load_Program_Resources(app)) {
        state.SkipWithError(failed);
        return;
    }
    auto clock = std::make_unique<platform::testing::Test_Clock>();
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    if (!home_testing::Show_Home_Page(app, page, host)) {
        state.SkipWithError("the home page cannot be loaded");
        return;
    }
    Test_Driver driver(page);
    driver.Run_Pending();

    for (int channel = 0; channel < Channels; ++channel) {
        page->Set_Group_Member(static_cast<std::size_t>(channel % 4), static_cast<std::size_t>(channel), 1);
    }
    (void)page->SetSamplingRate(Fastest_Interval_Ms, false);
    page->Sub<::Graph>()->Set_Visibility(Visibility::Visible);
    page->Set_Slide_Show_Ticks(2);
    home_test::Display_State_Steps::Slide_Show_Running(*page, true);
    page->Update_Log_Status(2);
    page->Set_Time_Format(0);
    std::array<std::uint8_t, Alarm_Tables::Entries> every_alarm_enabled{};
    every_alarm_enabled.fill(1);
    page->Take_Alarm_Enabled_Table(every_alarm_enabled);
    auto* queues = Message_Queue_Manager::get_Instance();
    const Queue_Handle engine_side = queues->Create_Queue_4096(false, named_objects::Alarm_Details);

    double slowest_ms = 0.0;
    int tick = 0;
    for (auto _ : state) {
        home_test::Settings_State_Steps::Battery_Published(*page, 0, 0, 1, tick % 100);
        alarm_details::Alarm_Details_Message record;
        record.Alarm_Output = 1 + tick % 4;
        record.Alarm_Set = static_cast<std::uint8_t>(tick / 4 % 2 == 0 ? 1 : 0);
        record.Alarm_Type = tick % 5;
        (void)queues->Write_Record60(engine_side, record, 1000);
        (void)queues->Write_Int(engine_side, tick % 72, 1000);
        ++tick;

        const std::uint64_t before = page->Tick().Ticks_Run();
        clock->Advance(40ms);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (page->Tick().Ticks_Run() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        driver.Run_Pending();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        slowest_ms = std::max(slowest_ms, spent.count() * 1000.0);
    }
    state.counters["max_ms"] = slowest_ms;
    state.counters["goal_ms"] = 4.0;
    state.SetLabel("UI-thread time per tick, 36 channels at 8 ms; goal at most 4 ms");
    host.reset();
    page.reset();
    clock.reset();
}
BENCHMARK(BM_Tick_Ui_Thread_Time)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace tick_bench
