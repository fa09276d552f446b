#pragma once

// The touch panel's calibration and the hardware keyboard switch of the device's platform. On the
// device the calibration is a full-screen program of the platform in which the operator touches a
// few crosshairs. Here the window's pointer lands exactly where the frame shows it, so there is
// nothing to calibrate: the call runs the routine installed (none by default) and counts.

#include <cstdint>
#include <functional>

namespace platform::input {

// Runs the calibration; false when the routine installed reports a failure.
[[nodiscard]] bool Touch_Calibrate();
// The routine Touch_Calibrate runs; an empty one restores the default (succeed at once).
void Set_Calibration_Routine(std::function<bool()> routine);
// Calibrations run in this process.
std::uint32_t Calibration_Count();

// Keys typed on a hardware keyboard reach the pages only while it is enabled (the start).
[[nodiscard]] bool Enable_Hardware_Keyboard(bool enable);
bool Hardware_Keyboard_Enabled();

}  // namespace platform::input
