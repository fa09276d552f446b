#pragma once

// A state that crosses programs: one value in a named area, written under its named mutex, and one
// event set after each write that says "changed". The reader, woken, reads the value: however late
// it wakes and however many writes came meanwhile, it ends on the last value written, and the
// order in which events are served carries nothing.
//
// Both sides hold the mutex through the kernel layer's waiting lock (platform/kernel/Waiting_Lock.h):
// a holder slow on a loaded machine is waited for, and the wait traced, so no write is lost and no
// reader stays on an old value; a side fails only when the state's objects cannot be had at all,
// and says so.
//
// The writer and the reader each hold their object for as long as they run, so that a value
// written before the reader opened it is still there when the reader reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

namespace shared_state {

// The area's layout, 8 bytes; a new area is zeros.
struct Record {
    std::uint32_t value = 0;    // the state; what each value means is given with its names below
    std::uint32_t changes = 0;  // writes so far, wrapping; tells a reader that one came
};
static_assert(sizeof(Record) == 8);
static_assert(offsetof(Record, value) == 0);
static_assert(offsetof(Record, changes) == 4);

// Wait of either side for the mutex, in milliseconds, before it traces that it still waits (and
// waits on); nobody holds it for more than one copy of the record.
inline constexpr std::uint32_t k_Mutex_Wait_Ms = 300;

struct Names {
    std::wstring_view area;
    std::wstring_view mutex;
    std::wstring_view changed;
};

// Whether the acquisition engine publishes its live data for a PC ("ChannelData"), written by the
// server's session while any link streams. A new area: nobody wants the stream.
inline constexpr Names Data_Acq{named_objects::Data_Acq_State, named_objects::Data_Acq_State_Mutex,
                                named_objects::Data_Acq_Change};
inline constexpr std::uint32_t Stream_Not_Wanted = 0;
inline constexpr std::uint32_t Stream_Wanted = 1;

// The network (Modbus/TCP) link of the server, read by the touch-screen program, which blocks
// channel editing and keeps the device on while it is open. A new area: no link.
inline constexpr Names Remote_Link{named_objects::Remote_Link_State, named_objects::Remote_Link_State_Mutex,
                                   named_objects::Remote_Link_Change};
inline constexpr std::uint32_t Remote_Link_Closed = 0;
inline constexpr std::uint32_t Remote_Link_Open = 1;

// The clock format the operator chose on the screen, read by the acquisition engine for its
// time-based triggers. 0 (a new area): nothing chosen since the area was made.
inline constexpr Names Clock_Format{named_objects::Clock_Format_State,
                                    named_objects::Clock_Format_State_Mutex,
                                    named_objects::Clock_Format_Change};
inline constexpr std::uint32_t Clock_12_Hour = 12;
inline constexpr std::uint32_t Clock_24_Hour = 24;

// The product model the front end reports (1-4), written by the acquisition engine, read by the
// touch-screen program's home page. 0 (a new area): not reported yet.
inline constexpr Names Model{named_objects::Model_State, named_objects::Model_State_Mutex,
                             named_objects::Model_Change};

class Shared_State {
public:
    // Creates or opens the area, its mutex and its event; an empty object when one cannot be had.
    [[nodiscard]] static Shared_State Open(const Names& names);
    explicit operator bool() const { return area_ && mutex_ && changed_; }

    // Stores the value, then sets the event; a mutex held long is waited for, never given up.
    // False only when the record, its mutex or its event cannot be had at all.
    [[nodiscard]] bool Write(std::uint32_t value);
    // The record as last written, waited for as a write is; none only when it cannot be had at all.
    [[nodiscard]] std::optional<Record> Read();
    // The event the one reader waits on.
    platform::Named_Event& Changed() { return changed_; }

private:
    platform::Named_Mutex_Lock Hold(const char* side);

    std::string mutex_name_utf8_;  // for the trace of a long wait
    platform::Shared_Area area_;
    platform::Named_Mutex mutex_;
    platform::Named_Event changed_;
};

}  // namespace shared_state
