/*
 * Switches the buzzer by sending the PWM driver an on or off code, with the tone value as its four
 * input bytes, over the handle opened at construction.
 */
#include "acq_engine/service/Buzzer_Driver.h"

#include "platform/drivers/Driver_Codes.h"

Buzzer_Driver::Buzzer_Driver() : h_PWM_Device(platform::Open_Device(L"PWM1:")) {}

bool Buzzer_Driver::Set(bool b_On, int i32_Tone_Selector) {
    if (!h_PWM_Device) return false;
    std::uint32_t u32_Tone = u32_Tone_Parameter(i32_Tone_Selector);
    (void)platform::Device_Io_Control(h_PWM_Device,
                                      b_On ? platform::PWM_IOCTL_BUZZER_ON : platform::PWM_IOCTL_BUZZER_OFF,
                                      &u32_Tone, sizeof u32_Tone, nullptr, 0);
    return true;
}
