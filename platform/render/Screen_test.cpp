// The screen's own drawing: a change is drawn on the next 40 ms tick without anyone asking, and a
// screen on which nothing changes sleeps rather than look on every tick (a battery device that
// wakes for nothing drains its battery).

#include "platform/render/Screen.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/testing/Waiting.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace platform::render::testing {
namespace {

using namespace std::chrono_literals;

std::set<int> Own_Threads() {
    std::set<int> tids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        tids.insert(std::stoi(task.path().filename().string()));
    return tids;
}

// How often a thread of this process has gone to sleep so far.
long Sleeps_Of(int tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

// A watch for wake-ups that must not come: ten ticks long.
constexpr auto Quiet_Watch = 400ms;

using Screen_Test = Page_Fixture;

TEST_F(Screen_Test, An_Unchanged_Screen_Sleeps_And_A_Change_Is_Drawn_By_Itself) {
    Load_Text(R"(<Grid Background="#FF00FF00"><Border x:Name="Corner" Width="100" Height="50"
                   HorizontalAlignment="Left" VerticalAlignment="Top" Background="#FF0000FF"/></Grid>)");
    // The thread sanitizer's runtime starts a thread of its own, which wakes on its own clock, with
    // the first thread the process makes: made here, it is not counted among the screen's.
    std::thread([] {}).join();
    const std::set<int> before = Own_Threads();
    Screen_Options options;
    options.headless = true;
    Screen screen(app.Get_Dispatcher(), page, options);
    std::set<int> added;
    for (int tid : Own_Threads()) {
        if (!before.contains(tid)) added.insert(tid);
    }
    ASSERT_FALSE(added.empty()) << "the screen's ticker";
    // The ticker and whatever threads the drawing libraries keep: all of them stay asleep.
    auto sleeps = [&] {
        long total = 0;
        for (int tid : added) total += std::max(Sleeps_Of(tid), 0L);
        return total;
    };
    EXPECT_EQ(screen.Get_Renderer().Pixels()[0] & 0xFFFFFFu, 0x0000FFu);

    // A screen that wakes on its ticks wakes about ten times in every watch; one that sleeps stays
    // quiet in it. A busy machine can delay the end of the work before the watch (the first
    // drawing, a font library's thread going to sleep): the watch starts once every thread the
    // screen added is asleep, and each may then wake once in it.
    auto all_asleep = [&] {
        for (int tid : added) {
            std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
            std::string line;
            std::getline(stat, line);
            const auto state = line.rfind(") ");
            if (state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'S') return false;
        }
        return true;
    };
    auto expect_asleep = [&](const char* when) {
        ASSERT_TRUE(::platform::testing::Eventually(
            [&] {
                app.Get_Dispatcher().Run_Pending();
                return all_asleep();
            },
            ::platform::testing::Fault_Limit, 5ms))
            << when;
        const long start = sleeps();
        ::platform::testing::Watch_Window(Quiet_Watch);
        app.Get_Dispatcher().Run_Pending();
        EXPECT_LE(sleeps() - start, static_cast<long>(added.size())) << when;
    };
    expect_asleep("nothing changed since the first drawing");

    Get(L"Corner")->Set_Background(app.Create_Solid_Color_Brush(xaml::Color::From_Argb(0xFFFF0000)));
    (void)::platform::testing::Eventually(
        [&] {
            app.Get_Dispatcher().Run_Pending();
            return (screen.Get_Renderer().Pixels()[0] & 0xFFFFFFu) == 0xFF0000u;
        },
        ::platform::testing::Fault_Limit, 5ms);
    EXPECT_EQ(screen.Get_Renderer().Pixels()[0] & 0xFFFFFFu, 0xFF0000u) << "the change was drawn on a tick";
    expect_asleep("the change has been drawn");
}

}  // namespace
}  // namespace platform::render::testing
