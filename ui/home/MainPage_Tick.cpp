// The home screen's 40 ms tick: every step in its order, on the timer's own thread. The tick
// counts, reads its queues without waiting (the self-test queue at most 1 ms) and decides; what
// it decided for the elements goes to the UI thread as one action per tick.

#include "ui/home/MainPage_Tick.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/Alarm_Details.h"
#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Dispatcher.h"
#include "ui/core/Brightness_Control.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Visible;
using platform::xaml::Dispatcher;
using platform::xaml::Element;
using platform::xaml::Succeeded;

namespace {

constexpr auto Update_Period = std::chrono::milliseconds(40);
constexpr int Tick_Ms = 40;
// The battery monitor steps once a minute (the first step 5 s after the tick starts, Tick_State).
constexpr int Battery_Step_Ms = 60000;
// The clock moves on every 25th tick: once a second.
constexpr int Clock_Ticks = 24;
constexpr platform::Milliseconds Self_Test_Read_Wait_Ms = 1;

using Ui_Action = std::function<void(MainPage&)>;
thread_local std::vector<Ui_Action>* t_tickActions = nullptr;

void Post_To_Page(MainPage& page, std::function<void(MainPage&)> action) {
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr) {
        action(page);
        return;
    }
    std::weak_ptr<Element> self = page.weak_from_this();
    (void)dispatcher->Post([self, action = std::move(action)] {
        if (auto alive = std::static_pointer_cast<MainPage>(self.lock())) action(*alive);
    });
}

void Post_Or_Run(MainPage& page, std::function<void(MainPage&)> action) {
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher != nullptr && dispatcher->Is_Ui_Thread()) {
        action(page);
    } else {
        Post_To_Page(page, std::move(action));
    }
}

// UI thread: the page in the visual host runs every step of the tick once it has its graph. The
// page that was there before runs none from then on: one page's tick drives the screen.
void Look_Up_Page(MainPage& page, Tick_State& tick) {
    const std::shared_ptr<MainPage> before = g_pMainPage.lock();
    if (Succeeded(MainPage::Refresh_MainPage_Pointer()) && g_pMainPage.lock().get() == &page) {
        if (before && before.get() != &page) before->Leave_Host();
        tick.inHost.store(true);
        if (page.Sub<::Graph>()) tick.hasGraph.store(true);
    }
}

void Drop_Alarm_Message(Tick_State& tick, const char* why) {
    tick.alarmDropped.fetch_add(1);
    platform::trace::Debug_Output(std::string("KAVRIui: alarm message dropped: ") + why);
}

// One message of "Alarm_Details" per tick: a 60-byte record, then its 4-byte position. A record
// whose position has not come yet waits for it; a second record in its place means the position
// was lost, and the older record is dropped rather than mixed with the newer one.
void Take_Alarm_Message(MainPage& page, Tick_State& tick) {
    const auto& queue = page.Queues().hAlarmDetailsQueue;
    if (!queue || !*queue) return;
    // Any message the queue can hold fits, so a stray long one is taken off, not stuck on.
    tick.alarmBuffer.resize(std::max<std::size_t>(queue->Max_Message_Size(), sizeof tick.alarmDetails));
    std::size_t got = 0;
    if (!tick.alarmRecordPending) {
        if (queue->Read(tick.alarmBuffer.data(), tick.alarmBuffer.size(), 0, &got) !=
            platform::Msg_Queue_Result::Done)
            return;
        if (got != sizeof tick.alarmDetails) {
            Drop_Alarm_Message(tick, "a record of the wrong size");
            return;
        }
        std::memcpy(&tick.alarmDetails, tick.alarmBuffer.data(), sizeof tick.alarmDetails);
        tick.alarmRecordPending = true;
    }
    if (queue->Read(tick.alarmBuffer.data(), tick.alarmBuffer.size(), 0, &got) !=
        platform::Msg_Queue_Result::Done)
        return;
    if (got == sizeof tick.alarmDetails) {
        Drop_Alarm_Message(tick, "a record without its position");
        std::memcpy(&tick.alarmDetails, tick.alarmBuffer.data(), sizeof tick.alarmDetails);
        return;
    }
    tick.alarmRecordPending = false;
    if (got != sizeof tick.alarmEntryIndex) {
        Drop_Alarm_Message(tick, "a position of the wrong size");
        return;
    }
    std::memcpy(&tick.alarmEntryIndex, tick.alarmBuffer.data(), sizeof tick.alarmEntryIndex);
    const std::int32_t output = tick.alarmDetails.Alarm_Output;
    if (output == 0) return;  // an alarm without an output shows on no indicator
    if (output < 1 || output > 4 || tick.alarmEntryIndex < 0 || tick.alarmEntryIndex > 71) {
        char text[96];
        std::snprintf(text, sizeof text, "output %d, entry %d out of range", static_cast<int>(output),
                      static_cast<int>(tick.alarmEntryIndex));
        Drop_Alarm_Message(tick, text);
        return;
    }
    (void)page.Update_Alarm_Indication(output - 1, tick.alarmDetails.Alarm_Set, tick.alarmDetails.Alarm_Type,
                                       tick.alarmDetails.Latch, tick.alarmEntryIndex);
}

}  // namespace

namespace home_tick {

void On_Ui(MainPage& page, std::function<void(MainPage&)> action) {
    if (t_tickActions != nullptr) {
        t_tickActions->push_back(std::move(action));
        return;
    }
    Post_Or_Run(page, std::move(action));
}

}  // namespace home_tick

bool MainPage::Start_Update_Timer() {
    Clear_Alarm_Indication();
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || update_timer_.Running()) return false;

    {
        // A tick run by a direct call before the timer starts must not leave its counts to the timer's.
        std::lock_guard one_tick(tick_.lock);
        tick_.batteryIntervalMs = Tick_State::Battery_First_Count_Ms;
        tick_.clockTicks = 0;
        tick_.alarmRecordPending = false;
    }
    // A page that starts its tick takes the screen over from the one found before.
    if (const auto shown = g_pMainPage.lock(); shown && shown.get() != this) shown->Leave_Host();
    tick_.inHost.store(false);
    tick_.hasGraph.store(false);
    // Looked up on the UI thread before the first tick comes, so that the first tick already
    // runs every step.
    tick_.lookupPosted.store(true);
    Post_To_Page(*this, [](MainPage& page) {
        Look_Up_Page(page, page.tick_);
        page.tick_.lookupPosted.store(false);
    });

    if (!m_BatteryMonitor)
        m_BatteryMonitor =
            std::make_unique<BattProcess>(battery_status_, connection_.remoteLinkActive, backlight_);
    if (!queues_.hDiagnosticsProgressQueue) {
        // The self-test program's own limits, whichever side comes first.
        platform::Msg_Queue_Options options;
        options.flags = platform::Msg_Queue_Allow_Broken;
        options.max_messages = named_objects::Diagnostics_Progress_Max_Messages;
        options.max_message_size = sizeof(named_objects::Diagnostics_Progress_Message);
        options.read_access = true;
        auto queue = platform::Msg_Queue::Create_Or_Open(named_objects::Diagnostics_Progress, options);
        if (queue)
            queues_.hDiagnosticsProgressQueue = std::make_shared<platform::Msg_Queue>(std::move(queue));
    }
    // The destructor stops the timer before anything the tick uses goes away.
    return update_timer_.Start(Update_Period, [this] { Update_Timer_Tick(); });
}

void MainPage::Stop_Update_Timer() { update_timer_.Stop(); }

void MainPage::Leave_Host() {
    tick_.inHost.store(false);
    tick_.hasGraph.store(false);
}

namespace {

// The page in the visual host: looked up on the UI thread, posted there once at a time. The
// posted look-up runs only while the page lives, and the tick state lives with the page.
void Find_Page(MainPage& page, Tick_State& tick) {
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
        Look_Up_Page(page, tick);
    } else if (!tick.lookupPosted.exchange(true)) {
        Post_To_Page(page, [&tick](MainPage& found) {
            Look_Up_Page(found, tick);
            tick.lookupPosted.store(false);
        });
    }
}

void Step_Battery_And_Clock(MainPage& page, Tick_State& tick) {
    // 3. Battery.
    tick.batteryIntervalMs += Tick_Ms;
    if (tick.batteryIntervalMs >= Battery_Step_Ms) {
        if (BattProcess* monitor = page.Battery_Monitor()) (void)monitor->Update_Status();
        tick.batteryIntervalMs = 0;
    }
    // 4. Battery icon; the tick has no use for the two values.
    int percent = 0;
    int adapter = 0;
    (void)page.Update_Battery_Icon(percent, adapter);
    // 5. Clock.
    if (tick.clockTicks == Clock_Ticks) {
        (void)page.Update_Date_Time();
        tick.clockTicks = 0;
    } else {
        ++tick.clockTicks;
    }
}

void Step_Live_View(MainPage& page) {
    // 8. Time axis of the live graph: decided here, the labels written on the UI thread.
    if (page.View().Graph_View_Active() == 1) {
        const bool sample_due = page.Live_View().Live_Update_Due();
        if (const int direction = page.Update_Time_Axis(sample_due); direction != 0)
            home_tick::On_Ui(page,
                             [direction](MainPage& ui) { (void)ui.Update_Time_Axis_Labels(direction); });
    }
    // 9. Live values, once a sample interval. The rows and the stored-file list are the UI
    // thread's, so the update looks at them there; with no value come in there is nothing to
    // show, and the UI thread is not woken for it.
    if (page.Step_Live_Clock(Tick_Ms)) {
        if (page.Display_Data().Has_Values()) {
            home_tick::On_Ui(page, [](MainPage& ui) { ui.Take_Live_Update(); });
        } else {
            page.Clear_Samples_Per_Update();
        }
    }
}

void Step_Self_Test(MainPage& page) {
    // No message leaves the last one in place: it is shown again.
    const bool new_message = page.Read_Self_Test_Message(Self_Test_Read_Wait_Ms);
    home_tick::Show_Self_Test_Progress(page, new_message);
}

// On the UI thread: the next slide while the slide show runs over a visible graph or statistics.
void Advance_Visible_Slide_Show(MainPage& page) {
    const bool statistics_table_shown =
        page.Sub<::Statistics>() && page.Sub<::Statistics>()->Is_Table_Shown();
    const bool graph_shown =
        (page.Sub<::Graph>() && page.Sub<::Graph>()->Is_Grid_Shown()) || Visible(page.Sub<::Graph>());
    if (page.Countdowns().Slide_Show_On() == 1 && page.View().Graph_View_Active() == 1 &&
        (graph_shown || statistics_table_shown || Visible(page.Sub<::Statistics>()))) {
        (void)page.Advance_Slide_Show();
    }
}

}  // namespace

void MainPage::Update_Timer_Tick() {
    std::unique_lock one_tick(tick_.lock);
    const std::int64_t started = platform::Monotonic_Ns();
    std::vector<Ui_Action> actions;
    t_tickActions = &actions;

    // 1. and 2.
    if (!tick_.hasGraph.load()) Find_Page(*this, tick_);
    if (tick_.hasGraph.load()) {
        Step_Battery_And_Clock(*this, tick_);  // 3. to 5.
        // 7. Review: one block of the log being opened.
        Load_Review_Block();
        Step_Live_View(*this);  // 8. and 9.
        // 10. Self-test progress.
        if (Self_Test().Diagnostics_Running() == 1) Step_Self_Test(*this);
        // 11. Slide show: which views are visible is the UI thread's to read.
        if (countdowns_.isSlideShowOn.load() == 1 && View().Graph_View_Active() == 1) {
            home_tick::On_Ui(*this, Advance_Visible_Slide_Show);
        }
        // 12. Countdowns.
        if (!review_.Log_Loading()) (void)Update_Countdowns();
        // 13. Backlight.
        (void)backlight_.Inactivity_Tick();
    }
    // 15. Alarm messages, also before the page has its graph.
    if (tick_.inHost.load()) Take_Alarm_Message(*this, tick_);

    t_tickActions = nullptr;
    // The actions may run here (on the UI thread), and one that ends the page stops the timer,
    // which waits for a tick of the timer's thread: no tick may be held up then.
    one_tick.unlock();
    if (!actions.empty()) {
        // Posted, or run here when the tick was called on the UI thread itself.
        Post_Or_Run(*this, [actions = std::move(actions)](MainPage& page) {
            for (const Ui_Action& action : actions) action(page);
        });
    }
    tick_.lastTickStartNs.store(started);
    tick_.ticksRun.fetch_add(1);
}
