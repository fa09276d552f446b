#pragma once

// The display backlight, the key click and the device's power state. Counts the user's
// inactivity in 40 ms ticks of the home screen: a device that nobody is logged in to goes idle
// after 60 s without a touch and switches itself off after 300 s, unless it is on the power
// adapter, connected to a remote application, or armed or logging.
//
// One object exists, a member of the home screen page, which hands it to its battery monitor and
// to the screen-options page; it opens the backlight on the device root current when the page is
// made. The program's start runs the power-up (Power_Up) once, before the home screen is made.
//
// Threads: the home screen's timer thread ticks it, touches wake it on the UI thread and the
// event thread, the setters come from all three. Every field is an atomic word.

#include <atomic>
#include <cstdint>

#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/power/Power.h"

enum BRIGHTNESS_STATE : std::int32_t {
    BRIGHTNESS_DIMMED = 0,          // the backlight at its dimmed level (also the start)
    BRIGHTNESS_IDLE_REQUESTED = 1,  // the user-idle power state requested
    BRIGHTNESS_ACTIVE = 2,
};

class Brightness_Control {
public:
    static constexpr std::int32_t Dimmed_Level = 40;
    static constexpr std::int32_t Tick_Ms = 40;
    static constexpr std::int32_t Idle_Time_Ms = 60000;
    static constexpr std::int32_t Switch_Off_Time_Ms = 300000;

    // The display's power-up as the program starts: requests user idle, waits 500 ms, requests
    // on, waits 100 ms. It needs no object, only the power manager.
    static void Power_Up();

    // Opens "PWM1:"; the start values (dimmed, level 100, nobody logged in).
    Brightness_Control();
    Brightness_Control(const Brightness_Control&) = delete;
    Brightness_Control& operator=(const Brightness_Control&) = delete;

    // Sends the level to the backlight and, unless dimmed, keeps it as the level a wake-up
    // restores. 1 (a driver refusal is not reported).
    int Set_Brightness(std::int32_t level);
    // Sends the key-click value (the key-sound list's index). 1.
    int Set_Key_Sound(std::int32_t value);
    // Requests user idle; with `shutdown` signals "Turn_Off_Device". While armed, logging or
    // connected to a remote application the inactivity count starts over. 1.
    int Enter_Idle(bool shutdown);
    // Requests on; restores the kept backlight level unless already active; the inactivity
    // count starts over. 1.
    int Wake_Up();
    // Dims the backlight (level 40, the kept level stays) and marks nobody logged in. 1.
    int b_Put_BackLight_In_Idle_Mode();
    // One 40 ms tick of the inactivity rule, after the ticks of the time a bench let pass
    // (platform::power::Add_Bench_Idle_Time). 1.
    int Inactivity_Tick();

    void Set_Logged_Out(bool logged_out) { is_Logged_Out = logged_out ? 1 : 0; }
    // 0 free running, 1 armed, 2 logging.
    void Set_Log_Mode(std::int32_t mode) { log_mode_ = mode; }
    void Set_Adapter_Detected(bool detected) { adapter_detected_ = detected ? 1 : 0; }
    void Set_PC_App_Connected(bool connected) { pc_app_connected_ = connected ? 1 : 0; }

    BRIGHTNESS_STATE Get_State() const { return static_cast<BRIGHTNESS_STATE>(state_.load()); }
    std::int32_t Get_Brightness_Level() const { return brightness_level; }
    std::int32_t Get_Inactivity_Time() const { return inactivity_ms_; }

private:
    platform::Device_Handle hPWM;
    std::atomic<std::int32_t> state_{BRIGHTNESS_DIMMED};
    std::atomic<std::int32_t> brightness_level{100};
    std::atomic<std::int32_t> inactivity_ms_{0};
    std::atomic<std::uint8_t> is_Logged_Out{1};
    std::atomic<std::int32_t> log_mode_{0};
    std::atomic<std::uint8_t> adapter_detected_{0};
    std::atomic<std::uint8_t> pc_app_connected_{0};
    platform::Named_Event turn_off_device_;
    platform::power::Bench_Idle_Time bench_idle_;

    void Inactivity_Step();
};
