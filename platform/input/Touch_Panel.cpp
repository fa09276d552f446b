#include "platform/input/Touch_Panel.h"

#include <atomic>
#include <mutex>

namespace platform::input {
namespace {

std::mutex routine_lock;
std::function<bool()> routine;
std::atomic<std::uint32_t> calibrations{0};
std::atomic<bool> keyboard_enabled{true};

}  // namespace

bool Touch_Calibrate() {
    std::function<bool()> run;
    {
        std::lock_guard guard(routine_lock);
        run = routine;
    }
    ++calibrations;
    return run ? run() : true;
}

void Set_Calibration_Routine(std::function<bool()> new_routine) {
    std::lock_guard guard(routine_lock);
    routine = std::move(new_routine);
}

std::uint32_t Calibration_Count() { return calibrations.load(); }

bool Enable_Hardware_Keyboard(bool enable) {
    keyboard_enabled = enable;
    return true;
}

bool Hardware_Keyboard_Enabled() { return keyboard_enabled.load(); }

}  // namespace platform::input
