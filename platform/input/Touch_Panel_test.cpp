#include "platform/input/Touch_Panel.h"

#include <gtest/gtest.h>

namespace touch_panel_test {

using namespace platform::input;

TEST(Touch_Panel, CalibrationRunsTheInstalledRoutineOnceACallAndReportsItsOutcome) {
    const std::uint32_t before = Calibration_Count();
    EXPECT_TRUE(Touch_Calibrate()) << "nothing to calibrate: success";
    int runs = 0;
    Set_Calibration_Routine([&] {
        ++runs;
        return false;
    });
    EXPECT_FALSE(Touch_Calibrate());
    EXPECT_EQ(runs, 1);
    Set_Calibration_Routine({});
    EXPECT_TRUE(Touch_Calibrate());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Calibration_Count(), before + 3);
}

TEST(Touch_Panel, TheKeyboardSwitchHoldsItsState) {
    EXPECT_TRUE(Hardware_Keyboard_Enabled());
    EXPECT_TRUE(Enable_Hardware_Keyboard(false));
    EXPECT_FALSE(Hardware_Keyboard_Enabled());
    EXPECT_TRUE(Enable_Hardware_Keyboard(true));
    EXPECT_TRUE(Hardware_Keyboard_Enabled());
}

}  // namespace touch_panel_test
