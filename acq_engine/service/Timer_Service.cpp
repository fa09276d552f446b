/*
 * Calls a shared table of callbacks at the pace of a hardware timer. StartTimer1ms opens the
 * device, registers a named event with the driver, starts the timer and then walks the table each
 * time the event is signalled. The event must be registered before the start. The context holds
 * the handles and the stop flag, and constructing one clears the table, so it has to exist before
 * callbacks are registered.
 */
#include "acq_engine/service/Timer_Service.h"

#include <cstring>
#include <vector>

#include "acq_engine/service/Engine_Trace.h"

std::array<std::atomic<Timer_Callback>, k_Timer_Callback_Slots> Timer_Callback_Table{};

// Finding a slot and filling it are separate steps, so this counts on a single registering thread:
// two at once could pick the same slot and lose one callback.
void RegisterCallback(Timer_Callback callback) {
    for (auto& slot : Timer_Callback_Table) {
        if (slot.load() == nullptr) {
            slot.store(callback);
            return;
        }
    }
}

Timer1ms_Context::Timer1ms_Context() {
    for (auto& slot : Timer_Callback_Table) slot.store(nullptr);
}

platform::Device_Handle h_GPT_Open(std::wstring_view device_name) {
    return platform::Open_Device(device_name);
}

platform::Named_Event h_GPT_Register_Event(const platform::Device_Handle& device,
                                           std::wstring_view event_name) {
    auto event = platform::Named_Event::Create_Or_Open(event_name);
    if (!event) return {};
    // The driver takes 16-bit characters, while wchar_t has 32 bits on Linux: the nine characters
    // of "1msTimer:" go out as 18 bytes.
    std::vector<char16_t> name(event_name.begin(), event_name.end());
    if (!platform::Device_Io_Control(device, platform::GPT_IOCTL_REGISTER_EVENT, name.data(),
                                     name.size() * sizeof(char16_t), nullptr, 0)) {
        event.Close();
        return {};
    }
    return event;
}

bool b_GPT_Start_Timer(const platform::Device_Handle& device, const platform::GPT_Timer_Config* config) {
    if (config == nullptr) return false;
    return platform::Device_Io_Control(device, platform::GPT_IOCTL_START, config, sizeof *config, nullptr, 0);
}

void StartTimer1ms(Timer1ms_Context* context) {
    if (context == nullptr) return;
    context->p_Timer_Config =
        std::make_unique<platform::GPT_Timer_Config>(platform::GPT_Timer_Config{0, k_Timer_Period_Us, 2});
    context->h_Timer_Device = h_GPT_Open(k_Timer_Device);
    if (!context->h_Timer_Device) {
        Engine_Trace("AcqEngine: timer device GPT1: cannot be opened; no periodic work");
        return;
    }
    context->h_Timer_Event = h_GPT_Register_Event(context->h_Timer_Device, k_Timer_Event);
    // Without a registered event every wait would fail at once: the thread ends instead of spinning.
    if (!context->h_Timer_Event) {
        Engine_Trace("AcqEngine: timer event cannot be registered; no periodic work");
        return;
    }
    if (!b_GPT_Start_Timer(context->h_Timer_Device, context->p_Timer_Config.get())) {
        Engine_Trace("AcqEngine: timer refused its start; no periodic work");
        return;
    }
    // The bounded wait only lets a stop request end the thread; a tick is never missed by it.
    constexpr platform::Milliseconds Stop_Check_Ms = 1000;
    while (!context->b_Stop_Requested.load()) {
        // A timeout calls nothing and goes back to the stop flag, so a stop is noticed within
        // about a second even without ticks.
        if (context->h_Timer_Event.Wait(Stop_Check_Ms) != platform::Wait_Result::Signalled) continue;
        for (auto& slot : Timer_Callback_Table) {
            if (Timer_Callback callback = slot.load()) (void)callback();
        }
    }
}

// The thread keeps the bare pointer, so the context must outlive it.
platform::Thread Start_Timer1ms_Thread(Timer1ms_Context* context) {
    return platform::Thread::Start([context] { StartTimer1ms(context); }, k_Timer_Thread_Priority);
}
