#pragma once

// Whether the acquisition engine publishes its live data for a PC ("ChannelData"): one value that
// crosses programs, not a pair of events. The server writes it under "Data_Acq_State_Mutex" and
// then sets "Data_Acq_Change"; the engine, woken, reads the value. However late the engine wakes
// and however many writes came meanwhile, it ends on the last value written: two events, one to
// start and one to stop, taken lowest first when both were pending, left it publishing for a
// cable already pulled.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

namespace data_acq {

// "Data_Acq_State", 8 bytes; a new area is zeros: nobody wants the stream.
struct Stream_State {
    std::uint32_t wanted = 0;   // 1 while a link streams, 0 otherwise
    std::uint32_t changes = 0;  // writes so far, wrapping; tells a reader that one came
};
static_assert(sizeof(Stream_State) == 8);
static_assert(offsetof(Stream_State, changes) == 4);

// Wait of either program for the mutex, in milliseconds, before it traces that it still waits;
// neither holds it for more than one copy of the record.
inline constexpr std::uint32_t k_Mutex_Wait_Ms = 300;

class Stream {
public:
    // Creates or opens the area, its mutex and the event; an empty object when one cannot be had.
    [[nodiscard]] static Stream Open();
    explicit operator bool() const { return area_ && mutex_ && changed_; }

    // Stores the value, then sets the event; a mutex held long is waited for, never given up, so
    // no change is lost. False only when the record or its mutex cannot be had at all.
    [[nodiscard]] bool Write(bool wanted);
    // The record as last written, waited for as a write is; none when it cannot be had at all.
    [[nodiscard]] std::optional<Stream_State> Read();
    // The event a reader waits on.
    platform::Named_Event& Changed() { return changed_; }

private:
    platform::Named_Mutex_Lock Hold(const char* who);

    platform::Shared_Area area_;
    platform::Named_Mutex mutex_;
    platform::Named_Event changed_;
};

}  // namespace data_acq
