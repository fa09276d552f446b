#pragma once

// The engine's ear for the other programs: it creates the named events they set, registers the
// engine for the settings changes it acts on, stores the device information once and announces
// the engine to the storage program, then one thread waits on the events and runs the action of
// the one signalled (the lowest slot wins when several are set).
//
// The slots are those of the engine's event table. Built so far: the slots whose actions are the
// front-end link's and the engine object's, streaming, the log mode, the coulomb count, the
// calibration relay, the trigger engine's, the alarm list and the alarms' stored enable flags
// (an event without an action, such as "ActiveAlarmAck", is not waited on, so that no
// other program's waiter loses it).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"

class EventListener {
public:
    struct Slot {
        std::size_t u32_Slot;  // position in the engine's event table
        std::wstring_view name;
        void (*action)(std::int32_t);
        std::int32_t i32_Argument = 0;  // the relayed command of a calibration slot
    };

    // Creates the events (a failure ends the construction: nothing registered, no thread, no
    // announcement), starts the thread, registers the notifications, stores the device
    // information and sets "StorageRegisterEvent".
    EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    ~EventListener();

    // The thread; returns only when the listener was not fully built.
    std::uint32_t u32_EventListener_EventListenerThreadProc();

    [[nodiscard]] bool b_Running() const { return static_cast<bool>(h_Listener_Thread); }

    static constexpr std::size_t k_Slot_Count = 41;

private:
    static const std::array<Slot, k_Slot_Count> k_Slots;
    // The kinds of a user's configuration that the engine measures and acts on.
    static constexpr std::array<std::wstring_view, 4> k_Start_Kinds = {
        named_objects::Data_Session_Param_Event, named_objects::Channel_Param_Event,
        named_objects::Trigger_Param_Event, named_objects::Threshold_Param_Event};

    // Once registered: wakes the listener for each of them.
    void Take_Loaded_Configuration();

    std::array<platform::Named_Event, k_Slot_Count> h_Events;
    platform::Thread h_Listener_Thread;
};
