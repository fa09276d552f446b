// A touch to the frame that shows its result: every page opener of the home toolbar (and of its
// settings and views pop-ups) and every tab of the device settings, touched through the input
// router on the home page of a logged-in device, until the renderer has drawn the frame that
// shows the page. Goal: at most 30 ms beyond the waits the opener prescribes on the UI thread
// (the 100 ms steps of the openers, resets and reloads), for every opener.
//   build/release/bin/touch_to_frame_bench
// Each iteration loads the home page afresh, brings it to where the opener's button is shown
// (untimed), draws it, then times the press and release on the button, the UI thread's pending
// work and the frame. The waits are the UI thread's sleeps on that path, found by standing in
// for the C library's sleep calls in this program.
// Counters (means over the iterations): "frame_ms" touch to frame, "wait_ms" the time slept,
// "overhead_ms" their difference against "goal_ms".

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/fs/File_System.h"
#include "platform/registry/Registry.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/testing/Home_Page_Host.h"

// ---- The UI thread's sleeps ----
// The platform's Sleep ends in nanosleep (or clock_nanosleep), as any sleep of the standard
// library does; this program's own definitions come first, time the UI thread's and pass every
// call on.

namespace {

std::atomic<pthread_t> ui_thread{};
std::atomic<bool> counting{false};
std::atomic<long long> slept_ns{0};

bool On_Ui_Thread() { return counting.load() && pthread_equal(pthread_self(), ui_thread.load()) != 0; }

long long Now_Ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
    using Real = int (*)(const struct timespec*, struct timespec*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "nanosleep"));
    if (!On_Ui_Thread()) return real(request, remaining);
    const long long start = Now_Ns();
    const int result = real(request, remaining);
    slept_ns += Now_Ns() - start;
    return result;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request,
                               struct timespec* remaining) {
    using Real = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_nanosleep"));
    if (!On_Ui_Thread()) return real(clock, flags, request, remaining);
    const long long start = Now_Ns();
    const int result = real(clock, flags, request, remaining);
    slept_ns += Now_Ns() - start;
    return result;
}

namespace touch_to_frame_bench {

using namespace platform::xaml;

// An opener: the touches that bring its button into view (untimed), then the button touched.
struct Opener {
    const char* label;
    std::vector<const wchar_t*> before;
    const wchar_t* button;
};

const std::vector<Opener>& Openers() {
    static const std::vector<Opener> openers{
        // The home toolbar.
        {"Add Ch.", {}, L"Home_AddChannel"},
        {"Ch. List", {}, L"Home_ChannelList"},
        {"Stored Files", {}, L"Home_StoredFiles"},
        {"Help", {}, L"Home_Help"},
        {"Annotate", {}, L"Home_Annotate"},
        {"Views pop-up", {}, L"Home_Views"},
        {"Settings pop-up", {}, L"Home_Settings"},
        // The views pop-up.
        {"Waveform", {L"Home_Views", L"Digital", L"Home_Views"}, L"Waveform"},
        {"Waveform and legend", {L"Home_Views"}, L"WaveformTable"},
        {"Statistics table", {L"Home_Views"}, L"Table"},
        {"Statistics boxes", {L"Home_Views"}, L"Digital"},
        // The settings pop-up.
        {"Trigger settings", {L"Home_Settings"}, L"TriggerSetting"},
        {"Alarm settings", {L"Home_Settings"}, L"AlarmSetting"},
        {"Data session settings", {L"Home_Settings"}, L"DataSessionSetting"},
        {"Device settings", {L"Home_Settings"}, L"DeviceSetting"},
        // The device settings' tabs (the language tab is open first). Display and Calibrate Screen
        // are never shown.
        {"Tab Language",
         {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_About"},
         L"DeviceSettings_Language"},
        {"Tab Screen Options", {L"Home_Settings", L"DeviceSetting"}, L"DeviceSettings_ScreenOptions"},
        {"Tab Communication", {L"Home_Settings", L"DeviceSetting"}, L"DeviceSettings_Communication"},
        {"Tab Diagnostics", {L"Home_Settings", L"DeviceSetting"}, L"DeviceSettings_Diagnostics"},
        {"Tab User Management", {L"Home_Settings", L"DeviceSetting"}, L"DeviceSettings_UserManagement"},
        {"Tab About", {L"Home_Settings", L"DeviceSetting"}, L"DeviceSettings_About"},
    };
    return openers;
}

// One device root for the process, its administrator logged in with his settings folder.
const char* Prepare_Device() {
    static platform::testing::Temp_Device_Root root;
    static const char* error = []() -> const char* {
        if (!platform::registry::Provision()) return "no registry";
        auto* mapper = Configuration_Setting_Mapper::get_Instance();
        if (mapper->User_Login(L"kavri", L"brisk") != 0) return "the administrator cannot log in";
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        const std::wstring config = L"/NANDFlash/0409/Profiles/kavri/Config";
        for (std::size_t end = 1; end <= config.size(); ++end) {
            if (end != config.size() && config[end] != L'/') continue;
            const std::wstring part = config.substr(0, end);
            if (platform::fs::Get_File_Attributes(part) == platform::fs::Invalid_Attributes &&
                !platform::fs::Create_Directory(part))
                return "the settings folder cannot be made";
        }
        Param_Store::Configuration_Manager::setCurrentPath(config);
        (void)mapper->Initialize_Channel();
        (void)mapper->Initialize_Alarm();
        return nullptr;
    }();
    return error;
}

struct Home_Screen {
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    std::unique_ptr<platform::render::Renderer> renderer;
    std::unique_ptr<platform::render::Input_Router> input;

    // Logged in as the guest, or as the built-in administrator where the opener is his alone.
    const char* Load(bool administrator) {
        if (const char* failed = home_testing::Load_Program_Resources(app)) return failed;
        if (!home_testing::Show_Home_Page(app, page, host)) return "the home page cannot be loaded";
        renderer = std::make_unique<platform::render::Renderer>(800, 480, nullptr);
        input = std::make_unique<platform::render::Input_Router>(*renderer, page);
        // "Login as Guest", or the administrator's log-in typed: the home screen with its toolbar
        // out.
        Test_Driver driver(page);
        if (!administrator) {
            if (!driver.Click(L"CancelLogin")) return "the log-in is refused";
        } else {
            if (!driver.Type(L"Login_Username", L"kavri") || !driver.Type(L"Login_Password", L"brisk") ||
                !driver.Click(L"Login"))
                return "the log-in is refused";
            // A log-in that opens a session shows the loading screen over the home screen first.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            do {
                Settle();
                if (driver.State(L"LoadingScreenState") == L"NotLoading") break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } while (std::chrono::steady_clock::now() < end);
            if (driver.State(L"LoadingScreenState") != L"NotLoading") return "the loading screen stays";
        }
        Settle();
        return nullptr;
    }

    void Settle() {
        Test_Driver(page).Run_Pending();
        renderer->Render(*page);
    }

    std::size_t Frame_Hash() const {
        const auto* pixels = reinterpret_cast<const char*>(renderer->Pixels());
        return std::hash<std::string_view>{}(
            std::string_view(pixels, static_cast<std::size_t>(renderer->Stride()) * 480));
    }

    // A press and release at the middle of the element as the screen shows it.
    bool Touch(const wchar_t* name) {
        const auto element = Test_Driver(page).Find(name);
        const platform::render::Node* node = element ? renderer->Get_Layout().Find(element.get()) : nullptr;
        if (!node || !node->visible || node->bounds.Empty()) return false;
        const Point middle{node->bounds.x + node->bounds.width / 2, node->bounds.y + node->bounds.height / 2};
        input->Pointer_Down(middle);
        input->Pointer_Up(middle);
        return true;
    }

    ~Home_Screen() {
        input.reset();
        host.reset();
        page.reset();
    }
};

void BM_Touch_To_Frame(benchmark::State& state) {
    if (const char* error = Prepare_Device()) {
        state.SkipWithError(error);
        return;
    }
    const Opener& opener = Openers()[static_cast<std::size_t>(state.range(0))];
    ui_thread = pthread_self();
    double frame_ms = 0, wait_ms = 0, worst_overhead_ms = 0;
    std::int64_t touches = 0;
    for (auto _ : state) {
        Home_Screen screen;
        if (const char* error =
                screen.Load(std::wstring_view(opener.button) == L"DeviceSettings_UserManagement")) {
            state.SkipWithError(error);
            break;
        }
        bool shown = true;
        for (const wchar_t* step : opener.before) {
            shown = shown && screen.Touch(step);
            screen.Settle();
        }
        screen.renderer->Render(*screen.page);
        const std::size_t before = screen.Frame_Hash();
        if (!shown) {
            state.SkipWithError("a button on the way to the opener is not shown");
            break;
        }
        slept_ns = 0;
        counting = true;
        const auto start = std::chrono::steady_clock::now();
        const bool touched = screen.Touch(opener.button);
        // The router draws the frame after the release; the UI thread's pending work may change
        // it once more.
        Test_Driver(screen.page).Run_Pending();
        screen.renderer->Render(*screen.page);
        const auto end = std::chrono::steady_clock::now();
        counting = false;
        const bool drawn = screen.Frame_Hash() != before;
        if (!touched || !drawn) {
            state.SkipWithError(touched ? "the touch changed nothing on the screen"
                                        : "the opener's button is not shown");
            break;
        }
        const double frame = std::chrono::duration<double, std::milli>(end - start).count();
        const double wait = static_cast<double>(slept_ns.load()) / 1e6;
        state.SetIterationTime(frame / 1000.0);
        frame_ms += frame;
        wait_ms += wait;
        worst_overhead_ms = std::max(worst_overhead_ms, frame - wait);
        ++touches;
    }
    if (touches == 0) return;
    const double n = static_cast<double>(touches);
    state.counters["frame_ms"] = frame_ms / n;
    state.counters["wait_ms"] = wait_ms / n;
    state.counters["overhead_ms"] = (frame_ms - wait_ms) / n;
    state.counters["overhead_max_ms"] = worst_overhead_ms;
    state.counters["goal_ms"] = 30.0;
    state.SetLabel(opener.label);
}
BENCHMARK(BM_Touch_To_Frame)
    ->ArgName("opener")
    ->DenseRange(0, static_cast<int>(Openers().size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace touch_to_frame_bench

BENCHMARK_MAIN();
