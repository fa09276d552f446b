// The writing process of the area access test (settings/Area_Access_test.cpp). Arguments: the
// settings folder, the kind's name and the access (reload, edit or delete), as
// settings/testing/Area_Access_Cases.h gives them. Says "ready", then makes the access's steps
// one after the other, counting them into the progress area, until the stop event is set; then
// says "done <steps>".
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Shared_Area.h"
#include "settings/testing/Area_Access_Cases.h"

int main(int argc, char** argv) {
    using namespace Param_Store::testing::area_access;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3) return 2;
    Param_Store::Configuration_Manager::setCurrentPath(platform::From_Utf8(args[0]));
    Step step;
    Param_Store::Configuration_Manager manager;
    for (const auto& kind : Kinds_A_PC_Writes()) {
        if (kind.name != args[1]) continue;
        for (Access access : {Access::Reload, Access::Edit, Access::Delete}) {
            if (Name_Of(access) == args[2]) step = kind.steps(access);
        }
        // The areas mapped as the programs map them before they change them.
        (void)kind.read(manager);
    }
    if (!step) return 3;
    auto progress = platform::Shared_Area::Create_Or_Open(Progress_Area, sizeof(std::uint32_t));
    auto stop = platform::Named_Event::Create_Or_Open(Stop_Event);
    if (!progress || !stop) return 4;
    auto& steps = *static_cast<std::uint32_t*>(progress.Data());
    std::puts("ready");
    std::fflush(stdout);
    std::uint32_t made = 0;
    while (stop.Wait(0) != platform::Wait_Result::Signalled) {
        step(manager, static_cast<int>(made));
        std::atomic_ref<std::uint32_t>(steps).store(++made, std::memory_order_release);
    }
    std::printf("done %u\n", made);
    std::fflush(stdout);
    return 0;
}
