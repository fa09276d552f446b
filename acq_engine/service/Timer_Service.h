#pragma once

// The engine's 40 ms pace: a thread that waits on the event the general-purpose timer "GPT1:"
// sets each period and calls the registered callbacks in slot order. Callbacks run one after the
// other on that thread; one that overruns the period delays the next tick, and ticks that fall
// due meanwhile collapse into one (the event is auto-reset).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/drivers/Driver_Codes.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"

using Timer_Callback = int (*)();

inline constexpr std::size_t k_Timer_Callback_Slots = 10;
inline constexpr std::uint32_t k_Timer_Period_Us = 40000;
inline constexpr int k_Timer_Thread_Priority = 246;
inline constexpr std::wstring_view k_Timer_Device = L"GPT1:";
inline constexpr std::wstring_view k_Timer_Event = L"1msTimer:";

// Filled by the main thread while the timer thread reads it: each slot is one atomic pointer.
extern std::array<std::atomic<Timer_Callback>, k_Timer_Callback_Slots> Timer_Callback_Table;

// Stores the callback in the first empty slot; a full table drops it without notice. The same
// function registered twice takes two slots. There is no removal.
void RegisterCallback(Timer_Callback callback);

// What the timer thread works with; it lives as long as the program (the entry point never
// returns). Constructing it empties the callback table.
struct Timer1ms_Context {
    Timer1ms_Context();

    platform::Device_Handle h_Timer_Device;
    platform::Named_Event h_Timer_Event;
    std::uint32_t u32_Reserved = 0;
    std::unique_ptr<platform::GPT_Timer_Config> p_Timer_Config;
    // The program never stops its timer thread; set, it lets the thread end (an engine made and
    // ended within one process).
    std::atomic<bool> b_Stop_Requested{false};
};

// Opens a timer device; the empty handle on failure.
[[nodiscard]] platform::Device_Handle h_GPT_Open(std::wstring_view device_name);
// Creates (or opens) the auto-reset event and hands its name to the driver (code 1, UTF-16, no
// terminator). The empty event when either step fails.
[[nodiscard]] platform::Named_Event h_GPT_Register_Event(const platform::Device_Handle& device,
                                                         std::wstring_view event_name);
// Code 3 with the 12-byte configuration; false for a null configuration or a refused start.
[[nodiscard]] bool b_GPT_Start_Timer(const platform::Device_Handle& device,
                                     const platform::GPT_Timer_Config* config);

// The timer thread: opens "GPT1:", registers "1msTimer:", starts a 40 ms period and then calls the
// table on every tick, for ever. It ends quietly, with nothing periodic ever running, when the
// device is missing, the event cannot be registered or the start is refused.
void StartTimer1ms(Timer1ms_Context* context);

// Starts StartTimer1ms on its own thread at priority 246 and returns its handle.
platform::Thread Start_Timer1ms_Thread(Timer1ms_Context* context);
