#pragma once

// The alarm buzzer on the PWM driver "PWM1:" (the same driver carries the touch-screen program's
// backlight and key click under their own codes).

#include "platform/drivers/Stream_Device.h"

class Buzzer_Driver {
public:
    // Opens "PWM1:"; a driver that cannot be opened leaves the empty handle.
    Buzzer_Driver();

    // On (code 1) or off (code 2) with the tone parameter: 14 for tone selector 1 (the alarm engine
    // passes the alarm type, so Low alarms sound differently), 12 otherwise. False only when the
    // driver was not opened; the driver's own answer is not looked at. No reference count: two
    // "on" requests are two requests.
    bool Set(bool b_On, int i32_Tone_Selector);

    static constexpr std::uint32_t u32_Tone_Parameter(int i32_Tone_Selector) {
        return i32_Tone_Selector == 1 ? 14u : 12u;
    }

private:
    platform::Device_Handle h_PWM_Device;
};
