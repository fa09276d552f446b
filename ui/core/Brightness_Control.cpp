#include "ui/core/Brightness_Control.h"

#include <string>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "platform/power/Power.h"

namespace {

void Request_Power_State(std::uint32_t state) {
    (void)platform::power::Set_System_Power_State(L"", state, platform::power::Power_Force);
}

bool Armed_Or_Logging(std::int32_t mode) { return mode == 1 || mode == 2; }

}  // namespace

void Brightness_Control::Power_Up() {
    Request_Power_State(platform::power::Power_State_User_Idle);
    platform::Sleep(500);
    Request_Power_State(platform::power::Power_State_On);
    platform::Sleep(100);
}

Brightness_Control::Brightness_Control()
    : hPWM(platform::Open_Device(L"PWM1:")),
      turn_off_device_(platform::Named_Event::Create_Or_Open(named_objects::Turn_Off_Device)) {}

int Brightness_Control::Set_Brightness(std::int32_t level) {
    const auto value = static_cast<std::uint32_t>(level);
    (void)platform::Device_Io_Control(hPWM, platform::PWM_IOCTL_BACKLIGHT, &value, sizeof value, nullptr, 0);
    // While dimmed the level sent is not the user's: the one to restore stays.
    if (state_ != BRIGHTNESS_DIMMED) brightness_level = level;
    return 1;
}

int Brightness_Control::Set_Key_Sound(std::int32_t value) {
    const auto code = static_cast<std::uint32_t>(value);
    (void)platform::Device_Io_Control(hPWM, platform::PWM_IOCTL_KEY_CLICK, &code, sizeof code, nullptr, 0);
    return 1;
}

int Brightness_Control::Enter_Idle(bool shutdown) {
    state_ = BRIGHTNESS_IDLE_REQUESTED;
    Request_Power_State(platform::power::Power_State_User_Idle);
    if (Armed_Or_Logging(log_mode_) || pc_app_connected_ != 0) inactivity_ms_ = 0;
    if (shutdown) (void)turn_off_device_.Set();
    return 1;
}

int Brightness_Control::Wake_Up() {
    Request_Power_State(platform::power::Power_State_On);
    if (state_ != BRIGHTNESS_ACTIVE) (void)Set_Brightness(brightness_level);
    state_ = BRIGHTNESS_ACTIVE;
    inactivity_ms_ = 0;
    return 1;
}

int Brightness_Control::b_Put_BackLight_In_Idle_Mode() {
    state_ = BRIGHTNESS_DIMMED;
    (void)Set_Brightness(Dimmed_Level);
    inactivity_ms_ = 0;
    is_Logged_Out = 1;
    return 1;
}

int Brightness_Control::Inactivity_Tick() {
    for (std::uint32_t passed = bench_idle_.Take() / Tick_Ms; passed > 0; --passed) Inactivity_Step();
    Inactivity_Step();
    return 1;
}

void Brightness_Control::Inactivity_Step() {
    const std::int32_t elapsed = inactivity_ms_ += Tick_Ms;
    const bool nobody_logged_in = is_Logged_Out != 0;
    const bool powered_or_linked = adapter_detected_ != 0 || pc_app_connected_ != 0;
    if (elapsed == Idle_Time_Ms) {
        if (nobody_logged_in && state_ != BRIGHTNESS_IDLE_REQUESTED && !powered_or_linked)
            (void)Enter_Idle(false);
    } else if (elapsed == Switch_Off_Time_Ms && nobody_logged_in) {
        if (!powered_or_linked && !Armed_Or_Logging(log_mode_)) {
            (void)Enter_Idle(true);
        } else {
            inactivity_ms_ = 0;
        }
    }
}
